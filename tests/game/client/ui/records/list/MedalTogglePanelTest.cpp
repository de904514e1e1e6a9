// The medal toggle page: toggles ticked while their property is false, a click that asks in one
// dialog at a time for the opposite value, the accepted answer announced to every page, and
// declined or foreign answers that change nothing.
#include "../../blocks/stats/StatViewsFixture.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/records/list/MedalTogglePanel.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace statviews_test {

namespace rp = recordpanels;

// Builds a page of two toggle rows for a local player whose two properties start with opposite
// values, so each test has one ticked and one unticked toggle at hand. Tests drive the page
// through Click and through dialog notices, then read it back with Ticked and RowState.
class MedalTogglePanelTest : public StatViews {
protected:
    static constexpr PropertyID kFirst = 0x7E01, kSecond = 0x7E02;
    static constexpr UIElementID kFirstButton = 0x7E11, kSecondButton = 0x7E12, kFirstRow = 0x7E21, kSecondRow = 0x7E22;
    using P = rp::MedalTogglePanel;

    void SetUp() override
    {
        StatViews::SetUp();
        Define({{P::kIconList, PropertyType::Array}, {P::kIconKey, PropertyType::Enum}, {P::kIconElement, PropertyType::Enum},
                {P::kToggleList, PropertyType::Array}, {P::kToggleProperty, PropertyType::Enum}, {P::kTicked, PropertyType::Bool},
                {kFirst, PropertyType::Bool}, {kSecond, PropertyType::Bool}, {0x517, PropertyType::Enum},
                {0x472, PropertyType::StringInfo}, {0x11C, PropertyType::Bool}, {0x7E90, PropertyType::Struct}});
        // Dialogs are reset here and again in TearDown, so a test starts with none open whatever
        // the one before it left behind.
        ResetUIDialogs();
        player = entities.Make(0x0200000000000071ull);
        entities.SetLocalPlayer(player);
        // Both values must be in place before Make: the first test reads the ticks straight after
        // the build, with no refresh in between.
        gameuitest::GameUIEntityWorld::SetBool(player, kFirst, false);
        gameuitest::GameUIEntityWorld::SetBool(player, kSecond, true);
    }
    void TearDown() override
    {
        ResetUIDialogs();
        StatViews::TearDown();
    }
    // Yields nullptr when the built root is not a MedalTogglePanel, which is why the first test
    // asserts on it before using it.
    P* Make()
    {
        ElementDesc desc = MakeDesc(0x7E00, P::kClassId, 0, 0, 200, 100);
        // One icon entry, whose element the page does not hold.
        desc.properties.Set(Array(P::kIconList, {Bag(0x7E90, {Value(P::kIconKey, &PropertyValue::SetEnum, std::uint32_t{1}),
                                                              Value(P::kIconElement, &PropertyValue::SetEnum, std::uint32_t{0x7E70})})}));
        // The list names the button elements, not the player's properties. The same property id is
        // used again on each button, where it holds the player property that button toggles.
        desc.properties.Set(Array(P::kToggleList, {Value(P::kToggleProperty, &PropertyValue::SetEnum, std::uint32_t{kFirstButton}),
                                                   Value(P::kToggleProperty, &PropertyValue::SetEnum, std::uint32_t{kSecondButton})}));
        for (const auto& [row, button, property] : {std::tuple{kFirstRow, kFirstButton, kFirst},
                                                    std::tuple{kSecondRow, kSecondButton, kSecond}}) {
            ElementDesc rowDesc = MakeDesc(row, 14, 0, 0, 100, 20);
            ElementDesc buttonDesc = MakeDesc(button, 9, 0, 0, 20, 20);
            buttonDesc.properties.SetEnum(P::kToggleProperty, property);
            rowDesc.AddChild(buttonDesc);
            ElementDesc state = MakeDesc(P::kStateElement, 14, 20, 0, 10, 10);
            // The element declares both looks because the page moves one and the same element
            // between them as the tick changes.
            for (StateID id : {P::kTickedState, P::kUntickedState}) {
                StateDesc s;
                s.stateId = id;
                state.AddState(s);
            }
            rowDesc.AddChild(state);
            desc.AddChild(rowDesc);
        }
        return dynamic_cast<P*>(world.Build(desc));
    }
    static bool Ticked(P* panel, UIElementID button) { return panel->FindDescendant(button)->IsPropertyTrue(P::kTicked); }
    // Both rows hold a child with the id kStateElement, so the search has to go through the row
    // first; from the panel the id would be ambiguous.
    static StateID RowState(P* panel, UIElementID row)
    {
        return panel->FindDescendant(row)->FindDescendant(P::kStateElement)->GetState();
    }
    // A click on a toggle flips its tick before the button posts its message.
    static void Click(P* panel, UIElementID button)
    {
        UIElement* element = panel->FindDescendant(button);
        // For the first toggle this turns true into false before the page hears of the click, so
        // the page itself has to put the tick back while it waits for an answer.
        element->SetBoolProperty(P::kTicked, !element->IsPropertyTrue(P::kTicked));
        UIMessage click;
        click.type = P::kClickMessage;
        click.target = element;
        click.targetId = button;
        panel->HandleMessage(click);
    }

