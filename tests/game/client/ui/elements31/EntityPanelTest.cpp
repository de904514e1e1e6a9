/*
 * Drives an EntityPanel built from a description and checks how it follows its kind, its entity
 * and the answers to its confirm dialog. The fixture installs EntryScripts as the window's
 * scripts, makes a live entity with 5 points, and Build fills the entries list with two rows.
 * Tests then call the panel directly or hand it notices and messages, and read the result from
 * frame visibility, the pending ids and the actions recorded in EntryScripts. Build has to run
 * before anything uses entries.
 */
#include "Elements31Fixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/elements31/EntityWindowScripts.h"
#include "game/client/ui/elements31/entity/EntityPanel.h"
#include "game/client/ui/elements31/records/PlayerRecordList.h"
#include "game/client/ui/elements31/records/PlayerRecordPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace elements31_test {

// Answers dialog 9 and records the entry actions run.
class EntryScripts final : public EntityWindowScripts {
public:
    // The comma operator counts the question and then returns 9. Tests send that same 9 back
    // through RecvNotice_00000015 as the dialog's answer.
    std::uint32_t ShowConfirmDialog(const StringInfo&) override { return ++asked, 9; }
    void ActOnEntityEntry(InstanceID entity, std::uint32_t entry) override { acted.push_back({entity, entry}); }
    void ActOnEntitySpecial(InstanceID) override { ++special; }
    void ActOnEntityOther(InstanceID) override {}
    int asked = 0, special = 0;
    std::vector<std::pair<InstanceID, std::uint32_t>> acted;
};

// Holds the property definitions, the scripts and the entities that the panel needs before it is
// built, and tears the scripts hook down afterwards.
class EntityPanelTest : public Elements31 {
protected:
    static constexpr InstanceID kEntityId = 0x6001;
    static constexpr UIElementID kPageA = 0x7E01, kPageB = 0x7E02;

    void SetUp() override
    {
        Elements31::SetUp();
        // The types are defined before Build puts values of these properties into a description.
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
                {EntityPanel::kRowOther, PropertyType::Bool}});
        // The hook gets the address of a fixture member. TearDown clears it, and that runs before
        // the member is destroyed.
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
        // 5 points lie between the two row costs that Build sets: 3 can be paid, 9 cannot.
        gameuitest::GameUIEntityWorld::SetInt(entities.Make(kEntityId), EntityPanel::kAvailablePoints, 5);
    }
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    // The panel with every child, or without the no-entity frame.
    EntityPanel* Build(std::int32_t kind, bool withNoEntityFrame = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, EntityPanel::kClassId, 0, 0, 300, 300);
        // The kind is part of the description, so the panel receives it while it is being built.
        PropertyValue kindValue(EntityPanel::kKindProperty);
        kindValue.SetInt(kind);
        desc.properties.Insert(EntityPanel::kKindProperty, kindValue);
        PropertyValue pages(EntityPanel::kKindPages);
        // Maps kind 1 to page A and kind 2 to page B.
        pages.Append(Bag(0x7A90, {Value(EntityPanel::kPageKind, &PropertyValue::SetInt, 1),
                                  Value(EntityPanel::kPageElement, &PropertyValue::SetEnum, kPageA)}));
        pages.Append(Bag(0x7A90, {Value(EntityPanel::kPageKind, &PropertyValue::SetInt, 2),
                                  Value(EntityPanel::kPageElement, &PropertyValue::SetEnum, kPageB)}));
        desc.properties.Insert(EntityPanel::kKindPages, pages);
        desc.AddChild(MakeDesc(EntityPanel::kEntriesListId, UIElement_ListBox::kClassNumber, 0, 0, 100, 100));
        desc.AddChild(MakeDesc(EntityPanel::kItemsListId, UIElement_ListBox::kClassNumber, 100, 0, 100, 100));
        desc.AddChild(MakeDesc(EntityPanel::kEntityFrameId, 14, 0, 100, 50, 50));
        // Leaving this one child out is what makes the panel incomplete for the unbound test.
        if (withNoEntityFrame) desc.AddChild(MakeDesc(EntityPanel::kNoEntityFrameId, 14, 50, 100, 50, 50));
        ElementDesc records = MakeDesc(EntityPanel::kRecordPanelId, PlayerRecordPanel::kClassId, 0, 150, 100, 100);
        records.AddChild(MakeDesc(PlayerRecordPanel::kPageSetId, UIElement_TabControl::kClassNumber, 0, 0, 100, 100));
        desc.AddChild(records);
        desc.AddChild(MakeDesc(kPageA, 14, 200, 0, 20, 20));
        desc.AddChild(MakeDesc(kPageB, 14, 220, 0, 20, 20));
        auto* panel = dynamic_cast<EntityPanel*>(world.Build(desc));
        if (panel == nullptr) return nullptr;
        entries = panel->GetEntriesList();
        // Row 0 is entry 0x41 with cost 3, row 1 is entry 0x42 with cost 9.
        for (std::uint32_t entry : {0x41u, 0x42u}) {
            UIElement* row = world.Build(MakeDesc(0x1000, 14, 0, 0, 80, 20));
            DataID id;
            id.did = entry;
            row->SetDataIDProperty(EntityPanel::kRowEntry, id);
            row->SetIntProperty(EntityPanel::kRowCost, entry == 0x41 ? 3 : 9);
            entries->AppendItem(row);
        }
        entries->SetCurrentItem(entries->GetItem(0), false);
        return panel;
    }
    // Dereferences the search result without a check, so the id must be one that Build added.
    bool Shown(EntityPanel* panel, UIElementID id) { return panel->FindDescendant(id)->IsVisible(); }

    EntryScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    // Null until Build sets it. The list belongs to the panel's tree, not to the fixture.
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
    // Setting the property on a finished panel must have the same effect as having it in the
    // description: context and page both move from 2 to 1.
    panel->SetProperty(kind);
    EXPECT_EQ(panel->GetRecordPanel()->GetContextValue(), 1u);
    EXPECT_TRUE(Shown(panel, kPageA));
    EXPECT_FALSE(Shown(panel, kPageB));
}

