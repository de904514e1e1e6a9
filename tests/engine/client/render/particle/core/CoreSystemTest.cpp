// The core's systems, emitters and simulation on a small started core: emission counts and
// limits, delays, expiry, distance fade, shapes, attractors, ageing, frames, child emitters
// and the draw-record output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/client/render/particle/EmitterRuntimeBinding.h"
#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/CoreSystem.h"
#include "engine/client/render/particle/core/DescAnimator.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

// Each test runs on a freshly started particle core holding one system, steps it by hand and
// compares counts, ages, positions or raw output bytes with numbers worked out beforehand.
// Emitters are made over a description, added to the system and restarted by a helper. Time then
// passes either through the system's update, which drives the whole chain of emitting, moving,
// ageing and destroying, or through one emitter function called alone. The core and its pools are
// shared by the process, so they start before each test and shut down after it. Callbacks are
// plain functions without captures, which is why their results go to static variables.
class CoreSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sizes are set before Startup. The first number bounds the systems: besides the
        // fixture's own, seven more can be created, as the exhaustion test shows.
        ParticleCoreMemory::ComputeMemorySize(8, 16, 2048);
        ASSERT_EQ(0, ParticleCoreMemory::Startup(nullptr, 0));
        ASSERT_EQ(0, PSystem::Create(system, "test"));
        // A fixed seed makes the random draws for positions and depths repeat from run to run.
        PCoreRandom::Seed(1);
        desc.head.timeScale = 1.0f;
        desc.head.rate = 10.0f;
        // A limit of 1000 and a life of 100 s lie well outside what the short tests reach, so by
        // default a count changes only through emission. Tests about limits or deaths set their
        // own values.
        desc.head.maxParticles = 1000.0f;
        desc.head.lifeMin = desc.head.lifeMax = 100.0f;
        desc.head.flags = PEmitterDescData::kNoDistanceFade;
        desc.head.colourTime1 = 0.25f;
        desc.head.colourTime2 = 0.75f;
        desc.head.sizeMiddleTime = 0.5f;
    }
    void TearDown() override
    {
        // The system goes first because its emitters and particles must return to pools that still
        // exist.
        PSystem::Destroy(system);
        ParticleCoreMemory::Shutdown();
    }
    // The emitter is given the address of the description, so d has to outlive it. Tests that use
    // a local description destroy the emitter before that local goes out of scope.
    PEmitter* AddEmitter(PEmitterDescData& d)
    {
        PEmitter* e = nullptr;
        EXPECT_EQ(0, PEmitter::Create(e, "emitter", nullptr, &d));
        PSystem::AddEmitter(system, e);
        PEmitter::Restart(e);
        return e;
    }
    // Takes a snapshot of the emitter's particles as pointers. The walk's position is kept behind
    // the calls, not in this function, so two walks over one emitter must not be mixed. The
    // pointers name live particles only until the next step that lets some die.
    std::vector<Particle*> Live(PEmitter* e)
    {
        std::vector<Particle*> out;
        PEmitter::FirstParticle(e);
        while (Particle* p = PEmitter::CurrentParticle(e)) {
            PEmitter::NextParticle(e);
            out.push_back(p);
        }
        return out;
    }
    PSystem* system = nullptr;
    PEmitterDescData desc;
};

// Each step wants 10 x 0.25 = 2.5 particles. The first emits 2 and keeps 0.5; the second emits 2,
// its halves add up to one more particle and the remainder returns to 0. That gives 2, 3, 2, 3, or
// ten in one second.
TEST_F(CoreSystemTest, emissionCarriesItsRemainderAndResetsItWhenItReachesOne)
{
    PEmitter* e = AddEmitter(desc);
    std::vector<std::int32_t> counts;
    for (int i = 0; i < 4; ++i) {
        // The difference of two counts equals the emission only because nothing dies within this
        // second.
        const std::int32_t before = PEmitter::GetParticleCount(e);
        PSystem::Update(system, 0.25f);
        counts.push_back(PEmitter::GetParticleCount(e) - before);
    }
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 2, 3}), counts);
    EXPECT_FLOAT_EQ(1.0f, PEmitter::GetAge(e));
}

