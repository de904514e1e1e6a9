// Bursts by rate: their size, the skipped bursts of a long gap, the emission limit, the store
// cap, and the square shape's edges.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

namespace pf = particlefeature;

// Tests edit desc first and then call Start, because the stores are sized from the description
// when the emitters are created. With the SetUp values a burst of 5 falls due at 0, 0.1, 0.2 s and
// so on, and a particle lives for 2 s.
class ParticleEmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParticleRegistries();
        desc.Emitters.resize(1);
        emitterDesc().BirthRate = 0.1f;
        emitterDesc().BlastCount = 5.0f;
        emitterDesc().Lifespan = Waveform::WaveformConstant(2.0f);
        emitterDesc().Keyframes.push_back({}); // gives the records a birth time
    }
    void TearDown() override
    {
        // Null when a test has already released the system itself.
        if (system != nullptr) system->Release();
        ResetParticleRegistries();
    }
    PEmitterDesc& emitterDesc() { return desc.Emitters[0]; }
    // Builds the system, restarts it at time 0 and returns its one emitter. An earlier system is
    // not released here, so a test that calls this again must do that first. The returned
    // reference is valid as long as the system lives.
    EmitterInstance& Start()
    {
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        return *system->emitters[0];
    }
    // Outlives the system, which holds a plain pointer to it.
    PSDesc desc;
    PSDescParticleSystem* system = nullptr;
};

TEST_F(ParticleEmissionTest, burstsEveryBirthRateAndALongGapEmitsOnlyTheLastLifespan)
{
    EmitterInstance& e = Start();
    // Dead particles are found by their birth time, so the record must carry that field.
    ASSERT_TRUE(e.store.layout.Has(pf::kBirthTime));
    e.Emit(0.05);
    EXPECT_EQ(5u, e.store.count);
    // At 0.05 the burst of time 0 was due; now the one of 0.1 is added.
    e.Emit(0.15);
    EXPECT_EQ(10u, e.store.count);
    // 10 s later with a lifespan of 2: the bursts of the last 2 s only; the one at the very
    // start of that window is born dead, so 19 bursts of 5 remain
    e.RemoveDeadParticles(10.15);
    // Both bursts are older than 2 s and gone, so the 95 particles counted next are all new.
    EXPECT_EQ(0u, e.store.count);
    const std::uint32_t before = e.emittedCount;
    e.Emit(10.15);
    EXPECT_EQ(95u, e.store.count);
    // The 95 stored particles could not pass this bound of 100 by themselves.
    EXPECT_GT(e.emittedCount - before, 100u) << "the skipped bursts count too";
    e.RemoveDeadParticles(10.15);
    EXPECT_EQ(95u, e.store.count);
}

TEST_F(ParticleEmissionTest, anEmissionLimitOfTwelveEmitsFiveFiveTwo)
{
    emitterDesc().EmissionLimit = 12.0f;
    EmitterInstance& e = Start();
    // The emission limit also sizes the store, as more than 12 particles can never exist.
    EXPECT_EQ(12u, e.store.capacity);
    std::vector<std::uint32_t> counts;
    // Five bursts are due, at 0 to 0.4 s. The third is cut to 12 - 10 = 2 and the later ones add
    // nothing. With a 2 s lifespan no particle dies in between.
    for (double t : {0.05, 0.15, 0.25, 0.35, 0.45}) {
        e.Emit(t);
        counts.push_back(e.store.count);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{5, 10, 12, 12, 12}), counts);
}

TEST_F(ParticleEmissionTest, storesPastTheCapAreRefusedAndEmitNothing)
{
    // Such a request gets a store of capacity 0 rather than a smaller one, and Emit then has to
    // cope with having no room at all.
    emitterDesc().MaxParticles = 0xFFFFFFFFu;
    EmitterInstance& e = Start();
    EXPECT_EQ(0u, e.store.capacity);
    e.Emit(0.05);
    EXPECT_EQ(0u, e.store.count);
}

