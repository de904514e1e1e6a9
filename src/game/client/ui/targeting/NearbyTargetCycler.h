// NearbyTargetCycler: the targeting keys that step through the targets near the local player. It
// keeps the candidates around the player sorted by distance, remembers the current one and steps
// forward or backward with wrapping, skipping entities that are not valid targets. The list is
// rebuilt when it is stale: 2 s after the last step, 3 s after the last rebuild, or when the
// player's target changed from elsewhere. A step that finds no valid target rebuilds a bounded
// number of times and then answers none. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

struct TargetCandidate {
    float distance = 0.0f;
    InstanceID id = kInvalidEntityInstanceID;
};

// What the cycler and the selection tests ask of the game. The stand-in asks the game scripts, but
// finds no entity around the player, reads a clock of 0 and takes every entity's render state as
// the displayed one; the program and tests install their own.
class TargetingServices {
public:
    virtual ~TargetingServices() = default;
    virtual double Now() { return 0.0; }
    // Script 0x09A5000E on the local player: the long search range applies.
    virtual bool LongRangeTargeting();
    // The entities within the radius of the local player, with their distances, in any order.
    virtual void QueryNearby(float, std::vector<TargetCandidate>&) {}
    // The entity is live and passes IsSelectableEntity.
    virtual bool IsLiveValidTarget(InstanceID) { return false; }
    // Script 0x06DF0009 (player, kind): the player's target list of the kind (1 or 2).
    virtual void ListedTargets(std::int32_t kind, std::vector<InstanceID>& out);
    // The distance from the player to a live listed entity; false leaves it out (no placed view),
    // -1 when no distance is computed.
    virtual bool ListedDistance(InstanceID, float&) { return false; }
    // The entity's render component shows its current state.
    virtual bool ShowsCurrentState(WorldEntity*) { return true; }
    // Script 0x01900001 on the local player's script object: the player may see the entity;
    // false without a player script.
    virtual bool PlayerScriptSees(InstanceID id);
};
TargetingServices* SetTargetingServices(TargetingServices* services);
TargetingServices& GetTargetingServices();

// 120 world units when the long range applies, else 45.
float GetTargetSearchRange();

class NearbyTargetCycler {
public:
    static constexpr double kStepStaleSeconds = 2.0, kBuildStaleSeconds = 3.0;
    static constexpr int kMaxRebuildsPerStep = 2;

    // The nearest valid candidate (it becomes current), or invalid.
    InstanceID NearestTarget();
    // The next valid candidate in the direction (+1 or -1), or invalid (current becomes invalid).
    InstanceID StepTarget(std::int32_t step);
    // The next entity of the player's two target lists by distance; current is not changed.
    InstanceID CycleListedTargets(std::int32_t direction);

    // The player's target property: set or changed, and removed.
    void OnTargetValue(InstanceID value);
    void OnTargetRemoved();

    InstanceID GetCurrent() const { return m_current; }
    std::int32_t GetIndex() const { return m_index; }
    const std::vector<TargetCandidate>& GetCandidates() const { return m_candidates; }
    unsigned GetRebuildCount() const { return m_rebuilds; }

private:
    bool IsStale(double now) const;
    void Rebuild();
    void Wrap();
    void LocateAndStep(std::int32_t step);
    // Walks the candidates from `index` in the step's direction until every one was visited.
    InstanceID Pass(std::int32_t step);

    double m_lastStepTime = -1.0;
    double m_lastBuildTime = -1.0;
    bool m_dirty = false;
    std::int32_t m_index = 0;
    std::int32_t m_lastStep = 0;
    InstanceID m_current = kInvalidEntityInstanceID;
    std::vector<TargetCandidate> m_candidates;
    std::unordered_set<std::int32_t> m_visited;
    unsigned m_rebuilds = 0;
};
