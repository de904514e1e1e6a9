// ClientRequestMessage: the request the client sends the server as network message 0xDC (for
// instance to create a character), and the script value of type 422 through which the game
// scripts fill and judge it before it goes out. It carries a property collection of request
// properties, a free text, five words, a flags byte and a marker.
//
// The request kind (property 0x62F) follows the flags: setting bit 0 makes it 0x10000001,
// setting bit 2 or 3 makes it 0x10000002, and bit 1 chooses between 1 and 2 when neither of
// the others decides. The status of a request is 49 ("not ready") unless the kind is backed
// by its flag; the verdict otherwise comes from the game scripts, asked only when the request
// has a text or property 0xA94 set.
//
// The client never handles an incoming one (Execute answers E_NOTIMPL).
//
// Saved and wire form: the message's flag byte, the property collection, the text, words a to
// d, the flags byte, the marker (a bool byte: anything but 0 or 1 is an error) and word e.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"
#include "engine/shared/property/PropertyCollection.h"
#include "net/message/NetMessage.h"

class ClientRequestMessage final : public NetMessage, public PropertyCollection {
public:
    static constexpr std::uint32_t kTypeId = 0xDC;
    static constexpr PropertyID kKindProperty = 0x62F;
    static constexpr PropertyID kAskScriptsProperty = 0xA94;
    static constexpr PropertyID kAppearanceProperty = 0x1000128A;
    static constexpr PropertyID kDescriptionProperty = 0x10000DE0;
    static constexpr PropertyID kSourceProperty = 0x10000BEF;
    static constexpr std::uint32_t kNotReady = 49;
    // Request kinds.
    static constexpr std::uint32_t kKindOption = 1;
    static constexpr std::uint32_t kKindPlain = 2;
    static constexpr std::uint32_t kKindDescribed = 0x10000001;
    static constexpr std::uint32_t kKindCustomised = 0x10000002;
    // Flag bits.
    static constexpr std::uint8_t kFlagDescribed = 0x01;
    static constexpr std::uint8_t kFlagOption = 0x02;
    static constexpr std::uint8_t kFlagCustomised = 0x04;
    static constexpr std::uint8_t kFlagPreset = 0x08;

    ClientRequestMessage();
    // The game UI's request with its two words; the kind is derived (UpdateKind) and the caller
    // tells the scripts about the new request.
    ClientRequestMessage(std::uint32_t a, std::uint32_t b);

    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    // Empty text, zero words, flags and marker, no kind.
    void Reset();
    // Kind 2, or what the flags decide; flag bit 1 cleared.
    void UpdateKind();

    bool HasFlag(std::uint8_t bit) const noexcept { return (flags & bit) != 0; }
    void SetDescribed(bool on);
    void SetOption(bool on);
    void SetCustomised(bool on);
    void SetPreset(bool on);

    // The kind, 0 when absent.
    std::uint32_t Kind() const;
    // Whether the scripts are asked for a verdict (a text, or 0xA94 true).
    bool NeedsVerdict() const;
    // The status given the scripts' verdict (ignored unless NeedsVerdict).
    std::uint32_t StatusFor(std::uint32_t verdict) const;

    RefWString text;
    std::uint32_t words[4] = {0, 0, 0, 0}; // a, b, c, d
    std::uint8_t flags = 0;
    bool marker = false;
    std::uint32_t wordE = 0;

private:
    ~ClientRequestMessage() override = default;
    // K(x): the kind the flags decide, x when they decide nothing.
    std::uint32_t KindFromFlags(std::uint32_t fallback) const noexcept;
    void SetKind(std::uint32_t kind) { SetEnum(kKindProperty, kind); }
};

// Lets the message factory make requests (type 0xDC); start-up list, before the network runs.
void RegisterClientRequestMessage();
