// One world frame on the OpenGL runtime: the world renderer clears the view to the sky colour
// of its environment, makes the view's camera the device's and draws a code-built flat ground
// below the camera through the scene renderer.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "core/console/Console.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/reziruza/worldrender/DeviceSpriteResources.h"
#include "engine/client/render/ui/object/UIRenderObject.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "platform/d9gl/GlRuntime.h"

namespace {

using namespace qorin_test;
using platform::d9::D3DCOLOR;

// A flat ground in its terrain colour, 10 below a camera at (x, y) of its block that looks
// level along +y: from just ahead of the camera to the horizon, it fills the lower half of the
// view. Its corners are in the device's axes (x, height, y), drawn with the identity world.
class FlatBlock final : public scenerendertest::TestSceneObject {
public:
    FlatBlock(float x, float y)
    {
        SetKind(KindCell);
        // No culling system runs here: the block is drawn whatever the cull stamps say.
        AddFlags(FlagCullExempt);
        corners[0] = Vec3{x - 2000.0f, 0.0f, y + 0.5f};
        corners[1] = Vec3{x + 2000.0f, 0.0f, y + 0.5f};
        corners[2] = Vec3{x + 2000.0f, 0.0f, y + 1500.0f};
        corners[3] = Vec3{x - 2000.0f, 0.0f, y + 1500.0f};
    }
    void Draw(std::uint32_t, std::uint32_t) override
    {
        SetDeviceWorldMatrix(IdentityRenderMatrix());
        DebugDraw::TriangleFan(corners, 4, DebugColour{0.25f, 0.5f, 0.125f, 1.0f}, false, false, true, 5, 6);
    }
    Vec3 corners[4];
};

class ImageHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
    Scene* GetScene() override { return scene; }
    Scene* scene = nullptr;
};

class WorldRenderImage : public rendertest::GlEngineFixture {};

// Open sky everywhere, no water and no wind; the fields' textures load, and their draws go
// to the device as in the program, counted.
class OpenSkyPrecipitation final : public PrecipitationWorld {
public:
    bool Probe(const Position& start, const Vec3&, float, bool& hit, Position& point) override
    {
        hit = false;
        point = start;
        return true;
    }
    bool FindWater(const Position&, float&) override { return false; }
    Vec3 GetWind(double) override { return {0.0f, 0.0f, 0.0f}; }
    double GetFrameTime() override { return now; }
    bool LoadTexture(std::uint32_t) override { return true; }
    bool DrawTriangles(const Position& centre, std::uint32_t key, VertexBuffer& vertices, IndexBuffer& indices,
                       std::uint32_t vertexCount, std::uint32_t triangleCount) override
    {
        const bool drawn =
            PrecipitationWorld::DrawTriangles(centre, key, vertices, indices, vertexCount, triangleCount);
        draws.push_back({key, triangleCount, drawn});
        return drawn;
    }
    struct Draw {
        std::uint32_t key, triangles;
        bool drawn;
    };
    std::vector<Draw> draws;
    double now = 10.0;
};

// A sky data set of one descriptor whose one sky object (a light source with a flare) shows
// all day, and bodies that record where they are put.
class AllDayLensFlare final : public SkyLensFlare {
public:
    void Serialize(Archive&) override {}
    void CollectDependencies(DataIDSet&) const override {}
    bool IsDefined() const override { return true; }
    std::unique_ptr<SkyLensFlare> Clone() const override { return std::make_unique<AllDayLensFlare>(); }
};

class OneSunSky final : public SkyDataSource {
public:
    OneSunSky()
    {
        SkyObjectDesc sun;
        sun.object = 0x02000042u;
        sun.windowStart = sun.windowEnd = 0.0f;
        sun.angleAStart = 90.0f; // heading
        sun.angleBStart = 30.0f; // pitch
        sun.size = 1.0f;
        sun.flag4 = true;
        sun.lensFlare = std::make_unique<AllDayLensFlare>();
        descriptor->skyObjects.push_back(std::move(sun));
    }
    ~OneSunSky() override { descriptor->Release(); }
    bool GetClock(double& now, float& timeOfDay, double& secondsLeft) override
    {
        now = 10.0;
        timeOfDay = 0.5f;
        secondsLeft = 100.0;
        return true;
    }
    DID ResolveDescriptor(std::uint32_t skySet, std::uint32_t areaKey) override
    {
        return skySet != 0 && areaKey != 0 ? 0x13000001u : InvalidDID;
    }
    SkyDescription* LoadDescriptor(DID) override
    {
        descriptor->AddRef();
        return descriptor;
    }
    bool GetIntervals(std::uint32_t, double&, double&) override { return false; }
    SkyDescription* descriptor = new SkyDescription();
};

