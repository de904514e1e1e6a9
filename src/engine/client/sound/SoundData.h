// The two database types that carry sounds: SoundDescription (how a sound plays) and SoundData
// (its bytes), with the readers of the byte layouts the client understands: WAV (RIFF),
// decoded PCM behind a 16-byte header, and Ogg Vorbis (streamed, or decoded to PCM at load).
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataIDSet.h"

namespace sound {

inline constexpr std::uint32_t kSoundDescriptionType = 18;
inline constexpr std::uint32_t kSoundDataType = 64;

// Format codes of a SoundData.
inline constexpr std::uint32_t kFormatOggStream = 2;
inline constexpr std::uint32_t kFormatPcm = 13;
inline constexpr std::uint32_t kPcmHeaderBytes = 16;
// Decoding at load refuses streams whose PCM would exceed this.
inline constexpr std::uint64_t kMaxDecodedPcmBytes = 256ull * 1024 * 1024;

// OpenAL buffer formats (AL_FORMAT_*), 0 for none.
std::uint32_t AlFormatFor(std::uint32_t bitsPerSample, std::uint32_t channels) noexcept;

struct WaveInfo {
    bool valid = false;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t bytesPerSample = 0;
    std::uint32_t sampleRate = 0;
    // 1 PCM, 2 format tag 85, 3 format tags 26463/26479, 0 any other.
    std::uint32_t sampleKind = 0;
    const std::uint8_t* data = nullptr; // a view into the parsed bytes
    std::uint32_t dataBytes = 0;
};

// Result codes: 0 parsed to the RIFF end, 1 not RIFF, 2 header short or truncated, 3 a broken
// sub-chunk.
int ParseWave(const std::uint8_t* bytes, std::uint32_t size, WaveInfo& info);

// What an upload hands OpenAL: format, samples, byte count and rate. ok false leaves the
// buffer empty.
struct SoundUpload {
    bool ok = false;
    std::uint32_t alFormat = 0;
    const std::uint8_t* samples = nullptr;
    std::uint32_t bytes = 0;
    std::uint32_t sampleRate = 0;
};
// WAV bytes: only a valid PCM parse (result 0, kind 1) with an OpenAL format uploads.
SoundUpload PrepareWaveUpload(const std::uint8_t* bytes, std::uint32_t size);
// Decoded PCM: the header's count must fit in the bytes after the header, or nothing uploads
// (a short object would otherwise make OpenAL read past it).
SoundUpload PreparePcmUpload(const std::uint8_t* bytes, std::uint32_t size);

// More than two bytes beginning "Ogg".
bool IsOggVorbis(const std::uint8_t* bytes, std::uint32_t size) noexcept;

// Decodes a whole Ogg Vorbis stream into a PCM area (header + samples). False, with the area
// left empty, when the stream cannot be opened or decoded, or claims more than the limit.
bool DecodeOggToPcm(const std::uint8_t* bytes, std::uint32_t size, BufferSlice& pcm,
                    std::uint64_t limit = kMaxDecodedPcmBytes);

class SoundManager;

// Files the database type caches of sound descriptions and sound data (a type already filed
// keeps its cache); false when one cannot be filed.
bool RegisterSoundTypes();

class SoundDescription final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kSoundDescriptionType;
    static constexpr std::uint32_t kFlagLooping = 0x1;
    static constexpr std::uint32_t kFlagExclusive = 0x2;
    static constexpr std::uint32_t kFlag3D = 0x4;
    static constexpr std::uint32_t kFlagDistanceOnly = 0x40;
    static constexpr std::uint32_t kDependencyFlag = 8;

    std::uint32_t flags = 0;
    float frequencyTop = -1.0f;
    float frequencyBottom = -1.0f;
    float priority = 0.0f;
    float minimumDistance = 1.0f;
    float maximumDistance = 50.0f;
    DID soundData = InvalidDID;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kSoundDescriptionType; }
    DBObject* CreateNew() const override { return new SoundDescription(); }
    // The forget hook: the process's sound manager drops every voice, buffer and request of
    // this description. The argument is not used; always true.
    bool OnForget(std::uint32_t argument);

    bool IsLooping() const noexcept { return (flags & kFlagLooping) != 0; }
    bool IsExclusive() const noexcept { return (flags & kFlagExclusive) != 0; }
};

class SoundData final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kSoundDataType;
    SoundData() = default;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kSoundDataType; }
    DBObject* CreateNew() const override { return new SoundData(); }
    // Ogg bytes that must be decoded give the decode result; everything else is usable.
    bool IsUsable() override;

    const std::uint8_t* GetBytes() const noexcept { return m_bytes.GetData(); }
    std::uint32_t GetByteCount() const noexcept { return m_bytes.GetLength(); }
    const BufferSlice& GetSlice() const noexcept { return m_bytes; }
    void SetBytes(const BufferSlice& bytes) { m_bytes = bytes; }
    std::uint32_t GetFormat() const noexcept { return m_format; }
    void SetFormat(std::uint32_t format) noexcept { m_format = format; }
    std::uint32_t GetExtra() const noexcept { return m_extra; }
    void SetExtra(std::uint32_t extra) noexcept { m_extra = extra; }
    DataIDSet& Dependencies() noexcept { return m_dependencies; }

    // The preparation every upload path runs: WAV or PCM by format code; nothing for streams.
    SoundUpload PrepareUpload() const;

private:
    ~SoundData() override = default;

    BufferSlice m_bytes;
    std::uint32_t m_format = 0;
    std::uint32_t m_extra = 0;
    DataIDSet m_dependencies;
    bool m_decodeFailed = false;
};

} // namespace sound
