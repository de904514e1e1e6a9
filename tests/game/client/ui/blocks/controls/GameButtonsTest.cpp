// The game buttons: the player-flag button, the countdown tooltip button and the notice record
// button; what they subscribe, what they show and what a press or a notice asks for.
#include <gtest/gtest.h>

#include <set>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/buttons/CountdownTooltipButton.h"
#include "game/client/ui/blocks/controls/buttons/NoticeRecordButton.h"
#include "game/client/ui/blocks/controls/buttons/PlayerFlagButton.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace game_buttons_test {

constexpr PropertyID kFlag = 0x10003A01;   // the watched bool of the player
constexpr PropertyID kFlagNumber = 0x10003A02; // an int a layout may name instead

class ButtonsGlobalSource final : public GlobalNoticeSource {};

class ShownLog final : public PlayerFlagCallback {
public:
    void OnPlayerFlagShown(bool shown) override { seen.push_back(shown); }
    std::vector<bool> seen;
};

struct GameButtonsFixture : ::testing::Test {
    GameButtonsFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {
            {PlayerFlagButton::kWatchedProperty, PropertyType::Enum},
            {PlayerFlagButton::kControlledElement, PropertyType::Enum},
            {kFlag, PropertyType::Bool},
            {kFlagNumber, PropertyType::Int},
            {NoticeRecordButton::kRecord, PropertyType::Array},
            {NoticeRecordButton::kLevel, PropertyType::Int},
            {NoticeRecordButton::kFirst, PropertyType::Int},
            {NoticeRecordButton::kSecond, PropertyType::Int},
            {NoticeRecordButton::kText, PropertyType::StringInfo},
            {NoticeRecordButton::kDataId, PropertyType::UInt32},
        };
        // This constructor runs again for each test, while the object behind MasterProperty::Get()
        // is not the fixture's own, so an id may be defined already; it is then left as it is,
        // with the type it has.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    // Each call takes the next id. Null comes back both when the build fails and when the factory
    // made an element of another class, since dynamic_cast gives null in either case; callers
    // therefore assert on the result.
    template <class T> T* Make(std::uint32_t classId, UIElement* parent = nullptr)
    {
        ElementDesc desc = uitest::MakeDesc(m_next++, classId, 0, 0, 40, 20);
        return dynamic_cast<T*>(ui.World().Build(desc, parent));
    }
    // A flag button under a panel, watching kFlag and controlling that panel when asked to.
    PlayerFlagButton* MakeFlagButton(UIElementID controlled, PropertyID watched = kFlag)
    {
        // Each call builds another panel with the same id, 0x6E80, so a test with two flag buttons
        // reaches the right panel through GetParent and not by id.
        UIElement* panel = ui.World().Build(uitest::MakeDesc(0x6E80, UIElement_Type14::kClassNumber, 0, 0, 100, 40));
        ElementDesc desc = uitest::MakeDesc(m_next++, PlayerFlagButton::kClassId, 0, 0, 40, 20);
        // The property to watch is itself a property id, stored as an enum value, and it is in the
        // description before Build.
        PropertyValue watch(PlayerFlagButton::kWatchedProperty);
        watch.SetEnum(watched);
        desc.properties.Set(watch);
        // With 0 the property is left out altogether, which gives a button that controls nothing,
        // instead of one that names an element with id 0.
        if (controlled != 0) {
            PropertyValue control(PlayerFlagButton::kControlledElement);
            control.SetEnum(controlled);
            desc.properties.Set(control);
        }
        return dynamic_cast<PlayerFlagButton*>(ui.World().Build(desc, panel));
    }

    // Members are destroyed in reverse order: the elements in ui go first, while the entities and
    // the global source they subscribe to still exist. Moving ui above them would turn that round.
    ButtonsGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;

private:
    UIElementID m_next = 0x6E00;
};

} // namespace game_buttons_test

using namespace game_buttons_test;

