// The shared particle buffers and the particle passes: the index patterns, set-up and
// teardown, the pass order, the distance fade, the two batches of a placement and the
// handed-over systems that are no longer drawn.
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

// Keeps a copy of each batch, so a test can examine the batches after the draw call has returned.
class RecordingTarget final : public ParticleDrawTarget {
public:
    bool DrawBatch(const ParticleBatch& batch) override
    {
        batches.push_back(batch);
        return true;
    }
    std::vector<ParticleBatch> batches;
};

class ParticleDrawTest : public ::testing::Test {
protected:
    // Placed uses the same number as the device frame counter, which makes its placements belong
    // to the current frame.
    static constexpr std::uint32_t kFrame = 7;
    void SetUp() override
    {
        ResetParticleRegistries();
        ResetSceneTransformState();
        GetSceneCameraParameters().current = Position();
        // Init returns false when the buffers already exist, so buffers left over from an earlier
        // test would stop this one here.
        ASSERT_TRUE(ParticleRenderBuffers::Init());
        ParticleRenderBuffers::SetDrawTarget(&target);
        DeviceFrameCounter() = kFrame;
        FrameTimeSeconds = 1.0;
        FrameTimerSeconds = 1.0;
    }
    void TearDown() override
    {
        // The systems go first, while the buffers and registries still exist.
        for (PSDescParticleSystem* s : systems)
            s->Release();
        // The global pointer would otherwise outlive target, which is a member of the fixture.
        ParticleRenderBuffers::SetDrawTarget(nullptr);
        ParticleRenderBuffers::Shutdown();
        ShutdownParticleRegistries();
        FrameTimeSeconds = FrameTimerSeconds = 0.0;
        DeviceFrameCounter() = 0;
    }
    // A registered system with one emitter of each given shape, each holding particles,
    // placed this frame at distance from the camera.
    PSDescParticleSystem* Placed(std::uint32_t material, std::int32_t priority, float distance,
                                 std::vector<std::int32_t> shapes = {2})
    {
        auto& desc = descs.emplace_back();
        desc.Material = material;
        desc.SortingPriority = priority;
        // Full opacity up to 50 units and nothing drawn past 100; the fade test relies on these
        // two numbers.
        desc.StartFade = 50.0f;
        desc.StopFade = 100.0f;
        desc.FastForward = 0.0f;
        for (std::int32_t shape : shapes) {
            PEmitterDesc& e = desc.Emitters.emplace_back();
            e.ParticleShape = shape;
            e.BirthRate = 0.01f;
            e.BlastCount = 3.0f;
            e.Lifespan = Waveform::WaveformConstant(100.0f);
            e.Keyframes.push_back({});
        }
        auto* system = new PSDescParticleSystem();
        // The system points into descs, whose deque keeps earlier elements in place when more are
        // added.
        system->desc = &desc;
        system->CreateEmitters();
        // The system is 1.0 - 0.995 = 0.005 s old at the frame time, half a BirthRate, so its
        // particles are few and far from the end of their 100 s life.
        system->creationTime = 0.995;
        system->registrationNumber = Register(system);
        ParticlePlacement at;
        at.second.frame.origin = {distance, 0.0f, 0.0f};
        system->Place(kFrame, at, nullptr, nullptr);
        // The list keeps the creation reference for TearDown. A test that gives the reference away
        // must take the system out of it.
        systems.push_back(system);
        return system;
    }
    RecordingTarget target;
    std::deque<PSDesc> descs; // stable addresses
    std::vector<PSDescParticleSystem*> systems;
};

