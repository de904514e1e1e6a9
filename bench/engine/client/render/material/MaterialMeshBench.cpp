// Hot paths of materials and render meshes, each beside its alternative: reading a material
// archive against memcpy of the same bytes; the pass lookup per draw against a direct array
// index; a mesh level of 20 batches drawn on the null runtime with the draw cache hit against
// the device's draw called directly; a material instance rebuilt with three property sets
// against one copy of the material.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"

#include "../NullRenderEngine.h"

namespace materialbench {

// Four passes of two stages and a transform each, with a bound colour property.
Material* BuildMaterial()
{
    // The caller owns the returned reference and must release it.
    auto* material = new Material();
    for (std::uint32_t p = 0; p < 4; ++p) {
        auto pass = std::make_unique<MaterialPass>();
        pass->passKind = p + 1;
        for (int s = 0; s < 2; ++s) {
            auto stage = std::make_unique<LayerStage>();
            stage->name = "Stage";
            // The two stages of a pass use neighbouring ids, 0x05000001 and 0x05000002, and these
            // repeat in all four passes.
            stage->textureId = 0x05000001 + static_cast<DID>(s);
            pass->stages.push_back(std::move(stage));
        }
        pass->transforms.push_back(std::make_unique<TextureScroll>());
        material->passes.push_back(std::move(pass));
    }
    auto property = std::make_unique<MaterialProperty>();
    // ColourSet uses the same id, so the sets added to an instance address this default property.
    property->SetId(2001);
    property->SetColor(Color(1, 0, 0, 1));
    property->bindings.push_back({0, 0, 0, 0});
    material->defaultProperties.Add(std::move(property));
    return material;
}

std::vector<std::uint8_t> MaterialBytes()
{
    Material* material = BuildMaterial();
    MemoryArchive out;
    out.InitForWrite();
    // The version is declared before Serialize runs. BM_MaterialLoad declares the same version 2
    // before reading, and the two must change together.
    out.DeclareVersion(Material::kFormatKey, 2);
    material->Serialize(out);
    material->Release();
    const BufferSlice slice = out.GetWrittenSlice();
    // The bytes are copied out because the archive is a local that is gone once the function
    // returns.
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Makes a set with just the colour property, differing from call to call in its red value. The
// caller releases it after handing it on.
MaterialPropertySet* ColourSet(float red)
{
    auto* set = new MaterialPropertySet();
    auto property = std::make_unique<MaterialProperty>();
    property->SetId(2001);
    property->SetColor(Color(red, 0, 0, 1));
    set->Add(std::move(property));
    return set;
}

} // namespace materialbench
using namespace materialbench;

void BM_MaterialLoad(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = MaterialBytes();
    for (auto _ : state) {
        Material* material = new Material();
        // Serialize is the same call that wrote the bytes; here the archive is built over existing
        // data, so it reads. A new archive in each iteration starts again at the first byte, and
        // the vector stays alive for all of them.
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        archive.DeclareVersion(Material::kFormatKey, 2);
        material->Serialize(archive);
        benchmark::DoNotOptimize(material->passes.size());
        // Releasing inside the loop keeps memory from growing with the iteration count, and it
        // makes freeing the material part of the measured time.
        material->Release();
    }
    // Both this and the memcpy benchmark report bytes, so their throughput can be compared
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MaterialLoad);

void BM_MaterialBytesMemcpy(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = MaterialBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MaterialBytesMemcpy);

void BM_PassLookup(benchmark::State& state)
{
    Material* material = BuildMaterial();
    // Runs once ahead of the loop, so the analysis is not counted in the lookup time.
    material->UpdateAnalysis();
    std::uint32_t kind = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(material->LookupPass(0, kind, 0x5));
        // The mask cycles the kind through 0, 1, 2, 3 and back to 0, so successive lookups do not
        // repeat one argument.
        kind = (kind + 1) & 3;
    }
    material->Release();
}
BENCHMARK(BM_PassLookup);

void BM_PassDirectIndex(benchmark::State& state)
{
    std::vector<std::uint8_t> table(Material::kLookupBytes, 0xFF);
    std::uint32_t kind = 0;
    for (auto _ : state) {
        // Uses 128 entries of three bytes per kind and reads the first byte of one entry. Kind 3
        // gives (3 * 128 + 5) * 3 = 1167, the highest index used, which must stay below
        // kLookupBytes.
        benchmark::DoNotOptimize(table[(kind * 128 + 0x5) * 3]);
        kind = (kind + 1) & 3;
    }
}
BENCHMARK(BM_PassDirectIndex);

