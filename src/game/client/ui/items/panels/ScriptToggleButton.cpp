/*
 * Passes a button's presses and hovers on to game scripts, using two stored values or a stored
 * record id. Presses arrive through HandleMessage and hover changes through SetHovered; both read
 * the values last given to SetValues. UpdateChildren separately fills a key-to-record map from the
 * layout, which FindRecord reads.
 */
#include "game/client/ui/items/panels/ScriptToggleButton.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"

void ScriptToggleButton::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    // Cleared before the early return, so a layout without a readable list leaves an empty map
    // instead of the previous entries.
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
        // When two records share a key the later one wins: 5 to A followed by 5 to B leaves only
        // B.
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

bool ScriptToggleButton::SetHovered(bool hovered)
{
    // The pointer's mark stays the element's: a release turns into a click only over the element
    // that holds it, and a button that never held it could not be pressed.
    const bool result = UIElement_Button::SetHovered(hovered);
    UIElement* group = FindAncestorOfClass1E8(this);
    WorldEntity* player = GetLocalPlayerEntity();
    if (group == nullptr || player == nullptr) return result;
    // Pointing at the button sends its own value. Leaving sends the group's value, or 0 if the
    // group does not implement RecordGroupRefresh; the second value is the button's in both cases.
    std::int32_t first = m_ownValue;
    if (!hovered) {
        const auto* values = dynamic_cast<const RecordGroupRefresh*>(group);
        first = values != nullptr ? values->GetRecordGroupValue() : 0;
    }
    InvokeEntityScript_0D8E_0019(player, first, m_auxValue);
    return result;
}

void ScriptToggleButton::Activate()
{
    // The script path returns early, so a stored record id is used only after
    // SetUseScriptPath(false).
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
