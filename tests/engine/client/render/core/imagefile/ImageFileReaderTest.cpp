/*
 * Feeds the image file readers pictures built in memory, or written to a temporary folder, and
 * checks the decoded pixels, the reported format and the refusals. Most tests go through one
 * helper that opens the bytes, decodes into a buffer with guard bytes behind the picture and
 * closes the reader. Malformed files share one parameterised test, which also states whether the
 * failure must come at the open or at the decode. The last test checks no reader: it writes sample
 * files as fuzzing seeds.
 */
#include "engine/client/render/core/imagefile/ImageFileReader.h"

#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/ImageFiles.h"
#include "support/TempHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testsupport::Bytes;

constexpr std::uint8_t kCanary = 0xEE;

// A decoded picture in A8R8G8B8 (or another format) with a canary row after it.
struct Decoded {
    // The two flags separate a refused open from a failed decode. When opened is false, ok stays
    // false and pixels stays empty.
    bool opened = false;
    bool ok = false;
    int width = 0, height = 0, format = 0;
    Bytes pixels;
    // Joins four bytes with the lowest first, so 30 20 10 80 reads as 0x80102030. It assumes four
    // bytes per pixel and rows without padding, so it must not be used on a picture decoded into a
    // narrower format.
    std::uint32_t At(int x, int y) const
    {
        const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    // The argument is a byte offset, normally width * height * bytes per pixel. An offset at or
    // past the end of the buffer checks nothing and returns true.
    bool CanaryIntact(std::size_t from) const
    {
        for (std::size_t i = from; i < pixels.size(); ++i)
            if (pixels[i] != kCanary) return false;
        return true;
    }
};

// outBytes must be the pixel size of outFormat, since both the buffer size and the row pitch come
// from it; format 20 goes with 3 and format 28 with 1.
Decoded DecodeBytes(const char* name, const Bytes& file, int outFormat = 21, int outBytes = 4)
{
    Decoded d;
    ImageFileReader* reader = OpenImageFileBytes(name, file.data(), file.size(), &d.width, &d.height, &d.format);
    d.opened = reader != nullptr;
    if (!d.opened) return d;
    // The whole buffer starts as canary bytes, with 64 more than the picture needs, so a write
    // just past the end shows up. Widening the first factor keeps the product from overflowing
    // int.
    d.pixels.assign(static_cast<std::size_t>(d.width) * d.height * outBytes + 64, kCanary);
    d.ok = DecodeImageFile(reader, d.pixels.data(), d.width * outBytes, outFormat);
    // Closing takes the address of the pointer because it also sets it to null, which the next
    // line checks.
    CloseImageFile(&reader);
    EXPECT_EQ(reader, nullptr);
    return d;
}

// Stores each value lowest byte first, the order in which At reads it back, so a test can use the
// same constants for input and expectation.
Bytes Pixels32(std::initializer_list<std::uint32_t> argb)
{
    Bytes out;
    for (std::uint32_t v : argb)
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    return out;
}

TEST(TgaReader, readsPlain32BitTopDownPixels)
{
    testsupport::TgaImage tga;
    tga.width = 2;
    tga.height = 2;
    tga.id = {'h', 'i'};
    tga.data = Pixels32({0x80102030, 0xFF405060, 0x00708090, 0x01A0B0C0});
    const Decoded d = DecodeBytes("a.tga", testsupport::BuildTga(tga));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, 21);
    EXPECT_EQ(d.At(0, 0), 0x80102030u);
    EXPECT_EQ(d.At(1, 0), 0xFF405060u);
    EXPECT_EQ(d.At(1, 1), 0x01A0B0C0u);
    // Two by two pixels of four bytes end at byte 16, where the canary begins.
    EXPECT_TRUE(d.CanaryIntact(16));
}

