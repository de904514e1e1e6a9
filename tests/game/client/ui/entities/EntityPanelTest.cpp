/*
 * Drives a complete EntityPanel through its entity, entries, tasks, items, timer, rename, slot bar
 * and item drops. Data comes from two sources: EntryScripts answers the panel's questions from
 * fields that a test sets, and GameUIEntityWorld holds the live entities whose properties the
 * panel watches. A test usually builds the panel, sets those sources, triggers a refresh through
 * SetEntity, a notice, a message or a property change, and then reads the elements or the recorded
 * calls. Layouts and script answers must be in place before the refresh that uses them.
 */
#include "EntityWindowFixture.h"


#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityPanel.h"
#include "game/client/ui/entities/records/PlayerRecordList.h"
#include "game/client/ui/entities/records/PlayerRecordPanel.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace entity_window_test {

// Answers dialog 9 and records the entry actions run.
class EntryScripts final : public EntityWindowScripts {
public:
    // Counts the question, then returns 9 through the comma operator. The panel keeps this id as
    // its pending dialog, and the tests answer with it.
    std::uint32_t ShowConfirmDialog(const StringInfo&) override { return ++asked, 9; }
    void ActOnEntityEntry(InstanceID entity, std::uint32_t entry) override { acted.push_back({entity, entry}); }
    void ActOnEntitySpecial(InstanceID) override { ++special; }
    void ActOnEntityOther(InstanceID) override {}
    // Only kind 1 has an entity, and only when ofKind is set. For other kinds the answer is 0,
    // meaning no entity.
    InstanceID EntityOfKind(const WorldEntity*, std::int32_t kind) override { return kind == 1 ? ofKind : 0; }
    bool PlayerItems(std::vector<InstanceID>& out) override
    {
        out = items;
        // Counts each fill, so that a test can tell a list filled again from one left alone.
        return ++itemFills, true;
    }
    bool EntityEntries(InstanceID, std::vector<IdWordsRecord>& out) override
    {
        out = entryRecords;
        return true;
    }
    bool SpecialEntry(InstanceID, IdWordsRecord& out) override
    {
        // The record is copied even when hasSpecial is false, so the return value alone says
        // whether there is a special entry.
        out = specialEntry;
        return hasSpecial;
    }
    void ChooseItem(InstanceID item, std::int32_t kind) override { chosen.push_back({item, kind}); }
    void OfferOtherItem(InstanceID item, std::int32_t kind) override { offered.push_back({item, kind}); }
    bool RenameEntity(InstanceID, const RefWString& name) override
    {
        // Copies the characters by length, so the recorded name stays valid after the call.
        renamed = std::u16string(name.CStr(), name.Length());
        // The name is recorded before the answer, so a refused name also ends up in renamed.
        return acceptName;
    }
    std::uint64_t TimerBase(InstanceID, std::int32_t) override { return base; }
    bool EntityTasks(InstanceID, PropertyValue& out) override
    {
        out = tasks;
        return true;
    }
    int asked = 0, special = 0, itemFills = 0;
    std::vector<InstanceID> items;
    std::vector<IdWordsRecord> entryRecords;
    IdWordsRecord specialEntry;
    bool hasSpecial = false;
    InstanceID ofKind = 0;
    std::uint64_t base = 0;
    // Names are accepted unless a test refuses them.
    bool acceptName = true;
    std::u16string renamed;
    PropertyValue tasks;
    std::vector<std::pair<InstanceID, std::uint32_t>> acted;
    std::vector<std::pair<InstanceID, std::int32_t>> chosen, offered;
};

