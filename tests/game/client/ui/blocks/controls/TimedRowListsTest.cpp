/*
 * Feeds three kinds of row list with announcements, texts and notices, and checks which rows
 * appear, what they show and when they expire. The fixture maps each list's layout key to a small
 * row layout, which the list needs in order to make a row at all. Time comes from a fake clock
 * that moves only when a test advances it, so expiry is exact and needs no waiting. Some inputs
 * are passed to a list directly, while others are sent as notices that the list has to receive by
 * itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../entity/EntityUITestWorld.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"
#include "support/FakeClock.h"

namespace timed_row_lists_test {

using namespace entityuitest;
using Announce = GameElement_PhysicsWatch;
using Filtered = GameElement_Game21Watch;
using Messages = GameElement_GlobalEventWatch;

constexpr InstanceID kPlayerId = 0x02000000000000D9ull;
// Each list has its own layout id, so a row built from the wrong layout would lack the text
// element the test looks for.
constexpr DID kAnnounceRows = 0x21000E40, kFilteredRows = 0x21000E41, kMessageRows = 0x21000E42;
constexpr PropertyID kTabooFilter = 0x10000DDF;

// The three row lists with their row layouts mapped, a frame clock and a sound recorder.
class TimedRowLists : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        Clock::Install();
        // Moved on and updated before any list exists, so rows get their times from a clock that
        // is already running.
        fake.AdvanceSeconds(50.0);
        Clock::Get()->Update();
        // The definitions come before the layouts, since the descriptors below carry values of
        // these properties and the tests read and set others.
        DefineProperty(ExpiringListBox::kLifetime, PropertyType::Float);
        DefineProperty(ExpiringListBox::kListEmpty, PropertyType::Bool);
        DefineProperty(Announce::kRowKey, PropertyType::Enum);
        DefineProperty(kTabooFilter, PropertyType::Bool);
        // Ties each list's key to a layout id. The layouts themselves are filled in below under
        // the same ids.
        entities->MapLayoutKeys(
            {{Announce::kRowLayout, kAnnounceRows}, {Filtered::kRowLayout, kFilteredRows}, {Messages::kRowLayout, kMessageRows}});
        ElementDesc announce = Desc(Announce::kRow, 14, 100, 10);
        announce.AddChild(Desc(Announce::kRowText, 16, 80, 10));
        announce.AddChild(Desc(Announce::kRowImage, 14, 10, 10));
        // Only the announcement row gets a lifetime, 3 seconds, and only that list is stepped
        // through time by the tests.
        announce.properties.Insert(ExpiringListBox::kLifetime, Lifetime(3.0f));
        layouts.Add(kAnnounceRows)->AddElement(announce);
        ElementDesc filtered = Desc(Filtered::kRow, 14, 100, 10);
        filtered.AddChild(Desc(Filtered::kRowText, 16, 80, 10));
        layouts.Add(kFilteredRows)->AddElement(filtered);
        ElementDesc message = Desc(Messages::kRow, 14, 100, 10);
        message.AddChild(Desc(Messages::kRowText, 16, 80, 10));
        layouts.Add(kMessageRows)->AddElement(message);
    }
    void TearDown() override
    {
        // The elements go first, while the entity world and the clock still exist. The clock is
        // reset last, so the next test installs its own.
        ui.reset();
        EntityUIWorld::TearDown();
        Clock::ResetForTesting();
    }
    static PropertyValue Lifetime(float seconds)
    {
        PropertyValue value(ExpiringListBox::kLifetime);
        value.SetFloat(seconds);
        return value;
    }
    // Plays one frame: the fake time moves, the frame clock picks it up, and then the list drops
    // what has expired. Without the Update the list would still see the previous frame's time.
    void Frame(double seconds, ExpiringListBox* list)
    {
        fake.AdvanceSeconds(seconds);
        Clock::Get()->Update();
        list->ExpireItems();
    }
    static std::u16string RowText(ExpiringListBox* list, int index, UIElementID text)
    {
        UIElement* row = list->GetItem(index);
        // A missing row gives a readable marker, so a failed comparison is reported and no null
        // row is dereferenced.
        return row != nullptr ? Shown(row->FindDescendant(text)) : u"<no row>";
    }
    // Without a sound argument the record carries InvalidDID, which the tests expect to play
    // nothing.
    static AnnouncementRecord Record(const char16_t* text, std::uint32_t key, DID sound = InvalidDID)
    {
        AnnouncementRecord record;
        record.text = EntityText(text);
        record.image = 0x06001234;
        record.key = key;
        record.sound = sound;
        return record;
    }

    testsupport::FakeClock fake{1'000'000'000ull};
    uitest::LayoutTable layouts;
    gameuitest::RecordingSoundSink sounds;
};

// Each announcement is a row with its text, picture and key, and its sound; a repeat of the last
// row's key renews that row's time instead of adding one, any other key adds a row.
TEST_F(TimedRowLists, announcementsAddKeyedRowsAndARepeatOfTheLastKeyRenewsIt)
{
    auto* list = Build<Announce>(Desc(0xE40, Announce::kClassId, 200, 100), ui->World().Root());
    ASSERT_NE(list, nullptr);
    list->OnAnnouncement(Record(u"Gate opens", 7, 0x0A000011));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(RowText(list, 0, Announce::kRowText), u"Gate opens");
    std::uint32_t key = 0;
    ASSERT_TRUE(list->GetItem(0)->GetEnumProperty(Announce::kRowKey, key));
    EXPECT_EQ(key, 7u);
    ASSERT_EQ(sounds.requests.size(), 1u);
    EXPECT_EQ(sounds.requests[0].sound, 0x0A000011u);
    EXPECT_EQ(sounds.requests[0].flags, 3u);

    // The row added at 0 s would end at 3 s. The repeat at 2 s moves its end to 5 s, so it is
    // still there at 4 s and gone at 5.5 s.
    Frame(2.0, list);
    list->OnAnnouncement(Record(u"Gate opens again", 7));
    EXPECT_EQ(list->GetItemCount(), 1) << "the same key renews the row";
    EXPECT_EQ(RowText(list, 0, Announce::kRowText), u"Gate opens") << "the renewed row keeps its text";
    EXPECT_EQ(sounds.requests.size(), 1u) << "no sound without a sound id, none for a renewal";
    Frame(2.0, list);
    EXPECT_EQ(list->GetItemCount(), 1) << "renewed at 2 s for 3 s more, so still there at 4 s";
    Frame(1.5, list);
    EXPECT_EQ(list->GetItemCount(), 0);

    list->OnAnnouncement(Record(u"first", 1));
    list->OnAnnouncement(Record(u"second", 2));
    // The first row has key 1 too, but the last row's key is 2, so this counts as new. No time
    // passes between the three, so none can have expired.
    list->OnAnnouncement(Record(u"third", 1));
    EXPECT_EQ(list->GetItemCount(), 3) << "only the last row's key renews";
}

TEST_F(TimedRowLists, withoutTheRowLayoutNothingIsAddedAndNothingPlays)
{
    // Replaces the fixture's mapping with an empty one before the lists are built, so neither can
    // find a layout for its rows.
    entities->MapLayoutKeys({});
    auto* announce = Build<Announce>(Desc(0xE41, Announce::kClassId, 200, 100), ui->World().Root());
    auto* filtered = Build<Filtered>(Desc(0xE42, Filtered::kClassId, 200, 100), ui->World().Root());
    ASSERT_NE(announce, nullptr);
    ASSERT_NE(filtered, nullptr);
    // Carries a sound id on purpose: the empty request list then shows that the sound is left out
    // along with the row.
    announce->OnAnnouncement(Record(u"lost", 3, 0x0A000011));
    filtered->OnText(EntityText(u"lost"));
    EXPECT_EQ(announce->GetItemCount(), 0);
    EXPECT_EQ(filtered->GetItemCount(), 0);
    EXPECT_TRUE(sounds.requests.empty());
}

// The filtered list passes its text through the taboo filter (mode 8) while the player's filter
// is on, and shows it as it came once the player turned the filter off.
TEST_F(TimedRowLists, theFilteredListFiltersItsTextsWhileThePlayersFilterIsOn)
{
    // Puts parentheses around the text it is given, so a filtered text can be told from an
    // untouched one. It has to stay alive while texts arrive.
    gameuitest::BracketingRunFilter filter;
    WorldEntity* player = PlayerEnters(kPlayerId);
    auto* list = Build<Filtered>(Desc(0xE43, Filtered::kClassId, 200, 100), ui->World().Root());
    ASSERT_NE(list, nullptr);
    // The player's filter property has not been set yet, and the text is still filtered: a missing
    // value counts as on.
    list->OnText(EntityText(u"rude words"));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(RowText(list, 0, Filtered::kRowText), u"(rude words)");
    EXPECT_EQ(gameuitest::BracketingRunFilter::lastContext, Filtered::kTabooMode);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kTabooFilter, false));
    list->OnText(EntityText(u"plain words"));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(RowText(list, 1, Filtered::kRowText), u"plain words");
}

// The filtered list's notice carries a text: each one becomes a row showing it; a notice without
// one adds none.
TEST_F(TimedRowLists, theFilteredListShowsTheTextOfEachOfItsNoticesAsARow)
{
    gameuitest::BracketingRunFilter filter;
    WorldEntity* player = PlayerEnters(kPlayerId);
    // With the player's filter off, the bracketing filter leaves the texts alone and the rows can
    // be compared with what was sent.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kTabooFilter, false));
    auto* list = Build<Filtered>(Desc(0xE45, Filtered::kClassId, 200, 100), ui->World().Root());
    ASSERT_NE(list, nullptr);
    StringInfo first = EntityText(u"The tide turns"), second = EntityText(u"The tide turns again");
    // Sent through the global sender and not to the list, so a row appears only if the list is
    // registered for the notice. The text is passed by address and has to outlive the call.
    ECM_Game83::SendNotice_10000239(&first);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(RowText(list, 0, Filtered::kRowText), u"The tide turns");
    ECM_Game83::SendNotice_10000239(nullptr);
    EXPECT_EQ(list->GetItemCount(), 1) << "a notice without a text makes no row";
    ECM_Game83::SendNotice_10000239(&second);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(RowText(list, 1, Filtered::kRowText), u"The tide turns again");
    // The count includes the notice without a text, which tells a notice that arrived and made no
    // row from one that never arrived.
    EXPECT_EQ(list->GetNoticeCount(), 3u);
}

TEST_F(TimedRowLists, theMessageListShowsEachClientMessageAsARow)
{
    auto* list = Build<Messages>(Desc(0xE44, Messages::kClassId, 200, 100), ui->World().Root());
    ASSERT_NE(list, nullptr);
    StringInfo text = EntityText(u"Saved");
    // The test brings no player into the world, so this list must make its rows without one.
    ECM_Text::SendNotice_00000005(2, 0, &text);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(RowText(list, 0, Messages::kRowText), u"Saved");
}

} // namespace timed_row_lists_test
