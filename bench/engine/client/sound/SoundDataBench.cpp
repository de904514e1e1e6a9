// The sound data readers against the plain alternatives: parsing a 1 MiB WAV against copying
// its data chunk, and decoding an Ogg stream through VorbisStream into one reused 64 KiB area
// against vorbisfile's ov_read into a heap buffer allocated per refill.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/VorbisStream.h"
#include "support/sound/SoundFiles.h"

namespace {

const testsupport::Bytes& Wave1MiB()
{
    // Built on the first call and kept until the process ends, so both WAV benchmarks share one
    // file and neither builds it while timed.
    static const testsupport::Bytes wave =
        testsupport::BuildWave(2, 44100, 16, testsupport::ToneSamples(262144, 2, 44100));
    return wave;
}

// Two seconds of stereo at 22 050 Hz.
const testsupport::Bytes& Ogg2s()
{
    static const testsupport::Bytes ogg = testsupport::BuildOgg(44100, 2, 22050);
    return ogg;
}

void BM_ParseWave1MiB(benchmark::State& state)
{
    const testsupport::Bytes& wave = Wave1MiB();
    for (auto _ : state) {
        sound::WaveInfo info;
        benchmark::DoNotOptimize(sound::ParseWave(wave.data(), static_cast<std::uint32_t>(wave.size()), info));
        benchmark::DoNotOptimize(info.data);
    }
    // Both WAV benchmarks count the whole file, header included, so their byte rates compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wave.size()));
}
BENCHMARK(BM_ParseWave1MiB);

void BM_MemcpyDataChunk1MiB(benchmark::State& state)
{
    const testsupport::Bytes& wave = Wave1MiB();
    // 44 bytes is the header of a plain PCM WAV: 12 for RIFF, 24 for the format chunk and 8 for
    // the data chunk's own header. An extra chunk before the data would make this offset wrong.
    std::vector<std::uint8_t> copy(wave.size() - 44);
    for (auto _ : state) {
        std::memcpy(copy.data(), wave.data() + 44, copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wave.size()));
}
BENCHMARK(BM_MemcpyDataChunk1MiB);

constexpr std::uint32_t kSoundArea = 64 * 1024;

// Real-time factor: seconds of sound decoded per second of decoding.
void ReportRealTime(benchmark::State& state)
{
    // The 2.0 must match the length of Ogg2s. 100 passes in half a second give 400.
    state.counters["sound_s"] =
        benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VorbisStreamDecodeArea(benchmark::State& state)
{
    const testsupport::Bytes& ogg = Ogg2s();
    std::vector<std::uint8_t> area(kSoundArea);
    for (auto _ : state) {
        sound::VorbisStream stream;
        stream.Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()));
        while (stream.Read(area.data(), kSoundArea) > 0)
            benchmark::ClobberMemory();
    }
    ReportRealTime(state);
}
BENCHMARK(BM_VorbisStreamDecodeArea);

struct Memory {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position;
};

size_t MemRead(void* out, size_t size, size_t count, void* source)
{
    auto* m = static_cast<Memory*>(source);
    // Keeps position from passing size. At the end n is 0, and the zero returned tells vorbisfile
    // that the data is finished.
    const size_t n = std::min(size * count, m->size - m->position);
    std::memcpy(out, m->bytes + m->position, n);
    m->position += n;
    // As with fread, the result counts whole items, not bytes; the test avoids dividing by zero.
    return size == 0 ? 0 : n / size;
}

void BM_OvReadHeapBuffer(benchmark::State& state)
{
    const testsupport::Bytes& ogg = Ogg2s();
    for (auto _ : state) {
        Memory memory{ogg.data(), ogg.size(), 0};
        OggVorbis_File file;
        // Without a seek callback the stream is read forward only, and without a close callback
        // ov_clear leaves the local source alone.
        const ov_callbacks callbacks{MemRead, nullptr, nullptr, nullptr};
        if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        for (;;) {
            std::vector<char> buffer(kSoundArea);
            int section = 0;
            long done = 0;
            long n = 0;
            // ov_read may return far less than asked, so it is called until the area is full.
            // 176,400 decoded bytes fill two areas, then 45,328 bytes of a third; a fourth stays
            // empty and ends the outer loop. An error also stops the filling, as it is negative.
            while (done < static_cast<long>(kSoundArea) &&
                   (n = ov_read(&file, buffer.data() + done, static_cast<int>(kSoundArea - done), 0, 2, 1, &section)) > 0)
                done += n;
            benchmark::DoNotOptimize(buffer.data());
            if (done == 0) break;
        }
        ov_clear(&file);
    }
    ReportRealTime(state);
}
BENCHMARK(BM_OvReadHeapBuffer);

} // namespace
