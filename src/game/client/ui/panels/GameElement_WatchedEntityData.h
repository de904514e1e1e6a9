// GameElement_WatchedEntityData (0x100000EE): a game panel that follows the local player through
// the entity-watcher mix-in, bound at construction: it is handed the player at once, or when the
// login brings one, and lets go when the player leaves the world. The game window that fills it
// listens to the data notices it handles. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/EntityWatcher.h"
#include "game/client/ui/panels/GamePanelObserver.h"

class GameElement_WatchedEntityData : public UIElement_Type14,
                                      public ECM_Game29,
                                      public ECM_Game07,
                                      public ECM_Game08,
                                      public ECM_Game04,
                                      public EntityWatcher,
                                      public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000EE;
    static constexpr std::uint32_t kInitialKind = 14;

    GameElement_WatchedEntityData(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_WatchedEntityData() override = default;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;

    InstanceID GetWatched() const { return m_watched; }
    std::uint32_t GetKind() const { return m_kind; }
    DID GetDataId(int index) const { return m_dataIds[index & 1]; }
    DID GetShownDataId() const { return m_shownDataId; }
    std::uint64_t GetWideValue() const { return m_wide; }

private:
    DID m_dataIds[2] = {};
    std::uint64_t m_wide = 0;
    InstanceID m_watched = kInvalidEntityInstanceID;
    DID m_shownDataId = InvalidDID;
    std::uint32_t m_kind = kInitialKind;
};
