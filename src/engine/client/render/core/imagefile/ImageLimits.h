// The image sizes a file or an archive record may claim before anything is allocated for its
// pixels, for every image reader (TGA, ILBM, DDS, JPEG): each side and the pixel count within
// a bound no texture of the game comes near, and no more pixels than the bytes that came with
// the claim can encode. A header is a few bytes; what it asks to allocate is not.
#pragma once

#include <cstdint>

constexpr std::uint64_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;
// A JPEG codes each 8 × 8 block of each component in at least one bit.
constexpr std::uint64_t kMaxJpegPixelsPerByte = 8 * 64;

inline bool ImageSizeAllowed(std::uint64_t width, std::uint64_t height) noexcept
{
    return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
}

// Within the bound, and no more pixels than `bytes` of JPEG data can stand for.
inline bool JpegSizeFits(std::uint64_t width, std::uint64_t height, std::uint64_t bytes) noexcept
{
    return ImageSizeAllowed(width, height) && width * height <= bytes * kMaxJpegPixelsPerByte;
}
