// A bitmap font for test data sets: the font record (data type 76) and its glyph page (a
// surface of alpha coverage), drawn from a small built-in 5×7 face at twice its size, so
// that a picture of the interface shows legible text without any font file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testsupport {

struct BitmapFontFiles {
    datfiletest::BuildFile font; // a general file (data type 76)
    datfiletest::BuildFile page; // a surface file (data type 5)
};

// Every printable character of ASCII, small letters with their own glyphs; both files empty
// (with a test failure) when a record does not write.
BitmapFontFiles WriteBitmapFont(DID font, DID page, std::uint32_t dataVersion);

// Whether the font has a glyph of the character (a text of the test data uses no other).
bool BitmapFontHolds(char16_t character);

// The width of a line of the text in the font, in pixels: each glyph's width and its two bearings.
int BitmapFontTextWidth(const std::u16string& text);

// The height of a line of the font, in pixels.
constexpr std::uint32_t kBitmapFontLineHeight = 18;

} // namespace testsupport
