/*
 * Checks how sound bytes become something a device can play: WAV parsing, the choice of upload
 * format, Ogg decoding, streamed Vorbis reading, and the archive round trip of sound data and
 * descriptions. Inputs are built in memory, so sizes and offsets can be worked out exactly. A
 * payload is serialised, read back from those bytes and then either kept as a view of the archive
 * or decoded to PCM behind a 16-byte header. Because several results point into their input, the
 * input buffers have to outlive what was read from them.
 */
#include "engine/client/sound/SoundData.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/sound/VorbisStream.h"
#include "support/sound/SoundFiles.h"

using namespace sound;
using testsupport::Bytes;
using testsupport::WaveChunk;

namespace {

// The result code is returned and the details go to info. info.data points into bytes, so the
// vector must stay alive and unchanged while info is in use.
int Parse(const Bytes& bytes, WaveInfo& info)
{
    return ParseWave(bytes.data(), static_cast<std::uint32_t>(bytes.size()), info);
}

Bytes Format16Mono()
{
    return testsupport::WaveFormatChunk(1, 1, 22050, 16);
}

// Writes a SoundData through its own serialiser and reads it back from those bytes.
struct RoundTrip {
    // Backs the reader's archive. The object in read may point into these bytes, so they must not
    // be resized or freed before it is released.
    Bytes written;
    SoundData* read = nullptr;
    HRESULT error = S_OK;
    // Runs before the members are destroyed, so read is released while written still exists.
    ~RoundTrip()
    {
        if (read != nullptr) read->Release();
    }
};

// Fills trip with the serialised bytes, the object read from them and the reader's error. Pass a
// fresh trip: read is overwritten without releasing an earlier object.
void WriteAndRead(const Bytes& payload, std::uint32_t format, RoundTrip& trip)
{
    auto* source = new SoundData();
    source->SetDID(0x0A000001);
    BufferSlice bytes;
    bytes.Reset();
    bytes.Reserve(static_cast<std::uint32_t>(payload.size()), BufferSlice::kReserveExactLength);
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!payload.empty()) std::memcpy(bytes.GetData(), payload.data(), payload.size());
    source->SetBytes(bytes);
    source->SetFormat(format);
    source->SetExtra(7);
    MemoryArchive writer;
    writer.InitForWrite();
    source->Serialize(writer);
    const BufferSlice slice = writer.GetWrittenSlice();
    // Copied into the trip because the writer is local and ends with this function, while the
    // object read back may go on using the bytes.
    trip.written.assign(slice.GetData(), slice.GetData() + slice.GetLength());
    source->Release();

    // Reads from the trip's own copy, so a view kept by the new object stays valid after the
    // return.
    MemoryArchive reader(BufferSlice(trip.written.data(), static_cast<std::uint32_t>(trip.written.size())));
    trip.read = new SoundData();
    trip.read->Serialize(reader);
    // Taken here because the reader ends with the function. The caller judges the load by this
    // value, not by read being set, which it is even after a failure.
    trip.error = reader.GetError();
}

} // namespace

