/*
 * Checks a player progress bar with two overlays, and the comparison functions that sort list
 * elements, against tables of cases. The fixture defines the properties used and answers two
 * script calls from its own members, so a test steers the bar by changing those members or the
 * player's amounts and then calling Refresh. Results are read back as fill values and state ids.
 * The comparison test needs no player or script answer: it builds bare elements under the root and
 * checks only the sign of what a function returns.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/InterpValue.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"
#include "support/script/ScriptStubProbe.h"

namespace progress_lists_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x0200000000000071ull;

class ProgressAndLists : public EntityUIWorld {
protected:
    // The base SetUp runs first, then the property types are registered, so that they are known
    // before a test builds an element or sets a value.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {PlayerProgressBar::kAmountA, PlayerProgressBar::kAmountB})
            DefineProperty(id, PropertyType::Int64);
        DefineProperty(PlayerProgressBar::kFlag, PropertyType::Bool);
        DefineProperty(PlayerProgressBar::kFill, PropertyType::Float);
        DefineProperty(0x10003B32, PropertyType::StringInfo);
        DefineProperty(0x10001572, PropertyType::StringInfo);
        DefineProperty(0x10000243, PropertyType::Enum);
        // The lambda reads the members when it runs, not when it is installed, so a test can
        // change fraction or total between two refreshes and the next call answers with the new
        // value. Ids other than these two leave results as they were.
        scripts.duringCall = [this] {
            if (scripts.calledId == 0x01850007) scripts.results = {InterpValue::MakeFloat(fraction)};
            // A 64-bit answer takes two 32-bit slots, low half first: a total of 100 is sent as
            // 100 and then 0.
            if (scripts.calledId == 0x018500E2)
                scripts.results = {InterpValue::Make(static_cast<std::uint32_t>(total), InterpTag::Int64),
                                   InterpValue::Make(static_cast<std::uint32_t>(total >> 32), InterpTag::Int64)};
        };
    }

    static float Fill(UIElement* element)
    {
        // Starts at -1, which no case expects, so a read that leaves the variable alone fails the
        // comparison instead of passing as an empty bar.
        float fill = -1.0f;
        element->GetFloatProperty(PlayerProgressBar::kFill, fill);
        return fill;
    }

    ScriptCallRecorder scripts;
    float fraction = 0.5f;
    std::int64_t total = 0;
};

// The overlays are cumulative: the first ends at the script's fraction plus a / total, and the
// second adds b / total to that. With 0.5 and a total of 100, amounts 10 and 20 give 0.6 and 0.8.
// An amount of zero leaves its own overlay at 0, as in the third case, where the second still
// reaches 0.5 + 0.2 = 0.7. A total of zero empties both overlays, yet the pending amount still
// selects the pending state.
TEST_F(ProgressAndLists, theProgressBarStacksThePendingAmountsAsSharesOfTheTotal)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    ElementDesc desc = Desc(0x100, PlayerProgressBar::kClassId);
    desc.AddChild(Desc(PlayerProgressBar::kFirstOverlay, 17));
    desc.AddChild(Desc(PlayerProgressBar::kSecondOverlay, 17));
    uitest::AddStates(desc, {PlayerProgressBar::kPendingState, PlayerProgressBar::kPendingFlaggedState,
                             PlayerProgressBar::kIdleState, PlayerProgressBar::kIdleFlaggedState});
    auto* bar = Build<PlayerProgressBar>(desc);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFirstOverlay(), nullptr);
    struct Case {
        std::int64_t a, b, total;
        float first, second;
        StateID state;
    } cases[] = {{0, 0, 100, 0.0f, 0.0f, 11},
                 {10, 0, 0, 0.0f, 0.0f, PlayerProgressBar::kPendingState},
                 {0, 20, 100, 0.0f, 0.7f, PlayerProgressBar::kPendingState},
                 {10, 20, 100, 0.6f, 0.8f, PlayerProgressBar::kPendingState}};
    for (const Case& c : cases) {
        total = c.total;
        SetInt64(player, PlayerProgressBar::kAmountA, c.a);
        SetInt64(player, PlayerProgressBar::kAmountB, c.b);
        bar->Refresh();
        EXPECT_FLOAT_EQ(Fill(bar), 0.5f);
        EXPECT_FLOAT_EQ(Fill(bar->GetFirstOverlay()), c.first) << c.a << " " << c.b << " " << c.total;
        EXPECT_FLOAT_EQ(Fill(bar->GetSecondOverlay()), c.second) << c.a << " " << c.b << " " << c.total;
        EXPECT_EQ(bar->GetState(), c.state);
    }
    // The last case left amounts pending, so the flag alone moves the bar to the flagged pending
    // state, with no Refresh in between.
    gameuitest::GameUIEntityWorld::SetBool(player, PlayerProgressBar::kFlag, true);
    EXPECT_EQ(bar->GetState(), PlayerProgressBar::kPendingFlaggedState);
    // Fractions above 1 or below 0 are ignored rather than clamped: the bar stays at 0.5 and does
    // not go to 1 or 0.
    for (float outside : {1.2f, -0.1f}) {
        fraction = outside;
        bar->Refresh();
        EXPECT_FLOAT_EQ(Fill(bar), 0.5f) << "a fraction of " << outside << " changes nothing";
    }
}

TEST_F(ProgressAndLists, theSortableListComparisonsFollowTheirTable)
{
    UIElement* root = ui->World().Root();
    auto item = [&](std::uint32_t order, const char16_t* search) {
        UIElement* element = ui->World().Build(Desc(0, 14), root);
        element->SetEnumProperty(0x10000243, order);
        element->SetStringInfoProperty(0x10003B32, EntityText(search));
        return element;
    };
    UIElement* a = item(2, u"apple");
    UIElement* b = item(3, u"BANANA");
    UIElement* c = item(3, u"Apple");
    // Gets neither an order nor a string, to show where an element without the compared property
    // sorts.
    UIElement* bare = ui->World().Build(Desc(0, 14), root);
    auto* textA = static_cast<UIElement_Text*>(ui->World().Build(Desc(0, 16), root));
    auto* textB = static_cast<UIElement_Text*>(ui->World().Build(Desc(0, 16), root));
    textA->SetLiteralText(RefWString(u"Zed"));
    textB->SetLiteralText(RefWString(u"alpha"));
    // The string rows ignore case: "apple" equals "Apple" and comes before "BANANA", and "Zed"
    // comes after "alpha", although plain character codes would reverse both orders. A null on
    // either side gives -1, so swapping the arguments does not flip the sign there.
    struct Case {
        int (*compare)(const UIElement*, const UIElement*);
        const UIElement *x, *y;
        int sign;
    } cases[] = {
        {&CompareByOrderProperty, b, c, 0},       {&CompareByOrderProperty, a, b, -1},
        {&CompareByOrderProperty, b, a, 1},       {&CompareByOrderProperty, nullptr, a, -1},
        {&CompareByOrderProperty, a, nullptr, -1}, {&CompareByOrderProperty, bare, a, -1},
        {&CompareItemStringProperty3B32, a, c, 0},    {&CompareItemStringProperty3B32, a, b, -1},
        {&CompareItemStringProperty3B32, bare, a, -1}, {&CompareItemStringProperty3B32, nullptr, a, -1},
        {&CompareElementsBySortText, a, b, 0},    {&CompareItemText, textA, textB, 1},
        {&CompareItemText, textB, textA, -1},         {&CompareItemText, a, textA, -1},
        {&CompareItemText, textA, nullptr, -1},
    };
    int row = 0;
    for (const Case& k : cases) {
        const int result = k.compare(k.x, k.y);
        // Reduces the result to -1, 0 or 1, since only its sign matters: 7 becomes 1.
        EXPECT_EQ((result > 0) - (result < 0), k.sign) << "row " << row;
        ++row;
    }
}

} // namespace progress_lists_test
