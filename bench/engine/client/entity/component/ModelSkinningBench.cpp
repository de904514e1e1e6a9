// SkinParts of a 10-part model on a 60-bone skeleton, one pass per iteration, beside calling
// the render mesh's skinning for the same parts directly.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace model_skinning_bench {

// Measures skinning through the model component, then calls the mesh skinning for the same parts
// without it, so the difference is the component's own cost. The skeleton and the part meshes are
// made resident once per program, while each benchmark builds its own entity from them through
// SkinnedModel. That entity carries the animation component, which supplies the bone matrices, and
// the model, which holds the parts. A pass covers 10 x 300 = 3,000 vertices.
constexpr std::uint32_t kBones = 60;
constexpr std::uint32_t kParts = 10;
constexpr std::uint32_t kVertices = 300;
constexpr DID kSetup = 0x04000200;
constexpr DID kFirstMesh = 0x0D000200;

void AddPartMesh(DID did, std::uint32_t part)
{
    constexpr std::uint32_t format = vertexflags::kPosition | vertexflags::kNormal | (2u << 16);
    auto* mesh = new RenderMesh();
    mesh->category = static_cast<std::int32_t>(10 + part);
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    mesh->AddIndexedBatch(0, nullptr, 4, -1, kVertices, format, 0, 0, 0, -1, kVertices, 0, 0, &vb, &ib);
    for (std::uint32_t i = 0; i < kVertices; ++i) {
        std::uint8_t* v = vb->data.data() + std::size_t{i} * vb->format.stride;
        const float p[3] = {static_cast<float>(i % 7), static_cast<float>(part), static_cast<float>(i % 5)};
        const float n[3] = {0, 0, 1};
        // Two bones per vertex, spread over the skeleton so that the matrix reads are not all
        // alike. Part 3, vertex 11 gets bones 14 and 80 % 60 = 20. The remainder keeps both below
        // kBones, and kBones must stay within a byte.
        const std::uint8_t bones[2] = {static_cast<std::uint8_t>((i + part) % kBones),
                                       static_cast<std::uint8_t>((i * 7 + part) % kBones)};
        // The two weights add up to 1, so blending does not scale the vertex.
        const float weights[2] = {0.75f, 0.25f};
        std::memcpy(v, p, 12);
        std::memcpy(v + vb->format.normalOffset, n, 12);
        std::memcpy(v + vb->format.blendIndicesOffset, bones, 2);
        std::memcpy(v + vb->format.blendWeightsOffset, weights, 8);
        // Vertices are not shared between triangles: the 300 indices name 300 vertices in order,
        // which makes 100 triangles.
        ib->indices[i] = static_cast<std::uint16_t>(i);
    }
    // The box encloses every position written above, whose largest coordinates are 6, 9 and 4.
    vb->boundsMin = Vec3{0, 0, 0};
    vb->boundsMax = Vec3{7, 10, 5};
    ib->Unlock();
    mesh->OnLoad();
    componentbench::Adopt(did, mesh);
}

struct SkinnedModel {
    SkinnedModel()
    {
        componentbench::EnsureWorld();
        // The library may call a benchmark function several times, and both benchmarks build this
        // type. The static keeps the setup and meshes from being adopted again under the same IDs.
        static bool added = [] {
            componentbench::AddSetup(kSetup, kBones);
            for (std::uint32_t p = 0; p < kParts; ++p)
                AddPartMesh(kFirstMesh + p, p);
            return true;
        }();
        (void)added;
        auto* animation = new CAnimationComponent();
        animation->SetSetup(kSetup);
        entity.AttachComponent(animation);
        // The entity keeps the attached component alive, so the creation reference can go at once.
        animation->Release();
        model = new CModelComponent();
        VisualDesc visual;
        VisualPart top;
        top.id = 3;
        top.model = kSetup;
        visual.AddPart(top);
        // Parts get IDs 4 to 13 under the top part 3, and take consecutive mesh IDs from
        // kFirstMesh. The count has to match the meshes adopted above.
        for (std::uint32_t p = 0; p < kParts; ++p) {
            VisualPart part;
            part.id = 4 + p;
            part.kind = part.id;
            part.parentId = 3;
            part.model = kFirstMesh + p;
            visual.AddPart(part);
        }
        HRESULT result = E_FAIL;
        model->SetVisualDesc(result, visual, nullptr);
        model->Refresh(false);
        entity.AttachComponent(model);
        // The parts are in place and refreshed before the model is attached and told of its
        // entity, whose animation component is already there.
        model->OnEntityConstruction(result, &entity, EntityConstructionRequest());
        model->Release();
    }
    // Detaching ends the life of the components, after which model must not be used.
    ~SkinnedModel() { entity.DetachAllComponents(); }

    WorldEntity entity;
    // Borrowed: the reference from creation was released in the constructor, and the entity holds
    // the component.
    CModelComponent* model = nullptr;
};

void BM_SkinParts(benchmark::State& state)
{
    SkinnedModel skinned;
    std::uint32_t counter = 0;
    std::int32_t pass = 0;
    for (auto _ : state) {
        // The pass number rises with every call, so no iteration repeats the pass of the one
        // before it.
        skinned.model->SkinParts(nullptr, false, nullptr, false, &counter, ++pass);
        benchmark::DoNotOptimize(counter);
    }
    state.counters["parts"] = static_cast<double>(skinned.model->GetPartCount());
}
BENCHMARK(BM_SkinParts);

void BM_RenderMeshSkinningDirect(benchmark::State& state)
{
    SkinnedModel skinned;
    auto* animation = static_cast<CAnimationComponent*>(skinned.entity.GetComponent(2));
    // The matrices are fetched once, before timing, so the loop holds just the skinning calls. The
    // array has to cover the kBones entries the calls announce.
    const auto* matrices = reinterpret_cast<const RenderMatrix*>(animation->GetSkinningMatrices());
    for (auto _ : state) {
        for (std::size_t p = 0; p < skinned.model->GetPartCount(); ++p) {
            const ModelPart& part = skinned.model->GetPart(p);
            benchmark::DoNotOptimize(part.instance->UpdateSkinning(*part.source, false, 0, 0, -1, true, true, kBones,
                                                                   matrices, false, false, 0));
        }
    }
}
BENCHMARK(BM_RenderMeshSkinningDirect);

} // namespace model_skinning_bench