TEST(ParticleBufferPatternTest, indexPatternsMakeQuadsReversedQuadsAndRibbons)
{
    std::vector<std::uint16_t> quads(ParticleRenderBuffers::kQuadIndices);
    ParticleRenderBuffers::WriteQuadPattern(quads.data());
    // Each quad takes six indices, so entries 6 to 11 are the second quad, vertices 4 to 7, split
    // along the edge 4-6.
    EXPECT_EQ((std::vector<std::uint16_t>{4, 5, 6, 4, 6, 7}),
              std::vector<std::uint16_t>(quads.begin() + 6, quads.begin() + 12));
    EXPECT_EQ(0u, quads[ParticleRenderBuffers::kTriangleStart]);
    EXPECT_EQ(24575u, quads.back()) << "the sequential part for plain triangles";
    std::vector<std::uint16_t> reversed(ParticleRenderBuffers::kPatternIndices);
    ParticleRenderBuffers::WriteReversedQuadPattern(reversed.data());
    // Here the second quad is split along 5-6 instead of 4-6, and its first triangle runs
    // backwards.
    EXPECT_EQ((std::vector<std::uint16_t>{6, 5, 4, 5, 6, 7}),
              std::vector<std::uint16_t>(reversed.begin() + 6, reversed.begin() + 12));
    std::vector<std::uint16_t> strips(ParticleRenderBuffers::kPatternIndices);
    ParticleRenderBuffers::WriteStripPattern(strips.data());
    // These two triangles cover vertices 1 to 3 and 2 to 4. They share the edge 2-3, so the ribbon
    // moves on by one vertex per triangle.
    EXPECT_EQ((std::vector<std::uint16_t>{1, 3, 2, 3, 4, 2}),
              std::vector<std::uint16_t>(strips.begin() + 6, strips.begin() + 12));
}

TEST_F(ParticleDrawTest, initTwiceDoesNothingAndShutdownLeavesHoldersTheirSystems)
{
    EXPECT_FALSE(ParticleRenderBuffers::Init());
    ASSERT_NE(nullptr, ParticleRenderBuffers::GetVertexBuffer());
    EXPECT_EQ(ParticleRenderBuffers::kVertices, ParticleRenderBuffers::GetVertexBuffer()->GetCapacity());
    PSDescParticleSystem* held = Placed(54, 0, 1.0f);
    // A second reference, standing for a holder outside the fixture; the fixture's own stays in
    // systems.
    held->AddRef();
    const std::int32_t references = held->GetRefCount();
    ParticleRenderBuffers::Shutdown();
    // The holder's system is neither released nor unregistered; it draws nothing now.
    EXPECT_EQ(references, held->GetRefCount());
    EXPECT_EQ(1u, GetParticleRegistry().systems.size());
    // The draw target is still set, so the empty batch list shows that the draw stops for lack of
    // buffers.
    held->Draw();
    EXPECT_TRUE(target.batches.empty());
    held->Release();
    EXPECT_TRUE(ParticleRenderBuffers::Init());
}

TEST_F(ParticleDrawTest, higherPrioritiesAreDrawnFirst)
{
    Placed(101, 1, 1.0f);
    Placed(105, 5, 1.0f);
    Placed(111, 1, 1.0f);
    // Each system has one quad emitter and so gives one batch, which is why the returned count
    // equals the number of batches.
    EXPECT_EQ(3u, DrawParticlePass(false));
    ASSERT_EQ(3u, target.batches.size());
    // Priority 5 first; of equal priorities the pass walks the live list from its end.
    EXPECT_EQ(105u, target.batches[0].material);
    EXPECT_EQ(101u, target.batches[1].material);
    EXPECT_EQ(111u, target.batches[2].material);
    // The pass consumed the frame's placements, and the video-post pass has none.
    EXPECT_EQ(0u, DrawParticlePass(false));
    EXPECT_EQ(0u, DrawParticlePass(true));
}

