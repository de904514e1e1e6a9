// NavKit: the client's own path-finding library. Walkable ground is a navigation mesh of
// convex polygons held in blob databases (our own little-endian format, below); a world owns
// named path databases that gather blobs, jump objects that join two points of a database,
// the agents that plan and follow paths, and a small registry of named tasks.
//
// Planning is A* over the polygons of a path database (adjacency from shared edges plus the
// active jump links), followed by a funnel pass through the crossed edges, so a path hugs
// corners instead of visiting polygon centres. Queries find the ground under a point, the
// nearest walkable point in a box and how far a straight walk stays on the mesh.
//
// Blob format (version 1): "QNAV", version, vertex count, vertices (x, y, z floats), polygon
// count, per polygon a vertex count (3..kMaxPolygonVertices), its vertex indices and an area
// word, then a jump-candidate count and per candidate start, end (3 floats each) and a kind
// word. Every count is checked against the bytes left and every index against its table; a
// malformed blob builds nothing and Load reports why.
//
// Kit objects are made through the kit allocator (New/Delete), which counts what is live so
// tests can see leaks. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::navkit {

struct Vec3f {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3f operator+(Vec3f a, Vec3f b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f operator-(Vec3f a, Vec3f b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3f operator*(Vec3f a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Length(Vec3f v);
float Length2D(Vec3f v);

// ---- Allocator -------------------------------------------------------------------------------

void* Allocate(std::size_t size);
void Free(void* block);
// Blocks handed out and not yet freed.
std::size_t LiveAllocations();

template <class T, class... Args> T* New(Args&&... args)
{
    void* block = Allocate(sizeof(T));
    return new (block) T(static_cast<Args&&>(args)...);
}
template <class T> void Delete(T* object)
{
    if (object == nullptr) return;
    object->~T();
    Free(object);
}

// ---- Class registry --------------------------------------------------------------------------

class Entity;

struct ClassDescriptor {
    const char* name = nullptr;
    Entity* (*factory)() = nullptr;
    const ClassDescriptor* parent = nullptr;
};

class ClassRegistry {
public:
    // False when the descriptor or its name is missing or the name is taken.
    static bool Register(const ClassDescriptor* descriptor);
    static const ClassDescriptor* Find(const char* name);
    // Walks the parent chain of cls.
    static bool IsKindOf(const ClassDescriptor* cls, const ClassDescriptor* base);
    // A new instance through the class factory, or null.
    static Entity* Create(const char* name);
    // Factories record their class's type table on first call; adding twice is ignored.
    static void AddKnownTypeTable(const void* table);
    static bool IsKnownTypeTable(const void* table);
    static std::size_t KnownTypeTableCount();
    // Tests only: forget every class and table.
    static void ResetForTesting();
};

// ---- Attributes and bodies -------------------------------------------------------------------

struct AttributeDescriptor {
    const char* name = nullptr;
};

struct Attribute {
    const AttributeDescriptor* descriptor = nullptr;
    Vec3f vector;
    float value = 0.0f;
    float angle = 0.0f;
    // Angles are kept in 0..180 degrees.
    void SetAngleAndValue(float degrees, float v);
};

class AttributeSet {
public:
    Attribute* Get(const AttributeDescriptor* descriptor);
    const Attribute* Get(const AttributeDescriptor* descriptor) const;
    // The existing attribute when present.
    Attribute* Add(const AttributeDescriptor* descriptor);
    std::size_t Count() const { return m_items.size(); }

private:
    std::vector<Attribute> m_items;
};

class World;

class Body {
public:
    Vec3f position;
    float width = 0.6f;
    float height = 1.8f;
    Vec3f direction{0.0f, 1.0f, 0.0f};
    float angles[3] = {};
    float currentSpeed = 0.0f;
    void* owner = nullptr;
    AttributeSet attributes;
    std::uint32_t refreshCount = 0;
    std::int32_t lastRefresh = 0;

    World* GetWorld() const { return m_world; }
    // Re-reads the body's place in its world (the argument selects what; 3 everything).
    void Refresh(std::int32_t what);

private:
    friend class World;
    friend class Entity;
    World* m_world = nullptr;
};

// Pitch, roll and heading in degrees of a direction (heading 0 along +y, growing toward +x).
void DirectionToAngles(const Vec3f& direction, float out[3]);

// ---- Entities --------------------------------------------------------------------------------

class PathFinder;

class Entity {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    // Forwards to the path finder when there is one.
    virtual void KitHook();
    virtual const ClassDescriptor* GetClass() const;
    virtual void Update(float dt);
    // Negative refuses the world.
    virtual std::int32_t Initialize() { return 0; }
    virtual void Terminate() {}

    AttributeSet& GetAttributes() { return m_attributes; }
    Body& GetBody() { return m_body; }
    const Body& GetBody() const { return m_body; }
    PathFinder*& PathFinderSlot() { return m_pathFinder; }
    PathFinder* GetPathFinder() const { return m_pathFinder; }
    const std::string& GetName() const { return m_name; }

    static const ClassDescriptor* BaseClass();

private:
    friend class World;
    AttributeSet m_attributes;
    Body m_body;
    PathFinder* m_pathFinder = nullptr;
    std::string m_name;
    void* m_owner = nullptr;
};

// ---- Blob databases --------------------------------------------------------------------------

inline constexpr std::uint32_t kBlobMagic = 0x5641'4E51; // "QNAV"
inline constexpr std::uint32_t kBlobVersion = 1;
inline constexpr std::uint32_t kMaxPolygonVertices = 12;

struct JumpCandidate {
    Vec3f start;
    Vec3f end;
    std::uint32_t kind = 0;
};

struct NavPolygon {
    std::vector<std::uint32_t> vertices;
    std::uint32_t area = 0;
    // Per edge i (vertices i, i+1): the neighbouring polygon or -1.
    std::vector<std::int32_t> neighbours;
    Vec3f centre;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class BlobDatabase {
public:
    // 0 on success; negative on a malformed blob, which leaves the database empty. A size of
    // -1 is refused (a blob always comes with its length).
    std::int32_t Load(const std::uint8_t* bytes, std::int64_t size);
    void Clear();
    bool IsLoaded() const { return m_loaded; }
    const std::string& GetError() const { return m_error; }

    const std::vector<Vec3f>& Vertices() const { return m_vertices; }
    const std::vector<NavPolygon>& Polygons() const { return m_polygons; }
    const std::vector<JumpCandidate>& JumpCandidates() const { return m_jumps; }
    // Height of the polygon's plane at (x, y).
    float HeightAt(std::size_t polygon, float x, float y) const;
    bool ContainsXY(std::size_t polygon, float x, float y) const;
    // Calls f(polygon index) once for every polygon whose bounds may overlap the rectangle.
    template <class F> void ForEachNear(float minX, float minY, float maxX, float maxY, F&& f) const
    {
        if (m_cellsX == 0 || maxX < m_gridMinX || maxY < m_gridMinY) return;
        const std::int32_t x0 = CellX(minX), x1 = CellX(maxX), y0 = CellY(minY), y1 = CellY(maxY);
        const bool single = x0 == x1 && y0 == y1;
        if (!single && ++m_stampValue == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0u);
            m_stampValue = 1;
        }
        for (std::int32_t cy = y0; cy <= y1; ++cy)
            for (std::int32_t cx = x0; cx <= x1; ++cx) {
                const std::size_t cell = static_cast<std::size_t>(cy) * static_cast<std::size_t>(m_cellsX) + static_cast<std::size_t>(cx);
                for (std::uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
                    const std::uint32_t polygon = m_cellItems[i];
                    if (!single) {
                        if (m_stamp[polygon] == m_stampValue) continue;
                        m_stamp[polygon] = m_stampValue;
                    }
                    f(static_cast<std::size_t>(polygon));
                }
            }
    }

private:
    bool Fail(const char* text);
    // False when the polygons span more than a float can measure.
    bool BuildGrid();
    std::int32_t CellX(float x) const;
    std::int32_t CellY(float y) const;
    std::vector<Vec3f> m_vertices;
    std::vector<NavPolygon> m_polygons;
    std::vector<JumpCandidate> m_jumps;
    std::string m_error;
    bool m_loaded = false;
    // A uniform grid over the polygons' bounds: cell c lists m_cellItems[m_cellStart[c] ..
    // m_cellStart[c + 1]).
    float m_gridMinX = 0.0f, m_gridMinY = 0.0f, m_cellSize = 1.0f;
    std::int32_t m_cellsX = 0, m_cellsY = 0;
    std::vector<std::uint32_t> m_cellStart;
    std::vector<std::uint32_t> m_cellItems;
    mutable std::vector<std::uint32_t> m_stamp;
    mutable std::uint32_t m_stampValue = 0;
};

// Builds a blob in the format Load reads (tools and tests).
struct BlobPolygon {
    std::vector<std::uint32_t> vertices;
    std::uint32_t area = 0;
};
std::vector<std::uint8_t> WriteBlob(const std::vector<Vec3f>& vertices, const std::vector<BlobPolygon>& polygons,
                                    const std::vector<JumpCandidate>& jumps);

// ---- Path databases and queries --------------------------------------------------------------

struct PointQueryResult {
    std::int32_t cell = -1; // blob index
    std::int32_t floor = -1;
    std::int32_t triangle = -1; // polygon index
    float distance = 0.0f;      // from the query point down to the floor
    bool IsHit() const { return triangle >= 0; }
};

struct BoxQueryResult {
    Vec3f point;
    std::int32_t cell = -1;
    std::int32_t floor = -1;
    std::int32_t triangle = -1;
    bool IsHit() const { return triangle >= 0; }
};

enum RayOutcome : std::int32_t {
    kRayMarked = 0,
    kRayStartOff = 1,
    kRayStartNotAllowed = 2,
    kRayNoMovement = 3,
    kRayEndOff = 4,
    kRayEndOn = 5,
};

struct RayQueryResult {
    std::int32_t outcome = kRayMarked;
    Vec3f end;
    std::int32_t cell = -1;
    bool locked = false;
    // Unlocks the cell the result holds.
    void Release() { locked = false; }
};

struct JumpLink;

class PathDatabase {
public:
    explicit PathDatabase(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    // >= 0 when added (an unloaded blob is refused with -1; adding twice answers 0).
    std::int32_t AddBlob(BlobDatabase* blob);
    std::int32_t RemoveBlob(BlobDatabase* blob);
    const std::vector<BlobDatabase*>& Blobs() const { return m_blobs; }

    // 0 on success (the record tells whether the floor was found); negative on bad input.
    std::int32_t PointQuery(const Vec3f& position, float reachUp, float reachDown, std::uint32_t flags,
                            PointQueryResult& out) const;
    std::int32_t BoxQuery(const Vec3f& centre, float halfWidth, float verticalReach, float tolerance,
                          BoxQueryResult& out) const;
    std::int32_t RayQuery(const Vec3f& start, const Vec3f& direction, float radius, std::uint32_t mask, float range,
                          float tolerance, float clearance, RayQueryResult& out) const;
    // Whether a query result still names a loaded cell and a polygon of it.
    bool IsValid(std::int32_t cell, std::int32_t triangle) const;

    struct Node {
        std::int32_t cell = -1;
        std::int32_t polygon = -1;
        bool operator==(const Node&) const = default;
    };
    // The polygon under (or nearest above/below within reach of) a point.
    Node Locate(const Vec3f& p, float reach) const;
    const NavPolygon& PolygonOf(Node n) const { return m_blobs[static_cast<std::size_t>(n.cell)]->Polygons()[static_cast<std::size_t>(n.polygon)]; }

    void AddLink(JumpLink* link);
    void RemoveLink(JumpLink* link);
    const std::vector<JumpLink*>& Links() const { return m_links; }

private:
    std::string m_name;
    std::vector<BlobDatabase*> m_blobs;
    std::vector<JumpLink*> m_links;
};

// A plan through a path database: the corners from start to goal. Empty when unreachable.
bool PlanPath(const PathDatabase& database, const Vec3f& start, const Vec3f& goal, std::vector<Vec3f>& corners,
              std::size_t* expanded = nullptr);

// ---- Jump objects ----------------------------------------------------------------------------

struct JumpInfo {
    std::string name; // the path database the jump belongs to
    Vec3f start;
    Vec3f end;
    float height = 0.0f;
    float radius = 0.0f;
    std::uint32_t flags = 0;
    bool twoWay = false;
    std::uint32_t id = 0;
};

struct JumpLink {
    JumpInfo info;
    PathDatabase::Node from;
    PathDatabase::Node to;
};

class JumpObject {
public:
    explicit JumpObject(JumpInfo info) : m_link{std::move(info), {}, {}} {}
    ~JumpObject() { Deactivate(); }
    // Joins the two ends in the world's path database of the jump's name; false when the
    // database or either end is missing.
    bool Activate(World* world);
    void Deactivate();
    bool IsActive() const { return m_database != nullptr; }
    const JumpInfo& GetInfo() const { return m_link.info; }

private:
    JumpLink m_link;
    PathDatabase* m_database = nullptr;
};

// ---- Path finder and agents ------------------------------------------------------------------

struct PathFinderConfig {
    World* world = nullptr;
    float arrivalRadius = 0.5f;
};

class PathFinderListener {
public:
    virtual ~PathFinderListener() = default;
    virtual void OnPathFound() {}
    virtual void OnPathFailed() {}
    virtual void OnArrived() {}
};

// Whether body a takes body b into account while steering.
using PairFilter = bool (*)(const Body& a, const Body& b);

enum PlanningStatus : std::int32_t { kPlanIdle = 0, kPlanFound = 1, kPlanFailed = 2, kPlanPending = 3 };
enum FollowStatus : std::int32_t { kFollowNone = 0, kFollowMoving = 1, kFollowArrived = 2, kFollowBlocked = 4 };

class SteeringObject {
public:
    static const ClassDescriptor* Class();
    const ClassDescriptor* GetClass() const { return Class(); }
    std::int32_t GetStatusCode() const { return m_status; }
    void SetPairFilter(PairFilter filter) { m_filter = filter; }
    PairFilter GetPairFilter() const { return m_filter; }
    // Bodies of the world the filter lets this body consider.
    std::size_t CountConsidered(const Body& self, const World& world) const;
    // A unit-scaled push away from the considered bodies that overlap self (0 when none).
    Vec3f Separation(const Body& self, const World* world) const;

private:
    friend class PathFinder;
    std::int32_t m_status = kFollowNone;
    PairFilter m_filter = nullptr;
};

class Agent;

class PathFinder {
public:
    explicit PathFinder(Entity* owner) : m_owner(owner) {}
    std::int32_t Init(const PathFinderConfig& config, PathDatabase* database, std::int32_t computeTask,
                      std::int32_t followTask, void* reserved);
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    void SetListener(PathFinderListener* listener) { m_listener = listener; }
    PathFinderListener* GetListener() const { return m_listener; }
    std::int32_t GetPlanningStatus() const { return m_planning; }
    // Plans again from the body's place on the next update (the argument is the reason).
    void Replan(std::int32_t reason);
    SteeringObject* GetSteering() { return &m_steering; }
    PathDatabase* GetDatabase() const { return m_database; }
    const std::vector<Vec3f>& GetPath() const { return m_path; }
    // The velocity that follows the path from the body's position.
    Vec3f GetDesiredVelocity() const { return m_velocity; }
    std::uint32_t GetUpdateCount() const { return m_updates; }
    std::int32_t GetLastReplanReason() const { return m_replanReason; }

    void SetDestination(const Vec3f& destination);
    void Update(float dt);

private:
    Entity* m_owner;
    PathFinderConfig m_config;
    PathDatabase* m_database = nullptr;
    PathFinderListener* m_listener = nullptr;
    SteeringObject m_steering;
    std::vector<Vec3f> m_path;
    std::size_t m_next = 0;
    Vec3f m_destination;
    Vec3f m_velocity;
    float m_speed = 5.0f;
    std::int32_t m_planning = kPlanIdle;
    std::int32_t m_replanReason = 0;
    bool m_hasDestination = false;
    bool m_planRequested = false;
    std::uint32_t m_updates = 0;
};

class Agent {
public:
    void Bind(Entity* entity, void* reserved);
    Entity* GetEntity() const { return m_entity; }
    void SetDestination(const Vec3f& destination);
    const Vec3f& GetDestination() const { return m_destination; }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    // Hands the destination to the bound entity's path finder and runs it.
    void Update(float dt);

private:
    Entity* m_entity = nullptr;
    Vec3f m_destination;
    bool m_destinationChanged = false;
    float m_speed = 5.0f;
};

// ---- Worlds ----------------------------------------------------------------------------------

struct WorldSettings {
    // Services the world offers (bits 1 << 1 .. 1 << 4); a missing bit makes the service absent.
    std::uint32_t serviceMask = 0x1E;
    // Caps the named-task registry.
    std::uint32_t taskCapacity = 32;
};

struct AvoidanceSettings {
    float reactionTime = 0.003f;
    float damping = 0.9f;
    float weights[10] = {};
    float weightScale = 0.3f;
    float lookAhead[3] = {0.5f, 5.0f, 4.0f};
    std::uint32_t flags = 0;
};

struct PerceptionSettings {
    float range = 5.0f;
    float height = 5.0f;
    float period = 0.25f;
    float tolerance = 0.025f;
    float minGap = 0.5f;
    std::uint32_t layers = 1;
};

class Service {
public:
    explicit Service(std::uint32_t id) : m_id(id) {}
    std::uint32_t GetId() const { return m_id; }
    bool IsConfigured() const { return m_configured; }
    // Negative when a value is out of range (non-finite or negative).
    std::int32_t Configure(const AvoidanceSettings& settings);
    std::int32_t Configure(const PerceptionSettings& settings);

private:
    std::uint32_t m_id;
    bool m_configured = false;
};

class World {
public:
    explicit World(const WorldSettings& settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Grid size and per-frame time budget; negative for non-positive values.
    std::int32_t Init(std::int32_t cellsX, std::int32_t cellsY, float timeBudget);
    float GetTimeBudget() const { return m_budget; }
    // Services 1 to 4, or null.
    Service* GetService(std::uint32_t id);

    // Named tasks: the index of a name (case-insensitive) or -1; Add gives -1 when full.
    std::int32_t FindTask(const char* name) const;
    std::int32_t AddTask(const char* name);
    std::size_t TaskCount() const { return m_tasks.size(); }

    PathDatabase* FindDatabase(const std::string& name) const;
    PathDatabase* CreateDatabase(const std::string& name);
    void SetLayerCount(std::uint32_t count) { m_layers = count; }
    std::uint32_t GetLayerCount() const { return m_layers; }

    // Adds an entity under a name; runs Initialize and, when that is negative, Terminate and
    // removal. Returns Initialize's result (or -1 when the entity is in another world).
    std::int32_t AddEntity(Entity* entity, const std::string& name, void* owner);
    bool Contains(const Entity* entity) const;
    void RemoveEntity(Entity* entity);
    const std::vector<Entity*>& Entities() const { return m_entities; }

    PathFinderConfig MakePathFinderConfig() { return PathFinderConfig{this, 0.5f}; }
    // Runs every entity's kit hook.
    void Update();

private:
    WorldSettings m_settings;
    std::vector<Service*> m_services;
    std::vector<std::string> m_tasks;
    std::vector<PathDatabase*> m_databases;
    std::vector<Entity*> m_entities;
    std::uint32_t m_layers = 0;
    float m_budget = 0.0f;
    bool m_initialised = false;
};

} // namespace platform::navkit
