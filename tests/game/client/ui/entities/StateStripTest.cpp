/*
 * Checks that a StateStrip turns a packed 32-bit value into one state per item, four bits each,
 * and that a CounterPanel fills such a strip from its scripts and from notices. StripDesc builds
 * the strip's description and the item layout it creates items from; the strip tests build it
 * alone, while the panel tests place it inside a panel. Panel tests run once with a script double
 * and once with the built-in scripts over recorded game calls.
 */
#include "EntityWindowFixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/lists/CounterPanel.h"
#include "game/client/ui/entities/lists/StateStrip.h"
#include "support/script/ScriptStubProbe.h"

namespace entity_window_test {

constexpr DID kItemLayout = 0x21000500;
constexpr UIElementID kStateChild = 0x7D01;

class StateStripTest : public EntityWindowFixture {
protected:
    // A strip at x whose items (20 wide) show the state of nibbles 1, 2 and 3 in their child.
    StateStrip* Strip(std::int32_t x, std::int32_t width, bool rightAlign)
    {
        return dynamic_cast<StateStrip*>(world.Build(StripDesc(x, width, rightAlign)));
    }
    // Besides returning the description, this defines the properties and adds the item layout, so
    // it has to run before the strip is built, and each test goes through it once.
    ElementDesc StripDesc(std::int32_t x, std::int32_t width, bool rightAlign)
    {
        Define({{StateStrip::kRightAlign, PropertyType::Bool},
                {StateStrip::kStateElementId, PropertyType::Enum},
                {StateStrip::kNibbleStates, PropertyType::Array},
                {StateStrip::kNibbleKey, PropertyType::Enum},
                {StateStrip::kNibbleState, PropertyType::Enum},
                {0x7A61, PropertyType::Struct},
                {0x7A62, PropertyType::Struct},
                {listprop::kTemplates, PropertyType::Array},
                {listprop::kTemplateLayout, PropertyType::UInt32},
                {listprop::kTemplateId, PropertyType::Enum},
                {listprop::kRows, PropertyType::Int}});
        ElementDesc item = MakeDesc(0x7D00, 14, 0, 0, 20, 10);
        ElementDesc shows = MakeDesc(kStateChild, 14, 0, 0, 10, 10);
        // The child's states are 0x50 plus the nibble, so a state read back by Shown tells
        // directly which nibble the item was given: 0x52 means 2.
        AddStates(shows, {0x50, 0x51, 0x52, 0x53});
        item.AddChild(shows);
        PropertyValue id(StateStrip::kStateElementId);
        id.SetEnum(kStateChild);
        // The state element and the nibble map are set on the item, not on the strip, so each item
        // created from the layout brings its own.
        item.properties.Insert(StateStrip::kStateElementId, id);
        PropertyValue map(StateStrip::kNibbleStates);
        for (std::uint32_t nibble : {0u, 1u, 2u, 3u})
            map.Append(Bag(0x7A61, {Value(StateStrip::kNibbleKey, &PropertyValue::SetEnum, nibble),
                                    Value(StateStrip::kNibbleState, &PropertyValue::SetEnum, 0x50 + nibble)}));
        item.properties.Insert(StateStrip::kNibbleStates, map);
        m_layouts.Add(kItemLayout)->AddElement(item);
        ElementDesc desc = MakeDesc(0x7D10, StateStrip::kClassId, x, 0, width, 10);
        PropertyValue templates(listprop::kTemplates);
        // The strip creates its items from this template: the layout to load and the id of the
        // element in it, 0x7D00.
        templates.Append(Bag(0x7A62, {Value(listprop::kTemplateLayout, &PropertyValue::SetUInt, kItemLayout),
                                      Value(listprop::kTemplateId, &PropertyValue::SetEnum, 0x7D00u)}));
        desc.properties.Insert(listprop::kTemplates, templates);
        // One row: the items side by side.
        PropertyValue rows(listprop::kRows);
        rows.SetInt(1);
        desc.properties.Insert(listprop::kRows, rows);
        if (rightAlign) {
            PropertyValue flag(StateStrip::kRightAlign);
            flag.SetBool(true);
            desc.properties.Insert(StateStrip::kRightAlign, flag);
        }
        return desc;
    }
    static std::vector<StateID> Shown(StateStrip* strip)
    {
        std::vector<StateID> states;
        // Reads the states in item order, so position i of the result belongs to nibble i.
        for (std::int32_t i = 0; i < strip->GetItemCount(); ++i)
            states.push_back(strip->GetItem(i)->FindDescendant(kStateChild)->GetState());
        return states;
    }

