/*
 * Checks ChatTabSet, the tabs of one chat window, together with the manager that counts tabs over
 * all windows. Tabs come from a saved layout, from CreateTab or by a drop from another set; each
 * creation asks the manager for room, and closings, saves and reply targets are reported back to
 * it. TabManager records these reports so that the tests can read them. The sets work without any
 * interface elements. A set needs its manager before its first tab, because without one it creates
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWindowLayout.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "platform/crt/Utf16.h"

namespace chat_tab_set_test {

using chatui::ChatChannelMask;
using chatui::ChatTabSet;
using chatui::ChatTabState;

// Replaces the reports with records. CloseChatWindow only notes the address, so a set that was
// closed stays alive and can still be examined; the counting of tabs against the limit is left to
// the base class.
class TabManager final : public chatui::CountingChatWindowManager {
public:
    explicit TabManager(int limit) : CountingChatWindowManager(limit) {}
    void CloseChatWindow(ChatTabSet& window) override { closed.push_back(&window); }
    void SaveLayout() override { ++saves; }
    void SetReplyTarget(std::uint64_t channel, const std::u16string& name) override
    {
        replies.emplace_back(channel, name);
    }
    std::vector<ChatTabSet*> closed;
    std::vector<std::pair<std::uint64_t, std::u16string>> replies;
    int saves = 0;
};

StringInfo Named(const char16_t* name)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(name));
    return info;
}

std::vector<std::u16string> NamesOf(const ChatTabSet& set)
{
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < set.Count(); ++i) names.push_back(set.TabAt(i)->NameText());
    return names;
}

class ChatTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {chatui::kSavedChatLayout, PropertyType::Array}, {chatui::kChatWindowRecord, PropertyType::Struct},
            {chatui::kChatWindowIndex, PropertyType::Int},   {chatui::kChatTabRecords, PropertyType::Array},
            {chatui::kChatTabRecord, PropertyType::Struct},  {chatui::kChatTabName, PropertyType::StringInfo},
            {chatui::kChatTabFilter, PropertyType::Bitfield64},
        };
        // An id that already has a definition is left alone, so this can run before each test
        // whether or not the table kept its entries from the last one.
        for (const auto& [id, type] : definitions)
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    }

    // The manager is set first because CreateTab gives null without one. An ASSERT in here leaves
    // only this helper, so a test goes on with fewer tabs after a failure.
    void Fill(ChatTabSet& set, std::initializer_list<const char16_t*> names)
    {
        set.SetManager(&manager);
        for (const char16_t* name : names) ASSERT_NE(set.CreateTab(Named(name), 0x10), nullptr);
    }

    // A layout of windows (index, tabs as name and filter).
    struct SavedWindow {
        std::int32_t index;
        std::vector<chatui::ChatTabRecord> tabs;
    };
    // Builds the saved form from the outside in: an array of window records, each with its index
    // and its own list of tab records. RestoreLayout searches by that index, not by the position
    // in the array.
    PropertyValue Layout(const std::vector<SavedWindow>& windows)
    {
        PropertyValue layout(chatui::kSavedChatLayout);
        for (const SavedWindow& window : windows) {
            PropertyValue record;
            chatui::WriteChatWindowRecord(window.index, window.tabs, record);
            layout.Append(record);
        }
        return layout;
    }

    proptest::PropertyTestWorld world;
    // One limit of 8 is shared by all sets a test connects to it. The sets are locals of the test
    // body and go before the fixture's members, so their manager pointer holds for their whole
    // life.
    TabManager manager{8};
};

TEST_F(ChatTabs, restoreTheWindowsOwnRecordWithTheAddedFilterBitAndTheTellsTab)
{
    PropertyValue layout = Layout({{3, {{Named(u"Other"), 0x1}}},
                                   {0, {{Named(u"Main"), 0x10}, {Named(u"Trade"), ChatChannelMask{1} << 40}}}});
    // A stray value that is no record is skipped.
    layout.Append(proptest::IntValue(chatui::kChatWindowIndex, 0));
    ChatTabSet primary(true);
    primary.SetManager(&manager);
    // Two saved tabs and the tells tab asked for by the last argument make 3. The record for
    // window 3 comes first in the array and must not be taken for window 0.
    EXPECT_EQ(primary.RestoreLayout(layout, 0, true), 3);
    EXPECT_EQ(NamesOf(primary)[0], u"Main");
    EXPECT_EQ(NamesOf(primary)[1], u"Trade");
    EXPECT_EQ(primary.TabAt(0)->pane.GetFilter(), 0x10 | chatui::kRestoredTabBit);
    EXPECT_EQ(primary.TabAt(1)->pane.GetFilter(), (ChatChannelMask{1} << 40) | chatui::kRestoredTabBit);
    EXPECT_TRUE(primary.TabAt(2)->tells);
    EXPECT_TRUE(primary.HasTellsTab());
    EXPECT_EQ(primary.AddTellsTab(), nullptr) << "one tells tab";
    EXPECT_EQ(primary.Active(), primary.TabAt(0));
    EXPECT_EQ(manager.TabCount(), 3);

    // Records of other windows only: no tabs.
    ChatTabSet other(false);
    other.SetManager(&manager);
    // The tells tab is asked for here too, but with no record for window 7 nothing is created at
    // all.
    EXPECT_EQ(other.RestoreLayout(layout, 7, true), 0);
    EXPECT_EQ(other.Count(), 0u);
    // Not an array at all.
    EXPECT_EQ(other.RestoreLayout(proptest::IntValue(chatui::kChatWindowIndex, 0), 0, false), 0);
}

TEST_F(ChatTabs, saveOnlyChatTabsAndReadBackWhatTheyWrote)
{
    ChatTabSet set(true);
    Fill(set, {u"Main", u"Guild"});
    // Uses bits above the lower 32, so a filter cut to 32 bits on its way through the record would
    // come back as 1.
    set.TabAt(1)->pane.SetFilter(0xABCD00000001ULL);
    set.AddTellsTab();
    PropertyValue record;
    ASSERT_TRUE(set.SaveLayout(5, record));
    EXPECT_EQ(record.GetPropertyID(), chatui::kChatWindowRecord);
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(record);
    std::vector<chatui::ChatTabRecord> tabs;
    ASSERT_TRUE(chatui::ReadChatWindowLayout(layout, 5, tabs));
    ASSERT_EQ(tabs.size(), 2u) << "the tells tab is never saved";
    EXPECT_EQ(tabs[1].name, Named(u"Guild"));
    EXPECT_EQ(tabs[1].filter, 0xABCD00000001ULL);
    // A window of only the tells tab saves no record worth keeping.
    ChatTabSet tellsOnly(false);
    tellsOnly.SetManager(&manager);
    tellsOnly.CreateTab(Named(u"Tells"), 0x20, true);
    EXPECT_FALSE(tellsOnly.SaveLayout(1, record));
}

TEST_F(ChatTabs, aRecordWithoutNameOrFilterGivesAnEmptyNameAndOnlyTheAddedBit)
{
    PropertyValue window(chatui::kChatWindowRecord);
    // Built by hand instead of through WriteChatWindowRecord, because the tab record has to lack
    // both its name and its filter. Such a tab is still restored, and its filter is then 0 with
    // the added bit.
    window.GetWritableSubCollection()->Set(proptest::IntValue(chatui::kChatWindowIndex, 0));
    PropertyValue tabs(chatui::kChatTabRecords);
    tabs.Append(PropertyValue(chatui::kChatTabRecord));
    window.GetWritableSubCollection()->Set(tabs);
    PropertyValue layout(chatui::kSavedChatLayout);
    layout.Append(window);
    ChatTabSet set(false);
    set.SetManager(&manager);
    ASSERT_EQ(set.RestoreLayout(layout, 0, false), 1);
    EXPECT_TRUE(set.TabAt(0)->NameText().empty()) << platform::Utf16ToUtf8Lossy(set.TabAt(0)->NameText());
    EXPECT_EQ(set.TabAt(0)->pane.GetFilter(), chatui::kRestoredTabBit);
}

TEST_F(ChatTabs, createNothingAtTheManagersLimitOrWithoutAManager)
{
    TabManager small(2);
    ChatTabSet set(false);
    set.SetManager(&small);
    EXPECT_NE(set.AddDefaultTab(), nullptr);
    EXPECT_EQ(set.TabAt(0)->pane.GetFilter(), chatui::kDefaultTabFilter);
    EXPECT_NE(set.AddDefaultTab(), nullptr);
    EXPECT_EQ(set.AddDefaultTab(), nullptr);
    EXPECT_EQ(set.Count(), 2u);
    // The set below never gets SetManager, and this removes the installed manager as well, so it
    // has none from either side.
    chatui::ChatWindowManager::Install(nullptr);
    ChatTabSet lonely(false);
    EXPECT_EQ(lonely.AddDefaultTab(), nullptr);
}

TEST_F(ChatTabs, refuseToCloseThePrimaryWindowsLastTabAndCloseAnyOtherEmptiedWindow)
{
    ChatTabSet primary(true), other(false);
    Fill(primary, {u"Main"});
    Fill(other, {u"Side"});
    EXPECT_FALSE(primary.CloseTab(primary.TabAt(0)));
    EXPECT_EQ(primary.Count(), 1u);
    EXPECT_TRUE(other.CloseTab(other.TabAt(0)));
    ASSERT_EQ(manager.closed.size(), 1u);
    EXPECT_EQ(manager.closed[0], &other);
    // Two tabs were counted and one was closed; the refused close must not lower the count.
    EXPECT_EQ(manager.TabCount(), 1);
}

TEST_F(ChatTabs, selectingATabHidesItsHighlightAndGivesThePrimaryWindowsReplyTarget)
{
    ChatTabSet set(true);
    Fill(set, {u"Main", u"Trade"});
    // The channel is kept by the tab and reaches the manager only when the tab is selected.
    set.TabAt(1)->sendChannel = 0x400;
    set.DeliverLine(0x10, u"hello");
    EXPECT_FALSE(set.TabAt(0)->highlighted);
    EXPECT_TRUE(set.TabAt(1)->highlighted);
    ASSERT_TRUE(set.SelectTab(set.TabAt(1)));
    EXPECT_FALSE(set.TabAt(1)->highlighted);
    EXPECT_EQ(manager.replies.back().first, 0x400u);
    // Lines reach only the tabs whose filter they pass.
    set.TabAt(0)->pane.SetFilter(0x1);
    set.DeliverLine(0x10, u"second");
    EXPECT_EQ(set.TabAt(0)->pane.Lines().size(), 1u);
    EXPECT_EQ(set.TabAt(1)->pane.Lines().size(), 2u);
    // Toggling a channel twice restores the filter.
    set.TabAt(0)->ToggleChannel(0x30);
    EXPECT_EQ(set.TabAt(0)->pane.GetFilter(), 0x31u);
    set.TabAt(0)->ToggleChannel(0x30);
    EXPECT_EQ(set.TabAt(0)->pane.GetFilter(), 0x1u);
}

// A tell line lights the tells tab as well as its conversation while another tab is in front,
// also after the tab moved to another window; the tab in front stays unlit.
TEST_F(ChatTabs, aTellLineHighlightsTheTellsTabUnlessItIsInFront)
{
    ChatTabSet primary(true), other(false);
    Fill(primary, {u"Main"});
    Fill(other, {u"X"});
    ChatTabState* tells = primary.AddTellsTab();
    ASSERT_TRUE(tells != nullptr && tells->conversations != nullptr);
    ASSERT_NE(primary.Active(), tells);
    tells->conversations->RouteTell(11, u"Ash", u"hi", true, true);
    EXPECT_TRUE(tells->highlighted);
    ASSERT_TRUE(primary.SelectTab(tells));
    EXPECT_FALSE(tells->highlighted);
    tells->conversations->RouteTell(11, u"Ash", u"again", true, true);
    EXPECT_FALSE(tells->highlighted) << "the tab in front";
    ASSERT_TRUE(other.DropTab(primary, tells, 1, false));
    ASSERT_NE(other.Active(), tells);
    tells->conversations->RouteTell(11, u"Ash", u"moved", true, true);
    EXPECT_TRUE(tells->highlighted) << "the window it moved to hears the line";
}

TEST_F(ChatTabs, renamingRefusesEmptyAndChangedNamesAndTogglingSavesTheLayout)
{
    ChatTabSet set(false);
    Fill(set, {u"Main"});
    ChatTabState* tab = set.TabAt(0);
    struct Case {
        const char16_t* typed;
        chatui::ChatRenameResult result;
        const char16_t* name;
    };
    for (const Case& c : {Case{u"", chatui::ChatRenameResult::EmptyName, u"Main"},
                          Case{u"  Two  spaces", chatui::ChatRenameResult::InvalidName, u"Main"},
                          Case{u"guild", chatui::ChatRenameResult::Renamed, u"guild"}}) {
        EXPECT_EQ(set.RenameTab(tab, c.typed), c.result) << platform::Utf16ToUtf8Lossy(c.typed);
        EXPECT_EQ(tab->NameText(), c.name);
    }
    // Only the accepted rename saved. The two toggles below add one save each, hence 3, although
    // the filter ends where it began.
    EXPECT_EQ(manager.saves, 1);
    const ChatChannelMask before = tab->pane.GetFilter();
    EXPECT_TRUE(set.ToggleTabChannel(tab, 0x400));
    EXPECT_TRUE(set.ToggleTabChannel(tab, 0x400));
    EXPECT_EQ(tab->pane.GetFilter(), before);
    EXPECT_EQ(manager.saves, 3);
}

TEST_F(ChatTabs, dropPositionsFollowThePointersItemAndThePrimaryWindowsFirstTab)
{
    ChatTabSet primary(true), lone(true), other(false);
    Fill(primary, {u"A", u"B", u"C"});
    Fill(lone, {u"A"});
    Fill(other, {u"A", u"B"});
    struct Case {
        const ChatTabSet* set;
        int item;
        bool bit20;
        int expected;
    };
    // The value -1 means append. On the primary window item 0 never gives place 0: it gives 1 with
    // bit20 set and another tab present, otherwise -1. Another window does give 0, and an item
    // past the end (9 of 2) gives -1.
    for (const Case& c : {Case{&primary, -1, false, -1}, Case{&primary, 2, false, 2}, Case{&primary, 0, false, -1},
                          Case{&primary, 0, true, 1}, Case{&lone, 0, true, -1}, Case{&other, 0, true, 0},
                          Case{&other, 9, true, -1}})
        EXPECT_EQ(c.set->DropIndex(c.item, c.bit20), c.expected) << c.item << " " << c.bit20;
}

TEST_F(ChatTabs, droppingMovesTabsWithinAndBetweenWindows)
{
    ChatTabSet primary(true), other(false);
    Fill(primary, {u"A", u"B", u"C"});
    Fill(other, {u"X", u"Y"});
    EXPECT_TRUE(primary.DropTab(primary, primary.TabAt(2), 1, false));
    EXPECT_EQ(NamesOf(primary), (std::vector<std::u16string>{u"A", u"C", u"B"}));
    EXPECT_EQ(primary.TabAt(1)->index, 1);
    // Item 0 with the flag set becomes place 1 on the primary window, so X lands behind A. The
    // drop of the whole window then appends Y, and each of the three drops saves once.
    EXPECT_TRUE(primary.DropTab(other, other.TabAt(0), 0, true));
    EXPECT_EQ(NamesOf(primary), (std::vector<std::u16string>{u"A", u"X", u"C", u"B"}));
    primary.DropWindow(other, -1, false);
    EXPECT_EQ(NamesOf(primary).back(), u"Y");
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_EQ(manager.closed.size(), 1u) << "the emptied window closes";
    EXPECT_EQ(manager.saves, 3);
}

TEST(ChatTabStrip, showsTabsWhileTheyFitAndMovesHiddenOnesBackWhileTheShownSideIsNarrower)
{
    EXPECT_EQ(chatui::FitChatTabStrip({100, 100, 100}, 512, 0, 50).shownTabs, 3);
    EXPECT_EQ(chatui::FitChatTabStrip({100, 100, 100}, 512, 0, 50).width, 300);
    // Of 150 only one tab of 100 fits, but the shown 100 is then narrower than the hidden 200, so
    // one moves back: 200 against 100. The result may therefore be wider than the room given. With
    // no tabs the width falls to the minimum, the last argument.
    const chatui::ChatTabStripFit narrow = chatui::FitChatTabStrip({100, 100, 100}, 150, 0, 50);
    EXPECT_EQ(narrow.shownTabs, 2);
    EXPECT_EQ(narrow.width, 200);
    EXPECT_EQ(chatui::FitChatTabStrip({}, 150, 0, 64).width, 64);
}

} // namespace chat_tab_set_test
