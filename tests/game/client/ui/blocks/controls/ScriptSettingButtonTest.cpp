/*
 * Tests a button that switches one script-held setting, named by a group on its parent and a bit
 * mask on itself. A press first asks the script for the current state and calls it a second time
 * only if that differs from the wanted one. The shown state otherwise follows setting notices and
 * the state read at login. The fixture builds the button with its parent, and a call recorder
 * plays the script with one canned result, so the call counts tell which path ran.
 */
#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/buttons/ScriptSettingButton.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace script_setting_button_test {

// The mask holds bits 0x2 and 0x4, so the notice cases can offer an overlapping mask (0x2) and one
// that shares nothing (0x8).
constexpr std::uint32_t kSettingGroupValue = 4, kSettingBits = 0x6;

// Registers the game's element classes and the three properties the button reads. No local player
// is set here, because the login test needs to start without one.
struct SettingButtonFixture : ::testing::Test {
    SettingButtonFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {{ScriptSettingButton::kWanted, PropertyType::Bool},
                                                            {ScriptSettingButton::kSettingGroup, PropertyType::Enum},
                                                            {ScriptSettingButton::kSettingMask, PropertyType::Int}};
        // Definitions live in a shared table, so one that an earlier test added is left as it is.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // A button under a parent that names the setting group, asking for the wanted state.
    ScriptSettingButton* Make(bool wanted)
    {
        // The group is set on the parent and not on the button, so GetSettingGroup has to find it
        // there. The running id keeps elements of repeated Make calls apart.
        UIElement* parent = ui.World().Build(uitest::MakeDesc(m_next++, UIElement_Type14::kClassNumber, 0, 0, 100, 40));
        parent->SetEnumProperty(ScriptSettingButton::kSettingGroup, kSettingGroupValue);
        ElementDesc desc = uitest::MakeDesc(m_next++, ScriptSettingButton::kClassId, 0, 0, 60, 20);
        // The on and off states must be part of the description, otherwise the button would have
        // no such states to move to.
        uitest::AddStates(desc, {ScriptSettingButton::kOnState, ScriptSettingButton::kOffState});
        auto* button = dynamic_cast<ScriptSettingButton*>(ui.World().Build(desc, parent));
        if (button == nullptr) return nullptr;
        button->SetIntProperty(ScriptSettingButton::kSettingMask, static_cast<std::int32_t>(kSettingBits));
        button->SetBoolProperty(ScriptSettingButton::kWanted, wanted);
        // State 0 is neither on nor off, so a test can tell "left alone" from either result.
        button->SetState(0);
        return button;
    }
    // Hands the button its own pressed message directly, with itself as the target, so no mouse
    // input or hit test is involved.
    static void Press(ScriptSettingButton* button)
    {
        UIMessage pressed;
        pressed.type = ScriptSettingButton::kPressed;
        pressed.target = button;
        button->HandleMessage(pressed);
    }

    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;

private:
    UIElementID m_next = 0x6D00;
};

} // namespace script_setting_button_test

using namespace script_setting_button_test;

// Counts calls over three presses. The first makes one call because the script already agrees; the
// other two make a query and a switch each, giving totals of 1, 3 and 5.
TEST_F(SettingButtonFixture, aPressAsksTheScriptOnlyWhenItsStateDiffersAndAFailedSwitchShowsTheOldState)
{
    ScriptSettingButton* button = Make(true);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSettingGroup(), kSettingGroupValue);
    EXPECT_EQ(button->GetSettingMask(), kSettingBits);
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeBool(true)};
    Press(button);
    EXPECT_EQ(scripts.calls, 1u) << "the script already reports the wanted state: nothing is sent";
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0819_0056);
    EXPECT_EQ(button->GetState(), 0u);

    // The same false serves both calls: as the current state it differs from the wanted true, and
    // as the result of the switch it means failure.
    scripts.results = {InterpValue::MakeBool(false)};
    Press(button);
    EXPECT_EQ(scripts.calls, 3u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0819_0058);
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOffState) << "the switch failed: the button shows off again";

    // Switching off succeeds: the state waits for the script's notice.
    ScriptSettingButton* off = Make(false);
    ASSERT_NE(off, nullptr);
    // True differs from this button's wanted false, so the switch is sent, and true then reports
    // success. The state stays 0 because a successful switch does not set it directly.
    scripts.results = {InterpValue::MakeBool(true)};
    Press(off);
    EXPECT_EQ(scripts.calls, 5u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0819_0058);
    EXPECT_EQ(off->GetState(), 0u);
}

