/*
 * Drives one agent from a wanted target to arrival by joining the game entity, the goal point
 * search and the navigation kit's agent and path finder. Attach claims a region and enters its
 * world, Initialize fills the kit body and builds the path finder, and Detach undoes this. Start
 * stores a request; Update then steps the search, runs the state machine, hands a found point to
 * the kit agent and reads the planning result back. SyncBody separately copies the entity's
 * position, facing and speed into the kit body. The validity of m_target gates Update, so clearing
 * it parks the agent.
 */
#include "engine/shared/navigation/MorvaneKynEntity.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "engine/shared/navigation/NavigationManager.h"

namespace navkit = platform::navkit;

namespace {

double (*g_navigationClock)() = nullptr;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Looked up by one-based index: SyncBody's BodyAttribute(4) is "Speed", at array position 3.
// Reordering the entries would redirect those writes.
const navkit::AttributeDescriptor kBodyAttributes[6] = {
    {"Direction"}, {"Facing"}, {"RaisedPosition"}, {"Speed"}, {"AngleLimit"}, {"BodyExtra"},
};
const navkit::AttributeDescriptor kAgentAttributes[5] = {
    {"AgentPerception"}, {"AgentAvoidance"}, {"AgentSteering"}, {"AgentPathing"}, {"AgentTrajectory"},
};

navkit::Vec3f KitVector(const Vec3& v) { return {v.x, v.y, v.z}; }

navkit::Vec3f NormalizedKit(navkit::Vec3f v)
{
    const float length = navkit::Length(v);
    // A zero vector is returned unchanged, which avoids dividing by zero; callers can therefore
    // get a result that is not unit length.
    return length != 0.0f ? v * (1.0f / length) : v;
}

const MorvaneKynEntity* OwnerAgent(const navkit::Body& body)
{
    // The cast is unchecked, so body.owner must be null or a MorvaneKynEntity. Initialize sets it
    // and the destructor clears it.
    return static_cast<const MorvaneKynEntity*>(body.owner);
}

} // namespace

// A replacement clock must count in seconds, because RegionNotice compares differences with 2.0.
// Passing null returns to the steady clock.
void SetNavigationClock(double (*clock)()) { g_navigationClock = clock; }
double NavigationClock() { return g_navigationClock != nullptr ? g_navigationClock() : SteadySeconds(); }

// Decides whether a should avoid b, so the order of arguments matters: b must allow being avoided
// and a must be avoiding others. A body without an owner imposes no restriction from its side.
bool AgentPairRule(const navkit::Body& a, const navkit::Body& b)
{
    const MorvaneKynEntity* other = OwnerAgent(b);
    if (other != nullptr && !other->avoidedByOthers) return false;
    const MorvaneKynEntity* self = OwnerAgent(a);
    if (self != nullptr && !self->avoidsOthers) return false;
    return true;
}

// Brings an angle into the range above -180 up to and including 180: 190 becomes -170, and -180
// becomes 180. Only one turn is corrected, so the input must lie above -540 and not beyond 540.
float NormalizeBodyAngle(float degrees)
{
    if (degrees > 180.0f) return degrees - 360.0f;
    if (degrees <= -180.0f) return degrees + 360.0f;
    return degrees;
}

// ---- Class -----------------------------------------------------------------------------------

const navkit::ClassDescriptor* MorvaneKynEntity::Class()
{
    // The single static descriptor gives the class one fixed address, which RegisterClass relies
    // on when it compares pointers.
    static const navkit::ClassDescriptor descriptor{"MorvaneKynEntity", &MorvaneKynEntity::Factory, nullptr};
    return &descriptor;
}

navkit::Entity* MorvaneKynEntity::Factory()
{
    // The static initializer records the type table on the first call only; later calls go
    // straight to creating the entity.
    static const bool recorded = (navkit::ClassRegistry::AddKnownTypeTable(&typeid(MorvaneKynEntity)), true);
    (void)recorded;
    return navkit::New<MorvaneKynEntity>();
}

bool MorvaneKynEntity::RegisterClass()
{
    const navkit::ClassDescriptor* existing = navkit::ClassRegistry::Find(Class()->name);
    // Calling this again succeeds without a second registration, since the descriptor found is the
    // same object.
    return existing == Class() || navkit::ClassRegistry::Register(Class());
}

const navkit::AttributeDescriptor* MorvaneKynEntity::BodyAttribute(std::uint32_t index)
{
    return index >= 1 && index <= 6 ? &kBodyAttributes[index - 1] : nullptr;
}

