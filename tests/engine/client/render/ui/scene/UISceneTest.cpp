/*
 * Runs UI scenes against a recording world and checks what reaches it: description records are
 * read and written, scenes are shared by id, and entries become objects with entity, light or
 * camera ports. The fixture installs the world and caches a three-entry description; a scene made
 * from its id puts the entity and the light into the render scene. A render looks up a camera by
 * role, passes the world one set of parameters and then answers a waiting pick query. The world
 * and the scene registry are shared state, so scenes have to be released before the world is taken
 * away.
 */
#include "engine/client/render/ui/scene/UIScene.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneWorldDouble.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;
using uiscenetest::WorldDouble;

// The cache key of the three-entry description. Stored little-endian it is 05 00 00 21, which is
// how the records below begin.
constexpr DID kScene = 0x21000005;
constexpr DID kOtherScene = 0x21000006;

// The kind decides what an entry loads as: here 7 gives an entity, 9 a light and 27 a camera,
// while 13 is refused. The name decides the role, through the world's RoleOfName.
EntityDesc Entry(std::uint32_t kind, const char* name)
{
    EntityDesc entry(kind, InvalidDID);
    entry.label = RefString(name);
    return entry;
}

class UISceneTest : public ::testing::Test {
protected:
    UISceneTest()
    {
        // The world has to be in place before a scene is made, since loading asks it for the
        // ports, the render scene and the roles.
        SetUISceneWorld(&world);
        auto* desc = new UISceneDesc();
        desc->entries = {Entry(7, "Hero"), Entry(9, "Lamp"), Entry(27, "Camera")};
        cache.Put(kScene, desc);
    }
    ~UISceneTest() override
    {
        // Scenes go first: a freed entity port counts itself in the world, which is a member of
        // this fixture and still alive while this body runs.
        ReleaseAllUIScenes();
        SetUISceneWorld(nullptr);
    }

    rendertest::ObjectTableCache cache;
    WorldDouble world;
};

TEST(UISceneDesc, readsItsFieldsAndWritesTheSameBytes)
{
    // Id, entry count 0, four colour bytes, the override byte and two little-endian floats:
    // 0000C842 is 0x42C80000 or 100.0, 0000FA43 is 0x43FA0000 or 500.0. Blue must read 1 and red
    // 0, which a swap of the two channels would turn round.
    const Bytes bytes = HexBytes("05000021 00000000 FF0000FF 01 0000C842 0000FA43");
    auto* desc = new UISceneDesc();
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    desc->Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    EXPECT_EQ(desc->GetDID(), kScene);
    EXPECT_TRUE(desc->entries.empty());
    EXPECT_FLOAT_EQ(desc->fogColor.b, 1.0f);
    EXPECT_FLOAT_EQ(desc->fogColor.r, 0.0f);
    EXPECT_TRUE(desc->fogOverride);
    EXPECT_FLOAT_EQ(desc->fogStart, 100.0f);
    EXPECT_FLOAT_EQ(desc->fogEnd, 500.0f);
    MemoryArchive out;
    // The same Serialize works in both directions, chosen by how the archive was initialised, so
    // comparing the bytes shows that reading and writing agree on order and widths.
    out.InitForWrite();
    desc->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_BYTES_EQ(bytes, Bytes(written.GetData(), written.GetData() + written.GetLength()));
    desc->Release();
}

TEST(UISceneDesc, refusesAnEntryCountBeyondTheRecord)
{
    // The count reads as 0x7FFFFFFF while only 13 bytes follow it: 4 of colour, 1 flag and 8 of
    // fog range. The read must end in an error with an empty list instead of trusting the count.
    const Bytes bytes = HexBytes("05000021 FFFFFF7F FF0000FF 01 0000C842 0000FA43");
    auto* desc = new UISceneDesc();
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    desc->Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
    EXPECT_TRUE(desc->entries.empty());
    desc->Release();
}

