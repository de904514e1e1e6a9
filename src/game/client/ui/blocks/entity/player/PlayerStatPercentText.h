// PlayerStatPercentText (0x1000000B): a text of one float property of the local player shown as
// a percentage (0x100012B2, the current value), with a tooltip that compares it with a base
// property (0x100011B6): higher, lower or unchanged, never a negative amount. The tooltip also
// reaches the element named by 0x100011B1. It attaches to the player on the login notice, or at
// once when the player is already there; it lets go when the player leaves. The gated variants
// derive from it and grey out while a bool of the player is false. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class PlayerStatPercentText : public UIElement_Text, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000000B;
    static constexpr PropertyID kBaseProperty = 0x100011B6;
    static constexpr PropertyID kCurrentProperty = 0x100012B2;
    static constexpr PropertyID kExtraText = 0x10000FF1;
    static constexpr PropertyID kMirror = 0x100011B1;
    static constexpr PropertyID kPlayerLevel = 0x100054BD;
    static constexpr std::uint32_t kTable = 0x10000005;
    static constexpr std::uint32_t kTextToken = 0x009C2964;
    static constexpr std::uint32_t kHigherToken = 0x0D903366, kLowerToken = 0x00033656, kSameToken = 0x01FE3EEC;
    static constexpr std::uint32_t kValueVariable = 0x005A6195, kDifferenceVariable = 0x00048DA6;
    static constexpr std::uint32_t kExtraVariable = 0x06C2E954, kCurrentVariable = 0x08A76A74;
    static constexpr std::uint32_t kLevelVariable = 0x0050AA9C;

    PlayerStatPercentText(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerStatPercentText() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    virtual void Attach();
    virtual void OnEntityRemoved(WorldEntity* entity);
    virtual void Refresh();

    const StringInfo& GetExtraText() const { return m_extraText; }
    StringInfo GetShownTooltip() const { return GetTooltipText(); }

protected:
    // Sets the tooltip on the element and on the element 0x100011B1 names.
    void ShowTooltip(const StringInfo& tooltip);
    bool IsAttached() const { return m_attached; }

    PropertyID m_basePropertyId = 0;
    PropertyID m_currentPropertyId = 0;
    StringInfo m_extraText;

private:
    bool m_attached = false;
};