    WorldEntity* player = nullptr;
    // Given to the page as its owner, without which it opens no dialog. As a fixture member it
    // outlasts the test body.
    UIMessageHandler owner{nullptr};
};

// The tick is the inverse of the property, and the row's state element has to agree with it: false
// gives ticked and kTickedState, true gives unticked and kUntickedState.
TEST_F(MedalTogglePanelTest, togglesAreTickedWhileTheirPropertyIsFalse)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Ticked(panel, kFirstButton));
    EXPECT_EQ(RowState(panel, kFirstRow), P::kTickedState);
    EXPECT_FALSE(Ticked(panel, kSecondButton));
    EXPECT_EQ(RowState(panel, kSecondRow), P::kUntickedState);
}

// The first property is false, so the click asks for true. The test never writes the player's
// property itself, so the untick at the end comes from the page's handling of the accepted answer.
TEST_F(MedalTogglePanelTest, anAcceptedDialogAnnouncesTheNewStateAndTheToggleFollowsIt)
{
    P* panel = Make();
    panel->SetOwnerPanel(&owner);
    Click(panel, kFirstButton);
    EXPECT_TRUE(Ticked(panel, kFirstButton)) << "the toggle shows the property as it is until the answer";
    // A request number other than 0 means a dialog is open; 0 means the page is free to ask again.
    const std::uint32_t request = panel->GetPendingDialog();
    ASSERT_NE(request, 0u);
    // A second click while the dialog is open is undone and asks nothing.
    Click(panel, kSecondButton);
    EXPECT_FALSE(Ticked(panel, kSecondButton));
    EXPECT_EQ(panel->GetPendingDialog(), request);
    // An accepting answer, but with a number one too high: the page must match the number before
    // it looks at the answer.
    ECM_Client::SendNotice_00000015(request + 1, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(panel->GetPendingDialog(), request) << "another request's answer changes nothing";
    // The same answer with the right number ends the request and turns the toggle from ticked to
    // unticked.
    ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
    EXPECT_FALSE(Ticked(panel, kFirstButton));
    EXPECT_EQ(RowState(panel, kFirstRow), P::kUntickedState);
}

TEST_F(MedalTogglePanelTest, aDeclinedDialogOrAPageWithoutOwnerChangesNothing)
{
    P* panel = Make();
    // The second toggle starts unticked and Click ticks it; without an owner the page must still
    // take that back, though it asks nothing.
    Click(panel, kSecondButton);
    EXPECT_EQ(panel->GetPendingDialog(), 0u) << "no owner, no dialog";
    EXPECT_FALSE(Ticked(panel, kSecondButton));
    panel->SetOwnerPanel(&owner);
    Click(panel, kSecondButton);
    const std::uint32_t request = panel->GetPendingDialog();
    ASSERT_NE(request, 0u);
    // Answer 0 declines. The request is over all the same, so the pending number returns to 0,
    // while tick and row state stay as they were.
    ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
    EXPECT_FALSE(Ticked(panel, kSecondButton));
    EXPECT_EQ(RowState(panel, kSecondRow), P::kUntickedState);
}

// The ids of the key and element properties are arguments of LoadEnumIdMap, so the test can use
// ids of its own and needs no page.
TEST_F(MedalTogglePanelTest, theLayoutListsReadIntoAKeyToElementMapSkippingIncompleteEntries)
{
    Define({{0x7E91, PropertyType::Enum}, {0x7E92, PropertyType::Enum}, {0x7E93, PropertyType::Array}});
    // The first entry has both halves, 5 and 0x100. The second has the key 6 but no element, so it
    // must leave no trace in the map, and the call still succeeds.
    PropertyValue list = Array(0x7E93, {Bag(0x7E90, {Value(0x7E91, &PropertyValue::SetEnum, std::uint32_t{5}),
                                                     Value(0x7E92, &PropertyValue::SetEnum, std::uint32_t{0x100})}),
                                        Bag(0x7E90, {Value(0x7E91, &PropertyValue::SetEnum, std::uint32_t{6})})});
    std::unordered_map<std::uint32_t, std::uint32_t> out;
    EXPECT_TRUE(P::LoadEnumIdMap(list, 0x7E91, 0x7E92, out));
    EXPECT_EQ(out, (std::unordered_map<std::uint32_t, std::uint32_t>{{5, 0x100}}));
    // A single enum instead of an array is refused as a whole, unlike an incomplete entry within a
    // proper list.
    EXPECT_FALSE(P::LoadEnumIdMap(Value(0x7E91, &PropertyValue::SetEnum, std::uint32_t{1}), 0x7E91, 0x7E92, out));
}

} // namespace statviews_test
