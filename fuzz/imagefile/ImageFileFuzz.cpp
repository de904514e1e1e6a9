// Image files from the data folders through every image reader. The first byte chooses the
// reader (0 TGA, 1 ILBM, 2 DDS, 3 JPEG); the rest is the file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/render/core/imagefile/ImageFileReader.h"
#include "engine/client/render/core/texture/JpegCodec.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

// The callers allocate width × height pixels; keep that bounded for the fuzzer.
constexpr std::uint64_t kMaxPixels = 1u << 20;

// The name is all that differs between the TGA and ILBM calls; both share the size limit and the
// decode step.
void ReadThroughImageFileReader(const char* name, const uint8_t* data, size_t size)
{
    int width = 0, height = 0, format = 0;
    ImageFileReader* reader = OpenImageFileBytes(name, data, size, &width, &height, &format);
    if (reader == nullptr) return;
    // Widened before multiplying: 65536 × 65536 would overflow a 32-bit int and could slip under
    // the limit.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels <= kMaxPixels) {
        static const int kFormats[] = {21, 20, 25, 28};
        static const int kBytes[] = {4, 3, 2, 1};
        // One index picks a format and its bytes per pixel together, so both tables must keep the
        // same order: a 6-byte body gives 2, format 25 at 2 bytes.
        const int pick = static_cast<int>(size % 4);
        // The extra byte keeps the buffer non-empty when the image has no pixels.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(kBytes[pick]) + 1);
        DecodeImageFile(reader, out.data(), width * kBytes[pick], kFormats[pick]);
    }
    // Also reached when the image is over the limit and was not decoded.
    CloseImageFile(&reader);
}

void ReadDds(const uint8_t* data, size_t size)
{
    Surface* surface = new Surface();
    // Loading is finished only after a successful read; the reference is released either way.
    if (ReadDdsBytes(*surface, data, size)) surface->FinishLoad();
    surface->Release();
}

void ReadJpeg(const uint8_t* data, size_t size)
{
    JpegInfo info;
    if (!ReadJpegInfo(data, size, info)) return;
    if (static_cast<std::uint64_t>(info.width) * info.height > kMaxPixels) return;
    // Rows are packed without padding: width 5 gives a pitch of 15.
    const std::int32_t pitch = static_cast<std::int32_t>(info.width * 3);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(pitch) * info.height + 1);
    DecodeJpegBgr(data, size, info.width, info.height, rows.data(), pitch);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(imagefile)(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    // Only the low two bits count, so 7 selects JPEG just as 3 does.
    switch (data[0] & 3) {
    case 0: ReadThroughImageFileReader("fuzz.tga", data + 1, size - 1); break;
    case 1: ReadThroughImageFileReader("fuzz.iff", data + 1, size - 1); break;
    case 2: ReadDds(data + 1, size - 1); break;
    default: ReadJpeg(data + 1, size - 1); break;
    }
    return 0;
}
