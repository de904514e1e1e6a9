/*
 * Checks how surfaces travel between files, memory and the caches. The fixture works in a
 * temporary home: Write places bytes there, and Load runs the two loading steps on a path. The
 * format tests save a surface and read it back, or build damaged headers by hand and expect a
 * refusal. The cache tests count references closely, because a surface can be held by the caller,
 * the name cache and the type cache at once. Caches and factories are global, so those tests empty
 * or unregister what they filled before they end.
 */
#include "engine/client/render/core/texture/SurfaceFiles.h"

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/shared/database/DBTypeCache.h"
#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include "SurfaceTestSupport.h"
#include "platform/fs/MappedFile.h"
#include "support/Bytes.h"
#include "support/ImageFiles.h"
#include "support/TempHome.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include <cstdlib>

namespace {

using testsupport::Bytes;

struct ClassCase {
    const char* path;
    std::uint32_t textureClass;
};

class TextureClassOfPathTest : public testing::TestWithParam<ClassCase> {};

TEST_P(TextureClassOfPathTest, followsTheTable)
{
    EXPECT_EQ(TextureClassOfPath(GetParam().path), GetParam().textureClass) << GetParam().path;
}

// Case and the kind of slash make no difference. A known folder goes before the file prefix:
// surfaces/ui/sky_button.tga is 15, not the 12 that sky_ gives. The prefix must be a whole word
// followed by an underscore, so sky.dds, trnx_grass.dds and _x.dds get 0. A colon ends the folder
// part too, as c:sky_day.dds shows.
INSTANTIATE_TEST_SUITE_P(
    Paths, TextureClassOfPathTest,
    testing::Values(ClassCase{"data/ui/fonts/arial_12.tga", 13}, ClassCase{"data\\UI\\Fonts\\x.tga", 13},
                    ClassCase{"surfaces/ui/sky_button.tga", 15}, ClassCase{"textures/trn_grass_01.dds", 5},
                    ClassCase{"Textures/TRN_Grass.dds", 5}, ClassCase{"sky.dds", 0}, ClassCase{"c:sky_day.dds", 12},
                    ClassCase{"a/decal_x.dds", 2}, ClassCase{"a/font_big.tga", 13}, ClassCase{"a/trnx_grass.dds", 0},
                    ClassCase{"a/_x.dds", 0}));

class SurfaceFileTest : public testsupport::TempHomeTest {
protected:
    // Writing to a name that exists replaces the file, which the reload test relies on. A failed
    // write is reported, but the path is returned all the same.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_home.Path(name);
        EXPECT_EQ(platform::WriteFileAtomically(path, bytes), S_OK);
        return path;
    }
    // Loading has two steps, and a failure in either gives null, so a test cannot tell from the
    // result which one refused.
    static SurfacePtr Load(const std::string& path)
    {
        SurfacePtr s(new Surface());
        if (!s->LoadFromFile(path.c_str()) || !s->FinishLoad()) return nullptr;
        return s;
    }
};

TEST_F(SurfaceFileTest, ddsTgaAndJpegWrittenAndReadBack)
{
    SurfacePtr rgb = MakeSurface(5, 3, 20);
    // Each pixel gets the bytes 100, 120, 140. The flat colour keeps the loss of JPEG small, while
    // the differing channels would reveal a swapped order.
    for (std::uint32_t i = 0; i < rgb->GetByteSize(); ++i)
        rgb->GetPixels()[i] = static_cast<std::uint8_t>(100 + (i % 3) * 20);
    for (const char* name : {"out.dds", "out.tga"}) {
        const std::string path = m_home.Path(name);
        ASSERT_TRUE(rgb->SaveToFile(path.c_str())) << name;
        SurfacePtr back = Load(path);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->GetWidth(), 5u);
        EXPECT_EQ(back->GetHeight(), 3u);
        EXPECT_EQ(back->GetFormat(), 20u);
        // 5 by 3 pixels of three bytes are 45 bytes without padding. The odd width would show rows
        // that were padded in the file and not unpadded on reading.
        EXPECT_BYTES_EQ(Bytes(rgb->GetPixels(), rgb->GetPixels() + 45),
                        Bytes(back->GetPixels(), back->GetPixels() + 45));
    }
    const std::string jpegPath = m_home.Path("out.jpg");
    ASSERT_TRUE(rgb->SaveToFile(jpegPath.c_str()));
    SurfacePtr jpeg = Load(jpegPath);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->GetFormat(), 20u);
    // JPEG is lossy, so values may be off by up to 8, still well below the 20 between neighbouring
    // channels.
    for (std::uint32_t i = 0; i < 45; ++i)
        EXPECT_NEAR(jpeg->GetPixels()[i], rgb->GetPixels()[i], 8) << i;
    // The extension picks the writer, and .png has none.
    EXPECT_FALSE(rgb->SaveToFile(m_home.Path("out.png").c_str()));
}

