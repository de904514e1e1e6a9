// WorldRenderer: the world renderer the world manager creates through CLSID_WorldRender. It
// owns the landscape block grid, the environment state of the frame, the crowd-quality level,
// the pick requests and the world render options, ticks the world's services once a frame in
// a fixed order, and draws the main view: it clears to the environment's sky colour (the sky
// tint, fogged by the sky fog) and hands the filled scene description to the scene renderer.
//
// Guarantees: each registered service of the streaming order is ticked exactly once per
// UpdateStreaming and an unregistered one is passed over; a pick receiver is held once; the
// options are registered for the object's life. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/object/Interface.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/client/reziruza/worldrender/LandscapeLightMapBaker.h"
#include "engine/client/reziruza/worldrender/LandscapeTopDown.h"
#include "engine/client/reziruza/worldrender/PrecipitationField.h"
#include "engine/client/reziruza/worldrender/Sky.h"
#include "engine/client/reziruza/worldrender/SkyLight.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/client/reziruza/worldrender/WorldRenderOptions.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/geometry/Matrix4.h"

class PropertyValue;
class WorldEntity;
class Scene;
class SceneObject;
class RenderDevice;
class TexturePort;

// The services ticked by UpdateStreaming, in this order: the float-property blender, the
// physics clock, the physics system, the fixed-step ticker and the client landblock manager.
inline constexpr std::size_t kStreamingServiceCount = 5;
extern const std::array<CLSID, kStreamingServiceCount> kStreamingServices;

// What the renderer reaches of the rest of the client. The default (EngineWorldRenderHost)
// ticks the engine's own services; the program adds its object maintenance.

// The sky lights of the world's scene: a light goes in as a light object that moves, complete at
// once, and the frame clock is the render host's. Light descriptions and the player are out of
// its reach (a program that has them derives from it).
class SceneSkyLightWorld : public SkyLightWorld {
public:
    double GetFrameTime() override;
    bool LoadDescription(DID, LightSource&, Waveform&, Frame&) override { return false; }
    bool IsLoaded(LightSource&) override { return true; }
    void AddToScene(LightSource& light) override;
    void RemoveFromScene(LightSource& light) override;
    bool PlaceAtPlayer(std::uint32_t, const Frame&, Position&) override { return false; }
};