TEST_F(CoreSystemTest, emissionIsCappedByOnePerStepAndByTheParticleLimit)
{
    desc.head.flags |= PEmitterDescData::kOnePerStep;
    // 100 x 0.25 asks for 25 particles a step, so the single one that appears is due to the flag
    // and not to a low rate.
    desc.head.rate = 100.0f;
    PEmitter* one = AddEmitter(desc);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t before = PEmitter::GetParticleCount(one);
        PSystem::Update(system, 0.25f);
        EXPECT_EQ(1, PEmitter::GetParticleCount(one) - before);
    }

    // A copy, because the first emitter still runs on desc and is stepped by the same updates.
    // Assigning the flags afresh drops the one-per-step rule again.
    PEmitterDescData limited = desc;
    limited.head.flags = PEmitterDescData::kNoDistanceFade;
    limited.head.maxParticles = 5.0f;
    // 16 x 0.25 is exactly 4 with no remainder to carry, which leaves the limit of 5 as the only
    // thing that can change the count.
    limited.head.rate = 16.0f;
    PEmitter* e = AddEmitter(limited);
    PSystem::Update(system, 0.25f);
    ASSERT_EQ(4, PEmitter::GetParticleCount(e));
    // wants 4 more, room for 1
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(5, PEmitter::GetParticleCount(e));
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(5, PEmitter::GetParticleCount(e));
}

TEST_F(CoreSystemTest, aFrozenEmitterNeitherEmitsNorAgesButStillRunsItsSlotsWithAZeroStep)
{
    PEmitter* e = AddEmitter(desc);
    PSystem::Update(system, 0.25f);
    ASSERT_EQ(2, PEmitter::GetParticleCount(e));
    // Static storage outlives the test body, so the list is emptied before use in case the test
    // runs more than once in a process.
    static std::vector<float> moves;
    moves.clear();
    PEmitter::SetCallback(e, PEmitter::kMove, PEmitter::SlotOf(+[](PEmitter*, float dt) { moves.push_back(dt); }));
    PEmitter::SetFlags(e, PEmitter::kFrozen, true);
    const float age = Live(e)[0]->age;
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(2, PEmitter::GetParticleCount(e));
    EXPECT_EQ(age, Live(e)[0]->age);
    // One entry of 0 proves both halves: the move slot ran once in the frozen update, and it was
    // handed no time.
    EXPECT_EQ(std::vector<float>{0.0f}, moves);
}

TEST_F(CoreSystemTest, aStartDelayRunsBurstAndWarmUpInTheUpdateWhereItEnds)
{
    desc.head.startDelayMin = desc.head.startDelayMax = 0.5f;
    desc.head.burst = 7;
    desc.head.warmUp = 0.1f;
    // At 60 per second a warm-up step of 1/60 s yields one particle and a regular step of 0.25 s
    // yields 15, so each part of the sum can be told apart.
    desc.head.rate = 60.0f;
    PEmitter* e = AddEmitter(desc);
    // The delay is already armed once the helper returns, and it holds back the burst too: no
    // particle exists yet.
    EXPECT_NE(0u, e->flags & PEmitter::kDelayPending);
    EXPECT_EQ(0, PEmitter::GetParticleCount(e));
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(0, PEmitter::GetParticleCount(e));
    // Waiting does not count as age; the emitter's clock stands at 0 until the delay is over.
    EXPECT_FLOAT_EQ(0.0f, PEmitter::GetAge(e));
    // 0.25 + 0.25 reaches the delay of 0.5 exactly. This update still emits for its full step
    // although the wait used that same time.
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(0u, e->flags & PEmitter::kDelayPending);
    // burst 7, five warm-up steps of one particle each (0.1 / (1/60) = 5.99..., truncated... to 5
    // or 6 by float rounding), then the regular step's 15
    const std::int32_t warmSteps = static_cast<std::int32_t>(0.1f / PEmitter::kWarmUpStep);
    EXPECT_EQ(7 + warmSteps + 15, PEmitter::GetParticleCount(e));
}

