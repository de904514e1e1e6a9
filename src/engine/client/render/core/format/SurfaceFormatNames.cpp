/*
 * Maps a surface format code to a readable name by scanning a constant table from the top, giving
 * a fixed text for codes that are not listed.
 */
#include "engine/client/render/core/format/SurfaceFormatNames.h"

namespace {

struct FormatNameRow {
    std::uint32_t code;
    const char* name;
};

// Covers more codes than the pixel layout table: 27 and 50 have names here, yet
// PixelFormatDescriptor::InitFromFormat returns false for them. Four-character codes store their
// first letter in the lowest byte, so 0x31545844 reads 44 58 54 31 from the low end, "DXT1". Codes
// must stay unique, since a later duplicate would never be reached.
constexpr FormatNameRow kFormatNameRows[] = {
    {0, "unknown"},
    {20, "R8G8B8"},
    {21, "A8R8G8B8"},
    {22, "X8R8G8B8"},
    {23, "R5G6B5"},
    {24, "X1R5G5B5"},
    {25, "A1R5G5B5"},
    {26, "A4R4G4B4"},
    {27, "R3G3B2"},
    {28, "A8"},
    {29, "A8R3G3B2"},
    {30, "X4R4G4B4"},
    {31, "A2B10G10R10"},
    {32, "A8G8B8R8"},
    {33, "X8G8B8R8"},
    {35, "A2R10G10B10"},
    {40, "A8P8"},
    {41, "P8"},
    {50, "L8"},
    {51, "A8L8"},
    {52, "A4L4"},
    {60, "V8U8"},
    {61, "L6V5U5"},
    {62, "X8L8V8U8"},
    {63, "Q8W8V8U8"},
    {64, "V16U16"},
    {67, "A2W10V10U10"},
    {70, "D16 lockable"},
    {71, "D32"},
    {73, "D15S1"},
    {75, "D24S8"},
    {77, "D24X8"},
    {79, "D24X4S4"},
    {80, "D16"},
    {100, "vertex data"},
    {101, "index16"},
    {102, "index32"},
    {240, "custom R8G8B8A8"},
    {241, "custom A8G8B8R8"},
    {242, "custom B8G8R8"},
    {500, "custom RAW JPEG"},
    {1000, "X8R24 typeless"},
    {1001, "G8R24 typeless"},
    {1002, "R32 typeless"},
    {1003, "R32 float"},
    {1004, "D32 float"},
    {1005, "R16 float"},
    {1006, "R16 typeless"},
    {1007, "R8 uint"},
    {1008, "A32B32G32R32 float"},
    {1009, "A16B16G16R16 float"},
    {1010, "D16 unorm"},
    {1011, "R16 unorm"},
    {1012, "S8D24"},
    {1013, "R32 uint"},
    {0x31545844, "DXT1"},
    {0x32545844, "DXT2"},
    {0x33545844, "DXT3"},
    {0x34545844, "DXT4"},
    {0x35545844, "DXT5"},
    {0x32595559, "YUY2"},
    {0x59565955, "UYVY"},
    {0x42475247, "GRGB"},
    {0x47424752, "RGBG"},
    {0x7FFFFFFF, "invalid"},
};

} // namespace

RefString GetSurfaceFormatName(std::uint32_t format)
{
    for (const FormatNameRow& row : kFormatNameRows) {
        if (row.code == format) return RefString(row.name);
    }
    // Differs from "unknown", which is the name of code 0, so the text tells an unset format from
    // a code missing in the table.
    return RefString("unrecognized");
}