const navkit::AttributeDescriptor* MorvaneKynEntity::AgentAttribute(std::uint32_t index)
{
    return index >= 1 && index <= 5 ? &kAgentAttributes[index - 1] : nullptr;
}

// ---- Lifetime --------------------------------------------------------------------------------

MorvaneKynEntity::MorvaneKynEntity() : m_lastRegionNotice(NavigationClock()) {}

MorvaneKynEntity::~MorvaneKynEntity()
{
    // Cleared first, so that AgentPairRule no longer reaches this object through the body while it
    // is being torn down.
    GetBody().owner = nullptr;
    Detach();
    // Detach returns early when there is no kit agent and then skips Terminate, so the path finder
    // is destroyed here as well.
    DestroyPathFinder();
}

void MorvaneKynEntity::DestroyPathFinder()
{
    navkit::Delete(PathFinderSlot());
    PathFinderSlot() = nullptr;
}

// Prepares the body before the path finder is built. The result is 0 even if CreatePathFinder
// fails, so code using GetPathFinder has to check it for null.
std::int32_t MorvaneKynEntity::Initialize()
{
    navkit::Body& body = GetBody();
    for (std::uint32_t i = 1; i <= 6; ++i) body.attributes.Add(BodyAttribute(i));
    if (m_entity != nullptr) {
        if (PathDataDescriptor* descriptor = NavigationManager::LoadDescriptorFor(*m_entity)) {
            if (PathDataBlob* blob = SelectPathDataFor(*m_entity)) {
                // The offset is half the data's height and lifts ground positions to the middle of
                // the body: a height of 1.8 gives an offset of 0.9 and a body height of 1.8. A
                // radius of zero leaves the body's width as it was.
                m_heightOffset = blob->key.height * 0.5f;
                if (blob->key.radius * 2.0f > 0.0f) body.width = blob->key.radius * 2.0f;
                if (m_heightOffset * 2.0f >= 0.0f) body.height = m_heightOffset * 2.0f;
                blob->Release();
            }
            descriptor->Release();
        }
    }
    body.owner = this;
    for (std::uint32_t i = 1; i <= 5; ++i)
        if (GetAttributes().Get(AgentAttribute(i)) == nullptr) GetAttributes().Add(AgentAttribute(i));
    CreatePathFinder();
    m_initialized = true;
    return 0;
}

void MorvaneKynEntity::Terminate()
{
    m_initialized = false;
    suspended = false;
    DestroyPathFinder();
}

// Requirements are checked before the old path finder is destroyed, so a missing world, database
// or task leaves the old one in place. If Init fails after that point, the slot stays null.
bool MorvaneKynEntity::CreatePathFinder()
{
    navkit::World* world = GetBody().GetWorld();
    NavigationManager* manager = NavigationManager::Instance();
    if (world == nullptr || manager == nullptr || m_entity == nullptr) return false;
    RefString name;
    if (!manager->GetPathDataName(*m_entity, name)) return false;
    navkit::PathDatabase* database = world->FindDatabase(name.CStr());
    if (database == nullptr) return false;
    // Tasks are looked up by name before being added, so agents in the same world share them; a
    // negative index means there is none.
    std::int32_t compute = world->FindTask("PathFinder::ComputePath");
    if (compute < 0) compute = world->AddTask("PathFinder::ComputePath");
    if (compute < 0) return false;
    std::int32_t follow = world->FindTask("PathFinder::FollowPath");
    if (follow < 0) follow = world->AddTask("PathFinder::FollowPath");
    if (follow < 0) return false;
    const navkit::PathFinderConfig config = world->MakePathFinderConfig();
    DestroyPathFinder();
    auto* finder = navkit::New<navkit::PathFinder>(this);
    if (finder->Init(config, database, compute, follow, nullptr) < 0) {
        navkit::Delete(finder);
        return false;
    }
    PathFinderSlot() = finder;
    finder->SetSpeed(5.0f);
    navkit::SteeringObject* steering = finder->GetSteering();
    if (navkit::ClassRegistry::IsKindOf(steering->GetClass(), navkit::SteeringObject::Class()))
        steering->SetPairFilter(&AgentPairRule);
    return true;
}

