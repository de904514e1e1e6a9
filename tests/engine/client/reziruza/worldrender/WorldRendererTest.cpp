/*
 * Drives a WorldRenderer through start, streaming, frames, resets and shutdown against fake hosts,
 * and checks the free functions beside it with plain numbers. A host is installed before the
 * renderer is made, feeds it clock, scene, cells and properties, and records what comes back.
 * UpdateStreaming carries the service ticks, the sector purge, the crowd level and pick delivery,
 * while UpdateFrame settles visibility, water, weather, wind and the scene refresh. Host, renderer
 * instance, console, service registry, game time and frame clocks are shared by the whole process,
 * so the tests put back what they change and release a renderer before taking its host away.
 */
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../entity/component/render/RenderTestSupport.h"
#include "../../render/scene/SceneTestObject.h"
#include "../../render/scenerender/SceneRenderTestKinds.h"
#include "CountingLandscapeBuilder.h"
#include "core/console/Console.h"
#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/particle/EmitterInstance.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/gametime/Ambient.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Records what the renderer ticks and answers a settable clock and player count.
class RecordingHost final : public WorldRenderHost {
public:
    double GetFrameTime() override { return now; }
    bool IsServiceRegistered(const CLSID& service) override
    {
        for (const CLSID& id : registered)
            if (id == service) return true;
        return false;
    }
    // Appends the service's index in kStreamingServices as a digit, so the string shows both which
    // services ran and in what order: "m024p" is maintenance, services 0, 2 and 4, then the
    // streaming position. An id outside the table leaves no trace.
    void TickService(const CLSID& service) override
    {
        for (std::size_t i = 0; i < kStreamingServices.size(); ++i)
            if (kStreamingServices[i] == service) ticks += std::to_string(i);
    }
    void UpdateObjectMaintenance() override { ticks += "m"; }
    void ClearWorldObjects() override { ++worldClears; }
    // Without a calendar the renderer starts without a clock; refuseClock stands for a data
    // set without a usable description.
    bool CreateGameClock() override
    {
        // refuseClock is tested first, so a refusing host never creates a GameTime. With a
        // calendar the answer is whether the creation worked.
        return !refuseClock && (calendar == nullptr || GameTime::CreateFromDesc(calendar));
    }
    void SetStreamingPosition(const Position&) override { ticks += "p"; }
    std::uint32_t CountPlayersAround() override { return players; }
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return scene; }
    // Looks up by the cell number alone, whatever the region and block. A cell missing from the
    // map returns false and leaves both outputs untouched.
    bool GetCellVisibility(const CellLocation& cell, std::vector<std::uint16_t>& visible, bool& outside) override
    {
        const auto it = cells.find(cell.cell);
        if (it == cells.end()) return false;
        visible = it->second.first;
        outside = it->second.second;
        return true;
    }
    // The cell is ignored: every cell has the same properties, so a test that changes cells sees
    // only whether the renderer read them again.
    bool GetCellProperty(const CellLocation&, std::uint32_t id, PropertyValue& out) override
    {
        const auto it = cellProperties.find(id);
        if (it == cellProperties.end()) return false;
        out = it->second;
        return true;
    }
    bool GetPlayerProperty(std::uint32_t id, PropertyValue& out) override
    {
        const auto it = playerProperties.find(id);
        if (it == playerProperties.end()) return false;
        out = it->second;
        return true;
    }
    // The return value says whether the cell has water at all and the output whether the position
    // is below it. The two are set apart so that a test can answer "below" for a cell without
    // water.
    bool IsBelowCellWater(const Position&, bool& below) override
    {
        below = belowCellWater;
        return cellHasWater;
    }
    // Keeps the last value written per id, so a value that is not written again stays visible to
    // the test.
    void SetWorldFloatProperty(std::uint32_t id, float value) override { floats[id] = value; }
    void SetWorldDataIDProperty(std::uint32_t id, DID value) override { ids[id] = value; }

    Scene* scene = nullptr;
    // cell id: the cells it sees and whether it opens outside
    std::map<std::uint16_t, std::pair<std::vector<std::uint16_t>, bool>> cells;
    std::map<std::uint32_t, float> floats;
    std::map<std::uint32_t, PropertyValue> cellProperties;
    std::map<std::uint32_t, PropertyValue> playerProperties;
    std::map<std::uint32_t, DID> ids;
    double now = 100.0;
    std::vector<CLSID> registered;
    std::string ticks;
    std::uint32_t players = 0;
    GameTimeDesc* calendar = nullptr;
    bool refuseClock = false;
    bool cellHasWater = false, belowCellWater = false;
    int worldClears = 0;
};

class Receiver final : public PickResultReceiver {
public:
    // Stores each delivery as an entry of its own, even an empty one, so the size counts calls and
    // not picked instances.
    void OnPickResult(const std::vector<InstanceID>& picked) override { results.push_back(picked); }
    std::vector<std::vector<InstanceID>> results;
};

// By default this stands in block (10, 10) of region 1, the same block that the tests use as the
// landscape's centre. The offset is relative to the block and the height is 0.
Position Outside(float x = 80.0f, float y = 80.0f, int bx = 10, int by = 10)
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.SetOffset({x, y, 0.0f});
    return p;
}

class WorldRendererTest : public ::testing::Test {
protected:
    WorldRendererTest()
    {
        // The host is in place for the renderer's whole life: it is set before construction here
        // and cleared only after Release in the destructor.
        SetWorldRenderHost(&host);
        renderer = new WorldRenderer();
    }
    ~WorldRendererTest() override
    {
        // Released without a null check, so a test that gives up the fixture's renderer has to put
        // a new one in its place before it ends.
        renderer->Release();
        SetWorldRenderHost(nullptr);
        Console::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }

    RecordingHost host;
    WorldRenderer* renderer = nullptr;
};

// The factory's renderer starts on a host whose data set has a calendar.
class CalendarHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
};

TEST(WorldRendererFactory, refusesAggregationAndANullResultAndMakesTheRenderer)
{
    CalendarHost host;
    SetWorldRenderHost(&host);
    ServiceRegistry::ResetForTesting();
    RegisterWorldRenderer();
    void* found = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_WorldRender, IID_ClassFactory, &found), S_OK);
    auto* factory = static_cast<IClassFactory*>(found);
    // Starts as a non-null pointer, so the null seen after the refused call proves that the
    // factory cleared it.
    void* out = reinterpret_cast<void*>(1);
    // Any non-null outer object is a request for aggregation; the factory itself merely serves as
    // one at hand.
    EXPECT_EQ(factory->CreateInstance(factory, WorldRender::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, WorldRender::InterfaceId, nullptr), E_POINTER);
    ASSERT_EQ(factory->CreateInstance(nullptr, WorldRender::InterfaceId, &out), S_OK);
    // The void pointer holds the interface that was asked for, so WorldRender is the type it has
    // to be cast to.
    auto* renderer = static_cast<WorldRender*>(out);
    EXPECT_EQ(WorldRenderer::GetInstance(), renderer);
    EXPECT_TRUE(renderer->Initialize());
    EXPECT_NE(renderer->GetLandscape(), nullptr);
    renderer->Shutdown();
    renderer->Release();
    factory->Release();
    SetWorldRenderHost(nullptr);
    Console::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

