/*
 * Drives panels that react to notices, properties or time, and checks what they show, hold or
 * schedule afterwards. Where a fixture overrides SetUp, the base's runs first, then the properties
 * its element reads are defined, and some fixtures also build the element there. Input arrives
 * through the player's entry, sent notices, property writes or direct calls. Fixtures that need
 * time own a FakeClock: a test advances it, updates the global Clock from it and then runs the
 * scheduler or the list by hand, so no test waits for real time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../entity/EntityUITestWorld.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/lists/ContainerSlotList.h"
#include "game/client/ui/blocks/lists/ExpiringListBox.h"
#include "game/client/ui/blocks/controls/bars/SplitProgressBar.h"
#include "game/client/ui/blocks/controls/listeners/ContainerViewPanel.h"
#include "game/client/ui/blocks/controls/listeners/RecordArrayListBox.h"
#include "core/container/Buffer.h"
#include "game/client/ui/blocks/controls/listeners/RecordBoundText.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"
#include "game/client/ui/blocks/controls/timed/ClockElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "core/time/Clock.h"
#include "core/util/DateTexts.h"
#include "shell/client/TriggerScheduler.h"
#include "support/FakeClock.h"

namespace listener_timed_panels_test {

using namespace entityuitest;

// The id under which these tests enter the player; the record tests take the next higher one for
// an entity that is not the player.
constexpr InstanceID kPlayerId = 0x02000000000000D1ull;

// Defines the two slot limits as integers, the type in which the list's description carries them.
class ContainerView : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(ContainerSlotList::kFirstSlot, PropertyType::Int);
        DefineProperty(ContainerSlotList::kLastSlot, PropertyType::Int);
    }
};

TEST_F(ContainerView, showingAContainerBindsItsSlotListWithTheViewsKindAndMode)
{
    // The slot list is found by its element id among the view's children, so the child carries
    // kContainerListChild. The limits 2 and 9 are set on the list's own description and must still
    // be in force after a container is shown.
    ElementDesc desc = Desc(0xE00, ContainerViewPanel::kClassId, 200, 80);
    ElementDesc list = Desc(ContainerViewPanel::kContainerListChild, ContainerSlotList::kClassId, 200, 40);
    DescInt(list, ContainerSlotList::kFirstSlot, 2);
    DescInt(list, ContainerSlotList::kLastSlot, 9);
    desc.AddChild(list);
    auto* panel = Build<ContainerViewPanel>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetContainerList(), nullptr) << "the child update finds the slot list";
    EXPECT_NE(panel->IsA(ContainerViewPanel::kClassId), nullptr);

    panel->ShowContainer(0x0300000000000044ull);
    ContainerSlotList* slots = panel->GetContainerList();
    EXPECT_EQ(slots->GetFirstSlot(), 2);
    EXPECT_EQ(slots->GetLastSlot(), 9);
}

TEST_F(ContainerView, withoutTheSlotListChildShowingAContainerDoesNothing)
{
    ElementDesc desc = Desc(0xE01, ContainerViewPanel::kClassId, 200, 80);
    // A slot list under another id is not the view's list.
    desc.AddChild(Desc(0xE02, ContainerSlotList::kClassId, 200, 40));
    auto* panel = Build<ContainerViewPanel>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetContainerList(), nullptr);
    // Without a bound list the call has to return without touching one; the pointer stays null
    // before and after.
    panel->ShowContainer(0x0300000000000045ull);
    EXPECT_EQ(panel->GetContainerList(), nullptr);
    // Nothing is asserted afterwards: the step passes if the call copes with a null argument while
    // no list is bound.
    panel->StopListeningTo(nullptr);
}

// Puts a clock element in a world with controlled time, a trigger scheduler, the world's property
// source and the text entry it formats the time with. All of it is ready before Make, because the
// element shows its text and schedules its first refresh as soon as it is built.
class Clock30 : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        Clock::Install();
        // The fake is a member and so exists before SetUp; the Update that follows carries its new
        // time into the global Clock.
        fake.AdvanceSeconds(100.0);
        Clock::Get()->Update();
        // A scheduler that already exists is used as it is. The flag remembers whether this
        // fixture made one, so that TearDown destroys no other.
        if (TriggerScheduler::Get() == nullptr) ownScheduler = TriggerScheduler::Create();
        DefineProperty(ClockElement::kNightProperty, PropertyType::Bool);
        // Edits the definition made by the line above, so the two must stay in this order.
        MasterProperty::Get()->FindDefinition(ClockElement::kNightProperty)->sourceKind = 3;
        // If this fails, SetUp ends and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(RegisterClientWorldPropertySource());
        // The date texts' clock text: "HH:MM" from its four digit variables.
        services.mapped[kDateTextTable] = kClockTable;
        // Five text pieces enclose the four digit variables. The colon is the middle piece, so it
        // falls between the second and the third digit, at index 2 of the five characters.
        AddEntry(services.Table(kClockTable), kClockTimeToken, {u"", u"", u":", u"", u""}, kClockDigits);
    }
    // The elements go first, while the scheduler and the property source they use still exist. The
    // member pointer is cleared before that, since it points at an element of this world. The
    // scheduler is emptied even when another owner made it, so no trigger is carried into the next
    // test.
    void TearDown() override
    {
        clock = nullptr;
        ui.reset();
        ShutdownClientWorldPropertySource();
        EntityUIWorld::TearDown();
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->Clear();
        if (ownScheduler) TriggerScheduler::Destroy();
        Clock::ResetForTesting();
    }
    // Keeps the element in the member the tests read and returns it as well, so a test can assert
    // on the result first. The description includes the three states the clock is expected to move
    // between.
    ClockElement* Make()
    {
        ElementDesc desc = Desc(0xE10, ClockElement::kClassId, 80, 30);
        uitest::AddStates(desc, {ClockElement::kDayState, ClockElement::kNightState, ClockElement::kNeutralState});
        clock = Build<ClockElement>(desc, ui->World().Root());
        return clock;
    }
    // Counts the scheduler's entries that belong to this element. Positions run from 1 to
    // GetCount, not from 0. The cast turns the element into its TriggerClient base, because an
    // owner is stored as that type and a base can lie at another address than the whole object.
    static std::size_t PendingFor(const ClockElement* element)
    {
        TriggerScheduler* scheduler = TriggerScheduler::Get();
        std::size_t count = 0;
        for (std::size_t i = 1; i <= scheduler->GetCount(); ++i)
            if (scheduler->At(i).handler->GetOwner() == static_cast<const TriggerClient*>(element)) ++count;
        return count;
    }
    // Writes through the world's properties, so the clock learns of the value by its own listening
    // and not by a call on it.
    static void SetNight(bool night)
    {
        PropertyValue value(ClockElement::kNightProperty);
        value.SetBool(night);
        ASSERT_TRUE(WorldProperties::Set(value));
    }

    // The text the clock shows and the tooltip it carries.
    static void ExpectClockText(ClockElement* element)
    {
        // The length is asserted before index 2 is read, so a short text fails the check and is
        // not read past its end.
        const std::u16string shown = Shown(element);
        ASSERT_EQ(shown.size(), 5u) << "the clock shows \"HH:MM\"";
        EXPECT_EQ(shown[2], u':');
        EXPECT_EQ(std::u16string(element->GetTooltipText().GetText().GetView()), shown);
    }

    static constexpr DID kClockTable = 0x25000008;
    static constexpr std::uint32_t kClockTimeToken = 0x01AE7154;
    static inline const std::vector<std::uint32_t> kClockDigits = {0x0A37D122, 0x02A7D1E2, 0x0819B0B5, 0x08197825};
    testsupport::FakeClock fake{1'000'000'000ull};
    ClockElement* clock = nullptr;
    bool ownScheduler = false;
};

// The time is the element's own text, not only its tooltip: a clock that set the tooltip alone
// drew nothing.
TEST_F(Clock30, theTimeIsTheTextTheClockShowsAndItsTooltipBeforeAndAfterThePlayerArrives)
{
    ASSERT_NE(Make(), nullptr);
    ExpectClockText(clock);
    PlayerEnters(kPlayerId);
    // The time-of-day names hold no text for the index: no second line and no line break.
    ExpectClockText(clock);
    fake.AdvanceSeconds(ClockElement::kRefreshSeconds);
    Clock::Get()->Update();
    // The trigger's own due time is passed, not the current time, so it counts as due whatever
    // rounding the clock brings.
    TriggerScheduler::Get()->RunDue(TriggerScheduler::Get()->At(1).dueTime);
    ExpectClockText(clock);
}

TEST_F(Clock30, beforeThePlayerItShowsTheNeutralStateAndRefreshesEveryThirtySeconds)
{
    ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(clock->GetState(), ClockElement::kNeutralState);
    EXPECT_NE(clock->IsA(9), nullptr);
    EXPECT_NE(clock->IsA(16), nullptr);
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    ASSERT_EQ(PendingFor(clock), 1u);
    // Read before the run, because the run uses up this entry and the refresh puts a new one in
    // its place.
    const double due = scheduler->At(1).dueTime;
    // The tolerance of one second allows for the time between the scheduling and this reading.
    EXPECT_NEAR(due, GetCurrentTimeSeconds() + ClockElement::kRefreshSeconds, 1.0);
    fake.AdvanceSeconds(ClockElement::kRefreshSeconds);
    Clock::Get()->Update();
    // Runs the first refresh, which must schedule the second. One entry pending with a later due
    // time shows both that the chain goes on and that it does not double.
    scheduler->RunDue(due);
    EXPECT_EQ(PendingFor(clock), 1u) << "each update schedules the next one, never two";
    EXPECT_GT(scheduler->At(1).dueTime, due);
}

TEST_F(Clock30, theWorldsNightPropertyPicksTheStateOnceThePlayerIsIn)
{
    ASSERT_NE(Make(), nullptr);
    PlayerEnters(kPlayerId);
    EXPECT_EQ(clock->GetState(), ClockElement::kNeutralState) << "an unreadable property is neutral";
    // The world's first value arrives as an addition; the clock hears changes and removals.
    SetNight(false);
    // The first write only makes the property present; this second one is a change from false to
    // true, and that is what the clock hears.
    SetNight(true);
    EXPECT_EQ(clock->GetState(), ClockElement::kNightState);
    SetNight(false);
    EXPECT_EQ(clock->GetState(), ClockElement::kDayState);
    // Removing the property is not the same as false: false shows the day state, an absent value
    // the neutral one.
    ASSERT_TRUE(WorldProperties::Remove(ClockElement::kNightProperty));
    EXPECT_EQ(clock->GetState(), ClockElement::kNeutralState);
}

// Each flag hides the game-time line on its own; the line is back only when both are clear.
TEST_F(Clock30, eitherHideFlagKeepsTheNeutralStateUntilBothAreCleared)
{
    // The player and the night value are in place before the clock is built, so its first state
    // already has to be night without any change being heard.
    WorldEntity* player = PlayerEnters(kPlayerId);
    SetNight(true);
    ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(clock->GetState(), ClockElement::kNightState);
    // The senders take the source as an Entity pointer, so the player is passed under that type.
    Entity* source = reinterpret_cast<Entity*>(player);
    // Sets the first flag; the neutral state follows although the night property is still true.
    ECM_Game10::SendNoticeToSource_10000210(source, 1);
    EXPECT_TRUE(clock->IsGameTimeHidden());
    EXPECT_EQ(clock->GetState(), ClockElement::kNeutralState);
    // With both flags set, 10000125 clears the first one and 10000245 below the second. The order
    // shows that clearing one flag does not undo the other.
    ECM_Game10::SendNoticeToSource_10000244(source, 1);
    ECM_Game10::SendNoticeToSource_10000125(source);
    EXPECT_EQ(clock->GetState(), ClockElement::kNeutralState) << "the second flag still hides";
    ECM_Game10::SendNoticeToSource_10000245(source);
    EXPECT_FALSE(clock->IsGameTimeHidden());
    // The property was never touched meanwhile, so the clock returns to night by reading it again.
    EXPECT_EQ(clock->GetState(), ClockElement::kNightState);
}

TEST_F(Clock30, aDestroyedClockLeavesNoTriggerBehind)
{
    ASSERT_NE(Make(), nullptr);
    // One trigger is confirmed first, so that the zero at the end means it was taken out and not
    // that it never existed.
    ASSERT_EQ(PendingFor(clock), 1u);
    const ClockElement* gone = clock;
    delete clock;
    // Cleared at once, so nothing reaches the deleted element through the member; the copy in gone
    // serves only to be compared with the owners left in the scheduler.
    clock = nullptr;
    EXPECT_EQ(PendingFor(gone), 0u);
}

// Holds one list under a fake clock. Rows get a lifetime in seconds, and a test moves on frame by
// frame with Frame.
class ExpiringRows : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        Clock::Install();
        fake.AdvanceSeconds(100.0);
        Clock::Get()->Update();
        DefineProperty(ExpiringListBox::kLifetime, PropertyType::Float);
        DefineProperty(ExpiringListBox::kListEmpty, PropertyType::Bool);
        list = Build<ExpiringListBox>(Desc(0xE20, ExpiringListBox::kClassId, 200, 100), ui->World().Root());
    }
    void TearDown() override
    {
        // The list and its rows go before the global Clock is reset.
        ui.reset();
        EntityUIWorld::TearDown();
        Clock::ResetForTesting();
    }
    // With withLifetime false the property is not written at all, which lets a test tell a row
    // without a lifetime from one with a value; the number passed is then ignored.
    UIElement* Row(UIElementID id, float lifetime, bool withLifetime = true)
    {
        UIElement* row = ui->Plain(id, 0, 0, 100, 10);
        if (withLifetime) row->SetFloatProperty(ExpiringListBox::kLifetime, lifetime);
        return row;
    }
    // One frame: move the fake time, carry it into the global Clock, then let the list expire its
    // rows. Without the Update in the middle, the list would still see the time of the frame
    // before.
    void Frame(double seconds)
    {
        fake.AdvanceSeconds(seconds);
        Clock::Get()->Update();
        list->ExpireItems();
    }
    // Returns nothing while the list has no value for the flag, which a plain bool could not tell
    // from false.
    std::optional<bool> Empty() const
    {
        bool empty = false;
        if (!list->GetBoolProperty(ExpiringListBox::kListEmpty, empty)) return std::nullopt;
        return empty;
    }

    testsupport::FakeClock fake{1'000'000'000ull};
    ExpiringListBox* list = nullptr;
};

TEST_F(ExpiringRows, aNewListNeverWritesTheEmptyFlagAndTheFirstAddClearsIt)
{
    ASSERT_NE(list, nullptr);
    // A frame over a list that never held a row must not write the flag.
    Frame(1.0);
    EXPECT_FALSE(Empty().has_value()) << "the layout's own value stays in force";
    list->AddItem(Row(0xE21, 5.0f));
    EXPECT_EQ(Empty(), std::optional<bool>(false));
}

// Lifetimes against frame times: 0 or none goes on the next frame, equal times expire, and the
// empty flag rises one frame after the last row left.
TEST_F(ExpiringRows, rowsLeaveOnTheFirstFrameThatReachesTheirExpiry)
{
    ASSERT_NE(list, nullptr);
    list->AddItem(Row(0xE22, 0.0f, false));
    list->AddItem(Row(0xE23, 2.0f));
    list->AddItem(Row(0xE24, 2.0f));
    list->AddItem(Row(0xE25, 4.0f));
    ASSERT_EQ(list->GetItemCount(), 4);
    // The frames land 0.5, 2.0 and 4.0 seconds after the rows were added. The first takes the row
    // without a lifetime, the second both rows of 2.0, whose expiry equals the frame time, and the
    // third the row of 4.0.
    Frame(0.5);
    EXPECT_EQ(list->GetItemCount(), 3) << "no lifetime goes on the next frame";
    Frame(1.5);
    EXPECT_EQ(list->GetItemCount(), 1) << "two rows due on the same frame both go";
    EXPECT_EQ(list->GetItem(0)->GetElementID(), 0xE25u);
    Frame(2.0);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Empty(), std::optional<bool>(false)) << "not on the frame that removed the last row";
    // The length of this frame does not matter: it is the first one that starts with an empty
    // list, and that raises the flag.
    Frame(0.1);
    EXPECT_EQ(Empty(), std::optional<bool>(true));
}

TEST_F(ExpiringRows, theRegisteredRowListsAreExpiringLists)
{
    // Three class ids that the factories must answer with an expiring list; only the type of the
    // result is looked at.
    for (std::uint32_t id : {0x1000008Eu, 0x100000E2u, 0x100000D5u}) {
        UIElement* element = ui->World().Build(Desc(0xE30, id, 100, 50), ui->World().Root());
        EXPECT_NE(dynamic_cast<ExpiringListBox*>(element), nullptr) << std::hex << id;
    }
}

// Holds a bar 200 wide whose children are meters 10 wide. Property 755 is the float in which a
// meter carries its fill.
class SplitBar : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        for (PropertyID id : {SplitProgressBar::kFirstPart, SplitProgressBar::kSecondPart, SplitProgressBar::kLabel})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(SplitProgressBar::kOwnTooltip, PropertyType::Bool);
        DefineProperty(755, PropertyType::Float);
    }
    // The parts are named by element id in the bar's properties after it is built. Without a
    // second part the property still gets an id, 0xE4F, that no child has, so the lookup is tried
    // and fails.
    SplitProgressBar* Make(bool withSecond)
    {
        ElementDesc desc = Desc(0xE40, SplitProgressBar::kClassId, 200, 10);
        desc.AddChild(Desc(0xE41, UIElement_Meter::kClassNumber, 10, 10));
        if (withSecond) desc.AddChild(Desc(0xE42, UIElement_Meter::kClassNumber, 10, 10));
        auto* bar = Build<SplitProgressBar>(desc, ui->World().Root());
        if (bar == nullptr) return nullptr;
        bar->SetEnumProperty(SplitProgressBar::kFirstPart, 0xE41);
        bar->SetEnumProperty(SplitProgressBar::kSecondPart, withSecond ? 0xE42 : 0xE4F);
        return bar;
    }
    static float Fill(UIElement* part)
    {
        // Stays -1 if the meter has no fill, which no real fill between 0 and 1 can be mistaken
        // for.
        float fill = -1.0f;
        part->GetFloatProperty(755, fill);
        return fill;
    }
};

TEST_F(SplitBar, theWidthIsSharedByTheMaximaAndEachPartFillsByItsValue)
{
    SplitProgressBar* bar = Make(true);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFirstPart(), nullptr);
    ASSERT_NE(bar->GetSecondPart(), nullptr);
    // The maxima 10 and 30 share the 200: the first part gets 200 * 10 / 40 = 50 and the second
    // the other 150, starting at 50. The fills are 5 / 10 = 0.5 and 3 / 30 = 0.1.
    ASSERT_TRUE(bar->SetValues(5, 10, 3, 30));
    EXPECT_EQ(bar->GetFirstPart()->GetLayoutRect().left, 0);
    EXPECT_EQ(bar->GetFirstPart()->GetWidth(), 50);
    EXPECT_FLOAT_EQ(Fill(bar->GetFirstPart()), 0.5f);
    EXPECT_EQ(bar->GetSecondPart()->GetLayoutRect().left, 50);
    EXPECT_EQ(bar->GetSecondPart()->GetWidth(), 150);
    EXPECT_FLOAT_EQ(Fill(bar->GetSecondPart()), 0.1f);

    // 15 of 10 would be 1.5 and is held at 1.
    ASSERT_TRUE(bar->SetValues(15, 10, 0, 30));
    EXPECT_FLOAT_EQ(Fill(bar->GetFirstPart()), 1.0f) << "a value above its maximum shows full";
}

TEST_F(SplitBar, noMaximaChangesNothingAndALoneFirstPartKeepsItsShare)
{
    SplitProgressBar* bar = Make(false);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSecondPart(), nullptr) << "an id that finds no meter binds none";
    // Both maxima are 0, so there is nothing to divide by: the call reports false and the part
    // keeps the width of 10 it was built with.
    EXPECT_FALSE(bar->SetValues(1, 0, 1, 0));
    EXPECT_EQ(bar->GetFirstPart()->GetWidth(), 10);
    // The second maximum counts although no second meter is bound: 200 * 1 / 4 = 50, not the whole
    // width.
    ASSERT_TRUE(bar->SetValues(1, 1, 1, 3));
    EXPECT_EQ(bar->GetFirstPart()->GetWidth(), 50);
    // A total of 0 gives a width of 0 instead of a division by zero.
    EXPECT_EQ(bar->GetSplitWidth(5, 0), 0);
    // 9 of 3 would be three times the bar, 600, and is cut to 200.
    EXPECT_EQ(bar->GetSplitWidth(9, 3), 200) << "never wider than the bar";
}

// Holds one announcement line, built before any player is in the world. It shows nothing until
// notice 100000B0 allows display, so a test that expects a text sends that notice first.
class Announcements : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(AnnouncementTextElement::kEnabledProperty, PropertyType::Bool);
        ElementDesc desc = Desc(0xE50, AnnouncementTextElement::kClassId, 200, 20);
        uitest::AddStates(desc, {AnnouncementTextElement::kShowState, AnnouncementTextElement::kRestartState});
        text = Build<AnnouncementTextElement>(desc, ui->World().Root());
    }
    // Wraps a plain text in the StringInfo that Post takes.
    static StringInfo Literal(const char16_t* value)
    {
        StringInfo info;
        info.SetLiteral(RefWString(value), false);
        return info;
    }
    std::u16string Shown() const { return std::u16string(text->GetText().GetView()); }
    // Hands the line the message that ends a display, so a test moves on to the next text without
    // letting time pass.
    void DisplayEnds()
    {
        UIMessage message;
        message.type = AnnouncementTextElement::kDisplayEndMessage;
        message.target = text;
        text->HandleMessage(message);
    }

    AnnouncementTextElement* text = nullptr;
};

TEST_F(Announcements, inQueueModeEachTextWaitsItsTurnAndTheLastEndHides)
{
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsVisible()) << "hidden until a text shows";
    // Allows display, so the first post shows at once and the second has to wait.
    ECM_Game02::SendNotice_100000B0();
    text->Post(Literal(u"first"));
    text->Post(Literal(u"second"));
    EXPECT_EQ(Shown(), u"first");
    EXPECT_TRUE(text->IsVisible());
    // The text on show is not counted: of two posts, one is pending.
    EXPECT_EQ(text->GetPendingCount(), 1u);
    DisplayEnds();
    EXPECT_EQ(Shown(), u"second");
    DisplayEnds();
    EXPECT_FALSE(text->IsVisible());
}

TEST_F(Announcements, inReplaceModeOnlyTheLatestBlockedTextShowsWhenDisplayIsAllowed)
{
    ASSERT_NE(text, nullptr);
    text->SetQueueMode(false);
    // Outside queue mode one text at most is kept: B replaces A and C replaces B, all while
    // display is not yet allowed.
    for (const char16_t* t : {u"A", u"B", u"C"}) text->Post(Literal(t));
    EXPECT_EQ(text->GetPendingCount(), 1u);
    // The blocking notice must neither show nor discard what is pending; C is still there when
    // display is allowed below.
    ECM_Game15::SendNotice_10000123(0, 0, 0);
    EXPECT_FALSE(text->IsVisible()) << "blocked texts stay pending";
    ECM_Game02::SendNotice_100000B0();
    EXPECT_EQ(Shown(), u"C");
    // D is posted without an end message in between, so it must take the place of C at once and
    // not wait behind it.
    text->Post(Literal(u"D"));
    EXPECT_EQ(Shown(), u"D") << "a new post replaces the text on show";
    EXPECT_EQ(text->GetState(), AnnouncementTextElement::kShowState);
}

// Once display is allowed, the block notice keeps a later post pending until display is allowed
// again; an interface option's notice blocks nothing.
TEST_F(Announcements, theBlockNoticeKeepsALaterPostPendingUntilDisplayIsAllowedAgain)
{
    ASSERT_NE(text, nullptr);
    ECM_Game02::SendNotice_100000B0();
    // The option's notice comes after display was allowed; the post that follows shows at once,
    // which proves that it does not block.
    ECM_Game15::SendNotice_10000088();
    text->Post(Literal(u"shown"));
    EXPECT_EQ(Shown(), u"shown");
    // Ends the first text, so that the hidden line checked below is due to the block alone.
    DisplayEnds();
    ECM_Game15::SendNotice_10000123(0, 0, 0);
    text->Post(Literal(u"later"));
    EXPECT_EQ(text->GetPendingCount(), 1u);
    EXPECT_FALSE(text->IsVisible());
    ECM_Game02::SendNotice_100000B0();
    EXPECT_EQ(Shown(), u"later");
}

TEST_F(Announcements, thePlayersSwitchDropsPostsUntilItIsRemoved)
{
    ASSERT_NE(text, nullptr);
    WorldEntity* player = PlayerEnters(kPlayerId);
    // Display is allowed before the switch is turned off, so a post that does not show can only
    // have been dropped by the switch.
    ECM_Game02::SendNotice_100000B0();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, AnnouncementTextElement::kEnabledProperty, false));
    EXPECT_FALSE(text->IsEnabled());
    text->Post(Literal(u"dropped"));
    EXPECT_FALSE(text->IsVisible());
    // The text is discarded, not kept for later: nothing is pending, and it does not turn up when
    // the switch is removed.
    EXPECT_EQ(text->GetPendingCount(), 0u);
    // An absent property counts as enabled, so removing the false value is enough to let posts
    // through again.
    ASSERT_TRUE(EntityProperties::Remove(player, AnnouncementTextElement::kEnabledProperty));
    EXPECT_TRUE(text->IsEnabled());
    text->Post(Literal(u"kept"));
    EXPECT_EQ(Shown(), u"kept");
}

// A line made once the player is in the world hears no login: it follows the player's switch at
// once.
TEST_F(Announcements, aLineMadeInTheWorldFollowsThePlayersSwitchWithoutALogin)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    ElementDesc desc = Desc(0xE51, AnnouncementTextElement::kClassId, 200, 20);
    // A second line beside the fixture's own, which was built before the player entered and so
    // does not cover this case.
    auto* late = Build<AnnouncementTextElement>(desc, ui->World().Root());
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, AnnouncementTextElement::kEnabledProperty, false));
    EXPECT_FALSE(late->IsEnabled());
    ASSERT_TRUE(EntityProperties::Remove(player, AnnouncementTextElement::kEnabledProperty));
    EXPECT_TRUE(late->IsEnabled());
}

// Holds a text with four children, an image, two texts and a meter, which stay unbound until a
// record names them. The record is a struct property whose members give the element ids of the
// children.
class BoundText : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(RecordBoundText::kBindingRecord, PropertyType::Struct);
        for (PropertyID id : {RecordBoundText::kImageMember, RecordBoundText::kFirstTextMember,
                              RecordBoundText::kSecondTextMember, RecordBoundText::kMeterMember,
                              RecordBoundText::kTimerMember})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(RecordBoundText::kFill, PropertyType::Float);
        ElementDesc desc = Desc(0xE60, RecordBoundText::kClassId, 200, 20);
        desc.AddChild(Desc(0xE61, 14, 10, 10));
        desc.AddChild(Desc(0xE62, 16, 50, 10));
        desc.AddChild(Desc(0xE63, 16, 50, 10));
        desc.AddChild(Desc(0xE64, UIElement_Meter::kClassNumber, 50, 10));
        text = Build<RecordBoundText>(desc, ui->World().Root());
    }
    // Builds a record for the fixture's children. The members are enums whose values are element
    // ids; without the image flag that member is left out, not set to an id that finds nothing. No
    // timer member is included.
    static PropertyValue Record(bool withImage)
    {
        PropertyValue record(RecordBoundText::kBindingRecord);
        PropertyCollection* fields = record.GetWritableSubCollection();
        if (withImage) fields->SetEnum(RecordBoundText::kImageMember, 0xE61);
        fields->SetEnum(RecordBoundText::kFirstTextMember, 0xE62);
        fields->SetEnum(RecordBoundText::kSecondTextMember, 0xE63);
        fields->SetEnum(RecordBoundText::kMeterMember, 0xE64);
        return record;
    }
    float Fill() const
    {
        // Stays -1 if the meter has no fill. The meter must be bound before this is called.
        float fill = -1.0f;
        text->GetMeter()->GetFloatProperty(RecordBoundText::kFill, fill);
        return fill;
    }

    // Stands in for the scripts: a test sets the answer for an id, 0x084E000F for the current
    // count and 0x084E0010 for the maximum, and the text reads them when it updates the meter.
    gameuitest::ScriptAnswersById scripts;
    RecordBoundText* text = nullptr;
};

TEST_F(BoundText, aRecordWithoutTheImageMemberFailsButStillBindsTheOthers)
{
    ASSERT_NE(text, nullptr);
    // A failed bind is not undone: the result is false, yet the members that were found stay
    // bound.
    EXPECT_FALSE(text->BindRecord(Record(false)));
    EXPECT_EQ(text->GetImageElement(), nullptr);
    ASSERT_NE(text->GetFirstTextElement(), nullptr);
    EXPECT_EQ(text->GetFirstTextElement()->GetElementID(), 0xE62u);
    ASSERT_NE(text->GetMeter(), nullptr);
    // Binding again with the full record adds the image. The record names no timer and still
    // succeeds, so a missing timer member is no failure.
    EXPECT_TRUE(text->BindRecord(Record(true)));
    EXPECT_NE(text->GetImageElement(), nullptr);
}

// The meter's fill from the scripts' current and maximum: (current - 1) / (maximum - 1), full at
// or above the maximum, unchanged for a maximum of 1, and never outside the bar.
TEST_F(BoundText, theMeterFillsFromTheScriptsCountsAndStaysInsideTheBar)
{
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->BindRecord(Record(true)));
    struct Case {
        std::uint32_t current, maximum;
        float fill;
    };
    // 3 of 5 gives 2 / 4 = 0.5 and 7 of 5 is full. 0 of 2 would give -1 / 1 and is held at 0. 0 of
    // 1 would divide by zero, so the fill is left alone.
    for (const Case& c : {Case{3, 5, 0.5f}, Case{7, 5, 1.0f}, Case{0, 2, 0.0f}, Case{0, 1, 0.0f}}) {
        // Sets a known fill before each case; the last one relies on it, since its expected 0 is
        // this value left unchanged.
        text->GetMeter()->SetFloatProperty(RecordBoundText::kFill, 0.0f);
        scripts.Answer(0x084E000F, c.current);
        scripts.Answer(0x084E0010, c.maximum);
        text->UpdateMeter();
        EXPECT_FLOAT_EQ(Fill(), c.fill) << c.current << " of " << c.maximum;
    }
}

TEST_F(BoundText, aTimerThatHasEndedStartsNothing)
{
    ASSERT_NE(text, nullptr);
    // Only starts that carry this notice id are taken, so it is set first.
    text->SetTimerNotice(0x77);
    // Starts at -10 and lasts 5, so it ended at -5; the end stays at -1, the value for no timer.
    text->OnTimerStarted(0x77, -10.0, 5.0f);
    EXPECT_EQ(text->GetTimerEnd(), -1.0);
    // -1 + 50 = 49 would be a later end, so it is the start of -1 itself that is refused.
    text->OnTimerStarted(0x77, -1.0, 50.0f);
    EXPECT_EQ(text->GetTimerEnd(), -1.0) << "a start of -1 is none";
    // A start of 0 is a real one: 0 + 5 = 5.
    text->OnTimerStarted(0x77, 0.0, 5.0f);
    EXPECT_EQ(text->GetTimerEnd(), 5.0);
    // Here the first argument is the end and not the start: 4 lies before the stored 5 and is
    // ignored. Read as a start it would give 9 and replace it.
    text->StartTimer(4.0, 5.0f);
    EXPECT_EQ(text->GetTimerEnd(), 5.0) << "an earlier end does not replace a later one";
}

TEST_F(BoundText, aPointerInsideTheImageGoesToTheImageInItsOwnCoordinates)
{
    ASSERT_NE(text, nullptr);
    // Checked before any record is bound: the call must report false and leave the target as it
    // was.
    UIMessage none;
    none.target = text;
    none.screenX = text->GetScreenX() + 1;
    EXPECT_FALSE(text->AdjustPointerRecord(none)) << "no image bound yet";
    EXPECT_EQ(none.target, text);
    ASSERT_TRUE(text->BindRecord(Record(true)));
    UIElement* image = text->GetImageElement();
    // The image is 10 by 10, so it now covers x 20 to 29 and y 5 to 14 inside the text.
    image->SetPosition(20, 5);
    struct Case {
        std::int32_t x, y;
        bool inside;
    };
    // The left and top edges belong to the image, while the right and bottom ones, 30 and 15, do
    // not. A pointer at 25, 8 arrives at the image as 5, 3.
    for (const Case& c : {Case{25, 8, true}, Case{20, 5, true}, Case{29, 14, true}, Case{30, 8, false},
                          Case{19, 8, false}, Case{25, 15, false}}) {
        UIMessage record;
        record.target = text;
        record.targetId = text->GetElementID();
        // The screen position is built from the text's own, so the screen and local coordinates
        // describe the same point wherever the text lies.
        record.screenX = text->GetScreenX() + c.x;
        record.screenY = text->GetScreenY() + c.y;
        record.localX = c.x;
        record.localY = c.y;
        EXPECT_EQ(text->AdjustPointerRecord(record), c.inside) << c.x << "," << c.y;
        // Inside the image the target and the local coordinates change together; outside, the
        // record must come back untouched.
        EXPECT_EQ(record.target, c.inside ? image : static_cast<UIElement*>(text)) << c.x << "," << c.y;
        EXPECT_EQ(record.localX, c.inside ? c.x - 20 : c.x);
        EXPECT_EQ(record.localY, c.inside ? c.y - 5 : c.y);
    }
}

// The record-changed notice moves the meter of the stored record only; the timer notice of the
// player reaches a text whose record names a timer, found or not.
TEST_F(BoundText, theRecordAndTimerNoticesReachTheTextThroughItsSubscriptions)
{
    ASSERT_NE(text, nullptr);
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    PropertyValue record = Record(true);
    record.GetWritableSubCollection()->SetEnum(RecordBoundText::kTimerMember, 0xE6F); // no such child
    // A timer member that names no child makes the bind fail, but the meter is bound and the timer
    // notice is still heard, as the rest of the test shows.
    EXPECT_FALSE(text->BindRecord(record));
    EXPECT_EQ(text->GetTimerBar(), nullptr);
    text->SetRecord(0x55);
    // 3 of 5 gives a fill of 0.5, so a refresh can be told from the 0 written below.
    scripts.Answer(0x084E000F, 3);
    scripts.Answer(0x084E0010, 5);
    text->GetMeter()->SetFloatProperty(RecordBoundText::kFill, 0.0f);
    // The answers are already set, so a fill still at 0 means that the notice for 0x56 was
    // ignored, not that there was nothing to show.
    ECM_Game50::SendNotice_100002BD(0x56);
    EXPECT_FLOAT_EQ(Fill(), 0.0f) << "another record";
    ECM_Game50::SendNotice_100002BD(0x55);
    EXPECT_FLOAT_EQ(Fill(), 0.5f);

    text->SetTimerNotice(0x77);
    ECM_Game34::SendNoticeToSource_10000131(AsNoticeEntity(player), 0x78, 0.0, 5.0f);
    EXPECT_EQ(text->GetTimerEnd(), -1.0) << "another timer";
    // The same start and length as in the notice before; only the id differs, and it matches: 0 +
    // 5 = 5.
    ECM_Game34::SendNoticeToSource_10000131(AsNoticeEntity(player), 0x77, 0.0, 5.0f);
    EXPECT_EQ(text->GetTimerEnd(), 5.0);
}

// Builds its list in Make, which the tests call before the player enters, so they also cover a
// list that has to find the player later.
class RecordArray : public EntityUIWorld {
protected:
    RecordArrayListBox* Make()
    {
        return Build<RecordArrayListBox>(Desc(0xE40, RecordArrayListBox::kClassId, 100, 60), ui->World().Root());
    }
    // A row already in the list, as a refresh finds it.
    void AddRow(RecordArrayListBox* list) { ASSERT_TRUE(list->AppendItem(ui->World().Build(Desc(0xE41, 14, 100, 10)))); }
};

// Only kind 2 takes the records; without a player a refresh leaves the list as it is, with one it
// clears the list first (no row layout is mapped here, so no row is made).
TEST_F(RecordArray, kindTwoTakesTheRecordsAndARefreshNeedsThePlayer)
{
    RecordArrayListBox* list = Make();
    ASSERT_NE(list, nullptr);
    // Gives the list a row to lose: a count of 1 means the refresh left it alone, a count of 0
    // that it was cleared.
    AddRow(list);
    list->OnRecordNotice(1, {0x70000001});
    EXPECT_TRUE(list->GetRecords().empty());
    // The ids are given in falling order and must come back in it, so the records are neither
    // sorted nor reversed.
    list->OnRecordNotice(RecordArrayListBox::kReplaceKind, {0x70000002, 0x70000001});
    EXPECT_EQ(list->GetRecords(), (std::vector<std::uint32_t>{0x70000002, 0x70000001}));
    EXPECT_EQ(list->GetItemCount(), 1) << "no player: the list stays";
    PlayerEnters(kPlayerId);
    // The records were taken before the player was there and did not touch the row; this refresh
    // clears it.
    list->Refresh();
    EXPECT_EQ(list->GetItemCount(), 0);
}

// The records come with the player's record notice: a word array of their DataIDs. Another
// entity's notice, and one raised before the player entered, reach nothing.
TEST_F(RecordArray, thePlayersRecordNoticeFillsTheRecordsInOrder)
{
    RecordArrayListBox* list = Make();
    ASSERT_NE(list, nullptr);
    Buffer<std::uint32_t> words;
    // The larger id comes first, so a sorted result would show up in the last check.
    ASSERT_TRUE(words.Add(0x70000003));
    ASSERT_TRUE(words.Add(0x70000001));
    // The list was built before this, so it has to start listening to the player on the entry.
    WorldEntity* player = PlayerEnters(kPlayerId);
    WorldEntity* other = entities->Make(kPlayerId + 1);
    // Right kind and right words but the wrong source. The next notice has the right source and
    // the wrong kind, so the two conditions are tested one at a time.
    ECM_Game13::SendNoticeToSource_100004C5(AsNoticeEntity(other), RecordArrayListBox::kReplaceKind, &words);
    EXPECT_TRUE(list->GetRecords().empty()) << "another entity's records";
    ECM_Game13::SendNoticeToSource_100004C5(AsNoticeEntity(player), 1, &words);
    EXPECT_TRUE(list->GetRecords().empty()) << "kind 1";
    ECM_Game13::SendNoticeToSource_100004C5(AsNoticeEntity(player), RecordArrayListBox::kReplaceKind, &words);
    EXPECT_EQ(list->GetRecords(), (std::vector<std::uint32_t>{0x70000003, 0x70000001}));
}

} // namespace listener_timed_panels_test
