/*
 * Keeps the list of pending mesh-combine jobs, steps them when the scene asks, and gives them what
 * they need of the device: size support, capture textures and the capture draw. A job enters
 * through Append, is stepped by RunJobs and leaves when it reports done or is removed. Models
 * reach the queue through one installed pointer, while the free functions at the end own the
 * scene's instance, so RunMeshCombiningQueue does nothing until StartMeshCombiningQueue has
 * succeeded. RenderCapture relies on a scoped saver to put targets, viewport, transforms and
 * lighting back.
 */
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"

#include <algorithm>
#include <memory>

#include "engine/client/render/core/ObjectLighting.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "platform/kernel/Clock.h"

namespace {

// Borrowed pointer to the installed queue. It can name a queue other than the one g_sceneQueue
// owns, so the two are compared before it is cleared.
MeshCombiningQueue* g_queue = nullptr;
std::unique_ptr<SceneMeshCombiningQueue> g_sceneQueue;

constexpr std::uint32_t kDirect3D9Core = 1;
// The capture's own light and fog: a flat grey ambient and fog far beyond the model.
constexpr float kCaptureAmbient = 0.5f;
constexpr float kCaptureFogStart = 1000.0f;
constexpr float kCaptureFogEnd = 2000.0f;
const std::array<float, 4> kDefaultFogColour{0.5f, 0.5f, 0.5f, 1.0f};

std::array<float, 16> Identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void ReleaseSurface(SurfacePort*& surface)
{
    if (surface != nullptr) surface->Release();
    surface = nullptr;
}

// What a capture changes on the device, put back whatever the capture did.
class SavedCaptureState {
public:
    // Copies the device's current values, so it must be constructed before the first device change
    // of a capture.
    explicit SavedCaptureState(RenderDevice& device)
        : m_device(device), m_viewport(device.GetViewport()), m_world(device.Transforms().World()),
          m_view(device.Transforms().View()), m_projection(device.Transforms().Projection()),
          m_lighting(device.GetObjectLighting()), m_scene(device.SceneParameters())
    {
        for (std::uint32_t i = 0; i < 3; ++i) {
            m_targets[i] = device.GetBoundTarget(i);
            // The extra reference keeps a saved target alive while the capture has others bound.
            // An empty slot stays null and is bound back as null.
            if (m_targets[i] != nullptr) m_targets[i]->AddRef();
        }
    }
    ~SavedCaptureState()
    {
        m_device.BindRenderTargets(m_targets[0], m_targets[1], m_targets[2]);
        // The saved references are dropped only after the targets are bound again.
        for (SurfacePort*& target : m_targets)
            ReleaseSurface(target);
        // Direct3D 9 resets the viewport when a render target is set, so the saved rectangle has
        // to follow the targets.
        m_device.SetViewportRect(m_viewport, false);
        m_device.SetWorldMatrix(m_world.data());
        m_device.SetViewMatrix(m_view.data());
        m_device.SetProjectionMatrix(m_projection.data());
        m_device.RestoreObjectLighting(m_lighting);
        m_device.SetSunLight(m_scene.sunDirection, m_scene.sunColourA, m_scene.sunColourB);
    }
    // A copy would restore the device twice and release the same target references twice.
    SavedCaptureState(const SavedCaptureState&) = delete;
    SavedCaptureState& operator=(const SavedCaptureState&) = delete;

private:
    RenderDevice& m_device;
    std::array<SurfacePort*, 3> m_targets{};
    RenderRect m_viewport;
    RenderMatrix m_world, m_view, m_projection;
    ObjectLighting m_lighting;
    DeviceSceneParameters m_scene;
};

// Maps a requested level to one the mesh has, falling back to the last: with three levels, -1 and
// 5 both give 2, and 1 stays 1. A mesh without levels gives 0.
std::uint32_t DrawLevelOf(const RenderMesh& mesh, std::int32_t level)
{
    const auto levels = static_cast<std::int32_t>(mesh.detailLevels.size());
    if (levels == 0) return 0;
    return static_cast<std::uint32_t>(level < 0 || level >= levels ? levels - 1 : level);
}

} // namespace

MeshCombiningQueue* GetMeshCombiningQueue() noexcept
{
    return g_queue;
}

void SetMeshCombiningQueue(MeshCombiningQueue* queue) noexcept
{
    g_queue = queue;
}