namespace materialbench {

// A mesh of 20 indexed batches of two triangles in level 0.
RenderMesh* BuildMesh()
{
    auto* mesh = new RenderMesh();
    for (int b = 0; b < 20; ++b) {
        MeshVertexBuffer* vertices = nullptr;
        MeshIndexBuffer* indices = nullptr;
        // Each batch asks for 4 vertices and 6 indices. The two buffers come back through the last
        // arguments, and the index buffer is filled only if there is one.
        mesh->AddIndexedBatch(0, nullptr, 4, -1, 4, vertexflags::kPosition, 0, 0, 0, -1, 6, 0, 0, &vertices, &indices);
        if (indices != nullptr) {
            // Two triangles sharing the edge between vertices 0 and 2. The list is assigned
            // directly, so RefreshRange follows to bring the buffer's range in line with it.
            indices->indices = {0, 1, 2, 0, 2, 3};
            indices->RefreshRange();
        }
    }
    return mesh;
}

} // namespace materialbench

void BM_MeshLevelDrawCached(benchmark::State& state)
{
    NullRenderEngine engine;
    if (!engine.started) return state.SkipWithError("engine did not start");
    RenderMesh* mesh = BuildMesh();
    InstanceRenderRecord instance;
    // This untimed draw fills the draw cache, so the loop measures only draws that find it filled.
    mesh->DrawLevel(0, &instance, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->DrawLevel(0, &instance, 1));
    mesh->Release();
}
BENCHMARK(BM_MeshLevelDrawCached);

void BM_DeviceDrawDirect(benchmark::State& state)
{
    NullRenderEngine engine;
    if (!engine.started) return state.SkipWithError("engine did not start");
    RenderMesh* mesh = BuildMesh();
    RenderDevice* device = GetCurrentRenderDevice();
    std::vector<std::pair<VertexBuffer*, IndexBuffer*>> buffers;
    // Fetches the device buffers of all 20 batches up front, so the loop holds nothing but the
    // device calls. The stored pointers are borrowed, and the mesh is released only after the last
    // draw.
    for (int b = 0; b < 20; ++b) {
        DeviceVertexArray* vertices = mesh->VertexBufferAt(b)->DeviceArray(false);
        IndexArray* array = mesh->IndexBufferAt(b)->DeviceArray(true);
        IndexBuffer* indices = array != nullptr ? array->GetIndexBuffer() : nullptr;
        // An index buffer that cannot be prepared is treated as missing, and the check below then
        // ends the benchmark.
        if (indices != nullptr && !array->PrepareIndices(*indices)) indices = nullptr;
        if (vertices == nullptr || vertices->GetBufferInUse() == nullptr || indices == nullptr) {
            // The early return has to release the mesh itself, since the release at the end is not
            // reached.
            mesh->Release();
            return state.SkipWithError("no device buffers");
        }
        buffers.emplace_back(vertices->GetBufferInUse(), indices);
    }
    // Each call draws 4 vertices and 2 triangles, matching the batches from BuildMesh.
    for (auto _ : state)
        for (auto& [vertices, indices] : buffers)
            benchmark::DoNotOptimize(device->DrawIndexedPrimitive(4, *vertices, 0, 4, *indices, 0, 2));
    mesh->Release();
}
BENCHMARK(BM_DeviceDrawDirect);

void BM_InstanceRebuildThreeSets(benchmark::State& state)
{
    Material* material = BuildMaterial();
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    for (float red : {0.25f, 0.5f, 0.75f}) {
        MaterialPropertySet* set = ColourSet(red);
        // The current size is the insert position, so the sets land at 0, 1 and 2 in the order
        // 0.25, 0.5, 0.75. The local reference is dropped right after.
        instance->AddPropertySet(static_cast<std::uint32_t>(instance->propertySets.size()), set);
        set->Release();
    }
    for (auto _ : state) {
        // Set anew in every iteration, so each Rebuild is asked for the full work whatever the
        // previous one left in the flag.
        instance->needsRebuild = true;
        instance->Rebuild();
        benchmark::DoNotOptimize(instance->runtimeMaterial);
    }
    instance->Release();
    material->Release();
}
BENCHMARK(BM_InstanceRebuildThreeSets);

// The baseline for the rebuild: one allocation, one CopyTo and one release per iteration, with no
// property sets involved.
void BM_MaterialCopyOnce(benchmark::State& state)
{
    Material* material = BuildMaterial();
    for (auto _ : state) {
        auto* copy = new Material();
        copy->isRuntimeCopy = true;
        material->CopyTo(*copy);
        benchmark::DoNotOptimize(copy->passes.size());
        copy->Release();
    }
    material->Release();
}
BENCHMARK(BM_MaterialCopyOnce);
