// The received-voice path of the chat client over 1,000 speakers (talk queue and speaker
// number per packet) beside a plain map lookup of the speaker's number; and an address written
// and read back beside a copy of its wire bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/serialize/Archive.h"
#include "game/client/chat/ChatClient.h"

namespace {

constexpr std::uint32_t kSpeakers = 1000;

std::vector<RefWString> SpeakerNames()
{
    std::vector<RefWString> names;
    for (std::uint32_t i = 0; i < kSpeakers; ++i) {
        const std::string text = "speaker-" + std::to_string(i);
        const std::u16string wide(text.begin(), text.end());
        names.emplace_back(wide.c_str());
    }
    return names;
}

class CountingVoice final : public ChatVoiceObject {
public:
    bool IsVoiceEnabled() const override { return true; }
    bool WantsCompanion() const override { return false; }
    void Receive(const std::uint8_t*, std::uint32_t length, std::uint32_t speaker, std::uint32_t) override
    {
        total += length + speaker;
    }
    std::uint64_t total = 0;
};

} // namespace

static void BM_ReceivedVoice1000Speakers(benchmark::State& state)
{
    const std::vector<RefWString> names = SpeakerNames();
    CountingVoice voice;
    ChatClient client;
    client.SetVoiceObject(&voice);
    // A clock that stands still: every speaker stays talking, so each packet moves its entry.
    client.SetTimeSource([] { return 1.0; });
    const std::uint8_t packet[40] = {};
    std::uint32_t i = 0;
    for (auto _ : state) {
        const std::uint32_t speaker = i++ % kSpeakers;
        client.OnDataReceived(speaker + 1, names[speaker], 0x1010002, packet, sizeof packet);
    }
    benchmark::DoNotOptimize(voice.total);
}
BENCHMARK(BM_ReceivedVoice1000Speakers);

static void BM_PlainMapSpeakerLookup1000(benchmark::State& state)
{
    const std::vector<RefWString> names = SpeakerNames();
    std::unordered_map<std::u16string, std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < kSpeakers; ++i)
        numbers.emplace(names[i].CStr(), i + 2);
    std::uint32_t i = 0;
    for (auto _ : state) {
        const RefWString& name = names[i++ % kSpeakers];
        benchmark::DoNotOptimize(numbers.find(std::u16string(name.CStr(), name.Length()))->second);
    }
}
BENCHMARK(BM_PlainMapSpeakerLookup1000);

static void BM_ChatAddressWriteRead(benchmark::State& state)
{
    ChatAddress address = ChatAddress::Named(RefWString(u"some-channel-name"));
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite();
        address.Serialize(writer);
        const BufferSlice written = writer.GetWrittenSlice();
        MemoryArchive reader;
        reader.InitForRead(written);
        ChatAddress back;
        back.Serialize(reader);
        benchmark::DoNotOptimize(back.kind);
    }
}
BENCHMARK(BM_ChatAddressWriteRead);

static void BM_ChatAddressBytesCopy(benchmark::State& state)
{
    ChatAddress address = ChatAddress::Named(RefWString(u"some-channel-name"));
    MemoryArchive writer;
    writer.InitForWrite();
    address.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> copy(written.GetLength());
    for (auto _ : state) {
        std::memcpy(copy.data(), written.GetData(), written.GetLength());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChatAddressBytesCopy);
