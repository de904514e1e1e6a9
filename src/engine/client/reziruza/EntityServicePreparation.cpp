#include "engine/client/reziruza/EntityServicePreparation.h"

#include <algorithm>

#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"

namespace {

EntityPreparationCounts g_counts;

// The set's ids not yet in out; the number added.
std::uint64_t AppendNew(const DataIDSet& set, std::vector<DataID>& out)
{
    std::uint64_t added = 0;
    set.ForEach([&](const DataIDSetNode& node) {
        const DataID id = node.GetDataID();
        if (std::find(out.begin(), out.end(), id) != out.end()) return;
        out.push_back(id);
        ++added;
    });
    return added;
}

} // namespace

bool EntityServicePreparation::Prepare(EntityAsyncDataRequest& request)
{
    // A request made from a description carries it already.
    if (request.GetGivenDescription() != nullptr) {
        ++g_counts.prepared;
        return true;
    }
    EntityCreationInfo* info = request.GetCreationInfo();
    if (info == nullptr || info->dataID == InvalidDID) {
        ++g_counts.refused;
        return false;
    }
    EntityDesc& description = request.GetDescription();
    description.Assign(EntityDesc(0, info->dataID));
    description.RTIID = info->instanceID;
    description.SetOwnProperties(info->initialProperties);
    ++g_counts.prepared;
    return true;
}

void EntityServicePreparation::CollectPreparedIds(EntityAsyncDataRequest& request, std::vector<DataID>& out)
{
    DataIDSet set;
    // A failed collection still names what it found before it failed: loading those early
    // costs nothing, and the entity's construction reports the failure itself.
    CollectEntityDataIds(request.GetDescription(), &request.GetPosition(), set);
    g_counts.preparedIds += AppendNew(set, out);
}

void EntityServicePreparation::CollectVisualIds(DID visual, std::vector<DataID>& out)
{
    DataIDSet set;
    CollectVisualDataIds(visual, EntityDesc(), set);
    g_counts.visualIds += AppendNew(set, out);
}

EntityServicePreparation& GetEntityServicePreparation() noexcept
{
    static EntityServicePreparation preparation;
    return preparation;
}

const EntityPreparationCounts& GetEntityPreparationCounts() noexcept
{
    return g_counts;
}

void ResetEntityPreparationCountsForTesting() noexcept
{
    g_counts = {};
}
