// PlayerPropertyIndicator (0x1000006D): shows one integer value of the local player as a visual
// state, picked from the layout's table of value -> state (0x1000040F), with a tooltip naming the
// value and the largest value listed. A layout may make it depend on an enumerated player property
// holding a given (non-zero) value; a value the table lacks, or an unmet condition, hides it.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

class PlayerPropertyIndicator : public UIElement_Type14, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000006D;
    static constexpr PropertyID kValueKey = 0x100008A5, kStateTable = 0x1000040F, kTableValue = 0x10000410,
                                kTableState = 0x10000C18, kConditionProperty = 0x10002782,
                                kConditionValue = 0x10002783, kMappedDataId = 0x10000421;
    // The data object the indicator is given: key 0x10000092 of mapped-DID table 10.
    static constexpr std::uint32_t kMappedKey = 0x10000092, kMappedSelector = 10;
    static constexpr PropertyID kTooltipList = 0x100012C5, kTooltipText = 0x10000BF1, kTooltipName = 0x1000087E;
    static constexpr std::uint32_t kTooltipTable = 0x10000053, kTooltipToken = 0x0330F40E,
                                   kValueVariable = 0x08A76A74, kMaximumVariable = 0x016CE2CD;

    PlayerPropertyIndicator(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerPropertyIndicator() override;

    void Setup();
    void Update();
    void BuildTooltip(std::int32_t value, std::int32_t maximum);
    bool WantsTooltip() const { return GetState() != 0; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }

    PropertyID GetValueProperty() const { return m_valueProperty; }
    std::int32_t GetTooltipArgument() const { return m_tooltipArgument; }
    void SetValueProperty(PropertyID id) { m_valueProperty = id; }

private:
    void OnPlayerProperty(void* owner, const PropertyValue& value);

    std::uint32_t m_valueKey = 0;
    StringInfo m_valueName;
    PropertyID m_valueProperty = 0;
    PropertyID m_conditionProperty = 0;
    std::uint32_t m_conditionValue = 0;
    std::unordered_map<std::int32_t, std::uint32_t> m_stateByValue;
    std::int32_t m_tooltipArgument = 0;
    WorldEntity* m_player = nullptr;
};
