/*
 * Drives the selection list with game notices and UI messages, then checks which items it holds,
 * which one is current and what it reports back. An item notice carries a key; the list asks the
 * installed RecordPanelServices for that key's text and select flag, and for the element to show.
 * SelectionEntries answers both from a map the fixture fills, and SelectionHeard collects the keys
 * the list sends out. The fixture puts the property definitions, the UI factories and the local
 * player in place before it builds the list, and the removal tests then change an option on that
 * player.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/base/UILinkNoticeFamily.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "support/gameui/GameUITestKit.h"

namespace selection_list_test {

// Adds the definition only when a property table exists and lacks the id, so a fixture built for a
// later test can call it again without defining the property twice.
void DefineSelectionProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Answers the list from a plain map and installs itself as the panel services for exactly its own
// lifetime. The destructor sets the services to null rather than to an earlier object, so two of
// these must not overlap.
class SelectionEntries final : public RecordPanelServices {
public:
    explicit SelectionEntries(uitest::UIWorld& ui) : m_ui(ui) { SetRecordPanelServices(this); }
    ~SelectionEntries() override { SetRecordPanelServices(nullptr); }
    // An unknown key returns false with text and select untouched. For a known key the unnamed
    // last flag is still left as the caller set it.
    bool SelectionEntry(std::uint32_t key, StringInfo& text, bool& select, bool&) override
    {
        const auto it = entries.find(key);
        if (it == entries.end()) return false;
        text.SetLiteral(RefWString(it->second.first.c_str()), false);
        select = it->second.second;
        return true;
    }
    UIElement* MakeMappedElement(std::uint32_t layoutKey, std::uint32_t elementId) override
    {
        // Logged before the element is built, so the test can compare both the number of requests
        // and the layout and element ids asked for.
        made.emplace_back(layoutKey, elementId);
        return m_ui.Build(uitest::MakeDesc(0, 14, 0, 0, 50, 10));
    }
    std::map<std::uint32_t, std::pair<std::u16string, bool>> entries;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> made;

private:
    uitest::UIWorld& m_ui;
};

// Hears the list's selection notice.
class SelectionHeard final : public ECM_Game100 {
public:
    SelectionHeard() { ECM_Game100::Subscribe(ECM_Game100::kId_1000007F, this); }
    ~SelectionHeard() override { DetachAll(); }
    void RecvNotice_1000007F(NoticeObject* object) override
    {
        // A notice without an object is stored as -1, which keeps a cleared selection apart from
        // the real keys 11 and 12.
        keys.push_back(object != nullptr ? static_cast<NoticeNumberObject*>(object)->GetValue() : -1);
    }
    std::vector<std::int32_t> keys;
};

// Member order matters here: entries takes a reference to the world inside ui, so ui has to be
// declared before it. Destruction runs the other way, which removes the services before the UI
// world goes.
struct SelectionListFixture : ::testing::Test {
    SelectionListFixture()
    {
        DefineSelectionProperty(SelectionNoticeList::kItemKey, PropertyType::Enum);
        DefineSelectionProperty(SelectionNoticeList::kKeepItems, PropertyType::Bool);
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(0x0100000000000051ull);
        entities.SetLocalPlayer(player);
        list = dynamic_cast<SelectionNoticeList*>(
            ui.World().Build(uitest::MakeDesc(0x7C00, SelectionNoticeList::kClassId, 0, 0, 100, 100)));
        // Key 11 arrives unselected and key 12 asks to be selected. A key outside these two, such
        // as 13, is refused by SelectionEntry.
        entries.entries = {{11, {u"first", false}}, {12, {u"second", true}}};
    }
    // Hands the message straight to the list's own handler with the list as its target, so no
    // other element takes part in the delivery.
    void Send(std::uint32_t type)
    {
        UIMessage message;
        message.type = type;
        message.target = list;
        list->HandleMessage(message);
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    SelectionEntries entries{ui.World()};
    WorldEntity* player = nullptr;
    SelectionNoticeList* list = nullptr;
};

} // namespace selection_list_test

using namespace selection_list_test;

TEST_F(SelectionListFixture, itemNoticesAddItemsFromTheScriptsAndSelectWhatTheySayOrWhatIsKnown)
{
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(FindGameUIClassRow(SelectionNoticeList::kClassId)->standIn);
    SelectionHeard heard;
    ECM_Game100::SendNotice_10000195(11);
    ECM_Game100::SendNotice_10000195(12);
    ECM_Game100::SendNotice_10000195(13); // the scripts know no such key
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetMappedCount(), 2u);
    // Two elements for three notices: the refused key 13 never got as far as asking for one.
    EXPECT_EQ(entries.made.size(), 2u);
    EXPECT_EQ(entries.made[0], std::make_pair(SelectionNoticeList::kItemLayout, SelectionNoticeList::kItemElement));
    EXPECT_EQ(list->GetCurrentItem(), list->FindItem(12)) << "the scripts select the second";
    std::uint32_t key = 0;
    ASSERT_TRUE(list->FindItem(11)->GetEnumProperty(SelectionNoticeList::kItemKey, key));
    EXPECT_EQ(key, 11u);

    // The entry for 11 says not to select, yet a repeated notice for a key already listed makes
    // that item current. The flag from the services therefore decides only when the item is first
    // added.
    ECM_Game100::SendNotice_10000195(11); // known: selected
    EXPECT_EQ(list->GetCurrentItem(), list->FindItem(11));
    ECM_Game100::SendNotice_10000048(12);
    EXPECT_EQ(list->GetCurrentItem(), list->FindItem(12));
    ECM_Game100::SendNotice_10000048(99);
    EXPECT_EQ(list->GetCurrentItem(), list->FindItem(12)) << "an unknown key changes nothing";

    // With 12 current, the chosen message reports 12 and the clear message then reports -1. The
    // checks read the last two keys only, because the earlier selections may have sent notices as
    // well.
    Send(SelectionNoticeList::kChosenMessage);
    Send(SelectionNoticeList::kClearMessage);
    EXPECT_EQ(list->GetCurrentItem(), nullptr);
    ASSERT_GE(heard.keys.size(), 2u);
    EXPECT_EQ(heard.keys[heard.keys.size() - 2], 12);
    EXPECT_EQ(heard.keys.back(), -1) << "a cleared selection reports none";

    ECM_Game100::SendNotice_100000D1(11);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->FindItem(11), nullptr);
    ECM_Game100::SendNotice_100000D1(11); // gone already
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(SelectionListFixture, thePlayersRemovalEmptiesTheListOnlyWhenThePlayerDoesNotKeepItsItems)
{
    ASSERT_NE(list, nullptr);
    ECM_Game100::SendNotice_10000195(11);
    // The player has been given no value for the option yet, so this shows the default: a clear
    // leaves the one item in place.
    list->OnClearNotice();
    EXPECT_EQ(list->GetItemCount(), 1) << "kept by default";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, SelectionNoticeList::kKeepItems, false));
    EXPECT_EQ(list->GetItemCount(), 0) << "turning the option off empties the list while the player stays";
    EXPECT_EQ(list->GetMappedCount(), 0u);
    ECM_Game100::SendNotice_10000195(12);
    ASSERT_EQ(list->GetItemCount(), 1) << "items still come with the option off";
    // The notice is sent with the player as its source while the option is still off, so the list
    // drops item 12 and its mapping together.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetMappedCount(), 0u);
}

TEST_F(SelectionListFixture, theOptionTurnedOnAgainKeepsWhatTheListHolds)
{
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, SelectionNoticeList::kKeepItems, false));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, SelectionNoticeList::kKeepItems, true));
    ECM_Game100::SendNotice_10000195(11);
    ECM_Game100::SendNotice_10000195(12);
    // Sets the option to true when it already is true. Only a change to false may empty the list,
    // so both items have to survive this.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, SelectionNoticeList::kKeepItems, true));
    EXPECT_EQ(list->GetItemCount(), 2);
}

// A link text's activation goes out as the game's link notice, so the list hears it as it hears
// the scripts' own.
TEST_F(SelectionListFixture, aLinkTextsActivationReachesTheListAsItsItemNotice)
{
    ASSERT_NE(list, nullptr);
    // Key 11 is one the services know, so the activation ends in a real item, just as a direct
    // item notice with 11 does.
    EXPECT_TRUE(uilinknotice::FireLinkActivated(11));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_NE(list->FindItem(11), nullptr);
}
