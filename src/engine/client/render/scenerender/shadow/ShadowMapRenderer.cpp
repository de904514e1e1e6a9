/*
 * Renders the real-time shadow map of one light at a time: an atlas of cascades for a directional
 * light, a depth cube for a point light. The renderer owns both techniques, picks one by the
 * light's type and rebuilds both when the quality option changes. A technique checks its
 * resources, saves the frame's targets and camera, draws the casters through light cameras, hands
 * the textures to the device, runs a quad pass over the result and then gives the frame back.
 * After each light both techniques may drop cached surfaces if they have been idle.
 */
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
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/shadow/ShadowCasterDrawing.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/Frame.h"

namespace {

constexpr std::array<float, 4> kShadowClearColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::uint32_t kAtlasClearColourFlag = 1;
constexpr std::uint32_t kAtlasClearDepthFlag = 8;
// Added to each projection row's depth column, scaled by its w column, in every cascade.
constexpr float kCascadeDepthBias = 0.00025f;
constexpr std::uint32_t kShadowMaterialType = 81;

// What a caster needs to be drawn into a point light's cube.
constexpr std::uint32_t kCubeCasterFlag = 0x40000;
// Overrides kCubeCasterFlag: an object that carries both flags stays out of the cube.
constexpr std::uint32_t kCubeExcludedFlag = 0x1000;
constexpr std::uint32_t kCubeClearColourOnly = 1;
constexpr std::uint32_t kCubeClearDepthStencil = 12; // stencil | depth
constexpr float kCubeFaceNear = 0.1f;
// The constant the conversion pass reads a face's projection row from.
constexpr const char* kConversionRowConstant = "c_ShadowMapSplitTargetOutput";

// Decides which way a shadow texture is bound: as the depth target with a depth clear, or as the
// first colour target with a colour clear. A null pointer gives false, since the cast of null is
// null.
bool IsDepthTexture(TexturePort* texture)
{
    auto* render = dynamic_cast<RenderTexture*>(texture);
    return render != nullptr && (render->GetUsage() & OffscreenUsage::kDepthCube) != 0;
}

// Clears the caller's pointer as well, so the release functions can run again on the same members
// without releasing twice.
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

// What a shadow render takes from the frame and gives back: the targets bound, the viewport,
// the transforms and the camera parameters.
class SavedFrame {
public:
    explicit SavedFrame(RenderDevice& device)
        : m_device(device), m_viewport(device.GetViewport()), m_transforms(GetSceneTransformState()),
          m_camera(GetSceneCameraParameters())
    {
        // The extra references keep the bound targets alive while the shadow pass has its own
        // surfaces bound. An empty slot stays null and is bound again as null.
        for (std::uint32_t i = 0; i < m_targets.size(); ++i) {
            m_targets[i] = device.GetBoundTarget(i);
            if (m_targets[i] != nullptr) m_targets[i]->AddRef();
        }
    }
    // Only drops the references taken in the constructor. Nothing is restored here, so a render
    // must call GiveBack itself before it returns once it has made a SavedFrame.
    ~SavedFrame()
    {
        for (SurfacePort* target : m_targets)
            if (target != nullptr) target->Release();
    }
    SavedFrame(const SavedFrame&) = delete;
    SavedFrame& operator=(const SavedFrame&) = delete;

    // The scene's targets go back first (binding resets the viewport), then the viewport and
    // the camera. Without the video post stage the targets bound before are bound again.
    void GiveBack()
    {
        if (VideoPost* post = GetVideoPost())
            post->BindSceneTarget();
        else
            m_device.BindRenderTargets(m_targets[0], m_targets[1], m_targets[2]);
        m_device.SetViewportRect(m_viewport, false);
        // The shared state and the device are both written. Code that reads the state, such as the
        // caster culling, and the device's own matrices would otherwise disagree after the shadow
        // pass.
        GetSceneTransformState() = m_transforms;
        GetSceneCameraParameters() = m_camera;
        SetDeviceViewMatrix(m_transforms.currentView);
        m_device.SetProjectionMatrix(m_transforms.currentProjection.data());
    }

private:
    RenderDevice& m_device;
    RenderRect m_viewport;
    SceneTransformState m_transforms;
    SceneCameraParameters m_camera;
    std::array<SurfacePort*, 3> m_targets{};
};

} // namespace

