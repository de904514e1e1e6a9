// Small helpers for kernel tests: pixels as (A, R, G, B) tuples written into and read from a
// byte buffer in one of the four kernel formats.
#pragma once

#include "engine/client/render/kernel/PixelOps.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

struct Argb {
    int a, r, g, b;
    bool operator==(const Argb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Argb& p)
{
    return os << "(" << p.a << ", " << p.r << ", " << p.g << ", " << p.b << ")";
}

inline int BytesPerPixel(std::uint32_t format)
{
    return format == kPixelFormatBgr ? 3 : 4;
}

inline void PutPixel(std::uint8_t* p, std::uint32_t format, Argb v)
{
    if (format == kPixelFormatRgba) {
        p[0] = static_cast<std::uint8_t>(v.r), p[1] = static_cast<std::uint8_t>(v.g),
        p[2] = static_cast<std::uint8_t>(v.b);
    } else {
        p[0] = static_cast<std::uint8_t>(v.b), p[1] = static_cast<std::uint8_t>(v.g),
        p[2] = static_cast<std::uint8_t>(v.r);
    }
    if (format != kPixelFormatBgr) p[3] = static_cast<std::uint8_t>(v.a);
}

// The stored bytes; alpha is -1 for a format without a fourth byte.
inline Argb GetPixel(const std::uint8_t* p, std::uint32_t format)
{
    if (format == kPixelFormatRgba) return {p[3], p[0], p[1], p[2]};
    return {format == kPixelFormatBgr ? -1 : p[3], p[2], p[1], p[0]};
}

// A one-row image of n pixels in the given format.
struct PixelRow {
    PixelRow(std::uint32_t fmt, int n, Argb fill)
        : format(fmt), bytes(static_cast<std::size_t>(n * BytesPerPixel(fmt)) + 8, 0xEE)
    {
        for (int i = 0; i < n; ++i)
            PutPixel(At(i), format, fill);
    }
    std::uint8_t* At(int i) { return bytes.data() + i * BytesPerPixel(format); }
    Argb Get(int i) { return GetPixel(At(i), format); }
    std::uint32_t format;
    std::vector<std::uint8_t> bytes;
};

// Which AlphaBlend variant a table row holds for (the other modes have one).
enum class Kernels { Both, Sse, Integer };

constexpr std::uint32_t F0 = kPixelFormatBgra, F1 = kPixelFormatBgrx, F2 = kPixelFormatBgr, F3 = kPixelFormatRgba;
constexpr std::uint32_t M0 = kPixelMaskNone, M1 = kPixelMaskA8, M2 = kPixelMask32;
