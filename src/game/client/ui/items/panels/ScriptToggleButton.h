// ScriptToggleButton (0x100001E7): a button whose action runs the game scripts: with its script
// path (the default) the player's script with its two values and a refresh of its record group
// ancestor (0x100001E8); otherwise the scripts' opening of its record, when it has one. Its layout
// may map keys to records (0x10004F47). Inside a record group, pointing at it has the player's
// script show its values, and the group's own value again when the pointer leaves. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/DataID.h"

class ScriptToggleButton : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x100001E7;
    static constexpr PropertyID kRecordList = 0x10004F47, kRecordKey = 0x10004F46, kRecordData = 0x10004F41;
    static constexpr std::uint32_t kActionMessage = 50;

    ScriptToggleButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    bool SetHovered(bool hovered) override;

    void Activate();
    void SetValues(std::int32_t own, std::int32_t aux)
    {
        m_ownValue = own;
        m_auxValue = aux;
    }
    void SetUseScriptPath(bool on) { m_useScriptPath = on; }
    void SetRecordId(DID record) { m_recordId = record; }
    DID FindRecord(std::uint32_t key) const;
    std::size_t GetRecordCount() const { return m_recordMap.size(); }

private:
    std::unordered_map<std::uint32_t, DID> m_recordMap;
    std::int32_t m_ownValue = 0;
    std::int32_t m_auxValue = 0;
    bool m_useScriptPath = true;
    DID m_recordId = InvalidDID;
};