// Returns true at once if already initialized. Otherwise the region is acquired before its world
// is requested, and each failure path gives back what was taken so far, ending with the kit agent.
bool MorvaneKynEntity::Attach()
{
    if (m_initialized) return true;
    m_kitAgent = navkit::New<navkit::Agent>();
    m_kitAgent->Bind(this, nullptr);
    NavigationManager* manager = NavigationManager::Instance();
    if (manager != nullptr && m_entity != nullptr) {
        const Position position = m_entity->GetPosition();
        if (manager->AcquireRegion(position)) {
            m_region = CellLocation();
            m_region.CopyLocation(position);
            if (manager->HasPathData(*m_entity)) {
                navkit::World* world = manager->GetRegionWorld(position);
                m_search.SetMoverFromEntity(*m_entity);
                // Room enough: "0x", 16 hex digits and the terminator take 19 characters.
                char name[32];
                std::snprintf(name, sizeof(name), "0x%016llX",
                              static_cast<unsigned long long>(m_entity->GetInstanceID()));
                if (world != nullptr && !world->Contains(this)) world->AddEntity(this, name, nullptr);
                if (GetPathFinder() != nullptr) GetPathFinder()->SetListener(&m_listener);
                return true;
            }
            // Forgetting the region along with releasing it keeps a later Detach from releasing it
            // a second time.
            m_region = CellLocation();
            manager->ReleaseRegion(position);
        }
    }
    navkit::Delete(m_kitAgent);
    m_kitAgent = nullptr;
    return false;
}

// The search is reset even when nothing is attached. After that the order matters: the agent and
// path finder go first, then the entity leaves the world, and the region acquired for that world
// is released last.
void MorvaneKynEntity::Detach()
{
    m_search = GoalPointSearch();
    if (m_kitAgent == nullptr) return;
    m_target = Position();
    navkit::Delete(m_kitAgent);
    m_kitAgent = nullptr;
    Terminate();
    if (navkit::World* world = GetBody().GetWorld()) world->RemoveEntity(this);
    if (m_region.IsLocationValid()) {
        if (NavigationManager* manager = NavigationManager::Instance()) manager->ReleaseRegion(m_region);
        m_region = CellLocation();
    }
}

// ---- State machine ---------------------------------------------------------------------------

void MorvaneKynEntity::Start(const Position& target, const MoveGoalRequest& request, float arc, bool losRequired)
{
    m_target = target;
    m_request = request;
    m_arc = arc;
    m_losRequired = losRequired;
    // RestartSearch reads the four members stored above, so they must be set first.
    RestartSearch();
    m_state = SEARCHING_FOR_GOAL;
}

void MorvaneKynEntity::RestartSearch()
{
    // With no valid target the search keeps its previous state and answer.
    if (!m_target.IsLocationValid()) return;
    m_search.Start(m_request, MoveTarget::FromPosition(m_target), m_arc, m_losRequired);
}

// Arrival clears the target, which makes Update return early until a valid one is set, and
// restores the avoidance that Update may have switched off on the way.
void MorvaneKynEntity::SetState(std::int32_t state)
{
    if (state == AT_GOAL) {
        m_target = Position();
        avoidsOthers = true;
    }
    m_state = state;
}

void MorvaneKynEntity::Trace(const char* text)
{
    m_lastTrace = RefString(text);
    // The "%s" keeps percent signs in the text from being read as format directives.
    NavigationTrace("%s", text);
}

// While fixing the position the goal is m_target itself, not the search result. With no found
// point the entity's own position is returned, so a distance measured to it is zero.
Position MorvaneKynEntity::CurrentGoal() const
{
    if (m_state == FIXING_POSITION) return m_target;
    if (m_search.GetState() == GoalPointSearch::kFound) return m_search.GetFound();
    return m_entity != nullptr ? m_entity->GetPosition() : Position();
}

// Compares m_target with the target held by the search, height included. The limits are squared
// distances: strict means 1/16 unit, loose means 3 units. A shift of 2 units gives 4, which counts
// as moved only when strict. An idle search holds no usable answer and counts as moved.
bool MorvaneKynEntity::TargetMoved(bool strict) const
{
    if (!m_target.IsLocationValid()) return false;
    if (m_search.GetState() == GoalPointSearch::kIdle) return true;
    const Vec3 v = m_target.VectorTo(m_search.GetTarget().position);
    const float limit = strict ? 0.00390625f : 9.0f;
    return v.x * v.x + v.y * v.y + v.z * v.z >= limit;
}

std::int32_t MorvaneKynEntity::FollowStatus() const
{
    navkit::PathFinder* finder = GetPathFinder();
    if (finder == nullptr) return 0;
    navkit::SteeringObject* steering = finder->GetSteering();
    if (!navkit::ClassRegistry::IsKindOf(steering->GetClass(), navkit::SteeringObject::Class())) return 0;
    return steering->GetStatusCode();
}

