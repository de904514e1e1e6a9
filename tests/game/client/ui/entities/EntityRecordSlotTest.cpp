/*
 * Drives an EntityRecordSlot through entity changes, slot notices, drops and dialog answers, and
 * checks what it shows and what it asks of the scripts. SlotScripts supplies the answers and logs
 * the calls, so a test sets held or reason before the step that reads it. A drop runs in stages:
 * the slot checks the record, then either reports a reason or opens a confirm dialog, and puts the
 * record in only after a matching accepting answer. Build gives the slot index 2, which the
 * notices and the final put must match.
 */
#include "EntityWindowFixture.h"

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityRecordSlot.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace entity_window_test {

// The slot's scripts: a slot record, a check answer, and what was put or reported.
class SlotScripts final : public EntityWindowScripts {
public:
    // Counts each call, even one that finds nothing. A held value of 0 means no record: out is
    // still written, but the result is false.
    bool SlotRecord(InstanceID, std::int32_t, std::uint32_t& out) override
    {
        ++asked;
        out = held;
        return held != 0;
    }
    // The comma expression counts the call first and then returns reason; 0 lets the drop go on to
    // the dialog, while another value such as 12 refuses it.
    std::uint32_t CheckSlotRecord(InstanceID, std::uint32_t, std::int32_t) override { return ++checks, reason; }
    void PutSlotRecord(InstanceID entity, std::uint32_t record, std::int32_t slot) override
    {
        put.push_back({entity, record, slot});
    }
    void ReportReason(std::int32_t r) override { reported.push_back(r); }
    // The fixed id 7 is what a closing notice must carry for the slot to take it as the answer to
    // its own dialog.
    std::uint32_t ShowConfirmDialog(const StringInfo&) override { return 7; }
    struct Put {
        InstanceID entity;
        std::uint32_t record;
        std::int32_t slot;
        // Lets a test compare the whole log of puts at once, so an extra, missing or reordered put
        // fails as well as a wrong field.
        bool operator==(const Put&) const = default;
    };
    std::uint32_t held = 0, reason = 0;
    int asked = 0, checks = 0;
    std::vector<Put> put;
    std::vector<std::int32_t> reported;
};

class EntityRecordSlotTest : public EntityWindowFixture {
protected:
    static constexpr InstanceID kEntity = 0x6201;
    static constexpr UIElementID kRow = 0x7E61, kName = 0x7E62;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        // Defined before Build, which stores the settings and the binding as structs holding the
        // index and the two child ids.
        Define({{EntityRecordSlot::kSettings, PropertyType::Struct},
                {EntityRecordSlot::kSlotMask, PropertyType::Bitfield32},
                {EntityRecordSlot::kSlotIndex, PropertyType::Int},
                {EntityRecordSlot::kBinding, PropertyType::Struct},
                {EntityRecordSlot::kRowMember, PropertyType::Enum},
                {EntityRecordSlot::kNameMember, PropertyType::Enum},
                {EntityRecordSlot::kDraggedRecord, PropertyType::UInt32}});
        SetEntityWindowScripts(&scripts);
        entities.SetLocalPlayer(entities.Make(0x5001));
        // Made up front, so SetEntity(kEntity) refers to an entity that already exists and no test
        // here has to wait for it.
        entities.Make(kEntity);
    }
    void TearDown() override { SetEntityWindowScripts(nullptr); }

    EntityRecordSlot* Build()
    {
        ElementDesc desc = MakeDesc(0x7E60, EntityRecordSlot::kClassId, 0, 0, 200, 20);
        AddStates(desc, {EntityRecordSlot::kSlotState});
        desc.properties.Insert(EntityRecordSlot::kSettings,
                               Bag(EntityRecordSlot::kSettings,
                                   {Value(EntityRecordSlot::kSlotIndex, &PropertyValue::SetInt, 2)}));
        // The binding names the row and name children by element id, so these values must equal
        // the ids of the two children added below.
        desc.properties.Insert(EntityRecordSlot::kBinding,
                               Bag(EntityRecordSlot::kBinding,
                                   {Value(EntityRecordSlot::kRowMember, &PropertyValue::SetEnum, kRow),
                                    Value(EntityRecordSlot::kNameMember, &PropertyValue::SetEnum, kName)}));
        desc.AddChild(MakeDesc(kRow, PlayerRecordRow::kClassId, 0, 0, 100, 20));
        desc.AddChild(MakeDesc(kName, 16, 100, 0, 100, 20));
        return dynamic_cast<EntityRecordSlot*>(world.Build(desc));
    }
    // A drop as the input router delivers it: its drop record. A completed drop has the slot as
    // its target; otherwise the slot gets the drag's end as its source, with another target.
    int Drop(EntityRecordSlot& slot, UIElement* dragged, bool completed = true)
    {
        UIDropRecord record{dragged, &slot, completed ? &slot : dragged, false};
        UIMessage drop;
        drop.type = uimsg::kDrop;
        drop.target = &slot;
        drop.targetId = slot.GetElementID();
        // The message carries only the address of the local record, which stays valid because
        // HandleMessage returns before Drop does.
        drop.param1 = reinterpret_cast<std::uintptr_t>(&record);
        return slot.HandleMessage(drop);
    }
    UIElement* Dragged(std::uint32_t record)
    {
        UIElement* dragged = world.Build(MakeDesc(0x7E6F, 14, 0, 0, 10, 10));
        // For record 0 the property is left unset rather than stored as 0, which gives an element
        // that carries no record.
        if (record != 0) dragged->SetDataIDProperty(EntityRecordSlot::kDraggedRecord, DataID(record));
        return dragged;
    }

    SlotScripts scripts;
    gameuitest::GameUIEntityWorld entities;
};

