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
        // Released before the registries are reset; null when a case never called Start.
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
        // Without gravity and wind a ballistic particle follows start + v * t exactly, which the
        // expected positions rely on. Setting lastStep to 0 makes the first step count from time
        // 0.
        e.gravity = e.wind = Vec3{};
        e.lastStep = 0.0;
        return e;
    }
    // Returns a copy, so a value read before an Update stays as it was even if the record changes
    // or moves to another slot.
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
    // A particle at rest would make the moved flags below meaningless.
    ASSERT_GT(v.Length(), 1.0f);
    // Frames every 0.02 s: the first two are shorter than the step, the third moves.
    std::vector<bool> moved;
    Vec3 last = At(e, 0, e.store.layout.position);
    // At 0.06 the gap since 0.0 first reaches 0.05, so the particle moves and the next gap counts
    // from 0.06. At 0.08 and 0.10 it is 0.02 and 0.04, and at 0.12 it is 0.06, so the particle
    // moves again.
    for (double t : {0.02, 0.04, 0.06, 0.08, 0.10, 0.12}) {
        EXPECT_TRUE(e.Update(t));
        const Vec3 p = At(e, 0, e.store.layout.position);
        moved.push_back(!(p == last));
        last = p;
    }
    EXPECT_EQ((std::vector<bool>{false, false, true, false, false, true}), moved);
    // The full 0.12 s is covered, not two fixed steps of 0.05, which would give 0.10.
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
    // Read from slot 1 before the update, since the removal below moves this particle to slot 0.
    const Vec3 start = At(e, 1, e.store.layout.startPosition);
    const Vec3 v = At(e, 1, e.store.layout.velocity);
    EXPECT_TRUE(e.Update(1.6));
    ASSERT_EQ(1u, e.store.count) << "the first particle, 1.6 s old, is dead";
    // The second particle now sits in slot 0 and was moved in the same pass.
    const Vec3 p = At(e, 0, e.store.layout.position);
    // Born at 1.0, the survivor is 0.6 s old at 1.6. A removal loop that went on without handling
    // the moved record would leave it at its 1.4 position.
    const Vec3 expected = start + v * 0.6f;
    EXPECT_NEAR(expected.z, p.z, 1e-5f);
    // The second particle is now 2.0 s old, past its 1.5 s, and Update answers false once no
    // particle is left.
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
    // A key counts as reached at exactly its own time. The ballistic path is then folded into the
    // start position, start + v * 1.0, so the next motion sets off from where this one ended.
    e.Update(1.0);
    const Vec3 closed = At(e, 0, e.store.layout.startPosition);
    const Vec3 expected = start + v * 1.0f;
    EXPECT_NEAR(expected.x, closed.x, 1e-5f);
    EXPECT_NEAR(expected.z, closed.z, 1e-5f);
}

TEST_F(ParticleUpdateTest, aStepLongerThanAQuarterSecondLeavesNoStreak)
{
    EmitterInstance& e = Start();
    // The offset read below has meaning only if the layout stores a previous position.
    ASSERT_TRUE(e.store.layout.Has(pf::kPreviousPosition));
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    e.Update(0.1);
    EXPECT_FALSE(At(e, 0, e.store.layout.previousPosition) == At(e, 0, e.store.layout.position));
    // The step is 0.5 - 0.1 = 0.4 s, above the quarter second, so the previous position is set to
    // the current one. The 0.1 s step before it left them apart.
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
    // The last key links to itself, so there is always a valid index to blend towards.
    EXPECT_EQ(1, e.links[1].next);
    // The weight (mass) is interpolated between the keys: half way at age 0.5.
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    e.Update(0.5);
    const ParticleCursor c{e.store.Record(0), e.store.layout};
    // Half way between the masses 1 and 3: 1 + (3 - 1) * 0.5 = 2.
    EXPECT_FLOAT_EQ(2.0f, e.GetKeyframeWeight(0.5, c));
}

