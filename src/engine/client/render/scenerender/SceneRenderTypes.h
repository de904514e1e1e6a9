// The records every scene frame shares: the params the world renderer hands to one call of
// SceneRender::Render, the per-frame SceneRenderFrame state every object and pass reads, the
// "SceneRender." and "SceneTool." option values, and the render queue's lists.
//
// The frame state is reset from a freshly constructed record at the start of every call and
// stays readable until the next one. The params pointer is set only inside Render. All of it
// is process-wide and belongs to the main thread; calls of Render never overlap.
#pragma once

#include <array>
#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneStaticData.h"
#include "engine/shared/position/Position.h"

class Scene;
class SceneObject;
struct FrustumPlanes;
struct SceneCamera;

// The ground cover drawn in the translucent stage (owned by the world renderer): the camera,
// its view frustum and the render queue id of the pass.
class SceneGroundCoverPort {
public:
    virtual ~SceneGroundCoverPort() = default;
    virtual void DrawGroundCover(const SceneCamera& camera, const FrustumPlanes& frustum, std::uint32_t queue) = 0;
};

// The landscape as the scene render reaches it (owned by the world renderer).
class SceneLandscapePort {
public:
    virtual ~SceneLandscapePort() = default;
    virtual float GetVisibleDistance() const = 0;
    virtual void DrawFogLayer(const Vec3& cameraPosition, const std::array<float, 4>& colour) { (void)cameraPosition, (void)colour; }
    virtual void DrawBlockBoundaries() {}
    virtual bool ExtraLayerReady() const { return false; }
    virtual void DrawExtraLayer(const Vec3& cameraPosition, float lodScale) { (void)cameraPosition, (void)lodScale; }
    // The distant sprites, culled against the view's frustum.
    virtual void DrawDistantSprites(const SceneCamera& camera, const FrustumPlanes& frustum)
    {
        (void)camera, (void)frustum;
    }
};

// The three points of a frame the world renderer may watch.
class SceneFrameObserver {
public:
    virtual ~SceneFrameObserver() = default;
    virtual void AfterCulling(const Buffer<SceneObject*>& visible, const Buffer<SceneObject*>& deferred)
    {
        (void)visible, (void)deferred;
    }
    virtual void BeforeDrawing(const Position& camera) { (void)camera; }
    virtual void AfterDrawing(const Position& camera) { (void)camera; }
};