class FrameBodies final : public CelestialBodyWorld {
public:
    CelestialBody CreateBody(DID description, std::uint32_t) override
    {
        made.push_back(description);
        return &made;
    }
    void ReleaseBody(CelestialBody) override { ++released; }
    void SetFrame(CelestialBody, const Position& p) override { at = p; }
    void SetAxisScale(CelestialBody, const Vec3&) override {}
    void SetColour(CelestialBody, const EnvColour&) override {}
    void SetScale(CelestialBody, float s) override { scale = s; }
    bool GetBox(CelestialBody, BoundingBox&) override { return false; }
    void DrawFlare(const Position& p, const EnvColour& c, const SkyLensFlare&) override { flares.push_back({p, c}); }
    std::vector<DID> made;
    int released = 0;
    Position at;
    float scale = 0.0f;
    std::vector<std::pair<Position, EnvColour>> flares;
};

class WeatherHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
    Scene* GetScene() override { return scene; }
    PrecipitationWorld* GetPrecipitationWorld() override { return &precipitation; }
    SkyDataSource* GetSkyData() override { return &sky; }
    CelestialBodyWorld* GetCelestialBodyWorld() override { return &bodies; }
    Scene* scene = nullptr;
    OpenSkyPrecipitation precipitation;
    OneSunSky sky;
    FrameBodies bodies;
};

// The engine's material device with the render data taken as loaded (no data set here), so
// that materials build their pass tables; the one before is put back.
class LoadedMaterialDevice final : public D3D9MaterialDevice {
public:
    LoadedMaterialDevice() : m_previous(&GetMaterialDevice()) { SetMaterialDevice(this); }
    ~LoadedMaterialDevice() override { SetMaterialDevice(m_previous); }
    bool RenderDataLoaded() override { return true; }

private:
    MaterialDevice* m_previous;
};

// A renderer over a scene of one flat ground block below a camera at (80, 80, 10) of block
// (10, 10), on a started scene render that it stops.
class FlatGroundWorld {
public:
    FlatGroundWorld()
    {
        if (Scene::Create(host.scene) != S_OK) return;
        host.scene->AddObject(new FlatBlock(80.0f, 80.0f), false);
        SetWorldRenderHost(&host);
        renderer = new WorldRenderer();
        initialised = renderer->Initialize();
        view.camera.SetOutside(1, 10, 10, 0);
        view.camera.SetOffset({80.0f, 80.0f, 10.0f});
    }
    ~FlatGroundWorld()
    {
        if (renderer != nullptr) {
            renderer->Shutdown();
            renderer->Release();
        }
        SetWorldRenderHost(nullptr);
        if (host.scene != nullptr) host.scene->Release();
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
    }
    bool Ready() const { return initialised; }
    void Frame(RenderDeviceD3D9& device)
    {
        device.BeginFrame();
        renderer->PreRender(view, WorldFrameDescription());
        renderer->Render(view, WorldFrameDescription());
        device.EndFrame();
    }

    ImageHost host;
    WorldRenderer* renderer = nullptr;
    WorldSceneView view;
    bool initialised = false;
};

TEST_F(WorldRenderImage, aWorldFrameShowsTheSkyColourAboveAndTheGroundBlockBelow)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    FlatGroundWorld world;
    ASSERT_TRUE(world.Ready());
    WorldRenderer* renderer = world.renderer;
    SkyEnvironmentInput sky;
    sky.tint = {0.4f, 0.6f, 1.0f, 1.0f}; // dimmed by 0.85 into the sky tint
    renderer->SetSkyInput(sky);
    renderer->UpdateFrame(true, world.view.camera, false, 0);
    world.Frame(*device);
    EXPECT_EQ(renderer->GetFramesDrawn(), 1u);

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const D3DCOLOR top = pixels[2 * kSize + 2];
    const D3DCOLOR ground = pixels[(kSize - 8) * kSize + kSize / 2];
    EXPECT_TRUE(Near(top, 0x5782D9)) << std::hex << top; // 0.34, 0.51, 0.85
    EXPECT_TRUE(Near(ground, 0x408020)) << std::hex << ground;
    bool allBlack = true;
    for (D3DCOLOR pixel : pixels)
        allBlack = allBlack && (pixel & 0xFFFFFFu) == 0;
    EXPECT_FALSE(allBlack);
}

