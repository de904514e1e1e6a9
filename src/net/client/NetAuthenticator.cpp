/*
 * Holds one set of logon credentials and moves it through an Archive in either direction with the
 * same code. The setters fill in the fields and flag bits; Serialize then passes three plain words
 * and lets the flags choose between clear fields and fields sealed through the KeyExchangeContext.
 * Fields and context must be set before writing, and a reader of sealed credentials needs
 * SetReaderContext before Serialize.
 */
#include "net/client/NetAuthenticator.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "net/client/KeyExchangeContext.h"
#include "platform/base/Result.h"

namespace net_authenticator_detail {
bool SerializeBytes(Archive& archive, BufferSlice& bytes)
{
    std::uint32_t length = bytes.GetLength();
    if (archive.SerializeUInt32(length) == nullptr) return false;
    if (archive.IsReading() && length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    std::uint8_t* p = archive.GetBytes(length);
    // A null pointer is acceptable for an empty blob, which consists of its length word alone.
    if (p == nullptr && length != 0) return false;
    if (archive.IsWriting()) {
        if (length != 0) std::memcpy(p, bytes.GetData(), length);
    } else {
        // The clone gives the slice its own bytes, since p points into the archive's buffer.
        bytes = length != 0 ? BufferSlice(p, length).Clone() : BufferSlice();
    }
    return true;
}
} // namespace net_authenticator_detail

NetAuthenticator::~NetAuthenticator()
{
    if (m_keyExchange != nullptr) m_keyExchange->Release();
}

bool NetAuthenticator::SetIdentity(std::uint32_t kind, const RefString& account)
{
    m_kind = kind;
    m_account = account;
    return true;
}

bool NetAuthenticator::SetSecondText(const RefString& text)
{
    m_flags |= kFlagSecondText;
    m_secondText = text;
    return true;
}

bool NetAuthenticator::SetBlob(const BufferSlice& bytes)
{
    // A blob can be set once; a second or an empty one is refused and leaves the stored one
    // unchanged.
    if ((m_flags & kFlagBlob) != 0 || bytes.IsEmpty()) return false;
    m_flags |= kFlagBlob;
    m_blob = BufferSlice(bytes.GetData(), bytes.GetLength()).Clone();
    return true;
}

bool NetAuthenticator::AttachKeyExchange(KeyExchangeContext* context)
{
    if ((m_flags & kFlagSealed) != 0 || context == nullptr || !context->IsReady()) return false;
    m_flags |= kFlagSealed;
    context->AddRef();
    m_keyExchange = context;
    return true;
}

void NetAuthenticator::SetReaderContext(KeyExchangeContext* context)
{
    // The new reference is taken before the old one is dropped, so passing the context already
    // held does not destroy it.
    if (context != nullptr) context->AddRef();
    if (m_keyExchange != nullptr) m_keyExchange->Release();
    m_keyExchange = context;
}

bool NetAuthenticator::SerializeClearFields(Archive& archive)
{
    if (archive.SerializeString(m_account) == nullptr && archive.IsInError()) return false;
    if ((m_flags & kFlagSecondText) != 0 && archive.SerializeString(m_secondText) == nullptr && archive.IsInError())
        return false;
    if ((m_flags & kFlagBlob) != 0 && !net_authenticator_detail::SerializeBytes(archive, m_blob)) return false;
    return !archive.IsInError();
}

void NetAuthenticator::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_kind);
    // When reading, this replaces m_flags, so the bits from the archive decide which fields are
    // expected next.
    archive.SerializeUInt32(m_flags);
    archive.SerializeUInt32(m_connectTime);
    if (archive.IsInError()) return;
    if ((m_flags & kFlagSealed) == 0) {
        SerializeClearFields(archive);
        return;
    }
    if (m_keyExchange == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    // The public part comes before the blob because the reader needs the session key in it to open
    // the blob.
    m_keyExchange->SerializePublicPart(archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        if (!m_keyExchange->IsReady()) {
            archive.SetError(E_FAIL);
            return;
        }
        MemoryArchive scratch;
        scratch.InitForWrite();
        if (!SerializeClearFields(scratch)) {
            archive.SetError(E_FAIL);
            return;
        }
        BufferSlice written = scratch.GetWrittenSlice();
        // Seal works in place, so it gets its own copy of the scratch bytes.
        BufferSlice sealed = BufferSlice(written.GetData(), written.GetLength()).Clone();
        if (!m_keyExchange->Seal(sealed)) {
            archive.SetError(E_FAIL);
            return;
        }
        net_authenticator_detail::SerializeBytes(archive, sealed);
        return;
    }
    BufferSlice sealed;
    if (!net_authenticator_detail::SerializeBytes(archive, sealed)) return;
    if (!m_keyExchange->Open(sealed)) {
        archive.SetError(E_FAIL);
        return;
    }
    MemoryArchive opened;
    opened.InitForRead(sealed);
    if (!SerializeClearFields(opened)) archive.SetError(E_FAIL);
}
