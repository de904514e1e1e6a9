/*
 * Carries a server notice in two steps: Serialize moves the id and argument block through an
 * archive, and Execute later unpacks that block with a decoder created for the one call. Execute
 * settles the decoder first and the source second, so an id without a decoder succeeds before the
 * recipient is even queried.
 */
#include "game/client/notice/EventMessage.h"

#include <algorithm>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/EventMessage.h"

namespace {

// The addressed object's notices: null for none. E_UNEXPECTED when the recipient names an
// object but holds none.
HRESULT NoticeSourceOf(MessageTarget* target, Entity*& source)
{
    source = nullptr;
    InterfaceHolder<IEntityMessageTarget> recipient;
    // A failed query is not an error here: it leaves the source null, and the notice goes out
    // without one.
    if (FAILED(QueryRecipient(target, recipient)) || recipient.Get() == nullptr) return S_OK;
    if (recipient->GetInstanceID() == kInvalidEntityInstanceID) return S_OK;
    WorldEntity* entity = recipient->GetWorldEntity();
    if (entity == nullptr) return E_UNEXPECTED;
    source = AsNoticeEntity(entity);
    return S_OK;
}

} // namespace

HRESULT EventMessage::Execute(MessageTarget* target)
{
    const NoticeDecoderFactory factory = FindNoticeDecoder(noticeId);
    if (factory == nullptr) return S_OK;
    Entity* source = nullptr;
    const HRESULT found = NoticeSourceOf(target, source);
    // This return comes before the decoder is created, so there is nothing to free on it.
    if (FAILED(found)) return found;
    NoticeDecoder* decoder = factory();
    if (decoder == nullptr) return E_OUTOFMEMORY;
    MemoryArchive archive(BufferSlice(arguments.empty() ? nullptr : arguments.data(),
                                      static_cast<std::uint32_t>(arguments.size())));
    archive.SetFlags(Archive::kFlagCompact);
    decoder->Decode(source, archive);
    delete decoder;
    return S_OK;
}

void EventMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(noticeId);
    std::uint32_t length = static_cast<std::uint32_t>(arguments.size());
    archive.SerializeUInt32(length);
    // A failed read leaves no length worth testing, so stop before using it.
    if (archive.IsInError()) return;
    // With 10 bytes left, a length of 0xFFFFFFFF ends here, before GetBytes or the vector sees it.
    if (!archive.IsWriting() && length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint8_t* bytes = archive.GetBytes(length);
    if (bytes == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    // The same pointer serves both directions: filled when writing, copied out when reading.
    if (archive.IsWriting())
        std::copy(arguments.begin(), arguments.end(), bytes);
    else
        arguments.assign(bytes, bytes + length);
}

void RegisterEventMessageType()
{
    RegisterEventMessage<EventMessage>();
}
