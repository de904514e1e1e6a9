// Clock readings and sleeping in place of timeGetTime, GetTickCount,
// QueryPerformanceCounter/Frequency and Sleep.
//
// All readings are monotonic (CLOCK_MONOTONIC). Tests replace the source with a fake
// clock (SetClockSource) so that time-driven code runs deterministically.
#pragma once

#include <cstdint>

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Nanoseconds since an arbitrary fixed point; never goes backwards.
    virtual std::uint64_t NowNanoseconds() = 0;
    // Sleep for the given time; a fake clock advances itself instead.
    virtual void SleepNanoseconds(std::uint64_t ns) = 0;
};

// Installs a source (nullptr restores the system clock). The caller keeps ownership and
// must reset it before the source goes away. Not for use while other threads read the clock.
void SetClockSource(ClockSource* source);
ClockSource& GetClockSource();
// Whether the system's monotonic clock (the default) is the one installed.
bool UsesSystemClock();

// timeGetTime / GetTickCount: milliseconds, wrapping at 2^32 as on Windows.
std::uint32_t TimeGetTime();
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();

// QueryPerformanceCounter / QueryPerformanceFrequency: a high-resolution count and its
// rate (counts per second, fixed for the process: 1,000,000,000).
std::int64_t QueryPerformanceCounter();
std::int64_t QueryPerformanceFrequency();

// GetThreadTimes' kernel and user time together: microseconds of processor time the calling
// thread has used. Not the fake clock's: time the thread waits does not count.
std::uint64_t ThreadProcessorMicroseconds();
// Microseconds the calling thread has spent ready to run but waiting for a processor the
// machine gave others (the scheduler's count); false where the kernel keeps none.
bool ThreadProcessorWaitMicroseconds(std::uint64_t& waited);

// Sleep(ms); Sleep(0) yields the processor.
void Sleep(std::uint32_t milliseconds);

} // namespace platform