// Keeps the scripts, the live entities and the layouts together for one panel, and offers helpers
// that build the panel and fill in rows. Tests that want rows made by the panel itself call
// MapRowLayouts first, the others add plain rows with FillRows.
class EntityPanelTest : public EntityWindowFixture {
protected:
    static constexpr InstanceID kEntityId = 0x6001;
    static constexpr UIElementID kPageA = 0x7E01, kPageB = 0x7E02, kSlotItem = 0x7E03;
    static constexpr DID kSlotItemLayout = 0x21000620;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // The types must be known before a test stores values of these properties on an element or
        // an entity.
        Define({{EntityPanel::kKindProperty, PropertyType::Int},
                {EntityPanel::kKindPages, PropertyType::Array},
                {EntityPanel::kPageKind, PropertyType::Int},
                {EntityPanel::kPageElement, PropertyType::Enum},
                {0x7A90, PropertyType::Struct},
                {EntityPanel::kAvailablePoints, PropertyType::Int},
                {EntityPanel::kPlayerLocked, PropertyType::Bool},
                {EntityPanel::kRowBlocked, PropertyType::Bool},
                {EntityPanel::kRowCost, PropertyType::Int},
                {EntityPanel::kRowEntry, PropertyType::UInt32},
                {EntityPanel::kRowSpecial, PropertyType::Bool},
                {EntityPanel::kRowOther, PropertyType::Bool},
                {EntityPanel::kUsage, PropertyType::Int},
                {EntityPanel::kTimeNow, PropertyType::Int64},
                {EntityPanel::kTimeEnd, PropertyType::Int64},
                {EntityPanel::kTimePaused, PropertyType::Int64},
                {EntityPanel::kPaused, PropertyType::Bool},
                {EntityPanel::kRunning, PropertyType::Bool},
                {EntityPanel::kTaskMode, PropertyType::Bool},
                {0x10000320, PropertyType::Enum},
                {0x100013BF, PropertyType::InstanceID},
                {0x10000A01, PropertyType::Enum},
                {0x10001D4B, PropertyType::Int},
                {0x1000272C, PropertyType::Int},
                {0x7A81, PropertyType::Array},
                {0x7A91, PropertyType::Struct},
                {listprop::kTemplates, PropertyType::Array},
                {listprop::kTemplateLayout, PropertyType::UInt32},
                {listprop::kTemplateId, PropertyType::Enum},
                {EntityPanel::kSlotTotal, PropertyType::Int},
                {EntityPanel::kSlotFilled, PropertyType::Int},
                {755, PropertyType::Float}});
        // The hook receives the address of a member. TearDown sets it back to null while that
        // member still exists.
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
        // 5 points pay for the first row of FillRows, which costs 3, but not for the second, which
        // costs 9.
        gameuitest::GameUIEntityWorld::SetInt(entities.Make(kEntityId), EntityPanel::kAvailablePoints, 5);
    }
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    // The panel with every child, or without the no-entity frame.
    EntityPanel* Build(std::int32_t kind, bool withNoEntityFrame = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, EntityPanel::kClassId, 0, 0, 300, 300);
        PropertyValue kindValue(EntityPanel::kKindProperty);
        kindValue.SetInt(kind);
        desc.properties.Insert(EntityPanel::kKindProperty, kindValue);
        PropertyValue pages(EntityPanel::kKindPages);
        // Kind 1 shows page A and kind 2 page B. Kind 3, used by the last test, has no page of its
        // own.
        pages.Append(Bag(0x7A90, {Value(EntityPanel::kPageKind, &PropertyValue::SetInt, 1),
                                  Value(EntityPanel::kPageElement, &PropertyValue::SetEnum, kPageA)}));
        pages.Append(Bag(0x7A90, {Value(EntityPanel::kPageKind, &PropertyValue::SetInt, 2),
                                  Value(EntityPanel::kPageElement, &PropertyValue::SetEnum, kPageB)}));
        desc.properties.Insert(EntityPanel::kKindPages, pages);
        desc.AddChild(MakeDesc(EntityPanel::kEntriesListId, UIElement_ListBox::kClassNumber, 0, 0, 100, 100));
        desc.AddChild(MakeDesc(EntityPanel::kItemsListId, UIElement_ListBox::kClassNumber, 100, 0, 100, 100));
        desc.AddChild(MakeDesc(EntityPanel::kEntityFrameId, 14, 0, 100, 50, 50));
        // The one optional child: without it the panel stays unbound.
        if (withNoEntityFrame) desc.AddChild(MakeDesc(EntityPanel::kNoEntityFrameId, 14, 50, 100, 50, 50));
        ElementDesc records = MakeDesc(EntityPanel::kRecordPanelId, PlayerRecordPanel::kClassId, 0, 150, 100, 100);
        records.AddChild(MakeDesc(PlayerRecordPanel::kPageSetId, UIElement_TabControl::kClassNumber, 0, 0, 100, 100));
        desc.AddChild(records);
        ElementDesc bar = MakeDesc(EntityPanel::kTimerBarId, 17, 0, 260, 100, 10);
        // The bar has named states for paused and stopped only. While the timer runs it is in
        // state 0.
        AddStates(bar, {EntityPanel::kTimerPaused, EntityPanel::kTimerStopped});
        desc.AddChild(bar);
        for (const UIElementID text : {EntityPanel::kTimerTextId, EntityPanel::kUsageTextId, EntityPanel::kNameTextId,
                                       EntityPanel::kRenameEntryId})
            desc.AddChild(MakeDesc(text, UIElement_Text::kClassNumber, 0, 270, 100, 10));
        desc.AddChild(MakeDesc(EntityPanel::kRenameButtonId, 9, 100, 270, 20, 10));
        desc.AddChild(MakeDesc(EntityPanel::kRenameGroupId, 14, 120, 270, 20, 10));
        // The slot bar: a game list whose items come from its first template, 10 wide, in one row.
        ElementDesc slotBar = MakeDesc(EntityPanel::kSlotBarId, 0x1000008A, 0, 290, 200, 10);
        PropertyValue templates(listprop::kTemplates);
        // The template entry names a layout and an element in it, which is where the slot bar gets
        // its items.
        templates.Append(Bag(0x7A91, {Value(listprop::kTemplateLayout, &PropertyValue::SetUInt, kSlotItemLayout),
                                      Value(listprop::kTemplateId, &PropertyValue::SetEnum, kSlotItem)}));
        slotBar.properties.Insert(listprop::kTemplates, templates);
        desc.AddChild(slotBar);
        ElementDesc slotItem = MakeDesc(kSlotItem, 14, 0, 0, 10, 10);
        AddStates(slotItem, {EntityPanel::kSlotFull, EntityPanel::kSlotEmpty});
        // The lookup keeps a second Build in the same test from adding the layout twice.
        if (layouts.Find(kSlotItemLayout) == nullptr) layouts.Add(kSlotItemLayout)->AddElement(slotItem);
        desc.AddChild(MakeDesc(kPageA, 14, 200, 0, 20, 20));
        desc.AddChild(MakeDesc(kPageB, 14, 220, 0, 20, 20));
        auto* panel = dynamic_cast<EntityPanel*>(world.Build(desc));
        if (panel == nullptr) return nullptr;
        // Unlike the rows, the list exists from here on; it starts without rows of its own until a
        // fill or FillRows adds some.
        entries = panel->GetEntriesList();
        return panel;
    }
    // Two entry rows (costs 3 and 9), the first current: the rows a fill would make.
    void FillRows()
    {
        for (std::uint32_t entry : {0x41u, 0x42u}) {
            UIElement* row = world.Build(MakeDesc(0x1000, 14, 0, 0, 80, 20));
            DataID id;
            id.did = entry;
            row->SetDataIDProperty(EntityPanel::kRowEntry, id);
            // Entry 0x41 costs 3 and entry 0x42 costs 9.
            row->SetIntProperty(EntityPanel::kRowCost, entry == 0x41 ? 3 : 9);
            entries->AppendItem(row);
        }
        entries->SetCurrentItem(entries->GetItem(0), false);
    }
    // The id must belong to a child of the panel, because the result of the search is used
    // unchecked.
    bool Shown(EntityPanel* panel, UIElementID id) { return panel->FindDescendant(id)->IsVisible(); }
    // The rows' layouts under their mapped keys (selector 4): entry and task rows, the special
    // entry row and the item row with its item slot.
    void MapRowLayouts()
    {
        constexpr DID kRows = 0x21000600, kSpecialRows = 0x21000601, kItemRows = 0x21000602;
        // The panel finds its row layouts through mapped keys, so both the mapping and the layout
        // under the mapped id are needed.
        MapLayoutKeys(entities, {{EntityPanel::kRowLayoutKey, kRows},
                                 {EntityPanel::kSpecialRowLayoutKey, kSpecialRows},
                                 {EntityPanel::kItemRowLayoutKey, kItemRows}});
        LayoutDesc* rows = layouts.Add(kRows);
        rows->AddElement(MakeDesc(EntityPanel::kEntryRowId, EntityEntryRow::kClassId, 0, 0, 80, 20));
        // Task, special task and placeholder rows share one class and differ only in their element
        // id.
        for (const UIElementID id :
             {EntityPanel::kTaskRowId, EntityPanel::kSpecialTaskRowId, EntityPanel::kPlaceholderRowId})
            rows->AddElement(MakeDesc(id, TaskRow::kClassId, 0, 0, 80, 20));
        layouts.Add(kSpecialRows)->AddElement(MakeDesc(EntityPanel::kSpecialRowId, 14, 0, 0, 80, 20));
        ElementDesc item = MakeDesc(EntityPanel::kItemRowId, 14, 0, 0, 80, 20);
        // The item row carries its slot as a child, so the slot comes along when a row is made.
        item.AddChild(MakeDesc(EntityPanel::kItemSlotId, ItemSlotElement::kClassId, 0, 0, 20, 20));
        layouts.Add(kItemRows)->AddElement(item);
        DID mapped = InvalidDID;
        // Checks the mapping itself, so that a missing layout is reported here and not later as an
        // empty list.
        LookupMappedDID(mapped, EntityPanel::kRowLayoutKey, 4);
        EXPECT_EQ(mapped, kRows) << "the rows' layout is not mapped";
    }
    static IdWordsRecord Entry(std::uint32_t id, std::uint32_t cost)
    {
        IdWordsRecord record;
        record.id1 = id;
        // word2 is the cost, as in the records that the scripts return.
        record.word2 = cost;
        return record;
    }
    std::vector<DID> EntryIds() const
    {
        std::vector<DID> ids;
        for (std::int32_t i = 0; i < entries->GetItemCount(); ++i) {
            DataID id;
            // A row without the entry property counts as 0. An entry whose id is 0 looks the same
            // in this list.
            ids.push_back(entries->GetItem(i)->GetDataIDProperty(EntityPanel::kRowEntry, id) ? id.did : 0);
        }
        return ids;
    }

    EntryScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    LayoutTable layouts;
    // Borrowed from the panel's tree and null until Build has run.
    UIElement_ListBox* entries = nullptr;
};