// Every result code and validity the WAV reader gives, with the shapes that produce them.
TEST(ParseWaveTest, ResultCodesAndValidity)
{
    const Bytes samples = {1, 2, 3, 4};
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
        bool valid;
    };
    Bytes notRiff = testsupport::BuildWave(1, 22050, 16, samples);
    notRiff[0] = 'X';
    Bytes truncated = testsupport::BuildWave(1, 22050, 16, samples);
    // The headers were written before the cut, so they still claim the three bytes that are gone.
    // This gives result 2, not the 3 of a bad sub-chunk.
    truncated.resize(truncated.size() - 3);
    Bytes formOnly;
    for (char c : std::string("RIFF"))
        formOnly.push_back(static_cast<std::uint8_t>(c));
    // Twelve bytes in all: the tag, a little-endian size of 4 that covers just the form type, and
    // the form type. One byte less, as in the eleven-byte case, gives result 2.
    formOnly.insert(formOnly.end(), {4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    // Result and validity are separate answers. A well-formed file without a fmt or data chunk
    // gives 0 but is not valid, while a data chunk that claims 1000 bytes and holds 4 gives 3 and
    // still reads as valid.
    const Case cases[] = {
        {"pcm wave", testsupport::BuildWave(1, 22050, 16, samples), 0, true},
        {"empty", {}, 2, false},
        {"eleven bytes", Bytes(11, 0), 2, false},
        {"not riff", notRiff, 1, false},
        {"truncated", truncated, 2, false},
        {"form type only", formOnly, 0, false},
        {"not wave form", testsupport::BuildRiff({{"fmt ", Format16Mono()}, {"data", samples}}, "AVI "), 0, false},
        {"no data chunk", testsupport::BuildRiff({{"fmt ", Format16Mono()}}), 0, false},
        {"no fmt chunk", testsupport::BuildRiff({{"data", samples}}), 0, false},
        {"data claims too much", testsupport::BuildRiff({{"fmt ", Format16Mono()}, {"data", samples, 1000}}), 3, true},
        {"short fmt chunk", testsupport::BuildRiff({{"fmt ", Bytes{1, 0, 1, 0}}, {"data", samples}}), 3, true},
    };
    // A broken sub-chunk stops with result 3 and leaves the form type's validity: only result 0
    // uploads.
    for (const Case& c : cases) {
        WaveInfo info;
        EXPECT_EQ(Parse(c.bytes, info), c.result) << c.name;
        EXPECT_EQ(info.valid, c.valid) << c.name;
        // Upload needs both answers, so neither the result 0 of "no data chunk" nor the validity
        // of "short fmt chunk" is enough alone.
        EXPECT_EQ(PrepareWaveUpload(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())).ok,
                  c.result == 0 && c.valid)
            << c.name;
    }
}

TEST(ParseWaveTest, OddChunkIsPaddedAndDataIsAView)
{
    const Bytes samples = {9, 8, 7, 6};
    // RIFF chunks start at even offsets, so the three LIST bytes are followed by a pad byte that
    // the chunk's size does not count. A reader that did not skip it would look for the fmt chunk
    // one byte early.
    const Bytes wave = testsupport::BuildRiff({{"LIST", Bytes{1, 2, 3}}, {"fmt ", Format16Mono()}, {"data", samples}});
    WaveInfo info;
    ASSERT_EQ(Parse(wave, info), 0);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.bitsPerSample, 16u);
    EXPECT_EQ(info.bytesPerSample, 2u);
    EXPECT_EQ(info.sampleRate, 22050u);
    EXPECT_EQ(info.sampleKind, 1u);
    EXPECT_EQ(info.dataBytes, 4u);
    // The four sample bytes are the last chunk and need no padding, so they begin four bytes
    // before the end. Comparing addresses proves that nothing was copied.
    EXPECT_EQ(info.data, wave.data() + wave.size() - 4);
}

// Upload takes sample kind 1 together with a non-zero format. Mono 24-bit has kind 1 but format 0,
// and tag 85 has format 0x1103 but kind 2, so both are refused.
TEST(ParseWaveTest, SampleKindsAndUploadFormats)
{
    const struct {
        std::uint16_t tag, channels, bits;
        std::uint32_t kind, alFormat;
        bool uploads;
    } cases[] = {
        {1, 1, 8, 1, 0x1100, true},       {1, 2, 8, 1, 0x1102, true},       {1, 1, 16, 1, 0x1101, true},
        {1, 2, 16, 1, 0x1103, true},      {1, 1, 24, 1, 0, false},          {85, 2, 16, 2, 0x1103, false},
        {26463, 1, 16, 3, 0x1101, false}, {26479, 1, 16, 3, 0x1101, false}, {3, 1, 32, 0, 0, false},
    };
    for (const auto& c : cases) {
        const Bytes wave = testsupport::BuildRiff(
            {{"fmt ", testsupport::WaveFormatChunk(c.tag, c.channels, 11025, c.bits)}, {"data", Bytes(8, 0x80)}});
        WaveInfo info;
        // An encoding that cannot be uploaded still parses with result 0; the refusal comes later,
        // in PrepareWaveUpload.
        ASSERT_EQ(Parse(wave, info), 0);
        EXPECT_EQ(info.sampleKind, c.kind) << c.tag;
        // The format depends on bits and channels alone, which is why it can be non-zero for a tag
        // that does not upload.
        EXPECT_EQ(AlFormatFor(c.bits, c.channels), c.alFormat) << c.tag << "/" << c.bits;
        const SoundUpload upload = PrepareWaveUpload(wave.data(), static_cast<std::uint32_t>(wave.size()));
        EXPECT_EQ(upload.ok, c.uploads) << c.tag << "/" << c.bits;
        if (upload.ok) {
            EXPECT_EQ(upload.alFormat, c.alFormat);
        }
    }
}

