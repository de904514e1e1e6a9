/*
 * Checks two list elements that turn shortcut records into entries under group headers: a plain
 * list, and a picker that also keeps a selection and tells an owner what was picked. The fixture
 * installs services that build plain entries and headers and count or log in globals it resets for
 * each test. Records reach the plain list through SetRecords followed by Rebuild, and the picker
 * through OnRecordNotice or a notice sent from the player entity. Results are read from the shown
 * ids, the entries and the tree.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/shortcuts/ShortcutListElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutPickerListElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace shortcutlist_test {

std::vector<std::uint32_t> g_used;
// Tells a header that was reused from one that was built again, which the item count alone would
// not show.
int g_headersMade = 0;

// Each entry gets the kExtraChild child, whose visibility the action test reads.
UIElement* ListEntry(UIElementID id)
{
    ElementDesc desc = uitest::MakeDesc(id, ShortcutSlotElement::kClassId, 0, 0, 32, 32);
    desc.AddChild(uitest::MakeDesc(ShortcutListElement::kExtraChild, 14, 0, 0, 8, 8));
    return GetUIElementManager()->InstantiateElement(nullptr, nullptr, desc);
}
// The group key is ignored, so headers look alike and are told apart through the list's own lookup
// by group.
UIElement* ListHeader(std::uint32_t, UIElementID id)
{
    ++g_headersMade;
    return GetUIElementManager()->InstantiateElement(nullptr, nullptr, uitest::MakeDesc(id, 16, 0, 0, 100, 12));
}
void ListUse(std::uint32_t id)
{
    g_used.push_back(id);
}
// Accepts any id without filling the collection, so the made-up ids of the records need no real
// action data.
bool ListAnyAction(std::uint32_t, PropertyCollection&)
{
    return true;
}

ShortcutActionRecord ListRecord(std::uint32_t id, std::uint32_t kind, std::uint32_t group)
{
    ShortcutActionRecord record;
    record.id = id;
    record.kind = kind;
    record.groupKey = group;
    return record;
}

struct PickRecorder final : ShortcutPickerOwner {
    void OnShortcutPicked(std::uint32_t id) override { picked.push_back(id); }
    std::vector<std::uint32_t> picked;
};

// Provides the worlds, the services and a Build for either list class. Both service sets are
// global and are put back in the destructor.
class ShortcutLists : public ::testing::Test {
protected:
    ShortcutLists()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ShortcutListElement::kFilterKind, PropertyType::Enum},
            {ShortcutListElement::kUsesActions, PropertyType::Bool},
            {ShortcutSlotElement::kActionProperty, PropertyType::UInt32},
            {ShortcutListElement::kEntryText, PropertyType::StringInfo}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        g_used.clear();
        g_headersMade = 0;
        previousList = SetShortcutListServices({&ListEntry, &ListHeader, &ListUse});
        // Starts from the default slot services and replaces just the action lookup, so the slots
        // otherwise work as usual.
        ShortcutSlotServices slots = DefaultShortcutSlotServices();
        slots.loadAction = &ListAnyAction;
        previousSlots = SetShortcutSlotServices(slots);
    }
    ~ShortcutLists() override
    {
        SetShortcutListServices(previousList);
        SetShortcutSlotServices(previousSlots);
    }
    // The filter kind is part of the description, so it is known when the element is built. The
    // result is null when the built element is not a T.
    template <class T> T* Build(std::uint32_t classId, std::uint32_t filterKind)
    {
        ElementDesc desc = uitest::MakeDesc(0x6900, classId, 0, 0, 200, 200);
        desc.properties.SetEnum(ShortcutListElement::kFilterKind, filterKind);
        desc.AddChild(uitest::MakeDesc(ShortcutListElement::kListChild, UIElement_TreeView::kClassNumber, 0, 0, 200, 180));
        desc.AddChild(uitest::MakeDesc(ShortcutListElement::kEmptyText, 16, 0, 180, 200, 20));
        return dynamic_cast<T*>(ui.World().Build(desc));
    }
    static std::vector<std::uint32_t> Shown(const ShortcutListElement& list)
    {
        std::vector<std::uint32_t> ids;
        list.CollectShownIds(ids);
        return ids;
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    ShortcutListServices previousList{};
    ShortcutSlotServices previousSlots{};
};

} // namespace shortcutlist_test

using namespace shortcutlist_test;

TEST_F(ShortcutLists, recordsOfTheFilterKindAppearOnceEachUnderTheirGroupsHeader)
{
    auto* list = Build<ShortcutListElement>(ShortcutListElement::kClassId, 4);
    ASSERT_NE(list, nullptr);
    // The second record is of another kind, and the last one repeats the first.
    list->SetRecords({ListRecord(0x7A000001, 4, 1), ListRecord(0x7A000002, 5, 1), ListRecord(0x7A000003, 4, 2),
                      ListRecord(0x7A000004, 4, 1), ListRecord(0x7A000001, 4, 1)});
    list->Rebuild();
    ASSERT_NE(list->GetList(), nullptr);
    // The ids come in record order, not tree order, and the repeated record is reported again. The
    // tree would give 1, 4, 3, as 1 and 4 share a group.
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x7A000001, 0x7A000003, 0x7A000004, 0x7A000001}));
    EXPECT_EQ(list->GetEntry(0x7A000002), nullptr) << "another kind";
    EXPECT_EQ(g_headersMade, 2);
    // Four records match but two of them share an id and so share one entry. That leaves three
    // entries, plus a header each for groups 1 and 2.
    EXPECT_EQ(list->GetList()->GetItemCount(), 5) << "two headers and three entries";
    UITreeNode* group1 = list->GetList()->FindNode(list->GetHeader(1));
    ASSERT_NE(group1, nullptr);
    EXPECT_EQ(group1->children.size(), 2u);
    EXPECT_TRUE(list->GetList()->IsExpanded(list->GetHeader(1)));
    EXPECT_EQ(list->GetEntry(0x7A000003)->GetActionId(), 0x7A000003u);
    EXPECT_FALSE(list->FindDescendant(ShortcutListElement::kEmptyText)->IsVisible());
    // A rebuild adds nothing that is shown already.
    list->Rebuild();
    EXPECT_EQ(list->GetList()->GetItemCount(), 5);
    EXPECT_EQ(g_headersMade, 2);
}

TEST_F(ShortcutLists, withNoMatchingRecordTheEmptyTextShows)
{
    auto* list = Build<ShortcutListElement>(ShortcutListElement::kClassId, 9);
    list->SetRecords({ListRecord(0x7A000001, 4, 1)});
    list->Rebuild();
    EXPECT_TRUE(Shown(*list).empty());
    EXPECT_TRUE(list->FindDescendant(ShortcutListElement::kEmptyText)->IsVisible());
    // The record has a group, but a group without a matching record gets no header either.
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
}

TEST_F(ShortcutLists, anActionMessageUsesTheEntryOnlyWhenTheListUsesActions)
{
    auto* list = Build<ShortcutListElement>(ShortcutListElement::kClassId, 4);
    list->SetRecords({ListRecord(0x7A000001, 4, 1)});
    list->Rebuild();
    ShortcutSlotElement* entry = list->GetEntry(0x7A000001);
    ASSERT_NE(entry, nullptr);
    // The property is still unset, so a code that could use the entry does nothing.
    uitest::SendUIMessage(*list, 50, entry, 76);
    EXPECT_TRUE(g_used.empty());
    EXPECT_FALSE(entry->FindDescendant(ShortcutListElement::kExtraChild)->IsVisible());
    // Set after the rebuild and effective for the next message, so the list reads it when a
    // message comes and needs no new rebuild.
    list->SetBoolProperty(ShortcutListElement::kUsesActions, true);
    for (std::uintptr_t code : {51u, 76u, 86u}) uitest::SendUIMessage(*list, 50, entry, code);
    // Three codes were sent and two uses are logged, so one of them does not use the entry.
    EXPECT_EQ(g_used, (std::vector<std::uint32_t>{0x7A000001, 0x7A000001}));
}

TEST_F(ShortcutLists, thePickerKeepsItsSelectionAcrossARebuildAndStartsOnTheFirstEntry)
{
    auto* picker = Build<ShortcutPickerListElement>(ShortcutPickerListElement::kClassId, 4);
    ASSERT_NE(picker, nullptr);
    PickRecorder owner;
    picker->SetOwnerCallback(&owner);
    // The notice replaces the records and rebuilds in one step, so no Rebuild call follows.
    picker->OnRecordNotice(1, {ListRecord(0x7A000001, 4, 1), ListRecord(0x7A000002, 4, 2)});
    ASSERT_NE(picker->GetSelectedEntry(), nullptr);
    EXPECT_EQ(picker->GetSelectedEntry()->GetActionId(), 0x7A000001u) << "nothing was selected: the first entry";
    picker->SelectEntry(0x7A000002);
    picker->OnRecordNotice(1, {ListRecord(0x7A000002, 4, 2), ListRecord(0x7A000003, 4, 1)});
    ASSERT_NE(picker->GetSelectedEntry(), nullptr);
    EXPECT_EQ(picker->GetSelectedEntry()->GetActionId(), 0x7A000002u);
    EXPECT_EQ(picker->GetEntry(0x7A000001), nullptr) << "a record that went loses its entry";
    EXPECT_EQ(Shown(*picker), (std::vector<std::uint32_t>{0x7A000002, 0x7A000003}));
    // An empty list would remove both entries if it were taken, so their staying shows that the
    // first argument is checked.
    picker->OnRecordNotice(2, {});
    EXPECT_EQ(Shown(*picker).size(), 2u) << "another kind of notice changes nothing";
    // The owner hears the entry the player selects in the list (the second one, past the first).
    picker->GetList()->SetCurrentItem(picker->GetEntry(0x7A000003), true);
    // Only this id is logged. Neither the first selection made by the picker itself nor the
    // SelectEntry call reached the owner.
    EXPECT_EQ(owner.picked, std::vector<std::uint32_t>{0x7A000003});
}

// The three fields are the id, the kind and the group, the same triple that ListRecord builds. The
// kind has to be in the second one for the filter to work.
ScriptRecord455 ScriptActionRecord(std::uint32_t id, std::uint32_t kind, std::uint32_t group)
{
    ScriptRecord455 record;
    record.dataId1 = id;
    record.dataId2 = kind;
    record.dataId3 = group;
    return record;
}

// The picker takes its records from the local player's record notice once the player is there
// (at once, or after login); another entity's notice is not the player's.
TEST_F(ShortcutLists, thePickerTakesThePlayersRecordNoticeOnceThePlayerIsThere)
{
    // Built while there is no player, so it cannot subscribe yet and depends on the login notice.
    auto* early = Build<ShortcutPickerListElement>(ShortcutPickerListElement::kClassId, 4);
    ASSERT_NE(early, nullptr);
    WorldEntity* player = entities.Make(0x02000000000069A1ull);
    WorldEntity* other = entities.Make(0x02000000000069A2ull);
    // The local player is set before the login notice goes out, because that notice is when the
    // early picker looks for the player.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    auto* late = Build<ShortcutPickerListElement>(ShortcutPickerListElement::kClassId, 4);
    ASSERT_NE(late, nullptr);
    Buffer<ScriptRecord455> records;
    records.Add(ScriptActionRecord(0x7A000001, 4, 1));
    records.Add(ScriptActionRecord(0x7A000002, 5, 1));
    // The buffer is passed as an opaque list pointer, so its element type must be exactly the one
    // the receiver casts back to. The wrong entity sends first, while the picker is still empty,
    // so a mix-up would show.
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(other), 1, reinterpret_cast<NoticeObjectList*>(&records));
    EXPECT_TRUE(Shown(*early).empty());
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, reinterpret_cast<NoticeObjectList*>(&records));
    EXPECT_EQ(Shown(*early), std::vector<std::uint32_t>{0x7A000001}) << "subscribed at login";
    // The second record is of kind 5 and the filter is 4, so just one id appears in each picker.
    EXPECT_EQ(Shown(*late), std::vector<std::uint32_t>{0x7A000001}) << "subscribed when built";
}
