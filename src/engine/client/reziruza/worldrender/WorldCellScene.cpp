/*
 * Keeps one entry for each registered environment cell and brings it into the current render scene
 * with its mesh, visible cells and portals. Cells are reported as they come and go; Update follows
 * a change of scene, enters what is not yet in and then flushes the queued portal records. The
 * scene and the portal queue are given pointers to the entries, so Leave must run before an entry
 * is destroyed. A separate part puts landblock lights into the render host's scene.
 */
#include "engine/client/reziruza/worldrender/WorldCellScene.h"

#include "engine/client/reziruza/worldrender/WorldRenderer.h"

#include <algorithm>

#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/reziruza/WorldDataCache.h"

namespace {
// Running totals that nothing lowers: a cell that enters a second scene is counted in inScene
// again.
WorldCellCounts g_worldCellCounts;
} // namespace

WorldCellCounts GetWorldCellCounts()
{
    return g_worldCellCounts;
}

// One cell as the scene sees it: its place, its mesh and the cells it sees.
class WorldCellScene::Entry final : public EnvironmentCellPort {
public:
    // Bounds, visible cells and portals are copied once here, so the cell's mesh and record must
    // be set before it is added. Geometry, by contrast, reads the mesh afresh each time.
    explicit Entry(CEnvCell& owner) : cell(owner), mesh(owner.meshInstance)
    {
        if (owner.meshInstance != nullptr) bounds = owner.meshInstance->staticBounds;
        if (owner.record != nullptr)
            owner.record->visibleCells.ForEach([this](std::uint16_t id) {
                visible.Add(id);
                return true;
            });
        BuildPortals();
    }

    const Position& GetPosition() const override { return cell.position; }
    Matrix4 GetTransform() const override
    {
        Matrix4 m;
        cell.GetWorldMatrix(m);
        return m;
    }
    SceneMeshPort* Geometry() const override
    {
        mesh.SetMesh(cell.meshInstance);
        return cell.meshInstance != nullptr ? &mesh : nullptr;
    }
    const BoundingBox& Bounds() const override { return bounds; }
    // The scene detaches the object when it removes it or goes itself: the cell is then out of
    // that scene (a scene that follows at the same address must take it afresh).
    void SetSceneObject(SceneObject* object) override
    {
        cell.sceneObject = object;
        if (object == nullptr) entered = false;
    }
    const Buffer<std::uint16_t>& VisibleCells() const override { return visible; }
    // The physics views show the cell by its collision shape, built the first time one asks.
    void DrawForPass(std::uint32_t pass) override
    {
        if (RenderMesh* shape = cell.EnsureShapeMesh()) shape->DrawLevel(0, nullptr, static_cast<std::int32_t>(pass));
    }
    std::uint32_t DataId() const override { return cell.geometry != nullptr ? cell.geometry->GetDID() : 0; }

    // A reference, so the cell must be reported as removed before it is destroyed.
    CEnvCell& cell;
    mutable RenderMeshScenePort mesh;
    BoundingBox bounds;
    Buffer<std::uint16_t> visible;
    // The openings: each link of the cell's record names the structure's polygon it passes.
    InteriorCellRecord portals;
    // The same openings seen from the outdoors, for the links that lead there: the outdoor
    // cell looks into the cell through them (portals lead one way).
    InteriorCellRecord fromOutdoors;
    bool entered = false;
    // Fixed by Enter, so Leave removes the cell under the key it went in with, even if its
    // position has changed since.
    std::uint64_t key = 0;

private:
    void BuildPortals()
    {
        portals.location = cell.position;
        portals.frame = GetTransform();
        const auto* structure = dynamic_cast<const PolygonGeometryObject*>(cell.structure);
        if (structure == nullptr || cell.record == nullptr) return;
        // All polygons are copied in order, not just the openings, because the portals refer to
        // them by index.
        for (const TaggedPolygon& record : structure->records) {
            InteriorPolygon polygon;
            polygon.vertices = record.polygon.Points();
            polygon.kind = record.kind;
            portals.polygons.push_back(std::move(polygon));
        }
        fromOutdoors.location = cell.position;
        fromOutdoors.location.cell = CellOutside;
        fromOutdoors.frame = portals.frame;
        fromOutdoors.polygons = portals.polygons;
        // Reversing the point order turns each polygon to face the other way.
        for (InteriorPolygon& polygon : fromOutdoors.polygons)
            std::reverse(polygon.vertices.begin(), polygon.vertices.end());
        for (const CellLink& link : cell.record->links) {
            InteriorPortalRecord portal;
            // A negative link index gives polygon 0 while validity keeps the raw value: -1 becomes
            // polygon 0 with validity -1.
            portal.polygon = static_cast<std::uint32_t>(std::max(link.index, 0));
            portal.neighbourCell = link.cellID;
            portal.validity = link.index;
            portals.portals.push_back(portal);
            if (link.cellID != CellOutside) continue;
            // The list above holds its own copy, so portal can be turned round here to lead from
            // the outdoors into this cell.
            portal.neighbourCell = cell.position.cell;
            fromOutdoors.portals.push_back(portal);
        }
    }
};

WorldCellScene& GetWorldCellScene()
{
    static WorldCellScene scene;
    return scene;
}

void InstallWorldCellScene()
{
    SetCellWorldObserver(&GetWorldCellScene());
}

// True only when an object was created; a light that already has a sceneEntry is refused.
bool WorldLandBlockScene::AddLightToScene(LightSource& light, std::uint32_t layerMask, std::uint32_t mode)
{
    // The light layer is the scene's light kind; a light of another layer has no place in it.
    if (layerMask != SceneObject::KindLight || light.sceneEntry != nullptr) return false;
    Scene* scene = GetWorldRenderHost().GetScene();
    if (scene == nullptr || !Scene::IsLiveScene(scene)) return false;
    return scene->CreateObject(static_cast<LightSourcePort*>(&light), SceneObject::KindLight, mode, 0, 0, 0, false) !=
           nullptr;
}

