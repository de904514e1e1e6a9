// The link natives (class 123) and the game-time natives (class 198) through a recording
// double of the entity's link and game-time components.
#include "EntityNativeFixture.h"

#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/natives/entity/EntityLinkNatives.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"

namespace entity_native_test {
namespace {

// One call that reached the component operations. The link calls and the game-time call share this
// shape so that one list keeps their order; a field the call does not supply holds
// kNullScriptHandle or 0.0f.
struct RecordedOperation {
    const char* what;
    WorldEntity* entity;
    std::uint32_t operation;
    ScriptHandle object;
    float seconds;
};

class RecordingComponents final : public interp_natives::EntityComponentOperations {
public:
    // The numbers 20, 21 and 22 in the three link overrides are written by this double, not
    // received from the natives. Game-time calls are recorded with the number they were given,
    // which can also be 20 or 21, so the text in what tells the two kinds apart.
    void SetLink(WorldEntity* entity, ScriptHandle record) override { calls.push_back({"link", entity, 20, record, 0.0f}); }
    void ReevaluateLink(WorldEntity* entity) override { calls.push_back({"reevaluate", entity, 21, kNullScriptHandle, 0.0f}); }
    void EndLink(WorldEntity* entity, float seconds) override { calls.push_back({"end", entity, 22, kNullScriptHandle, seconds}); }
    // The last argument is dropped, and seconds stays 0.0f for these entries.
    void GameTimeOperation(WorldEntity* entity, std::uint32_t operation, ScriptHandle object, double) override
    {
        calls.push_back({"gametime", entity, operation, object, 0.0f});
    }
    std::vector<RecordedOperation> calls;
};

// Stands in the script component's slot: the game-time natives only ask whether it is there.
class ScriptSlot final : public EntityComponentBase {
public:
    const GUID* GetClassID() override { return &IID_Base; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentScript; }
};

// Two entities that differ in one point: scripted carries a ScriptSlot, bare has no component at
// all. Both are bound to script handles after the base set-up has run.
class EntityLinkNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        interp_natives::SetEntityComponentOperations(&components);
        auto* slot = new ScriptSlot();
        scripted.AttachComponent(slot);
        // Gives up the reference from new; the entity keeps the component until TearDown detaches
        // it.
        slot->Release();
        scriptedHandle = BindEngineObject(&scripted);
        bareHandle = BindEngineObject(&bare);
    }
    void TearDown() override
    {
        // The installed pointer names a member of this fixture, so it must be cleared before the
        // fixture is destroyed.
        interp_natives::SetEntityComponentOperations(nullptr);
        scripted.DetachAllComponents();
        EntityNativeFixture::TearDown();
    }

    RecordingComponents components;
    WorldEntity scripted, bare;
    ScriptHandle scriptedHandle = kNullScriptHandle;
    ScriptHandle bareHandle = kNullScriptHandle;
};

TEST_F(EntityLinkNatives, linkNativesReachTheLinkComponentOfTheirEntity)
{
    // The double stores the handle without reading the object, so an empty value is enough to
    // follow it through the native.
    const ScriptHandle record = NewEmpty(72);
    ASSERT_TRUE(Returned(Call(0x007B0001, {Handle(bareHandle), Handle(record)}), 0));
    ASSERT_TRUE(Returned(Call(0x007B0002, {Handle(bareHandle)}), 0));
    ASSERT_TRUE(Returned(Call(0x007B0003, {Handle(bareHandle), Float(2.5f)}), 0));
    ASSERT_EQ(3u, components.calls.size());
    EXPECT_STREQ("link", components.calls[0].what);
    EXPECT_EQ(record, components.calls[0].object);
    EXPECT_EQ(&bare, components.calls[1].entity);
    EXPECT_EQ(2.5f, components.calls[2].seconds);

    // Both bad calls must fail before the operations are reached, which is why the count below is
    // still three.
    EXPECT_EQ(NativeStatus::Error, Call(0x007B0001, {Handle(bareHandle), Handle(-1)})) << "no link record";
    EXPECT_EQ(NativeStatus::Error, Call(0x007B0002, {Handle(record)})) << "a value is no entity";
    EXPECT_EQ(3u, components.calls.size());
}

