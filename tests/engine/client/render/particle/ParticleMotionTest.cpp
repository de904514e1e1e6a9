/*
 * Drives the motion, keyframe, lighting and lifetime code of an emitter one call at a time, on a
 * single hand-made particle record. MotionFixture builds a real system and emitter, then replaces
 * the emitter's features and layout, so a test picks its record attributes without describing
 * them. A test writes the inputs through the cursor, calls one motion method and reads the
 * position back from the same record. Binding words in the record are one-based indices into the
 * emitter's lists, so the zero-filled record starts out unbound.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"

namespace {

namespace pf = particlefeature;

// One system with one emitter and one particle record of the given features.
struct MotionFixture {
    PSDesc desc;
    PSDescParticleSystem* system = nullptr;
    EmitterInstance* emitter = nullptr;
    std::vector<std::uint8_t> record;
    ParticleCursor cursor;

    explicit MotionFixture(std::uint32_t features)
    {
        desc.Emitters.resize(1);
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        emitter = system->emitters[0];
        // Replaces the mask CreateEmitters derived from the default description. The layout must
        // be recomputed from the same mask, or the cursor would read attributes at the wrong
        // offsets.
        emitter->features = features;
        emitter->layout = ComputeParticleLayout(features);
        // Zero filling gives each attribute a known start: no flags, no bindings, no speed. The
        // cursor keeps a raw pointer into this buffer, so it must not be resized afterwards.
        record.assign(emitter->layout.recordSize + 8, 0);
        cursor.record = record.data();
        cursor.layout = emitter->layout;
        // 0xFFFF marks a particle not yet placed on its path; a plain 0 would mean that it is
        // already at the first point.
        if ((features & pf::kPathIndex) != 0) cursor.Set<std::uint16_t>(cursor.layout.pathIndex, 0xFFFF);
    }
    // The destructor body runs before the members are destroyed, so desc still exists while the
    // system is released.
    ~MotionFixture() { system->Release(); }

    Vec3 Position() const { return cursor.Get<Vec3>(cursor.layout.position); }
};

TEST(ParticleKeyframeWeight, withoutABindingIsOne)
{
    MotionFixture fx(pf::kPosition | pf::kBirthTime);
    EXPECT_EQ(1.0f, fx.emitter->GetKeyframeWeight(3.0, fx.cursor));
}

TEST(ParticleKeyframeWeight, blendsBetweenKeyframesUnlessTheyAlmostCoincide)
{
    // Key takes time, weight and motion kind, so k0 has weight 2 at time 1 and k1 weight 4 at time
    // 3.
    MotionFixture fx(pf::kPosition | pf::kKeyframeBinding);
    const PEKeyframeDesc k0 = particletest::Key(1.0f, 2.0f, 2), k1 = particletest::Key(3.0f, 4.0f, 2),
                         close = particletest::Key(1.0001f, 4.0f, 2);
    fx.emitter->motions = {{&k0, nullptr, 0}, {&k1, nullptr, 0}, {&close, nullptr, 0}};
    // A link holds its first keyframe and the zero-based index in motions of the next one: the
    // first link runs from k0 to k1, the second from k0 to close.
    fx.emitter->links = {{&k0, 1}, {&k0, 2}};
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingLinkWord, 1);
    // The weight is clamped outside the two keyframes and linear between them: at age 2 it is 2 +
    // (2 - 1) / (3 - 1) * (4 - 2) = 3.
    EXPECT_FLOAT_EQ(2.0f, fx.emitter->GetKeyframeWeight(0.0, fx.cursor));
    EXPECT_FLOAT_EQ(3.0f, fx.emitter->GetKeyframeWeight(2.0, fx.cursor));
    EXPECT_FLOAT_EQ(4.0f, fx.emitter->GetKeyframeWeight(9.0, fx.cursor));
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingLinkWord, 2);
    // The keyframes lie only 0.0001 apart, so the first weight is held at any age instead of
    // dividing by that gap; even age 5 gives 2, not 4.
    for (double age : {0.0, 1.00005, 5.0}) EXPECT_FLOAT_EQ(2.0f, fx.emitter->GetKeyframeWeight(age, fx.cursor));
}

TEST(ParticleMotion, ballisticFollowsGravityAndLagsTheTrail)
{
    MotionFixture fx(0x74 | pf::kPosition | pf::kTrailLag | pf::kTrailPosition);
    fx.emitter->gravity = {0, 0, -10};
    fx.cursor.Set(fx.cursor.layout.startPosition, Vec3{1, 2, 3});
    fx.cursor.Set(fx.cursor.layout.velocity, Vec3{1, 0, 0});
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.particleFlags, particleflag::kGravity);
    fx.cursor.Set(fx.cursor.layout.trailLag, 3.0f);
    // After 2 s, x is 1 + 1 * 2 = 3 and z is 3 - 0.5 * 10 * 2 * 2 = -17.
    fx.emitter->MoveBallistic(2.0, 0.0, fx.cursor);
    const Vec3 p = fx.Position();
    EXPECT_FLOAT_EQ(3.0f, p.x);
    EXPECT_FLOAT_EQ(3.0f - 20.0f, p.z);
    const Vec3 trail = fx.cursor.Get<Vec3>(fx.cursor.layout.trailPosition);
    // A lag of 3 exceeds the age of 2; unclamped, the trail would be worked out for time -1,
    // before the particle's birth.
    EXPECT_TRUE(trail == (Vec3{1, 2, 3})) << "tau - lag clamps at 0";
}

TEST(ParticleMotion, steppedSimulationCatchesUpAtMostAQuarterSecond)
{
    MotionFixture fx(0x74 | pf::kPosition);
    fx.desc.TimeStep = 0.1f;
    fx.emitter->lastStep = 0.0;
    fx.cursor.Set(fx.cursor.layout.velocity, Vec3{1, 0, 0});
    // A one-second stall: only 0.25 s remain, two whole steps of 0.1 s.
    fx.emitter->StepSimulation(0.0, 1.0, fx.cursor, {});
    const float dt = 0.1f;
    Vec3 v{1, 0, 0}, p{};
    for (int i = 0; i < 2; ++i) {
        // Each step moves first and then keeps 95 percent of the speed: 0.1 in the first step,
        // 0.095 in the second, 0.195 in total.
        const Vec3 delta = v * dt;
        p = p + delta;
        v = delta * (0.95f / dt);
    }
    EXPECT_FLOAT_EQ(p.x, fx.Position().x);
    // The step time belongs to the emitter while this call moves one particle; advancing it here
    // would leave no elapsed time for the next particle.
    EXPECT_EQ(0.0, fx.emitter->lastStep) << "the emitter's step time is not written here";
}

TEST(ParticleMotion, attractorsPullInsideTheirRadiusOnly)
{
    // The particle rests at the origin, so these are distances 0, 2 and 1. At distance 0 there is
    // no direction to pull in, and a distance equal to the radius of 2 already counts as outside.
    for (const auto& [where, pulls] : {std::pair{Vec3{0, 0, 0}, false}, std::pair{Vec3{2, 0, 0}, false},
                                       std::pair{Vec3{1, 0, 0}, true}}) {
        // A fresh fixture for each attractor keeps an earlier pull from carrying over.
        MotionFixture fx(0x74 | pf::kPosition);
        fx.desc.TimeStep = 0.1f;
        fx.emitter->lastStep = 0.8;
        ParticleAttractor a;
        a.position = where;
        a.strength = 10.0f;
        a.radius = 2.0f;
        fx.emitter->StepSimulation(0.0, 1.0, fx.cursor, {&a});
        EXPECT_EQ(pulls, fx.Position().x != 0.0f) << where.x;
    }
}

TEST(ParticleMotion, constraintsDropAxesOfTheAttraction)
{
    MotionFixture fx(0x74 | pf::kPosition);
    fx.desc.TimeStep = 0.1f;
    // A 1 blocks its axis: the attractor pulls equally along x and y, but only y may change.
    fx.desc.Emitters[0].Constraints = {1, 0, 0};
    fx.emitter->lastStep = 0.8;
    ParticleAttractor a;
    a.position = {1, 1, 0};
    a.strength = 10.0f;
    a.radius = 5.0f;
    fx.emitter->StepSimulation(0.0, 1.0, fx.cursor, {&a});
    EXPECT_EQ(0.0f, fx.Position().x);
    EXPECT_NE(0.0f, fx.Position().y);
}

TEST(ParticleMotion, pathOfOnePointHoldsEveryParticle)
{
    MotionFixture fx(0xC0054 | pf::kPosition | pf::kKeyframeBinding);
    const PEKeyframeDesc k = particletest::Key(0, 1, 1);
    const std::vector<Vec3> path{Vec3{5, 0, 0}};
    fx.emitter->motions = {{&k, &path, 0}};
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingHolderWord, 1);
    // A single point offers no distance to spend this large budget on, so the particle must stay
    // put and its index must remain 0.
    fx.cursor.Set(fx.cursor.layout.pathSpeed, 100.0f);
    fx.emitter->MoveAlongPath(1.0, 0.0, fx.cursor);
    EXPECT_TRUE(fx.Position() == (Vec3{5, 0, 0}));
    EXPECT_EQ(0, fx.cursor.Get<std::uint16_t>(fx.cursor.layout.pathIndex));
}

TEST(ParticleMotion, pathSpeedZeroStaysAtTheFirstPlacement)
{
    MotionFixture fx(0xC0054 | pf::kPosition | pf::kKeyframeBinding);
    const PEKeyframeDesc k = particletest::Key(0, 1, 1);
    const std::vector<Vec3> path{Vec3{1, 0, 0}, Vec3{9, 0, 0}};
    fx.emitter->motions = {{&k, &path, 0}};
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingHolderWord, 1);
    // The first call places the particle on point 0 because its index is still 0xFFFF; the second
    // has a budget of 0 and must not advance it.
    fx.emitter->MoveAlongPath(1.0, 0.0, fx.cursor);
    fx.emitter->MoveAlongPath(1.0, 0.0, fx.cursor);
    EXPECT_TRUE(fx.Position() == (Vec3{1, 0, 0}));
}

TEST(ParticleMotion, pathBudgetIsSpentInSquaredDistances)
{
    MotionFixture fx(0xC0054 | pf::kPosition | pf::kKeyframeBinding);
    const PEKeyframeDesc k = particletest::Key(0, 1, 1);
    const std::vector<Vec3> path{Vec3{0, 0, 0}, Vec3{3, 0, 0}};
    fx.emitter->motions = {{&k, &path, 0}};
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingHolderWord, 1);
    fx.cursor.Set(fx.cursor.layout.pathSpeed, 4.0f);
    fx.emitter->MoveAlongPath(0.0, 0.0, fx.cursor); // placed on point 0
    // The index names the point the particle is heading for, here the one at x = 3.
    fx.cursor.Set<std::uint16_t>(fx.cursor.layout.pathIndex, 1);
    // The budget is compared with the squared distance, 3 * 3 = 9. Taken as a plain length, 4
    // would already have reached the point.
    fx.emitter->MoveAlongPath(1.0, 0.0, fx.cursor); // budget 4 < 9: moves by sqrt(4) = 2
    EXPECT_FLOAT_EQ(2.0f, fx.Position().x);
}

TEST(ParticleMotion, pathStepWalksTheSharedIndex)
{
    MotionFixture fx(0x40054 | pf::kPosition | pf::kKeyframeBinding);
    const PEKeyframeDesc k = particletest::Key(0, 1, 3);
    const std::vector<Vec3> path{Vec3{1, 0, 0}, Vec3{2, 0, 0}, Vec3{3, 0, 0}};
    // The index starts at 1 and lives in the emitter's motion, not in the record, so particles on
    // this motion draw from one sequence. The call uses point 1, at x = 2, and leaves 2 for the
    // next.
    fx.emitter->motions = {{&k, &path, 1}};
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.keyframeBinding + kBindingHolderWord, 1);
    fx.emitter->PlaceOnPathPoint(0.0, 0.0, fx.cursor);
    EXPECT_FLOAT_EQ(2.0f, fx.Position().x);
    EXPECT_EQ(2, fx.emitter->motions[0].nextIndex);
    const std::vector<Vec3> empty;
    fx.emitter->motions[0].path = &empty;
    fx.cursor.Set(fx.cursor.layout.startPosition, Vec3{7, 7, 7});
    fx.emitter->PlaceOnPathPoint(0.0, 0.0, fx.cursor);
    EXPECT_TRUE(fx.Position() == (Vec3{7, 7, 7})) << "an empty path leaves the particle on its start";
}

TEST(ParticleMotion, waveformOffsetMovesFromTheStart)
{
    MotionFixture fx(0x116 | pf::kPosition);
    fx.emitter->waveformSets.push_back(
        {Waveform::WaveformConstant(1.0f), Waveform::WaveformConstant(2.0f), Waveform::WaveformConstant(3.0f)});
    fx.cursor.Set(fx.cursor.layout.startPosition, Vec3{10, 10, 10});
    fx.emitter->MoveByWaveforms(1.0, 0.0, fx.cursor);
    // Without a bound set the position keeps its zero fill; it is not even moved to the start at
    // 10.
    EXPECT_TRUE(fx.Position() == Vec3{}) << "no waveform set bound";
    fx.cursor.Set<std::uint32_t>(fx.cursor.layout.waveformSet, 1);
    fx.emitter->MoveByWaveforms(1.0, 0.0, fx.cursor);
    // Each axis adds its own waveform to the start: 10 + 1, 10 + 2, 10 + 3.
    EXPECT_TRUE(fx.Position() == (Vec3{11, 12, 13}));
}

TEST(ParticleMotion, accessorsInterpolate)
{
    MotionFixture fx(pf::kPosition | pf::kPreviousPosition);
    fx.cursor.Set(fx.cursor.layout.position, Vec3{4, 0, 0});
    fx.cursor.Set(fx.cursor.layout.previousPosition, Vec3{2, 0, 0});
    Vec3 v;
    // Halfway from the previous x of 2 to the current 4 gives 3; the motion vector is current
    // minus previous, 2.
    EmitterInstance::GetInterpolatedPosition(v, fx.cursor, 0.5f);
    EXPECT_FLOAT_EQ(3.0f, v.x);
    EmitterInstance::GetMotionVector(v, fx.cursor);
    EXPECT_FLOAT_EQ(2.0f, v.x);
}

// Adds a fixed 0.1 of red whatever the distance or time, so the red sum tells how many lights were
// applied.
class CountingLight : public ParticleLight {
public:
    Position where;
    const Position& GetLocation() const override { return where; }
    Vec3 GetColour() const override { return {0.1f, 0.0f, 0.0f}; }
    float GetIntensityAt(float, double) const override { return 1.0f; }
};

TEST(ParticleLighting, onlyTheFirstFiveLightsCount)
{
    CountingLight light;
    std::vector<const ParticleLight*> lights(7, &light);
    // A null entry is skipped but still uses up one of the five places: entries 0, 2, 3 and 4 add
    // 0.4. The base red of 0 leaves the lights as its only source.
    lights[1] = nullptr;
    const float base[4] = {0.0f, 1.0f, 1.0f, 0.5f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    EmitterInstance::LightParticleColour(Position{}, base, lights, {}, {}, 0.0, colour);
    EXPECT_FLOAT_EQ(0.4f, colour[0]) << "four lights among the first five";
    EXPECT_FLOAT_EQ(0.5f, colour[3]);
}

TEST(ParticleGravity, shortVectorsStayUnrotated)
{
    MotionFixture fx(pf::kPosition);
    fx.system->frame.rotation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    Vec3 g, w;
    fx.emitter->GetLocalGravityAndWind(g, w);
    // Only the length is checked, which a rotation would not change.
    EXPECT_FLOAT_EQ(9.8f, g.Length());
    EXPECT_TRUE(w == Vec3{});
}

// A limit of 0 means that limit is not in force. The emitter is created at 10, starts 1 later and
// its particles live for 2.
struct DoneCase {
    const char* name;
    float timeLimit, emissionLimit, birthRate, blastCount;
    double now;
    bool done;
};

class EmitterEnd : public ::testing::TestWithParam<DoneCase> {};

TEST_P(EmitterEnd, followsTimeAndEmissionLimits)
{
    MotionFixture fx(pf::kPosition);
    PEmitterDesc& d = fx.desc.Emitters[0];
    d.TimeLimit = GetParam().timeLimit;
    d.EmissionLimit = GetParam().emissionLimit;
    d.BirthRate = GetParam().birthRate;
    d.BlastCount = GetParam().blastCount;
    d.StartTime = 1.0f;
    d.Lifespan = Waveform::WaveformConstant(2.0f);
    fx.system->creationTime = 10.0;
    EXPECT_EQ(GetParam().done, fx.emitter->IsEmitterDone(GetParam().now));
}

INSTANTIATE_TEST_SUITE_P(Cases, EmitterEnd,
                         ::testing::Values(DoneCase{"timeLimitReached", 5, 0, 0, 1, 18.0, true},
                                           DoneCase{"timeLimitNotYet", 5, 0, 0, 1, 17.9, false},
                                           // 10 + 1 + 2 + 4 / (2 / 0.5) = 14
                                           DoneCase{"emissionLimitPassed", 0, 4, 0.5f, 2, 14.01, true},
                                           DoneCase{"emissionLimitAtEnd", 0, 4, 0.5f, 2, 14.0, false},
                                           DoneCase{"blastCountZeroNeverEnds", 0, 4, 0.5f, 0, 1e9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmitterEnd, inactiveEmittersAreDone)
{
    MotionFixture fx(pf::kPosition);
    // Being inactive overrides the time checks, so the emitter is done even at time 0.
    fx.desc.Emitters[0].Active = false;
    EXPECT_TRUE(fx.emitter->IsEmitterDone(0.0));
    EXPECT_TRUE(fx.system->AreAllEmittersDone());
}

} // namespace