TEST_F(CoreSystemTest, setAttractorRefusesAnIndexPastSeven)
{
    PEmitter* e = AddEmitter(desc);
    EmitterAttractor a;
    a.strength = 3.0f;
    EXPECT_EQ(0, PEmitter::SetAttractor(e, 7, a));
    EXPECT_EQ(3.0f, e->attractors[7].strength);
    // A copy of all eight attractors, including the strength just stored at index 7. Comparing
    // every byte afterwards shows that the refused call wrote nowhere, not just that it answered
    // -1.
    const auto before = e->attractors;
    EXPECT_EQ(-1, PEmitter::SetAttractor(e, 8, a));
    EXPECT_EQ(0, std::memcmp(before.data(), e->attractors.data(), sizeof before));
}

TEST_F(CoreSystemTest, expiryStopsEmissionAndTheEmptyEmitterIsDestroyedByTheSystem)
{
    // A life of 0.6 s outlasts the second update, which ends at 0.5 s, but not the third, which
    // ends at 0.75 s.
    desc.head.lifeMin = desc.head.lifeMax = 0.6f;
    PEmitter* e = AddEmitter(desc);
    static int destroyed;
    destroyed = 0;
    PEmitter::SetCallback(e, PEmitter::kDestroyed, PEmitter::SlotOf(+[](PEmitter*) { ++destroyed; }));
    // Set on the emitter itself after its restart, so the description has no part in this expiry.
    e->duration = 0.5f;
    PSystem::Update(system, 0.25f);
    PSystem::Update(system, 0.25f);
    // This has to stop the test on failure, since the next lines read e, which would be gone if
    // the count were 0.
    ASSERT_EQ(1, PSystem::GetEmitterCount(system));
    EXPECT_NE(0u, e->flags & PEmitter::kStopped);
    EXPECT_NE(0u, e->flags & PEmitter::kDestroyWhenEmpty);
    // The second update would have added 3 by the carried remainder. The count staying at 2 shows
    // that the update in which the emitter expires no longer emits.
    EXPECT_EQ(2, PEmitter::GetParticleCount(e));
    EXPECT_EQ(0, destroyed);
    // its particles die in this update, and the empty emitter goes in the same one
    PSystem::Update(system, 0.25f);
    // From here on e points at a destroyed emitter, so only the counter, the system and the pool
    // are looked at.
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0, PSystem::GetEmitterCount(system));
    EXPECT_EQ(0, ParticleCoreMemory::Get().particlePool->inUse);
}

TEST_F(CoreSystemTest, theDistanceFadeSettlesAtTheCurvesValue)
{
    // Clears the fixture's flag that turns the distance fade off.
    desc.head.flags = 0;
    PEmitter* e = AddEmitter(desc);
    PEmitter::SetCallback(e, PEmitter::kFadeDistance, PEmitter::SlotOf(+[](PEmitter*) { return 0.5f; }));
    // The factor moves towards its target a little per call, so it takes many calls before a
    // settled value can be compared.
    for (int i = 0; i < 5000; ++i)
        PEmitter::UpdateFade(e);
    e->fadeDistance = 0.5f;
    for (int i = 0; i < 5000; ++i)
        PEmitter::UpdateFade(e);
    EXPECT_NEAR(0.765625f, e->fadeFactor, 1e-4f);
    // near and far clamp
    e->fadeDistance = 0.1f;
    for (int i = 0; i < 5000; ++i)
        PEmitter::UpdateFade(e);
    EXPECT_NEAR(1.0f, e->fadeFactor, 1e-4f);
    PSystem::Update(system, 0.25f);
    // The system's update asks the callback and stores its 0.5 over the 0.1 set above. UpdateFade
    // alone works from the stored field, otherwise the factor could not have reached 1 with this
    // callback in place.
    EXPECT_EQ(0.5f, e->fadeDistance);
}

