// PlayerPropertyMeter (0x100000AE): a meter whose fill is where one of the local player's
// properties lies between two others; the layout names the three (0x10000D10 minimum, 0x100014AA
// maximum, 0x10000FEF value). A range that is empty or upside down becomes 0..1; a fraction that
// is not a number leaves the meter as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class PlayerPropertyMeter : public UIElement_Meter, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000AE;
    static constexpr PropertyID kMinimumName = 0x10000D10, kMaximumName = 0x100014AA, kValueName = 0x10000FEF;
    static constexpr PropertyID kFill = 0x2F3;

    PlayerPropertyMeter(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerPropertyMeter() override;

    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Update(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Update(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Update(); }

    // Reads the three names again and moves each listener to its new property.
    void Subscribe(WorldEntity* player);
    void Update();

    PropertyID GetMinimumId() const { return m_ids[0]; }
    PropertyID GetMaximumId() const { return m_ids[1]; }
    PropertyID GetValueId() const { return m_ids[2]; }

private:
    PropertyID m_ids[3] = {0, 0, 0};
};
