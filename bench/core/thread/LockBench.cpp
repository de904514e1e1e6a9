// Uncontended lock round trips: the spin lock (the clock's timer) and the critical section.
#include <benchmark/benchmark.h>

#include <mutex>

#include "core/thread/CriticalSection.h"
#include "core/thread/SpinLock.h"

namespace {

void BM_SpinLockUncontended(benchmark::State& state)
{
    SpinLock lock;
    for (auto _ : state) {
        lock.Acquire();
        benchmark::ClobberMemory();
        lock.Release();
    }
}
BENCHMARK(BM_SpinLockUncontended);

void BM_CriticalSectionUncontended(benchmark::State& state)
{
    CriticalSection section;
    for (auto _ : state) {
        section.Enter();
        benchmark::ClobberMemory();
        section.Leave();
    }
}
BENCHMARK(BM_CriticalSectionUncontended);

// The yardstick: a plain mutex.
void BM_StdMutexUncontended(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdMutexUncontended);

} // namespace