TEST_F(WorldRendererTest, initializeCreatesTheGameClockThatStreamingAdvancesAndShutdownEnds)
{
    host.calendar = new GameTimeDesc(0x35000001);
    host.calendar->dayLength = 100.0f;
    host.calendar->daysPerYear = 10;
    // The frame time is fixed before Initialize so that the new game clock starts from a known
    // moment. The step to 25 seconds on a day of 100 then moves it by 25 / 100 = 0.25.
    FrameTimeSeconds.store(0.0);
    ASSERT_TRUE(renderer->Initialize());
    ASSERT_NE(GameTime::Get(), nullptr);
    EXPECT_EQ(GetLandscapeTopDownDevice(), &renderer->GetLandscapeTopDown()) << "the light maps render through it";
    EXPECT_EQ(GetLandscapeCollisionSource(), &renderer->GetLandscapeCollisionShapes())
        << "the physics visual meshes read the resident landblocks through it";
    // Only the difference is checked, since the hour at which the clock starts is not this test's
    // concern.
    const float start = GameTime::GetTimeOfDay();
    FrameTimeSeconds.store(25.0);
    renderer->UpdateStreaming(Outside());
    EXPECT_NEAR(GameTime::GetTimeOfDay() - start, 0.25f, 1e-4f) << "a quarter of a 100-second day";
    renderer->Shutdown();
    EXPECT_EQ(GameTime::Get(), nullptr);
    EXPECT_EQ(GetLandscapeTopDownDevice(), nullptr) << "nothing renders through a stopped renderer";
    EXPECT_EQ(GetLandscapeCollisionSource(), nullptr);
    // The frame time belongs to the process, and a value left at 25 would carry over into later
    // tests.
    FrameTimeSeconds.store(0.0);
    host.calendar->Release();
    host.calendar = nullptr;
}

// The scene's objects on the terrain ask the running renderer's landscape light for their
// ambient colour; unlit and free-standing ones do not ask, and after shutdown nothing answers.
TEST_F(WorldRendererTest, objectsOnTheTerrainAskTheRunningRenderersLandscapeLight)
{
    host.calendar = new GameTimeDesc(0x35000001);
    host.calendar->dayLength = 100.0f;
    ASSERT_TRUE(renderer->Initialize());
    EXPECT_EQ(GetEntityDrawSettings().ambient, &renderer->GetAmbientLight());
    SceneTestObject object;
    object.worldBounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 1.0f, 2.0f});
    // With no flags set the object takes part in ambient sampling, so the call below makes exactly
    // one ground query.
    object.SetFlags(0);
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SampleSceneAmbient(object, colour);
    EXPECT_EQ(renderer->GetAmbientLight().CountGroundQueries(), 1u);
    // Without ground under it (no physics world here) the object keeps white.
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    // Either flag alone keeps the object from asking, so the count must still be 1 after both
    // passes.
    for (const std::uint32_t flags : {0x2u, 0x10u}) {
        object.SetFlags(flags);
        SampleSceneAmbient(object, colour);
    }
    EXPECT_EQ(renderer->GetAmbientLight().CountGroundQueries(), 1u) << "unlit and free-standing objects ask nothing";
    renderer->Shutdown();
    EXPECT_EQ(GetEntityDrawSettings().ambient, nullptr);
    // Nor does a renderer released while it still runs leave its light behind.
    ASSERT_TRUE(renderer->Initialize());
    // Released without Shutdown on purpose: letting go of the ambient light must not depend on an
    // orderly stop. The new renderer is there for the fixture to release.
    renderer->Release();
    renderer = new WorldRenderer();
    EXPECT_EQ(GetEntityDrawSettings().ambient, nullptr);
    // No Shutdown followed the second Initialize, so the game clock is ended here before the
    // calendar it was made from is given back.
    GameTime::Destroy();
    host.calendar->Release();
    host.calendar = nullptr;
}

// The shadow set's sun volumes ask the running renderer for the ground under their casters:
// every probe of an outdoor caster reaches it, none answers without a physics world (so the
// volume stays unclipped), and a stopped or released renderer leaves no query behind.
TEST_F(WorldRendererTest, cachedSunVolumesProbeTheRunningRenderersGround)
{
    host.calendar = new GameTimeDesc(0x35000001);
    host.calendar->dayLength = 100.0f;
    ASSERT_TRUE(renderer->Initialize());
    EXPECT_EQ(GetShadowGroundQuery(), &renderer->GetShadowGround());
    CachedShadowVolumeInputs caster;
    caster.casterPosition = Outside();
    caster.footprint = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 3.0f};
    // The light has the caster's own x and y and stands 500 higher, so it is straight overhead.
    caster.lightPosition = Outside(80.0f, 80.0f);
    caster.lightPosition.frame.origin.z = 500.0f;
    std::array<float, 4> plane{};
    EXPECT_FALSE(CachedShadowClipPlane(caster, plane)) << "no ground answers here";
    EXPECT_EQ(renderer->GetShadowGround().CountProbes(), 9u) << "four corners and five points toward the light";
    // Probes and answers are counted apart: nine questions reached the renderer, and none found
    // ground.
    EXPECT_EQ(renderer->GetShadowGround().CountAnswers(), 0u);
    renderer->Shutdown();
    EXPECT_EQ(GetShadowGroundQuery(), nullptr);
    ASSERT_TRUE(renderer->Initialize());
    // As with the ambient light, a release without Shutdown has to withdraw the query, or the
    // shadow code would keep a pointer into a dead renderer.
    renderer->Release();
    renderer = new WorldRenderer();
    EXPECT_EQ(GetShadowGroundQuery(), nullptr);
    GameTime::Destroy();
    host.calendar->Release();
    host.calendar = nullptr;
}

// The objects the scene holds when the renderer starts, and again after a scene setting
// changed, derive what they take from the settings anew; the frill settings leave them be.
TEST_F(WorldRendererTest, theScenesObjectsAreInitialisedAtTheStartAndAfterASceneSettingChange)
{
    struct CountingObject final : SceneTestObject {
        // The count lives in the test and is reached through a pointer, so it can be read whatever
        // becomes of the object.
        int* initializations = nullptr;
        bool Initialize() override
        {
            ++*initializations;
            return true;
        }
    };
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    int initializations = 0;
    auto* object = new CountingObject();
    object->initializations = &initializations;
    // Added before Initialize, because the first initialisation concerns the objects that the
    // scene already holds at that moment.
    host.scene->AddObject(object, false);
    host.calendar = new GameTimeDesc(0x35000001);
    host.calendar->dayLength = 100.0f;
    ASSERT_TRUE(renderer->Initialize());
    EXPECT_EQ(initializations, 1);
    EXPECT_EQ(renderer->GetSceneInitializations(), 1u);
    // The expected numbers are running totals, so the order of the rows matters: kind 1 leaves the
    // count at 1, kind 9 raises it to 2, kind 11 leaves it there and kind 3 raises it to 3.
    const struct {
        int kind;
        int initializations;
    } cases[] = {{1, 1}, {9, 2}, {11, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(renderer->OnRenderSettingChanged(c.kind));
        EXPECT_EQ(initializations, c.initializations);
    }
    // The renderer stops first, then the object leaves the scene, and only then does the test drop
    // its reference to the scene.
    renderer->Shutdown();
    host.scene->RemoveObject(object);
    host.scene->Release();
    host.scene = nullptr;
    GameTime::Destroy();
    host.calendar->Release();
    host.calendar = nullptr;
}

TEST_F(WorldRendererTest, aDataSetWithoutAUsableCalendarStopsTheRenderer)
{
    host.refuseClock = true;
    // A failed start reports false and leaves no game clock behind; the fixture still releases the
    // renderer as usual.
    EXPECT_FALSE(renderer->Initialize());
    EXPECT_EQ(GameTime::Get(), nullptr);
}

TEST_F(WorldRendererTest, updateStreamingTicksTheRegisteredServicesOnceInOrder)
{
    // Registered out of order on purpose: the ticks come out as 0, 2, 4, so the table sets the
    // order and not the host's registration.
    host.registered = {kStreamingServices[4], kStreamingServices[0], kStreamingServices[2]};
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(host.ticks, "m024p");
    host.ticks.clear();
    host.registered.assign(kStreamingServices.begin(), kStreamingServices.end());
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(host.ticks, "m01234p");
}

TEST_F(WorldRendererTest, distantSectorsArePurgedEveryTwentySeconds)
{
    // With no purge behind it, the first update purges at once and records the host's time of 100.
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 100.0);
    // Exactly 20 seconds are not enough, since the interval has to be exceeded: 120.0 - 100.0 = 20
    // keeps the old stamp, while 120.5 gives 20.5 and purges.
    host.now = 120.0;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 100.0);
    host.now = 120.5;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 120.5);
}

