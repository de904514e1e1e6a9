/*
 * Checks how a feature mask becomes a packed particle record, how an emitter derives that mask
 * from its description, and how it finds its attachment matrix. The layout tests call
 * ComputeParticleLayout directly, while the emitter tests fill a PSDesc, hand it to a new
 * PSDescParticleSystem and call CreateEmitters before they query an emitter. The feature mask
 * reflects the description as it stood at that call, so the description must be filled first;
 * shape and bone type are read again at each query. The system points at a description on the
 * test's stack, which has to outlast the closing Release.
 */
#include "engine/client/render/particle/ParticleLayout.h"

#include <gtest/gtest.h>

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/ParticleTestDescriptions.h"

namespace {

TEST(ParticleLayout, positionAloneIsATwelveByteRecord)
{
    const ParticleLayout l = ComputeParticleLayout(0x8);
    EXPECT_EQ(12u, l.recordSize);
    EXPECT_EQ(0u, l.position);
}

TEST(ParticleLayout, birthTimeStartAndPositionPackBackToBack)
{
    // Birth time takes 8 bytes and a position 12, so the offsets run 0, 8, 20 and the record ends
    // at 32.
    const ParticleLayout l = ComputeParticleLayout(0x2 | 0x4 | 0x8);
    EXPECT_EQ(0u, l.birthTime);
    EXPECT_EQ(8u, l.startPosition);
    EXPECT_EQ(20u, l.position);
    EXPECT_EQ(32u, l.recordSize);
}

TEST(ParticleLayout, everyAttributeInPlacementOrder)
{
    const ParticleLayout l = ComputeParticleLayout(0xFFFFFFFFu);
    // 8 + 12*3 (start, origin, position) + 12*5 + 4 + 20 + 4 + 4 + 4 + 12 + 12 + 12 + 12 + 2 + 4 + 4 + 16
    EXPECT_EQ(8u, l.startPosition);
    EXPECT_EQ(20u, l.birthOrigin);
    EXPECT_EQ(32u, l.position);
    EXPECT_EQ(104u, l.particleFlags);
    EXPECT_EQ(108u, l.keyframeBinding);
    EXPECT_EQ(128u, l.waveformSet);
    EXPECT_EQ(132u, l.scale);
    EXPECT_EQ(136u, l.trailLag);
    EXPECT_EQ(188u, l.pathIndex);
    // The two-byte pathIndex at 188 is followed by no padding, so this field starts at 190, which
    // is not a multiple of four.
    EXPECT_EQ(190u, l.pathSpeed);
    EXPECT_EQ(198u, l.rotationQuaternion);
    EXPECT_EQ(214u, l.recordSize);
    // Offset 0 is also where the first present attribute sits, here position, so presence has to
    // be judged from the feature bits and not from the offset.
    EXPECT_EQ(0u, ComputeParticleLayout(0x8).velocity) << "absent attributes have offset 0";
}

TEST(ParticleStore, allocatesCapacityTimesRecordSize)
{
    ParticleStore store;
    // The stale count shows that allocation empties the store.
    store.count = 5;
    EXPECT_TRUE(AllocateParticleStore(store, ComputeParticleLayout(0x8), 10));
    EXPECT_NE(nullptr, store.block);
    EXPECT_EQ(0u, store.count);
    EXPECT_EQ(10u, store.capacity);
    // A capacity of zero counts as success but leaves a null block, so a true result alone does
    // not promise memory.
    EXPECT_TRUE(AllocateParticleStore(store, ComputeParticleLayout(0x8), 0));
    EXPECT_EQ(nullptr, store.block);
}

// One description change and the feature bits it must and must not produce. A mask of 0 makes its
// half of the check pass trivially; bits in neither mask are left open.
struct FeatureCase {
    const char* name;
    void (*setUp)(PEmitterDesc&);
    std::uint32_t mustHave;
    std::uint32_t mustLack;
};

class EmitterFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(EmitterFeatures, followTheDescriptions)
{
    PSDesc system;
    system.Emitters.resize(1);
    // The change has to precede CreateEmitters, which settles the features.
    GetParam().setUp(system.Emitters[0]);
    auto* ps = new PSDescParticleSystem();
    ps->desc = &system;
    ps->CreateEmitters();
    const std::uint32_t f = ps->emitters[0]->features;
    EXPECT_EQ(GetParam().mustHave, f & GetParam().mustHave) << std::hex << f;
    EXPECT_EQ(0u, f & GetParam().mustLack) << std::hex << f;
    ps->Release();
}

// World rotation wins over local rotation: its case sets Rotation as well, yet must lack 0x400 and
// 0x800. Streak compares by value, so -0.0f counts as zero although its bits differ. These cases
// run under the suite name Cases/EmitterFeatures, which keeps them apart from the plain tests
// below.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmitterFeatures,
    ::testing::Values(
        FeatureCase{"plain", [](PEmitterDesc&) {}, 0x8, ~0x8u},
        FeatureCase{"worldRotationWithRate",
                    [](PEmitterDesc& d) {
                        d.WorldRotation[0].Set(Waveform::Sine, 1, 1, 0, 1);
                        d.Rotation[1].Set(Waveform::None, 2, 1, 0, 1);
                        d.RotationVelocity[2].Set(Waveform::None, 3, 1, 0, 1);
                    },
                    0x1000 | 0x10000 | 0x20000, 0x400 | 0x800},
        FeatureCase{"rotationWithRate",
                    [](PEmitterDesc& d) {
                        d.Rotation[1].Set(Waveform::None, 2, 1, 0, 1);
                        d.RotationVelocity[2].Set(Waveform::None, 3, 1, 0, 1);
                    },
                    0x400 | 0x800 | 0x1000, 0x10000 | 0x20000},
        FeatureCase{"negativeZeroStreakIsZero", [](PEmitterDesc& d) { d.Streak.Set(Waveform::None, -0.0f, 1, 0, 1); },
                    0, 0xE000},
        FeatureCase{"streak", [](PEmitterDesc& d) { d.Streak.Set(Waveform::None, 0.5f, 1, 0, 1); }, 0xE000, 0},
        FeatureCase{"scale", [](PEmitterDesc& d) { d.ParticleScale.Set(Waveform::Sine, 1.0f, 1, 0, 1); }, 0x200, 0},
        FeatureCase{"keyframesBallistic", [](PEmitterDesc& d) { d.Keyframes.push_back(particletest::Key(0, 1, 2)); },
                    0x92 | 0x74, 0},
        FeatureCase{"pathFollow", [](PEmitterDesc& d) { d.Keyframes.push_back(particletest::Key(0, 1, 1)); }, 0xC0054,
                    0},
        FeatureCase{"waveformOffset", [](PEmitterDesc& d) { d.Keyframes.push_back(particletest::Key(0, 1, 5)); }, 0x116,
                    0},
        FeatureCase{"velocityFacing", [](PEmitterDesc& d) { d.VelocityFacing = true; }, 0x400010, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmitterFeatures, steppedSimulationNeedsAttractorsAndWorldSpaceAddsOrigin)
{
    PSDesc system;
    system.WorldSpace = true;
    system.Emitters.resize(1);
    system.Emitters[0].Keyframes.push_back(particletest::Key(0, 1, 4));
    system.Emitters[0].LockWorldSpaceRotation = true;
    auto* ps = new PSDescParticleSystem();
    ps->desc = &system;
    ps->CreateEmitters();
    EXPECT_TRUE(ps->emitters[0]->needsAttractors);
    EXPECT_EQ(0x100000u | 0x800000u, ps->emitters[0]->features & (0x100000u | 0x800000u));
    ps->Release();
}

TEST(EmitterFeatures, cornerCountFollowsTheShape)
{
    PSDesc system;
    system.Emitters.resize(1);
    auto* ps = new PSDescParticleSystem();
    ps->desc = &system;
    ps->CreateEmitters();
    // Pairs of shape and expected corners; a shape other than 1 or 2 yields 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 3}, {2, 4}, {3, 0}, {0, 0}};
    for (const auto& [shape, corners] : cases) {
        system.Emitters[0].ParticleShape = shape;
        EXPECT_EQ(corners, ps->emitters[0]->GetParticleCornerCount()) << shape;
    }
    ps->Release();
}

class AttachmentOwner : public ParticleOwnerEntity {
public:
    bool ok = true;
    bool GetAttachmentMatrix(std::uint32_t, std::uint32_t, const Vec3&, float* m) override
    {
        // Distinct values make a copied matrix recognisable, element 15 being 15.
        for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
        return ok;
    }
};

TEST(EmitterAttachment, keepsTheLastMatrixAfterTheOwnerGoes)
{
    PSDesc system;
    system.Emitters.resize(1);
    // A non-zero bone type asks for an attachment; with 0, both results below come back false.
    system.Emitters[0].BoneType = 3;
    auto* ps = new PSDescParticleSystem();
    ps->desc = &system;
    ps->CreateEmitters();
    EmitterInstance& e = *ps->emitters[0];
    float m[16] = {};
    bool attached = true, detached = true;
    e.ResolveEmitterAttachment(m, attached, detached);
    EXPECT_FALSE(attached);
    EXPECT_TRUE(detached) << "no owner and no copy yet";

    AttachmentOwner owner;
    ps->owner = &owner;
    e.ResolveEmitterAttachment(m, attached, detached);
    EXPECT_TRUE(attached);
    EXPECT_TRUE(detached) << "not in world space";
    ps->owner = nullptr;
    // Starts zeroed, so the 15 found below can only come from the matrix the emitter kept from the
    // earlier call.
    float again[16] = {};
    e.ResolveEmitterAttachment(again, attached, detached);
    EXPECT_TRUE(attached);
    EXPECT_EQ(15.0f, again[15]);

    system.Emitters[0].BoneType = 0;
    e.ResolveEmitterAttachment(again, attached, detached);
    EXPECT_FALSE(attached);
    EXPECT_FALSE(detached);
    ps->Release();
}

} // namespace