TEST_F(CoreSystemTest, shapesPlaceParticlesInTheirRange)
{
    // Three different extents make a mixed-up axis visible.
    desc.head.shape = {2.0f, 4.0f, 6.0f};
    desc.head.speedMin = desc.head.speedMax = 1.0f;
    desc.head.rate = 400.0f;
    struct Case {
        std::uint8_t shape;
        float lo[3], hi[3];
    };
    // In shapes 0 and 1 the second and third extents change places: y uses 6 and z uses 4. Shape 0
    // halves them, and its top lies 0.99 of the width above its bottom, as in -1 + 0.99 x 2 =
    // 0.98. Shape 1 takes the extents as distances to both sides. Shapes 3 and 7 run from 0 to 4
    // in y and keep the order. Shape 11 is bounded by the first extent on all axes, and shape 8 is
    // a point.
    const Case cases[] = {
        {0, {-1.0f, -3.0f, -2.0f}, {0.98f, 2.94f, 1.96f}}, {8, {0, 0, 0}, {0, 0, 0}},
        {1, {-2.0f, -6.0f, -4.0f}, {2.0f, 6.0f, 4.0f}},    {3, {-2.0f, 0.0f, -6.0f}, {2.0f, 4.0f, 6.0f}},
        {7, {-2.0f, 0.0f, -6.0f}, {2.0f, 4.0f, 6.0f}},     {11, {-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        PEmitterDescData d = desc;
        d.head.shapeIndex = c.shape;
        PEmitter* e = AddEmitter(d);
        // Emits 100 particles with a step of 0. No update follows, so they are checked where
        // emission put them.
        PEmitter::EmitNow(e, 0.0f, 100);
        ASSERT_EQ(100, PEmitter::GetParticleCount(e)) << int(c.shape);
        for (Particle* p : Live(e)) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(p->position[i], c.lo[i] - 1e-5f) << int(c.shape) << " axis " << i;
                EXPECT_LE(p->position[i], c.hi[i] + 1e-5f) << int(c.shape) << " axis " << i;
            }
            // A point offers no outward direction; its particles leave along +y at the described
            // speed of 1.
            if (c.shape == 8) {
                EXPECT_FLOAT_EQ(0.0f, p->velocity[0]);
                EXPECT_FLOAT_EQ(1.0f, p->velocity[1]);
                EXPECT_FLOAT_EQ(0.0f, p->velocity[2]);
            }
        }
        // Removed before it is destroyed, so the system's list keeps no dead emitter, and both
        // happen while d still exists.
        PSystem::RemoveEmitter(system, e);
        PEmitter::Destroy(e);
    }
}

// Any life drawn from -1 to 0 is used up at once. The two particles of the 2.5 wanted are emitted
// and die within one update, so ageing comes after emission there.
TEST_F(CoreSystemTest, aLifeSpanRangeBelowZeroDiesInTheFirstAgeStep)
{
    desc.head.lifeMin = -1.0f;
    desc.head.lifeMax = 0.0f;
    PEmitter* e = AddEmitter(desc);
    static int died;
    died = 0;
    // The callback gets no count as an argument; it reads the size of the batch from the shared
    // state while the call lasts. Adding up would also cover deaths spread over several batches.
    PEmitter::SetCallback(e, PEmitter::kParticlesDied,
                          PEmitter::SlotOf(+[](PEmitter*) { died += GetPCoreShared().batchCount; }));
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(2, died);
    EXPECT_EQ(0, PEmitter::GetParticleCount(e));
}

