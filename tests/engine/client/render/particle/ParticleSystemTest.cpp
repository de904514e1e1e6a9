/*
 * Exercises the process-wide particle registry and the effect-handle list by building systems and
 * handles on the heap and giving them back through Release or DestroyEffectHandle. The registry,
 * the handle list and the frame clocks are global, so the fixture resets them around each case.
 * Times come from FrameTimeSeconds or from arguments, so no case waits on a real clock. Systems
 * hold their descriptions, and handles their scene nodes, by plain pointer to locals of the test,
 * so a case lets go of them before those locals end.
 */
#include "engine/client/render/particle/ParticleSystem.h"

#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"

namespace {

class ParticleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetParticleRegistries(); }
    // Handles go before the registries are reset. Index 0 is destroyed until the list is empty,
    // because the list shrinks with each call. Zeroing the clocks keeps a time set by one case
    // from deciding IsFinished in the next.
    void TearDown() override
    {
        while (!GetParticleHandleList().empty()) DestroyEffectHandle(0);
        ResetParticleRegistries();
        FrameTimeSeconds = 0.0;
        FrameTimerSeconds = 0.0;
    }
};

// A description-driven system with a description of its own.
struct OwnedSystem {
    PSDesc desc;
    // There is no destructor: the case that creates an OwnedSystem calls Release() itself.
    PSDescParticleSystem* system = new PSDescParticleSystem();
    // The system points at the desc member of this very object, so a copied OwnedSystem would
    // still refer to the description in its source.
    OwnedSystem() { system->desc = &desc; }
};

TEST_F(ParticleRegistryTest, shareableOnlyWithoutLightingOrWorldSpace)
{
    OwnedSystem s;
    s.desc.CanBeShared = true;
    EXPECT_TRUE(s.system->IsShareable());
    s.desc.WorldSpace = true;
    EXPECT_FALSE(s.system->IsShareable());
    // Cleared again so that the next refusal can come from UseLighting alone.
    s.desc.WorldSpace = false;
    s.desc.UseLighting = true;
    EXPECT_FALSE(s.system->IsShareable());
    auto* fork = new ForkParticleSystem();
    EXPECT_FALSE(fork->IsShareable());
    fork->Release();
    s.system->Release();
}

TEST_F(ParticleRegistryTest, finishedSixSecondsAfterTheStop)
{
    OwnedSystem s;
    // Resized before CreateEmitters, which builds from this list. The default emitter does not end
    // by itself, so finishing can come only from the stop time.
    s.desc.Emitters.resize(1);
    s.system->CreateEmitters();
    s.system->Stop(10.0);
    // The limit is strict: 16.0 - 10.0 = 6.0 still counts as running, while 16.001 - 10.0 = 6.001
    // is finished.
    FrameTimeSeconds = 16.0;
    EXPECT_FALSE(s.system->IsFinished()) << "exactly 6 s is not yet finished";
    FrameTimeSeconds = 16.001;
    EXPECT_TRUE(s.system->IsFinished());
    s.system->Release();
}

TEST_F(ParticleRegistryTest, descriptionQueriesDefaultWithoutDescription)
{
    auto* s = new PSDescParticleSystem();
    EXPECT_FALSE(s->IsWorldSpace());
    EXPECT_EQ(0, s->GetSortingPriority());
    // Both sides are pointers, so this checks that the shared default box itself is returned, not
    // an equal copy.
    EXPECT_EQ(DefaultParticleBox().data(), s->GetBoundingBox());
    EXPECT_TRUE(s->Reload()) << "nothing to reload";
    s->Release();

    auto* fork = new ForkParticleSystem();
    fork->box = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(1.0f, fork->GetBoundingBox()[0]) << "no core description: the box is returned unchanged";
    fork->Reset();
    EXPECT_EQ(DefaultParticleBox()[0], fork->GetBoundingBox()[0]);
    fork->Release();
}

TEST_F(ParticleRegistryTest, unregisteringMovesTheLastSystemIntoTheHole)
{
    std::vector<PSDescParticleSystem*> systems;
    for (int i = 0; i < 4; ++i) {
        systems.push_back(new PSDescParticleSystem());
        EXPECT_EQ(static_cast<std::uint32_t>(i), Register(systems.back()));
    }
    // Null also answers 0, the index the first system got, so the return value alone does not tell
    // the two apart.
    EXPECT_EQ(0u, Register(nullptr));
    std::vector<ParticleSystem*>& list = GetParticleRegistry().systems;
    EXPECT_EQ(3u, UnregisterParticleSystem(systems[3]));
    EXPECT_EQ((std::vector<ParticleSystem*>{systems[0], systems[1], systems[2]}), list);
    // Removing index 3, the last, moved nothing. Removing index 0 puts the last entry, systems[2],
    // in its place, so {0, 1, 2} becomes {2, 1}: indices and order do not survive an
    // unregistration.
    EXPECT_EQ(0u, UnregisterParticleSystem(systems[0]));
    EXPECT_EQ((std::vector<ParticleSystem*>{systems[2], systems[1]}), list);
    for (PSDescParticleSystem* s : systems) s->Release(); // release unregisters the rest
    EXPECT_TRUE(list.empty());
}

