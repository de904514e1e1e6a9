/*
 * Gives scene objects their common construction steps and culling proxies, and binds kind numbers
 * to the functions that make those kinds. A registered Make function casts the untyped owner to
 * its port and passes it to the kind's Create. The Refresh functions share an object's two proxy
 * slots: box and occluder proxies take the first, the polygon proxy the second. SceneCellSet
 * starts from an environment cell instead, entering it in the scene before recording it in its own
 * lists.
 */
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/VisibilityObject.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/CellSceneObject.h"
#include "engine/client/render/scene/objects/DecalSceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/ParticleSceneObject.h"

void ApplySceneFactoryFlags(SceneObject& object)
{
    if ((object.flags & SceneObject::FlagEnvironment) != 0) object.AddFlags(0x2u);
    if ((object.flags & SceneObject::FlagFreeStanding) != 0) object.AddFlags(0x2u | 0x8u);
    object.RefreshInheritedFlag();
}

// Owns the object while it runs: a refused object is already deleted on return, so callers must go
// on with the returned pointer and not the one they passed in.
SceneObject* FinishSceneObjectFactory(SceneObject* object)
{
    if (object == nullptr) return nullptr;
    if (!object->Initialize()) {
        delete object;
        return nullptr;
    }
    // Initialize has run by now, so it saw only the flags stored at construction, without those
    // implied here.
    ApplySceneFactoryFlags(*object);
    return object;
}

