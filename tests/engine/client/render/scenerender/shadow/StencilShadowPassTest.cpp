// The stencil shadow passes over a recording device: which quad each apply mode draws and
// what the stencil is left at; the frame queue handed to the volume renderer.
#include <gtest/gtest.h>

#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/ShadowEdgeTestMesh.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"

namespace {

using namespace scenerendertest;

// Every stencil and blend choice of the passes, in call order.
class StencilRecordingDevice : public RecordingSceneDevice {
public:
    // Each setter appends its name and value to one list, so a test can compare the complete order
    // of state changes and draws, not just the final state.
    void SetStencilEnable(bool on) override { calls.push_back(on ? "enable" : "disable"); }
    void SetStencilFunc(std::uint32_t f) override { calls.push_back("func " + std::to_string(f)); }
    void SetStencilPass(std::uint32_t op) override { calls.push_back("pass " + std::to_string(op)); }
    void SetColorWriteMask(std::uint32_t mask) override { calls.push_back("mask " + std::to_string(mask)); }
    // The colour goes to the separate quads list because it is compared as numbers; the two blend
    // factors go into the call text. The depth is not recorded, so no test here can depend on it.
    void DrawScreenQuad(const std::array<float, 4>& colour, std::uint32_t s, std::uint32_t d, float depth) override
    {
        quads.push_back(colour);
        calls.push_back("quad " + std::to_string(s) + "/" + std::to_string(d));
        (void)depth;
    }
    std::vector<std::string> calls;
};

// Points the global render device at the recording one. The constructor body runs after the member
// is built and the destructor body before it is destroyed, so the global pointer never refers to a
// dead device.
struct StencilShadowPassTest : ::testing::Test {
    StencilShadowPassTest() { SetSceneRenderDevice(&device); }
    ~StencilShadowPassTest() override
    {
        SetSceneRenderDevice(nullptr);
        // The suppression flag is global and one test sets it; left on, it would silence the
        // applies of the tests that follow.
        StencilShadowApplySuppressed() = false;
    }
    StencilRecordingDevice device;
};

// The ambient colour passes to the quad unchanged. The three calls after the quad matter as much
// as those before it: they leave the stencil disabled with pass 1 and func 8, the same state the
// decal pass ends in.
TEST_F(StencilShadowPassTest, plainApplyMultipliesByAmbientWhereMarked)
{
    ApplyStencilShadows({0.5f, 0.25f, 0.125f, 1.0f}, false, false);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0], (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"enable", "func 2", "pass 2", "quad 1/3", "disable", "pass 1",
                                                      "func 8"}));
}

// The brightest channel decides the alpha, here 0.5 giving 0.55, and brighter ambient gives less.
// The write mask has to go back to 7 at the end, or later draws would keep writing alpha alone.
TEST_F(StencilShadowPassTest, alphaOnlyWritesAlphaFromTheBrightestChannel)
{
    ApplyStencilShadows({0.5f, 0.25f, 0.0f, 1.0f}, true, false);
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_FLOAT_EQ(device.quads[0][3], 0.55f);
    EXPECT_EQ(device.calls.front(), "mask 8");
    EXPECT_EQ(device.calls.back(), "mask 7");
    // Cleared so that index 0 below is the quad of the second call.
    device.quads.clear();
    ApplyStencilShadows({2.0f, 0.0f, 0.0f, 1.0f}, true, false);
    EXPECT_FLOAT_EQ(device.quads[0][3], 0.0f); // clamped, never negative
}

// The whole list is compared, so any stencil call, even one that restores state, would fail the
// test. Ambient 0.4 reaches the quad as 0.01 rather than unchanged as in the plain mode.
TEST_F(StencilShadowPassTest, softNeitherTestsNorChangesTheStencil)
{
    ApplyStencilShadows({0.4f, 0.4f, 0.4f, 1.0f}, false, true);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"quad 7/8"}));
    EXPECT_FLOAT_EQ(device.quads[0][0], 0.01f);
}

TEST_F(StencilShadowPassTest, suppressedApplyDrawsNothing)
{
    StencilShadowApplySuppressed() = true;
    ApplyStencilShadows({0.4f, 0.4f, 0.4f, 1.0f}, false, false);
    EXPECT_TRUE(device.calls.empty());
}