TEST_F(ParticleDrawTest, distanceFadesBetweenStartAndStopFade)
{
    struct Case {
        float distance;
        bool drawn;
        float alpha;
    };
    // Alpha falls linearly between the two distances: (100 - 75) / (100 - 50) = 0.5 at 75 units.
    for (const Case& c : {Case{10.0f, true, 1.0f}, Case{75.0f, true, 0.5f}, Case{101.0f, false, 0.0f}}) {
        target.batches.clear();
        PSDescParticleSystem* s = Placed(54, 0, c.distance);
        // Draw is called on this system directly, so the systems registered in earlier turns add
        // no batches.
        EXPECT_EQ(c.drawn, s->Draw()) << c.distance;
        ASSERT_EQ(c.drawn ? 1u : 0u, target.batches.size()) << c.distance;
        if (c.drawn) {
            EXPECT_FLOAT_EQ(c.alpha, target.batches[0].tint[3]) << c.distance;
        }
        // Not drawn: paused until a placement is drawn again.
        EXPECT_EQ(!c.drawn, s->paused) << c.distance;
    }
    // The fade measures from the viewer, which the camera made current moves.
    SceneCamera camera;
    camera.worldPosition.frame.origin = {50.0f, 0.0f, 0.0f};
    ApplySceneCamera(camera, 1.0f);
    EXPECT_FLOAT_EQ(50.0f, GetSceneTransformState().viewerPosition.frame.origin.x);
    target.batches.clear();
    // The distance is 125 - 50 = 75, so alpha is 0.5 again. Measured from the origin it would lie
    // past 100 and not be drawn.
    PSDescParticleSystem* s = Placed(54, 0, 125.0f);
    EXPECT_TRUE(s->Draw());
    ASSERT_EQ(1u, target.batches.size());
    EXPECT_FLOAT_EQ(0.5f, target.batches[0].tint[3]) << "75 from the viewer";
}

TEST_F(ParticleDrawTest, aPlacementDrawsQuadsThenTrianglesFromTheSequentialIndices)
{
    // Shape 2 gives quads and shape 1 plain triangles. Both share one vertex fill, but they need
    // separate batches because their index patterns differ.
    PSDescParticleSystem* s = Placed(54, 0, 1.0f, {2, 1});
    ASSERT_TRUE(s->Draw());
    ASSERT_EQ(2u, target.batches.size());
    const std::uint32_t quadVertices = s->quadVertices;
    ASSERT_GT(quadVertices, 0u);
    EXPECT_EQ(0u, target.batches[0].startIndex);
    EXPECT_EQ(quadVertices / 2, target.batches[0].primitiveCount);
    EXPECT_EQ(ParticleRenderBuffers::kTriangleStart, target.batches[1].startIndex);
    // The triangle vertices begin where the quads end. firstVertex carries that offset, so the
    // sequential indices can start from 0.
    EXPECT_EQ(quadVertices, target.batches[1].firstVertex);
    EXPECT_EQ((s->verticesWritten - quadVertices) / 3, target.batches[1].primitiveCount);
    EXPECT_EQ(ParticleRenderBuffers::GetQuadIndices(), target.batches[1].indices);
    // Without a material nothing is drawn.
    target.batches.clear();
    // Material 0 counts as no material.
    PSDescParticleSystem* bare = Placed(0, 0, 1.0f);
    EXPECT_FALSE(bare->Draw());
    EXPECT_TRUE(target.batches.empty());
}

TEST_F(ParticleDrawTest, aHandedOverSystemStoppedSevenSecondsAgoIsNotDrawn)
{
    PSDescParticleSystem* s = Placed(54, 0, 1.0f);
    systems.clear(); // the die-out list takes the reference over
    GetParticleFactory().HandOver(nullptr, s, ParticlePlacement());
    // With the system out of the registry, the die-out list is what the pass still finds it
    // through.
    UnregisterParticleSystem(s);
    std::vector<ParticleSystem*> pass;
    CollectParticlePass(false, kFrame, 1.0, pass);
    ASSERT_EQ(1u, pass.size()) << "the die-out list's system is drawn while it lingers";
    s->Stop(1.0);
    // At 8.0 the stop lies 8 - 1 = 7 s back. The vector still holds the first result, so finding
    // it empty also shows that the call drops old contents.
    CollectParticlePass(false, kFrame, 8.0, pass);
    EXPECT_TRUE(pass.empty());
}

} // namespace
