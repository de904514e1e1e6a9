/*
 * Drives one EntityChoicePrompt, built from hand-made layout descriptions, through requests,
 * choices, presses and notices, and checks its accept button, its visibility and the replies it
 * hands to the scripts. The fixture builds the prompt with its menu afresh for each test, and the
 * tests then call its handlers directly or send notices through an entity. Time comes from a fake
 * clock, so a step forward takes three calls in order: advance the fake, update the Clock, then
 * service the cooldown update requests.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../entity/EntityUITestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/blocks/controls/prompts/EntityChoicePrompt.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "support/FakeClock.h"
#include "support/script/ScriptStubProbe.h"

namespace entity_choice_prompt_test {

using namespace entityuitest;
using P = EntityChoicePrompt;

// These ids tie the menu to its parts: SetUp writes them into the menu's three enum properties, so
// the popup, list and item descriptions must carry the same numbers.
constexpr UIElementID kPopup = 0xD10, kList = 0xD11, kItem = 0xD12;
constexpr InstanceID kFirst = 0x0300000000000011ull, kSecond = 0x0300000000000012ull;

// prompt and menu are plain pointers into the element tree under ui's root, usable only from SetUp
// until ui is reset.
class ChoicePrompt : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        Clock::Install();
        fake.AdvanceSeconds(100.0);
        Clock::Get()->Update();
        DefineProperty(P::kItemEntity, PropertyType::InstanceID);
        DefineProperty(P::kItemValue, PropertyType::Int);
        DefineProperty(P::kReplyEntity, PropertyType::InstanceID);
        DefineProperty(buttonprop::kDisabled, PropertyType::Bool);
        for (PropertyID id : {menuprop::kPopupId, menuprop::kListId, menuprop::kItemId})
            DefineProperty(id, PropertyType::Enum);
        // The menu's popup with its list, and the item every candidate is made from.
        ElementDesc popup = Desc(kPopup, 14, 100, 50);
        popup.AddChild(Desc(kList, UIElement_ListBox::kClassNumber, 80, 40));
        ui->World().Layout()->AddElement(popup);
        ui->World().Layout()->AddElement(Desc(kItem, 16, 50, 10));
        ElementDesc desc = Desc(0xD01, P::kClassId, 200, 100);
        ElementDesc menuDesc = Desc(P::kMenu, UIElement_Menu::kClassNumber, 100, 20);
        DescEnum(menuDesc, menuprop::kPopupId, kPopup);
        DescEnum(menuDesc, menuprop::kListId, kList);
        DescEnum(menuDesc, menuprop::kItemId, kItem);
        desc.AddChild(menuDesc);
        for (UIElementID button : {P::kAccept, P::kDecline}) {
            ElementDesc b = Desc(button, 9, 40, 20);
            uitest::AddStates(b, {P::kNotReadyState, P::kReadyState});
            desc.AddChild(b);
        }
        desc.AddChild(Desc(P::kCountdown, CountdownTextElement::kClassId, 60, 20));
        desc.AddChild(Desc(P::kCountdownText, 16, 60, 20));
        desc.AddChild(Desc(P::kRequirement, 16, 60, 20));
        prompt = Build<P>(desc, ui->World().Root());
        ASSERT_NE(prompt, nullptr);
        menu = static_cast<UIElement_Menu*>(prompt->FindDescendant(P::kMenu)->IsA(UIElement_Menu::kClassNumber));
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        // The pointer is cleared before ui.reset() takes down the tree it points into, and Clock
        // is reset last, after the base fixture is done.
        prompt = nullptr;
        ui.reset();
        EntityUIWorld::TearDown();
        Clock::ResetForTesting();
    }
    // A candidate in the menu with its value, then chosen.
    UIElement* Offer(InstanceID id, std::int32_t value)
    {
        StringInfo text;
        text.SetLiteral(RefWString(u"candidate"), false);
        UIElement* item = menu->AppendItem(text);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null is handed back for the test's own ASSERT_NE to stop on.
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return nullptr;
        item->SetInstanceIDProperty(P::kItemEntity, id);
        item->SetIntProperty(P::kItemValue, value);
        prompt->SetCandidateValue(id, value);
        return item;
    }
    void Choose(UIElement* item)
    {
        menu->SelectItem(item, false);
        UIMessage message;
        message.type = P::kSelectMessage;
        message.target = item;
        prompt->HandleMessage(message);
    }
    void Press(UIElementID button)
    {
        UIMessage message;
        // The message goes straight to the prompt, not through the button, so a press arrives even
        // when the button is disabled or nothing is pending.
        message.type = P::kActivateMessage;
        message.target = prompt->FindDescendant(button);
        message.targetId = button;
        prompt->HandleMessage(message);
    }
    // The accept button's look: a button takes its disabled state (18) as its disabled switch.
    StateID AcceptState() const
    {
        UIElement* accept = prompt->FindDescendant(P::kAccept);
        // The disabled switch is looked at first, so kReadyState comes back only when the switch
        // is off and the button's own state is ready.
        return accept->IsPropertyTrue(buttonprop::kDisabled) ? P::kNotReadyState : accept->GetState();
    }

    testsupport::FakeClock fake{1'000'000'000ull};
    P* prompt = nullptr;
    UIElement_Menu* menu = nullptr;
};

TEST_F(ChoicePrompt, aCandidateOnCooldownKeepsAcceptDisabledUntilTheCooldownEnds)
{
    prompt->OnChoiceRequested(0);
    UIElement* item = Offer(kFirst, 5);
    ASSERT_NE(item, nullptr);
    Choose(item);
    EXPECT_EQ(AcceptState(), P::kReadyState);
    // The notice names the candidate already chosen, and accept must react at once, with no new
    // selection; the cooldown runs 10 seconds from the current fake time.
    prompt->OnCooldownNotice(kFirst, 1, 0, 10.0f);
    EXPECT_EQ(AcceptState(), P::kNotReadyState);
    EXPECT_TRUE(prompt->FindDescendant(P::kCountdown)->IsVisible());
    fake.AdvanceSeconds(5.0);
    Clock::Get()->Update();
    GetUIElementManager()->ServiceUpdateRequests(P::kCooldownKind, 0);
    EXPECT_EQ(AcceptState(), P::kNotReadyState) << "five seconds are left";
    // 5 + 6 = 11 seconds have now passed, beyond the 10 of the cooldown, so this round of updates
    // enables accept and hides the countdown.
    fake.AdvanceSeconds(6.0);
    Clock::Get()->Update();
    GetUIElementManager()->ServiceUpdateRequests(P::kCooldownKind, 0);
    EXPECT_EQ(AcceptState(), P::kReadyState);
    EXPECT_FALSE(prompt->FindDescendant(P::kCountdown)->IsVisible());
}

TEST_F(ChoicePrompt, aCandidateBelowTheMinimumShowsTheRequirementAndCannotBeAccepted)
{
    prompt->OnChoiceRequested(10);
    // 3 is below the requested 10, so the requirement text shows; the 12 offered further down
    // reaches it, and the text goes away under the same request.
    UIElement* low = Offer(kFirst, 3);
    ASSERT_NE(low, nullptr);
    Choose(low);
    EXPECT_TRUE(prompt->FindDescendant(P::kRequirement)->IsVisible());
    EXPECT_EQ(AcceptState(), P::kNotReadyState);
    // The menu's items share their template's id: one candidate at a time keeps the choice plain.
    menu->ClearItems();
    UIElement* high = Offer(kSecond, 12);
    ASSERT_NE(high, nullptr);
    Choose(high);
    EXPECT_FALSE(prompt->FindDescendant(P::kRequirement)->IsVisible());
    EXPECT_EQ(AcceptState(), P::kReadyState);
}

// Accept, decline and cancel each close the prompt and hand the reply to the game scripts once.
TEST_F(ChoicePrompt, acceptDeclineAndCancelEachSendTheReplyOnce)
{
    ScriptCallRecorder scripts;
    UIElement* item = Offer(kFirst, 5);
    ASSERT_NE(item, nullptr);
    Press(P::kAccept);
    EXPECT_EQ(scripts.calls, 0u) << "nothing is pending";
    prompt->OnChoiceRequested(0);
    // This item was offered before the request, so the test relies on a request leaving the menu's
    // items in place.
    Choose(item);
    Press(P::kAccept);
    EXPECT_FALSE(prompt->IsPending());
    EXPECT_FALSE(prompt->IsVisible());
    EXPECT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_019D_0015);
    std::uint64_t chosen = 0;
    ASSERT_TRUE(prompt->GetReply().GetInstanceID(P::kReplyEntity, chosen));
    EXPECT_EQ(chosen, kFirst);
    prompt->OnChoiceRequested(0);
    Press(P::kDecline);
    EXPECT_EQ(scripts.calls, 2u);
    prompt->OnCancelNotice();
    EXPECT_EQ(scripts.calls, 2u) << "a cancel with nothing pending";
    prompt->OnChoiceRequested(0);
    // A true flag leaves the request pending and sends nothing; a false one, further down, sends
    // the reply and takes the count from 3 to 4.
    prompt->OnFlagNotice(true);
    EXPECT_TRUE(prompt->IsPending());
    prompt->OnCancelNotice();
    EXPECT_EQ(scripts.calls, 3u);
    prompt->OnChoiceRequested(0);
    prompt->OnFlagNotice(false);
    EXPECT_EQ(scripts.calls, 4u);
}

// The game script's locations as the test sets them.
class ChoiceLocations final : public ScriptQueryServices {
public:
    // The object installs itself for its lifetime and leaves null behind, not an earlier service,
    // so only one may live at a time. As a local of the test it is gone before TearDown runs.
    ChoiceLocations() { SetScriptQueryServices(this); }
    ~ChoiceLocations() override { SetScriptQueryServices(nullptr); }
    bool QueryLocations(WorldEntity*, ScriptQueryResult& out) override
    {
        out = result;
        return true;
    }
    std::uint32_t LocationValue(WorldEntity*) override { return 0; }
    void HandLocationKeys(std::uint32_t enumValue, DID) override { handed.push_back(enumValue); }
    ScriptQueryResult result;
    std::vector<std::uint32_t> handed;
};

// The player's collection notice opens the prompt with the locations as its menu; a change of
// the player's records fills it again and closes it once no location is left.
TEST_F(ChoicePrompt, thePlayersCollectionNoticeOpensTheMenuAndARecordChangeClosesItWhenNothingIsLeft)
{
    constexpr InstanceID kPlayer = 0x0300000000000001ull;
    constexpr PropertyID kKeyEnum = 0x10001EAF;
    DefineProperty(kKeyEnum, PropertyType::Enum);
    ChoiceLocations locations;
    NamedLocation place;
    place.name.SetLiteral(RefWString(u"Harbour"), false);
    place.word1 = 4;
    locations.result.AddEntry(kFirst, place);
    locations.result.AddEntry(kPlayer, place);
    // The prompt was built in SetUp, before this player entered, so the notices below also show
    // that it begins to hear a player who arrives later.
    WorldEntity* player = PlayerEnters(kPlayer);
    ASSERT_NE(player, nullptr);
    WorldEntity* other = entities->Make(kSecond);
    PropertyCollection values;
    PropertyValue key(kKeyEnum);
    key.SetEnum(6);
    values.Set(key);
    ECM_Game03::SendNoticeToSource_10000142(AsNoticeEntity(other), &values);
    EXPECT_FALSE(prompt->IsPending()) << "another entity's collection";
    ECM_Game03::SendNoticeToSource_10000142(AsNoticeEntity(player), &values);
    ASSERT_TRUE(prompt->IsPending());
    EXPECT_TRUE(prompt->IsVisible());
    EXPECT_TRUE(prompt->GetLocationMenu().open);
    // The other entity's notice carried the same key, so a single 6 here shows that only the
    // player's notice handed one on.
    EXPECT_EQ(locations.handed, (std::vector<std::uint32_t>{6}));
    ASSERT_EQ(menu->GetItemCount(), 1) << "the player's own entry is no location";
    std::uint64_t shown = 0;
    ASSERT_TRUE(menu->GetItem(0)->GetInstanceIDProperty(P::kItemEntity, shown));
    EXPECT_EQ(shown, kFirst);
    // Accept is ready though the test made no choice: opening the menu from the notice is enough.
    EXPECT_EQ(AcceptState(), P::kReadyState);
    // Still a location: the prompt stays.
    ECM_Game03::SendNoticeToSource_1000005A(AsNoticeEntity(player), kFirst);
    EXPECT_TRUE(prompt->IsPending());
    // Emptying the locations does not close the prompt by itself; it takes a record notice from
    // the player, which is why the other entity's notice leaves it open.
    locations.result = ScriptQueryResult();
    ECM_Game03::SendNoticeToSource_10000072(AsNoticeEntity(other), nullptr);
    EXPECT_TRUE(prompt->IsPending()) << "another entity's records";
    ECM_Game03::SendNoticeToSource_10000212(AsNoticeEntity(player), kFirst, nullptr);
    EXPECT_FALSE(prompt->IsPending());
    EXPECT_FALSE(prompt->IsVisible());
    EXPECT_FALSE(prompt->GetLocationMenu().open);
}

} // namespace entity_choice_prompt_test
