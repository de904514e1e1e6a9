// RecordProgressElement (0x100001D8): the local player's progress in one game record as up to two
// meters (0x1000308B and 0x10003301) and a tooltip naming the value and the maximum. The layout
// names the record by a key (0x100008A5); the game scripts turn it into the record's data object
// and its display name. The element listens to the player's properties the record names and
// refreshes its meters every frame; the tooltip is rebuilt only when the first meter moves by
// more than 0.0002. A maximum of 0 or a missing one gives an empty meter. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class RecordProgressElement : public UIElement_Type14, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001D8;
    static constexpr PropertyID kRecordKey = 0x100008A5, kSecondKey = 0x10004120;
    static constexpr PropertyID kValueProperty = 0x10004B9F, kMaximum = 0x100005C8;
    static constexpr PropertyID kBonusProperty = 0x10004B9B, kLowerBound = 0x10000DE3;
    static constexpr PropertyID kShownDataId = 0x10000421, kFill = 0x2F3;
    static constexpr PropertyID kTooltipList = 0x100012C5, kTooltipText = 0x10000BF1, kTooltipName = 0x1000087E;
    static constexpr UIElementID kMeterA = 0x1000308B, kMeterB = 0x10003301;
    static constexpr std::uint32_t kTooltipTable = 0x10000053, kTooltipToken = 0x0330F40E;
    static constexpr std::uint32_t kValueVariable = 0x08A76A74, kMaximumVariable = 0x016CE2CD;
    static constexpr std::uint32_t kFrameKind = 7;
    static constexpr float kMoveThreshold = 0.0002f;

    RecordProgressElement(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordProgressElement() override;

    void UpdateChildren() override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SubscribeToPlayer(WorldEntity* player);
    void UpdateMeters();
    void UpdateTooltip(std::int32_t value, std::int32_t maximum);

    std::int32_t GetProgressValue() const { return m_progressValue; }
    std::int32_t GetSecondProgressValue() const { return m_secondProgressValue; }
    const StringInfo& GetDisplayName() const { return m_displayName; }
    std::uint32_t GetTooltipBuilds() const { return m_tooltipBuilds; }
    std::uint32_t GetSecondKey() const { return m_secondKey; }

private:
    std::int32_t RecordMaximum() const;
    PropertyID RecordPropertyId(PropertyID id) const;
    void OnPlayerValue(WorldEntity* player, const PropertyValue& value);
    void RemovePlayerListeners(WorldEntity* player);

    DBPropertiesRef m_record;
    std::int32_t m_progressValue = 0;
    std::uint32_t m_secondKey = 0;
    std::uint32_t m_recordKey = 0;
    StringInfo m_displayName;
    std::int32_t m_secondProgressValue = 0;
    UIElement* m_meterA = nullptr;
    UIElement* m_meterB = nullptr;
    bool m_updating = false;
    std::uint32_t m_tooltipBuilds = 0;
};
