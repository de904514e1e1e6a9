/*
 * Keeps two tallies and two id-based followers, the radar and the tracked-entity registry, in step
 * with entities entering and leaving the world. The fan-out calls the one census object, which
 * counts the notice and passes the entity's id on with true for arrival or false for departure.
 * Starting creates the registry before attaching the fan-out, and stopping undoes this in reverse.
 */
#include "game/client/program/GameUIEntityCensus.h"

#include "game/client/program/gameplay/ProgramRadarServices.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Static storage, so the address given to the fan-out stays good between start and stop. Nothing
// resets its tallies: 5 arrivals in one run and 3 in the next log as 5, then 8.
GameUIEntityCensus g_census;

} // namespace

void GameUIEntityCensus::OnEntityNotice(WorldEntity* entity, std::uint32_t)
{
    // A null entity has no id to pass on, so it is not counted either.
    if (entity == nullptr) return;
    ++m_gone;
    NoteRadarEntityGone(entity->instanceID);
    if (TrackedEntityRegistry* registry = TrackedEntityRegistry::Get()) registry->Track(entity->instanceID, false);
}

void GameUIEntityCensus::OnEntityIdNotice(InstanceID id)
{
    ++m_arrived;
    NoteRadarEntityArrived(id);
    if (TrackedEntityRegistry* registry = TrackedEntityRegistry::Get()) registry->Track(id, true);
}

bool StartGameUIEntityRegistries()
{
    TrackedEntityRegistry::Create();
    EntityNoticeFanout& fanout = EntityNoticeFanout::Get();
    // On failure the registry already exists and the census is not added; the stop function still
    // destroys the registry.
    if (!fanout.Attach()) return false;
    fanout.AddClient(&g_census);
    return true;
}

void StopGameUIEntityRegistries()
{
    EntityNoticeFanout& fanout = EntityNoticeFanout::Get();
    // The totals are read before the teardown below, while the registry can still give its count.
    // Without an attached fan-out only the log line is skipped.
    if (fanout.IsAttached()) {
        const TrackedEntityRegistry* registry = TrackedEntityRegistry::Get();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameUIShared: the entity listener registry heard %llu entities arrive (%s) and %llu go; "
                         "%u arrivals and %u removals of creation types 1, 2, 4, 5 and 6 reached its clients; %u "
                         "entities still tracked\n",
                         static_cast<unsigned long long>(fanout.GetHeardArrivalCount()),
                         fanout.HeardLocalPlayer() ? "the player among them" : "not the player",
                         static_cast<unsigned long long>(fanout.GetHeardGoneCount()), g_census.GetArrivedCount(),
                         g_census.GetGoneCount(), registry != nullptr ? registry->Count() : 0u);
    }
    fanout.RemoveClient(&g_census);
    fanout.Detach();
    TrackedEntityRegistry::Destroy();
}

bool AreGameUIEntityRegistriesAttached()
{
    // Both halves are needed: the registry alone can exist after a failed attach.
    return EntityNoticeFanout::Get().IsAttached() && TrackedEntityRegistry::Get() != nullptr;
}