// Maps x and z to -1..1 and y to 0..1. For left 0 and right 4 the scale is 0.5 and the offset -1,
// so x = 0 lands on -1 and x = 4 on 1. For nearY -1 and farY 3 both depth terms are 0.25, so y =
// -1 gives 0 and y = 3 gives 1.
std::array<float, 16> CaptureProjection(const CaptureView& view) noexcept
{
    std::array<float, 16> m{};
    const float width = view.right - view.left;
    const float height = view.top - view.bottom;
    const float depth = view.farY - view.nearY;
    // An empty range would divide by zero below, so such a view gets the identity instead.
    if (width == 0.0f || height == 0.0f || depth == 0.0f) return Identity();
    // Rows are the coefficients of x, y, z and 1: x spreads across, z goes up, y goes in.
    m[0] = 2.0f / width;
    m[6] = 1.0f / depth;
    m[9] = 2.0f / height;
    m[12] = -(view.right + view.left) / width;
    m[13] = -(view.top + view.bottom) / height;
    m[14] = -view.nearY / depth;
    m[15] = 1.0f;
    return m;
}

SceneMeshCombiningQueue::SceneMeshCombiningQueue(RenderDevice* device) : m_device(device)
{
    if (m_device == nullptr || !m_device->Capabilities().renderTargetTextures) return;
    // The smaller limit counts because capture textures are square. A limit of 0 is taken as no
    // limit; a limit of 128 enables indices 2 and 3 (64 and 128) and leaves 4 (256) off.
    const std::uint32_t widest = std::min(m_device->Features().maxTextureWidth, m_device->Features().maxTextureHeight);
    for (std::uint32_t index = kFirstSizeIndex; index <= kLastSizeIndex; ++index)
        m_capture[index] = widest == 0 || SizeOfIndex(index) <= widest;
}

SceneMeshCombiningQueue::~SceneMeshCombiningQueue()
{
    // Keeps GetMeshCombiningQueue from returning a destroyed queue, and leaves another installed
    // queue alone.
    if (g_queue == this) g_queue = nullptr;
}

// The queue stores the bare pointer and does not own the job, so a job must be removed before it
// is destroyed.
void SceneMeshCombiningQueue::Append(MeshCombineJob* job)
{
    if (job == nullptr || std::find(m_jobs.begin(), m_jobs.end(), job) != m_jobs.end()) return;
    m_jobs.push_back(job);
    ++m_counts.appended;
}

// Erasing keeps the order of the remaining jobs; a job that is not queued is ignored.
void SceneMeshCombiningQueue::Remove(MeshCombineJob* job)
{
    const auto found = std::find(m_jobs.begin(), m_jobs.end(), job);
    if (found != m_jobs.end()) m_jobs.erase(found);
}

void SceneMeshCombiningQueue::RunJobs()
{
    // A job's step can release the model (and take other jobs out): run a snapshot and skip
    // whatever left the queue in the meantime.
    const std::vector<MeshCombineJob*> snapshot = m_jobs;
    for (MeshCombineJob* job : snapshot) {
        // Only the pointer value is compared, so a job destroyed after its removal is not touched.
        // If A removes B from the snapshot A, B, C, then B is skipped and C still runs. A job
        // appended during the loop waits for the next call.
        if (std::find(m_jobs.begin(), m_jobs.end(), job) == m_jobs.end()) continue;
        bool done = false;
        ++m_counts.steps;
        job->RunCombineJob(done);
        if (done) {
            ++m_counts.finished;
            // Does nothing if the job already took itself out during its step.
            Remove(job);
        }
    }
}

bool SceneMeshCombiningQueue::DeviceCanCombine() const
{
    // The capture renders into a texture, and the combined material is a shader material.
    return m_device != nullptr && m_device->Capabilities().renderTargetTextures && !m_device->IsFixedFunction();
}

bool SceneMeshCombiningQueue::HasCaptureResource(std::uint32_t sizeIndex) const
{
    // The bound is tested first because the table ends at index 4. Indices 0 and 1 exist but are
    // never enabled.
    return sizeIndex < m_capture.size() && m_capture[sizeIndex];
}

std::vector<std::uint32_t> SceneMeshCombiningQueue::CaptureSizes() const
{
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t index = kFirstSizeIndex; index <= kLastSizeIndex; ++index)
        if (m_capture[index]) sizes.push_back(SizeOfIndex(index));
    return sizes;
}

