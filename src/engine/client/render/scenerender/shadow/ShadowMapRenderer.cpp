#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"

#include <algorithm>
#include <memory>

#include "core/math/Quaternion.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/shadow/ShadowCasterDrawing.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/Frame.h"

namespace {

constexpr std::array<float, 4> kShadowClearColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::uint32_t kShadowMaterialType = 81;
// Formats of a shadow-capable core's atlas and overview.
constexpr std::uint32_t kShadowAtlasFormat = 114;
constexpr std::uint32_t kShadowOverviewFormat = 21;

// What a caster needs to be drawn into a point light's cube.
constexpr std::uint32_t kCubeCasterFlag = 0x40000;
constexpr std::uint32_t kCubeExcludedFlag = 0x1000;
constexpr std::uint32_t kCubeClearColourOnly = 1;
constexpr std::uint32_t kCubeClearDepthStencil = 12; // stencil | depth
constexpr float kCubeFaceNear = 0.1f;
// The constant the conversion pass reads a face's projection row from.
constexpr const char* kConversionRowConstant = "c_ShadowMapSplitTargetOutput";

bool IsDepthTexture(TexturePort* texture)
{
    auto* render = dynamic_cast<RenderTexture*>(texture);
    return render != nullptr && (render->GetUsage() & OffscreenUsage::kDepthCube) != 0;
}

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
    if (!ShouldPurgeIdleShadowMap(GraphicsResourceClock(), m_lastRender,
                                  m_resource != nullptr && m_overview != nullptr))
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
            for (int k = 0; k < 4; ++k)
                sum += m_scaling[static_cast<std::size_t>(i * 4 + k)] * in[static_cast<std::size_t>(k * 4 + j)];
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
    for (auto& faces : m_faces)
        ReleaseFaces(faces);
    m_casters.Clear();
    ReleaseOffscreen(m_resource);
    for (TexturePort*& cube : m_converted)
        ReleaseOffscreen(cube);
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

bool PointLightShadowCube::FetchFaces()
{
    const std::array<TexturePort*, 3> cubes{m_resource, m_converted[0], m_converted[1]};
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        if (m_faces[i].size() == kFaces) continue;
        ReleaseFaces(m_faces[i]);
        auto* cube = dynamic_cast<RenderTexture*>(cubes[i]);
        if (cube == nullptr) return false;
        for (std::uint32_t face = 0; face < kFaces; ++face) {
            Surface* surface = nullptr;
            if (FAILED(cube->GetSurfaceLevel(face, 0, &surface)) || surface == nullptr) {
                ReleaseFaces(m_faces[i]);
                return false;
            }
            m_faces[i].push_back(surface);
        }
    }
    return true;
}

void PointLightShadowCube::ReleaseFaces(std::vector<Surface*>& faces)
{
    for (Surface* face : faces)
        if (face != nullptr) face->Release();
    faces.clear();
}

void PointLightShadowCube::GatherCasters(const SceneObject& lightObject, const Vec3& lightPosition, float range)
{
    m_casters.Clear();
    const float reach = kCasterReach * range;
    const float reachSquared = reach * reach;
    const Buffer<SceneObject*>& neighbours = lightObject.neighbours;
    for (std::uint32_t i = neighbours.Count(); i-- > 0;) {
        SceneObject* object = neighbours[i];
        if (object == nullptr) continue;
        const std::uint32_t flags = object->flags;
        if ((flags & kCubeCasterFlag) == 0 || (flags & kCubeExcludedFlag) != 0) continue;
        const bool drawnKind = object->kind == SceneObject::KindDecal || ((flags & 0x800u) == 0 && object->willDraw);
        if (!drawnKind || !object->NeedsDrawing()) continue;
        if (BoxNearestDistanceSquared(object->worldBounds, lightPosition) >= reachSquared) continue;
        m_casters.Add(object);
    }
}

float PointLightShadowCube::BoxNearestDistanceSquared(const BoundingBox& box, const Vec3& point)
{
    const float dx = std::max({box.min.x - point.x, 0.0f, point.x - box.max.x});
    const float dy = std::max({box.min.y - point.y, 0.0f, point.y - box.max.y});
    const float dz = std::max({box.min.z - point.z, 0.0f, point.z - box.max.z});
    return dx * dx + dy * dy + dz * dz;
}