TEST(TgaReader, sixteenBitPixelsExpandTheirChannelsAndTopBitAlpha)
{
    // Golden header: id 0, no map, type 2, width 2, height 1, depth 16, top-left origin.
    const Bytes file = testsupport::HexBytes("00 00 02 0000 0000 00 0000 0000 0200 0100 10 20  0080 FF7F");
    // The first pixel is 0x8000: only the top bit is set, which becomes alpha 0x80 over black. The
    // second is 0x7FFF: alpha 0, and each five-bit channel of 31 is shifted left by three to 0xF8,
    // without filling the low bits.
    const Decoded d = DecodeBytes("b.TGA", file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, 25);
    EXPECT_EQ(d.At(0, 0), 0x80000000u);
    EXPECT_EQ(d.At(1, 0), 0x00F8F8F8u);
}

TEST(TgaReader, bottomUpFileWritesItsFirstRowLast)
{
    testsupport::TgaImage tga;
    tga.depth = 24;
    tga.width = 1;
    tga.height = 2;
    // A zero descriptor places the first file row at the bottom, so bytes 1, 2, 3 are expected at
    // y = 1. They are stored blue first, and the missing alpha is filled with 0xFF, giving
    // 0xFF030201.
    tga.descriptor = 0;
    tga.data = {1, 2, 3, 4, 5, 6};
    const Decoded d = DecodeBytes("c.tga", testsupport::BuildTga(tga));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, 20);
    EXPECT_EQ(d.At(0, 1), 0xFF030201u);
    EXPECT_EQ(d.At(0, 0), 0xFF060504u);
}

TEST(TgaReader, runPacketRepeatsItsPixelAndRawPacketsCopy)
{
    testsupport::TgaImage tga;
    tga.imageType = 10;
    tga.depth = 24;
    tga.width = 5;
    tga.height = 1;
    // In a packet header the top bit marks a run and the low seven bits hold the count less one.
    // 0x82 repeats one pixel three times and 0x01 copies two, which together fill the width of 5.
    tga.data = {0x82, 9, 8, 7, 0x01, 1, 1, 1, 2, 2, 2};
    const Decoded d = DecodeBytes("d.tga", testsupport::BuildTga(tga));
    ASSERT_TRUE(d.ok);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(d.At(x, 0), 0xFF070809u);
    EXPECT_EQ(d.At(3, 0), 0xFF010101u);
    EXPECT_EQ(d.At(4, 0), 0xFF020202u);
}

TEST(TgaReader, colourMapIsSkippedAndEightBitIndicesBecomeAlpha)
{
    testsupport::TgaImage tga;
    tga.imageType = 1;
    tga.depth = 8;
    tga.width = 2;
    tga.height = 1;
    tga.colourMapType = 1;
    tga.colourMapLength = 2;
    tga.colourMapEntryBits = 24;
    // The map takes 2 entries of 3 bytes, so the first six bytes are skipped and the pixels are
    // 0x11 and 0x22. If the skip were missed, the alphas would come out as 1 and 2.
    tga.data = {1, 2, 3, 4, 5, 6, 0x11, 0x22};
    const Decoded d = DecodeBytes("e.tga", testsupport::BuildTga(tga));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, 28);
    EXPECT_EQ(d.At(0, 0), 0x11000000u);
    EXPECT_EQ(d.At(1, 0), 0x22000000u);
}

TEST(TgaReader, convertsIntoTheFormatTheCallerNames)
{
    testsupport::TgaImage tga;
    tga.width = 2;
    tga.height = 1;
    tga.data = Pixels32({0x80102030, 0x40506070});
    const Decoded rgb = DecodeBytes("f.tga", testsupport::BuildTga(tga), 20, 3);
    ASSERT_TRUE(rgb.ok);
    // Seven bytes are compared: two pixels of three bytes, then one canary byte to show that
    // nothing is written past the narrower row.
    EXPECT_EQ(Bytes(rgb.pixels.begin(), rgb.pixels.begin() + 7), (Bytes{0x30, 0x20, 0x10, 0x70, 0x60, 0x50, kCanary}));
    const Decoded alpha = DecodeBytes("f.tga", testsupport::BuildTga(tga), 28, 1);
    ASSERT_TRUE(alpha.ok);
    EXPECT_EQ(Bytes(alpha.pixels.begin(), alpha.pixels.begin() + 3), (Bytes{0x80, 0x40, kCanary}));
}

