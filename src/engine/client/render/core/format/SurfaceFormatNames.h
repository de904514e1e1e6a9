// Printable names of the renderer's 32-bit surface, texture and buffer format codes.
//
// Resource descriptions and data-error messages print formats by these names; a code that
// is not one of the renderer's formats prints as "unrecognized" (code 0 alone is "unknown").
#pragma once

#include "core/string/RefString.h"

#include <cstdint>

// Direct3D 9 numbers for the classic formats, four-character codes as their little-endian
// value, and the renderer's own codes for what Direct3D 9 lacks.
enum SurfaceFormat : std::uint32_t {
    kSurfaceFormatUnknown = 0,
    kSurfaceFormatR8G8B8 = 20,
    kSurfaceFormatA8R8G8B8 = 21,
    kSurfaceFormatX8R8G8B8 = 22,
    kSurfaceFormatR5G6B5 = 23,
    kSurfaceFormatX1R5G5B5 = 24,
    kSurfaceFormatA1R5G5B5 = 25,
    kSurfaceFormatA4R4G4B4 = 26,
    kSurfaceFormatA8 = 28,
    kSurfaceFormatX4R4G4B4 = 30,
    kSurfaceFormatA2B10G10R10 = 31,
    kSurfaceFormatA8B8G8R8 = 32,
    kSurfaceFormatX8B8G8R8 = 33,
    kSurfaceFormatA2R10G10B10 = 35,
    kSurfaceFormatL8 = 50,
    kSurfaceFormatV8U8 = 60,
    kSurfaceFormatCustomR8G8B8A8 = 240,
    kSurfaceFormatCustomA8G8B8R8 = 241,
    kSurfaceFormatCustomB8G8R8 = 242,
    kSurfaceFormatCustomRawJpeg = 500,
    kSurfaceFormatDxt1 = 0x31545844,
    kSurfaceFormatDxt2 = 0x32545844,
    kSurfaceFormatDxt3 = 0x33545844,
    kSurfaceFormatDxt4 = 0x34545844,
    kSurfaceFormatDxt5 = 0x35545844,
    kSurfaceFormatInvalid = 0x7FFFFFFF,
};

// The name of a format code; "unrecognized" for codes outside the renderer's list.
RefString GetSurfaceFormatName(std::uint32_t format);