TEST_F(ParticleRegistryTest, restartRewindsEmittersByTheFastForward)
{
    OwnedSystem s;
    s.desc.FastForward = 2.0f;
    s.desc.Emitters.resize(1);
    s.desc.Emitters[0].StartTime = 0.5f;
    s.system->CreateEmitters();
    s.system->RestartAt(10.0);
    EXPECT_TRUE(s.system->restarted);
    // Restart time minus fast forward plus the emitter's start time: 10.0 - 2.0 + 0.5 = 8.5.
    EXPECT_DOUBLE_EQ(8.5, s.system->emitters[0]->lastStep);
    EXPECT_DOUBLE_EQ(8.5, s.system->emitters[0]->nextBirth);
    s.system->Release();
}

TEST_F(ParticleRegistryTest, sortingAndAttractors)
{
    OwnedSystem a, b;
    a.desc.SortingPriority = 1;
    b.desc.SortingPriority = 2;
    // The lower priority sorts first.
    EXPECT_TRUE(CompareSortingPriority(a.system, b.system));
    EXPECT_FALSE(CompareSortingPriority(b.system, a.system));
    a.system->Release();
    b.system->Release();

    ParticleAttractor at;
    EXPECT_TRUE(IsAttractorActive(at, 100.0)) << "no threshold, no duration";
    at.threshold = 1.0f;
    at.level = 0.5f;
    // A set threshold of 1.0 is not met by a level of 0.5, whatever the time.
    EXPECT_FALSE(IsAttractorActive(at, 0.0));
    at.level = 2.0f;
    at.duration = 3.0f;
    at.startTime = 10.0;
    // The active span excludes its end: 10.0 + 3.0 = 13.0, so 12.9 is inside and 13.0 is not.
    EXPECT_TRUE(IsAttractorActive(at, 12.9));
    EXPECT_FALSE(IsAttractorActive(at, 13.0));
}

// Counts what a handle tells its node. SetTransform and MarkDirty share one counter, so a case
// sees how often the node was notified, not by which call.
class ParticleRecordingNode : public ParticleSceneNode {
public:
    Scene* scene = nullptr;
    int dirty = 0;
    int removed = 0;
    bool visible = true;
    Scene* GetScene() const override { return scene; }
    void SetTransform(const float*) override { ++dirty; }
    void MarkDirty() override { ++dirty; }
    void RemoveFromScene() override { ++removed; }
    bool IsVisibleInCurrentView() const override { return visible; }
};

Position ParticleCellPosition(std::int32_t x, float offsetX)
{
    Position p;
    // A fatal ASSERT_TRUE returns from the function without a value, so it does not compile in one
    // that returns a Position.
    EXPECT_TRUE(p.SetOutside(1, x, 10, 0));
    p.frame.origin = {offsetX, 5.0f, 0.0f};
    return p;
}

TEST_F(ParticleRegistryTest, handleAnchorFollowsAcrossValidCellsOnly)
{
    auto* system = new PSDescParticleSystem();
    ParticleSystemHandle* h = CreateParticleSystemHandle(system, 1);
    system->Release();
    ParticleRecordingNode node;
    h->SetSceneNode(&node);

    const Position a = ParticleCellPosition(10, 1.0f);
    h->SetPosition(a);
    h->SetPosition(a);
    EXPECT_EQ(1, node.dirty) << "the same position twice marks the node once";
    EXPECT_TRUE(h->anchorSet);

    h->SetPosition(ParticleCellPosition(10, 7.0f));
    EXPECT_FLOAT_EQ(1.0f, h->anchor.frame.origin.x) << "moving within a cell keeps the anchor";
    EXPECT_FLOAT_EQ(7.0f, h->current.frame.origin.x);

    h->SetPosition(Position{});
    EXPECT_FLOAT_EQ(1.0f, h->anchor.frame.origin.x) << "an invalid location never becomes the anchor";

    h->SetPosition(ParticleCellPosition(11, 3.0f));
    EXPECT_FLOAT_EQ(3.0f, h->anchor.frame.origin.x);
    // One notification each for the first position, the move to 7.0, the invalid position and the
    // move to cell 11; the repeated position added none.
    EXPECT_EQ(4, node.dirty);
    // The node is a local, so the handle has to go here: left to TearDown, it would call
    // RemoveFromScene on a dead object.
    DestroyEffectHandle(0);
    EXPECT_EQ(1, node.removed);
}

