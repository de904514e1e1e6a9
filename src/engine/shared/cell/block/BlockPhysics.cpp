/*
 * Builds and tears down the collision of fully loaded landblocks, and gives resident blocks a
 * message address. CreateSurfaceCollision wraps a block's height grid in a counted source, has a
 * landscape shape built over it and returns the body as an opaque number, which the caller passes
 * to Add, Remove and finally DestroySurfaceCollision. Cell structures take a shorter path:
 * AddCellStructure copies their triangles into a counted shape source and hands it straight to the
 * PhysicsWorld. The factory and the endpoint sink are single process-wide objects, installed only
 * where nothing is installed yet.
 */
#include "engine/shared/cell/block/BlockPhysics.h"

#include <algorithm>
#include <unordered_map>

#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "engine/shared/physics/shape/LandscapeHeightField.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/region/LandBlockData.h"

namespace kit = platform::physkit;

namespace {

// The block's height grids as the landscape height field reads them; the field may outlive
// the load that made it, so the source keeps the data alive until the last field lets go.
class BlockHeightSource final : public LandblockHeightSource {
public:
    // Starts with no references: the creator must call AddReference before handing the source out,
    // because RemoveReference deletes only when the count comes down to exactly zero.
    explicit BlockHeightSource(LandBlockData& data) : m_data(&data) { m_data->AddRef(); }
    void AddReference() override { ++m_references; }
    void RemoveReference() override
    {
        if (--m_references == 0) delete this;
    }
    // Null means there is no usable grid, and sideLength is then left unwritten. A width of 17
    // needs at least 289 samples; extra samples are accepted.
    const std::uint16_t* GetHeightGrid(bool ceiling, int& sideLength) const override
    {
        const HeightGrid& grid = ceiling ? m_data->secondaryHeights : m_data->primaryHeights;
        // A grid short of its side length squared would be read past its end.
        if (grid.width == 0 || grid.samples.size() < std::size_t{grid.width} * grid.width) return nullptr;
        sideLength = static_cast<int>(grid.width);
        return grid.samples.data();
    }
    float GetMinHeight(bool ceiling) const override
    {
        return ceiling ? m_data->secondaryMinHeight : m_data->primaryMinHeight;
    }
    float GetMaxHeight(bool ceiling) const override
    {
        return ceiling ? m_data->secondaryMaxHeight : m_data->primaryMaxHeight;
    }

private:
    ~BlockHeightSource() { m_data->Release(); }
    LandBlockData* m_data;
    int m_references = 0;
};

} // namespace

namespace {
std::uint32_t g_cellStructureBodies = 0;
CellEntityRefreshCounts g_cellEntityRefreshes;
} // namespace

// A cell structure's triangles as the cell bodies' shapes: a mesh to collide with and its
// hull as the phantom. Counted by the bodies that use it.
class CellStructureShapes final : public CellShapeSource {
public:
    // Returns a source with a count of zero, or null when there is no whole triangle, too many
    // vertices or no mesh could be made. Vertices are not shared: two triangles that meet at an
    // edge still store six vertices, with indices 0 to 5.
    static CellStructureShapes* Create(const CellStructure& structure)
    {
        auto vertices = std::make_shared<std::vector<float>>();
        std::vector<Vec3> triangles;
        if (!structure.CopyTriangles(triangles) || triangles.size() < 3) return nullptr;
        // Sixteen-bit indices: a structure beyond that gets no body rather than a wrong one.
        if (triangles.size() > 0xFFFFu) return nullptr;
        auto* shapes = new CellStructureShapes();
        auto indices = std::make_shared<std::vector<std::uint16_t>>();
        std::vector<kit::KitVector> points;
        // The bound drops an incomplete triple at the end: with 7 vectors the loop runs for i = 0
        // and 3 and leaves the seventh out.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                const Vec3& v = triangles[i + k];
                indices->push_back(static_cast<std::uint16_t>(vertices->size() / 3));
                vertices->insert(vertices->end(), {v.x, v.y, v.z});
                points.push_back(kit::KitVector{v.x, v.y, v.z});
            }
        }
        kit::KitMeshPart part;
        // The part holds raw pointers into both vectors, so it is filled only after the last
        // insertion; growing either vector later could leave it pointing at freed memory.
        part.vertexBase = reinterpret_cast<const std::uint8_t*>(vertices->data());
        part.vertexCount = static_cast<std::uint32_t>(vertices->size() / 3);
        part.indices = indices->data();
        part.triangleCount = static_cast<std::uint32_t>(indices->size() / 3);
        auto keep = std::make_shared<std::pair<std::shared_ptr<std::vector<float>>,
                                               std::shared_ptr<std::vector<std::uint16_t>>>>(vertices, indices);
        shapes->m_mesh = kit::KitShape::CreateMesh({part}, 0.05f, keep);
        shapes->m_points = std::move(points);
        if (shapes->m_mesh == nullptr) {
            delete shapes;
            return nullptr;
        }
        return shapes;
    }
    void AddReference() override { ++m_references; }
    void RemoveReference() override
    {
        if (--m_references == 0) delete this;
    }
    kit::KitShape* GetCellCollisionShape() override { return m_mesh; }
    // The hull is made at the first request and kept. The pointer returned is borrowed, as the
    // destructor gives back the one reference held here. With no points or a failed build the
    // answer is null.
    kit::KitShape* GetCellPhantomShape() override
    {
        if (m_hull == nullptr && !m_points.empty()) m_hull = kit::KitShape::CreateConvexVertices(m_points);
        return m_hull;
    }

