// Writers of small TGA and IFF ILBM files for reader tests and fuzz seeds, built field by
// field from the formats' descriptions (little-endian TGA, big-endian IFF chunks).
#pragma once

#include "support/Bytes.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct TgaImage {
    std::uint8_t imageType = 2; // 1-3 plain, 9-11 run-length encoded
    std::uint8_t depth = 32;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t descriptor = 0x20; // bit 5: first row is the top row
    Bytes id;
    std::uint8_t colourMapType = 0;
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    Bytes data; // colour map and pixel data, as stored
};
Bytes BuildTga(const TgaImage& image);

// A 24-plane ILBM: "FORM", size, "ILBM", "BMHD" chunk, the extra chunks, then "BODY".
struct IlbmImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t planes = 24;
    std::uint8_t compression = 0;
    Bytes extraChunks; // placed between BMHD and BODY
    Bytes body;
    bool withBody = true;
};
Bytes BuildIlbm(const IlbmImage& image);
// One IFF chunk: id, big-endian length, data, pad byte for an odd length.
Bytes IffChunk(const char id[4], const Bytes& data);
// The plane rows of 0xRRGGBB pixels (row-major), 8 planes per component, red first; with
// `compress` each plane row is ByteRun1-encoded.
Bytes EncodeIlbmBody(std::uint16_t width, std::uint16_t height, const std::vector<std::uint32_t>& rgb, bool compress);
// ByteRun1: repeats of three or more as runs, the rest as literal groups of up to 128.
Bytes ByteRun1(const Bytes& plain);

} // namespace testsupport
