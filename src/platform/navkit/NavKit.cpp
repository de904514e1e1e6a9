// The allocator, class registry, entities, worlds, jump objects, path finders and agents.
#include "platform/navkit/NavKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace platform::navkit {

namespace {

std::size_t g_liveAllocations = 0;

struct KitRegistryState {
    std::vector<const ClassDescriptor*> classes;
    std::vector<const void*> typeTables;
};

KitRegistryState& Registry()
{
    static KitRegistryState state;
    return state;
}

constexpr float kKitPi = 3.14159265358979f;

} // namespace

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) std::abort();
    ++g_liveAllocations;
    return block;
}

void Free(void* block)
{
    if (block == nullptr) return;
    --g_liveAllocations;
    std::free(block);
}

std::size_t LiveAllocations() { return g_liveAllocations; }

// ---- ClassRegistry ---------------------------------------------------------------------------

bool ClassRegistry::Register(const ClassDescriptor* descriptor)
{
    if (descriptor == nullptr || descriptor->name == nullptr || Find(descriptor->name) != nullptr) return false;
    Registry().classes.push_back(descriptor);
    return true;
}

const ClassDescriptor* ClassRegistry::Find(const char* name)
{
    if (name == nullptr) return nullptr;
    for (const ClassDescriptor* c : Registry().classes)
        if (std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

bool ClassRegistry::IsKindOf(const ClassDescriptor* cls, const ClassDescriptor* base)
{
    for (; cls != nullptr; cls = cls->parent)
        if (cls == base) return true;
    return false;
}

Entity* ClassRegistry::Create(const char* name)
{
    const ClassDescriptor* c = Find(name);
    return c != nullptr && c->factory != nullptr ? c->factory() : nullptr;
}

void ClassRegistry::AddKnownTypeTable(const void* table)
{
    if (table != nullptr && !IsKnownTypeTable(table)) Registry().typeTables.push_back(table);
}

bool ClassRegistry::IsKnownTypeTable(const void* table)
{
    const auto& tables = Registry().typeTables;
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

std::size_t ClassRegistry::KnownTypeTableCount() { return Registry().typeTables.size(); }

void ClassRegistry::ResetForTesting()
{
    Registry().classes.clear();
    Registry().typeTables.clear();
}

// ---- Attributes and bodies -------------------------------------------------------------------

void Attribute::SetAngleAndValue(float degrees, float v)
{
    angle = std::clamp(degrees, 0.0f, 180.0f);
    value = v;
}

Attribute* AttributeSet::Get(const AttributeDescriptor* descriptor)
{
    for (auto& a : m_items)
        if (a.descriptor == descriptor) return &a;
    return nullptr;
}

const Attribute* AttributeSet::Get(const AttributeDescriptor* descriptor) const
{
    for (const auto& a : m_items)
        if (a.descriptor == descriptor) return &a;
    return nullptr;
}

Attribute* AttributeSet::Add(const AttributeDescriptor* descriptor)
{
    if (Attribute* existing = Get(descriptor)) return existing;
    m_items.push_back(Attribute{descriptor, {}, 0.0f, 0.0f});
    return &m_items.back();
}

void Body::Refresh(std::int32_t what)
{
    ++refreshCount;
    lastRefresh = what;
}

void DirectionToAngles(const Vec3f& direction, float out[3])
{
    const float horizontal = Length2D(direction);
    out[0] = std::atan2(direction.z, horizontal) * 180.0f / kKitPi;
    out[1] = 0.0f;
    out[2] = std::atan2(direction.x, direction.y) * 180.0f / kKitPi;
}

// ---- Entity ----------------------------------------------------------------------------------

Entity::~Entity()
{
    if (m_body.m_world != nullptr) m_body.m_world->RemoveEntity(this);
}

void Entity::KitHook()
{
    if (m_pathFinder != nullptr) m_pathFinder->Update(0.0f);
}

const ClassDescriptor* Entity::BaseClass()
{
    static const ClassDescriptor base{"Entity", nullptr, nullptr};
    return &base;
}

const ClassDescriptor* Entity::GetClass() const { return BaseClass(); }

void Entity::Update(float) {}

// ---- Services and worlds ---------------------------------------------------------------------

std::int32_t Service::Configure(const AvoidanceSettings& s)
{
    const float values[] = {s.reactionTime, s.damping, s.weightScale, s.lookAhead[0], s.lookAhead[1], s.lookAhead[2]};
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f) return -1;
    m_configured = true;
    return 0;
}

std::int32_t Service::Configure(const PerceptionSettings& s)
{
    const float values[] = {s.range, s.height, s.period, s.tolerance, s.minGap};
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f) return -1;
    m_configured = true;
    return 0;
}

World::World(const WorldSettings& settings) : m_settings(settings)
{
    for (std::uint32_t id = 1; id <= 4; ++id)
        m_services.push_back((settings.serviceMask & (1u << id)) != 0 ? New<Service>(id) : nullptr);
}

World::~World()
{
    while (!m_entities.empty()) RemoveEntity(m_entities.back());
    for (PathDatabase* db : m_databases) {
        for (JumpLink* link : std::vector<JumpLink*>(db->Links())) db->RemoveLink(link);
        Delete(db);
    }
    for (Service* s : m_services) Delete(s);
}

std::int32_t World::Init(std::int32_t cellsX, std::int32_t cellsY, float timeBudget)
{
    if (cellsX <= 0 || cellsY <= 0 || !(timeBudget > 0.0f)) return -1;
    m_budget = timeBudget;
    m_initialised = true;
    return 0;
}

Service* World::GetService(std::uint32_t id)
{
    return id >= 1 && id <= m_services.size() ? m_services[id - 1] : nullptr;
}

std::int32_t World::FindTask(const char* name) const
{
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
        if (strcasecmp(m_tasks[i].c_str(), name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t World::AddTask(const char* name)
{
    if (m_tasks.size() >= m_settings.taskCapacity) return -1;
    m_tasks.emplace_back(name);
    return static_cast<std::int32_t>(m_tasks.size() - 1);
}

PathDatabase* World::FindDatabase(const std::string& name) const
{
    for (PathDatabase* db : m_databases)
        if (db->GetName() == name) return db;
    return nullptr;
}

PathDatabase* World::CreateDatabase(const std::string& name)
{
    if (name.empty()) return nullptr;
    if (PathDatabase* existing = FindDatabase(name)) return existing;
    m_databases.push_back(New<PathDatabase>(name));
    return m_databases.back();
}

std::int32_t World::AddEntity(Entity* entity, const std::string& name, void* owner)
{
    if (entity == nullptr) return -1;
    if (entity->m_body.m_world != nullptr && entity->m_body.m_world != this) return -1;
    if (!Contains(entity)) m_entities.push_back(entity);
    entity->m_body.m_world = this;
    entity->m_name = name;
    entity->m_owner = owner;
    const std::int32_t result = entity->Initialize();
    if (result < 0) {
        entity->Terminate();
        RemoveEntity(entity);
    }
    return result;
}

bool World::Contains(const Entity* entity) const
{
    return std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end();
}

void World::RemoveEntity(Entity* entity)
{
    std::erase(m_entities, entity);
    if (entity != nullptr && entity->m_body.m_world == this) entity->m_body.m_world = nullptr;
}

void World::Update()
{
    for (Entity* e : std::vector<Entity*>(m_entities)) e->KitHook();
}

// ---- Jump objects ----------------------------------------------------------------------------

bool JumpObject::Activate(World* world)
{
    Deactivate();
    if (world == nullptr) return false;
    PathDatabase* db = world->FindDatabase(m_link.info.name);
    if (db == nullptr) return false;
    m_link.from = db->Locate(m_link.info.start, 1.0f + m_link.info.height);
    m_link.to = db->Locate(m_link.info.end, 1.0f + m_link.info.height);
    if (m_link.from.cell < 0 || m_link.to.cell < 0) return false;
    db->AddLink(&m_link);
    m_database = db;
    return true;
}

void JumpObject::Deactivate()
{
    if (m_database != nullptr) m_database->RemoveLink(&m_link);
    m_database = nullptr;
}

// ---- Steering, path finder and agents --------------------------------------------------------

const ClassDescriptor* SteeringObject::Class()
{
    static const ClassDescriptor steering{"SteeringObject", nullptr, nullptr};
    return &steering;
}

std::size_t SteeringObject::CountConsidered(const Body& self, const World& world) const
{
    std::size_t count = 0;
    for (const Entity* e : world.Entities()) {
        const Body& other = e->GetBody();
        if (&other == &self) continue;
        if (m_filter == nullptr || m_filter(self, other)) ++count;
    }
    return count;
}

std::int32_t PathFinder::Init(const PathFinderConfig& config, PathDatabase* database, std::int32_t computeTask,
                              std::int32_t followTask, void* reserved)
{
    (void)reserved;
    if (config.world == nullptr || database == nullptr || computeTask < 0 || followTask < 0 ||
        static_cast<std::size_t>(computeTask) >= config.world->TaskCount() ||
        static_cast<std::size_t>(followTask) >= config.world->TaskCount())
        return -1;
    m_config = config;
    m_database = database;
    return 0;
}

void PathFinder::Replan(std::int32_t reason)
{
    m_replanReason = reason;
    if (m_hasDestination) m_planRequested = true;
}

void PathFinder::SetDestination(const Vec3f& destination)
{
    m_destination = destination;
    m_hasDestination = true;
    m_planRequested = true;
    m_planning = kPlanPending;
    m_steering.m_status = kFollowNone;
}

void PathFinder::Update(float dt)
{
    ++m_updates;
    m_velocity = {};
    if (m_owner == nullptr || m_database == nullptr || !m_hasDestination) return;
    const Vec3f at = m_owner->GetBody().position;
    if (m_planRequested) {
        m_planRequested = false;
        m_next = 1;
        if (PlanPath(*m_database, at, m_destination, m_path)) {
            m_planning = kPlanFound;
            m_steering.m_status = kFollowMoving;
            if (m_listener != nullptr) m_listener->OnPathFound();
        } else {
            m_planning = kPlanFailed;
            m_steering.m_status = kFollowNone;
            if (m_listener != nullptr) m_listener->OnPathFailed();
            return;
        }
    }
    if (m_planning != kPlanFound || m_steering.m_status == kFollowArrived) return;
    // Skip corners already reached; steer at the next one.
    while (m_next < m_path.size() && Length2D(m_path[m_next] - at) <= 0.05f) ++m_next;
    if (m_next >= m_path.size()) {
        m_steering.m_status = kFollowArrived;
        if (m_listener != nullptr) m_listener->OnArrived();
        return;
    }
    Vec3f toward = m_path[m_next] - at;
    const float distance = Length(toward);
    float speed = m_speed;
    // Never overshoot the corner within one step.
    if (dt > 0.0f && speed * dt > distance) speed = distance / dt;
    m_velocity = distance > 0.0f ? toward * (speed / distance) : Vec3f{};
    m_velocity = m_velocity + m_steering.Separation(m_owner->GetBody(), m_config.world) * speed;
    m_steering.m_status = kFollowMoving;
}

Vec3f SteeringObject::Separation(const Body& self, const World* world) const
{
    // Bodies the filter lets us consider push us sideways when they overlap us.
    Vec3f push;
    if (world == nullptr) return push;
    for (const Entity* e : world->Entities()) {
        const Body& other = e->GetBody();
        if (&other == &self || (m_filter != nullptr && !m_filter(self, other))) continue;
        Vec3f away = self.position - other.position;
        away.z = 0.0f;
        const float gap = Length2D(away);
        const float reach = (self.width + other.width) * 0.5f;
        if (gap >= reach || gap <= 1e-4f) continue;
        push = push + away * ((reach - gap) / (reach * gap));
    }
    return push;
}

void Agent::Bind(Entity* entity, void* reserved)
{
    (void)reserved;
    m_entity = entity;
}

void Agent::SetDestination(const Vec3f& destination)
{
    m_destination = destination;
    m_destinationChanged = true;
}

void Agent::Update(float dt)
{
    if (m_entity == nullptr) return;
    PathFinder* finder = m_entity->GetPathFinder();
    if (finder == nullptr) return;
    if (m_destinationChanged) {
        m_destinationChanged = false;
        finder->SetDestination(m_destination);
    }
    finder->Update(dt);
}

} // namespace platform::navkit
