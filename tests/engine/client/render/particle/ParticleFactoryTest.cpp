/*
 * Checks how the particle factory turns a system id into handles: after a description load, by
 * sharing a live system, synchronously, or preloaded into a scene. The factory, its registries,
 * the handle list and the frame clock outlive a single test, so the fixture resets them and
 * supplies a fresh description source whose answers a test can hold back. Deleting the last handle
 * of a visible system in a live scene moves the system to the handle list, where a purge or the
 * scene's removal ends it. The later fixture repeats this with a real scene and its hooks.
 */
#include "engine/client/render/particle/ParticleFactory.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/particle/ParticleSceneEntry.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

constexpr std::uint32_t kSystemDid = 0x39000010;
// Differs from kSystemDid in the top byte alone, which is enough to make it an id of another data
// type.
constexpr std::uint32_t kOtherTypeDid = 0x06000010;

// Lives on the test's stack, so Release only counts and never deletes. The count starts at 1 for
// the test itself; anything above that is a reference the factory still holds. Delivered handles
// belong to the requester, and its destructor frees them when the test body ends, before TearDown
// shuts the factory down. A null answer is recorded like any other, and deleting it does nothing.
class Requester final : public ParticleRequester {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    void Deliver(std::uint32_t id, ParticleSystemHandle* handle) override { answers.push_back({id, handle}); }
    ~Requester() override
    {
        for (auto& [id, handle] : answers)
            delete handle;
    }
    std::uint32_t references = 1;
    std::vector<std::pair<std::uint32_t, ParticleSystemHandle*>> answers;
};

class ParticleFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is installed once per process; later tests find it in place and keep it.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        ResetParticleRegistries();
        factory.SetDescriptionSource(&descriptions);
    }
    void TearDown() override
    {
        factory.Shutdown();
        // Handed-over systems have no requester left to free them, so what a test leaves in the
        // list is destroyed here. Index 0 is right on each pass because the list shrinks from the
        // front until it is empty.
        while (!GetParticleHandleList().empty())
            DestroyEffectHandle(0);
        ResetParticleRegistries();
        // The clock is a global that some tests move forward; the next test has to start at zero
        // again.
        FrameTimeSeconds = 0.0;
    }
    ParticleFactory& factory = GetParticleFactory();
    particletest::TestDescriptions descriptions;
};

// Requests for an id that is already loading join the one load. When it completes, one requester
// gets the loaded system and the other two get clones, so three separate systems end up
// registered.
TEST_F(ParticleFactoryTest, oneLoadForThreeRequestersThenTheSystemAndTwoRegisteredClones)
{
    descriptions.Add(kSystemDid).Emitters.resize(2);
    // Holds the load open until Complete, so the waiting state can be looked at in between.
    descriptions.deferred = true;
    Requester a, b, c;
    const std::uint32_t ids[] = {factory.Create(kSystemDid, &a), factory.Create(kSystemDid, &b),
                                 factory.Create(kSystemDid, &c)};
    EXPECT_EQ(descriptions.requests, 1);
    EXPECT_EQ(factory.CountWaiting(), 3u);
    // The test's own reference plus the one the factory keeps while the requester waits; after
    // delivery the count must be back at 1.
    EXPECT_EQ(a.references, 2u);
    descriptions.Complete();
    EXPECT_EQ(factory.CountWaiting(), 0u);
    std::vector<ParticleSystem*> systems;
    for (Requester* r : {&a, &b, &c}) {
        ASSERT_EQ(r->answers.size(), 1u);
        ASSERT_NE(r->answers[0].second, nullptr);
        EXPECT_EQ(r->references, 1u);
        ParticleSystem* s = r->answers[0].second->system;
        EXPECT_TRUE(s->IsLoaded());
        EXPECT_EQ(s->GetRefCount(), 1); // the handle's; the load's and the clones' own are given back
        EXPECT_EQ(static_cast<PSDescParticleSystem*>(s)->emitters.size(), 2u);
        systems.push_back(s);
    }
    EXPECT_EQ(a.answers[0].first, ids[0]);
    EXPECT_EQ(c.answers[0].first, ids[2]);
    EXPECT_NE(systems[0], systems[1]);
    EXPECT_NE(systems[1], systems[2]);
    EXPECT_EQ(GetParticleRegistry().systems.size(), 3u);
}