// A notice counts only if it is flagged, its group is equal and its mask shares at least one bit
// with the button's: 0x2 & 0x6 is 0x2, while 0x8 & 0x6 is 0.
TEST_F(SettingButtonFixture, settingNoticesMoveTheStateOnlyForTheButtonsGroupAndMask)
{
    ScriptSettingButton* button = Make(false);
    ASSERT_NE(button, nullptr);
    struct Case {
        bool flag;
        std::uint32_t id;
        std::uint32_t mask;
        bool on;
        StateID expected;
    };
    const Case cases[] = {
        {false, kSettingGroupValue, kSettingBits, true, 0},                   // not flagged
        {true, kSettingGroupValue + 1, kSettingBits, true, 0},                // another group
        {true, kSettingGroupValue, 0x8, true, 0},                             // no shared bit
        {true, kSettingGroupValue, 0x2, true, ScriptSettingButton::kOnState}, // one shared bit is enough
        {true, kSettingGroupValue, kSettingBits, false, ScriptSettingButton::kOffState},
    };
    for (const Case& c : cases) {
        // Resetting to 0 before each case keeps a state left by the previous case from passing as
        // this one's result.
        button->SetState(0);
        button->OnSettingChanged(c.flag, c.id, c.mask, c.on);
        EXPECT_EQ(button->GetState(), c.expected) << c.flag << " " << c.id << " " << c.mask;
    }
}

// Login reads the setting from the script and shows it as it is, whatever the button's wanted
// state. Without a local player the script is not asked.
TEST_F(SettingButtonFixture, atTheLoginTheButtonShowsTheScriptsState)
{
    ScriptSettingButton* button = Make(false);
    ASSERT_NE(button, nullptr);
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeBool(true)};
    button->RecvNotice_LoginFinished();
    EXPECT_EQ(scripts.calls, 0u) << "a login without a player asks nothing";
    entities.SetLocalPlayer(entities.Make(0x020000000000000Bull));
    button->RecvNotice_LoginFinished();
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOnState);
    scripts.results = {InterpValue::MakeBool(false)};
    // A repeated login asks again instead of keeping the first answer, so on turns to off.
    button->RecvNotice_LoginFinished();
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOffState);
}

// After the login the player's setting notice reaches the button: its own group and bits move its
// state; the same report raised by another entity does not.
TEST_F(SettingButtonFixture, thePlayersSettingNoticeMovesTheStateAfterTheLogin)
{
    NoticeTestSources sources;
    ScriptSettingButton* button = Make(false);
    ASSERT_NE(button, nullptr);
    WorldEntity* player = entities.Make(0x020000000000000Cull);
    WorldEntity* other = entities.Make(0x020000000000000Dull);
    entities.SetLocalPlayer(player);
    ScriptCallRecorder scripts;
    // The script's false puts the button in the off state at login, which makes the later move to
    // on visible.
    scripts.results = {InterpValue::MakeBool(false)};
    button->RecvNotice_LoginFinished();
    ASSERT_EQ(button->GetState(), ScriptSettingButton::kOffState);
    const auto group = static_cast<std::int32_t>(kSettingGroupValue), bits = static_cast<std::int32_t>(kSettingBits);
    ECM_Game72::SendNoticeToSource_10000299(AsNoticeEntity(other), group, bits, true);
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOffState) << "another entity's report";
    EXPECT_TRUE(ECM_Game72::SendNoticeToSource_10000299(AsNoticeEntity(player), group, bits, true));
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOnState);
    // This report would switch the button off if only the sender were checked; the group, one
    // higher than the button's, keeps it on.
    ECM_Game72::SendNoticeToSource_10000299(AsNoticeEntity(player), group + 1, bits, false);
    EXPECT_EQ(button->GetState(), ScriptSettingButton::kOnState) << "another group's report";
}
