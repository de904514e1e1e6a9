// ShadowMapRenderer: the real-time shadow maps of the scene. It owns one technique per light
// type — the sun's cascaded atlas (DirectionalShadowMap) and a point light's depth cube
// (PointLightShadowCube) — keeps both at the current "Render.ShadowMapQuality", lets the one
// matching a light render, and has both drop their caches once they have been idle for 600
// seconds. It follows the device: dropped when the device is lost, made again at the reset.
//
// Shadow maps need a Direct3D 10/11 core. On every other core the device reports no shadow
// support: quality 0 is written to the device, nothing is created (a successful creation)
// and no light renders. The idle rule reads the graphics resources' clock. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/scenerender/shadow/CascadedShadowMath.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/position/Position.h"
#include "platform/base/Result.h"

class DBObject;
class RenderDevice;
class Scene;
class SceneLightDescription;
class SceneObject;
class Surface;
class TexturePort;
struct SceneCamera;

class ShadowMapTechnique {
public:
    virtual ~ShadowMapTechnique();
    ShadowMapTechnique() = default;
    ShadowMapTechnique(const ShadowMapTechnique&) = delete;
    ShadowMapTechnique& operator=(const ShadowMapTechnique&) = delete;

    // scene: whose casters the map draws (the point cube finds its own among the light's
    // neighbours and does not read it).
    virtual bool RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                const std::array<float, 4>& shadowColour, Scene* scene = nullptr) = 0;
    virtual void PurgeIfIdle() = 0;
    virtual bool TransformViewMatrix(const RenderMatrix& in, RenderMatrix& out) = 0;
    TexturePort* GetResource() const { return m_resource; }
    virtual bool Create() = 0;
    virtual void ReleaseResources() = 0;
    // How often the idle rule cleared the caches (tests and the debug view).
    std::uint32_t PurgeCount() const { return m_purges; }

protected:
    TexturePort* m_resource = nullptr;
    std::uint32_t m_purges = 0;
};

class DirectionalShadowMap final : public ShadowMapTechnique {
public:
    static constexpr std::uint32_t kResolveMaterialKey = 185;
    static constexpr std::uint32_t kOverviewSize = 256;

    DirectionalShadowMap();
    ~DirectionalShadowMap() override;

    bool Create() override;
    void ReleaseResources() override;
    // Fits one light box per cascade around its slice of the camera's view, draws the scene's
    // shadow casters into each cascade's tile of the atlas, hands the atlas and its light
    // matrix to the device, resolves every tile into the overview and gives the frame back
    // its camera, viewport and targets. False for any light but a directional one, without a
    // scene, without cascades or when the atlas has no depth surface; nothing is drawn then.
    bool RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                        const std::array<float, 4>& shadowColour, Scene* scene = nullptr) override;
    void PurgeIfIdle() override;
    // out = scaling × in.
    bool TransformViewMatrix(const RenderMatrix& in, RenderMatrix& out) override;

    TexturePort* GetOverview() const { return m_overview; }
    // The debug overlay: each cascade's quarter of the atlas, the resolved overview and the
    // whole atlas, in the top rows of the screen; the viewport is given back.
    void DrawDebug();
    const RenderMatrix& GetScaling() const { return m_scaling; }
    double LastRenderTime() const { return m_lastRender; }
    void SetLastRenderTime(double time) { m_lastRender = time; }
    std::uint32_t CascadeCount() const { return static_cast<std::uint32_t>(m_cascades.size()); }
    // What the last render made of each cascade, the whole shadowed box in the light's frame
    // and its light matrix (tests and the debug view).
    const CascadeFit& Cascade(std::size_t i) const { return m_cascades[i]; }
    const ShadowBox& WholeBox() const { return m_wholeBox; }
    const RenderMatrix& LightViewProjection() const { return m_lightViewProjection; }
    std::uint32_t GatherFrame() const { return m_gatherFrame; }
    const Position& GatherOrigin() const { return m_gatherOrigin; }
    // The occluder draws of each cascade in the last render and the tiles resolved.
    const std::vector<std::uint32_t>& LastCasterDraws() const { return m_lastCasterDraws; }
    std::uint32_t LastResolves() const { return m_lastResolves; }

private:
    // The rows right, direction and up of the light frame, and the frame's inverse, which
    // takes a point of the camera's frame into the light's.
    struct LightFrame {
        Matrix4 basis;
        Matrix4 inverse;
    };
    static LightFrame MakeLightFrame(const std::array<float, 3>& lightDirection);
    // An orthographic camera over a light-frame box, placed at its centre and applied.
    static void ApplyBoxCamera(const SceneCamera& camera, const ShadowBox& box, const LightFrame& frame);
    void ResolveOverview(RenderDevice& device);

    RenderMatrix m_lightViewProjection = IdentityRenderMatrix();
    const ShadowQualityLevel* m_quality = nullptr;
    TexturePort* m_overview = nullptr;
    std::vector<CascadeFit> m_cascades;
    DBObject* m_resolveMaterial = nullptr;
    Position m_gatherOrigin;
    std::uint32_t m_gatherFrame = 0;
    RenderMatrix m_scaling = IdentityRenderMatrix();
    double m_lastRender = -1.0;
    ShadowBox m_wholeBox;
    std::vector<std::uint32_t> m_lastCasterDraws;
    std::uint32_t m_lastResolves = 0;
};

