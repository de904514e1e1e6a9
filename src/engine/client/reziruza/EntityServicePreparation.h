// EntityServicePreparation: what the entity service does for an entity data request once the
// request's description has arrived: it prepares the entity's description (the given one, or
// one made from the creation info's data id and initial properties) and names the data the
// entity and its visuals need, so that they load with the request instead of one by one while
// the entity is built. Main thread; one instance serves every request.
#pragma once

#include <cstdint>

#include "engine/client/reziruza/EntityAsyncDataRequest.h"

class EntityServicePreparation final : public EntityRequestPreparation {
public:
    bool Prepare(EntityAsyncDataRequest& request) override;
    void CollectPreparedIds(EntityAsyncDataRequest& request, std::vector<DataID>& out) override;
    void CollectVisualIds(DID visual, std::vector<DataID>& out) override;
};

// The process's preparation, handed to every entity data request the world manager makes.
EntityServicePreparation& GetEntityServicePreparation() noexcept;

struct EntityPreparationCounts {
    std::uint64_t prepared = 0;    // requests whose entity was prepared
    std::uint64_t refused = 0;     // requests with neither a description nor a data id
    std::uint64_t preparedIds = 0; // ids named for prepared entities
    std::uint64_t visualIds = 0;   // ids named for arrived visuals
};
const EntityPreparationCounts& GetEntityPreparationCounts() noexcept;
void ResetEntityPreparationCountsForTesting() noexcept;
