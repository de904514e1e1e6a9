// GameElement_WatchedSmall (0x10000224): a small game panel that follows the local player
// through the entity-watcher mix-in, bound at construction, and hears the client's notice 0x15
// for the game window that fills it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/state/EntityWatcher.h"
#include "game/client/ui/panels/GamePanelObserver.h"

class GameElement_WatchedSmall : public UIElement_Type14, public EntityWatcher, public ECM_Client, public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000224;

    GameElement_WatchedSmall(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_WatchedSmall() override = default;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;

    InstanceID GetWatched() const { return m_watched; }
    const std::uint32_t* GetWords() const { return m_words; }

private:
    std::uint32_t m_words[2] = {};
    InstanceID m_watched = kInvalidEntityInstanceID;
};