TEST_F(UISceneTest, entriesRoundTripThroughTheirOwnSerialiser)
{
    auto* desc = new UISceneDesc();
    desc->entries = {Entry(7, "Hero"), Entry(27, "Camera")};
    MemoryArchive out;
    out.InitForWrite();
    desc->Serialize(out);
    // The written bytes stay in the archive, so the description can go before they are read back.
    desc->Release();
    auto* read = new UISceneDesc();
    MemoryArchive in;
    in.InitForRead(out.GetWrittenSlice());
    read->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_EQ(read->entries.size(), 2u);
    // The reader starts with an empty list and can learn the 27 from the bytes alone, so the kind
    // has to be written with each entry.
    EXPECT_EQ(read->entries[1].TYPE, 27u);
    read->Release();
}

TEST_F(UISceneTest, isSharedByIdAndReleasedByTheRegistry)
{
    UIScene* first = GetOrCreateUIScene(kScene);
    ASSERT_NE(first, nullptr);
    UIScene* second = GetOrCreateUIScene(kScene);
    EXPECT_EQ(first, second);
    // Each call that returns the scene adds one reference and the registry adds none of its own,
    // so two calls give a count of 2.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(FindUIScene(kScene), first);
    // Each holder releases its own reference by the id (as two viewports of one scene do): the
    // scene stays shared until the last one goes.
    EXPECT_TRUE(ReleaseUIScene(kScene));
    EXPECT_EQ(first->GetRefCount(), 1) << "alive for the second holder";
    EXPECT_EQ(FindUIScene(kScene), first);
    // Another reference (a render object's) keeps the scene alive past its last holder, out of
    // the registry.
    first->AddRef();
    // The count is 2 here: the second holder's reference and the extra one. The id leaves the
    // registry with its last holder, and the extra reference is the 1 that remains.
    EXPECT_TRUE(ReleaseUIScene(kScene));
    EXPECT_EQ(FindUIScene(kScene), nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    // The id is no longer registered, so a surplus release reports false, as it does for an
    // invalid id.
    EXPECT_FALSE(ReleaseUIScene(kScene));
    EXPECT_FALSE(ReleaseUIScene(InvalidDID));
    first->Release();
}

TEST_F(UISceneTest, theDeviceGoingReleasesEveryHoldersReference)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(GetOrCreateUIScene(kScene), scene);
    scene->AddRef();
    // Two holders and one outside reference make 3; this one call drops both holders' references
    // and leaves 1.
    ReleaseAllUIScenes();
    EXPECT_EQ(FindUIScene(kScene), nullptr);
    EXPECT_EQ(scene->GetRefCount(), 1) << "only the outside reference is left";
    EXPECT_FALSE(ReleaseUIScene(kScene)) << "a holder's late release finds nothing";
    scene->Release();
}

TEST_F(UISceneTest, loadsEntitiesLightsAndCamerasIntoTheRenderScene)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetObjects().size(), 3u);
    EXPECT_EQ(scene->GetLightCount(), 1u);
    // Three objects but two members: the camera is not added to the render scene, it is handed
    // over with each render instead.
    ASSERT_EQ(world.members.size(), 2u);
    EXPECT_EQ(world.members[0].second, static_cast<std::uint32_t>(kRenderSceneEntity));
    EXPECT_EQ(world.members[1].second, static_cast<std::uint32_t>(kRenderSceneLight));
    // Stored as Hero and asked for as HERO: the lookup ignores case.
    UISceneObject* hero = scene->FindObjectByName("HERO");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetRole(), 6);
    EXPECT_EQ(scene->FindObjectByRole(6), hero);
    // Loading sets bit 64 on the entity. Only that bit is tested, because the double collects
    // flags and others may be set as well.
    EXPECT_EQ(static_cast<WorldDouble::Entity*>(hero->AsEntity()->GetEntity())->flags & 64, 64u);
    // One watch for three objects, since the entity is the one that the entity service may remove
    // on its own.
    EXPECT_EQ(world.watches.size(), 1u);
    EXPECT_EQ(scene->FindObjectByInstanceID(hero->GetInstanceID()), hero);
}

