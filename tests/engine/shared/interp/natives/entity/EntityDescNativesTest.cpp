// Entity description natives (class 61) over a value holding its own description, and the
// natives of the description of an entity to create (class 94) over a creation info made
// through its class id.
#include "EntityNativeFixture.h"

#include "core/math/Vec3.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/geometry/Frame.h"

namespace entity_native_test {
namespace {

// Tests of class 61 work on description values built by the helpers here, so no entity is needed.
class EntityDescNatives : public EntityNativeFixture {
protected:
    // Every field that is read back has a value of its own, so a native that returned the wrong
    // field would be noticed.
    static EntityDesc Described()
    {
        EntityDesc desc(6, 0x70000005);
        desc.RTIID = 0x0300000000000011ull;
        desc.WBID = 0x0100000000000022ull;
        desc.extraWord = 0x55;
        desc.runTimeTexts[0] = RefString("first");
        desc.runTimeTexts[1] = RefString("second");
        desc.frame.origin = Vec3{1.0f, 2.0f, 3.0f};
        return desc;
    }
    static PropertyCollection WithInt(PropertyID id, std::int32_t value)
    {
        PropertyCollection collection;
        PropertyValue v(id);
        v.SetInt(value);
        collection.Set(v);
        return collection;
    }
};

TEST_F(EntityDescNatives, readsTheFieldsOfTheDescription)
{
    const ScriptHandle h = NewValue(61, Described());
    ASSERT_NE(kNullScriptHandle, h);
    // The second argument is the number of result slots: a 64-bit id comes back in two, a word in
    // one, and a setter returns none.
    ASSERT_TRUE(Returned(Call(0x003D0001, {Handle(h)}), 2));
    EXPECT_EQ(0x0300000000000011ull, Result64());
    ASSERT_TRUE(Returned(Call(0x003D000F, {Handle(h)}), 2));
    EXPECT_EQ(0x0100000000000022ull, Result64());

    struct WordCase {
        NativeId id;
        std::int32_t expected;
    };
    // The last two rows are answers and not stored words: TYPE 6 makes 0x003D0014 give 1, and
    // 0x003D0007 gives 0 until its setter has run.
    for (const WordCase& row : {WordCase{0x003D0003, 6}, WordCase{0x003D0005, 0x70000005}, WordCase{0x003D0013, 0x55},
                                WordCase{0x003D0014, 1}, WordCase{0x003D0007, 0}}) {
        ASSERT_TRUE(Returned(Call(row.id, {Handle(h)}), 1)) << std::hex << row.id;
        EXPECT_EQ(row.expected, Result().AsInt()) << std::hex << row.id;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x003D000E, {Handle(h)}));
    EXPECT_EQ(u"first", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x003D0010, {Handle(h)}));
    EXPECT_EQ(u"second", ResultText());
}

