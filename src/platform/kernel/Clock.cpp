/*
 * Hands out time and sleeps through one atomic pointer to a ClockSource, which starts at the
 * system clock defined here. The tick and performance counters are all derived from that source's
 * nanosecond reading, so they move together when another source is installed. The two
 * processor-time functions bypass the pointer and ask the kernel about the calling thread.
 */
#include "platform/kernel/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sched.h>

namespace platform {

namespace {

class SystemClockSource final : public ClockSource {
public:
    std::uint64_t NowNanoseconds() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(ts.tv_nsec);
    }

    void SleepNanoseconds(std::uint64_t ns) override
    {
        if (ns == 0) {
            sched_yield();
            return;
        }
        // nanosleep takes a nanosecond part below one billion, so 1,500,000,000 ns becomes 1 s and
        // 500,000,000 ns.
        timespec left{static_cast<time_t>(ns / 1'000'000'000u), static_cast<long>(ns % 1'000'000'000u)};
        // A signal handler interrupting the sleep must not shorten it.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

SystemClockSource g_systemClock;
std::atomic<ClockSource*> g_clockSource{&g_systemClock};

} // namespace

void SetClockSource(ClockSource* source)
{
    // Pairs with the acquire loads, so a thread that sees the new pointer also sees what was
    // written to the source before this call.
    g_clockSource.store(source ? source : &g_systemClock, std::memory_order_release);
}

bool UsesSystemClock()
{
    return g_clockSource.load(std::memory_order_acquire) == &g_systemClock;
}

ClockSource& GetClockSource()
{
    return *g_clockSource.load(std::memory_order_acquire);
}

std::uint64_t GetTickCount64()
{
    return GetClockSource().NowNanoseconds() / 1'000'000u;
}

std::uint32_t TimeGetTime()
{
    // Keeps the low 32 bits: 4,294,967,301 ms reads as 5.
    return static_cast<std::uint32_t>(GetTickCount64());
}

std::uint32_t GetTickCount()
{
    return static_cast<std::uint32_t>(GetTickCount64());
}

std::int64_t QueryPerformanceCounter()
{
    // Nanoseconds fit a signed 64-bit count for 292 years of uptime.
    return static_cast<std::int64_t>(GetClockSource().NowNanoseconds());
}

std::int64_t QueryPerformanceFrequency()
{
    return 1'000'000'000;
}

void Sleep(std::uint32_t milliseconds)
{
    // Widened before multiplying: 5,000 ms is 5,000,000,000 ns, more than 32 bits hold.
    GetClockSource().SleepNanoseconds(static_cast<std::uint64_t>(milliseconds) * 1'000'000u);
}

std::uint64_t ThreadProcessorMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

bool ThreadProcessorWaitMicroseconds(std::uint64_t& waited)
{
    // The thread's schedstat: nanoseconds run, nanoseconds waited on a run queue, time slices.
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (file == nullptr) return false;
    unsigned long long ran = 0, queued = 0;
    const bool read = std::fscanf(file, "%llu %llu", &ran, &queued) == 2;
    std::fclose(file);
    // On failure the caller's value is left as it was.
    if (read) waited = queued / 1000u;
    return read;
}

} // namespace platform