class WorldRenderHost {
public:
    virtual ~WorldRenderHost() = default;
    virtual double GetFrameTime();
    // Whether the service is registered (the ticks of those that are not are passed over).
    virtual bool IsServiceRegistered(const CLSID& service);
    virtual void TickService(const CLSID& service);
    virtual void UpdateObjectMaintenance() {}
    // A full reset has object maintenance clear the world's objects.
    virtual void ClearWorldObjects() {}
    // The load position handed on to the world view service (the static object streamer).
    virtual void SetStreamingPosition(const Position& load) { (void)load; }
    // The number of players around, from the entity service (0 without one).
    virtual std::uint32_t CountPlayersAround();
    // Creates the game clock from the data set's game-time description (false: none, or
    // one the clock cannot run on; the renderer then does not start).
    virtual bool CreateGameClock();
    // The sky data and clock the skies read.
    virtual SkyDataSource* GetSkyData();
    // The entity service and scene the skies' celestial bodies are made in (null: none).
    virtual CelestialBodyWorld* GetCelestialBodyWorld();
    // Hands the sun (world position and colour) to the volumetric-light effect; true when the
    // effect took it (the sun's flare is then not drawn). The engine's runs the scene's video
    // post stage's volumetric light from the sun's place relative to the render origin.
    virtual bool GiveSunToVolumetricLight(const Position& sun, const EnvColour& colour);
    // What the rain and snow fields reach of the world (null: the program's, over the
    // renderer's landscape and the collision query service).
    virtual PrecipitationWorld* GetPrecipitationWorld() { return nullptr; }
    // The local player's entity followed by every entity attached below it (nothing without a
    // player); their render objects are refreshed in first-person frames.
    virtual void CollectFirstPersonEntities(std::vector<WorldEntity*>& out);
    // Refreshes the render object of an entity's render component.
    virtual void RefreshEntityRenderObject(WorldEntity& entity);
    // The local player's position, the second observer of the rain and snow (false: none).
    virtual bool GetLocalPlayerPosition(Position& out)
    {
        (void)out;
        return false;
    }
    // The pick point: the mouse position relative to the viewport (false: no mouse).
    virtual bool GetPickPoint(std::int32_t& x, std::int32_t& y)
    {
        (void)x, (void)y;
        return false;
    }
    // The scene identifier of the local player's own object, left out of picks (0: none).
    virtual std::uint32_t GetLocalPlayerSceneId() { return 0; }
    // The interior cells visible from an indoor cell and whether any of them opens to the
    // outside; false when the cell is not known. The engine's asks the client cell service.
    virtual bool GetCellVisibility(const CellLocation& cell, std::vector<std::uint16_t>& visible, bool& seesOutside);
    // A property of the cell at a location, and one of the local player entity; false when
    // absent. The engine's read the client cell's properties and the entity's.
    virtual bool GetCellProperty(const CellLocation& cell, std::uint32_t id, PropertyValue& out);
    virtual bool GetPlayerProperty(std::uint32_t id, PropertyValue& out);
    // Sets a float or a data-id world property (the engine's through the world property
    // source; ids the property table does not know are passed over).
    virtual void SetWorldFloatProperty(std::uint32_t id, float value);
    virtual void SetWorldDataIDProperty(std::uint32_t id, DID value);
    // The frill engine: the world changed under it, or its lighting did.
    virtual void RestartFrills() {}
    virtual void RelightFrills() {}
    // The water interaction follows the view. The world effects already hand it the camera and
    // the local player each frame, so the default does nothing: a second hand-off would move it
    // twice a frame.
    virtual void SetWaterView(const Position& view) { (void)view; }
    // A reset world lets go of the water's phantom and its pending disturbances, so the next
    // player gets a phantom of their own.
    virtual void ResetWaterInteraction() {}
    // The light descriptions, the scene and the player as the sky lights reach them.
    virtual SkyLightWorld& GetSkyLightWorld();
    // The weather's sounds (null: no sound manager).
    virtual WeatherSounds* GetWeatherSounds() { return nullptr; }
    // A weather emitter's particle system loaded from its data id, kept loaded while the
    // renderer lives (null: none). The default asks the particle system factory.
    virtual std::unique_ptr<WeatherEmitter> LoadWeatherEmitter(DID system);
    // The local player's body as the weather reaches it (null: no player model).
    virtual WeatherBody* GetWeatherBody() { return nullptr; }
    // The builder of the landscape's meshes (null: no WorldLandscape is made). The engine's
    // builds the landscape renderer's block meshes into the world scene.
    virtual WorldLandscapeBuilder* GetLandscapeBuilder();
    // The water and landblock questions of the landscape (null: no water anywhere).
    virtual LandscapeWorldQueries* GetLandscapeQueries() { return nullptr; }
    // The landblocks' sky and weather codes and their sky modifiers (null: none). The engine's
    // reads the regions' environment tables.
    virtual SkyTerrainSource* GetSkyTerrain();
    // The debug render objects' service is told that a frame was drawn. The device's frame ages
    // that queue right after the world manager's render (also while no world is loaded), so the
    // default does nothing: a call here as well would age it twice a frame.
    virtual void NotifyFrameDrawn() {}
    // The render device to draw with (null: none, nothing is drawn).
    virtual RenderDevice* GetDevice();
    // The scene the main view draws (the culling system's scene).
    virtual Scene* GetScene();
    // Reflective surfaces beyond the scene's mirrors and the landscape's water, which the renderer
    // collects itself; there are no others, so the default adds none.
    virtual void CollectReflectionPlanes(const WorldSceneView& view, std::vector<SceneReflector>& out)
    {
        (void)view;
        (void)out;
    }
    // The reflection render target (the shared half-screen target and its depth): bound for
    // the reflection view, the earlier targets bound again after it (false: none could be
    // bound, the frame goes without a reflection).
    virtual bool BindReflectionTarget();
    virtual void UnbindReflectionTarget();
    // The landscape's static shadow map and its depth surface, likewise, for the static shadow
    // view; whether the device can make them at all.
    virtual bool CanDrawStaticShadows();
    // The texture the reflection view was drawn into (the shared half-screen target).
    virtual TexturePort* GetReflectionTexture();
    // The cell water test: whether the position's cell has water (false: no answer), and
    // whether the position lies below it. The engine's has no cell water.
    virtual bool IsBelowCellWater(const Position& position, bool& below)
    {
        (void)position;
        below = false;
        return false;
    }
    virtual bool BindStaticShadowTarget();
    virtual void UnbindStaticShadowTarget();
};
void SetWorldRenderHost(WorldRenderHost* host);
WorldRenderHost& GetWorldRenderHost();

