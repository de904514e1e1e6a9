// The per-particle update: the time step, death by lifespan, the keyframe walk closing the
// old motion into the start position, long gaps leaving no streak, and removal in place.
#include <gtest/gtest.h>

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"

namespace {

namespace pf = particlefeature;

class ParticleUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParticleRegistries();
        desc.TimeStep = 0.05f;
        desc.Emitters.resize(1);
        PEmitterDesc& e = desc.Emitters[0];
        e.Lifespan = Waveform::WaveformConstant(1.5f);
        e.Velocity = Waveform::WaveformConstant(2.0f);
        e.Keyframes.push_back(particletest::Key(0.0f, 1.0f, 2)); // ballistic from birth
    }
    void TearDown() override
    {
        if (system != nullptr) system->Release();
        ResetParticleRegistries();
    }
    EmitterInstance& Start()
    {
        system = new PSDescParticleSystem();
        system->desc = &desc;
        system->CreateEmitters();
        system->RestartAt(0.0);
        EmitterInstance& e = *system->emitters[0];
        e.gravity = e.wind = Vec3{};
        e.lastStep = 0.0;
        return e;
    }
    static Vec3 At(const EmitterInstance& e, std::uint32_t i, std::uint32_t offset)
    {
        return ParticleCursor{e.store.Record(i), e.store.layout}.Get<Vec3>(offset);
    }
    PSDesc desc;
    PSDescParticleSystem* system = nullptr;
};

TEST_F(ParticleUpdateTest, particlesMoveOncePerTimeStepByTheWholeElapsedTime)
{
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    const Vec3 start = At(e, 0, e.store.layout.startPosition);
    const Vec3 v = At(e, 0, e.store.layout.velocity);
    ASSERT_GT(v.Length(), 1.0f);
    // Frames every 0.02 s: the first two are shorter than the step, the third moves.
    std::vector<bool> moved;
    Vec3 last = At(e, 0, e.store.layout.position);
    for (double t : {0.02, 0.04, 0.06, 0.08, 0.10, 0.12}) {
        EXPECT_TRUE(e.Update(t));
        const Vec3 p = At(e, 0, e.store.layout.position);
        moved.push_back(!(p == last));
        last = p;
    }
    EXPECT_EQ((std::vector<bool>{false, false, true, false, false, true}), moved);
    const Vec3 expected = start + v * 0.12f;
    EXPECT_NEAR(expected.z, last.z, 1e-5f);
    EXPECT_NEAR(expected.x, last.x, 1e-5f);
}

TEST_F(ParticleUpdateTest, aParticleDiesAtTheFirstUpdatePastItsLifespanAndTheLastTakesItsSlot)
{
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    ASSERT_TRUE(e.EmitParticle(1.0, 1.0, Vec3{}));
    EXPECT_TRUE(e.Update(1.4));
    EXPECT_EQ(2u, e.store.count);
    const Vec3 start = At(e, 1, e.store.layout.startPosition);
    const Vec3 v = At(e, 1, e.store.layout.velocity);
    EXPECT_TRUE(e.Update(1.6));
    ASSERT_EQ(1u, e.store.count) << "the first particle, 1.6 s old, is dead";
    // The second particle now sits in slot 0 and was moved in the same pass.
    const Vec3 p = At(e, 0, e.store.layout.position);
    const Vec3 expected = start + v * 0.6f;
    EXPECT_NEAR(expected.z, p.z, 1e-5f);
    EXPECT_FALSE(e.Update(3.0));
}

TEST_F(ParticleUpdateTest, aLaterKeyframeClosesTheBallisticSegmentIntoTheStartPosition)
{
    desc.Emitters[0].Keyframes.push_back(particletest::Key(1.0f, 1.0f, 5)); // then an offset path from there
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    const Vec3 start = At(e, 0, e.store.layout.startPosition);
    const Vec3 v = At(e, 0, e.store.layout.velocity);
    e.Update(0.5);
    EXPECT_TRUE(At(e, 0, e.store.layout.startPosition) == start) << "still on the first segment";
    e.Update(1.0);
    const Vec3 closed = At(e, 0, e.store.layout.startPosition);
    const Vec3 expected = start + v * 1.0f;
    EXPECT_NEAR(expected.x, closed.x, 1e-5f);
    EXPECT_NEAR(expected.z, closed.z, 1e-5f);
}

TEST_F(ParticleUpdateTest, aStepLongerThanAQuarterSecondLeavesNoStreak)
{
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.store.layout.Has(pf::kPreviousPosition));
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    e.Update(0.1);
    EXPECT_FALSE(At(e, 0, e.store.layout.previousPosition) == At(e, 0, e.store.layout.position));
    e.Update(0.5);
    EXPECT_TRUE(At(e, 0, e.store.layout.previousPosition) == At(e, 0, e.store.layout.position));
}

TEST_F(ParticleUpdateTest, tracksLinkEachKeyframeToTheNextAndTheLastToItself)
{
    // Both keyframes are mass keys that are blended into.
    desc.Emitters[0].Keyframes.push_back(particletest::Key(1.0f, 3.0f, 2));
    for (PEKeyframeDesc& k : desc.Emitters[0].Keyframes)
        k.Flags |= keyframeflag::kMass;
    EmitterInstance& e = Start();
    ASSERT_EQ(2u, e.links.size());
    EXPECT_EQ(1, e.links[0].next);
    EXPECT_EQ(1, e.links[1].next);
    // The weight (mass) is interpolated between the keys: half way at age 0.5.
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    e.Update(0.5);
    const ParticleCursor c{e.store.Record(0), e.store.layout};
    EXPECT_FLOAT_EQ(2.0f, e.GetKeyframeWeight(0.5, c));
}

} // namespace