TEST_F(UISceneTest, anEntryOfAnotherKindIsSkippedAndTheLoadReportsIt)
{
    auto* desc = new UISceneDesc();
    // The refused kind stands in the middle, so the camera behind it shows that loading goes on
    // past an entry it cannot use: 3 entries give 2 objects and a false result.
    desc->entries = {Entry(7, "Hero"), Entry(13, "Other"), Entry(27, "Camera")};
    cache.Put(kOtherScene, desc);
    UIScene* scene = CreateUIScene(InvalidDID);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(GetOrCreateUIScene(kOtherScene), nullptr) << "a failing load gives no scene";
    // Loaded by hand the other entries are there.
    auto* direct = new UIScene();
    EXPECT_FALSE(direct->Load(kOtherScene));
    EXPECT_EQ(direct->GetObjects().size(), 2u);
    EXPECT_FALSE(direct->Load(kOtherScene)) << "a scene loads once";
    // A scene made with new belongs to its maker, who gives up that reference directly and not by
    // the id.
    direct->Release();
}

TEST_F(UISceneTest, aMissingDescriptionFailsTheLoad)
{
    auto* scene = new UIScene();
    // Nothing is cached under this id, so the load fails before it makes an object, and the shared
    // path below returns null for the same reason.
    EXPECT_FALSE(scene->Load(0x21000099));
    EXPECT_TRUE(scene->GetObjects().empty());
    scene->Release();
    EXPECT_EQ(GetOrCreateUIScene(0x21000099), nullptr);
}

TEST_F(UISceneTest, roleZeroFindsNothing)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->FindObjectByName("Lamp"), nullptr);
    // The world has no role for Lamp and answers 0. Zero stands for no role, so a search for it
    // must not return the lamp although the numbers are equal.
    EXPECT_EQ(scene->FindObjectByName("Lamp")->GetRole(), 0);
    EXPECT_EQ(scene->FindObjectByRole(0), nullptr);
}

TEST_F(UISceneTest, aPickQueryIsAnsweredByTheNextRender)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    // The double's Gather ignores the rectangle and returns this list whole, so the filtering is
    // the scene's own: a query for 1 keeps 0x42 and 0x44 and drops 0x43, whose first value is 4.
    world.gathered = {{1, 0x42}, {4, 0x43}, {1, 0x44}};
    scene->SetPickQuery({1, 2, 3, 4}, 1);
    // Setting a query only stores it; the answer needs a render.
    EXPECT_TRUE(scene->GetPicked().empty());
    UISceneRenderArgs args;
    args.cameraRole = 5;
    scene->Render(args);
    ASSERT_EQ(world.renders.size(), 1u);
    EXPECT_EQ(scene->GetPicked(), (std::vector<InstanceID>{0x42, 0x44}));
    // With the list empty, a second gather would wipe the result. Two ids still being there shows
    // that the first render used the query up.
    world.gathered.clear();
    scene->Render(args);
    EXPECT_EQ(scene->GetPicked().size(), 2u) << "answered once per query";
    // A query of zeros clears the old answer at once, with no render in between.
    scene->SetPickQuery({0, 0, 0, 0}, 0);
    EXPECT_TRUE(scene->GetPicked().empty());
}

TEST_F(UISceneTest, renderNeedsACameraAtTheRoleAndHonoursTheFogOverride)
{
    // Changed in the cached description before the scene is made from it, so the load already sees
    // the override.
    static_cast<UISceneDesc*>(cache.objects[kScene])->fogOverride = true;
    static_cast<UISceneDesc*>(cache.objects[kScene])->fogStart = 3.0f;
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    UISceneRenderArgs args;
    args.cameraRole = 6; // the entity, not a camera
    scene->Render(args);
    EXPECT_TRUE(world.renders.empty());
    args.cameraRole = 5;
    args.full = true;
    // In order these become rim light, deshade, fade value, fade scale and post value. The third
    // is multiplied by the bloom, which is 1.0 here, so 0.5 stays 0.5.
    args.values = {0.1f, 0.2f, 0.5f, 0.7f, 0.9f};
    scene->Render(args);
    ASSERT_EQ(world.renders.size(), 1u);
    const UISceneRenderParams& p = world.renders[0];
    EXPECT_TRUE(p.fog);
    EXPECT_FLOAT_EQ(p.fogStart, 3.0f);
    EXPECT_FLOAT_EQ(p.rimLight, 0.1f);
    EXPECT_FLOAT_EQ(p.deshade, 0.2f);
    EXPECT_TRUE(p.fade);
    EXPECT_FLOAT_EQ(p.fadeValue, 0.5f) << "bloom 1.0 × f3";
    EXPECT_FLOAT_EQ(p.fadeScale, 0.7f);
    EXPECT_FLOAT_EQ(p.postValue, 0.9f);
    EXPECT_FALSE(p.shadows);
}

