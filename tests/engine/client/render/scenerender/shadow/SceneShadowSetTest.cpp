// Cached stencil shadow volumes and the shadow set's refresh on the null runtime: which
// volumes are built, kept, rebuilt and removed, the ground clip, the stencil lists and the
// world manager's scheduling through the scene render services.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/objects/LandscapeSceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/ShadowEdgeTestMesh.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"

namespace {

using namespace scenerendertest;

// The offset is the frame origin inside the block that blockX picks, so the same offset with
// another blockX is a different place in the world. Tests move things either way: by offset within
// block 10, or by a whole block with the offset unchanged.
Position OutdoorAt(const Vec3& offset, std::uint8_t blockX = 10)
{
    Position p;
    p.region = 1;
    p.blockX = blockX;
    p.blockY = 10;
    p.cell = CellOutside;
    p.frame.origin = offset;
    return p;
}

// A static caster with one cube mesh that asks for baked shadows.
class CubeCaster final : public TestSceneObject {
public:
    // The mesh view is held by pointer, so it must outlive the caster; the fixture's view member
    // does.
    explicit CubeCaster(const ShadowEdgeMeshView* mesh) : TestSceneObject(KindEntity, 0x1u), m_mesh(mesh)
    {
        // This owner flag is the request for baked shadows. With it cleared, a refresh builds a
        // volume for the caster only when ForceBakedStencilShadows is set.
        ownerFlags[5] = true;
    }
    bool GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& s, float& reach) const override
    {
        meshes.Add(m_mesh);
        s = scale;
        reach = 30.0f;
        return true;
    }
    Vec3 scale{1.0f, 1.0f, 1.0f};

private:
    const ShadowEdgeMeshView* m_mesh;
};

// Range() reads the same description that Description() hands out, so a test that edits the
// description changes the light's range with it.
class PointLightSource final : public LightSourcePort {
public:
    std::uint32_t Type() const override { return 2; }
    const Position& GetPosition() const override { return position; }
    float Range() const override { return description.range; }
    SceneLightDescription* Description() const override { return &description; }
    Position position;
    // Mutable because Description() is const yet must return a pointer through which the
    // description can be written.
    mutable SceneLightDescription description;
};

class ClassedDevice final : public RecordingSceneDevice {
public:
    std::uint32_t HardwareClass() const override { return hardwareClass; }
    bool BakesLandscapeLighting() const override { return bakesLandscape; }
    // Class 3 is high enough for both the shadow refresh and landscape baking. Tests lower it to 1
    // or 2 to see the work refused.
    std::uint32_t hardwareClass = 3;
    bool bakesLandscape = false;
};

class StepGround final : public ShadowGroundQueryPort {
public:
    bool GroundBelow(const CellLocation&, const Vec3& offset, float& height) const override
    {
        // Recorded before the answers check, so a refused query is counted too. The list is
        // mutable because the query itself is const.
        asked.push_back(offset);
        if (!answers) return false;
        // The lowest ground, 1, is found only by a caller that also probes past x = 0.5; one that
        // asked at the caster's origin alone would get 3.
        height = offset.x > 0.5f ? 1.0f : 3.0f; // lower ground on the far side
        return true;
    }
    mutable std::vector<Vec3> asked;
    bool answers = true;
};

// The options, fade settings, device and ground query are process-wide, so the fixture sets what
// it needs before it creates the set, and its destructor puts them back for the next test.
struct SceneShadowSetTest : ::testing::Test {
    SceneShadowSetTest()
    {
        SetSceneRenderDevice(&device);
        SceneRenderOptions() = SceneRenderOptionValues();
        savedRender = RenderOptions();
        RenderOptions().EnvironmentStencilShadows = true;
        // A set starts with a last refresh of -1000, so at game time 100 the first refresh is long
        // past its five second wait and runs without force.
        GetSceneFadeSettings().gameTime = 100.0;
        set.reset(SceneShadowSet::Create());
    }
    ~SceneShadowSetTest() override
    {
        // The set goes first, while the device, the options and the light source are still there
        // for its scene to let go of its objects.
        set.reset();
        RenderOptions() = savedRender;
        SceneRenderOptions() = SceneRenderOptionValues();
        GetSceneFadeSettings() = SceneFadeSettings();
        SetShadowGroundQuery(nullptr);
        SetSceneRenderDevice(nullptr);
    }
    // Tests get a borrowed pointer, which they use to move, hide or rescale the caster and never
    // delete.
    CubeCaster* AddCaster(const Position& at)
    {
        auto* caster = new CubeCaster(&view);
        caster->position = at;
        set->GetScene()->AddObject(caster, false);
        return caster;
    }
    LightSceneObject* AddLight(PointLightSource& source, const Vec3& at, float range)
    {
        // Position, range and shadow switches are filled in before the light object is created
        // from the source. bakedIntoLandscape is left alone here, so a test that wants landscape
        // baking sets it itself.
        source.position = OutdoorAt(at);
        source.description.range = range;
        source.description.isKeyLight = true;
        source.description.castsBakedShadows = true;
        source.description.castsShadows = true;
        LightSceneObject* light = LightSceneObject::Create(&source, 0x1u);
        set->GetScene()->AddObject(light, false);
        return light;
    }
    // The camera stands at the origin of block 10 and the sun shines from straight above. Without
    // force the five second wait and the change of settings decide whether anything happens.
    void Refresh(bool force = false) { set->Refresh(OutdoorAt({}), force, true, {0.0f, 0.0f, 1.0f}); }

