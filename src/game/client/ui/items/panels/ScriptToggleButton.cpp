#include "game/client/ui/items/panels/ScriptToggleButton.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/entity/watched/WatchedValueReads.h"
#include "game/client/ui/records/panels/SharedElementRoutines.h"

void ScriptToggleButton::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    m_recordMap.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kRecordList, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record, key, data;
        if (!list.GetArrayElement(i, record) || record.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = record.GetSubCollection();
        std::uint32_t keyWord = 0, did = InvalidDID;
        if (members == nullptr || !members->Get(kRecordKey, key) || !ReadEnumeratedWord(key, keyWord) ||
            !members->Get(kRecordData, data) || data.GetType() != PropertyType::UInt32 || !data.GetUInt(did))
            continue;
        m_recordMap[keyWord] = did;
    }
}

int ScriptToggleButton::HandleMessage(UIMessage& message)
{
    // Every action code runs the same activation.
    if (message.type == kActionMessage && message.target == this) {
        Activate();
        return 0;
    }
    return UIElement_Button::HandleMessage(message);
}

void ScriptToggleButton::Activate()
{
    if (m_useScriptPath) {
        ScriptedChildRefresh(*this, m_ownValue, m_auxValue);
        return;
    }
    if (m_recordId != InvalidDID) InvokeScript_09E8_000D(static_cast<std::int32_t>(m_recordId));
}

DID ScriptToggleButton::FindRecord(std::uint32_t key) const
{
    auto it = m_recordMap.find(key);
    return it == m_recordMap.end() ? InvalidDID : it->second;
}