// The crowd-quality level for n players around, from the previous level (hysteresis).
std::uint32_t NextCrowdLevel(std::uint32_t level, std::uint32_t players);
// The reflection level of "Render.SurfaceReflections", lowered with "Render.DialBackGraphics".
std::uint32_t ReflectionLevel(std::uint32_t surfaceReflections, bool dialBack);
// Bloom: min(intensity, 2) x the first shading value; on only above 0.001.
float BloomAmount(float intensity, float shading0, bool& on);
// An ambient colour with the boost added to red, green and blue, each component capped at 1.
EnvColour BoostedAmbient(const EnvColour& ambient, float boost);
// The mirror of a reflection plane (unit normal n, distance d: n · p + d = 0) for row vectors:
// I - 2nn^T with the translation -2dn.
Matrix4 ReflectionMatrix(const Vec3& n, float d);
// Whether a reflection view may be built: not under water, "Render.VideoPostEffects" and
// "Render.SurfaceReflections" on, post effects that support reflections and a device class
// above 2.
bool ReflectionPossible(bool underwater, bool videoPostEffects, std::uint32_t surfaceReflections,
                        bool postEffectsReflect, std::uint32_t hardwareClass);
// A reflective surface for the reflection view (the scene's mirrors, the landscape's water
// below the camera, what the host adds); kind 128 is the landscape's own.
using ReflectionPlaneCandidate = SceneReflector;
// The scene camera of a view: with a transform its axes and position come from it, without
// one only its cell; the view's far clip and field of view where it gives them.
SceneCamera ViewSceneCamera(const WorldSceneView& view, const Matrix4* transform);
// The nearest usable plane, and whether the reflection may be drawn without the device's
// reflection-pass flag (no plane of kind 128, and not several planes outdoors).
struct ReflectionPlaneChoice {
    bool found = false;
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
    bool withoutReflectionPass = true;
};
ReflectionPlaneChoice ChooseReflectionPlane(const std::vector<ReflectionPlaneCandidate>& planes, const Vec3& camera,
                                            bool outdoors);
// What the reflection view's description is made from.
struct ReflectionViewInputs {
    bool cameraAllowsSky = true;
    bool skyVisible = false;
    bool landscape = false; // visible, with a valid centre
    std::uint32_t surfaceReflections = 0;
    bool dialBack = false;
    std::uint32_t materialDetail = 0;
};
void FillReflectionDescription(const ReflectionViewInputs& in, const WorldRenderOptionValues& options,
                               const EnvironmentState& environment, SceneRenderParams& d);
// Whether the landscape's static object shadows may be drawn at all: the option on and a device
// above class 2 that can make their shadow map.
bool StaticShadowsPossible(std::uint32_t option, std::uint32_t hardwareClass, bool supported);
// The static shadow view: an orthographic box of 80 by 80 units and depth 1,000 at the
// landscape's centre with the identity orientation.
SceneCamera StaticShadowCamera(const CellLocation& centre);
// The picked entities of a pick's hits, in order, up to the first cell or landscape hit: an
// entity contributes its owner's InstanceID, an imposter group its own entity's.
void CollectPickedInstances(const Buffer<SceneObject*>& hits, std::vector<InstanceID>& out);
// The far clip distance for a view (indoors, or outdoors with the sky visible or not).
float FarClipDistance(bool indoors, bool skyVisible, const EnvironmentState& environment);