    ClassedDevice device;
    // Outlives the set: its scene detaches the light objects from their source.
    PointLightSource lightSource;
    RenderOptionValues savedRender;
    // Must be declared before the view, whose initializer calls cube.View(); members are built in
    // declaration order.
    shadowtest::EdgeMesh cube = shadowtest::Cube();
    ShadowEdgeMeshView view = cube.View();
    std::unique_ptr<SceneShadowSet> set;
};

// Inputs for a sun volume with the mesh as its single receiver. Tests turn them into a point
// light's by setting pointLight, a range and a new light position.
CachedShadowVolumeInputs SunOver(const ShadowEdgeMeshView* mesh, const Position& caster)
{
    CachedShadowVolumeInputs in;
    in.casterId = 7;
    in.casterPosition = caster;
    in.footprint = {1, 1, -1, 1, 1, 1};
    in.perView = 30.0f;
    in.lightPosition = caster;
    // The whole caster position was copied first, so region, block and cell agree and only the
    // height differs. For a caster at z = 10 the light ends up at z = 10010.
    in.lightPosition.frame.origin = caster.frame.origin + Vec3{0.0f, 0.0f, 10000.0f};
    in.receivers = {mesh};
    return in;
}

TEST_F(SceneShadowSetTest, cachedVolumeIsRefusedWithoutReceiversRangeOrSilhouette)
{
    CachedShadowVolumeInputs in = SunOver(&view, OutdoorAt({}));
    in.receivers.clear();
    EXPECT_EQ(CreateCachedShadowVolume(3, in), nullptr);

    in = SunOver(&view, OutdoorAt({}));
    in.pointLight = true;
    // A range this small still counts as none, so the refusal covers more than exactly zero.
    in.lightRange = 0.0002f;
    EXPECT_EQ(CreateCachedShadowVolume(3, in), nullptr) << "a point light needs a range";

    // Fewer than four triangles give the builder nothing to extrude.
    const shadowtest::EdgeMesh flat({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    const ShadowEdgeMeshView flatView = flat.View();
    in = SunOver(&flatView, OutdoorAt({}));
    EXPECT_EQ(CreateCachedShadowVolume(3, in), nullptr);
}

TEST_F(SceneShadowSetTest, cachedVolumeKeepsItsGeometryInTheCastersScaledSpace)
{
    CachedShadowVolumeInputs in = SunOver(&view, OutdoorAt({5, 5, 0}));
    in.pointLight = true;
    in.lightRange = 10.0f;
    in.casterScale = {2, 2, 2};
    in.lightPosition = OutdoorAt({11, 5, 0});
    std::unique_ptr<ShadowSceneObject> shadow(CreateCachedShadowVolume(0x4, in));
    ASSERT_NE(shadow, nullptr);
    // The light is 11 - 5 = 6 units from the caster along x, and the caster's scale of 2 brings
    // that to 3 in local space.
    EXPECT_EQ(shadow->localLight, (Vec3{3, 0, 0}));
    EXPECT_EQ(shadow->flags & 0x6u, 0x6u) << "flag 0x4 brings 0x2";
    EXPECT_TRUE(shadow->transformDirty);
    EXPECT_FALSE(shadow->volumeIndices.empty());
    EXPECT_EQ(shadow->volumeIndices.size() % 3, 0u);
    // The local frame carries the scale on its diagonal and the caster's unscaled origin in its
    // last row, so it takes the locally stored volume back to the caster's size and place.
    EXPECT_FLOAT_EQ(shadow->localFrame.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(shadow->localFrame.m[3][0], 5.0f);
    // Its bounds are the volume's: past the cube away from the light, but only as far as the
    // range halved by the scale reaches (range 10 unscaled would reach beyond x = -7).
    EXPECT_LT(shadow->GetLocalBounds().min.x, -1.2f);
    // In local space the light is at x = 3 and its range is 10 / 2 = 5, so along the axis the
    // reach ends at 3 - 5 = -2, between the two limits. The unscaled range would give 3 - 10 = -7.
    EXPECT_GT(shadow->GetLocalBounds().min.x, -3.0f);
}

TEST_F(SceneShadowSetTest, receiversBeyondSixteenBitIndicesAreLeftOutRatherThanWrapped)
{
    CachedShadowVolumeInputs in = SunOver(&view, OutdoorAt({}));
    std::unique_ptr<ShadowSceneObject> one(CreateCachedShadowVolume(3, in));
    ASSERT_NE(one, nullptr);
    // volumeVertices is a flat list of floats, three to a vertex, so its size is divided by 3 to
    // count vertices.
    const std::size_t perCube = one->volumeVertices.size() / 3;
    // The integer division gives the number of whole cubes that fit under the limit, and the extra
    // five push past it. If a cube took 24 vertices, for example, 2730 would fit and 2735 would be
    // passed in.
    in.receivers.assign(65535 / perCube + 5, &view);
    std::unique_ptr<ShadowSceneObject> many(CreateCachedShadowVolume(3, in));
    ASSERT_NE(many, nullptr);
    const std::size_t vertices = many->volumeVertices.size() / 3;
    EXPECT_LE(vertices, 65535u);
    // Receivers are kept or dropped whole: the count is an exact multiple of one cube's vertices,
    // not a list cut off at 65535.
    EXPECT_EQ(vertices, (65535 / perCube) * perCube);
    for (std::uint16_t index : many->volumeIndices) ASSERT_LT(index, vertices);
}

TEST_F(SceneShadowSetTest, sunVolumeIsClippedTwoUnitsUnderTheLowestGround)
{
    const CachedShadowVolumeInputs in = SunOver(&view, OutdoorAt({0, 0, 10}));
    std::array<float, 4> plane{};
    EXPECT_FALSE(CachedShadowClipPlane(in, plane)) << "no ground query installed";

    StepGround ground;
    SetShadowGroundQuery(&ground);
    ASSERT_TRUE(CachedShadowClipPlane(in, plane));
    // The query was installed after the first, refused call, so these nine probes all belong to
    // the one call above.
    EXPECT_EQ(ground.asked.size(), 9u);
    EXPECT_EQ(ground.asked.front(), (Vec3{0, 0, 10})) << "the caster's origin is asked first";
    // Facing the sun, through the caster-relative height 1 - 2 - 10.
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    // The 11 also shows that the lowest of the nine heights is the one used: had the higher ground
    // of 3 won, the value would be 10 + 2 - 3 = 9.
    EXPECT_FLOAT_EQ(plane[3], 11.0f);

    // Without any answer, or indoors, the volume has no clip plane.
    ground.answers = false;
    EXPECT_FALSE(CachedShadowClipPlane(in, plane));
    ground.answers = true;
    CachedShadowVolumeInputs inside = in;
    inside.casterPosition.cell = 0x100;
    EXPECT_FALSE(CachedShadowClipPlane(inside, plane));
    std::unique_ptr<ShadowSceneObject> clipped(CreateCachedShadowVolume(3, in));
    ASSERT_NE(clipped, nullptr);
    // The loop starts at 1 because the height is the second of each three floats. A vertex lying
    // on the plane has height -11 and gives zero; the 0.01 allows for rounding.
    for (std::size_t i = 1; i < clipped->volumeVertices.size(); i += 3) // (x, z, y) order
        EXPECT_GE(clipped->volumeVertices[i] + 11.0f, -0.01f) << "no vertex crosses the clip plane";
}

TEST_F(SceneShadowSetTest, firstRefreshRunsAtOnceThenWaitsFiveSecondsUnlessASettingChanges)
{
    EXPECT_EQ(set->LastRefresh(), -1000.0);
    AddCaster(OutdoorAt({}));
    Refresh();
    ASSERT_EQ(set->Cached().Count(), 1u);
    EXPECT_EQ(set->Cached()[0]->lightId, 0u) << "the sun's volume";
    EXPECT_EQ(set->LastRefresh(), 100.0);

    CubeCaster* late = AddCaster(OutdoorAt({20, 0, 0}));
    // Four seconds after the refresh at 100, so still inside the wait; the new caster is in the
    // scene but is not looked at yet.
    GetSceneFadeSettings().gameTime = 104.0;
    Refresh();
    EXPECT_EQ(set->Cached().Count(), 1u) << "within five seconds nothing changes";

    // The clock stays at 104, so the changed option alone must be what lets the next refresh
    // through.
    SceneRenderOptions().ForceBakedStencilShadows = true;
    Refresh();
    EXPECT_EQ(set->Cached().Count(), 2u) << "a changed setting refreshes at once";

    late->SetHidden(true);
    // Hiding a caster does not itself cause a refresh. The clock moves to six seconds past the one
    // at 104, so that the wait is over.
    GetSceneFadeSettings().gameTime = 110.0;
    Refresh();
    EXPECT_EQ(set->Cached().Count(), 1u) << "the hidden caster's volume went";
}

TEST_F(SceneShadowSetTest, volumesAreKeptWhileTheCasterStaysAndRebuiltWhenItMoves)
{
    CubeCaster* caster = AddCaster(OutdoorAt({}));
    Refresh();
    ASSERT_EQ(set->Cached().Count(), 1u);
    ShadowSceneObject* first = set->Cached()[0];

    caster->scale = {1.0001f, 1.0f, 1.0f};
    // Forced because the game time stays at 100 for the whole test, and the wait would otherwise
    // hide whether the volume was compared at all.
    Refresh(true);
    ASSERT_EQ(set->Cached().Count(), 1u);
    EXPECT_EQ(set->Cached()[0], first) << "a scale change within 0.0002 keeps the volume";
    EXPECT_EQ(set->GetScene()->FindObject(first->serialNumber), first);

    // The offset stays the same and only the block changes, so a comparison of frame origins alone
    // would miss this move.
    caster->position = OutdoorAt({}, 11);
    Refresh(true);
    ASSERT_EQ(set->Cached().Count(), 1u);
    EXPECT_EQ(set->Cached()[0]->position.blockX, 11) << "a new volume for the new cell";
    EXPECT_EQ(set->GetScene()->ObjectCount(), 2u) << "the caster and one volume: the old one is gone";
}

TEST_F(SceneShadowSetTest, pointLightVolumesRegisterWithTheirLightAndLeaveWithIt)
{
    PointLightSource& source = lightSource;
    LightSceneObject* light = AddLight(source, {3, 0, 0}, 5.0f);
    ASSERT_NE(light, nullptr);
    AddCaster(OutdoorAt({}));
    // Refreshed without the sun, so each volume counted here comes from the point light.
    set->Refresh(OutdoorAt({}), true, false, {});
    ASSERT_EQ(set->Cached().Count(), 1u);
    ShadowSceneObject* shadow = set->Cached()[0];
    EXPECT_TRUE(shadow->pointLight);
    EXPECT_EQ(light->shadowObjects.Count(), 1u);
    EXPECT_EQ(light->shadowedCasters.Count(), 1u);

    // Out of the light's reach the volume is removed and the light forgets it.
    source.position = OutdoorAt({20, 0, 0});
    set->Refresh(OutdoorAt({}), true, false, {});
    EXPECT_EQ(set->Cached().Count(), 0u);
    EXPECT_TRUE(light->shadowObjects.IsEmpty());
    EXPECT_TRUE(light->shadowedCasters.IsEmpty());

    source.position = OutdoorAt({3, 0, 0});
    set->Refresh(OutdoorAt({}), true, false, {});
    ASSERT_EQ(set->Cached().Count(), 1u);
    // RemoveAll has to take the volumes out of their light's lists as well, or the light would
    // keep pointers to removed objects.
    set->RemoveAll();
    EXPECT_EQ(set->Cached().Count(), 0u);
    EXPECT_TRUE(light->shadowObjects.IsEmpty());
}

TEST_F(SceneShadowSetTest, refreshChangesNothingWithoutEnvironmentShadowsOrAcapableDevice)
{
    AddCaster(OutdoorAt({}));
    Refresh();
    ASSERT_EQ(set->Cached().Count(), 1u);

    RenderOptions().EnvironmentStencilShadows = false;
    // Even a forced refresh stops at the option, before it compares or removes anything, which is
    // why the existing volume survives.
    Refresh(true);
    EXPECT_EQ(set->Cached().Count(), 1u) << "the volumes wait for the option to return";

    RenderOptions().EnvironmentStencilShadows = true;
    // Emptied first because a refused refresh leaves existing volumes in place; only from an empty
    // set does a count of zero show that nothing was built.
    set->RemoveAll();
    device.hardwareClass = 1;
    Refresh(true);
    EXPECT_EQ(set->Cached().Count(), 0u);
}

TEST_F(SceneShadowSetTest, casterWithoutBakedShadowRequestGetsNoVolumeUnlessForced)
{
    CubeCaster* caster = AddCaster(OutdoorAt({}));
    caster->ownerFlags[5] = false;
    Refresh(true);
    EXPECT_EQ(set->Cached().Count(), 0u);
    SceneRenderOptions().ForceBakedStencilShadows = true;
    Refresh(true);
    EXPECT_EQ(set->Cached().Count(), 1u);
}

// Counts draw calls and reports each one as drawn, so the stencil lists can be tested without a
// real device.
struct SceneShadowCountingSink : DebugDrawSink {
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        ++draws;
        return true;
    }
    int draws = 0;
};

TEST_F(SceneShadowSetTest, stencilListsDrawCachedVolumesOnlyWhenTheParamsAskForThem)
{
    PointLightSource& source = lightSource;
    LightSceneObject* light = AddLight(source, {3, 0, 0}, 5.0f);
    AddCaster(OutdoorAt({}));
    set->Refresh(OutdoorAt({}), true, true, {0.0f, 0.0f, 1.0f});
    // One caster gives two volumes here, one for the sun and one for the point light.
    ASSERT_EQ(set->Cached().Count(), 2u);
    Buffer<SceneObject*> shadows, lights;
    // Only the sun's volume goes into the list. The point light's own volume is reached through
    // the light, so listing it too would blur the comparison of draw counts below.
    for (ShadowSceneObject* s : set->Cached())
        if (!s->pointLight) shadows.Add(s);
    lights.Add(light);

    SceneRenderParams params;
    SetCurrentSceneRenderParams(&params);
    SceneShadowCountingSink sink;
    SetDebugDrawSink(&sink);
    SceneStencilWritten() = false;
    EXPECT_FALSE(RenderStencilShadowLists(lights, &shadows)) << "stencil shadows off";
    params.stencilShadows = true;
    // With markedFirst set, nothing is drawn even though stencil shadows are now on.
    params.markedFirst = true;
    EXPECT_FALSE(RenderStencilShadowLists(lights, &shadows));
    EXPECT_EQ(sink.draws, 0);

    params.markedFirst = false;
    EXPECT_TRUE(RenderStencilShadowLists(lights, &shadows));
    const int both = sink.draws;
    EXPECT_GT(both, 0);
    EXPECT_TRUE(SceneStencilWritten());
    EXPECT_TRUE(GetDebugGeometryQueue().records.empty());

    // Without a list only the light's own volumes are drawn.
    sink.draws = 0;
    EXPECT_TRUE(RenderStencilShadowLists(lights, nullptr));
    // The sun's volume and the light's volume take the same number of draws, so leaving out the
    // list halves the count.
    EXPECT_EQ(sink.draws * 2, both);
    // The switch is read when the lists are drawn, so it takes effect without another refresh.
    source.description.castsShadows = false;
    EXPECT_FALSE(RenderStencilShadowLists(lights, nullptr));

    // The sink and the params are locals of this test, so the global pointers to them must be
    // cleared before it ends.
    SetDebugDrawSink(nullptr);
    SceneStencilWritten() = false;
    SetCurrentSceneRenderParams(nullptr);
}

TEST_F(SceneShadowSetTest, scheduledRefreshRunsOnlyWhenTheWorldManagerAsks)
{
    AddCaster(OutdoorAt({}));
    RefreshScheduledShadowSet();
    EXPECT_EQ(set->LastRefresh(), -1000.0) << "the default services schedule nothing";

    struct WorldManager final : SceneRenderServices {
        // The manager answers with the set to refresh and fills in the arguments for that refresh
        // through the reference parameters.
        SceneShadowSet* ShadowSetToRefresh(Position& camera, bool& force, bool& withSun, Vec3& sun) override
        {
            ++asked;
            camera = OutdoorAt({});
            force = true;
            withSun = true;
            sun = {0.0f, 0.0f, 1.0f};
            return set;
        }
        SceneShadowSet* set = nullptr;
        int asked = 0;
    } manager;
    manager.set = set.get();
    SetSceneRenderServices(&manager);
    RefreshScheduledShadowSet();
    // Uninstalled straight after the call because the manager is a local object.
    SetSceneRenderServices(nullptr);
    EXPECT_EQ(manager.asked, 1);
    EXPECT_EQ(set->LastRefresh(), 100.0);
    EXPECT_EQ(set->Cached().Count(), 1u);
}

// A landscape block 24 units square whose light map records what it is asked.
class LightMappedBlock final : public LandscapeBlockPort, public LandscapeLightMapPort {
public:
    explicit LightMappedBlock(const Position& at) : position(at), bounds(Vec3{0, 0, 0}, Vec3{24, 24, 1}) {}
    const Position& GetPosition() const override { return position; }
    Matrix4 GetTransform() const override { return position.frame.ToMatrix(); }
    SceneMeshPort* Geometry() const override { return nullptr; }
    const BoundingBox& Bounds() const override { return bounds; }
    // The block is its own light map, so a test sees resets and bakes on the same object it put in
    // the scene.
    LandscapeLightMapPort* LightMap() override { return this; }
    bool NeedsRebake() const override { return needsRebake; }
    bool HasTexture() const override { return hasTexture; }
    void Reset() override { ++resets; }
    // Keeps the light list of each bake and leaves needsRebake alone. The flag falls only through
    // ClearNeedsRebake, so a test can tell whether the baker called it.
    bool Bake(const std::vector<const SceneLightDescription*>& lights, const Position&) override
    {
        baked.push_back(lights);
        return true;
    }
    void ClearNeedsRebake() override { needsRebake = false; }

    Position position;
    BoundingBox bounds;
    bool needsRebake = true;
    bool hasTexture = true;
    int resets = 0;
    std::vector<std::vector<const SceneLightDescription*>> baked;
};

// The light marked for baking reaches the near block only: that block is baked with it and
// stops asking; the far one is reset and asks on; one that does not ask is left alone. Nothing
// bakes on a device that does not bake landscape lighting or below class 3.
TEST_F(SceneShadowSetTest, landscapeLightsBakeIntoTheBlocksTheyReachThatAskForIt)
{
    // Blocks are 24 units wide, so the far block starts 4 * 24 = 96 units along x. The lights at x
    // = 12 with range 30 reach x = 42 at most.
    LightMappedBlock nearBlock(OutdoorAt({}, 10)), farBlock(OutdoorAt({}, 14)), settled(OutdoorAt({}, 10));
    settled.needsRebake = false;
    for (LightMappedBlock* block : {&nearBlock, &farBlock, &settled})
        set->GetScene()->AddObject(LandscapeSceneObject::Create(block, 0x1u), false);
    // Has the same place and range as the marked light but no landscape mark, so its absence from
    // the baked list is due to the mark alone.
    PointLightSource unbaked;
    AddLight(lightSource, {12.0f, 12.0f, 5.0f}, 30.0f)->SetFlags(0x1u);
    lightSource.description.bakedIntoLandscape = true;
    AddLight(unbaked, {12.0f, 12.0f, 5.0f}, 30.0f);

    EXPECT_EQ(set->BakeLandscapeLights(OutdoorAt({})), 0u) << "the device bakes no landscape lighting";
    device.bakesLandscape = true;
    device.hardwareClass = 2;
    EXPECT_EQ(set->BakeLandscapeLights(OutdoorAt({})), 0u) << "below class 3";
    // Both refusals come before any block is touched; not even the reset has happened.
    EXPECT_EQ(nearBlock.resets + farBlock.resets + settled.resets, 0);

    device.hardwareClass = 3;
    // The result counts baked blocks only: the far block is reset in the same call but does not
    // add to it.
    EXPECT_EQ(set->BakeLandscapeLights(OutdoorAt({})), 1u);
    ASSERT_EQ(nearBlock.baked.size(), 1u);
    EXPECT_EQ(nearBlock.baked[0], std::vector<const SceneLightDescription*>{&lightSource.description});
    EXPECT_FALSE(nearBlock.needsRebake);
    EXPECT_EQ(nearBlock.resets, 1);
    EXPECT_TRUE(farBlock.baked.empty());
    EXPECT_EQ(farBlock.resets, 1);
    EXPECT_TRUE(farBlock.needsRebake);
    EXPECT_EQ(settled.resets, 0);
    EXPECT_TRUE(settled.baked.empty());
    // The blocks and the second light source are locals, destroyed before the fixture's destructor
    // would reset the set.
    set.reset(); // the scene lets go of the blocks and lights before they go
}

} // namespace