// A malformed file, read under the name that picks its reader.
struct BadImage {
    const char* what;
    const char* name;
    Bytes file;
    // True when the open must succeed and only the decode may fail, because the fault shows only
    // once the pixel data is read.
    bool opens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadImage. Failures then show the label of the case.
void PrintTo(const BadImage& c, std::ostream* os)
{
    *os << c.what;
}

class ImageFileReaderRefuses : public testing::TestWithParam<BadImage> {};

TEST_P(ImageFileReaderRefuses, malformedFilesWithoutWritingOutsideThePicture)
{
    const Decoded d = DecodeBytes(GetParam().name, GetParam().file);
    EXPECT_EQ(d.opened, GetParam().opens);
    EXPECT_FALSE(d.ok);
    if (d.opened) {
        // Rows written before the fault was met may have changed the picture itself, so only the
        // bytes behind it are checked.
        EXPECT_TRUE(d.CanaryIntact(static_cast<std::size_t>(d.width) * d.height * 4));
    }
}

// Leaves the descriptor and colour map fields at the defaults of TgaImage.
Bytes Tga(std::uint8_t type, std::uint8_t depth, std::uint16_t w, std::uint16_t h, Bytes data, Bytes id = {})
{
    testsupport::TgaImage tga;
    tga.imageType = type;
    tga.depth = depth;
    tga.width = w;
    tga.height = h;
    tga.id = std::move(id);
    tga.data = std::move(data);
    return testsupport::BuildTga(tga);
}

// The open refuses what cannot fit even at best: a run packet covers at most 128 pixels, so 65535
// x 65535 eight-bit pixels need about 67 million bytes, not 1024. The cases that open pass that
// test and fail later. For example, 0x03 announces four raw pixels, 12 bytes, where five follow,
// and 0xFF announces 128 pixels in rows of three.
INSTANTIATE_TEST_SUITE_P(
    Tga, ImageFileReaderRefuses,
    testing::Values(BadImage{"shortHeader", "bad.tga", Bytes(17, 0), false},
                    BadImage{"depth12", "bad.tga", Tga(2, 12, 1, 1, {1, 2}), false},
                    // Fewer bytes than the pixels take at the least: refused before any is read.
                    BadImage{"truncatedPixels", "bad.tga", Tga(2, 32, 2, 2, {1, 2, 3, 4, 5, 6, 7}), false},
                    BadImage{"truncatedRun", "bad.tga", Tga(10, 24, 4, 1, {0x83, 1, 2}), false},
                    BadImage{"sizeBeyondTheFile", "bad.tga", Tga(2, 32, 16384, 16384, {0, 0, 0, 0, 0, 0, 0, 0}), false},
                    BadImage{"runsBeyondTheFile", "bad.tga", Tga(10, 8, 65535, 65535, Bytes(1024, 0)), false},
                    BadImage{"truncatedRawPacket", "bad.tga", Tga(10, 24, 4, 1, {0x03, 1, 2, 3, 4, 5}), true},
                    BadImage{"missingPacket", "bad.tga", Tga(10, 24, 4, 1, {0x81, 1, 2, 3}), true},
                    BadImage{"runLongerThanRow", "bad.tga", Tga(10, 24, 3, 2, {0xFF, 1, 2, 3, 0, 0, 0, 0}), true},
                    BadImage{"rawPacketLongerThanRow", "bad.tga", Tga(9, 8, 2, 1, {0x05, 1, 2, 3, 4, 5, 6}), true},
                    BadImage{"imageType4", "bad.tga", Tga(4, 32, 1, 1, {1, 2, 3, 4}), true}));

TEST(TgaReader, imageIdPastTheEndFailsTheOpen)
{
    Bytes file = Tga(2, 32, 1, 1, {});
    // Byte 0 is the length of the image id. The file ends right after its header, so an id of five
    // bytes runs past the end.
    file[0] = 5;
    const Decoded d = DecodeBytes("g.tga", file);
    EXPECT_FALSE(d.opened);
}

Bytes IlbmOf(std::uint16_t w, std::uint16_t h, const std::vector<std::uint32_t>& rgb, bool compress, Bytes extra = {})
{
    testsupport::IlbmImage ilbm;
    ilbm.width = w;
    ilbm.height = h;
    ilbm.compression = compress ? 1 : 0;
    ilbm.extraChunks = std::move(extra);
    ilbm.body = testsupport::EncodeIlbmBody(w, h, rgb, compress);
    return testsupport::BuildIlbm(ilbm);
}

TEST(IlbmReader, planeRowsAreWholeWords)
{
    // Rows are rounded up to 16 bits: 17 pixels take two words, 4 bytes, while 1 and 16 pixels
    // both take 2 bytes.
    EXPECT_EQ(IlbmReader::PlaneRowBytes(17), 4);
    EXPECT_EQ(IlbmReader::PlaneRowBytes(16), 2);
    EXPECT_EQ(IlbmReader::PlaneRowBytes(1), 2);
}

TEST(IlbmReader, decodesPlainAndByteRun1PicturesAlike)
{
    std::vector<std::uint32_t> rgb(17 * 3);
    // The first row has one colour, so its plane bytes repeat, while the other rows vary from
    // pixel to pixel. Compressed bodies thus get both kinds of data.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = i < 17 ? 0x123456u : static_cast<std::uint32_t>(i * 0x010203u * 37u) & 0xFFFFFFu;
    for (bool compress : {false, true}) {
        // An odd-length chunk before the body is skipped with its pad byte.
        const Decoded d =
            DecodeBytes("pic.iff", IlbmOf(17, 3, rgb, compress, testsupport::IffChunk("CMAP", {1, 2, 3})));
        ASSERT_TRUE(d.ok) << compress;
        EXPECT_EQ(d.format, 20);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 17; ++x)
                ASSERT_EQ(d.At(x, y), 0xFF000000u | rgb[static_cast<std::size_t>(y * 17 + x)]) << x << "," << y;
        EXPECT_TRUE(d.CanaryIntact(17 * 3 * 4));
    }
}