TEST_F(ParticleEmissionTest, aMillionParticleEmitterHoldsWhatOneFillCanShow)
{
    // A description asking for a hundred thousand particles in one burst (a store well under
    // the byte cap): the store holds the most quads a fill can draw, and the burst stops at
    // the store instead of trying the rest.
    emitterDesc().MaxParticles = 100000;
    emitterDesc().BlastCount = 1.0e6f;
    EmitterInstance& e = Start();
    EXPECT_EQ(EmitterInstance::kMaxStoreParticles, e.store.capacity);
    e.Emit(0.05);
    EXPECT_EQ(EmitterInstance::kMaxStoreParticles, e.store.count);
    // The emitted count stops with the store too; the rest of the million is not counted, unlike
    // the bursts skipped in a long gap.
    EXPECT_EQ(EmitterInstance::kMaxStoreParticles, e.emittedCount);
}

TEST_F(ParticleEmissionTest, aLineEmitterLaysParticlesAlongItsDirectionUpToItsScale)
{
    emitterDesc().Shape = 1;
    emitterDesc().Scale = Waveform::WaveformConstant(4.0f);
    emitterDesc().Direction = {Waveform::WaveformConstant(2.0f), Waveform::WaveformConstant(0.0f),
                               Waveform::WaveformConstant(0.0f)};
    EmitterInstance& e = Start();
    const Vec3 line = e.LineVector(0.0);
    // The direction gives the heading alone: (2, 0, 0) is brought to the length of the scale, 4,
    // and not multiplied up to 8.
    EXPECT_FLOAT_EQ(4.0f, line.x);
    // Four bursts of 5 give the 20 particles checked below.
    for (int i = 0; i < 4; ++i)
        e.Emit(0.05 + 0.1 * i);
    ASSERT_EQ(20u, e.store.count);
    float longest = 0.0f;
    for (std::uint32_t i = 0; i < e.store.count; ++i) {
        // Fields are read through the layout's offsets, because which fields a record has depends
        // on the description.
        const Vec3 p = ParticleCursor{e.store.Record(i), e.store.layout}.Get<Vec3>(e.store.layout.position);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 4.0f);
        EXPECT_FLOAT_EQ(0.0f, p.y);
        EXPECT_FLOAT_EQ(0.0f, p.z);
        longest = std::max(longest, p.x);
    }
    EXPECT_GT(longest, 2.0f) << "spread along the line, not at its start";
}

