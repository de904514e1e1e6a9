#include <gtest/gtest.h>

#include "core/util/ProcessMode.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/PropertyAccessors.h"

using namespace physicstest;

namespace {

constexpr PropertyID kGlow = 5003; // a float property of the test world

class EntityComponentAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        entity = world.Make(0x0200000000000010ull);
        blender = new FloatPropertyBlender();
        entity->AttachComponent(blender);
        blender->Release();
    }
    float Glow()
    {
        float value = -1.0f;
        GetFloatProperty(entity, kGlow, value);
        return value;
    }
    PhysicsTestWorld world;
    WorldEntity* entity = nullptr;
    FloatPropertyBlender* blender = nullptr;
};

TEST_F(EntityComponentAccessTest, theFirstBlendSetsAtOnceAndTheSecondGlidesAtOneUnitPerDuration)
{
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 5.0f);
    EXPECT_EQ(0.0f, Glow());
    EXPECT_FALSE(blender->IsRegistered());
    BlendEntityFloatProperty(entity, kGlow, 10.0f, 2.0f);
    EXPECT_EQ(0.5f, blender->Find(kGlow)->rate);
    for (int second = 0; second < 19; ++second)
        blender->Update(1.0f);
    EXPECT_FLOAT_EQ(9.5f, Glow());
    blender->Update(1.0f);
    EXPECT_EQ(10.0f, Glow());
    blender->Update(5.0f); // finished: nothing moves
    EXPECT_EQ(10.0f, Glow());
    EXPECT_EQ(0.0f, blender->Find(kGlow)->rate);
}

TEST_F(EntityComponentAccessTest, anOvershootingUpdateLandsExactlyOnTheTarget)
{
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 1.0f);
    BlendEntityFloatProperty(entity, kGlow, 0.5f, 2.0f);
    blender->Update(0.75f);
    EXPECT_EQ(0.375f, Glow());
    blender->Update(0.75f);
    EXPECT_EQ(0.5f, Glow());
}

TEST_F(EntityComponentAccessTest, aTinyDurationOrDistanceSetsAtOnce)
{
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 1.0f);
    BlendEntityFloatProperty(entity, kGlow, 3.0f, 0.0001f);
    EXPECT_EQ(3.0f, Glow());
    BlendEntityFloatProperty(entity, kGlow, 3.0001f, 10.0f);
    EXPECT_EQ(3.0001f, Glow());
    EXPECT_EQ(0.0f, blender->Find(kGlow)->rate);
}

TEST_F(EntityComponentAccessTest, instantModeCreatesNoEntry)
{
    const std::uint32_t old = GetProcessModeWord();
    SetProcessModeWord(0x40000002);
    BlendEntityFloatProperty(entity, kGlow, 7.0f, 3.0f);
    SetProcessModeWord(old);
    EXPECT_EQ(7.0f, Glow());
    EXPECT_EQ(nullptr, blender->Find(kGlow));
}

TEST_F(EntityComponentAccessTest, theBlenderArchiveRoundTripsAndRefusesABadIndex)
{
    BlendEntityFloatProperty(entity, kGlow, 1.0f, 1.0f);
    MemoryArchive out;
    out.InitForWrite();
    blender->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    auto* copy = new FloatPropertyBlender();
    MemoryArchive in(out.GetWrittenSlice());
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_NE(nullptr, copy->Find(kGlow));
    EXPECT_EQ(1.0f, copy->Find(kGlow)->target);
    const std::uint8_t bad[] = {23, 0};
    MemoryArchive broken(BufferSlice(bad, sizeof bad));
    copy->Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
    copy->Release();
}

class OwnClock final : public TestComponentWith<EntityOwnClock, 3> {
public:
    double GetClock() override { return clock; }
    double clock = -1.0;
};