bool DeviceSupportsShadowMaps()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->IsDirect3D10Or11();
}

// Runs after the derived destructor, whose ReleaseResources has already passed this same pointer
// to ReleaseOffscreen. That call therefore has to leave the pointer in a state that can be
// released again.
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

// Drops the textures and the material and resets the gather and render marks. The quality level
// and the cascade list stay, so after this it is the test of m_resource that stops a render, not
// the cascade count.
void DirectionalShadowMap::ReleaseResources()
{
    ReleaseOffscreen(m_resource);
    ReleaseOffscreen(m_overview);
    ReleaseShadowObject(m_resolveMaterial);
    m_gatherOrigin = Position();
    m_gatherFrame = 0;
    m_lastRender = -1.0;
}

// Returns true with no textures when the device cannot do shadow maps or the quality level has no
// cascades; both count as a finished setup in which RenderForLight draws nothing. Otherwise the
// atlas, the overview and the resolve material are made together, and if one is missing all are
// released and the result is false.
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
    // The fade is sent before the zero-cascade exit, so the device learns of a cascade count of 0
    // too.
    device->SetShadowFade(m_quality->fadeStart, m_quality->fadeEnd,
                          ShadowFadeFactor(m_quality->fadeStart, m_quality->fadeEnd), m_quality->cascadeCount);
    if (m_quality->cascadeCount == 0) return true;
    m_cascades.assign(m_quality->cascadeCount, CascadeFit{});
    m_scaling = IdentityRenderMatrix();
    // Read by TransformViewMatrix: the first three rows of a view matrix shrink to 97 percent and
    // the fourth keeps its values.
    m_scaling[0] = m_scaling[5] = m_scaling[10] = 0.97f;
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    // The cascades lie side by side in one texture. A resolution of 1024 with 4 cascades makes an
    // atlas of 4096 by 1024.
    m_resource = MakeOffscreenTexture(*device, m_quality->resolution * m_quality->cascadeCount, m_quality->resolution,
                                      1, facts.shadowAtlasFormat, OffscreenUsage::kDepthCube);
    m_overview = MakeOffscreenTexture(*device, kOverviewSize, kOverviewSize, 1, facts.overviewFormat,
                                      OffscreenUsage::kColourTarget);
    m_resolveMaterial = LoadSceneRenderData(kResolveMaterialKey, kShadowMaterialType);
    if (m_resource != nullptr && m_overview != nullptr && m_resolveMaterial != nullptr) return true;
    ReleaseResources();
    return false;
}

// Pairs the two directions of the light transform. ComputeSliceBounds takes the inverse to bring
// frustum corners into light space, and ApplyBoxCamera takes the basis to orient the light camera.
// Both must come from the same frame, or the box and the camera that draws it would not match.
DirectionalShadowMap::LightFrame DirectionalShadowMap::MakeLightFrame(const std::array<float, 3>& lightDirection)
{
    const auto rows = ShadowLightBasis(ShadowLightDirection(lightDirection));
    LightFrame frame;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            frame.basis.m[r][c] = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    // The rows are the light frame's axes, so the basis takes a light-frame point into the
    // camera's frame and its inverse the other way.
    frame.inverse = frame.basis.Inverse();
    return frame;
}

// Makes an orthographic camera that sees exactly one light-space box and leaves it current,
// replacing the scene's view and projection. The corners are passed relative to the centre: a box
// from -40 to 60 in x has its centre at 10 and runs from -50 to 50 around it.
void DirectionalShadowMap::ApplyBoxCamera(const SceneCamera& camera, const ShadowBox& box, const LightFrame& frame)
{
    const Vec3 centre{(box.min[0] + box.max[0]) * 0.5f, (box.min[1] + box.max[1]) * 0.5f,
                      (box.min[2] + box.max[2]) * 0.5f};
    const Vec3 low = Vec3{box.min[0], box.min[1], box.min[2]} - centre;
    const Vec3 high = Vec3{box.max[0], box.max[1], box.max[2]} - centre;
    SceneCamera light;
    light.SetOrthographicBox(centre, low, high, frame.basis, frame.basis, camera.worldPosition);
    // The whole position is copied first to keep the viewer's cell, then only the origin is
    // replaced by the place that SetOrthographicBox worked out. In the other order the copy would
    // overwrite the light's origin.
    light.worldPosition = camera.worldPosition;
    light.worldPosition.frame.origin = light.position;
    // The box's extent across the light is the orthographic view.
    light.orthoHeight = light.boxHeight > 0.0f ? light.boxHeight : 1.0f;
    // A box 200 wide and 100 high gives an aspect of 2. If either side is zero or less the aspect
    // falls back to 1, which avoids a division by zero.
    ApplySceneCamera(light, light.boxHeight > 0.0f && light.boxWidth > 0.0f ? light.boxWidth / light.boxHeight : 1.0f);
}