// Only a full reset, a new world rather than a move within one, clears the world's objects.
TEST_F(WorldRendererTest, aFullResetClearsTheWorldsObjectsAndATeleportResetKeepsThem)
{
    // The host has no calendar here and still answers true, so the renderer starts without a
    // GameTime.
    ASSERT_TRUE(renderer->Initialize());
    // Argument 0 is the reset of a move within the world and 1 the full one; only the latter
    // raises the host's counter.
    renderer->Reset(0);
    EXPECT_EQ(host.worldClears, 0);
    renderer->Reset(1);
    EXPECT_EQ(host.worldClears, 1);
    renderer->Shutdown();
}

TEST(WorldRendererCrowd, levelsChangeWithHysteresis)
{
    struct Case {
        std::uint32_t from, players, to;
    };
    // Going up takes more than 40 players for level 1 and more than 90 for level 2; going down
    // takes fewer than 30 and fewer than 80. Between the limits the level stays, so 35 players
    // keep either 0 or 1. The last row shows that an empty surrounding still lowers the level by
    // one step only, from 2 to 1.
    const Case cases[] = {{0, 40, 0}, {0, 41, 1}, {1, 90, 1}, {1, 91, 2}, {1, 30, 1},
                          {1, 29, 0}, {2, 80, 2}, {2, 79, 1}, {2, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(NextCrowdLevel(c.from, c.players), c.to) << c.from << " " << c.players;
}

TEST_F(WorldRendererTest, crowdFactorsApproachTheirLevelsTargetsWithAHalfLifeOfHalfASecond)
{
    // Fifty players lie above 40, so the level rises from 0 to 1 at the host's time of 100, and
    // the factors start to move from there.
    host.players = 50;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetCrowdLevel(), 1u);
    EXPECT_FLOAT_EQ(renderer->GetCrowdFactor(0, 100.0), 1.0f);
    // One half-life covers half the way from 1: reaching 0.9 points to a target of 0.8 for factor
    // 0, and 0.7 to a target of 0.4 for factor 2. After ten seconds, twenty half-lives, factor 1
    // stands at its target of 0.6 within the tolerance.
    EXPECT_NEAR(renderer->GetCrowdFactor(0, 100.5), 0.9f, 1e-5f);
    EXPECT_NEAR(renderer->GetCrowdFactor(2, 100.5), 0.7f, 1e-5f);
    EXPECT_NEAR(renderer->GetCrowdFactor(1, 110.0), 0.6f, 1e-4f);
    // The console override replaces the count.
    renderer->Options().CrowdQualityPlayerCountOverride = 5;
    host.now = 111.0;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetCrowdLevel(), 0u);
}

TEST(WorldRendererFarClip, indoorsOutdoorsAndUnderFogWithoutSky)
{
    EnvironmentState fog;
    fog.fogOn = true;
    fog.fogFar = 300.0f;
    // The first argument means indoors and wins with 480. Outdoors a visible sky gives 2500 even
    // under fog. Without the sky the fog's far distance of 300 is the limit, or 960 when the fog
    // is off.
    EXPECT_EQ(FarClipDistance(true, true, fog), 480.0f);
    EXPECT_EQ(FarClipDistance(false, true, fog), 2500.0f);
    EXPECT_EQ(FarClipDistance(false, false, fog), 300.0f);
    fog.fogOn = false;
    EXPECT_EQ(FarClipDistance(false, false, fog), 960.0f);
}

TEST_F(WorldRendererTest, aPickReceiverIsHeldOnceAndResultsAreDeliveredThenEmptied)
{
    Receiver a, b;
    // Adding the same receiver twice holds it once, so three calls leave two requests.
    renderer->AddPickRequest(&a);
    renderer->AddPickRequest(&a);
    renderer->AddPickRequest(&b);
    EXPECT_EQ(renderer->GetPickRequestCount(), 2u);
    renderer->AddPickResult(0x5000000000000007ull);
    // Delivery happens in the streaming update: both receivers get the same list once, and the
    // list is emptied afterwards.
    renderer->UpdateStreaming(Outside());
    ASSERT_EQ(a.results.size(), 1u);
    ASSERT_EQ(b.results.size(), 1u);
    EXPECT_EQ(a.results[0], std::vector<InstanceID>{0x5000000000000007ull});
    EXPECT_EQ(renderer->GetPickResultCount(), 0u);
    // A delivery does not end a request, so the count is still 2 here. The first removal brings it
    // to 1 and the repeated one changes nothing.
    renderer->RemovePickRequest(&a);
    renderer->RemovePickRequest(&a);
    EXPECT_EQ(renderer->GetPickRequestCount(), 1u);
}

TEST_F(WorldRendererTest, theEffectReferenceFollowsTheViewBeyond1600UnitsOrIntoAnotherBlock)
{
    // The first frame takes its view as the reference.
    renderer->UpdateFrame(false, Outside(10.0f, 10.0f), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f));
    // A move of 140 units inside the block is well under the limit of 1600, so the old reference
    // stays.
    renderer->UpdateFrame(false, Outside(150.0f, 10.0f), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f));
    // The offset equals that of the reference and only the block differs, so the change must come
    // from the block.
    renderer->UpdateFrame(false, Outside(10.0f, 10.0f, 11, 10), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f, 11, 10));
    EXPECT_TRUE(renderer->IsLandscapeVisible());
    EXPECT_TRUE(renderer->IsSkyVisible());
}

// Indoors the host answers for the cell's water, and the camera counts as under water only when
// the cell has water and the position is below it. The steps switch these two answers one at a
// time.
TEST_F(WorldRendererTest, theCellWaterTestPutsTheCameraUnderWaterWithoutTheLandscape)
{
    host.cells[0x100] = {{}, false}; // an indoor cell that sees nothing outside
    Position inside = Outside();
    inside.cell = 0x100;
    renderer->UpdateFrame(false, inside, false, 0);
    EXPECT_FALSE(renderer->IsUnderwater());
    host.belowCellWater = true; // below, but the cell has no water: no answer
    renderer->UpdateFrame(false, inside, false, 0);
    EXPECT_FALSE(renderer->IsUnderwater());
    host.cellHasWater = true;
    renderer->UpdateFrame(false, inside, false, 0);
    EXPECT_TRUE(renderer->IsUnderwater());
    EXPECT_TRUE(renderer->IsCameraUnderwater());
    EXPECT_FALSE(renderer->IsLandscapeVisible()) << "the cell water needs no landscape";
    host.belowCellWater = false;
    renderer->UpdateFrame(false, inside, false, 0);
    EXPECT_FALSE(renderer->IsUnderwater());
    renderer->UpdateFrame(false, Position(), false, 0);
    EXPECT_FALSE(renderer->IsUnderwater()) << "an invalid view is never under water";
}