TEST_F(EntityPanelTest, theKindIsTheRecordPanelsContextAndPicksItsPage)
{
    EntityPanel* panel = Build(2);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsBound());
    EXPECT_EQ(panel->GetRecordPanel()->GetContextValue(), 2u);
    EXPECT_FALSE(Shown(panel, kPageA));
    EXPECT_TRUE(Shown(panel, kPageB));
    PropertyValue kind(EntityPanel::kKindProperty);
    kind.SetInt(1);
    // The new kind must reach the record panel and the pages just as the one in the description
    // did.
    panel->SetProperty(kind);
    EXPECT_EQ(panel->GetRecordPanel()->GetContextValue(), 1u);
    EXPECT_TRUE(Shown(panel, kPageA));
    EXPECT_FALSE(Shown(panel, kPageB));
}

TEST_F(EntityPanelTest, aMissingFrameLeavesThePanelUnbound)
{
    EntityPanel* panel = Build(2, false);
    ASSERT_NE(panel, nullptr);
    // One missing frame is enough: the other children are all there.
    EXPECT_FALSE(panel->IsBound());
    EXPECT_TRUE(Shown(panel, EntityPanel::kEntityFrameId)) << "no mode entered";
    EXPECT_EQ(panel->GetRecordPanel()->GetContextValue(), 2u) << "the kind property still reaches the record panel";
}

