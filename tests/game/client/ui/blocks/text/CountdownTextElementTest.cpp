/*
 * Runs countdown text elements against a fake clock and checks when they start, refresh, change
 * state and finish. Advance moves the fake time and updates the clock; the tests then call
 * OnUpdateRequest or Update on the element themselves. Between two calls of Advance the frame time
 * stands still, so end times and refresh times can be compared exactly with Now(). One test reads
 * the threshold table without an element, and the last drives a countdown through a player's
 * property and the login notice.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

#include "../ElementsTestWorld.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/base/PropertyListUtilities.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "support/FakeClock.h"
#include "support/gameui/GameUITestKit.h"

namespace countdown_text_test {

using namespace elementstest;

// Counts the time-up messages the element sends itself.
class CountingCountdown final : public UIElementObserver {
public:
    // Holds only a reference and leaves the observer list in its destructor, so the element must
    // outlive the counter.
    explicit CountingCountdown(UIElement& element) : m_element(element) { element.AddObserver(this); }
    ~CountingCountdown() override { m_element.RemoveObserver(this); }
    int HandleMessage(UIMessage& message) override
    {
        // The message is counted but answered as not handled, so counting does not claim it.
        if (message.type == CountdownTextElement::kTimeUpMessage) ++timeUps;
        return kUINotHandled;
    }
    int timeUps = 0;

private:
    UIElement& m_element;
};

struct CountdownFixture : ::testing::Test {
    CountdownFixture() : fake(1'000'000'000ull)
    {
        // The members are built before this body runs, so the fake already exists when the clock
        // is installed.
        Clock::Install();
        // Off the frame clock's zero: an end time of exactly 0 means none.
        Advance(1.0);
    }
    // This body runs before the members are destroyed, so the clock is reset while the fake and
    // the elements still exist.
    ~CountdownFixture() override { Clock::ResetForTesting(); }

    CountdownTextElement* Make(ElementDesc desc = ElementsWorld::Desc(0x700, CountdownTextElement::kClassId))
    {
        return world.Build<CountdownTextElement>(desc);
    }
    void Advance(double seconds)
    {
        // Whole milliseconds only: 0.5 becomes 500, and a smaller fraction than one millisecond is
        // cut off. The clock is updated after the fake has moved, so that the frame time read by
        // Now() follows.
        fake.AdvanceMilliseconds(static_cast<std::uint64_t>(seconds * 1000.0));
        Clock::Get()->Update();
    }
    static double Now() { return Clock::Get()->GetFrameTime(); }

    ElementsWorld world;
    testsupport::FakeClock fake;
};

// Builds one entry of the threshold list. Members left out of the argument stay absent, which is
// how the tests make incomplete entries.
PropertyValue ThresholdEntry(std::initializer_list<std::pair<PropertyID, std::int32_t>> members)
{
    PropertyValue entry(0x10002517);
    for (const auto& [id, n] : members) {
        PropertyValue member(id);
        // The id decides the type: the seconds are stored as a signed integer, so -5 keeps its
        // sign, and other members as an enumerated value.
        if (id == CountdownTextElement::kThresholdSeconds)
            member.SetInt(n);
        else
            member.SetEnum(static_cast<std::uint32_t>(n));
        entry.MakePayloadUnique()->SetMember(id, member);
    }
    return entry;
}

} // namespace countdown_text_test

using namespace countdown_text_test;

TEST_F(CountdownFixture, aNewCountdownShowsNothingUntilBegunAndThenRefreshesEveryFrameUnderAnHour)
{
    CountdownTextElement* countdown = Make();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetClassNumber(), CountdownTextElement::kClassId);
    EXPECT_FALSE(countdown->IsRunning());
    EXPECT_EQ(countdown->GetTextChanges(), 0u);
    EXPECT_FALSE(countdown->WantsTooltip());
    // The length is only stored here; BeginAt turns it into an end time.
    countdown->SetDuration(30.0f);
    EXPECT_FALSE(countdown->IsRunning()) << "setting the length starts nothing";
    countdown->BeginAt(CountdownTextElement::kNow);
    ASSERT_TRUE(countdown->IsRunning());
    EXPECT_TRUE(countdown->WantsTooltip());
    // The clock has not moved since BeginAt, so the end is exactly the frame time plus the 30 s
    // length.
    EXPECT_DOUBLE_EQ(countdown->GetEndTime(), Now() + 30.0);
    EXPECT_EQ(countdown->GetTextChanges(), 1u);
    EXPECT_DOUBLE_EQ(countdown->GetNextRefresh(), Now()) << "under an hour left: every frame";
}

TEST_F(CountdownFixture, theRefreshIntervalFollowsTheTimeLeft)
{
    struct Case {
        float length;
        bool clock;
        // Seconds from now to the next refresh; 0 means it is due in the current frame.
        double interval;
    } const cases[] = {
        {2 * 3600.0f, false, 60.0}, {3 * 86400.0f, false, 3600.0}, {40 * 86400.0f, false, 86400.0},
        {40 * 86400.0f, true, 0.0}, {59.0f, false, 0.0},
    };
    // The step grows with the time left: 2 hours refresh each minute, 3 days each hour and 40 days
    // each day. The same 40 days in clock format give 0, as do 59 s without it.
    for (const Case& c : cases) {
        ElementDesc desc = ElementsWorld::Desc(0x701, CountdownTextElement::kClassId);
        // Set on the description before the build, so the element has its format before it starts.
        SetBool(desc, CountdownTextElement::kClockFormat, c.clock);
        CountdownTextElement* countdown = Make(desc);
        ASSERT_NE(countdown, nullptr);
        countdown->StartWithDuration(c.length);
        ASSERT_TRUE(countdown->IsRunning());
        EXPECT_DOUBLE_EQ(countdown->GetNextRefresh() - Now(), c.interval) << c.length << (c.clock ? " clock" : "");
        countdown->DestroyLater();
    }
}

TEST_F(CountdownFixture, atZeroItStopsDropsItsRequestAndTellsItselfOnce)
{
    CountdownTextElement* countdown = Make();
    ASSERT_NE(countdown, nullptr);
    CountingCountdown counter(*countdown);
    countdown->StartWithDuration(2.0f);
    // The 2 s are used up by the fourth step of 0.5 s. The other six frames show that a finished
    // countdown sends no second message.
    for (int frame = 0; frame < 10; ++frame) {
        Advance(0.5);
        countdown->OnUpdateRequest(CountdownTextElement::kFrameUpdate, 0);
    }
    EXPECT_FALSE(countdown->IsRunning());
    EXPECT_FALSE(countdown->IsArmed());
    EXPECT_EQ(counter.timeUps, 1);
    EXPECT_TRUE(countdown->Update(false)) << "a stopped countdown answers true";
    // A finished countdown is not begun again until it is armed.
    countdown->BeginAt(CountdownTextElement::kNow);
    EXPECT_FALSE(countdown->IsRunning());
    // Start works on a finished countdown where BeginAt was just refused. Reset is the other way
    // back: it arms the countdown, and BeginAt is accepted again.
    countdown->Start(CountdownTextElement::kNow);
    EXPECT_TRUE(countdown->IsRunning());
    countdown->Reset();
    EXPECT_TRUE(countdown->IsArmed());
    countdown->BeginAt(CountdownTextElement::kNow);
    EXPECT_TRUE(countdown->IsRunning());
}

TEST_F(CountdownFixture, futureStartsNegativeAndZeroLengths)
{
    CountdownTextElement* countdown = Make();
    ASSERT_NE(countdown, nullptr);
    CountingCountdown counter(*countdown);
    countdown->SetDuration(10.0f);
    // The start is not kept for later: 5 s ahead of the frame time, it leaves the countdown
    // stopped.
    countdown->BeginAt(Now() + 5.0);
    EXPECT_FALSE(countdown->IsRunning()) << "a start in the future is dropped";
    countdown->SetDuration(-1.0f);
    countdown->BeginAt(CountdownTextElement::kNow);
    EXPECT_FALSE(countdown->IsRunning()) << "a negative length never starts";
    // Unlike a negative length, 0 counts as a countdown that ran out, so it accounts for the
    // single time-up message expected below.
    countdown->SetDuration(0.0f);
    countdown->BeginAt(CountdownTextElement::kNow);
    EXPECT_FALSE(countdown->IsRunning()) << "a length of 0 finishes at its first update";
    EXPECT_EQ(counter.timeUps, 1);
}

TEST_F(CountdownFixture, thresholdsPickTheNearestAtOrAboveTheTimeLeftAndSkipIncompleteEntries)
{
    using C = CountdownTextElement;
    // Three entries go in and two come out, as the one for 30 s names no state.
    PropertyValue list(C::kThresholds);
    list.Append(ThresholdEntry({{C::kThresholdSeconds, 10}, {C::kThresholdState, 5}}));
    list.Append(ThresholdEntry({{C::kThresholdSeconds, 60}, {C::kThresholdState, 7}}));
    list.Append(ThresholdEntry({{C::kThresholdSeconds, 30}})); // no state: skipped
    ElementDesc desc = ElementsWorld::Desc(0x702, C::kClassId);
    SetValue(desc, list);
    // Both states named by the complete entries are added to the description, so that the element
    // has them to switch to.
    for (StateID state : {StateID{5}, StateID{7}}) {
        StateDesc look;
        look.stateId = state;
        desc.AddState(look);
    }
    CountdownTextElement* countdown = Make(desc);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetThresholds().size(), 2u);
    const StateID before = countdown->GetState();
    // 100 s lie above both 60 and 10, so the state must stay what it was before the start.
    countdown->StartWithDuration(100.0f);
    EXPECT_EQ(countdown->GetState(), before) << "no threshold reaches 100 s";
    // 100 - 55 leaves 45 s: 10 is below that, so 60 is the nearest threshold that reaches it, and
    // its state is 7.
    Advance(55.0);
    countdown->OnUpdateRequest(C::kFrameUpdate, 0);
    EXPECT_EQ(countdown->GetState(), 7u) << "45 s left";
    // 45 - 37 leaves 8 s. Now both 10 and 60 reach it, and the nearer one, 10, wins with state 5.
    Advance(37.0);
    countdown->OnUpdateRequest(C::kFrameUpdate, 0);
    EXPECT_EQ(countdown->GetState(), 5u) << "8 s left";
}

TEST_F(CountdownFixture, theTooltipIsSuppressedByABoolOnlyAndTheSameTextIsNotSetTwice)
{
    ElementDesc desc = ElementsWorld::Desc(0x703, CountdownTextElement::kClassId);
    SetBool(desc, CountdownTextElement::kSuppressTooltip, true);
    CountdownTextElement* countdown = Make(desc);
    ASSERT_NE(countdown, nullptr);
    countdown->StartWithDuration(20.0f);
    EXPECT_FALSE(countdown->WantsTooltip());
    // The same property applied as false to the running countdown brings the tooltip back without
    // a restart.
    PropertyValue shown(CountdownTextElement::kSuppressTooltip);
    shown.SetBool(false);
    countdown->ApplyProperty(shown);
    EXPECT_TRUE(countdown->WantsTooltip());
    const std::uint32_t changes = countdown->GetTextChanges();
    // The clock has not moved, so even this explicit update finds the old text and leaves the
    // counter alone. One second later the text differs and is set once.
    countdown->Update(true);
    EXPECT_EQ(countdown->GetTextChanges(), changes) << "the same text is not set again";
    Advance(1.0);
    countdown->Update(true);
    EXPECT_EQ(countdown->GetTextChanges(), changes + 1);
}

TEST_F(CountdownFixture, aWatchedValueStartsItOnlyWhenAFloatAboveZeroAndItsRemovalRearms)
{
    CountdownTextElement* countdown = Make();
    ASSERT_NE(countdown, nullptr);
    PropertyValue value(CountdownTextElement::kLength);
    // An integer is ignored although 30 is above zero; the type counts as well as the value.
    value.SetInt(30);
    countdown->OnPropertyAdded(nullptr, value);
    EXPECT_FALSE(countdown->IsRunning());
    value.SetFloat(0.0f);
    // A changed value follows the same rule as an added one: 0 starts nothing, 30 does.
    countdown->OnPropertyChanged(nullptr, value, value);
    EXPECT_FALSE(countdown->IsRunning());
    value.SetFloat(30.0f);
    countdown->OnPropertyChanged(nullptr, value, value);
    EXPECT_TRUE(countdown->IsRunning());
    // Removal both stops the countdown and arms it, so a later value can start it again.
    countdown->OnPropertyRemoved(nullptr, value);
    EXPECT_FALSE(countdown->IsRunning());
    EXPECT_TRUE(countdown->IsArmed());
}

TEST(CountdownThresholdTable, theReaderSkipsEntriesOfOtherShapesAndKeepsTheTableForANonList)
{
    ElementsWorld world;
    using C = CountdownTextElement;
    // Seeded with one entry, so that a table left alone can be told from one that was cleared.
    std::map<std::int32_t, std::uint32_t> table{{1, 2}};
    PropertyValue notList(C::kThresholdSeconds);
    notList.SetInt(4);
    EXPECT_FALSE(ReadIntToEnumTable(notList, C::kThresholdSeconds, C::kThresholdState, table));
    EXPECT_EQ(table.size(), 1u) << "a value that is no list keeps the table";
    // Each of the three entries is unusable in its own way: no state, no seconds, or no collection
    // at all. The value is still a list, so the old entry goes and the table ends empty.
    PropertyValue lacking(C::kThresholds);
    lacking.Append(ThresholdEntry({{C::kThresholdSeconds, 10}}));
    lacking.Append(ThresholdEntry({{C::kThresholdState, 3}}));
    PropertyValue loose(C::kThresholdSeconds);
    loose.SetInt(5);
    lacking.Append(loose); // not a collection
    EXPECT_FALSE(ReadIntToEnumTable(lacking, C::kThresholdSeconds, C::kThresholdState, table));
    EXPECT_TRUE(table.empty());
    PropertyValue good(C::kThresholds);
    // A negative number of seconds is a valid key, and one usable entry is enough for the reader
    // to answer true.
    good.Append(ThresholdEntry({{C::kThresholdSeconds, -5}, {C::kThresholdState, 9}}));
    EXPECT_TRUE(ReadIntToEnumTable(good, C::kThresholdSeconds, C::kThresholdState, table));
    EXPECT_EQ(table.at(-5), 9u);
}

TEST_F(CountdownFixture, aPlayerPropertyNamedBeforeLoginIsWatchedOnceThePlayerLogsIn)
{
    // A float property of the elements' world stands for the player's timer.
    constexpr PropertyID kTimer = 0x10002471;
    // Declared first and so destroyed last, after the entities and elements below.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = entities.Make(0x0100000000000002ull);
    // The elements after the entities, as the client builds them.
    ElementsWorld elements;
    ElementDesc desc = ElementsWorld::Desc(0x704, CountdownTextElement::kClassId);
    // The watched property is named by its id, stored as an enumerated value.
    SetEnum(desc, CountdownTextElement::kWatchedPlayerProperty, kTimer);
    auto* countdown = elements.Build<CountdownTextElement>(desc);
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(EntityProperties::IsListening(player, countdown, kTimer)) << "no player yet";
    // The player is set before the notice goes out, so that the element finds one when it handles
    // the login.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    ASSERT_TRUE(EntityProperties::IsListening(player, countdown, kTimer));
    PropertyValue timer(kTimer);
    timer.SetFloat(90.0f);
    // Setting the property on the entity reaches the element through its listener; no callback is
    // called by hand here.
    ASSERT_TRUE(EntityProperties::Set(player, timer));
    EXPECT_TRUE(countdown->IsRunning());
    EXPECT_DOUBLE_EQ(countdown->GetEndTime(), Now() + 90.0);
    EntityProperties::Remove(player, kTimer);
    EXPECT_FALSE(countdown->IsRunning());
    EXPECT_TRUE(countdown->IsArmed());
    // Destroyed, it lets go of the player (the pointer is only compared).
    const PropertyObserver* observer = countdown;
    // The element is taken from its parent before the delete, so the root keeps no pointer to it.
    // The observer pointer was converted earlier, while the element still existed.
    elements.Root()->RemoveChild(countdown);
    delete countdown;
    EXPECT_FALSE(EntityProperties::IsListening(player, const_cast<PropertyObserver*>(observer), kTimer));
}
