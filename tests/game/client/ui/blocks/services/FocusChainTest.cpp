// The Tab order: forward and backward with wrapping, entries the layout lacks passed over, and
// elements outside the root or the chain left alone.
#include <gtest/gtest.h>

#include "game/client/ui/blocks/services/element/FocusChain.h"
#include "support/gameui/GameUITestKit.h"

namespace {

TEST(FocusChain, theFocusMovesOnWrappingAndPassesOverMissingEntries)
{
    gameuitest::GameUIElementWorld ui;
    UIElement* root = ui.Plain(0x6901, 0, 0, 100, 100);
    UIElement* a = ui.Plain(0x6902, 0, 0, 10, 10, root);
    UIElement* b = ui.Plain(0x6903, 0, 0, 10, 10, root);
    UIElement* c = ui.Plain(0x6904, 0, 0, 10, 10, root);
    UIElement* outside = ui.Plain(0x6905, 0, 0, 10, 10);
    FocusChain chain;
    chain.SetElements(root, {a, nullptr, b, outside, c});
    struct Case {
        UIElement* from;
        bool backwards;
        UIElement* to;
    };
    for (const Case& step : {Case{a, false, b}, Case{b, false, c}, Case{c, false, a}, Case{a, true, c}, Case{b, true, a},
                             Case{outside, false, nullptr}})
        EXPECT_EQ(chain.FocusNext(step.from, step.backwards), step.to);
    EXPECT_FALSE(chain.Contains(outside));
    FocusChain lone;
    lone.SetElements(root, {a});
    EXPECT_EQ(lone.FocusNext(a), nullptr);
}

} // namespace