TEST_F(EntityPanelTest, theFramesFollowTheEntityAndAPendingOneWaitsForIt)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    EXPECT_TRUE(Shown(panel, EntityPanel::kEntityFrameId));
    EXPECT_FALSE(Shown(panel, EntityPanel::kNoEntityFrameId));
    panel->SetEntity(kInvalidEntityInstanceID);
    EXPECT_FALSE(Shown(panel, EntityPanel::kEntityFrameId));
    EXPECT_TRUE(Shown(panel, EntityPanel::kNoEntityFrameId));
    EXPECT_EQ(entries->GetItemCount(), 0) << "no entries without an entity";

    constexpr InstanceID kLater = 0x6002;
    // No entity with this id is live yet, so it is stored as pending and the frames do not move.
    panel->SetEntity(kLater);
    EXPECT_EQ(panel->GetEntity(), kInvalidEntityInstanceID) << "not live yet: the panel stays as it is";
    EXPECT_EQ(panel->GetPendingEntity(), kLater);
    EXPECT_TRUE(Shown(panel, EntityPanel::kNoEntityFrameId));
    // Made before the notice, since the panel takes up the pending entity when the notice names
    // it.
    entities.Make(kLater);
    // An id that does not match the pending one is ignored.
    panel->RecvNotice_0000001C(0x6003, 0); // another entity
    EXPECT_EQ(panel->GetEntity(), kInvalidEntityInstanceID);
    panel->RecvNotice_0000001C(static_cast<std::uint32_t>(kLater), 0);
    EXPECT_EQ(panel->GetEntity(), kLater);
    EXPECT_TRUE(Shown(panel, EntityPanel::kEntityFrameId));
}