    LayoutTable m_layouts;
};

TEST_F(StateStripTest, eachItemShowsTheStateOfItsNibble)
{
    StateStrip* strip = Strip(0, 100, false);
    ASSERT_NE(strip, nullptr);
    strip->SetCount(3);
    ASSERT_EQ(strip->GetItemCount(), 3);
    // Item 0 takes the lowest four bits, so 0x321 reads 1, 2, 3 from left to right and not in the
    // order the digits are written.
    strip->SetPackedValue(0x321);
    EXPECT_EQ(Shown(strip), (std::vector<StateID>{0x51, 0x52, 0x53}));
    // Shrinking to two items must not need a new SetPackedValue: the strip applies the value it
    // holds to the items that remain.
    strip->SetCount(2);
    EXPECT_EQ(Shown(strip), (std::vector<StateID>{0x51, 0x52})) << "a new count keeps the packed value";
}

TEST_F(StateStripTest, itemsBeyondTheEighthReadNibbleZero)
{
    // Index 7 shifts by 28 and gives the top digit, 8. Index 8 would shift by 32, which C++ leaves
    // undefined for a 32-bit value, so any index past 7 has to be answered with 0 without
    // shifting.
    EXPECT_EQ(StateStrip::NibbleAt(0x87654321, 7), 8u);
    EXPECT_EQ(StateStrip::NibbleAt(0x87654321, 8), 0u);
    EXPECT_EQ(StateStrip::NibbleAt(0xFFFFFFFF, 31), 0u);
    // Wide enough for ten items of 20, which take 200.
    StateStrip* strip = Strip(0, 400, false);
    ASSERT_NE(strip, nullptr);
    strip->SetCount(10);
    // All eight nibbles are 1, so item 7 shows 0x51, while items 8 and 9 have no bits left and
    // show 0x50, the state of nibble 0.
    strip->SetPackedValue(0x11111111);
    const std::vector<StateID> shown = Shown(strip);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[7], 0x51u);
    EXPECT_EQ(shown[8], 0x50u);
    EXPECT_EQ(shown[9], 0x50u);
}

TEST_F(StateStripTest, aRightAlignedStripKeepsItsRightEdge)
{
    StateStrip* strip = Strip(101, 100, true); // right edge 200
    ASSERT_NE(strip, nullptr);
    strip->SetCount(3); // 60 wide
    EXPECT_EQ(strip->GetLayoutRect().left, 140);
}

// The counter panel's scripts: a count, whether it shows, and the packed states.
class CounterScripts final : public EntityWindowScripts {
public:
    std::uint32_t CounterCount() override { return count; }
    // Fixed at true, so in the test with this double a hidden panel is due to the count.
    bool CounterShown() override { return true; }
    // The digits run opposite to the 0x321 that the notice carries later, so the strip's order
    // tells which of the two sources filled it.
    std::uint32_t CounterStates() override { return 0x123; }
    std::uint32_t count = 0;
};

// A counter panel around the strip: its state element shows state 0x60 + count for counts 1 to 3.
class CounterPanelTest : public StateStripTest {
protected:
    static constexpr UIElementID kStateElement = 0x7D21;

