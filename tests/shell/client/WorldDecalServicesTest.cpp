// The scene frame's decal steps served by a decal manager on the null runtime: a frame draws
// what the manager holds through the render device, blob shadows become single-frame decals
// of the blob material, and materials are bound once per data id.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/console/Console.h"
#include "core/settings/Registry.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/scene/objects/SceneObjectDoubles.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "shell/client/WorldDecalServices.h"
#include "shell/client/WorldEffects.h"
#include "support/TempHome.h"

namespace {

// A ten-unit floor at height 0, facing up.
class WorldDecalFloor : public DecalScenePort {
public:
    // The requested box is ignored and the whole floor handed over, so cutting the triangles down
    // to the decal's box is left to the caller. The excluded object is just noted, which lets a
    // test see what the manager passed on.
    void GatherObjectTriangles(const Position&, const Vec3&, const Vec3&, const DecalParams& params,
                               Buffer<DecalCandidateVertex>& out) override
    {
        lastExcluded = params.excludedObject;
        const Vec3 up{0, 0, 1};
        const Vec3 a{-5, -5, 0}, b{5, -5, 0}, c{5, 5, 0}, d{-5, 5, 0};
        // Six vertices make two triangles that share the diagonal from a to c. Both wind
        // anticlockwise seen from above, so their winding agrees with the upward normal stored in
        // every vertex.
        for (const Vec3& p : {a, b, c, a, c, d}) out.Add({p, up});
    }
    std::uint32_t lastExcluded = 0;
};

// A material that accepts every parameter and has no layers or draw state. It is enough for tests
// that count triangles or bindings and don't look at how anything is shaded.
class NoLayerMaterial : public BoundMaterial {
public:
    void SetTexture(std::uint32_t, TexturePort*) override {}
    void SetBool(std::uint32_t, bool) override {}
    void SetInt(std::uint32_t, std::int32_t) override {}
    void SetFloat(std::uint32_t, float) override {}
    void SetConstantWave(std::uint32_t, float) override {}
    const MaterialDrawState* GetInstance() override { return nullptr; }
    std::vector<MaterialLayer>& GetLayers() override { return layers; }
    std::vector<MaterialLayer> layers;
};

// Material 7 and 9 exist; every other id is missing.
std::map<std::uint32_t, int> g_loads;
// The call is counted before the id is judged, so failed lookups show up in g_loads as well. An id
// that was never asked for has no entry at all, which lets a test tell "asked and missing" from
// "not asked".
BoundMaterial* LoadTestDecalMaterial(std::uint32_t dataId)
{
    ++g_loads[dataId];
    return dataId == 7 || dataId == 9 ? new NoLayerMaterial() : nullptr;
}

// A two-unit decal projected down onto the floor, lasting ten seconds.
DecalInstance* AddFloorDecalTo(DecalManager& manager, DecalScenePort& floor, std::uint32_t material,
                               std::uint32_t phase = 1)
{
    Position at;
    // A turn of -90 degrees about x carries the frame's second axis from (0, 1, 0) to (0, 0, -1).
    // That is the axis a decal projects along, so this one looks straight down.
    at.frame.rotation.SetFromAxisAngle(Vec3{1, 0, 0}, -3.14159265f / 2.0f);
    DecalParams decal;
    // BuildAtOnce has the triangles ready when AddDecal returns, so callers can check them without
    // running an update. OnEntities is the surface kind that fits the floor, which supplies object
    // triangles and no landscape.
    decal.flags = OnEntities | BuildAtOnce | CullBackfaces;
    decal.material = material;
    decal.renderPhase = phase;
    decal.size = {2.0f, 2.0f, 2.0f};
    decal.lifetime = 10.0f;
    std::uint32_t id = 0;
    DecalInstance* instance = nullptr;
    // The instance stays null when the manager refuses the decal, so callers that go on to use the
    // result check it first.
    if (manager.AddDecal(at, decal, &floor, 0.0, id)) manager.FindDecal(id, instance);
    return instance;
}

// WorldDecalServices takes a plain function and not a manager, so the manager under test is
// reached through this global. Setting it to null stands for a client that has no decal manager.
DecalManager* g_testDecalManager = nullptr;
DecalManager* TestDecalManager()
{
    return g_testDecalManager;
}

// Member order matters here: the manager keeps a pointer to the materials, so they are declared
// first and destroyed after it.
class WorldDecals : public rendertest::RenderFixture {
protected:
    // A failed assertion here ends the setup early, but TearDown still runs, so everything it
    // touches must cope with a setup that got only part of the way.
    void SetUp() override
    {
        g_loads.clear();
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SceneRender::Startup());
        ASSERT_EQ(Scene::Create(scene), S_OK);
        g_testDecalManager = &manager;
        SetSceneRenderServices(&services);
        params.cullingEnabled = false;
        params.decalsEnabled = true;
    }
    void TearDown() override
    {
        // The services and the manager getter are detached before anything is destroyed, so the
        // global render state is not left pointing into a fixture that is about to go.
        SetSceneRenderServices(nullptr);
        g_testDecalManager = nullptr;
        manager.DeleteAll();
        // The scene is still null if the engine or the scene render failed to start.
        if (scene != nullptr) scene->Release();
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
    }
    DecalInstance* AddFloorDecal(std::uint32_t material, std::uint32_t phase = 1)
    {
        return AddFloorDecalTo(manager, floor, material, phase);
    }
    void Frame() { SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr); }

    WorldDecalMaterials materials{&LoadTestDecalMaterial};
    DecalManager manager{&materials};
    WorldDecalServices services{&TestDecalManager};
    WorldDecalFloor floor;
    Scene* scene = nullptr;
    SceneCamera camera;
    SceneRenderParams params;
};

