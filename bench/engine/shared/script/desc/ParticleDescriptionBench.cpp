// Reading an emitter description from its stored form, beside copying the same bytes with
// memcpy: the cost of the field-by-field checks over the plain byte move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"

namespace {

// Serializes one emitter with three keyframes of two points each and returns a copy of the bytes,
// which outlives the archive that wrote them. One benchmark parses those bytes back into a
// description and the other only copies them, and both report bytes per second so that the two can
// be compared.
std::vector<std::uint8_t> StoredEmitter()
{
    PEmitterDesc e;
    e.MaxParticles = 500;
    e.BirthRate = 0.1f;
    e.Lifespan = Waveform::WaveformConstant(2.0f);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        PEKeyframeDesc k;
        k.Time = t;
        k.Points = {{0, 0, 0}, {1, 0, 0}};
        e.Keyframes.push_back(k);
    }
    MemoryArchive out;
    out.InitForWrite();
    e.Serialize(out);
    const BufferSlice slice = out.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

void BM_EmitterArchiveRead(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = StoredEmitter();
    PEmitterDesc e;
    for (auto _ : state) {
        // A new archive in each pass starts reading at the first byte again, while the description
        // is reused and overwritten.
        MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        e.Serialize(in);
        benchmark::DoNotOptimize(e.MaxParticles);
        // A failed read could stop early and look fast, so it is reported as an error.
        if (in.IsInError()) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EmitterArchiveRead);

void BM_EmitterBytesMemcpy(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = StoredEmitter();
    // Allocated once before the loop, so only the copy is timed.
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EmitterBytesMemcpy);

} // namespace
