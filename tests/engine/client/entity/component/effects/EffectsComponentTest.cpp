// The effects component on an entity with a model setup (one holding location, one bone type)
// and a render component: particle systems from the factory placed on the entity, and lights
// that fade in, hold and fade out.
#include <gtest/gtest.h>

#include <vector>

#include "core/time/Clock.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/effects/EffectsEntityWorld.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

namespace effects_component_test {

// Fixture tests share one entity drawn at (5, 6, 7) with its holding location 1.5 higher, so the
// expected positions are sums from those numbers. A test calls the component directly, or runs
// UpdateEntityEffects to play one frame. Time is passed as an argument or set in the global
// FrameTimeSeconds, so fades and purges are stepped without waiting. Scenes and decal tables reach
// the component through getters that a test installs, and that test must clear the getter again
// before its scene or table goes.
constexpr DID kSetup = 0x02000101;
constexpr std::uint32_t kHolding = 40, kBoneType = 900;
constexpr std::uint32_t kSystem = 0x39000020;

class EffectsWorld : public effectstest::EffectsEntityWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        SkeletonDesc* setup = nullptr;
        BuildEntity(kSetup, kHolding, 1.5f, setup);
        // A failed ASSERT inside BuildEntity returns from that helper alone. The null setup is how
        // the failure shows here, and it keeps the next line from writing through it.
        ASSERT_NE(nullptr, setup);
        *setup->boneMap.FindOrInsert(kBoneType) = 1;

        // The registries are global, so they are emptied before this test's description source is
        // plugged in; otherwise counts such as an empty system list would depend on earlier tests.
        ResetParticleRegistries();
        GetParticleFactory().SetDescriptionSource(&descriptions);
        // One description with a single emitter is enough for the factory to build kSystem. The
        // requests in these tests use this id.
        descriptions.Add(kSystem).Emitters.resize(1);
    }
    void TearDown() override
    {
        // Effects go first, while the entity, its render component and the factory still exist;
        // ReleaseEntity leaves this step to its caller.
        effects->RemoveAllEffects();
        GetParticleFactory().Shutdown();
        // The source is a member of the fixture and dies with it, so the factory must not keep the
        // pointer.
        GetParticleFactory().SetDescriptionSource(nullptr);
        ReleaseEntity();
        ResetParticleRegistries();
        // Tests move this global clock forward. Without the reset the next one would start its
        // fades and purges at a late time.
        FrameTimeSeconds = 0.0;
        ComponentWorld::TearDown();
    }

    particletest::TestDescriptions descriptions;
};

TEST_F(EffectsWorld, answersItsInterfacesAndIsTypeFour)
{
    EXPECT_EQ(4u, effects->GetComponentType());
    EXPECT_EQ(EffectsComponent::ClassId, *effects->GetClassID());
    void* out = nullptr;
    ASSERT_EQ(S_OK, effects->QueryInterface(EffectsComponent::InterfaceId, &out));
    // QueryInterface handed out a reference of its own, which is given back here; the fixture's
    // reference keeps the component alive.
    static_cast<EntityComponent*>(out)->Release();
    EXPECT_NE(nullptr, dynamic_cast<RenderEffectsPort*>(entity.GetComponent(4)));
    EXPECT_TRUE(EffectsComponentRef(&entity));
}

