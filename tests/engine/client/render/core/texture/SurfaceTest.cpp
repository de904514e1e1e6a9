/*
 * Follows a surface through its life: creation, locking, loading from an archive record,
 * conversion, wrapping foreign memory and release. Loading has two steps. Serialize checks the
 * record and keeps its data as source, and FinishLoad then turns that source into pixels, decoding
 * JPEG where needed. Record builds the bytes of a record and ReadRecord feeds them to a surface,
 * so a test can choose at which step a bad input must fail. Some tests install a process-wide
 * device or type registry, which affects how surfaces behave.
 */
#include "engine/client/render/core/texture/Surface.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/JpegCodec.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include "SurfaceTestSupport.h"
#include "support/Bytes.h"

#include <cstdlib>
#include <string>

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

TEST(Surface, initComputesPitchAndSize)
{
    SurfacePtr s = MakeSurface(16, 16, 21);
    ASSERT_TRUE(s);
    // 16 pixels of 4 bytes make a 64-byte row, and 16 rows make 1024 bytes.
    EXPECT_EQ(s->GetPitch(), 64);
    EXPECT_EQ(s->GetByteSize(), 1024u);
    EXPECT_EQ(s->GetSystemMemory(), 1024);
    EXPECT_EQ(std::string(s->Describe().CStr()), "A8R8G8B8 16x16");
    SurfacePtr dxt = MakeSurface(5, 5, 0x31545844);
    ASSERT_TRUE(dxt);
    // Block sizes round up: 5 pixels need two blocks of 4 in each direction.
    EXPECT_EQ(dxt->GetByteSize(), 32u); // 2 × 2 blocks of 8 bytes
}

TEST(Surface, oneLockAtATimeAndWriteLocksMarkModified)
{
    SurfacePtr s = MakeSurface(4, 4, 21);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    const SurfaceRect rect{1, 2, 3, 4};
    ASSERT_TRUE(s->Lock(&rect, Surface::kLockReadOnly, &pitch, &bits));
    // The returned pointer is at the rectangle's top left corner, not at the start of the surface:
    // row 2 * 16 bytes plus column 1 * 4 bytes.
    EXPECT_EQ(bits, s->GetPixels() + 2 * 16 + 4);
    EXPECT_FALSE(s->Lock(nullptr, 0, &pitch, &bits));
    s->Unlock();
    EXPECT_FALSE(s->IsModified());
    EXPECT_FALSE(s->Unlock()); // not locked
    // A null rectangle locks the whole surface, and flags of 0 mean a write lock. Taking and
    // releasing it marks the surface modified even though no byte was written.
    ASSERT_TRUE(s->Lock(nullptr, 0, &pitch, &bits));
    s->Unlock();
    EXPECT_TRUE(s->IsModified());
    SurfacePtr hardware(new Surface());
    // Creating a hardware-only surface succeeds, but there is no CPU access to it, so Lock has to
    // refuse.
    ASSERT_TRUE(hardware->Init(4, 4, 21, Surface::kUsageHardwareOnly));
    EXPECT_FALSE(hardware->Lock(nullptr, 0, &pitch, &bits));
}

