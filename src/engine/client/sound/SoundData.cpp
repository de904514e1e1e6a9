/*
 * Reads, checks and stores the bytes of sounds and the settings they play by. On loading,
 * SoundData::Serialize takes the bytes and decodes Ogg data to PCM unless the format code marks it
 * as streamed. Later PrepareUpload picks the WAV or PCM reader by that code. The SoundUpload it
 * returns points into the SoundData's own bytes, so it must be used while the object still holds
 * them.
 */
#include "engine/client/sound/SoundData.h"

#include <cstring>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/client/sound/VorbisStream.h"
#include "engine/shared/database/DBTypeCache.h"

namespace sound {

namespace {

// A bounded little-endian reader over the bytes being parsed.
class ByteReader {
public:
    // A null pointer is given size 0, so each read of one or more bytes fails before the pointer
    // is used.
    ByteReader(const std::uint8_t* bytes, std::uint32_t size) : m_bytes(bytes), m_size(bytes ? size : 0) {}

    std::uint32_t Position() const noexcept { return m_position; }
    std::uint32_t Left() const noexcept { return m_size - m_position; }
    bool Read(std::uint32_t n, const std::uint8_t*& out)
    {
        // Comparing with what is left, instead of adding n to the position, cannot overflow. The
        // position never passes the size, so Left cannot wrap either.
        if (n > Left()) return false;
        out = m_bytes + m_position;
        m_position += n;
        return true;
    }
    bool U16(std::uint32_t& value)
    {
        const std::uint8_t* p = nullptr;
        if (!Read(2, p)) return false;
        value = serialize_detail::LoadLE16(p);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        const std::uint8_t* p = nullptr;
        if (!Read(4, p)) return false;
        value = serialize_detail::LoadLE32(p);
        return true;
    }
    bool Tag(char (&tag)[4])
    {
        const std::uint8_t* p = nullptr;
        if (!Read(4, p)) return false;
        std::memcpy(tag, p, 4);
        return true;
    }
    // Takes 64 bits so that a chunk end beyond the 32-bit range is refused, not wrapped. The
    // position just past the last byte is allowed.
    bool SeekTo(std::uint64_t position)
    {
        if (position > m_size) return false;
        m_position = static_cast<std::uint32_t>(position);
        return true;
    }

private:
    const std::uint8_t* m_bytes;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
};

bool IsTag(const char (&tag)[4], const char* name)
{
    return std::memcmp(tag, name, 4) == 0;
}

std::uint32_t SampleKindOf(std::uint32_t formatTag)
{
    if (formatTag == 1) return 1;
    if (formatTag == 85) return 2;
    if (formatTag == 26463 || formatTag == 26479) return 3;
    return 0;
}

} // namespace

std::uint32_t AlFormatFor(std::uint32_t bitsPerSample, std::uint32_t channels) noexcept
{
    // Depths other than 8 and 16 bits, or more than two channels, give 0, and both upload
    // preparations then refuse the sound.
    if (bitsPerSample == 8 && channels == 1) return 0x1100;
    if (bitsPerSample == 8 && channels == 2) return 0x1102;
    if (bitsPerSample == 16 && channels == 1) return 0x1101;
    if (bitsPerSample == 16 && channels == 2) return 0x1103;
    return 0;
}

int ParseWave(const std::uint8_t* bytes, std::uint32_t size, WaveInfo& info)
{
    info = WaveInfo{};
    ByteReader reader(bytes, size);
    char id[4];
    std::uint32_t riffSize = 0;
    char form[4];
    // The sizes are tested before the tag, so input shorter than twelve bytes gives 2 even when it
    // does not begin with RIFF.
    if (!reader.Tag(id) || !reader.U32(riffSize) || !reader.Tag(form)) return 2;
    // The form type is part of the counted size.
    if (riffSize >= 4 && reader.Left() < riffSize - 4) return 2;
    if (!IsTag(id, "RIFF")) return 1;
    info.valid = IsTag(form, "WAVE");
    // The counted size leaves out the tag and the size field itself: a riffSize of 36 ends at byte
    // 44. The sum is made in 64 bits because a size near the 32-bit limit would wrap.
    const std::uint64_t riffEnd = 8 + std::uint64_t{riffSize};
    // Twelve bytes are read by now, so a riffSize of 4 or less leaves no room for chunks. The
    // result is 0 with valid false; callers must test both.
    if (reader.Position() >= riffEnd) {
        info.valid = false;
        return 0;
    }
    bool haveFormat = false;
    bool haveData = false;
    while (reader.Position() < riffEnd) {
        char chunk[4];
        std::uint32_t chunkSize = 0;
        if (!reader.Tag(chunk) || !reader.U32(chunkSize) || reader.Left() < chunkSize) return 3;
        const std::uint32_t chunkStart = reader.Position();
        if (IsTag(chunk, "fmt ")) {
            std::uint32_t tag = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
            if (!reader.U16(tag) || !reader.U16(channels) || !reader.U32(rate) || !reader.U32(byteRate) ||
                !reader.U16(blockAlign) || !reader.U16(bits))
                return 3;
            // Only the first 16 bytes of the chunk are read. A longer format chunk is accepted,
            // and the seek at the end of the loop skips the rest.
            info.channels = channels;
            info.sampleRate = rate;
            info.bitsPerSample = bits;
            info.bytesPerSample = bits / 8;
            info.sampleKind = SampleKindOf(tag);
            haveFormat = true;
        } else if (IsTag(chunk, "data")) {
            const std::uint8_t* data = nullptr;
            if (!reader.Read(chunkSize, data)) return 3;
            info.data = data;
            info.dataBytes = chunkSize;
            haveData = true;
        }
        // Chunks start at even positions. A chunk at 20 with 17 bytes ends at 37 and the next
        // starts at 38; with 16 bytes both are 36.
        const std::uint64_t next = (std::uint64_t{chunkStart} + chunkSize + 1) & ~std::uint64_t{1};
        // Catches a format chunk that claims fewer bytes than were read from it: at 20 with size
        // 10, next is 30 while the reader already stands at 36.
        if (next < reader.Position()) return 3;
        if (!reader.SeekTo(next)) return 3;
    }
    if (!haveFormat || !haveData) info.valid = false;
    return 0;
}

SoundUpload PrepareWaveUpload(const std::uint8_t* bytes, std::uint32_t size)
{
    SoundUpload upload;
    WaveInfo info;
    if (ParseWave(bytes, size, info) != 0 || !info.valid || info.sampleKind != 1) return upload;
    upload.alFormat = AlFormatFor(info.bitsPerSample, info.channels);
    if (upload.alFormat == 0) return upload;
    upload.samples = info.data;
    upload.bytes = info.dataBytes;
    upload.sampleRate = info.sampleRate;
    upload.ok = true;
    return upload;
}

SoundUpload PreparePcmUpload(const std::uint8_t* bytes, std::uint32_t size)
{
    SoundUpload upload;
    if (bytes == nullptr || size < kPcmHeaderBytes) return upload;
    const std::uint32_t count = serialize_detail::LoadLE32(bytes);
    // The size test above keeps this subtraction from wrapping. With 116 bytes in all, a count up
    // to 100 passes; bytes beyond the count are ignored.
    if (count > size - kPcmHeaderBytes) return upload;
    // The header holds four little-endian words: sample bytes, rate, bits, channels.
    // DecodeOggToPcm writes the same layout, so the two must change together.
    upload.alFormat = AlFormatFor(serialize_detail::LoadLE32(bytes + 8), serialize_detail::LoadLE32(bytes + 12));
    if (upload.alFormat == 0) return upload;
    upload.samples = bytes + kPcmHeaderBytes;
    upload.bytes = count;
    upload.sampleRate = serialize_detail::LoadLE32(bytes + 4);
    upload.ok = true;
    return upload;
}

bool IsOggVorbis(const std::uint8_t* bytes, std::uint32_t size) noexcept
{
    return bytes != nullptr && size > 2 && bytes[0] == 0x4F && bytes[1] == 0x67 && bytes[2] == 0x67;
}

bool DecodeOggToPcm(const std::uint8_t* bytes, std::uint32_t size, BufferSlice& pcm, std::uint64_t limit)
{
    // Emptied before anything can fail, so a false result leaves no old samples behind. Pass a
    // slice other than the one that holds the input, as SoundData::Serialize does.
    pcm.Release();
    VorbisStream stream;
    if (!stream.Open(bytes, size)) return false;
    const std::int64_t total = stream.GetPcmBytes();
    // A stream's claim is outside data: refuse it before allocating rather than abort.
    const std::uint64_t ceiling = limit < 0xFFFFFFFFull - kPcmHeaderBytes ? limit : 0xFFFFFFFFull - kPcmHeaderBytes;
    // The ceiling leaves room for the header, so the sum below fits 32 bits whatever limit the
    // caller gives.
    if (total < 0 || static_cast<std::uint64_t>(total) > ceiling) return false;
    BufferSlice area;
    area.Reset();
    const auto areaBytes = static_cast<std::uint32_t>(total) + kPcmHeaderBytes;
    if (!area.Reserve(areaBytes, BufferSlice::kReserveExactLength)) return false;
    std::uint8_t* out = area.GetData();
    // The samples go behind the space kept for the header, which is filled in afterwards because
    // its count is what was really decoded, not what the stream claimed.
    const std::int64_t decoded = stream.Read(out + kPcmHeaderBytes, static_cast<std::uint32_t>(total));
    if (decoded < 0) return false;
    const std::uint32_t rate = stream.GetSampleRate();
    const std::uint32_t channels = stream.GetChannels();
    serialize_detail::StoreLE32(out, static_cast<std::uint32_t>(decoded));
    // A rate of 0 is stored as 8192 and a channel count of 0 as 1, so the header does not carry a
    // zero for either.
    serialize_detail::StoreLE32(out + 4, rate != 0 ? rate : 8192);
    serialize_detail::StoreLE32(out + 8, 16);
    serialize_detail::StoreLE32(out + 12, channels != 0 ? channels : 1);
    // Cut to what was decoded: a claim of 1000 bytes that yields 900 gives a slice of 916, which
    // just meets the count test in PreparePcmUpload.
    pcm = area.SubSlice(0, kPcmHeaderBytes + static_cast<std::uint32_t>(decoded));
    return true;
}

// --- SoundDescription ----------------------------------------------------------------------

void SoundDescription::Serialize(Archive& archive)
{
    // The same calls read and write, so their order is the stored layout.
    SerializeHeader(archive);
    archive.SerializeUInt32(flags);
    SerializeFloat32(archive, frequencyTop);
    SerializeFloat32(archive, frequencyBottom);
    SerializeFloat32(archive, priority);
    SerializeFloat32(archive, minimumDistance);
    SerializeFloat32(archive, maximumDistance);
    archive.SerializeUInt32(soundData);
}

void SoundDescription::CollectDependencies(DataIDSet& set)
{
    if (soundData != InvalidDID) set.Add(DataID(soundData, kSoundDataType), kDependencyFlag);
}

bool SoundDescription::CopyTo(DBObject& target) const
{
    auto* other = dynamic_cast<SoundDescription*>(&target);
    // A target of another type is left untouched. The header fields are not copied here.
    if (other == nullptr) return false;
    other->flags = flags;
    other->frequencyTop = frequencyTop;
    other->frequencyBottom = frequencyBottom;
    other->priority = priority;
    other->minimumDistance = minimumDistance;
    other->maximumDistance = maximumDistance;
    other->soundData = soundData;
    return true;
}

void SoundDescription::Reset()
{
    // These repeat the member initialisers in the class; a changed default has to be changed in
    // both places.
    flags = 0;
    frequencyTop = -1.0f;
    frequencyBottom = -1.0f;
    priority = 0.0f;
    minimumDistance = 1.0f;
    maximumDistance = 50.0f;
    soundData = InvalidDID;
}

bool RegisterSoundTypes()
{
    // Registered in a statement of its own, so that a failure here does not keep the sound data
    // type from being registered.
    const bool descriptions = RegisterDefaultTypeCache<SoundDescription>();
    return RegisterDefaultTypeCache<SoundData>() && descriptions;
}

bool SoundDescription::OnForget(std::uint32_t)
{
    if (GetDID() != InvalidDID)
        if (SoundManager* manager = SoundManager::Get()) manager->ForgetDescription(GetDID());
    return true;
}

// --- SoundData -----------------------------------------------------------------------------

void SoundData::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsWriting()) {
        m_bytes.Serialize(archive);
    } else if (!archive.IsInError()) {
        // The bytes stay a view of the archive's buffer.
        std::uint32_t count = 0;
        if (archive.SerializeUInt32(count) != nullptr) {
            // The start has to be noted before GetBytes moves the cursor past the payload.
            const std::uint32_t start = archive.GetCursor();
            if (archive.GetBytes(count) != nullptr) m_bytes = archive.GetBufferSlice().SubSlice(start, count);
        }
    }
    archive.SerializeUInt32(m_format);
    archive.SerializeUInt32(m_extra);
    m_decodeFailed = false;
    // Streamed Ogg keeps its compressed bytes for the voices to decode. Under any other code Ogg
    // bytes are replaced by PCM and the code by kFormatPcm, since PrepareUpload would otherwise
    // hand them to the wrong reader.
    if (archive.IsReading() && !archive.IsInError() && m_format != kFormatOggStream &&
        IsOggVorbis(m_bytes.GetData(), m_bytes.GetLength())) {
        BufferSlice pcm;
        if (DecodeOggToPcm(m_bytes.GetData(), m_bytes.GetLength(), pcm)) {
            m_bytes = pcm;
            m_format = kFormatPcm;
        } else {
            m_decodeFailed = true;
            archive.SetError(E_FAIL);
        }
    }
}

void SoundData::CollectDependencies(DataIDSet& set)
{
    set.AddSet(m_dependencies);
}

void SoundData::Reset()
{
    m_extra = 0;
    m_format = 0;
    m_bytes.Release();
    m_dependencies.Clear();
    m_decodeFailed = false;
}

bool SoundData::IsUsable()
{
    return !m_decodeFailed;
}

SoundUpload SoundData::PrepareUpload() const
{
    if (m_format == kFormatOggStream) return SoundUpload{};
    if (m_format == kFormatPcm) return PreparePcmUpload(m_bytes.GetData(), m_bytes.GetLength());
    // WAV is the reader for each code other than the two above, including the default 0.
    return PrepareWaveUpload(m_bytes.GetData(), m_bytes.GetLength());
}

} // namespace sound
