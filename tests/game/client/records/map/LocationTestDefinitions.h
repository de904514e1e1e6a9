// The property definitions the location records cross to the scripts with, added to the
// synthetic table of PropertyTestWorld, and a point builder for the location tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/map/LocationRecords.h"

namespace location_test {

// A script's tagged-location object and its tag values (ids of the test's own choosing).
inline constexpr PropertyID kInputObject = 0x10002F00;
// Tags are recognised by being enumerations, so this id has to be defined with the Enum type; a
// tag value of another type is ignored.
inline constexpr PropertyID kInputTag = 0x10002F01;

// Needs a live PropertyTestWorld, since the definitions go into the current master table. It
// returns void because gtest's ASSERT macros can only be used in such functions, and a failed one
// leaves this function only.
inline void AddLocationDefinitions()
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    const auto add = [table](PropertyID id, PropertyType type) {
        table->AddDefinition(proptest::MakeDefinition(id, type));
    };
    add(LocationPoint::kPropertyId, PropertyType::Struct);
    add(LocationPoint::kPositionMember, PropertyType::Position);
    add(LocationPoint::kValueMember, PropertyType::Float);
    add(LocationPoint::kFlagMember, PropertyType::Bool);
    add(LocationAttributes::kPropertyId, PropertyType::Struct);
    // The attribute members do not share one type: index 0 is a bit field, 1 to 4 are
    // enumerations, 5 is a property name, and 6 and 7 are plain integers.
    add(LocationAttributes::kMembers[0], PropertyType::Bitfield32);
    for (int i = 1; i < 5; ++i)
        add(LocationAttributes::kMembers[i], PropertyType::Enum);
    add(LocationAttributes::kMembers[5], PropertyType::PropertyName);
    add(LocationAttributes::kMembers[6], PropertyType::UInt32);
    add(LocationAttributes::kMembers[7], PropertyType::UInt32);
    add(LocationEntryList::kArrayPropertyId, PropertyType::Array);
    add(LocationEntryList::kEntryPropertyId, PropertyType::Struct);
    add(LocationEntryList::kIdMember, PropertyType::UInt32);
    add(LocationEntryList::kPositionMember, PropertyType::Position);
    add(LocationEntryList::kValueMember, PropertyType::Float);
    add(LocationEntryList::kAttributesMember, PropertyType::Array);
    add(LocationEntryList::kTextAMember, PropertyType::String);
    add(LocationEntryList::kTextBMember, PropertyType::String);
    add(LocationEntryList::kSkipMember, PropertyType::String);
    // No struct is defined for a tagged location's output, because it is written under
    // LocationPoint::kPropertyId. Only its tags array and the tag elements need ids here.
    add(TaggedLocation::kTagsMember, PropertyType::Array);
    add(TaggedLocation::kTagProperty, PropertyType::Enum);
    // The input form has its own ids for tags and position, separate from those written on output.
    add(TaggedLocation::kInputTagsMember, PropertyType::Array);
    add(TaggedLocation::kInputPositionMember, PropertyType::Position);
    add(kInputObject, PropertyType::Struct);
    add(kInputTag, PropertyType::Enum);
}

// A point of region 1, block (10, 20).
inline LocationPoint Point(std::uint16_t cell, float x, float y, float value = 0.0f, bool flag = false)
{
    LocationPoint p;
    // Region and block are fixed and the region is not 0, so two points from this builder are the
    // same place exactly when their cells match. Tests vary the cell to get distinct places.
    p.position.region = 1;
    p.position.blockX = 10;
    p.position.blockY = 20;
    p.position.cell = cell;
    p.position.frame.origin = Vec3{x, y, 0.0f};
    p.value = value;
    p.flag = flag;
    return p;
}

} // namespace location_test