TEST_F(SurfaceFileTest, ddsHeaderHasTheDocumentedFields)
{
    SurfacePtr argb = MakeSurface(2, 1, 21);
    ASSERT_TRUE(argb->SaveToFile(m_home.Path("a.dds").c_str()));
    // The file was saved as a.dds; loading finds it whatever the case of the name.
    SurfacePtr back = Load(m_home.Path("A.DDS"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetFormat(), 21u);
    // Magic, size 124, flags 0x1006, height 1, width 2, linear size 0, ... pixel format at 76.
    platform::MappedFile file;
    ASSERT_TRUE(file.Open(m_home.Path("a.dds")));
    const Bytes head(file.Data(), file.Data() + 24);
    EXPECT_BYTES_EQ(testsupport::HexBytes("44445320 7C000000 06100000 01000000 02000000 00000000"), head);
    // The 32 bytes are size 32, flags 0x41 (RGB with alpha), no code, 32 bits, then the red,
    // green, blue and alpha masks, each low byte first.
    const Bytes pixelFormat(file.Data() + 76, file.Data() + 108);
    EXPECT_BYTES_EQ(testsupport::HexBytes("20000000 41000000 00000000 20000000 0000FF00 00FF0000 FF000000 000000FF"),
                    pixelFormat);
}

// A block-compressed header carries the format's bit count, so the file reads back.
TEST_F(SurfaceFileTest, ddsHeadersOfDxtFormatsCarryTheirBitCount)
{
    // A block covers 4 by 4 pixels. DXT1 stores it in 8 bytes, which is 4 bits a pixel; DXT3 and
    // DXT5 use 16 bytes, which is 8.
    const struct {
        std::uint32_t code;
        std::uint32_t bits;
    } cases[] = {{0x31545844, 4}, {0x33545844, 8}, {0x35545844, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SurfacePtr dxt = MakeSurface(8, 4, c.code);
        ASSERT_TRUE(dxt);
        // An 8 by 4 surface is two blocks, at most 32 bytes, so multiples of 7 stay below 256 and
        // no value repeats. Swapped or shifted bytes would show.
        for (std::uint32_t i = 0; i < dxt->GetByteSize(); ++i)
            dxt->GetPixels()[i] = static_cast<std::uint8_t>(i * 7);
        const std::string path = m_home.Path("dxt.dds");
        ASSERT_TRUE(dxt->SaveToFile(path.c_str()));
        platform::MappedFile file;
        ASSERT_TRUE(file.Open(path));
        // Magic and header take 128 bytes. A shorter file must stop the test before the ranges
        // below read from the mapping.
        ASSERT_GE(file.Size(), 128u);
        // Five words: size, flags, code, bit count and the red mask, which is 0 for a block
        // format.
        const Bytes pixelFormat(file.Data() + 76, file.Data() + 96);
        Bytes expected = testsupport::HexBytes("20000000 04000000");
        for (std::uint32_t v : {c.code, c.bits, 0u})
            for (int k = 0; k < 4; ++k)
                expected.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        EXPECT_BYTES_EQ(expected, pixelFormat);
        file.Close();
        SurfacePtr back = Load(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetFormat(), c.code);
        EXPECT_BYTES_EQ(Bytes(dxt->GetPixels(), dxt->GetPixels() + dxt->GetByteSize()),
                        Bytes(back->GetPixels(), back->GetPixels() + back->GetByteSize()));
    }
}

TEST_F(SurfaceFileTest, aTgaOrIlbmGoesThroughTheImageFileReader)
{
    testsupport::TgaImage tga;
    tga.width = 1;
    tga.height = 1;
    tga.data = {1, 2, 3, 4};
    SurfacePtr s = Load(Write("ui_button.tga", testsupport::BuildTga(tga)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetSurfaceClass(), 15u);
    EXPECT_EQ(s->GetDBFlags(), 1u);
    // TGA stores blue, green, red, alpha, so the bytes 1, 2, 3, 4 read as the little-endian word
    // 0x04030201.
    EXPECT_EQ(Pixel32(*s, 0, 0), 0x04030201u);
    // ".dds" anywhere in the name picks the DDS reader, which refuses a TGA.
    EXPECT_FALSE(Load(Write("x.dds.tga", testsupport::BuildTga(tga))));
}

TEST_F(SurfaceFileTest, aHeaderClaimingMorePixelsThanTheFileHoldsIsRefusedBeforeAllocating)
{
    // A 26-byte TGA claiming 16384 × 16384 pixels of four bytes.
    testsupport::TgaImage tga;
    tga.width = 16384;
    tga.height = 16384;
    // The header claims 1 GiB of pixels (16384 × 16384 × 4) while eight bytes follow it.
    tga.data = Bytes(8, 0);
    EXPECT_FALSE(Load(Write("huge.tga", testsupport::BuildTga(tga))));

    // A small JPEG whose frame header is made to claim 4000 × 4000 pixels: within the bound,
    // but far more than its few hundred bytes can code.
    SurfacePtr rgb = MakeSurface(4, 4, 20);
    const std::string path = m_home.Path("small.jpg");
    ASSERT_TRUE(rgb->SaveToFile(path.c_str()));
    // The untouched file has to load first, so that the refusal at the end can only come from the
    // changed size.
    ASSERT_TRUE(Load(path));
    platform::MappedFile file;
    ASSERT_TRUE(file.Open(path));
    Bytes jpeg(file.Data(), file.Data() + file.Size());
    file.Close();
    // FF C0 marks the frame header of a baseline JPEG.
    const std::uint8_t sof[] = {0xFF, 0xC0};
    const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(sof), std::end(sof));
    ASSERT_NE(at, jpeg.end());
    const std::size_t size = static_cast<std::size_t>(at - jpeg.begin()) + 5; // marker, length, precision
    // Height and width follow each other as two bytes each, high byte first: 4000 is 0x0FA0, so 0F
    // goes to the first byte of both and A0 to the second.
    jpeg[size] = jpeg[size + 2] = 4000 >> 8;
    jpeg[size + 1] = jpeg[size + 3] = 4000 & 0xFF;
    EXPECT_FALSE(Load(Write("huge.jpg", jpeg)));
}

TEST_F(SurfaceFileTest, wideSurfacesAndOtherFormatsCannotBeTga)
{
    SurfacePtr wide(new Surface());
    // A TGA header keeps each side in 16 bits, so 65535 is the largest width it can state.
    ASSERT_TRUE(wide->Init(70000, 1, 20, 0));
    EXPECT_FALSE(wide->SaveToFile(m_home.Path("wide.tga").c_str()));
    SurfacePtr abgr = MakeSurface(2, 2, 32);
    // The writers are called directly here, so the refusal is about the pixel format and not about
    // the extension.
    EXPECT_FALSE(WriteTga(*abgr, m_home.Path("abgr.tga").c_str()));
    EXPECT_FALSE(WriteJpeg(*abgr, m_home.Path("abgr.jpg").c_str()));
    // SaveAs24Bit converts through a temporary surface first (A8R8G8B8 to R8G8B8 on the CPU).
    SurfacePtr argb = MakeSurface(2, 2, 21);
    EXPECT_TRUE(argb->SaveAs24Bit(m_home.Path("argb.tga").c_str()));
    SurfacePtr back = Load(m_home.Path("argb.tga"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetFormat(), 20u);
}

// Builds a DDS file with fields chosen freely. Nothing ties dataBytes to the size in the header,
// so a test can make the two disagree. The masks are those of A8R8G8B8 whatever bits says, and
// header fields not set below stay zero.
Bytes Dds(std::uint32_t width, std::uint32_t height, std::uint32_t pfFlags, std::uint32_t fourCC, std::uint32_t bits,
          std::uint32_t linearSize, std::size_t dataBytes)
{
    Bytes out(128, 0);
    // Writes a word low byte first at a fixed offset. The offset must be at most 124, as the
    // buffer holds only the 128 header bytes at this point.
    auto put = [&out](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // These are the letters DDS and a space, in file order.
    put(0, 0x20534444);
    put(4, 124);
    put(12, height);
    put(16, width);
    put(20, linearSize);
    put(76, 32);
    put(80, pfFlags);
    put(84, fourCC);
    put(88, bits);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(104, 0xFF000000);
    out.resize(out.size() + dataBytes, 0x11);
    return out;
}

struct BadDds {
    const char* what;
    Bytes bytes;
};

// googletest finds this by its name and prints the label. Without it a failing case would be shown
// as a dump of the struct's raw bytes.
void PrintTo(const BadDds& c, std::ostream* os)
{
    *os << c.what;
}

class DdsRefused : public testing::TestWithParam<BadDds> {};

TEST_P(DdsRefused, withoutReadingPastTheFile)
{
    SurfacePtr s(new Surface());
    EXPECT_FALSE(ReadDdsBytes(*s, GetParam().bytes.data(), GetParam().bytes.size()));
    // A refused file must leave no pixel data behind in the surface.
    EXPECT_EQ(s->GetSourceData(), nullptr);
}

// Starts from a file whose size fits its data (one pixel, four bytes) and changes only the last
// letter of the magic, so nothing else can cause the refusal.
Bytes WrongMagic()
{
    Bytes b = Dds(1, 1, 0x41, 0, 32, 0, 4);
    b[3] = 'X';
    return b;
}

// Each file is wrong in one way. A 4 by 4 image of 32 bits needs 64 bytes and truncatedPixels has
// 63. sideBeyondTheBound has exactly its 20000 × 4 bytes. unknownMasks pairs 16 bits with 32-bit
// masks. codeSizeMismatch states 16 bytes for a single DXT1 block, which takes 8.
INSTANTIATE_TEST_SUITE_P(Files, DdsRefused,
                         testing::Values(BadDds{"shortHeader", Bytes(100, 0)}, BadDds{"wrongMagic", WrongMagic()},
                                         BadDds{"truncatedPixels", Dds(4, 4, 0x41, 0, 32, 0, 63)},
                                         // 32-bit arithmetic would wrap this size to 0.
                                         BadDds{"wrappingSize", Dds(0x10000, 0x10000, 0x41, 0, 32, 0, 16)},
                                         // Bytes enough, but wider than any texture.
                                         BadDds{"sideBeyondTheBound", Dds(20000, 1, 0x41, 0, 32, 0, 80000)},
                                         BadDds{"unknownMasks", Dds(1, 1, 0x40, 0, 16, 0, 2)},
                                         BadDds{"unknownCode", Dds(4, 4, 4, 0x32595559, 0, 0, 16)},
                                         BadDds{"codeSizeMismatch", Dds(4, 4, 4, 0x31545844, 0, 16, 16)}));

TEST(SurfaceFiles, blockDdsReadsWholeBlocks)
{
    // Sides of 5 round up to two blocks each, so four blocks of 8 bytes make 32.
    const Bytes file = Dds(5, 5, 4, 0x31545844, 0, 32, 32);
    SurfacePtr s(new Surface());
    ASSERT_TRUE(ReadDdsBytes(*s, file.data(), file.size()));
    EXPECT_EQ(s->GetSourceSize(), 32u);
    EXPECT_EQ(s->GetSourceFormat().format, 0x31545844u);
}

TEST_F(SurfaceFileTest, nameCacheSharesOneSurfacePerPath)
{
    testsupport::TgaImage tga;
    tga.width = 1;
    tga.height = 1;
    tga.data = {1, 2, 3, 4};
    const std::string path = Write("pic.tga", testsupport::BuildTga(tga));
    // The cache is one object for the whole process, so whatever a test leaves in it would be seen
    // by the next.
    SurfaceNameCache& cache = SurfaceNameCache::Instance();
    Surface* first = cache.GetSurface(0, path.c_str());
    ASSERT_NE(first, nullptr);
    // The lookup ignores case and returns the same surface with one more reference, which the
    // Release below gives back.
    Surface* second = cache.GetSurface(0, m_home.Path("PIC.TGA").c_str());
    EXPECT_EQ(first, second);
    second->Release();
    EXPECT_NE(std::string(cache.GetName(first).CStr()).find("pic.tga"), std::string::npos);
    EXPECT_EQ(cache.GetSurface(0, m_home.Path("missing.tga").c_str()), nullptr);
    EXPECT_EQ(cache.GetSurface(0, ""), nullptr);
    // The entry goes while the caller's reference still keeps the surface alive; the caller then
    // lets go of its own.
    cache.Remove(first);
    EXPECT_EQ(cache.Size(), 0u);
    first->Release();
    cache.Clear();
}

TEST_F(SurfaceFileTest, aSurfaceReadFromAFileShouldReloadFromItAndOthersShouldNot)
{
    ASSERT_TRUE(RegisterTextureTypes());
    DBTypeCache* types = GetTypeCacheOf(Surface::kDataType);
    ASSERT_NE(types, nullptr);
    EXPECT_NE(GetTypeCacheOf(RenderTexture::kDataType), nullptr);
    testsupport::TgaImage tga;
    tga.width = 1;
    tga.height = 1;
    tga.data = {1, 2, 3, 4};
    const std::string path = Write("reload.tga", testsupport::BuildTga(tga));
    constexpr DID kFromFile = 0x05000010, kFromArchive = 0x05000011;
    SurfaceNameCache& names = SurfaceNameCache::Instance();
    Surface* surface = names.GetSurface(kFromFile, path.c_str());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(types->FindRegistered(kFromFile), surface);
    // The file is replaced under the same path. Reload has to refill the existing object, since
    // the test goes on using the old pointer.
    tga.data = {9, 8, 7, 6};
    Write("reload.tga", testsupport::BuildTga(tga));
    EXPECT_TRUE(types->Reload(kFromFile));
    EXPECT_EQ(Pixel32(*surface, 0, 0), 0x06070809u);

    // A surface read from the archives is left to the default reload.
    ASSERT_TRUE(InstallEngineTypesOnce());
    Surface* archived = new Surface();
    // Words are low byte first: the id 0x05000011, a class of 15, 1 by 1, format 0x15 (21), a
    // length of 4, then the four pixel bytes.
    const Bytes record = testsupport::HexBytes("11000005 0F000000 01000000 01000000 15000000 04000000 01020304");
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    archived->Serialize(archive);
    ASSERT_EQ(archived->GetDID(), kFromArchive);
    ASSERT_TRUE(archived->IsLoadedFromArchive());
    ASSERT_TRUE(types->Adopt(archived));
    // Reading again from a file is refused for a surface that came from an archive, and also for
    // an id that no surface has, as the next line checks.
    EXPECT_FALSE(ReloadSurfaceFromFile(kFromArchive));
    EXPECT_FALSE(ReloadSurfaceFromFile(0x05000012));

    types->Drop(kFromArchive);
    archived->Release();
    // Removing a surface from the name cache takes it out of the type cache too. The test's own
    // reference keeps it valid until the Release below.
    names.Remove(surface);
    EXPECT_EQ(types->FindRegistered(kFromFile), nullptr);
    surface->Release();
    names.Clear();
    // Unregistering hands the type cache to the caller, who has to delete it.
    delete UnregisterTypeCache(Surface::kDataType);
    delete UnregisterTypeCache(RenderTexture::kDataType);
    // The device and the factory are global and would outlast this test.
    SetSurfaceDevice(nullptr);
    GetRenderResourceFactories().createPlainSurface = nullptr;
}

// With the surface type cache registered, surfaces asked for with an id live in it.
TEST_F(SurfaceFileTest, theNameCacheShouldFileSurfacesWithAnIdInTheSurfaceTypeCache)
{
    ASSERT_TRUE(RegisterTextureTypes());
    DBTypeCache* types = GetTypeCacheOf(Surface::kDataType);
    ASSERT_NE(types, nullptr);
    testsupport::TgaImage tga;
    tga.width = 1;
    tga.height = 1;
    tga.data = {1, 2, 3, 4};
    const std::string first = Write("first.tga", testsupport::BuildTga(tga));
    tga.data = {5, 6, 7, 8};
    const std::string second = Write("second.tga", testsupport::BuildTga(tga));
    constexpr DID kId = 0x05000020;
    SurfaceNameCache& names = SurfaceNameCache::Instance();

    Surface* surface = names.GetSurface(kId, first.c_str());
    ASSERT_NE(surface, nullptr);
    // FindRegistered adds no reference, or the count checked below would be higher than 3.
    EXPECT_EQ(types->FindRegistered(kId), surface);
    EXPECT_EQ(surface->GetSurfaceClass(), Surface::kClassUi);
    EXPECT_EQ(surface->GetRefCount(), 3); // caller, type cache, surface-to-name map
    Surface* again = names.GetSurface(kId, first.c_str());
    EXPECT_EQ(again, surface);
    again->Release();

    // The same id for another file: the old surface leaves both caches, the new one is read.
    Surface* other = names.GetSurface(kId, second.c_str());
    // The test still holds the old surface, so the new one cannot have been given the same address
    // and comparing pointers is meaningful.
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, surface);
    EXPECT_EQ(types->FindRegistered(kId), other);
    EXPECT_TRUE(names.GetName(surface).IsEmpty());
    // Only the caller's reference is left, which proves that both caches gave up theirs.
    EXPECT_EQ(surface->GetRefCount(), 1);
    EXPECT_EQ(Pixel32(*other, 0, 0), 0x08070605u);
    surface->Release();

    // An archive surface under the id is replaced by the file's.
    other->Release();
    names.Clear();
    EXPECT_EQ(types->FindRegistered(kId), nullptr);
    EXPECT_EQ(names.Size(), 0u);
    Surface* archived = new Surface();
    // The first word is 0x05000020, the same id as kId, so the archive surface takes the place the
    // file surface had.
    const Bytes record = testsupport::HexBytes("20000005 0F000000 01000000 01000000 15000000 04000000 01020304");
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    archived->Serialize(archive);
    ASSERT_TRUE(types->Adopt(archived));
    Surface* fromFile = names.GetSurface(kId, first.c_str());
    ASSERT_NE(fromFile, nullptr);
    EXPECT_NE(fromFile, archived);
    EXPECT_EQ(types->FindRegistered(kId), fromFile);
    // Kept until after the comparison above, for the same reason as before: a freed surface could
    // lend its address to the new one.
    archived->Release();

    // Without an id the name map shares the surface; Remove lets go of what only it holds.
    Surface* unnamed = names.GetSurface(InvalidDID, second.c_str());
    ASSERT_NE(unnamed, nullptr);
    // This call also takes a reference, so two releases are due: one right away and one after the
    // Remove.
    EXPECT_EQ(names.GetSurface(InvalidDID, second.c_str()), unnamed);
    unnamed->Release();
    names.Remove(unnamed);
    unnamed->Release();
    names.Remove(fromFile);
    EXPECT_EQ(types->FindRegistered(kId), nullptr);
    EXPECT_EQ(names.Size(), 0u);
    fromFile->Release();
    delete UnregisterTypeCache(Surface::kDataType);
    delete UnregisterTypeCache(RenderTexture::kDataType);
    SetSurfaceDevice(nullptr);
    GetRenderResourceFactories().createPlainSurface = nullptr;
}

// Writes the DDS and JPEG seeds of the image file fuzz target: QORIN_FUZZ_SEED_DIR=fuzz/imagefile/corpus.
TEST_F(SurfaceFileTest, DISABLED_writeFuzzSeeds)
{
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    SurfacePtr rgb = MakeSurface(6, 5, 20);
    for (std::uint32_t i = 0; i < rgb->GetByteSize(); ++i)
        rgb->GetPixels()[i] = static_cast<std::uint8_t>(i * 7);
    SurfacePtr argb = MakeSurface(3, 2, 21);
    for (const auto& [surface, name, kind] :
         {std::tuple{rgb.get(), "seed.jpg", 3}, std::tuple{argb.get(), "seed.dds", 2}}) {
        const std::string path = m_home.Path(name);
        ASSERT_TRUE(surface->SaveToFile(path.c_str()));
        platform::MappedFile file;
        ASSERT_TRUE(file.Open(path));
        // A seed is one byte for the kind, 3 for JPEG and 2 for DDS, followed by the file as it
        // was saved.
        Bytes seed{static_cast<std::uint8_t>(kind)};
        seed.insert(seed.end(), file.Data(), file.Data() + file.Size());
        std::FILE* f = std::fopen((std::string(dir) + "/" + (kind == 3 ? "jpeg-6x5" : "dds-argb-3x2")).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
}

} // namespace
