/*
 * Checks which rows the chat options page builds from the player's chat types, and how a colour
 * row loads, writes and reverts its entry. A fake port registers itself as the source of the mask,
 * the defaults and the stored entries, while the fixture lays out the window, panel and list box
 * that the page fills. The rows are settled while a page is constructed, so the tests set the
 * fake's fields first and build a new page for each new situation.
 */
#include <gtest/gtest.h>

#include <map>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/pages/gmChatOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionChatColorRow.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "OptionsTestServices.h"

using optionstest::FakeOptionsServices;

namespace chatoptions_test {

// The player's chat types and colour entries as the test sets them.
class FakeChatPort : public ChatOptionsPort {
public:
    // The port registers itself on construction and leaves null behind on destruction, so one fake
    // at a time can be in force.
    FakeChatPort() { ChatOptionsPort::Set(this); }
    ~FakeChatPort() override { ChatOptionsPort::Set(nullptr); }
    // The mask is written even when the result is false, so a caller has to go by the result.
    bool GetPlayerChatMask(std::uint64_t& out) override
    {
        out = mask;
        return hasMask;
    }
    bool GetChatTypeDefault(std::uint64_t rowMask, ChatColourValue& out) override
    {
        const auto it = defaults.find(rowMask);
        if (it == defaults.end()) return false;
        out = it->second;
        return true;
    }
    std::uint32_t GetColourNameCount() override { return 3; }
    bool ReadEntry(std::uint64_t key, ChatColourValue& out) override
    {
        const auto it = entries.find(key);
        if (it == entries.end()) return false;
        out = it->second;
        return true;
    }
    // Succeeds just for a real change: a new key, or a value that differs from the stored one.
    // Writing the same value twice therefore gives one request, with changed false the second
    // time.
    bool WriteEntry(std::uint64_t key, const ChatColourValue& value, bool& changed) override
    {
        const auto it = entries.find(key);
        changed = it == entries.end() || !(it->second == value);
        if (!changed) return false;
        entries[key] = value;
        ++requests;
        return true;
    }

    bool hasMask = true;
    std::uint64_t mask = 0;
    std::map<std::uint64_t, ChatColourValue> defaults, entries;
    int requests = 0;
};

class ChatOptions : public controltest::ControlTest {
protected:
    ChatOptions()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004DA, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }
    // Picks the colour rows out of all the widgets and keeps the page's order, so a test can
    // compare order as well as content.
    std::vector<std::uint64_t> ColourKeys(const gmChatOptionsPage& page) const
    {
        std::vector<std::uint64_t> keys;
        for (const auto& widget : page.GetWidgets())
            if (auto* row = dynamic_cast<gmOptionChatColorRow*>(widget.get())) keys.push_back(row->GetKey());
        return keys;
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    FakeChatPort chat;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

} // namespace chatoptions_test

using namespace chatoptions_test;

TEST_F(ChatOptions, colourRowsFollowThePlayersChatTypesInTableOrder)
{
    // Four bits give four colour rows beside the seven other widgets. The expected order 0x4, 0x2
    // << 32, 0x1, 0x800 is not numeric, so sorting by key would fail here.
    chat.mask = 0x4 | 0x1 | (std::uint64_t{0x2} << 32) | 0x800;
    gmChatOptionsPage page(&owner, window, 0x100004DA, true);
    EXPECT_EQ(page.GetWidgets().size(), 7u + 4u);
    EXPECT_EQ(ColourKeys(page), (std::vector<std::uint64_t>{0x4, std::uint64_t{0x2} << 32, 0x1, 0x800}));

    // Without a mask or without a player the page stays wholly empty; the seven other rows are
    // missing too.
    chat.hasMask = false;
    gmChatOptionsPage noMask(&owner, window, 0x100004DA, true);
    EXPECT_TRUE(noMask.GetWidgets().empty());
    chat.hasMask = true;
    services.hasPlayer = false;
    gmChatOptionsPage noPlayer(&owner, window, 0x100004DA, true);
    EXPECT_TRUE(noPlayer.GetWidgets().empty());
}

TEST_F(ChatOptions, playersOfKindThreeGetTheirOwnRowThirteen)
{
    // Both bits are set for both pages, so the player's kind alone decides which of the two rows
    // appears.
    chat.mask = 0x80000000u | 0x800;
    gmChatOptionsPage others(&owner, window, 0x100004DA, true);
    EXPECT_EQ(ColourKeys(others), (std::vector<std::uint64_t>{0x800}));
    services.player[gmChatOptionsPage::kPlayerKind] = FakeOptionsServices::Enum(3);
    gmChatOptionsPage kindThree(&owner, window, 0x100004DA, true);
    EXPECT_EQ(ColourKeys(kindThree), (std::vector<std::uint64_t>{0x80000000u}));
}

TEST_F(ChatOptions, uncheckingRowTwoDisablesRowThree)
{
    chat.mask = 0;
    services.player[0x100006BF] = FakeOptionsServices::Bool(true);
    gmChatOptionsPage page(&owner, window, 0x100004DA, true);
    page.LoadAll();
    // Index 1 is the second row. Setting its value is enough to update the third; no rule is run
    // by hand.
    page.GetWidgets()[1]->SetValue(0);
    EXPECT_FALSE(page.GetWidgets()[2]->IsShownEnabled());
    page.GetWidgets()[1]->SetValue(1);
    EXPECT_TRUE(page.GetWidgets()[2]->IsShownEnabled());
}

TEST_F(ChatOptions, aColourRowAppendsItsEntryOnceAndAnUnchangedChoiceSendsNothing)
{
    chat.mask = 0x10;
    chat.defaults[0x10] = ChatColourValue{2, {0.5f, 0.5f, 0.5f, 1.0f}};
    gmChatOptionsPage page(&owner, window, 0x100004DA, true);
    auto& row = dynamic_cast<gmOptionChatColorRow&>(*page.GetWidgets().back());
    EXPECT_EQ(row.GetDefault().value, 2u) << "the chat type table's record";
    // The port reports three colour names, so the menu holds the values 2, 1 and 0.
    EXPECT_EQ(row.GetMenuValues(), (std::vector<std::uint32_t>{2, 1, 0})) << "the last value first";
    row.LoadFromOption();
    // The table's default of 2 is not used in place of a missing entry.
    EXPECT_EQ(row.GetCurrent(), ChatColourValue{}) << "no entry yet: white";

    row.Choose(ChatColourValue{1, {1.0f, 0.0f, 0.0f, 1.0f}});
    EXPECT_EQ(chat.requests, 1);
    EXPECT_EQ(chat.entries.at(0x10).value, 1u);
    row.Choose(ChatColourValue{1, {1.0f, 0.0f, 0.0f, 1.0f}});
    EXPECT_EQ(chat.requests, 1) << "the same value and colour again";
    EXPECT_TRUE(row.IsModified());
    // The entry is written back to the value loaded at the start; it stays in the map and is not
    // erased.
    row.Revert();
    EXPECT_EQ(chat.entries.at(0x10), ChatColourValue{});
}