TEST_F(EntityRecordSlotTest, theSettingsAndBindingReachTheSlotAndTheEntityShowsItsRecord)
{
    EntityRecordSlot* slot = Build();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetSlotIndex(), 2);
    EXPECT_EQ(slot->GetState(), EntityRecordSlot::kSlotState);
    ASSERT_NE(slot->GetRow(), nullptr);
    // Set before SetEntity, because the slot asks the script for its record while taking the
    // entity.
    scripts.held = 0x33;
    slot->SetEntity(kEntity);
    EXPECT_EQ(slot->GetRecord(), 0x33u);
    EXPECT_TRUE(slot->FindDescendant(kName)->IsVisible());
    // The count is saved rather than compared with a fixed number, so the test checks only that
    // clearing the entity adds no call.
    const int asked = scripts.asked;
    slot->SetEntity(kInvalidEntityInstanceID);
    EXPECT_EQ(scripts.asked, asked) << "no script for the invalid entity";
    EXPECT_EQ(slot->GetRecord(), InvalidDID);
    EXPECT_FALSE(slot->FindDescendant(kName)->IsVisible());
}

TEST_F(EntityRecordSlotTest, slotNoticesForAnotherEntityOrSlotLeaveItUnchanged)
{
    EntityRecordSlot* slot = Build();
    ASSERT_NE(slot, nullptr);
    // held is still 0 here, so the slot starts without a record and any change below comes from a
    // notice.
    slot->SetEntity(kEntity);
    // Each of these two notices differs from the slot in one respect, first slot 3 instead of 2,
    // then another entity, so both comparisons are tested separately.
    ECM_Game52::SendNotice_100002AC(kEntity, 0x44, 3);
    ECM_Game52::SendNotice_100002AC(kEntity + 1, 0x44, 2);
    EXPECT_EQ(slot->GetRecord(), InvalidDID);
    ECM_Game52::SendNotice_100002AC(kEntity, 0x44, 2);
    EXPECT_EQ(slot->GetRecord(), 0x44u);
    // Slot 1 is not this slot, so record 0x44 stays; the same notice for slot 2 clears it.
    ECM_Game52::SendNotice_100002AB(kEntity, 0, 1);
    EXPECT_EQ(slot->GetRecord(), 0x44u);
    ECM_Game52::SendNotice_100002AB(kEntity, 0, 2);
    EXPECT_EQ(slot->GetRecord(), InvalidDID);
}

TEST_F(EntityRecordSlotTest, dropsAreSwallowedWithoutAnEntityAndPassedOnWithoutARecord)
{
    EntityRecordSlot* slot = Build();
    ASSERT_NE(slot, nullptr);
    // No entity has been set, so the drop is consumed before the script is asked, even though the
    // element carries a record.
    EXPECT_EQ(Drop(*slot, Dragged(0x51)), kUIHandledStop);
    EXPECT_EQ(scripts.checks, 0) << "no entity: no script";
    slot->SetEntity(kEntity);
    EXPECT_EQ(Drop(*slot, Dragged(0)), kUINotHandled);
    EXPECT_EQ(Drop(*slot, nullptr), kUINotHandled);
    // The drop record's target is the dragged element and not the slot, so the message is consumed
    // without a check.
    EXPECT_EQ(Drop(*slot, Dragged(0x51), false), kUIHandledStop) << "not completed yet";
    EXPECT_EQ(scripts.checks, 0);
    EXPECT_TRUE(EntityRecordSlot::AcceptsRecordDrop(Dragged(0x51), *slot));
    EXPECT_FALSE(EntityRecordSlot::AcceptsRecordDrop(Dragged(0), *slot));
}

TEST_F(EntityRecordSlotTest, aRefusedRecordIsReportedAndAConfirmedOnePutInAfterTheAnswer)
{
    EntityRecordSlot* slot = Build();
    ASSERT_NE(slot, nullptr);
    slot->SetEntity(kEntity);
    // A non-zero reason ends the drop at the report: no dialog is opened, so the pending id stays
    // 0.
    scripts.reason = 12;
    EXPECT_EQ(Drop(*slot, Dragged(0x51)), kUIHandledStop);
    EXPECT_EQ(scripts.reported, std::vector<std::int32_t>{12});
    EXPECT_EQ(slot->GetPendingDialog(), 0u);

    scripts.reason = 0;
    Drop(*slot, Dragged(0x52));
    EXPECT_EQ(slot->GetPendingDialog(), 7u);
    // The answer is 1, as for acceptance, but id 3 is not the pending 7, so nothing is put and the
    // dialog stays pending.
    slot->RecvNotice_00000015(3, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.put.empty()) << "another dialog";
    // The id matches but the answer is 0, so the slot forgets both the dialog and the offered
    // record without putting anything.
    slot->RecvNotice_00000015(7, uitest::ClosedDialog(0).Properties());
    EXPECT_TRUE(scripts.put.empty()) << "declined";
    EXPECT_EQ(slot->GetPendingDialog(), 0u);
    EXPECT_EQ(slot->GetOfferedRecord(), InvalidDID);

    // A fresh drop is needed because the declined answer cleared the offer. The stub returns 7
    // again, so accepting that id puts 0x53 into slot 2 of kEntity, the only put in the log.
    Drop(*slot, Dragged(0x53));
    slot->RecvNotice_00000015(7, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(scripts.put, (std::vector<SlotScripts::Put>{{kEntity, 0x53, 2}}));
}

} // namespace entity_window_test
