// Image files from the data folders through the TGA and ILBM readers. The first byte chooses
// the reader (0 TGA, 1 ILBM); the rest is the file.
#include <cstdint>
#include <vector>

#include "engine/client/render/core/imagefile/ImageFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const char* const kNames[] = {"fuzz.tga", "fuzz.iff"};
    const char* name = kNames[data[0] & 1];
    int width = 0, height = 0, format = 0;
    ImageFileReader* reader = OpenImageFileBytes(name, data + 1, size - 1, &width, &height, &format);
    if (reader == nullptr)
        return 0;
    // The caller allocates width × height pixels; keep that bounded for the fuzzer.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels <= (1u << 20)) {
        static const int kFormats[] = {21, 20, 25, 28};
        static const int kBytes[] = {4, 3, 2, 1};
        const int pick = static_cast<int>(size % 4);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(kBytes[pick]) + 1);
        DecodeImageFile(reader, out.data(), width * kBytes[pick], kFormats[pick]);
    }
    CloseImageFile(&reader);
    return 0;
}
