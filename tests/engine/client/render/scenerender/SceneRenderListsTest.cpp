/*
 * Checks how scene objects are filtered for visibility, split into render lists and ordered for
 * drawing. Tests build objects on the stack or in vectors, set the shared frame state, cull
 * stamps, list switches and params, run the filter, sort or collect functions, then read the lists
 * back. The frame's path is to reset the lists, filter and route the candidates, and place the
 * routed objects; its result is compared with a plain reference that sorts the visible list and
 * then splits it. Since the lists, stamps and frame values are reached through global accessors,
 * tests reset the lists first and put back several of the values they change. Sorts that reuse
 * their last order are run repeatedly with small changes in between, so that a stale order would
 * show.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace {

using namespace scenerendertest;

// GoogleTest builds a new fixture for each test, so the params in scope start afresh, while the
// render lists live outside the fixture and have to be reset.
class SceneRenderListsTest : public ::testing::Test {
protected:
    // Runs after scope has been constructed. The small reservation of 16 means that tests with
    // more objects also exercise lists that grow.
    void SetUp() override { ResetRenderLists(16); }
    // Keeps the given order and passes null entries through, which the type selection test relies
    // on. The list holds plain pointers, so the objects must outlive it.
    Buffer<SceneObject*> Visible(std::initializer_list<SceneObject*> objects)
    {
        Buffer<SceneObject*> list;
        for (SceneObject* o : objects) list.Add(o);
        return list;
    }
    // Every render list's elements from the list first on, list by list.
    static std::vector<std::vector<SceneObject*>> ListContents(std::uint32_t first = 0)
    {
        // The elements are copied out, so a result stays valid after the lists are reset, sorted
        // or filled again. Passing a later first list leaves the earlier ones out of a comparison,
        // and index 0 of the result is then that first list.
        std::vector<std::vector<SceneObject*>> all;
        for (std::uint32_t l = first; l < SceneRenderLists::kCount; ++l)
            all.emplace_back(GetSceneRenderLists().Read(l).begin(), GetSceneRenderLists().Read(l).end());
        return all;
    }
    // Thirty objects, every third a cell and every seventh flagged 0x800, listed every seventh
    // in turn; and two more that are in no list.
    struct ShuffledObjects {
        ShuffledObjects()
        {
            // Both patterns combine: object 0 and object 21 are flagged cells, object 7 is a
            // flagged entity, and object 3 is a plain cell.
            for (std::uint32_t i = 0; i < 30; ++i) {
                const std::uint32_t kind = i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity;
                objects.push_back(std::make_unique<TestSceneObject>(kind, i % 7 == 0 ? 0x800u : 0u));
            }
            // 7 and 30 share no factor, so the step reaches each object exactly once: 0, 7, 14,
            // 21, 28, 5 and so on. The input is therefore a true permutation, out of creation
            // order.
            for (std::size_t i = 0; i < objects.size(); ++i)
                input.push_back(objects[(i * 7) % objects.size()].get());
        }
        // Held by pointer so that the addresses stored in input stay valid while the vector grows.
        std::vector<std::unique_ptr<TestSceneObject>> objects;
        std::vector<SceneObject*> input;
        // Default member initialisers run before the constructor body, so this object and the
        // light are created before the thirty others. Once put into the input, it sorts ahead of
        // the other cells by creation order.
        TestSceneObject stranger{SceneObject::KindCell};
        TestSceneObject light{SceneObject::KindLight};
    };
    SceneRenderTestScope scope;
};

TEST_F(SceneRenderListsTest, opaqueAndTranslucentObjectsLandInTheirListsInVisibleOrder)
{
    // The same flag 0x800 is given to a cell and to a decal on purpose: it makes the cell
    // translucent but leaves the decal opaque, so the kind matters as well as the flag.
    TestSceneObject opaque1, translucentEntity, opaque2, flagged(SceneObject::KindCell, 0x800),
        decal(SceneObject::KindDecal, 0x800), light(SceneObject::KindLight), marked, flag2(SceneObject::KindCell, 0x2);
    // Just under the threshold: 254/255 is about 0.9960784, and 0.99607 falls short of it, so the
    // entity goes to the translucent list.
    translucentEntity.SetAlpha(0.99607f);
    opaque2.SetAlpha(0.996078431372549f); // exactly 254/255 is opaque
    marked.ownerFlags[3] = true;
    SortIntoRenderLists(Visible({&opaque1, &translucentEntity, &opaque2, &flagged, &decal, &light, &marked, &flag2}));
    const auto& opaque = RenderList(OpaqueList);
    // Four of the eight are opaque. The two translucent objects, the light and the object flagged
    // 0x2 are missing, the last because it goes to its own list instead.
    ASSERT_EQ(opaque.Count(), 4u);
    EXPECT_EQ(opaque[0], &opaque1);
    EXPECT_EQ(opaque[1], &opaque2);
    EXPECT_EQ(opaque[2], &decal);
    EXPECT_EQ(opaque[3], &marked);
    const auto& translucent = RenderList(TranslucentList);
    ASSERT_EQ(translucent.Count(), 2u);
    EXPECT_EQ(translucent[0], &translucentEntity);
    EXPECT_EQ(translucent[1], &flagged);
    // The opaque list is split once more: the object with owner flag 3 is the marked one, and the
    // other three opaque objects are plain. One and three add up to the four above.
    EXPECT_EQ(RenderList(OpaqueMarkedList).Count(), 1u);
    EXPECT_EQ(RenderList(OpaquePlainList).Count(), 3u);
    EXPECT_EQ(RenderList(Flag2List).Count(), 1u);
    EXPECT_EQ(RenderList(LightList).Count(), 1u);
    // Eight objects went in and the light is the one left out. The global scope qualifier picks
    // the list's enumerator rather than another DrawList visible here.
    EXPECT_EQ(RenderList(::DrawList).Count(), 7u);
}

TEST_F(SceneRenderListsTest, aLightNeverReachesTheDrawListEvenWhenBothSwitchesHoldItOut)
{
    // With both switches on, the light is held out of the light list too. It must not fall through
    // to the general draw list as a result.
    GetSceneListSwitches() = {true, true};
    TestSceneObject light(SceneObject::KindLight);
    SortIntoRenderLists(Visible({&light}));
    EXPECT_TRUE(RenderList(LightList).IsEmpty());
    EXPECT_TRUE(RenderList(::DrawList).IsEmpty());
    // The switches are global state, so they are put back to their default values for whatever
    // test runs next.
    GetSceneListSwitches() = {};
}

TEST_F(SceneRenderListsTest, ownerQueriesRouteToTheFirstMatchingListAndStop)
{
    TestSceneObject q12, q14and13, q13, env(SceneObject::KindEntity, SceneObject::FlagEnvironment);
    q12.ownerFlags[12] = q12.ownerFlags[14] = true;
    q14and13.ownerFlags[14] = q14and13.ownerFlags[13] = true;
    q13.ownerFlags[13] = true;
    // The environment flag wins over owner flag 12, so this object lands in Flag4List. The count
    // of one in Query12List below proves that it is not listed there as well.
    env.ownerFlags[12] = true;
    SortIntoRenderLists(Visible({&q12, &q14and13, &q13, &env}));
    EXPECT_EQ(RenderList(Query12List).Count(), 1u);
    EXPECT_EQ(RenderList(Query14List).Count(), 1u);
    EXPECT_EQ(RenderList(Query13List).Count(), 1u);
    EXPECT_EQ(RenderList(Flag4List).Count(), 1u);
    // Routing stops at the first match, so none of these objects goes on to the opaque list.
    EXPECT_TRUE(RenderList(OpaqueList).IsEmpty());
}

// The selection prepared the candidates for the frame: the filter keeps them without
// preparing any again.
TEST_F(SceneRenderListsTest, withCullingOffEveryCandidatePassesWithoutASecondPreparation)
{
    GetSceneRenderFrame().cullingActive = false;
    // The filter stamps this number on the objects it keeps; the check of viewStamp below looks
    // for the same 7. A distinctive value shows that the stamp came from this frame.
    GetSceneRenderFrame().cullFrame = 7;
    TestSceneObject a, b(SceneObject::KindParticle);
    Buffer<SceneObject*> out;
    FilterVisibleObjects(Visible({&a, &b}), out);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out[0], &b); // visited from the last
    // The update counter still stands at zero, so the filter ran no preparation of its own on the
    // object.
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(a.viewStamp[0], 7u);

    scope.params.showParticles = false;
    // Emptied by hand so that the next count covers the second run alone.
    out.Clear();
    FilterVisibleObjects(Visible({&a, &b}), out);
    EXPECT_EQ(out.Count(), 1u);
}

TEST_F(SceneRenderListsTest, anUnseenObjectWithoutParentIsDroppedAndAChildWaitsForItsParent)
{
    // With culling on, an object needs some evidence of being visible. Neither object here has
    // any, but the one with a parent is put aside in DeferredList, because the parent's result may
    // still decide for it.
    GetSceneRenderFrame().cullingActive = true;
    TestSceneObject lone, parent, child;
    child.SetParent(&parent);
    Buffer<SceneObject*> out;
    FilterVisibleObjects(Visible({&lone, &child}), out);
    EXPECT_TRUE(out.IsEmpty());
    ASSERT_EQ(RenderList(DeferredList).Count(), 1u);
    EXPECT_EQ(RenderList(DeferredList)[0], &child);

    // Exempting the parent from culling makes it count as visible, and the child is set to take
    // its parent's answer. The child then passes directly, although nothing about its own
    // visibility has changed.
    parent.AddFlags(SceneObject::FlagCullExempt);
    child.parentDecidesVisibility = true;
    FilterVisibleObjects(Visible({&child}), out);
    EXPECT_EQ(out.Count(), 1u);
    // Breaks the link before the two stack objects are destroyed, so neither is torn down while
    // still tied to the other.
    child.SetParent(nullptr);
}

TEST_F(SceneRenderListsTest, theClipPlaneDropsBoxesBehindAndStraddlingOnesOnlyWhenStrict)
{
    GetSceneRenderFrame().cullingActive = false;
    scope.params.clipPlaneEnabled = true;
    // The plane is z = 0 with its normal pointing up. The first box spans z from -3 to -1 and lies
    // wholly behind it; the second spans -1 to 1 and crosses it.
    scope.params.clipPlane = {0, 0, 1, 0};
    TestSceneObject behind, straddling;
    behind.worldBounds = BoundingBox(Vec3{0, 0, -3}, Vec3{1, 1, -1});
    straddling.worldBounds = BoundingBox(Vec3{0, 0, -1}, Vec3{1, 1, 1});
    Buffer<SceneObject*> out;
    FilterVisibleObjects(Visible({&behind, &straddling}), out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], &straddling);
    // Strict clipping demands that a box lie wholly in front. The crossing box reaches down to z =
    // -1, so it is now dropped along with the other.
    scope.params.strictClip = true;
    out.Clear();
    FilterVisibleObjects(Visible({&behind, &straddling}), out);
    EXPECT_TRUE(out.IsEmpty());
}

// The filter asks the skip and require queries the params want in one call: every pair of
// answers under every pair of params keeps what asking them one by one keeps, and the other
// queries an object answers change nothing.
TEST_F(SceneRenderListsTest, theSkipAndRequireQueriesDropWhatEachAsksAlone)
{
    GetSceneRenderFrame().cullingActive = false;
    std::vector<std::unique_ptr<TestSceneObject>> objects;
    // Bit 0 of the counter is the Skip answer and bit 1 the Require answer, so 0 to 3 covers the
    // four pairs. Each pair is built twice, with the unrelated queries off and on, giving eight
    // objects.
    for (int answers = 0; answers < 4; ++answers) {
        for (const bool others : {false, true}) {
            auto o = std::make_unique<TestSceneObject>();
            o->queries[static_cast<std::size_t>(SceneRenderQuery::Skip)] = (answers & 1) != 0;
            o->queries[static_cast<std::size_t>(SceneRenderQuery::Require)] = (answers & 2) != 0;
            o->queries[static_cast<std::size_t>(SceneRenderQuery::Bounds)] = others;
            o->queries[static_cast<std::size_t>(SceneRenderQuery::DescriptionMarked)] = others;
            objects.push_back(std::move(o));
        }
    }
    Buffer<SceneObject*> candidates;
    for (const auto& o : objects)
        candidates.Add(o.get());
    for (const bool skip : {false, true}) {
        for (const bool require : {false, true}) {
            scope.params.skipQuery = skip;
            scope.params.requireQuery = require;
            std::vector<SceneObject*> want;
            // Walks from the last object to the first because the filter does so too, and the
            // comparison below includes the order.
            for (std::size_t i = objects.size(); i-- > 0;) {
                const TestSceneObject& o = *objects[i];
                // With skip alone, the objects for answers 0 and 2 stay, four of the eight. With
                // require alone, 2 and 3 stay, and with both only 2 is left, which is two objects.
                if (skip && o.AnswersRenderQuery(SceneRenderQuery::Skip)) continue;
                if (require && !o.AnswersRenderQuery(SceneRenderQuery::Require)) continue;
                want.push_back(objects[i].get());
            }
            Buffer<SceneObject*> out;
            FilterVisibleObjects(candidates, out);
            EXPECT_EQ(std::vector<SceneObject*>(out.begin(), out.end()), want) << "skip " << skip << " require " << require;
        }
    }
}

TEST_F(SceneRenderListsTest, hiddenGroupsAreMarkedCulled)
{
    // The group exclusion writes this number into culledStamp, which is how an object is marked as
    // culled for the current visibility pass. An object left alone keeps its former stamp.
    GetSceneCullStamps().visibility = 42;
    scope.params.showCells = false;
    TestSceneObject cell(SceneObject::KindCell), entity;
    ExcludeHiddenObjectGroups(Visible({&cell, &entity}));
    EXPECT_EQ(cell.culledStamp, 42u);
    EXPECT_NE(entity.culledStamp, 42u);
}

// A water surface: level at height 2 in render space.
class Mirror final : public TestSceneObject {
public:
    explicit Mirror(std::uint32_t k = KindLandscape) : TestSceneObject(k) {}
    // A point p lies on the plane when normal · p + distance is zero. At height 2 this gives 1 × 2
    // - 2 = 0, so the distance is the negated height.
    bool GetReflectionPlane(Vec3& normal, float& distance) const override
    {
        normal = Vec3{0.0f, 0.0f, 1.0f};
        distance = -2.0f;
        return true;
    }
};

// Shares its kind with the water and the plain ground, so the pass exclusion has to tell the three
// apart by their virtual methods and not by kind.
class Ceiling final : public TestSceneObject {
public:
    Ceiling() : TestSceneObject(KindLandscape) {}
    bool IsCeilingSurface() const override { return true; }
};

// One row of the table: the first three fields are the passes switched on, the last three say
// which surface must then be marked as culled.
struct PassCase {
    bool water, ceiling, floor;
    bool waterCulled, ceilingCulled, groundCulled;
};
class LandscapePasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(LandscapePasses, eachPassOffCullsItsOwnSurfacesOnly)
{
    // This parameterised fixture has no scope member of its own, so the test makes one to get
    // params to change.
    SceneRenderTestScope scope;
    GetSceneCullStamps().visibility = 43;
    scope.params.showWater = GetParam().water;
    scope.params.showCeiling = GetParam().ceiling;
    scope.params.showFloor = GetParam().floor;
    Mirror water;
    Ceiling ceiling;
    TestSceneObject ground(SceneObject::KindLandscape), entity;
    Buffer<SceneObject*> list;
    // The casts give the list one element type, since an initializer list cannot be deduced from
    // pointers to different classes.
    for (SceneObject* o : {static_cast<SceneObject*>(&water), static_cast<SceneObject*>(&ceiling),
                           static_cast<SceneObject*>(&ground), static_cast<SceneObject*>(&entity)})
        list.Add(o);
    ExcludeLandscapePasses(list);
    // Comparing the two truth values tests both directions at once: a surface whose pass is off
    // must carry the stamp, and one whose pass is on must not.
    EXPECT_EQ(water.culledStamp == 43u, GetParam().waterCulled);
    EXPECT_EQ(ceiling.culledStamp == 43u, GetParam().ceilingCulled);
    EXPECT_EQ(ground.culledStamp == 43u, GetParam().groundCulled);
    EXPECT_NE(entity.culledStamp, 43u);
}

// The rows are: everything on, each pass off alone in turn, then all three off. The single rows
// show that one switch does not cull another pass's surface.
INSTANTIATE_TEST_SUITE_P(Passes, LandscapePasses,
                         ::testing::Values(PassCase{true, true, true, false, false, false},
                                           PassCase{false, true, true, true, false, false},
                                           PassCase{true, false, true, false, true, false},
                                           PassCase{true, true, false, false, false, true},
                                           PassCase{false, false, false, true, true, true}));

// A fake occlusion proxy whose last query saw the object at one stamp.
class StampProxy final : public CullProxyPort {
public:
    // Reference counting does nothing here because the proxies are local variables of the test,
    // which must outlive the objects that point to them.
    void AddRef() override {}
    void Release() override {}
    void SetProperty(std::uint32_t, std::uint32_t) override {}
    void SetWorldMatrix(const Matrix4&) override {}
    std::uint32_t VisibleStamp() const override { return stamp; }
    std::uint32_t stamp = 0;
};

TEST_F(SceneRenderListsTest, theScenesMirrorsAreCollectedWithTheirPlanesBoundsAndKinds)
{
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    auto* ahead = new Mirror(SceneObject::KindLandscapeOwned);
    // Lies ahead of the camera, from y = 10 to y = 20, so the centre is at (10 + 20) / 2 = 15, the
    // value checked below. The box is flat at z = 2, the height of the mirror plane.
    ahead->worldBounds = BoundingBox(Vec3{-5.0f, 10.0f, 2.0f}, Vec3{5.0f, 20.0f, 2.0f});
    auto* behind = new Mirror();
    behind->worldBounds = BoundingBox(Vec3{-5.0f, -20.0f, 2.0f}, Vec3{5.0f, -10.0f, 2.0f});
    // An ordinary landscape object without the mirror's plane. It must be left out, so three
    // objects yield two reflectors.
    auto* plain = new TestSceneObject(SceneObject::KindLandscape);
    scene->AddObject(ahead, false);
    scene->AddObject(behind, false);
    scene->AddObject(plain, false);
    SceneCamera camera; // at the origin, looking along +y
    std::vector<SceneReflector> found;
    SceneRender::CollectReflectors(*scene, camera, found);
    ASSERT_EQ(found.size(), 2u);
    // Finds an entry by its object, so the test does not depend on the order of collection. The
    // object has to be among the found ones, because the result of the search is dereferenced
    // directly.
    const auto of = [&](SceneObject* object) {
        return *std::find_if(found.begin(), found.end(), [&](const SceneReflector& r) { return r.object == object; });
    };
    EXPECT_TRUE(of(ahead).inFrustum);
    // A mirror outside the view is still collected; it is merely reported as out of the frustum,
    // and the caller can decide what to do with it.
    EXPECT_FALSE(of(behind).inFrustum);
    EXPECT_EQ(of(ahead).kind, std::uint32_t{SceneObject::KindLandscapeOwned});
    EXPECT_FLOAT_EQ(of(ahead).boundsCentre.y, 15.0f);
    EXPECT_FLOAT_EQ(of(ahead).distance, -2.0f);
    EXPECT_FLOAT_EQ(of(ahead).normal.z, 1.0f);
    scene->Release();
}

TEST_F(SceneRenderListsTest, aMirrorTheLastOcclusionQueryHidIsPassedOverWhileTheTestRuns)
{
    StampProxy seen, hidden;
    CullSystem* cull = nullptr;
    // The cull system is not handed to CollectReflectors, yet its settings change what is
    // collected below, so it has to exist before the scene is examined.
    ASSERT_EQ(CullSystem::Create(cull), S_OK);
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    GetSceneRenderFrame().cullFrame = 7;
    // Matches the frame's 7, so this proxy counts as seen. The other one's 6 is one frame behind
    // and counts as hidden once the occlusion test is running.
    seen.stamp = 7;
    hidden.stamp = 6;
    auto* open = new Mirror();
    auto* covered = new Mirror();
    open->firstProxy = &seen;
    covered->firstProxy = &hidden;
    scene->AddObject(open, false);
    scene->AddObject(covered, false);
    SceneCamera camera;
    std::vector<SceneReflector> found;
    SceneRender::CollectReflectors(*scene, camera, found);
    EXPECT_EQ(found.size(), 2u) << "without hardware queries every mirror counts";
    // From here on the proxy stamps are taken into account, and the mirror with the older stamp
    // drops out.
    cull->hardwareQueries = true;
    found.clear();
    SceneRender::CollectReflectors(*scene, camera, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].object, open);
    // Hardware queries stay available, but the option turns the test off, so both mirrors are
    // back. The stamps matter only while both settings are on.
    cull->Options().useOcclusionCulling = false;
    found.clear();
    SceneRender::CollectReflectors(*scene, camera, found);
    EXPECT_EQ(found.size(), 2u);
    // The proxies are local variables, so the pointers are cleared before the scene is released
    // and no object is left holding one.
    open->firstProxy = covered->firstProxy = nullptr;
    scene->Release();
    cull->Release();
}

// The selections go by the blend mode (the pass an object draws in), not by the kind.
TEST_F(SceneRenderListsTest, typeSelectionsKeepAlwaysUpdatedObjectsOnlyWhenAskedWhateverTheirBlendMode)
{
    TestSceneObject entity, cell(SceneObject::KindCell), particle(SceneObject::KindParticle),
        updatedCell(SceneObject::KindCell), updatedParticle(SceneObject::KindParticle), light(SceneObject::KindLight),
        landscape(SceneObject::KindLandscape), glassParticle(SceneObject::KindParticle);
    // Modes 2 and 4 are the ones asked for most below. The objects whose mode is not set here,
    // updatedParticle among them, have mode 1.
    entity.blendMode = 4;
    cell.blendMode = 2;
    updatedCell.blendMode = 2;
    updatedCell.queries[static_cast<std::size_t>(SceneRenderQuery::AlwaysUpdated)] = true;
    updatedParticle.queries[static_cast<std::size_t>(SceneRenderQuery::AlwaysUpdated)] = true;
    landscape.blendMode = 2;
    glassParticle.blendMode = 4;
    // light and particle keep blend mode 1 (the post-processing input)
    Buffer<SceneObject*> objects = Visible({&entity, nullptr, &cell, &particle, &updatedCell, &updatedParticle, &light,
                                            &landscape, &glassParticle});
    // Holds the arguments of one selection and its expected result. The expected objects stand in
    // input order, since selecting does not sort; the null entry of the input must be skipped.
    struct Case {
        std::uint32_t mode;
        bool mode1, updated, particles;
        std::vector<SceneObject*> expected;
    };
    // An object is taken when its mode is the one asked for, or when it has mode 1 and mode1 is
    // set. Always updated objects follow the updated switch instead, so updatedCell is missing
    // from the first row despite its mode 2. Particles need the particles switch on top of either
    // rule: the third row leaves out updatedParticle and the fourth takes it.
    const Case cases[] = {
        {2, false, false, false, {&cell, &landscape}},
        {2, true, false, false, {&cell, &light, &landscape}},
        {2, false, true, false, {&cell, &updatedCell, &landscape}},
        {2, false, true, true, {&cell, &updatedCell, &updatedParticle, &landscape}},
        {4, false, false, false, {&entity}},
        {4, false, false, true, {&entity, &glassParticle}},
        {4, true, false, false, {&entity, &light}},
        {4, true, false, true, {&entity, &particle, &light, &glassParticle}},
        {1, false, true, true, {&particle, &updatedCell, &updatedParticle, &light}},
        {4, true, true, true, {&entity, &particle, &updatedCell, &updatedParticle, &light, &glassParticle}},
    };
    Buffer<SceneObject*> out;
    // A leftover element that matches no part of the first expected result, so a selection that
    // appended to the old contents would fail.
    out.Add(&light); // emptied first
    for (const Case& c : cases) {
        CollectObjectsOfType(objects, c.mode, c.mode1, c.updated, c.particles, out);
        EXPECT_EQ(std::vector<SceneObject*>(out.begin(), out.end()), c.expected)
            << "mode " << c.mode << " mode1 " << c.mode1 << " updated " << c.updated << " particles " << c.particles;
    }
}

TEST_F(SceneRenderListsTest, resettingTheListsKeepsTheirStorage)
{
    TestSceneObject object;
    ResetRenderLists(64);
    RenderList(OpaqueList).Add(&object);
    // The address is remembered to prove that the second reset reuses the allocation; equal
    // contents alone would not show that.
    const SceneObject* const* storage = RenderList(OpaqueList).Data();
    ResetRenderLists(64);
    EXPECT_TRUE(RenderList(OpaqueList).IsEmpty());
    EXPECT_EQ(RenderList(OpaqueList).Data(), storage);
    EXPECT_GE(RenderList(OpaqueList).Capacity(), 64u);
    // Reads a slot beyond the count, which is now zero, but within the capacity. The old pointer
    // must be gone from it.
    EXPECT_EQ(RenderList(OpaqueList).Data()[0], nullptr); // dropped slots hold the default
}

// Kind first (by value), then creation order, whatever order the list came in; hundreds of
// objects so that the serials differ in more than their lowest byte.
TEST_F(SceneRenderListsTest, objectOrderIsKindThenCreationForAnyInputOrder)
{
    // Listed out of order by value. The index (i * 7) % 4 runs 0, 3, 2, 1 and repeats, so
    // neighbouring objects differ in kind and creation order alone cannot give the right result.
    const std::uint32_t kinds[] = {SceneObject::KindCell, SceneObject::KindEntity, SceneObject::KindDecal,
                                   SceneObject::KindLight};
    for (const bool oddKind : {false, true}) {
        std::vector<std::unique_ptr<TestSceneObject>> objects;
        for (std::uint32_t i = 0; i < 700; ++i)
            objects.push_back(std::make_unique<TestSceneObject>(kinds[(i * 7) % 4]));
        // A kind of two bits orders by its value among the others.
        if (oddKind) objects[350]->SetKind(SceneObject::KindCell | SceneObject::KindDecal);
        Buffer<SceneObject*> list;
        // 337 and 700 share no factor, so each object is added exactly once: 0, 337, 674, 311 and
        // so on.
        for (std::uint32_t i = 0; i < 700; ++i)
            list.Add(objects[(i * 337) % 700].get());
        SortByObjectOrder(list);
        ASSERT_EQ(list.Count(), 700u);
        std::vector<SceneObject*> expected;
        for (auto& o : objects)
            expected.push_back(o.get());
        // The serial breaks ties within a kind, so the reference order is fully determined and
        // does not need a stable sort.
        std::sort(expected.begin(), expected.end(), [](const SceneObject* a, const SceneObject* b) {
            return a->kind != b->kind ? a->kind < b->kind : a->serialNumber < b->serialNumber;
        });
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), list.begin())) << "odd kind " << oddKind;
    }
}

// Routed lists that go down the scene's list (each object's place there is its list index),
// each a few objects away from the last: the order carried from the last sort is the sorted order,
// also when an object takes the list index another held last time (the list was rebuilt).
TEST_F(SceneRenderListsTest, anObjectOrderCarriedFromTheLastSortIsTheSortedOrder)
{
    const std::uint32_t kinds[] = {SceneObject::KindCell, SceneObject::KindEntity, SceneObject::KindDecal,
                                   SceneObject::KindLight};
    std::vector<std::unique_ptr<TestSceneObject>> objects;
    for (std::uint32_t i = 0; i < 300; ++i) {
        objects.push_back(std::make_unique<TestSceneObject>(kinds[(i * 7) % 4]));
        objects.back()->listIndex = i;
    }
    // A fixed seed gives the same sequence of changes on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<bool> in(objects.size());
    // About two objects in three start in the list, which leaves room for objects both to enter
    // and to leave.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = random() % 3 != 0;
    // The counter runs on across tests, so the final check uses the difference from this value.
    const std::uint64_t before = ObjectOrdersFollowed();
    for (int step = 0; step < 200; ++step) {
        // Between none and five flips a step. The list then stays close to the last one, which is
        // what makes carrying the order over worthwhile; the same place may be flipped twice and
        // end up unchanged.
        for (int c = static_cast<int>(random() % 6); c-- > 0;) {
            const std::size_t at = random() % in.size();
            in[at] = !in[at];
        }
        // Now and then the last of the walk leaves, or the first enters.
        if (step % 7 == 3) {
            // The walk goes from the highest index down, so the first entry that is set here is
            // the last one the walk meets. For the same reason in.back() below is the first.
            const auto first = std::find(in.begin(), in.end(), true);
            if (first != in.end()) *first = false;
        }
        if (step % 7 == 5) in.back() = true;
        // Now and then another object stands at a place that one held: its list index moves.
        if (step % 10 == 9) {
            const std::size_t a = random() % objects.size(), b = random() % objects.size();
            std::swap(objects[a], objects[b]);
            // The list index has to follow the object's place, since the walk is expected to meet
            // the indices in falling order. When both draws pick the same place, nothing changes.
            objects[a]->listIndex = static_cast<std::uint32_t>(a);
            objects[b]->listIndex = static_cast<std::uint32_t>(b);
        }
        // Routed as the filter's walk routes them, and placed.
        ResetRenderLists(static_cast<std::uint32_t>(objects.size()));
        Buffer<SceneObject*>& list = RenderList(VisibleList);
        std::vector<SceneObject*> expected;
        for (std::size_t i = objects.size(); i-- > 0;)
            if (in[i]) {
                list.Add(objects[i].get());
                expected.push_back(objects[i].get());
            }
        // Routing needs the count first, then one call for each place, and placing comes last
        // because it works from what the routes recorded.
        BeginVisibleRoutes(list.Count());
        for (std::uint32_t i = 0; i < list.Count(); ++i)
            RouteVisibleObject(i, *list[i]);
        PlaceRoutedObjects(list);
        std::sort(expected.begin(), expected.end(), [](const SceneObject* a, const SceneObject* b) {
            return a->kind != b->kind ? a->kind < b->kind : a->serialNumber < b->serialNumber;
        });
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), list.begin(), list.end())) << "step " << step;
    }
    // Correct results alone could also come from a full sort at each step. More than 100 of the
    // 200 steps must have followed the carried order, which proves that the shortcut is really
    // taken.
    EXPECT_GT(ObjectOrdersFollowed() - before, 100u);
}

TEST_F(SceneRenderListsTest, farToNearKeepsTheOrderOfObjectsAtOneDepth)
{
    // A view other than 0, so that a sort reading the wrong view's depths gives a visibly
    // different order.
    GetSceneRenderFrame().viewIndex = 1;
    TestSceneObject near, farA, farB, zero, negativeZero, mid;
    near.SetSortDepth(1, 1.0f);
    farA.SetSortDepth(1, 50.0f);
    farB.SetSortDepth(1, 50.0f);
    zero.SetSortDepth(1, 0.0f);
    negativeZero.SetSortDepth(1, -0.0f);
    mid.SetSortDepth(1, 7.5f);
    // If view 0 were read, this 100 would move the object to the front.
    near.SetSortDepth(0, 100.0f); // another view's depth plays no part
    Buffer<SceneObject*> list = Visible({&negativeZero, &farB, &near, &zero, &mid, &farA});
    SortFarToNear(list);
    const std::vector<SceneObject*> got(list.begin(), list.end());
    // The two objects at depth 50 keep their input order, farB first. Positive and negative zero
    // compare equal, so they keep theirs too, with negativeZero first.
    const std::vector<SceneObject*> want{&farB, &farA, &mid, &near, &negativeZero, &zero};
    EXPECT_EQ(got, want);
    GetSceneRenderFrame().viewIndex = 0;
}

// The translucent index takes the order a stable sort by TranslucentSortLess gives, for the
// sort group, the rest and ties, in the frame's view.
TEST_F(SceneRenderListsTest, theTranslucentIndexOrdersAsTheTranslucentComparator)
{
    struct Case {
        float depth;
        bool group;
    };
    // Depths 9, 3 and 1.5 occur both in and out of the group, and 9 and 3 also occur twice within
    // it. That brings up ties at one depth, ties across the group and the two signs of zero.
    const Case cases[] = {{3.0f, false}, {9.0f, true}, {3.0f, true}, {-0.0f, false}, {9.0f, false}, {0.0f, false},
                          {9.0f, true},  {1.5f, true}, {12.0f, false}, {1.5f, false}, {3.0f, true}};
    std::vector<std::unique_ptr<TestSceneObject>> objects;
    Buffer<SceneObject*> list;
    for (std::uint32_t view : {0u, 2u}) {
        GetSceneRenderFrame().viewIndex = view;
        // The view index is kept in two places, the frame and the cull stamps, and both are set so
        // that the comparator and the index sort look at the same view.
        GetSceneCullStamps().viewIndex = view;
        objects.clear();
        list.Resize(0);
        for (const Case& c : cases) {
            objects.push_back(std::make_unique<TestSceneObject>(SceneObject::KindEntity,
                                                                c.group ? SceneObject::FlagSortGroup : 0u));
            objects.back()->SetSortDepth(view, c.depth);
            // The exclusive or gives view 1 for 0 and view 3 for 2. Subtracting from 100 reverses
            // the order of the depths, so reading the neighbouring view would show.
            objects.back()->SetSortDepth(view ^ 1u, 100.0f - c.depth); // another view's depth plays no part
            list.Add(objects.back().get());
        }
        std::vector<SceneObject*> want(list.begin(), list.end());
        std::stable_sort(want.begin(), want.end(), TranslucentSortLess);
        SortTranslucentIndex(list);
        EXPECT_EQ(std::vector<SceneObject*>(list.begin(), list.end()), want) << "view " << view;
    }
    GetSceneRenderFrame().viewIndex = 0;
    GetSceneCullStamps().viewIndex = 0;
}

// The frame routes each visible object in its preparation walk and places the list from what
// it recorded: that must give the lists and order of sorting the list, then splitting it.
// Every route appears, the objects come in mixed order, and a two-bit kind takes the
// comparison sort.
TEST_F(SceneRenderListsTest, routingInTheWalkGivesTheListsAndOrderOfSortingThenSplitting)
{
    // One switch on and the other off, so the routing has to take the switches into account in the
    // same way as the split does.
    GetSceneListSwitches() = {true, false};
    SceneLightDescription sun;
    sun.type = SceneLightDescription::Directional;
    // The frame holds a pointer to a local variable here, which is why it is set back to null at
    // the end of the test.
    GetSceneRenderFrame().keyLight = &sun;
    for (const bool oddKind : {false, true}) {
        std::vector<std::unique_ptr<TestSceneObject>> objects;
        const auto make = [&objects](std::uint32_t kind, std::uint32_t flags) -> TestSceneObject& {
            objects.push_back(std::make_unique<TestSceneObject>(kind, flags));
            return *objects.back();
        };
        // Fifteen objects a round give 600 in all, far more than the smaller capacity of 16 used
        // below.
        for (int round = 0; round < 40; ++round) {
            make(SceneObject::KindLight, 0);
            make(SceneObject::KindShadow, 0).SetShadowSuppressed(round % 2 == 0);
            make(SceneObject::KindCell, SceneObject::FlagEnvironment | 0x80u);
            make(SceneObject::KindEntity, 0).ownerFlags[10] = true;
            TestSceneObject& both = make(SceneObject::KindEntity, 0);
            // Two owner flags at once test that routing in the walk picks the same first match as
            // the split.
            both.ownerFlags[11] = both.ownerFlags[12] = true;
            make(SceneObject::KindCell, 0).ownerFlags[14] = true;
            make(SceneObject::KindCell, 0).ownerFlags[13] = true;
            // The keys run 5, 6, 7 and repeat, so many objects share a key and their order among
            // themselves is tested as well.
            make(SceneObject::KindEntity, 0).descriptionSortKey = 5u + static_cast<std::uint32_t>(round % 3);
            make(SceneObject::KindEntity, 0).SetAlpha(0.5f);
            make(SceneObject::KindDecal, 0x800u).queries[static_cast<std::size_t>(SceneRenderQuery::Bounds)] = true;
            make(SceneObject::KindCell, 0x2u | 0x80u).SetForcedTranslucent(round % 2 == 1);
            make(SceneObject::KindEntity, 0).ownerFlags[3] = true;
            make(SceneObject::KindEntity, 0).queries[static_cast<std::size_t>(SceneRenderQuery::DescriptionMarked)] =
                true;
            make(SceneObject::KindParticle, 0).ownerFlags[2] = true;
            make(SceneObject::KindLandscape, 0);
        }
        // 77 is 5 × 15 + 2, the third object of the sixth round, so this changes a cell that has
        // the environment flag.
        if (oddKind) objects[77]->SetKind(SceneObject::KindCell | SceneObject::KindDecal);
        Buffer<SceneObject*> input;
        // 211 and 600 share no factor, so the input holds each object exactly once, in mixed
        // order.
        for (std::size_t i = 0; i < objects.size(); ++i)
            input.Add(objects[(i * 211) % objects.size()].get());

        ResetRenderLists(16);
        Buffer<SceneObject*> sorted;
        for (SceneObject* o : input)
            sorted.Add(o);
        SortByObjectOrder(sorted);
        SortIntoRenderLists(sorted);
        std::vector<std::vector<SceneObject*>> want = ListContents();
        // The reference sorted a separate buffer, so the visible list itself stayed empty. Its
        // expected contents are filled in here to let the loop below compare it like the others.
        want[VisibleList].assign(sorted.begin(), sorted.end());

        // Lists that must grow, and lists with a slot for every object as the frame's have.
        for (const std::uint32_t capacity : {16u, input.Count()}) {
            // Without this the lists would keep the larger storage of an earlier pass, and the
            // capacity of 16 would not be put to the test.
            GetSceneRenderLists().ReleaseStorage();
            ResetRenderLists(capacity);
            // The reference pass may already have written sort keys. Clearing them makes the check
            // for non-zero keys at the end speak for the routed path.
            for (auto& o : objects)
                o->sortKey = 0;
            Buffer<SceneObject*>& visible = RenderList(VisibleList);
            for (SceneObject* o : input)
                visible.Add(o);
            BeginVisibleRoutes(visible.Count());
            // Places are routed from the last to the first. Each route names its place, so the
            // result must not depend on the direction.
            for (std::uint32_t i = visible.Count(); i-- > 0;)
                RouteVisibleObject(i, *visible[i]);
            PlaceRoutedObjects(visible);
            for (std::uint32_t l = 0; l < SceneRenderLists::kCount; ++l) {
                const Buffer<SceneObject*>& got = GetSceneRenderLists().Read(l);
                EXPECT_EQ(std::vector<SceneObject*>(got.begin(), got.end()), want[l])
                    << "list " << l << " odd " << oddKind << " capacity " << capacity;
            }
        }
        // Guards the loop that follows, which would pass without testing anything if the list were
        // empty.
        EXPECT_FALSE(want[SortedEntityList].empty());
        for (const SceneObject* o : want[SortedEntityList])
            EXPECT_NE(o->sortKey, 0u);
    }
    GetSceneRenderFrame().keyLight = nullptr;
    GetSceneListSwitches() = {};
}

// The lists of a placing that routes the same objects to the same lists in the same order
// as the last are copied from it: every change between two placings must still show.
TEST_F(SceneRenderListsTest, placingAgainAfterAChangeGivesTheListsOfSortingThenSplitting)
{
    ShuffledObjects shuffled;
    auto& objects = shuffled.objects;
    auto& input = shuffled.input;
    TestSceneObject& stranger = shuffled.stranger;
    TestSceneObject& light = shuffled.light;
    bool lightFirst = false; // a light already in the light list when the placing starts
    // Reserves one slot beyond the input so that the light fits too. The light is added before
    // placing, which must keep what the list already holds.
    const auto startLists = [&] {
        ResetRenderLists(static_cast<std::uint32_t>(input.size()) + 1);
        if (lightFirst) RenderList(LightList).Add(&light);
    };
    // The reference for the objects' present state, worked out by the plain path without routes.
    const auto sortedThenSplit = [&] {
        startLists();
        Buffer<SceneObject*>& visible = RenderList(VisibleList);
        for (SceneObject* o : input)
            visible.Add(o);
        SortByObjectOrder(visible);
        SortIntoRenderLists(visible);
        return ListContents();
    };
    const auto placed = [&] {
        startLists();
        Buffer<SceneObject*>& visible = RenderList(VisibleList);
        for (SceneObject* o : input)
            visible.Add(o);
        BeginVisibleRoutes(visible.Count());
        for (std::uint32_t i = visible.Count(); i-- > 0;)
            RouteVisibleObject(i, *visible[i]);
        PlaceRoutedObjects(visible);
        return ListContents();
    };
    // A change stays in force for the steps after it, so the later ones run on objects that carry
    // all the earlier changes.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The first two entries change nothing and let an unmodified repeat come up early; the last
    // one returns to that after all the changes. Replacing input[11] removes objects[17], an
    // entity, and puts a cell in its place.
    const std::vector<Change> changes{
        {"nothing", [] {}},
        {"nothing again", [] {}},
        {"an owner flag", [&] { objects[4]->ownerFlags[3] = true; }},
        {"a render query", [&] { objects[5]->queries[static_cast<std::size_t>(SceneRenderQuery::Bounds)] = true; }},
        {"a flag", [&] { objects[8]->AddFlags(0x2u); }},
        {"a translucency", [&] { objects[10]->SetAlpha(0.5f); }},
        {"two places swapped", [&] { std::swap(input[3], input[20]); }},
        {"an object replaced", [&] { input[11] = &stranger; }},
        {"an object dropped", [&] { input.pop_back(); }},
        {"a serial", [&] { objects[1]->serialNumber = stranger.serialNumber + 1; }},
        {"a light in the list first", [&] { lightFirst = true; }},
        {"the light gone again", [&] { lightFirst = false; }},
        {"nothing at last", [] {}},
    };
    // The first placing after a change must notice it, and the second meets exactly the same
    // routes as the first, so reuse of the last result is tested right after each change.
    for (const Change& change : changes) {
        change.apply();
        const auto want = sortedThenSplit();
        EXPECT_EQ(placed(), want) << change.what;
        EXPECT_EQ(placed(), want) << change.what << ", placed twice";
    }
}

// The frame's reset leaves the placed lists as the last placing filled them, and the frame's
// placing keeps them when it would fill them alike; they count as empty in between. Neither a
// changed object nor a list changed between two frames may leave a stale element, and a list
// reached before the placing is empty.
TEST_F(SceneRenderListsTest, aFramesPlacingGivesTheListsOfSortingThenSplittingWhateverItsListsHeld)
{
    GetSceneRenderFrame().cullingActive = false; // the filter keeps every candidate
    ShuffledObjects shuffled;
    auto& objects = shuffled.objects;
    auto& input = shuffled.input;
    TestSceneObject& stranger = shuffled.stranger;
    TestSceneObject& light = shuffled.light;
    // Leaves room beyond the input for the light that some cases add.
    const auto capacity = [&] { return static_cast<std::uint32_t>(input.size()) + 2; };
    const auto sortedThenSplit = [&] {
        ResetRenderLists(capacity());
        Buffer<SceneObject*>& visible = RenderList(VisibleList);
        for (auto o = input.rbegin(); o != input.rend(); ++o) // in the order the filter keeps them
            visible.Add(*o);
        SortByObjectOrder(visible);
        SortIntoRenderLists(visible);
        return ListContents();
    };
    // The three actions hit different moments: before the reference is built, between the first
    // and second frame, and inside the second frame after its reset.
    struct Case {
        const char* what;
        std::function<void()> change;        // to the objects, before the first frame
        std::function<void()> betweenFrames; // to the lists the first frame filled
        std::function<void()> afterReset;    // within the second frame, before its placing
        bool lightFirst = false;             // the second frame's light list starts with the light
    };
    const auto none = [] {};
    // Gives write access to a list outside a frame's own reset and placing, so that a case can
    // disturb what the first frame left there.
    const auto placedList = [](SceneRenderList l) -> Buffer<SceneObject*>& { return GetSceneRenderLists().Write(l); };
    const std::vector<Case> cases{
        {"nothing", none, none, none},
        {"an owner flag", [&] { objects[4]->ownerFlags[3] = true; }, none, none},
        {"a translucency", [&] { objects[10]->SetAlpha(0.5f); }, none, none},
        {"an object replaced", [&] { input[11] = &stranger; }, none, none},
        {"an object dropped", [&] { input.pop_back(); }, none, none},
        {"an element added to a placed list", none, [&] { placedList(OpaqueList).Add(&light); }, none},
        {"an element of a placed list replaced", none, [&] { placedList(::DrawList)[2] = &light; }, none},
        {"a placed list emptied", none, [&] { placedList(TranslucentList).Resize(0); }, none},
        {"a placed list sorted again, as the frame sorts some", none,
         [&] { std::reverse(placedList(::DrawList).begin(), placedList(::DrawList).end()); }, none},
        {"the lists' storage released", none,
         [] {
             GetSceneRenderLists().ReleaseStorage();
         },
         none},
        {"a placed list read after the reset", none, none,
         [] { EXPECT_TRUE(RenderList(OpaqueList).IsEmpty()) << "read after the reset"; }},
        {"a light added after the reset", none, none, [&] { RenderList(LightList).Add(&light); }, true},
        {"nothing at last", none, none, none},
    };
    for (const Case& c : cases) {
        c.change();
        auto want = sortedThenSplit();
        Buffer<SceneObject*> candidates;
        for (SceneObject* o : input)
            candidates.Add(o);
        // One frame in its required order: reset, filter with routing, then placing. The filter
        // walks the candidates backwards, which is why the reference above fills its list in
        // reverse.
        const auto frame = [&](const std::function<void()>& afterReset) {
            ResetRenderListsForFrame(capacity());
            afterReset();
            Buffer<SceneObject*>& visible = RenderList(VisibleList);
            FilterAndRouteVisibleObjects(candidates, visible);
            PlaceRoutedObjects(visible);
            return ListContents();
        };
        EXPECT_EQ(frame(none), want) << c.what << ", first frame";
        c.betweenFrames();
        auto second = want;
        // The light was added before the placing, so it must stand ahead of whatever the placing
        // puts into that list.
        if (c.lightFirst) second[LightList].insert(second[LightList].begin(), &light);
        EXPECT_EQ(frame(c.afterReset), second) << c.what << ", second frame";
        // A third frame without any interference shows that neither the changed lists nor the
        // extra light of the second frame carry over.
        EXPECT_EQ(frame(none), want) << c.what << ", third frame";
    }
}

// The filter routes the places of what it keeps in turn; a list that holds more than it
// routed, or one routed again by place afterwards, is placed as sorting then splitting gives.
TEST_F(SceneRenderListsTest, placingAfterTheFilterTakesOnlyWhatWasRoutedByPlace)
{
    GetSceneRenderFrame().cullingActive = false;
    scope.params.showParticles = false; // the filter drops the particles
    std::vector<std::unique_ptr<TestSceneObject>> objects;
    // Indices 0, 4, 8, 12, 16 and 20 are particles. The filter drops these six, leaving the 18
    // that are asserted below.
    for (std::uint32_t i = 0; i < 24; ++i)
        objects.push_back(std::make_unique<TestSceneObject>(
            i % 4 == 0 ? SceneObject::KindParticle : (i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity),
            i % 5 == 0 ? 0x800u : 0u));
    TestSceneObject extra(SceneObject::KindCell);
    Buffer<SceneObject*> candidates;
    for (auto& o : objects)
        candidates.Add(o.get());
    // Starts at LightList because the reference sorts a separate buffer and does not fill the
    // visible list; that order is compared on its own.
    const auto lists = [] { return ListContents(LightList); };
    // The switches describe how the visible list is disturbed between the filter and the placing,
    // which may then no longer trust that places were routed once and in turn.
    struct Case {
        const char* what;
        bool addExtra;   // the visible list takes one more object after the filter
        bool routeExtra; // and it is routed at its place
        bool routeAgain; // the filter's first place is routed again
    };
    for (const Case& c : {Case{"as filtered", false, false, false}, Case{"one more unrouted", true, false, false},
                          Case{"one more routed", true, true, false}, Case{"a place routed again", false, false, true},
                          Case{"as filtered again", false, false, false}}) {
        for (int frame = 0; frame < 2; ++frame) {
            ResetRenderListsForFrame(candidates.Count() + 1);
            Buffer<SceneObject*>& visible = RenderList(VisibleList);
            FilterAndRouteVisibleObjects(candidates, visible);
            ASSERT_EQ(visible.Count(), 18u);
            if (c.addExtra) visible.Add(&extra);
            // The extra object was just appended, so its place is the last index: 18 for a list
            // that now counts 19.
            if (c.routeExtra) RouteVisibleObject(visible.Count() - 1, extra);
            if (c.routeAgain) RouteVisibleObject(0, *visible[0]);
            // Copied before the placing, since that reorders the visible list. It contains the
            // extra object even when that was not routed, so the placing must still handle it.
            Buffer<SceneObject*> want;
            for (SceneObject* o : visible)
                want.Add(o);
            PlaceRoutedObjects(visible);
            // Has to be copied out before the reset, because the reference below fills the same
            // lists.
            const auto placed = lists();
            const std::vector<SceneObject*> placedVisible(visible.begin(), visible.end());
            ResetRenderLists(candidates.Count() + 1);
            SortByObjectOrder(want);
            SortIntoRenderLists(want);
            EXPECT_EQ(placedVisible, std::vector<SceneObject*>(want.begin(), want.end())) << c.what;
            EXPECT_EQ(placed, lists()) << c.what << ", frame " << frame;
        }
    }
}

// The far-to-near sort answers the depths it sorted last from its last order; each list is
// kept apart, and a changed depth moves its object.
TEST_F(SceneRenderListsTest, farToNearSortsAgainWhenADepthOrTheListChanges)
{
    std::vector<std::unique_ptr<TestSceneObject>> objects;
    for (std::uint32_t i = 0; i < 40; ++i) {
        objects.push_back(std::make_unique<TestSceneObject>());
        // The depths take 17 distinct values among 40 objects, so ties are common: objects 0 and
        // 17 both get depth 0. This tests that equal depths keep their order.
        objects.back()->SetSortDepth(0, static_cast<float>((i * 13) % 17));
    }
    // Refills the list from a range of the objects and compares with a stable sort. The ranges
    // used below overlap, so a changed depth can affect more than one remembered list.
    const auto check = [&](Buffer<SceneObject*>& list, std::size_t first, std::size_t count, const char* what) {
        list.Resize(0);
        for (std::size_t i = first; i < first + count; ++i)
            list.Add(objects[i].get());
        std::vector<SceneObject*> want(list.begin(), list.end());
        std::stable_sort(want.begin(), want.end(), [](const SceneObject* a, const SceneObject* b) {
            return a->SortDepth(0) > b->SortDepth(0);
        });
        SortFarToNear(list);
        EXPECT_EQ(std::vector<SceneObject*>(list.begin(), list.end()), want) << what;
    };
    Buffer<SceneObject*> first, second, third;
    for (int round = 0; round < 2; ++round) {
        check(first, 0, 30, "first");
        check(second, 10, 30, "second");
        check(first, 0, 30, "first again");
        // Object 12 belongs to all three ranges. Its new depth, 100 in the first round and 99 in
        // the second, is above the highest other value of 16, so it must move to the front.
        objects[12]->SetSortDepth(0, 100.0f - static_cast<float>(round));
        check(first, 0, 30, "first after a depth changed");
        check(second, 10, 30, "second after a depth changed");
        check(third, 5, 20, "a third list");
        // Drops the last element while the rest stay as they were, so a remembered order for 30
        // objects must not be used for 29.
        check(first, 0, 29, "first, shorter");
        check(second, 10, 30, "second once more");
    }
}

// The same list with no depth changed, sorted in another view, takes that view's order.
TEST_F(SceneRenderListsTest, farToNearOfAnUnchangedListFollowsTheView)
{
    TestSceneObject a, b;
    a.SetSortDepth(0, 1.0f);
    b.SetSortDepth(0, 2.0f);
    a.SetSortDepth(1, 2.0f);
    b.SetSortDepth(1, 1.0f);
    Buffer<SceneObject*> list;
    // Fills the list with the same two objects in the same order for either view, so the view
    // index is the one thing that differs between calls.
    const auto sorted = [&](std::uint32_t view) {
        GetSceneRenderFrame().viewIndex = view;
        list.Resize(0);
        list.Add(&a);
        list.Add(&b);
        SortFarToNear(list);
        return std::vector<SceneObject*>(list.begin(), list.end());
    };
    // The second round returns to view 0 after view 1 was sorted, so a switch is tested in both
    // directions.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(sorted(0), (std::vector<SceneObject*>{&b, &a}));
        EXPECT_EQ(sorted(1), (std::vector<SceneObject*>{&a, &b}));
    }
    GetSceneRenderFrame().viewIndex = 0;
}

// The sort answers the keys it sorted last from its last order: an object that changed since
// must still move to its new place.
TEST_F(SceneRenderListsTest, aListSortedAgainAfterAnObjectChangedKindTakesItsNewPlace)
{
    TestSceneObject a(SceneObject::KindCell), b(SceneObject::KindEntity), c(SceneObject::KindDecal);
    const auto sorted = [&] {
        Buffer<SceneObject*> list = Visible({&a, &b, &c});
        SortByObjectOrder(list);
        return std::vector<SceneObject*>(list.begin(), list.end());
    };
    // The entity comes first, then the cell, then the decal, which is the order of their kind
    // values and not the order of creation.
    const std::vector<SceneObject*> first{&b, &a, &c};
    EXPECT_EQ(sorted(), first);
    // An unchanged repeat, so that the remembered order is in use before the changes begin.
    EXPECT_EQ(sorted(), first);
    a.SetKind(SceneObject::KindEntity); // created before b
    const std::vector<SceneObject*> second{&a, &b, &c};
    EXPECT_EQ(sorted(), second);
    // The key changes but the order does not: a already had the earlier serial. The sort must cope
    // with new keys that lead to the old places.
    b.serialNumber = c.serialNumber + 1000; // a later serial than a's
    EXPECT_EQ(sorted(), second);
    // Now a has the later serial of the two entities, so they change places while the decal stays
    // last.
    a.serialNumber = b.serialNumber + 1;
    const std::vector<SceneObject*> third{&b, &a, &c};
    EXPECT_EQ(sorted(), third);
}

// One row: the draw distance level, whether graphics are dialled back, and the distance expected
// from an input of 10.
struct DetailCase {
    std::uint32_t level;
    bool dialBack;
    float expected;
};
class DetailDistance : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DetailDistance, scalesByTheDrawDistanceLevel)
{
    // A copy of the global options, written back at the end. The check in between does not stop
    // the test on failure, so the restore still runs.
    RenderOptionValues saved = RenderOptions();
    RenderOptions().ObjectDrawDistance = GetParam().level;
    RenderOptions().DialBackGraphics = GetParam().dialBack;
    EXPECT_FLOAT_EQ(DetailDistanceScale(10.0f), GetParam().expected);
    RenderOptions() = saved;
}

// With the dial off, an input of 10 is scaled by 0.6 at level 0, 1.4 at level 3 and 1 at level 7.
// With it on, levels 7 and 1 both give a factor of 2 and level 4 gives 1.
INSTANTIATE_TEST_SUITE_P(Levels, DetailDistance,
                         ::testing::Values(DetailCase{0, false, 6.0f}, DetailCase{3, false, 14.0f},
                                           DetailCase{7, false, 10.0f}, DetailCase{7, true, 20.0f},
                                           DetailCase{1, true, 20.0f}, DetailCase{4, true, 10.0f}));

} // namespace
