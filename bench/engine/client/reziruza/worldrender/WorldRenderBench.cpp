// The world renderer's hot paths, each beside its alternative: the environment's blend plus
// build against a plain component-wise lerp; the main view's description fill against an empty
// function; a distant sprite set of 1,500 against std::sort of its keys plus a memcpy of its
// vertex bytes; a full-intensity rain fill against a memcpy of the same bytes; and the distant
// rebuild (coverage grid and landblock states) for distant radius 5 against a memset of the grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"
#include "engine/client/reziruza/worldrender/PrecipitationField.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace {

// One number drives the whole sample, so two samples differ in light and fog range but agree on
// the flags: 0.25 gives fog from 2.5 to 125, 0.75 gives 7.5 to 375.
EnvironmentState Sample(float v)
{
    EnvironmentState s;
    s.directLight = true;
    s.lightDirection = {v, 0.5f, -1.0f};
    s.lightIntensity = v;
    s.lightColour = {v, v, v, 1.0f};
    s.fogOn = true;
    s.fogNear = 10.0f * v;
    s.fogFar = 500.0f * v;
    return s;
}

void BlendAndBuild(benchmark::State& state)
{
    const EnvironmentState a = Sample(0.25f), b = Sample(0.75f);
    SkyEnvironmentInput sky;
    sky.fogMode = 1;
    sky.lightIntensity = 1.0f;
    EnvironmentOverrides overrides;
    EnvironmentState out;
    float f = 0.1f;
    for (auto _ : state) {
        // The blended state is not the input of the build below. The two steps are independent,
        // and the time reported is their sum.
        out.Blend(a, b, f);
        EnvironmentState built = BuildEnvironmentState(sky, overrides, true, true);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(built);
        // The factor climbs from 0.1 in steps of 0.01 and starts over once it has passed 0.8, so
        // each pass blends with a new value and the ends 0 and 1 are not reached.
        f = f > 0.8f ? 0.1f : f + 0.01f;
    }
}
BENCHMARK(BlendAndBuild);

// The alternative: every float of the state lerped in place, nothing else decided.
void PlainLerp(benchmark::State& state)
{
    // Only the size of the state is borrowed: flags and padding count as floats too, and a
    // remainder under four bytes would be dropped by the division.
    constexpr std::size_t kFloats = sizeof(EnvironmentState) / sizeof(float);
    float a[kFloats], b[kFloats], out[kFloats];
    for (std::size_t i = 0; i < kFloats; ++i) {
        a[i] = static_cast<float>(i);
        b[i] = static_cast<float>(2 * i);
    }
    float f = 0.1f;
    for (auto _ : state) {
        // With a[i] = i and b[i] = 2i the result is i * (1 + f), so element 4 at f = 0.5 becomes
        // 6.
        for (std::size_t i = 0; i < kFloats; ++i)
            out[i] = a[i] + (b[i] - a[i]) * f;
        benchmark::DoNotOptimize(out);
        f = f > 0.8f ? 0.1f : f + 0.01f;
    }
}
BENCHMARK(PlainLerp);

void DescriptionFill(benchmark::State& state)
{
    auto* renderer = new WorldRenderer();
    Position view;
    view.SetOutside(1, 10, 10, 0);
    // The view is set once before the loop, so the timing covers the fill and not the frame
    // update.
    renderer->UpdateFrame(true, view, false, 0);
    SceneRenderParams description;
    const WorldFrameDescription frame;
    for (auto _ : state) {
        renderer->FillDescription(frame, description);
        benchmark::DoNotOptimize(description);
    }
    renderer->Release();
    Console::ResetForTesting();
}
BENCHMARK(DescriptionFill);

// Without noinline the call itself could vanish, and its cost is what the baseline measures. The
// two DoNotOptimize lines keep the arguments in use, so the body does not count as empty.
[[gnu::noinline]] void EmptyFill(const WorldFrameDescription& frame, SceneRenderParams& out)
{
    benchmark::DoNotOptimize(frame);
    benchmark::DoNotOptimize(out);
}

void EmptyFunction(benchmark::State& state)
{
    SceneRenderParams description;
    const WorldFrameDescription frame;
    for (auto _ : state)
        EmptyFill(frame, description);
}
BENCHMARK(EmptyFunction);

} // namespace

