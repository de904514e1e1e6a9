/*
 * Checks that a window title is centred between its decorations, first as plain arithmetic over
 * window and measured widths, then on real UI elements. The parameterized cases fix what
 * ComputeTitleLayout answers; the element test then expects LayoutTitle to apply the same numbers
 * to the text and decoration.
 */
#include <gtest/gtest.h>

#include "plugin/bindings/gameplay/controls/QorinWindowTitle.h"
#include "support/gameui/GameUITestKit.h"

struct TitleCase {
    std::int32_t window;
    std::int32_t measured;
    TitleLayout expected;
};

class QorinWindowTitleTest : public ::testing::TestWithParam<TitleCase> {};

// For a 300 wide window and a text of 50, the width rises to 120, so textX is (300 - 120) / 2 =
// 90; the decoration starts 40 before it and is 80 wider.
TEST_P(QorinWindowTitleTest, placesTheTitleAndItsDecorationsCentred)
{
    const TitleCase& c = GetParam();
    const TitleLayout layout = ComputeTitleLayout(c.window, c.measured);
    EXPECT_EQ(layout.textX, c.expected.textX);
    EXPECT_EQ(layout.textWidth, c.expected.textWidth);
    EXPECT_EQ(layout.decorationX, c.expected.decorationX);
    EXPECT_EQ(layout.decorationWidth, c.expected.decorationWidth);
}

INSTANTIATE_TEST_SUITE_P(Widths, QorinWindowTitleTest,
                         ::testing::Values(TitleCase{300, 50, {90, 120, 50, 200}},   // at least 120
                                           TitleCase{200, 300, {70, 60, 30, 140}},   // at most the width less 140
                                           TitleCase{500, 200, {150, 200, 110, 280}},
                                           // Narrower than 140: an empty title, never a negative width.
                                           TitleCase{100, 50, {50, 0, 10, 80}}, TitleCase{0, 0, {0, 0, -40, 80}}));

TEST(QorinWindowTitleElementTest, layoutTitleMovesTheTextAndTheDecorationsOfTheWindow)
{
    gameuitest::GameUIElementWorld world;
    UIElement* window = world.Plain(0x900, 0, 0, 100, 80);
    UIElement* container = world.Plain(kTitleContainerElement, 0, 0, 100, 20, window);
    UIElement* text = world.Plain(0x901, 5, 3, 40, 12, container);
    UIElement* decoration = world.Plain(kTitleDecorationElements[0], 7, 2, 10, 16, window);
    // The window is 100 wide, so the text gets width 0 at 50 and the decoration 80 at 10. Heights
    // and tops must stay as built.
    LayoutTitle(window, 60);
    EXPECT_EQ(text->GetWidth(), 0);
    EXPECT_EQ(text->GetLayoutRect().left, 50);
    EXPECT_EQ(text->GetHeight(), 12);
    EXPECT_EQ(decoration->GetLayoutRect().left, 10);
    EXPECT_EQ(decoration->GetWidth(), 80);
    EXPECT_EQ(decoration->GetLayoutRect().top, 2);
    // A null window must be accepted without a crash.
    LayoutTitle(nullptr, 60);
}
