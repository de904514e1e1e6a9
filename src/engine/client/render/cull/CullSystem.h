// CullSystem: the scene renderer's one gateway to the occlusion library.
//
// One runs per process: creating it starts the library with the program's services
// (CullServices, which own the device occlusion queries the library asks for), registers the
// "CullSystem." console options and creates the commander the library reports through. Each
// resolution applies the options (debug flags, coverage buffer, culling switches), resolves
// the cull camera and advances the visibility stamp. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/render/cull/CullCamera.h"

class VisibilityCommander;
struct SceneCamera;

// A device occlusion query of the render device, as the services keep it.
class DeviceOcclusionQuery {
public:
    virtual ~DeviceOcclusionQuery() = default;
    virtual void SetType(std::uint32_t type) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    // 0 with the count, 1 while not ready, negative on error.
    virtual std::int32_t GetResult(std::uint64_t& pixels, bool wait) = 0;
};
// Makes the device queries: by default a render query of the current device (whose handle the
// device makes when it is first used); null restores the default.
using DeviceOcclusionQueryFactory = DeviceOcclusionQuery* (*)();
void SetDeviceOcclusionQueryFactory(DeviceOcclusionQueryFactory factory);
DeviceOcclusionQuery* MakeRenderOcclusionQuery();

class CullServices final : public viskit::LibraryDefs::Services {
public:
    ~CullServices() override;
    void* allocateMemory(std::size_t size) override;
    void releaseMemory(void* pointer) override;
    bool createQuery(std::int32_t index) override;
    void releaseQuery(std::int32_t index) override;

    DeviceOcclusionQuery* GetQuery(std::int32_t index) const;
    std::uint32_t QueryCount() const { return m_queries.Count(); }

private:
    Buffer<DeviceOcclusionQuery*> m_queries;
};

// The console options, in the order of their registration.
struct CullOptions {
    bool drawDebugGraphics = false;
    bool drawOccluders = false;
    // DrawDPVS switches: thirteen of group 0, then four of group 1.
    bool drawDPVS[17] = {};
    bool useViewFrustumCulling = true;
    bool useLatentQueries = false;
    bool useOcclusionCulling = true;
    std::uint32_t coverageBufferDivisor = 4;
    std::uint32_t maxCoverageBufferSize = 512;
};

class CullSystem final : public CullCounted {
public:
    // S_OK with the process-wide system, or E_FAIL with null (a second system, or no library).
    static HRESULT Create(CullSystem*& out);
    // The running system, or null.
    static CullSystem* Get();
    bool Initialize();

    void ResolveVisibility(CullCamera* camera, bool portalViewSelector, std::uint8_t mode);
    // The debug flags of both groups the options ask for.
    void ComputeDebugFlags(std::uint32_t& group0, std::uint32_t& group1) const;

    CullOptions& Options() { return m_options; }
    const CullOptions& Options() const { return m_options; }
    VisibilityCommander* GetCommander() const { return m_commander; }
    CullServices* GetServices() const { return m_services; }

    std::uint32_t visibilityStamp = 0;
    bool portalViewSelector = false;
    bool queryDrawingActive = false;
    std::uint8_t resolutionMode = 1;
    std::uint32_t lastDebugFlags[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // Hardware occlusion queries: the library's configuration; off at first.
    bool hardwareQueries = false;

private:
    CullSystem() = default;
    ~CullSystem() override;
    void RegisterOptions();
    void UnregisterOptions();

    CullServices* m_services = nullptr;
    VisibilityCommander* m_commander = nullptr;
    CullOptions m_options;
    bool m_startedLibrary = false;
};

// Whether a culling system has started the library.
bool IsCullLibraryStarted();

// The cull camera's cell, camera-to-cell matrix and view from a scene camera. The key of the
// camera's interior cell is looked up in the scene's cell map (0 with outdoorCamera); without
// a cell there the cull camera keeps its cell and takes the camera-to-world matrix itself.
void SetupCullCamera(CullCamera& cull, Scene& scene, const SceneCamera& camera, float aspect,
                     std::uint32_t viewportWidth, std::uint32_t viewportHeight, bool outdoorCamera,
                     bool reflectionView);