TEST_F(CoreSystemTest, anAttractorPullsWithTheInverseSquareOfItsDistanceWithinItsRange)
{
    desc.head.shapeIndex = 8;
    desc.head.rate = 0.0f;
    PEmitter* e = AddEmitter(desc);
    PEmitter::EmitNow(e, 0.0f, 1);
    Particle* p = Live(e)[0];
    // The particle starts at the origin because shape 8 is a point. Clearing its velocity leaves
    // the attractor as the only source of motion.
    p->velocity = {0, 0, 0};
    EmitterAttractor a;
    a.position = {2.0f, 0.0f, 0.0f};
    a.strength = 2.0f;
    a.range = 5.0f;
    a.kind = EmitterAttractor::kAttract;
    PEmitter::SetAttractor(e, 0, a);
    // Called alone with a step of 1 s. The offset of 2 times the strength 2 over the squared
    // distance 4 gives a velocity of 1. The position also reaches 1, so it is moved with the new
    // velocity and not the old one.
    PEmitter::MovePhysics(e, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, p->velocity[0]);
    EXPECT_FLOAT_EQ(1.0f, p->position[0]);
    // out of range, turbulence adds nothing
    p->position = {0, 0, 0};
    p->velocity = {0, 0, 0};
    a.kind = EmitterAttractor::kTurbulence;
    a.range = 1.0f;
    // The emitter holds its own copy of the attractor, so changes to the local one count only
    // after it is set again.
    PEmitter::SetAttractor(e, 0, a);
    PEmitter::MovePhysics(e, 1.0f);
    EXPECT_EQ(0.0f, p->velocity[0] + p->velocity[1] + p->velocity[2]);
    // repel at distance 2 pushes away
    a.kind = EmitterAttractor::kRepel;
    a.range = 5.0f;
    PEmitter::SetAttractor(e, 0, a);
    PEmitter::MovePhysics(e, 1.0f);
    // The turbulence step left the particle at the origin, so the distance is again 2 and the
    // result mirrors the pull: -1 instead of 1.
    EXPECT_FLOAT_EQ(-1.0f, p->velocity[0]);
}

TEST_F(CoreSystemTest, framesStopAtTheLastOrWrap)
{
    desc.head.frameRate = 10.0f;
    // Four frames at 10 per second and steps of 0.1 s advance one frame per update. The first
    // update still shows frame 0, so the fifth is the first that has to hold at 3 or wrap to 0.
    desc.frames.resize(4);
    desc.head.rate = 0.0f;
    for (const bool stop : {true, false}) {
        PEmitterDescData d = desc;
        if (stop) d.head.flags |= PEmitterDescData::kStopAtLastFrame;
        PEmitter* e = AddEmitter(d);
        PEmitter::EmitNow(e, 0.0f, 1);
        std::vector<std::int32_t> shown;
        for (int i = 0; i < 6; ++i) {
            PSystem::Update(system, 0.1f);
            shown.push_back(Live(e)[0]->frame);
        }
        if (stop)
            EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 3, 3}), shown);
        else
            EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 0, 1}), shown);
        PSystem::RemoveEmitter(system, e);
        // The second round adds a new emitter over a new d, so this one must be gone before its
        // description is.
        PEmitter::Destroy(e);
    }
}

TEST_F(CoreSystemTest, colourAndSizeFollowTheirKeysAndARestartingParticleNeverDies)
{
    // Alpha runs 0, 1, 1, 0 over the times 0, 0.25, 0.75 and 1, so both outer spans can be sampled
    // at their middle.
    desc.head.colourKeys = {{{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}}};
    desc.head.sizeMin = desc.head.sizeMax = {1.0f, 3.0f, 5.0f};
    desc.head.lifeMin = desc.head.lifeMax = 1.0f;
    desc.head.rate = 0.0f;
    desc.head.flags |= PEmitterDescData::kRestartLife;
    PEmitter* e = AddEmitter(desc);
    PEmitter::EmitNow(e, 0.0f, 1);
    Particle* p = Live(e)[0];
    EXPECT_EQ(1.0f, p->size);
    p->age = 0.125f;
    // A step of 0 recomputes colour and size from the age written by hand. At 0.125 of the life,
    // alpha is half way to 0.25, giving 0.5, and the size is 1 + 2 x 0.125 / 0.5 = 1.5.
    PEmitter::Age(e, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, p->colour[3]);
    EXPECT_FLOAT_EQ(1.5f, p->size);
    p->age = 0.875f;
    // At 0.875 alpha is half way down the last span. The size is 3 + 2 x 0.375 / 0.5 = 4.5,
    // counted from the middle time of 0.5.
    PEmitter::Age(e, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, p->colour[3]);
    EXPECT_FLOAT_EQ(4.5f, p->size);
    // 40 steps of 0.1 s are four times the life of 1 s, and with a rate of 0 nothing could replace
    // a particle that died.
    for (int i = 0; i < 40; ++i)
        PSystem::Update(system, 0.1f);
    EXPECT_EQ(1, PEmitter::GetParticleCount(e));
}

