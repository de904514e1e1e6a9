// Per-frame transform pushes of unchanged objects against a bare loop of 64-byte compares.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/client/render/cull/VisibilityObject.h"

namespace {

constexpr int kCulledObjects = 5000;

// Row 3 carries the translation. With x = i every object gets a different matrix.
Matrix4 Placed(int i)
{
    Matrix4 m;
    m.SetRow(3, {static_cast<float>(i), 2.0f, 3.0f}, 1.0f);
    return m;
}

void BM_UnchangedTransformPushes(benchmark::State& state)
{
    std::vector<VisibilityObject*> objects;
    std::vector<Matrix4> matrices;
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    for (int i = 0; i < kCulledObjects; ++i) {
        VisibilityObject* object = nullptr;
        VisibilityObject::CreateBox(box, Buffer<CullWriteModel*>(), nullptr, object);
        matrices.push_back(Placed(i));
        // This first push is untimed and gives the object its transform, so every push in the loop
        // repeats a value the object already has.
        object->SetObjectToCell(matrices.back());
        objects.push_back(object);
    }
    for (auto _ : state) {
        int changed = 0;
        // Summing the results uses each return value, so none of the calls can be dropped as
        // unused.
        for (int i = 0; i < kCulledObjects; ++i) changed += objects[i]->SetObjectToCell(matrices[i]);
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * kCulledObjects);
    // The objects are held through raw pointers, and the reference from CreateBox is given back
    // here.
    for (VisibilityObject* object : objects) object->Release();
}
BENCHMARK(BM_UnchangedTransformPushes);

void BM_PlainMemcmpLoop(benchmark::State& state)
{
    std::vector<Matrix4> cached;
    std::vector<Matrix4> matrices;
    // Both vectors get equal matrices, so memcmp cannot stop early: it has to look at all 64
    // bytes, sixteen floats, of each of the 5,000 pairs, and changed stays 0.
    for (int i = 0; i < kCulledObjects; ++i) {
        cached.push_back(Placed(i));
        matrices.push_back(Placed(i));
    }
    for (auto _ : state) {
        int changed = 0;
        for (int i = 0; i < kCulledObjects; ++i) changed += std::memcmp(&cached[i], &matrices[i], 64) != 0 ? 1 : 0;
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * kCulledObjects);
}
BENCHMARK(BM_PlainMemcmpLoop);

} // namespace