private:
    CellStructureShapes() = default;
    ~CellStructureShapes()
    {
        if (m_mesh != nullptr) m_mesh->RemoveReference();
        if (m_hull != nullptr) m_hull->RemoveReference();
    }
    kit::KitShape* m_mesh = nullptr;
    kit::KitShape* m_hull = nullptr;
    std::vector<kit::KitVector> m_points;
    int m_references = 0;
};

LandBlockPhysicsHolder::LandBlockPhysicsHolder(const CellLocation& location)
    : m_world(std::make_unique<PhysicsWorld>(location)), m_instance(location.instance)
{
}

LandBlockPhysicsHolder::~LandBlockPhysicsHolder()
{
    // Surfaces the block did not take out itself go with the world.
    for (kit::KitRigidBody* body : m_inWorld) {
        m_world->RemoveBody(body);
        body->RemoveReference();
    }
    m_inWorld.clear();
    // The world goes last, because the loop above still calls it for each body.
    m_world.reset();
}

// The caller owns one reference to the returned body and gives it back through
// DestroySurfaceCollision; 0 means no surface body was made. Add is the step that enters the body
// in this holder's list.
std::uintptr_t LandBlockPhysicsHolder::CreateSurfaceCollision(LandBlockData& data, const SurfaceMesh&,
                                                              std::uint32_t surface)
{
    const bool ceiling = surface == LandBlockData::kSecondary;
    auto* source = new BlockHeightSource(data);
    source->AddReference();
    LandscapeShapeResult shape;
    std::uintptr_t object = 0;
    int side = 0;
    if (source->GetHeightGrid(ceiling, side) != nullptr && BuildLandscapeShape(source, nullptr, ceiling, shape) &&
        shape.shape != nullptr) {
        const BodyPose pose{KitPose::FromKit(shape.position), KitPose::FromKit(shape.rotation)};
        LandscapeBody* body = CreateLandscapeBody(this, shape.shape, pose, ceiling);
        shape.shape->RemoveReference();
        // The cast to KitRigidBody comes before the number is made because the other methods turn
        // the number back into exactly that type; the LandscapeBody address would differ if the
        // base sat at an offset.
        object = reinterpret_cast<std::uintptr_t>(static_cast<kit::KitRigidBody*>(body));
    }
    // If no shape holds the source, this is its last reference: the source is deleted and releases
    // the block data.
    source->RemoveReference();
    return object;
}

void LandBlockPhysicsHolder::DestroySurfaceCollision(std::uintptr_t object)
{
    if (object != 0) reinterpret_cast<kit::KitRigidBody*>(object)->RemoveReference();
}

// Zero and a body already in the world are ignored, so a repeated Add takes no second reference.
// The reference taken keeps the body alive even if DestroySurfaceCollision comes before Remove.
void LandBlockPhysicsHolder::Add(std::uintptr_t object)
{
    auto* body = reinterpret_cast<kit::KitRigidBody*>(object);
    if (body == nullptr || std::find(m_inWorld.begin(), m_inWorld.end(), body) != m_inWorld.end()) return;
    m_world->AddBody(body);
    body->AddReference();
    m_inWorld.push_back(body);
}

