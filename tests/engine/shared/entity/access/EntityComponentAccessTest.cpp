/*
 * Tests free functions that take an entity and pass the request on to one of its components. Many
 * tests first call them with a null entity or without the component and check the fixed answer,
 * then attach a component and check that the same call reaches it. A component made with new is
 * released right after it is attached; the entity then keeps it alive and the test's raw pointer
 * is only borrowed. The mode word and the clock hooks belong to the whole process, so the tests
 * that set them also put them back.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/ProcessMode.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/PropertyAccessors.h"

using namespace physicstest;

namespace {

constexpr PropertyID kGlow = 5003; // a float property of the test world

// Supplies one entity with a blender attached, which is where the blend function keeps an entry
// for each property it has blended.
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
        // No blend in these tests aims at -1, so a read that leaves the value alone would stand
        // out.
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
    // With no earlier entry there is nothing to glide from, so the duration of 5 has no effect.
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 5.0f);
    EXPECT_EQ(0.0f, Glow());
    EXPECT_FALSE(blender->IsRegistered());
    BlendEntityFloatProperty(entity, kGlow, 10.0f, 2.0f);
    // The rate is 1 divided by the duration, whatever the distance. A duration of 2 gives 0.5
    // units per second, so the way from 0 to 10 takes 20 seconds: 19 updates reach 9.5 and the
    // 20th arrives.
    EXPECT_EQ(0.5f, blender->Find(kGlow)->rate);
    for (int second = 0; second < 19; ++second)
        blender->Update(1.0f);
    EXPECT_FLOAT_EQ(9.5f, Glow());
    blender->Update(1.0f);
    EXPECT_EQ(10.0f, Glow());
    blender->Update(5.0f); // finished: nothing moves
    EXPECT_EQ(10.0f, Glow());
    // A finished blend keeps its entry, and a rate of 0 marks it as at rest.
    EXPECT_EQ(0.0f, blender->Find(kGlow)->rate);
}

TEST_F(EntityComponentAccessTest, anOvershootingUpdateLandsExactlyOnTheTarget)
{
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 1.0f);
    BlendEntityFloatProperty(entity, kGlow, 0.5f, 2.0f);
    // The rate is 1 / 2 = 0.5, so 0.75 seconds move the value by 0.375.
    blender->Update(0.75f);
    EXPECT_EQ(0.375f, Glow());
    // Another full step would reach 0.75, past the target of 0.5, so the update has to stop at the
    // target itself.
    blender->Update(0.75f);
    EXPECT_EQ(0.5f, Glow());
}

TEST_F(EntityComponentAccessTest, aTinyDurationOrDistanceSetsAtOnce)
{
    BlendEntityFloatProperty(entity, kGlow, 0.0f, 1.0f);
    // The distance is large here, so the tiny duration alone must cause the jump.
    BlendEntityFloatProperty(entity, kGlow, 3.0f, 0.0001f);
    EXPECT_EQ(3.0f, Glow());
    // Now the duration is long and only the distance, 0.0001, is tiny.
    BlendEntityFloatProperty(entity, kGlow, 3.0001f, 10.0f);
    EXPECT_EQ(3.0001f, Glow());
    EXPECT_EQ(0.0f, blender->Find(kGlow)->rate);
}

TEST_F(EntityComponentAccessTest, instantModeCreatesNoEntry)
{
    // The word is shared by the whole process, so it is saved here and restored before the checks
    // run.
    const std::uint32_t old = GetProcessModeWord();
    SetProcessModeWord(0x40000002);
    BlendEntityFloatProperty(entity, kGlow, 7.0f, 3.0f);
    SetProcessModeWord(old);
    EXPECT_EQ(7.0f, Glow());
    // A first blend sets its value at once in the normal mode too, so the missing entry is what
    // tells the two modes apart.
    EXPECT_EQ(nullptr, blender->Find(kGlow));
}

TEST_F(EntityComponentAccessTest, theBlenderArchiveRoundTripsAndRefusesABadIndex)
{
    BlendEntityFloatProperty(entity, kGlow, 1.0f, 1.0f);
    MemoryArchive out;
    out.InitForWrite();
    // The same method works in both directions: it writes to an archive opened for writing, and
    // reads from one built over existing bytes.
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
    // The refusal shows up as the error state of the archive, which callers have to check after
    // reading.
    copy->Serialize(broken);
    EXPECT_EQ(E_FAIL, broken.GetError());
    // The copy was not attached to an entity, so the test itself has to drop the reference from
    // new.
    copy->Release();
}

// A clock component with a settable time. Its starting value of -1 counts as unset, which sends
// GetEntityTime on to the next source.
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
    // The reader stores the time in its output parameter and returns true to say that it has one.
    SetEntityFrameTimeReader([](WorldEntity*, double& out) {
        out = 12.5;
        return true;
    });
    EXPECT_EQ(12.5, GetEntityTime(entity));
    own->clock = 3.0;
    // The reader is still installed and would answer 12.5, so this shows that a set clock of the
    // entity's own comes first.
    EXPECT_EQ(3.0, GetEntityTime(entity));
    SetEntityFrameTimeReader(nullptr);
    SetGlobalGameClock([] { return 99.0; });
    // Without an entity there is no own clock to ask, so the time comes from the global game
    // clock.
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
    // These calls return a holder that tests false when it is empty.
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
    // An arbitrary value that shows whether the output was written. Without a model the call fails
    // and leaves it alone; with a model but no skeleton the call succeeds and stores InvalidDID,
    // so success does not promise a usable id.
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
    // There is no way to report a missing transform here: the answer is a default Frame, and a
    // caller who must know the difference has to ask HasEntitySkeletonTransformB.
    EXPECT_EQ(Frame(), GetEntitySkeletonTransformB(entity, 7));

    InterfaceHolder<EntityComponent> held = AcquireEntityComponent33(entity);
    EXPECT_FALSE(held);
}

TEST_F(EntityComponentAccessTest, visualDescriptionForwardersReachTheModelsOwnDescription)
{
    VisualDesc desc;
    desc.scale = Vec3{3.0f, 3.0f, 3.0f};
    // Starts as success, so the E_FAIL below must have been written by the call.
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
    // Comparing addresses shows that the forwarder returns the model's own object and not a copy,
    // so the pointer depends on that model.
    EXPECT_EQ(&model->GetPrivateVisualDesc(), GetEntityVisualDesc(entity));
    EXPECT_EQ(Vec3(3.0f, 3.0f, 3.0f), GetEntityVisualDesc(entity)->scale);
    // Unlike the pointer above, the resolved description is written into an object that the caller
    // owns.
    GetEntityResolvedVisualDesc(result, entity, resolved);
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ(Vec3(3.0f, 3.0f, 3.0f), resolved.scale);
}

// The link resolves only if the entity has a model, the model was made from a description, that
// description can be loaded and the entity type it derives from exists. The test breaks one of
// these conditions at a time and ends with the case where all hold.
TEST_F(EntityComponentAccessTest, theModelLinkNamesTheEntityTypeTheModelsDescriptionDerivesFrom)
{
    constexpr DID kType = 0x1F000031;        // data type 43
    constexpr DID kDesc = 0x47000031;        // data type 57
    constexpr DID kMissingDesc = 0x47000032; // never stored
    ASSERT_TRUE(RegisterVisualDescType());
    DID out = 0x55;
    EXPECT_FALSE(ResolveEntityModelLink(nullptr, out));
    EXPECT_FALSE(ResolveEntityModelLink(entity, out)) << "no model";

    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    EXPECT_FALSE(ResolveEntityModelLink(entity, out)) << "a model not made from a description";

    HRESULT result = S_OK;
    // This description has no id set and names a parent that was never stored. The model takes
    // that parent as its link, without needing it to exist yet.
    model->InitializeFromVisualDesc(result, EntityDesc(0, kMissingDesc));
    std::uint32_t link[2] = {0, 7};
    model->QueryModelLink(link);
    EXPECT_EQ(kMissingDesc, link[0]);
    EXPECT_EQ(7u, link[1]) << "the second word is the caller's";
    EXPECT_FALSE(ResolveEntityModelLink(entity, out)) << "the description is missing";
    // None of the refusals so far has touched the output.
    EXPECT_EQ(DID{0x55}, out);

    // A description whose parent is an entity type: true only when the type's object exists.
    constexpr DID kMissingType = 0x1F000032;
    constexpr DID kOrphanDesc = 0x47000033;
    // Storing any object under the type's id is what makes this entity type exist; the orphan's
    // type is left out of the store.
    auto* type = new VisualDesc();
    type->SetDID(kType);
    world.container.world.properties.store.Put(kType, dbtest::WriteObject(*type));
    type->Release();
    EntityDesc desc(0, kType);
    desc.SetDID(kDesc);
    world.container.world.PutDesc(desc);
    EntityDesc orphan(0, kMissingType);
    orphan.SetDID(kOrphanDesc);
    world.container.world.PutDesc(orphan);

    // The remaining cases each get a fresh entity and model, so nothing from an earlier
    // description can carry over.
    WorldEntity* other = world.Make(0x0200000000000011ull);
    auto* otherModel = new PlainModel();
    ASSERT_TRUE(other->AttachComponent(otherModel));
    otherModel->Release();
    otherModel->InitializeFromVisualDesc(result, orphan);
    EXPECT_FALSE(ResolveEntityModelLink(other, out)) << "the entity type is missing";

    WorldEntity* third = world.Make(0x0200000000000012ull);
    auto* thirdModel = new PlainModel();
    ASSERT_TRUE(third->AttachComponent(thirdModel));
    thirdModel->Release();
    thirdModel->InitializeFromVisualDesc(result, desc);
    ASSERT_TRUE(ResolveEntityModelLink(third, out));
    EXPECT_EQ(kType, out);
}

TEST_F(EntityComponentAccessTest, aDescriptionOverTheBaseKeepsWhatTheBaseGives)
{
    constexpr DID kBase = 0x1F000041;
    ASSERT_TRUE(RegisterVisualDescType());
    auto* base = new VisualDesc();
    VisualPart part;
    part.id = 3;
    base->AddPart(part);
    base->SetDID(kBase);
    world.container.world.properties.store.Put(kBase, dbtest::WriteObject(*base));
    base->Release();

    VisualDesc derived;
    // Only the parent is set, so part 3 can reach the model from nowhere but the stored base.
    derived.parent = kBase;
    VisualDesc plain;
    plain.scale = Vec3{4.0f, 4.0f, 4.0f};
    HRESULT result = S_OK;
    SetEntityVisualDescOverBase(result, entity, plain, nullptr);
    EXPECT_EQ(E_FAIL, result) << "no model";

    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    SetEntityVisualDesc(result, entity, derived, nullptr);
    // The model's description already derives from kBase, so this call lays the plain description
    // over that base: part 3 stays and the scale of 4 is added.
    SetEntityVisualDescOverBase(result, entity, plain, nullptr);
    EXPECT_NE(nullptr, model->GetPrivateVisualDesc().FindPart(3)) << "the base's part was merged in";
    EXPECT_EQ(Vec3(4.0f, 4.0f, 4.0f), model->GetPrivateVisualDesc().scale);

    // Goes back to the derived description, so the next call differs from the one above only in
    // the function used.
    SetEntityVisualDesc(result, entity, derived, nullptr);
    SetEntityVisualDesc(result, entity, plain, nullptr);
    EXPECT_EQ(nullptr, model->GetPrivateVisualDesc().FindPart(3)) << "a plain set replaces everything";
}

TEST_F(EntityComponentAccessTest, theSkeletonTableIsTheLoadedSkeletonsBoneMap)
{
    constexpr DID kSkeleton = 0x04000051;
    EXPECT_EQ(nullptr, GetEntitySkeletonTable(nullptr));
    // The fixture's entity has no model at this point, which is a different case from the model
    // without a skeleton below.
    EXPECT_EQ(nullptr, GetEntitySkeletonTable(entity));
    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    EXPECT_EQ(nullptr, GetEntitySkeletonTable(entity)) << "no skeleton description";

    ASSERT_TRUE(RegisterSkeletonDescType());
    auto* skeleton = new SkeletonDesc();
    skeleton->frames.resize(1);
    skeleton->SetDID(kSkeleton);
    world.container.world.properties.store.Put(kSkeleton, dbtest::WriteObject(*skeleton, 38));
    skeleton->Release();
    HRESULT result = E_FAIL;
    model->LoadPhysicsData(result, kSkeleton);
    ASSERT_EQ(S_OK, result);
    const auto* table = GetEntitySkeletonTable(entity);
    ASSERT_NE(nullptr, table);
    // The table is the map inside the loaded physics data and not a copy, so the pointer must not
    // be kept longer than that data.
    EXPECT_EQ(&model->GetPhysicsData()->boneMap, table);
}

// Counts the notifications, so a test can tell one change from none or from a repeated one.
class EntityComponentCountingObserver final : public VisualDescObserver {
public:
    void OnVisualDescChanged(const VisualDesc&) override { ++changes; }
    int changes = 0;
};

TEST_F(EntityComponentAccessTest, modelListenersAndFactorsNeedTheModel)
{
    EntityComponentCountingObserver observer;
    HRESULT result = S_OK;
    AddEntityModelListener(result, entity, &observer);
    EXPECT_EQ(E_FAIL, result);
    RemoveEntityModelListener(result, nullptr, &observer);
    EXPECT_EQ(E_FAIL, result);
    float factor = -1.0f;
    Vec3 vector{-1.0f, -1.0f, -1.0f};
    EXPECT_FALSE(GetEntityModelFactor(entity, factor));
    EXPECT_FALSE(GetEntityModelVector(entity, vector));
    EXPECT_EQ(-1.0f, factor);

    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    // The model is there now, so this failure is about the null listener and has its own code.
    AddEntityModelListener(result, entity, nullptr);
    EXPECT_EQ(E_INVALIDARG, result);
    AddEntityModelListener(result, entity, &observer);
    EXPECT_EQ(S_OK, result);
    SetEntityVisualDesc(result, entity, VisualDesc(), nullptr);
    EXPECT_EQ(1, observer.changes);
    // The observer lives on the stack and has to be removed before the test returns, or the model
    // would keep a pointer to it.
    RemoveEntityModelListener(result, entity, &observer);
    EXPECT_EQ(S_OK, result);
    RemoveEntityModelListener(result, entity, &observer);
    EXPECT_EQ(E_FAIL, result) << "already removed";
    SetEntityVisualDesc(result, entity, VisualDesc(), nullptr);
    EXPECT_EQ(1, observer.changes) << "a removed listener hears nothing";
    // A plain model answers with the neutral factor 1; the earlier call without a model failed and
    // left -1 in place.
    ASSERT_TRUE(GetEntityModelFactor(entity, factor));
    EXPECT_EQ(1.0f, factor);
    ASSERT_TRUE(GetEntityModelVector(entity, vector));
    EXPECT_EQ(Vec3(1.0f, 1.0f, 1.0f), vector);
}

TEST_F(EntityComponentAccessTest, theParentModelFactorIsOneUnlessAParentModelGivesAnother)
{
    EXPECT_EQ(1.0f, GetEntityParentModelFactor(nullptr));
    EXPECT_EQ(1.0f, GetEntityParentModelFactor(entity)) << "top level";
    WorldEntity* child = world.Make(0x0200000000000011ull);
    ASSERT_TRUE(AttachChild(entity, child, 0x1000, nullptr));
    EXPECT_EQ(1.0f, GetEntityParentModelFactor(child)) << "the parent has no model";
    auto* model = new PlainModel();
    ASSERT_TRUE(entity->AttachComponent(model));
    model->Release();
    // The factor for a child is what the parent's model gives through GetChildFactor, and the
    // child needs no model itself.
    EXPECT_EQ(model->GetChildFactor(), GetEntityParentModelFactor(child));
    // This entity now has a model, but the function asks about its parent, and it has none.
    EXPECT_EQ(1.0f, GetEntityParentModelFactor(entity));
}

// Keeps the time of every call, so the list shows both how often the component was reached and
// with which value.
class FakeTimedRecords final : public TestComponentWith<TimedRecordComponent, 23> {
public:
    void SetTimedValue(IUnknown*, double time) override { times.push_back(time); }
    std::vector<double> times;
};

// Only the scheduler time matters to the test; the other overrides return neutral values because
// the interface requires them.
class ClockOnlyScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t, const ScriptRunParams&, ScriptRunCallbackInterface*, std::uint32_t) override
    {
        return S_OK;
    }
    HRESULT StopScripts(std::uint32_t, std::int32_t, std::uint32_t) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    std::uint32_t TakeSequence() override { return 0; }
    double GetSchedulerTime() override { return 8.25; }
};

TEST_F(EntityComponentAccessTest, theTimedOperationNowNeedsAScriptComponent)
{
    auto* records = new FakeTimedRecords();
    entity->AttachComponent(records);
    records->Release();
    // The records component is present, but without a script component there is no current time to
    // give it, so the call must not reach it.
    SetEntityComponent23Now(entity, nullptr);
    SetEntityComponent23Now(nullptr, nullptr);
    EXPECT_TRUE(records->times.empty());
    auto* scripts = new ClockOnlyScripts();
    entity->AttachComponent(scripts);
    scripts->Release();
    SetEntityComponent23Now(entity, nullptr);
    // Exactly one entry: the two earlier calls left nothing behind, and this one carries the time
    // of the script component's scheduler.
    EXPECT_EQ(std::vector<double>({8.25}), records->times);
}

class FakeMovement final : public TestComponentWith<AIMovementControl, 31> {
public:
    bool IsMoving() override { return active; }
    void StopIfAsked(std::uint32_t) override {}
    // Returns the old state and clears it in one step, so the first stop answers true and a
    // repeated one false.
    bool StopMove() override { return std::exchange(active, false); }
    // The id is compared first, so a wrong id never gets as far as StopMove and the move goes on.
    bool StopMoveById(std::uint32_t moveId) override { return moveId == 4 && StopMove(); }
    void FillStatus(MoveStatusReport& out) override { out.status = 15; }
    bool active = true;
};

TEST_F(EntityComponentAccessTest, movementForwardersAnswerTheStopAndFixedValuesWithoutTheComponent)
{
    MoveStatusReport report;
    report.status = 99;
    std::uint32_t word = 7;
    // Callers have to tell three answers apart: E_FAIL without the component, 0 when nothing was
    // stopped and 1 when a move was.
    EXPECT_EQ(E_FAIL, StopEntityMove(entity));
    EXPECT_EQ(E_FAIL, StopEntityMoveById(nullptr, 4));
    FillEntityMoveStatus(entity, report);
    EXPECT_EQ(99u, report.status);
    EXPECT_FALSE(QueryEntityMovement(entity, 1, word));
    EXPECT_EQ(7u, word);
    EXPECT_FALSE(PassEntityMovementWord(entity, 1));

    auto* movement = new FakeMovement();
    entity->AttachComponent(movement);
    movement->Release();
    EXPECT_EQ(0, StopEntityMoveById(entity, 3)) << "another move";
    // This still finds a move to stop because the call with id 3 left it running.
    EXPECT_EQ(1, StopEntityMoveById(entity, 4));
    EXPECT_EQ(0, StopEntityMove(entity)) << "nothing left to stop";
    FillEntityMoveStatus(entity, report);
    EXPECT_EQ(15u, report.status);
    // FakeMovement does not override this query, so the answer comes from the class it builds on.
    EXPECT_TRUE(QueryEntityMovement(entity, 1, word));
    EXPECT_EQ(0u, word) << "the engine's component answers 0";
    EXPECT_TRUE(PassEntityMovementWord(entity, 1));
}

} // namespace
