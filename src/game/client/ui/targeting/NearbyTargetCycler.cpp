/*
 * Steps through a distance-sorted snapshot of nearby candidates, asking the installed services for
 * the clock, the entities and their validity. Index, visited set and candidate list belong
 * together: the visited set holds positions in the current list, so a rebuild empties it. A step
 * moves the index first, then walks on until a candidate is valid or as many positions were
 * visited as there are candidates. Listed targets are cycled separately, from a list made anew on
 * each call and sharing only the current target.
 */
#include "game/client/ui/targeting/NearbyTargetCycler.h"

#include <algorithm>

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

TargetingServices* g_services = nullptr;

TargetingServices& StandIn()
{
    static TargetingServices standIn;
    return standIn;
}

constexpr float kShortRange = 45.0f, kLongRange = 120.0f;

bool ByDistance(const TargetCandidate& a, const TargetCandidate& b)
{
    return a.distance < b.distance;
}

} // namespace

bool TargetingServices::LongRangeTargeting()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityScript_09A5_000E(player);
}

// Appends without clearing, which lets CycleListedTargets merge both kinds into one vector.
// Without a player or after a failed script nothing is added.
void TargetingServices::ListedTargets(std::int32_t kind, std::vector<InstanceID>& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Buffer<std::uint64_t> ids;
    if (InvokeEntityScript_06DF_0009(player, kind, ids) == RunStatus::Failed) return;
    for (std::uint32_t i = 0; i < ids.Count(); ++i) out.push_back(ids[i]);
}

bool TargetingServices::PlayerScriptSees(InstanceID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeScript_0190_0001(player, id, 1);
}

TargetingServices* SetTargetingServices(TargetingServices* services)
{
    TargetingServices* previous = g_services;
    g_services = services;
    return previous;
}

TargetingServices& GetTargetingServices()
{
    return g_services != nullptr ? *g_services : StandIn();
}

float GetTargetSearchRange()
{
    return GetTargetingServices().LongRangeTargeting() ? kLongRange : kShortRange;
}

// A time of -1 means no step or no build yet. A clock that runs backward also makes the list
// stale. The limits are exclusive: a step at 10.0 is still fresh at 12.0.
bool NearbyTargetCycler::IsStale(double now) const
{
    if (m_lastStepTime == -1.0 || m_lastBuildTime == -1.0) return true;
    if (now < m_lastStepTime || now < m_lastBuildTime) return true;
    return now - m_lastStepTime > kStepStaleSeconds || now - m_lastBuildTime > kBuildStaleSeconds;
}

// Leaves the index alone, so callers must set or wrap it before using it on the new list.
void NearbyTargetCycler::Rebuild()
{
    TargetingServices& services = GetTargetingServices();
    m_lastBuildTime = services.Now();
    m_candidates.clear();
    services.QueryNearby(GetTargetSearchRange(), m_candidates);
    std::sort(m_candidates.begin(), m_candidates.end(), &ByDistance);
    m_visited.clear();
    m_dirty = false;
    ++m_rebuilds;
}

// Jumps to the opposite end instead of taking a remainder, which suits steps of one: with 3
// candidates, -1 becomes 2 and 3 becomes 0.
void NearbyTargetCycler::Wrap()
{
    const auto count = static_cast<std::int32_t>(m_candidates.size());
    if (count == 0) m_index = 0;
    else if (m_index < 0) m_index = count - 1;
    else if (m_index >= count) m_index = 0;
}

void NearbyTargetCycler::LocateAndStep(std::int32_t step)
{
    Rebuild();
    if (m_candidates.empty()) {
        m_index = 0;
        return;
    }
    // Positions may differ after a rebuild, so the current target is found again by id and the
    // step counts from there.
    const auto found = std::find_if(m_candidates.begin(), m_candidates.end(),
                                    [this](const TargetCandidate& c) { return c.id == m_current; });
    if (m_current != kInvalidEntityInstanceID && found != m_candidates.end()) {
        m_index = static_cast<std::int32_t>(found - m_candidates.begin()) + step;
        Wrap();
        return;
    }
    // Without a known current target, forward starts at the nearest and backward at the farthest.
    m_index = step <= 0 ? static_cast<std::int32_t>(m_candidates.size()) - 1 : 0;
}