void LandBlockPhysicsHolder::Remove(std::uintptr_t object)
{
    auto* body = reinterpret_cast<kit::KitRigidBody*>(object);
    auto it = std::find(m_inWorld.begin(), m_inWorld.end(), body);
    if (it == m_inWorld.end()) return;
    m_world->RemoveBody(body);
    m_inWorld.erase(it);
    // Last, since this may be the final reference and the world still needs the body above.
    body->RemoveReference();
}

void LandBlockPhysicsHolder::AddCellStructure(CellStructure* structure, const Position& position, EnvCell& cell)
{
    if (structure == nullptr) return;
    CellStructureShapes* shapes = CellStructureShapes::Create(*structure);
    if (shapes == nullptr) return;
    // The bodies hold the shapes; the local reference only spans their creation.
    shapes->AddReference();
    m_world->AddCellBodies(&cell, *shapes, position);
    shapes->RemoveReference();
    // Counts structures, not bodies, and only those whose shapes could be made.
    ++g_cellStructureBodies;
}

std::uint32_t GetCellStructureBodyCount()
{
    return g_cellStructureBodies;
}

void LandBlockPhysicsHolder::CellsBuilt()
{
    ++g_cellEntityRefreshes.passes;
    g_cellEntityRefreshes.entities += static_cast<std::uint32_t>(m_world->RefreshEntityPositions());
}

CellEntityRefreshCounts GetCellEntityRefreshCounts()
{
    return g_cellEntityRefreshes;
}

BlockCollisionHolder* PhysicsBlockCollisionFactory::CreateHolder(const CellLocation& location)
{
    return new LandBlockPhysicsHolder(location);
}

void PhysicsBlockCollisionFactory::ReleaseHolder(BlockCollisionHolder* holder)
{
    delete holder;
}

namespace {
PhysicsBlockCollisionFactory g_blockPhysics;
}

void InstallBlockPhysics()
{
    if (GetBlockCollisionFactory() == nullptr) SetBlockCollisionFactory(&g_blockPhysics);
}

void RemoveBlockPhysics()
{
    if (GetBlockCollisionFactory() == &g_blockPhysics) SetBlockCollisionFactory(nullptr);
}

namespace {

// Resident landblocks answer their address at the process's message dispatcher, so messages
// sent to a landblock (the monitors' shadows) find it whether or not it runs physics. A block
// loaded with physics has its world answer already; then there is nothing to add.
class LandblockEndpoints final : public BlockEndpointSink {
public:
    HRESULT RegisterEndpoint(LandBlock& block) override
    {
        // A second registration keeps the first target; without this check another would be
        // registered and then lost, as emplace does not replace an entry.
        if (m_targets.count(&block) != 0) return S_OK;
        // No target is still success, but nothing is noted, so RemoveEndpoint later answers
        // S_FALSE for that block.
        if (LandblockMessageTarget* target = RegisterLandblockMessageTarget(block.location))
            m_targets.emplace(&block, target);
        return S_OK;
    }
    HRESULT RemoveEndpoint(LandBlock& block) override
    {
        auto it = m_targets.find(&block);
        if (it == m_targets.end()) return S_FALSE;
        UnregisterLandblockMessageTarget(it->second);
        m_targets.erase(it);
        return S_OK;
    }
    // The manager's own teardown releases its blocks without telling the sink.
    void Clear()
    {
        for (auto& [block, target] : m_targets)
            UnregisterLandblockMessageTarget(target);
        m_targets.clear();
    }

private:
    std::unordered_map<const LandBlock*, LandblockMessageTarget*> m_targets;
};
LandblockEndpoints g_landblockEndpoints;

} // namespace

void InstallLandblockEndpoints()
{
    if (GetBlockEndpointSink() == nullptr) SetBlockEndpointSink(&g_landblockEndpoints);
}

void RemoveLandblockEndpoints()
{
    if (GetBlockEndpointSink() == &g_landblockEndpoints) SetBlockEndpointSink(nullptr);
    // Runs even when another sink is installed, so targets registered earlier through this one do
    // not outlive shutdown.
    g_landblockEndpoints.Clear();
}

BlockEndpointSink& GetLandblockEndpoints()
{
    return g_landblockEndpoints;
}
