// The landscape's top-down light-map render over the current render device, a near block's
// light map as the scene's shadow set sees it, and the resident landblocks' collision shapes.
//
// RenderLandscapeTopDownDevice carries the landscape light-map calls (targets, clears, camera,
// lights, full-surface quads) to the render device and the scene's light binding; the world
// renderer installs it while it runs. Without a device every call that must draw answers false,
// so a light is skipped and the light map keeps what it had.
//
// BlockLightMap asks to be baked once its mesh has a light map, until a bake succeeds; a bake
// renders the lights into the light map's own render surface (or its processor copy). Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class RenderDevice;
class SurfacePort;

class RenderLandscapeTopDownDevice final : public LandscapeTopDownDevice {
public:
    ~RenderLandscapeTopDownDevice() override;

    void* CreateTarget(std::uint32_t width, std::uint32_t height) override;
    void ReleaseTarget(void* target) override;
    void ScreenSize(std::uint32_t& width, std::uint32_t& height) override;
    bool BeginRenderTo(void* colourTarget, void* depthTarget) override;
    bool BeginRenderToSurface(Surface& surface) override;
    void EndRender() override;
    void BeginScene() override;
    void RestoreSceneTargets() override {}
    bool FlipSwitch() override;
    void SetCullMode(std::uint32_t mode) override;
    void Clear(std::uint32_t mask, const Color& colour, float depth, std::uint32_t stencil) override;
    void SetOrthographicCamera(const BoundingBox& box, float nearHeight, float farHeight) override;
    void SetColourWriteMask(std::uint32_t mask) override;
    void ResetProjector() override {}
    void SetAmbient(const Color& average, const Color& halfDifference) override;
    void SetFog(const Color& colour, float start, float end) override;
    void ClearLights() override;
    void SetMainLight(const LandscapeLight& light) override;
    void AddLight(const LandscapeLight& light, float intensityScale) override;
    void SetWorldTranslation(const Vec3& offset) override;
    void SetReverseCulling(bool on) override;
    void Resolve(void* target) override { (void)target; }
    void DrawFullSurfaceQuad(void* texture, std::uint32_t sourceBlend, std::uint32_t destinationBlend) override;
    bool ClearRenderTargetLightMap(LandscapeMesh& mesh) override;

    const SceneCamera& Camera() const { return m_camera; }
    std::uint32_t CountRenders() const { return m_renders; }

private:
    bool SaveTargets(RenderDevice& device);
    void RestoreTargets();

    SceneCamera m_camera;
    SurfacePort* m_saved[3] = {nullptr, nullptr, nullptr};
    bool m_bound = false;
    bool m_ownFrame = false;
    std::uint32_t m_renders = 0;
};

// A scene light as the top-down render takes it (its kind is the description's type).
LandscapeLight MakeLandscapeLight(const SceneLightDescription& light);

class BlockLightMap final : public LandscapeLightMapPort {
public:
    explicit BlockLightMap(LandscapeMesh& mesh) : m_mesh(mesh) {}
    // After a build: a mesh with a light map asks for its lights.
    void OnBuilt();
    bool NeedsRebake() const override { return m_needsRebake; }
    bool HasTexture() const override;
    void Reset() override;
    bool Bake(const std::vector<const SceneLightDescription*>& lights, const Position& block) override;
    void ClearNeedsRebake() override { m_needsRebake = false; }

private:
    LandscapeMesh& m_mesh;
    bool m_needsRebake = false;
};

// The landblock service's collision shapes as the physics visual mesh reads them: each triangle
// of a resident landblock's surface mesh (the geometry its collision tree is built over) is one
// shape of three vertices. A block that is not resident, or has no mesh for the surface set,
// keeps no list.
class LandblockCollisionShapes final : public LandscapeCollisionSource {
public:
    const LandBlockData* FindLoadedBlockData(const Position& position) override;
    bool GetCollisionShapes(const LandBlockData& data, bool secondary,
                            std::vector<LandscapeCollisionShape>& out) override;
};