TEST_F(EntityDescNatives, settersChangeOnlyThisValue)
{
    const ScriptHandle h = NewValue(61, Described());
    // Built from the first value's payload before the setters run. If the two shared a
    // description, the checks on the copy at the end would see 9 and the new id.
    const ScriptHandle copy = NewValue(61, Payload<EntityDesc>(h));
    ASSERT_TRUE(Returned(Call(0x003D0002, Slots{Handle(h)} + Int64(0x0300000000000099ll)), 0));
    ASSERT_TRUE(Returned(Call(0x003D0004, {Handle(h), Int(9)}), 0));
    ASSERT_TRUE(Returned(Call(0x003D0006, {Handle(h), Int(1)}), 0));
    EXPECT_EQ(0x0300000000000099ull, Payload<EntityDesc>(h).RTIID);
    EXPECT_EQ(9u, Payload<EntityDesc>(h).TYPE);
    ASSERT_TRUE(Returned(Call(0x003D0007, {Handle(h)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    // This answer follows TYPE: it was 1 for type 6 and becomes 0 once the setter has stored 9.
    ASSERT_TRUE(Returned(Call(0x003D0014, {Handle(h)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "TYPE 9 is no world-builder description";
    EXPECT_EQ(6u, Payload<EntityDesc>(copy).TYPE);
    EXPECT_EQ(0x0300000000000011ull, Payload<EntityDesc>(copy).RTIID);
}

TEST_F(EntityDescNatives, frameAndScaleComeBackAsNewValues)
{
    EntityDesc desc = Described();
    const ScriptHandle h = NewValue(61, desc);
    ASSERT_EQ(NativeStatus::Done, Call(0x003D0008, {Handle(h)}));
    const ScriptHandle frame = Result().AsInt();
    EXPECT_EQ(2.0f, Payload<Frame>(frame).origin.y);
    // Writes into the returned frame, so a frame that still pointed into the description would
    // change its origin from 2 to 7.
    Payload<Frame>(frame).origin.y = 7.0f;
    EXPECT_EQ(2.0f, Payload<EntityDesc>(h).frame.origin.y) << "the frame is a copy";

    // A description without a scale answers 1 on each axis and not 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x003D0009, {Handle(h)}));
    const Vec3 unscaled = Payload<Vec3>(Result().AsInt());
    EXPECT_EQ(1.0f, unscaled.x);
    EXPECT_EQ(1.0f, unscaled.z);

    // The scale properties get their vector definitions here, after the unscaled read and before
    // SetScale is called.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kPropertyScale, PropertyType::Vector3));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kPropertyScale2, PropertyType::Vector3));
    desc.SetScale(Vec3{2.0f, 3.0f, 4.0f});
    const ScriptHandle scaled = NewValue(61, desc);
    ASSERT_EQ(NativeStatus::Done, Call(0x003D0009, {Handle(scaled)}));
    EXPECT_EQ(3.0f, Payload<Vec3>(Result().AsInt()).y);
}

// Follows one property through the natives: it is set from a script collection, returned in a new
// collection, and then collected into one the caller supplies.
TEST_F(EntityDescNatives, propertiesSetOnTheDescriptionAreReadBackAndCollected)
{
    const ScriptHandle h = NewValue(61, Described());
    const ScriptHandle given = NewValue(166, WithInt(proptest::kCount, 12));
    ASSERT_TRUE(Returned(Call(0x003D000D, {Handle(h), Handle(given)}), 1));
    EXPECT_EQ(1, Result().AsInt());

    ASSERT_EQ(NativeStatus::Done, Call(0x003D000A, {Handle(h)}));
    const ScriptHandle copied = Result().AsInt();
    EXPECT_TRUE(Payload<PropertyCollection>(copied).Contains(proptest::kCount));

    const ScriptHandle into = NewValue(166, PropertyCollection());
    ASSERT_TRUE(Returned(Call(0x003D000B, {Handle(h), Handle(into)}), 1));
    EXPECT_TRUE(Payload<PropertyCollection>(into).Contains(proptest::kCount));
    // A separate empty collection is needed, because the previous one already contains the
    // property and would hide a wrong answer.
    const ScriptHandle inherited = NewValue(166, PropertyCollection());
    ASSERT_TRUE(Returned(Call(0x003D000C, {Handle(h), Handle(inherited)}), 1));
    EXPECT_FALSE(Payload<PropertyCollection>(inherited).Contains(proptest::kCount)) << "the description's own collection is not inherited";

    EXPECT_EQ(NativeStatus::Error, Call(0x003D000D, {Handle(h), Handle(h)})) << "a description is no property collection";
}

// Both natives find no text here. They must still empty the caller's string, or a script that
// ignores the 0 would go on with the old content.
TEST_F(EntityDescNatives, lookupTextsEmptyTheStringAndAnswerFalse)
{
    const ScriptHandle h = NewValue(61, Described());
    for (const NativeId id : {NativeId{0x003D0011}, NativeId{0x003D0012}}) {
        const ScriptHandle text = NewString(u"left over");
        ASSERT_TRUE(Returned(Call(id, {Handle(h), Handle(text)}), 1));
        EXPECT_EQ(0, Result().AsInt());
        EXPECT_EQ(u"", TextOf(text));
    }
}

TEST_F(EntityDescNatives, otherObjectsAndMissingSlotsAreRefused)
{
    const ScriptHandle report = NewEmpty(50);
    EXPECT_EQ(NativeStatus::Error, Call(0x003D0003, {Handle(report)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x003D0003, {Handle(-1)}));
    const ScriptHandle h = NewValue(61, Described());
    // The last argument limits the call to two slots, the handle and one word, while the setter
    // needs three: one for the handle and two for the id.
    EXPECT_EQ(NativeStatus::Error, Call(0x003D0002, {Handle(h), Int(1)}, 2)) << "the 64-bit id needs two slots";
    EXPECT_EQ(NativeStatus::Error, Call(0x005E0002, {Handle(h)})) << "a description is no creation info";
}

// Tests of class 94 make their info through the native, which creates it by class id, so SetUp
// registers that class first.
class CreationInfoNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        RegisterEntityCreationInfoClass();
    }

    // Makes an info the way a script would and returns its handle, which is null when the class is
    // not registered.
    ScriptHandle NewInfo()
    {
        EXPECT_TRUE(Returned(Call(0x005E0001, {}), 1));
        return Result().AsInt();
    }
    // Needs a handle that resolves to a creation info: the lookup is followed without a check, and
    // the cast does not verify the type.
    static EntityCreationInfo& Info(ScriptHandle h)
    {
        return *static_cast<EntityCreationInfo*>(ReferenceTable::Instance().Lookup(h)->payload);
    }
};

TEST_F(CreationInfoNatives, aNewInfoIsMadeThroughItsClassAndEdited)
{
    const ScriptHandle h = NewInfo();
    ASSERT_NE(kNullScriptHandle, h);
    EXPECT_EQ(EntityCreationInfo::kDefaultKind, Info(h).kind);

    ASSERT_TRUE(Returned(Call(0x005E0002, {Handle(h)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x005E0003, {Handle(h), Int(1)}), 0));
    ASSERT_TRUE(Returned(Call(0x005E0002, {Handle(h)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    // Sets and clears the flag again, then checks the whole word, so a bit left behind by either
    // call would show.
    ASSERT_TRUE(Returned(Call(0x005E0003, {Handle(h), Int(0)}), 0));
    EXPECT_EQ(0u, Info(h).flags);

    ASSERT_TRUE(Returned(Call(0x005E0004, {Handle(h)}), 0));
    // The native takes no value; it changes the kind from the default checked above to 0x81.
    EXPECT_EQ(0x81u, Info(h).kind);
    ASSERT_TRUE(Returned(Call(0x005E0006, Slots{Handle(h)} + Int64(0x0300000000000042ll)), 0));
    ASSERT_TRUE(Returned(Call(0x005E0005, {Handle(h)}), 2));
    EXPECT_EQ(0x0300000000000042ull, Result64());
    ASSERT_TRUE(Returned(Call(0x005E0008, {Handle(h), Word(0x70001234)}), 0));
    EXPECT_EQ(0x70001234u, Info(h).dataID);
}

TEST_F(CreationInfoNatives, initialPropertiesAreReplacedAndCopiedOut)
{
    const ScriptHandle h = NewInfo();
    PropertyCollection given;
    PropertyValue count(proptest::kCount);
    count.SetInt(5);
    given.Set(count);
    PropertyValue health(proptest::kHealth);
    health.SetInt(6);
    given.Set(health);
    const ScriptHandle properties = NewValue(166, given);
    ASSERT_TRUE(Returned(Call(0x005E000A, {Handle(h), Handle(properties)}), 0));
    ASSERT_TRUE(Returned(Call(0x005E0007, {Handle(h)}), 1));
    // The result is the number of initial properties, here count and health.
    EXPECT_EQ(2, Result().AsInt());

    ASSERT_EQ(NativeStatus::Done, Call(0x005E0009, {Handle(h)}));
    // A reference to the returned value itself, so removing health below really changes the
    // script's collection.
    PropertyCollection& copy = Payload<PropertyCollection>(Result().AsInt());
    EXPECT_TRUE(copy.Contains(proptest::kHealth));
    copy.Remove(proptest::kHealth);
    EXPECT_TRUE(Info(h).initialProperties.Contains(proptest::kHealth)) << "the copy is the script's own";
}

TEST_F(CreationInfoNatives, anInfoMadeByAScriptIsSavedAndReadBackWithTheScriptsValues)
{
    const ScriptHandle h = NewInfo();
    ASSERT_TRUE(Returned(Call(0x005E0008, {Handle(h), Word(0x70001234)}), 0));
    const ValueTypeDescriptor* d = TypeRegistry::Get(94);
    ASSERT_NE(nullptr, d);
    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    void* saved = ReferenceTable::Instance().Lookup(h)->payload;
    // Serialize takes the address of the object pointer. When writing, that pointer names the
    // existing info; when reading, it starts as null and receives the newly made one.
    ASSERT_TRUE(d->Serialize(&saved, writer));
    MemoryArchive reader(writer.GetWrittenSlice());
    void* loaded = nullptr;
    ASSERT_TRUE(d->Serialize(&loaded, reader));
    ASSERT_NE(nullptr, loaded);
    // The pointer is stored as an IUnknown, so it goes back through that type first; a direct cast
    // from void would skip any adjustment between the base and the full object.
    EXPECT_EQ(0x70001234u, static_cast<EntityCreationInfo*>(static_cast<IUnknown*>(loaded))->dataID);
    // The loaded info has no handle in the reference table, so the test destroys it through the
    // descriptor.
    d->Destroy(loaded);
}

// A class that cannot be made is not an Error: the native is Done and returns the null handle,
// which the script has to check.
TEST_F(CreationInfoNatives, withoutTheClassNoInfoIsMade)
{
    ASSERT_EQ(S_OK, ServiceRegistry::Get()->Unregister(EntityCreationInfo::ClassId));
    ASSERT_TRUE(Returned(Call(0x005E0001, {}), 1));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt());
}

} // namespace
} // namespace entity_native_test
