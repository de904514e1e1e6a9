// GoalPointSearch: finds a point on the walkable navigation data near a wanted target,
// reachable from where the mover stands and, when asked, in sight of the target. Candidate
// points are laid around an anchor derived from the target (a ring, or the anchor itself and
// a point ahead of it), tried nearest to the mover first, and the first that the kit's three
// queries put on the data ("short cast", "search with half-width", "tall cast") is nudged,
// checked for line of sight and snapped to the ground.
//
// Global coordinates throughout the kit side: block x * 160 + x, block y * 160 + y, z.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/navigation/NavigationTypes.h"
#include "engine/shared/navigation/PathData.h"
#include "platform/navkit/NavKit.h"

// π less 0.01, the half arc of a full ring.
inline constexpr float kFullHalfArc = 3.1315928f;

// Receives the navigation code's diagnostic lines (none by default).
using NavigationTraceHook = void (*)(const char* text);
void SetNavigationTraceHook(NavigationTraceHook hook);
void NavigationTrace(const char* format, ...);

class GoalPointSearch {
public:
    enum State : std::int32_t { kConstructed = 0, kIdle = 1, kSearching = 2, kFound = 3, kExhausted = 4 };

    struct Candidate {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float halfWidth = 0.0f;
    };

    void Reset();
    void Start(const MoveGoalRequest& request, const MoveTarget& target, float arc, bool losRequired);
    std::int32_t Step(Position& out);
    bool NextCandidate();
    bool SelectDatabase(const Position& position, const NavProbe& probe);
    void SetMoverFromEntity(const NavigationEntity& entity);
    void SetMover(const Position& position, const NavProbe& probe);
    // A usable point near the mover after a failed plan (mover: the agent's entity).
    bool FindFixPosition(const MoveTarget& mover, float heightOffset, Position& out);

    void GenerateCandidates();
    bool TryCandidate(const Candidate& c, Position& out);

    std::int32_t GetState() const { return m_state; }
    std::int32_t GetIndex() const { return m_index; }
    const std::vector<Candidate>& Candidates() const { return m_candidates; }
    const Position& GetFound() const { return m_found; }
    const MoveTarget& GetTarget() const { return m_target; }
    const MoveTarget& GetMover() const { return m_mover; }
    void SetMoverTarget(const MoveTarget& mover) { m_mover = mover; }
    float GetHalfArc() const { return m_halfArc; }
    platform::navkit::PathDatabase* GetKitDatabase() const { return m_kitDatabase; }
    void SetKitDatabase(platform::navkit::PathDatabase* db) { m_kitDatabase = db; }

    bool logRejects = false;

private:
    bool LineOfSight(const Position& from, const Position& to) const;
    bool AdjustPoint(const Position& result, Vec3& direction, float& range) const;

    MoveTarget m_mover;
    MoveTarget m_target;
    MoveGoalRequest m_request;
    float m_halfArc = kFullHalfArc;
    bool m_losRequired = false;
    std::int32_t m_state = kConstructed;
    std::int32_t m_index = -1;
    std::vector<Candidate> m_candidates;
    Position m_found;
    platform::navkit::PathDatabase* m_kitDatabase = nullptr;
};
