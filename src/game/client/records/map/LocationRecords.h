// The location records game scripts keep lists of: LocationPoint (script value type 2478, a
// position with a number and a flag), LocationAttributes (eight optional words), LocationEntry
// (a position with an id, a number, two texts and attribute records), LocationEntryList and
// TaggedLocation (a point with a set of non-zero tags). Scripts only ever see their property
// form, so the conversions below decide what a script can keep: they never fail, and a member
// that is missing or of another type leaves its field as it was.
//
// Saved forms (a "count" is a 32-bit word; a count the bytes left cannot hold records E_FAIL
// and reads nothing; reading a list or buffer stops at the first archive error):
//   - LocationPoint: the position (a one-byte form code, then that form), the number (IEEE
//     single), the flag (one byte, 0 or 1, anything else E_FAIL);
//   - LocationAttributes: a presence byte (bit i: attribute i non-zero), then each present
//     attribute (4 bytes) in index order; attributes whose bit is clear are not touched;
//   - LocationEntry: id, position, number, first text, attribute buffer (count, records),
//     second text;
//   - LocationEntryList: count, then every entry;
//   - TaggedLocation: position, number, flag, then the tags (count and words).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;

class LocationPoint {
public:
    static constexpr PropertyID kPropertyId = 0x100029B4;
    static constexpr PropertyID kPositionMember = 0x100029B3;
    static constexpr PropertyID kValueMember = 0x100029B6;
    static constexpr PropertyID kFlagMember = 0x100029B5;
    // The form code, the number and the flag.
    static constexpr std::uint32_t kMinSavedBytes = 6;

    LocationPoint() = default;
    LocationPoint(const LocationPoint&) = default;
    LocationPoint& operator=(const LocationPoint&) = default;
    virtual ~LocationPoint() = default;

    // Same cell fields, frames and numbers within 0.0002, same flag.
    static bool Equals(const LocationPoint& a, const LocationPoint& b);
    // Same region (when either location is set), blocks and, unless both are open, cell.
    static bool SamePlace(const LocationPoint& a, const LocationPoint& b);

    // Reads the members a value of property 0x100029B4 holds (the others stay as they were);
    // false, nothing read, for a value of another property.
    bool FromProperty(const PropertyValue& value);
    // A value of property 0x100029B4 holding the three members (unbound when the property
    // has no definition).
    PropertyValue ToPropertyValue() const;
    void Serialize(Archive& archive);

    Position position;
    float value = 0.0f;
    bool flag = false;
};

class LocationAttributes {
public:
    static constexpr std::uint32_t kCount = 8;
    static constexpr PropertyID kPropertyId = 0x1000028F;
    static constexpr PropertyID kMembers[kCount] = {0x1000120D, 0x10000654, 0x10001424, 0x10001318,
                                                    0x10000AB8, 0x10001053, 0x10000653, 0x1000038E};
    static constexpr std::uint32_t kMinSavedBytes = 1;

    // Bit i set when attribute i is non-zero.
    std::uint8_t PresenceBits() const;
    // A value of property 0x1000028F with a member per non-zero attribute.
    PropertyValue ToPropertyValue() const;
    // Whatever the value's own property, each member of the right type sets its attribute.
    void FromProperty(const PropertyValue& value);
    void Serialize(Archive& archive);

    bool operator==(const LocationAttributes&) const = default;

    std::uint32_t attributes[kCount] = {};
};

class LocationEntry {
public:
    // Id, form code, number, two empty texts and an empty attribute count.
    static constexpr std::uint32_t kMinSavedBytes = 4 + 1 + 4 + 1 + 4 + 1;

    void Serialize(Archive& archive);

    std::uint32_t id = 0;
    Position position;
    float value = 0.0f;
    RefString textA;
    RefString textB;
    Buffer<LocationAttributes> attributes;
};

class LocationEntryList {
public:
    static constexpr PropertyID kArrayPropertyId = 0x10002A65;
    static constexpr PropertyID kEntryPropertyId = 0x10002A69;
    static constexpr PropertyID kIdMember = 0x10002A6B;
    static constexpr PropertyID kPositionMember = 0x10002A72;
    static constexpr PropertyID kValueMember = 0x10002EBE;
    static constexpr PropertyID kAttributesMember = 0x10000AB5;
    static constexpr PropertyID kTextAMember = 0x10002A6C;
    static constexpr PropertyID kTextBMember = 0x10001315;
    // An element carrying this text is one the scripts asked to leave out.
    static constexpr PropertyID kSkipMember = 0x10002A91;
    static constexpr std::uint32_t kMinSavedBytes = 4;

    // An array of property 0x10002A65 with one object per entry, in list order. An entry with
    // nothing else to say carries an empty attribute array, so no element is an empty object.
    PropertyValue ToPropertyValue() const;
    // Appends an entry per element (id 0: the id is not given back), skipping elements that
    // carry the skip text; nothing for a value that is no array.
    void AppendFromProperty(const PropertyValue& array);
    void Serialize(Archive& archive);

    List<LocationEntry> entries;
};

class TaggedLocation {
public:
    static constexpr PropertyID kTagsMember = 0x10002B99;
    static constexpr PropertyID kTagProperty = 0x564;
    static constexpr PropertyID kInputTagsMember = 0x8C8;
    static constexpr PropertyID kInputPositionMember = 0x889;
    // Form code, number, flag and the tag count.
    static constexpr std::uint32_t kMinSavedBytes = 1 + 4 + 1 + 4;

    // The point's form plus an array of the tags.
    PropertyValue ToPropertyValue() const;
    // The record a script's object describes: its non-zero tags (once each) and, when it has
    // a position member, that position (the default one when mistyped) with the given flag.
    static TaggedLocation FromInput(const PropertyValue& object, bool flag);
    void Serialize(Archive& archive);

    Position position;
    float value = 0.0f;
    bool flag = false;
    Buffer<std::uint32_t> tags;
};