TEST_F(ParticleUpdateTest, sizeColourAndPhysicsKeysShapeTheParticleAsItAges)
{
    // The first keyframe (every kind, untargeted) blends towards a later targeted size and
    // colour key that also sets physics flags but does not change the motion.
    PEKeyframeDesc& first = desc.Emitters[0].Keyframes[0];
    first.ScaleY = 2.0f;
    first.Color = Color{1.0f, 0.0f, 0.0f, 1.0f};
    first.PhysicsFlags = particleflag::kWind;
    PEKeyframeDesc later = particletest::Key(1.0f, 1.0f, 5);
    later.Flags = keyframeflag::kSize | keyframeflag::kColour | keyframeflag::kPhysicsFlags;
    later.ScaleX = 3.0f;
    later.ScaleY = 4.0f;
    later.Color = Color{0.0f, 0.0f, 1.0f, 0.0f};
    later.PhysicsFlags = particleflag::kGravity;
    desc.Emitters[0].Keyframes.push_back(later);
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.store.layout.Has(pf::kParticleFlags));
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    // The cursor points into record 0 and sees each later update. It stays usable because this
    // case emits and removes no other particle.
    const ParticleCursor c{e.store.Record(0), e.store.layout};
    float width = 0.0f, height = 0.0f;
    Color colour;
    e.GetKeyframeLook(0.0, c, width, height, colour);
    EXPECT_EQ(1.0f, width) << "no key applied yet";
    EXPECT_TRUE(colour == (Color{1, 1, 1, 1}));

    e.Update(0.5);
    // Physics flags switch when a key is reached and are not blended: wind holds until 1.0, then
    // gravity replaces it.
    EXPECT_EQ(particleflag::kWind, c.Get<std::uint32_t>(e.store.layout.particleFlags));
    e.GetKeyframeLook(0.5, c, width, height, colour);
    // Half way between the keys: width (1 + 3) / 2 = 2, height (2 + 4) / 2 = 3, while red and
    // alpha fall from 1 to 0 and blue rises from 0 to 1.
    EXPECT_FLOAT_EQ(2.0f, width);
    EXPECT_FLOAT_EQ(3.0f, height);
    EXPECT_FLOAT_EQ(0.5f, colour.r);
    EXPECT_FLOAT_EQ(0.5f, colour.b);
    EXPECT_FLOAT_EQ(0.5f, colour.a);

    e.Update(1.0);
    EXPECT_EQ(particleflag::kGravity, c.Get<std::uint32_t>(e.store.layout.particleFlags));
    // The later key has ControllerType 5 but not the controller flag, so the motion binding must
    // not follow it.
    EXPECT_EQ(1u, c.Get<std::uint32_t>(e.store.layout.keyframeBinding + kBindingHolderWord))
        << "a key without the controller bit keeps the motion";
    e.GetKeyframeLook(1.2, c, width, height, colour);
    EXPECT_FLOAT_EQ(3.0f, width) << "the last size key keeps its own values";
    EXPECT_FLOAT_EQ(4.0f, height);
    EXPECT_FLOAT_EQ(1.0f, colour.b);
}

TEST_F(ParticleUpdateTest, anUntargetedLaterKeyIsNotBlendedInto)
{
    PEKeyframeDesc later = particletest::Key(1.0f, 1.0f, 2);
    later.Flags = keyframeflag::kSizeUntargeted;
    later.ScaleX = 5.0f;
    desc.Emitters[0].Keyframes.push_back(later);
    EmitterInstance& e = Start();
    ASSERT_TRUE(e.EmitParticle(0.0, 0.0, Vec3{}));
    e.Update(0.5);
    const ParticleCursor c{e.store.Record(0), e.store.layout};
    float width = 0.0f, height = 0.0f;
    Color colour;
    e.GetKeyframeLook(0.5, c, width, height, colour);
    // Blending would give (1 + 5) / 2 = 3 here. The width stays at 1 and jumps to 5 when the key
    // is reached at 1.0.
    EXPECT_EQ(1.0f, width);
    e.Update(1.0);
    e.GetKeyframeLook(1.0, c, width, height, colour);
    EXPECT_EQ(5.0f, width) << "it becomes the current size key when reached";
}

} // namespace