// The local services write into the device's own call list, so decal draws and state changes
// appear in one sequence. That shows the decals drawn twice: first with mask 8, then, after the
// quad, with the stencil enabled.
TEST_F(StencilShadowPassTest, alphaMaskedDecalsMaskAlphaThenMarkTheirAreaInTheStencil)
{
    struct Decals : SceneRenderServices {
        explicit Decals(std::vector<std::string>& c) : calls(c) {}
        bool HasDecalManager() const override { return true; }
        // Decals exist for pass 5 alone, so asking about another pass would find nothing to draw.
        bool HasDecals(std::uint32_t pass) const override { return pass == 5; }
        void DrawDecals(std::uint32_t pass) override { calls.push_back("decals " + std::to_string(pass)); }
        std::vector<std::string>& calls;
    } services(device.calls);
    SceneRenderParams params;
    SetCurrentSceneRenderParams(&params);
    SetSceneRenderServices(&services);
    // The flag is global, so it is cleared first; otherwise the check for true at the end could
    // pass on a value left by an earlier test.
    SceneStencilWritten() = false;
    RenderAlphaMaskedDecals();
    EXPECT_TRUE(device.calls.empty()); // the params do not enable decals
    params.decalsEnabled = true;
    RenderAlphaMaskedDecals();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"mask 8", "decals 5", "mask 7", "quad 9/7", "enable", "func 6",
                                                      "pass 3", "decals 5", "mask 7", "disable", "func 8", "pass 1"}));
    // The reference value is kept in a list of its own and does not show in the calls above; the
    // single entry means it was set once.
    EXPECT_EQ(device.stencilRefs, (std::vector<std::uint32_t>{127}));
    EXPECT_TRUE(SceneStencilWritten());
    SceneStencilWritten() = false;
    // Both globals point at locals of this test, so they are cleared before those go out of scope.
    SetSceneRenderServices(nullptr);
    SetCurrentSceneRenderParams(nullptr);
}

// Runs without the recording device: the batches are observed through a debug draw sink instead.
// An empty queue reports false, which tells the caller that no volume was drawn.
TEST(StencilShadowVolumes, queuedBatchesReachTheVolumeRendererAndTheQueueEmpties)
{
    GetFrameShadowVolumes().Clear();
    EXPECT_FALSE(DrawQueuedShadowVolumes());

    const shadowtest::EdgeMesh cube = shadowtest::Cube();
    ShadowVolumeCaster caster{cube.View(), Matrix4::Identity(), {1, 1, 1}, 7};
    ASSERT_TRUE(GetFrameShadowVolumes().Add(caster, {1, 1, 1, 1}, {10, 0, 0}, 0.0f, 0.0f, 1000.0f, false));
    ASSERT_TRUE(GetFrameShadowVolumes().Add(caster, {1, 1, 1, 1}, {0, 10, 0}, 0.0f, 0.0f, 1000.0f, false));
    // Copied by value because drawing empties the queue, and a reference into its batch list would
    // then dangle.
    const ShadowVolumeBatch second = GetFrameShadowVolumes().Batches()[1];

    // Records already queued stay in front of the volumes.
    DebugGeometryQueue& queue = GetDebugGeometryQueue();
    queue.suppressStencil = true;
    DebugGeometryRecord earlier;
    // Three indices make one triangle, a count that tells this record apart from the volumes in
    // the sink's list.
    earlier.indexCount = 3;
    queue.records.push_back(earlier);
    queue.vertices.resize(3);
    queue.indices = {0, 1, 2};
    struct Sink : DebugDrawSink {
        // Keeps the triangle count of each draw in call order, which is enough to identify the
        // record behind it.
        bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t count, const DebugVertex*, std::uint32_t) override
        {
            triangles.push_back(count);
            return true;
        }
        std::vector<std::uint32_t> triangles;
    } sink;
    SetDebugDrawSink(&sink);
    EXPECT_TRUE(DrawQueuedShadowVolumes());
    SetDebugDrawSink(nullptr);
    queue.suppressStencil = false;

    // Two passes without two-sided stencil, last record first in each.
    ASSERT_EQ(sink.triangles.size(), 6u);
    // Three records over two passes give the 6 draws. Each pass runs backwards, so index 0 is the
    // second volume, index 1 the first and index 2 the earlier record with its 3 / 3 = 1 triangle;
    // indices 3 to 5 belong to the second pass.
    EXPECT_EQ(sink.triangles[0], second.indexCount / 3);
    EXPECT_EQ(sink.triangles[2], 1u);
    EXPECT_TRUE(GetFrameShadowVolumes().Batches().empty());
    EXPECT_TRUE(GetFrameShadowVolumes().Vertices().empty());
    EXPECT_TRUE(queue.records.empty());
}