    // The panel's properties are defined here, the strip's own when Panel calls StripDesc.
    void SetUp() override
    {
        StateStripTest::SetUp();
        Define({{CounterPanel::kStateElementProperty, PropertyType::Enum},
                {CounterPanel::kStateMap, PropertyType::Array},
                {CounterPanel::kStateCount, PropertyType::Int},
                {CounterPanel::kStateId, PropertyType::Enum},
                {0x7A63, PropertyType::Struct}});
        SetEntityWindowScripts(&scripts);
    }
    // Also runs after the test that has already gone back to the built-in scripts; clearing twice
    // does no harm.
    void TearDown() override { SetEntityWindowScripts(nullptr); }
    CounterPanel* Panel()
    {
        ElementDesc desc = MakeDesc(0x7D20, CounterPanel::kClassId, 0, 0, 200, 40);
        PropertyValue id(CounterPanel::kStateElementProperty);
        id.SetEnum(kStateElement);
        desc.properties.Insert(CounterPanel::kStateElementProperty, id);
        PropertyValue map(CounterPanel::kStateMap);
        // Counts 1 to 3 map to 0x61 to 0x63, the states given to the state element below; there is
        // no entry for 0.
        for (std::int32_t count : {1, 2, 3})
            map.Append(Bag(0x7A63, {Value(CounterPanel::kStateCount, &PropertyValue::SetInt, count),
                                    Value(CounterPanel::kStateId, &PropertyValue::SetEnum,
                                          static_cast<std::uint32_t>(0x60 + count))}));
        desc.properties.Insert(CounterPanel::kStateMap, map);
        ElementDesc strip = StripDesc(0, 100, false);
        // Replaces the id from StripDesc, since the panel looks for its strip under kStripId.
        strip.elementId = CounterPanel::kStripId;
        desc.AddChild(strip);
        desc.AddChild(MakeDesc(CounterPanel::kItemSlotId, 14, 100, 0, 20, 20));
        ElementDesc state = MakeDesc(kStateElement, 14, 120, 0, 20, 20);
        AddStates(state, {0x61, 0x62, 0x63});
        desc.AddChild(state);
        return dynamic_cast<CounterPanel*>(world.Build(desc));
    }

    CounterScripts scripts;
};

TEST_F(CounterPanelTest, aCountOfZeroHidesThePanelAndEmptiesTheStrip)
{
    CounterPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetStrip(), nullptr);
    EXPECT_FALSE(panel->IsVisible()) << "hidden until a count arrives";
    scripts.count = 3;
    // The notice carries 0, yet the panel ends up at state 0x63, that of count 3: it takes the
    // count from the scripts and uses the notice as a signal to ask again.
    ECM_Game47::SendNotice_100002B6(0);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->GetStateElement()->GetState(), 0x63u);
    EXPECT_EQ(Shown(panel->GetStrip()), (std::vector<StateID>{0x53, 0x52, 0x51})) << "the scripts' packed states";
    // This notice carries the packed value itself, so the strip changes although the scripts still
    // answer 0x123.
    ECM_Game47::SendNotice_100002B7(0x321);
    EXPECT_EQ(Shown(panel->GetStrip()), (std::vector<StateID>{0x51, 0x52, 0x53}));
    // The count drops without any call to the panel, so the notice that follows is what hides it
    // and removes the items.
    scripts.count = 0;
    ECM_Game47::SendNotice_100002B6(0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetStrip()->GetItemCount(), 0);
}

// With the built-in scripts the panel shows exactly when the game's shown call answers true, and
// its strip takes the packed states the game hands back.
TEST_F(CounterPanelTest, theBuiltInScriptsShowThePanelWhenTheGameSaysSo)
{
    // Undoes what SetUp installed, and must come before Panel so that the panel never sees the
    // double.
    SetEntityWindowScripts(nullptr);
    ScriptCallRecorder game;
    std::uint32_t shown = 0;
    // Runs during each script call and picks the answer by the id being called: 3 for the count,
    // shown for visibility and 0x321 for the states. Other calls get 0. It captures shown by
    // reference, so the loop below can change the answer between notices.
    game.duringCall = [&] {
        std::uint32_t answer = 0;
        if (game.calledId == game_script_calls::kInvokeScript_08E0_0001) answer = 3;
        if (game.calledId == game_script_calls::kInvokeScript_08E0_0008) answer = shown;
        if (game.calledId == game_script_calls::kInvokeScript_08E0_0007) answer = 0x321;
        game.results = {InterpValue::Make(answer, InterpTag::Int)};
    };
    CounterPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The sequence 1, 0, 1 covers hiding and showing again. The count stays 3 throughout, so
    // unlike a count of 0, a hidden panel here keeps its state and its three strip items.
    for (std::uint32_t says : {1u, 0u, 1u}) {
        shown = says;
        ECM_Game47::SendNotice_100002B6(0);
        EXPECT_EQ(panel->IsVisible(), says != 0) << "the game says " << says;
        EXPECT_EQ(panel->GetStateElement()->GetState(), 0x63u);
        EXPECT_EQ(Shown(panel->GetStrip()), (std::vector<StateID>{0x51, 0x52, 0x53}));
    }
}

} // namespace entity_window_test