TEST_F(ParticleEmissionTest, spreadTiltsTheDirectionOnlyWhenTheRangeIsOpen)
{
    emitterDesc().Velocity = Waveform::WaveformConstant(1.0f);
    emitterDesc().Keyframes[0].ControllerType = 2; // records keep their velocity
    struct Case {
        float lo, hi, degrees;
    };
    // A range without width, 30 to 30, leaves the velocity on +z, while 30 to 30.001 tilts it by
    // 30 degrees. The narrow open ranges pin down the random angle, so it can be compared within
    // 0.05 degrees.
    for (const Case& c : {Case{30.0f, 30.0f, 0.0f}, Case{30.0f, 30.001f, 30.0f}, Case{90.0f, 90.001f, 90.0f}}) {
        emitterDesc().MinSpread = Waveform::WaveformConstant(c.lo);
        emitterDesc().MaxSpread = Waveform::WaveformConstant(c.hi);
        // Start overwrites the pointer, so the system of the previous turn must be released first.
        if (system != nullptr) system->Release();
        EmitterInstance& e = Start();
        e.Emit(0.05);
        ASSERT_EQ(5u, e.store.count);
        for (std::uint32_t i = 0; i < e.store.count; ++i) {
            const Vec3 v = ParticleCursor{e.store.Record(i), e.store.layout}.Get<Vec3>(e.store.layout.velocity);
            EXPECT_NEAR(1.0f, v.Length(), 1e-4f);
            // The angle from +z. Rounding can push the z of a unit vector just past 1, where acos
            // returns NaN, hence the clamp.
            const float degrees = std::acos(std::clamp(v.z, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
            EXPECT_NEAR(c.degrees, degrees, 0.05f) << c.lo << ".." << c.hi;
        }
    }
}

TEST_F(ParticleEmissionTest, distanceEmissionLaysBurstsAlongTheJump)
{
    desc.WorldSpace = true;
    // With no rate, distance alone causes bursts. One particle per burst makes the store count
    // equal the number of bursts.
    emitterDesc().BirthRate = 0.0f;
    emitterDesc().BlastCount = 1.0f;
    emitterDesc().EmissionDistance = 1.0f;
    emitterDesc().Lifespan = Waveform::WaveformConstant(10.0f);
    EmitterInstance& e = Start();
    Position at;
    at.SetOutside(1, 10, 20, 0);
    at.frame.origin = Vec3{10.0f, 10.0f, 0.0f};
    e.SetPosition(at);
    // The first call emits nothing, but it fixes the position and time from which the next
    // distance is measured.
    e.Emit(0.1);
    EXPECT_EQ(0u, e.store.count) << "no distance yet";
    // A jump of 3.5 units: three bursts 3.5 / 3 apart, the last at the new position, born
    // evenly from the last emission to now.
    at.frame.origin.x += 3.5f;
    e.SetPosition(at);
    // The system's own placement is moved in step with the emitter's position.
    system->current.second = at;
    // 3.5 units hold three whole distances of 1, so the bursts lie 3.5 / 3 = 1.167 apart: x is
    // 11.167, 12.333 and 13.5, with births at 0.4, 0.7 and 1.0.
    e.Emit(1.0);
    ASSERT_EQ(3u, e.store.count);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const ParticleCursor c{e.store.Record(i), e.store.layout};
        EXPECT_NEAR(10.0f + 3.5f * static_cast<float>(i + 1) / 3.0f, c.Get<Vec3>(e.store.layout.position).x, 1e-4f);
        EXPECT_NEAR(0.1 + 0.3 * (i + 1), c.Get<double>(e.store.layout.birthTime), 1e-9);
    }
    // 0.8 units lays nothing, and the next frame measures from the old tracked position.
    at.frame.origin.x += 0.8f;
    e.SetPosition(at);
    system->current.second = at;
    e.Emit(1.1);
    EXPECT_EQ(3u, e.store.count);
    at.frame.origin.x += 0.4f;
    e.SetPosition(at);
    system->current.second = at;
    // The two small moves add up to 0.8 + 0.4 = 1.2 units, enough for one burst. Measured from
    // frame to frame, 0.4 would give none.
    e.Emit(1.2);
    EXPECT_EQ(4u, e.store.count);
}

TEST_F(ParticleEmissionTest, aSquareWithoutInclusiveEmitsOnItsEdges)
{
    emitterDesc().Shape = 5;
    // The scale is the full side length, so the edges lie at -1 and 1.
    emitterDesc().Scale = Waveform::WaveformConstant(2.0f);
    for (bool inclusive : {false, true}) {
        emitterDesc().Inclusive = inclusive;
        if (system != nullptr) system->Release();
        EmitterInstance& e = Start();
        for (int i = 0; i < 10; ++i)
            e.Emit(0.05 + 0.1 * i);
        ASSERT_EQ(50u, e.store.count);
        int onEdge = 0;
        for (std::uint32_t i = 0; i < e.store.count; ++i) {
            const ParticleCursor c{e.store.Record(i), e.store.layout};
            const Vec3 p = c.Get<Vec3>(e.store.layout.position);
            EXPECT_LE(std::fabs(p.x), 1.0f);
            EXPECT_LE(std::fabs(p.y), 1.0f);
            // Exact comparison works because a particle on an edge has one coordinate equal to the
            // edge value itself, not merely close to it.
            if (std::fabs(p.x) == 1.0f || std::fabs(p.y) == 1.0f) ++onEdge;
        }
        if (!inclusive)
            EXPECT_EQ(50, onEdge);
        else
            EXPECT_LT(onEdge, 50);
    }
}

// Counts the description data gives as floats: not a number, an infinity or a negative count
// emits nothing instead of turning into an arbitrary integer.
TEST_F(ParticleEmissionTest, burstCountsThatAreNotNumbersOrBelowZeroEmitNothing)
{
    for (float blast : {std::nanf(""), -3.0f, -INFINITY}) {
        SetUp();
        emitterDesc().BlastCount = blast;
        EmitterInstance& e = Start();
        e.Emit(0.05);
        // This second call comes after a gap longer than the lifespan, so the handling of skipped
        // bursts meets the same count.
        e.Emit(10.15);
        EXPECT_EQ(0u, e.store.count) << blast;
        system->Release();
        // Without this TearDown would release the system a second time.
        system = nullptr;
    }
}

// The index must be below store.count, and the layout must have a velocity field; the tests here
// get one by setting ControllerType to 2.
Vec3 VelocityOf(const EmitterInstance& e, std::uint32_t i)
{
    return ParticleCursor{e.store.Record(i), e.store.layout}.Get<Vec3>(e.store.layout.velocity);
}
Vec3 PositionOfParticle(const EmitterInstance& e, std::uint32_t i)
{
    return ParticleCursor{e.store.Record(i), e.store.layout}.Get<Vec3>(e.store.layout.position);
}

// An owner whose bone 7 stands at (10, 0, 0); any other bone is missing.
class BoneOwner : public ParticleOwnerEntity {
public:
    bool GetAttachmentMatrix(std::uint32_t boneType, std::uint32_t, const Vec3&, float* m) override
    {
        // A missing bone is reported by false and leaves m unwritten.
        if (boneType != 7) return false;
        for (int i = 0; i < 16; ++i)
            m[i] = i % 5 == 0 ? 1.0f : 0.0f;
        // Element 12 is the x of the translation, so the bone adds 10 to x and does not rotate.
        m[12] = 10.0f;
        return true;
    }
};

TEST_F(ParticleEmissionTest, explodingParticlesFlyOutFromTheCentre)
{
    emitterDesc().Velocity = Waveform::WaveformConstant(1.0f);
    emitterDesc().Keyframes[0].ControllerType = 2;
    emitterDesc().Exploding = true;
    emitterDesc().BlastCount = 20.0f;
    // a point emitter: random directions
    EmitterInstance& point = Start();
    point.Emit(0.05);
    ASSERT_EQ(20u, point.store.count);
    bool differ = false;
    for (std::uint32_t i = 0; i < point.store.count; ++i) {
        EXPECT_NEAR(1.0f, VelocityOf(point, i).Length(), 1e-4f);
        // One velocity that differs from the first is enough to show that the burst does not share
        // a single direction.
        differ = differ || (VelocityOf(point, i) - VelocityOf(point, 0)).Length() > 1e-3f;
    }
    EXPECT_TRUE(differ);
    // a sphere: every direction points away from the centre
    system->Release();
    emitterDesc().Shape = 3;
    emitterDesc().Scale = Waveform::WaveformConstant(2.0f);
    // The emitter behind point went away with the released system, so point must not be used from
    // here on.
    EmitterInstance& sphere = Start();
    sphere.Emit(0.05);
    ASSERT_EQ(20u, sphere.store.count);
    for (std::uint32_t i = 0; i < sphere.store.count; ++i) {
        const Vec3 p = PositionOfParticle(sphere, i);
        const Vec3 v = VelocityOf(sphere, i);
        // With a speed of 1 this is the cosine of the angle between position and velocity; 1 means
        // straight away from the centre.
        EXPECT_NEAR(1.0f, (p.x * v.x + p.y * v.y + p.z * v.z) / p.Length(), 1e-3f);
    }
}

TEST_F(ParticleEmissionTest, originMovesTheBirthAndBonesTransformItUnlessStuck)
{
    emitterDesc().Origin = {Waveform::WaveformConstant(1.0f), Waveform::WaveformConstant(2.0f),
                            Waveform::WaveformConstant(3.0f)};
    struct Case {
        bool worldSpace;
        std::uint32_t bone;
        bool stick;
        std::uint32_t count;
        float x;
    };
    BoneOwner owner;
    // In world space bone 7 adds its 10 to the origin's 1, giving 11. In local space the same bone
    // emits nothing unless StickToBones is set, and then the birth stays at 1 without the bone's
    // offset. Bone 8 emits nothing because the owner does not have it.
    for (const Case& c :
         {Case{false, 0, false, 5, 1.0f}, Case{true, 7, false, 5, 11.0f}, Case{false, 7, false, 0, 0.0f},
          Case{true, 8, false, 0, 0.0f}, Case{false, 7, true, 5, 1.0f}}) {
        desc.WorldSpace = c.worldSpace;
        emitterDesc().BoneType = c.bone;
        emitterDesc().StickToBones = c.stick;
        if (system != nullptr) system->Release();
        EmitterInstance& e = Start();
        // Setting the owner after Start is early enough, since the bone matrix is needed when
        // particles are emitted.
        system->owner = &owner;
        e.Emit(0.05);
        ASSERT_EQ(c.count, e.store.count) << c.worldSpace << " bone " << c.bone << " stick " << c.stick;
        if (c.count == 0) {
            EXPECT_EQ(5u, e.emittedCount) << "a refused burst still counts";
            continue;
        }
        const Vec3 p = PositionOfParticle(e, 0);
        EXPECT_NEAR(c.x, p.x, 1e-4f);
        EXPECT_NEAR(2.0f, p.y, 1e-4f);
        EXPECT_NEAR(3.0f, p.z, 1e-4f);
    }
}

TEST_F(ParticleEmissionTest, aParticleBornBeforeTheLastUpdateCatchesUp)
{
    emitterDesc().Velocity = Waveform::WaveformConstant(2.0f);
    emitterDesc().Keyframes[0].ControllerType = 2;
    emitterDesc().Lifespan = Waveform::WaveformConstant(1.0f);
    EmitterInstance& e = Start();
    e.lastStep = 0.5;
    // Born at 0.25, the particle is moved on to the last update at 0.5 and not to the current time
    // of 0.6, which would put z at 0.7.
    ASSERT_TRUE(e.EmitParticle(0.6, 0.25, Vec3{}));
    ASSERT_EQ(1u, e.store.count);
    const ParticleCursor c{e.store.Record(0), e.store.layout};
    EXPECT_NEAR(0.5f, c.Get<Vec3>(e.store.layout.position).z, 1e-4f) << "0.25 s at 2 units a second";
    EXPECT_NEAR(0.5f, c.Get<Vec3>(e.store.layout.previousPosition).z, 1e-4f) << "no streak from the catch-up";
    // one that died before the last update is taken out again
    e.lastStep = 2.0;
    // Born at 0.5 with 1 s to live, it ends at 1.5, before the last update at 2.0, although it
    // would still be alive at the call's own time of 1.1.
    EXPECT_FALSE(e.EmitParticle(1.1, 0.5, Vec3{}));
    EXPECT_EQ(1u, e.store.count);
}

TEST_F(ParticleEmissionTest, aCloneCarriesTheEmitterStateButNoParticles)
{
    // a clone takes another reference on the stored description, so the system needs one
    auto* record = new PSDescRecord();
    record->desc = desc;
    system = new PSDescParticleSystem();
    system->record = record;
    // desc points into the record, so the record has to live as long as the system uses it.
    system->desc = &record->desc;
    system->CreateEmitters();
    system->RestartAt(0.0);
    EmitterInstance& e = *system->emitters[0];
    // Emits the bursts of 0 and 0.1 s, which leaves the next one due at 0.2.
    e.Emit(0.15);
    ASSERT_EQ(10u, e.store.count);
    ParticleSystem* copy = system->Clone();
    auto* clone = static_cast<PSDescParticleSystem*>(copy);
    ASSERT_EQ(1u, clone->emitters.size());
    const EmitterInstance& ce = *clone->emitters[0];
    EXPECT_EQ(0u, ce.store.count);
    EXPECT_EQ(e.store.capacity, ce.store.capacity);
    EXPECT_EQ(e.emittedCount, ce.emittedCount);
    EXPECT_DOUBLE_EQ(e.nextBirth, ce.nextBirth);
    EXPECT_DOUBLE_EQ(system->restartTime, clone->restartTime);
    // The copied emitter must point back at the clone, not at the source, which may be released
    // first.
    EXPECT_EQ(clone, ce.system);
    // Just the burst of 0.2 is due. A clone that began again from time 0 would emit three bursts,
    // 15 particles.
    clone->emitters[0]->Emit(0.25);
    EXPECT_EQ(5u, ce.store.count) << "the clone goes on from the source's next burst";
    // The clone has its own reference; the source is left to TearDown.
    copy->Release();
}

} // namespace
