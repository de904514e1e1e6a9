// The texts the test world's string tables give its windows: each well formed, and each drawn by
// the test data's bitmap font, character by character.
#include <gtest/gtest.h>

#include <string>

#include "integration/support/FontWriter.h"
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