TEST_F(EntityPanelTest, aConfirmedAnswerActsOnTheEntryAsked)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    // Rows are added after SetEntity, because binding an entity fills the list from the scripts,
    // which have no entries here.
    FillRows();
    entries->SetCurrentItem(entries->GetItem(0), false);
    panel->AskActOnEntry();
    EXPECT_EQ(panel->GetPendingDialog(), 9u);
    // The temporary ClosedDialog lives until the end of the full expression, so its properties are
    // valid for the whole call. The id 4 does not match the pending 9, so the answer is ignored.
    panel->RecvNotice_00000015(4, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(panel->GetPendingDialog(), 9u) << "another dialog's answer keeps the pending one";
    panel->RecvNotice_00000015(9, uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(scripts.acted.size(), 1u);
    // The action names the entity and entry 0x41, which was current when the question was asked.
    EXPECT_EQ(scripts.acted[0], (std::pair<InstanceID, std::uint32_t>{kEntityId, 0x41}));
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(EntityPanelTest, anAnswerAfterTheEntryChangedIsDropped)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    FillRows();
    // With 20 points the second row, at a cost of 9, could be paid for as well. That leaves the
    // changed entry as the only reason to drop the answer.
    gameuitest::GameUIEntityWorld::SetInt(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kAvailablePoints, 20);
    panel->AskActOnEntry();
    entries->RemoveAndDestroyItem(entries->GetItem(0)); // a refill replaced the rows
    // Index 0 is now entry 0x42, not the 0x41 of the question.
    entries->SetCurrentItem(entries->GetItem(0), false);
    panel->RecvNotice_00000015(9, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.acted.empty()) << "no action on an entry the player was not asked about";
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(EntityPanelTest, anEntryBeyondThePointsOrALockedPlayerAsksNothing)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    FillRows();
    EXPECT_TRUE(panel->CanAct(entries->GetItem(0)));
    EXPECT_FALSE(panel->CanAct(entries->GetItem(1))) << "costs 9 of 5 points";
    EXPECT_FALSE(panel->CanAct(nullptr));
    entries->SetCurrentItem(entries->GetItem(1), false);
    panel->AskActOnEntry();
    // The cost is checked before the dialog opens, so the scripts are not asked at all.
    EXPECT_EQ(scripts.asked, 0);
    // The lock sits on the local player. Row 0 passed the same check above, so the lock alone
    // turns the answer.
    gameuitest::GameUIEntityWorld::SetBool(GetLocalPlayerEntity(), EntityPanel::kPlayerLocked, true);
    EXPECT_FALSE(panel->CanAct(entries->GetItem(0)));
}

TEST_F(EntityPanelTest, theEntriesListsSelectionChangeIsConsumed)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    UIMessage message;
    message.type = 60;
    message.target = entries;
    // 2 is the result for a message that the panel has consumed.
    EXPECT_EQ(panel->HandleMessage(message), 2);
}

TEST_F(EntityPanelTest, theKindsNoticeBindsTheScriptsEntityAndWithoutOneListsThePlayersItems)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    scripts.ofKind = kEntityId;
    // The notice carries no entity. The panel asks the scripts for the entity of its own kind,
    // here 1, and binds the answer.
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(panel->GetEntity(), kEntityId);
    EXPECT_TRUE(Shown(panel, EntityPanel::kEntityFrameId));
    // Taken before the second notice, so only fills caused by losing the entity are counted. The
    // check asks for more fills, not for an exact number.
    const int fills = scripts.itemFills;
    scripts.ofKind = 0;
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(panel->GetEntity(), kInvalidEntityInstanceID);
    EXPECT_TRUE(Shown(panel, EntityPanel::kNoEntityFrameId));
    EXPECT_GT(scripts.itemFills, fills) << "the items list is filled again from the scripts";
}

TEST_F(EntityPanelTest, aWatchedPropertyRefreshesItsDisplayAndAnotherEntitysDoesNot)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    UIElement* usage = panel->FindDescendant(EntityPanel::kUsageTextId);
    EXPECT_FALSE(usage->IsVisible()) << "no usage yet";
    // Only the entity is changed, and the panel is not called: the text can appear only because
    // the panel watches the property.
    gameuitest::GameUIEntityWorld::SetInt(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kUsage, 3);
    EXPECT_TRUE(usage->IsVisible());
    gameuitest::GameUIEntityWorld::SetInt(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kUsage, 0);
    EXPECT_FALSE(usage->IsVisible());
    panel->SetEntity(kInvalidEntityInstanceID);
    // The entity is still live and changes from 0 to 4, which would show the text if the panel had
    // kept its watch.
    gameuitest::GameUIEntityWorld::SetInt(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kUsage, 4);
    EXPECT_FALSE(usage->IsVisible()) << "the old entity is no longer watched";
}

TEST_F(EntityPanelTest, theTimerShowsItsBranchAndAnEndNotAfterTheBaseKeepsThePreviousDisplay)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    WorldEntity* entity = GetLiveEntityByInstanceID(kEntityId);
    // Writes through EntityProperties::Set, so the panel hears of each time as it changes.
    const auto setTime = [entity](PropertyID id, std::int64_t time) {
        PropertyValue value(id);
        value.SetInt64(time);
        EntityProperties::Set(entity, value);
    };
    panel->SetEntity(kEntityId);
    UIElement* bar = panel->FindDescendant(EntityPanel::kTimerBarId);
    const auto fraction = [bar] {
        // -1 lies outside the range of a bar, so a missing property cannot look like a result.
        float f = -1.0f;
        bar->GetFloatProperty(755, f);
        return f;
    };
    // Running: base 100, now 150, end 200.
    scripts.base = 100;
    // The end is set before the current time, so the last refresh sees all three values: (150 -
    // 100) / (200 - 100) = 0.5.
    setTime(EntityPanel::kTimeEnd, 200);
    setTime(EntityPanel::kTimeNow, 150);
    EXPECT_EQ(bar->GetState(), 0u);
    EXPECT_FLOAT_EQ(fraction(), 0.5f);
    // An end not after the base: the display stays.
    scripts.base = 300;
    // The base of 300 lies beyond the end of 200, so no fraction can be worked out. With the old
    // base, 160 would have given 0.6; the unchanged 0.5 shows that the update was skipped.
    setTime(EntityPanel::kTimeNow, 160);
    EXPECT_FLOAT_EQ(fraction(), 0.5f);
    // Finished (now not below end, compared unsigned).
    setTime(EntityPanel::kTimeNow, 200);
    EXPECT_EQ(bar->GetState(), EntityPanel::kTimerStopped);
    EXPECT_FLOAT_EQ(fraction(), 1.0f);
    // Paused wins over the rest.
    gameuitest::GameUIEntityWorld::SetBool(entity, EntityPanel::kPaused, true);
    EXPECT_EQ(bar->GetState(), EntityPanel::kTimerPaused);
}

