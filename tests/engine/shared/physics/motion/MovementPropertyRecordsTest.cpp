/*
 * Checks two reflected records of movement settings through the property system. A typed value is
 * matched to a member by its property id and stored through that member's setter, or refused
 * without a change. The tests also read members back through the reflection accessor and through
 * an archive, so ids, types and field sizes must all agree with the class description.
 */
#include "engine/shared/physics/motion/MovementPropertyRecords.h"

#include <gtest/gtest.h>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// A value bound to its own definition, so no master property table is needed.
PropertyValue Typed(PropertyID id, PropertyType type)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = type;
    PropertyValue value;
    value.SetDefinition(definition);
    // The value holds its own reference after SetDefinition, so the one from `new` is given back
    // and the definition lives as long as the value.
    definition->Release();
    return value;
}

TEST(GenericPlayerPhysicsMovementProperties, startsWithItsDefaultsAndBindsSixteenProperties)
{
    GenericPlayerPhysicsMovementProperties record;
    EXPECT_EQ(Vec3(35, 25, 0), record.GetVector575());
    EXPECT_FLOAT_EQ(210.0f, record.GetFloat890());
    EXPECT_EQ(Vec3(0.4f, 0.4f, 0.4f), record.GetVector740());
    EXPECT_FLOAT_EQ(50.0f, record.GetFloat(0));
    EXPECT_FLOAT_EQ(40.0f, record.GetFloat(7));
    EXPECT_FLOAT_EQ(0.8f, record.GetFloat(8));
    EXPECT_FALSE(record.GetFlag823());

    PropertyIDMap ids;
    ASSERT_TRUE(record.CollectPropertyIDs(ids));
    // Together with the loop over sixteen different ids, this count proves that the set is exact:
    // none missing and none extra.
    EXPECT_EQ(16u, ids.Count());
    for (PropertyID id : {575u, 890u, 740u, 268u, 1439u, 359u, 574u, 739u, 573u, 1752u, 1438u, 667u, 511u, 959u,
                          823u, 741u})
        EXPECT_TRUE(ids.Contains(id)) << id;
    EXPECT_STREQ("GenericPlayerPhysicsMovementProperties",
                 GenericPlayerPhysicsMovementProperties::GetClassDesc()->GetName().CStr());
}

TEST(GenericPlayerPhysicsMovementProperties, appliesValuesThroughItsSettersAndRefusesAWrongType)
{
    GenericPlayerPhysicsMovementProperties record;
    PropertyValue slope = Typed(667, PropertyType::Float);
    ASSERT_TRUE(slope.SetFloat(0.6f));
    EXPECT_TRUE(record.ApplyProperty(slope));
    // Property 667 lands in the indexed float 8, whose default is 0.8.
    EXPECT_FLOAT_EQ(0.6f, record.GetFloat(8));

    PropertyValue speeds = Typed(575, PropertyType::Vector3);
    // The payload is made unique before it is written, so that a payload shared with another value
    // would not change with it.
    ASSERT_NE(nullptr, speeds.MakePayloadUnique());
    speeds.MakePayloadUnique()->SetVector3(Vec3(1, 2, 3));
    EXPECT_TRUE(record.ApplyProperty(speeds));
    EXPECT_EQ(Vec3(1, 2, 3), record.GetVector575());
    EXPECT_FLOAT_EQ(210.0f, record.GetFloat890()); // its neighbour is untouched

    PropertyValue flag = Typed(741, PropertyType::Bool);
    ASSERT_TRUE(flag.SetBool(true));
    EXPECT_TRUE(record.ApplyProperty(flag));
    EXPECT_TRUE(record.GetFlag741());

    PropertyValue wrong = Typed(890, PropertyType::Bool);
    // Property 890 is a float. The bool must be refused before anything is stored, so the default
    // of 210 is still there afterwards.
    EXPECT_FALSE(record.ApplyProperty(wrong));
    EXPECT_FLOAT_EQ(210.0f, record.GetFloat890());
    // An id that the class does not bind is refused as well.
    EXPECT_FALSE(record.ApplyProperty(Typed(12345, PropertyType::Float)));
}

TEST(GenericPlayerPhysicsMovementProperties, readsAVectorFieldAsItsOwnTwelveBytes)
{
    GenericPlayerPhysicsMovementProperties record;
    record.SetVector740(Vec3(7, 8, 9));
    const MemberIteratorState& it = GenericPlayerPhysicsMovementProperties::GetClassDesc()->FindMember(740);
    ASSERT_FALSE(it.IsAtEnd());
    Vec3 read;
    // The size passed is that of a Vec3, three floats of 4 bytes. A larger copy would run into the
    // neighbouring member.
    EXPECT_TRUE(ReflectedMemberAccessor::GetAccessor(&record, it).GetBytes16(&read, sizeof read));
    EXPECT_EQ(Vec3(7, 8, 9), read);
}

TEST(LedgePlayerPhysicsMovementProperties, bindsItsBitfieldAndArchivesItAsOneWord)
{
    LedgePlayerPhysicsMovementProperties record;
    EXPECT_EQ(0u, record.GetEtherealTo());
    PropertyValue bits = Typed(LedgePlayerPhysicsMovementProperties::kEtherealToProperty, PropertyType::Bitfield32);
    // 0x5 sets bits 0 and 2, so a setter that reduced the value to true or false would show.
    ASSERT_TRUE(bits.SetInlineWord(0x5));
    EXPECT_TRUE(record.ApplyProperty(bits));
    EXPECT_EQ(0x5u, record.GetEtherealTo());

    const MemberIteratorState& it = LedgePlayerPhysicsMovementProperties::GetClassDesc()->FindMember(1868);
    ASSERT_FALSE(it.IsAtEnd());
    EXPECT_STREQ("EtherealTo", it.GetField()->GetName().CStr());

    MemoryArchive out;
    out.InitForWrite();
    record.Serialize(out);
    const BufferSlice slice = out.GetWrittenSlice();
    ASSERT_EQ(4u, slice.GetLength());
    LedgePlayerPhysicsMovementProperties copy;
    // The archive reads straight from the memory of `out`, which therefore has to outlive `in`.
    // The cast is needed because the slice takes a mutable pointer.
    MemoryArchive in(BufferSlice(const_cast<std::uint8_t*>(slice.GetData()), 4));
    copy.Serialize(in);
    EXPECT_EQ(0x5u, copy.GetEtherealTo());
}

} // namespace