// DID, surface class word, width, height, format, size, data.
Bytes Record(std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t size, const Bytes& data)
{
    // Writes the low byte first whatever the host's byte order, as the record format requires.
    auto le = [](Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes out = HexBytes("01000041 0F000000");
    le(out, w);
    le(out, h);
    le(out, format);
    // The size is the caller's claim and is not taken from data, so a record can promise more
    // bytes than follow it.
    le(out, size);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Returns the archive's error instead of asserting, because good and bad records both come through
// here. The registry is installed once, on the first call. Without it the leading word would not
// be recognised as a header, which is why that is checked before reading.
HRESULT ReadRecord(Surface& s, const Bytes& bytes)
{
    // Surface records carry the header word of their data type.
    static const bool registered = InstallEngineTypesOnce();
    static_cast<void>(registered);
    EXPECT_TRUE(DataTypeRegistry::HasHeaderWord(Surface::kDataType));
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    s.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

TEST(Surface, readsAnArchiveRecordAsAViewAndFinishesIt)
{
    // In order: id, class 15, width 2, height 1, format 21, size 8, then two pixels. The size has
    // to equal 2 * 1 * 4.
    const Bytes bytes = HexBytes("01000041 0F000000 02000000 01000000 15000000 08000000  10203040 50607080");
    SurfacePtr s(new Surface());
    ASSERT_EQ(ReadRecord(*s, bytes), S_OK);
    EXPECT_EQ(s->GetSurfaceClass(), 15u);
    EXPECT_TRUE(s->IsLoadedFromArchive());
    EXPECT_EQ(s->GetSourceSize(), 8u);
    ASSERT_TRUE(s->FinishLoad());
    EXPECT_EQ(s->GetFormat(), 21u);
    // The second pixel's bytes 50 60 70 80 read as a little-endian word.
    EXPECT_EQ(Pixel32(*s, 1, 0), 0x80706050u);
    // Written back it gives the same bytes.
    MemoryArchive out;
    out.InitForWrite();
    // The same method reads and writes, depending on how the archive was initialised. Writing
    // after FinishLoad shows that the class and size survive the load.
    s->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));
}

struct BadRecord {
    const char* what;
    Bytes bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadRecord. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BadRecord& c, std::ostream* os)
{
    *os << c.what;
}

class SurfaceRecordRefused : public testing::TestWithParam<BadRecord> {};

TEST_P(SurfaceRecordRefused, withAnArchiveErrorAndNoPixels)
{
    SurfacePtr s(new Surface());
    EXPECT_NE(ReadRecord(*s, GetParam().bytes), S_OK);
    EXPECT_EQ(s->GetSourceData(), nullptr);
    // A refused record leaves no source data behind, so finishing has nothing to do and succeeds.
    // Callers have to look at the archive error or the pixels to notice the refusal.
    EXPECT_TRUE(s->FinishLoad());
    EXPECT_EQ(s->GetPixels(), nullptr);
}

// Each record breaks a particular rule. 2 x 2 pixels need 16 bytes, not 12. The 2 x 1 record
// states the right 8 bytes but holds 5. The 8 x 8 block surface needs 4 blocks of 8 bytes, so 24
// is one block short. The last record's size fits its 20000 x 1 pixels, so the length of the side
// alone must refuse it.
INSTANTIATE_TEST_SUITE_P(Records, SurfaceRecordRefused,
                         testing::Values(BadRecord{"sizeDiffers", Record(2, 2, 21, 12, Bytes(12, 0))},
                                         BadRecord{"unknownFormat", Record(1, 1, 99, 4, Bytes(4, 0))},
                                         BadRecord{"dataPastEnd", Record(2, 1, 21, 8, Bytes(5, 0))},
                                         // 32-bit arithmetic would wrap 0x10000 × 0x10000 × 4 to 0.
                                         BadRecord{"wrappingSize", Record(0x10000, 0x10000, 21, 0, {})},
                                         BadRecord{"shortBlocks", Record(8, 8, 0x31545844, 24, Bytes(24, 0))},
                                         BadRecord{"emptyJpeg", Record(8, 8, 500, 0, {})},
                                         // Six bytes cannot code 16384 × 16384 pixels.
                                         BadRecord{"jpegLargerThanItsBytes",
                                                   Record(16384, 16384, 500, 6, HexBytes("FFD8FFE00010"))},
                                         BadRecord{"sideBeyondTheBound",
                                                   Record(20000, 1, 28, 20000, Bytes(20000, 0))}));

TEST(Surface, blockRecordsNeedTheirWholeBlocks)
{
    SurfacePtr s(new Surface());
    // This block format takes 16 bytes per block, so 8 x 8 pixels are 4 blocks and 64 bytes.
    ASSERT_EQ(ReadRecord(*s, Record(8, 8, 0x35545844, 64, Bytes(64, 0))), S_OK);
    ASSERT_TRUE(s->FinishLoad());
    EXPECT_EQ(s->GetByteSize(), 64u);
}

// Answers as a device with a graphics core whose UI surfaces are to use format 32. It overrides
// nothing else.
class RecordingDevice : public SurfaceDevice {
public:
    bool HasGraphicsCore() const override { return true; }
    bool UseUiFormat() const override { return true; }
    std::uint32_t UiFormat() const override { return 32; }
};

TEST(Surface, jpegRecordOfAUiSurfaceDecodesThenTakesTheUiFormat)
{
    // A 4×2 picture of one colour survives JPEG at quality 90 within a small tolerance.
    Bytes bgr(4 * 2 * 3);
    // Blue 40, green 120, red 200. The three values are far apart, so swapped channels exceed the
    // tolerance of 6.
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        bgr[i] = 40, bgr[i + 1] = 120, bgr[i + 2] = 200;
    std::string jpeg;
    ASSERT_TRUE(EncodeJpegBgr(bgr.data(), 12, 4, 2, 90, jpeg));
    const Bytes data(jpeg.begin(), jpeg.end());
    for (bool uiFormat : {false, true}) {
        RecordingDevice device;
        // The same record is loaded without and then with the device. Without it the decoded
        // picture stays in format 20.
        if (uiFormat) SetSurfaceDevice(&device);
        SurfacePtr s(new Surface());
        ASSERT_EQ(ReadRecord(*s, Record(4, 2, 500, static_cast<std::uint32_t>(data.size()), data)), S_OK);
        ASSERT_TRUE(s->FinishLoad());
        SetSurfaceDevice(nullptr);
        ASSERT_EQ(s->GetFormat(), uiFormat ? 32u : 20u);
        // Second row, second pixel: one pitch down and one pixel of 4 or 3 bytes along, so a wrong
        // pitch or pixel size shows up.
        const std::uint8_t* p = s->GetPixels() + s->GetPitch() + (uiFormat ? 4 : 3);
        // Format 32 stores red first and format 20 blue first, so the expected ends swap while
        // green stays in the middle.
        const int expected[3] = {uiFormat ? 200 : 40, 120, uiFormat ? 40 : 200};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], expected[k], 6) << k;
    }
}