// A PCM object whose count runs past its bytes, or too short for the header, uploads nothing.
TEST(PcmUploadTest, CountMustFitTheObject)
{
    const Bytes samples = testsupport::ToneSamples(100, 2, 22050);
    const Bytes good = testsupport::BuildPcm(22050, 16, 2, samples);
    SoundUpload upload = PreparePcmUpload(good.data(), static_cast<std::uint32_t>(good.size()));
    ASSERT_TRUE(upload.ok);
    EXPECT_EQ(upload.bytes, samples.size());
    EXPECT_EQ(upload.alFormat, 0x1103u);
    EXPECT_EQ(upload.sampleRate, 22050u);
    // The upload points just past the 16-byte header inside the object, so the object must live
    // until the samples have been handed over.
    EXPECT_EQ(upload.samples, good.data() + 16);

    // This count is the largest signed 32-bit value; adding the 16 header bytes to it would leave
    // the signed range.
    const Bytes overclaim = testsupport::BuildPcm(22050, 16, 2, samples, 0x7FFFFFFF);
    EXPECT_FALSE(PreparePcmUpload(overclaim.data(), static_cast<std::uint32_t>(overclaim.size())).ok);
    // The exact limit: a count equal to the bytes present passed above, and one more is refused.
    const Bytes oneTooMany =
        testsupport::BuildPcm(22050, 16, 2, samples, static_cast<std::int64_t>(samples.size()) + 1);
    EXPECT_FALSE(PreparePcmUpload(oneTooMany.data(), static_cast<std::uint32_t>(oneTooMany.size())).ok);
    // One byte short of the header, so its fields cannot all be read.
    EXPECT_FALSE(PreparePcmUpload(good.data(), 15).ok);
    // The sizes fit here; it is the 24-bit depth that has no upload format.
    const Bytes noFormat = testsupport::BuildPcm(22050, 24, 2, samples);
    EXPECT_FALSE(PreparePcmUpload(noFormat.data(), static_cast<std::uint32_t>(noFormat.size())).ok);
}

