// NetAuthenticator: the client's logon credentials as the connect request carries them.
//
// Serialised form (one routine reads and writes, little-endian): identity kind, flags,
// connect time (32-bit each); then, unsealed (flag bit 0 clear), the account text, the
// second text (flag bit 1) and the blob (32-bit length and bytes, flag bit 2); sealed, the
// key exchange context's public part and one blob holding the sealed unsealed fields.
// A blob length is checked against the bytes left before anything is allocated. The
// object never logs its texts or blob (the blob carries the session ticket). Reference
// counts are atomic; after Connect the network side only reads it.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class Archive;
class KeyExchangeContext;

class NetAuthenticator : public RefCounted {
public:
    static constexpr std::uint32_t kFlagSealed = 0x1;
    static constexpr std::uint32_t kFlagSecondText = 0x2;
    static constexpr std::uint32_t kFlagBlob = 0x4;

    NetAuthenticator() = default;

    bool SetIdentity(std::uint32_t kind, const RefString& account);
    bool SetSecondText(const RefString& text);
    bool SetBlob(const BufferSlice& bytes);
    bool AttachKeyExchange(KeyExchangeContext* context);
    void SetConnectTime(std::uint32_t time) { m_connectTime = time; }
    void Serialize(Archive& archive);

    std::uint32_t GetIdentityKind() const { return m_kind; }
    std::uint32_t GetFlags() const { return m_flags; }
    std::uint32_t GetConnectTime() const { return m_connectTime; }
    const RefString& GetAccount() const { return m_account; }
    const RefString& GetSecondText() const { return m_secondText; }
    const BufferSlice& GetBlob() const { return m_blob; }
    KeyExchangeContext* GetKeyExchange() const { return m_keyExchange; }
    // The receiving side reads sealed credentials with this context (one reference taken).
    void SetReaderContext(KeyExchangeContext* context);

protected:
    ~NetAuthenticator() override;

private:
    bool SerializeClearFields(Archive& archive);

    std::uint32_t m_kind = 0;
    std::uint32_t m_flags = 0;
    std::uint32_t m_connectTime = 0;
    RefString m_account;
    RefString m_secondText;
    BufferSlice m_blob;
    KeyExchangeContext* m_keyExchange = nullptr;
};