TEST_F(CoreSystemTest, systemWideSortingVisitsEveryParticleInDepthOrderBetweenBatchBoundaries)
{
    // Replaces the system's flags as a whole. Depth is compared through the particles' z, largest
    // first.
    system->flags = PSystem::kSortAllParticles | PSystem::kDepthFromTransform | PSystem::kDescending;
    desc.head.rate = 0.0f;
    desc.head.shape = {10.0f, 10.0f, 10.0f};
    static std::vector<float> depths;
    static std::vector<int> boundaries;
    depths.clear();
    boundaries.clear();
    for (int i = 0; i < 2; ++i) {
        PEmitter* e = AddEmitter(desc);
        PEmitter::EmitNow(e, 0.0f, 5);
        PEmitter::SetCallback(e, PEmitter::kVisitParticle,
                              PEmitter::SlotOf(+[](PEmitter*, Particle* p) { depths.push_back(p->position[2]); }));
        PEmitter::SetCallback(e, PEmitter::kBatchBoundary,
                              PEmitter::SlotOf(+[](PEmitter*, std::int32_t last) { boundaries.push_back(last); }));
    }
    PSystem::Update(system, 0.01f);
    // Two emitters with five particles each, all visited in one common order. The pairwise check
    // below would pass on an empty list, so the count comes first.
    ASSERT_EQ(10u, depths.size());
    for (std::size_t i = 1; i < depths.size(); ++i)
        EXPECT_GE(depths[i - 1], depths[i]);
    // How often the order switches between the two emitters depends on the random depths, so only
    // a lower bound is fixed. The closing call is the one that passes 1.
    EXPECT_GE(boundaries.size(), 2u);
    EXPECT_EQ(1, boundaries.back());
}

TEST_F(CoreSystemTest, childEmittersSpawnWithTheirParticlesAndDetachWhenTheyDie)
{
    // Copied before desc becomes the parent's description. With a rate of 0 the child never gets
    // particles and counts as empty as soon as it may be destroyed.
    PEmitterDescData childDesc = desc;
    childDesc.head.rate = 0.0f;
    PEmitter* prototype = nullptr;
    ASSERT_EQ(0, PEmitter::Create(prototype, "prototype", nullptr, &childDesc));
    desc.childSlots.resize(1);
    NamedSlot::SetPrototype(desc.childSlots[0], prototype);
    desc.head.lifeMin = desc.head.lifeMax = 0.3f;
    // 4 x 0.25 is exactly one particle in the first update, hence one child.
    desc.head.rate = 4.0f;
    desc.head.speedMin = desc.head.speedMax = 1.0f;
    desc.head.shapeIndex = 8;
    PEmitter* parent = AddEmitter(desc);
    // The callback cannot capture the fixture, so the system reaches it through a static.
    static PSystem* target;
    target = system;
    // The core hands over the placement and a copy of the prototype's description. The callback
    // names the system the child belongs to and creates the child over that copy.
    PEmitter::SetCallback(parent, PEmitter::kCreateChild,
                          PEmitter::SlotOf(+[](PEmitter*& child, const EmitterKeySet*&, PSystem*& s, PEmitter*,
                                               const CoreMat4& placement, PEmitterDescData* copy, PEmitter*) {
                              s = target;
                              return PEmitter::Create(child, "child", &placement, copy);
                          }));
    PSystem::Update(system, 0.25f);
    // The parent and one child. The prototype was never added, so it is not counted.
    ASSERT_EQ(2, PSystem::GetEmitterCount(system));
    Particle* p = Live(parent)[0];
    ASSERT_NE(nullptr, p->child);
    PEmitter* child = p->child;
    EXPECT_EQ(parent, child->parent);
    EXPECT_NE(0u, child->flags & PEmitter::kOwnsDescription);
    // The child owns its copy, so changing or freeing it leaves the prototype's description alone.
    EXPECT_NE(&childDesc, child->description);
    // the child follows its particle (placed where the particle was before this step's move)
    const float before = p->position[1];
    PSystem::Update(system, 0.01f);
    EXPECT_FLOAT_EQ(before, child->transform[13]);
    // the particle dies: the child stops and goes once empty
    parent->flags |= PEmitter::kStopped;
    // The particle's time now adds up to 0.51 s, past its life of 0.3 s. With the parent stopped,
    // no new particle can take over the record that p still points at.
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(nullptr, p->child);
    EXPECT_NE(0u, child->flags & PEmitter::kDestroyWhenEmpty);
    // The child is destroyed one update after its particle. The parent is merely stopped, not
    // marked to go when empty, so it remains.
    PSystem::Update(system, 0.25f);
    EXPECT_EQ(1, PSystem::GetEmitterCount(system));
    // No system owns the prototype, so it has to be released here before the core shuts down.
    PEmitter::Destroy(prototype);
}