// Every render of a scene, also one that finds no camera, is bracketed by the world's scene
// render state; the light passes shadow the scene on a multi-pass device of class 2 and up.
TEST_F(UISceneTest, eachRenderIsBracketedAndTheShadowPassesFollowTheDevicesClass)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    UISceneRenderArgs args;
    args.cameraRole = 6; // no camera there
    scene->Render(args);
    // The closing call comes even when the render gives up for want of a camera, so the pair stays
    // balanced.
    EXPECT_EQ(world.brackets, (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(world.renders.empty());
    args.cameraRole = 5;
    args.full = true;
    scene->Render(args);
    EXPECT_EQ(world.brackets, (std::vector<std::string>{"begin", "end", "begin full", "end"}));
    ASSERT_EQ(world.renders.size(), 1u);
    EXPECT_FALSE(world.renders[0].shadowPasses) << "no device";
    {
        // Lives only in this block: the cases run with a device, while the renders above ran
        // without one.
        rendertest::PlainDevice device;
        // Each row after the first fails one condition: class 1 is below 2 although multi-pass is
        // on, and class 6 is high enough but multi-pass is off.
        const struct {
            std::uint32_t hardwareClass;
            bool multiPass;
            bool shadowPasses;
        } cases[] = {{2, true, true}, {1, true, false}, {6, false, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.hardwareClass);
            device.Features().hardwareClass = c.hardwareClass;
            RenderOptions().MultiPassLighting = c.multiPass;
            scene->Render(args);
            EXPECT_EQ(world.renders.back().shadowPasses, c.shadowPasses);
            EXPECT_EQ(world.renders.back().excludeFlag200FromKeyShadows, c.shadowPasses);
        }
        // The options outlive this test, so multi-pass goes back on for the tests that follow.
        RenderOptions().MultiPassLighting = true;
    }
}

// Shadows need the request, the device, the stencil option and no dial-back; the marked objects
// come first only when multi-pass lighting and the world manager allow shadows as well.
TEST_F(UISceneTest, shadowsAndTheMarkedFirstOrderFollowTheRequestDeviceAndWorld)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    const struct {
        // Inputs in the order of the rows. Rows two and three withdraw the world's consent and
        // multi-pass: shadows stay but the marked-first order goes. Rows four to six drop the
        // request, drop the device and dial back, and each of them loses both results.
        bool requested, device, dialBack, multiPass, world;
        bool shadows, markedFirst;
    } cases[] = {
        {true, true, false, true, true, true, true},    {true, true, false, true, false, true, false},
        {true, true, false, false, true, true, false},  {false, true, false, true, true, false, false},
        {true, false, false, true, true, false, false}, {true, true, true, true, true, false, false},
    };
    UISceneRenderArgs args;
    args.cameraRole = 5;
    args.shadowColour = {0.1f, 0.2f, 0.3f, 0.4f};
    for (const auto& c : cases) {
        // Prints the five inputs as digits, 11011 for the first row, so that a failure names its
        // row.
        SCOPED_TRACE(testing::Message() << c.requested << c.device << c.dialBack << c.multiPass << c.world);
        args.shadows = c.requested;
        world.shadowsAvailable = c.device;
        world.worldShadows = c.world;
        RenderOptions().DialBackGraphics = c.dialBack;
        RenderOptions().MultiPassLighting = c.multiPass;
        scene->Render(args);
        ASSERT_FALSE(world.renders.empty());
        EXPECT_EQ(world.renders.back().shadows, c.shadows);
        EXPECT_EQ(world.renders.back().markedFirst, c.markedFirst);
        // The colour is compared only when shadows are on; nothing is expected of it otherwise.
        if (c.shadows) {
            EXPECT_FLOAT_EQ(world.renders.back().shadowColour[2], 0.3f);
        }
    }
    RenderOptions().DialBackGraphics = false;
    RenderOptions().MultiPassLighting = true;
}

