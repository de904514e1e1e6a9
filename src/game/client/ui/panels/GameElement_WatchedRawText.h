// GameElement_WatchedRawText (0x10000231): a plain text element that follows one entity through
// the entity-watcher mix-in: the game window that owns it binds the watcher, and the element
// keeps the entity it was handed until the entity goes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/state/EntityWatcher.h"
#include "game/client/ui/panels/GamePanelObserver.h"

class GameElement_WatchedRawText : public UIElement_Text, public EntityWatcher, public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000231;

    GameElement_WatchedRawText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~GameElement_WatchedRawText() override = default;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    InstanceID GetWatched() const { return m_watched; }

private:
    InstanceID m_watched = kInvalidEntityInstanceID;
};
