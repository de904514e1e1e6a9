// Voice data and presence texts as other players' clients send them through the chat service:
// the sender's and the target's addresses in their wire form, a byte that picks the data type
// (presence text, one of the voice types, or any other), then the data. The chat client routes
// it by the target's kind and, as the game's received data, reads a presence text as a voice
// state or a voice query; voice bytes reach the voice object with the speaker's number.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/ChatClient.h"

namespace {

constexpr std::uint32_t kChatVoiceDataTypes[] = {ChatClient::kPresenceDataType, 0x1010002, 0x1010005, 0x1010008,
                                                 0x1010010, 0x1010020, 0x2000001};

class CountingVoice final : public ChatVoiceObject {
public:
    bool IsVoiceEnabled() const override { return true; }
    bool WantsCompanion() const override { return false; }
    void Receive(const std::uint8_t*, std::uint32_t length, std::uint32_t speaker, std::uint32_t) override
    {
        // Speaker numbers are given from 2 on and never 0 or 1.
        fuzzsupport::Check(speaker >= ChatClient::kFirstSpeakerNumber);
        bytes += length;
    }
    std::uint64_t bytes = 0;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(chatvoice)(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t pick = input.Byte();
    const auto rest = input.Rest();
    MemoryArchive archive(BufferSlice(rest.data(), static_cast<std::uint32_t>(rest.size())));
    ChatAddress sender, target;
    sender.Serialize(archive);
    target.Serialize(archive);
    if (archive.IsInError()) return 0;
    const std::size_t used = rest.size() - archive.GetBytesLeft();
    const std::uint8_t* bytes = rest.data() + used;
    const auto length = static_cast<std::uint32_t>(rest.size() - used);
    const std::uint32_t dataType = kChatVoiceDataTypes[pick % (sizeof kChatVoiceDataTypes / sizeof kChatVoiceDataTypes[0])];

    CountingVoice voice;
    ChatClient client;
    client.SetVoiceObject(&voice);
    client.SetTimeSource([] { return 10.0; });
    client.Deliver(sender, target, dataType, length, bytes);
    client.OnDataReceived(static_cast<std::uint32_t>(target.id), sender.text, dataType, bytes, length);
    (void)ChatClient::IsVoiceControlText(sender.text);
    client.Update();
    client.SetVoiceObject(nullptr);
    return 0;
}