TEST_F(EntityPanelTest, aRenameIsTrimmedAndShownOnlyWhenTheScriptsAcceptIt)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    auto* entry = dynamic_cast<UIElement_Text*>(panel->FindDescendant(EntityPanel::kRenameEntryId));
    auto* name = dynamic_cast<UIElement_Text*>(panel->FindDescendant(EntityPanel::kNameTextId));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(name, nullptr);
    // Starting a rename swaps the name text for the rename group, and BeginRename(false) at the
    // end swaps them back.
    panel->BeginRename(true);
    EXPECT_FALSE(name->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(EntityPanel::kRenameGroupId)->IsVisible());
    // Spaces, tab, form feed and newline are taken off both ends, while the space inside the name
    // stays.
    entry->SetLiteralText(RefWString(u" \t New Camp\f\n"));
    panel->CommitRename();
    EXPECT_EQ(scripts.renamed, u"New Camp");
    const RefWString shown = name->GetText();
    EXPECT_EQ(std::u16string(shown.CStr(), shown.Length()), u"New Camp");
    scripts.acceptName = false;
    entry->SetLiteralText(RefWString(u"Refused"));
    // The scripts refuse this name, so the text on the panel must still be the last accepted one.
    panel->CommitRename();
    const RefWString kept = name->GetText();
    EXPECT_EQ(std::u16string(kept.CStr(), kept.Length()), u"New Camp");
    panel->BeginRename(false);
    EXPECT_TRUE(name->IsVisible());
}

TEST_F(EntityPanelTest, aDroppedItemGoesToTheScriptByItsKindAndAStrangersItemIsRefused)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    WorldEntity* choosable = entities.Make(0x6101);
    WorldEntity* other = entities.Make(0x6102);
    for (WorldEntity* item : {choosable, other})
        gameuitest::GameUIEntityWorld::SetEnum(item, 0x10000A01, 5);
    // The two items differ in which property is set, and that decides between ChooseItem and
    // OfferOtherItem.
    gameuitest::GameUIEntityWorld::SetInt(choosable, 0x10001D4B, 1);
    gameuitest::GameUIEntityWorld::SetInt(other, 0x1000272C, 1);
    UIElement* dragged = world.Build(MakeDesc(0x7E50, 14, 0, 0, 10, 10));
    dragged->SetEnumProperty(0x10000320, 2);
    // 0x6199 was not made as an entity, so a drop that names it must reach neither script.
    for (const InstanceID item : {InstanceID{0x6101}, InstanceID{0x6102}, InstanceID{0x6199}}) {
        dragged->SetInstanceIDProperty(0x100013BF, item);
        // This asks only whether the drop would be accepted. None of the three ids belongs to the
        // player, so the answer is no each time.
        EXPECT_FALSE(EntityPanel::AcceptsItemDrop(dragged, *panel)) << "not the player's item";
        // The drop as the input router delivers it: its drop record, the panel its target.
        UIDropRecord record{dragged, nullptr, panel, false};
        UIMessage drop;
        drop.type = 15;
        drop.target = panel;
        // The message carries the record as an address in an integer, so the record has to outlive
        // the HandleMessage call.
        drop.param1 = reinterpret_cast<std::uintptr_t>(&record);
        panel->HandleMessage(drop);
    }
    // The second number is the panel's kind, 1 from Build(1). Each list has exactly one pair, so
    // no item went to both scripts.
    EXPECT_EQ(scripts.chosen, (std::vector<std::pair<InstanceID, std::int32_t>>{{0x6101, 1}}));
    EXPECT_EQ(scripts.offered, (std::vector<std::pair<InstanceID, std::int32_t>>{{0x6102, 1}}));
}

TEST_F(EntityPanelTest, inTaskModeAnEmptyTaskArrayLeavesTheEntriesEmpty)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    // The mode is set before SetEntity, because binding the entity is what fills the list.
    gameuitest::GameUIEntityWorld::SetBool(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kTaskMode, true);
    // An array value with no elements, as opposed to no value at all.
    scripts.tasks = PropertyValue(0x7A81);
    panel->SetEntity(kEntityId);
    EXPECT_TRUE(panel->IsTaskMode());
    EXPECT_EQ(entries->GetItemCount(), 0) << "no placeholders without tasks";
}

