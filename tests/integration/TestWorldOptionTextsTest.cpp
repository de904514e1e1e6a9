// The options' texts in the test data: the labels, help texts and choices of the client's own
// preference items, each in the table of its item's group, which the client asks for from the
// character screen on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "core/string/NameHash.h"
#include "integration/support/TestWorldTexts.h"

namespace {

bool HasText(std::uint32_t tableKey, std::uint32_t token)
{
    const auto& texts = testworld::TestWorldTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const testworld::TestWorldText& text) {
        return text.tableKey == tableKey && text.token == token && text.pieces.size() == 1 && text.pieces[0][0] != 0;
    });
}

} // namespace

TEST(TestWorldOptionTexts, everyPreferenceItemShouldHaveItsTextsInTheTableOfItsGroup)
{
    constexpr std::uint32_t kOptions = 9, kOptionsPage = 0x1000004B;
    const struct {
        const char* what;
        std::uint32_t tableKey, token;
    } cases[] = {
        {"the master volume's fixed label", kOptions, 0x0F6B99B5},
        {"the master volume's fixed help", kOptions, 0x0B6553A0},
        {"a hashed label", kOptions, NameHash("ID_Render_TextureFiltering")},
        {"a hashed help", kOptions, NameHash("ID_Render_TextureFiltering_Help")},
        {"a numbered choice", kOptions, NameHash("ID_Render_TextureFiltering_Choice4")},
        {"a shared detail choice", kOptions, 0x0F5FA3E8},
        {"a voice item, although voice is off", kOptions, NameHash("ID_Voice_MicVolume")},
        {"the shadow map's label, in the page's table", kOptionsPage, NameHash("ID_Render_ShadowMapQuality")},
        {"the shadow map's choice, in the page's table", kOptionsPage, NameHash("ID_Render_ShadowMapQuality_Choice2")},
        {"a value name of the machine", kOptions, NameHash("ID_Option_No Output")},
        {"the graphics core", kOptions, 0x07E952D9},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(HasText(c.tableKey, c.token)) << c.what;
    const auto keys = testworld::TestWorldTextKeys();
    for (std::uint32_t key : {kOptions, kOptionsPage})
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; }))
            << "the text map names no table for key " << key;
}

// Two texts of one id in one table would leave the client one of them, whichever the table kept.
TEST(TestWorldOptionTexts, noIdShouldHaveTwoTextsInOneTable)
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    for (const testworld::TestWorldText& text : testworld::TestWorldTexts())
        EXPECT_TRUE(seen.insert({text.tableKey, text.token}).second)
            << "table key " << text.tableKey << ", id " << text.token << " twice";
}