TEST(IlbmReader, byteRun1RepeatRunFillsThePlaneRow)
{
    // Width 17: plane rows of 4 bytes; every plane row is the run -3, 0x55 (four bytes 0x55),
    // so the odd pixels have every bit of every component set.
    testsupport::IlbmImage ilbm;
    ilbm.width = 17;
    ilbm.height = 1;
    ilbm.compression = 1;
    // There are 24 planes, one for each bit of three eight-bit components, and each row of the
    // picture holds one plane row for each.
    for (int plane = 0; plane < 24; ++plane)
        ilbm.body.insert(ilbm.body.end(), {0xFD, 0x55});
    const Decoded d = DecodeBytes("run.iff", testsupport::BuildIlbm(ilbm));
    ASSERT_TRUE(d.ok);
    // The leftmost pixel takes the top bit, so 0x55, binary 01010101, sets pixels 1, 3, 5 and 7 of
    // each byte. Pixel 16 falls on the top bit of the third byte and stays black; the bits after
    // it are padding.
    for (int x = 0; x < 17; ++x)
        EXPECT_EQ(d.At(x, 0), x % 2 == 1 ? 0xFFFFFFFFu : 0xFF000000u) << x;
}

Bytes IlbmWithBody(std::uint16_t w, std::uint16_t h, Bytes body, std::uint8_t compression = 1, std::uint8_t planes = 24,
                   bool withBody = true)
{
    testsupport::IlbmImage ilbm;
    ilbm.width = w;
    ilbm.height = h;
    ilbm.planes = planes;
    ilbm.compression = compression;
    ilbm.body = std::move(body);
    ilbm.withBody = withBody;
    return testsupport::BuildIlbm(ilbm);
}