TEST_F(WorldDecals, aFrameDrawsTheOpaqueAndTranslucentDecalsTheManagerHolds)
{
    DecalInstance* opaque = AddFloorDecal(7, 1);
    DecalInstance* translucent = AddFloorDecal(9, 4);
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(translucent, nullptr);
    ASSERT_FALSE(opaque->triangles.IsEmpty());
    // The expected count is taken from the two decals in drawn phases, 1 and 4, with materials
    // that exist. The decals added below must not change it.
    const std::uint32_t perFrame = opaque->triangles.Count() + translucent->triangles.Count();
    // A phase the frame never draws and a group whose material is missing stay undrawn.
    ASSERT_NE(AddFloorDecal(7, 2), nullptr);
    // LoadTestDecalMaterial knows 7 and 9 only, so material 8 leaves this group with nothing to
    // draw, although its phase is one the frame does draw.
    ASSERT_NE(AddFloorDecal(8, 1), nullptr);
    // The decals were added at time 0 with a lifetime of 10, so an update at time 1 keeps all of
    // them.
    manager.Update(1.0);

    EXPECT_TRUE(services.HasDecalManager());
    EXPECT_TRUE(services.HasDecals(1));
    EXPECT_FALSE(services.HasDecals(3));
    Frame();
    EXPECT_EQ(services.device.trianglesDrawn, perFrame);
    // The four decals have four different pairs of material and phase, (7, 1), (9, 4), (7, 2) and
    // (8, 1), and so land in four groups.
    EXPECT_EQ(manager.groups.Count(), 4u) << "timed decals outlive the frame they are drawn in";

    params.decalsEnabled = false;
    Frame();
    // The device's count runs on from frame to frame. Two frames that draw the same decals
    // therefore give twice perFrame, which shows that the second frame drew them all again.
    EXPECT_EQ(services.device.trianglesDrawn, 2u * perFrame) << "the switch only stops the update and blobs";
}

TEST_F(WorldDecals, withoutAManagerTheFrameSkipsEveryDecalStep)
{
    // The getter is asked again on later calls, so clearing the global after SetUp is enough to
    // take the manager away.
    g_testDecalManager = nullptr;
    EXPECT_FALSE(services.HasDecalManager());
    EXPECT_FALSE(services.HasDecals(1));
    Frame();
    // A direct call must also do nothing without a manager, even when the caller has not asked
    // HasDecalManager first.
    services.DrawDecals(1);
    EXPECT_EQ(services.device.trianglesDrawn, 0u);
}

// The frame's imposter steps go to the imposter manager: its captures are prepared once a frame.
TEST_F(WorldDecals, aFrameThatUpdatesImpostersPreparesTheManagersCapturesOnce)
{
    ASSERT_TRUE(StartImposterManager(nullptr));
    ImposterManager* imposters = ImposterManager::Get();
    ASSERT_NE(imposters, nullptr);
    // The counter is handed out by reference, so the test can set the frame number. Two different
    // numbers, 41 and 42, show which frame last prepared the captures.
    DeviceFrameCounter() = 41;
    params.updateImposters = true;
    params.drawQueuedImposters = true;
    Frame();
    EXPECT_EQ(imposters->lastPreparedFrame, 41u);
    params.updateImposters = false;
    DeviceFrameCounter() = 42;
    Frame();
    // Drawing queued imposters is still switched on in frame 42, so the unchanged 41 shows that
    // updateImposters alone decides whether captures are prepared.
    EXPECT_EQ(imposters->lastPreparedFrame, 41u);
    // The imposter manager is global and not part of the fixture, so the test that started it must
    // also stop it.
    StopImposterManager();
}

BlobShadowDecal BlobAt(const Vec3& position)
{
    BlobShadowDecal blob;
    blob.position = position;
    blob.forward = {0.0f, 1.0f, 0.0f};
    // The projection keeps its default, which the tests expect to point down. Crossed with a
    // forward of (0, 1, 0), the direction (0, 0, -1) gives a side of (1, 0, 0).
    blob.side = blob.projection.Cross(blob.forward);
    blob.colour = {0.05f, 0.05f, 0.05f, 0.7f};
    // This differs on purpose from the 0.7 in the colour's fourth component: a test that finds
    // 0.35 in the decal knows that the opacity came from alpha and not from the colour.
    blob.alpha = 0.35f;
    blob.width = blob.length = 1.5f;
    blob.serialNumber = 41;
    return blob;
}