class WorldRenderer final : public WorldRender {
public:
    static constexpr double kPurgeInterval = 20.0;
    static constexpr float kReferenceResetSquared = 2560000.0f; // 1,600 units
    static constexpr float kDampingHalfLife = 0.5f;
    // World properties the renderer keeps: the rain and snow around the view, and the light
    // description of the current sky light.
    static constexpr std::uint32_t kRainProperty = 2163;
    static constexpr std::uint32_t kSnowProperty = 2164;
    static constexpr std::uint32_t kSkyLightProperty = 2237;
    static constexpr double kCellRefreshInterval = 2.5;
    // The cell's environment overrides and the sky selectors (the player's first, then the cell's).
    static constexpr std::uint32_t kUpperAmbientProperty = 2521;
    static constexpr std::uint32_t kLowerAmbientProperty = 2522;
    static constexpr std::uint32_t kAmbientAddProperty = 795;
    static constexpr std::uint32_t kFogEnableProperty = 1571;
    static constexpr std::uint32_t kFogColourProperty = 932;
    static constexpr std::uint32_t kFogNearProperty = 630;
    static constexpr std::uint32_t kFogFarProperty = 1018;
    static constexpr std::uint32_t kPlayerOutdoorSkyProperty = 1341;
    static constexpr std::uint32_t kOutdoorSkyProperty = 472;
    static constexpr std::uint32_t kPlayerIndoorSkyProperty = 397;
    static constexpr std::uint32_t kIndoorSkyProperty = 1500;

    WorldRenderer();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override;

    bool Initialize() override;
    void Shutdown() override;
    void UpdateStreaming(const Position& load) override;
    void UpdateFrame(bool viewJumped, const Position& view, bool firstPerson, int passThrough) override;
    void PreRender(const WorldSceneView& view, const WorldFrameDescription& frame) override;
    void Render(const WorldSceneView& view, const WorldFrameDescription& frame) override;
    void OnDisplayModeChanged() override;
    const void* GetSoundEnvironment() override { return &m_soundEnvironment; }
    void Reset(int how) override;
    float GetFarClipDistance(bool indoors) override;
    void AddPickRequest(PickResultReceiver* receiver) override;
    void RemovePickRequest(PickResultReceiver* receiver) override;
    // Owners that want the scene's callbacks of the world frame. An owner adds its observer
    // once; removal may change the order of the others. Observers hear each callback last
    // added first, and are not owned.
    void AddRenderObserver(SceneFrameObserver* observer);
    void RemoveRenderObserver(SceneFrameObserver* observer);
    std::size_t GetRenderObserverCount() const { return m_renderObservers.size(); }
    void UseFullViewport() override;
    // An object entered or left a cell: one whose cell the scene does not know is kept by the
    // scene companion. Both force the next visibility computation.
    void OnCellObjectAdded(SceneObject* object);
    void OnCellObjectRemoved(SceneObject* object);
    // Whether the next frame may keep the visibility worked out for the last view.
    bool IsVisibilityCurrent() const { return m_visibilityComputed; }
    std::size_t GetCompanionCount() const { return m_companion.size(); }
    bool CompanionHolds(const SceneObject* object) const;
    // Picks at a normalised point (-1..1 on both axes) instead of the mouse.
    void SetFixedPickPoint(bool on, float x = 0.0f, float y = 0.0f)
    {
        m_fixedPick = on;
        m_pickPoint[0] = x;
        m_pickPoint[1] = y;
    }
    const std::vector<InstanceID>& GetPickResults() const { return m_pickResults; }
    // The sound environment: the cells around the camera (and its landblock when outdoors).
    const std::vector<std::uint32_t>& SoundEnvironment() const { return m_soundEnvironment; }
    LandscapeBlockGrid* GetLandscape() override { return &m_landscape; }
    WorldLandscapeGrid& GetLandscapeObject() { return m_landscape; }
    const LandscapeAmbientLight& GetAmbientLight() const { return m_ambientLight; }
    const LandscapeShadowGround& GetShadowGround() const { return m_shadowGround; }
    // How often every object of the scene was initialised anew.
    std::uint32_t GetSceneInitializations() const { return m_sceneInitializations; }
    bool IsUnderwater() const { return m_underwater; }
    // The camera rig publishes it as its world flag (property 1023).
    bool IsCameraUnderwater() override { return m_underwater; }
    // Kinds 1, 3, 4 and 11 restart the frills, kinds 3 and 9 refresh the landscape; refused
    // before Initialize.
    bool OnRenderSettingChanged(int kind) override;
    void ResetSkyBlends() override;
    void SetAmbientBoost(float boost) override { m_options.AmbientLightBoost = boost; }
    // The reflection view and the video post read their options each frame, so the change of
    // either option rebuilds nothing here; the renderer counts the refreshes (its shutdown
    // reports them).
    void RefreshPostEffects() override { ++m_postEffectsRefreshes; }
    std::uint32_t GetPostEffectsRefreshes() const { return m_postEffectsRefreshes; }