// Draws all cascades of a directional light into the atlas and resolves them into the overview.
// Every reason to refuse is tested before a device setting or target changes, so a false result
// leaves the frame as it was. The level can ask for more cascades than its ranges or the fit list
// hold, hence the size test.
bool DirectionalShadowMap::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                          const std::array<float, 4>& shadowColour, Scene* scene)
{
    if (light.type != SceneLightDescription::Directional || scene == nullptr) return false;
    if (m_quality == nullptr || m_quality->cascadeCount == 0 || m_resource == nullptr) return false;
    RenderDevice* device = GetCurrentRenderDevice();
    auto* atlas = dynamic_cast<RenderTexture*>(m_resource);
    if (device == nullptr || atlas == nullptr) return false;
    const ShadowQualityLevel& quality = *m_quality;
    const std::uint32_t cascades = quality.cascadeCount;
    if (quality.ranges.size() < cascades || m_cascades.size() < cascades) return false;

    // The atlas's depth surface first: without it nothing is drawn.
    const bool depthAtlas = IsDepthTexture(m_resource);
    Surface* depthSurface = nullptr;
    // The surface reference is held until the cascade loop has finished. No return may be added
    // between here and its release without releasing it too.
    if (depthAtlas && (FAILED(atlas->GetSurfaceLevel(0, 0, &depthSurface)) || depthSurface == nullptr)) return false;

    const LightFrame frame = MakeLightFrame(light.light.direction);
    const auto toShadowBox = [](const BoundingBox& b) {
        return ShadowBox{{b.min.x, b.min.y, b.min.z}, {b.max.x, b.max.y, b.max.z}};
    };
    // The whole box reaches 250 units behind the visible slice towards the sun, so that casters
    // out of view still cast into it.
    ShadowBox whole = toShadowBox(
        ComputeSliceBounds(camera, quality.ranges.front()[0], quality.ranges[cascades - 1][1], frame.inverse));
    // Moves only the near end along the light's axis: a second-axis minimum of -100 becomes -350,
    // while the box keeps its width across the light.
    whole.min[1] -= 250.0f;
    m_wholeBox = whole;

    device->SetShadowQuality(static_cast<float>(RenderOptions().ShadowMapQuality));
    device->SetShadowFade(quality.fadeStart, quality.fadeEnd, ShadowFadeFactor(quality.fadeStart, quality.fadeEnd),
                          cascades);
    device->SetShadowTint(shadowColour[0], shadowColour[1], shadowColour[2], shadowColour[3]);

    // Taken before the first camera or target change below, so that GiveBack returns what the
    // scene had set.
    SavedFrame saved(*device);

    ApplySceneCamera(camera, 0.0f);
    SetRenderOrigin(camera.worldPosition);
    SetWorldTransform(IdentityRenderMatrix());

    // Clearing to 1 puts each texel at the far end of the depth range, so a part of the atlas that
    // no caster covers holds the farthest depth. The colour path stores the same value in its
    // channels.
    if (depthAtlas) {
        device->BindRenderTargets(nullptr, nullptr, depthSurface);
        device->Clear(kAtlasClearDepthFlag, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    } else {
        device->BindRenderTargetTextures(m_resource, nullptr, nullptr);
        device->Clear(kAtlasClearColourFlag, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0, true, false);
    }
    GetSceneRenderDevice().SetPassFlag(false);

    ApplyBoxCamera(camera, whole, frame);
    {
        // Built from the box around all cascades, while that camera is still current; the loop
        // below replaces the transforms for each cascade. The depth bias added there is not part
        // of this matrix.
        RenderMatrix view = GetSceneTransformState().currentView;
        ToDeviceForm(view);
        m_lightViewProjection = MultiplyRenderMatrices(view, GetSceneTransformState().currentProjection);
    }

    scene->RefreshLists();
    // The caster list is gathered again only when the scene reports a change, and the flag is
    // cleared once that is done. One list serves every cascade, because DrawShadowCasters culls it
    // against each cascade's own camera.
    if (scene->changed) {
        scene->GatherShadowCasters();
        m_gatherFrame = GetSceneCullStamps().drawFrame;
        m_gatherOrigin = camera.worldPosition;
        scene->changed = false;
    }

    const std::uint32_t resolution = quality.resolution;
    m_lastCasterDraws.assign(cascades, 0);
    // Counts down without letting the unsigned index wrap inside the loop: 4 cascades are visited
    // as 3, 2, 1, 0.
    for (std::uint32_t i = cascades; i-- > 0;) {
        const ShadowViewport tile = CascadeAtlasViewport(i, resolution);
        const ShadowBox slice =
            toShadowBox(ComputeSliceBounds(camera, quality.ranges[i][0], quality.ranges[i][1], frame.inverse));
        // The fit is stored because ResolveOverview reads it again after all cascades are drawn.
        m_cascades[i] = FitCascade(slice, whole, resolution);
        ApplyBoxCamera(camera, m_cascades[i].box, frame);
        // A small depth bias against the casters shadowing themselves.
        RenderMatrix projection = GetSceneTransformState().currentProjection;
        // Adding a share of the w column raises the depth after the divide by that same share at
        // any distance. With w equal to 1, a depth of 0.5 becomes 0.50025.
        for (std::size_t row = 0; row < 4; ++row)
            projection[row * 4 + 2] += kCascadeDepthBias * projection[row * 4 + 3];
        // The biased projection goes both to the shared state, from which DrawShadowCasters builds
        // its culling frustum, and to the device, which draws with it.
        GetSceneTransformState().currentProjection = projection;
        device->SetProjectionMatrix(projection.data());
        device->SetViewport(static_cast<std::uint32_t>(tile.x), static_cast<std::uint32_t>(tile.y),
                            static_cast<std::uint32_t>(tile.width), static_cast<std::uint32_t>(tile.height), false);
        scene->RefreshLists();
        // Holds the casters drawn as occluders; those that DrawShadowCasters draws directly are
        // not counted.
        m_lastCasterDraws[i] = DrawShadowCasters(scene->shadowCasters);
    }
    if (depthSurface != nullptr) depthSurface->Release();

    const RenderMatrix transposed = TransposeRenderMatrix(m_lightViewProjection);
    device->SetShadowMapState(m_resource, transposed.data(), m_overview, nullptr, nullptr);

    // Needs the finished atlas as its source and binds a target and viewports of its own, so it
    // runs after the cascade loop and before the frame is given back.
    ResolveOverview(*device);

    saved.GiveBack();
    // ResolveOverview leaves the write mask at 15 and GiveBack does not touch the mask, so it is
    // set here.
    device->SetColorWriteMask(7);
    m_lastRender = GraphicsResourceClock();
    return true;
}

// Copies each cascade from the atlas into its tile of the overview. Without a material the
// overview is still cleared, but no quad is drawn and the resolve count stays 0.
void DirectionalShadowMap::ResolveOverview(RenderDevice& device)
{
    m_lastResolves = 0;
    if (m_overview == nullptr) return;
    device.BindRenderTargetTextures(m_overview, nullptr, nullptr);
    device.SetColorWriteMask(15);
    device.Clear(kAtlasClearColourFlag, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    std::unique_ptr<BoundMaterial> material;
    if (m_resolveMaterial != nullptr) {
        // The added reference goes with the bound material, which ends with this function. The
        // member keeps its own reference for the next render.
        m_resolveMaterial->AddRef();
        material.reset(BindMaterialObject(m_resolveMaterial));
    }
    ScreenQuad quad;
    quad.sourceBlend = 2;      // one
    quad.destinationBlend = 1; // zero
    quad.depthTest = quad.depthWrite = false;
    const auto cascades = static_cast<std::uint32_t>(m_cascades.size());
    // Source one, destination zero and no depth test make each quad replace what lies under it.
    // Going from the last cascade to the first means that the lower index wins wherever tiles
    // overlap.
    for (std::uint32_t i = cascades; i-- > 0;) {
        const ShadowViewport tile = CascadeOverviewViewport(m_cascades[i]);
        device.SetViewport(static_cast<std::uint32_t>(tile.x), static_cast<std::uint32_t>(tile.y),
                           static_cast<std::uint32_t>(tile.width), static_cast<std::uint32_t>(tile.height), false);
        const std::array<float, 4> constants = CascadeResolveConstants(m_cascades[i], i, cascades);
        device.SetShadowResolve(constants);
        // The resolve shader reads the tile it copies from the split-target constant.
        if (float* slot = device.ConstantSlot(kConversionRowConstant))
            for (std::size_t k = 0; k < 4; ++k)
                slot[k] = constants[k];
        if (material != nullptr && DrawMaterialQuad(*material, quad, {m_resource})) ++m_lastResolves;
    }
}

// Shows the atlas as four quarter-width tiles, then the overview, then the whole atlas as a strip.
// Cascade index 2, for example, goes to x 352 and shows u from 0.5 to 0.75. The viewport found on
// entry is put back at the end.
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
    // The strip goes below the overview, at 192 (32 top, 128 tile, 32 gap), or takes its place in
    // the top row when there is no overview.
    device->SetViewport(672, m_overview != nullptr ? 192 : kTop, 256, 64, false);
    DrawScreenQuad(quad);
    device->SetViewportRect(saved, false);
}

// Lets go of cached surfaces only. The textures stay, so a later render works without another
// Create.
void DirectionalShadowMap::PurgeIfIdle()
{
    if (!ShouldPurgeIdleShadowMap(GraphicsResourceClock(), m_lastRender,
                                  m_resource != nullptr && m_overview != nullptr))
        return;
    ClearTextureCache(m_resource);
    ClearTextureCache(m_overview);
    ++m_purges;
}

// Multiplies the scaling matrix by the given one, with the scaling on the left. The product is
// built in a local matrix, so the caller may pass the same matrix as input and output.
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
    // The face surfaces belong to the cube textures, so the references to them go before the cubes
    // do.
    for (auto& faces : m_faces)
        ReleaseFaces(faces);
    m_casters.Clear();
    ReleaseOffscreen(m_resource);
    for (TexturePort*& cube : m_converted)
        ReleaseOffscreen(cube);
    ReleaseShadowObject(m_conversion);
    m_lastUse = -1.0;
}