TEST_F(EntityLinkNatives, gameTimeOperationsRunOnlyForEntitiesWithScripts)
{
    const ScriptHandle object = NewEmpty(72);
    ASSERT_TRUE(Returned(Call(0x00C60001, {Handle(scriptedHandle), Handle(object)}), 0));
    ASSERT_TRUE(Returned(Call(0x00C60002, {Handle(scriptedHandle), Handle(object)}), 0));
    // The entity without a script component gives the same quiet return as the others but records
    // nothing: three calls, two entries.
    ASSERT_TRUE(Returned(Call(0x00C60001, {Handle(bareHandle), Handle(object)}), 0));
    ASSERT_EQ(2u, components.calls.size());
    // The native's number is translated on the way: 198.1 arrives as operation 20 and 198.2 as
    // operation 21.
    EXPECT_EQ(20u, components.calls[0].operation);
    EXPECT_EQ(21u, components.calls[1].operation);
    EXPECT_EQ(object, components.calls[1].object);
}

TEST_F(EntityLinkNatives, withoutTheComponentsNothingHappens)
{
    // With no operations installed the natives still finish normally with no result. The scripted
    // entity is used so that the missing script component cannot be the reason nothing happens.
    interp_natives::SetEntityComponentOperations(nullptr);
    EXPECT_TRUE(Returned(Call(0x007B0002, {Handle(scriptedHandle)}), 0));
    EXPECT_TRUE(Returned(Call(0x00C60001, {Handle(scriptedHandle), Handle(NewEmpty(72))}), 0));
    EXPECT_TRUE(components.calls.empty());
}

// A link record as scripts build it: the other entity's id in two slots, then a frame or none.
ScriptHandle NewLinkRecord(const ScriptClass& shape, InstanceID other, ScriptHandle frame)
{
    ScriptObject* object = InterpCreateScriptObject(&shape, nullptr);
    // The 64-bit id fills slots 0 and 1, which puts the frame in slot 2; the shape therefore needs
    // at least three slots.
    WriteTwoSlotBits(object->slots, other, InterpTag::Int64);
    object->slots[2] = InterpValue::MakeHandle(frame);
    return ReferenceTable::Instance().Add(object);
}

TEST_F(EntityLinkNatives, theProjectileComponentOwnsTheLinkOperations)
{
    ScriptClass shape;
    shape.slotCount = 3;
    shape.defaults.assign(3, InterpValue::MakeInt(0));
    const ScriptHandle withFrame = NewLinkRecord(shape, 0x5000000000000009ull, NewEmpty(72));
    const ScriptHandle withoutFrame = NewLinkRecord(shape, 0x500000000000000Aull, kNullScriptHandle);
    InstanceID other = 0;
    bool frame = false;
    ASSERT_TRUE(interp_natives::ReadScriptLinkRecord(withFrame, other, frame));
    EXPECT_EQ(0x5000000000000009ull, other);
    EXPECT_TRUE(frame);
    ASSERT_TRUE(interp_natives::ReadScriptLinkRecord(withoutFrame, other, frame));
    EXPECT_FALSE(frame);
    EXPECT_FALSE(interp_natives::ReadScriptLinkRecord(NewEmpty(72), other, frame)) << "a value is no link record";

    // Takes the recording double out, so that the calls below act on a real component of the
    // entity.
    interp_natives::SetEntityComponentOperations(nullptr);
    interp_natives::InstallProjectileLinkOperations();
    RegisterProjectileClasses();
    // Ending a link comes before setting one, because it must not create the component, and after
    // the next call the component exists.
    ASSERT_TRUE(Returned(Call(0x007B0003, {Handle(bareHandle), Float(1.0f)}), 0)) << "no link component: nothing";
    EXPECT_EQ(nullptr, GetProjectileComponent(&bare));
    ASSERT_TRUE(Returned(Call(0x007B0001, {Handle(bareHandle), Handle(withoutFrame)}), 0));
    ProjectileComponent* link = GetProjectileComponent(&bare);
    ASSERT_NE(nullptr, link) << "the link component is made and attached";
    // The id comes from the record's first two slots, and attachToSource is false because this
    // record's frame handle is null.
    EXPECT_EQ(0x500000000000000Aull, link->GetParams().source);
    EXPECT_FALSE(link->GetParams().attachToSource);
    // TearDown detaches only from scripted, so the component made here has to be removed by the
    // test.
    bare.DetachAllComponents();
}

} // namespace
} // namespace entity_native_test
