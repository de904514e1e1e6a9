// EntityListPanel: a list window of the alternate root that follows the local player: the
// player's notices name a data id, and element 0x100033AA takes the visual state the window's
// own table gives that id (state 0 for an id the table lacks, and when the player's notice
// clears it). The table comes from the window's array property 0x10004FFD. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/database/DataID.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class EntityListPanel final : public GameUIPanel, public EntityWatcher, public ECM_Game10 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000EC;
    static constexpr UIElementID kWindow = 0x100033A5, kClose = 0x100033A9, kStateElement = 0x100033AA;
    static constexpr PropertyID kStateTable = 0x10004FFD, kEntryId = 0x10004FFB, kEntryState = 0x10005000;

    explicit EntityListPanel(UIMessageHandlerBase* host);
    ~EntityListPanel() override;

    int HandleMessage(UIMessage& message) override;
    void ShowStateFor(DID id);
    std::uint32_t StateFor(DID id) const;
    std::size_t GetStateCount() const { return m_stateOfId.size(); }

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity*) override { ShowStateFor(InvalidDID); }
    void RecvNotice_10000210(Entity*, std::int32_t id) override { ShowStateFor(static_cast<DID>(id)); }
    void RecvNotice_10000125(Entity*) override { ShowStateFor(InvalidDID); }

private:
    void ReadStateTable();

    std::unordered_map<DID, std::uint32_t> m_stateOfId;
};