void WorldLandBlockScene::RemoveLightFromScene(LightSource& light)
{
    SceneObject* object = light.sceneEntry;
    if (object == nullptr) return;
    light.sceneEntry = nullptr;
    if (object->scene != nullptr && Scene::IsLiveScene(object->scene)) object->scene->RemoveObject(object);
}

namespace {
WorldLandBlockScene g_landBlockScene;

bool WorldDataLoadsInPlace()
{
    WorldDataCache* cache = GetWorldDataCache();
    return cache != nullptr && cache->IsSynchronous();
}
} // namespace

void InstallWorldLandBlockScene()
{
    SetLandBlockSceneHost(&g_landBlockScene);
    SetLandBlockContentsMode(&WorldDataLoadsInPlace);
}

WorldCellScene::WorldCellScene() = default;

// Leave calls into m_scene, so that scene must still exist here, or Update with a null scene must
// have come first.
WorldCellScene::~WorldCellScene()
{
    for (const auto& entry : m_cells)
        Leave(*entry);
}

void WorldCellScene::OnCellObjectAdded(CEnvCell& cell)
{
    for (const auto& entry : m_cells)
        if (&entry->cell == &cell) return;
    // Entries live on the heap, so the pointers handed out to them stay good when the vector
    // grows.
    m_cells.push_back(std::make_unique<Entry>(cell));
    ++g_worldCellCounts.added;
    if (m_scene != nullptr) Enter(*m_cells.back());
}

void WorldCellScene::OnCellObjectRemoved(CEnvCell& cell)
{
    const auto it = std::find_if(m_cells.begin(), m_cells.end(), [&](const auto& e) { return &e->cell == &cell; });
    if (it == m_cells.end()) return;
    Leave(**it);
    m_cells.erase(it);
    ++g_worldCellCounts.removed;
}

void WorldCellScene::Update(Scene* scene)
{
    if (scene != m_scene) {
        // The old scene took its objects with it; the cells enter the new one afresh.
        WorldRenderer* renderer = WorldRenderer::GetInstance();
        for (const auto& entry : m_cells) {
            // The renderer is told while the cell still has its object pointer; the lines after
            // this clear it without calling RemoveObject.
            if (renderer != nullptr && entry->entered && entry->cell.sceneObject != nullptr)
                renderer->OnCellObjectRemoved(entry->cell.sceneObject);
            entry->entered = false;
            entry->cell.sceneObject = nullptr;
        }
        // These records were queued for the old scene; Enter queues them again for the new one.
        m_portals.pending.Clear();
        m_scene = scene;
        m_portals.registry.SetScene(scene);
    }
    if (m_scene == nullptr) return;
    // Also picks up cells that the scene itself detached, since SetSceneObject with null clears
    // entered.
    for (const auto& entry : m_cells)
        if (!entry->entered) Enter(*entry);
    m_portals.FlushIfWanted();
}

void WorldCellScene::Enter(Entry& entry)
{
    // An entry that enters again may still have records waiting; without this they would be queued
    // twice.
    DropPending(entry);
    entry.key = MakeCellKey(entry.cell.position);
    SceneCellSet cells(m_scene);
    cells.AddEnvironmentCell(&entry);
    // Set even if the scene gave the cell no object, so Update does not enter it again on each
    // call.
    entry.entered = true;
    // The renderer's visibility from the camera's cell may now reach through this cell.
    if (WorldRenderer* renderer = WorldRenderer::GetInstance(); renderer != nullptr && entry.cell.sceneObject != nullptr)
        renderer->OnCellObjectAdded(entry.cell.sceneObject);
    ++g_worldCellCounts.inScene;
    if (entry.cell.meshInstance != nullptr) ++g_worldCellCounts.withMesh;
    if (!entry.portals.portals.empty()) {
        g_worldCellCounts.portals += static_cast<std::uint32_t>(entry.portals.portals.size());
        m_portals.Queue(&entry.portals);
    }
    if (!entry.fromOutdoors.portals.empty()) m_portals.Queue(&entry.fromOutdoors);
}

void WorldCellScene::DropPending(Entry& entry)
{
    // Runs backwards so that a removal cannot make it skip a record. The comparison uses the value
    // before the decrement, so a count of 0 ends at once and the wrapped unsigned index is never
    // used.
    for (std::uint32_t i = m_portals.pending.Count(); i-- > 0;)
        if (m_portals.pending[i] == &entry.portals || m_portals.pending[i] == &entry.fromOutdoors)
            m_portals.pending.RemoveAt(i);
}

void WorldCellScene::Leave(Entry& entry)
{
    // Comes before the early return because the entry may be about to be destroyed, and the queue
    // must not keep pointers into it whether or not it is in a scene.
    DropPending(entry);
    if (!entry.entered || m_scene == nullptr) return;
    // Must precede RemoveObject: the renderer is handed the object's pointer, which is cleared
    // afterwards.
    if (WorldRenderer* renderer = WorldRenderer::GetInstance(); renderer != nullptr && entry.cell.sceneObject != nullptr)
        renderer->OnCellObjectRemoved(entry.cell.sceneObject);
    if (entry.cell.sceneObject != nullptr) m_scene->RemoveObject(entry.cell.sceneObject);
    entry.cell.sceneObject = nullptr;
    m_scene->RemoveCell(entry.key);
    entry.entered = false;
}
