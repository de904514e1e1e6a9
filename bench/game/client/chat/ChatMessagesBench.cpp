// Reading a channel list response (0x190) of 500 channels of 20 members each, beside a plain
// copy of its bytes; and a member lookup by name beside one by id.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "game/client/chat/ChatMessages.h"

namespace {

RefWString Name(const char* prefix, std::uint32_t n)
{
    const std::string text = prefix + std::to_string(n);
    std::u16string wide(text.begin(), text.end());
    return RefWString(wide.c_str());
}

ChatObjectRef Channel(std::uint32_t index, std::uint32_t members)
{
    ChatObjectRef ref;
    ref.Adopt(ChatObject::Create());
    ref->SetAddress(ChatAddress::Named(Name("channel-", index)));
    ref->SetFirstAttribute(index);
    const std::uint8_t value[] = {1, 2, 3, 4};
    ref->SetProperty(1, 1, BufferSlice(value, 4).Clone());
    for (std::uint32_t m = 0; m < members; ++m) {
        ChatAddress member = ChatAddress::Numeric(index * 1000 + m + 1);
        member.text = Name("member-", index * 1000 + m);
        ref->AddMember(member);
    }
    return ref;
}

std::vector<std::uint8_t> ChannelListBytes()
{
    auto* response = new ChatMessage_0190();
    for (std::uint32_t i = 0; i < 500; ++i)
        response->payload.objects.push_back(Channel(i, 20));
    MemoryArchive writer;
    writer.InitForWrite();
    response->Serialize(writer);
    response->Release();
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

} // namespace

static void BM_ReadChannelList500x20(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = ChannelListBytes();
    for (auto _ : state) {
        auto* response = new ChatMessage_0190();
        MemoryArchive reader;
        reader.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        response->Serialize(reader);
        benchmark::DoNotOptimize(response->payload.objects.size());
        response->Release();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadChannelList500x20);

static void BM_CopyChannelListBytes(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = ChannelListBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyChannelListBytes);

static void BM_FindMemberIdByName(benchmark::State& state)
{
    ChatObjectRef channel = Channel(7, static_cast<std::uint32_t>(state.range(0)));
    // The last member in bucket order is the worst case of the walk.
    std::vector<ChatAddress> members(channel->Details().GetMemberCount());
    std::uint32_t count = static_cast<std::uint32_t>(members.size());
    channel->Details().NextMember(members.data(), &count);
    const RefWString name = members.back().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(channel->Details().FindMemberId(name.CStr()));
}
BENCHMARK(BM_FindMemberIdByName)->Arg(20)->Arg(500);

static void BM_FindMemberNameById(benchmark::State& state)
{
    ChatObjectRef channel = Channel(7, static_cast<std::uint32_t>(state.range(0)));
    const std::uint64_t id = 7 * 1000 + state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(channel->Details().FindMemberName(id));
}
BENCHMARK(BM_FindMemberNameById)->Arg(20)->Arg(500);