// Like the directional Create, it succeeds without textures on a device that cannot do shadow
// maps; otherwise it keeps either the complete set or nothing.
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

// Fills the face lists once and reuses them until they are released. List 0 belongs to the depth
// cube, lists 1 and 2 to the converted cubes, and RenderForLight indexes them in that order. If a
// face cannot be had, the list being filled is emptied, so a list never stays half full.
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

// Collects the casters from the light object's neighbours, not from a scene list. A decal passes
// the kind test by its kind alone; another object needs flag 0x800 clear and willDraw set. The
// distance test compares squares to avoid a root, and a box that lies exactly at the reach is left
// out.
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

// Each axis adds its distance to the box, or 0 when the point lies between the two sides. For a
// box from 0 to 2 and a point at x 5 the x part is 3, and with y and z inside the result is 9. A
// point inside the box gives 0.
float PointLightShadowCube::BoxNearestDistanceSquared(const BoundingBox& box, const Vec3& point)
{
    const float dx = std::max({box.min.x - point.x, 0.0f, point.x - box.max.x});
    const float dy = std::max({box.min.y - point.y, 0.0f, point.y - box.max.y});
    const float dz = std::max({box.min.z - point.z, 0.0f, point.z - box.max.z});
    return dx * dx + dy * dy + dz * dz;
}