// n must not exceed the size, because the unsigned subtraction would wrap to a huge length.
Bytes Cut(Bytes b, std::size_t n)
{
    b.resize(b.size() - n);
    return b;
}

// Adds bytes at the end only; lengths already stored inside the first part keep their values.
Bytes Append(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes RunsPerPlane(std::initializer_list<std::uint8_t> run, int planes)
{
    Bytes b;
    for (int i = 0; i < planes; ++i)
        b.insert(b.end(), run);
    return b;
}

// A row of 2 pixels needs 2 bytes in each of 24 planes, 48 in all, so a body of 47 opens and then
// fails to decode. The appended 48-byte CMAP chunk makes a file without a body large enough to
// open. 0xFB repeats its byte six times into a plane row of four, and 0x03 copies four bytes into
// a plane row of two.
INSTANTIATE_TEST_SUITE_P(
    Ilbm, ImageFileReaderRefuses,
    testing::Values(
        BadImage{"notForm", "bad.iff", testsupport::HexBytes("464F524E 00000000 494C424D 424D4844 00000014"), false},
        BadImage{"shortBitmapHeader", "bad.iff", Cut(IlbmWithBody(2, 1, {}, 0, 24, false), 4), false},
        BadImage{"eightPlanes", "bad.iff", IlbmWithBody(2, 1, Bytes(16, 0), 0, 8), false},
        BadImage{"noBody", "bad.iff", IlbmWithBody(2, 1, {}, 0, 24, false), false},
        BadImage{"noBodyOfAnOtherwiseReadableSize", "bad.iff",
                 Append(IlbmWithBody(2, 1, {}, 0, 24, false), testsupport::IffChunk("CMAP", Bytes(48, 0))), true},
        BadImage{"sizeBeyondTheFile", "bad.iff", IlbmWithBody(65535, 65535, Bytes(64, 0x80)), false},
        BadImage{"truncatedBody", "bad.iff", IlbmWithBody(2, 1, Bytes(47, 0), 0), true},
        BadImage{"bodyLongerThanFile", "bad.iff", Cut(IlbmWithBody(2, 1, Bytes(48, 0), 0), 10), false},
        BadImage{"repeatPastPlaneRow", "bad.iff", IlbmWithBody(17, 1, RunsPerPlane({0xFB, 0x55}, 24)), true},
        BadImage{"literalPastPlaneRow", "bad.iff", IlbmWithBody(16, 1, RunsPerPlane({0x03, 1, 2, 3, 4}, 24)), true},
        BadImage{"onlyNoOps", "bad.iff", IlbmWithBody(16, 1, Bytes(100, 0x80)), true}));

class ImageFileOpen : public testsupport::TempHomeTest {
protected:
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_home.Path(name);
        // EXPECT is used because ASSERT needs a function that returns void; after a failed write
        // the path is still returned.
        EXPECT_EQ(platform::WriteFileAtomically(path, bytes), S_OK);
        return path;
    }
};

