// Reading 256×256 pictures from file bytes in memory (TGA plain and RLE, ILBM ByteRun1, DDS)
// against memcpy of the same file bytes, and JPEG decoding in bytes of output per second.
#include "engine/client/render/core/imagefile/ImageFileReader.h"
#include "engine/client/render/core/texture/JpegCodec.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"

#include <benchmark/benchmark.h>

#include "support/ImageFiles.h"

#include <cstring>

namespace {

constexpr std::uint16_t kPictureSide = 256;

// The colour changes every 16 pixels: indices 0 to 15 give 0, 16 to 31 give 0x010305, 32 to 47
// give 0x02060A. A row of 256 therefore holds 16 runs, which gives the run-length encoders
// something to compress. The mask leaves the top byte zero, so writers that need alpha add it
// themselves.
std::vector<std::uint32_t> Picture()
{
    std::vector<std::uint32_t> rgb(std::size_t{kPictureSide} * kPictureSide);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint32_t>(((i / 16) * 0x010305u) & 0xFFFFFF);
    return rgb;
}

// Writes the same pixels either way. The plain form takes 65,536 × 4 = 262,144 data bytes; the RLE
// form takes 4,096 packets of 5 bytes, 20,480 in all.
testsupport::Bytes TgaFile(bool rle)
{
    testsupport::TgaImage tga;
    tga.width = tga.height = kPictureSide;
    tga.depth = 32;
    tga.imageType = rle ? 10 : 2;
    const auto rgb = Picture();
    for (std::size_t i = 0; i < rgb.size();) {
        if (rle) {
            std::size_t run = 1;
            // A run stops at 128 pixels, the most a packet can hold, at the end of the picture, at
            // the end of a row and at a change of colour. With this picture the colour change
            // always comes after 16.
            while (run < 128 && i + run < rgb.size() && (i + run) % kPictureSide != 0 && rgb[i + run] == rgb[i])
                ++run;
            // The high bit marks a run packet and the low seven bits hold the length minus one, so
            // a run of 16 is written as 0x8F.
            tga.data.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            // Low byte first turns 0xRRGGBB into the blue, green, red order of TGA; the 0xFF after
            // it is opaque alpha.
            for (int k = 0; k < 3; ++k)
                tga.data.push_back(static_cast<std::uint8_t>(rgb[i] >> (8 * k)));
            tga.data.push_back(0xFF);
            i += run;
        } else {
            for (int k = 0; k < 3; ++k)
                tga.data.push_back(static_cast<std::uint8_t>(rgb[i] >> (8 * k)));
            tga.data.push_back(0xFF);
            ++i;
        }
    }
    return testsupport::BuildTga(tga);
}

testsupport::Bytes IlbmFile()
{
    testsupport::IlbmImage ilbm;
    ilbm.width = ilbm.height = kPictureSide;
    // Value 1 declares ByteRun1 in the header, so the body has to be encoded that way too.
    ilbm.compression = 1;
    ilbm.body = testsupport::EncodeIlbmBody(kPictureSide, kPictureSide, Picture(), true);
    return testsupport::BuildIlbm(ilbm);
}

// Shared loop of the TGA and ILBM benchmarks. The rate counts file bytes and not pixels, so a
// well-packed file shows a lower rate for the same 256×256 output; the file_bytes counter lets a
// reader convert between the two.
void ReadWithImageFileReader(benchmark::State& state, const char* name, const testsupport::Bytes& file)
{
    // Room for exactly one 256×256 picture at four bytes per pixel. The row pitch below comes from
    // the width the reader reports, 256 × 4 = 1,024, so a larger test picture needs a larger
    // buffer.
    std::vector<std::uint8_t> out(std::size_t{kPictureSide} * kPictureSide * 4);
    for (auto _ : state) {
        int w, h, f;
        ImageFileReader* reader = OpenImageFileBytes(name, file.data(), file.size(), &w, &h, &f);
        DecodeImageFile(reader, out.data(), w * 4, 21);
        // Each iteration opens its own reader, so it has to close it as well; opening and closing
        // are part of the timing.
        CloseImageFile(&reader);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_ReadTgaPlain(benchmark::State& state)
{
    ReadWithImageFileReader(state, "a.tga", TgaFile(false));
}
void BM_ReadTgaRle(benchmark::State& state)
{
    ReadWithImageFileReader(state, "a.tga", TgaFile(true));
}
void BM_ReadIlbmByteRun1(benchmark::State& state)
{
    ReadWithImageFileReader(state, "a.iff", IlbmFile());
}
BENCHMARK(BM_ReadTgaPlain);
BENCHMARK(BM_ReadTgaRle);
BENCHMARK(BM_ReadIlbmByteRun1);

testsupport::Bytes DdsFile()
{
    Surface* s = new Surface();
    s->Init(kPictureSide, kPictureSide, 21, 0);
    // Four bytes of magic and a 124-byte header. Fields that are not listed below stay zero.
    testsupport::Bytes file(128, 0);
    // Pairs of byte offset and value: magic, header size, height, width, then the pixel format
    // block with its size, flags, bit count and the red, green, blue and alpha masks.
    const std::uint32_t fields[][2] = {{0, 0x20534444}, {4, 124},    {12, kPictureSide}, {16, kPictureSide},
                                       {76, 32},        {80, 0x41},  {88, 32},           {92, 0xFF0000},
                                       {96, 0xFF00},    {100, 0xFF}, {104, 0xFF000000}};
    // Writes each value low byte first whatever the host's byte order: 0x20534444 becomes 44 44 53
    // 20, the letters DDS and a space.
    for (const auto& [at, v] : fields)
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    // The pixels are copied into the file before the surface is released, because the pointer
    // belongs to the surface. The result is 128 + 262,144 = 262,272 bytes.
    file.insert(file.end(), s->GetPixels(), s->GetPixels() + s->GetByteSize());
    s->Release();
    return file;
}

void BM_ReadDds(benchmark::State& state)
{
    const auto file = DdsFile();
    for (auto _ : state) {
        // A new surface for every read, so creating and releasing it is timed along with the
        // parsing.
        Surface* s = new Surface();
        ReadDdsBytes(*s, file.data(), file.size());
        benchmark::DoNotOptimize(s->GetSourceData());
        s->Release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReadDds);

void BM_MemcpyFileBytes(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    // Filling both vectors writes to their pages before the loop starts, which keeps first-touch
    // costs out of the copy.
    std::vector<std::uint8_t> from(size, 1), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
// The sizes of the files above: plain TGA / DDS, RLE TGA, ILBM.
BENCHMARK(BM_MemcpyFileBytes)
    ->Arg(262162)
    ->Arg(262272)
    ->Arg(static_cast<std::int64_t>(TgaFile(true).size()))
    ->Arg(static_cast<std::int64_t>(IlbmFile().size()));

void BM_DecodeJpeg(benchmark::State& state)
{
    std::vector<std::uint8_t> bgr(std::size_t{kPictureSide} * kPictureSide * 3);
    const auto rgb = Picture();
    for (std::size_t i = 0; i < rgb.size(); ++i)
        for (int k = 0; k < 3; ++k)
            bgr[i * 3 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(rgb[i] >> (8 * k));
    std::string jpeg;
    // Encoding happens once, outside the timing. After that bgr is no longer needed as input, so
    // the decoder can write its 196,608 bytes over it.
    EncodeJpegBgr(bgr.data(), kPictureSide * 3, kPictureSide, kPictureSide, 90, jpeg);
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
    for (auto _ : state) {
        DecodeJpegBgr(data, jpeg.size(), kPictureSide, kPictureSide, bgr.data(), kPictureSide * 3);
        benchmark::ClobberMemory();
    }
    // Decoded bytes per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bgr.size()));
}
BENCHMARK(BM_DecodeJpeg);

} // namespace
