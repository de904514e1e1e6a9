/*
 * Builds the two data files of a test font from one table of letter shapes. It paints each shape
 * into a square of a blank page, then fills a font record whose glyphs point back at those
 * squares. The table's order is what ties the two halves together: both loops count slots from
 * zero over the same table, and the slot number alone decides the square.
 */
#include "integration/support/FontWriter.h"

#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/font/Font.h"
#include "integration/support/TextureWriter.h"

namespace testsupport {

namespace {

constexpr std::uint32_t kFormatA8 = 28;
constexpr int kRows = 7;
constexpr int kScale = 2;
// A drawn glyph covers 10 by 14 pixels of its square, so 6 columns and 2 rows stay blank before
// the next one.
constexpr int kCell = 16; // a glyph's square on the page
constexpr int kPerRow = 8;
constexpr std::uint32_t kPageSize = 128;

// Five bits a row, the highest bit the leftmost pixel.
struct FaceGlyph {
    char character;
    std::array<std::uint8_t, kRows> rows;
};

// An entry's index is its slot on the page. Capitals also yield the record of their small letter,
// so an entry for a small letter would give that character a second record.
constexpr FaceGlyph kFace[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
    {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
    {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0, 0x04}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0, 0x04}},
};

// Only the place on the page depends on the slot; the measures are the same for every glyph. Slot
// 9, the letter I, lies in column 1 of row 1, so pageX and pageY are both 16.
GlyphRecord RecordAt(std::uint16_t character, int slot)
{
    GlyphRecord glyph;
    glyph.character = character;
    glyph.width = 5 * kScale;
    glyph.height = kRows * kScale;
    glyph.leftBearing = 1;
    glyph.rightBearing = 1;
    glyph.verticalOffset = 2;
    glyph.pageX = static_cast<std::uint16_t>((slot % kPerRow) * kCell);
    glyph.pageY = static_cast<std::uint16_t>((slot / kPerRow) * kCell);
    return glyph;
}

} // namespace

BitmapFontFiles WriteBitmapFont(DID font, DID page, std::uint32_t dataVersion)
{
    // Eight squares of 16 fill the 128 pixels of a row exactly, and the 42 shapes fit the 64
    // squares.
    static_assert(kPerRow * kCell <= int{kPageSize} && std::size(kFace) <= (kPageSize / kCell) * kPerRow,
                  "the page holds the face");
    BitmapFontFiles files;
    auto* image = new Surface();
    image->SetDID(page);
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (image->Init(kPageSize, kPageSize, kFormatA8, 0) && image->Lock(nullptr, 0, &pitch, &bits) && bits != nullptr) {
        // Rows lie a pitch apart, which need not equal the page's width, so each is cleared by
        // itself. The drawing below writes lit pixels only and relies on the rest being zero.
        for (std::uint32_t y = 0; y < kPageSize; ++y)
            std::memset(bits + std::size_t{y} * static_cast<std::uint32_t>(pitch), 0, kPageSize);
        int slot = 0;
        for (const FaceGlyph& glyph : kFace) {
            // Each bit becomes a block of 2 by 2 pixels: columns 0 and 1 read bit 4, columns 8 and
            // 9 read bit 0. The top row of L, 0x10, therefore lights just its two leftmost
            // columns.
            const int left = (slot % kPerRow) * kCell, top = (slot / kPerRow) * kCell;
            for (int row = 0; row < kRows * kScale; ++row)
                for (int column = 0; column < 5 * kScale; ++column)
                    if ((glyph.rows[static_cast<std::size_t>(row / kScale)] >> (4 - column / kScale)) & 1)
                        bits[std::size_t(top + row) * static_cast<std::uint32_t>(pitch) + std::size_t(left + column)] =
                            0xFF;
            ++slot;
        }
        image->Unlock();
        files.page = RecordFile(*image, dataVersion);
    } else {
        // The page's file then stays as constructed, while the font record below is still built.
        ADD_FAILURE() << "the glyph page " << std::hex << page << " was not made";
    }
    image->Release();

    auto* record = new Font();
    record->SetDID(font);
    record->lineHeight = kBitmapFontLineHeight;
    record->baseline = kRows * kScale;
    record->pageId = page;
    int slot = 0;
    for (const FaceGlyph& glyph : kFace) {
        // Going through an unsigned byte keeps a character above 0x7F from being sign-extended
        // into a wrong 16-bit code.
        record->glyphs.push_back(RecordAt(static_cast<std::uint8_t>(glyph.character), slot));
        // The small letter shares its capital's slot: both A and a point at slot 1, at 16,0 on the
        // page.
        if (glyph.character >= 'A' && glyph.character <= 'Z')
            record->glyphs.push_back(RecordAt(static_cast<std::uint16_t>(glyph.character - 'A' + 'a'), slot));
        ++slot;
    }
    files.font = RecordFile(*record, dataVersion);
    record->Release();
    return files;
}

} // namespace testsupport