bool PointLightShadowCube::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                          const std::array<float, 4>& shadowColour)
{
    if (light.type != SceneLightDescription::Point || light.sceneObject == nullptr) return false;
    if (m_resource == nullptr || m_converted[0] == nullptr || m_converted[1] == nullptr) return false;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    SceneObject& lightObject = *light.sceneObject;

    // A light carried by a moving entity is placed by that entity's current pose.
    if (auto* entity = dynamic_cast<EntitySceneObject*>(lightObject.parent)) {
        if (entity->component != nullptr) entity->component->UpdateRenderFrame();
        entity->UpdateTransformForced(GetSceneTransformState().renderOrigin);
    }
    if (!FetchFaces()) return false;

    Position lightPlace;
    lightObject.GetPosition(lightPlace);
    const Vec3 blockOffset = camera.worldPosition.BlockDisplacement(lightPlace);
    const Vec3 lightPosition = blockOffset + lightPlace.frame.origin;
    const float range = light.range;

    const float fadeStart = range / 3.0f;
    device->SetShadowQuality(static_cast<float>(RenderOptions().ShadowMapQuality));
    device->SetShadowFade(fadeStart, range, range > fadeStart ? 1.0f / (range - fadeStart) : 0.0f,
                          device->SceneParameters().shadowCascades);
    device->SetShadowTint(shadowColour[0], shadowColour[1], shadowColour[2], shadowColour[3]);

    GatherCasters(lightObject, lightPosition, range);

    const SceneTransformState savedTransforms = GetSceneTransformState();
    const SceneCameraParameters savedCamera = GetSceneCameraParameters();
    const RenderRect savedViewport = device->GetViewport();

    // The faces in the cube's order: +x, -x, +y, -y, +z, -z seen from the light.
    static constexpr float kFaceAngles[kFaces][3] = {{270, 0, 0}, {90, 0, 0}, {0, 90, 0},
                                                     {0, -90, 0}, {0, 0, 0},  {180, 0, 0}};
    constexpr float kToRadians = 3.14159265358979323846f / 180.0f;
    const bool depthCube = IsDepthTexture(m_resource);
    m_lastFacesCleared = 0;
    m_lastCasterDraws = 0;
    m_lastConversions = 0;
    for (std::uint32_t face = 0; face < kFaces; ++face) {
        Quaternion rotation;
        rotation.SetFromEuler(kFaceAngles[face][0] * kToRadians, kFaceAngles[face][1] * kToRadians,
                              kFaceAngles[face][2] * kToRadians);
        const Frame frame(lightPosition, rotation);
        SceneCamera faceCamera;
        faceCamera.SetTransform(camera.worldPosition, frame.ToMatrix());
        faceCamera.worldPosition = camera.worldPosition;
        faceCamera.worldPosition.frame = frame;
        faceCamera.orthographic = false;
        faceCamera.nearDistance = kCubeFaceNear;
        faceCamera.farDistance = range;
        faceCamera.fieldOfView = 90.0f;
        ApplySceneCamera(faceCamera, 1.0f);
        SetRenderOrigin(lightPlace);

        Surface* target = m_faces[0][face];
        if (depthCube) {
            device->BindRenderTargets(nullptr, nullptr, target);
            device->Clear(kCubeClearDepthStencil, kShadowClearColour, 1.0f, 0, false, false);
        } else {
            device->BindRenderTargets(target, nullptr, nullptr);
            device->Clear(kCubeClearColourOnly, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0, false, false);
        }
        ++m_lastFacesCleared;
        RenderMatrix view = GetSceneTransformState().currentView;
        ToDeviceForm(view);
        m_faceViewProjection[face] = MultiplyRenderMatrices(view, GetSceneTransformState().currentProjection);
        m_lastCasterDraws += DrawShadowCasters(m_casters);
    }

    const RenderMatrix identity = IdentityRenderMatrix();
    device->SetShadowMapState(m_resource, identity.data(), m_resource, m_converted[0], m_converted[1]);

    std::unique_ptr<BoundMaterial> conversion;
    if (m_conversion != nullptr) {
        m_conversion->AddRef();
        conversion.reset(BindMaterialObject(m_conversion));
    }
    ScreenQuad quad;
    quad.fullViewport = true;
    for (std::uint32_t face = 0; face < kFaces; ++face) {
        for (std::size_t converted = 0; converted < 2; ++converted) {
            device->BindRenderTargets(m_faces[converted + 1][face], nullptr, nullptr);
            // The first converted cube keeps the face's depth row, the second its w row.
            const std::size_t row = converted == 0 ? 8 : 12;
            if (float* slot = device->ConstantSlot(kConversionRowConstant))
                for (std::size_t i = 0; i < 4; ++i)
                    slot[i] = m_faceViewProjection[face][row + i];
            if (conversion != nullptr && DrawMaterialQuad(*conversion, quad, {m_resource})) ++m_lastConversions;
        }
    }

    GetSceneTransformState() = savedTransforms;
    GetSceneCameraParameters() = savedCamera;
    SetDeviceViewMatrix(savedTransforms.currentView);
    device->SetProjectionMatrix(savedTransforms.currentProjection.data());
    device->SetViewportRect(savedViewport, false);
    if (VideoPost* post = GetVideoPost()) post->BindSceneTarget();
    m_lastUse = GraphicsResourceClock();
    return true;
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
    for (auto& faces : m_faces)
        ReleaseFaces(faces);
    ClearTextureCache(m_resource);
    for (TexturePort* cube : m_converted)
        ClearTextureCache(cube);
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