TEST_F(CoreSystemTest, drawRecordsCarryTheEmitterHeaderAndOneRecordPerParticleWithinTheBuffer)
{
    desc.head.rate = 0.0f;
    desc.head.colourKeys[0] = {1.0f, 0.5f, 0.25f, 1.0f};
    desc.head.colourMultiplier = {2.0f, 2.0f, 2.0f, 1.0f};
    desc.head.drawScale = {3.0f, 4.0f, 1.0f};
    desc.head.sizeMin = desc.head.sizeMax = {1.0f, 1.0f, 1.0f};
    desc.head.material = 9;
    PEmitter* e = AddEmitter(desc);
    PEmitter::EmitNow(e, 0.0f, 3);
    // Room for two records while three particles live, to show where writing stops. The fill value
    // keeps bytes that were never written from passing as zeros.
    std::vector<std::uint8_t> buffer(
        PSystem::kSystemHeaderBytes + PSystem::kEmitterHeaderBytes + 2 * PSystem::kParticleRecordBytes, 0xEE);
    system->outputEnabled = 1;
    system->outputBuffers[0] = buffer.data();
    system->outputBytes = buffer.size();
    system->buffersInUse = 1;
    PSystem::Update(system, 0.01f);
    std::int32_t word = 0;
    // Values are copied out because a field in a byte buffer need not be aligned for its type.
    std::memcpy(&word, buffer.data() + 8, 4);
    EXPECT_EQ(1, word);
    const std::uint8_t* header = buffer.data() + PSystem::kSystemHeaderBytes;
    // The header counts all three live particles, so this number can exceed the records that
    // follow it in a full buffer.
    std::memcpy(&word, header + 4, 4);
    EXPECT_EQ(3, word);
    std::memcpy(&word, header + 8, 4);
    EXPECT_EQ(9, word);
    float f[8];
    // The colour begins at the fifth float and is already multiplied: 1.0 x 2 = 2 for red and 0.5
    // x 2 = 1 for green.
    std::memcpy(f, header + PSystem::kEmitterHeaderBytes, sizeof f);
    EXPECT_FLOAT_EQ(2.0f, f[4]);
    EXPECT_FLOAT_EQ(1.0f, f[5]);
    // only two records fit: the buffer's end is never passed
    EXPECT_EQ(buffer.size(), static_cast<std::size_t>(system->writePosition - buffer.data()));
}

TEST_F(CoreSystemTest, poolExhaustionIsReportedAndDestroyingTheSystemReleasesEverything)
{
    std::vector<PSystem*> systems;
    PSystem* s = nullptr;
    while (PSystem::Create(s, "more") == 0)
        systems.push_back(s);
    // s held the seventh system before the failing call, so the call itself cleared it.
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(7u, systems.size());
    // By reference, because Destroy sets the pointer it is given to null.
    for (PSystem*& each : systems)
        PSystem::Destroy(each);
    for (int i = 0; i < 3; ++i)
        PEmitter::EmitNow(AddEmitter(desc), 0.0f, 10);
    EXPECT_EQ(30, ParticleCoreMemory::Get().particlePool->inUse);
    // Destroying the system takes its three emitters and their 30 particles along; none of them is
    // destroyed by hand.
    PSystem::Destroy(system);
    EXPECT_EQ(nullptr, system);
    EXPECT_EQ(0, ParticleCoreMemory::Get().particlePool->inUse);
    EXPECT_EQ(0, ParticleCoreMemory::Get().emitterPool->inUse);
    // Gives TearDown a system to destroy and shows that the freed place can be used again.
    ASSERT_EQ(0, PSystem::Create(system, "again"));
}

