// The texts the test world's string tables give its windows: each well formed, and each drawn by
// the test data's bitmap font, character by character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "integration/support/FontWriter.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTexts.h"

TEST(TestWorldWindowTexts, everyTextShouldHoldItsVariablesAndOnlyCharactersTheFontDraws)
{
    for (const testworld::TestWorldText& text : testworld::TestWorldTexts()) {
        EXPECT_EQ(text.pieces.size(), text.variables.size() + 1)
            << "table key " << text.tableKey << ", id " << text.token << ": a piece around each variable";
        for (const char16_t* piece : text.pieces)
            for (const char16_t* c = piece; *c != 0; ++c)
                EXPECT_TRUE(testsupport::BitmapFontHolds(*c))
                    << "table key " << text.tableKey << ", id " << text.token << ": character " << int{*c};
    }
    // The font draws the characters a player reads, small letters and punctuation among them.
    for (char16_t c : std::u16string(u"Hello, world; (a/b) [x] <y> {z} 100% #1 @ ~ ^ | \\ _ ` ' \" = + * & $"))
        EXPECT_TRUE(testsupport::BitmapFontHolds(c)) << int{c};
    EXPECT_FALSE(testsupport::BitmapFontHolds(u'\u00E9'));
}

// Every literal text the test world's layouts give an element fits the element as the data's
// font draws it: on one line, or on the lines the element's height holds (a label wraps at its
// width). A text wider than its control is cut at the control's edge.
TEST(TestWorldWindowTexts, everyLiteralTextShouldFitItsControlInTheDatasFont)
{
    (void)testworld::TestWorldLayout();
    const std::vector<testworld::LiteralTextPlace>& places = testworld::LiteralTextPlaces();
    ASSERT_FALSE(places.empty());
    for (const testworld::LiteralTextPlace& place : places) {
        if (place.width <= 0 || place.text.empty()) continue; // sized by its content or its parent
        const int lines = std::max(1, place.height / static_cast<int>(testsupport::kBitmapFontLineHeight));
        const int width = testsupport::BitmapFontTextWidth(place.text);
        std::string text(place.text.begin(), place.text.end());
        EXPECT_LE(width, place.width * lines) << "element 0x" << std::hex << place.id << std::dec << " (" << place.width
                                              << " by " << place.height << "): \"" << text << "\" is " << width
                                              << " pixels wide";
    }
}