TEST_F(ImageFileOpen, choosesTheReaderByTheLowerCasedName)
{
    testsupport::TgaImage tga;
    tga.width = tga.height = 1;
    tga.data = Pixels32({0x01020304});
    const Bytes file = testsupport::BuildTga(tga);
    int w = 0, h = 0, f = 0;
    // All three names get the same bytes, so the name alone decides. For both.tga.iff the .tga
    // inside the name must win over the .iff at its end.
    for (const char* name : {"UPPER.TGA", "both.tga.iff", "mixed.Tga"}) {
        ImageFileReader* reader = OpenImageFile(Write(name, file).c_str(), &w, &h, &f);
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_NE(dynamic_cast<TgaReader*>(reader), nullptr) << name;
        std::uint32_t pixel = 0;
        EXPECT_TRUE(DecodeImageFile(reader, &pixel, 4, 21));
        EXPECT_EQ(pixel, 0x01020304u);
        CloseImageFile(&reader);
    }
    // The content is a valid picture, so the null result comes from the unsupported name.
    EXPECT_EQ(OpenImageFile(Write("pic.png", file).c_str(), &w, &h, &f), nullptr);
    EXPECT_EQ(OpenImageFile(m_home.Path("missing.tga").c_str(), &w, &h, &f), nullptr);
    CloseImageFile(nullptr);
}

TEST_F(ImageFileOpen, longPathsOpenTheFileTheyName)
{
    // A path far beyond 255 characters still opens its own file.
    std::string folder(200, 'd');
    std::filesystem::create_directories(m_home.Path(folder + "/" + folder));
    testsupport::TgaImage tga;
    tga.width = 3;
    tga.height = 1;
    tga.depth = 8;
    tga.data = {1, 2, 3};
    const std::string path = Write(folder + "/" + folder + "/Picture.TGA", testsupport::BuildTga(tga));
    ASSERT_GT(path.size(), 400u);
    int w = 0, h = 0, f = 0;
    ImageFileReader* reader = OpenImageFile(path.c_str(), &w, &h, &f);
    ASSERT_NE(reader, nullptr);
    // A width of 3 shows that the file just written was the one read.
    EXPECT_EQ(w, 3);
    CloseImageFile(&reader);
}

// Writes the fuzz seeds of the image file readers: QORIN_FUZZ_SEED_DIR=fuzz/imagefile/corpus.
// The first byte of a seed chooses the reader (see the fuzz target).
TEST(ImageFileReader, DISABLED_writeFuzzSeeds)
{
    // The DISABLED_ prefix keeps this out of normal runs; GoogleTest runs it only when asked to
    // include disabled tests. The folder must exist already, since fopen does not create it.
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    auto write = [dir](const char* name, std::uint8_t kind, const Bytes& bytes) {
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        // A failed ASSERT leaves only this lambda, so the test goes on with the next seed.
        ASSERT_NE(f, nullptr);
        std::fputc(kind, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("tga-32-plain", 0, Tga(2, 32, 2, 2, Pixels32({0x80102030, 0xFF405060, 0x00708090, 0x01A0B0C0}), {'q'}));
    // The packets cover 2 + 2 + 4 = 8 pixels, which is exactly 4 x 2.
    write("tga-16-rle", 0, Tga(10, 16, 4, 2, {0x81, 0x00, 0x80, 0x01, 0xFF, 0x7F, 0x12, 0x34, 0x83, 0x55, 0x55}));
    testsupport::TgaImage mapped;
    mapped.imageType = 9;
    mapped.depth = 8;
    mapped.width = 3;
    mapped.height = 1;
    mapped.descriptor = 0;
    mapped.colourMapType = 1;
    mapped.colourMapLength = 1;
    mapped.colourMapEntryBits = 24;
    // Three bytes of colour map come first, then a run of three pixels with index 7 that fills the
    // row.
    mapped.data = {1, 2, 3, 0x82, 7};
    write("tga-8-mapped-rle", 0, testsupport::BuildTga(mapped));
    std::vector<std::uint32_t> rgb(5 * 2);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint32_t>(i * 0x1F2E3Du) & 0xFFFFFFu;
    write("ilbm-plain", 1, IlbmOf(5, 2, rgb, false, testsupport::IffChunk("CMAP", {1, 2, 3})));
    write("ilbm-byterun1", 1, IlbmOf(5, 2, rgb, true));
}

} // namespace
