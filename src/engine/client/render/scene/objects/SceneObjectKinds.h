// The rules every scene object factory shares, the box-proxy initialisation of bounded kinds,
// the registration of the kinds' factories with Scene::CreateObject, and the world
// renderer's set of environment cells.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/position/Position.h"

class Scene;
class SceneObject;
class EnvironmentCellPort;
class SceneMeshPort;

// Flag 0x4 adds 0x2; flag 0x10 adds 0x2 and 0x8; then the hierarchy's inherited flag.
void ApplySceneFactoryFlags(SceneObject& object);
// Runs Initialize on a constructed object with its flags and owner stored; deletes it and
// answers null when Initialize refuses, else applies the shared flag rules.
SceneObject* FinishSceneObjectFactory(SceneObject* object);
// The bounded kinds' proxy: none with flag 0x8, else the existing proxy refitted or a new
// box proxy. False when a new proxy cannot be made.
bool RefreshBoxProxy(SceneObject& object, const BoundingBox& bounds);
// The proxy of a kind whose meshes can occlude (entities, cells): an occluder box over the
// meshes that give write models, made anew so the write models follow the meshes; the plain
// box proxy when none does or the object is exempt from culling. False when a new proxy cannot
// be made.
bool RefreshOccluderProxy(SceneObject& object, const BoundingBox& bounds, const Buffer<SceneMeshPort*>& meshes);
// The second proxy of an object that carries occluder geometry: a polygon list over its
// occluder polygons, made anew; none without polygons or when the object is exempt from
// culling. False when the proxy cannot be made.
bool RefreshOccluderPolygonProxy(SceneObject& object, const Buffer<Vec3>* polygons);

// Initialize of the kinds bounded by their owner's box (decals, particle systems): the
// dirty flags, the box proxy, the changed flags. False when the proxy cannot be made.
bool InitializeBoundedObject(SceneObject& object, const BoundingBox& bounds);

// The transform refresh of kinds placed by their owner's transform and position.
template <class OwnerPort> void UpdateOwnerTransform(SceneObject& object, const OwnerPort* port,
                                                     const CellLocation& renderOrigin)
{
    if (!object.transformDirty || port == nullptr) return;
    object.ApplyTransform(port->GetTransform(), renderOrigin.BlockDisplacement(port->GetPosition()));
}

// Installs the factories of the entity, cell, light, particle, decal and landscape kinds.
void RegisterSceneObjectKinds();

// The world renderer's interior cells.
class SceneCellSet {
public:
    explicit SceneCellSet(Scene* scene) : m_scene(scene) {}
    // Registers the cell's visibility cell and its Cell scene object once per cell key.
    void AddEnvironmentCell(EnvironmentCellPort* cell);

    bool cellsChanged = false;
    Buffer<EnvironmentCellPort*> cells;
    Buffer<EnvironmentCellPort*> newCells;

private:
    Scene* m_scene = nullptr;
};
