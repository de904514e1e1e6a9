#include "game/client/ui/roots/gameplay/GamePlayUIStaticData.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uitext/TextTestSupport.h"

// A text fitted to a width takes that width and exactly the height of its wrapped lines, taller
// or shorter than it was; an empty text fits to no height at all.
TEST(FitTextHeight, theTextTakesTheWidthAndTheHeightOfItsWrappedLines)
{
    struct Case {
        const char16_t* text;
        std::int32_t width, startHeight, height;
    };
    // Ten glyphs a row at 60 pixels.
    const Case cases[] = {
        {u"short", 60, 100, texttest::kLineHeight},
        {u"aaaa bbbb cccc dddd eeee", 60, 5, 3 * texttest::kLineHeight},
        {u"aaaa bbbb cccc dddd eeee", 200, 50, texttest::kLineHeight},
        {u"", 60, 40, 0},
    };
    gameuitest::GameUIElementWorld ui;
    Font* font = texttest::MakeFixedFont();
    UIElementID id = 0x7100;
    for (const Case& c : cases) {
        UIElement_Text* text = ui.Text(id++, nullptr);
        ASSERT_NE(text, nullptr);
        text->SetFormatFont(0, font);
        text->SetLiteralText(RefWString(c.text));
        text->SetSize(300, c.startHeight);
        FitTextHeight(c.width, *text);
        EXPECT_EQ(text->GetWidth(), c.width) << static_cast<int>(id);
        EXPECT_EQ(text->GetHeight(), c.height) << static_cast<int>(id);
    }
    font->Release();
}