// Runs the case for the current state once; a state entered here is handled on the next call. Each
// case compares with the state on entry, so a trace is written only on a change.
void MorvaneKynEntity::UpdateState()
{
    const std::int32_t before = m_state;
    const Position here = m_entity != nullptr ? m_entity->GetPosition() : Position();
    auto distanceSquared = [](const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
    // A moved target is searched for again; the search would otherwise keep its old answer.
    auto searchAgain = [this]() {
        RestartSearch();
        m_state = SEARCHING_FOR_GOAL;
    };
    switch (m_state) {
    case AT_GOAL:
        if (TargetMoved(true)) {
            searchAgain();
        } else if (distanceSquared(CurrentGoal().VectorTo(here)) > 0.25f) {
            m_state = SEARCHING_FOR_GOAL;
        }
        if (m_state != before) Trace("from AT_GOAL");
        break;
    case SEARCHING_FOR_GOAL:
        if (m_search.GetState() == GoalPointSearch::kFound) m_state = PATH_PLANNING;
        else if (m_search.GetState() == GoalPointSearch::kExhausted) m_state = COULDNT_FIND_GOAL;
        if (m_state != before) Trace("From SEARCHING_FOR_GOAL");
        break;
    case COULDNT_FIND_GOAL:
        // Retries only after the target has shifted by 3 units or more, so an unreachable target
        // is not searched for on every update.
        if (TargetMoved(false)) {
            searchAgain();
            Trace("From COULDNT_FIND_GOAL");
        }
        break;
    case PATH_PLANNING: {
        if (TargetMoved(false)) {
            searchAgain();
        } else {
            const std::int32_t status = GetPathFinder() != nullptr ? GetPathFinder()->GetPlanningStatus() : 0;
            if (status == navkit::kPlanFound) {
                m_state = MOVING_TO_GOAL;
            } else if (status == navkit::kPlanFailed) {
                // Another candidate sends the state back to searching, so the next Update steps
                // the search and passes the new point to the kit agent.
                if (m_search.NextCandidate()) {
                    m_state = SEARCHING_FOR_GOAL;
                } else {
                    // The original target is dropped before a fix is sought. If none is found,
                    // m_target stays invalid and Update stays idle in COULDNT_FIND_GOAL.
                    m_target = Position();
                    Position fix;
                    const bool wrote = m_entity != nullptr &&
                                       m_search.FindFixPosition(MoveTarget::FromEntity(*m_entity), m_heightOffset, fix);
                    if (wrote) m_target = fix;
                    SetState(wrote && m_target.IsLocationValid() ? FIXING_POSITION : COULDNT_FIND_GOAL);
                    char text[96];
                    std::snprintf(text, sizeof(text),
                                  "path-planning failed and no more candidates. CurrentTarget.IsValid=[%i]",
                                  m_target.IsLocationValid() ? 1 : 0);
                    Trace(text);
                }
            }
        }
        if (m_state != before) Trace("From PATH_PLANNING");
        break;
    }
    case MOVING_TO_GOAL:
        // The limit is squared, so arrival means within 0.5 units, height included. It is tested
        // before target movement, so an agent that has arrived stops even if the target has
        // shifted.
        if (distanceSquared(CurrentGoal().VectorTo(here)) <= 0.25f) SetState(AT_GOAL);
        else if (TargetMoved(false)) searchAgain();
        if (m_state != before) Trace("From MOVING_TO_GOAL");
        break;
    case FIXING_POSITION: {
        const Vec3 v = here.VectorTo(m_target);
        // Only the horizontal distance counts, and it must be under 0.05 units, the root of
        // 0.0025; a height difference does not delay arrival.
        if (v.x * v.x + v.y * v.y < 0.0025f) SetState(AT_GOAL);
        if (m_state != before) Trace("From FIXING_POSITION");
        break;
    }
    default:
        break;
    }
}

void MorvaneKynEntity::Update(float dt)
{
    if (!m_initialized || !m_target.IsLocationValid() || suspended) return;
    RegionNotice();
    if (m_state == SEARCHING_FOR_GOAL) {
        Position scratch;
        m_search.Step(scratch);
    }
    const std::int32_t before = m_state;
    UpdateState();
    // The destination is set only on the step from searching to planning, so an ongoing plan is
    // not restarted on each update. The goal is raised by the same offset SyncBody applies to the
    // body, which keeps both at the same height.
    if (before == SEARCHING_FOR_GOAL && m_state == PATH_PLANNING && m_kitAgent != nullptr) {
        Position goal = m_search.GetFound();
        goal.frame.origin.z += m_heightOffset;
        m_kitAgent->SetDestination(KitVector(GlobalVector(goal)));
        Trace("SetDestination into m_pcAgent");
    }
    if (m_kitAgent != nullptr) m_kitAgent->Update(dt);
    // The kit agent has just been updated, so a planning result that is ready now takes effect in
    // this update instead of the next.
    if (m_state == PATH_PLANNING) UpdateState();
    if (m_state == MOVING_TO_GOAL) {
        const std::int32_t status = FollowStatus();
        // For these steering status codes the agent stops avoiding others, which makes
        // AgentPairRule reject pairs where it is the first body. SetState turns avoidance back on
        // at the goal.
        if (status == 4 || status == 5 || status == 11) avoidsOthers = false;
    }
}

void MorvaneKynEntity::AttributeHook()
{
    if (m_initialized && GetPathFinder() != nullptr && !suspended) (void)GetAttributes().Get(AgentAttribute(5));
}

// ---- Body ------------------------------------------------------------------------------------

void MorvaneKynEntity::SetBodyDirection(const navkit::Vec3f& direction)
{
    navkit::Body& body = GetBody();
    body.direction = NormalizedKit(direction);
    navkit::DirectionToAngles(body.direction, body.angles);
    body.angles[2] = NormalizeBodyAngle(body.angles[2]);
}

void MorvaneKynEntity::SyncBody(float dt)
{
    navkit::PathFinder* finder = GetPathFinder();
    if (!m_initialized || finder == nullptr || suspended || m_entity == nullptr) return;
    navkit::Body& body = GetBody();
    Position p = m_entity->GetPosition();
    p.frame.origin.z += m_heightOffset;
    // Kept before the position is overwritten, since the movement since the last sync is derived
    // from the difference.
    const navkit::Vec3f old = body.position;
    body.position = KitVector(GlobalVector(p));
    const navkit::Vec3f facing = NormalizedKit(KitVector(m_entity->GetFacing()));
    body.attributes.Add(BodyAttribute(2))->vector = facing;
    float speed = 5.0f;
    Vec3 displacement;
    // The entity's own motion gives the speed, but never less than 1: 0.3 units in 0.1 s gives 3,
    // while 0.05 units in 0.1 s gives 0.5 and is raised to 1. Without motion or with a zero dt the
    // default of 5 stays.
    if (m_entity->GetMotion(dt, displacement) && dt > 0.0f) speed = std::max(displacement.Length() / dt, 1.0f);
    if (speed >= 0.0f) {
        body.attributes.Add(BodyAttribute(4))->value = speed;
        if (m_kitAgent != nullptr) m_kitAgent->SetSpeed(speed);
        finder->SetSpeed(speed);
    }
    const navkit::Vec3f moved = body.position - old;
    const float h = dt > 0.0f ? navkit::Length2D(moved) / dt : 0.0f;
    // Below this horizontal speed the movement is too small to give a heading, so the body takes
    // the entity's facing. A zero dt also ends up here, because h is then 0.
    if (h > 0.0002f) {
        SetBodyDirection(moved);
        body.currentSpeed = h;
    } else {
        SetBodyDirection(facing);
        body.currentSpeed = 0.0f;
    }
    body.attributes.Add(BodyAttribute(5))->SetAngleAndValue(45.0f, 10.0f);
    body.attributes.Add(BodyAttribute(3))->vector = {body.position.x, body.position.y, body.position.z + 0.8f * body.height};
    // Written after SetBodyDirection, so the attribute carries the direction chosen in this sync.
    body.attributes.Add(BodyAttribute(1))->vector = body.direction;
}

void MorvaneKynEntity::RegionNotice()
{
    if (m_entity == nullptr || !m_entity->IsNavigationEnabled() || GetPathFinder() == nullptr) return;
    const double now = NavigationClock();
    // Limits notices to one per more than 2 seconds, counted from construction at first. The time
    // is stored only after a notice has gone out, so a missing listener means another try on the
    // next update rather than a new wait.
    if (!(now - m_lastRegionNotice > 2.0)) return;
    NavigationManager* manager = NavigationManager::Instance();
    if (manager == nullptr || manager->GetRegionListener() == nullptr) return;
    // The listener is told first, and only then are the body refreshed and the path replanned.
    manager->GetRegionListener()->OnRegionNotice(m_entity->GetPosition());
    GetBody().Refresh(3);
    GetPathFinder()->Replan(-3);
    m_lastRegionNotice = now;
}
