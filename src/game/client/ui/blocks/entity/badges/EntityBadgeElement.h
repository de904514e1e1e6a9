// EntityBadgeElement (0x1000001F): the badge of one entity. It mirrors the entity's integer
// properties 0x10000578 (the badge value) and 0x100001C7 (a second value its tooltip names), is
// visible only while the badge value is positive, takes its visual state from one of two layout
// tables keyed by the badge value (the second for entities whose id carries flag 0), and shows a
// tooltip the game scripts word. With 0x100004FF it binds to the local player when the player
// exists: as the session says so, or as the badge is built when the player already exists. Its
// property listeners end with it whether or not the entity is still in the world, so a change
// after it is gone reaches nobody. Non-integer values count as 0. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class EntityBadgeElement : public UIElement_Type14, public ECM_Session, public ECM_Physics, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000001F;
    static constexpr PropertyID kBadgeValue = 0x10000578;
    static constexpr PropertyID kTooltipValue = 0x100001C7;
    static constexpr PropertyID kStateTable = 0x100014A8;
    static constexpr PropertyID kFlaggedStateTable = 0x1000031B;
    static constexpr PropertyID kKey = 0x10000E0A;
    static constexpr PropertyID kState = 0x100008A4;
    static constexpr PropertyID kBindPlayer = 0x100004FF;

    EntityBadgeElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityBadgeElement() override;

    // A badge built once the player exists (a window opened after log-on) binds it here: the
    // session's notice that would have bound it has gone by.
    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void Bind(WorldEntity* entity);
    void Unbind();
    virtual void UpdateTooltip();
    void UpdateState();
    // Fills the table from the element's own list value of the id; records without an integer key
    // and an enumerated state are skipped.
    void LoadStateTable(PropertyID id, std::map<std::int32_t, std::uint32_t>& table);

    InstanceID GetEntityId() const { return m_entityId; }
    std::int32_t GetBadgeValue() const { return m_badgeValue; }
    std::int32_t GetTooltipValue() const { return m_tooltipValue; }

protected:
    // The twin classes load their tables from other layout ids.
    EntityBadgeElement(LayoutDesc* layout, const ElementDesc& desc, PropertyID stateTable, PropertyID flaggedTable);

    std::int32_t m_badgeValue = 0;
    std::int32_t m_tooltipValue = 0;
    std::map<std::int32_t, std::uint32_t> m_stateTable;
    std::map<std::int32_t, std::uint32_t> m_flaggedStateTable;
    InstanceID m_entityId = kInvalidEntityInstanceID;

private:
    void StoreValue(const PropertyValue& value);
    void RemovePropertyListeners();
};
