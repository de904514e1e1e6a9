// MorvaneKynEntity: the navigation agent of a computer-driven entity in the path-finding kit.
// It holds a navigation region of the manager while attached, searches for a reachable point
// near its target (GoalPointSearch), hands that point to the kit agent as its destination and
// follows the kit's progress in a six-state machine. Every frame SyncBody copies the entity's
// motion into the kit body so the kit steers from where the entity really is.
//
// Without a navigation manager (the usual case) Attach fails and the agent stays idle.
// Instances come from the kit's class factory registered under "MorvaneKynEntity". Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/shared/navigation/GoalPointSearch.h"
#include "engine/shared/navigation/NavigationTypes.h"
#include "platform/navkit/NavKit.h"

// The client clock in seconds that paces the region notices; null restores the default.
void SetNavigationClock(double (*clock)());
double NavigationClock();

// Whether body a takes body b into account: not when b's agent is not avoided by others or
// a's agent avoids nobody; bodies without an agent always count.
bool AgentPairRule(const platform::navkit::Body& a, const platform::navkit::Body& b);

// A heading angle brought into -180 < a <= 180.
float NormalizeBodyAngle(float degrees);

class MorvaneKynEntity final : public platform::navkit::Entity {
public:
    enum State : std::int32_t {
        AT_GOAL = 0,
        SEARCHING_FOR_GOAL = 1,
        COULDNT_FIND_GOAL = 2,
        PATH_PLANNING = 3,
        MOVING_TO_GOAL = 4,
        FIXING_POSITION = 5,
    };

    MorvaneKynEntity();
    ~MorvaneKynEntity() override;

    static const platform::navkit::ClassDescriptor* Class();
    // The kit factory: records the class's type table on first call.
    static platform::navkit::Entity* Factory();
    // Registers the class with the kit's class registry (once).
    static bool RegisterClass();
    static const platform::navkit::AttributeDescriptor* BodyAttribute(std::uint32_t index);    // 1..6
    static const platform::navkit::AttributeDescriptor* AgentAttribute(std::uint32_t index);   // 1..5

    const platform::navkit::ClassDescriptor* GetClass() const override { return Class(); }
    void Update(float dt) override;
    std::int32_t Initialize() override;
    void Terminate() override;
    void SetEntity(NavigationEntity* entity) { m_entity = entity; }
    NavigationEntity* GetEntity() const { return m_entity; }
    bool Attach();
    void Detach();
    void SyncBody(float dt);
    // Looks up the fifth agent attribute; no effect of its own.
    void AttributeHook();

    // Sets the target and starts the goal search for it.
    void Start(const Position& target, const MoveGoalRequest& request = DefaultMoveGoalRequest(), float arc = 0.0f,
               bool losRequired = false);
    // Moves the target without starting a search (the state machine notices the move).
    void SetTarget(const Position& target) { m_target = target; }

    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state);
    const Position& GetTarget() const { return m_target; }
    GoalPointSearch& GetSearch() { return m_search; }
    platform::navkit::Agent* GetKitAgent() const { return m_kitAgent; }
    const CellLocation& GetRegion() const { return m_region; }
    bool IsInitialized() const { return m_initialized; }
    float GetHeightOffset() const { return m_heightOffset; }
    void SetHeightOffset(float offset) { m_heightOffset = offset; }
    // What Update last traced ("from AT_GOAL", ...).
    const RefString& GetLastTrace() const { return m_lastTrace; }

    bool avoidedByOthers = true;
    bool avoidsOthers = true;
    bool suspended = false;

    // Exposed for the state machine's callers and tests.
    void UpdateState();
    bool TargetMoved(bool strict) const;
    Position CurrentGoal() const;
    // The path finder's follow status (0 without a steering object of the kit's class).
    std::int32_t FollowStatus() const;
    bool CreatePathFinder();
    void SetBodyDirection(const platform::navkit::Vec3f& direction);

private:
    class Listener final : public platform::navkit::PathFinderListener {};

    void Trace(const char* text);
    void RegionNotice();
    void RestartSearch();
    void DestroyPathFinder();

    NavigationEntity* m_entity = nullptr;
    bool m_initialized = false;
    platform::navkit::Agent* m_kitAgent = nullptr;
    Listener m_listener;
    Position m_target;
    double m_lastRegionNotice = 0.0;
    float m_heightOffset = 0.0f;
    std::int32_t m_state = AT_GOAL;
    CellLocation m_region;
    GoalPointSearch m_search;
    MoveGoalRequest m_request;
    float m_arc = 0.0f;
    bool m_losRequired = false;
    RefString m_lastTrace;
};
