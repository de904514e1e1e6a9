// Sound objects from the data archives: the first byte chooses the reader (0 the WAV parser
// and its upload check, 1 the decoded-PCM upload check, 2 the Ogg Vorbis decode at load, 3 a
// whole SoundData object read through its serialiser); the rest is the input.
#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/client/sound/SoundData.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// Keeps a fuzzed stream's decode within what the fuzzer can afford.
constexpr std::uint64_t kFuzzPcmLimit = 16u << 20;

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(sounddata)(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24)) return 0;
    const std::uint8_t mode = data[0] % 4;
    const std::uint8_t* bytes = data + 1;
    const auto length = static_cast<std::uint32_t>(size - 1);
    switch (mode) {
    case 0: {
        sound::WaveInfo info;
        sound::ParseWave(bytes, length, info);
        const sound::SoundUpload upload = sound::PrepareWaveUpload(bytes, length);
        // The view must lie inside the input.
        if (upload.ok && (upload.samples < bytes || upload.samples + upload.bytes > bytes + length)) __builtin_trap();
        break;
    }
    case 1: {
        const sound::SoundUpload upload = sound::PreparePcmUpload(bytes, length);
        if (upload.ok && upload.samples + upload.bytes > bytes + length) __builtin_trap();
        break;
    }
    case 2: {
        BufferSlice pcm;
        if (sound::DecodeOggToPcm(bytes, length, pcm, kFuzzPcmLimit) && pcm.GetLength() < 16) __builtin_trap();
        break;
    }
    default: {
        MemoryArchive archive(BufferSlice(bytes, length));
        auto* object = new sound::SoundData();
        object->Serialize(archive);
        object->IsUsable();
        object->PrepareUpload();
        object->Release();
        break;
    }
    }
    return 0;
}
