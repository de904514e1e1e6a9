// Per-frame entity work: UpdateFade and PrepareToDraw over 5,000 entity objects, beside a
// plain loop that computes the same camera distances and a distance fade.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/scene/objects/EntitySceneObject.h"

namespace {

// Measures the per-entity cost of a frame on a grid of stub-backed entities, then the bare
// arithmetic on the same points. EntityField builds the mesh, components, entities and a copy of
// their positions for both benchmarks. The camera starts near the middle of the grid and drifts
// 0.01 along x per iteration, so the distances change every frame. The grid's far corners start
// about 168 away, so entities lie on both sides of the 150 fade distance.
constexpr int kSceneEntities = 5000;

class BenchMesh : public SceneMeshPort {
public:
    std::uint32_t LevelCount() const override { return 3; }
    float LevelThreshold(std::uint32_t level) const override { return 1.0f - static_cast<float>(level) / 3.0f; }
    std::uint32_t ChooseLevel(float detail) const override
    {
        // The cuts match LevelThreshold's 2/3 and 1/3, rounded: a detail of 0.5 picks level 1. The
        // comparisons are strict, so a value equal to a cut takes the higher-numbered level.
        return detail > 0.6667f ? 0u : (detail > 0.3333f ? 1u : 2u);
    }
    std::uint32_t MaterialFlags() const override { return 0x1 | 0x10000; }
};

class BenchModel : public EntityModelPort {
public:
    explicit BenchModel(SceneMeshPort* mesh) { parts.Add(EntityMeshSetPart{mesh, 0}); }
    const Buffer<EntityMeshSetPart>& Parts() const override { return parts; }
    Buffer<EntityMeshSetPart> parts;
};

class BenchComponent : public EntityRenderComponentPort {
public:
    explicit BenchComponent(SceneMeshPort* mesh) : model(mesh)
    {
        description.fadeDistance = 150.0f;
        description.detailDistance = 120.0f;
        position.region = 1;
        position.blockX = 10;
        position.blockY = 10;
        position.cell = CellOutside;
    }
    EntityRenderDescription* QueryDescription() override { return &description; }
    EntityModelPort* QueryModel() override { return &model; }
    const Position& GetPosition() const override { return position; }
    EntityRenderDescription description;
    BenchModel model;
    Position position;
};

struct EntityField {
    // Members are destroyed in reverse order, so the entities go before the components they were
    // created from, and the mesh, which every component's model points to, goes last. Keep this
    // order.
    BenchMesh mesh;
    std::vector<std::unique_ptr<BenchComponent>> components;
    std::vector<std::unique_ptr<EntitySceneObject>> entities;
    std::vector<Vec3> points;

    EntityField()
    {
        for (int i = 0; i < kSceneEntities; ++i) {
            components.push_back(std::make_unique<BenchComponent>(&mesh));
            // Rows of 100 entities, 3 apart, make 50 rows: i = 250 lands at (150, 6, 0). The same
            // point goes into the component's frame and into points, so the loops can measure
            // distance without asking the entity.
            const Vec3 p{static_cast<float>(i % 100) * 3.0f, static_cast<float>(i / 100) * 3.0f, 0.0f};
            components.back()->position.frame.origin = p;
            points.push_back(p);
            entities.emplace_back(EntitySceneObject::Create(components.back().get(), 0));
        }
    }
};

void BM_EntityUpdateFadeAndPrepare(benchmark::State& state)
{
    EntityField field;
    // These settings and stamps are shared globals, so they are reset here to keep values left by
    // earlier code out of the run.
    GetSceneFadeSettings() = SceneFadeSettings{};
    GetSceneCullStamps() = SceneCullStamps{};
    Vec3 camera{150.0f, 75.0f, 0.0f};
    std::uint32_t stamp = 0;
    for (auto _ : state) {
        // Each iteration stands for one frame: a new visibility stamp, counting from 1, and a
        // clock 1/60 further on.
        GetSceneCullStamps().visibility = ++stamp;
        GetSceneFadeSettings().gameTime += 1.0 / 60.0;
        camera.x += 0.01f;
        for (int i = 0; i < kSceneEntities; ++i) {
            EntitySceneObject& entity = *field.entities[static_cast<std::size_t>(i)];
            const Vec3 d = field.points[static_cast<std::size_t>(i)] - camera;
            // The new distance is stored before UpdateFade and PrepareToDraw run, so neither works
            // with the previous frame's value.
            entity.SetViewDistance(0, std::sqrt(d.Dot(d)));
            entity.UpdateFade();
            entity.PrepareToDraw(false);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSceneEntities);
}
BENCHMARK(BM_EntityUpdateFadeAndPrepare);

void BM_PlainDistanceLoop(benchmark::State& state)
{
    EntityField field;
    std::vector<float> fades(kSceneEntities, 1.0f);
    Vec3 camera{150.0f, 75.0f, 0.0f};
    for (auto _ : state) {
        camera.x += 0.01f;
        for (int i = 0; i < kSceneEntities; ++i) {
            const Vec3 d = field.points[static_cast<std::size_t>(i)] - camera;
            const float distance = std::sqrt(d.Dot(d));
            // The fade falls linearly to 0 at 150 and stays there: a distance of 75 gives 0.5.
            fades[static_cast<std::size_t>(i)] = distance > 150.0f ? 0.0f : 1.0f - distance / 150.0f;
        }
        benchmark::DoNotOptimize(fades.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSceneEntities);
}
BENCHMARK(BM_PlainDistanceLoop);

} // namespace
