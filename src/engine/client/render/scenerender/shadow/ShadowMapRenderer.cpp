#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"

#include <memory>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/shared/database/DBObject.h"

namespace {

constexpr std::uint32_t kShadowMaterialType = 81;
// Formats of a shadow-capable core's atlas and overview.
constexpr std::uint32_t kShadowAtlasFormat = 114;
constexpr std::uint32_t kShadowOverviewFormat = 21;

void ReleaseShadowObject(DBObject*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The level surfaces a texture keeps for its cache go; the texture stays.
void ClearTextureCache(TexturePort* texture)
{
    if (auto* render = dynamic_cast<RenderTexture*>(texture)) render->ReleaseSurfaces();
}

} // namespace

bool DeviceSupportsShadowMaps()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->IsDirect3D10Or11();
}

ShadowMapTechnique::~ShadowMapTechnique()
{
    ReleaseOffscreen(m_resource);
}

// ---- directional

DirectionalShadowMap::DirectionalShadowMap() = default;

DirectionalShadowMap::~DirectionalShadowMap()
{
    ReleaseResources();
}

void DirectionalShadowMap::ReleaseResources()
{
    ReleaseOffscreen(m_resource);
    ReleaseOffscreen(m_overview);
    ReleaseShadowObject(m_resolveMaterial);
    m_gatherOrigin = Position();
    m_gatherFrame = 0;
    m_lastRender = -1.0;
}

bool DirectionalShadowMap::Create()
{
    ReleaseResources();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    if (!DeviceSupportsShadowMaps()) {
        device->SetShadowQuality(0.0f);
        m_quality = &GetShadowQualityLevel(0);
        m_cascades.clear();
        return true;
    }
    const std::uint32_t level = RenderOptions().ShadowMapQuality;
    m_quality = &GetShadowQualityLevel(level);
    device->SetShadowQuality(static_cast<float>(level));
    device->SetShadowFade(m_quality->fadeStart, m_quality->fadeEnd,
                          ShadowFadeFactor(m_quality->fadeStart, m_quality->fadeEnd), m_quality->cascadeCount);
    if (m_quality->cascadeCount == 0) return true;
    m_cascades.assign(m_quality->cascadeCount, CascadeFit{});
    m_scaling = IdentityRenderMatrix();
    m_scaling[0] = m_scaling[5] = m_scaling[10] = 0.97f;
    m_resource = MakeOffscreenTexture(*device, m_quality->resolution * m_quality->cascadeCount, m_quality->resolution,
                                      1, kShadowAtlasFormat, OffscreenUsage::kDepthCube);
    m_overview = MakeOffscreenTexture(*device, kOverviewSize, kOverviewSize, 1, kShadowOverviewFormat,
                                      OffscreenUsage::kColourTarget);
    m_resolveMaterial = LoadSceneRenderData(kResolveMaterialKey, kShadowMaterialType);
    if (m_resource != nullptr && m_overview != nullptr && m_resolveMaterial != nullptr) return true;
    ReleaseResources();
    return false;
}

bool DirectionalShadowMap::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                          const std::array<float, 4>& shadowColour)
{
    (void)camera, (void)shadowColour;
    if (light.type != SceneLightDescription::Directional) return false;
    if (m_quality == nullptr || m_quality->cascadeCount == 0 || m_resource == nullptr) return false;
    // Filling the atlas binds its depth surface, which only a Direct3D 10/11 core offers;
    // none of our cores does, so a map with an atlas cannot come about here.
    return false;
}

void DirectionalShadowMap::DrawDebug()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || m_resource == nullptr) return;
    const RenderRect saved = device->GetViewport();
    ScreenQuad quad;
    quad.sourceBlend = 2;      // one
    quad.destinationBlend = 1; // zero
    quad.mapToScreenshotTile = false;
    quad.texture = m_resource;
    constexpr std::uint32_t kCascades = 4, kTile = 128, kTop = 32;
    for (std::uint32_t cascade = 0; cascade < kCascades; ++cascade) {
        device->SetViewport(32 + cascade * 160, kTop, kTile, kTile, false);
        quad.uvOffset[0] = 0.25f * static_cast<float>(cascade), quad.uvOffset[1] = 0.0f;
        quad.uvScale[0] = 0.25f, quad.uvScale[1] = 1.0f;
        DrawScreenQuad(quad);
    }
    quad.uvOffset[0] = 0.0f;
    quad.uvScale[0] = 1.0f;
    if (m_overview != nullptr) {
        device->SetViewport(672, kTop, kTile, kTile, false);
        quad.texture = m_overview;
        DrawScreenQuad(quad);
        quad.texture = m_resource;
    }
    device->SetViewport(672, m_overview != nullptr ? 192 : kTop, 256, 64, false);
    DrawScreenQuad(quad);
    device->SetViewportRect(saved, false);
}

void DirectionalShadowMap::PurgeIfIdle()
{
    if (!ShouldPurgeIdleShadowMap(GraphicsResourceClock(), m_lastRender, m_resource != nullptr && m_overview != nullptr))
        return;
    ClearTextureCache(m_resource);
    ClearTextureCache(m_overview);
    ++m_purges;
}

bool DirectionalShadowMap::TransformViewMatrix(const RenderMatrix& in, RenderMatrix& out)
{
    RenderMatrix result{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m_scaling[static_cast<std::size_t>(i * 4 + k)] * in[static_cast<std::size_t>(k * 4 + j)];
            result[static_cast<std::size_t>(i * 4 + j)] = sum;
        }
    out = result;
    return true;
}

