// CappedRateElement (0x100001F5): the product of two properties of the watched entity (the
// local player), capped by the limit the game scripts give, with one decimal. It listens to the
// two properties from the moment the entity is there until it goes, and lets go of them when it
// is destroyed first, so no change reaches a destroyed element. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"

class WorldEntity;

class CappedRateElement : public UIElement_Text, public PropertyObserver, private EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x100001F5;
    static constexpr PropertyID kFactor = 0x1000048F, kAmount = 0x1000496B, kFixedTooltip = 0x10004E00;
    static constexpr PropertyID kLinked = 0x100011B1;
    static constexpr std::int32_t kLimitKey = 131;

    CappedRateElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CappedRateElement() override;

    void OnEntity(WorldEntity* entity);
    void OnEntityGone(WorldEntity* entity);
    void Refresh();

    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

    WorldEntity* GetWatchedEntity() const { return m_entity; }

private:
    void OnEntityAttached(WorldEntity* entity) override { OnEntity(entity); }
    void OnEntityDetached(WorldEntity* entity) override { OnEntityGone(entity); }

    // The entity whose properties this element listens to, until it goes or the element does.
    WorldEntity* m_entity = nullptr;
};
