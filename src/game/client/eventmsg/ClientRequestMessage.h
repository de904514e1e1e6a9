// ClientRequestMessage (network message 0xDC, script value type 422): a request the client
// builds, lets the game scripts fill and judge, and sends to the server. Its content is a
// collection of request properties, a free text (for instance the name of a new character),
// five words, four flag bits and a marker.
//
// The flag bits set the request kind (property 0x62F): bit 0 on makes it 0x10000001, bits 2
// and 3 on make it 0x10000002; bit 1 sets K(1) on and K(2) off, where K(x) is 0x10000001 while
// bit 0 is set, else 0x10000002 while bit 2 or 3 is set, else x.
//
// GetStatus answers 49 unless the request is worth judging (property 0xA94 true or a text)
// and its kind is backed by the right flag bit; then the judging script's verdict. The
// scripts that judge (0x018A0017) and update (0x018A001B) a request are reached through
// ClientRequestScripts; without them the verdict is 49 and an update asks nobody.
//
// Saved and sent form: the header byte, the properties, the text, words a to d, the flags
// byte, the marker (one byte, 0 or 1; any other byte fails the read) and word e. The client
// never executes one (E_NOTIMPL). Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "net/message/NetMessage.h"

class ClientRequestMessage;

struct ClientRequestScripts {
    std::uint32_t (*Judge)(ClientRequestMessage& message) = nullptr;
    void (*Update)(ClientRequestMessage& message) = nullptr;
};
void SetClientRequestScripts(const ClientRequestScripts& scripts) noexcept;

class ClientRequestMessage final : public NetMessage, public PropertyCollection {
public:
    static constexpr std::uint32_t kTypeId = 0xDC;
    static constexpr std::uint32_t kUnavailable = 49;
    static constexpr PropertyID kKindProperty = 0x62F;
    static constexpr PropertyID kWorthJudgingProperty = 0xA94;
    static constexpr PropertyID kDataProperty = 0x10000DE0;
    static constexpr PropertyID kObjectProperty = 0x10000BEF;
    static constexpr PropertyID kPayloadProperty = 0x1000128A;
    enum : std::uint8_t { kFlagPrimary = 0x1, kFlagSecondary = 0x2, kFlagThird = 0x4, kFlagFourth = 0x8 };

    ClientRequestMessage() : NetMessage(kTypeId) { Reset(); }
    ClientRequestMessage(std::uint32_t a, std::uint32_t b);

    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    // Empty text, every word, the flags and the marker 0, no kind.
    void Reset();
    // Kind 2, then K(2); flag bit 1 cleared; then the update script.
    void UpdateKind();
    // Sets or clears one of the four flag bits with its kind rule.
    void SetFlag(std::uint8_t bit, bool on);
    bool HasFlag(std::uint8_t bit) const noexcept { return (flags & bit) != 0; }
    std::uint32_t GetKind() const;
    std::uint32_t GetStatus();

    bool IsWorthJudging() const;
    std::uint32_t GetDataWord() const;
    InstanceID GetObjectId() const;

    RefWString text;
    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::uint32_t wordC = 0;
    std::uint32_t wordD = 0;
    std::uint8_t flags = 0;
    bool marker = false;
    std::uint32_t wordE = 0;

private:
    ~ClientRequestMessage() override = default;
    std::uint32_t KindFor(std::uint32_t fallback) const noexcept;
};

// Files the factory of message 0xDC.
void RegisterClientRequestMessage();
