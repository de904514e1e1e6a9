// Writers of the byte layouts a sound object may hold, for reader tests, benchmarks and fuzz
// seeds: RIFF WAV files built chunk by chunk, decoded PCM behind its 16-byte header, and Ogg
// Vorbis streams encoded from a generated tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace testsupport {

struct WaveChunk {
    std::string id; // four characters
    Bytes data;
    // When set, the size field claims this instead of data.size().
    std::int64_t claimedSize = -1;
};

// "RIFF", size, form type, then the chunks (odd sizes padded).
Bytes BuildRiff(const std::vector<WaveChunk>& chunks, const std::string& form = "WAVE");
// A "fmt " chunk's 16 bytes.
Bytes WaveFormatChunk(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// A PCM WAV of the given samples (bytes as stored).
Bytes BuildWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples);
// A tone of 16-bit samples, interleaved.
Bytes ToneSamples(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate);
// The decoded PCM layout: count, rate, bits, channels, samples.
Bytes BuildPcm(std::uint32_t rate, std::uint32_t bits, std::uint32_t channels, const Bytes& samples,
               std::int64_t claimedCount = -1);
// An Ogg Vorbis stream of a tone; empty when the encoder refuses the settings.
Bytes BuildOgg(std::uint32_t frames, std::uint32_t channels, std::uint32_t rate);

// Points OpenAL Soft at its null back end (read once, at the library's first call); true.
bool UseNullSoundDriver();

} // namespace testsupport