TEST_F(EffectsWorld, particleSystemsAreShownAtTheirPointOrRefusedWithAReport)
{
    componenttest::ReportCapture reports;
    struct Case {
        const char* name;
        // With both left empty the offset is taken in the entity's own frame. A case sets at most
        // one of the two.
        std::optional<std::uint32_t> bone, holding;
        bool shown;
        const char* report;
    };
    const Case cases[] = {
        {"offset in the entity frame", {}, {}, true, nullptr},
        {"holding location", {}, kHolding, true, nullptr},
        {"bone type", kBoneType, {}, true, nullptr},
        {"missing bone type", kBoneType + 1, {}, false, "has specified a bone type \"\" (0x00000385)"},
        {"missing holding location", {}, kHolding + 1, false, "has no such holding location"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's system, so that the size check below counts this case alone.
        effects->RemoveAllEffects();
        ParticleAttachDesc desc;
        desc.system = kSystem;
        desc.boneType = c.bone;
        desc.holdingLocation = c.holding;
        desc.offset = Vec3{1.0f, 0.0f, 0.0f};
        const std::uint32_t id = effects->RequestParticleSystem(desc);
        // A refused request gets a real id too, and that id is then found at the end of the
        // finished list.
        EXPECT_NE(EffectsComponent::kNoRequest, id) << c.name;
        // The source answers at once here, so the request is already settled when the call
        // returns, whether shown or refused.
        EXPECT_TRUE(effects->PendingRequests().empty()) << c.name;
        ASSERT_EQ(c.shown ? 1u : 0u, effects->Particles().size()) << c.name;
        if (c.report != nullptr) {
            EXPECT_TRUE(reports.Has(c.report)) << c.name;
            EXPECT_EQ(id, effects->FinishedRequests().back()) << c.name;
        }
    }
    // The offset case placed in the entity's frame, then drawn there once per frame.
    effects->RemoveAllEffects();
    ParticleAttachDesc plain;
    plain.system = kSystem;
    plain.offset = Vec3{1.0f, 0.0f, 0.0f};
    effects->RequestParticleSystem(plain);
    ASSERT_TRUE(UpdateEntityEffects(*render));
    const ParticleSystemHandle* handle = effects->Particles().front().handle;
    // The entity's x of 5 plus the offset of 1 gives 6.
    EXPECT_NEAR(6.0f, handle->current.frame.origin.x, 1e-4f);
    auto* system = static_cast<PSDescParticleSystem*>(handle->system);
    // One placement and one tick for one frame update: a second of either would advance or move
    // the system twice in a frame.
    EXPECT_EQ(1u, system->placements.size());
    EXPECT_EQ(1u, system->ticks);
}

TEST_F(EffectsWorld, aRequestRemovedBeforeItsSystemArrivesCountsAsFinished)
{
    // Deferred descriptions are held back until Complete(), which leaves the request pending and
    // opens the gap in which it can be removed.
    descriptions.deferred = true;
    ParticleAttachDesc desc;
    desc.system = kSystem;
    const std::uint32_t id = effects->RequestParticleSystem(desc);
    EXPECT_EQ(1u, effects->PendingRequests().size());
    effects->RemoveParticleSystem(id, true);
    descriptions.Complete();
    EXPECT_TRUE(effects->Particles().empty());
    // Exactly one entry: the removal and the late delivery must not both record the same request
    // as finished.
    ASSERT_EQ(1u, effects->FinishedRequests().size());
    EXPECT_EQ(id, effects->FinishedRequests()[0]);
    EXPECT_TRUE(GetParticleRegistry().systems.empty()) << "the late system went with its handle";
}

TEST_F(EffectsWorld, aSystemsKeyEventsReachTheRequestsListenerOnTheNextUpdate)
{
    // Set before the system arrives: the listener waits for the delivery.
    descriptions.deferred = true;
    ParticleAttachDesc desc;
    desc.system = kSystem;
    const std::uint32_t id = effects->RequestParticleSystem(desc);
    std::vector<std::size_t> heard;
    // Accepted while the request is still pending; the listener is kept with the request and put
    // on the system at delivery, as the listener count shows below.
    ASSERT_TRUE(effects->SetParticleEventListener(id, [&heard](std::size_t data) { heard.push_back(data); }));
    EXPECT_FALSE(effects->SetParticleEventListener(id + 100, [](std::size_t) {})) << "not a request of this one";
    descriptions.Complete();
    ASSERT_EQ(1u, effects->Particles().size());
    ParticleSystemHandle* handle = effects->Particles().front().handle;
    ParticleSystem* system = handle->system;
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(1u, system->EventListenerCount());

    // The counter is shared beyond this component, so the test compares against its value
    // beforehand instead of a fixed number.
    const std::uint64_t before = GetEffectsComponentCounts().particleEvents;
    // The event is queued here and handed to the listener by the component's Update, so a listener
    // never runs inside the particle system's own advance.
    ParticleSystem::OnKeyEvent(system, 0x40);
    EXPECT_TRUE(heard.empty()) << "not in the middle of the system's advance";
    effects->Update(0.0f);
    EXPECT_EQ(std::vector<std::size_t>{0x40}, heard);
    EXPECT_EQ(before + 1, GetEffectsComponentCounts().particleEvents);

    // An event queued before the listener went is not heard.
    ParticleSystem::OnKeyEvent(system, 0x80);
    // An empty function takes the listener off. The queued 0x80 is then dropped at the next
    // update, so heard still holds just the 0x40.
    ASSERT_TRUE(effects->SetParticleEventListener(id, {}));
    EXPECT_EQ(0u, system->EventListenerCount());
    effects->Update(0.0f);
    EXPECT_EQ(1u, heard.size());

    // Set again on an attached system, then the request's removal takes it off the system.
    ASSERT_TRUE(effects->SetParticleEventListener(id, [&heard](std::size_t data) { heard.push_back(data); }));
    EXPECT_EQ(1u, system->EventListenerCount());
    // The extra reference keeps the system alive past the request's removal, so that its listener
    // count can still be read and a late event sent to it.
    system->AddRef();
    effects->RemoveParticleSystem(id, false);
    EXPECT_EQ(0u, system->EventListenerCount());
    ParticleSystem::OnKeyEvent(system, 0xC0);
    effects->Update(0.0f);
    EXPECT_EQ(1u, heard.size());
    system->Release();
}

TEST_F(EffectsWorld, lightsFadeInHoldAndFadeOut)
{
    // A time in seconds after the light's start, and the share of full brightness expected then.
    struct Point {
        double at;
        float intensity;
    };
    // Duration 10, fade 1, start at 100. Half a second in gives 0.5 / 1 = 0.5, and at 9.5 the
    // remaining half second gives 0.5 again. The start of 100 shows that the elapsed time counts,
    // not the clock's value.
    for (const Point& p : {Point{0.0, 0.0f}, Point{0.5, 0.5f}, Point{1.0, 1.0f}, Point{5.0, 1.0f}, Point{9.0, 1.0f},
                           Point{9.5, 0.5f}, Point{10.0, 0.0f}})
        EXPECT_NEAR(p.intensity, EffectsComponent::LightIntensity(10.0f, 1.0f, 100.0, 100.0 + p.at), 1e-5f) << p.at;
    // Unlimited: fades in, then holds; no fade: full at once.
    EXPECT_NEAR(0.5f, EffectsComponent::LightIntensity(0.0f, 0.5f, 0.0, 0.25), 1e-5f);
    // A duration of 0 means no end, so no fade-out begins even after 1000 seconds.
    EXPECT_EQ(1.0f, EffectsComponent::LightIntensity(0.0f, 0.5f, 0.0, 1000.0));
    // A fade time of 0 must give full brightness at the very start instead of dividing by zero.
    EXPECT_EQ(1.0f, EffectsComponent::LightIntensity(0.0f, 0.0f, 0.0, 0.0));
}

TEST_F(EffectsWorld, aLightIsFilledAgainFromANewDescription)
{
    EffectLightDesc desc;
    desc.range = 5.0f;
    const std::uint32_t id = effects->AddLight(desc);
    ASSERT_EQ(1u, effects->Lights().size());
    EXPECT_FLOAT_EQ(5.0f, effects->Lights()[0].light->range);
    desc.range = 12.0f;
    desc.colour = {0.5f, 0.25f, 1.0f, 1.0f};
    // The light keeps its id and its place in the list; the new range and colour are written into
    // it.
    EXPECT_TRUE(effects->UpdateLight(id, desc));
    EXPECT_FLOAT_EQ(12.0f, effects->Lights()[0].light->range);
    EXPECT_FLOAT_EQ(0.25f, effects->Lights()[0].light->diffuse[1]);
    // One light was added, so the next id belongs to none and the update is refused.
    EXPECT_FALSE(effects->UpdateLight(id + 1, desc));
}

TEST_F(EffectsWorld, purgesAtLeastTwoSecondsApartRemoveEndedAndStoppedLights)
{
    // Set before the lights are added, so that their start times and the first purge fall on the
    // same clock.
    FrameTimeSeconds = 10.0;
    EffectLightDesc forever;
    EffectLightDesc fading;
    fading.fadeTime = 0.5f;
    const std::uint32_t kept = effects->AddLight(forever);
    const std::uint32_t stopped = effects->AddLight(fading);
    EXPECT_NE(kept, stopped);
    ASSERT_TRUE(UpdateEntityEffects(*render));
    const LightSource* light = effects->Lights()[0].light;
    EXPECT_EQ(5.0f, light->GetPosition().frame.origin.x);
    // Stopping starts the 0.5 s fade at time 10, so the light has ended by 10.5 but stays listed
    // until a purge that is due.
    effects->StopLight(stopped);
    EXPECT_EQ(2u, effects->Lights().size()) << "a fading light stays until its fade ends";
    // The frame's update purged at 10 s, so the next purge comes 2 s later, not at 10.6 s.
    effects->Purge(10.6);
    EXPECT_EQ(2u, effects->Lights().size());
    // 2.1 s after the purge at 10, so this one runs. The refused call at 10.6 did not restart the
    // wait; had it done so, 12.1 would be just 1.5 s later and refused as well.
    effects->Purge(12.1);
    EXPECT_EQ(1u, effects->Lights().size());
    FrameTimeSeconds = 12.1;
    // This light ends by itself, without StopLight, and must be dropped by the same purge.
    fading.duration = 0.1f;
    effects->AddLight(fading);
    // Only 0.9 s after the last purge that ran, so the ended light is still listed. At 14.2 the
    // gap is 2.1 s and it goes, while the unlimited light remains.
    effects->Purge(13.0);
    EXPECT_EQ(2u, effects->Lights().size());
    effects->Purge(14.2);
    ASSERT_EQ(1u, effects->Lights().size());
    EXPECT_EQ(kept, effects->Lights()[0].id);
}

TEST_F(EffectsWorld, streaksFollowTheEntityAndGoWithIt)
{
    StreakEffectManager& manager = GetStreakEffectManager();
    // The manager is shared, so the counts are checked relative to what it held before.
    const std::size_t before = manager.Count();
    StreakEffect* streak = effects->StartStreak(StreakParams{});
    ASSERT_NE(nullptr, streak);
    EXPECT_TRUE(streak->IsEmitting());
    EXPECT_EQ(before + 1, manager.Count());
    // The order matters: the entity's update gives the streak its placement, and the manager's
    // update then samples points from it.
    ASSERT_TRUE(UpdateEntityEffects(*render));
    manager.Update();
    ASSERT_FALSE(streak->StripPoints().empty());
    EXPECT_FLOAT_EQ(0.0f, streak->StripPoints().back().start.x) << "sampled at the entity, the first placement";
    // not held by a parent: the streak trails the entity's frame and samples no bone
    EXPECT_EQ(0u, effects->StreakSamplesTaken());
    effects->StartStreak(StreakParams{});
    effects->StopStreak(streak);
    EXPECT_EQ(1u, effects->Streaks().size());
    effects->RemoveAllEffects();
    // Neither the stopped streak nor the running one is left in the manager.
    EXPECT_EQ(before, manager.Count());
}

TEST_F(EffectsWorld, pausingStreaksReachesTheNamedAttachedChildOrEveryChild)
{
    // The three ids must differ, since PauseStreaks picks the named child by its instance id.
    entity.instanceID = 0x0300000000000010ull;
    WorldEntity held, other;
    held.instanceID = 0x0300000000000011ull;
    other.instanceID = 0x0300000000000012ull;
    EffectsComponent* childEffects[2] = {};
    WorldEntity* children[2] = {&held, &other};
    for (WorldEntity* e : {&entity, &held, &other}) {
        auto* h = new HierarchyComponent();
        e->AttachComponent(h);
        // Drops the creator's reference; the entity holds its own from AttachComponent and keeps
        // the hierarchy alive.
        h->Release();
    }
    // Each child gets its own effects component. The reference from creation is kept in
    // childEffects and released at the end of the test.
    for (int i = 0; i < 2; ++i) {
        EntityConstructionRequest request;
        EntityComponent* made = nullptr;
        ASSERT_EQ(S_OK, CreateClientEffectsComponent(request, &made));
        childEffects[i] = static_cast<EffectsComponent*>(made);
        children[i]->AttachComponent(made);
        childEffects[i]->SetEntity(children[i]);
        ASSERT_TRUE(AttachChild(&entity, children[i], kAttachModeAlternateA, nullptr));
    }
    StreakEffect* own = effects->StartStreak(StreakParams{});
    StreakEffect* heldStreak = childEffects[0]->StartStreak(StreakParams{});
    StreakEffect* otherStreak = childEffects[1]->StartStreak(StreakParams{});
    ASSERT_TRUE(own != nullptr && heldStreak != nullptr && otherStreak != nullptr);

    // A named child: only its streaks pause, not the entity's own nor its sibling's.
    effects->PauseStreaks(true, 1.0, held.instanceID);
    EXPECT_FALSE(own->paused);
    EXPECT_TRUE(heldStreak->paused);
    EXPECT_FALSE(otherStreak->paused);
    // No child named: the entity's own and every child's.
    effects->PauseStreaks(true, 2.0);
    EXPECT_TRUE(own->paused && heldStreak->paused && otherStreak->paused);
    effects->PauseStreaks(false, 3.0);
    EXPECT_FALSE(own->paused || heldStreak->paused || otherStreak->paused);

    // The children are locals and die before the fixture's entity, so the parent must let go of
    // them first. Their effects are then removed while each component still has its entity.
    if (HierarchyComponent* h = GetHierarchyComponent(&entity)) h->DetachAllChildren();
    for (int i = 0; i < 2; ++i) {
        childEffects[i]->RemoveAllEffects();
        children[i]->DetachAllComponents();
        childEffects[i]->Release();
    }
    entity.DetachComponent(kComponentHierarchy);
}

// The getter lambda captures nothing, so it reaches the test's local table through this global.
DecalVolumeTable* g_table = nullptr;

TEST_F(EffectsWorld, decalsHangFlatAtTheirPointAndGoWithTheTable)
{
    EffectDecalDesc desc;
    // AddDecal takes the volume over, even when it refuses the decal. That is why a new one is
    // made before each call.
    desc.volume = new DecalVolume();
    EXPECT_EQ(0u, effects->AddDecal(desc)) << "no table: refused (and the volume freed)";
    DecalVolumeTable table;
    g_table = &table;
    SetEffectsDecalTable([] { return g_table; });
    struct Case {
        const char* name;
        std::uint32_t holding;
        float heading;
        Vec3 origin;
        // Where the frame's local x axis points in the world.
        Vec3 firstAxis;
    };
    constexpr float kQuarter = 1.5707963f;
    // The origin is (5, 6, 7) plus 1.5 for the holding location and the offset of 1 along x: (6,
    // 6, 8.5). The quarter turn moves the first axis from +y to -x and leaves the origin alone, so
    // the heading spins the decal in place and does not swing its offset.
    for (const Case& c : {Case{"holding location", kHolding, 0.0f, {6.0f, 6.0f, 8.5f}, {0.0f, 1.0f, 0.0f}},
                          Case{"turned a quarter", kHolding, kQuarter, {6.0f, 6.0f, 8.5f}, {-1.0f, 0.0f, 0.0f}}}) {
        Position frame;
        ASSERT_TRUE(
            effects->ComputeAttachFrame(*render, 0, c.holding, Vec3{}, false, Vec3{1.0f, 0.0f, 0.0f}, c.heading, frame))
            << c.name;
        const Vec3 o = frame.frame.origin;
        EXPECT_NEAR(c.origin.x, o.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.origin.y, o.y, 1e-4f) << c.name;
        EXPECT_NEAR(c.origin.z, o.z, 1e-4f) << c.name;
        const Vec3 x = frame.frame.LocalToGlobalVector(Vec3{1.0f, 0.0f, 0.0f});
        const Vec3 y = frame.frame.LocalToGlobalVector(Vec3{0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(c.firstAxis.x, x.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.firstAxis.y, x.y, 1e-4f) << c.name;
        EXPECT_NEAR(-1.0f, y.z, 1e-4f) << c.name << ": the second axis points down";
    }
    Position unused;
    // An unknown holding location makes the computation fail; AddDecal answers that failure by
    // falling back to the entity's position.
    EXPECT_FALSE(effects->ComputeAttachFrame(*render, 0, kHolding + 1, Vec3{}, false, Vec3{}, 0.0f, unused));

    // placed by the attach frame, or at the entity when the point is missing
    desc.holdingLocation = kHolding;
    desc.volume = new DecalVolume();
    // The three stages add up to 0.3 s, well within the one second the clock is moved below.
    desc.fadeIn = desc.hold = desc.fadeOut = 0.1f;
    const std::uint32_t placed = effects->AddDecal(desc);
    ASSERT_NE(0u, placed);
    DecalVolume* volume = effects->GetDecal(placed);
    ASSERT_NE(nullptr, volume);
    EXPECT_NEAR(8.5f, volume->position.frame.origin.z, 1e-4f);
    desc.holdingLocation = kHolding + 1;
    desc.volume = new DecalVolume();
    // The same short times are still set in desc, yet this decal survives the update at 1.0
    // because it is persistent.
    desc.persistent = true;
    const std::uint32_t atEntity = effects->AddDecal(desc);
    ASSERT_NE(nullptr, effects->GetDecal(atEntity));
    // The entity's own z of 7, without the 1.5 of the holding location that was not found.
    EXPECT_NEAR(7.0f, effects->GetDecal(atEntity)->position.frame.origin.z, 1e-4f);
    EXPECT_EQ(2u, effects->Decals().size());
    // the fading one ends in the table; the frame update leaves its record alone and the purge drops it
    table.Update(0.0);
    FrameTimeSeconds = 1.0; // the fade runs on the frame clock
    table.Update(1.0);
    EXPECT_EQ(nullptr, effects->GetDecal(placed));
    ASSERT_TRUE(UpdateEntityEffects(*render));
    // The frame update ran at 1.0, so a purge at 10.0 is past the two second gap and may drop the
    // record.
    effects->Purge(10.0);
    ASSERT_EQ(1u, effects->Decals().size());
    EXPECT_EQ(atEntity, effects->Decals()[0].id);
    effects->RefreshDecalRenderObjects();
    // the entity's end takes the rest out of the table
    effects->RemoveAllEffects();
    EXPECT_EQ(0u, table.Count());
    EXPECT_TRUE(effects->Decals().empty());
    // The table is a local and TearDown still removes effects after it is gone, so the component
    // must have no way back to it.
    SetEffectsDecalTable(nullptr);
    g_table = nullptr;
}

// Shared by the scene tests for the same reason as g_table: their getters capture nothing. Each
// creates a scene, then releases it and sets this back to null.
Scene* g_scene = nullptr;

TEST_F(EffectsWorld, lightsBecomeLightObjectsOfTheSceneTheEntityIsIn)
{
    RegisterSceneObjectKinds();
    ASSERT_EQ(S_OK, Scene::Create(g_scene));
    SetRenderComponentScene([] { return g_scene; });
    // Taken before the entity enters, so every later count can be read as this plus the entity and
    // its lights.
    const std::uint32_t before = g_scene->ObjectCount();
    EffectLightDesc plain;
    plain.offset = Vec3{1.0f, 0.0f, 0.0f};
    EffectLightDesc still;
    still.isStatic = true;
    effects->AddLight(plain);
    effects->AddLight(still);
    EXPECT_EQ(nullptr, effects->Lights()[0].light->sceneEntry) << "out of the scene until the entity enters it";

    // Putting the entity's render object into the scene also brings in the lights that were added
    // while it was outside.
    ASSERT_TRUE(render->CreateRenderObject(*g_scene));
    ASSERT_EQ(2u, effects->Lights().size());
    for (const EffectsComponent::LightAttachment& l : effects->Lights()) {
        SceneObject* object = l.light->sceneEntry;
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(SceneObject::KindLight, object->kind);
        EXPECT_EQ(g_scene, object->scene);
        // The low two bits are 2 for this entity, which has no physics component; an immobile one
        // gives 3.
        EXPECT_EQ(2u, object->flags & 3u) << "a moving entity's light";
        EXPECT_EQ(l.desc.isStatic, static_cast<LightSceneObject*>(object)->keepStill);
    }
    // the point: the entity's frame plus the offset; the cell goes with the world position only
    const LightSource& placed = *effects->Lights()[0].light;
    // 5 from the entity plus the light's offset of 1.
    EXPECT_FLOAT_EQ(6.0f, placed.GetPosition().frame.origin.x);
    EXPECT_FLOAT_EQ(0.0f, placed.worldPosition.frame.origin.x);
    EXPECT_EQ(10, placed.GetPosition().blockX);
    const std::uint32_t inScene = g_scene->ObjectCount();
    EXPECT_EQ(before + 3, inScene) << "the entity and its two lights";

    // added while in the scene: at once; stopped without a fade: out at once
    const std::uint32_t third = effects->AddLight(plain);
    EXPECT_EQ(inScene + 1, g_scene->ObjectCount());
    effects->StopLight(third);
    EXPECT_EQ(inScene, g_scene->ObjectCount());

    // leaving the scene takes the lights along; entering again brings them back, once
    render->DetachRenderObject();
    EXPECT_EQ(before, g_scene->ObjectCount());
    EXPECT_EQ(nullptr, effects->Lights()[0].light->sceneEntry);
    ASSERT_TRUE(render->CreateRenderObject(*g_scene));
    EXPECT_EQ(inScene, g_scene->ObjectCount());
    // Entering a second time must leave lights that are already in the scene alone; adding them
    // again would raise the count.
    effects->AddToScene(false, render->GetPosition(), render->GetFinalScale());
    EXPECT_EQ(inScene, g_scene->ObjectCount());

    effects->RemoveAllEffects();
    // The lights are gone and the entity's own render object remains, hence one more than at the
    // start.
    EXPECT_EQ(before + 1, g_scene->ObjectCount());
    render->DetachRenderObject();
    SetRenderComponentScene(nullptr);
    // Released last, after the entity has left the scene and the getter can no longer hand it out.
    g_scene->Release();
    g_scene = nullptr;
}

TEST_F(EffectsWorld, anImmobileEntitysLightsAndSystemsTakeTheStillMode)
{
    RegisterSceneObjectKinds();
    ASSERT_EQ(S_OK, Scene::Create(g_scene));
    SetRenderComponentScene([] { return g_scene; });
    // Attached before the entity enters the scene, so its lights and systems are created in the
    // still mode.
    auto* physics = new PhysicsComponent(kPhysicsKindImmobile);
    entity.AttachComponent(physics);
    effects->AddLight(EffectLightDesc{});
    ParticleAttachDesc desc;
    desc.system = kSystem;
    effects->RequestParticleSystem(desc);
    ASSERT_EQ(1u, effects->Particles().size());
    ASSERT_TRUE(render->CreateRenderObject(*g_scene));
    ASSERT_NE(nullptr, effects->Lights()[0].light->sceneEntry);
    EXPECT_EQ(3u, effects->Lights()[0].light->sceneEntry->flags & 3u);
    ParticleSystemHandle* handle = effects->Particles()[0].handle;
    ASSERT_NE(nullptr, handle->node);
    EXPECT_EQ(g_scene, handle->node->GetScene());
    const std::uint32_t inScene = g_scene->ObjectCount();
    // a removed system takes its particle object along
    effects->RemoveParticleSystem(effects->Particles()[0].requestId, false);
    EXPECT_EQ(inScene - 1, g_scene->ObjectCount());
    effects->RemoveAllEffects();
    render->DetachRenderObject();
    entity.DetachComponent(kComponentPhysics);
    physics->Release();
    SetRenderComponentScene(nullptr);
    g_scene->Release();
    g_scene = nullptr;
}

} // namespace effects_component_test

namespace effects_component_test {

// Counts what the skeleton view draws. Lines are summed over the calls, while a triangle list
// counts once however many triangles it has, so a sphere adds one.
class SkeletonSink final : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t primitiveType, std::uint32_t primitiveCount, const DebugVertex*,
              std::uint32_t) override
    {
        if (primitiveType == 2) lines += primitiveCount;
        if (primitiveType == 4) ++triangleLists;
        return true;
    }
    std::uint32_t lines = 0;
    std::uint32_t triangleLists = 0;
};

TEST_F(EffectsWorld, theSkeletonIsDrawnAsBoneLinesRootSpheresAndTheCycleAxes)
{
    SkeletonSink sink;
    SetDebugDrawSink(&sink);
    EXPECT_FALSE(effects->DrawSkeleton()) << "no animation component";
    auto* animation = new CAnimationComponent();
    ASSERT_TRUE(entity.AttachComponent(animation));
    animation->SetEntity(&entity);
    ASSERT_TRUE(animation->SetSetup(kSetup));
    // BuildEntity makes its setup with two parts, and these are the two bones.
    ASSERT_EQ(2u, animation->GetBoneCount());
    // Zeroes the counters, so that the checks below see a single drawing.
    sink = SkeletonSink{};
    EXPECT_TRUE(effects->DrawSkeleton());
    // bone 1 hangs on bone 0: one line list of two lines (the root's degenerate), three axis
    // lines, and one sphere at the root
    ASSERT_EQ(0, animation->GetSetup()->GetParentIndex(1));
    EXPECT_EQ(2u + 3u, sink.lines);
    EXPECT_EQ(1u, sink.triangleLists);
    // the scene tool's skeleton view reaches it through the render component
    sink = SkeletonSink{};
    static_cast<EntityRenderComponentPort*>(render)->DrawSkeleton();
    EXPECT_EQ(5u, sink.lines);
    // The sink is a local, so the global pointer to it must be cleared before the test returns.
    SetDebugDrawSink(nullptr);
    entity.DetachComponent(CAnimationComponent::kComponentType);
    animation->Release();
}

} // namespace effects_component_test

namespace effects_component_test {

TEST(EffectsStreakWindow, aStreakFarBehindSamplesOneStep)
{
    struct Case {
        double elapsed, window;
    };
    // With a step of 0.01, 2.56 s is 256 steps and is still sampled in full, while 10 s would be
    // 1000 steps and shrinks to a single step of 0.01. An elapsed time below one step is returned
    // as it is.
    for (const Case& c : {Case{0.5, 0.5}, Case{2.56, 2.56}, Case{10.0, 0.01}, Case{0.005, 0.005}})
        EXPECT_DOUBLE_EQ(c.window, EffectsComponent::StreakSampleWindow(c.elapsed, 0.01)) << c.elapsed;
}

} // namespace effects_component_test