TEST_F(EntityPanelTest, theEntriesFollowTheScriptsWithTheSpecialEntryFirstAndKeepTheSelectedEntry)
{
    // The mapping must be there before SetEntity, which makes the rows.
    MapRowLayouts();
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    scripts.entryRecords = {Entry(0x41, 3), Entry(0x42, 4), Entry(0x43, 5)};
    // The special entry has the id 0, which is why 0 leads the expected ids below.
    scripts.specialEntry = Entry(0, 2);
    scripts.hasSpecial = true;
    panel->SetEntity(kEntityId);
    ASSERT_EQ(entries->GetItemCount(), 4);
    EXPECT_EQ(EntryIds(), (std::vector<DID>{0, 0x41, 0x42, 0x43}));
    EXPECT_TRUE(entries->GetItem(0)->IsPropertyTrue(EntityPanel::kRowOther)) << "the special entry's row";
    EXPECT_EQ(entries->GetCurrentItem(), entries->GetItem(0)) << "nothing selected yet: the first row";
    entries->SetCurrentItem(entries->GetItem(2), false);
    // The message is handed over by the test itself. On receiving it, the panel reads the current
    // row and remembers its entry, 0x42.
    UIMessage changed;
    changed.type = 60;
    changed.target = entries;
    panel->HandleMessage(changed);
    EXPECT_EQ(panel->GetSelectedEntry(), 0x42u);
    // The refill gives the rows 0, 0x43 and 0x42. The remembered entry is found by its id and made
    // current again at index 2.
    scripts.entryRecords = {Entry(0x43, 5), Entry(0x42, 4)};
    ECM_Game52::SendNotice_1000028C(kEntityId);
    ASSERT_NE(entries->GetCurrentItem(), nullptr);
    EXPECT_EQ(entries->GetCurrentItem(), entries->GetItem(2)) << "the refill keeps the entry selected";
    // Entry 0x42 is gone. The panel does not fall back to the first row as it did on the first
    // fill, because an entry had been selected.
    scripts.entryRecords = {Entry(0x43, 5)};
    ECM_Game52::SendNotice_1000028C(kEntityId);
    EXPECT_EQ(entries->GetCurrentItem(), nullptr) << "a selected entry that went leaves no current row";
}

TEST_F(EntityPanelTest, threeTasksAddFivePlaceholdersAndTheirRowsAreKeptByTaskId)
{
    MapRowLayouts();
    // The fixture defines the task array but not its elements, so the struct and the id inside it
    // are added here.
    Define({{0x7A82, PropertyType::Struct}, {kTaskId, PropertyType::UInt32}});
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    gameuitest::GameUIEntityWorld::SetBool(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kTaskMode, true);
    scripts.tasks = PropertyValue(0x7A81);
    for (std::uint32_t id : {0x51u, 0x52u, 0x53u})
        scripts.tasks.Append(Bag(0x7A82, {Value(kTaskId, &PropertyValue::SetUInt, id)}));
    panel->SetEntity(kEntityId);
    // 3 task rows and 5 placeholders make up the fixed number of rows shown, 8.
    ASSERT_EQ(entries->GetItemCount(), EntityPanel::kTaskRowsShown);
    int placeholders = 0;
    // The cast skips rows of another class, so only real placeholders are counted.
    for (std::int32_t i = 0; i < entries->GetItemCount(); ++i)
        if (auto* row = dynamic_cast<TaskRow*>(entries->GetItem(i)); row != nullptr && row->IsPlaceholder())
            ++placeholders;
    EXPECT_EQ(placeholders, 5);
    EXPECT_NE(panel->GetTaskRow(0x52), nullptr);
    // An id that no task has gives null, not a placeholder row.
    EXPECT_EQ(panel->GetTaskRow(0x99), nullptr);
}

TEST_F(EntityPanelTest, withoutAnEntityThePlayersItemsAreListedOnceAndARemovedCurrentOneSelectsTheOneBefore)
{
    MapRowLayouts();
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    scripts.items = {0x6101, 0x6102, 0x6103};
    // ofKind is still 0, so the notice leaves the panel without an entity and makes it list the
    // player's items.
    ECM_Game52::SendNotice_10000286(); // no entity of kind 1
    UIElement_ListBox* items = panel->GetItemsList();
    ASSERT_EQ(items->GetItemCount(), 3);
    // The panel keeps its own count of item rows, which has to agree with the list.
    EXPECT_EQ(panel->GetItemRowCount(), 3u);
    EXPECT_EQ(items->GetCurrentIndex(), 0);
    // Adding an item twice must not make a second row for it.
    panel->AddItem(0x6102);
    EXPECT_EQ(items->GetItemCount(), 3) << "an item already listed";
    // The last row is made current first, so that its removal leaves the selection without a row.
    // It then moves back from index 2 to index 1.
    items->SelectIndex(2, false);
    panel->RemoveItem(0x6103);
    EXPECT_EQ(items->GetItemCount(), 2);
    EXPECT_EQ(items->GetCurrentIndex(), 1);
    panel->RemoveItem(0x6199); // not listed
    EXPECT_EQ(items->GetItemCount(), 2);
}