// ---- distant sprites: a set of 1,500 added (keys, sort, bounds, material, vertices) against
// std::sort of the same keys plus a memcpy of the vertex bytes.
namespace {

// Answers at once and draws nothing, which leaves the painter's own work on the processor to be
// timed. The object's own address serves as every material handle: it is non-null and needs no
// release.
class BenchSpriteResources final : public DistantSpriteResources {
public:
    std::uint32_t GetHardwareClass() override { return 3; }
    bool SupportsPointSprites() override { return false; }
    void* LoadBaseMaterial(std::uint32_t) override { return this; }
    void ReleaseMaterial(void*) override {}
    void* CreateMaterialInstance(void*, const DistantSpriteTexture*, const DistantSpriteTexture*) override
    {
        return this;
    }
    bool IsMaterialReady(void*) override { return true; }
    float GetScreenHeight() override { return 1080.0f; }
    float GetVerticalFieldOfView() override { return 1.0f; }
    void SetWorldOffset(const Vec3&) override {}
    void SetSpriteConstants(float, float, float, float) override {}
    void DrawPoints(VertexBuffer&, std::uint32_t, void*) override {}
    void DrawQuads(VertexBuffer&, IndexBuffer&, std::uint32_t, void*) override {}
};

DistantSpriteSet SpriteSet()
{
    // Static because the returned set carries this address; a local atlas would be gone by the
    // time the caller uses it.
    static DistantSpriteTexture atlas{3, false};
    DistantSpriteSet set;
    for (int i = 0; i < 1500; ++i) {
        DistantSprite s{};
        // Scatters the sprites so that the sort has work: i = 11 lands at x = 7, z = 201. 37 and
        // 91 share no factor with 400, so positions repeat only after 400 sprites, and equal sort
        // keys do occur.
        s.position[0] = static_cast<float>((i * 37) % 400);
        s.position[2] = static_cast<float>((i * 91) % 400);
        s.size = 3.0f;
        set.sprites.push_back(s);
    }
    set.first = &atlas;
    set.cellWidth = set.cellHeight = 0.125f;
    return set;
}

void AddSet1500(benchmark::State& state)
{
    BenchSpriteResources resources;
    DistantSpritePainter painter(resources);
    painter.Init(true);
    const DistantSpriteSet source = SpriteSet();
    for (auto _ : state) {
        // Each pass starts from a fresh, unsorted copy; sorting an already sorted set would
        // measure something else. The plain alternative makes the same copy, so that cost is in
        // both results.
        DistantSpriteSet set = source;
        painter.SetSingleSet(set);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AddSet1500);

void SortKeysAndCopyVertices(benchmark::State& state)
{
    const DistantSpriteSet source = SpriteSet();
    // Room for four 32-byte vertices per sprite, 192,000 bytes in all. The contents stay zero, as
    // only the amount copied matters.
    std::vector<std::uint8_t> vertices(1500 * 4 * 32), out(vertices.size());
    for (auto _ : state) {
        DistantSpriteSet set = source;
        // The key is the squared distance in x and z from (-80, -80): a sprite at (20, 0) gets
        // 100^2 + 80^2 = 16,400. The root is not needed, because squares sort in the same order.
        for (DistantSprite& s : set.sprites)
            s.sortKey = (s.position[0] + 80) * (s.position[0] + 80) + (s.position[2] + 80) * (s.position[2] + 80);
        // Larger keys come first, so the farthest sprite leads. Sprites with equal keys may end up
        // in either order.
        std::sort(set.sprites.begin(), set.sprites.end(),
                  [](const DistantSprite& a, const DistantSprite& b) { return a.sortKey > b.sortKey; });
        std::memcpy(out.data(), vertices.data(), vertices.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SortKeysAndCopyVertices);

// ---- precipitation: a full-intensity fill (3,000 rain records) against a memcpy of the bytes.
class BenchPrecipitationWorld final : public PrecipitationWorld {
public:
    // Every probe succeeds and finds nothing, so no time goes into collision work.
    bool Probe(const Position& start, const Vec3&, float, bool& hit, Position& point) override
    {
        hit = false;
        point = start;
        return true;
    }
    bool FindWater(const Position&, float&) override { return false; }
    Vec3 GetWind(double) override { return {1.0f, 0.5f, 0.0f}; }
    // The clock moves 16 ms per call and not per frame: two calls within one update are 32 ms
    // apart.
    double GetFrameTime() override { return now += 0.016; }
    bool LoadTexture(std::uint32_t) override { return true; }
    std::uint32_t GetAtmosphericsDetail() override { return 2; }
    VertexBuffer* CreateVertexBuffer() override { return new VertexBuffer(); }
    IndexBuffer* CreateIndexBuffer() override { return new IndexBuffer(); }
    std::uint32_t PackColour(const EnvColour&) override { return 0xFFFFFFFFu; }
    double now = 0.0;
};

void RainFillFull(benchmark::State& state)
{
    BenchPrecipitationWorld world;
    PrecipitationField rain(world, 1);
    // Init stays outside the loop, so the timing covers the updates alone.
    rain.Init(PrecipitationField::kRainTexture, PrecipitationParams::Rain());
    Position camera;
    camera.SetOutside(1, 40, 40, 0);
    bool open = false, second = false;
    for (auto _ : state) {
        // The same position is passed all three times, so the camera stands still and time moves
        // only through the world's clock.
        rain.Update(camera, camera, camera, 1.0f, kEnvWhite, {1, 0, 0}, {0, 0, 1}, nullptr, nullptr, nullptr, open,
                    second);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RainFillFull);

void CopyRainBytes(benchmark::State& state)
{
    // Four 24-byte entries for each of the 3,000 records, 288,000 bytes.
    std::vector<std::uint8_t> from(12000 * 24), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyRainBytes);

// ---- the distant rebuild for distant radius 5, sectors kept, against a memset of its grid.
class BenchLandscapeBuilder final : public WorldLandscapeBuilder {
public:
    // Each block is flat, dry and built at once, so the landscape's own bookkeeping is what gets
    // measured.
    bool BuildNearBlock(const CellLocation&, float, float, bool, float& lowest, bool& water) override
    {
        lowest = 0.0f;
        water = false;
        return true;
    }
    void ReleaseNearBlock(const CellLocation&) override {}
    bool BuildDistantSector(std::int32_t, std::uint16_t, std::array<float, 9>& edges,
                            std::array<bool, 9>& second) override
    {
        edges.fill(0.0f);
        second.fill(false);
        return true;
    }
    void ReleaseDistantSector(std::uint16_t) override {}
    void RebuildDistantIndices(std::uint16_t, const std::array<DistantLandblockState, 9>&) override {}
    double GetFrameTime() override { return 0.0; }
};

// The block index is narrowed to eight bits, so x must stay within 0 to 255; 256 would wrap to 0.
CellLocation BenchBlock(int x)
{
    CellLocation c;
    c.region = 1;
    c.blockX = static_cast<std::uint8_t>(x);
    c.blockY = 100;
    c.cell = CellOutside;
    return c;
}

void DistantRebuildRadius5(benchmark::State& state)
{
    BenchLandscapeBuilder builder;
    WorldLandscape landscape(builder);
    // The first centring builds the sectors before the timing starts.
    landscape.SetCentre(BenchBlock(100), 0, 5);
    int x = 100;
    for (auto _ : state) {
        // Starting from 100, the first pass goes to 101, so every pass changes the centre; a
        // repeated centre would not be a move.
        x = x == 100 ? 101 : 100; // one block: the sectors stay, the grid and states are redone
        landscape.SetCentre(BenchBlock(x), 0, 5);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DistantRebuildRadius5);

void MemsetCoverageGrid(benchmark::State& state)
{
    BenchLandscapeBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BenchBlock(100), 0, 5);
    // The size comes from a real landscape with the same radii, so it follows any change to the
    // coverage grid.
    std::vector<std::uint8_t> grid(landscape.CoverageGrid().size());
    for (auto _ : state) {
        std::memset(grid.data(), WorldLandscape::kNoBlock, grid.size());
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MemsetCoverageGrid);

} // namespace