// With viewport clamping the world is drawn beside the user interface's docked panels: a
// left panel 10 wide moves the viewport's left edge past it; without clamping it covers all.
TEST_F(WorldRenderImage, theWorldViewportLeavesOutTheUIsDockedPanelsOnlyWithClamping)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    auto* panel = new UIOutlineObject();
    panel->SetRect(0.0f, 0.0f, 10.0f, static_cast<float>(kSize));
    panel->SetDockSide(kDockLeft);
    RegisterUIRenderObject(panel, nullptr);
    panel->Release();
    for (const bool clamping : {true, false}) {
        FlatGroundWorld world;
        ASSERT_TRUE(world.Ready());
        world.renderer->Options().AllowGameViewportClamping = clamping;
        world.renderer->UpdateFrame(true, world.view.camera, false, 0);
        world.Frame(*device);
        const std::array<std::uint32_t, 4> want =
            clamping ? std::array<std::uint32_t, 4>{10, 0, kSize - 10, kSize}
                     : std::array<std::uint32_t, 4>{0, 0, kSize, kSize};
        EXPECT_EQ(world.renderer->GetViewport(), want) << clamping;
    }
    ReleaseAllUIRenderObjects();
}

// An owner of the scene callbacks that writes down what it heard, under its name.
class NamedObserver final : public SceneFrameObserver {
public:
    NamedObserver(char name, std::string& heard) : m_name(name), m_heard(heard) {}
    void AfterCulling(const Buffer<SceneObject*>&, const Buffer<SceneObject*>&) override { Note('c'); }
    void BeforeDrawing(const Position&) override { Note('d'); }
    void AfterDrawing(const Position&) override { Note('e'); }

private:
    void Note(char what)
    {
        m_heard += what;
        m_heard += m_name;
    }
    char m_name;
    std::string& m_heard;
};

// The scene's callbacks of a world frame reach the render observers, the last added first; a
// removed one hears no more, and the last moves into its place.
TEST_F(WorldRenderImage, theSceneCallbacksOfAWorldFrameReachItsRenderObserversLastAddedFirst)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    FlatGroundWorld world;
    ASSERT_TRUE(world.Ready());
    WorldRenderer* renderer = world.renderer;
    std::string heard;
    NamedObserver a('a', heard), b('b', heard), c('c', heard);
    renderer->AddRenderObserver(&a);
    renderer->AddRenderObserver(&b);
    renderer->AddRenderObserver(&c);
    renderer->AddRenderObserver(nullptr);
    EXPECT_EQ(renderer->GetRenderObserverCount(), 3u);
    renderer->UpdateFrame(true, world.view.camera, false, 0);
    auto frame = [&] {
        heard.clear();
        world.Frame(*device);
    };
    frame();
    EXPECT_EQ(heard, "cccbcadcdbdaecebea");
    renderer->RemoveRenderObserver(&a);
    renderer->RemoveRenderObserver(&a);
    frame();
    EXPECT_EQ(heard, "cbccdbdcebec") << "the last observer did not take the removed one's place";
    // Without particles there is no weather pass, yet the observers still hear the frame.
    renderer->Options().DrawParticles = false;
    frame();
    EXPECT_EQ(heard, "cbccdbdcebec");
}

// A water surface of the scene level at height -1, below the camera and ahead of it; of the
// landscape's own kind, so its reflection takes the device's reflection pass.
class Pond final : public scenerendertest::TestSceneObject {
public:
    Pond()
    {
        SetKind(KindLandscapeOwned);
        worldBounds = BoundingBox(Vec3{-50.0f, 5.0f, -1.0f}, Vec3{50.0f, 100.0f, -1.0f});
    }
    bool GetReflectionPlane(Vec3& normal, float& distance) const override
    {
        normal = Vec3{0.0f, 0.0f, 1.0f};
        distance = 1.0f;
        return true;
    }
};