// Draws the six faces of a point light's depth cube, then stores each face's projection rows in
// the converted cubes. The scene argument is not used, because the casters come from the light
// object itself.
bool PointLightShadowCube::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                          const std::array<float, 4>& shadowColour, Scene*)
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
    // Expresses the light in the camera's block, the space used for both the caster test and the
    // face cameras. A block displacement of (100, 0, 0) and a light origin of (20, 0, 5) give
    // (120, 0, 5).
    const Vec3 blockOffset = camera.worldPosition.BlockDisplacement(lightPlace);
    const Vec3 lightPosition = blockOffset + lightPlace.frame.origin;
    const float range = light.range;

    // The fade covers the outer two thirds of the range. A range of 30 starts at 10 with a factor
    // of 1/20, or 0.05; a range of 0 gives a factor of 0 instead of a division by zero.
    const float fadeStart = range / 3.0f;
    device->SetShadowQuality(static_cast<float>(RenderOptions().ShadowMapQuality));
    device->SetShadowFade(fadeStart, range, range > fadeStart ? 1.0f / (range - fadeStart) : 0.0f,
                          device->SceneParameters().shadowCascades);
    device->SetShadowTint(shadowColour[0], shadowColour[1], shadowColour[2], shadowColour[3]);

    // One gathering serves all six faces; DrawShadowCasters narrows the list to the view of each
    // face.
    GatherCasters(lightObject, lightPosition, range);

    SavedFrame saved(*device);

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
        // A 90 degree view with an aspect of 1 lets the six faces meet at their edges, so every
        // direction from the light falls on a face. Casters nearer than kCubeFaceNear or beyond
        // the range are clipped.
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
        // Kept for each face because the conversion loop runs after all faces are drawn, when the
        // current transforms are those of the last face only.
        m_faceViewProjection[face] = MultiplyRenderMatrices(view, GetSceneTransformState().currentProjection);
        m_lastCasterDraws += DrawShadowCasters(m_casters);
    }

    // Six faces have no single view-projection matrix, so the identity is passed and the converted
    // cubes carry the rows of each face.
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
            // The constant is shared by all the quads, so it is rewritten before each one:
            // elements 8 to 11 of the face's matrix for the first cube, 12 to 15 for the second.
            if (float* slot = device->ConstantSlot(kConversionRowConstant))
                for (std::size_t i = 0; i < 4; ++i)
                    slot[i] = m_faceViewProjection[face][row + i];
            if (conversion != nullptr && DrawMaterialQuad(*conversion, quad, {m_resource})) ++m_lastConversions;
        }
    }

    saved.GiveBack();
    // Marks the cube as used, and PurgeIfIdle measures idleness from this time.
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
                // The face index has to be set before its quad is drawn. Face 3, for example,
                // lands at x 512.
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
    // The face lists hold references of their own, so they are emptied along with the textures'
    // caches. FetchFaces fills them again at the next render.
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
    // m_current only points at one of the two member techniques and owns nothing. It is cleared
    // before their resources go.
    m_current = nullptr;
    m_directional.ReleaseResources();
    m_point.ReleaseResources();
}