// On success the caller receives the texture's reference and must release it; each failure after
// creation releases it here.
RenderTexture* SceneMeshCombiningQueue::CreateCaptureTexture(std::uint32_t size)
{
    if (m_device == nullptr || size == 0) return nullptr;
    std::uint32_t usage = RenderTexture::kUsageRenderTarget;
    if (m_device->Features().autoMipMaps && static_cast<std::uint32_t>(m_device->GetCoreType()) == kDirect3D9Core)
        usage |= RenderTexture::kUsageGenerateMips;
    // The device's own texture class, the one it can render into.
    TexturePort* port = m_device->CreateTexture();
    if (port == nullptr) return nullptr;
    auto* texture = dynamic_cast<RenderTexture*>(port);
    if (texture == nullptr) {
        port->Release();
        return nullptr;
    }
    if (!texture->Init2D(size, size, 1, m_device->Capabilities().renderTargetFormat, usage)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

bool SceneMeshCombiningQueue::TextureRowsFromTop() const
{
    return m_device == nullptr || !m_device->IsRenderTargetVFlipped();
}

std::uint32_t SceneMeshCombiningQueue::CurrentTime() const
{
    return platform::GetTickCount();
}

HRESULT SceneMeshCombiningQueue::RenderCapture(RenderTexture* target, const std::array<CaptureView, 4>& views,
                                               const std::vector<RenderMesh*>& parts, std::int32_t level)
{
    // Failing here or at the bind below leaves the capture count unchanged.
    if (m_device == nullptr || target == nullptr) return E_FAIL;
    RenderDevice& device = *m_device;
    // Declared before the targets are bound, so it records the frame's own state. Its destructor
    // runs on each later return, after EndFrame on the successful path.
    SavedCaptureState saved(device);
    if (!device.BindRenderTargetTextures(target, nullptr, nullptr)) return E_FAIL;
    // A capture inside a running frame must not end that frame, so EndFrame is called only if
    // BeginFrame was called here.
    const bool openedScene = !device.IsInFrame();
    if (openedScene) device.BeginFrame();

    device.SetSunLight({0.0f, 0.0f, 0.0f}, {kCaptureAmbient, kCaptureAmbient, kCaptureAmbient}, {0.0f, 0.0f, 0.0f});
    device.SetDistanceFog(kDefaultFogColour, kCaptureFogStart, kCaptureFogEnd);
    device.ResetObjectLights();
    device.SetObjectLighting(nullptr, nullptr, nullptr);

    const std::uint32_t size = target->GetWidth();
    for (std::size_t i = 0; i < views.size(); ++i) {
        const CaptureView& view = views[i];
        // Each pass clears the whole texture once, before its first half.
        if (i % 2 == 0) {
            // Views 0 and 1 form the first pass, 2 and 3 the second. Only views 0 and 2 clear, so
            // the clear settings of views 1 and 3 are ignored; clearing there would wipe the half
            // just drawn.
            const std::array<float, 4> colour{view.clearColour[0], view.clearColour[1], view.clearColour[2],
                                              view.clearColour[3]};
            device.Clear(view.clearFlags, colour, view.clearColour[0], 0, true, false);
        }
        // A viewport height of 0 stands for the full height of the target.
        device.SetViewport(view.viewportX, 0, view.viewportWidth, view.viewportHeight != 0 ? view.viewportHeight : size,
                           false);
        std::array<float, 16> world = Identity();
        world[0] = world[5] = world[10] = view.worldScale;
        world[14] = view.worldOffsetZ;
        std::array<float, 16> turned = Identity();
        if (view.turned) turned[0] = turned[5] = -1.0f;
        device.SetWorldMatrix(world.data());
        device.SetViewMatrix(turned.data());
        device.SetProjectionMatrix(CaptureProjection(view).data());
        // Null parts are skipped, and the level is resolved per part because parts can have
        // different numbers of levels.
        for (RenderMesh* part : parts)
            if (part != nullptr) part->DrawLevel(DrawLevelOf(*part, level), nullptr, 0);
    }

    if (openedScene) device.EndFrame();
    ++m_counts.captures;
    return S_OK;
}

bool StartMeshCombiningQueue()
{
    // Any earlier scene queue goes first, so a restart begins with no jobs, and a false return
    // leaves no scene queue behind.
    StopMeshCombiningQueue();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    g_sceneQueue = std::make_unique<SceneMeshCombiningQueue>(device);
    SetMeshCombiningQueue(g_sceneQueue.get());
    return true;
}

void StopMeshCombiningQueue()
{
    // Uninstalls only the scene's own queue; one that somebody else installed stays in place.
    if (g_sceneQueue != nullptr && g_queue == g_sceneQueue.get()) SetMeshCombiningQueue(nullptr);
    g_sceneQueue.reset();
}

void RunMeshCombiningQueue()
{
    if (g_sceneQueue != nullptr) g_sceneQueue->RunJobs();
}

SceneMeshCombiningQueue* GetSceneMeshCombiningQueue() noexcept
{
    return g_sceneQueue.get();
}