class PointLightShadowCube final : public ShadowMapTechnique {
public:
    static constexpr std::uint32_t kDepthEdge = 512;
    static constexpr std::uint32_t kConversionKey = 185;
    static constexpr std::uint32_t kDebugMaterialKey = 184;

    ~PointLightShadowCube() override;

    bool Create() override { return CreateResources(); }
    bool CreateResources();
    void ReleaseResources() override;
    // Draws the casters within 0.85 of the light's range into the six faces of the depth cube
    // from the light, converts each face's depth and w rows into the two converted cubes for
    // the lighting shaders, and gives the frame back its camera, viewport and targets. False
    // for any light but a point light in a scene, without the cubes or their faces.
    bool RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                        const std::array<float, 4>& shadowColour, Scene* scene = nullptr) override;
    void PurgeIfIdle() override;
    bool TransformViewMatrix(const RenderMatrix& in, RenderMatrix& out) override
    {
        out = in;
        return true;
    }

    // The debug overlay: the depth cube's six faces side by side in the top row of the screen
    // (nothing without the cube); the viewport is given back.
    void DrawDebug();
    // The faces the last debug overlay drew (tests).
    std::uint32_t DebugFacesDrawn() const { return m_debugFaces; }

    TexturePort* GetConvertedCube(std::size_t i) const { return m_converted[i]; }
    // What the last render did (tests and the debug view): the faces bound and cleared, the
    // occluder draws over all faces, the conversion quads drawn, the casters kept.
    std::uint32_t LastFacesCleared() const { return m_lastFacesCleared; }
    std::uint32_t LastCasterDraws() const { return m_lastCasterDraws; }
    std::uint32_t ConversionsDrawn() const { return m_lastConversions; }
    const Buffer<SceneObject*>& Casters() const { return m_casters; }
    const RenderMatrix& FaceViewProjection(std::size_t face) const { return m_faceViewProjection[face]; }
    double LastUseTime() const { return m_lastUse; }
    void SetLastUseTime(double time) { m_lastUse = time; }

private:
    static constexpr std::uint32_t kFaces = 6;
    static constexpr float kCasterReach = 0.85f;

    // The six level-0 faces of each cube, fetched on first use; false when one is missing.
    bool FetchFaces();
    static void ReleaseFaces(std::vector<Surface*>& faces);
    void GatherCasters(const SceneObject& lightObject, const Vec3& lightPosition, float range);
    static float BoxNearestDistanceSquared(const BoundingBox& box, const Vec3& point);

    std::array<TexturePort*, 2> m_converted{};
    DBObject* m_conversion = nullptr;
    std::array<std::vector<Surface*>, 3> m_faces;
    Buffer<SceneObject*> m_casters;
    std::array<RenderMatrix, kFaces> m_faceViewProjection{};
    std::uint32_t m_lastFacesCleared = 0;
    std::uint32_t m_lastCasterDraws = 0;
    std::uint32_t m_lastConversions = 0;
    double m_lastUse = -1.0;
    std::uint32_t m_debugFaces = 0;
};

class ShadowMapRenderer final : public GraphicsResource {
public:
    // S_OK and the renderer, or E_FAIL and null.
    static HRESULT Create(ShadowMapRenderer*& out);
    ShadowMapRenderer();
    ~ShadowMapRenderer() override;

    bool Recreate();
    bool RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                        const std::array<float, 4>& shadowColour, Scene* scene = nullptr);
    bool Release(bool force, bool keepData) override;
    bool Restore(std::uint32_t ignored) override;

    // The directional map's debug overlay.
    void DrawDebug() { m_directional.DrawDebug(); }
    DirectionalShadowMap& Directional() { return m_directional; }
    PointLightShadowCube& PointCube() { return m_point; }
    std::int32_t QualitySeen() const { return m_qualitySeen; }
    std::uint32_t RecreateCount() const { return m_recreates; }

private:
    ShadowMapTechnique* m_current = nullptr;
    DirectionalShadowMap m_directional;
    PointLightShadowCube m_point;
    std::int32_t m_qualitySeen = -1;
    std::uint32_t m_recreates = 0;
};

// Whether the current render device can render shadow maps (a Direct3D 10/11 core).
bool DeviceSupportsShadowMaps();