TEST(Surface, jpegWhoseSizeDiffersFromTheRecordFails)
{
    Bytes bgr(4 * 2 * 3, 77);
    std::string jpeg;
    ASSERT_TRUE(EncodeJpegBgr(bgr.data(), 12, 4, 2, 90, jpeg));
    const Bytes data(jpeg.begin(), jpeg.end());
    SurfacePtr s(new Surface());
    // The record says 8 x 8 while the JPEG holds 4 x 2. Reading accepts it, and the mismatch is
    // found when FinishLoad decodes the picture.
    ASSERT_EQ(ReadRecord(*s, Record(8, 8, 500, static_cast<std::uint32_t>(data.size()), data)), S_OK);
    EXPECT_FALSE(s->FinishLoad());
    EXPECT_EQ(s->GetPixels(), nullptr);
    SurfacePtr garbage(new Surface());
    // The same six bytes are refused at reading when they claim 16384 x 16384 pixels. For 4 x 2
    // the claim is plausible, so the failure comes from the decoder.
    ASSERT_EQ(ReadRecord(*garbage, Record(4, 2, 500, 6, HexBytes("FFD8FFE00010"))), S_OK);
    EXPECT_FALSE(garbage->FinishLoad());
}

TEST(Surface, copyFromConvertsTheDirectPairsAndNeedsHardwareForOthers)
{
    SurfacePtr argb = MakeSurface(2, 1, 21), abgr = MakeSurface(2, 1, 32), xrgb = MakeSurface(2, 1, 22);
    SetPixel32(*argb, 0, 0, 0x80102030);
    SetPixel32(*argb, 1, 0, 0xFF405060);
    ASSERT_TRUE(abgr->CopyFrom(*argb));
    // Red and blue change places, 0x80102030 to 0x80302010, while alpha and green stay.
    EXPECT_EQ(Pixel32(*abgr, 0, 0), 0x80302010u);
    EXPECT_EQ(Pixel32(*abgr, 1, 0), 0xFF605040u);
    // A8R8G8B8 to X8R8G8B8 is not a direct pair; without a device there is no hardware.
    EXPECT_FALSE(xrgb->CopyFrom(*argb));
    // Same shape includes the format: the last copy has equal width and height but is refused
    // because 21 differs from 32.
    EXPECT_TRUE(abgr->CopyIfSameShape(*MakeSurface(2, 1, 32)));
    EXPECT_FALSE(abgr->CopyIfSameShape(*argb));
}

TEST(Surface, releaseAllFreesEverythingAndForgetsTheMemory)
{
    SurfacePtr s = MakeSurface(8, 8, 21);
    s->ReleaseAll();
    EXPECT_EQ(s->GetPixels(), nullptr);
    EXPECT_EQ(s->GetSystemMemory(), 0);
    EXPECT_EQ(s->GetWidth(), 0u);
    // True even though the pixels are gone, so this answer does not mean that GetPixels is
    // non-null.
    EXPECT_TRUE(s->HasCpuCopy());
}

TEST(Surface, wrapViewsPixelsItDoesNotOwn)
{
    // Two rows of 12 bytes for a width of 2, so 4 bytes of padding follow the 8 bytes of pixels.
    // Byte 12 + 4 is the low byte of pixel (1, 1), found there only if the given pitch is used.
    Bytes pixels(2 * 12, 0);
    pixels[12 + 4] = 0x55;
    const BufferSlice owner(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
    SurfacePtr s(new Surface());
    ASSERT_TRUE(s->Wrap(owner, 2, 2, 21, 12));
    EXPECT_EQ(s->GetSystemMemory(), 0);
    EXPECT_EQ(Pixel32(*s, 1, 1), 0x55u);
    // Three rows of 12 bytes need 36, and the view has 24.
    EXPECT_FALSE(s->Wrap(owner, 3, 3, 21, 12)); // the view is too short
}

TEST(Surface, renderTargetsTakeTheBackBufferFormat)
{
    SurfacePtr s(new Surface());
    // A side of zero is refused before anything is set up.
    EXPECT_FALSE(s->InitRenderTarget(0, 4, false));
    ASSERT_TRUE(s->InitRenderTarget(4, 4, false));
    EXPECT_EQ(s->GetFormat(), 21u);
    EXPECT_EQ(s->GetUsage(), Surface::kUsageRenderTarget);
    // A render target gets its format and usage but no CPU pixels.
    EXPECT_EQ(s->GetPixels(), nullptr);
}

} // namespace
