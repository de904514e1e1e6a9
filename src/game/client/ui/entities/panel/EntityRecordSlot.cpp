/*
 * Displays the record held in one slot of an entity and turns a dropped record into a request to
 * fill that slot. ApplyProperty supplies the slot index and the child ids, SetEntity reads the
 * current record, and the slot notices keep the display up to date through ShowRecord. A drop runs
 * from HandleMessage to OfferDroppedRecord, then waits in m_offered and m_pendingDialog until
 * RecvNotice_00000015 brings the answer to ConfirmDrop.
 */
#include "game/client/ui/entities/panel/EntityRecordSlot.h"

#include "core/log/LogSystem.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"

EntityRecordSlot::EntityRecordSlot(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    ECM_Game52::Subscribe(kId_100002AC, this);
    ECM_Game52::Subscribe(kId_100002AB, this);
    SetBoolProperty(uiprop::kDropTarget, true);
    SetDropPredicate(&EntityRecordSlot::AcceptsRecordDrop);
}

EntityRecordSlot::~EntityRecordSlot()
{
    DetachAll();
}

PlayerRecordRow* EntityRecordSlot::GetRow() const
{
    return m_rowId != 0 ? AsClass<PlayerRecordRow>(FindDescendant(m_rowId), PlayerRecordRow::kClassId) : nullptr;
}

UIElement_Text* EntityRecordSlot::GetNameLabel() const
{
    return m_nameId != 0 ? AsText(FindDescendant(m_nameId)) : nullptr;
}

void EntityRecordSlot::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kSettings && value.GetType() == PropertyType::Struct) {
        if (const PropertyValue* mask = FindBagMember(value, kSlotMask)) mask->GetBitfield32(m_slotMask);
        ReadMemberInt(value, kSlotIndex, m_slotIndex);
        // Mouse input and the starting state are set only with the first settings. Later ones
        // still update the mask and index but leave the element's current state alone.
        if (!m_settingsApplied) {
            SetMouseEnabled(true);
            SetState(kSlotState);
            m_settingsApplied = true;
        }
    } else if (value.GetPropertyID() == kBinding && value.GetType() == PropertyType::Struct) {
        // Both ids are zeroed first, so a member absent from the new binding does not leave the
        // slot using a child from the old one. GetRow and GetNameLabel return null for id 0.
        m_rowId = 0;
        m_nameId = 0;
        ReadMemberEnum(value, kRowMember, m_rowId);
        ReadMemberEnum(value, kNameMember, m_nameId);
        if (UIElement_Text* label = GetNameLabel()) label->SetMouseEnabled(false);
    }
}

void EntityRecordSlot::UpdateChildren()
{
    UIElement::UpdateChildren();
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

// Reads the slot with the index held at this moment, so the settings need to be applied first. A
// failed lookup counts as an empty slot, whatever it wrote to the record.
void EntityRecordSlot::SetEntity(InstanceID entity)
{
    m_entity = entity;
    std::uint32_t record = InvalidDID;
    if (m_entity != kInvalidEntityInstanceID &&
        !GetEntityWindowScripts().SlotRecord(m_entity, m_slotIndex, record))
        record = InvalidDID;
    ShowRecord(record, 0, true);
}

void EntityRecordSlot::ShowRecord(DID record, std::int32_t count, bool keepCountLabel)
{
    PlayerRecordRow* row = GetRow();
    // Without a row nothing is shown at all: the label is left untouched too.
    if (row == nullptr) return;
    UIElement_Text* label = GetNameLabel();
    if (record == InvalidDID) {
        row->Clear();
        if (label != nullptr) label->SetVisible(false);
        return;
    }
    row->SetRecord(record, count, keepCountLabel);
    if (label == nullptr) return;
    label->SetVisible(true);
    StringInfo name;
    // The label is written whether or not a name is found, so it does not go on showing the
    // previous record's name.
    if (!GetPlayerRecordData().Name(record, name)) name.SetLiteral(RefWString(), false);
    label->SetTextContent(name);
}

DID EntityRecordSlot::GetRecord() const
{
    PlayerRecordRow* row = GetRow();
    return row != nullptr ? row->GetRecordId() : InvalidDID;
}

bool EntityRecordSlot::AcceptsRecordDrop(const void* dragged, const UIElement&)
{
    DataID record;
    // Only the presence of the property counts here; the value is read again on the drop. The cast
    // from void* adjusts nothing, so the pointer must have been a UIElement* when it was handed
    // over.
    return dragged != nullptr && static_cast<const UIElement*>(dragged)->GetDataIDProperty(kDraggedRecord, record);
}

void EntityRecordSlot::RecvNotice_100002AC(std::uint64_t entity, std::int32_t record, std::int32_t slot)
{
    // Entity and slot must both match. For a portrait of slot 2, a notice about slot 3 of the same
    // entity is logged and otherwise ignored.
    const bool own = entity == m_entity && slot == m_slotIndex;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityRecordSlot 0x%08X: record 0x%08X put in slot %d of 0x%016llX, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record), static_cast<int>(slot),
                     static_cast<unsigned long long>(entity), own ? "its own" : "not its slot");
    if (own) ShowRecord(static_cast<DID>(record), 0, true);
}

