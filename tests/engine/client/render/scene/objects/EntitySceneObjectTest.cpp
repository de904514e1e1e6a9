/*
 * Checks how an EntitySceneObject turns its component's description, its model's parts and the
 * shared scene settings into flags, a part list, opacity, level blending, shadow projection and
 * draws. The fixture resets the shared settings, Make builds an entity over the fake component,
 * and the tests then read the entity's fields or what the fake meshes recorded. Where drawing is
 * tested, order counts: the view distance is set, UpdateFade turns it into a detail value,
 * PrepareToDraw runs under a new visibility stamp, and Draw comes last. Flags are derived at
 * creation and again by Initialize, so inputs to them must be in place before one of those calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SceneObjectDoubles.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneFadeHelper.h"

namespace {

// Entities are built over the address of the component member. Test locals die before the fixture
// does, so an entity held in a test body never outlives its component.
class EntitySceneObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These accessors return references to state that lives on between tests. Without the
        // reset, a frame rate, stamp or wind vector left by one test would change the results of
        // the next.
        GetSceneFadeSettings() = SceneFadeSettings{};
        GetEntityDrawSettings() = EntityDrawSettings{};
        GetSceneCullStamps() = SceneCullStamps{};
        SceneVideoPostAvailable() = false;
    }
    void TearDown() override
    {
        GetSceneFadeSettings() = SceneFadeSettings{};
        SceneVideoPostAvailable() = false;
    }

    std::unique_ptr<EntitySceneObject> Make(std::uint32_t flags = 0)
    {
        // Create returns a raw pointer that the unique_ptr takes over. It is null when creation
        // fails, so a test may compare the result with nullptr.
        return std::unique_ptr<EntitySceneObject>(EntitySceneObject::Create(&component, flags));
    }

    FakeRenderComponent component;
};

TEST_F(EntitySceneObjectTest, createFailsWithoutTheRenderInterfaces)
{
    component.hasDescription = false;
    EXPECT_EQ(Make(), nullptr);
    // The description is given back before the model is taken away, so the second null can only
    // come from the missing model.
    component.hasDescription = true;
    component.hasModel = false;
    EXPECT_EQ(Make(), nullptr);
}

TEST_F(EntitySceneObjectTest, capabilityAddsFlag20000)
{
    // The two numbers belong to different words: bit 0x20000000 in the capabilities must show up
    // as 0x20000 in the object's flags.
    component.description.capabilities = 0x20000000u;
    auto entity = Make();
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->flags & 0x20000u, 0u);
}

TEST_F(EntitySceneObjectTest, opacityAtTheOpaqueLimitKeepsTheDescriptionBlendMode)
{
    auto entity = Make();
    // 0.99607843 is 254/255, and the limit includes it: the blend mode stays 1 there, while 0.996,
    // just below, gives 4.
    entity->tint[3] = 0.99607843f;
    EXPECT_EQ(entity->GetBlendMode(), 1u);
    entity->tint[3] = 0.996f;
    EXPECT_EQ(entity->GetBlendMode(), 4u);
    // The opacity is still below the limit here, so the result 2 shows that a blendBase that has
    // been set wins over the translucent mode 4.
    entity->blendBase = 2;
    EXPECT_EQ(entity->GetBlendMode(), 2u);
}

TEST_F(EntitySceneObjectTest, partListTakesPartsWithout80FirstAndSkips100000OnlyInSetsOfSeveral)
{
    // The meshes have different level counts so that the starting level of a record shows which
    // mesh it was taken from.
    FakeSceneMesh a(2), b(3), c(1), single(4);
    component.model.AddPart(&a, 0x80);
    component.model.AddPart(&b, 0x100000);
    component.model.AddPart(&c, 0);
    auto entity = Make();
    // Of three parts two remain: c has no 0x80 and goes first, a has 0x80 and follows although it
    // was added earlier, and b is dropped for its 0x100000.
    ASSERT_EQ(entity->partList.Count(), 2u);
    EXPECT_EQ(entity->partList[0].mesh, &c);
    EXPECT_EQ(entity->partList[1].mesh, &a);
    // A record starts at its mesh's last level, the level count less one: 2 - 1 = 1 for a, and 4 -
    // 1 = 3 for the lone part below.
    EXPECT_EQ(entity->partList[1].level, 1);

    // The same 0x100000 flag does not drop a part that is the only one, as the entity would then
    // have nothing to draw.
    FakeRenderComponent lone;
    lone.model.AddPart(&single, 0x100000);
    std::unique_ptr<EntitySceneObject> other(EntitySceneObject::Create(&lone, 0));
    ASSERT_EQ(other->partList.Count(), 1u);
    EXPECT_EQ(other->partList[0].level, 3);
}

TEST_F(EntitySceneObjectTest, partsAllFlagged80KeepTheirOrder)
{
    FakeSceneMesh a, b, c;
    component.model.AddPart(&a, 0x80);
    component.model.AddPart(&b, 0x80);
    component.model.AddPart(&c, 0x80);
    auto entity = Make();
    // With no unflagged part to put in front, all three are kept in the order they were added.
    ASSERT_EQ(entity->partList.Count(), 3u);
    EXPECT_EQ(entity->partList[0].mesh, &a);
    EXPECT_EQ(entity->partList[2].mesh, &c);
}

TEST_F(EntitySceneObjectTest, countGeometryClampsTheLevelToTheMesh)
{
    FakeSceneMesh mesh(3);
    component.model.AddPart(&mesh);
    auto entity = Make();
    std::uint32_t vertices = 0, triangles = 0, parts = 0;
    // Level 7 is past the end of a mesh with levels 0 to 2, so the mesh must be asked for level 2.
    // The fake adds 10 * (2 + 1) = 30 vertices for it.
    entity->CountGeometry(7, vertices, triangles, parts);
    ASSERT_EQ(mesh.countedLevels.size(), 1u);
    EXPECT_EQ(mesh.countedLevels[0], 2u);
    EXPECT_EQ(vertices, 30u);
    EXPECT_EQ(parts, 1u);
}

TEST_F(EntitySceneObjectTest, blendingAMeshOfOneLevelReturnsFalse)
{
    FakeSceneMesh mesh(1);
    EntitySceneObject::PartRecord record;
    record.mesh = &mesh;
    // With a single level there is no neighbour to fade to, so the call returns false and the
    // blend stays at zero.
    EXPECT_FALSE(EntitySceneObject::BlendDetailLevels(record, 0, 0.5f));
    EXPECT_FLOAT_EQ(record.blend, 0.0f);
}

TEST_F(EntitySceneObjectTest, blendingNearALevelBoundaryCrossFades)
{
    FakeSceneMesh mesh(2); // level 0 for detail above 0.5, level 1 below
    EntitySceneObject::PartRecord record;
    record.mesh = &mesh;
    // The boundary between the levels lies at 1 - 1/2 = 0.5. A detail of 0.45 is close enough
    // below it to mix in level 0, while 0.1 is too far away to blend.
    EXPECT_TRUE(EntitySceneObject::BlendDetailLevels(record, 1, 0.45f));
    EXPECT_GT(record.blend, 0.0f);
    EXPECT_EQ(record.nearLevel, 0);
    EXPECT_FALSE(EntitySceneObject::BlendDetailLevels(record, 1, 0.1f));
}

// One row of the flag table. Each entry of materials becomes a part with one level, description
// goes into the component's flags, and before is passed to Create. Afterwards all bits of set must
// be present and all bits of clear absent; bits named in neither are not checked.
struct InitializeCase {
    const char* name;
    std::vector<std::uint32_t> materials;
    std::uint32_t description;
    std::uint32_t before;
    std::uint32_t set;
    std::uint32_t clear;
};

class EntityInitializeFlags : public EntitySceneObjectTest, public ::testing::WithParamInterface<InitializeCase> {};

TEST_P(EntityInitializeFlags, derivesObjectFlagsFromMaterials)
{
    const InitializeCase& c = GetParam();
    // The model keeps raw pointers, so the meshes live on the heap: when the vector grows it moves
    // the unique_ptrs, not the meshes. Being declared before the entity, they are also destroyed
    // after it.
    std::vector<std::unique_ptr<FakeSceneMesh>> meshes;
    for (std::uint32_t m : c.materials) {
        meshes.push_back(std::make_unique<FakeSceneMesh>(1, m));
        component.model.AddPart(meshes.back().get());
    }
    component.description.flags = c.description;
    // The box is 4 on each side, so the rule that takes the shadow flag from small entities does
    // not disturb the rows that expect 0x40000.
    component.description.bounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{4.0f, 4.0f, 4.0f});
    auto entity = Make(c.before);
    ASSERT_NE(entity, nullptr);
    // Comparing with c.set asks for every bit of the mask, not just one of them. A mask of 0
    // passes whatever the flags are.
    EXPECT_EQ(entity->flags & c.set, c.set) << c.name;
    EXPECT_EQ(entity->flags & c.clear, 0u) << c.name;
}

// Rows are best read in pairs. Description 0x4 with one material holding 0x10000 gives 0x40000,
// but a second material of plain 0x1 takes it away again. Description 0x1 gives 0x8000 and 0x1000,
// and adding 0x8000000 leaves only 0x1000 of the two. The generated names use the index because
// test names may not hold the spaces found in the row names, which are printed on failure instead.
INSTANTIATE_TEST_SUITE_P(
    Table, EntityInitializeFlags,
    ::testing::Values(
        InitializeCase{"no parts", {}, 0, 0, 0x2 | 0x400, 0x20 | 0x40 | 0x80 | 0x100 | 0x4000 | 0x200},
        InitializeCase{"lit shader part", {0x1 | 0x2 | 0x10 | 0x10000}, 0x4, 0, 0x20 | 0x400 | 0x40000, 0x2},
        InitializeCase{"multi-pass", {0x1 | 0x4 | 0x10000}, 0, 0, 0x40, 0x2},
        InitializeCase{"one part without 10000 stops shadows", {0x1 | 0x10000, 0x1}, 0x4, 0, 0, 0x40000},
        InitializeCase{"sort group from 0x80 material", {0x1 | 0x80 | 0x10000}, 0, 0, 0x8000 | 0x4000, 0},
        InitializeCase{"D bit 1 alone", {0x1 | 0x10000}, 0x1, 0, 0x8000 | 0x1000, 0},
        InitializeCase{"D bits 1 and 8000000", {0x1 | 0x10000}, 0x1 | 0x8000000, 0, 0x1000, 0x8000},
        InitializeCase{"flag 10 adds 2 and 8", {0x1 | 0x10000}, 0, 0x10, 0x2 | 0x8, 0},
        InitializeCase{"skinning bits", {0x1 | 0x20000 | 0x40000 | 0x10000}, 0, 0x10000, 0x80000 | 0x100000, 0x10000}),
    [](const ::testing::TestParamInfo<InitializeCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(EntitySceneObjectTest, smallUnparentedEntitiesCastNoShadow)
{
    FakeSceneMesh mesh(1, 0x1 | 0x10000);
    component.model.AddPart(&mesh);
    component.description.flags = 0x4;
    component.description.bounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.4f, 1.4f, 1.4f});
    EXPECT_EQ(Make()->flags & 0x40000u, 0u);
    // Lengthening one side from 1.4 to 1.5 is enough to bring the shadow flag back. Each Make
    // builds a new entity, so nothing carries over from the check before.
    component.description.bounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.4f, 1.4f, 1.5f});
    EXPECT_NE(Make()->flags & 0x40000u, 0u);
    component.description.bounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.4f, 1.4f, 1.4f});
    // The box is small again here, so only the model's first flag byte can be what restores the
    // shadow flag.
    component.model.firstByte = 1;
    EXPECT_NE(Make()->flags & 0x40000u, 0u);
}

TEST_F(EntitySceneObjectTest, aChildKeepsShadowsAndTheSortGroup)
{
    FakeSceneMesh mesh(1, 0x1 | 0x10000);
    component.model.AddPart(&mesh);
    component.description.flags = 0x4;
    component.description.bounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    auto parentEntity = Make();
    auto child = Make();
    child->SetParent(parentEntity.get());
    // Make has already derived the flags while the child had no parent, so Initialize must run
    // again for the new parent to count.
    child->Initialize();
    EXPECT_NE(child->flags & 0x40000u, 0u);
    EXPECT_NE(child->flags & 0x8000u, 0u);
    // The link is cut while both entities are still alive, before either is destroyed.
    child->SetParent(nullptr);
}

TEST_F(EntitySceneObjectTest, combinedMeshNeverCarriesMultiPassFlags)
{
    FakeSceneMesh mesh(1, 0x1 | 0x2 | 0x4 | 0x8 | 0x10000);
    FakeSceneMesh combined(2);
    component.model.AddPart(&mesh);
    component.model.combined = &combined;
    component.description.blendMode = 4;
    auto entity = Make();
    // Switching to the combined mesh and back, with Initialize after each change, shows that the
    // flags are worked out anew: 0x40 and 0x200 go away and then return.
    entity->useCombinedMesh = true;
    entity->Initialize();
    EXPECT_EQ(entity->flags & (0x40u | 0x200u), 0u);
    entity->useCombinedMesh = false;
    entity->Initialize();
    EXPECT_EQ(entity->flags & (0x40u | 0x200u), 0x40u | 0x200u);
}

TEST_F(EntitySceneObjectTest, fadeHelperIsMadeOnceAndReleasedWhenNoLongerWanted)
{
    component.model.secondByte = 1;
    SceneVideoPostAvailable() = true;
    // The count covers all helpers in the process, so the test compares with the number found at
    // the start rather than with zero.
    const std::uint32_t before = SceneFadeHelper::LiveCount();
    auto entity = Make();
    entity->Initialize();
    // Two initializations have run by now, one within Make and one by hand, yet only one helper
    // was added.
    EXPECT_EQ(SceneFadeHelper::LiveCount(), before + 1);
    SceneVideoPostAvailable() = false;
    entity->Initialize();
    EXPECT_EQ(SceneFadeHelper::LiveCount(), before);
}

TEST_F(EntitySceneObjectTest, smoothingFollowsTheFrameRate)
{
    auto entity = Make();
    entity->SetViewDistance(0, 100.0f);
    entity->UpdateFade(); // snap: takes the distance at once
    EXPECT_FLOAT_EQ(entity->SmoothedDistance(0), 100.0f);
    GetSceneFadeSettings().frameRate = 60.0f;
    entity->SetViewDistance(0, 0.0f);
    entity->UpdateFade();
    // One step covers 3 / 60.0002 of the remaining distance, so 100 falls to about 95. At 2 frames
    // per second that share would be about 1.5, and it must stop at the target 0 instead of
    // overshooting.
    EXPECT_NEAR(entity->SmoothedDistance(0), 100.0f - 100.0f * 3.0f / 60.0002f, 1e-3f);
    GetSceneFadeSettings().frameRate = 2.0f;
    entity->UpdateFade();
    EXPECT_FLOAT_EQ(entity->SmoothedDistance(0), 0.0f);
}

TEST_F(EntitySceneObjectTest, detailValueIsOneWithFadesOff)
{
    component.description.detailDistance = 50.0f;
    auto entity = Make();
    entity->SetViewDistance(0, 25.0f);
    entity->UpdateFade();
    // The view distance 25 is half of the detail distance 50, which gives 0.5. With fadesOff the
    // distance no longer matters and the value is 1.
    EXPECT_FLOAT_EQ(entity->DetailValue(0), 0.5f);
    GetSceneFadeSettings().fadesOff = true;
    entity->UpdateFade();
    EXPECT_FLOAT_EQ(entity->DetailValue(0), 1.0f);
}

TEST_F(EntitySceneObjectTest, preparesOncePerViewAndFrame)
{
    FakeSceneMesh mesh(1);
    component.model.AddPart(&mesh);
    auto entity = Make();
    GetSceneCullStamps().visibility = 5;
    entity->PrepareToDraw(false);
    // The alpha of 0.25 marks whether preparing ran. It survives the second call because the stamp
    // is still 5, and under stamp 6 it is replaced from the description's opacity.
    entity->SetAlpha(0.25f);
    entity->PrepareToDraw(false);
    EXPECT_FLOAT_EQ(entity->alpha, 0.25f);
    GetSceneCullStamps().visibility = 6;
    entity->PrepareToDraw(false);
    EXPECT_FLOAT_EQ(entity->alpha, 1.0f);
    EXPECT_TRUE(entity->willDraw);
}

// The frame knows an entity's routes stand when the route counter stands: preparing a steady
// entity again, or one whose blending makes it nearly opaque, writes its opacity and flags only
// when they change.
TEST_F(EntitySceneObjectTest, preparingASteadyEntityAgainLeavesTheRouteCounter)
{
    FakeSceneMesh mesh(2);
    component.model.AddPart(&mesh);
    component.description.detailDistance = 100.0f;
    auto entity = Make();
    entity->SetViewDistance(0, 55.0f); // between two levels: the part blends, nearly opaque
    // The snap makes UpdateFade take 55 at once. A smoothed step could stop short of the boundary,
    // and then the part would not blend.
    entity->views[0].snap = true;
    entity->UpdateFade();
    GetSceneCullStamps().visibility = 1;
    entity->PrepareToDraw(false);
    // If the part did not blend, the loop below would cover only the plain opaque case, so the
    // test stops here.
    ASSERT_GT(entity->partList[0].blend, 0.0f);
    // The baseline is taken after the first preparation, which may still write opacity and flags
    // for the first time.
    const std::uint64_t steady = SceneObject::routeInputChanges;
    for (std::uint32_t frame = 2; frame < 5; ++frame) {
        // A new stamp each round is needed, as a repeated one would skip the work and leave the
        // counter alone for the wrong reason.
        GetSceneCullStamps().visibility = frame;
        entity->PrepareToDraw(false);
    }
    EXPECT_EQ(SceneObject::routeInputChanges, steady);
    component.description.opacity = 0.5f;
    GetSceneCullStamps().visibility = 5;
    entity->PrepareToDraw(false);
    EXPECT_FLOAT_EQ(entity->alpha, 0.5f);
    EXPECT_EQ(SceneObject::routeInputChanges, steady + 1);
}

TEST_F(EntitySceneObjectTest, opaqueAtTheLimitUnlessAPartBlends)
{
    FakeSceneMesh mesh(2);
    component.model.AddPart(&mesh);
    component.description.opacity = 0.99607843f;
    auto entity = Make();
    GetSceneCullStamps().visibility = 1;
    entity->PrepareToDraw(false);
    EXPECT_FLOAT_EQ(entity->alpha, 0.99607843f);
    EXPECT_EQ(entity->GetBlendMode(), 1u);

    // A detail value near the boundary between the two levels makes the part blend.
    component.description.detailDistance = 100.0f;
    entity->SetViewDistance(0, 55.0f);
    entity->views[0].snap = true;
    entity->UpdateFade();
    GetSceneCullStamps().visibility = 2;
    entity->PrepareToDraw(false);
    EXPECT_GT(entity->partList[0].blend, 0.0f);
    // 0.99215686 is 253/255, one step of 1/255 below the opaque limit. That small drop is enough
    // for GetBlendMode to return 4, so a blending part is drawn translucent.
    EXPECT_FLOAT_EQ(entity->alpha, 0.99215686f);
    EXPECT_EQ(entity->GetBlendMode(), 4u);
}

TEST_F(EntitySceneObjectTest, notReadyLevelsAreNotDrawn)
{
    FakeSceneMesh mesh(1);
    mesh.ready = false;
    component.model.AddPart(&mesh);
    auto entity = Make();
    GetSceneCullStamps().visibility = 1;
    entity->PrepareToDraw(false);
    EXPECT_FALSE(entity->willDraw);
    // Draw is called even though willDraw is false, to show that it sends nothing to a mesh that
    // is not ready.
    entity->Draw(0, 0);
    EXPECT_TRUE(mesh.draws.empty());
}

TEST_F(EntitySceneObjectTest, windSwayOfAFlatObjectWritesZeroWind)
{
    FakeSceneMesh mesh(1);
    component.model.AddPart(&mesh);
    component.description.flags = 0x100000;
    component.description.bounds = BoundingBox(Vec3{-1.0f, -1.0f, 0.0f}, Vec3{1.0f, 1.0f, 0.0f});
    auto entity = Make();
    GetSceneCullStamps().visibility = 1;
    GetSceneCullStamps().drawFrame = 99;
    entity->PrepareToDraw(false);
    // The wind starts at ones and the time is not zero, so the zeros found afterwards must have
    // been written by Draw because the box has no height.
    GetEntityDrawSettings().wind[0] = Vec3{1.0f, 1.0f, 1.0f};
    GetSceneFadeSettings().gameTime = 3.0;
    entity->Draw(0, 0);
    EXPECT_FLOAT_EQ(GetEntityDrawSettings().wind[0].x, 0.0f);
    EXPECT_FLOAT_EQ(GetEntityDrawSettings().wind[1].z, 0.0f);
    EXPECT_EQ(mesh.draws.size(), 1u);
}

// The vertex shaders read the sway from the device, so the two wind vectors reach it each draw.
TEST_F(EntitySceneObjectTest, windSwayHandsItsTwoVectorsToTheDevice)
{
    rendertest::PlainDevice device;
    FakeSceneMesh mesh(1);
    component.model.AddPart(&mesh);
    component.description.flags = 0x100000;
    component.description.bounds = BoundingBox(Vec3{-1.0f, -1.0f, 0.0f}, Vec3{1.0f, 1.0f, 100.0f});
    auto entity = Make();
    GetSceneCullStamps().visibility = 1;
    GetSceneCullStamps().drawFrame = 99;
    entity->PrepareToDraw(false);
    // Two different times are drawn so that the second check compares with newly computed vectors,
    // not with those sent for the first draw.
    for (const double time : {3.0, 3.7}) {
        GetSceneFadeSettings().gameTime = time;
        entity->Draw(0, 0);
        const auto& sent = device.SceneParameters().vertexAnimationVectors;
        const Vec3* wind = GetEntityDrawSettings().wind;
        EXPECT_EQ(sent, (std::array<float, 6>{wind[0].x, wind[0].y, wind[0].z, wind[1].x, wind[1].y, wind[1].z}));
        // The sum of squares is zero only if all four horizontal components are zero, so one
        // moving component is enough to pass.
        EXPECT_NE(wind[0].x * wind[0].x + wind[0].y * wind[0].y + wind[1].x * wind[1].x + wind[1].y * wind[1].y,
                  0.0f)
            << "a tall object sways";
    }
}

TEST_F(EntitySceneObjectTest, silhouetteOutlinesPartsLastToFirst)
{
    FakeSceneMesh a(1), b(2);
    component.model.AddPart(&a);
    component.model.AddPart(&b);
    auto entity = Make();
    GetSceneCullStamps().drawFrame = 3;
    entity->DrawSilhouette(Vec3{});
    EXPECT_EQ(a.outlines.size(), 1u);
    ASSERT_EQ(b.outlines.size(), 1u);
    // PrepareToDraw has not been called, so b is outlined at the level its record got at creation,
    // 2 - 1 = 1.
    EXPECT_EQ(b.outlines[0], 1u);
}

TEST_F(EntitySceneObjectTest, anOutlineTheComponentAsksForListsTheEntityAndColoursItsSilhouette)
{
    FakeSceneMesh mesh(1);
    component.model.AddPart(&mesh);
    auto entity = Make();
    GetSceneCullStamps().drawFrame = 3;
    EXPECT_FALSE(entity->OwnerFlag(10));
    entity->DrawSilhouette(Vec3{});
    ASSERT_EQ(1u, mesh.outlineDraws.size());
    EXPECT_EQ(0.0f, mesh.outlineDraws[0].colour[0]) << "the entity's own black outline";
    EXPECT_EQ(1.5f, mesh.outlineDraws[0].width);
    // Nothing is initialized again after this change, so both OwnerFlag and the outline must ask
    // the component at the time of the call.
    component.outlined = true;
    EXPECT_TRUE(entity->OwnerFlag(10));
    entity->DrawSilhouette(Vec3{});
    ASSERT_EQ(2u, mesh.outlineDraws.size());
    EXPECT_EQ(1.0f, mesh.outlineDraws[1].colour[0]);
    EXPECT_EQ(4.0f, mesh.outlineDraws[1].width);
}

TEST_F(EntitySceneObjectTest, shadowProjectorBlendsSmallMovesAndSnapsJumps)
{
    auto entity = Make();
    GetEntityDrawSettings().keyLight = false;
    entity->worldBounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f});
    GetSceneFadeSettings().gameTime = 10.0;
    entity->UpdateShadowProjector(Vec3{});
    const Vec3 start = entity->projector.current;
    EXPECT_FLOAT_EQ(entity->projector.distance, 50.0f); // already more than 8 above the top

    // The box moves by 0.3, and the projector covers that in half a second: nothing at 10.0, half
    // or 0.15 at 10.25, and all of it at 10.5.
    entity->worldBounds = BoundingBox(Vec3{0.3f, 0.0f, 0.0f}, Vec3{1.3f, 1.0f, 1.0f});
    entity->UpdateShadowProjector(Vec3{});
    EXPECT_FLOAT_EQ(entity->projector.current.x, start.x); // the blend starts where it stood
    GetSceneFadeSettings().gameTime = 10.25;
    entity->UpdateShadowProjector(Vec3{});
    EXPECT_NEAR(entity->projector.current.x, start.x + 0.15f, 1e-4f);
    GetSceneFadeSettings().gameTime = 10.5;
    entity->UpdateShadowProjector(Vec3{});
    EXPECT_NEAR(entity->projector.current.x, start.x + 0.3f, 1e-5f);

    entity->worldBounds = BoundingBox(Vec3{200.3f, 0.0f, 0.0f}, Vec3{201.3f, 1.0f, 1.0f});
    // The time is still 10.5, so a blend could not have advanced. The move of 200 must have been
    // taken at once.
    entity->UpdateShadowProjector(Vec3{});
    EXPECT_NEAR(entity->projector.current.x, start.x + 200.3f, 1e-3f);
}

// The frame asks several render queries of an entity in one call: for every set of queries
// asked, the answer holds exactly the asked ones the entity answers alone, and of those only
// the description's mark (flag 0x8) is known.
TEST_F(EntitySceneObjectTest, renderQueriesAskedTogetherAnswerAsEachAlone)
{
    constexpr std::uint32_t kQueries = 7;
    const std::uint32_t marked = SceneObject::RenderQueryBit(SceneRenderQuery::DescriptionMarked);
    // The four values are no bits, only 0x8, all but 0x8, and all bits. The third shows that no
    // other description flag makes a query answer.
    for (const std::uint32_t descriptionFlags : {0x0u, 0x8u, ~0x8u, 0xFFFFFFFFu}) {
        component.description.flags = descriptionFlags;
        auto entity = Make();
        ASSERT_NE(entity, nullptr);
        std::uint32_t alone = 0;
        for (std::uint32_t q = 0; q < kQueries; ++q)
            if (entity->AnswersRenderQuery(static_cast<SceneRenderQuery>(q))) alone |= std::uint32_t{1} << q;
        EXPECT_EQ(alone, (descriptionFlags & 0x8u) != 0 ? marked : 0u) << std::hex << descriptionFlags;
        // Seven queries give 128 possible sets, and each is tried. The empty set must answer 0,
        // and a query that was not asked must not show up in the answer.
        for (std::uint32_t wanted = 0; wanted < (1u << kQueries); ++wanted)
            EXPECT_EQ(entity->RenderQueries(wanted), alone & wanted)
                << std::hex << "flags " << descriptionFlags << " wanted " << wanted;
    }
}

TEST_F(EntitySceneObjectTest, keyLightProjectsAlongTheSun)
{
    auto entity = Make();
    GetEntityDrawSettings().keyLight = true;
    GetEntityDrawSettings().sunDirection = Vec3{0.0f, 0.0f, -1.0f};
    entity->worldBounds = BoundingBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{2.0f, 2.0f, 2.0f});
    entity->UpdateShadowProjector(Vec3{});
    EXPECT_TRUE(entity->projector.directional);
    EXPECT_FLOAT_EQ(entity->projector.distance, 0.0f);
    // The box's centre is at z = 1 and the sun points straight down, so a point 1000 back against
    // its direction lies at 1001.
    EXPECT_FLOAT_EQ(entity->projector.world.z, 1001.0f);
}

} // namespace
