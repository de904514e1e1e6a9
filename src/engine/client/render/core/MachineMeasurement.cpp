/*
 * Times a busy loop against the millisecond clock to get the processor's ticks per millisecond,
 * and times batches of full-screen draws with device queries to get a fill rate. The clock code
 * reaches the platform only through a MeasurementClock, so a replacement can feed it chosen
 * readings. For the fill rate, MeasureFillRate saves and changes device state around the installed
 * pass, while RunFillRateLoop does the drawing and the arithmetic. Both figures come back as 0
 * when a measurement cannot be completed.
 */
#include "engine/client/render/core/MachineMeasurement.h"

#include <x86intrin.h>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderQuery.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Priority.h"

namespace machinemeasurement_detail {

// Borrowed pointer: nothing here deletes it, so whoever installs a pass must keep it alive until
// another pass or null is set.
FullScreenPass* g_pass = nullptr;
// A clock that never moves must not hang the start-up: the spins give up after this many reads.
constexpr std::uint64_t kSpinLimit = 1ull << 28;
// Nice value of the raised thread.
constexpr int kRaisedNice = -10;

} // namespace machinemeasurement_detail

using namespace machinemeasurement_detail;

std::uint64_t ReadTimeStampCounter()
{
    return __rdtsc();
}

std::uint64_t MeasurementClock::ReadCounter()
{
    return ReadTimeStampCounter();
}

std::uint32_t MeasurementClock::Milliseconds()
{
    return platform::TimeGetTime();
}

void MeasurementClock::Sleep(std::uint32_t milliseconds)
{
    platform::Sleep(milliseconds);
}

bool MeasurementClock::GetPriority(int& priority)
{
    return platform::GetThreadNice(priority);
}

bool MeasurementClock::SetPriority(int priority)
{
    return platform::SetThreadNice(priority);
}

float MeasureProcessorClock(MeasurementClock& clock)
{
    for (int warm = 0; warm < 2; ++warm) {
        clock.Sleep(1);
        const std::uint32_t start = clock.Milliseconds();
        // The unsigned difference stays right when the millisecond counter wraps past zero.
        for (std::uint64_t spins = 0; clock.Milliseconds() - start < 200; ++spins)
            if (spins > kSpinLimit) return 0.0f;
    }
    int saved = 0;
    const bool raised = clock.GetPriority(saved);
    // A lower nice value means higher priority, so the smaller one wins: 0 becomes -10, while a
    // thread already at -15 keeps -15.
    if (raised) clock.SetPriority(saved < kRaisedNice ? saved : kRaisedNice); // failure is harmless
    const std::uint32_t before = clock.Milliseconds();
    std::uint32_t t0 = before;
    // Waits for the millisecond value to change so the count starts on a tick edge; starting
    // mid-tick could add up to a millisecond of error.
    for (std::uint64_t spins = 0; (t0 = clock.Milliseconds()) == before; ++spins)
        if (spins > kSpinLimit) break;
    const std::uint64_t c0 = clock.ReadCounter();
    std::uint64_t c1 = c0;
    std::uint32_t t1 = t0;
    for (std::uint64_t spins = 0; t1 - t0 < 100 && spins <= kSpinLimit; ++spins) {
        c1 = clock.ReadCounter();
        t1 = clock.Milliseconds();
    }
    if (raised) clock.SetPriority(saved);
    // Equal times mean the clock stood still until the spin limit, and the division below would be
    // by zero.
    if (t1 == t0) return 0.0f;
    // For example, 300,000,000 ticks over 100 ms give 3,000,000 ticks per millisecond.
    return static_cast<float>(static_cast<double>(c1 - c0) / static_cast<double>(t1 - t0));
}

float MeasureProcessorClock()
{
    MeasurementClock clock;
    return MeasureProcessorClock(clock);
}

FullScreenPass* GetFullScreenPass()
{
    return g_pass;
}

void SetFullScreenPass(FullScreenPass* pass)
{
    g_pass = pass;
}

float RunFillRateLoop(FullScreenPass& pass)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return 0.0f;
    RenderQuery frame;
    frame.SetType(4);
    RenderQuery elapsed;
    elapsed.SetType(5);
    double sum = 0.0;
    std::uint64_t draws = 0;
    const double start = GetCurrentTimeSeconds();
    for (int iteration = 0; iteration < 100; ++iteration) {
        device->BeginFrame();
        frame.Begin();
        elapsed.Begin();
        for (int i = 0; i < 100; ++i)
            pass.Draw();
        elapsed.End();
        frame.End();
        device->EndFrame();
        std::uint64_t frequency = 0, ticks = 0;
        bool flag = false, lost = false;
        std::int32_t result = 1;
        // A result of 1 means the answer is still pending, so this waits for the device. Any other
        // nonzero result, a set flag or a zero frequency discards the whole measurement.
        while ((result = frame.GetData(frequency, flag, lost, true)) == 1) {
        }
        if (result != 0 || flag || frequency == 0) return 0.0f;
        while ((result = elapsed.GetData(ticks, flag, lost, true)) == 1) {
        }
        if (result != 0 || flag) return 0.0f;
        draws += 100;
        sum += static_cast<double>(ticks) / static_cast<double>(frequency);
        // Checked only between frames, so draws and sum cover the same whole frames.
        if (GetCurrentTimeSeconds() - start > 2.0) break;
    }
    SurfacePort* target = device->GetBackBuffer();
    if (target == nullptr || !(sum > 0.0)) return 0.0f;
    const double width = target->GetWidth();
    const double height = target->GetHeight();
    // For example, a 1024 by 1024 target drawn 10,000 times in 2 s of device time gives 5000.
    return static_cast<float>(width * static_cast<double>(draws) * height * (1.0 / 1048576.0) / sum);
}

float MeasureFillRate()
{
    RenderDevice* device = GetCurrentRenderDevice();
    FullScreenPass* pass = GetFullScreenPass();
    if (device == nullptr || pass == nullptr) return 0.0f;
    if (!device->SupportsQuery(4) || !device->SupportsQuery(5)) return 0.0f;
    device->SetFillMode(3);
    // Finish runs after a failed Prepare too, so an implementation must cope with being only
    // partly prepared.
    if (!pass->Prepare()) {
        pass->Finish();
        return 0.0f;
    }
    const RenderRect viewport = device->GetViewport();
    const bool whole = pass->WantsWholeTarget();
    if (whole) device->SetViewport(0, 0, device->GetTargetWidth(), device->GetTargetHeight(), false);
    const bool multisample = device->GetMultisampleAntialias();
    if (pass->DisablesMultisample()) device->SetMultisampleAntialias(false);
    const float result = RunFillRateLoop(*pass);
    device->SetFillMode(device->IsWireframe() ? 2 : 3);
    device->SetMultisampleAntialias(multisample);
    if (whole)
        device->SetViewport(static_cast<std::uint32_t>(viewport.x), static_cast<std::uint32_t>(viewport.y),
                            viewport.width, viewport.height, false);
    pass->Finish();
    return result;
}
