// PlayerPropertyPairText (0x100001B5): a text of the local player's current value over its
// maximum, or of the share as a percentage (bool 0x10003F08); the layout names the two player
// properties (0x10003F07 maximum, 0x10003F06 current). A maximum that is missing or not above 0
// counts as 1; a current value above the maximum shows as the maximum. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

class WorldEntity;

class PlayerPropertyPairText : public UIElement_Text, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100001B5;
    static constexpr PropertyID kMaximumName = 0x10003F07, kCurrentName = 0x10003F06, kShowPercent = 0x10003F08;
    static constexpr std::uint32_t kTable = 0x10000065;
    static constexpr std::uint32_t kPercentToken = 0x9225945, kPercentVariable = 0x5A6195;
    static constexpr std::uint32_t kPairToken = 0xD3218F5, kCurrentVariable = 0xA7A6515, kMaximumVariable = 0x6DA6485;

    PlayerPropertyPairText(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerPropertyPairText() override;

    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    void Subscribe(WorldEntity* player);
    void Refresh();

    PropertyID GetMaximumId() const { return m_maximumId; }
    PropertyID GetCurrentId() const { return m_currentId; }

private:
    PropertyID m_maximumId = 0;
    PropertyID m_currentId = 0;
};
