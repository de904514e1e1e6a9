/*
 * Checks how the scene object kinds are built from their owners and what state they end up with.
 * Some tests call a kind's static Create and hold the result themselves, others go through a
 * Scene, which registers the object and links it to its owner. The fixture registers the kinds
 * before it makes the scene and releases the scene in TearDown. Test bodies end before TearDown,
 * so where a local fake still has an object in the scene, the test releases the scene itself. The
 * plain tests at the end need no scene: they call static helpers, or drive a cell or landscape
 * object through small recording ports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneObjectDoubles.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/objects/CellSceneObject.h"
#include "engine/client/render/scene/objects/DecalSceneObject.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/ParticleSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"

namespace {

class SceneObjectKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSceneObjectKinds();
        // A negative result means failure. A fatal failure here skips the test body, but TearDown
        // still runs, so the release has to cope with a null scene.
        ASSERT_GE(Scene::Create(scene), 0);
    }
    void TearDown() override { ReleaseScene(); }
    // May run twice in one test, once from the body and once from TearDown; clearing the pointer
    // turns the second call into a no-op.
    void ReleaseScene()
    {
        if (scene != nullptr) scene->Release();
        scene = nullptr;
    }
    Scene* scene = nullptr;
};

TEST_F(SceneObjectKindsTest, particleSystemWithoutBoundsGetsAFiveUnitCube)
{
    FakeParticleSystem system;
    std::unique_ptr<ParticleSceneObject> object(ParticleSceneObject::Create(&system, 0));
    ASSERT_NE(object, nullptr);
    // The five-unit cube is centred on the object's own origin, so it spans -2.5 to 2.5 on an
    // axis.
    EXPECT_FLOAT_EQ(object->GetLocalBounds().min.x, -2.5f);
    EXPECT_FLOAT_EQ(object->GetLocalBounds().max.z, 2.5f);
    // Compared as a whole, not masked: creation with flags 0 must add this one bit and nothing
    // else.
    EXPECT_EQ(object->flags, 0x800u);
    EXPECT_NE(object->firstProxy, nullptr);
}

TEST_F(SceneObjectKindsTest, particleSystemWithBoundsKeepsThem)
{
    FakeParticleSystem system;
    system.hasBounds = true;
    system.box = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 2.0f, 3.0f});
    std::unique_ptr<ParticleSceneObject> object(ParticleSceneObject::Create(&system, 0));
    // 2.0 tells the system's own box from the fallback cube, whose maximum would be 2.5.
    EXPECT_FLOAT_EQ(object->GetLocalBounds().max.y, 2.0f);
}

TEST_F(SceneObjectKindsTest, factoryFlag10EndsAs1A)
{
    FakeDecalVolume volume;
    std::unique_ptr<DecalSceneObject> decal(DecalSceneObject::Create(&volume, 0x10));
    ASSERT_NE(decal, nullptr);
    // 0x1A is the caller's 0x10 with 0x8 and 0x2 added. Bit 0x8 is also the one that leaves an
    // object without a cull proxy, as the next test shows.
    EXPECT_EQ(decal->flags, 0x1Au);
}

TEST_F(SceneObjectKindsTest, decalWithFlag8HasNoProxyAndInitializes)
{
    FakeDecalVolume volume;
    std::unique_ptr<DecalSceneObject> decal(DecalSceneObject::Create(&volume, 0x8));
    // A missing proxy must not count as a failed creation: the factory still returns the object.
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->firstProxy, nullptr);
}

TEST_F(SceneObjectKindsTest, lightOfRangeFiveHasBoundsOfFive)
{
    FakeLightSource light;
    std::unique_ptr<LightSceneObject> object(LightSceneObject::Create(&light, 0));
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->GetLocalBounds().min.x, -5.0f);
    EXPECT_FLOAT_EQ(object->GetLocalBounds().max.z, 5.0f);
    // The cast gives null both for a missing proxy and for one of another type, so the assertion
    // below covers both before the shape is read.
    auto* proxy = dynamic_cast<CullProxy*>(object->firstProxy);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetShape(), CullProxy::Sphere);
    EXPECT_TRUE(proxy->lightFlag);
}

TEST_F(SceneObjectKindsTest, onlyPointLightsArePlaced)
{
    FakeLightSource light;
    light.type = 1;
    // The refusal is checked on both routes: the factory returns null, and the scene, given the
    // same light, registers nothing.
    EXPECT_EQ(LightSceneObject::Create(&light, 0), nullptr);
    scene->CreateObject(&light, SceneObject::KindLight, 0, 0, 0, 0, false);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(SceneObjectKindsTest, lightOfReachZeroStillGetsASphere)
{
    FakeLightSource light;
    light.range = 0.0f;
    std::unique_ptr<LightSceneObject> object(LightSceneObject::Create(&light, 0));
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->firstProxy, nullptr);
    // The same light with bit 0x8 gets no proxy, so it is the flag and not the empty reach that
    // leaves a light without one.
    std::unique_ptr<LightSceneObject> exempt(LightSceneObject::Create(&light, 0x8));
    ASSERT_NE(exempt, nullptr);
    EXPECT_EQ(exempt->firstProxy, nullptr);
}

TEST_F(SceneObjectKindsTest, lightMovesCountOnlyBeyondTheTolerance)
{
    FakeLightSource light;
    std::unique_ptr<LightSceneObject> object(LightSceneObject::Create(&light, 0));
    // A copy taken before the light moves, so the later updates measure the light's place against
    // a fixed origin.
    CellLocation origin = light.position;
    object->UpdateTransform(origin);
    EXPECT_FALSE(object->transformDirty);
    // A shift of 0.0001 on each axis, about 0.00017 in length, stays under the tolerance: the
    // matrix keeps its old translation of 0. The 0.0003 step further down is over it and is taken
    // up exactly.
    light.position.frame.origin = Vec3{0.0001f, 0.0001f, 0.0001f};
    object->UpdateTransform(origin);
    EXPECT_FALSE(object->forcedUpdate && object->transformDirty);
    EXPECT_FLOAT_EQ(object->worldMatrix.m[3][0], 0.0f);
    light.position.frame.origin = Vec3{0.0003f, 0.0f, 0.0f};
    object->UpdateTransform(origin);
    EXPECT_FLOAT_EQ(object->worldMatrix.m[3][0], 0.0003f);
}

TEST_F(SceneObjectKindsTest, attachingALightForgetsItsShadowObjects)
{
    FakeLightSource light;
    auto* object = LightSceneObject::Create(&light, 0);
    // The object serves as its own list entry just to make the list non-empty; the count after
    // attaching is what matters.
    object->shadowObjects.Add(object);
    scene->AddObject(object, false);
    EXPECT_EQ(object->shadowObjects.Count(), 0u);
    // Adding to the scene sets the owner's back pointer and removing clears it, so the light does
    // not keep pointing at an object that has left the scene.
    EXPECT_EQ(light.sceneObject, object);
    scene->RemoveObject(object);
    EXPECT_EQ(light.sceneObject, nullptr);
}

TEST_F(SceneObjectKindsTest, createObjectStoresTheCallerWordsAndParent)
{
    FakeParticleSystem system;
    FakeDecalVolume volume;
    SceneObject* parent = scene->CreateObject(&volume, SceneObject::KindDecal, 0, 1, 2, 3, false);
    ASSERT_NE(parent, nullptr);
    // The parent got the words 1, 2, 3 and the child gets 4, 5, 6, so a word swapped or taken from
    // the parent would show in the checks below.
    SceneObject* child = scene->CreateObject(&system, parent, SceneObject::KindParticle, 0, 4, 5, 6, false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->unsetWord, 4u);
    EXPECT_EQ(child->word1, 5u);
    EXPECT_EQ(child->word2, 6u);
    EXPECT_EQ(child->parent, parent);
    EXPECT_EQ(system.attached, child);
    EXPECT_EQ(scene->ObjectCount(), 2u);
    ReleaseScene(); // before the owners go
}

TEST_F(SceneObjectKindsTest, shadowAndUnknownKindsCreateNothing)
{
    FakeDecalVolume volume;
    // The kind is streamed into the message because the three share one expectation and a failure
    // would not otherwise tell which was at fault.
    for (const std::uint32_t kind : {0x20u, 0x80u, 0x3u}) {
        EXPECT_EQ(scene->CreateObject(&volume, kind, 0, 0, 0, 0, false), nullptr) << kind;
    }
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(SceneObjectKindsTest, refusedFactoriesRegisterNothing)
{
    // The kind itself is valid here; it is the null owner that is turned down, and the scene must
    // not count an object that was never made.
    EXPECT_EQ(scene->CreateObject(nullptr, SceneObject::KindParticle, 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(SceneObjectKindsTest, sameEnvironmentCellRegistersOnce)
{
    FakeEnvironmentCell cell;
    cell.visible.Add(0x101);
    SceneCellSet cells(scene);
    cells.AddEnvironmentCell(&cell);
    // The second add finds the cell already present: neither the scene's object count nor the
    // set's cell count goes to two.
    cells.AddEnvironmentCell(&cell);
    EXPECT_EQ(scene->ObjectCount(), 1u);
    EXPECT_EQ(cells.cells.Count(), 1u);
    EXPECT_TRUE(cells.cellsChanged);
    EXPECT_NE(scene->FindCell(MakeCellKey(cell.position)), nullptr);
    ASSERT_NE(cell.sceneObject, nullptr);
    EXPECT_EQ(cell.sceneObject->kind, SceneObject::KindCell);
    // The cell is a local and is destroyed before TearDown runs, so the scene gives up its object
    // while the cell still exists.
    ReleaseScene();
}

TEST_F(SceneObjectKindsTest, cellFlagsFollowTheDescription)
{
    FakeEnvironmentCell cell;
    // These three description bits must all reach the object. Bit 0x4000 is expected too, though
    // neither the description nor the caller's 0x8000 contains it, while 0x8000 itself must not
    // survive.
    cell.descriptionFlags = 0x2 | 0x20 | 0x80;
    std::unique_ptr<CellSceneObject> object(CellSceneObject::Create(&cell, 0x8000));
    EXPECT_EQ(object->flags & (0x2u | 0x20u | 0x80u | 0x4000u), 0x2u | 0x20u | 0x80u | 0x4000u);
    EXPECT_EQ(object->flags & 0x8000u, 0u);
    object->UpdateTransform(cell.position);
    EXPECT_EQ(object->levels[0], 2);
}

TEST_F(SceneObjectKindsTest, cellFadesLinearlyWithDistance)
{
    FakeEnvironmentCell cell;
    std::unique_ptr<CellSceneObject> object(CellSceneObject::Create(&cell, 0));
    // The settings are global, so they go back to their defaults first; the expected values depend
    // on them.
    GetSceneFadeSettings() = SceneFadeSettings{};
    object->SetViewDistance(0, 50.0f);
    object->UpdateFade();
    EXPECT_FLOAT_EQ(object->fade, 0.75f);
    // Far out the fade stops at 0. A straight line from 1 at no distance through 0.75 at 50 units
    // would reach -1.5 at 500, so the value has to be clamped.
    object->SetViewDistance(0, 500.0f);
    object->UpdateFade();
    EXPECT_FLOAT_EQ(object->fade, 0.0f);
}

TEST_F(SceneObjectKindsTest, shadowWithoutReceiverReleasesNothing)
{
    auto* shadow = new ShadowSceneObject();
    EXPECT_EQ(shadow->kind, SceneObject::KindShadow);
    EXPECT_FLOAT_EQ(shadow->fadeDistance, 20.0f);
    // The destructor is the point of the test: it runs with no receiver attached and must cope
    // with that.
    delete shadow;
}

TEST_F(SceneObjectKindsTest, decalReprojectsOnlyForFreeLitReceivers)
{
    FakeDecalVolume volume;
    FakeLightSource light;
    std::unique_ptr<DecalSceneObject> decal(DecalSceneObject::Create(&volume, 0));
    std::unique_ptr<LightSceneObject> other(LightSceneObject::Create(&light, 0));
    // Two neighbours that must leave the decal alone: a light added with bit 0x1 cleared, then the
    // same light moved with the bit set.
    other->ClearFlags(0x1u);
    decal->OnNeighbourAdded(*other);
    EXPECT_FALSE(decal->reprojectPending);
    other->AddFlags(0x1u);
    decal->OnNeighbourMoved(true, *other);
    EXPECT_FALSE(decal->reprojectPending);
}

TEST(LightCorona, strengthRisesBetweenNineAndEighteenUnits)
{
    // The strength grows linearly over the nine units between the limits: at 12 it is (12 - 9) / 9
    // = 1/3. At 20 it is held at 1 and at 5 at 0. Each sample lies on a different axis, so the
    // distance counts and not one coordinate.
    EXPECT_NEAR(LightSceneObject::CoronaStrength(Vec3{}, Vec3{12.0f, 0.0f, 0.0f}), 1.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(LightSceneObject::CoronaStrength(Vec3{}, Vec3{0.0f, 20.0f, 0.0f}), 1.0f);
    EXPECT_FLOAT_EQ(LightSceneObject::CoronaStrength(Vec3{}, Vec3{0.0f, 0.0f, 5.0f}), 0.0f);
}

TEST(LandscapeRecordLevel, largestSizePicksTheLevel)
{
    struct Case {
        std::vector<float> sizes;
        bool classOne;
        std::uint32_t level, mode;
    };
    // The largest size decides wherever it stands: {0.5, 2.0} gives level 1 and {9.0, 1.0} gives
    // level 3. Without class one the level stays 0 even at 9.0, while the mode still follows the
    // size and is 1.
    for (const Case& c : {Case{{0.5f, 0.8f}, true, 0, 3}, Case{{0.5f, 2.0f}, true, 1, 3}, Case{{8.0f}, true, 2, 1},
                          Case{{9.0f, 1.0f}, true, 3, 1}, Case{{9.0f}, false, 0, 1}}) {
        // Level 0 is a valid answer, so both outputs start at 99 to expose a value that was never
        // written.
        std::uint32_t level = 99, mode = 99;
        LandscapeSceneObject::ChooseRecordLevel(c.sizes.data(), static_cast<std::uint32_t>(c.sizes.size()),
                                                c.classOne, level, mode);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST(LandscapeRecords, placeRecordsPutsTheWindowedRecordsAtTheSourceAndRingsThemAboutTheUpAxis)
{
    LandscapeRecordList list;
    list.records.resize(5);
    list.records[3].measure = 5000.0f; // outside the window
    list.records[3].size = 7.0f;
    list.records[3].position = Vec3{9, 9, 9};
    LandscapeRecordGeometry geometry;
    geometry.box = BoundingBox(Vec3{1, 0, 0}, Vec3{4, 4, 0});
    geometry.index = 12;
    LandscapeRecordSource ring;
    ring.geometry = &geometry;
    ring.frame.SetRow(3, Vec3{0, 2, 0}, 1.0f); // moves the corner to (1, 2, 0)
    // Index 9 lies past the five records of the list and must be passed over, yet it still counts
    // towards the ring's size.
    ring.records = {0, 1, 2, 3, 9};
    ring.ring = true;
    ring.bytes[0] = 4, ring.bytes[1] = 5;
    LandscapeRecordSource empty;
    empty.records = {4};
    const float table[2] = {3.0f, 4.0f};
    LandscapeSceneObject::PlaceRecords(list, {ring, empty}, -1000.0f, 1000.0f, table);

    EXPECT_EQ(list.geometryIndex, 12u);
    EXPECT_EQ(list.ratio[1], 4.0f);
    const LandscapePlacedRecord& first = list.records[0];
    EXPECT_FLOAT_EQ(first.position.x, 1.0f);
    EXPECT_FLOAT_EQ(first.position.y, 2.0f);
    EXPECT_FLOAT_EQ(first.size, 5.0f);
    // The offset is minus half the size: 5 gives -2.5.
    EXPECT_FLOAT_EQ(first.offset, -2.5f);
    EXPECT_EQ(first.bytes[1], 5);
    // The second of five about the up axis: x' = cos a x + sin a z, z' = -sin a x + cos a z.
    const float a = 6.28318530717958647692f / 5.0f;
    // The step is a fifth of a turn, 72 degrees, because all five listed indices share the ring
    // although only records 0, 1 and 2 are placed. Starting from (1, 2, 0), the second lands near
    // (0.309, 2, -0.951).
    EXPECT_NEAR(list.records[1].position.x, std::cos(a), 1e-5f);
    EXPECT_NEAR(list.records[1].position.z, -std::sin(a), 1e-5f);
    EXPECT_FLOAT_EQ(list.records[1].position.y, 2.0f);
    // A record outside the window has its size cleared, here from 7 to 0, but keeps its old
    // position.
    EXPECT_EQ(list.records[3].size, 0.0f);
    EXPECT_EQ(list.records[3].position, (Vec3{9, 9, 9}));
    EXPECT_EQ(list.records[4].size, 0.0f); // its source has no geometry
}

TEST(LandscapeRecords, releaseSubscriptionsDropsEveryRegistrationLastFirst)
{
    struct Registry : LandscapeRegistryPort {
        std::int32_t DropRegistration(std::uint32_t first, std::uint32_t second) override
        {
            // Packs both arguments into one number, so the pair 5 and 6 is logged as 506.
            dropped.push_back(first * 100 + second);
            return -1; // a refusal changes nothing
        }
        std::vector<std::uint32_t> dropped;
    } a, b;
    LandscapeSceneObject object;
    object.registrations = {{&a, 1, 2}, {&b, 3, 4}, {&a, 5, 6}};
    object.ReleaseSubscriptions();
    // The list is walked from its end, so this registry sees (5, 6) before (1, 2). The -1 returned
    // each time must neither stop the walk nor keep an entry in the list.
    EXPECT_EQ(a.dropped, (std::vector<std::uint32_t>{506, 102}));
    EXPECT_EQ(b.dropped, (std::vector<std::uint32_t>{304}));
    EXPECT_TRUE(object.registrations.empty());
}

// A block's meshes are local to it: every draw of the block first gives the device the
// object's draw matrix (its place relative to the render origin), whatever was set before.
TEST(LandscapeDraw, everyDrawOfTheBlockSetsTheObjectsDrawMatrixFirst)
{
    struct Block : LandscapeBlockPort {
        const Position& GetPosition() const override { return position; }
        Matrix4 GetTransform() const override { return Matrix4::Identity(); }
        SceneMeshPort* Geometry() const override { return nullptr; }
        const BoundingBox& Bounds() const override { return bounds; }
        // The world matrix is noted during the draw itself, because only its value at that moment
        // decides where the block appears.
        void Draw(std::uint32_t, std::uint32_t) override { worlds.push_back(GetSceneTransformState().currentWorld); }
        bool DrawOccluder() override
        {
            worlds.push_back(GetSceneTransformState().currentWorld);
            return true;
        }
        Position position;
        BoundingBox bounds;
        std::vector<RenderMatrix> worlds;
    } block;
    LandscapeSceneObject object;
    object.block = &block;
    object.SetWillDraw(true);
    object.drawMatrix = Matrix4::Identity();
    object.drawMatrix.m[3][0] = 160.0f, object.drawMatrix.m[3][1] = -160.0f, object.drawMatrix.m[3][2] = 2.0f;
    const RenderMatrix expected = RenderMatrixFromMatrix4(object.drawMatrix);
    for (const auto& draw : std::vector<void (*)(LandscapeSceneObject&)>{
             [](LandscapeSceneObject& o) { o.Draw(0, 0); }, [](LandscapeSceneObject& o) { o.DrawForPass(2); },
             [](LandscapeSceneObject& o) { o.DrawOccluder(); }}) {
        // Reset before each route, so a matrix left by the previous draw cannot make the next one
        // pass.
        SetDeviceWorldMatrix(IdentityRenderMatrix());
        draw(object);
    }
    // Three entries mean that each route reached the block; without this check, a route that drew
    // nothing would go unnoticed in the loop below.
    ASSERT_EQ(block.worlds.size(), 3u);
    for (const RenderMatrix& world : block.worlds)
        EXPECT_EQ(world, expected);
    object.block = nullptr;
}

} // namespace

// The cell's second interface answers the script-run callback, persistence and base ids with
// itself and counts no references; any other id is refused.
TEST(CellSecondInterface, answersItsThreeIdsWithItselfAndRefusesOthers)
{
    CellSceneObject cell;
    IUnknown& second = cell.GetSecondInterface();
    const IID answered[] = {CellSceneObject::SecondInterface::kScriptRunCallbackId,
                            MakeGuid(0xE5F97BF3, 0xA5AA, 0x403D, 0x82E4, 0xCD199D322112ull), IID_Base};
    for (const IID& iid : answered) {
        void* out = nullptr;
        EXPECT_EQ(second.QueryInterface(iid, &out), S_OK);
        EXPECT_EQ(out, &second);
    }
    // Starts non-null so that the refusal can be seen to clear the output.
    void* out = &cell;
    EXPECT_EQ(second.QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(second.QueryInterface(IID_Base, nullptr), E_POINTER);
    // The count is fixed at 1 and does not govern lifetime: the interface lives as long as its
    // cell, and the successful queries above need no matching Release.
    EXPECT_EQ(second.AddRef(), 1u);
    EXPECT_EQ(second.Release(), 1u);
}

// A landscape block that carries occluder geometry (description bit 15) gets a polygon-list
// second proxy over its occluder polygons besides its box; without polygons, without the bit
// or exempt from culling it has none, and a later Initialize follows the block.
TEST(LandscapeProxies, aBlockWithOccluderGeometryGetsAPolygonListSecondProxy)
{
    struct Block : LandscapeBlockPort {
        std::uint32_t DescriptionFlags() const override { return flags; }
        const Position& GetPosition() const override { return position; }
        Matrix4 GetTransform() const override { return Matrix4::Identity(); }
        SceneMeshPort* Geometry() const override { return nullptr; }
        const BoundingBox& Bounds() const override { return bounds; }
        // An empty buffer is reported as null, which is how clearing the polygons later stands for
        // a block without any.
        const Buffer<Vec3>* OccluderPolygons() const override { return polygons.IsEmpty() ? nullptr : &polygons; }
        std::uint32_t flags = 0x1u | 0x8000u;
        Position position;
        BoundingBox bounds{Vec3{0.0f, 0.0f, 0.0f}, Vec3{160.0f, 160.0f, 10.0f}};
        Buffer<Vec3> polygons;
    } block;
    block.polygons.Add(Vec3{0.0f, 0.0f, 0.0f});
    block.polygons.Add(Vec3{160.0f, 0.0f, 0.0f});
    block.polygons.Add(Vec3{0.0f, 160.0f, 0.0f});
    LandscapeSceneObject* object = LandscapeSceneObject::Create(&block, 0);
    ASSERT_NE(object, nullptr);
    auto* first = dynamic_cast<CullProxy*>(object->firstProxy);
    auto* second = dynamic_cast<CullProxy*>(object->secondProxy);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetShape(), CullProxy::Box) << "the block's mesh gives no write models";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetShape(), CullProxy::Polygons);
    block.flags = 0x1u;
    // Initializing again may replace the proxies, so the pointers fetched above are not used any
    // more and the object's fields are read afresh.
    ASSERT_TRUE(object->Initialize());
    EXPECT_EQ(object->secondProxy, nullptr) << "no occluder geometry any more";
    block.flags = 0x1u | 0x8000u;
    block.polygons.Clear();
    ASSERT_TRUE(object->Initialize());
    EXPECT_EQ(object->secondProxy, nullptr) << "no polygons";
    // The block is a local that the object does not own; it is detached before the object is
    // deleted.
    object->block = nullptr;
    delete object;
}