// Changes only the cell and keeps the block and offset of Outside, so two such views differ in
// nothing but the cell.
Position Inside(std::uint16_t cell)
{
    Position p = Outside();
    p.cell = cell;
    return p;
}

TEST_F(WorldRendererTest, indoorsTheLandscapeShowsOnlyWhenACellSeenFromTheViewOpensOutside)
{
    // The view's own cell 0x100 is closed. It sees 0x101, closed too, and 0x102, which opens
    // outside; that one is enough to show landscape and sky. From 0x200 neither the cell nor the
    // one it sees opens.
    host.cells[0x100] = {{0x101, 0x102}, false};
    host.cells[0x101] = {{0x100}, false};
    host.cells[0x102] = {{0x100}, true};
    host.cells[0x200] = {{0x201}, false};
    host.cells[0x201] = {{}, false};
    renderer->UpdateFrame(false, Inside(0x100), false, 0);
    EXPECT_TRUE(renderer->IsLandscapeVisible());
    EXPECT_TRUE(renderer->IsSkyVisible());
    // The cells seen and the view's landblock make the sound environment.
    EXPECT_EQ(renderer->SoundEnvironment().size(), 4u);
    renderer->UpdateFrame(false, Inside(0x200), false, 0);
    EXPECT_FALSE(renderer->IsLandscapeVisible());
    EXPECT_FALSE(renderer->IsSkyVisible());
    EXPECT_EQ(renderer->SoundEnvironment(), (std::vector<std::uint32_t>{0x200, 0x201}));
    // An unknown cell sees nothing beyond itself.
    renderer->UpdateFrame(false, Inside(0x300), false, 0);
    EXPECT_FALSE(renderer->IsLandscapeVisible());
    EXPECT_EQ(renderer->SoundEnvironment().size(), 1u);
}

// A value of the id with the given type, without a property table.
PropertyValue Typed(std::uint32_t id, PropertyType type)
{
    PropertyValue value;
    PropertyDefinition* definition = proptest::MakeDefinition(id, type);
    value.SetDefinition(definition);
    // MakeDefinition hands over a reference; the helper drops it once the value has the
    // definition.
    definition->Release();
    return value;
}

PropertyValue ColourValue(std::uint32_t id, Color c)
{
    PropertyValue value = Typed(id, PropertyType::Color);
    value.SetVector4(c);
    return value;
}

PropertyValue FloatValueWorld(std::uint32_t id, float f)
{
    PropertyValue value = Typed(id, PropertyType::Float);
    value.SetFloat(f);
    return value;
}

PropertyValue EnumValueWorld(std::uint32_t id, std::uint32_t e)
{
    PropertyValue value = Typed(id, PropertyType::Enum);
    value.SetEnum(e);
    return value;
}

TEST_F(WorldRendererTest, theCellsPropertiesGiveTheOverridesAndWrongTypesCountAsAbsent)
{
    // 2521 is the base of the upper ambient and 795 is added per channel: 0.5 + 0.7 = 1.2 is
    // limited to 1, 0.5 + 0.1 gives 0.6 and 0.5 + 0 stays 0.5. The lower ambient gets the same
    // addition on black.
    host.cellProperties[2521] = ColourValue(2521, {0.5f, 0.5f, 0.5f, 1.0f});
    host.cellProperties[795] = ColourValue(795, {0.7f, 0.1f, 0.0f, 1.0f});
    host.cellProperties[1571] = EnumValueWorld(1571, 1);
    host.cellProperties[932] = FloatValueWorld(932, 3.0f); // not a colour: no fog colour override
    host.cellProperties[630] = FloatValueWorld(630, 50.0f);
    host.cellProperties[1018] = ColourValue(1018, {1, 1, 1, 1}); // not a float
    renderer->RefreshCellEnvironment(Inside(0x100), true);
    const EnvironmentOverrides& o = renderer->GetOverrides();
    EXPECT_TRUE(o.ambient);
    EXPECT_EQ(o.upperAmbient, (EnvColour{1.0f, 0.6f, 0.5f, 1.0f})); // 795 added, limited to 1
    EXPECT_EQ(o.lowerAmbient, (EnvColour{0.7f, 0.1f, 0.0f, 1.0f})); // from black (0, 0, 0, 1)
    EXPECT_TRUE(o.fogEnable && o.fogEnableValue);
    // For an absent or mistyped property the flag is false and the value beside it is a default:
    // black for the fog colour, 2000 for the far distance.
    EXPECT_FALSE(o.fogColour);
    EXPECT_EQ(o.fogColourValue, kEnvBlack);
    EXPECT_TRUE(o.fogNear);
    EXPECT_FLOAT_EQ(o.fogNearValue, 50.0f);
    EXPECT_FALSE(o.fogFar);
    EXPECT_FLOAT_EQ(o.fogFarValue, 2000.0f);
    // Within 2.5 s the same cell is not read again; another cell or a forced refresh is.
    host.cellProperties.clear();
    host.now += 1.0;
    renderer->RefreshCellEnvironment(Inside(0x100), false);
    EXPECT_TRUE(renderer->GetOverrides().ambient);
    renderer->RefreshCellEnvironment(Inside(0x101), false);
    EXPECT_FALSE(renderer->GetOverrides().ambient);
    EXPECT_FALSE(renderer->GetOverrides().fogEnable);
}

TEST_F(WorldRendererTest, theSkySelectorsComeFromThePlayerThenTheCellThenTheDefaults)
{
    // Without properties the slots ask for their defaults, 2 for slot 0 and 1 for slot 1. Every
    // refresh here is forced, as the cell and the host's time never change and an ordinary one
    // would keep the earlier result.
    renderer->RefreshCellEnvironment(Inside(0x100), true);
    EXPECT_EQ(renderer->GetSkySlot(0).requestedKey, 2u);
    EXPECT_EQ(renderer->GetSkySlot(1).requestedKey, 1u);
    host.cellProperties[472] = EnumValueWorld(472, 7);
    host.cellProperties[1500] = EnumValueWorld(1500, 8);
    host.playerProperties[397] = EnumValueWorld(397, 9);
    host.playerProperties[1341] = FloatValueWorld(1341, 4.0f); // of another type: passed over
    renderer->RefreshCellEnvironment(Inside(0x100), true);
    // Slot 0 takes 7 from the cell, as the player has nothing usable for it yet. Slot 1 takes the
    // player's 9 over the cell's 8.
    EXPECT_EQ(renderer->GetSkySlot(0).requestedKey, 7u);
    EXPECT_EQ(renderer->GetSkySlot(1).requestedKey, 9u);
    // Property 472 is now on both sides, 7 on the cell and 5 on the player, and the player's wins.
    host.playerProperties[472] = EnumValueWorld(472, 5);
    renderer->RefreshCellEnvironment(Inside(0x100), true);
    EXPECT_EQ(renderer->GetSkySlot(0).requestedKey, 5u);
}

TEST_F(WorldRendererTest, theRainAndSnowAroundTheViewAreWorldPropertiesAndZeroIndoors)
{
    SkyEnvironmentInput sky;
    sky.rain = 0.7f;
    sky.snow = 1.5f;
    renderer->SetSkyInput(sky);
    // The frame passes the sky's values on to the host unchanged; snow of 1.5 is not limited to 1.
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_FLOAT_EQ(host.floats[WorldRenderer::kRainProperty], 0.7f);
    EXPECT_FLOAT_EQ(host.floats[WorldRenderer::kSnowProperty], 1.5f);
    host.cells[0x100] = {{}, false};
    // The host still holds 0.7 and 1.5 from the frame outdoors, so the zeros below show that the
    // renderer writes them indoors and does not merely stop writing.
    renderer->UpdateFrame(true, Inside(0x100), false, 0);
    EXPECT_FLOAT_EQ(host.floats[WorldRenderer::kRainProperty], 0.0f);
    EXPECT_FLOAT_EQ(host.floats[WorldRenderer::kSnowProperty], 0.0f);
}