TEST_F(WorldDecals, aBlobShadowBecomesASingleFrameDecalOfTheBlobMaterialOnTheFloorBelow)
{
    EXPECT_FALSE(services.HasBlobShadowTexture());
    // Submitting without a material must be harmless, since the caller may not have asked
    // HasBlobShadowTexture beforehand.
    services.SubmitBlobShadow(BlobAt({0.0f, 0.0f, 0.5f}));
    EXPECT_TRUE(manager.groups.IsEmpty()) << "no blob material, no blob";

    services.blobMaterial = 7;
    services.blobScene = &floor;
    EXPECT_TRUE(services.HasBlobShadowTexture());
    services.SubmitBlobShadow(BlobAt({0.0f, 0.0f, 0.5f}));
    ASSERT_EQ(manager.groups.Count(), 1u);
    ASSERT_EQ(manager.groups[0]->instances.Count(), 1u);
    const DecalInstance& blob = *manager.groups[0]->instances[0];
    EXPECT_EQ(blob.params.material, 7u);
    EXPECT_EQ(blob.params.renderPhase, 1u);
    EXPECT_NE(blob.params.flags & SingleFrame, 0u);
    EXPECT_FLOAT_EQ(blob.params.color[3], 0.35f);
    // The 41 is the serial number BlobAt gives the blob. It has to travel through the decal's
    // parameters into the gather call, where the floor recorded it.
    EXPECT_EQ(floor.lastExcluded, 41u) << "the character is not shadowed by its own blob";
    // Projected downwards, the floor faces back against it and the 1.5-unit square lands on it.
    ASSERT_FALSE(blob.triangles.IsEmpty());
    for (const DecalTriangle& triangle : blob.triangles)
        for (const DecalVertex& v : triangle.v) {
            EXPECT_NEAR(v.position.z, 0.0f, 0.01f); // lifted a little off the surface
            // Half of the blob's width of 1.5 is 0.75. The floor reaches 5 units each way, so a
            // vertex within 0.75 shows that the triangles were clipped to the decal.
            EXPECT_LE(std::fabs(v.position.x), 0.75f + 1e-4f);
            EXPECT_LE(std::fabs(v.position.y), 0.75f + 1e-4f);
        }

    // The test runs these steps itself in place of a whole frame. Materials are prepared before
    // the draw, and drawing the phase then uses up the single-frame decal.
    manager.PrepareMaterials();
    services.DrawDecals(1);
    EXPECT_GT(services.device.trianglesDrawn, 0u);
    EXPECT_FALSE(services.HasDecals(1)) << "a blob lasts one frame";

    // Out of reach of the floor there is nothing to stick to, so nothing is kept.
    services.SubmitBlobShadow(BlobAt({0.0f, 0.0f, 5.0f}));
    // A blob of this width projects through a box 2.5 units deep. From a height of 0.5 that
    // reaches the floor, but from a height of 5 it cannot, and the update leaves no empty group
    // behind.
    manager.Update(0.1);
    EXPECT_TRUE(manager.groups.IsEmpty());
}

// A mesh whose triangle under any box is one floor triangle at its own origin.
class FloorTriangleMesh : public FakeSceneMesh {
public:
    void CollectVerticesInBox(const OrientedBox&, Buffer<float>& vertices) const override
    {
        // Each vertex is a record of six floats, the position followed by an upward normal. Three
        // vertices make 18 floats, and the stray one below makes 19, which still holds just three
        // whole records.
        for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}})
            for (float value : {p.x, p.y, p.z, 0.0f, 0.0f, 1.0f}) vertices.Add(value);
        vertices.Add(9.0f); // a stray half record must not shift anything
    }
};

Scene* g_gatherScene = nullptr;
// WorldDecalScene is given this function and not the scene itself, so a test can swap the scene or
// take it away by changing the global.
Scene* GatherScene()
{
    return g_gatherScene;
}

