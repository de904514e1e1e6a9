// The input manager's hot paths, each beside the alternative it is measured against:
//   - ProcessControlEvent with four active input maps of 200 bindings each (a press and a
//     release of a bound key) against a bare HashMap look-up of the key;
//   - one poll comparison of four gamepads (sticks moving), and its stick words with the
//     table against the same words with the angle from atan2f;
//   - 1,000,000 entries through the SPSC ring between two threads against a mutex-guarded
//     std::deque.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <math.h>
#include <mutex>
#include <thread>

#include "core/container/HashMap.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/GamepadThread.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/SpscRing.h"

namespace {

// A clock that stands still. The times of the control events come from the time argument of
// ProcessControlEvent, so a run doesn't depend on how fast the machine is.
class BenchClock final : public InputClock {
public:
    double FrameTime() override { return 1.0; }
    std::uint32_t NowMs() override { return 1000; }
};

class NullWindow final : public InputWindowPort {
public:
    void GetClientSize(platform::WindowId, std::int32_t& w, std::int32_t& h) override
    {
        w = 800;
        h = 600;
    }
    void ShowCursor(bool) override {}
};

// One input manager with all it needs to take events. The manager is handed the addresses of its
// sibling members, so the members and the manager have to stay together in one object that is
// neither copied nor moved.
struct BoundManager {
    CInputManager manager;
    BenchClock clock;
    NullWindow window;
    InputCommandTable table;
    BoundManager()
    {
        // The clock, window and action table are set before any device is listed, any key is bound
        // or any map is activated, so the later steps find them in place.
        manager.SetClock(&clock);
        manager.SetWindowPort(&window);
        manager.SetActionTableObject(&table);
        manager.GetKeyMap().AddBuiltInDevices();
        manager.EnumerateDevices();
        manager.SetActive(true);
        for (std::uint32_t map = 1; map <= 4; ++map) {
            for (std::uint32_t i = 0; i < 200; ++i) {
                // Action ids are kept apart per map: map 1 uses 1000 to 1199 and map 4 uses 4000
                // to 4199, so binding 7 of map 3 is action 3007.
                const std::uint32_t action = map * 1000 + i;
                // The toggle types run through 1 to 6, so the events meet a mix of types and not
                // one path only.
                table.toggleTypes.Set(action, 1u + i % 6);
                // All four maps bind the same 200 keys, so one key event has a binding in each
                // active map. The shifted value cycles through 0, 0x40000000 and 0x80000000; i is
                // unsigned, so 2 << 30 still fits in 32 bits.
                manager.AddBinding(MakeControlKey(0, 0, i), 0, (i % 3) << 30, 0x03, action, map, 0);
            }
            manager.ActivateInputMap(map, this, static_cast<std::int32_t>(map));
        }
    }
};

void BM_ProcessControlEvent(benchmark::State& state)
{
    // Building the manager and its 800 bindings happens before the timed loop and isn't part of
    // the result.
    BoundManager bound;
    std::uint32_t time = 0;
    std::uint32_t code = 0;
    // Warm the pools up.
    for (std::uint32_t i = 0; i < 200; ++i) {
        // Time moves forward with each event: the release comes 10 after its press and the next
        // press 10000 after that, so one press and release pair advances it by 10010.
        bound.manager.ProcessControlEvent(MakeControlKey(0, 0, i), 0, 1, 128, time += 10000);
        bound.manager.ProcessControlEvent(MakeControlKey(0, 0, i), 0, 1, 0, time += 10);
    }
    // Taken after the warm-up, so that new_records shows just the records allocated inside the
    // timed loop. It is the total for the run, not a figure per iteration.
    const std::uint32_t before = bound.manager.GetRecordAllocations();
    for (auto _ : state) {
        const std::uint32_t key = MakeControlKey(0, 0, code);
        bound.manager.ProcessControlEvent(key, 0, 1, 128, time += 10000);
        bound.manager.ProcessControlEvent(key, 0, 1, 0, time += 10);
        // Walks through the 200 bound keys and starts again, so the loop presses no key that the
        // warm-up hasn't already pressed.
        code = (code + 1) % 200;
    }
    state.counters["new_records"] = static_cast<double>(bound.manager.GetRecordAllocations() - before);
}
BENCHMARK(BM_ProcessControlEvent);

void BM_BareHashMapLookup(benchmark::State& state)
{
    // While i is below 200 the XOR term is 0 and the key goes in unchanged, so each key looked up
    // in the loop is present and the look-ups are hits.
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> map;
    for (std::uint32_t i = 0; i < 800; ++i)
        map.Set(MakeControlKey(0, 0, i % 200) ^ (i / 200), i);
    std::uint32_t code = 0;
    for (auto _ : state) {
        // Two look-ups per iteration, as a press and a release each look the key up once.
        benchmark::DoNotOptimize(map.FindNode(MakeControlKey(0, 0, code)));
        benchmark::DoNotOptimize(map.FindNode(MakeControlKey(0, 0, code)));
        code = (code + 1) % 200;
    }
}
BENCHMARK(BM_BareHashMapLookup);

// Receives the entries the tracker reports. Using the value keeps the compiler from dropping the
// work that produced it; the context pointer is ignored, which is why the tracker can be given a
// null one.
void Sink(void*, const GamepadQueueEntry& e)
{
    benchmark::DoNotOptimize(e.value);
}

// Declared ahead because TurningPads calls it before its definition.
platform::XINPUT_GAMEPAD PadAt(std::uint32_t step, std::uint32_t pad);

// 64 steps of four gamepads with their sticks turning.
std::vector<platform::XINPUT_GAMEPAD> TurningPads()
{
    // The four pads of a step lie side by side: step 10, pad 2 is element 10 * 4 + 2 = 42. The
    // benchmarks index the vector in the same way, so the layout has to change in all of them
    // together.
    std::vector<platform::XINPUT_GAMEPAD> pads(4 * 64);
    for (std::uint32_t s = 0; s < 64; ++s)
        for (std::uint32_t p = 0; p < 4; ++p)
            pads[s * 4 + p] = PadAt(s, p);
    return pads;
}

platform::XINPUT_GAMEPAD PadAt(std::uint32_t step, std::uint32_t pad)
{
    // Zeroed first, so only the sticks and the left trigger differ from one step to the next.
    platform::XINPUT_GAMEPAD g{};
    // A step turns the sticks by 0.05 radians and the pads are one radian apart. Step 63 of pad 0
    // is at 3.15 radians, so the 64 steps cover about half a turn.
    const float a = static_cast<float>(step * 0.05 + pad);
    // The radii of 30000 and 20000 stay inside the 16-bit range, so the casts can't overflow. Sine
    // and cosine are swapped between the two sticks, which makes them turn in opposite directions.
    g.sThumbLX = static_cast<std::int16_t>(30000 * std::sin(a));
    g.sThumbLY = static_cast<std::int16_t>(30000 * std::cos(a));
    g.sThumbRX = static_cast<std::int16_t>(20000 * std::cos(a));
    g.sThumbRY = static_cast<std::int16_t>(20000 * std::sin(a));
    // At most 63 * 3 = 189, which fits the 8-bit trigger.
    g.bLeftTrigger = static_cast<std::uint8_t>(step * 3);
    return g;
}

void BM_PollFourGamepads(benchmark::State& state)
{
    GamepadStateTracker tracker(&Sink, nullptr);
    const std::vector<platform::XINPUT_GAMEPAD> pads = TurningPads();
    std::uint32_t step = 0;
    for (auto _ : state) {
        // Compares each step with the one after it. At step 63 the next one is step 0, so once in
        // 64 iterations the sticks jump back by the whole half turn instead of moving 0.05
        // radians.
        const std::uint32_t now = step % 64, next = (step + 1) % 64;
        for (std::uint32_t p = 0; p < 4; ++p)
            tracker.Compare(p, pads[now * 4 + p], pads[next * 4 + p], step);
        ++step;
    }
}
BENCHMARK(BM_PollFourGamepads);

// GamepadStickValue with the angle from atan2f instead of the table (the rest unchanged).
std::uint32_t StickValueWithAtan2f(std::int32_t x, std::int32_t y, std::int32_t deadZone)
{
    std::int32_t qx = 0, qy = 0;
    // Fills qx and qy as well as returning m; the angle and the final word are both worked out
    // from these and not from the raw x and y.
    const std::int64_t m = GamepadStickSquare(x, y, qx, qy);
    // Inside the dead zone the word is 0 and no angle is computed, so such a stick costs no atan2f
    // call.
    if (m < deadZone) return 0;
    // The x value comes first, so angle 0 points along positive y and the angle grows towards
    // positive x.
    float angle = atan2f(static_cast<float>(qx), static_cast<float>(qy));
    // atan2f returns a value from minus pi to pi; adding a full turn to the negative half gives 0
    // to two pi, which the unsigned cast below needs.
    if (angle < 0) angle += 6.2831853f;
    // Scales a full turn to 1024 steps. A stick held straight along positive x has the angle pi /
    // 2 and gives 256.
    return GamepadStickWord(qx, qy, m, static_cast<std::uint32_t>(angle * 1024.0f / 6.2831853f));
}

// The stick words of one poll of four gamepads (two sticks each): table against atan2f.
void BM_PollStickAnglesTable(benchmark::State& state)
{
    const std::vector<platform::XINPUT_GAMEPAD> pads = TurningPads();
    std::uint32_t step = 0;
    for (auto _ : state) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            const platform::XINPUT_GAMEPAD& g = pads[(step % 64) * 4 + p];
            // Output arguments that GamepadStickValue needs; their values aren't used here.
            std::int32_t qx = 0, qy = 0;
            // The two sticks have different dead zones. The atan2f benchmark has to pass the same
            // pair, or the two would skip different sticks and no longer compare.
            benchmark::DoNotOptimize(GamepadStickValue(g.sThumbLX, g.sThumbLY, 7849, qx, qy));
            benchmark::DoNotOptimize(GamepadStickValue(g.sThumbRX, g.sThumbRY, 8689, qx, qy));
        }
        ++step;
    }
}
BENCHMARK(BM_PollStickAnglesTable);