struct SceneRenderParams {
    // culling and views
    bool cullingEnabled = true;
    std::uint32_t staticPVSWord = 0;
    bool portalViewSelector = false;
    bool forceObjectRefresh = false;
    bool cameraCut[2] = {false, false};
    bool distanceSort = false;
    bool reflectionView = false;
    // A reflection view's level ("Render.SurfaceReflections", possibly lowered) and its two
    // parameters: the first scales the reflection's detail, the second its strength.
    std::uint32_t reflectionLevel = 0;
    float reflectionParams[2] = {1.0f, 1.0f};
    bool lowDetail = false;
    bool showSky = true;
    bool showCeiling = true, showFloor = true, showWater = true;
    bool specialView = false;
    bool drawInvisibleObjects = false;
    bool useSecondaryList = false;
    bool debugOverlaysAllowed = false;
    // distances
    float baseDrawDistance = 1.0f;
    float baseShadowDistance = 1.0f;
    float baseDetailDistances[2] = {1.0f, 1.0f};
    // landscape, environment and managers
    bool landscapePresent = false;
    SceneLandscapePort* landscape = nullptr;
    bool environmentEffects = false;
    bool updateDecals = false;
    bool updateImposters = false;
    bool decalsEnabled = false;
    bool particlesEnabled = false;
    bool beamsEnabled = false;
    bool streaksEnabled = false;
    bool drawQueuedImposters = false;
    // Null draws no ground cover.
    SceneGroundCoverPort* groundCover = nullptr;
    // lighting
    SceneLightDescription* keyLight = nullptr;
    float rimLightIntensity = 0.0f;
    float deshadeStrength = 0.0f;
    float specularPowerScale = 1.0f;
    bool shadowsEnabled = false;
    // The shade the key light's shadow map leaves where the light is hidden.
    std::array<float, 4> shadowLightColour{0.0f, 0.0f, 0.0f, 1.0f};
    bool stencilShadows = false;
    bool stencilMarking = false;
    bool excludeFlag200FromKeyShadows = false;
    bool keyLightSwitches[2] = {false, false};
    bool blobShadows = false;
    std::uint32_t stencilClearValue = 0;
    bool skipAmbientSwitch = false;
    // fog and ambient
    bool fogEnabled = false;
    std::array<float, 4> fogColour{1.0f, 1.0f, 1.0f, 1.0f};
    float fogStart = 10000.0f;
    float fogEnd = 20000.0f;
    bool denseFog = false;
    float fogDensity = 0.0f;
    std::array<float, 4> ambientColour{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> upperAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> lowerAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    bool splitOpaque = false;
    bool markedFirst = false;
    float screenTintAmount = 0.0f;
    // filters
    bool clipPlaneEnabled = false;
    bool strictClip = false;
    std::array<float, 4> clipPlane{0.0f, 0.0f, 1.0f, 0.0f};
    bool showParticles = true, showImposterGroups = true, showDecals = true, showLandscape = true, showKind80 = true;
    bool showClass1Entities = true, showOtherEntities = true, showCells = true;
    bool skipQuery = false, requireQuery = false, requireFlag1 = false;
    void* overrideMaterial[2] = {nullptr, nullptr};
    bool overrideByte = false;
    bool hasTint = false;
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool userClipPlaneSet = false;
    std::array<float, 4> userClipPlane{};
    std::uint32_t drawKindMask = 0;
    std::array<float, 4> drawContext{1.0f, 1.0f, 1.0f, 1.0f};
    // extras
    bool extraDrawing = false;
    bool wantOverlays = false;
    bool wantLightPasses = false;
    bool wantLandscapeLayer = false;
    bool wantCoronas = false;
    bool wantPostProcessing = false;
    bool wantGlow = false;
    bool sortedEntityGlow = false;
    bool fadeEnabled = false;
    float fadeValue = 0.0f, fadeScale = 1.0f, postValue = 0.0f;
    SceneFrameObserver* observer = nullptr;
};

// What a frame sets afresh each time; the lighting block beside it keeps its storage.
struct SceneRenderFrameValues {
    Scene* scene = nullptr;
    std::uint32_t cullFrame = 0;
    std::uint32_t viewIndex = 0;
    std::uint32_t worldFrameTag = 0;
    bool cullingActive = true;
    bool staticPVSActive = true;
    // The frame selects and filters what the last one did and lights nothing: the visibility
    // stamp stays where the last frame left it (SceneFrameMayHoldItsStamp).
    bool stampHeld = false;
    bool further[2] = {true, true};
    bool cameraJumped = true;
    float lodDistanceScale = 1.0f;
    float shadowDrawDistance = 1.0f;
    float detailDistances[2] = {1.0f, 1.0f};
    bool lightInfluenceActive = false;
    float maxDrawDistance = 3.402823466e+38f;
    bool skinningAllowed = true;
    bool drawInvisible = false;
    bool lodsDisabled = false;
    bool orthographic = false;
    SceneLightDescription* keyLight = nullptr;
    bool rimLightActive = false;
    float rimLightIntensity = 0.0f;
    bool deshadeActive = false;
    float deshadeStrength = 0.0f;
    float specularPowerScale = 1.0f;
    bool fogEnabled = false;
    std::array<float, 4> fogColour = kSceneColourWhite;
    float fogStart = 10000.0f;
    float fogEnd = 20000.0f;
    bool denseFog = false;
    float fogDensity = 0.0f;
    std::array<float, 4> ambientColour = kSceneColourBlack;
    bool splitOpaque = false;
    // The camera the cull pass resolves for while it runs: the query-batch objects it draws take
    // their lights from it.
    const SceneCamera* cullPassCamera = nullptr;
    bool twoSecondTick = false;
    // The frame selects from its scene's own list of all objects (not a secondary list or
    // the caller's): only then does the scene's stamp stand for what the selection found.
    bool selectsSceneList = false;
    // The candidate list as the scene's culled selection left it: its count of writes then,
    // and the route inputs' counter (an exemption from culling changed since would go
    // unseen). Valid only while culledSelectionTaken.
    bool culledSelectionTaken = false;
    std::uint32_t culledSelectionWrites = 0;
    std::uint64_t culledSelectionRoutes = 0;
    std::uint32_t nodeDebugMode = 0;
    bool environmentOverrideApplied = false;
};

struct SceneRenderFrame : SceneRenderFrameValues {
    EnvironmentLightingBlock environment;
    // As a new frame, without building a new lighting block.
    void Reset()
    {
        static_cast<SceneRenderFrameValues&>(*this) = SceneRenderFrameValues();
        environment.Reset();
    }
};

struct SceneRenderOptionValues {
    bool UseCullingSystem = true;
    bool UseStaticPVSCulling = true;
    bool LockCullCamera = false;
    bool AllowLODs = true;
    bool CameraFollowsPhysics = false;
    bool DrawLandBlockBoundaries = false;
    bool DrawTerrainDepthComplexity = false;
    std::uint32_t NodeDebugMode = 0;
    std::uint32_t OverdrawVisualizationMax = 10;
    std::uint32_t MeshComplexityTargetRatio = 5;
    float TextureMemoryThreshhold = 5.0f;
    bool DrawPointLightVolumes = false;
    bool DrawAABBs = false;
    bool DrawOrigins = false;
    bool DrawSpatialDatabaseAABBs = false;
    bool DrawOBBs = false;
    bool DrawSkinnedOBBs = false;
    bool DrawSilhouettes = false;
    bool AllowModelSkinning = true;
    bool OverrideRimLighting = false;
    float OverrideRimLightIntensity = 4.0f;
    float RimLightDistance = 100.0f;
    float RimLightRightOffset = -60.0f;
    float RimLightUpOffset = 60.0f;
    bool OverrideDeshading = false;
    float OverrideDeshadeStrength = 0.07f;
    bool OverrideSpecularPowerScale = false;
    float OverrideSpecularPowerScaleStrength = 1.0f;
    bool AlwaysDrawInvisibleObjects = false;
    bool AllowLightCoronas = true;
    bool ForceKeyLights = false;
    bool ForceBakedStencilShadows = false;
    bool ForceCombinedMeshes = false;
    std::uint32_t TranslucentObjectMode = 0;
    bool DebugShadowMaps = false;
    bool DebugImposterGroups = false;
    bool DebugVideoPost = false;
    std::uint32_t BrightnessLevel = 0;
    std::uint32_t NodeLabels = 0;
    RefString DebugPropertyName;
    std::uint32_t LightInfluenceMode = 0;
    // Set by the name's change callback (0: no property of that name).
    std::uint32_t debugPropertyId = 0;
    // The landscape debug key beside the influence mode (no option writes it).
    std::uint32_t landscapeDebugKey = 0;
};

struct SceneToolOptionValues {
    std::uint32_t ScreenShotWidthScale = 1;
    std::uint32_t ScreenShotHeightScale = 1;
    std::uint32_t ScreenShotMinX = 0;
    std::uint32_t ScreenShotMinY = 0;
    std::uint32_t ScreenShotMaxX = 9;
    std::uint32_t ScreenShotMaxY = 9;
    bool ShowShadowVolumes = false;
    bool ShowSkeletons = false;
    bool RenderUIObjects = true;
    std::uint32_t BakedLandscapeLightMapSize = 128;
    bool DisableNormalMaps = false;
    // The tool object's switch (no console option): set, the landscape meshes leave out their
    // box batches and always get their extra pass. The client itself never sets it.
    bool toolSwitch = false;
};

SceneRenderOptionValues& SceneRenderOptions();
SceneToolOptionValues& SceneToolOptions();
// Inline, as the params below: the passes read the frame's values dozens of times a frame.
inline SceneRenderFrame& GetSceneRenderFrame()
{
    static SceneRenderFrame frame;
    return frame;
}
// The params of the call in progress; null outside SceneRender::Render.
SceneRenderParams* CurrentSceneRenderParams();
void SetCurrentSceneRenderParams(SceneRenderParams* params);
namespace scenerenderlists_detail {
// The current params, or the defaults outside a frame; never null.
extern const SceneRenderParams* g_activeParams;
} // namespace scenerenderlists_detail
// The params the passes read: the current ones, or defaults outside a frame.
inline const SceneRenderParams& ActiveSceneRenderParams()
{
    return *scenerenderlists_detail::g_activeParams;
}

// The draw-parameter value that names the scene tool's shared texture.
inline constexpr std::uint32_t kSceneToolTexture = 1;

// Indices into the 21 render lists (SceneRenderLists).
enum SceneRenderList : std::uint32_t {
    CandidateList,
    VisibleList,
    DeferredList,
    LightList,
    ShadowList,
    DrawList,
    Flag80List,
    Flag4List,
    Query10List,
    Query11List,
    Query12List,
    Query14List,
    Query13List,
    SortedEntityList,
    TranslucentList,
    BoundsQueryList,
    Flag2List,
    OpaqueList,
    OpaqueMarkedList,
    OpaquePlainList,
    OpaquePlainQuery2List,
};
static_assert(OpaquePlainQuery2List + 1 == SceneRenderLists::kCount);
// A list for writing (marked written: a steady frame compares it with what it held) and for
// reading only.
Buffer<SceneObject*>& RenderList(SceneRenderList which);
const Buffer<SceneObject*>& ReadRenderList(SceneRenderList which);

// The switches of the frame's list sort, derived per render.
struct SceneListSwitches {
    bool s1 = false;
    bool s2 = false;
};
SceneListSwitches& GetSceneListSwitches();