TEST_F(CoreSystemTest, particlesMoveAlongThePathAndTheEmitterFollowsIt)
{
    desc.hasPath = true;
    desc.path.pointCount = 2;
    desc.path.duration = 2.0f;
    desc.path.points = {{0, 0, 0}, {10, 0, 0}};
    desc.path.segments = {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}};
    desc.head.pathFlags = 0x2;
    // One flag sends the particles along the path, the other the emitter itself; the two are
    // stepped separately below.
    desc.head.flags |= PEmitterDescData::kPathMotion | PEmitterDescData::kEmitterOnPath;
    desc.head.pathSpeed = 1.0f;
    desc.head.rate = 0.0f;
    desc.head.speedMin = desc.head.speedMax = 1.0f;
    PEmitter* e = AddEmitter(desc);
    // The ageing function is a pointer chosen from the description, and the path flags select the
    // variant that also moves.
    EXPECT_EQ(&PEmitter::PathAndAge, e->ageParticles);
    PEmitter::EmitNow(e, 0.0f, 1);
    Particle* p = Live(e)[0];
    p->velocity = {1.0f, 0.0f, 0.0f};
    // The place on the path follows from the age: 0.5 of a duration of 2 s. The step of 0.1 passed
    // to the move does not shift it.
    p->age = 0.5f;
    PEmitter::MoveParticlesOnPath(e, 0.1f);
    // a quarter of the way: x = 0.25 x 2 points = 0.5 of segment 1
    EXPECT_FLOAT_EQ(5.0f, p->position[0] - e->transform[12]);
    EXPECT_FLOAT_EQ(1.0f, p->velocity[0]);
    e->pathTime = 0.5f;
    // The emitter is placed by the path time before the step, 0.5 of 2 s and so x = 5. Only then
    // does the time advance, to 0.5 + 0.5 x speed 1 = 1.
    PEmitter::MoveAlongPath(e, 0.5f);
    EXPECT_FLOAT_EQ(5.0f, e->transform[12]);
    EXPECT_FLOAT_EQ(1.0f, e->pathTime);
}

} // namespace

namespace {

// The named emitter slots get core emitters through the installed maker: each under its
// description's id as text, over the description's record; a slot already bound is kept.
TEST_F(CoreSystemTest, namedEmitterSlotsBindToCoreEmittersThroughTheInstalledMaker)
{
    // The maker has to be installed before slots are bound, since binding creates the emitters
    // through it.
    ParticleCoreMemory::InstallOps();
    CoreEmitterDescriptionsByName byName;
    byName.Insert(RefString("spark"), CoreEmitterDescription{26, &desc});
    // Any address that is not null will do; it marks a slot as bound and is only compared.
    void* kept = this;
    std::vector<CoreEmitterSlot> slots{{RefString("spark"), nullptr}, {RefString("spark"), kept}};
    EXPECT_EQ(1u, BindEmitterRuntimes(slots, byName));
    auto* emitter = static_cast<PEmitter*>(slots[0].runtime);
    ASSERT_NE(nullptr, emitter);
    // The id 26 is 1A in hexadecimal, padded to eight digits.
    EXPECT_STREQ("0x0000001A", emitter->name);
    EXPECT_EQ(&desc, emitter->initialDescription);
    EXPECT_EQ(kept, slots[1].runtime);
    // Binding adds the emitter to no system, so the test must return it to the pool itself.
    PEmitter::Destroy(emitter);

    // Starts out non-null, so the check proves that a failed creation clears the pointer.
    void* none = this;
    EXPECT_EQ(-1, ParticleCoreMemory::CreateEmitterRuntime(none, "x", std::array<float, 16>{}, nullptr));
    EXPECT_EQ(nullptr, none);
    // The maker is set for the whole process and would otherwise stay in place for later tests.
    SetEmitterRuntimeCreator(nullptr);
}

} // namespace