TEST_F(EntityPanelTest, theSlotBarShowsTheEntitysSlotsFilledUpToItsCount)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    WorldEntity* entity = GetLiveEntityByInstanceID(kEntityId);
    auto* bar = dynamic_cast<UIElement_ListBox*>(panel->FindDescendant(EntityPanel::kSlotBarId));
    ASSERT_NE(bar, nullptr);
    // Reads the state of each item in order, so one comparison covers both the number of slots and
    // which are full.
    const auto states = [bar] {
        std::vector<StateID> shown;
        for (std::int32_t i = 0; i < bar->GetItemCount(); ++i) shown.push_back(bar->GetItem(i)->GetState());
        return shown;
    };
    struct Case {
        std::int32_t total, filled;
        std::vector<StateID> states;
    };
    constexpr StateID F = EntityPanel::kSlotFull, E = EntityPanel::kSlotEmpty;
    // Both values start at 0 before the entity is bound, so the first display is an empty bar.
    gameuitest::GameUIEntityWorld::SetInt(entity, EntityPanel::kSlotTotal, 0);
    gameuitest::GameUIEntityWorld::SetInt(entity, EntityPanel::kSlotFilled, 0);
    panel->SetEntity(kEntityId);
    // A total of 3 with 1 filled gives one full and two empty slots. A total of 2 with 5 filled
    // gives just two full ones: the total limits the number of items.
    for (const Case& c : {Case{0, 0, {}}, Case{3, 1, {F, E, E}}, Case{2, 5, {F, F}}}) {
        SCOPED_TRACE(c.total);
        // The total is written first, so the bar passes through a mixed state, such as 2 slots
        // with the old count of 1. Only the state after the second write is checked.
        gameuitest::GameUIEntityWorld::SetInt(entity, EntityPanel::kSlotTotal, c.total);
        gameuitest::GameUIEntityWorld::SetInt(entity, EntityPanel::kSlotFilled, c.filled); // watched: redraws
        EXPECT_EQ(states(), c.states);
    }
}

// A press on a button that asks for the kind's window tells the game (notice 0x10000303) with the
// panel's kind and the enumerated mode the pinned frame list finds the frame's layout by.
class OpenKindListener final : public ECM_Game19 {
public:
    OpenKindListener() { ECM_Game19::Subscribe(ECM_Game19::kId_10000303, this); }
    // Ends the subscription, so no notice is sent to a listener that is gone.
    ~OpenKindListener() override { DetachAll(); }
    void RecvNotice_10000303(PropertyCollection* description) override
    {
        // Counted before the null check, so a notice without a description is still heard but
        // leaves kind and mode at 0.
        ++heard;
        if (description != nullptr) {
            description->GetInt(0x100029A7, kind);
            description->GetEnum(0x1000299E, mode);
        }
    }
    int heard = 0;
    std::int32_t kind = 0;
    std::uint32_t mode = 0;
};

TEST_F(EntityPanelTest, anOpenKindButtonTellsTheGameTheKindAndTheEnumeratedMode)
{
    // The two properties of the notice's description need a type before the panel can fill them
    // in.
    Define({{0x100029A7, PropertyType::Int}, {0x1000299E, PropertyType::Enum}});
    // Kind 3 differs from the listener's starting 0 and from the kinds that have pages, so the
    // value can only have come from the panel.
    EntityPanel* panel = Build(3);
    ASSERT_NE(panel, nullptr);
    // Must exist before the click, because it subscribes in its constructor.
    OpenKindListener listener;
    // The button is built outside the panel. The panel recognises it by its element id when the
    // message arrives.
    UIElement* button = world.Build(MakeDesc(0x10003EFE, 9, 0, 0, 10, 10));
    ASSERT_NE(button, nullptr);
    UIMessage click;
    click.type = uimsg::kSelect;
    click.target = button;
    panel->HandleMessage(click);
    ASSERT_EQ(listener.heard, 1);
    EXPECT_EQ(listener.kind, 3);
    // Read with GetEnum, so the mode must have been stored as an enum; with another type the value
    // would have stayed 0.
    EXPECT_EQ(listener.mode, 2u) << "the mode is not an enumeration the pinned frames can read";
}

} // namespace entity_window_test