// With sharing allowed and a live system at hand, later requests get new handles to that same
// system instead of clones, and no second description request is made.
TEST_F(ParticleFactoryTest, shareableLiveSystemAnswersAtOnce)
{
    descriptions.Add(kSystemDid).CanBeShared = true;
    Requester first;
    factory.Create(kSystemDid, &first);
    // The source is not deferred here, so the answer has already arrived when Create returns.
    ASSERT_EQ(first.answers.size(), 1u);
    ParticleSystem* live = first.answers[0].second->system;
    Requester others[3];
    for (Requester& r : others)
        factory.Create(kSystemDid, &r);
    EXPECT_EQ(descriptions.requests, 1);
    for (Requester& r : others) {
        ASSERT_EQ(r.answers.size(), 1u);
        EXPECT_EQ(r.answers[0].second->system, live);
    }
    // One reference for each handle: the first requester's and the three others', 1 + 3 = 4.
    EXPECT_EQ(live->GetRefCount(), 4);
}

// The synchronous path gives null for an unknown description and must not leave a half-made system
// registered. With the description present it returns a loaded system without issuing a request,
// and the factory is out of its synchronous mode again afterwards.
TEST_F(ParticleFactoryTest, createNowAnswersFromTheCacheOnly)
{
    EXPECT_EQ(factory.CreateNow(kSystemDid), nullptr);
    EXPECT_TRUE(GetParticleRegistry().systems.empty());
    descriptions.Add(kSystemDid);
    descriptions.deferred = true; // the synchronous path never asks for a request
    ParticleSystemHandle* handle = factory.CreateNow(kSystemDid);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(descriptions.requests, 0);
    EXPECT_TRUE(handle->system->IsLoaded());
    EXPECT_EQ(GetParticleRegistry().systems.size(), 1u);
    EXPECT_FALSE(factory.IsSynchronous());
    delete handle;
    // The system was never placed, so its last handle destroys it at once rather than handing it
    // over.
    EXPECT_TRUE(GetParticleRegistry().systems.empty());
}

// A synchronous call cannot wait for a load already under way, so it returns null although the
// description exists. Its waiter stays queued until Complete, and the handle made for it then has
// nobody to take it and is dropped. The one system left in the registry is the one held by the
// first requester.
TEST_F(ParticleFactoryTest, createNowWhileALoadIsPendingGivesNullAndTheLateHandleIsDropped)
{
    descriptions.Add(kSystemDid);
    descriptions.deferred = true;
    Requester first;
    factory.Create(kSystemDid, &first);
    EXPECT_EQ(factory.CreateNow(kSystemDid), nullptr);
    descriptions.Complete();
    ASSERT_EQ(first.answers.size(), 1u);
    EXPECT_NE(first.answers[0].second, nullptr);
    // the abandoned waiter's clone went with its handle
    EXPECT_EQ(GetParticleRegistry().systems.size(), 1u);
}

// Both kinds of failure still answer, exactly once and with null, so a requester is never left
// waiting, and the factory's reference to it is given back.
TEST_F(ParticleFactoryTest, failuresAndOtherDataTypesAnswerNullAndKeepNothing)
{
    Requester missing, other;
    factory.Create(kSystemDid, &missing);
    factory.Create(kOtherTypeDid, &other);
    for (Requester* r : {&missing, &other}) {
        ASSERT_EQ(r->answers.size(), 1u);
        EXPECT_EQ(r->answers[0].second, nullptr);
        EXPECT_EQ(r->references, 1u);
    }
    EXPECT_EQ(factory.CountWaiting(), 0u);
    EXPECT_TRUE(GetParticleRegistry().systems.empty());
}

TEST_F(ParticleFactoryTest, preloadPlaysOnlyWhileItsSceneLives)
{
    descriptions.Add(kSystemDid);
    // A made-up address that serves only as an identity: the liveness callback below ignores its
    // argument and the test never dereferences it.
    auto* scene = reinterpret_cast<Scene*>(0x1000);
    // Static because the callback captures nothing and can therefore only read variables of static
    // storage.
    static bool live = false;
    factory.SetSceneLiveness([](const Scene*) { return live; });
    ParticlePlacement at;
    factory.Preload(scene, kSystemDid, at);
    EXPECT_TRUE(GetParticleHandleList().empty());
    live = true;
    factory.Preload(scene, kSystemDid, at);
    ASSERT_EQ(GetParticleHandleList().size(), 1u);
    ParticleSystem* s = GetParticleHandleList()[0]->system;
    EXPECT_TRUE(s->handedOver);
    // Nobody asked for a handle, so the one in the list holds the only reference.
    EXPECT_EQ(s->GetRefCount(), 1);
    EXPECT_EQ(s->GetRegistrationNumber(), 0u);
    // dropped when its scene goes
    live = false;
    // No time has passed at 0.0, so it is the dead scene and not the end of the effect that
    // removes the entry.
    factory.PurgeDieOut(0.0);
    EXPECT_TRUE(GetParticleHandleList().empty());
    factory.SetSceneLiveness(nullptr);
}

