// The world renderer's bake of the landscape light map: the near blocks' terrain drawn from the
// sun's direction into one render target of "SceneTool.BakedLandscapeLightMapSize" texels a
// side, each vertex's bake coordinates rewritten to where it lands in that target.
//
// RenderLightMapBakeDevice carries the bake's device calls over the render device and puts the
// targets that were bound back afterwards. LandscapeLightMapBaker decides when a bake is due
// (at the first chance, and again whenever the size option changes), owns the target and counts
// what it did. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/landscape/LandscapeLightMapBake.h"
#include "engine/client/render/scene/SceneCamera.h"

class LandscapeMesh;
class RenderDevice;
class RenderTexture;
class SurfacePort;

class RenderLightMapBakeDevice final : public LightMapBakeDevice {
public:
    explicit RenderLightMapBakeDevice(RenderDevice& device) : m_device(device) {}
    ~RenderLightMapBakeDevice() override;

    // Where the bake's camera stands, in the patches' space.
    void SetViewer(const Vec3& viewer) { m_viewer = viewer; }
    // Binds back the targets bound before BindTarget (nothing when it did not bind).
    void RestoreTargets();

    int GetCoreType() override;
    Vec3 GetViewerPosition() override { return m_viewer; }
    // target: the render target texture; depthSurface: a depth surface or null.
    bool BindTarget(void* target, void* depthSurface) override;
    void ApplyCamera(const Vec3& forward, const Vec3& up, const Vec3& side) override;
    void SetOrthographic(float minX, float maxX, float minZ, float maxZ, float nearY, float farY) override;
    bool IsInsideFrame() override;
    void StartFrame() override;
    bool IsWireframe() override;
    void SetFillMode(std::uint32_t mode) override;
    void ClearAll(const std::array<float, 4>& colour, float depth, std::uint32_t stencil) override;

    const SceneCamera& Camera() const { return m_camera; }

private:
    RenderDevice& m_device;
    Vec3 m_viewer;
    Vec3 m_forward{0.0f, 1.0f, 0.0f}, m_up{0.0f, 0.0f, 1.0f}, m_side{1.0f, 0.0f, 0.0f};
    SceneCamera m_camera;
    SurfacePort* m_saved[3] = {nullptr, nullptr, nullptr};
    bool m_bound = false;
};

class LandscapeLightMapBaker {
public:
    LandscapeLightMapBaker() = default;
    LandscapeLightMapBaker(const LandscapeLightMapBaker&) = delete;
    LandscapeLightMapBaker& operator=(const LandscapeLightMapBaker&) = delete;
    ~LandscapeLightMapBaker() { Release(); }

    // The light map must be made again (its size changed).
    void Request() { m_due = true; }
    bool IsDue() const { return m_due; }
    // Bakes the meshes (offsets: each mesh's block offset in the world's axes) when a bake is due
    // and at least one mesh can take the bake's coordinates; true when a bake ran. The target is
    // made again when the size differs from the one it has.
    bool BakeIfDue(RenderDevice& device, const Vec3& sunDirection, const Vec3& viewer,
                   const std::vector<LandscapeMesh*>& meshes, const std::vector<Vec3>& offsets, std::uint32_t size,
                   double time);
    void Release();

    RenderTexture* GetTarget() const { return m_target; }
    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t CountBakes() const { return m_bakes; }
    std::uint32_t CountFailures() const { return m_failures; }
    std::size_t CountLastPatches() const { return m_lastPatches; }

private:
    bool m_due = true;
    RenderTexture* m_target = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_bakes = 0;
    std::uint32_t m_failures = 0;
    std::size_t m_lastPatches = 0;
};