    // The pick results handed to every pending receiver at the next UpdateStreaming.
    void AddPickResult(InstanceID id) { m_pickResults.push_back(id); }
    // In a first-person frame the player's entity tree has its render objects refreshed before
    // the scene is drawn; the number refreshed.
    std::size_t RefreshFirstPersonEntities(const WorldFrameDescription& frame);
    // The main view's scene description for the frame (step 4 to 9 of the frame).
    void FillDescription(const WorldFrameDescription& frame, SceneRenderParams& out);
    // The colour the main view is cleared to: the sky tint, drawn towards the fog colour by
    // the sky fog amount.
    EnvColour GetSkyColour() const;
    // Fixes the sky the environment is built from, in place of the slots' skies (a preview
    // of sky values without sky data).
    void SetSkyInput(const SkyEnvironmentInput& input)
    {
        m_skyInput = input;
        m_fixedSky = true;
    }
    SkySlot& GetSkySlot(std::size_t i) { return i == 0 ? m_slotA : m_slotB; }
    // The skies of both slots, current and previous (null where a slot has none).
    std::array<Sky*, 4> GetSkies();
    // Whether the bodies' flares were allowed in the last world frame.
    bool FlaresAllowed() const { return m_flaresAllowed; }
    // The weather override of "WorldRender.OverrideWeather": on with kind 0 (none), 1 (rain)
    // or 2 (snow), or off.
    void SetWeatherOverride(bool on, std::uint32_t kind);
    // Re-reads the cell's environment overrides and sky selectors (at most every 2.5 s for one
    // cell unless forced).
    void RefreshCellEnvironment(const Position& cell, bool force);
    const EnvironmentOverrides& GetOverrides() const { return m_overrides; }
    bool IsWeatherOverridden() const { return m_overrides.weatherOverride; }
    std::uint32_t GetWeatherOverride() const { return m_overrides.weatherKind; }

