#include "game/client/ui/requests/mask/RecordSlotDisplay.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

RecordSlotDisplay::~RecordSlotDisplay()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordSlotDisplay::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    if (GetLocalPlayerEntity() != nullptr)
        ShowScriptRecord();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordSlotDisplay::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    ShowScriptRecord();
}

void RecordSlotDisplay::ShowScriptRecord()
{
    std::int32_t record = static_cast<std::int32_t>(InvalidDID);
    InvokeScript_0C3D_000B(record);
    Show(static_cast<DID>(record), 0, 0);
}

StringInfo RecordSlotDisplay::NameText(DID record, std::int32_t need)
{
    StringInfo name;
    StringInfo text;
    if (record == InvalidDID || !InvokeScript_010B_0012(static_cast<std::int32_t>(record), name)) {
        text.SetTokenAndTable(kNoRecordText, kTextTable);
    } else if (need != 0) {
        text = name;
    } else {
        text.SetTokenAndTable(kWrappedNameText, kTextTable);
        text.SetVariableStringInfo(kNameVariable, name);
    }
    return text;
}

void RecordSlotDisplay::Show(DID record, std::int32_t have, std::int32_t need)
{
    SetChildText(this, kNameLabel, NameText(record, need));
    StringInfo count;
    count.SetTokenAndTable(kCountText, kTextTable);
    count.SetIntVariable(kHaveVariable, have);
    count.SetIntVariable(kNeedVariable, need);
    SetChildText(this, kCountLabel, count);
    m_record = record;
    UIElement* slot = FindDescendant(kSlot);
    if (slot == nullptr) return;
    slot->SetDataIDProperty(kSlotRecord, DataID(record));
    slot->SetIntProperty(kSlotNumber, 0);
    slot->SetInstanceIDProperty(kSlotInstance, kInvalidEntityInstanceID);
    slot->SetMouseEnabled(true);
    slot->SetFlags1(0x40, false);
    slot->SetFlags2(0x2000000, true);
}
