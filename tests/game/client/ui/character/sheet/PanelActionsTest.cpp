/*
 * Builds sheet panels in a test UI world, clicks them and checks which script request comes out
 * and what state the panel shows. RecordedActions stands in for the game's scripts: a click
 * reaches HandleMessage, the element calls the installed PanelActionScripts, and the call lands in
 * a vector that the test reads. The tests walk the production tables of actions and toggles, so a
 * new table row is exercised without a new test. Player and target properties drive the panels, so
 * each round enters a player, builds an element, deletes it and then lets the player leave.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/FlagTogglePanel.h"
#include "game/client/ui/character/sheet/PanelActionScripts.h"
#include "game/client/ui/character/sheet/TargetActionButton.h"
#include "support/gameui/GameUITestKit.h"

namespace panel_actions_test {

using namespace characteruitest;
using gameuitest::GameUIEntityWorld;

constexpr InstanceID kTarget = 0x0200000000000092ull;

// Installs itself as the script receiver on construction and removes itself on destruction, so the
// elements call into it for exactly its lifetime. The two overrides share one Call record: a
// target action stores value as false, and a flag request stores the invalid instance id as its
// target.
class RecordedActions final : public PanelActionScripts {
public:
    RecordedActions() { SetPanelActionScripts(this); }
    ~RecordedActions() override { SetPanelActionScripts(nullptr); }
    struct Call {
        std::uint32_t id;
        InstanceID target;
        bool value;
    };
    void RunTargetAction(std::uint32_t callId, const WorldEntity*, InstanceID target, std::int32_t) override
    {
        calls.push_back({callId, target, false});
    }
    void RequestFlag(std::uint32_t callId, const WorldEntity*, bool value) override
    {
        calls.push_back({callId, kInvalidEntityInstanceID, value});
    }
    std::vector<Call> calls;
};

class PanelActions : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        // The properties must be defined, with the right type, before a test writes them to an
        // entity or an element reads them. A toggle with enumBit keeps its flag as one bit of an
        // Enum property, the others as a plain Bool.
        DefineProperty(PanelPropertyObserver::kSelectedTarget, PropertyType::InstanceID);
        DefineProperty(PanelPropertyObserver::kKindProperty, PropertyType::Enum);
        for (const FlagToggle& toggle : FlagTogglePanel::Toggles())
            DefineProperty(toggle.flag, toggle.enumBit ? PropertyType::Enum : PropertyType::Bool);
    }
    // Hands the message straight to the element, naming the button as the target. Type 53 is the
    // one the panels act on; the tests pass 52 to show that another type for the same button is
    // ignored.
    static int Click(UIElement* element, UIElementID button, std::uint32_t type = 53)
    {
        UIMessage message;
        message.targetId = button;
        message.type = type;
        return element->HandleMessage(message);
    }
    static std::uint32_t Kind(UIElement* element)
    {
        // Starts at 0 so that the result is defined even if the lookup writes nothing.
        std::uint32_t kind = 0;
        element->GetEnumProperty(PanelPropertyObserver::kKindProperty, kind);
        return kind;
    }
    // Describes both the off and the on state, so the test can tell from GetState which of the two
    // the panel chose for its child.
    static ElementDesc StateChild(UIElementID id)
    {
        ElementDesc child = Desc(id, 14);
        for (StateID state : {FlagTogglePanel::kOffState, FlagTogglePanel::kOnState}) {
            StateDesc look;
            look.stateId = state;
            child.AddState(look);
        }
        return child;
    }
    // A fixture member, so each test starts with an empty call list and a freshly installed
    // receiver.
    RecordedActions actions;
};

TEST_F(PanelActions, eachTargetActionButtonRunsItsScriptOnTheSelectedTargetOnlyForItsOwnClick)
{
    // Pins the size of the table: an emptied table would otherwise let the loop pass without
    // checking anything.
    ASSERT_EQ(TargetActionButton::Actions().size(), 16u);
    for (const TargetAction& action : TargetActionButton::Actions()) {
        SCOPED_TRACE(testing::Message() << std::hex << action.classId);
        actions.calls.clear();
        UIElement* element = ui->World().Build(Desc(0xB40, action.classId));
        ASSERT_NE(dynamic_cast<TargetActionButton*>(element), nullptr);
        EXPECT_EQ(Kind(element), action.panelKind);
        Click(element, action.button);
        EXPECT_TRUE(actions.calls.empty()) << "no player";
        WorldEntity* player = PlayerEnters(kCharacterPlayer);
        Click(element, action.button);
        // Without a selected target the table decides: a selfWithoutTarget action falls back to
        // the player's own id, the others stay silent.
        if (action.selfWithoutTarget) {
            ASSERT_EQ(actions.calls.size(), 1u);
            EXPECT_EQ(actions.calls[0].target, kCharacterPlayer) << "acts on the player itself";
        } else {
            EXPECT_TRUE(actions.calls.empty()) << "no target";
        }
        // A self action has already recorded one call, so the list is emptied before the clicks
        // that must record nothing.
        actions.calls.clear();
        // No entity with this id is made in this test. The button passes on the id read from the
        // player's property, whether or not such an entity exists.
        GameUIEntityWorld::SetInstance(player, PanelPropertyObserver::kSelectedTarget, kTarget);
        Click(element, action.button, 52);
        Click(element, action.button + 1);
        EXPECT_TRUE(actions.calls.empty()) << "another message or another element";
        Click(element, action.button);
        // ASSERT rather than EXPECT, since calls[0] below may only be read if there is an entry.
        ASSERT_EQ(actions.calls.size(), 1u);
        EXPECT_EQ(actions.calls[0].id, action.script);
        EXPECT_EQ(actions.calls[0].target, kTarget);
        delete element;
        PlayerLeaves(player);
    }
}

TEST_F(PanelActions, eachPlayerFlagPanelShowsItsFlagAndAsksForTheOpposite)
{
    for (const FlagToggle& toggle : FlagTogglePanel::Toggles()) {
        if (toggle.ofTarget) continue;
        SCOPED_TRACE(testing::Message() << std::hex << toggle.classId);
        actions.calls.clear();
        WorldEntity* player = PlayerEnters(kCharacterPlayer);
        ElementDesc desc = Desc(0xB40, toggle.classId);
        desc.AddChild(StateChild(toggle.stateChild));
        UIElement* element = ui->World().Build(desc);
        ASSERT_NE(dynamic_cast<FlagTogglePanel*>(element), nullptr);
        EXPECT_EQ(Kind(element), toggle.panelKind);
        UIElement* child = element->FindDescendant(toggle.stateChild);
        ASSERT_NE(child, nullptr);
        if (toggle.enumBit) {
            // Only the bit of value 2 counts: 1 is binary 01 and shows off although it is not
            // zero, 3 is binary 11 and shows on.
            GameUIEntityWorld::SetEnum(player, toggle.flag, 1);
            EXPECT_EQ(child->GetState(), FlagTogglePanel::kOffState) << "bit value 2 clear";
            GameUIEntityWorld::SetEnum(player, toggle.flag, 3);
        } else {
            GameUIEntityWorld::SetBool(player, toggle.flag, false);
            EXPECT_EQ(child->GetState(), FlagTogglePanel::kOffState);
            GameUIEntityWorld::SetBool(player, toggle.flag, true);
        }
        EXPECT_EQ(child->GetState(), FlagTogglePanel::kOnState);
        Click(element, toggle.button);
        ASSERT_EQ(actions.calls.size(), 1u);
        EXPECT_EQ(actions.calls[0].id, toggle.script);
        // The panel shows on, so the click asks for false. The property itself is not written by
        // the click, which is why the child still shows on afterwards.
        EXPECT_FALSE(actions.calls[0].value) << "asks for the opposite";
        EXPECT_EQ(child->GetState(), FlagTogglePanel::kOnState) << "the player's flag waits for the game";
        delete element;
        PlayerLeaves(player);
    }
}

TEST_F(PanelActions, eachTargetFlagPanelFollowsTheSelectedTargetAndShowsTheRequestedStateAtOnce)
{
    for (const FlagToggle& toggle : FlagTogglePanel::Toggles()) {
        if (!toggle.ofTarget) continue;
        SCOPED_TRACE(testing::Message() << std::hex << toggle.classId);
        actions.calls.clear();
        WorldEntity* player = PlayerEnters(kCharacterPlayer);
        WorldEntity* target = entities->Make(kTarget);
        // The flag lives on the target, not on the player, and is set before the target is
        // selected, so selecting alone must bring the child to the on state. The loop writes it as
        // a Bool, which fits target toggles without enumBit.
        GameUIEntityWorld::SetBool(target, toggle.flag, true);
        ElementDesc desc = Desc(0xB40, toggle.classId);
        desc.AddChild(StateChild(toggle.stateChild));
        UIElement* element = ui->World().Build(desc);
        ASSERT_NE(element, nullptr);
        UIElement* child = element->FindDescendant(toggle.stateChild);
        Click(element, toggle.button);
        EXPECT_TRUE(actions.calls.empty()) << "no target: no script";
        GameUIEntityWorld::SetInstance(player, PanelPropertyObserver::kSelectedTarget, kTarget);
        EXPECT_EQ(child->GetState(), FlagTogglePanel::kOnState);
        Click(element, toggle.button);
        ASSERT_EQ(actions.calls.size(), 1u);
        EXPECT_FALSE(actions.calls[0].value);
        // The target's own flag is still true here. The off state comes from the request, unlike
        // the player panels, which wait for the property to change.
        EXPECT_EQ(child->GetState(), FlagTogglePanel::kOffState) << "the requested state shows at once";
        GameUIEntityWorld::SetInstance(player, PanelPropertyObserver::kSelectedTarget, 0x0200000000000093ull);
        EXPECT_EQ(child->GetState(), FlagTogglePanel::kOffState) << "a target that is not there";
        delete element;
        entities->Destroy(target);
        PlayerLeaves(player);
    }
}

TEST_F(PanelActions, theSelectedTargetIsReadOnlyFromAnInstanceValue)
{
    // A null entity and a player without the property both give the invalid id, so callers need no
    // check of their own before asking.
    EXPECT_EQ(PanelPropertyObserver::GetSelectedTargetOf(nullptr), kInvalidEntityInstanceID);
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    EXPECT_EQ(PanelPropertyObserver::GetSelectedTargetOf(player), kInvalidEntityInstanceID);
    GameUIEntityWorld::SetInstance(player, PanelPropertyObserver::kSelectedTarget, kTarget);
    EXPECT_EQ(PanelPropertyObserver::GetSelectedTargetOf(player), kTarget);
}

} // namespace panel_actions_test