// The test is for the bytes O, g, g with case respected: 0x47 is a capital G and does not match.
// Two matching bytes are not enough.
TEST(OggTest, DetectionNeedsThreeBytes)
{
    const std::uint8_t two[] = {0x4F, 0x67};
    const std::uint8_t three[] = {0x4F, 0x67, 0x67};
    const std::uint8_t capital[] = {0x4F, 0x47, 0x47};
    EXPECT_FALSE(IsOggVorbis(two, 2));
    EXPECT_TRUE(IsOggVorbis(three, 3));
    EXPECT_FALSE(IsOggVorbis(capital, 3));
    const Bytes ogg = testsupport::BuildOgg(4000, 1, 22050);
    ASSERT_FALSE(ogg.empty());
    EXPECT_TRUE(IsOggVorbis(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
}

TEST(OggTest, DecodesToPcmWithHeader)
{
    const Bytes ogg = testsupport::BuildOgg(11025, 2, 22050);
    BufferSlice pcm;
    ASSERT_TRUE(DecodeOggToPcm(ogg.data(), static_cast<std::uint32_t>(ogg.size()), pcm));
    ASSERT_GE(pcm.GetLength(), 16u);
    const std::uint8_t* p = pcm.GetData();
    EXPECT_EQ(serialize_detail::LoadLE32(p), pcm.GetLength() - 16);
    // 11025 frames of 2 channels at 2 bytes each make 44100 bytes, so the whole slice is 44116
    // long with its header.
    EXPECT_EQ(serialize_detail::LoadLE32(p), 11025u * 2 * 2);
    EXPECT_EQ(serialize_detail::LoadLE32(p + 4), 22050u);
    EXPECT_EQ(serialize_detail::LoadLE32(p + 8), 16u);
    EXPECT_EQ(serialize_detail::LoadLE32(p + 12), 2u);
    EXPECT_TRUE(PreparePcmUpload(p, pcm.GetLength()).ok);
}

// A stream that claims more PCM than the limit is refused before anything is allocated.
TEST(OggTest, ClaimAboveTheLimitFails)
{
    const Bytes ogg = testsupport::BuildOgg(11025, 1, 22050);
    BufferSlice pcm;
    // The stream holds 11025 mono frames, 22050 bytes of PCM, well over the limit of 1000 passed
    // here.
    EXPECT_FALSE(DecodeOggToPcm(ogg.data(), static_cast<std::uint32_t>(ogg.size()), pcm, 1000));
    EXPECT_TRUE(pcm.IsEmpty());
    Bytes broken = ogg;
    // Forty bytes keep the leading Ogg tag, so detection alone would accept them; the decoder has
    // to refuse.
    broken.resize(40);
    EXPECT_FALSE(DecodeOggToPcm(broken.data(), static_cast<std::uint32_t>(broken.size()), pcm));
}

// Read counts bytes while totals and SeekPcm count frames, here 2 bytes each. The 8000 frames give
// 16000 bytes, and from frame 7000 the remaining 1000 give 2000.
TEST(VorbisStreamTest, ReadsSeeksAndReportsTotals)
{
    const Bytes ogg = testsupport::BuildOgg(8000, 1, 16000);
    VorbisStream stream;
    ASSERT_TRUE(stream.Open(ogg.data(), static_cast<std::uint32_t>(ogg.size())));
    EXPECT_EQ(stream.GetSampleRate(), 16000u);
    EXPECT_EQ(stream.GetChannels(), 1u);
    EXPECT_EQ(stream.GetPcmTotal(), 8000);
    std::vector<std::uint8_t> area(64 * 1024);
    EXPECT_EQ(stream.Read(area.data(), static_cast<std::uint32_t>(area.size())), 16000);
    // Zero is the answer at the end of the stream, and seeking afterwards makes it readable again.
    EXPECT_EQ(stream.Read(area.data(), 100), 0);
    ASSERT_TRUE(stream.SeekPcm(7000));
    EXPECT_EQ(stream.Read(area.data(), static_cast<std::uint32_t>(area.size())), 2000);
    // A quarter second at 16000 Hz is frame 4000, which leaves 4000 frames or 8000 bytes.
    ASSERT_TRUE(stream.SeekTime(0.25));
    EXPECT_EQ(stream.Read(area.data(), static_cast<std::uint32_t>(area.size())), 8000);
    const std::uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 0};
    VorbisStream bad;
    EXPECT_FALSE(bad.Open(junk, sizeof junk));
}

// The format written with the object decides. kFormatOggStream keeps the compressed bytes as they
// are, while format 0 with an Ogg payload is decoded during the load and becomes kFormatPcm.
TEST(SoundDataTest, OggBecomesPcmUnlessStreamed)
{
    const Bytes ogg = testsupport::BuildOgg(4000, 1, 22050);
    {
        RoundTrip trip;
        WriteAndRead(ogg, kFormatOggStream, trip);
        EXPECT_EQ(trip.error, S_OK);
        EXPECT_EQ(trip.read->GetFormat(), kFormatOggStream);
        EXPECT_EQ(trip.read->GetByteCount(), ogg.size());
        EXPECT_EQ(trip.read->GetExtra(), 7u);
        // A view of the archive's bytes, not a copy.
        EXPECT_GE(trip.read->GetBytes(), trip.written.data());
        EXPECT_LT(trip.read->GetBytes(), trip.written.data() + trip.written.size());
        EXPECT_TRUE(trip.read->IsUsable());
    }
    {
        RoundTrip trip;
        WriteAndRead(ogg, 0, trip);
        EXPECT_EQ(trip.error, S_OK);
        EXPECT_EQ(trip.read->GetFormat(), kFormatPcm);
        // The header plus 4000 mono frames of 2 bytes: 8016.
        EXPECT_EQ(trip.read->GetByteCount(), 16u + 4000u * 2);
        EXPECT_TRUE(trip.read->PrepareUpload().ok);
    }
}

TEST(SoundDataTest, BrokenOggFailsTheLoadAndShortObjectsReadNothing)
{
    Bytes ogg = testsupport::BuildOgg(4000, 1, 22050);
    ogg.resize(60);
    RoundTrip trip;
    WriteAndRead(ogg, 0, trip);
    EXPECT_EQ(trip.error, E_FAIL);
    EXPECT_FALSE(trip.read->IsUsable());

    // A byte count beyond the archive reads no bytes.
    const Bytes lying = {1, 0, 0, 10, 0xFF, 0xFF, 0, 0, 'R', 'I'};
    MemoryArchive reader(BufferSlice(lying.data(), static_cast<std::uint32_t>(lying.size())));
    auto* data = new SoundData();
    data->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    // The claimed count is not kept, so nobody can walk 65535 bytes from it.
    EXPECT_EQ(data->GetByteCount(), 0u);
    data->Release();
}

TEST(SoundDescriptionTest, DefaultsRoundTripAndDependency)
{
    auto* description = new SoundDescription();
    EXPECT_EQ(description->minimumDistance, 1.0f);
    EXPECT_EQ(description->maximumDistance, 50.0f);
    EXPECT_EQ(description->priority, 0.0f);
    EXPECT_EQ(description->soundData, InvalidDID);
    DataIDSet none;
    description->CollectDependencies(none);
    // InvalidDID is not reported as a dependency, so a description without sound data asks for
    // nothing.
    EXPECT_EQ(none.Count(), 0u);

    description->flags = SoundDescription::kFlagLooping | SoundDescription::kFlagExclusive;
    description->priority = 0.5f;
    description->maximumDistance = 80.0f;
    description->soundData = 0x0A000010;
    MemoryArchive writer;
    writer.InitForWrite();
    description->Serialize(writer);
    const BufferSlice slice = writer.GetWrittenSlice();
    const Bytes written(slice.GetData(), slice.GetData() + slice.GetLength());
    MemoryArchive reader(BufferSlice(written.data(), static_cast<std::uint32_t>(written.size())));
    auto* read = new SoundDescription();
    read->Serialize(reader);
    EXPECT_EQ(reader.GetError(), S_OK);
    EXPECT_TRUE(read->IsLooping());
    EXPECT_TRUE(read->IsExclusive());
    EXPECT_EQ(read->priority, 0.5f);
    EXPECT_EQ(read->maximumDistance, 80.0f);
    // Not set by this test, so the value seen is the default carried through the archive.
    EXPECT_EQ(read->frequencyTop, -1.0f);
    DataIDSet deps;
    read->CollectDependencies(deps);
    EXPECT_EQ(deps.Count(), 1u);
    EXPECT_EQ(deps.GetFlags(DataID(0x0A000010, kSoundDataType)), SoundDescription::kDependencyFlag);

    auto* copy = new SoundDescription();
    ASSERT_TRUE(read->CopyTo(*copy));
    EXPECT_EQ(copy->soundData, 0x0A000010u);
    EXPECT_TRUE(copy->OnForget(0));
    copy->Release();
    read->Release();
    description->Release();
}