TEST_F(UISceneTest, anEntityRemovedByTheEntityServiceLeavesTheScene)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    UISceneObject* hero = scene->FindObjectByName("Hero");
    ASSERT_NE(hero, nullptr);
    // The scene passes the port to ForgetEntity, which counts the call and deletes the port, so
    // both counters below reach 1.
    scene->OnEntityRemoved(hero->GetInstanceID());
    EXPECT_EQ(scene->GetObjects().size(), 2u);
    EXPECT_EQ(world.entitiesForgotten, 1) << "not handed back: the service is removing it";
    EXPECT_EQ(world.entitiesGone, 1) << "its port is freed all the same";
}

TEST_F(UISceneTest, objectsGlideToATargetFrameOverTheirDuration)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    UISceneObject* lamp = scene->FindObjectByName("Lamp");
    Frame target;
    target.origin = Vec3(10, 0, 0);
    // A duration of 0 skips the glide: frame and light position change within the call.
    lamp->MoveTo(target, 0.0);
    EXPECT_FALSE(lamp->IsAnimating());
    EXPECT_EQ(lamp->GetFrame().origin, Vec3(10, 0, 0));
    EXPECT_EQ(static_cast<WorldDouble::Light*>(lamp->AsLight()->GetLight())->position, Vec3(10, 0, 0))
        << "the light follows its frame";
    target.origin = Vec3(20, 0, 0);
    lamp->MoveTo(target, 2.0);
    EXPECT_TRUE(lamp->IsAnimating());
    // The glide runs from x 10 to x 20 in 2 seconds of the world's clock and moves only when
    // UpdateUIScenes is called. After 1 second it is halfway, at 15. After 2.1 seconds it must
    // rest on exactly 20, where running on in a straight line would give 20.5.
    world.now += 1.0;
    UpdateUIScenes();
    EXPECT_NEAR(lamp->GetFrame().origin.x, 15.0f, 1e-4);
    world.now += 1.1;
    UpdateUIScenes();
    EXPECT_EQ(lamp->GetFrame().origin, Vec3(20, 0, 0));
    EXPECT_FALSE(lamp->IsAnimating());
}

TEST_F(UISceneTest, removingAndClearingHandEntitiesBack)
{
    UIScene* scene = GetOrCreateUIScene(kScene);
    ASSERT_NE(scene, nullptr);
    UISceneObject* hero = scene->FindObjectByName("Hero");
    // Removal clears the owner and hands the object to the caller, so the test has to delete it;
    // deleting it frees its entity port.
    EXPECT_EQ(scene->RemoveObject(hero), hero);
    EXPECT_EQ(hero->GetOwner(), nullptr);
    // The object has already left, so null comes back and the render scene is not asked a second
    // time: removals stays 1.
    EXPECT_EQ(scene->RemoveObject(hero), nullptr);
    EXPECT_EQ(world.removals, 1);
    delete hero;
    EXPECT_EQ(world.entitiesGone, 1);
    // The scene takes over this port and frees it in Clear, which makes it the second entity gone.
    // Until then it is found by the 0x99 that the port reports.
    auto* made = new WorldDouble::Entity(world, 0x99);
    EXPECT_TRUE(scene->CreateEntityObject(made, Frame()));
    EXPECT_EQ(scene->FindObjectByInstanceID(0x99)->GetKind(), UISceneObject::kKindEntity);
    EXPECT_FALSE(scene->CreateEntityObject(nullptr, Frame()));
    scene->Clear();
    EXPECT_TRUE(scene->GetObjects().empty());
    EXPECT_EQ(world.entitiesGone, 2);
}

} // namespace
