// DebugRenderObjects::Update with 1,000 queued line shapes on the null Direct3D 9 runtime,
// beside replaying the same 1,000 debug line draws directly.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "../render/NullRenderEngine.h"
#include "core/time/Clock.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/render/scene/DebugDraw.h"

namespace {

constexpr int kShapes = 1000;

Vec3 StartOf(int i)
{
    return Vec3(static_cast<float>(i), 0.0f, 0.0f);
}
Vec3 EndOf(int i)
{
    return Vec3(static_cast<float>(i), 1.0f, 2.0f);
}
const DebugColour kColour{1.0f, 0.5f, 0.0f, 1.0f};

// A line that lives for an hour of frame time.
class LineShape final : public IDebugRenderObject {
public:
    explicit LineShape(int i) : m_index(i) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++m_refs; }
    // Only counts and never deletes, because the shapes are elements of the benchmark's vector and
    // not separate heap objects.
    std::uint32_t Release() override { return --m_refs; }
    const GUID* GetClassID() override { return &m_classId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }
    bool Start(std::uint32_t, std::uint32_t) override { return true; }
    void Draw() override { DebugDraw::Line(StartOf(m_index), EndOf(m_index), kColour, true, false); }
    // The benchmark sets the frame time to 0 and doesn't move it on, so no shape expires and each
    // Update has all 1000 to draw.
    bool IsExpired() override { return FrameTimeSeconds.load() > 3600.0; }

private:
    int m_index;
    std::uint32_t m_refs = 1;
    GUID m_classId{};
};

void UpdateWith1000QueuedShapes(benchmark::State& state)
{
    NullRenderEngine engine;
    if (!engine.started) {
        state.SkipWithError("render engine did not start");
        return;
    }
    FrameTimeSeconds = 0.0;
    auto* queue = new DebugRenderObjects();
    std::vector<LineShape> shapes;
    // The queue is given the address of each element. Without the reserve, a growing vector would
    // move its elements and leave the queue with pointers to freed memory.
    shapes.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
        shapes.emplace_back(i);
        queue->AddObject(&shapes.back(), nullptr);
    }
    for (auto _ : state)
        queue->Update();
    // Released while the shapes still exist, since the vector is destroyed only when the function
    // returns.
    queue->Release();
}
BENCHMARK(UpdateWith1000QueuedShapes);

void Replay1000LineDraws(benchmark::State& state)
{
    NullRenderEngine engine;
    if (!engine.started) {
        state.SkipWithError("render engine did not start");
        return;
    }
    // Makes the same Line calls as LineShape::Draw, so the difference between the two results is
    // the cost of the queue around them.
    for (auto _ : state)
        for (int i = 0; i < kShapes; ++i)
            DebugDraw::Line(StartOf(i), EndOf(i), kColour, true, false);
}
BENCHMARK(Replay1000LineDraws);

} // namespace