// The reflection view of a frame with a mirror in view: drawn into the half-screen target with
// the device's reflection pass (clipped at the mirror) and handed to the post effects, the
// targets of the main view bound again after it, so the main view still shows the sky and the
// ground; with static shadows switched off the static shadow maps are released and the shadow
// colour is white again.
TEST_F(WorldRenderImage, theReflectionViewDrawsIntoItsOwnTargetAndStaticShadowsOffReleaseTheirMaps)
{
    // Real device textures: the extra views draw into them.
    GetRenderResourceFactories().createTexture = nullptr;
    const RenderOptionValues saved = RenderOptions();
    RenderOptions().VideoPostEffects = true;
    RenderOptions().SurfaceReflections = 2;
    RenderOptions().LandscapeStaticObjectShadows = 1;
    ResetVideoPostAvailability();
    if (!IsVideoPostAvailable() || GetSceneRenderDevice().HardwareClass() <= 2) {
        RenderOptions() = saved;
        GTEST_SKIP() << "the OpenGL device offers no post effects here";
    }
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    ImageHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    host.scene->AddObject(new FlatBlock(0.0f, 0.0f), false);
    host.scene->AddObject(new Pond(), false);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    SkyEnvironmentInput sky;
    sky.tint = {0.4f, 0.6f, 1.0f, 1.0f};
    renderer->SetSkyInput(sky);
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({0.0f, 0.0f, 10.0f});
    renderer->UpdateFrame(true, view, false, 0);
    WorldSceneView sceneView;
    sceneView.camera = view;
    SurfacePort* backBuffer = device->GetBoundTarget(0);
    device->BeginFrame();
    renderer->PreRender(sceneView, WorldFrameDescription());
    EXPECT_TRUE(renderer->IsReflectionActive());
    EXPECT_EQ(renderer->GetReflectionCandidates(), 1u);
    EXPECT_EQ(renderer->GetReflectionViewsDrawn(), 1u);
    EXPECT_EQ(renderer->GetReflectionPassViews(), 1u);
    EXPECT_FALSE(device->IsReflectionPass()) << "the pass ends with the reflection";
    EXPECT_EQ(device->GetBoundTarget(0), backBuffer);
    ASSERT_NE(GetFrameReflection(), nullptr);
    EXPECT_EQ(GetFrameReflection(), GetHalfScreenTarget());
    EXPECT_FLOAT_EQ(GetFrameReflectionStrength(), 0.4f); // level 2
    // The mirror matrix puts the camera 10 above the plane at -1 to 12 below it.
    EXPECT_FLOAT_EQ(renderer->GetReflectionMatrix().m[3][2], -12.0f);
    renderer->Render(sceneView, WorldFrameDescription());
    device->EndFrame();
    EXPECT_TRUE(GetSceneRenderState().reflectionAvailable) << "restored after the main view";

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    EXPECT_TRUE(Near(pixels[2 * kSize + 2], 0x5782D9)) << std::hex << pixels[2 * kSize + 2];
    EXPECT_TRUE(Near(pixels[(kSize - 8) * kSize + kSize / 2], 0x408020))
        << std::hex << pixels[(kSize - 8) * kSize + kSize / 2];

    // Static shadows on: the maps are made; off: they go, once.
    EXPECT_NE(GetStaticShadowMap(), nullptr);
    device->SetShadowTint(0.5f, 0.5f, 0.5f, 1.0f);
    RenderOptions().LandscapeStaticObjectShadows = 0;
    device->BeginFrame();
    renderer->PreRender(sceneView, WorldFrameDescription());
    renderer->PreRender(sceneView, WorldFrameDescription());
    device->EndFrame();
    EXPECT_EQ(GetStaticShadowMap(), nullptr);
    EXPECT_EQ(renderer->GetShadowMapReleases(), 1u);
    EXPECT_FLOAT_EQ(device->SceneParameters().shadowTint[0], 1.0f);
    EXPECT_FLOAT_EQ(device->SceneParameters().shadowTintComplement[0], 0.0f);

    renderer->Shutdown();
    renderer->Release();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ReleaseSharedRenderTargets();
    ShutdownSceneRender();
    StopSceneCulling();
    RenderOptions() = saved;
    ResetVideoPostAvailability();
    Console::ResetForTesting();
}