TEST_F(WorldDecals, theFrameSceneHandsOverTheTrianglesOfTheEntitiesInTheBoxUnlessExcludedOrSwitchedOff)
{
    FloorTriangleMesh mesh;
    FakeRenderComponent component;
    component.model.AddPart(&mesh);
    component.description.fadeDistance = 40.0f;
    EntitySceneObject* entity = EntitySceneObject::Create(&component, SceneObject::FlagEnabled);
    ASSERT_NE(entity, nullptr);
    scene->AddObject(entity, false);
    camera.cellLocation = component.position;
    camera.worldPosition = component.position;
    // The camera stands 10 units from the entity, well below the fade distance of 40 set above, so
    // distance gives the frame no reason to leave the entity out.
    camera.worldPosition.SetOffset(component.position.GetOffset() + Vec3{10.0f, 0.0f, 0.0f});
    camera.position = Vec3{10.0f, 0.0f, 0.0f};
    Frame(); // places the entity in the spatial database and marks it visible

    g_gatherScene = scene;
    WorldDecalScene frame(&GatherScene);
    Position at = component.position;
    // The box is centred one unit above the entity and reaches one unit down, so its bottom face
    // lies at the height of the mesh's triangle.
    at.SetOffset(component.position.GetOffset() + Vec3{0.0f, 0.0f, 1.0f});
    const Vec3 boxMin{-2.0f, -2.0f, -1.0f}, boxMax{2.0f, 2.0f, 1.0f};
    DecalParams decal;
    decal.flags = OnEntities;
    Buffer<DecalCandidateVertex> out;
    frame.GatherObjectTriangles(at, boxMin, boxMax, decal, out);
    ASSERT_EQ(out.Count(), 3u);
    // In the decal's landblock, placed where the entity stands.
    const Vec3 corner = component.position.GetOffset() + Vec3{1.0f, 0.0f, 0.0f};
    // The mesh reports its second vertex as (1, 0, 0) about its own origin. It has to come out
    // moved by the entity's offset, because decals work in landblock coordinates.
    EXPECT_TRUE(out[1].position.ApproxEquals(corner)) << out[1].position.x << " " << out[1].position.z;
    EXPECT_TRUE(out[0].normal.ApproxEquals({0.0f, 0.0f, 1.0f}));

    struct Case {
        std::uint32_t flags;
        std::uint32_t excluded;
        const char* why;
    };
    // The first case excludes nobody but leaves out OnEntities. The second allows entities but
    // names this one's serial number. Each therefore tests one reason for an empty result.
    for (const Case& c : {Case{OnCells | OnLandscape, 0, "entities switched off"},
                          Case{OnEntities, entity->serialNumber, "the excluded object"}}) {
        out.Clear();
        decal.flags = c.flags;
        decal.excludedObject = c.excluded;
        frame.GatherObjectTriangles(at, boxMin, boxMax, decal, out);
        EXPECT_TRUE(out.IsEmpty()) << c.why;
    }

    // The enabled bit and the three decal tests: each refusal alone keeps the entity out.
    decal.flags = OnEntities;
    decal.excludedObject = 0;
    FakeRenderComponent parentComponent;
    // This entity serves only as a parent for the last refusal. It is not added to the scene, so
    // the test deletes it by hand further down.
    EntitySceneObject* parentEntity = EntitySceneObject::Create(&parentComponent, SceneObject::FlagEnabled);
    ASSERT_NE(parentEntity, nullptr);
    struct Refusal {
        void (*apply)(EntitySceneObject&, FakeRenderComponent&, SceneObject*);
        void (*undo)(EntitySceneObject&, FakeRenderComponent&);
        const char* why;
    };
    // Each entry is a pair of steps that makes one condition fail and then restores it. The
    // lambdas capture nothing so that they convert to plain function pointers, which is why the
    // objects they change are passed in.
    const Refusal refusals[] = {
        {[](EntitySceneObject& e, FakeRenderComponent&, SceneObject*) { e.ClearFlags(SceneObject::FlagEnabled); },
         [](EntitySceneObject& e, FakeRenderComponent&) { e.AddFlags(SceneObject::FlagEnabled); }, "not enabled"},
        {[](EntitySceneObject&, FakeRenderComponent& c, SceneObject*) { c.description.flags |= 0x200000u; },
         [](EntitySceneObject&, FakeRenderComponent& c) { c.description.flags &= ~0x200000u; },
         "its owner takes no decals"},
        {[](EntitySceneObject&, FakeRenderComponent& c, SceneObject*) { c.model.firstByte = 1; },
         [](EntitySceneObject&, FakeRenderComponent& c) { c.model.firstByte = 0; }, "its owner draws it specially"},
        {[](EntitySceneObject& e, FakeRenderComponent&, SceneObject* p) { e.SetParent(p); },
         [](EntitySceneObject& e, FakeRenderComponent&) { e.SetParent(nullptr); }, "part of another hierarchy"},
    };
    for (const Refusal& r : refusals) {
        r.apply(*entity, component, parentEntity);
        out.Clear();
        frame.GatherObjectTriangles(at, boxMin, boxMax, decal, out);
        EXPECT_TRUE(out.IsEmpty()) << r.why;
        // The state is restored and gathered again before the next entry. Without this, a refusal
        // left in force would make the later entries pass for the wrong reason.
        r.undo(*entity, component);
        out.Clear();
        frame.GatherObjectTriangles(at, boxMin, boxMax, decal, out);
        EXPECT_EQ(out.Count(), 3u) << "back after: " << r.why;
    }
    // The last undo has already cleared the entity's parent, so nothing in the scene still refers
    // to this one.
    delete parentEntity;
    // The entity was created over a component and a mesh that are locals of this test, while the
    // scene belongs to the fixture and outlives them. It has to let the entity go before they do.
    scene->Clear();
    g_gatherScene = nullptr;
    WorldDecalScene noScene(&GatherScene);
    decal.flags = OnEntities;
    decal.excludedObject = 0;
    out.Clear();
    noScene.GatherObjectTriangles(at, boxMin, boxMax, decal, out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(WorldBlobShadowDecal, axesFollowTheProjectionAndAHeadinglessCharacterStillGetsItsBlob)
{
    struct Case {
        Vec3 forward;
        bool made;
    };
    // The third case has a zero forward vector, from which no heading can be derived. The decal
    // must be made all the same.
    for (const Case& c : {Case{{0.0f, 1.0f, 0.0f}, true}, Case{{1.0f, 0.0f, 0.0f}, true}, Case{{}, true}}) {
        BlobShadowDecal blob = BlobAt({1.0f, 2.0f, 3.0f});
        // Only the forward vector changes, while the side keeps what BlobAt worked out, (1, 0, 0).
        // In the second case the two are therefore parallel, and the axes must still come out as a
        // proper rotation.
        blob.forward = c.forward;
        Position position;
        DecalParams decal;
        ASSERT_EQ(MakeBlobShadowDecal(blob, CellLocation{}, 5, position, decal), c.made);
        Vec3 x, y, z;
        position.frame.rotation.GetAxes(x, y, z);
        EXPECT_TRUE(y.ApproxEquals({0.0f, 0.0f, -1.0f}));
        EXPECT_NEAR(x.Dot(y), 0.0f, 1e-5f);
        // For perpendicular unit axes, the cross product of x and y dotted with z is 1 for a
        // rotation and -1 for a mirrored frame, so this check catches a flipped axis.
        EXPECT_NEAR(x.Cross(y).Dot(z), 1.0f, 1e-5f) << "a rotation, not a reflection";
        EXPECT_TRUE(position.frame.origin.ApproxEquals({1.0f, 2.0f, 3.0f}));
        EXPECT_FLOAT_EQ(decal.size.x, 1.5f);
        EXPECT_FLOAT_EQ(decal.size.y, 2.5f);
    }
    BlobShadowDecal invisible = BlobAt({});
    // The blob is otherwise the same as the ones accepted above, so opacity 0 alone is the reason
    // for the refusal.
    invisible.alpha = 0.0f;
    Position position;
    DecalParams decal;
    EXPECT_FALSE(MakeBlobShadowDecal(invisible, CellLocation{}, 5, position, decal));
}

// Materials 7 and 9 are in memory; every other id is missing from it.
TEST(WorldDecalMaterialSource, bindsEachMaterialInMemoryOnceAndClearForgetsIt)
{
    // The counts are shared by all tests in this file, so exact numbers can be expected only after
    // a clear.
    g_loads.clear();
    WorldDecalMaterials materials(&LoadTestDecalMaterial);
    DecalMaterialPort* first = materials.Find(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->DataId(), 7u);
    EXPECT_TRUE(first->CanDraw());
    EXPECT_EQ(materials.Find(7), first);
    EXPECT_EQ(materials.Find(0), nullptr);
    EXPECT_EQ(g_loads[7], 1);
    // The id 0 is answered with null without troubling the loader, which is why it has no entry
    // here.
    EXPECT_EQ(g_loads.count(0), 0u);
    materials.Clear();
    EXPECT_EQ(materials.Count(), 0u);
    EXPECT_NE(materials.Find(7), nullptr);
    EXPECT_EQ(g_loads[7], 2);
}

// Loads that finish when the test says so.
class ManualDecalLoads : public WorldDecalMaterialLoads {
public:
    // Everything needed to answer later: the listener to call, and the cookie and handle to hand
    // back to it.
    struct Load {
        std::uint32_t dataId;
        LoadGroupListener* listener;
        std::uintptr_t cookie;
        GroupHandle handle;
    };
    GroupHandle Request(std::uint32_t dataId, LoadGroupListener& listener, std::uintptr_t cookie) override
    {
        // A refused id is neither recorded nor given a handle, so the next accepted request still
        // gets the next number in line.
        if (dataId == refused) return NullGroupHandle;
        loads.push_back({dataId, &listener, cookie, nextHandle});
        return nextHandle++;
    }
    // Releasing is only noted and the entry stays in loads. Finish can therefore still answer a
    // load that was let go, as a late reply would.
    void Release(GroupHandle handle) override { released.push_back(handle); }
    // The load of a data id ends, putting the material in memory unless it is missing.
    void Finish(std::uint32_t dataId, bool found)
    {
        for (const Load& load : loads)
            if (load.dataId == dataId) {
                // The material must be in memory before the listener is told, because the listener
                // binds it through BindInMemory during that call.
                if (found) g_inMemory.insert(dataId);
                load.listener->OnDone(load.handle, found ? 1u : 3u, load.cookie);
            }
    }
    // It is static because the material source takes a plain function, and so the set it looks in
    // has to be static too. That set outlives a test and must be cleared at the start of the next
    // one that uses it.
    static BoundMaterial* BindInMemory(std::uint32_t dataId)
    {
        ++g_loads[dataId];
        return g_inMemory.count(dataId) != 0 ? new NoLayerMaterial() : nullptr;
    }
    static inline std::set<std::uint32_t> g_inMemory;
    std::vector<Load> loads;
    std::vector<GroupHandle> released;
    std::uint32_t refused = 11;
    GroupHandle nextHandle = 100;
};

TEST(WorldDecalMaterialSource, aMaterialNotInMemoryLoadsInTheBackgroundAndItsGroupDrawsOnceItIsThere)
{
    g_loads.clear();
    ManualDecalLoads::g_inMemory.clear();
    ManualDecalLoads loads;
    WorldDecalMaterials materials(&ManualDecalLoads::BindInMemory, &loads);
    WorldDecalFloor floor;
    DecalManager manager(&materials);

    ASSERT_NE(AddFloorDecalTo(manager, floor, 7), nullptr);
    ASSERT_EQ(manager.groups.Count(), 1u);
    // The groups are held by pointer, so this reference stays good while more groups are added, up
    // to the point where the group itself is deleted.
    DecalGroup& waiting = *manager.groups[0];
    EXPECT_EQ(waiting.material, nullptr) << "nothing to draw until the load is done";
    EXPECT_NE(waiting.loadRequest, 0u);
    ASSERT_EQ(loads.loads.size(), 1u);
    EXPECT_EQ(materials.PendingCount(), 1u);

    // The whole hand-over happens inside this call: the material is bound, the waiting group
    // receives it and drops its request, and the handle is released.
    loads.Finish(7, true);
    ASSERT_NE(waiting.material, nullptr);
    EXPECT_EQ(waiting.material->DataId(), 7u);
    EXPECT_EQ(waiting.loadRequest, 0u);
    EXPECT_EQ(loads.released, (std::vector<GroupHandle>{100}));
    EXPECT_EQ(materials.PendingCount(), 0u);
    // A second decal of it finds the material at once.
    AddFloorDecalTo(manager, floor, 7, 4);
    // The other phase puts this decal in a new group, but the material is already bound, so no
    // second load is requested.
    EXPECT_EQ(loads.loads.size(), 1u);

    // A missing material is remembered: its group stays undrawn and nothing asks again.
    AddFloorDecalTo(manager, floor, 8);
    loads.Finish(8, false);
    DecalGroup& missing = *manager.groups[manager.groups.Count() - 1];
    EXPECT_EQ(missing.material, nullptr);
    EXPECT_EQ(missing.loadRequest, 0u);
    // How often the lookup ran so far is left open. What matters is that the number does not grow
    // when another group wants the same missing material.
    const int asked = g_loads[8];
    AddFloorDecalTo(manager, floor, 8, 4);
    EXPECT_EQ(g_loads[8], asked);
    // One load was requested for 7 and one for 8, and none for the two repeated decals.
    EXPECT_EQ(loads.loads.size(), 2u);

    // A load that cannot start counts as missing.
    AddFloorDecalTo(manager, floor, loads.refused);
    EXPECT_EQ(materials.PendingCount(), 0u);
    EXPECT_EQ(materials.Find(loads.refused), nullptr);

    // A group that goes before its load ends lets the load go; a late answer changes nothing.
    AddFloorDecalTo(manager, floor, 9);
    EXPECT_EQ(materials.PendingCount(), 1u);
    manager.DeleteAll();
    EXPECT_EQ(materials.PendingCount(), 0u);
    // The loads for 7, 8 and 9 got the handles 100, 101 and 102, since the refused id used none
    // up. The one let go last must be 102.
    EXPECT_EQ(loads.released.back(), loads.loads.back().handle);
    const std::size_t kept = materials.Count();
    // The entry is still in loads, so the listener is called for a handle that was already
    // released. It must find no pending load for it and bind nothing, although the material is now
    // in memory.
    loads.Finish(9, true);
    EXPECT_EQ(materials.Count(), kept) << "nothing is bound for a cancelled load";

    // Clear lets every running load go.
    DecalManager again(&materials);
    AddFloorDecalTo(again, floor, 12);
    EXPECT_EQ(materials.PendingCount(), 1u);
    again.DeleteAll();
    AddFloorDecalTo(again, floor, 13);
    const std::size_t releasedBefore = loads.released.size();
    // The load for 12 already ended with the groups that were deleted, so 13 is the only one still
    // running and exactly one more handle is released.
    materials.Clear();
    EXPECT_EQ(loads.released.size(), releasedBefore + 1);
    EXPECT_EQ(materials.PendingCount(), 0u);
    again.DeleteAll(); // cancelling a load the clear ended changes nothing
    EXPECT_EQ(loads.released.size(), releasedBefore + 1);
}

TEST(WorldBlobShadowMaterial, theSettingTextIsADataIdInDecimalOrHexadecimalAndNothingElse)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t id;
    };
    // The cases sit at the edges of the rule: 4294967295 is the largest 32-bit value and one more
    // is refused, in both notations. A bare prefix, a sign, a leading space and hexadecimal digits
    // without the prefix are refused too, while 0X1f gives 16 + 15 = 31.
    for (const Case& c : {Case{"7", true, 7}, Case{"0x0A00001F", true, 0x0A00001Fu}, Case{"0X1f", true, 31},
                          Case{"4294967295", true, 0xFFFFFFFFu}, Case{"0", true, 0}, Case{"", false, 0},
                          Case{"0x", false, 0}, Case{"12ab", false, 0}, Case{"4294967296", false, 0},
                          Case{"0x100000000", false, 0}, Case{"-1", false, 0}, Case{" 7", false, 0}}) {
        std::uint32_t id = 99;
        EXPECT_EQ(ParseBlobShadowMaterial(c.text, id), c.ok) << c.text;
        // The id is compared only for accepted text, so this test makes no promise about what a
        // refused text leaves in it.
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(WorldBlobShadowMaterial, theSettingIsReadFromTheUsersSettingsStore)
{
    testsupport::TempHome home;
    EXPECT_EQ(ReadBlobShadowMaterialSetting(), "");
    ASSERT_TRUE(WriteRegistryString(u"Software\\Morvane\\Qorin", u"BlobShadowMaterial", RefWString(u"0x0A000200")));
    // The value is written as wide text and comes back as narrow text with its spelling unchanged.
    // Turning it into a number is left to the parser.
    EXPECT_EQ(ReadBlobShadowMaterialSetting(), "0x0A000200");
}

TEST(WorldBlobShadowMaterial, theSettingNamesTheMaterialOrTurnsBlobsOffAndOtherwiseTheDefaultDecalMaterialServes)
{
    // The data-id map names a default decal material under key 41 of map 15.
    constexpr DID kMaster = 0x28000000, kMap15 = 0x2800000F, kDefaultDecal = 0x0A000123;
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
    cache->SetMasterDIDMap(kMaster);
    dbtest::DIDMapContent master;
    // The default is found in two steps: the master map leads to a second map, and that map's
    // entry under the decal key holds the material's id.
    master.dids1 = {{kDefaultDecalMaterialMap, kMap15}};
    store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
    dbtest::DIDMapContent map15;
    map15.dids1 = {{kDefaultDecalMaterialKey, kDefaultDecal}};
    store.Put(kMap15, dbtest::WriteDIDMap(kMap15, map15));

    struct Case {
        const char* setting;
        std::uint32_t material;
        const char* why;
    };
    // The text "0" and an empty setting give different results. The first is a valid id that names
    // no material and turns blobs off, while the second is no id at all and leaves the default in
    // place.
    for (const Case& c : {Case{"", kDefaultDecal, "no setting: the default decal material"},
                          Case{"0x0A000200", 0x0A000200u, "the material the setting names"},
                          Case{"0", 0, "0 turns blob shadows off"},
                          Case{"shadow.tga", kDefaultDecal, "not a data id: the default stays"}}) {
        WorldDecalServices services;
        services.ConfigureBlobMaterial(c.setting);
        EXPECT_EQ(services.BlobMaterial(), c.material) << c.why;
        EXPECT_EQ(services.HasBlobShadowTexture(), c.material != 0) << c.why;
    }
    // The cached objects go first, then the type caches, then the cache itself. The checks below
    // count on no database being left.
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();

    // Without a database nothing names a default, so blobs stay off until one does.
    WorldDecalServices services;
    services.ConfigureBlobMaterial("");
    EXPECT_EQ(services.BlobMaterial(), 0u);
    EXPECT_FALSE(services.HasBlobShadowTexture());
}

TEST_F(WorldDecals, aVolumeHandedWithASceneIsADecalObjectThereUntilItsEntryOrTheSceneGoes)
{
    RegisterSceneObjectKinds();
    ASSERT_TRUE(StartWorldEffects());
    DecalVolumeTable* table = GetWorldDecalVolumes();
    ASSERT_NE(table, nullptr);
    // The tests below compare with this count and not with fixed numbers, so it doesn't matter
    // what the scene already holds.
    const std::uint32_t before = scene->ObjectCount();
    auto* shown = new DecalVolume();
    std::uint32_t shownId = 0;
    ASSERT_TRUE(table->AddVolume(shown, true, 0.0f, 0.0f, 0.0f, scene, shownId));
    ASSERT_NE(shown->sceneObject, nullptr);
    EXPECT_EQ(shown->sceneObject->kind, std::uint32_t{SceneObject::KindDecal});
    EXPECT_EQ(scene->ObjectCount(), before + 1);
    // Removing the table's entry must also take the volume's object out of the scene, which the
    // object count then shows.
    table->Remove(shownId);
    EXPECT_EQ(scene->ObjectCount(), before);
    // without a scene the volume is kept without an object
    auto* loose = new DecalVolume();
    std::uint32_t looseId = 0;
    ASSERT_TRUE(table->AddVolume(loose, true, 0.0f, 0.0f, 0.0f, nullptr, looseId));
    EXPECT_EQ(loose->sceneObject, nullptr);
    // the scene's volumes go with it; the others stay
    std::uint32_t inSceneId = 0;
    ASSERT_TRUE(table->AddVolume(new DecalVolume(), true, 0.0f, 0.0f, 0.0f, scene, inSceneId));
    // The table picks out the entries that were added with this scene. The loose volume has no
    // scene, so it must still be found afterwards.
    table->RemoveScene(scene);
    EXPECT_EQ(table->Find(inSceneId), nullptr);
    EXPECT_EQ(table->Find(looseId), loose);
    EXPECT_EQ(scene->ObjectCount(), before);
    StopWorldEffects();
}

// The scene render's ground plane is the resident landscape triangle under the position, so
// a special view's clip plane follows the terrain.
TEST_F(WorldDecals, theGroundPlaneIsTheResidentLandscapeTriangleUnderThePosition)
{
    RegisterSceneObjectKinds();
    ASSERT_TRUE(StartWorldEffects());
    auto* data = new LandBlockData();
    data->vertexFlags.assign(kHeightGridSize, 0);
    {
        // The mesh is built on the landblock data, so this inner scope makes sure that it is
        // destroyed before the data is released below.
        LandBlockMesh mesh(data);
        ASSERT_EQ(S_OK, mesh.LoadMesh(false, false));
        // The loaded heights are replaced by a slope that rises 0.5 for each unit of x. All
        // triangles then lie in one plane, so the expected result doesn't depend on how a cell is
        // split.
        for (Vec3& v : mesh.primary->vertices)
            v.z = 5.0f + 0.5f * v.x;
        struct Source final : LoadedLandblockSource {
            // The same mesh is returned whatever location is asked for, so the source itself turns
            // no position away.
            const LandBlockMesh* GetLandblockMesh(const CellLocation&) override { return mesh; }
            bool GetLandblockState(const CellLocation&) override { return true; }
            const LandBlockMesh* mesh = nullptr;
        } source;
        source.mesh = &mesh;
        Position at;
        at.region = 1;
        at.blockX = 10;
        at.blockY = 10;
        at.cell = CellOutside;
        at.frame.origin = Vec3(12.0f, 7.0f, 0.0f);
        std::array<float, 4> plane{};
        EXPECT_FALSE(GetSceneRenderServices().GetGroundPlane(at, plane)) << "no landblock resident";
        SetLoadedLandblockSource(&source);
        ASSERT_TRUE(GetSceneRenderServices().GetGroundPlane(at, plane));
        // Height 11 at x = 12 lies on the plane, whose normal leans against the slope.
        EXPECT_NEAR(0.0f, plane[0] * 12.0f + plane[1] * 7.0f + plane[2] * 11.0f + plane[3], 1e-3f);
        // The slope z = 5 + 0.5x has a normal in the direction (-0.5, 0, 1). The x part must be
        // -0.5 times the z part, whatever length the normal has.
        EXPECT_NEAR(-0.5f * plane[2], plane[0], 1e-4f);
        // The source would hand out a mesh here as well, so the refusal has to come from the
        // default position, which names no place on the landscape.
        EXPECT_FALSE(GetSceneRenderServices().GetGroundPlane(Position(), plane));
        // The source is a local of this scope, so the global pointer to it has to be cleared
        // before the scope ends.
        SetLoadedLandblockSource(nullptr);
    }
    data->Release();
    StopWorldEffects();
}


// A flat landscape at height 0 in every block, for decals laid on the landscape.
class FlatLandscape : public DecalScenePort {
public:
    FlatLandscape()
    {
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x) {
                // Vertices are 5 units apart and stored as (x, height, y), row by row. Vertex (2,
                // 5) has index 5 * 33 + 2 = 167 and lies at (10, 0, 25).
                positions[static_cast<std::size_t>(y * 33 + x)] = {x * 5.0f, 0.0f, y * 5.0f};
                normals[static_cast<std::size_t>(y * 33 + x)] = {0.0f, 1.0f, 0.0f};
            }
    }
    bool HasLandscape() const override { return true; }
    bool LandscapeMesh(std::int32_t, std::int32_t, DecalLandscapeMesh& out) override
    {
        // The mesh gets pointers into this object's own arrays and no copies, so the landscape
        // must outlive whatever uses the mesh.
        out.positions = positions.data();
        out.normals = normals.data();
        out.splitBits = splitBits.data();
        return true;
    }
    std::array<Vec3, 33 * 33> positions{};
    std::array<Vec3, 33 * 33> normals{};
    // One bit for each of the 33 * 33 = 1089 indices needs 35 words of 32 bits, which hold 1120.
    // All of them are zero, so every cell is split along the same diagonal.
    std::array<std::uint32_t, 35> splitBits{};
};

// The pool of light under a small point light: one frame of the pool material projected straight
// down, twice the radius across and four times it deep; no material places nothing.
TEST_F(WorldDecals, aLightPoolBecomesASingleFrameDecalOfThePoolMaterialProjectedDown)
{
    Position under;
    under.region = 1;
    under.blockX = 3;
    under.blockY = 4;
    under.cell = CellOutside;
    // The spot is near the middle of a block 160 units wide, so a pool 3 units across stays clear
    // of the edges.
    under.SetOffset({81.0f, 82.0f, 0.0f});
    FlatLandscape ground;
    const std::array<float, 4> colour{0.5f, 0.25f, 1.0f, 1.0f};
    services.AddGroundDecal(under, 1.5f, colour);
    EXPECT_TRUE(manager.groups.IsEmpty()) << "no pool material, no pool";

    services.poolMaterial = 9;
    // Pools have no scene of their own to set: they are laid on the same scene port as the blob
    // shadows.
    services.blobScene = &ground;
    services.AddGroundDecal(under, 0.0f, colour);
    EXPECT_TRUE(manager.groups.IsEmpty()) << "a pool of no size";
    services.AddGroundDecal(under, 1.5f, colour);
    ASSERT_EQ(manager.groups.Count(), 1u);
    ASSERT_EQ(manager.groups[0]->instances.Count(), 1u);
    const DecalInstance& pool = *manager.groups[0]->instances[0];
    EXPECT_EQ(pool.params.material, 9u);
    // The flags are compared as a whole and not one by one, so an extra flag would fail the test
    // just as a missing one would.
    EXPECT_EQ(pool.params.flags, 46u) << "single frame, built at once, back faces culled, on the landscape";
    // A radius of 1.5 gives 2 * 1.5 = 3 units across in x and z, and 4 * 1.5 = 6 units along y,
    // the direction of projection.
    EXPECT_FLOAT_EQ(pool.params.size.x, 3.0f);
    EXPECT_FLOAT_EQ(pool.params.size.y, 6.0f);
    EXPECT_FLOAT_EQ(pool.params.size.z, 3.0f);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pool.params.color[i], colour[i]);
    // The decal projects along its frame's second axis.
    const Vec3 projection = pool.position.frame.rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(projection.z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pool.position.GetOffset().x, 81.0f);
    EXPECT_FALSE(pool.triangles.IsEmpty()) << "laid on the landscape below";
    manager.PrepareMaterials();
    services.DrawDecals(1);
    EXPECT_GT(services.device.trianglesDrawn, 0u);
    EXPECT_FALSE(services.HasDecals(1)) << "a pool lasts one frame";
}

// The scene render's questions about the world: the debug label's property id comes from the
// master property table by name, and no world manager runs in this test.
TEST_F(WorldDecals, theDebugPropertyNameShouldFindItsIdInTheMasterPropertyTable)
{
    EXPECT_EQ(services.FindPropertyId(RefString("Heat")), 0u) << "no table";
    auto* table = new MasterProperty();
    table->Names().SetName(0x4321u, RefString("Heat"));
    MasterProperty::Install(table);
    // The test gives up its own reference here. The lookup below still finds the name, because the
    // installed table is kept alive by the global one.
    table->Release();
    EXPECT_EQ(services.FindPropertyId(RefString("Heat")), 0x4321u);
    EXPECT_EQ(services.FindPropertyId(RefString("Cold")), 0u);
    EXPECT_EQ(services.FindPropertyId(RefString()), 0u);
    // The table is global, so it is taken out again to keep its names from reaching later tests.
    MasterProperty::ResetGlobal();
    EXPECT_FALSE(services.HasWorldManager());
    EXPECT_EQ(services.GetLocalPlayerRenderObject(), nullptr) << "no local player";
}

} // namespace

