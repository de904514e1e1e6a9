// The game UI's entity listener registries over the session: the tracked-entity registry and
// the notice fan-out come into being with the entity service and go with it. Until the game
// UI classes that track entities land, the census below is the fan-out's one client: it tracks
// every entity the fan-out reports, so the registry follows the player and the world's objects
// into and out of the world, and it reports what it heard when the service stops.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

class GameUIEntityCensus final : public EntityNoticeClient {
public:
    void OnEntityNotice(WorldEntity* entity, std::uint32_t word) override;
    void OnEntityIdNotice(InstanceID id) override;

    std::uint32_t GetArrivedCount() const { return m_arrived; }
    std::uint32_t GetGoneCount() const { return m_gone; }

private:
    std::uint32_t m_arrived = 0;
    std::uint32_t m_gone = 0;
};

// Creates the registry, attaches the fan-out and adds the census; false without the entity service.
bool StartGameUIEntityRegistries();
// Logs the census, then removes it, detaches the fan-out and destroys the registry.
void StopGameUIEntityRegistries();
bool AreGameUIEntityRegistriesAttached();