// The sky's wind is the world wind particles and precipitation feel: it starts calm, eases in
// with the ambient vector's half-life, and the calm wind comes back with the renderer gone.
TEST_F(WorldRendererTest, theEnvironmentsWindBecomesTheWorldWindWhileTheRendererLives)
{
    // The wind runs on the shared frame timer, so its value is kept here and restored at the end,
    // and all times below are relative to it.
    const double start = FrameTimerSeconds.load();
    SkyEnvironmentInput sky;
    sky.windX = 3.0f;
    sky.windY = 4.0f;
    renderer->SetSkyInput(sky);
    renderer->UpdateFrame(true, Outside(), false, 0);
    // Filled with ones so that the zero length afterwards proves that GetWorldWind wrote the
    // vector.
    Vec3 wind(1.0f, 1.0f, 1.0f);
    GetWorldWind(wind);
    EXPECT_FLOAT_EQ(wind.Length(), 0.0f) << "the world starts calm";
    // The wind (3, 4) has length 5. After the half-life of 0.3 seconds half of it is there, 2.5;
    // the same call without time passing gave 0.
    FrameTimerSeconds.store(start + 0.3);
    GetWorldWind(wind);
    EXPECT_NEAR(wind.Length(), 2.5f, 0.01f) << "half way after one half-life";
    // Ten seconds are more than thirty half-lives, so the wind has arrived at (3, 4) within the
    // tolerance.
    FrameTimerSeconds.store(start + 10.0);
    renderer->UpdateFrame(true, Outside(), false, 0);
    GetWorldWind(wind);
    EXPECT_NEAR(wind.x, 3.0f, 0.01f);
    EXPECT_NEAR(wind.y, 4.0f, 0.01f);
    EXPECT_NEAR(GetAmbientMagnitude(), 5.0f, 0.01f);
    // The replacement renderer is released too, so the calm is read while no renderer exists at
    // all.
    renderer->Release();
    renderer = new WorldRenderer();
    renderer->Release();
    renderer = nullptr;
    GetWorldWind(wind);
    EXPECT_FLOAT_EQ(wind.Length(), 0.0f);
    // Made for the fixture to release. The ambient state is shared by the process and is reset
    // after the timer is back.
    renderer = new WorldRenderer();
    FrameTimerSeconds.store(start);
    ResetAmbientForTesting();
}

// The landscape's refresh request (up since it was made) reaches the scene's object lists on
// the first frame that sees the terrain around a valid centre, and only then.
TEST_F(WorldRendererTest, aPendingLandscapeRefreshRefreshesTheScenesListsOnceTheTerrainIsSeen)
{
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    host.scene->RefreshLists();
    ASSERT_TRUE(renderer->GetLandscapeObject().IsRefreshRequested());
    host.cells[0x100] = {{}, false};
    // The request needs two things, terrain in view and a valid centre. This frame lacks the first
    // and the next one the second, and both must leave the request standing for a later frame.
    renderer->UpdateFrame(true, Inside(0x100), false, 0);
    EXPECT_TRUE(renderer->GetLandscapeObject().IsRefreshRequested()) << "indoors the terrain is not lit";
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_TRUE(renderer->GetLandscapeObject().IsRefreshRequested()) << "no landscape centre yet";
    CellLocation centre;
    centre.region = 1;
    centre.blockX = centre.blockY = 10;
    centre.cell = CellOutside;
    renderer->GetLandscapeObject().SetCentre(centre);
    // Read just before the frame that should pass the request on, so one step of the stamp means
    // one refresh of the lists.
    const std::uint64_t stamp = host.scene->frameStamp;
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_FALSE(renderer->GetLandscapeObject().IsRefreshRequested());
    EXPECT_EQ(host.scene->frameStamp, stamp + 1) << "the scene's lists were not refreshed";
    // The request was used up by the frame before; with terrain and centre unchanged the stamp
    // must stand still.
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_EQ(host.scene->frameStamp, stamp + 1) << "refreshed again without a request";
    // The landscape is emptied before the test gives its scene back, since the host hands out that
    // same scene.
    renderer->GetLandscapeObject().Clear();
    host.scene->Release();
    host.scene = nullptr;
}

// A device reset (a new display mode) lost the render targets: the terrain's static shadow copy
// must be captured again and the scene hear the landscape anew.
TEST_F(WorldRendererTest, aDisplayModeChangeAsksTheLandscapeForANewShadowCaptureAndRefresh)
{
    // A new landscape has its refresh request up already, so it is lowered first; otherwise the
    // last check would pass without the mode change.
    renderer->GetLandscapeObject().ClearRefreshRequest();
    ASSERT_FALSE(renderer->GetLandscapeObject().IsShadowCaptureRequested());
    renderer->OnDisplayModeChanged();
    EXPECT_TRUE(renderer->GetLandscapeObject().IsShadowCaptureRequested());
    EXPECT_TRUE(renderer->GetLandscapeObject().IsRefreshRequested());
}

TEST_F(WorldRendererTest, theCompanionKeepsObjectsOfUnknownCellsAndAlwaysLetsARemovedOneGo)
{
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    Position known = Inside(0x100), unknown = Inside(0x200);
    VisibilityCellPort* cell = nullptr;
    // Only cell 0x100 is known to the scene; 0x200 and 0x300 are unknown when the objects are
    // added.
    ASSERT_TRUE(host.scene->AddCell(MakeCellKey(known), Buffer<std::uint64_t>(), cell));
    scenerendertest::TestSceneObject inKnown, inUnknown, laterKnown;
    inKnown.position = known;
    inUnknown.position = unknown;
    laterKnown.position = Inside(0x300);
    renderer->OnCellObjectAdded(&inKnown);
    renderer->OnCellObjectAdded(&inUnknown);
    renderer->OnCellObjectAdded(&laterKnown);
    // Adding the same object again must not hold it twice: the companion has inUnknown and
    // laterKnown, two entries after four calls.
    renderer->OnCellObjectAdded(&inUnknown);
    EXPECT_EQ(renderer->GetCompanionCount(), 2u);
    EXPECT_FALSE(renderer->CompanionHolds(&inKnown));
    // The cell of an object held by the companion becomes known before the object goes: it
    // must not stay behind as a dangling entry.
    ASSERT_TRUE(host.scene->AddCell(MakeCellKey(laterKnown.position), Buffer<std::uint64_t>(), cell));
    renderer->OnCellObjectRemoved(&laterKnown);
    EXPECT_FALSE(renderer->CompanionHolds(&laterKnown));
    // Its cell is still unknown, the other case of a removal. One call is enough although the
    // object was added twice.
    renderer->OnCellObjectRemoved(&inUnknown);
    EXPECT_EQ(renderer->GetCompanionCount(), 0u);
    host.scene->Release();
    host.scene = nullptr;
}

// An entity component that reports its owner.
class OwnedComponent final : public EntityRenderComponentPort {
public:
    explicit OwnedComponent(std::uint64_t id) : m_id(id) {}
    // Neither description nor model exists; the picking test needs only the owner's id.
    EntityRenderDescription* QueryDescription() override { return nullptr; }
    EntityModelPort* QueryModel() override { return nullptr; }
    const Position& GetPosition() const override { return m_position; }
    std::uint64_t OwnerInstanceID() const override { return m_id; }

private:
    std::uint64_t m_id;
    Position m_position;
};