void BM_PollStickAnglesAtan2f(benchmark::State& state)
{
    const std::vector<platform::XINPUT_GAMEPAD> pads = TurningPads();
    std::uint32_t step = 0;
    for (auto _ : state) {
        for (std::uint32_t p = 0; p < 4; ++p) {
            const platform::XINPUT_GAMEPAD& g = pads[(step % 64) * 4 + p];
            benchmark::DoNotOptimize(StickValueWithAtan2f(g.sThumbLX, g.sThumbLY, 7849));
            benchmark::DoNotOptimize(StickValueWithAtan2f(g.sThumbRX, g.sThumbRY, 8689));
        }
        ++step;
    }
}
BENCHMARK(BM_PollStickAnglesAtan2f);

constexpr std::uint32_t kEntries = 1000000;

void BM_SpscRing(benchmark::State& state)
{
    for (auto _ : state) {
        // The ring and the thread are made anew in each iteration, so the time includes starting
        // and joining the producer, just as in the mutex version.
        SpscRing<GamepadQueueEntry, 256> ring;
        std::thread producer([&] {
            for (std::uint32_t i = 0; i < kEntries; ++i)
                ring.Push(GamepadQueueEntry{0, 0, i, 1, 0, i});
        });
        GamepadQueueEntry entry;
        std::uint32_t got = 0;
        // Ends after a million successful pops, not when the producer is done. It therefore relies
        // on Push getting every entry into the 256-entry ring, even when the consumer falls
        // behind; a lost entry would keep this loop spinning.
        while (got < kEntries)
            if (ring.Pop(entry)) ++got;
        // The producer uses the ring by reference, so it has to be joined before the ring goes out
        // of scope.
        producer.join();
    }
}
// Wall-clock time is used because the work is shared by two threads, and the CPU time of the main
// thread alone would leave out the producer.
BENCHMARK(BM_SpscRing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MutexDeque(benchmark::State& state)
{
    for (auto _ : state) {
        // Grows as needed, so the producer waits for the lock but not for free space.
        std::deque<GamepadQueueEntry> queue;
        std::mutex lock;
        std::thread producer([&] {
            for (std::uint32_t i = 0; i < kEntries; ++i) {
                std::lock_guard<std::mutex> guard(lock);
                queue.push_back(GamepadQueueEntry{0, 0, i, 1, 0, i});
            }
        });
        std::uint32_t got = 0;
        while (got < kEntries) {
            // The guard lasts for one pass of the loop. Between passes the lock is free, which is
            // what lets the producer in while the consumer is polling an empty queue.
            std::lock_guard<std::mutex> guard(lock);
            if (!queue.empty()) {
                queue.pop_front();
                ++got;
            }
        }
        producer.join();
    }
}
BENCHMARK(BM_MutexDeque)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
