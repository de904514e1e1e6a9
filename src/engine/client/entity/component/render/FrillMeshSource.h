// The mesh a frill source entity shows: the first part of its model, copied into the frill
// engine's form (positions, normals and first texture coordinates of the part's first detail
// level, its 16-bit indices, its height range, and the texture and flags of its material's
// first layer). Main thread only.
#pragma once

#include <memory>

#include "engine/client/render/frill/FrillSector.h"

class RenderMesh;
class WorldEntity;

// False (out unchanged) when the mesh has no first level, no vertices with full positions or
// an index that points past its vertices.
bool BuildFrillMesh(const RenderMesh& mesh, FrillMesh& out);
// The frill mesh of the entity's first model part; null without a model, a part or a usable mesh.
std::shared_ptr<const FrillMesh> FrillMeshOfEntity(WorldEntity* entity);
