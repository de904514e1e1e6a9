// The seven item notice windows: what opens each, what its action does, and how each closes.
#include "VendorTestKit.h"

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/items/vendor/notices/gmItemActionWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemChoiceWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemDetailsWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemNoticeWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemOptionsWindow.h"
#include "game/client/ui/items/vendor/notices/gmRewardListWindow.h"
#include "game/client/ui/items/vendor/notices/gmVendorQuantityWindow.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace vendortest {
namespace {

// Shared helpers for the item notice windows. A test builds its windows on the fixture's host,
// drives them with notices sent the way the game sends them, and reads the result from the element
// tree, so most tests need no private access to a window.
class ItemNoticeWindows : public VendorFixture {
protected:
    // Makes one entry per value and keeps the order given. The tests pass the buffer's address
    // through a cast to NoticeObjectList*, so the buffer must be a named object that lives until
    // the send returns.
    static Buffer<IdWordsRecord> Options(std::initializer_list<std::uint32_t> values)
    {
        Buffer<IdWordsRecord> options;
        for (std::uint32_t value : values) options.Add(Entry(value));
        return options;
    }
    // Selects a row by its index directly on the list, without a click message. The index must be
    // that of an existing row.
    static void Choose(UIElement_ListBox* list, std::int32_t index) { list->SetCurrentItem(list->GetItem(index), false); }
    // Dereferences the window element without a null check, so it suits only a member whose
    // element tree was built. The test with no windows uses GetWindow and IsOn instead.
    static bool Shown(const ItemNoticeWindowBase& window) { return window.GetWindow()->IsVisible(); }
};

// A member whose window the data set lacks stays closed: Escape asks every one whether it is
// open, and one that answered yes would keep Escape from opening the game menu.
TEST_F(ItemNoticeWindows, aMemberWithoutItsWindowIsNotOpen)
{
    // With the map empty the host finds no id and answers null, so the map has to be cleared
    // before the members are constructed.
    host.windows.clear();
    gmItemOptionsWindow options(&host);
    gmItemNoticeWindow notice(&host);
    gmRewardListWindow rewards(&host);
    gmItemActionWindow action(&host);
    gmVendorQuantityWindow quantity(&host);
    gmItemChoiceWindow choice(&host);
    gmItemDetailsWindow details(&host);
    for (const ItemNoticeWindowBase* window : std::initializer_list<const ItemNoticeWindowBase*>{
             &options, &notice, &rewards, &action, &quantity, &choice, &details}) {
        // Confirms the premise first: a member that did get an element would make the IsOn check
        // below meaningless.
        ASSERT_EQ(window->GetWindow(), nullptr);
        EXPECT_FALSE(window->IsOn());
    }
}

// Every member closes on the close notice for 0 or its own window id, and only then.
TEST_F(ItemNoticeWindows, theCloseNoticeClosesForZeroOrTheWindowsOwnId)
{
    // These four can be opened with SetState alone, with no item, target or option list behind
    // them.
    gmItemOptionsWindow options(&host);
    gmItemNoticeWindow notice(&host);
    gmRewardListWindow rewards(&host);
    gmItemDetailsWindow details(&host);
    std::vector<ItemNoticeWindowBase*> all = {&options, &notice, &rewards, &details};
    const auto openAll = [&] {
        for (ItemNoticeWindowBase* window : all) window->SetState(true);
    };
    openAll();
    // An id that belongs to none of the four must leave all of them open.
    ECM_Game06::SendNotice_1000004D(0x10001234, 0);
    for (ItemNoticeWindowBase* window : all) EXPECT_TRUE(Shown(*window));
    // The notice takes a signed id while the window constant is unsigned, hence the cast. That the
    // options window stays shown proves the id is compared and not merely treated as non-zero.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(gmItemNoticeWindow::kWindow), 0);
    EXPECT_FALSE(Shown(notice));
    EXPECT_TRUE(Shown(options));
    // Zero closes the three that are still open, and the notice window, closed a moment ago, must
    // stay closed.
    ECM_Game06::SendNotice_1000004D(0, 0);
    for (ItemNoticeWindowBase* window : all) EXPECT_FALSE(Shown(*window));
    options.SetState(true);
    Click(options, Find(options.GetWindow(), gmItemOptionsWindow::kCloseButton));
    EXPECT_FALSE(Shown(options)) << "its close button";
}

TEST_F(ItemNoticeWindows, theOptionsWindowHidesWhenItsItemsOptionsGoOrTheItemLeaves)
{
    gmItemOptionsWindow window(&host);
    // The values are out of order on purpose: after 3, 1, 2 the first row must hold 1, which shows
    // that the window orders the rows itself.
    Buffer<IdWordsRecord> options = Options({3, 1, 2});
    ECM_Game52::SendNotice_100002C8(kItemA, reinterpret_cast<NoticeObjectList*>(&options));
    ASSERT_TRUE(Shown(window));
    ASSERT_EQ(window.GetList()->GetItemCount(), 3);
    EXPECT_EQ(ItemNoticeWindowBase::RowValue(window.GetList()->GetItem(0)), 1u) << "sorted";
    // The item is the second argument of this notice. The window compares it with the item it was
    // opened for, so kItemB changes nothing and kItemA hides it.
    ECM_Game52::SendNotice_100002C7(0, kItemB);
    EXPECT_TRUE(Shown(window)) << "another item";
    ECM_Game52::SendNotice_100002C7(0, kItemA);
    EXPECT_FALSE(Shown(window));
    // Opened again from the same buffer, because the second way of closing can only be seen on a
    // shown window.
    ECM_Game52::SendNotice_100002C8(kItemA, reinterpret_cast<NoticeObjectList*>(&options));
    ECM_Game04::SendNotice_10000184(kItemA, nullptr, 0, nullptr);
    EXPECT_FALSE(Shown(window));
}

TEST_F(ItemNoticeWindows, theNoticeWindowHidesTheOptionRowOfAnEntryWithoutValueAndShowsTheExtraByFlag)
{
    gmItemNoticeWindow window(&host);
    // An entry made from InvalidDID is the one that counts as having no value, so its option row
    // must be hidden.
    IdWordsRecord entry = Entry(InvalidDID);
    // Only the last of the three flags is set, and the extra element is visible as a result.
    ECM_Game52::SendNotice_100002ED(kItemA, false, false, true, nullptr, &entry);
    ASSERT_TRUE(Shown(window));
    EXPECT_FALSE(Find(window.GetWindow(), gmItemNoticeWindow::kOptionRow)->IsVisible());
    EXPECT_TRUE(Find(window.GetWindow(), gmItemNoticeWindow::kExtra)->IsVisible());
    // The same variable is refilled with a real value and sent by a notice that carries no flags.
    // The option row comes back and the extra element goes away, so neither keeps its state from
    // the first notice.
    entry = Entry(0x44);
    ECM_Game52::SendNotice_100003A3(kItemA, &entry);
    EXPECT_TRUE(Find(window.GetWindow(), gmItemNoticeWindow::kOptionRow)->IsVisible());
    EXPECT_FALSE(Find(window.GetWindow(), gmItemNoticeWindow::kExtra)->IsVisible());
    EXPECT_EQ(gmItemNoticeWindow::MessageToken(true, true), gmItemNoticeWindow::kFlagDMessage);
    EXPECT_EQ(gmItemNoticeWindow::MessageToken(true, false), gmItemNoticeWindow::kPlainMessage);
    EXPECT_EQ(gmItemNoticeWindow::MessageToken(false, false), gmItemNoticeWindow::kOtherMessage);
}

TEST_F(ItemNoticeWindows, theChoiceWindowConfirmsThroughItsDialogAndThenReportsTheValue)
{
    // Stands in for whoever receives the chosen value. It subscribes on construction and records
    // item and value pairs in order of arrival, so the test can tell both that nothing was
    // reported yet and what was reported in the end.
    struct Listener final : ECM_Game52 {
        Listener() { Subscribe(kId_100004EB, this); }
        void RecvNotice_100004EB(std::uint64_t item, PropertyCollection* values) override
        {
            // Starts at 0 so that the recorded value is defined even if the lookup writes nothing.
            std::uint32_t value = 0;
            values->GetUInt(gmItemChoiceWindow::kChosenValue, value);
            heard.emplace_back(item, value);
        }
        std::vector<std::pair<InstanceID, std::uint32_t>> heard;
    } listener;
    // The fixture's own list of definitions lacks this property, so it is added before the window
    // can put it into a collection.
    Define({{gmItemChoiceWindow::kChosenValue, PropertyType::UInt32}});
    gmItemChoiceWindow window(&host);
    // This window takes its rows from the scripts and not from the notice, so they are set before
    // the notice goes out.
    scripts.options = {Entry(0x51), Entry(0x52)};
    ECM_Game52::SendNotice_10000397(kItemA, 1, 2);
    ASSERT_TRUE(Shown(window));
    window.Confirm();
    EXPECT_TRUE(scripts.dialogs.empty()) << "nothing chosen";
    EXPECT_TRUE(Shown(window));
    // Row 1 is the entry 0x52, the value expected in the report further down.
    Choose(window.GetList(), 1);
    window.Confirm();
    // Confirming opens one dialog and hides the window, but the value is not reported until that
    // dialog closes.
    ASSERT_EQ(scripts.dialogs.size(), 1u);
    EXPECT_FALSE(Shown(window));
    // One above the window's own dialog id stands for a foreign dialog, whose closing must not be
    // taken as the answer. The temporary ClosedDialog lives until the end of the statement, so its
    // properties stay valid during the send.
    ECM_Client::SendNotice_00000015(window.GetDialog() + 1, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(listener.heard.empty()) << "another dialog";
    ECM_Client::SendNotice_00000015(window.GetDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(listener.heard, (std::vector<std::pair<InstanceID, std::uint32_t>>{{kItemA, 0x52}}));
    EXPECT_EQ(window.GetDialog(), 0u);
}

TEST_F(ItemNoticeWindows, theActionWindowActsOnTheChosenOptionAndHidesWithItsTarget)
{
    gmItemActionWindow window(&host);
    // Row 0 carries 0x61 and row 1 has no value, so the list offers both a usable and a refused
    // choice.
    Buffer<IdWordsRecord> options = Options({0x61, InvalidDID});
    ECM_Game52::SendNotice_100002FE(kItemA, kVendor, reinterpret_cast<NoticeObjectList*>(&options), true);
    ASSERT_TRUE(Shown(window));
    EXPECT_EQ(window.GetTarget(), kVendor);
    // A refused Act returns false and leaves the window open, so another row can be chosen.
    EXPECT_FALSE(window.Act()) << "no row selected";
    Choose(window.GetList(), 1);
    EXPECT_FALSE(window.Act()) << "a row without value";
    EXPECT_TRUE(Shown(window));
    Choose(window.GetList(), 0);
    EXPECT_TRUE(window.Act());
    // Comparing the whole list also proves that the two refused attempts sent no action.
    EXPECT_EQ(scripts.itemActions, (std::vector<std::pair<InstanceID, std::uint32_t>>{{kItemA, 0x61}}));
    EXPECT_FALSE(Shown(window));
    EXPECT_EQ(window.GetTarget(), kInvalidEntityInstanceID) << "the target is held only while shown";
    // Acting has hidden the window and dropped its target, so the notice must supply kVendor again
    // before the range check can be tried.
    ECM_Game52::SendNotice_100002FE(kItemA, kVendor, reinterpret_cast<NoticeObjectList*>(&options), false);
    ECM_Game15::SendNotice_100001A0(kOtherVendor);
    EXPECT_TRUE(Shown(window));
    ECM_Game15::SendNotice_100001A0(kVendor);
    EXPECT_FALSE(Shown(window)) << "out of the target's range";
}

TEST_F(ItemNoticeWindows, theActionWindowHidesWhenTheItemStopsBeingUsable)
{
    // Declared before the window so that it is destroyed after it, since locals go in reverse
    // order.
    gameuitest::GameUIEntityWorld entities;
    Define({{gmItemActionWindow::kUsable, PropertyType::Bool}});
    WorldEntity* item = entities.Make(kItemA);
    gmItemActionWindow window(&host);
    Buffer<IdWordsRecord> options = Options({0x61});
    // Opened without a target, so nothing but the item's own property can hide the window here.
    ECM_Game52::SendNotice_100002FE(kItemA, kInvalidEntityInstanceID, reinterpret_cast<NoticeObjectList*>(&options), false);
    ASSERT_TRUE(Shown(window));
    PropertyValue usable(gmItemActionWindow::kUsable);
    // Writing true first shows that a change of the property alone does not hide the window; its
    // value decides.
    usable.SetBool(true);
    EntityProperties::Set(item, usable);
    EXPECT_TRUE(Shown(window));
    usable.SetBool(false);
    EntityProperties::Set(item, usable);
    EXPECT_FALSE(Shown(window));
}

TEST_F(ItemNoticeWindows, theDetailsWindowShowsItsEmptyNoteWhenTheScriptsGiveNoRows)
{
    gmItemDetailsWindow window(&host);
    // The scripts hold no options yet, so the list comes out empty and the note is shown.
    ECM_Game52::SendNotice_100003A1(kItemA, 4);
    ASSERT_TRUE(Shown(window));
    EXPECT_TRUE(window.IsEmptyNoteShown());
    // Changing the scripts does not touch the window. It reads them again on a notice for the item
    // it shows.
    scripts.options = {Entry(1), Entry(2)};
    ECM_Game52::SendNotice_100003A3(kItemB, nullptr);
    EXPECT_TRUE(window.IsEmptyNoteShown()) << "another item: no refill";
    ECM_Game52::SendNotice_100003A3(kItemA, nullptr);
    EXPECT_FALSE(window.IsEmptyNoteShown());
    EXPECT_EQ(window.GetList()->GetItemCount(), 2);
    // Switches the source of the rows. The two options are still set, yet the note returns because
    // the task list is empty.
    scripts.useTasks = true;
    ECM_Game52::SendNotice_100003A3(kItemA, nullptr);
    EXPECT_TRUE(window.IsEmptyNoteShown()) << "an item whose tasks are listed, without tasks";
    // A count of one, not three, shows that the option rows are gone.
    scripts.tasks = {PropertyValue(0x10009301)};
    ECM_Game52::SendNotice_100003A3(kItemA, nullptr);
    EXPECT_FALSE(window.IsEmptyNoteShown());
    EXPECT_EQ(window.GetList()->GetItemCount(), 1) << "one task row";
}

TEST_F(ItemNoticeWindows, theRewardListPutsRecordsFirstAndIgnoresOtherKindsOfTheRecordsNotice)
{
    gmRewardListWindow window(&host);
    // Maps id 0x71 to a count of 2. The notices take the map's address cast to NoticeRecord*, as
    // with the option buffers.
    WordMap records;
    records.Insert(0x71, 2u);
    ECM_Game52::SendNotice_100002F0(reinterpret_cast<NoticeRecord*>(&records), 3);
    EXPECT_FALSE(Shown(window)) << "kind 3";
    ECM_Game52::SendNotice_100002F0(reinterpret_cast<NoticeRecord*>(&records), 5);
    ASSERT_TRUE(Shown(window));
    EXPECT_EQ(window.GetRows().size(), 1u);
    WordMap items;
    items.Insert(0x81, 1u);
    // Items are the first argument and records the second, yet row 0 must be the record and row 1
    // the item.
    ECM_Game52::SendNotice_100003E3(reinterpret_cast<NoticeRecord*>(&items), reinterpret_cast<NoticeRecord*>(&records), 6);
    ASSERT_EQ(window.GetRows().size(), 2u);
    EXPECT_TRUE(window.GetRows()[0].record);
    EXPECT_FALSE(window.GetRows()[1].record);
    // A notice with a single id replaces both earlier rows and counts as one piece.
    ECM_Game52::SendNotice_100003E2(0x91);
    ASSERT_EQ(window.GetRows().size(), 1u);
    EXPECT_EQ(window.GetRows()[0].id, 0x91u);
    EXPECT_EQ(window.GetRows()[0].count, 1u);
    // Kind 4 gives token 0, in contrast to kind 8.
    EXPECT_EQ(gmRewardListWindow::TitleToken(8), 0x463BC2Eu);
    EXPECT_EQ(gmRewardListWindow::TitleToken(4), 0u);
}

} // namespace
} // namespace vendortest
