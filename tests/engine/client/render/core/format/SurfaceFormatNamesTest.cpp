/*
 * Checks the text printed for surface format codes by running one parameterised test over a table
 * of code and name pairs. The table mixes small numeric codes, four-character codes and values
 * that match nothing, so both the lookup and its fallback names are pinned. A changed name or a
 * newly listed code needs its row here changed too.
 */
#include "engine/client/render/core/format/SurfaceFormatNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormatNameCase {
    std::uint32_t code;
    const char* name;
};

class SurfaceFormatNameTest : public testing::TestWithParam<FormatNameCase> {};

TEST_P(SurfaceFormatNameTest, printsTheListedName)
{
    // The left side is built into a std::string so that EXPECT_EQ compares characters; two char
    // pointers would be compared by address. The copy is made within the same expression, while
    // the returned name object still lives.
    EXPECT_EQ(std::string(GetSurfaceFormatName(GetParam().code).CStr()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Codes, SurfaceFormatNameTest,
                         testing::Values(FormatNameCase{0, "unknown"}, FormatNameCase{21, "A8R8G8B8"},
                                         FormatNameCase{32, "A8G8B8R8"}, FormatNameCase{70, "D16 lockable"},
                                         FormatNameCase{80, "D16"}, FormatNameCase{101, "index16"},
                                         FormatNameCase{242, "custom B8G8R8"}, FormatNameCase{500, "custom RAW JPEG"},
                                         FormatNameCase{1013, "R32 uint"}, FormatNameCase{0x31545844, "DXT1"},
                                         FormatNameCase{0x35545844, "DXT5"}, FormatNameCase{0x59565955, "UYVY"},
                                         FormatNameCase{0x47424752, "RGBG"}, FormatNameCase{0x7FFFFFFF, "invalid"},
                                         // Codes between listed ones are not "unknown": that name belongs to 0 alone.
                                         FormatNameCase{34, "unrecognized"}, FormatNameCase{36, "unrecognized"},
                                         FormatNameCase{39, "unrecognized"}, FormatNameCase{1014, "unrecognized"},
                                         FormatNameCase{0x36545844, "unrecognized"},
                                         FormatNameCase{0xFFFFFFFF, "unrecognized"}));

} // namespace