TEST_F(ParticleRegistryTest, finishedHandlesAreSweptWithoutSkippingAny)
{
    // All five systems point at this one description, so the handles must be destroyed before the
    // case returns.
    PSDesc desc; // one emitter that never ends by itself
    desc.Emitters.resize(1);
    std::vector<PSDescParticleSystem*> systems;
    for (int i = 0; i < 5; ++i) {
        systems.push_back(new PSDescParticleSystem());
        systems.back()->desc = &desc;
        systems.back()->CreateEmitters();
        CreateParticleSystemHandle(systems.back(), static_cast<std::uintptr_t>(i));
    }
    // Entries 2 and 3 finish: stopped 6.5 s ago, particles or not.
    systems[2]->Stop(100.0);
    systems[3]->Stop(100.0);
    systems[4]->Stop(104.0);
    for (PSDescParticleSystem* s : systems) s->Release(); // the handles keep them
    // At 106.5 the systems stopped at 100.0 are 6.5 s past their stop and go; the one stopped at
    // 104.0 is 2.5 s past and stays, as do the two never stopped. The finished pair are
    // neighbours, so a sweep that stepped on after a removal could miss one.
    DestroyFinishedEffectHandles(106.5);
    std::vector<std::uintptr_t> left;
    for (const ParticleSystemHandle* h : GetParticleHandleList()) left.push_back(h->creationTicket);
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::uintptr_t>{0, 1, 4}), left);
    while (!GetParticleHandleList().empty()) DestroyEffectHandle(0);
}

TEST_F(ParticleRegistryTest, sceneSweepTakesOnlyThatScenesHandles)
{
    ParticleRecordingNode inScene, elsewhere;
    // The address serves purely as an identity that differs from the null of the other node. No
    // Scene exists behind it, so it may be compared but not used.
    inScene.scene = reinterpret_cast<Scene*>(&inScene);
    for (int i = 0; i < 4; ++i) {
        ParticleSystemHandle* h = CreateParticleSystemHandle(nullptr, static_cast<std::uintptr_t>(i));
        h->node = i % 2 == 0 ? &inScene : &elsewhere;
    }
    DestroyEffectHandlesOfScene(inScene.scene);
    EXPECT_EQ(2u, GetParticleHandleList().size());
    EXPECT_EQ(2, inScene.removed);
    EXPECT_EQ(0, elsewhere.removed);
    while (!GetParticleHandleList().empty()) DestroyEffectHandle(0);
}

TEST_F(ParticleRegistryTest, creationRequestAnswersItsTwoInterfacesOnly)
{
    auto* request = new ParticleCreationRequest();
    // A non-null marker, so that a failed query that cleared the pointer would show.
    void* out = reinterpret_cast<void*>(0x1234);
    const IID other = MakeGuid(0x6EE409BE, 0x7C04, 0x4A8F, 0xBF49, 0x89C90D7B17EFull);
    EXPECT_EQ(E_NOINTERFACE, request->QueryInterface(other, &out));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), out) << "untouched";
    EXPECT_EQ(S_OK, request->QueryInterface(ParticleCreationRequest::InterfaceId, &out));
    EXPECT_EQ(S_OK, request->QueryInterface(IID_Base, &out));
    // The count starts at 1, the two hits raise it to 3, and this call brings it to 2. The two
    // calls at the end give back the rest.
    EXPECT_EQ(2u, request->Release()) << "two hits added two references, the miss none";

    ParticleSystemHandle* kept = CreateParticleSystemHandle(nullptr, 9);
    request->OnCreated(kept);
    EXPECT_EQ(kept, request->handle);
    request->abandoned = true;
    request->OnCreated(CreateParticleSystemHandle(nullptr, 10));
    EXPECT_EQ(1u, GetParticleHandleList().size()) << "an abandoned request destroys what it receives";
    request->Release();
    request->Release();
}

TEST_F(ParticleRegistryTest, preparesMaterialsOfSystemsDrawnThisFrame)
{
    int asked = 0;
    static int* counter = nullptr;
    // The lambda captures nothing and reaches the count through this static pointer, which is set
    // again on each run because asked is a new local.
    counter = &asked;
    OwnedSystem drawn, idle;
    drawn.system->materialReady = [](const PSDescParticleSystem&) { return ++*counter > 0; };
    idle.system->materialReady = drawn.system->materialReady;
    // Matches the frame number passed to PrepareVisibleMaterials; the idle system keeps its
    // initial value and is not asked.
    drawn.system->lastDrawnFrame = 7;
    Register(drawn.system);
    Register(idle.system);
    PrepareVisibleMaterials(7, 0.0);
    EXPECT_EQ(1, asked);
    drawn.system->Release();
    idle.system->Release();
}

} // namespace
