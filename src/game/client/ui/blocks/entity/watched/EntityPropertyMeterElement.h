// EntityPropertyMeterElement (0x10000004): a meter that fills by where an entity's property lies
// between a minimum and a maximum property (0 when no minimum is named), with an optional value
// text in a child and a value tooltip. It watches the local player (0x10000CA3) or the entity a
// player property names (0x10000AEC); panels put it in a fixed range with SetFixedRange. Without
// its entity or values the meter hides. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/TrackedEntityPropertyWatcher.h"

class WorldEntity;

class EntityPropertyMeterElement : public UIElement_Meter, public WatchedEntityClient {
public:
    static constexpr std::uint32_t kClassId = 0x10000004;
    static constexpr PropertyID kMaximumProperty = 0x10000013;
    static constexpr PropertyID kCurrentProperty = 0x10000BBA;
    static constexpr PropertyID kMinimumProperty = 0x100000E6;
    static constexpr PropertyID kUseDefault = 0x10005BFE;
    static constexpr PropertyID kWatchPlayer = 0x10000CA3;
    static constexpr PropertyID kPlayerLink = 0x10000AEC;
    static constexpr PropertyID kValueChild = 0x10000682;
    static constexpr PropertyID kShowValueText = 0x10000848;
    static constexpr PropertyID kValueFormat = 0x1000134B;
    static constexpr PropertyID kShowTooltip = 0x10005C23;
    static constexpr PropertyID kTooltipFormat = 0x10005C22;
    static constexpr PropertyID kFill = 32;
    static constexpr PropertyID kHidden = 897;
    static constexpr std::uint32_t kDefaultFormatToken = 0x0CDF7AC5, kDefaultFormatTable = 0x10000065;
    static constexpr std::uint32_t kCurrentVariable = 0x0A7A6515, kMaximumVariable = 0x06DA6485;

    EntityPropertyMeterElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityPropertyMeterElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    void PlayerReady(WorldEntity* player) override;
    void EntityLeft(WorldEntity* entity) override;
    void EntityUpdate(InstanceID id, WorldEntity* entity) override;

    virtual void Refresh();
    virtual bool SetRange(float minimum, float current, float maximum);
    virtual void ShowValueText(std::int32_t current, std::int32_t maximum);
    virtual void ShowValueTooltip(std::int32_t current, std::int32_t maximum);
    virtual void SetHasValue(bool has);

    void SetFixedRange(PropertyID current, std::int32_t minimum, std::int32_t maximum);
    void Rebind();
    bool IsFixedRange() const { return m_fixedRange; }
    const TrackedEntityPropertyWatcher& GetWatcher() const { return m_watcher; }

private:
    StringInfo FormatOf(PropertyID id) const;

    TrackedEntityPropertyWatcher m_watcher;
    bool m_fixedRange = false;
    std::int32_t m_fixedMin = 0;
    std::int32_t m_fixedMax = 0;
    // The watcher tells of a leaving entity before it is gone: that update counts as no entity.
    bool m_leaving = false;
};