// Tests candidates from the nearest outward. Finding none leaves the current target as it was,
// unlike StepTarget.
InstanceID NearbyTargetCycler::NearestTarget()
{
    TargetingServices& services = GetTargetingServices();
    const double now = services.Now();
    if (m_dirty || IsStale(now)) Rebuild();
    m_lastStepTime = now;
    if (m_candidates.empty()) return kInvalidEntityInstanceID;
    m_visited.clear();
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        m_visited.insert(static_cast<std::int32_t>(i));
        if (!services.IsLiveValidTarget(m_candidates[i].id)) continue;
        m_index = static_cast<std::int32_t>(i);
        m_current = m_candidates[i].id;
        return m_current;
    }
    return kInvalidEntityInstanceID;
}

// Expects the index to be on the first candidate to test already. The visited set only bounds the
// walk; once it is full, the call answers none without testing anything.
InstanceID NearbyTargetCycler::Pass(std::int32_t step)
{
    TargetingServices& services = GetTargetingServices();
    while (m_visited.size() < m_candidates.size()) {
        Wrap();
        m_visited.insert(m_index);
        const InstanceID id = m_candidates[static_cast<std::size_t>(m_index)].id;
        if (services.IsLiveValidTarget(id)) {
            m_current = id;
            return id;
        }
        m_index += step;
    }
    return kInvalidEntityInstanceID;
}

InstanceID NearbyTargetCycler::StepTarget(std::int32_t step)
{
    const double now = GetTargetingServices().Now();
    if (m_dirty || IsStale(now)) {
        LocateAndStep(step);
    } else {
        m_index += step;
        Wrap();
    }
    m_lastStepTime = now;
    // Positions visited in the other direction would count toward the bound and end the new walk
    // early.
    if (step != m_lastStep) m_visited.clear();
    m_lastStep = step;
    // With three valid candidates and a fresh list, forward steps give 0, 1 and 2. On the fourth
    // the visited set is full, so this answers none; the loop below rebuilds, finds the current
    // target at 2 and wraps to 0.
    InstanceID found = Pass(step);
    // Every candidate failed: a fresh list may hold targets that were not valid before, but a
    // list that keeps failing must not be rebuilt without end.
    for (int rebuilds = 0; found == kInvalidEntityInstanceID && rebuilds < kMaxRebuildsPerStep; ++rebuilds) {
        LocateAndStep(step);
        if (m_candidates.empty()) break;
        found = Pass(step);
    }
    if (found != kInvalidEntityInstanceID) return found;
    m_current = kInvalidEntityInstanceID;
    return kInvalidEntityInstanceID;
}

InstanceID NearbyTargetCycler::CycleListedTargets(std::int32_t direction)
{
    TargetingServices& services = GetTargetingServices();
    std::vector<InstanceID> ids;
    services.ListedTargets(1, ids);
    services.ListedTargets(2, ids);
    std::vector<TargetCandidate> sorted;
    for (InstanceID id : ids) {
        float distance = -1.0f;
        // A distance left at -1 keeps the entity and sorts it ahead of the measured ones.
        if (services.ListedDistance(id, distance)) sorted.push_back({distance, id});
    }
    std::sort(sorted.begin(), sorted.end(), &ByDistance);
    if (sorted.empty()) return kInvalidEntityInstanceID;
    const auto count = static_cast<std::int32_t>(sorted.size());
    const std::int32_t fallback = direction < 1 ? count - 1 : 0;
    std::int32_t position = fallback;
    if (m_current != kInvalidEntityInstanceID) {
        const auto found = std::find_if(sorted.begin(), sorted.end(),
                                        [this](const TargetCandidate& c) { return c.id == m_current; });
        const std::int32_t p = found != sorted.end() ? static_cast<std::int32_t>(found - sorted.begin()) : fallback;
        // Any direction below 1 goes backward. From the last of three, forward gives 3, which
        // wraps to 0 below.
        position = direction < 1 ? p - 1 : p + 1;
    }
    if (position < 0) position = count - 1;
    else if (position >= count) position = 0;
    return sorted[static_cast<std::size_t>(position)].id;
}

void NearbyTargetCycler::OnTargetValue(InstanceID value)
{
    // The cycler's own pick reported back changes nothing, so the list and the walk continue.
    if (value == m_current) return;
    m_current = value;
    m_dirty = true;
    // Zero matches neither direction, so the next step of +1 or -1 starts with an empty visited
    // set.
    m_lastStep = 0;
}

void NearbyTargetCycler::OnTargetRemoved()
{
    if (m_current == kInvalidEntityInstanceID) return;
    m_current = kInvalidEntityInstanceID;
    m_dirty = true;
    m_lastStep = 0;
}