void EntityRecordSlot::RecvNotice_100002AB(std::uint64_t entity, std::int32_t, std::int32_t slot)
{
    const bool own = entity == m_entity && slot == m_slotIndex;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityRecordSlot 0x%08X: slot %d of 0x%016llX emptied, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<int>(slot),
                     static_cast<unsigned long long>(entity), own ? "its own" : "not its slot");
    if (own) ShowRecord(InvalidDID, 0, true);
}

int EntityRecordSlot::HandleMessage(UIMessage& message)
{
    if (message.type != uimsg::kDrop) return UIElement::HandleMessage(message);
    // Without an entity there is no slot to fill, so the drop is consumed here and goes no
    // further.
    if (m_entity == kInvalidEntityInstanceID) return kUIHandledStop;
    // The drop information is the input router's drop record: its proxy is the dragged element;
    // the drop completes at its target.
    const auto* drop = UIDropRecord::Of(message);
    const UIElement* dragged = drop != nullptr ? drop->proxy : nullptr;
    if (dragged == nullptr) return kUINotHandled;
    if (!drop->CompletesAt(message.target) || message.targetId != GetElementID()) return kUIHandledStop;
    // Reset before the read, so a dragged element without a record leaves nothing on offer from an
    // earlier drop.
    m_offered = InvalidDID;
    DataID record;
    if (!dragged->GetDataIDProperty(kDraggedRecord, record)) return kUINotHandled;
    m_offered = record.did;
    OfferDroppedRecord();
    return kUIHandledStop;
}

void EntityRecordSlot::OfferDroppedRecord()
{
    const std::uint32_t reason = GetEntityWindowScripts().CheckSlotRecord(m_entity, m_offered, m_slotIndex);
    // m_pendingDialog is filled in here with the request id that RecvNotice_00000015 later
    // compares against.
    ConfirmUnlessRefused(reason, kConfirmToken, kTexts, m_pendingDialog);
}

void EntityRecordSlot::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Zero means no dialog is pending. Without the first test, a notice with request 0 would match
    // an idle slot, whose m_pendingDialog is also 0.
    if (request == 0 || request != m_pendingDialog || GetLocalPlayerEntity() == nullptr) return;
    ConfirmDrop(confirmed != 0);
}

void EntityRecordSlot::ConfirmDrop(bool confirmed)
{
    // The row is not changed here; it follows when RecvNotice_100002AC reports the record in this
    // slot. Either answer ends the offer, so the fields below are reset for a refusal as well.
    if (confirmed) GetEntityWindowScripts().PutSlotRecord(m_entity, m_offered, m_slotIndex);
    m_pendingDialog = 0;
    m_offered = InvalidDID;
}
