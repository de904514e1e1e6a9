/*
 * Builds, classifies, judges and serializes a client request. The flag bits and the kind property
 * are kept side by side: SetFlag and UpdateKind change them together, and GetStatus later checks
 * that they agree before it passes on a verdict. The script callbacks are shared by all requests
 * and may be null, so each use tests its pointer first.
 */
#include "game/client/eventmsg/ClientRequestMessage.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "net/message/MessageFactory.h"

namespace client_request_detail {

constexpr std::uint32_t kKindPrimary = 0x10000001;
constexpr std::uint32_t kKindOther = 0x10000002;

ClientRequestScripts g_scripts;

// The object starts with no kind; Serialize then fills in what was received.
NetMessage* CreateClientRequest(MessageFactory&) { return new ClientRequestMessage(); }

} // namespace client_request_detail

using namespace client_request_detail;

void SetClientRequestScripts(const ClientRequestScripts& scripts) noexcept { g_scripts = scripts; }

ClientRequestMessage::ClientRequestMessage(std::uint32_t a, std::uint32_t b) : NetMessage(kTypeId)
{
    // Must come before the assignments, since Reset zeroes both words.
    Reset();
    wordA = a;
    wordB = b;
    UpdateKind();
}

HRESULT ClientRequestMessage::Execute(MessageTarget*) { return E_NOTIMPL; }

void ClientRequestMessage::Reset()
{
    text = RefWString();
    wordA = wordB = wordC = wordD = wordE = 0;
    flags = 0;
    marker = false;
    // Only the kind is removed here; other properties in the collection stay. GetKind then answers
    // 0.
    Remove(kKindProperty);
}

std::uint32_t ClientRequestMessage::KindFor(std::uint32_t fallback) const noexcept
{
    // The order sets the precedence: with flags 0x5 the primary kind wins over the third flag's.
    if (HasFlag(kFlagPrimary)) return kKindPrimary;
    if (HasFlag(kFlagThird) || HasFlag(kFlagFourth)) return kKindOther;
    return fallback;
}

void ClientRequestMessage::UpdateKind()
{
    SetEnum(kKindProperty, KindFor(2));
    flags = static_cast<std::uint8_t>(flags & ~kFlagSecondary);
    // Runs last, so the script sees the new kind and the cleared bit, and whatever it changes
    // stands.
    if (g_scripts.Update != nullptr) g_scripts.Update(*this);
}

void ClientRequestMessage::SetFlag(std::uint8_t bit, bool on)
{
    // Takes exactly one bit. A combined mask such as 0x3 matches no case and changes neither flags
    // nor kind.
    switch (bit) {
    case kFlagPrimary:
        // Switching the bit off leaves the kind alone. The kind then stays 0x10000001 without its
        // flag, and GetStatus answers 49 until the kind is set anew. The third and fourth flags
        // work likewise.
        if (on) SetEnum(kKindProperty, kKindPrimary);
        break;
    // KindFor still sees the old flags here, which does no harm because it never looks at this
    // bit.
    case kFlagSecondary: SetEnum(kKindProperty, KindFor(on ? 1 : 2)); break;
    case kFlagThird:
    case kFlagFourth:
        if (on) SetEnum(kKindProperty, kKindOther);
        break;
    default: return;
    }
    flags = static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

std::uint32_t ClientRequestMessage::GetKind() const
{
    std::uint32_t kind = 0;
    return GetEnum(kKindProperty, kind) ? kind : 0;
}

bool ClientRequestMessage::IsWorthJudging() const
{
    bool worth = false;
    return GetBool(kWorthJudgingProperty, worth) && worth;
}

std::uint32_t ClientRequestMessage::GetDataWord() const
{
    std::uint32_t word = 0;
    return GetUInt(kDataProperty, word) ? word : 0;
}

InstanceID ClientRequestMessage::GetObjectId() const
{
    std::uint64_t id = kInvalidEntityInstanceID;
    return GetInstanceID(kObjectProperty, id) ? id : kInvalidEntityInstanceID;
}

std::uint32_t ClientRequestMessage::GetStatus()
{
    std::uint32_t verdict = kUnavailable;
    // The script is asked before the kind is checked, so it can run even when the answer ends up
    // as 49. It receives a mutable request, and the switch below reads the kind as the script left
    // it.
    if ((IsWorthJudging() || !text.IsEmpty()) && g_scripts.Judge != nullptr) verdict = g_scripts.Judge(*this);
    switch (GetKind()) {
    case 1: return HasFlag(kFlagSecondary) ? verdict : kUnavailable;
    case 2: return verdict;
    case kKindPrimary: return HasFlag(kFlagPrimary) ? verdict : kUnavailable;
    case kKindOther: return HasFlag(kFlagThird) || HasFlag(kFlagFourth) ? verdict : kUnavailable;
    default: return kUnavailable;
    }
}

void ClientRequestMessage::Serialize(Archive& archive)
{
    // Both bases have a Serialize, so each is called by its qualified name, header first.
    NetMessage::Serialize(archive);
    PropertyCollection::Serialize(archive);
    archive.SerializeWString(text);
    archive.SerializeUInt32(wordA);
    archive.SerializeUInt32(wordB);
    archive.SerializeUInt32(wordC);
    archive.SerializeUInt32(wordD);
    SerializeByteField(archive, flags);
    archive.SerializeBool(marker);
    archive.SerializeUInt32(wordE);
}

void RegisterClientRequestMessage()
{
    MessageFactory::Instance().Register(ClientRequestMessage::kTypeId, &CreateClientRequest);
}
