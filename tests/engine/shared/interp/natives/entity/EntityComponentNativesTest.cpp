// The hierarchy natives (class 48) on entities with hierarchy components, and the neutral
// answers of an entity without a hierarchy, game or physics component.
#include "EntityNativeFixture.h"

#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"

namespace entity_native_test {
namespace {

// Parent and child carry hierarchy components and bare carries nothing. Only parent and bare get
// script handles, because the natives tested here name the child by its instance id.
class EntityComponentNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        // The counter is raised before use, so parent, child and bare get ids ending in 1, 2 and
        // 3. Each test has a fresh fixture, so the numbering starts over.
        for (WorldEntity* e : {&parent, &child, &bare}) e->instanceID = 0x0300000000000000ull | ++next;
        for (WorldEntity* e : {&parent, &child}) {
            auto* h = new HierarchyComponent();
            e->AttachComponent(h);
            h->Release();
        }
        parentHandle = BindEngineObject(&parent);
        bareHandle = BindEngineObject(&bare);
    }
    void TearDown() override
    {
        // Must come before the components are detached, since the hierarchy component is what the
        // children are reached through.
        DetachAllChildren();
        for (WorldEntity* e : {&parent, &child}) e->DetachAllComponents();
        EntityNativeFixture::TearDown();
    }
    void DetachAllChildren()
    {
        if (HierarchyComponent* h = GetHierarchyComponent(&parent)) h->DetachAllChildren();
    }
    // The 64-bit id fills more than one slot, so it is built as a slot list and joined with +
    // instead of being placed inside the braces.
    Slots ChildId() const { return Int64(static_cast<std::int64_t>(child.instanceID)); }

    WorldEntity parent, child, bare;
    std::uint8_t next = 0;
    ScriptHandle parentHandle = kNullScriptHandle;
    ScriptHandle bareHandle = kNullScriptHandle;
};

TEST_F(EntityComponentNatives, childrenTheirClassesAndDetachingByClassZero)
{
    // Attached through the engine and not through a native, so the natives are checked against a
    // state they did not create. The mode given here is the 256 read back below.
    ASSERT_TRUE(AttachChild(&parent, &child, kAttachModeAlternateA, nullptr));
    ASSERT_EQ(NativeStatus::Done, Call(0x00300008, {Handle(parentHandle)}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00300009, Slots{Handle(parentHandle)} + ChildId()));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x0030000F, Slots{Handle(parentHandle)} + ChildId()));
    EXPECT_EQ(256, Result().AsInt());

    // The two natives switch the child's mode there and back, from 256 to 4096 and again to 256.
    // The engine's own getter is used so that the check does not rest on another native.
    ASSERT_EQ(NativeStatus::Done, Call(0x00300010, {Handle(parentHandle)}));
    EXPECT_EQ(4096, GetChildMode(&parent, child.instanceID));
    ASSERT_EQ(NativeStatus::Done, Call(0x00300011, {Handle(parentHandle)}));
    EXPECT_EQ(256, GetChildMode(&parent, child.instanceID));

    // Class 0 detaches the child although its mode is 256, so 0 does not have to match. The later
    // call with the matching 256 fails only because the child is already gone.
    ASSERT_EQ(NativeStatus::Done, Call(0x00300012, Slots{Handle(parentHandle)} + ChildId() + Slots{Int(0)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_FALSE(HasChild(&parent, child.instanceID));
    ASSERT_EQ(NativeStatus::Done, Call(0x00300012, Slots{Handle(parentHandle)} + ChildId() + Slots{Int(256)}));
    EXPECT_EQ(0u, Result().value) << "not a child";
    // Asking for the class of an id that is no longer a child gives 0 and not an error.
    ASSERT_EQ(NativeStatus::Done, Call(0x0030000F, Slots{Handle(parentHandle)} + ChildId()));
    EXPECT_EQ(0, Result().AsInt());
}

TEST_F(EntityComponentNatives, anEntityWithoutTheComponentGivesNeutralAnswers)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00300008, {Handle(bareHandle)}));
    EXPECT_EQ(0, Result().AsInt());
    // A native that returns an object answers with the null handle when there is none to return.
    ASSERT_EQ(NativeStatus::Done, Call(0x0030000C, {Handle(bareHandle)}));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00300009, Slots{Handle(bareHandle)} + ChildId()));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DA0005, Slots{Handle(bareHandle)} + ChildId()));
    EXPECT_EQ(0u, Result().value) << "no game component";
    // The neutral answer here is -1, unlike the 0 of the other number natives in this test.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DA0002, {Handle(bareHandle)}));
    EXPECT_EQ(-1, Result().AsInt());
    EXPECT_EQ(NativeStatus::Error, Call(0x00300008, {Handle(-1)}));
}

TEST_F(EntityComponentNatives, anEntityWithoutPhysicsIsNotPlacedAndMeasuresZero)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x0099000E, {Handle(bareHandle)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x007C0001, {Handle(bareHandle)}));
    EXPECT_EQ(0.0f, Result().AsFloat());
    const ScriptHandle rotation = NewEmpty(interp_natives::kQuaternionType);
    ASSERT_EQ(NativeStatus::Done, Call(0x0099001C, {Handle(bareHandle), Handle(rotation), Int(0)}));
    // This native has no result, so the missing physics component shows only as Done with no slots
    // returned.
    EXPECT_EQ(0u, ResultSlots());
    const ScriptHandle position = NewEmpty(interp_natives::kPositionType);
    // The id ends in 0x77 and the fixture's ids end in 1 to 3, so no entity answers to it.
    ASSERT_EQ(NativeStatus::Done, Call(0x00990007, Int64(0x0300000000000077) + Slots{Handle(position)}));
    EXPECT_EQ(0u, Result().value) << "no such entity";
    // The same call with a quaternion was Done above. A position in its place is refused, even
    // though the entity has no physics to read a rotation from.
    EXPECT_EQ(NativeStatus::Error, Call(0x0099001C, {Handle(bareHandle), Handle(position), Int(0)}));
}

// With no scripts to ask, the request must finish inside the native: the wait token stays 0 and
// nothing is queued to resume.
TEST_F(EntityComponentNatives, aScriptRequestToAnEntityWithoutScriptsIsAnsweredAtOnce)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90002, {Handle(bareHandle), Word(1), Handle(-1)}));
    EXPECT_EQ(0u, context->base->waitToken);
    // Starts at -1 so that the 0 expected below proves the native wrote its answer through the
    // reference.
    Local(2) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90003, Slots{Handle(bareHandle), Word(1), Handle(-1)} + Ref(2) + Ref(3)));
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(0, Local(2).AsInt());
    EXPECT_TRUE(resumed.empty()) << "answered inside the native";
}

} // namespace
} // namespace entity_native_test
