// Class 169: typed reads and writes on an engine object bound to a script object, through a
// recording property service; writes of the wrong type; whole values; the world's properties.
#include "EntityNativeFixture.h"

#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/property/PropertyCollection.h"

namespace entity_native_test {
namespace {

using namespace proptest;

// Stands in for the engine's property service. Entity reads and writes go to one collection
// whichever entity is passed, and the write counter shows whether a native reached the service at
// all. World, position, terrain and landblock reads answer false, so a world read that succeeds
// did not get its value here.
class RecordingEntityProperties final : public ScriptPropertyServices {
public:
    bool HasEntityProperty(void*, PropertyID id) override { return values.Contains(id); }
    bool InqEntityProperty(void*, PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool SetEntityProperty(void* entity, const PropertyValue& value) override
    {
        // Counted before the collection accepts or refuses the value, so the counter means
        // attempts, not successful stores.
        ++sets;
        lastEntity = entity;
        return values.Set(value);
    }
    DID GetEntityTypeDID(DID) override { return InvalidDID; }
    bool InqWorldProperty(PropertyID, PropertyValue&) override { return false; }
    bool HasOwnEntityProperty(void*, PropertyID) override { return false; }
    bool SetEntityProperties(void*, const PropertyCollection& all) override
    {
        ++sets;
        return values.Assign(all);
    }
    bool InqPositionProperty(const Position&, PropertyID, PropertyValue&) override { return false; }
    bool InqTerrainProperty(const Position&, PropertyID, PropertyValue&) override { return false; }
    bool InqLandblockRecordProperty(const Position&, PropertyID, PropertyValue&) override { return false; }

    PropertyCollection values;
    int sets = 0;
    void* lastEntity = nullptr;
};

// Each test starts with a script object bound to an engine object, an integer property kCount of
// 12 and a one-word property kVisible of 1. Tests change the collection directly to arrange state
// and read it directly to check what a native stored.
class ObjectPropertyNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        SetScriptPropertyServices(&entityProperties);
        // Only the address of this int matters. The recording service keeps the pointer and
        // compares nothing behind it, so no real entity is needed.
        object = BindEngineObject(&engineObject);
        entityProperties.values.Set(IntValue(kCount, 12));
        entityProperties.values.Set(InlineValue(kVisible, 1));
    }
    void TearDown() override
    {
        // The service is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        SetScriptPropertyServices(nullptr);
        EntityNativeFixture::TearDown();
    }

    RecordingEntityProperties entityProperties;
    int engineObject = 0;
    ScriptHandle object = kNullScriptHandle;
};

TEST_F(ObjectPropertyNatives, typedReadsAnswerWhetherThePropertyHasThatType)
{
    Local(0) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9001F, Slots{Handle(object), Word(kCount)} + Ref(0)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(12, Local(0).AsInt());

    // The local starts with a recognisable word and an Int tag, to show what a failed read does to
    // it. Reading the integer property as a real answers 0 and keeps 0x1234, yet the tag becomes
    // Float, so the variable has the requested type even when nothing was read.
    Local(1) = InterpValue::Make(0x1234, InterpTag::Int);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90021, Slots{Handle(object), Word(kCount)} + Ref(1))); // as a real
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(0x1234u, Local(1).value) << "the value word is kept";
    EXPECT_EQ(static_cast<std::uint32_t>(InterpTag::Float), Local(1).tag);

    ASSERT_EQ(NativeStatus::Done, Call(0x00A9001E, Slots{Handle(object), Word(kVisible)} + Ref(2)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(1, Local(2).AsInt());
    // An id the collection lacks gives the same answer as a property of another type: Done with 0,
    // not an error.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9001F, Slots{Handle(object), Word(kHealth)} + Ref(2)));
    EXPECT_EQ(0u, Result().value) << "missing";
}

TEST_F(ObjectPropertyNatives, aTypedWriteOfAnotherTypeWritesNothing)
{
    // The mismatch is silent: the native ends with Done and pushes no result, so the script gets
    // no sign that its write was dropped. The check happens before the service is called, which is
    // why the counter stays at 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9002D, {Handle(object), Word(kCount), Int(1)})); // bool into an int
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(0, entityProperties.sets);
    std::int32_t count = 0;
    ASSERT_TRUE(entityProperties.values.GetInt(kCount, count));
    EXPECT_EQ(12, count) << "the entity keeps its value";

    // The same property with the matching native goes through once and carries the bound engine
    // object's address to the service.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9002E, {Handle(object), Word(kCount), Int(-4)}));
    EXPECT_EQ(1, entityProperties.sets);
    EXPECT_EQ(&engineObject, entityProperties.lastEntity);
    ASSERT_TRUE(entityProperties.values.GetInt(kCount, count));
    EXPECT_EQ(-4, count);
}

// One row per kind of two-slot property: the native that writes it, the native that reads it back,
// and the tag the value must still carry afterwards.
struct WideWrite {
    NativeId write;
    NativeId read;
    PropertyID id;
    std::uint64_t bits;
    InterpTag tag;
};

class ObjectPropertyWideWrites : public ObjectPropertyNatives, public ::testing::WithParamInterface<WideWrite> {};

TEST_P(ObjectPropertyWideWrites, twoSlotValuesRoundTripWithTheHighWordFirst)
{
    const WideWrite& w = GetParam();
    // The value takes two argument slots after the object and the property id. On the way back the
    // reference names local 0, and the value fills locals 0 and 1.
    ASSERT_EQ(NativeStatus::Done, Call(w.write, Slots{Handle(object), Word(w.id)} + Wide(w.bits, w.tag)));
    ASSERT_EQ(NativeStatus::Done, Call(w.read, Slots{Handle(object), Word(w.id)} + Ref(0)));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(w.bits, ReadTwoSlotBits(&Local(0)));
    EXPECT_EQ(static_cast<std::uint32_t>(w.tag), Local(1).tag);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectPropertyWideWrites,
    ::testing::Values(WideWrite{0x00A9002F, 0x00A90020, kBig, 0xFFFFFFFE00000005ull, InterpTag::Int64},
                      WideWrite{0x00A90037, 0x00A90028, kOwner, 0x0200000000001234ull, InterpTag::Int64},
                      WideWrite{0x00A90039, 0x00A9002A, kStamp, DoubleToBits(1234.5), InterpTag::Time},
                      WideWrite{0x00A9003B, 0x00A9002C, kMask64, 0x8000000000000001ull, InterpTag::Int64}));

TEST_F(ObjectPropertyNatives, objectsMadeFromDataIdsAndUnresolvedHandles)
{
    // A handle of -1 resolves to no object and is an error for reads and writes alike, and the
    // failed read must leave the caller's frame as it was.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A9001F, Slots{Handle(-1), Word(kCount)} + Ref(0)));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00A9002E, {Handle(-1), Word(kCount), Int(1)}));

    const ScriptHandle plain = MakeScriptObject(1, &engineObject);
    // The flag alone makes the object read-only here: it has an engine pointer like the bound one,
    // but the write ends with Done and does not reach the service.
    ReferenceTable::Instance().Lookup(plain)->flags |= ReferenceTable::kFlagFromDataId;
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9002E, {Handle(plain), Word(kCount), Int(1)}));
    EXPECT_EQ(0, entityProperties.sets) << "read-only";
}