    WorldRenderOptionValues& Options() { return m_options; }
    const EnvironmentState& GetEnvironment() const { return m_environment; }
    EnvironmentState& Environment() { return m_environment; }
    std::uint32_t GetCrowdLevel() const { return m_crowdLevel; }
    float GetCrowdFactor(std::size_t i, double now) { return m_crowdFactors[i].ValueAt(now); }
    const Position& GetEffectReference() const { return m_effectReference; }
    bool IsLandscapeVisible() const { return m_landscapeVisible; }
    bool IsSkyVisible() const { return m_skyVisible; }
    void SetSkyVisible(bool visible) { m_skyVisible = visible; }
    std::uint32_t GetFramesDrawn() const { return m_framesDrawn; }
    std::size_t GetPickRequestCount() const { return m_pickRequests.size(); }
    std::size_t GetPickResultCount() const { return m_pickResults.size(); }
    double GetLastPurge() const { return m_lastPurge; }
    const std::array<std::uint32_t, 4>& GetViewport() const { return m_viewport; }
    std::uint32_t GetViewportRecomputes() const { return m_viewportRecomputes; }
    // The frame's extra views as PreRender left them, and how often each was drawn.
    bool IsReflectionActive() const { return m_reflectionActive; }
    bool IsShadowViewActive() const { return m_shadowViewActive; }
    const Matrix4& GetReflectionMatrix() const { return m_reflectionMatrix; }
    const SceneCamera& GetShadowCamera() const { return m_shadowCamera; }
    std::uint32_t GetReflectionViewsDrawn() const { return m_reflectionViewsDrawn; }
    std::uint32_t GetShadowViewsDrawn() const { return m_shadowViewsDrawn; }
    // The mirrors examined in the last search, the reflection views drawn with the device's
    // reflection pass, the casters of the last shadow view, and how often the static shadow
    // maps were released because static shadows went off.
    std::uint32_t GetReflectionCandidates() const { return m_reflectionCandidates; }
    std::uint32_t GetReflectionPassViews() const { return m_reflectionPassViews; }
    std::uint32_t GetLastShadowCasterCount() const { return m_lastShadowCasters; }
    std::uint32_t GetShadowMapReleases() const { return m_shadowMapReleases; }
    // The baked landscape light map is made again before the next frame (its size changed).
    void RequestLandscapeLightMapBake() { m_lightMapBaker.Request(); }
    const LandscapeLightMapBaker& GetLandscapeLightMapBaker() const { return m_lightMapBaker; }
    const RenderLandscapeTopDownDevice& GetLandscapeTopDown() const { return m_topDown; }
    LandblockCollisionShapes& GetLandscapeCollisionShapes() { return m_collisionShapes; }

    WeatherEffects& Weather() { return m_weather; }
    // The rain and snow fields (null before Initialize).
    PrecipitationSet* GetPrecipitation() const { return m_precipitation.get(); }
    // Whether the observer stood in the open for the rain and for the snow in the last frame.
    bool IsObserverInOpen(std::size_t field) const { return m_inOpen[field & 1]; }
    SkyLight* GetCurrentSkyLight() const { return m_currentLight; }
    SkyLight* GetNextSkyLight() const { return m_nextLight; }
    // The sun's direction: the current sky light's, biased down by the fifth shading value,
    // when it is directional; else straight down.
    Vec3 GetSunDirection() const;

    // The renderer of the process (for the weather command); null when none.
    static WorldRenderer* GetInstance();

private:
    ~WorldRenderer() override;
    void UpdateCrowd(double now);
    void RecomputeViewport(RenderDevice& device);
    void UpdateSkyLights(const Position& view, double now);
    void ReleaseSkyLights();
    // Lets the landscape light maps' device go, with their shared target (when it is ours).
    void ReleaseLandscapeTopDown();
    void PlaceBodiesForHorizon(const Position& view);
    // The weather pass of a world frame: the rain and snow fields (with the landscape in
    // view), then the weather at the camera, on the player's body and around the reference.
    void RunWeatherPass(const WorldSceneView& view);
    // The scene's callbacks of a world frame: runs the weather pass while the scene draws, after
    // its objects are lit and before the particle passes, so the weather systems placed in it are
    // drawn in the same frame; and hands each callback on to the render observers.
    class WeatherPassObserver final : public SceneFrameObserver {
    public:
        void AfterCulling(const Buffer<SceneObject*>& visible, const Buffer<SceneObject*>& deferred) override;
        void BeforeDrawing(const Position& camera) override;
        void AfterDrawing(const Position& camera) override;
        WorldRenderer* renderer = nullptr;
        const WorldSceneView* view = nullptr;
        bool weather = false;
        bool ran = false;
    };
    WeatherPassObserver m_weatherObserver;
    void ComputeVisibility(const Position& view);
    void PublishWeather(float rain, float snow);
    void Pick();
    void DrawSkyBodies(const WorldSceneView& view, bool worldFrame);
    bool FindReflectionPlane(const WorldSceneView& view, RenderDevice& device);
    void RenderReflectionView(const WorldSceneView& view);
    void RenderShadowView();
    void BakeLandscapeLightMapIfDue(const WorldSceneView& view, RenderDevice& device);
    // Every object of the scene re-derives what it takes from the settings (Initialize).
    void InitializeSceneObjects(const char* caller);

