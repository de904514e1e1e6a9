// JPEG decoding and encoding through libjpeg (6.2 interface) for surfaces and image files.
//
// libjpeg's error exit must not return: ours stores the library's message and jumps back to
// the calling function, which cleans up and fails. No object with a destructor lives between
// the library calls and the jump target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct JpegInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads the header only.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, JpegInfo& info, std::string* error = nullptr);
// Decodes into rows of 3-byte pixels in memory order blue, green, red; the picture must be
// exactly width × height (else false before any row is written).
bool DecodeJpegBgr(const std::uint8_t* data, std::size_t size, std::uint32_t width, std::uint32_t height,
                   std::uint8_t* rows, std::int32_t pitch, std::string* error = nullptr);
// Encodes rows of 3-byte blue, green, red pixels at the quality (0-100) into `out`.
bool EncodeJpegBgr(const std::uint8_t* rows, std::int32_t pitch, std::uint32_t width, std::uint32_t height, int quality,
                   std::string& out, std::string* error = nullptr);
