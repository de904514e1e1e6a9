/*
 * Tests the mesh combining queue with a device that draws nothing and records the targets,
 * viewports and clears it is given. Small jobs count their steps to show when the queue runs,
 * keeps and drops them. The capture tests compare the recorded calls and the device state before
 * and after a capture, which has to leave the frame as it found it. The last test covers the
 * program-wide queue, which can start only while a device exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"

namespace {

// Release only counts and never deletes, so a surface can live on the stack or inside a texture.
// The count starts at 1 for the owner, and a surface must not be used after its owner is gone,
// whatever the count says.
class CountedSurface final : public SurfacePort {
public:
    explicit CountedSurface(std::uint32_t size) : m_size(size) {}
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    std::uint32_t GetWidth() const override { return m_size; }
    std::uint32_t GetHeight() const override { return m_size; }
    std::uint32_t references = 1;

private:
    std::uint32_t m_size;
};

// A texture the device can render into: it hands out one surface.
class TargetTexture final : public RenderTexture {
public:
    // Setting uploads to false is how a test makes binding this texture fail.
    bool Upload() override { return uploads; }
    SurfacePort* GetSurfaceLevel(std::uint32_t) override
    {
        // The caller receives a reference of its own and has to release it.
        surface.AddRef();
        return &surface;
    }
    bool uploads = true;
    CountedSurface surface{128};
};

struct ClearCall {
    std::uint32_t flags;
    std::array<float, 4> colour;
    float depth;
};

// Overrides what RenderDevice leaves to a real device. Creation calls return null and drawing
// calls report success, so code under test runs through without a graphics device.
class MeshCombiningRecordingDevice final : public RenderDevice {
public:
    int GetCoreType() override { return 1; }
    std::uint32_t GetAvailableTextureMemory() override { return 0; }
    bool SetRenderTargets(SurfacePort* colour, SurfacePort*, SurfacePort*) override
    {
        targets.push_back(colour);
        return true;
    }
    void SetFillMode(std::uint32_t) override {}
    void SetColorWriteMask(std::uint32_t) override {}
    bool DrawPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t) override { return true; }
    bool DrawIndexedPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t, IndexBuffer&, std::uint32_t,
                              std::uint32_t) override
    {
        return true;
    }
    bool SetDisplayGamma(float, float, float) override { return true; }
    void UnbindTextures() override {}
    bool IsDirect3D10Or11() override { return false; }
    SurfacePort* CreateSurface() override { return nullptr; }
    // Without a makeTexture function the device behaves like one that cannot create textures.
    TexturePort* CreateTexture() override { return makeTexture ? makeTexture() : nullptr; }
    IndexBuffer* CreateIndexBuffer() override { return nullptr; }
    VertexBuffer* CreateVertexBuffer() override { return nullptr; }
    Shader* CreateShader() override { return nullptr; }
    bool SupportsQuery(std::uint32_t) override { return false; }
    LibraryBuffer* CreateLibraryBuffer(const LibraryBufferDescription&) override { return nullptr; }
    ShaderDataBlock* CreateShaderDataBlock() override { return nullptr; }
    void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t, bool, bool) override
    {
        clears.push_back({flags, colour, depth});
    }
    void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                     bool fromSize) override
    {
        viewports.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width, height});
        // The base class still has to see the call: it keeps the current viewport that GetViewport
        // returns, which the capture test compares afterwards.
        RenderDevice::SetViewport(x, y, width, height, fromSize);
    }
    bool IsRenderTargetVFlipped() override { return flipped; }

    std::function<TexturePort*()> makeTexture;
    std::vector<SurfacePort*> targets;
    std::vector<ClearCall> clears;
    std::vector<RenderRect> viewports;
    bool flipped = false;
};

// Reports done on the step that brings the remaining count to 0 or below: Job(1) finishes on its
// first run, Job(3) on its third. Tests keep jobs on the stack while the queue stores pointers, so
// a job has to finish or be removed before it goes out of scope.
class Job final : public MeshCombineJob {
public:
    explicit Job(int stepsUntilDone) : m_left(stepsUntilDone) {}
    void RunCombineJob(bool& done) override
    {
        ++runs;
        // The hook runs in the middle of the step, before done is set, so a test can change the
        // queue while RunJobs is still going through it.
        if (onRun) onRun();
        done = --m_left <= 0;
    }
    int runs = 0;
    std::function<void()> onRun;

private:
    int m_left;
};

// Appending a job that is already queued, or null, is ignored and not counted, so four calls give
// 2 appended. The steps add up to 1 for the quick job and 3 for the slow one; the fourth RunJobs
// finds an empty queue and adds none.
TEST(MeshCombiningQueue, jobsRunEachCallUntilTheyReportDoneAndAreQueuedOnce)
{
    SceneMeshCombiningQueue queue(nullptr);
    Job quick(1), slow(3);
    queue.Append(&quick);
    queue.Append(&slow);
    queue.Append(&quick);
    queue.Append(nullptr);
    EXPECT_EQ(2u, queue.QueuedCount());
    queue.RunJobs();
    EXPECT_EQ(1u, queue.QueuedCount()) << "the quick job is done after one step";
    queue.RunJobs();
    queue.RunJobs();
    queue.RunJobs();
    EXPECT_EQ(1, quick.runs);
    EXPECT_EQ(3, slow.runs);
    EXPECT_EQ(0u, queue.QueuedCount());
    EXPECT_EQ(2u, queue.Counts().appended);
    EXPECT_EQ(4u, queue.Counts().steps);
    EXPECT_EQ(2u, queue.Counts().finished);
}

// Once Remove returns, the caller may destroy its job, so RunJobs must not reach it through a list
// it took beforehand. The first job wants 5 steps and so stays queued after its single run.
TEST(MeshCombiningQueue, aJobTakenOutWhileAnotherRunsIsNotRun)
{
    SceneMeshCombiningQueue queue(nullptr);
    Job first(5), second(5);
    first.onRun = [&] { queue.Remove(&second); };
    queue.Append(&first);
    queue.Append(&second);
    queue.RunJobs();
    EXPECT_EQ(1, first.runs);
    EXPECT_EQ(0, second.runs);
    EXPECT_EQ(1u, queue.QueuedCount());
    queue.Remove(&first);
    queue.Remove(&first); // absent: nothing happens
    EXPECT_EQ(0u, queue.QueuedCount());
}

TEST(MeshCombiningQueue, captureResourcesFollowTheDeviceAndItsLargestTexture)
{
    {
        SceneMeshCombiningQueue none(nullptr);
        EXPECT_FALSE(none.DeviceCanCombine());
        EXPECT_TRUE(none.CaptureSizes().empty());
        EXPECT_EQ(nullptr, none.CreateCaptureTexture(64));
    }
    MeshCombiningRecordingDevice device;
    {
        SceneMeshCombiningQueue withoutTargets(&device);
        EXPECT_FALSE(withoutTargets.HasCaptureResource(3)) << "the device renders into no texture";
    }
    // Capabilities and size limits are set before the next queue is built. With a largest texture
    // of 128, the capture sizes stop at 128.
    device.Capabilities().renderTargetTextures = true;
    device.Features().maxTextureWidth = device.Features().maxTextureHeight = 128;
    SceneMeshCombiningQueue queue(&device);
    EXPECT_EQ((std::vector<std::uint32_t>{64, 128}), queue.CaptureSizes());
    EXPECT_FALSE(queue.HasCaptureResource(1));
    EXPECT_FALSE(queue.HasCaptureResource(4));
    EXPECT_FALSE(queue.HasCaptureResource(99));
    EXPECT_FALSE(queue.DeviceCanCombine()) << "a fixed-function device draws no combined material";
    // Raised after the queue was built, yet the answer changes: DeviceCanCombine looks at the
    // device when asked and keeps no earlier result. The same holds for the flipped flag below.
    device.Features().pixelShaderLevel = 1;
    EXPECT_TRUE(queue.DeviceCanCombine());
    EXPECT_TRUE(queue.TextureRowsFromTop());
    device.flipped = true;
    EXPECT_FALSE(queue.TextureRowsFromTop());
}

// Creation fails with null when the device returns no texture. Otherwise the size comes from the
// argument and the format from the device's capabilities, here 21.
TEST(MeshCombiningQueue, captureTexturesAreTheDevicesOwnRenderTargets)
{
    MeshCombiningRecordingDevice device;
    device.Capabilities().renderTargetTextures = true;
    device.Capabilities().renderTargetFormat = 21;
    SceneMeshCombiningQueue queue(&device);
    EXPECT_EQ(nullptr, queue.CreateCaptureTexture(64)) << "the device makes none";
    device.makeTexture = [] { return new TargetTexture(); };
    RenderTexture* texture = queue.CreateCaptureTexture(64);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(64u, texture->GetWidth());
    EXPECT_EQ(64u, texture->GetHeight());
    EXPECT_EQ(1u, texture->GetMips());
    EXPECT_EQ(21u, texture->GetFormat());
    // Only the render target bit is compared, so other usage bits may be set as well.
    EXPECT_EQ(RenderTexture::kUsageRenderTarget, texture->GetUsage() & RenderTexture::kUsageRenderTarget);
    texture->Release();
}

// The depth range is 0 to 1, while the two screen axes run from -1 to 1.
TEST(MeshCombiningQueue, theProjectionMapsTheBoundsOntoTheViewVolume)
{
    CaptureView view;
    view.left = -2.0f;
    view.right = 2.0f;
    view.bottom = 0.0f;
    view.top = 4.0f;
    view.nearY = -101.0f;
    view.farY = 101.0f;
    const std::array<float, 16> m = CaptureProjection(view);
    // Multiplies a row vector by the matrix, so the offsets are in elements 12 to 14. There is no
    // division by w, which a projection without perspective does not need.
    auto project = [&](float x, float y, float z) {
        return std::array<float, 3>{x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                                    x * m[2] + y * m[6] + z * m[10] + m[14]};
    };
    // The two opposite corners of the bounds. Here x spans 4 units, so its scale is 2 / 4 = 0.5
    // and -2 lands on -1; y spans 202 units and is mapped to 0 to 1, so y = 0 would land on depth
    // 0.5.
    const auto low = project(-2.0f, -101.0f, 0.0f);
    const auto high = project(2.0f, 101.0f, 4.0f);
    EXPECT_FLOAT_EQ(-1.0f, low[0]);
    EXPECT_FLOAT_EQ(-1.0f, low[1]);
    EXPECT_FLOAT_EQ(0.0f, low[2]);
    EXPECT_FLOAT_EQ(1.0f, high[0]);
    EXPECT_FLOAT_EQ(1.0f, high[1]) << "z is the vertical";
    EXPECT_FLOAT_EQ(1.0f, high[2]) << "y is the depth";
    view.right = view.left;
    EXPECT_FLOAT_EQ(1.0f, CaptureProjection(view)[0]) << "an empty range gives the identity, not a division by 0";
}

// Gives the device a target, viewport, world matrix and fog that all differ from what a capture
// sets, so that a value not put back shows up in the comparisons at the end.
TEST(MeshCombiningQueue, aCaptureClearsOncePerPassDrawsBothHalvesAndPutsTheFrameBack)
{
    MeshCombiningRecordingDevice device;
    device.Capabilities().renderTargetTextures = true;
    CountedSurface backBuffer(800);
    device.BindRenderTargets(&backBuffer, nullptr, nullptr);
    device.SetViewport(10, 20, 300, 200, false);
    const std::array<float, 16> world{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    device.SetWorldMatrix(world.data());
    device.SetDistanceFog({1, 0, 0, 1}, 5.0f, 50.0f);
    // Drops the records of the setup calls, so that the first and last target below belong to the
    // capture itself.
    device.targets.clear();
    device.viewports.clear();
    SceneMeshCombiningQueue queue(&device);

    TargetTexture target;
    ASSERT_TRUE(target.Init2D(128, 128, 1, 21, RenderTexture::kUsageRenderTarget));
    std::array<CaptureView, 4> views{};
    // Views 0 and 1 are the left and right halves of the first pass, views 2 and 3 those of the
    // second. The clear flags differ by pass, 13 and then 12, which lets the test tell the two
    // clears apart.
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i].clearFlags = i < 2 ? 13 : 12;
        views[i].clearColour[0] = 0.5f;
        views[i].viewportX = i % 2 == 0 ? 0 : 64;
        views[i].viewportWidth = 64;
        views[i].viewportHeight = 128;
        views[i].left = -1.0f, views[i].right = 1.0f, views[i].top = 1.0f, views[i].farY = 1.0f;
    }
    ASSERT_EQ(S_OK, queue.RenderCapture(&target, views, {}, -1));

    // Four views but two clears: a clear for the right half as well would wipe the left half if it
    // covered the whole target.
    ASSERT_EQ(2u, device.clears.size());
    EXPECT_EQ(13u, device.clears[0].flags);
    EXPECT_EQ(12u, device.clears[1].flags);
    ASSERT_GE(device.targets.size(), 2u);
    EXPECT_EQ(&target.surface, device.targets.front());
    EXPECT_EQ(&backBuffer, device.targets.back()) << "the frame's target is bound again";
    // Binding the target sets the full viewport; each view then sets its half.
    std::vector<std::uint32_t> halves;
    // Width 64 picks out the half viewports. The full one of 128 and the restored one of 300 are
    // left out.
    for (const RenderRect& rect : device.viewports)
        if (rect.width == 64) halves.push_back(static_cast<std::uint32_t>(rect.x));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 64, 0, 64}), halves);
    EXPECT_EQ(10, device.GetViewport().x);
    EXPECT_EQ(300u, device.GetViewport().width);
    EXPECT_EQ(world, device.Transforms().World());
    EXPECT_FLOAT_EQ(5.0f, device.GetObjectLighting().Fog().nearDistance) << "the frame's fog is put back";
    EXPECT_FALSE(device.IsInFrame()) << "the scene opened for the capture is closed again";
    EXPECT_EQ(1u, queue.Counts().captures);
    // The device is declared before the back buffer and so outlives it; unbinding here keeps it
    // from holding a surface that is gone.
    device.BindRenderTargets(nullptr, nullptr, nullptr);
}

// Failure has to come before the first clear, and a failed capture is not counted. A null target
// gives the same result as one that does not upload.
TEST(MeshCombiningQueue, aTargetThatCannotBeBoundFailsTheCapture)
{
    MeshCombiningRecordingDevice device;
    SceneMeshCombiningQueue queue(&device);
    TargetTexture target;
    target.uploads = false;
    EXPECT_EQ(E_FAIL, queue.RenderCapture(&target, {}, {}, -1));
    EXPECT_EQ(E_FAIL, queue.RenderCapture(nullptr, {}, {}, -1));
    EXPECT_TRUE(device.clears.empty());
    EXPECT_EQ(0u, queue.Counts().captures);
}

// StartMeshCombiningQueue takes no device argument; it succeeds once a device object has been
// constructed. The queue is stopped inside the block, while that device is still alive, and both
// getters must then return null.
TEST(MeshCombiningQueue, theProgramQueueIsInstalledWithADeviceAndRemovedAtShutdown)
{
    EXPECT_FALSE(StartMeshCombiningQueue()) << "no device";
    EXPECT_EQ(nullptr, GetMeshCombiningQueue());
    {
        MeshCombiningRecordingDevice device;
        ASSERT_TRUE(StartMeshCombiningQueue());
        EXPECT_EQ(GetSceneMeshCombiningQueue(), GetMeshCombiningQueue());
        Job job(1);
        GetMeshCombiningQueue()->Append(&job);
        RunMeshCombiningQueue();
        EXPECT_EQ(1, job.runs);
        StopMeshCombiningQueue();
    }
    EXPECT_EQ(nullptr, GetMeshCombiningQueue());
    EXPECT_EQ(nullptr, GetSceneMeshCombiningQueue());
    RunMeshCombiningQueue(); // nothing to run
}

} // namespace
