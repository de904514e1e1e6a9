// The voice object's hot paths, each beside the plain alternative in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "game/client/voice/VoiceGainControl.h"
#include "game/client/voice/VoicePacket.h"
#include "game/client/voice/VoicePacketQueue.h"
#include "platform/voicekit/VoiceKit.h"

namespace {

// Builds 160 samples that change sign every 8 samples and grow by 50 in size with each one: sample
// 7 is 350, sample 8 is -400 and the last, sample 159, is -7950. The peak stays well inside the
// 16-bit range, so the cast loses nothing.
std::vector<std::int16_t> VoiceFrame()
{
    std::vector<std::int16_t> frame(160);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::int16_t>((i % 16 < 8 ? 1 : -1) * static_cast<int>(i * 50));
    return frame;
}

void BM_GainFilter(benchmark::State& state)
{
    // One gain control serves the whole run, so any state it keeps passes from frame to frame as
    // it would in a call.
    voice::VoiceGainControl agc;
    agc.SetEnabled(true);
    agc.SetTarget(30);
    agc.SetRiseTime(500);
    agc.SetFallTime(500);
    const auto source = VoiceFrame();
    std::vector<std::int16_t> frame(source);
    for (auto _ : state) {
        // Restores the input before each pass, since Filter is handed this same buffer to work on;
        // without the copy a pass could start from the previous pass's output. 320 is 160 samples
        // of 2 bytes, and BM_FrameMemcpy times this copy alone.
        std::memcpy(frame.data(), source.data(), 320);
        agc.Filter(frame.data(), 160);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_GainFilter);

void BM_FrameMemcpy(benchmark::State& state)
{
    const auto source = VoiceFrame();
    std::vector<std::int16_t> frame(source);
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), 320);
        benchmark::DoNotOptimize(frame.data());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy);

void BM_QueuePushPop(benchmark::State& state)
{
    voice::VoicePacketQueue<std::uint64_t> queue;
    std::uint64_t v = 0;
    for (auto _ : state) {
        queue.Push(v);
        // The popped value becomes the next value pushed, which ties each pass to the one before.
        // Both calls run on one thread, so the figure is the uncontended cost.
        queue.Pop(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QueuePushPop);

void BM_DequeMutexPushPop(benchmark::State& state)
{
    std::deque<std::uint64_t> queue;
    std::mutex lock;
    std::uint64_t v = 0;
    for (auto _ : state) {
        {
            // Push and pop take the lock separately, as two threads would, so a pass pays for two
            // lock and unlock pairs. The push comes first because front() needs a non-empty deque.
            std::lock_guard guard(lock);
            queue.push_back(v);
        }
        {
            std::lock_guard guard(lock);
            v = queue.front();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DequeMutexPushPop);

void BM_RecentPackets(benchmark::State& state)
{
    voice::RecentVoicePackets recent;
    std::uint32_t stamp = 0;
    double now = 0;
    for (auto _ : state) {
        // The clock moves 20 ms per packet, in seconds. The stamp is cut to 16 bits, so it returns
        // to 0 after 65,536 packets, about 1,311 s on this clock.
        now += 0.02;
        benchmark::DoNotOptimize(
            recent.Insert(voice::RecentVoicePackets::Key(3, static_cast<std::uint16_t>(stamp++)), now));
        recent.Expire(now);
    }
}
BENCHMARK(BM_RecentPackets);

void BM_UnorderedSet(benchmark::State& state)
{
    std::unordered_set<std::uint32_t> recent;
    std::deque<std::uint32_t> order;
    std::uint32_t stamp = 0;
    for (auto _ : state) {
        const auto key = voice::RecentVoicePackets::Key(3, static_cast<std::uint16_t>(stamp++));
        benchmark::DoNotOptimize(recent.insert(key).second);
        order.push_back(key);
        // Keeps the newest 250 keys, which is 5 s of 20 ms frames. A key leaves long before its
        // 16-bit stamp comes round again.
        if (order.size() > 250) {
            recent.erase(order.front());
            order.pop_front();
        }
    }
}
BENCHMARK(BM_UnorderedSet);

// Against the 20 ms that one frame lasts.
void BM_SpeexEncodeDecode(benchmark::State& state)
{
    platform::voicekit::SpeexEncoder encoder;
    platform::voicekit::SpeexDecoder decoder;
    const auto frame = VoiceFrame();
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> pcm;
    for (auto _ : state) {
        // clear() keeps the capacity, so later passes can reuse the storage grown by the first.
        bytes.clear();
        pcm.clear();
        encoder.Encode(frame.data(), bytes);
        decoder.Decode(bytes.data(), bytes.size(), pcm);
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_SpeexEncodeDecode);

} // namespace