// Releases the same kind of system twice, once invisible and once visible. Only the visible one is
// worth letting die out, so it goes to the handle list with a stop requested; the other is
// destroyed on the spot.
TEST_F(ParticleFactoryTest, lastReleaseHandsAVisibleSystemOverOrDestroysIt)
{
    // an emitter that never ends by itself, so only the stop ends the system
    descriptions.Add(kSystemDid).Emitters.resize(1);
    static const Scene* liveScene = nullptr;
    factory.SetSceneLiveness([](const Scene* s) { return s == liveScene; });
    auto* scene = reinterpret_cast<Scene*>(0x2000);
    liveScene = scene;
    struct Case {
        float opacity;
        bool handedOver;
    };
    // The invisible case has to come first: the list is not emptied between the cases, so after
    // the visible one its size would be 1 for both.
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        ParticleSystemHandle* handle = factory.CreateNow(kSystemDid);
        ASSERT_NE(handle, nullptr);
        auto* s = static_cast<PSDescParticleSystem*>(handle->system);
        // Set before the handle is deleted, because the last release hands a system over only to a
        // scene that counts as live.
        s->scene = scene;
        ParticlePlacement at;
        at.opacity = c.opacity;
        s->Place(7, at, nullptr, nullptr);
        // Placing a system takes no reference, so the handle's stays the only one and its deletion
        // is the last release.
        EXPECT_EQ(s->GetRefCount(), 1);
        EXPECT_TRUE(s->IsLoaded());
        EXPECT_FALSE(s->IsShareable());
        EXPECT_EQ(s->placements.size(), 1u);
        delete handle;
        EXPECT_EQ(GetParticleHandleList().size(), c.handedOver ? 1u : 0u) << c.opacity;
    }
    ParticleSystem* kept = GetParticleHandleList()[0]->system;
    EXPECT_TRUE(kept->stopRequested);
    FrameTimeSeconds = 5.0;
    // A stopped system lingers: it survives the purge at 5.0 and is gone at 6.5.
    factory.PurgeDieOut(5.0);
    EXPECT_EQ(GetParticleHandleList().size(), 1u);
    factory.PurgeDieOut(6.5);
    EXPECT_TRUE(GetParticleHandleList().empty());
    // The factory outlives the test, so the callback must not stay behind and answer for other
    // tests' scenes.
    factory.SetSceneLiveness(nullptr);
}

// A system may be placed several times in a frame but advances only once. The first argument of
// Place is the frame number: a repeated number adds a placement, a new one clears the old
// placements and ticks again.
TEST_F(ParticleFactoryTest, placementsOfOneFrameTickOnceAndTheNextFrameEmptiesThem)
{
    PSDesc& d = descriptions.Add(kSystemDid);
    d.PhysicsDuration = 2.0f;
    d.FastForward = 1.0f;
    d.Emitters.resize(1);
    d.Emitters[0].StartTime = 0.5f;
    FrameTimeSeconds = 10.0;
    ParticleSystemHandle* handle = factory.CreateNow(kSystemDid);
    ASSERT_NE(handle, nullptr);
    auto* s = static_cast<PSDescParticleSystem*>(handle->system);
    ParticlePlacement at;
    s->Place(1, at, nullptr, nullptr);
    s->Place(1, at, nullptr, nullptr);
    EXPECT_EQ(s->placements.size(), 2u);
    EXPECT_EQ(s->ticks, 1u);
    // The fast-forward moves the start back to 10.0 - 1.0 = 9.0, and the emitter's own delay of
    // 0.5 puts the first birth at 9.5.
    EXPECT_DOUBLE_EQ(s->emitters[0]->nextBirth, 10.0 - 1.0 + 0.5);
    s->Place(2, at, nullptr, nullptr);
    EXPECT_EQ(s->placements.size(), 1u);
    EXPECT_EQ(s->ticks, 2u);
    // frozen past the physics duration (counted from the fast-forwarded start)
    FrameTimeSeconds = 12.0;
    // Physics runs from 9.0 for 2.0 seconds, so it ended at 11.0 and this frame at 12.0 adds no
    // tick.
    s->Place(3, at, nullptr, nullptr);
    EXPECT_EQ(s->ticks, 2u);
    delete handle;
}