TEST(WorldRendererPick, entitiesArePickedInOrderUntilACellOrTheLandscape)
{
    // The owner id 0 means no owner, so the entity with that component is passed over and not
    // reported.
    OwnedComponent first(0x7000000000000011ull), second(0x7000000000000022ull), hidden(0x7000000000000033ull), none(0);
    EntitySceneObject a, b, c, d;
    a.component = &first;
    b.component = &none;
    c.component = &second;
    d.component = &hidden;
    // The particle is skipped and the search goes on behind it, while the cell ends the search,
    // which keeps the entity after it out of the result.
    scenerendertest::TestSceneObject particle(SceneObject::KindParticle), wall(SceneObject::KindCell);
    Buffer<SceneObject*> hits;
    for (SceneObject* hit : std::initializer_list<SceneObject*>{&a, &particle, &b, &c, &wall, &d})
        hits.Add(hit);
    std::vector<InstanceID> picked;
    CollectPickedInstances(hits, picked);
    EXPECT_EQ(picked, (std::vector<InstanceID>{0x7000000000000011ull, 0x7000000000000022ull}));
    a.component = c.component = d.component = nullptr;
}

TEST(WorldRendererDescription, ambientBoostBloomAndReflectionLevels)
{
    // The boost is added to the three colour channels, each limited to 1: 0.95 + 0.1 = 1.05
    // becomes 1. With a boost of 2 even the channel at 0 reaches 1, while the fourth component
    // keeps its 0.5.
    EXPECT_FLOAT_EQ(BoostedAmbient({0.95f, 0.2f, 0.0f, 0.5f}, 0.1f)[0], 1.0f);
    const EnvColour capped = BoostedAmbient({0.3f, 0.2f, 0.0f, 0.5f}, 2.0f);
    EXPECT_EQ(capped, (EnvColour{1.0f, 1.0f, 1.0f, 0.5f}));
    bool on = false;
    // The amount comes out as 1 here, and the flag, false before the call, is set through the
    // reference. With 0.001 as the second argument the effect counts as off and the same flag is
    // cleared.
    EXPECT_FLOAT_EQ(BloomAmount(3.0f, 0.5f, on), 1.0f);
    EXPECT_TRUE(on);
    BloomAmount(1.0f, 0.001f, on);
    EXPECT_FALSE(on);
    // Indexed by level, with the entry at 0 only filling the gap. Dialled back, levels 1 to 3 give
    // 1, then 4 gives 2, 5 gives 3, and 6 and 7 give 4; without it a level passes unchanged.
    const std::uint32_t expected[] = {0, 1, 1, 1, 2, 3, 4, 4};
    for (std::uint32_t level = 1; level < 8; ++level)
        EXPECT_EQ(ReflectionLevel(level, true), expected[level]);
    EXPECT_EQ(ReflectionLevel(5, false), 5u);
}

TEST_F(WorldRendererTest, theDescriptionCarriesTheBoostedAmbientTheFogAndTheOptions)
{
    renderer->UpdateFrame(true, Outside(), false, 0);
    // Written after the frame and read by FillDescription directly, so no frame stands between
    // these values and the description.
    EnvironmentState& environment = renderer->Environment();
    environment.upperAmbient = {0.95f, 0.5f, 0.5f, 1.0f};
    environment.fogOn = true;
    environment.fogFar = 700.0f;
    environment.shading[0] = 0.5f;
    renderer->Options().AmbientLightBoost = 0.1f;
    renderer->Options().DrawLightCoronas = false;
    RenderOptions().BloomIntensity = 3.0f;
    SceneRenderParams d;
    renderer->FillDescription(WorldFrameDescription(), d);
    // The boost of 0.1 takes 0.95 past the limit, so it ends at 1, and 0.5 becomes 0.6.
    EXPECT_FLOAT_EQ(d.upperAmbient[0], 1.0f);
    EXPECT_FLOAT_EQ(d.upperAmbient[1], 0.6f);
    EXPECT_TRUE(d.fogEnabled);
    EXPECT_EQ(d.fogEnd, 700.0f);
    EXPECT_FALSE(d.wantCoronas);
    EXPECT_TRUE(d.wantGlow);
    EXPECT_FLOAT_EQ(d.fadeValue, 1.0f);
    // The console's debug views draw over the main view.
    EXPECT_TRUE(d.debugOverlaysAllowed);
    // The render options belong to the process and the fixture does not reset them, so the bloom
    // intensity would reach later tests.
    RenderOptions() = RenderOptionValues();
}

TEST_F(WorldRendererTest, withoutSkyDataTheFrameIsClearedToTheDefaultSkyTint)
{
    renderer->UpdateFrame(true, Outside(), false, 0);
    const EnvColour sky = renderer->GetSkyColour();
    EXPECT_FLOAT_EQ(sky[0], 0.85f);
    EXPECT_FLOAT_EQ(sky[3], 1.0f);
    // The tint is black, so its blue of 0 goes half way to the fog's 0.6, as skyFogAmount is 0.5:
    // 0.3.
    SkyEnvironmentInput foggy;
    foggy.fogMode = 1;
    foggy.tint = {0.0f, 0.0f, 0.0f, 1.0f};
    foggy.fogColour = {0.1f, 0.2f, 0.6f, 1.0f};
    foggy.skyFogAmount = 0.5f;
    renderer->SetSkyInput(foggy);
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_FLOAT_EQ(renderer->GetSkyColour()[2], 0.3f);
}

} // namespace