TEST_F(GameButtonsFixture, eachButtonWaitsForTheLoginOrBindsThePlayer)
{
    WorldEntity* player = entities.Make(0x0200000000000021ull);
    struct Case {
        std::uint32_t classId;
        std::set<std::uint32_t> beforeLogin, inWorld;
    };
    // 0xF is the login notice: a button built before login waits for it, while one built with a
    // player in the world binds at once and does not subscribe to it. The countdown button's other
    // three notices are heard in both cases.
    const Case cases[] = {
        {PlayerFlagButton::kClassId, {0xF}, {}},
        {CountdownTooltipButton::kClassId, {0xF, 0x100001B5, 0x10000452, 0x10000453}, {0x100001B5, 0x10000452, 0x10000453}},
        {NoticeRecordButton::kClassId, {0xF}, {}},
    };
    for (const Case& c : cases) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, c.classId);
        ASSERT_TRUE(report.beforeLogin.built) << std::hex << c.classId;
        // The sets are compared whole, so an extra subscription fails the test just as a lost one
        // does.
        EXPECT_EQ(report.beforeLogin.global, c.beforeLogin) << std::hex << c.classId;
        EXPECT_EQ(report.inWorld.global, c.inWorld) << std::hex << c.classId;
    }
    auto* button = Make<UIElement>(NoticeRecordButton::kClassId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->IsA(UIElement_Button::kClassNumber), button);
    EXPECT_TRUE((button->GetFlags1() & UIElement::kF1RestMessages) != 0);
}

TEST_F(GameButtonsFixture, thePlayersFlagShowsTheControlledElementAndAlwaysTellsTheCallback)
{
    entities.SetLocalPlayer(entities.Make(0x0200000000000022ull));
    ShownLog log;
    PlayerFlagButton* alone = MakeFlagButton(0);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetWatchedProperty(), kFlag);
    alone->SetCallback(&log);
    PropertyValue flag(kFlag);
    flag.SetBool(false);
    // The handler is called by hand with a null first argument, so the button has only the value
    // to go by, and the player's own properties stay untouched.
    alone->OnPropertyAdded(nullptr, flag);
    EXPECT_EQ(log.seen, std::vector<bool>{false}) << "no controlled element: only the callback hears it";

    PlayerFlagButton* button = MakeFlagButton(0x6E80);
    ASSERT_NE(button, nullptr);
    UIElement* panel = button->GetParent();
    button->SetCallback(&log);
    // The same flag is passed as both old and new value, so the button must go by the value it is
    // handed and not by a difference between the two.
    button->OnPropertyChanged(nullptr, flag, flag);
    EXPECT_FALSE(panel->IsVisible());
    flag.SetBool(true);
    button->OnPropertyChanged(nullptr, flag, flag);
    EXPECT_TRUE(panel->IsVisible());
    // Another property, or the watched one in another type, changes nothing.
    PropertyValue other(kFlagNumber);
    // 0 would hide the panel if the button read it as false, so the panel staying visible shows
    // that the value was ignored.
    other.SetInt(0);
    button->OnPropertyChanged(nullptr, other, other);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(log.seen, (std::vector<bool>{false, false, true}));
}

TEST_F(GameButtonsFixture, aPressAsksForFalseForABoolAndForTheValueUnchangedOtherwise)
{
    WorldEntity* player = entities.Make(0x0200000000000023ull);
    entities.SetLocalPlayer(player);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kFlag, true));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kFlagNumber, 7));
    PlayerFlagButton* flagButton = MakeFlagButton(0);
    ASSERT_NE(flagButton, nullptr);
    EXPECT_EQ(flagButton->GetBoundPlayer(), player->instanceID);
    // on starts as true and number, below, as 0, neither being the expected answer, so a getter
    // that wrote nothing would be caught.
    bool on = true;
    ASSERT_TRUE(flagButton->PressedValue(player).GetBool(on));
    EXPECT_FALSE(on);
    PlayerFlagButton* numberButton = MakeFlagButton(0, kFlagNumber);
    ASSERT_NE(numberButton, nullptr);
    std::int32_t number = 0;
    ASSERT_TRUE(numberButton->PressedValue(player).GetInt(number));
    EXPECT_EQ(number, 7);
}