// Writes a description, reads it back and compares the fields that were set, among them a negative
// number and values in the second emitter, which come out wrong if the reader loses its place.
// Records are let go through Release, not delete.
TEST_F(ParticleFactoryTest, descriptionArchiveRoundTripsAndRefusesBadCounts)
{
    auto* written = new PSDescRecord();
    written->SetDID(kSystemDid);
    written->desc.CanBeShared = true;
    written->desc.SortingPriority = -3;
    written->desc.PhysicsDuration = 2.5f;
    written->desc.Emitters.resize(2);
    written->desc.Emitters[1].BirthRate = 0.1f;
    written->desc.Emitters[1].BoneType = 7;
    written->desc.StopFade = 80.0f;
    written->desc.Material = 0x2B000051;
    MemoryArchive out;
    out.InitForWrite();
    written->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice bytes = out.GetWrittenSlice();
    auto* read = new PSDescRecord();
    MemoryArchive in(bytes);
    read->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(read->GetDID(), kSystemDid);
    EXPECT_TRUE(read->desc.CanBeShared);
    EXPECT_EQ(read->desc.SortingPriority, -3);
    EXPECT_FLOAT_EQ(read->desc.PhysicsDuration, 2.5f);
    ASSERT_EQ(read->desc.Emitters.size(), 2u);
    EXPECT_FLOAT_EQ(read->desc.Emitters[1].BirthRate, 0.1f);
    EXPECT_EQ(read->desc.Emitters[1].BoneType, 7u);
    EXPECT_FLOAT_EQ(read->desc.StopFade, 80.0f);
    EXPECT_EQ(read->desc.Material, 0x2B000051u);
    // a cut archive fails without a crash
    std::vector<std::uint8_t> raw(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    // One byte short checks that even the last field is guarded; half the length cuts somewhere
    // inside. For 100 bytes the sizes would be 99 and 50.
    for (std::size_t size : {raw.size() - 1, raw.size() / 2}) {
        auto* bad = new PSDescRecord();
        MemoryArchive cut(BufferSlice(raw.data(), static_cast<std::uint32_t>(size)));
        bad->Serialize(cut);
        EXPECT_TRUE(cut.IsInError()) << size;
        bad->Release();
    }
    written->Release();
    read->Release();
}

} // namespace

namespace {

// Runs the factory against a real scene. The base set-up comes first because it resets the
// registries and supplies the source that the description is added to.
class ParticleSceneEntryTest : public ParticleFactoryTest {
protected:
    void SetUp() override
    {
        ParticleFactoryTest::SetUp();
        descriptions.Add(kSystemDid).Emitters.resize(1);
        RegisterSceneObjectKinds();
        // A fatal failure here skips the test body but not TearDown, which is why scene is checked
        // for null there.
        ASSERT_EQ(Scene::Create(scene), S_OK);
        factory.SetSceneLiveness(&Scene::IsLiveScene);
        SetSceneRemovalHook(&DestroyEffectHandlesOfScene);
    }
    void TearDown() override
    {
        // Released while the removal hook is still installed, so systems handed over to this scene
        // go with it before the base class clears up.
        if (scene != nullptr) scene->Release();
        SetSceneRemovalHook(nullptr);
        factory.SetSceneLiveness(nullptr);
        ParticleFactoryTest::TearDown();
    }
    // A placed system released by its last holder: handed over to the die-out list.
    void HandOverOne()
    {
        ParticleSystemHandle* handle = factory.CreateNow(kSystemDid);
        ASSERT_NE(handle, nullptr);
        auto* s = static_cast<PSDescParticleSystem*>(handle->system);
        s->scene = scene;
        s->Place(7, ParticlePlacement{}, nullptr, nullptr);
        delete handle;
        ASSERT_EQ(GetParticleHandleList().size(), 1u);
    }
    Scene* scene = nullptr;
};

TEST_F(ParticleSceneEntryTest, aHandedOverSystemIsAnUnlitParticleObjectOfItsScene)
{
    // Counts are compared with their values before the hand-over, so whatever the scene holds from
    // its creation does not matter.
    const std::uint32_t before = scene->ObjectCount();
    const std::uint32_t entries = factory.CountSceneEntries();
    HandOverOne();
    auto* entry = static_cast<ParticleHandleSceneEntry*>(GetParticleHandleList()[0]->node);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->object, nullptr);
    EXPECT_EQ(entry->object->kind, std::uint32_t{SceneObject::KindParticle});
    // This bit marks an object drawn without lights; the lit test below expects it to be clear.
    EXPECT_NE(entry->object->flags & 2u, 0u);
    EXPECT_EQ(scene->ObjectCount(), before + 1);
    EXPECT_EQ(factory.CountSceneEntries(), entries + 1);
    EXPECT_EQ(GetParticleHandleList()[0]->system->scene, scene);
    // purged after its stop has lingered: the object leaves the scene with it
    factory.PurgeDieOut(ParticleFrameClock() + 7.0);
    EXPECT_TRUE(GetParticleHandleList().empty());
    EXPECT_EQ(scene->ObjectCount(), before);
}

