// Stored performance counters and timers (interpreter saved images carry them): the first
// byte chooses the record kind, the rest is the record; a read record is then sampled.
#include <cstddef>
#include <cstdint>

#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(perf_record)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if ((data[0] & 1) == 0) {
        auto* counter = new PerfCounter();
        counter->Serialize(archive);
        for (int i = 0; i < 40; ++i) counter->Sample(false, i);
        counter->GetAverage(25);
        counter->Release();
    } else {
        auto* timer = new PerfTimer();
        timer->Serialize(archive);
        timer->Update(false, 1.0);
        timer->Update(false, 3.0);
        timer->Release();
    }
    return 0;
}
