/*
 * Keeps a request's kind property in step with its flag bits, turns a verdict into a status, and
 * reads or writes the request through one routine. The setters change flag and kind together when
 * switching on, and StatusFor later checks that the kind still has its flag behind it.
 */
#include "game/client/records/ClientRequestMessage.h"

#include <new>

#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

ClientRequestMessage::ClientRequestMessage() : NetMessage(kTypeId)
{
    Reset();
}

ClientRequestMessage::ClientRequestMessage(std::uint32_t a, std::uint32_t b) : ClientRequestMessage()
{
    words[0] = a;
    words[1] = b;
    UpdateKind();
}

HRESULT ClientRequestMessage::Execute(MessageTarget*)
{
    return E_NOTIMPL;
}

void ClientRequestMessage::Reset()
{
    text = RefWString();
    for (std::uint32_t& w : words) w = 0;
    flags = 0;
    marker = false;
    wordE = 0;
    Remove(kKindProperty);
}

std::uint32_t ClientRequestMessage::KindFromFlags(std::uint32_t fallback) const noexcept
{
    // The order is the precedence: flags 0x05 give the described kind although the customised bit
    // is set too.
    if (HasFlag(kFlagDescribed)) return kKindDescribed;
    if (HasFlag(kFlagCustomised) || HasFlag(kFlagPreset)) return kKindCustomised;
    return fallback;
}

void ClientRequestMessage::UpdateKind()
{
    SetKind(KindFromFlags(kKindPlain));
    flags &= static_cast<std::uint8_t>(~kFlagOption);
}

void ClientRequestMessage::SetDescribed(bool on)
{
    if (on) {
        flags |= kFlagDescribed;
        SetKind(kKindDescribed);
    } else {
        // Only the bit goes; the kind property stays. A kind left at described then gets kNotReady
        // from StatusFor until the kind is set anew.
        flags &= static_cast<std::uint8_t>(~kFlagDescribed);
    }
}

void ClientRequestMessage::SetOption(bool on)
{
    // The other flags outrank the option: with flags 0x04, SetOption(true) sets bit 1 but the kind
    // becomes 0x10000002.
    SetKind(KindFromFlags(on ? kKindOption : kKindPlain));
    if (on)
        flags |= kFlagOption;
    else
        flags &= static_cast<std::uint8_t>(~kFlagOption);
}

void ClientRequestMessage::SetCustomised(bool on)
{
    if (on) {
        flags |= kFlagCustomised;
        SetKind(kKindCustomised);
    } else {
        flags &= static_cast<std::uint8_t>(~kFlagCustomised);
    }
}

void ClientRequestMessage::SetPreset(bool on)
{
    if (on) {
        flags |= kFlagPreset;
        SetKind(kKindCustomised);
    } else {
        // If the customised bit is still set, the shared kind remains backed and StatusFor keeps
        // passing the verdict on.
        flags &= static_cast<std::uint8_t>(~kFlagPreset);
    }
}

std::uint32_t ClientRequestMessage::Kind() const
{
    std::uint32_t kind = 0;
    return GetEnum(kKindProperty, kind) ? kind : 0;
}

bool ClientRequestMessage::NeedsVerdict() const
{
    bool ask = false;
    return (GetBool(kAskScriptsProperty, ask) && ask) || !text.IsEmpty();
}

std::uint32_t ClientRequestMessage::StatusFor(std::uint32_t verdict) const
{
    // The caller's verdict is overwritten here, so even a plain request with no text and no ask
    // property answers 49.
    if (!NeedsVerdict()) verdict = kNotReady;
    switch (Kind()) {
    case kKindOption: return HasFlag(kFlagOption) ? verdict : kNotReady;
    case kKindPlain: return verdict;
    case kKindDescribed: return HasFlag(kFlagDescribed) ? verdict : kNotReady;
    case kKindCustomised: return HasFlag(kFlagCustomised) || HasFlag(kFlagPreset) ? verdict : kNotReady;
    default: return kNotReady;
    }
}

void ClientRequestMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    PropertyCollection::Serialize(archive);
    archive.SerializeWString(text);
    // A failed word ends the routine, leaving the later fields as they were.
    for (std::uint32_t& w : words)
        if (archive.SerializeUInt32(w) == nullptr) return;
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    // GetBytes gives a pointer for both directions, so the archive's mode decides which way the
    // byte is copied.
    if (archive.IsWriting())
        *p = flags;
    else
        flags = *p;
    archive.SerializeBool(marker);
    archive.SerializeUInt32(wordE);
}

void RegisterClientRequestMessage()
{
    MessageFactory::Instance().Register(ClientRequestMessage::kTypeId, [](MessageFactory&) -> NetMessage* {
        return new (std::nothrow) ClientRequestMessage();
    });
}
