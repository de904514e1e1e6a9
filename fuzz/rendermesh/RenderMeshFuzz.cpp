// Render mesh archives through their readers. The first byte chooses the object (0 render
// mesh, 1 mesh-carrying description); the rest is the archive. A mesh read without error is
// loaded (level tables, flags, bounds) and every batch's indices are checked against its
// vertices, as the processor paths do before reading vertices through them.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

void Exercise(RenderMesh& mesh)
{
    mesh.OnLoad();
    for (std::uint32_t level = 0; level < mesh.detailLevels.size(); ++level)
        if (MeshLod* lod = mesh.DetailLod(level))
            for (MeshBatch* batch : lod->batches)
                if (batch != nullptr) mesh.BatchIndicesValid(*batch);
    if (!mesh.detailLevels.empty()) mesh.LevelForDetail(0.5f, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x100000) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if (data[0] == 0) {
        RenderMesh* mesh = new RenderMesh();
        mesh->Serialize(archive);
        if (!archive.IsInError()) Exercise(*mesh);
        mesh->Release();
    } else if (data[0] == 1) {
        MeshCarryingDescription* description = new MeshCarryingDescription();
        description->Serialize(archive);
        if (!archive.IsInError() && description->mesh != nullptr) Exercise(*description->mesh);
        description->Release();
    }
    return 0;
}