    std::atomic<std::uint32_t> m_references{1};
    WorldRenderOptionValues m_options;
    WorldLandscapeGrid m_landscape;
    // The scene's ambient light under objects while the renderer runs.
    LandscapeAmbientLight m_ambientLight{m_landscape};
    // The ground the shadow set's sun volumes are clipped at while the renderer runs.
    LandscapeShadowGround m_shadowGround;
    bool m_initialised = false;
    std::uint32_t m_sceneInitializations = 0;
    std::vector<PickResultReceiver*> m_pickRequests;
    std::vector<SceneFrameObserver*> m_renderObservers;
    std::vector<InstanceID> m_pickResults;
    // per-frame flags
    bool m_landscapeVisible = false;
    bool m_skyVisible = false;
    bool m_underwater = false;
    bool m_underwaterChanged = false;
    bool m_environmentJumped = false;
    bool m_soundEnvironmentChanged = false;
    bool m_visibilityComputed = false;
    // the extra views of the frame
    bool m_reflectionActive = false;
    bool m_reflectionWithoutPass = true;
    Matrix4 m_reflectionMatrix;
    bool m_shadowViewActive = false;
    SceneCamera m_shadowCamera;
    std::uint32_t m_reflectionViewsDrawn = 0;
    std::uint32_t m_shadowViewsDrawn = 0;
    std::array<float, 4> m_reflectionPlane{0.0f, 0.0f, 1.0f, 0.0f};
    std::uint32_t m_reflectionCandidates = 0;
    std::uint32_t m_postEffectsRefreshes = 0;
    std::uint32_t m_reflectionPassViews = 0;
    std::uint32_t m_lastShadowCasters = 0;
    std::uint32_t m_shadowMapReleases = 0;
    LandscapeLightMapBaker m_lightMapBaker;
    RenderLandscapeTopDownDevice m_topDown;
    LandblockCollisionShapes m_collisionShapes;
    CellLocation m_shadowCentre;
    Position m_visibilityView;
    std::vector<std::uint32_t> m_soundEnvironment;
    Position m_effectReference;
    // environment
    SkyEnvironmentInput m_skyInput;
    bool m_fixedSky = false;
    // Slot A the outdoor sky (key 2), slot B the indoor sky (key 1), and what they give.
    SkySlot m_slotA;
    SkySlot m_slotB;
    EnvironmentState m_slotAState;
    EnvironmentState m_slotBState;
    WeatherEffects m_weather;
    SkyLight* m_currentLight = nullptr;
    SkyLight* m_nextLight = nullptr;
    SkyLight* m_pendingLight = nullptr;
    EnvironmentOverrides m_overrides;
    Position m_overridePosition;
    double m_overrideTime = -1000.0;
    EnvironmentState m_environment;
    EnvironmentTransition m_transition;
    // The world wind's source before this renderer installed the ambient vector.
    Vec3 (*m_previousWindSource)(double) = nullptr;
    float m_lastFogFar = -1000.0f;
    // crowd quality
    double m_lastPurge = -99999.0;
    std::uint32_t m_crowdLevel = 0;
    std::array<DampedFloat, 3> m_crowdFactors;
    // viewport
    std::array<std::uint32_t, 4> m_viewport{0, 0, 0, 0};
    std::uint32_t m_deviceWidth = 0, m_deviceHeight = 0;
    std::uint32_t m_viewportRecomputes = 0;
    bool m_fullViewport = false;
    std::uint32_t m_framesDrawn = 0;
    bool m_flaresAllowed = false;
    // rain and snow
    std::unique_ptr<PrecipitationWorld> m_ownPrecipitationWorld;
    std::unique_ptr<PrecipitationSet> m_precipitation;
    std::array<bool, 2> m_inOpen{false, false};
    // objects of cells the scene does not know
    std::vector<SceneObject*> m_companion;
    // picking
    std::array<float, 2> m_publishedWeather{-1.0f, -1.0f};
    bool m_fixedPick = false;
    std::array<float, 2> m_pickPoint{0.0f, 0.0f};
};

// Registers the world renderer's class factory under CLSID_WorldRender (unless a class is
// registered there already).
void RegisterWorldRenderer();