// ---- point light cube

PointLightShadowCube::~PointLightShadowCube()
{
    ReleaseResources();
}

void PointLightShadowCube::ReleaseResources()
{
    ReleaseOffscreen(m_resource);
    for (auto& faces : m_faces) faces.clear();
    for (TexturePort*& cube : m_converted) ReleaseOffscreen(cube);
    ReleaseShadowObject(m_conversion);
    m_lastUse = -1.0;
}

bool PointLightShadowCube::CreateResources()
{
    ReleaseResources();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    if (!DeviceSupportsShadowMaps()) {
        device->SetShadowQuality(0.0f);
        return true;
    }
    device->SetShadowQuality(static_cast<float>(RenderOptions().ShadowMapQuality));
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    m_resource = MakeOffscreenCube(*device, kDepthEdge, 1, facts.shadowDepthFormat, OffscreenUsage::kDepthCube);
    for (TexturePort*& cube : m_converted)
        cube = MakeOffscreenCube(*device, 1, 1, facts.cubeColourFormat, OffscreenUsage::kColourTarget);
    m_conversion = LoadSceneRenderData(kConversionKey, kShadowMaterialType);
    if (m_conversion != nullptr && m_resource != nullptr && m_converted[0] != nullptr && m_converted[1] != nullptr)
        return true;
    ReleaseResources();
    return false;
}

bool PointLightShadowCube::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                          const std::array<float, 4>& shadowColour)
{
    (void)camera, (void)shadowColour;
    if (light.type != SceneLightDescription::Point) return false;
    if (m_resource == nullptr || m_converted[0] == nullptr || m_converted[1] == nullptr) return false;
    // The cube faces are depth targets of a Direct3D 10/11 core; see the directional map.
    return false;
}

void PointLightShadowCube::DrawDebug()
{
    m_debugFaces = 0;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    ScreenQuad quad;
    quad.sourceBlend = 2;      // one
    quad.destinationBlend = 1; // zero
    quad.fullViewport = false;
    quad.saveRestoreTransforms = true;
    quad.filter = 1; // point
    const RenderRect saved = device->GetViewport();
    if (m_resource != nullptr) {
        // The material reads the face named by the face-index constant out of the cube.
        std::unique_ptr<BoundMaterial> material(
            BindMaterialObject(LoadSceneRenderData(kDebugMaterialKey, kShadowMaterialType)));
        if (material != nullptr) {
            constexpr std::uint32_t kFaces = 6, kTile = 128, kStride = 160, kLeft = 32, kTop = 32;
            for (std::uint32_t face = 0; face < kFaces; ++face) {
                device->SetCubeFaceIndex(face);
                device->SetViewport(face * kStride + kLeft, kTop, kTile, kTile, false);
                if (DrawMaterialQuad(*material, quad, {m_resource})) ++m_debugFaces;
            }
        }
    }
    device->SetViewportRect(saved, false);
}

void PointLightShadowCube::PurgeIfIdle()
{
    const bool cubes = m_resource != nullptr && m_converted[0] != nullptr && m_converted[1] != nullptr;
    if (!ShouldPurgeIdleShadowMap(GraphicsResourceClock(), m_lastUse, cubes)) return;
    for (auto& faces : m_faces) faces.clear();
    ClearTextureCache(m_resource);
    for (TexturePort* cube : m_converted) ClearTextureCache(cube);
    ++m_purges;
}

// ---- renderer

HRESULT ShadowMapRenderer::Create(ShadowMapRenderer*& out)
{
    out = nullptr;
    auto* renderer = new ShadowMapRenderer();
    if (!renderer->Recreate()) {
        delete renderer;
        return E_FAIL;
    }
    out = renderer;
    return S_OK;
}

ShadowMapRenderer::ShadowMapRenderer()
{
    restore = true;
}

ShadowMapRenderer::~ShadowMapRenderer()
{
    m_current = nullptr;
    m_directional.ReleaseResources();
    m_point.ReleaseResources();
}

bool ShadowMapRenderer::Recreate()
{
    ++m_recreates;
    m_current = nullptr;
    m_directional.ReleaseResources();
    m_point.ReleaseResources();
    restore = true;
    const bool directional = m_directional.Create();
    const bool point = directional && m_point.Create();
    if (directional && point) {
        m_qualitySeen = static_cast<std::int32_t>(RenderOptions().ShadowMapQuality);
        return true;
    }
    m_directional.ReleaseResources();
    m_point.ReleaseResources();
    return false;
}

bool ShadowMapRenderer::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                       const std::array<float, 4>& shadowColour)
{
    if (m_qualitySeen != static_cast<std::int32_t>(RenderOptions().ShadowMapQuality)) Recreate();
    m_current = nullptr;
    if (DeviceSupportsShadowMaps()) {
        if (light.type == SceneLightDescription::Directional) m_current = &m_directional;
        if (light.type == SceneLightDescription::Point) m_current = &m_point;
    }
    const bool rendered = m_current != nullptr && m_current->RenderForLight(camera, light, shadowColour);
    m_directional.PurgeIfIdle();
    m_point.PurgeIfIdle();
    return rendered;
}

bool ShadowMapRenderer::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    m_current = nullptr;
    m_directional.ReleaseResources();
    m_point.ReleaseResources();
    return true;
}

bool ShadowMapRenderer::Restore(std::uint32_t ignored)
{
    if (!GraphicsResource::Restore(ignored)) return false;
    const bool made = Recreate();
    if (made) contentsLost = false;
    return made;
}