bool RefreshBoxProxy(SceneObject& object, const BoundingBox& box)
{
    const float bounds[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    if ((object.flags & SceneObject::FlagCullExempt) != 0) {
        if (object.firstProxy != nullptr) {
            object.firstProxy->Release();
            object.firstProxy = nullptr;
        }
        return true;
    }
    // Refitting keeps the proxy object itself; an empty slot or a proxy of another type fails the
    // cast and leads to a new box.
    if (auto* existing = dynamic_cast<CullProxy*>(object.firstProxy)) {
        existing->SetBounds(bounds);
        return true;
    }
    CullProxy* proxy = nullptr;
    if (CullProxy::CreateBox(bounds, &object, proxy) < 0 || proxy == nullptr) return false;
    // The old proxy is released only once its replacement exists, so a failed creation leaves the
    // object with the proxy it had.
    if (object.firstProxy != nullptr) object.firstProxy->Release();
    object.firstProxy = proxy;
    return true;
}

bool RefreshOccluderProxy(SceneObject& object, const BoundingBox& box, const Buffer<SceneMeshPort*>& meshes)
{
    // Stays empty for an exempt object, which sends it to RefreshBoxProxy below, where its first
    // proxy is dropped.
    Buffer<const CullMeshSource*> sources;
    if ((object.flags & SceneObject::FlagCullExempt) == 0) {
        for (const SceneMeshPort* mesh : meshes) {
            const CullMeshSource* source = mesh != nullptr ? mesh->OccluderSource() : nullptr;
            if (source != nullptr && source->GetWriteModelCount() != 0) sources.Add(source);
        }
    }
    if (sources.IsEmpty()) return RefreshBoxProxy(object, box);
    const float bounds[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    // The same meshes keep their proxy (and the cells and visibility it holds): only the bounds
    // follow.
    if (auto* existing = dynamic_cast<CullProxy*>(object.firstProxy);
        existing != nullptr && existing->IsOccluderOf(sources)) {
        existing->SetBounds(bounds);
        return true;
    }
    CullProxy* proxy = nullptr;
    if (CullProxy::CreateOccluderBox(bounds, sources, &object, proxy) < 0 || proxy == nullptr) return false;
    if (object.firstProxy != nullptr) object.firstProxy->Release();
    object.firstProxy = proxy;
    // A new proxy starts without the cells and matrix of the one it replaces, so both are marked
    // to be worked out again; the refit path above returns before this.
    object.MarkCellLinksChanged();
    object.MarkProxyMatrixDirty();
    return true;
}

// Unlike the first slot, the old proxy goes before the new one is made, so after a failure the
// slot is null rather than stale.
bool RefreshOccluderPolygonProxy(SceneObject& object, const Buffer<Vec3>* polygons)
{
    if (object.secondProxy != nullptr) {
        object.secondProxy->Release();
        object.secondProxy = nullptr;
    }
    if ((object.flags & SceneObject::FlagCullExempt) != 0 || polygons == nullptr || polygons->IsEmpty()) return true;
    CullProxy* proxy = nullptr;
    if (CullProxy::CreatePolygons(*polygons, &object, proxy) < 0 || proxy == nullptr) return false;
    object.secondProxy = proxy;
    object.MarkCellLinksChanged();
    object.MarkProxyMatrixDirty();
    return true;
}

bool InitializeBoundedObject(SceneObject& object, const BoundingBox& bounds)
{
    object.boundsChanged = true;
    object.MarkMoved();
    object.ListPrepared();
    if (!RefreshBoxProxy(object, bounds)) return false;
    object.MarkCellLinksChanged();
    object.MarkProxyMatrixDirty();
    return true;
}

namespace {

// A static_cast from void* adjusts no base offset, so the owner must have been converted to void*
// from this very port type; a pointer to the deriving class may point elsewhere. The other Make
// functions need the same of their ports.
SceneObject* MakeEntityObject(void* owner, std::uint32_t flags)
{
    return EntitySceneObject::Create(static_cast<EntityRenderComponentPort*>(owner), flags);
}
SceneObject* MakeCellObject(void* owner, std::uint32_t flags)
{
    return CellSceneObject::Create(static_cast<EnvironmentCellPort*>(owner), flags);
}
SceneObject* MakeLightObject(void* owner, std::uint32_t flags)
{
    return LightSceneObject::Create(static_cast<LightSourcePort*>(owner), flags);
}
SceneObject* MakeParticleObject(void* owner, std::uint32_t flags)
{
    return ParticleSceneObject::Create(static_cast<ParticleSystemPort*>(owner), flags);
}
SceneObject* MakeDecalObject(void* owner, std::uint32_t flags)
{
    return DecalSceneObject::Create(static_cast<DecalVolumePort*>(owner), flags);
}
SceneObject* MakeLandscapeObject(void* owner, std::uint32_t flags)
{
    return LandscapeSceneObject::Create(static_cast<LandscapeBlockPort*>(owner), flags);
}

} // namespace

void RegisterSceneObjectKinds()
{
    SetSceneObjectFactory(SceneObject::KindEntity, &MakeEntityObject);
    SetSceneObjectFactory(SceneObject::KindCell, &MakeCellObject);
    SetSceneObjectFactory(SceneObject::KindLight, &MakeLightObject);
    SetSceneObjectFactory(SceneObject::KindParticle, &MakeParticleObject);
    SetSceneObjectFactory(SceneObject::KindDecal, &MakeDecalObject);
    SetSceneObjectFactory(SceneObject::KindLandscape, &MakeLandscapeObject);
}

void SceneCellSet::AddEnvironmentCell(EnvironmentCellPort* cell)
{
    if (m_scene == nullptr || cell == nullptr) return;
    const Position& position = cell->GetPosition();
    const std::uint64_t key = MakeCellKey(position);
    // A key already in the scene ends the call before the lists are touched, so a repeated cell is
    // neither listed twice nor reported as new.
    if (m_scene->FindCell(key) != nullptr) return;
    Buffer<std::uint64_t> visible;
    const Buffer<std::uint16_t>& ids = cell->VisibleCells();
    // Walks from the last id to the first: three ids give indices 2, 1, 0, and an empty list never
    // enters the loop despite the unsigned counter. Ids carry only the cell part, so the rest
    // comes from this cell's position.
    for (std::uint32_t i = ids.Count(); i-- > 0;) {
        CellLocation other;
        other.region = position.region;
        other.blockX = position.blockX;
        other.blockY = position.blockY;
        other.instance = position.instance;
        other.cell = ids[i];
        visible.Add(MakeCellKey(other));
    }
    VisibilityCellPort* visibilityCell = nullptr;
    if (!m_scene->AddCell(key, visible, visibilityCell)) return;
    if (visibilityCell != nullptr) visibilityCell->SetCellToWorld(cell->GetTransform());
    if (SceneObject* object = CellSceneObject::Create(cell, 1)) {
        m_scene->AddObject(object, false);
        // Cleared after AddObject, so nothing it may have written to these words remains.
        object->unsetWord = object->word1 = object->word2 = 0;
    }
    // Reached even when no scene object could be made: the lists follow the registered visibility
    // cell.
    cells.Add(cell);
    newCells.Add(cell);
    cellsChanged = true;
}
