// The per-frame work of the device layer.
//
// LimitFrameRate: the real clock and real sleeps; each benchmark runs 200 frames and reports
// the mean frame period next to the target 1030 / rate ms, against a plain sleep of the
// period that carries no error forward.
// UpdateCursorClip: an unchanged clip (the common frame) against calling the window system
// every frame.
#include <benchmark/benchmark.h>

#include "FakeRenderDevice.h"
#include "core/console/Console.h"
#include "core/thread/Thread.h"
#include "core/time/Clock.h"
#include "platform/window/NullWindowSystem.h"
#include "shell/device/Device_WIN32.h"

namespace {

struct DeviceSession {
    DeviceSession()
    {
        Console::ResetForTesting();
        Device_WIN32::ResetForTesting();
        Clock::Install();
        // A window on a display: without one the frames come at the background rate.
        windows.SetHasDisplay(true);
        platform::SetWindowSystem(&windows);
        GetDeviceNeighbours().createRenderDevice = &CreateFakeRenderDevice;
        Console::ApplyPreference("Display.ScreenMode", "FullScreen");
        Device_WIN32::Init(0, u"bench", 1024, 768, true, false, "", false);
    }
    ~DeviceSession()
    {
        Device_WIN32::Cleanup();
        Device_WIN32::ResetForTesting();
        platform::SetWindowSystem(nullptr);
        Console::ResetForTesting();
    }
    platform::NullWindowSystem windows;
};

void BM_LimitFrameRate(benchmark::State& state)
{
    DeviceSession session;
    const auto rate = static_cast<std::int32_t>(state.range(0));
    Console::SetVariable("Troubleshooting.MaximumFrameRate", rate);
    Device_WIN32::LimitFrameRate();
    const double start = GetTimerSeconds();
    for (auto _ : state)
        Device_WIN32::LimitFrameRate();
    const double period = (GetTimerSeconds() - start) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["period_ms"] = period;
    state.counters["target_ms"] = 1030.0 / rate;
    state.counters["error_pct"] = (period / (1030.0 / rate) - 1.0) * 100.0;
}
BENCHMARK(BM_LimitFrameRate)->Arg(30)->Arg(60)->Arg(120)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainSleepOfThePeriod(benchmark::State& state)
{
    Clock::Install();
    const double periodMs = 1030.0 / static_cast<double>(state.range(0));
    const double start = GetTimerSeconds();
    for (auto _ : state)
        SleepMs(static_cast<std::uint32_t>(periodMs), true);
    const double period = (GetTimerSeconds() - start) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["period_ms"] = period;
    state.counters["target_ms"] = periodMs;
    state.counters["error_pct"] = (period / periodMs - 1.0) * 100.0;
}
BENCHMARK(BM_PlainSleepOfThePeriod)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_UpdateCursorClipUnchanged(benchmark::State& state)
{
    DeviceSession session;
    Device_WIN32::UpdateCursorClip();
    for (auto _ : state)
        Device_WIN32::UpdateCursorClip();
    state.counters["window_calls"] = session.windows.ClipCursorCalls();
}
BENCHMARK(BM_UpdateCursorClipUnchanged);

void BM_ClipCursorEveryFrame(benchmark::State& state)
{
    DeviceSession session;
    const RECT rect{0, 0, 1024, 768};
    for (auto _ : state)
        session.windows.ClipCursor(Device_WIN32::GetWindow(), &rect);
}
BENCHMARK(BM_ClipCursorEveryFrame);

} // namespace
