// MeshCombiningQueue: the scene's queue of mesh-combining jobs. A model that wants its posed
// parts merged into one mesh appends its job; the scene runs every queued job once a frame
// until the job reports that it is done. The queue also owns what the job needs of the
// device: one capture resource per combined-texture size, the render-target texture factory
// and the capture draw that renders a model from both sides into the two halves of its
// square texture.
//
// SceneMeshCombiningQueue is the scene's own queue over the current render device. The
// capture saves the device's targets, viewport, transforms and object lighting, and puts
// them back whatever the draw did, so a capture in the middle of a frame leaves the frame's
// state as it was. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Result.h"

class RenderDevice;
class RenderMesh;
class RenderTexture;

// One draw of the capture: the clear, the world scale and offset, the viewport and the
// orthographic ranges of the view.
struct CaptureView {
    std::uint32_t clearFlags = 0;
    float clearColour[4] = {};
    float worldScale = 1.0f; // diagonal of the world transform
    float worldOffsetZ = 0.0f;
    bool turned = false; // view turned 180 degrees about z (x and y negated)
    std::uint32_t viewportX = 0, viewportWidth = 0, viewportHeight = 0;
    float left = 0.0f, right = 0.0f; // x range of the projection
    float bottom = 0.0f, top = 0.0f; // z range (the vertical)
    float nearY = 0.0f, farY = 0.0f; // depth along y
};

// A model's combine job.
class MeshCombineJob {
public:
    // One step; done true takes the job out of the queue.
    virtual void RunCombineJob(bool& done) = 0;

protected:
    ~MeshCombineJob() = default;
};

// The queue as a model reaches it.
class MeshCombiningQueue {
public:
    virtual ~MeshCombiningQueue() = default;
    virtual void Append(MeshCombineJob* job) = 0;
    virtual void Remove(MeshCombineJob* job) = 0;
    // Both device capabilities mesh combining needs.
    virtual bool DeviceCanCombine() const = 0;
    // Size indices 2 to 4 (64, 128 and 256 texels) of the size table 16 … 1024.
    virtual bool HasCaptureResource(std::uint32_t sizeIndex) const = 0;
    // A size-by-size render-target texture of one level (one reference), or null.
    virtual RenderTexture* CreateCaptureTexture(std::uint32_t size) = 0;
    virtual bool TextureRowsFromTop() const = 0;
    // Draws the parts' level (the last one when level is -1) into the target through the
    // four views (render target, scene pass, capture states and lighting, restore).
    virtual HRESULT RenderCapture(RenderTexture* target, const std::array<CaptureView, 4>& views,
                                  const std::vector<RenderMesh*>& parts, std::int32_t level) = 0;
    // The scene's clock in milliseconds.
    virtual std::uint32_t CurrentTime() const = 0;
};

MeshCombiningQueue* GetMeshCombiningQueue() noexcept;
// Installs the queue (null: none, and nothing is combined). The caller keeps ownership.
void SetMeshCombiningQueue(MeshCombiningQueue* queue) noexcept;

struct MeshCombiningCounts {
    std::uint32_t appended = 0;
    std::uint32_t steps = 0;    // job runs
    std::uint32_t finished = 0; // jobs that reported done
    std::uint32_t captures = 0; // capture draws that succeeded
};

class SceneMeshCombiningQueue final : public MeshCombiningQueue {
public:
    static constexpr std::uint32_t kFirstSizeIndex = 2;
    static constexpr std::uint32_t kLastSizeIndex = 4;

    // Without a device (or one that cannot render into textures) the queue still runs jobs
    // but offers no capture resource.
    explicit SceneMeshCombiningQueue(RenderDevice* device);
    ~SceneMeshCombiningQueue() override;
    SceneMeshCombiningQueue(const SceneMeshCombiningQueue&) = delete;
    SceneMeshCombiningQueue& operator=(const SceneMeshCombiningQueue&) = delete;

    // A job already queued is not queued twice.
    void Append(MeshCombineJob* job) override;
    void Remove(MeshCombineJob* job) override;
    bool DeviceCanCombine() const override;
    bool HasCaptureResource(std::uint32_t sizeIndex) const override;
    RenderTexture* CreateCaptureTexture(std::uint32_t size) override;
    bool TextureRowsFromTop() const override;
    HRESULT RenderCapture(RenderTexture* target, const std::array<CaptureView, 4>& views,
                          const std::vector<RenderMesh*>& parts, std::int32_t level) override;
    std::uint32_t CurrentTime() const override;

    // Runs every queued job once, in the order they came; a job may remove itself or others
    // while it runs.
    void RunJobs();
    std::size_t QueuedCount() const noexcept { return m_jobs.size(); }
    // Texture sizes that have a capture resource.
    std::vector<std::uint32_t> CaptureSizes() const;
    const MeshCombiningCounts& Counts() const noexcept { return m_counts; }

    static std::uint32_t SizeOfIndex(std::uint32_t sizeIndex) noexcept { return 16u << sizeIndex; }

private:
    RenderDevice* m_device;
    std::vector<MeshCombineJob*> m_jobs;
    std::array<bool, kLastSizeIndex + 1> m_capture{};
    MeshCombiningCounts m_counts;
};

// The orthographic capture projection of a view in the device's row-vector form: x over
// [left, right], z as the vertical over [bottom, top], depth along y over [nearY, farY].
std::array<float, 16> CaptureProjection(const CaptureView& view) noexcept;

// The scene's queue for the program: made over the current render device at render start-up
// (and installed), run each frame, removed at shutdown. False when there is no device.
bool StartMeshCombiningQueue();
void StopMeshCombiningQueue();
void RunMeshCombiningQueue();
SceneMeshCombiningQueue* GetSceneMeshCombiningQueue() noexcept;