// The distant sprite painter's device side on the OpenGL device: its constants reach the
// device's distant sprite configuration, its quads and points reach the device, placed at the
// painter's offset from the render origin; a batch without a material draws nothing.
TEST_F(WorldRenderImage, theSpritePaintersDeviceSideDrawsItsBatchesAtTheirOffset)
{
    ASSERT_TRUE(SceneRender::Startup());
    DeviceSpriteResources resources;
    EXPECT_EQ(resources.GetHardwareClass(), GetSceneRenderDevice().HardwareClass());
    EXPECT_FLOAT_EQ(resources.GetScreenHeight(), static_cast<float>(kSize));
    std::unique_ptr<VertexBuffer> quads(resources.CreateVertexBuffer());
    std::unique_ptr<VertexBuffer> points(resources.CreateVertexBuffer());
    std::unique_ptr<IndexBuffer> indices(resources.CreateIndexBuffer());
    ASSERT_TRUE(quads->Init(8, DistantSpritePainter::kQuadFormat, VertexBuffer::kDynamic));
    ASSERT_TRUE(points->Init(2, DistantSpritePainter::kPointFormat, VertexBuffer::kDynamic | VertexBuffer::kPoints));
    ASSERT_TRUE(indices->Init(12, VertexBuffer::kDynamic));
    void* data = nullptr;
    ASSERT_GE(indices->Lock(0, 0, kLockWrite, data), 0);
    const std::uint16_t quad[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    std::memcpy(data, quad, sizeof quad);
    indices->Unlock();
    // An instance without a material yet: drawn once as it is.
    // The painter holds its materials as database objects.
    void* material = static_cast<DBObject*>(new MaterialInstance());
    resources.SetWorldOffset({-160.0f, 320.0f, 5.0f});
    EXPECT_FLOAT_EQ(device->Transforms().World()[12], -160.0f);
    EXPECT_FLOAT_EQ(device->Transforms().World()[13], 5.0f); // device axes: z up second
    EXPECT_FLOAT_EQ(device->Transforms().World()[14], 320.0f);
    resources.SetSpriteConstants(600.0f, 1.5f, 0.25f, 0.5f);
    const float* config = device->ConstantSlot("c_DistantSpriteConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_FLOAT_EQ(config[0], 600.0f);
    EXPECT_FLOAT_EQ(config[1], 1.5f);
    EXPECT_FLOAT_EQ(config[2], 0.25f);
    EXPECT_FLOAT_EQ(config[3], 0.5f);
    const std::uint64_t before = platform::d9gl::GetGlDeviceStats(device->GetDevice())->draws;
    device->BeginFrame();
    resources.DrawQuads(*quads, *indices, 2, material);
    resources.DrawQuads(*quads, *indices, 2, nullptr);
    resources.DrawPoints(*points, 2, material);
    device->EndFrame();
    EXPECT_EQ(platform::d9gl::GetGlDeviceStats(device->GetDevice())->draws - before, 2u);
    EXPECT_EQ(resources.GetDrawCount(), 2u);
    resources.ReleaseMaterial(material);
    quads.reset();
    points.reset();
    indices.reset();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The same frame with the terrain of the view's landblock built by the world landscape from
// block data (a flat block of one terrain type): seen from straight above, the block's 160
// units span the target (device x and z onto the view, the height into depth).
TEST_F(WorldRenderImage, theWorldLandscapeDrawsTheViewBlocksTerrain)
{
    LoadedMaterialDevice materials;
    landscapetest::FakeLandscapeServices services;
    landscapetest::MakeFlatBlock(*services.block);
    services.AddTerrain(7, 0)->m_diffuseColorScale = Color{0.75f, 0.25f, 0.0f, 1.0f};
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    ImageHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    SkyEnvironmentInput sky;
    sky.tint = {0.4f, 0.6f, 1.0f, 1.0f};
    // Full light from straight above and white ambient: the lit terrain shows its colour.
    sky.lightIntensity = 1.0f;
    sky.ambientScale = 1.0f;
    renderer->SetSkyInput(sky);
    // The camera 100 above the block's middle looks straight down (its forward is -z, its up
    // +y): the view sees 64 units each way, inside the block.
    Position view;
    view.SetOutside(1, 10, 10, 0);
    Matrix4 down = Matrix4::Identity();
    down.m[1][0] = 0.0f, down.m[1][1] = 0.0f, down.m[1][2] = -1.0f;
    down.m[2][0] = 0.0f, down.m[2][1] = 1.0f, down.m[2][2] = 0.0f;
    down.m[3][0] = 80.0f, down.m[3][1] = 80.0f, down.m[3][2] = 100.0f;
    view.frame.SetFromMatrix(down);
    renderer->GetLandscapeObject().SetCentre(view);
    ASSERT_NE(renderer->GetLandscapeObject().GetWorldLandscape(), nullptr);
    EXPECT_GT(GetSceneLandscapeBuilder().SceneObjectCount(), 0u);
    // No culling system resolves this scene: the blocks are drawn whatever the stamps say.
    host.scene->RefreshLists();
    for (SceneObject* object : host.scene->allObjects)
        if (object->kind == SceneObject::KindLandscape) object->AddFlags(SceneObject::FlagCullExempt);
    renderer->UpdateFrame(true, view, false, 0);
    WorldSceneView sceneView;
    sceneView.camera = view;
    sceneView.farClip = 1000.0f;
    device->BeginFrame();
    renderer->PreRender(sceneView, WorldFrameDescription());
    renderer->Render(sceneView, WorldFrameDescription());
    device->EndFrame();

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const D3DCOLOR middle = pixels[(kSize / 2) * kSize + kSize / 2];
    // The lit terrain keeps its hue (red over green, no blue), not the sky's.
    const D3DCOLOR red = middle >> 16 & 0xFF, green = middle >> 8 & 0xFF, blue = middle & 0xFF;
    EXPECT_GT(red, green) << std::hex << middle;
    EXPECT_GT(green, 0x20u) << std::hex << middle;
    EXPECT_LT(blue, 0x10u) << std::hex << middle;
    EXPECT_FALSE(Near(middle, 0x5782D9)) << std::hex << middle;
    const D3DCOLOR corner = pixels[2 * kSize + 2];
    EXPECT_GT(corner >> 16 & 0xFF, corner & 0xFF) << "the block spans the view: " << std::hex << corner;
    EXPECT_FALSE(Near(corner, 0x5782D9)) << std::hex << corner;

    renderer->Shutdown();
    EXPECT_EQ(GetSceneLandscapeBuilder().SceneObjectCount(), 0u);
    renderer->Release();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// Rain and snow of the environment fall in the world frame: each field is updated around the
// camera and its quads reach the OpenGL device; without weather nothing more is drawn.
TEST_F(WorldRenderImage, rainAndSnowOfTheEnvironmentAreDrawnInTheWorldFrame)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    WeatherHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    ASSERT_NE(renderer->GetPrecipitation(), nullptr);
    // The weather pass of each frame keeps the ripples at the effect reference.
    struct Ripples final : WeatherEmitter {
        void Emit(const Position&) override {}
        void Place(const Position& at) override { placed.push_back(at); }
        std::vector<Position> placed;
    };
    auto ripples = std::make_unique<Ripples>();
    const Ripples& placed = *ripples;
    renderer->Weather().emitters[kRipplesEmitter] = std::move(ripples);
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({80.0f, 80.0f, 10.0f});
    WorldSceneView sceneView;
    sceneView.camera = view;
    const auto frame = [&](float rain, float snow) {
        SkyEnvironmentInput sky;
        sky.rain = rain;
        sky.snow = snow;
        renderer->SetSkyInput(sky);
        host.precipitation.now += 0.05;
        renderer->UpdateFrame(true, view, false, 0);
        const std::uint64_t before = platform::d9gl::GetGlDeviceStats(device->GetDevice())->draws;
        device->BeginFrame();
        renderer->PreRender(sceneView, WorldFrameDescription());
        renderer->Render(sceneView, WorldFrameDescription());
        device->EndFrame();
        return platform::d9gl::GetGlDeviceStats(device->GetDevice())->draws - before;
    };
    const std::uint64_t dry = frame(0.0f, 0.0f);
    EXPECT_TRUE(host.precipitation.draws.empty());
    const std::uint64_t wet = frame(0.5f, 0.25f);
    ASSERT_EQ(host.precipitation.draws.size(), 2u);
    // Rain at 0.5 of 3,000 records (detail 1: x 0.6) is about 900 streaks; snow 0.25 x 0.6 of
    // 3,000 records of 5 flakes each about 450 records.
    const PrecipitationSet& fields = *renderer->GetPrecipitation();
    EXPECT_NEAR(fields.rain.GetActiveCount(), 900.0, 1.0);
    EXPECT_NEAR(fields.snow.GetActiveCount(), 450.0, 1.0);
    EXPECT_EQ(host.precipitation.draws[0].key, PrecipitationField::kRainTexture);
    EXPECT_EQ(host.precipitation.draws[0].triangles, fields.rain.GetActiveCount() * 2);
    EXPECT_EQ(host.precipitation.draws[1].key, PrecipitationField::kSnowTexture);
    EXPECT_EQ(host.precipitation.draws[1].triangles, fields.snow.GetActiveCount() * 5 * 2);
    // The fields stand around the camera.
    EXPECT_EQ(fields.rain.GetCentre().blockX, view.blockX);
    EXPECT_TRUE(host.precipitation.draws[0].drawn && host.precipitation.draws[1].drawn);
    EXPECT_EQ(wet, dry + 2);
    EXPECT_FALSE(renderer->IsObserverInOpen(0)); // no player: the second observer counts as sheltered
    ASSERT_EQ(placed.placed.size(), 2u);
    EXPECT_EQ(placed.placed[1], renderer->GetEffectReference());

    renderer->Shutdown();
    EXPECT_EQ(renderer->GetPrecipitation(), nullptr);
    renderer->Release();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The outdoor sky's descriptor gives its sun as a body: made once, kept at the camera in each
// world frame, its flare drawn 3,000 units towards it unless the view is in dense sky fog.
TEST_F(WorldRenderImage, theSkysCelestialBodiesFollowTheCameraAndFlareInTheWorldFrame)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    WeatherHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    renderer->GetSkySlot(0).GetCurrent()->SetSkySet(7);
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({80.0f, 80.0f, 10.0f});
    WorldSceneView sceneView;
    sceneView.camera = view;
    const auto frame = [&] {
        renderer->UpdateFrame(false, view, false, 0);
        device->BeginFrame();
        renderer->PreRender(sceneView, WorldFrameDescription());
        renderer->Render(sceneView, WorldFrameDescription());
        device->EndFrame();
    };
    frame();
    ASSERT_EQ(host.bodies.made.size(), 1u);
    EXPECT_EQ(host.bodies.made[0], 0x02000042u);
    EXPECT_EQ(host.bodies.at.blockX, 10);
    EXPECT_FLOAT_EQ(host.bodies.at.frame.origin.z, 10.0f);
    EXPECT_FLOAT_EQ(host.bodies.scale, 1.0f);
    ASSERT_TRUE(renderer->FlaresAllowed());
    ASSERT_EQ(host.bodies.flares.size(), 1u);
    // Heading 90, pitch 30: east and up from the camera.
    const Vec3 flare = host.bodies.flares[0].first.frame.origin;
    EXPECT_NEAR(flare.x - 80.0f, 3000.0f * std::cos(30.0f * 3.14159265f / 180.0f), 0.5f);
    EXPECT_NEAR(flare.z - 10.0f, 3000.0f * 0.5f, 0.5f);
    // Moving the camera moves the body; no second body is made.
    view.SetOffset({20.0f, 30.0f, 40.0f});
    sceneView.camera = view;
    frame();
    EXPECT_EQ(host.bodies.made.size(), 1u);
    EXPECT_FLOAT_EQ(host.bodies.at.frame.origin.x, 20.0f);
    EXPECT_FLOAT_EQ(host.bodies.at.frame.origin.z, 40.0f);

    renderer->Shutdown();
    renderer->Release();
    EXPECT_EQ(host.bodies.released, 1); // the skies went with the renderer
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

} // namespace