// An entity whose volume query is recorded; it queues when asked.
class VolumeCaster final : public TestSceneObject {
public:
    using TestSceneObject::TestSceneObject;
    // Records the query before deciding whether to build, so a test can tell an entity that was
    // never asked from one that was asked and built nothing. The volume uses a fixed light vector,
    // not the one passed in, so the recorded arguments alone show what the caller supplied.
    bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float*) override
    {
        asked.push_back({lightPosition, range});
        if (!queues) return false;
        const shadowtest::EdgeMesh cube = shadowtest::Cube();
        const ShadowVolumeCaster caster{cube.View(), Matrix4::Identity(), {1, 1, 1}, 0};
        return GetFrameShadowVolumes().Add(caster, {1, 1, 1, 1}, {10, 0, 0}, 0.0f, 0.0f, 1000.0f, false);
    }
    std::vector<std::pair<Vec3, float>> asked;
    bool queues = true;
};

// An entity is in view when its stamp for the current view index equals the current cull frame:
// with view 1 and frame 42, inView matches and outOfView with 41 does not. The cell carries 42 too
// and is left out because of its kind, and the null entry must be skipped without being
// dereferenced.
TEST_F(StencilShadowPassTest, preparedVolumesComeFromEntitiesInViewForTheKeyLight)
{
    GetFrameShadowVolumes().Clear();
    SceneRenderFrame& frame = GetSceneRenderFrame();
    // The frame is a shared global, so a full copy is kept and written back at the end; otherwise
    // keyLight would go on pointing at the local sun.
    const SceneRenderFrame saved = frame;
    SceneLightDescription sun;
    sun.type = SceneLightDescription::Directional;
    sun.light.direction = {0.0f, 0.0f, -1.0f};
    frame.viewIndex = 1;
    frame.cullFrame = 42;
    VolumeCaster inView, outOfView, cell(SceneObject::KindCell);
    inView.viewStamp[1] = 42;
    outOfView.viewStamp[1] = 41;
    cell.viewStamp[1] = 42;
    Buffer<SceneObject*> objects;
    for (SceneObject* o : {static_cast<SceneObject*>(&inView), static_cast<SceneObject*>(&outOfView),
                           static_cast<SceneObject*>(&cell), static_cast<SceneObject*>(nullptr)})
        objects.Add(o);

    // Without a key light nothing is asked or drawn.
    frame.keyLight = nullptr;
    EXPECT_FALSE(PrepareStencilShadows(objects));
    EXPECT_TRUE(inView.asked.empty());

    // Accepts each draw without recording it, since this test cares about the return value and the
    // stencil flag, not the geometry.
    struct Sink : DebugDrawSink {
        bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
        {
            return true;
        }
    } sink;
    SetDebugDrawSink(&sink);
    frame.keyLight = &sun;
    SceneStencilWritten() = false;
    EXPECT_TRUE(PrepareStencilShadows(objects));
    ASSERT_EQ(inView.asked.size(), 1u);
    // The query gets the negated light direction, (0, 0, -1) becoming (0, 0, 1), together with
    // range 0, which selects the directional builder.
    EXPECT_EQ(inView.asked[0].first, (Vec3{0.0f, 0.0f, 1.0f})) << "toward the sun";
    EXPECT_EQ(inView.asked[0].second, 0.0f);
    EXPECT_TRUE(outOfView.asked.empty());
    EXPECT_TRUE(cell.asked.empty());
    EXPECT_TRUE(SceneStencilWritten());
    // The queued volume has been consumed by the draw, so the next call starts from an empty
    // queue.
    EXPECT_TRUE(GetFrameShadowVolumes().Batches().empty());

    // An entity that builds no volume draws nothing and leaves the stencil flag alone.
    inView.queues = false;
    // Reset because the successful call above set it; without this the check below could not tell
    // whether the second call touched it.
    SceneStencilWritten() = false;
    EXPECT_FALSE(PrepareStencilShadows(objects));
    EXPECT_FALSE(SceneStencilWritten());
    SetDebugDrawSink(nullptr);
    frame = saved;
}

} // namespace