// A red light of half strength wherever it is.
class HalfRedLight final : public LightSourcePort {
public:
    std::uint32_t Type() const override { return 2; }
    const Position& GetPosition() const override { return position; }
    float Range() const override { return 10.0f; }
    // Ignores both arguments, so the expected colour does not depend on where the particle is: 0.5
    // of a red of 1.0 gives 0.5.
    float IntensityAt(float, double) const override { return 0.5f; }
    void Colour(float (&out)[4]) const override
    {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
    }
    Position position;
};

// The scene draws a lit system's object with the lights near it; the system keeps them for
// that device frame, and its fill adds each light's strength to the particles' colour.
TEST_F(ParticleSceneEntryTest, aLitSystemTakesTheLightsTheSceneFindsNearItForTheFrame)
{
    // The base set-up has already added this record, so it is changed in place, and before
    // HandOverOne creates the system from it.
    PSDesc& desc = descriptions.records.at(kSystemDid)->desc;
    desc.UseLighting = true;
    PEmitterDesc& emitter = desc.Emitters[0];
    emitter.MaxParticles = 1;
    emitter.BirthRate = 0.001f;
    emitter.BlastCount = 1.0f;
    emitter.Lifespan = Waveform::WaveformConstant(100.0f);
    HandOverOne();
    auto* entry = static_cast<ParticleHandleSceneEntry*>(GetParticleHandleList()[0]->node);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->object, nullptr);
    EXPECT_EQ(entry->object->flags & 2u, 0u) << "a lit object";
    EXPECT_TRUE(entry->AsksLights());
    auto* system = static_cast<PSDescParticleSystem*>(GetParticleHandleList()[0]->system);

    HalfRedLight source;
    SceneObject* light = scene->CreateObject(&source, SceneObject::KindLight, 0x1u, 0, 0, 0, false);
    ASSERT_NE(light, nullptr);
    // The light is put into the object's list by hand, so the test does not depend on a search by
    // distance.
    entry->object->lights.Add(light);
    const std::uint32_t frame = DeviceFrameCounter();
    entry->object->Draw(0, 0);
    ASSERT_EQ(system->NearbyLights(frame).size(), 1u);
    EXPECT_TRUE(system->NearbyLights(frame + 1).empty()) << "they hold for the frame drawn only";

    ASSERT_FALSE(system->emitters.empty());
    system->RestartAt(0.0);
    // Half a birth interval after the restart, time for the initial blast of one and no further
    // birth; the maximum of one caps it as well.
    system->emitters[0]->Emit(0.0005);
    ASSERT_EQ(system->emitters[0]->store.count, 1u);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<NormalColourVertex> buffer(16);
    ASSERT_GT(system->FillVertices(identity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 16), 0u);
    EXPECT_EQ(buffer[0].colour, PackVertexColour(0.5f, 0.0f, 0.0f, 1.0f)) << "no light of its own, half the red";

    entry->object->lights.Clear();
    // Drawn again within the same device frame: the empty list must replace the earlier one, not
    // add to it.
    entry->object->Draw(0, 0);
    EXPECT_TRUE(system->NearbyLights(frame).empty());
    ASSERT_GT(system->FillVertices(identity, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, buffer.data(), 16), 0u);
    EXPECT_EQ(buffer[0].colour, 0xFFFFFFFFu) << "without lights the particle keeps its look";
    // The light's source is a local of this test while the scene lives until TearDown, so the
    // object has to leave the scene before the source is destroyed.
    scene->RemoveObject(light);
}

// Needs no purge: releasing the scene runs the removal hook, which destroys the handles belonging
// to it.
TEST_F(ParticleSceneEntryTest, aSceneGoingAwayTakesItsHandedOverSystemsWithIt)
{
    HandOverOne();
    scene->Release();
    // Keeps TearDown from releasing the scene a second time.
    scene = nullptr;
    EXPECT_TRUE(GetParticleHandleList().empty());
}

} // namespace
