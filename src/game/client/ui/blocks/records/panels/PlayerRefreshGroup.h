// PlayerRefreshGroup (0x1000013F): shows nothing of its own. Once its children exist it binds to
// the local player (at once, or when the player is created); when the player attaches and the
// layout gave its bag 0x10002513, child 0x100037EA takes visual state 11 and every element of the
// bag's array 0x10002514 that is of class 0x1000020F is refreshed for the player. Missing or
// other elements are skipped. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/state/entities/EntityWatcher.h"

class PlayerRefreshGroup : public UIElement_Type14, public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x1000013F;
    static constexpr PropertyID kGroup = 0x10002513, kMembers = 0x10002514;
    static constexpr UIElementID kMarker = 0x100037EA;
    static constexpr std::uint32_t kMemberClass = 0x1000020F;
    static constexpr StateID kMarkerState = 11;

    PlayerRefreshGroup(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~PlayerRefreshGroup() override;

    void UpdateChildren() override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity*) override {}

    // How many members the last attach refreshed.
    std::uint32_t GetRefreshedCount() const { return m_refreshed; }

private:
    std::uint32_t m_refreshed = 0;
};