// Rebuilds both techniques, or leaves both empty. The point light part is tried only after the
// directional one succeeds. The quality seen is recorded on success alone, so when a quality
// change fails to build, the next RenderForLight finds the values still different and tries again.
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

// Light types other than directional and point, and devices without shadow map support, leave
// m_current null and give false.
bool ShadowMapRenderer::RenderForLight(const SceneCamera& camera, const SceneLightDescription& light,
                                       const std::array<float, 4>& shadowColour, Scene* scene)
{
    if (m_qualitySeen != static_cast<std::int32_t>(RenderOptions().ShadowMapQuality)) Recreate();
    m_current = nullptr;
    if (DeviceSupportsShadowMaps()) {
        if (light.type == SceneLightDescription::Directional) m_current = &m_directional;
        if (light.type == SceneLightDescription::Point) m_current = &m_point;
    }
    const bool rendered = m_current != nullptr && m_current->RenderForLight(camera, light, shadowColour, scene);
    // Both techniques are asked after every light. The one just rendered has a fresh time mark, so
    // it is the unused one that grows old.
    m_directional.PurgeIfIdle();
    m_point.PurgeIfIdle();
    return rendered;
}

// Frees the textures but keeps the quality seen. RenderForLight therefore does not rebuild by
// itself at an unchanged quality; it returns false until Restore or a quality change calls
// Recreate.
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
    // The loss mark is cleared only after a successful rebuild, so a failed one still shows its
    // contents as lost.
    if (made) contentsLost = false;
    return made;
}