namespace {

TEST(WorldRendererReflection, theMirrorIsTheHouseholderReflectionOfThePlane)
{
    // The plane is given as n·p + d = 0 with a unit normal, and a point moves by -2(n·p + d)n. For
    // z = 3 and d = 0 that is 3 - 6 = -3, with x and y unchanged.
    const Matrix4 flat = ReflectionMatrix({0.0f, 0.0f, 1.0f}, 0.0f);
    const Vec3 p = flat.TransformPointProjective({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    // The water plane z = 5: n = (0, 0, 1), d = -5.
    const Vec3 q = ReflectionMatrix({0.0f, 0.0f, 1.0f}, -5.0f).TransformPointProjective({4.0f, 0.0f, 7.0f});
    // The point at height 7 lies 2 above the plane at 5, so its image lies 2 below it, at 3.
    EXPECT_FLOAT_EQ(q.z, 3.0f);
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    // A slanted plane through the origin maps its normal to its negative.
    const float h = std::sqrt(0.5f);
    // The normal itself lies at distance 1 from the plane, so the point (h, 0, h) moves by twice
    // the normal and ends at (-h, 0, -h).
    const Vec3 r = ReflectionMatrix({h, 0.0f, h}, 0.0f).TransformPointProjective({h, 0.0f, h});
    EXPECT_NEAR(r.x, -h, 1e-6f);
    EXPECT_NEAR(r.z, -h, 1e-6f);
}

TEST(WorldRendererReflection, noReflectionViewUnderWaterOrWithoutTheOptionsAndDevice)
{
    // The one combination that allows a reflection view. Each call after it changes a single
    // argument, so each argument is shown to forbid the view alone; for the last one 3 is enough
    // and 2 is not.
    EXPECT_TRUE(ReflectionPossible(false, true, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(true, true, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, false, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 0, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 2, false, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 2, true, 2));
}

} // namespace

namespace {

class SettingsHost final : public WorldRenderHost {
public:
    // Lets Initialize succeed without a calendar; this test needs no game clock.
    bool CreateGameClock() override { return true; }
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return nullptr; }
    WorldLandscapeBuilder* GetLandscapeBuilder() override { return &builder; }
    void RestartFrills() override { ++frillRestarts; }
    worldrendertest::CountingBuilder builder;
    int frillRestarts = 0;
};

TEST(WorldRendererSettings, settingKindsRestartTheFrillsOrRebuildTheLandscapeOnceInitialised)
{
    SettingsHost host;
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    // Before Initialize the call returns false and must have no side effect, so the frill counter
    // is checked as well.
    EXPECT_FALSE(renderer->OnRenderSettingChanged(1)) << "refused before Initialize";
    EXPECT_EQ(host.frillRestarts, 0);
    ASSERT_TRUE(renderer->Initialize());
    CellLocation centre;
    centre.region = 1;
    centre.blockX = centre.blockY = 10;
    centre.cell = CellOutside;
    // Gives the landscape a centre, so that the settings below have something to rebuild.
    renderer->GetLandscapeObject().SetCentre(centre);
    const WorldLandscape* landscape = renderer->GetLandscapeObject().GetWorldLandscape();
    ASSERT_NE(landscape, nullptr);
    // The numbers are differences per change, not totals. Kind 3 restarts the frills and rebuilds
    // as well, kind 9 only rebuilds, and kinds 2 and 10 are accepted, returning true, without
    // doing either.
    const struct {
        int kind;
        int frillRestarts;
        std::uint32_t rebuilds;
    } cases[] = {{1, 1, 0}, {3, 1, 1}, {4, 1, 0}, {9, 0, 1}, {11, 1, 0}, {2, 0, 0}, {10, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both counters are read again before each change, which keeps the rows independent of one
        // another.
        const int frills = host.frillRestarts;
        const std::uint32_t rebuilds = landscape->GetNearRebuilds();
        EXPECT_TRUE(renderer->OnRenderSettingChanged(c.kind));
        EXPECT_EQ(host.frillRestarts - frills, c.frillRestarts);
        EXPECT_EQ(landscape->GetNearRebuilds() - rebuilds, c.rebuilds);
    }
    // Restarting the sky blends refreshes the landscape too.
    const std::uint32_t rebuilds = landscape->GetNearRebuilds();
    renderer->ResetSkyBlends();
    EXPECT_EQ(landscape->GetNearRebuilds(), rebuilds + 1);
    // Goes to the same option that the console variable is bound to, so either way of setting it
    // ends in one place.
    renderer->SetAmbientBoost(0.05f);
    EXPECT_FLOAT_EQ(renderer->Options().AmbientLightBoost, 0.05f);
    renderer->RefreshPostEffects();
    EXPECT_EQ(renderer->GetPostEffectsRefreshes(), 1u);
    renderer->Shutdown();
    renderer->Release();
    SetWorldRenderHost(nullptr);
    Console::ResetForTesting();
}

} // namespace

namespace {

// Counts the entities whose render objects are refreshed.
class FirstPersonHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return nullptr; }
    // Kept in call order, so the test can check the sequence as well as the set of entities.
    void RefreshEntityRenderObject(WorldEntity& entity) override { refreshed.push_back(entity.instanceID); }
    std::vector<InstanceID> refreshed;
};

TEST(WorldRendererFirstPerson, firstPersonFramesRefreshThePlayerAndEverythingAttachedBelowIt)
{
    entitytest::ContainerWorld containers;
    WorldEntity* player = containers.Make(0x0300000000000001ull);
    WorldEntity* sword = containers.Make(0x0300000000000002ull);
    WorldEntity* gem = containers.Make(0x0300000000000003ull);
    WorldEntity* other = containers.Make(0x0300000000000004ull);
    ASSERT_TRUE(player && sword && gem && other);
    // Builds a chain of player, sword and gem. The fourth entity stays unattached and must never
    // show up in the result.
    ASSERT_TRUE(GetHierarchyComponent(player)->AttachChild(sword, 2, nullptr));
    ASSERT_TRUE(GetHierarchyComponent(sword)->AttachChild(gem, 2, nullptr));
    FirstPersonHost host;
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    WorldFrameDescription frame;
    frame.firstPerson = 1;
    // Without a local player there is nothing to refresh.
    EXPECT_EQ(renderer->RefreshFirstPersonEntities(frame), 0u);
    SetLocalPlayerID(player->instanceID);
    // The walk goes down through all levels and reports a parent before its child: player, sword,
    // gem, three in all.
    EXPECT_EQ(renderer->RefreshFirstPersonEntities(frame), 3u);
    EXPECT_EQ(host.refreshed, (std::vector<InstanceID>{player->instanceID, sword->instanceID, gem->instanceID}));
    host.refreshed.clear();
    // The local player is still set, so the empty result comes from the frame not being in first
    // person.
    frame.firstPerson = 0;
    EXPECT_EQ(renderer->RefreshFirstPersonEntities(frame), 0u);
    EXPECT_TRUE(host.refreshed.empty());
    // The local player's id is shared by the process and is cleared before the entities behind it
    // go away.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    renderer->Release();
    SetWorldRenderHost(nullptr);
    Console::ResetForTesting();
}

// The renderer's own host: the first-person pass reaches the render component of the player.
class DefaultRefreshHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return nullptr; }
};

TEST(WorldRendererFirstPerson, theHostsRefreshReachesTheRenderObjectOfThePlayersRenderComponent)
{
    entitytest::ContainerWorld containers;
    WorldEntity* player = containers.Make(0x0300000000000011ull);
    ASSERT_NE(player, nullptr);
    EntityConstructionRequest request;
    EntityComponent* made = nullptr;
    // Creates a real render component, which comes with a reference that the test gives back at
    // the end.
    ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
    auto* render = static_cast<RenderComponent*>(made);
    player->AttachComponent(render);
    render->SetEntity(player);
    std::vector<std::string> log;
    render->AttachRenderObject(new rendertest::RecordingLink(log), true);
    // This host does not override RefreshEntityRenderObject, so the base class's own version runs
    // and has to find the player's component.
    DefaultRefreshHost host;
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    WorldFrameDescription frame;
    frame.firstPerson = 1;
    SetLocalPlayerID(player->instanceID);
    // The counts cover every render component of the process, so only the difference across the
    // call says anything.
    const std::uint64_t before = GetRenderComponentCounts().renderObjectRefreshes;
    EXPECT_EQ(renderer->RefreshFirstPersonEntities(frame), 1u);
    EXPECT_EQ(GetRenderComponentCounts().renderObjectRefreshes, before + 1);
    SetLocalPlayerID(kInvalidEntityInstanceID);
    renderer->Release();
    SetWorldRenderHost(nullptr);
    // Taken apart from the inside out: the render object leaves the component, the component
    // leaves the player, and then the test's reference is dropped. The log that the link was given
    // outlives all three steps.
    render->DetachRenderObject();
    player->DetachComponent(RenderComponent::kComponentType);
    render->Release();
    Console::ResetForTesting();
}

} // namespace