TEST_F(EntityPanelTest, aMissingFrameLeavesThePanelUnbound)
{
    EntityPanel* panel = Build(2, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsBound());
    // Both frames start visible, so a frame still shown means that the panel never switched
    // between them.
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
    // 0x6002 has not been made yet, so the panel only remembers it as pending and keeps its
    // present entity and frames.
    panel->SetEntity(kLater);
    EXPECT_EQ(panel->GetEntity(), kInvalidEntityInstanceID) << "not live yet: the panel stays as it is";
    EXPECT_EQ(panel->GetPendingEntity(), kLater);
    EXPECT_TRUE(Shown(panel, EntityPanel::kNoEntityFrameId));
    // The entity has to be live before the notice arrives, because the notice is what makes the
    // panel take it up.
    entities.Make(kLater);
    // A notice for an id other than the pending one must change nothing.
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
    entries->SetCurrentItem(entries->GetItem(0), false);
    panel->AskActOnEntry();
    EXPECT_EQ(panel->GetPendingDialog(), 9u);
    // Answers are matched by dialog id. 4 is not the pending 9, so nothing runs and the panel goes
    // on waiting.
    panel->RecvNotice_00000015(4, 1);
    EXPECT_EQ(panel->GetPendingDialog(), 9u) << "another dialog's answer keeps the pending one";
    panel->RecvNotice_00000015(9, 1);
    ASSERT_EQ(scripts.acted.size(), 1u);
    // The action carries the panel's entity and the entry of row 0, the one that was current when
    // the question was asked.
    EXPECT_EQ(scripts.acted[0], (std::pair<InstanceID, std::uint32_t>{kEntityId, 0x41}));
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(EntityPanelTest, anAnswerAfterTheEntryChangedIsDropped)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    // 20 points also cover the second row's cost of 9. The changed entry is then the only reason
    // left for the answer to be dropped.
    gameuitest::GameUIEntityWorld::SetInt(GetLiveEntityByInstanceID(kEntityId), EntityPanel::kAvailablePoints, 20);
    panel->AskActOnEntry();
    entries->RemoveAndDestroyItem(entries->GetItem(0)); // a refill replaced the rows
    // After the removal, index 0 is entry 0x42, while the question was about 0x41.
    entries->SetCurrentItem(entries->GetItem(0), false);
    panel->RecvNotice_00000015(9, 1);
    EXPECT_TRUE(scripts.acted.empty()) << "no action on an entry the player was not asked about";
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
}

TEST_F(EntityPanelTest, anEntryBeyondThePointsOrALockedPlayerAsksNothing)
{
    EntityPanel* panel = Build(1);
    ASSERT_NE(panel, nullptr);
    panel->SetEntity(kEntityId);
    EXPECT_TRUE(panel->CanAct(entries->GetItem(0)));
    EXPECT_FALSE(panel->CanAct(entries->GetItem(1))) << "costs 9 of 5 points";
    EXPECT_FALSE(panel->CanAct(nullptr));
    entries->SetCurrentItem(entries->GetItem(1), false);
    panel->AskActOnEntry();
    // The check comes before the dialog: an entry that cannot be paid for opens none.
    EXPECT_EQ(scripts.asked, 0);
    // The lock is read from the local player, not from the panel's entity. Row 0 was allowed a
    // moment ago, so only the lock can change the answer.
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
    // The return value 2 marks the message as consumed.
    EXPECT_EQ(panel->HandleMessage(message), 2);
}

} // namespace elements31_test
