// ScriptedTextElement (0x10000231): a text whose content and tooltip a game script computes for
// the id of its layout (enumeration 0x100008A5). It follows the local player through the entity
// watcher, listens to the player properties the script names for that id, and asks the script
// again whenever one changes. With id 0 it listens to nothing and keeps its layout's text; a
// failed script call keeps the old text. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"

class ScriptedTextElement : public UIElement_Text, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000231;
    static constexpr PropertyID kTextId = 0x100008A5;
    static constexpr PropertyID kTooltipTarget = 0x100011B1;

    ScriptedTextElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~ScriptedTextElement() override;

    void UpdateChildren() override;
    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Refresh();
    std::uint32_t GetTextId() const;
    InstanceID GetWatched() const { return m_watched; }

private:
    InstanceID m_watched = kInvalidEntityInstanceID;
};