TEST_F(EntityComponentAccessTest, entityTimeAsksTheUpdateServiceWhenTheOwnClockIsUnset)
{
    auto* own = new OwnClock();
    entity->AttachComponent(own);
    own->Release();
    SetEntityFrameTimeReader([](WorldEntity*, double& out) {
        out = 12.5;
        return true;
    });
    EXPECT_EQ(12.5, GetEntityTime(entity));
    own->clock = 3.0;
    EXPECT_EQ(3.0, GetEntityTime(entity));
    SetEntityFrameTimeReader(nullptr);
    SetGlobalGameClock([] { return 99.0; });
    EXPECT_EQ(99.0, GetEntityTime(nullptr));
    SetGlobalGameClock(nullptr);
}

TEST_F(EntityComponentAccessTest, forwardersWithoutTheirComponentAnswerTheirFixedValue)
{
    EXPECT_EQ(0u, GetEntityLinkCount(entity));
    EXPECT_EQ(nullptr, GetEntityLink(entity, 0));
    EXPECT_EQ(nullptr, GetEntityLink(nullptr, 0));
    EXPECT_FALSE(LandEntityProjectile(entity));
    EXPECT_FALSE(IsEntityMoving(nullptr));
    EXPECT_FALSE(NotifyEntityCell(nullptr));
    EXPECT_TRUE(NotifyEntityCell(entity)); // the listener component without listeners
    EXPECT_FALSE(AcquireEntityComponent23(entity));
    EXPECT_FALSE(AcquireEntityComponent33(entity));
    EXPECT_FALSE(AcquireEntityComponent33(nullptr));
}

// {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0F08}: a model component standing in for the client's.
class PlainModel final : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    static constexpr GUID kClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0F08ull);
};

TEST_F(EntityComponentAccessTest, skeletonForwardersNeedTheModelAndAnswerNeutrallyWithoutItsSkeleton)
{
    DID id = 0x1234;
    EXPECT_FALSE(GetEntitySkeletonDataID(entity, id));
    EXPECT_EQ(DID{0x1234}, id);
    EXPECT_FALSE(HasEntitySkeletonTransform(entity, 6));
    EXPECT_FALSE(HasEntitySkeletonTransform(nullptr, 6));

    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    ASSERT_TRUE(GetEntitySkeletonDataID(entity, id));
    EXPECT_EQ(InvalidDID, id);
    EXPECT_TRUE(HasEntitySkeletonTransform(entity, 6)); // always present
    EXPECT_FALSE(HasEntitySkeletonTransform(entity, 7));
    EXPECT_FALSE(HasEntitySkeletonTransformB(entity, 7));
    EXPECT_FALSE(HasEntityBone(entity, 1));
    EXPECT_EQ(Frame(), GetEntitySkeletonTransformB(entity, 7));

    InterfaceHolder<EntityComponent> held = AcquireEntityComponent33(entity);
    EXPECT_FALSE(held);
}

TEST_F(EntityComponentAccessTest, visualDescriptionForwardersReachTheModelsOwnDescription)
{
    VisualDesc desc;
    desc.scale = Vec3{3.0f, 3.0f, 3.0f};
    HRESULT result = S_OK;
    SetEntityVisualDesc(result, entity, desc, nullptr);
    EXPECT_EQ(E_FAIL, result);
    EXPECT_EQ(nullptr, GetEntityVisualDesc(entity));
    VisualDesc resolved;
    GetEntityResolvedVisualDesc(result, nullptr, resolved);
    EXPECT_EQ(E_FAIL, result);

    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    SetEntityVisualDesc(result, entity, desc, nullptr);
    ASSERT_NE(nullptr, GetEntityVisualDesc(entity));
    EXPECT_EQ(&model->GetPrivateVisualDesc(), GetEntityVisualDesc(entity));
    EXPECT_EQ(Vec3(3.0f, 3.0f, 3.0f), GetEntityVisualDesc(entity)->scale);
    GetEntityResolvedVisualDesc(result, entity, resolved);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(Vec3(3.0f, 3.0f, 3.0f), resolved.scale);
}

} // namespace