TEST_F(ObjectPropertyNatives, wholeValuesAndPresence)
{
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kHealth, 70));
    // Method 5 stores a whole value that carries its own property id, method 2 asks for presence,
    // and method 4 copies the value into an object the script supplies.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90005, {Handle(object), Handle(value)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90002, {Handle(object), Word(kHealth)}));
    EXPECT_EQ(1u, Result().value);

    // The target starts as a default value, so the 70 found in it later must have come from the
    // read.
    const ScriptHandle out = NewValue(interp_natives::kPropertyValueType, PropertyValue());
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90004, {Handle(object), Word(kHealth), Handle(out)}));
    EXPECT_EQ(1u, Result().value);
    std::int32_t health = 0;
    EXPECT_TRUE(Payload<PropertyValue>(out).GetInt(health));
    EXPECT_EQ(70, health);
}

TEST_F(ObjectPropertyNatives, worldPropertiesAreSetReadAndRemoved)
{
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 8));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9000D, {Handle(value)}));
    EXPECT_EQ(1u, Result().value);
    const ScriptHandle out = NewValue(interp_natives::kPropertyValueType, PropertyValue());
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9000E, {Word(kCount), Handle(out)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(8u, Payload<PropertyValue>(out).GetWord32());
    // After the removal the same read answers 0, which shows that the earlier 1 depended on the
    // stored property and not on the id being known.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90046, {Word(kCount)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9000E, {Word(kCount), Handle(out)}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(ObjectPropertyNatives, anInstanceIdThatNamesNoEntityIsFalse)
{
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 8));
    // The instance id fills the first two slots and the value handle follows. An id without an
    // entity is an ordinary false answer, not an error.
    ASSERT_EQ(NativeStatus::Done, Call(0x00A9000F, Int64(0x0200000000000077) + Slots{Handle(value)}));
    EXPECT_EQ(0u, Result().value);
}

TEST_F(ObjectPropertyNatives, accountReadsTakeOnlyAccountProperties)
{
    const ScriptHandle key = NewString(u"account");
    // Filled with 5 beforehand, so the test can see that a refused read leaves the script's value
    // untouched.
    const ScriptHandle out = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 5));
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90016, {Handle(key), Word(kCount), Handle(out)}));
    EXPECT_EQ(0u, Result().value) << "not an account property";
    EXPECT_EQ(5u, Payload<PropertyValue>(out).GetWord32());
    // The key has to be a string object; a property value in its place is an error, unlike the
    // refused property id above.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90016, {Handle(out), Word(kCount), Handle(out)}));
}

TEST_F(ObjectPropertyNatives, removalAndListenersNeedAnEngineEntity)
{
    // An object that came from a data id resolves, so both natives end normally and answer 0. Only
    // the handle that names nothing is an error.
    const ScriptHandle plain = MakeScriptObject(1, &engineObject);
    ReferenceTable::Instance().Lookup(plain)->flags |= ReferenceTable::kFlagFromDataId;
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90003, {Handle(plain), Word(kCount)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00A90045, {Handle(plain), Word(kCount)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90003, {Handle(-1), Word(kCount)}));
}

} // namespace
} // namespace entity_native_test