TEST_F(GameButtonsFixture, theTooltipCountsDownToTheEndTimeAndShowsZeroAfterIt)
{
    auto* button = Make<CountdownTooltipButton>(CountdownTooltipButton::kClassId);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsVisible()) << "a child update hides it";
    StringInfo tooltip;
    tooltip.SetLiteral(RefWString(u"left: "), false);
    // Naming the base class calls UIElement's own SetText, past any override in the button; the
    // tooltip read back below is this text.
    button->UIElement::SetText(tooltip);
    // FrameTimeSeconds is global, so the test puts its old value back at the end. The checks in
    // between are EXPECTs, which do not return early, so that last line is reached.
    const double savedFrameTime = FrameTimeSeconds.load();
    FrameTimeSeconds.store(100.0);
    button->PrepareTooltip();
    EXPECT_EQ(button->GetTooltipText(), tooltip) << "no end time: the layout's tooltip stays";

    // Fills the variable with the output of the same kind of duration formatting, on a copy of the
    // layout's text, so the check does not depend on how a duration is worded and tooltip stays
    // unchanged for the next call.
    auto expectLeft = [&](float seconds) {
        StringInfo duration;
        FormatDurationTextA(seconds, false, false, true, duration);
        StringInfo expected = tooltip;
        expected.SetVariableStringInfo(CountdownTooltipButton::kLeftVariable, duration);
        return expected;
    };
    // The end time is absolute, on the same scale as the frame time: 130 - 100 leaves 30 seconds.
    button->SetEndTime(130.0);
    button->PrepareTooltip();
    EXPECT_EQ(button->GetTooltipText(), expectLeft(30.0f));
    // 130 - 145 would be -15 seconds; the button must hold what is left at zero.
    FrameTimeSeconds.store(145.0);
    button->PrepareTooltip();
    EXPECT_EQ(button->GetTooltipText(), expectLeft(0.0f)) << "after the end time the duration is zero";
    FrameTimeSeconds.store(savedFrameTime);
}

TEST_F(GameButtonsFixture, theRecordIsItsFiveValuesThenTheScriptsAndTheStateFollowsTheLevel)
{
    ElementDesc desc = uitest::MakeDesc(0x6EF0, NoticeRecordButton::kClassId, 0, 0, 40, 20);
    uitest::AddStates(desc, {NoticeRecordButton::kFirstLevelState + 4, NoticeRecordButton::kFirstLevelState + 20});
    auto* button = dynamic_cast<NoticeRecordButton*>(ui.World().Build(desc));
    ASSERT_NE(button, nullptr);
    ScriptCallRecorder scripts;
    StringInfo text;
    text.SetLiteral(RefWString(u"record"), false);
    // The numbers differ from each other, so values put in the wrong place of the record would
    // show. The 4 is the level, which also picks the state checked after the record.
    button->RecvNotice_100001AE(nullptr, 4, 11, 12, &text, 0x7100);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0114_0002);
    PropertyValue record(NoticeRecordButton::kRecord);
    ASSERT_TRUE(button->GetProperty(NoticeRecordButton::kRecord, record));
    std::uint32_t size = 0;
    ASSERT_TRUE(record.GetArraySize(size));
    ASSERT_EQ(size, 5u) << "the script gave no further values";
    const PropertyID order[] = {NoticeRecordButton::kLevel, NoticeRecordButton::kFirst, NoticeRecordButton::kSecond,
                                NoticeRecordButton::kText, NoticeRecordButton::kDataId};
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue entry;
        ASSERT_TRUE(record.GetArrayElement(i, entry));
        EXPECT_EQ(entry.GetPropertyID(), order[i]) << i;
    }
    PropertyValue entry;
    std::int32_t number = 0;
    ASSERT_TRUE(record.GetArrayElement(2, entry) && entry.GetInt(number));
    EXPECT_EQ(number, 12);
    StringInfo shown;
    ASSERT_TRUE(record.GetArrayElement(3, entry) && entry.GetStringInfo(shown));
    EXPECT_EQ(shown, text);
    EXPECT_EQ(button->GetState(), NoticeRecordButton::kFirstLevelState + 4);

    // The level is held to 0 to 20 and added to the first level's state: -3 gives 0x10000068, 20
    // gives 0x10000068 + 0x14 = 0x1000007C, and 21 stays there.
    const std::pair<std::int32_t, StateID> levels[] = {
        {-3, 0x10000068}, {0, 0x10000068}, {20, 0x1000007C}, {21, 0x1000007C}};
    for (const auto& [level, state] : levels) EXPECT_EQ(NoticeRecordButton::StateForLevel(level), state) << level;
}