namespace {

TEST(WorldRendererReflection, theNearestPlaneInFrontOfTheCameraAndInsideTheFrustumWins)
{
    const Vec3 camera{0.0f, 0.0f, 10.0f};
    ReflectionPlaneCandidate pond; // z = 2, 8 units below
    // The distance is the plane's d in n·p + d = 0, so a plane at height 2 has -2. The camera at
    // height 10 is then 10 - 2 = 8 in front of it.
    pond.distance = -2.0f;
    pond.boundsCentre = {0.0f, 0.0f, 2.0f};
    ReflectionPlaneCandidate lake = pond; // z = 0, farther
    lake.distance = 0.0f;
    lake.boundsCentre = {0.0f, 0.0f, 0.0f};
    ReflectionPlaneCandidate above = pond; // z = 12: the camera is on its back side
    above.distance = -12.0f;
    above.boundsCentre = {0.0f, 0.0f, 12.0f};
    ReflectionPlaneCandidate hidden = pond; // nearest, but outside the frustum
    hidden.distance = -9.0f;
    hidden.boundsCentre = {0.0f, 0.0f, 9.0f};
    hidden.inFrustum = false;

    // The heights over the planes are 10 for the lake, -2 for the one above, 1 for the hidden one
    // and 8 for the pond. The second is behind the camera and the third is out of view, so 8 wins,
    // although the pond comes last in the list.
    ReflectionPlaneChoice c = ChooseReflectionPlane({lake, above, hidden, pond}, camera, false);
    ASSERT_TRUE(c.found);
    EXPECT_FLOAT_EQ(c.distance, -2.0f);
    EXPECT_TRUE(c.withoutReflectionPass);
    // Several planes outdoors, or one of the plain kind, need the reflection pass.
    EXPECT_FALSE(ChooseReflectionPlane({lake, pond}, camera, true).withoutReflectionPass);
    EXPECT_TRUE(ChooseReflectionPlane({lake}, camera, true).withoutReflectionPass);
    ReflectionPlaneCandidate plain = lake;
    // A single candidate indoors would do without the pass, so the different answer comes from the
    // kind alone.
    plain.kind = 128;
    EXPECT_FALSE(ChooseReflectionPlane({plain}, camera, false).withoutReflectionPass);
    // A camera just below the plane, within the tolerance, still sees it.
    ReflectionPlaneCandidate level = lake;
    // Puts the camera at 10 - 10.0001 = -0.0001, a hair on the wrong side.
    level.distance = -10.0001f;
    EXPECT_TRUE(ChooseReflectionPlane({level}, camera, false).found);
    EXPECT_FALSE(ChooseReflectionPlane({above, hidden}, camera, false).found);
    EXPECT_FALSE(ChooseReflectionPlane({}, camera, false).found);
}

TEST(WorldRendererReflection, theReflectionDescriptionFollowsItsLevel)
{
    struct Case {
        std::uint32_t reflections;
        bool dialBack;
        std::uint32_t level;
        float first, second;
    };
    // Dialling back lowers the level before the two parameters are chosen: 5 becomes 3 and takes
    // 0.5 and 0.6, and 4 becomes 2 and takes 0.25 and 0.4. Levels 1 and 2 share one pair of
    // parameters, and level 4 has both at 1.
    const Case cases[] = {{1, false, 1, 0.25f, 0.4f}, {2, false, 2, 0.25f, 0.4f}, {3, false, 3, 0.5f, 0.6f},
                          {4, false, 4, 1.0f, 1.0f},  {5, true, 3, 0.5f, 0.6f},   {4, true, 2, 0.25f, 0.4f}};
    WorldRenderOptionValues options;
    EnvironmentState environment;
    environment.fogOn = true;
    environment.fogFar = 321.0f;
    for (const Case& c : cases) {
        ReflectionViewInputs in;
        in.skyVisible = true;
        in.landscape = true;
        in.surfaceReflections = c.reflections;
        in.dialBack = c.dialBack;
        SceneRenderParams d;
        FillReflectionDescription(in, options, environment, d);
        EXPECT_TRUE(d.reflectionView);
        EXPECT_EQ(d.reflectionLevel, c.level) << c.reflections;
        EXPECT_FLOAT_EQ(d.reflectionParams[0], c.first) << c.reflections;
        EXPECT_FLOAT_EQ(d.reflectionParams[1], c.second) << c.reflections;
        EXPECT_TRUE(d.fogEnabled);
        EXPECT_EQ(d.fogEnd, 321.0f);
        // The cheapest level reflects the sky alone when both sky and landscape are in view.
        EXPECT_EQ(d.showLandscape, c.reflections != 1);
        EXPECT_EQ(d.showWater, c.reflections != 1);
        EXPECT_TRUE(d.showSky);
    }
    ReflectionViewInputs noSky;
    noSky.landscape = true;
    // Again the cheapest level, but with no sky in view; the landscape stays, since nothing else
    // would be left to reflect.
    noSky.surfaceReflections = 1;
    noSky.materialDetail = 1;
    SceneRenderParams d;
    options.DrawCeiling = false;
    FillReflectionDescription(noSky, options, environment, d);
    EXPECT_FALSE(d.showSky);
    EXPECT_FALSE(d.debugOverlaysAllowed); // the mirror does not repeat them
    EXPECT_TRUE(d.showLandscape);
    EXPECT_FALSE(d.showCeiling);
    EXPECT_FALSE(d.lowDetail);
    // The material detail of 1 is unchanged, yet low detail is asked for at 4 and not at 1. The
    // same description is filled again, so the flag has to be written on every call.
    noSky.surfaceReflections = 4;
    FillReflectionDescription(noSky, options, environment, d);
    EXPECT_TRUE(d.lowDetail);
}

// The world manager's far clip becomes the view camera's far distance; one at or inside the
// near plane leaves the camera's own.
TEST(WorldRendererShadowView, theViewsFarClipBecomesTheCamerasFarDistance)
{
    WorldSceneView view;
    view.camera = Outside(96.0f, 24.0f);
    // The far distance of an untouched camera, taken from the type itself so the test does not
    // repeat its number.
    const float standing = SceneCamera().farDistance;
    struct Case {
        float farClip, expected;
    };
    // 960 and 2500 are taken over as they are. 0 and 0.05 are not beyond the near plane and would
    // leave no depth to draw, so the camera keeps its standing distance.
    for (const Case c : {Case{960.0f, 960.0f}, Case{2500.0f, 2500.0f}, Case{0.0f, standing}, Case{0.05f, standing}}) {
        view.farClip = c.farClip;
        EXPECT_FLOAT_EQ(ViewSceneCamera(view, nullptr).farDistance, c.expected) << c.farClip;
    }
}

TEST(WorldRendererShadowView, theStaticShadowCameraIsAnOrthographicBoxAtTheLandscapeCentre)
{
    // This combination allows static shadows; each of the three after it changes one argument and
    // is refused. The second argument is enough at 3 and not at 2.
    EXPECT_TRUE(StaticShadowsPossible(2, 3, true));
    EXPECT_FALSE(StaticShadowsPossible(0, 3, true));
    EXPECT_FALSE(StaticShadowsPossible(2, 2, true));
    EXPECT_FALSE(StaticShadowsPossible(2, 3, false));
    const Position centre = Outside(96.0f, 24.0f);
    const SceneCamera camera = StaticShadowCamera(centre);
    EXPECT_TRUE(camera.orthographic);
    EXPECT_FLOAT_EQ(camera.boxWidth, 80.0f);
    EXPECT_FLOAT_EQ(camera.boxHeight, 80.0f);
    // Only the depth of the box is fixed here, 1000 from near to far; where that range begins is
    // left open.
    EXPECT_FLOAT_EQ(camera.farDistance - camera.nearDistance, 1000.0f);
    EXPECT_FLOAT_EQ(camera.position.x, 96.0f);
    EXPECT_FLOAT_EQ(camera.position.y, 24.0f);
    EXPECT_FLOAT_EQ(camera.forward.y, 1.0f);
    EXPECT_TRUE(camera.cellLocation.IsOutside());
}

} // namespace
