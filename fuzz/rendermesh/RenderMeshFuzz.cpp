// Render mesh archives through their readers. The first byte chooses the object (0 render
// mesh, 1 mesh-carrying description, 2 shadow edge data, 3 collision record); the rest is the
// archive. A mesh read without error is loaded (level tables, flags, bounds, bone palettes),
// every batch's indices are checked against its vertices, and its edge data, a ray cast, a
// posed clone and a processor skinning update run over it.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/MeshEdgeData.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

void ExerciseRenderMesh(RenderMesh& mesh)
{
    mesh.OnLoad();
    for (std::uint32_t level = 0; level < mesh.detailLevels.size(); ++level)
        if (MeshLod* lod = mesh.DetailLod(level))
            for (MeshBatch* batch : lod->batches)
                if (batch != nullptr) mesh.BatchIndicesValid(*batch);
    if (mesh.detailLevels.empty()) return;
    mesh.LevelForDetail(0.5f, false);
    mesh.BuildShadowEdgeData();
    Vec3 point, normal;
    float fraction = 0.0f;
    mesh.RayCastLevel(Ray({0.5f, 0.5f, 10.0f}, {0.0f, 0.0f, -1.0f}, 20.0f), true, 0, point, normal, fraction);
    static const RenderMatrix kBones[2] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                           {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}};
    if (RenderMesh* clone = mesh.Clone(0x7, kBones, 2)) {
        clone->UpdateSkinning(mesh, true, 0, -1, -1, true, true, 2, kBones, false, false, 0);
        clone->Release();
    }
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(rendermesh)(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x100000) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if (data[0] == 0) {
        RenderMesh* mesh = new RenderMesh();
        mesh->Serialize(archive);
        if (!archive.IsInError()) ExerciseRenderMesh(*mesh);
        mesh->Release();
    } else if (data[0] == 1) {
        MeshCarryingDescription* description = new MeshCarryingDescription();
        description->Serialize(archive);
        if (!archive.IsInError() && description->mesh != nullptr) ExerciseRenderMesh(*description->mesh);
        description->Release();
    } else if (data[0] == 2) {
        MeshEdgeData* edges = new MeshEdgeData();
        edges->Serialize(archive);
        edges->Release();
    } else if (data[0] == 3) {
        MeshCollisionData* record = new MeshCollisionData();
        record->Serialize(archive);
        record->Release();
    }
    return 0;
}
