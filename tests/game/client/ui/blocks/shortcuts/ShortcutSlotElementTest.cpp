/*
 * Drives a shortcut slot element with fixed script answers in place of the game's own. The fixture
 * swaps the slot's service table for small functions that answer from one shared record and count
 * their calls, builds a slot with five children, and puts the earlier table back at the end. A
 * typical test applies a binding record, sets an action, then sends notices or moves the clock.
 * Whether the slot refreshed is read from how far the use check counter moved, and what it shows
 * from its children and getters.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace shortcutslot_test {

class SlotElementGlobalSource final : public GlobalNoticeSource {};

// Ids of the five children that Build puts under the slot. Binding records carry these same
// numbers as enum values, so a record and the built layout must agree for a child to be found.
constexpr UIElementID kSlotIcon = 0x6501, kSlotOverlay = 0x6502, kSlotSweep = 0x6503, kSlotRange = 0x6504,
                      kSlotName = 0x6505;
// Keys inside the binding record. The icon, overlay, sweep and name keys hold a child's id
// directly, while kRangeKey holds a nested record made of a child id and a state number.
constexpr PropertyID kIconKey = 0x10000B48, kOverlayKey = 0x100012AF, kSweepKey = 0x100006E2, kNameKey = 0x10000D0D,
                     kRangeKey = 0x10000316, kRangeChild = 0x100006E3, kRangeState = 0x10000317,
                     kStateKey = 0x10000C15, kStateChild = 0x10000C16, kStateValue = 0x100011AF;
// The fixture stores data for the first two actions. The third stays out of the map on purpose, so
// that loading it fails.
constexpr std::uint32_t kAction = 0x79000001, kOtherAction = 0x79000002, kMissingAction = 0x79000003;

// What the stub services answer and how often some of them were asked. A test changes a field and
// the next service call sees it, with no need to install the table again.
struct SlotScripts {
    std::map<std::uint32_t, PropertyCollection> actions;
    std::int32_t event = 0;
    bool usable = true;
    // A rise of useChecks is how the tests see that a slot refreshed, and loads tells whether an
    // action's data was fetched again.
    int loads = 0, useChecks = 0, rangeAsks = 0;
    // Game time that SlotNow gives the slot. Tests move it by hand, so five seconds pass without
    // waiting.
    double now = 100.0;
    float askedRange = 30.0f;
};
// Shared by the stubs, which are free functions and have no object of their own to keep state in.
// The fixture's constructor resets it, which keeps one test's counts out of the next.
SlotScripts g_slot;

// Counts the request before the lookup, so a failed load is counted too. For an id outside the map
// it returns false and leaves the output collection as it was.
bool SlotLoad(std::uint32_t id, PropertyCollection& out)
{
    ++g_slot.loads;
    const auto found = g_slot.actions.find(id);
    if (found == g_slot.actions.end()) return false;
    out = found->second;
    return true;
}
// Gives the same event and answer for whichever id is asked. The event decides the blocked
// overlay, and the counter lets tests measure refreshes.
bool SlotUse(std::uint32_t, std::int32_t& event)
{
    ++g_slot.useChecks;
    event = g_slot.event;
    return g_slot.usable;
}
// Answers yes with event 0 and counts nothing, so useChecks measures calls of SlotUse alone.
bool SlotIdCheck(std::uint32_t, std::int32_t& event)
{
    event = 0;
    return true;
}
bool SlotNotHighlighted(std::uint32_t)
{
    return false;
}
float SlotRange(std::uint32_t)
{
    ++g_slot.rangeAsks;
    return g_slot.askedRange;
}
// Reports no running cooldown and leaves both outputs unwritten, so a cooldown seen in a test can
// only come from a notice the test sent.
bool SlotNoCooldown(std::uint32_t, double&, float&)
{
    return false;
}
// Maps an id to itself. It fills two places in the service table, so the id a test sets is also
// the id it can expect back.
std::uint32_t SlotSame(std::uint32_t id)
{
    return id;
}
bool SlotNoAdjust(std::uint32_t)
{
    return false;
}
double SlotNow()
{
    return g_slot.now;
}

// Gives each test a fresh slot world, a local player and the two stored actions. Tests build their
// own slot, because some of them must change an action's data before the slot loads it.
class ShortcutSlotElements : public ::testing::Test {
protected:
    ShortcutSlotElements()
    {
        // Types for the properties these tests use. The keys that name a child are enums holding
        // an element id, and the four plain numbers belong to the sweep child, where 0x2F3 is
        // later read as the fill and 0x1F as the remaining time.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ShortcutSlotElement::kBindings, PropertyType::Struct}, {ShortcutSlotElement::kActionProperty, PropertyType::UInt32},
            {ShortcutSlotElement::kFollowsBlocking, PropertyType::Bool}, {ShortcutSlotElement::kSecondFloat, PropertyType::Float},
            {kIconKey, PropertyType::Enum},      {kOverlayKey, PropertyType::Enum},  {kSweepKey, PropertyType::Enum},
            {kNameKey, PropertyType::Enum},      {kRangeKey, PropertyType::Struct}, {kRangeChild, PropertyType::Enum},
            {kRangeState, PropertyType::UInt32}, {kStateKey, PropertyType::Struct}, {kStateChild, PropertyType::Enum},
            {kStateValue, PropertyType::Enum},   {ShortcutSlotElement::kMaximumRange, PropertyType::Float},
            {ShortcutSlotElement::kMinimumRange, PropertyType::Float}, {ShortcutSlotElement::kAsksRange, PropertyType::Bool},
            {ShortcutSlotElement::kCooldownKey, PropertyType::Enum},   {0x24D, PropertyType::Bool},
            {0x1F, PropertyType::Float}, {0x2F3, PropertyType::Float}, {0x20, PropertyType::Float},
            {ShortcutSlotElement::kEventData, PropertyType::UInt32}, {ShortcutSlotElement::kName, PropertyType::StringInfo},
            {ShortcutSlotElement::kIconCount, PropertyType::Int}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // The reset has to come before the two actions are stored, since it also empties the
        // action map.
        g_slot = SlotScripts();
        PropertyCollection ranged;
        // kAction has a maximum range of 20 in its data but also asks the script for a range. The
        // stub answers 30, so a distance of 25 tells which of the two the slot used.
        ranged.SetFloat(ShortcutSlotElement::kMaximumRange, 20.0f);
        ranged.SetBool(ShortcutSlotElement::kAsksRange, true);
        ranged.SetEnum(ShortcutSlotElement::kCooldownKey, 0x33);
        g_slot.actions[kAction] = ranged;
        // This action loads successfully but has no range, cooldown key or name. Tests that need
        // event data, a name or followed properties add just those before setting the action.
        g_slot.actions[kOtherAction] = PropertyCollection();
        // The table is filled by position, so the order of the functions matters: several share a
        // signature and would be swapped without a compile error. The returned table is kept for
        // the destructor.
        previous = SetShortcutSlotServices({&SlotLoad, &SlotUse, &SlotIdCheck, &SlotNotHighlighted, &SlotRange,
                                            &SlotNoCooldown, &SlotSame, &SlotNoAdjust, &SlotSame, &SlotNow});
        player = entities.Make(0x50000101);
        entities.SetLocalPlayer(player);
    }
    // The destructor body runs before the members are destroyed, so the earlier services are back
    // in place by the time the UI world is torn down.
    ~ShortcutSlotElements() override { SetShortcutSlotServices(previous); }

    // Returns null when the layout did not produce a shortcut slot. Unless told otherwise it also
    // switches on kFollowsBlocking, which is what these tests mean by an active slot; clearing it
    // stops the refreshes.
    ShortcutSlotElement* Build(bool active = true)
    {
        ElementDesc desc = uitest::MakeDesc(0x6500, ShortcutSlotElement::kClassId, 0, 0, 32, 32);
        desc.AddChild(uitest::MakeDesc(kSlotIcon, 14, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(kSlotOverlay, 14, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(kSlotSweep, 17, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(kSlotRange, 14, 0, 0, 8, 8));
        desc.AddChild(uitest::MakeDesc(kSlotName, 16, 0, 0, 32, 8));
        auto* slot = dynamic_cast<ShortcutSlotElement*>(ui.World().Build(desc));
        if (slot != nullptr && active) slot->SetBoolProperty(ShortcutSlotElement::kFollowsBlocking, true);
        return slot;
    }
    // Makes a binding record from pairs of key and child id. The nested range record is added by
    // default with state 21; a state of 0 makes the binding incomplete, and withRange false leaves
    // the sub-record out.
    static PropertyValue Record(std::initializer_list<std::pair<PropertyID, std::uint32_t>> direct, bool withRange = true,
                                std::uint32_t rangeState = 21)
    {
        PropertyValue bag(ShortcutSlotElement::kBindings);
        for (const auto& [key, child] : direct) bag.GetWritableSubCollection()->SetEnum(key, child);
        if (withRange) {
            PropertyValue range(kRangeKey);
            range.GetWritableSubCollection()->SetEnum(kRangeChild, kSlotRange);
            range.GetWritableSubCollection()->SetUInt(kRangeState, rangeState);
            bag.GetWritableSubCollection()->Set(range);
        }
        return bag;
    }
    // Names all five children: four through direct keys and the range indicator through the nested
    // record that Record adds by default.
    static PropertyValue FullRecord()
    {
        return Record({{kIconKey, kSlotIcon}, {kOverlayKey, kSlotOverlay}, {kSweepKey, kSlotSweep}, {kNameKey, kSlotName}});
    }
    // Wraps an action id in the property a layout would use for it, for tests that go through the
    // property path instead of calling SetActionId.
    static PropertyValue ActionValue(std::uint32_t id)
    {
        PropertyValue value(ShortcutSlotElement::kActionProperty);
        value.SetUInt(id);
        return value;
    }

    // Declared first, so it is constructed before the entity and UI worlds and destroyed after
    // them, and notices have a global source for as long as either world exists.
    SlotElementGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    ShortcutSlotServices previous{};
    WorldEntity* player = nullptr;
};

} // namespace shortcutslot_test

using namespace shortcutslot_test;

// The game's answer whether it adjusts an action is the adjust call's out flag; a call that does
// not finish adjusts nothing.
TEST(ShortcutSlotAdjusting, theGameAdjustsAnActionOnlyWhenItsCallSetsTheFlag)
{
    // The adjust call must go through the default services here, because the fixture's stub would
    // answer no without running a script. This test has no fixture, so it saves and restores the
    // table itself.
    const ShortcutSlotServices previous = SetShortcutSlotServices(DefaultShortcutSlotServices());
    struct Case {
        RunStatus status;
        std::int32_t written;
        bool adjusts;
    };
    // The third case is the telling one: the script writes 1 but the run fails, so the written
    // flag must not count.
    for (const Case& c :
         {Case{RunStatus::Finished, 1, true}, Case{RunStatus::Finished, 0, false}, Case{RunStatus::Failed, 1, false}}) {
        // A new recorder for each case keeps the called id and the pushed arguments of an earlier
        // case out of the checks.
        ScriptCallRecorder scripts;
        scripts.status = c.status;
        scripts.variableSlots = 1;
        // Plays the part of the script by writing the out flag into the single variable slot
        // reserved above, tagged as an integer.
        scripts.editVariables = [&](InterpValue* variables) {
            variables[0] = InterpValue::Make(c.written, InterpTag::Int);
        };
        EXPECT_EQ(ShortcutSlotAdjusts(0x70004321u), c.adjusts) << c.written;
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_08E0_000C);
        ASSERT_FALSE(scripts.pushed.empty());
        // The action's id is expected as the last argument pushed for the call.
        EXPECT_EQ(scripts.pushed.back().value, 0x70004321u);
    }
    SetShortcutSlotServices(previous);
}

TEST(ShortcutBlockingEvents, holdTheTwentyTwoEventsAndNoOthers)
{
    // Six of the ids form a run from 0x100003E8 to 0x100003ED; the others stand alone.
    const std::uint32_t blocking[] = {0x100002D4, 0x1000010A, 0x10000261, 0x1000009F, 0x1000017F, 0x1000012A,
                                      0x1000002B, 0x100002ED, 0x100002A8, 0x100003E8, 0x100003E9, 0x100003EA,
                                      0x100003EB, 0x100003EC, 0x100003ED, 0x1000012F, 0x10000204, 0x10000498,
                                      0x10000067, 0x10000405, 0x100005C7, 0x10000142};
    for (std::uint32_t event : blocking) EXPECT_TRUE(IsShortcutBlockingEvent(event)) << std::hex << event;
    // 0x100003E7 and 0x100003EE lie directly below and above that run, so a range test that is off
    // by one at either end fails here. 0 stands for a use check that gave no event.
    for (std::uint32_t event : {0u, 0x100001DEu, 0x100003E7u, 0x100003EEu, 0xFFFFFFFFu})
        EXPECT_FALSE(IsShortcutBlockingEvent(event)) << std::hex << event;
}

TEST_F(ShortcutSlotElements, anEmptyRecordFailsOnlyTheRequiredIconBinder)
{
    ShortcutSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->BindChildren(Record({}, false)));
    EXPECT_EQ(slot->GetStateWord() & ShortcutSlotElement::kReadyBit, 0u);
    // The icon alone is enough for a complete binding; the overlay, sweep and name children may be
    // missing.
    EXPECT_TRUE(slot->BindChildren(Record({{kIconKey, kSlotIcon}}, false)));
    EXPECT_NE(slot->GetStateWord() & ShortcutSlotElement::kReadyBit, 0u);
    // A sub-record whose number is 0 leaves the element incomplete although its child was bound.
    EXPECT_FALSE(slot->BindChildren(Record({{kIconKey, kSlotIcon}}, true, 0)));
    EXPECT_EQ(slot->GetRangeIndicator(), slot->FindDescendant(kSlotRange));
    // The ready bit was set by the successful binding just before. It is clear again now, so
    // readiness follows the latest record and does not stay on from an earlier one.
    EXPECT_EQ(slot->GetStateWord() & ShortcutSlotElement::kReadyBit, 0u);
    // A value that is not a record fails the icon binder alone.
    PropertyValue notRecord(ShortcutSlotElement::kBindings);
    EXPECT_FALSE(slot->BindChildren(notRecord));
}

TEST_F(ShortcutSlotElements, anActionAppliedBeforeTheBindingsWaitsAndIsShownOnceTheyResolve)
{
    ShortcutSlotElement* slot = Build();
    // Held as the element's own value, as a layout's is.
    slot->SetProperty(ActionValue(kAction));
    // No binding record has been applied yet, so the action is only remembered. The id getter
    // keeps giving InvalidDID until the required child is bound.
    EXPECT_NE(slot->GetStateWord() & ShortcutSlotElement::kPendingBit, 0u);
    EXPECT_EQ(slot->GetActionId(), InvalidDID);
    // This record names an overlay but no icon, so the binding fails and the waiting action must
    // survive the attempt.
    slot->ApplyProperty(Record({{kOverlayKey, kSlotOverlay}}));
    EXPECT_EQ(slot->GetActionId(), InvalidDID) << "a missing required child keeps it waiting";
    slot->ApplyProperty(FullRecord());
    EXPECT_EQ(slot->GetActionId(), kAction);
    EXPECT_TRUE(slot->IsValid());
    EXPECT_EQ(slot->GetStateWord() & ShortcutSlotElement::kPendingBit, 0u);
    // SetActionId with the id already shown must return before loading, so the counter has to stay
    // where it is now.
    const int loads = g_slot.loads;
    slot->SetActionId(kAction);
    EXPECT_EQ(g_slot.loads, loads) << "the same action again does nothing";
    // A value of another type clears the wait and changes nothing.
    PropertyValue wrong(ShortcutSlotElement::kSecondFloat);
    wrong.SetFloat(1.0f);
    slot->ApplyActionValue(wrong);
    EXPECT_EQ(slot->GetActionId(), kAction);
}

TEST_F(ShortcutSlotElements, anActionWhoseDataDoesNotLoadShowsNothing)
{
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    // The id is taken over even though its data cannot be loaded, so the id alone does not tell
    // whether the slot is usable; IsValid does.
    slot->SetActionId(kMissingAction);
    EXPECT_EQ(slot->GetActionId(), kMissingAction);
    EXPECT_FALSE(slot->IsValid());
    // No other action was set in this test, so a count of 0 means that a failed load stops the
    // slot before the use check.
    EXPECT_EQ(g_slot.useChecks, 0);
    EXPECT_FALSE(slot->HasRange());
    // The cooldown would end at 99 + 10 = 109, after the clock's 100, so the time alone would not
    // rule it out. The slot ignores it because it has no loaded data.
    slot->OnCooldownNotice(false, static_cast<std::int32_t>(kMissingAction), 99.0, 10.0f);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0);
}

TEST_F(ShortcutSlotElements, theBlockedOverlayFollowsTheUseChecksEventOnlyWhileActive)
{
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    slot->SetActionId(kAction);
    // The order goes from blocked to free, stays free for a nonzero event that does not block, and
    // then goes back to blocked. The overlay must therefore be hidden again as well as shown.
    const std::pair<std::int32_t, bool> cases[] = {{0x1000009F, true}, {0, false}, {0x100001DE, false}, {0x10000142, true}};
    for (const auto& [event, blocked] : cases) {
        g_slot.event = event;
        slot->Refresh();
        EXPECT_EQ(slot->GetBlockedOverlay()->IsVisible(), blocked) << std::hex << event;
        EXPECT_EQ(slot->GetLastEvent(), static_cast<std::uint32_t>(event));
    }
    // Inactive, nothing asks the scripts.
    slot->SetBoolProperty(ShortcutSlotElement::kFollowsBlocking, false);
    // Taken after the slot was made inactive. A direct refresh and two notices follow, and none of
    // them may raise the count; the second notice carries the action's own key 0x33 and would
    // otherwise start a cooldown.
    const int checks = g_slot.useChecks;
    slot->Refresh();
    slot->RecvNotice_100004C5(nullptr, 0, nullptr);
    slot->RecvNotice_10000063(nullptr, 0x33, 100.0, 10.0f);
    EXPECT_EQ(g_slot.useChecks, checks);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0);
}

TEST_F(ShortcutSlotElements, theRangeIsAskedAtMostOnceEveryFiveGameSeconds)
{
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    slot->SetActionId(kAction);
    // It has to be an entity other than the local player, since the player counts as in range
    // without a measured distance.
    const InstanceID target = entities.Make(0x50000102)->instanceID;
    // Each pair is a time and the total of range requests so far. The first at 100 holds through
    // 104.9, exactly five seconds later at 105.0 a second is made, 109.0 is only four seconds
    // after that, and 110.5 makes the third.
    const std::pair<double, int> steps[] = {{100.0, 1}, {102.0, 1}, {104.9, 1}, {105.0, 2}, {109.0, 2}, {110.5, 3}};
    for (const auto& [now, asks] : steps) {
        g_slot.now = now;
        slot->CheckRange(target, 25.0f);
        EXPECT_EQ(slot->GetRangeRefreshes(), static_cast<std::uint32_t>(asks)) << now;
    }
    EXPECT_TRUE(slot->IsInRange()) << "the asked range of 30 holds 25";
    g_slot.askedRange = 10.0f;
    // The jump to 200 is needed for the new answer to be fetched; within five seconds of the last
    // request the slot would still hold 30 and 25 would count as in range.
    g_slot.now = 200.0;
    slot->CheckRange(target, 25.0f);
    EXPECT_FALSE(slot->IsInRange());
    // The local player and no target count as in range.
    slot->CheckRange(player->instanceID, 99.0f);
    EXPECT_TRUE(slot->IsInRange());
    slot->CheckRange(kInvalidEntityInstanceID, 99.0f);
    EXPECT_TRUE(slot->IsInRange());
}

TEST_F(ShortcutSlotElements, aCooldownNoticeShowsTheSweepOnlyForItsKeyAndAFutureEnd)
{
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    slot->SetActionId(kAction);
    UIElement* sweep = slot->GetCooldownChild();
    ASSERT_NE(sweep, nullptr);
    g_slot.now = 100.0;
    // This cooldown would end at 109 and so lies in the future; only the key, which differs from
    // the action's 0x33, makes the slot ignore it.
    slot->OnCooldownNotice(true, 0x34, 99.0, 10.0f);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0) << "another key";
    // The key matches, but 80 + 10 = 90 is already behind the clock's 100.
    slot->OnCooldownNotice(true, 0x33, 80.0, 10.0f);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0) << "ended in the past";
    // Start 95 plus duration 10 gives the end 105. At time 100 that leaves 5 seconds, which is
    // half of the duration, hence the fill of 0.5 below.
    slot->OnCooldownNotice(true, 0x33, 95.0, 10.0f);
    EXPECT_EQ(slot->GetCooldownEnd(), 105.0);
    EXPECT_TRUE(sweep->IsVisible());
    float fill = 0.0f, remaining = 0.0f;
    sweep->GetFloatProperty(0x2F3, fill);
    sweep->GetFloatProperty(0x1F, remaining);
    EXPECT_FLOAT_EQ(remaining, 5.0f);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    // A start of -1 is the notice for no cooldown: it clears a running one and hides the sweep.
    slot->OnCooldownNotice(true, 0x33, -1.0, 0.0f);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0);
    EXPECT_FALSE(sweep->IsVisible());
    // The sweep's end message ends it as well.
    slot->OnCooldownNotice(true, 0x33, 99.0, 10.0f);
    // The cooldown begun just above would run until 109, so only the message from the sweep child
    // can have ended it while the clock stands at 100.
    EXPECT_EQ(uitest::SendUIMessage(*slot, 54, sweep), kUIHandledStop);
    EXPECT_EQ(slot->GetCooldownEnd(), -1.0);
}

TEST_F(ShortcutSlotElements, theSecondFloatTakesOnlyAFloat)
{
    ShortcutSlotElement* slot = Build();
    PropertyValue notFloat(ShortcutSlotElement::kActionProperty);
    notFloat.SetUInt(5);
    slot->ApplyProperty(notFloat);
    // -1 is what the getter gives as long as no float value has been applied.
    EXPECT_EQ(slot->GetSecondFloat(), -1.0f);
    PropertyValue value(ShortcutSlotElement::kSecondFloat);
    value.SetFloat(2.5f);
    slot->ApplyProperty(value);
    EXPECT_EQ(slot->GetSecondFloat(), 2.5f);
}

TEST_F(ShortcutSlotElements, keyedAndEventNoticesRefreshOnlyForTheirActionAndEvent)
{
    // Has to be in the data before SetActionId runs, because the slot reads the event data when it
    // loads the action.
    g_slot.actions[kOtherAction].SetUInt(ShortcutSlotElement::kEventData, 0x7C000001);
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    // With event data the use check runs for the slot's own id only.
    slot->SetDataIDProperty(ShortcutSlotElement::kActionProperty, DataID{kOtherAction});
    slot->SetActionId(kOtherAction);
    ASSERT_TRUE(slot->HasEventData());
    // Runs one notice and returns how many use checks it caused. Taking the difference leaves out
    // the checks made while the slot was set up.
    auto refreshes = [&](auto&& notice) {
        const int before = g_slot.useChecks;
        notice();
        return g_slot.useChecks - before;
    };
    const auto key = static_cast<std::int32_t>(kOtherAction);
    // These notices carry the action's id as their key. The matching key gives one refresh, and
    // the next number up gives none.
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_1000013C(nullptr, key); }), 1);
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_100001E4(nullptr, key + 1); }), 0);
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_100002C0(nullptr, 0x7C000001, true); }), 1);
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_100002C0(nullptr, 0x7C000002, true); }), 0);
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_10000210(nullptr, 0); }), 0) << "the action has no alternate range";
    slot->SetBoolProperty(ShortcutSlotElement::kFollowsBlocking, false);
    EXPECT_EQ(refreshes([&] { slot->RecvNotice_1000013C(nullptr, key); }), 0) << "inactive";
}

TEST_F(ShortcutSlotElements, aRequirementShowsAsTheIconsCountAndTheNameComesFromTheBoundData)
{
    StringInfo name(0x0ABC0001);
    g_slot.actions[kOtherAction].SetStringInfo(ShortcutSlotElement::kName, name);
    ShortcutSlotElement* slot = Build();
    slot->ApplyProperty(FullRecord());
    UIElement* icon = slot->FindDescendant(kSlotIcon);
    ASSERT_NE(icon, nullptr);
    StringInfo read;
    // The failed call must not need an action to be set first; it simply reports that there is no
    // name.
    EXPECT_FALSE(slot->GetRecordName(read)) << "nothing bound yet";

    slot->SetActionId(kOtherAction);
    ASSERT_TRUE(slot->GetRecordName(read));
    EXPECT_EQ(read.GetToken(), 0x0ABC0001u);
    slot->SetActionId(kAction);
    EXPECT_FALSE(slot->GetRecordName(read)) << "data without a name";
    slot->SetActionId(kMissingAction);
    // The same StringInfo is passed through the whole test, so this also shows that a failed
    // request does not leave the earlier action's name in the output.
    EXPECT_FALSE(slot->GetRecordName(read)) << "data that did not load";
    EXPECT_EQ(read, StringInfo()) << "no name left over from the earlier action";

    std::int32_t count = -1;
    slot->ShowRequirement(12);
    ASSERT_TRUE(icon->GetIntProperty(ShortcutSlotElement::kIconCount, count));
    EXPECT_EQ(count, 12);
    slot->ClearRequirement();
    // Clearing leaves the count on the icon as 0 instead of removing the property, so reading it
    // still succeeds.
    ASSERT_TRUE(icon->GetIntProperty(ShortcutSlotElement::kIconCount, count));
    EXPECT_EQ(count, 0);

    EXPECT_FALSE(slot->IsMarked());
    slot->SetMarked(true);
    EXPECT_TRUE(slot->IsMarked());
    slot->SetMarked(false);
    EXPECT_FALSE(slot->IsMarked());
}

TEST_F(ShortcutSlotElements, thePlayersFollowedPropertiesRefreshTheSlotAndItsDataNamesOneMore)
{
    constexpr PropertyID kFollowed = 0x10000913, kStatus = 0x201, kNamed = 0x10007711, kUnfollowed = 0x10007712;
    for (const auto& [id, type] : {std::pair{kFollowed, PropertyType::Int}, std::pair{kStatus, PropertyType::Int},
                                   std::pair{kNamed, PropertyType::Int}, std::pair{kUnfollowed, PropertyType::Int},
                                   std::pair{PropertyID{0x10002244}, PropertyType::Enum}})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    g_slot.actions[kOtherAction].SetUInt(ShortcutSlotElement::kEventData, 0x7C000001);
    // The data names a further player property by holding its id as an enum value. The slot has to
    // follow that id in addition to the ones it follows for any action.
    g_slot.actions[kOtherAction].SetEnum(0x10002244, kNamed);
    ShortcutSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    slot->ApplyProperty(FullRecord());
    slot->SetDataIDProperty(ShortcutSlotElement::kActionProperty, DataID{kOtherAction});
    slot->SetActionId(kOtherAction);
    std::int32_t value = 0;
    // The value goes up with each write, so each Set is a real change of the player's property and
    // not a repeat of the same number.
    auto refreshes = [&](PropertyID id) {
        const int before = g_slot.useChecks;
        EXPECT_TRUE(EntityProperties::Set(player, proptest::IntValue(id, ++value)));
        return g_slot.useChecks - before;
    };
    // The last row is the control: without it, a slot that refreshed on any change of the player
    // would pass the other three.
    const struct {
        PropertyID id;
        int refreshes;
        const char* what;
    } cases[] = {
        {kFollowed, 1, "a property every slot follows"},
        {kStatus, 1, "the status the data does not leave unfollowed"},
        {kNamed, 1, "the property the action's data names"},
        {kUnfollowed, 0, "a property nothing names"},
    };
    for (const auto& c : cases) EXPECT_EQ(refreshes(c.id), c.refreshes) << c.what;
}

// An action's data may name one more player property and list others (enum values in two
// lists): a change of each refreshes an active slot. A data that follows its target's state
// listens to the new target's state property, and leaves the old target's when it changes.
TEST_F(ShortcutSlotElements, theDatasListedPlayerPropertiesAndTheTargetsStateRefreshTheSlot)
{
    constexpr PropertyID kNamed = 0x10007721, kFirstListed = 0x10007722, kSecondListed = 0x10007723,
                         kUnlisted = 0x10007724, kListEntry = 0x10007725;
    using S = ShortcutSlotElement;
    NoticeTestSources sources; // the player's target notice reaches the slot through its source
    for (const auto& [id, type] :
         {std::pair{kNamed, PropertyType::Int}, std::pair{kFirstListed, PropertyType::Int},
          std::pair{kSecondListed, PropertyType::Int}, std::pair{kUnlisted, PropertyType::Int},
          std::pair{kListEntry, PropertyType::Enum}, std::pair{S::kListedPlayerProperty, PropertyType::Enum},
          std::pair{S::kListedPlayerProperties[0], PropertyType::Array}, std::pair{S::kListedPlayerProperties[1], PropertyType::Array},
          std::pair{S::kFollowsTargetState, PropertyType::Bool}, std::pair{S::kTargetState, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyCollection& data = g_slot.actions[kOtherAction];
    data.SetUInt(S::kEventData, 0x7C000001);
    data.SetEnum(S::kListedPlayerProperty, kNamed);
    // Each list is an array with a single enum entry whose value is the id of the property to
    // follow.
    for (const auto& [list, listed] : {std::pair{S::kListedPlayerProperties[0], kFirstListed},
                                       std::pair{S::kListedPlayerProperties[1], kSecondListed}}) {
        PropertyValue value(list);
        PropertyValue entry(kListEntry);
        entry.SetEnum(listed);
        value.Append(entry);
        data.Set(value);
    }
    data.SetBool(S::kFollowsTargetState, true);
    // The slot is built and given its action only after the data is complete, because it picks up
    // the ids to follow from the data it loads.
    ShortcutSlotElement* slot = Build();
    ASSERT_NE(slot, nullptr);
    slot->ApplyProperty(FullRecord());
    slot->SetDataIDProperty(S::kActionProperty, DataID{kOtherAction});
    slot->SetActionId(kOtherAction);
    std::int32_t value = 0;
    // The entity is a parameter here because the test changes both the player's properties and
    // those of two targets.
    auto refreshes = [&](WorldEntity* entity, PropertyID id) {
        const int before = g_slot.useChecks;
        EXPECT_TRUE(EntityProperties::Set(entity, proptest::IntValue(id, ++value)));
        return g_slot.useChecks - before;
    };
    EXPECT_EQ(refreshes(player, kNamed), 1) << "the property the data names";
    EXPECT_EQ(refreshes(player, kFirstListed), 1) << "a property of the first list";
    EXPECT_EQ(refreshes(player, kSecondListed), 1) << "a property of the second list";
    EXPECT_EQ(refreshes(player, kUnlisted), 0) << "a property nothing lists";

    WorldEntity* first = entities.Make(0x50000201);
    WorldEntity* second = entities.Make(0x50000202);
    // The slot is told its target through the player's notice. From then on it must listen to that
    // entity's state property.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), first->instanceID);
    EXPECT_EQ(refreshes(first, S::kTargetState), 1) << "the target's state";
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), second->instanceID);
    // The old target is changed on purpose after the switch. A slot that added the new target
    // without letting go of the old one would refresh here.
    EXPECT_EQ(refreshes(first, S::kTargetState), 0) << "the old target is no longer heard";
    EXPECT_EQ(refreshes(second, S::kTargetState), 1);
}

// The player's notice about an object refreshes an active slot whose data follows its target's
// properties; without that data, or inactive, the notice changes nothing.
TEST_F(ShortcutSlotElements, thePlayersObjectNoticeRefreshesOnlyASlotWhoseDataFollowsItsTarget)
{
    constexpr PropertyID kFollowsTarget = 0x10001BFF;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kFollowsTarget, PropertyType::Bool));
    g_slot.actions[kOtherAction].SetUInt(ShortcutSlotElement::kEventData, 0x7C000001);
    for (const bool follows : {true, false}) {
        // The property is written in both rounds, once true and once false, so the slot must look
        // at its value and not just at its presence.
        g_slot.actions[kOtherAction].SetBool(kFollowsTarget, follows);
        ShortcutSlotElement* slot = Build();
        ASSERT_NE(slot, nullptr);
        slot->ApplyProperty(FullRecord());
        slot->SetDataIDProperty(ShortcutSlotElement::kActionProperty, DataID{kOtherAction});
        slot->SetActionId(kOtherAction);
        // Read again before each notice, so that the refreshes from binding and setting the action
        // are not counted.
        int before = g_slot.useChecks;
        slot->RecvNotice_100000FA(nullptr, nullptr);
        EXPECT_EQ(g_slot.useChecks - before, follows ? 1 : 0) << (follows ? "follows" : "does not follow");
        slot->SetBoolProperty(ShortcutSlotElement::kFollowsBlocking, false);
        before = g_slot.useChecks;
        slot->RecvNotice_100000FA(nullptr, nullptr);
        EXPECT_EQ(g_slot.useChecks - before, 0) << "inactive";
        // Both rounds share one UI world, so each round gives up its slot. It is inactive by now
        // and asks for no more use checks.
        slot->DestroyLater();
    }
}
