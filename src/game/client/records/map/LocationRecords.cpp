/*
 * Turns location records into script property values and archive bytes, and back. The helpers in
 * location_records reach struct members, arrays and texts, and the record types build on them. A
 * conversion to a property returns an unbound value when that property has no definition, and
 * AppendElement and SetMember refuse such values. Serialize runs the same steps for writing and
 * reading, so the order of its calls is the saved form, and it stops at an archive error.
 * TaggedLocation takes its property form from LocationPoint.
 */
#include "game/client/records/map/LocationRecords.h"

#include <cmath>

#include "core/math/MathConstants.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValueNested.h"

namespace location_records {

// The invalid cell value plus one, cut to 16 bits: a cell id scripts use for "no cell" too.
constexpr std::uint16_t kWrappedCell = 0;

// Not the opposite of IsOpen: a location with a region and blocks but cell 0 passes both tests,
// since 0 differs from CellInvalid yet equals kWrappedCell.
bool IsSet(const Position& p)
{
    return p.region != 0 && p.blockX != kNoBlock && p.blockY != kNoBlock && p.cell != CellInvalid;
}

bool IsOpen(const Position& p)
{
    return p.region == 0 || p.blockX == kNoBlock || p.blockY == kNoBlock || p.cell == CellInvalid ||
           p.cell == kWrappedCell;
}

bool GetMember(const PropertyValue& container, PropertyID id, PropertyValue& out)
{
    if (container.GetType() != PropertyType::Struct) return false;
    const PropertyPayload* payload = container.GetPayload();
    return payload != nullptr && payload->GetMember(id, out);
}

bool SetMember(PropertyValue& container, const PropertyValue& member)
{
    if (container.GetType() != PropertyType::Struct || !member.IsBound()) return false;
    // The payload is about to change, so it is taken through MakePayloadUnique, while GetMember
    // reads through GetPayload. The member brings its own id, so the caller passes none.
    PropertyPayload* payload = container.MakePayloadUnique();
    return payload != nullptr && payload->SetMember(member.GetPropertyID(), member);
}

// False also for an unbound element, so a record whose property has no definition is left out of
// the array instead of stopping the conversion.
bool AppendElement(PropertyValue& array, const PropertyValue& element)
{
    return array.GetType() == PropertyType::Array && element.IsBound() && array.Append(element);
}

// 8-bit text members are kept as they are, without a code page round trip.
bool SetTextMember(PropertyValue& container, PropertyID id, const RefString& text)
{
    PropertyValue member(id);
    if (member.GetType() != PropertyType::String) return false;
    PropertyPayload* payload = member.MakePayloadUnique();
    return payload != nullptr && payload->SetString(text) && SetMember(container, member);
}

bool GetTextMember(const PropertyValue& container, PropertyID id, RefString& out)
{
    PropertyValue member;
    if (!GetMember(container, id, member) || member.GetType() != PropertyType::String) return false;
    const PropertyPayload* payload = member.GetPayload();
    return payload != nullptr && payload->GetString(out);
}

bool IsEnumType(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

bool SerializePosition(Archive& archive, Position& position)
{
    // Writing takes the form code from the position; reading starts from 0 and lets the archive
    // replace it. The byte must come first because Position::Serialize needs the code to know
    // which form follows.
    std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
    if (!SerializeByteField(archive, form)) return false;
    position.Serialize(form, archive);
    return !archive.IsInError();
}

// Count, then each element; reading empties the list first and appends each element read.
template <class T> void SerializeRecordList(Archive& archive, List<T>& list)
{
    std::uint32_t count = list.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (T& element : list)
            if (element.Serialize(archive), archive.IsInError()) return;
        return;
    }
    // Cleared before the count is checked, so a refused count leaves an empty list, not the old
    // one.
    list.Clear();
    // The product is formed in 64 bits so a huge count cannot wrap. With the 15 bytes of a
    // LocationEntry, a count of 286331154 needs 4294967310 bytes; in 32 bits that would be 14 and
    // could pass.
    if (std::uint64_t{count} * T::kMinSavedBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        T element;
        element.Serialize(archive);
        // Tested before the append, so a half-read element is dropped while those read before it
        // stay in the list.
        if (archive.IsInError()) return;
        if (!list.PushBack(element)) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
    }
}

} // namespace location_records

// --- LocationPoint -----------------------------------------------------------------------

bool LocationPoint::Equals(const LocationPoint& a, const LocationPoint& b)
{
    // Position's equality is the cell fields plus the frame within the shared tolerance.
    return a.position == b.position && std::fabs(a.value - b.value) <= mathconst::kTolerance && a.flag == b.flag;
}

bool LocationPoint::SamePlace(const LocationPoint& a, const LocationPoint& b)
{
    const Position& p = a.position;
    const Position& q = b.position;
    // Regions are ignored when neither location is set. Region 1 and region 2 with the same real
    // blocks and both cells CellInvalid are the same place; give one of them a real cell and the
    // regions must match.
    const bool regionRule = (!location_records::IsSet(p) && !location_records::IsSet(q)) || p.region == q.region;
    if (!regionRule || p.blockX != q.blockX || p.blockY != q.blockY) return false;
    // Open cells match whatever their value, so cell 0 and CellInvalid agree here although the
    // comparison below would tell them apart.
    if (location_records::IsOpen(p) && location_records::IsOpen(q)) return true;
    return p.cell == q.cell;
}

bool LocationPoint::FromProperty(const PropertyValue& source)
{
    if (source.GetPropertyID() != kPropertyId) return false;
    PropertyValueNested::GetObjectPosition(source, kPositionMember, position);
    PropertyValueNested::GetObjectFloat(source, kValueMember, value);
    PropertyValueNested::GetObjectBool(source, kFlagMember, flag);
    return true;
}

PropertyValue LocationPoint::ToPropertyValue() const
{
    PropertyValue out(kPropertyId);
    if (!out.IsBound()) return out;
    PropertyValueNested::SetObjectPosition(out, kPositionMember, position);
    PropertyValueNested::SetObjectFloat(out, kValueMember, value);
    PropertyValueNested::SetObjectBool(out, kFlagMember, flag);
    return out;
}

void LocationPoint::Serialize(Archive& archive)
{
    if (!location_records::SerializePosition(archive, position) || !SerializeFloatField(archive, value)) return;
    archive.SerializeBool(flag);
}

// --- LocationAttributes ------------------------------------------------------------------

std::uint8_t LocationAttributes::PresenceBits() const
{
    // Eight attributes fill the byte exactly. Attributes 0 and 2 non-zero give 1 | 4 = 5.
    std::uint8_t bits = 0;
    for (std::uint32_t i = 0; i < kCount; ++i)
        if (attributes[i] != 0) bits |= static_cast<std::uint8_t>(1u << i);
    return bits;
}

PropertyValue LocationAttributes::ToPropertyValue() const
{
    PropertyValue out(kPropertyId);
    if (!out.IsBound()) return out;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        // Zero counts as absent, so a zero cannot overwrite anything when the value is read back
        // into a record that already holds numbers.
        if (attributes[i] == 0) continue;
        // The index picks the member's type: 0 is a bitfield, 1 to 5 are enums, 6 and 7 are
        // unsigned numbers. FromProperty must split the indexes the same way or members stop being
        // read back.
        if (i == 0)
            PropertyValueNested::SetObjectBitfield32(out, kMembers[i], attributes[i]);
        else if (i < 6)
            PropertyValueNested::SetObjectEnum(out, kMembers[i], attributes[i]);
        else
            PropertyValueNested::SetObjectUInt(out, kMembers[i], attributes[i]);
    }
    return out;
}

void LocationAttributes::FromProperty(const PropertyValue& value)
{
    // Attributes without a matching member keep their old number, so AppendFromProperty hands in a
    // new record each time.
    for (std::uint32_t i = 0; i < kCount; ++i) {
        if (i == 0)
            PropertyValueNested::GetObjectBitfield32(value, kMembers[i], attributes[i]);
        else if (i < 6)
            PropertyValueNested::GetObjectEnum(value, kMembers[i], attributes[i]);
        else
            PropertyValueNested::GetObjectUInt(value, kMembers[i], attributes[i]);
    }
}

void LocationAttributes::Serialize(Archive& archive)
{
    // Reading starts from 0 and takes the bits from the archive. Bits of 5 are followed by two
    // words, for attributes 0 and 2, making nine bytes in all.
    std::uint8_t bits = archive.IsWriting() ? PresenceBits() : 0;
    if (!SerializeByteField(archive, bits)) return;
    for (std::uint32_t i = 0; i < kCount; ++i)
        if ((bits & (1u << i)) != 0 && archive.SerializeUInt32(attributes[i]) == nullptr) return;
}

// --- LocationEntry and LocationEntryList -------------------------------------------------

void LocationEntry::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(id) == nullptr || !location_records::SerializePosition(archive, position) ||
        !SerializeFloatField(archive, value))
        return;
    if (archive.SerializeString(textA) == nullptr || archive.IsInError()) return;
    SerializeBuffer(archive, attributes);
    if (archive.IsInError()) return;
    archive.SerializeString(textB);
}

PropertyValue LocationEntryList::ToPropertyValue() const
{
    PropertyValue out(kArrayPropertyId);
    if (!out.IsBound()) return out;
    for (const LocationEntry& entry : entries) {
        PropertyValue element(kEntryPropertyId);
        bool wrote = false;
        if (entry.id != 0) wrote |= PropertyValueNested::SetObjectUInt(element, kIdMember, entry.id);
        if (entry.position.IsLocationValid())
            wrote |= PropertyValueNested::SetObjectPosition(element, kPositionMember, entry.position);
        // Zero and negative numbers are left out, so an entry with -1.5 reads back with the
        // default 0.0.
        if (entry.value > 0.0f) wrote |= PropertyValueNested::SetObjectFloat(element, kValueMember, entry.value);
        if (!entry.attributes.IsEmpty()) {
            PropertyValue array(kAttributesMember);
            for (const LocationAttributes& a : entry.attributes)
                location_records::AppendElement(array, a.ToPropertyValue());
            wrote |= location_records::SetMember(element, array);
        }
        if (!entry.textA.IsEmpty()) wrote |= location_records::SetTextMember(element, kTextAMember, entry.textA);
        // The second text needs no note in wrote: having it rules out the empty array by itself.
        // An entry with id 0, no valid position, number 0 and no texts or attributes ends up with
        // kAttributesMember alone.
        if (!entry.textB.IsEmpty())
            location_records::SetTextMember(element, kTextBMember, entry.textB);
        else if (!wrote)
            location_records::SetMember(element, PropertyValue(kAttributesMember));
        location_records::AppendElement(out, element);
    }
    return out;
}

void LocationEntryList::AppendFromProperty(const PropertyValue& array)
{
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const PropertyValue* element = PropertyValueNested::GetArrayElement(array, i);
        if (element == nullptr) continue;
        RefString skip;
        // Having the skip member as a text is enough; what it says is not looked at.
        if (location_records::GetTextMember(*element, kSkipMember, skip)) continue;
        LocationEntry entry;
        PropertyValueNested::GetObjectPosition(*element, kPositionMember, entry.position);
        PropertyValueNested::GetObjectFloat(*element, kValueMember, entry.value);
        PropertyValue attributes;
        std::uint32_t attributeCount = 0;
        if (location_records::GetMember(*element, kAttributesMember, attributes) &&
            attributes.GetArraySize(attributeCount)) {
            for (std::uint32_t j = 0; j < attributeCount; ++j) {
                // An element that cannot be fetched still adds an all-zero record, so the later
                // ones keep their positions.
                LocationAttributes a;
                if (const PropertyValue* e = PropertyValueNested::GetArrayElement(attributes, j)) a.FromProperty(*e);
                // Failing to add ends the whole call: the entries appended earlier stay, the one
                // being built is lost.
                if (!entry.attributes.Add(a)) return;
            }
        }
        location_records::GetTextMember(*element, kTextAMember, entry.textA);
        location_records::GetTextMember(*element, kTextBMember, entry.textB);
        if (!entries.PushBack(entry)) return;
    }
}

void LocationEntryList::Serialize(Archive& archive)
{
    location_records::SerializeRecordList(archive, entries);
}

// --- TaggedLocation ----------------------------------------------------------------------

PropertyValue TaggedLocation::ToPropertyValue() const
{
    LocationPoint point;
    point.position = position;
    point.value = value;
    point.flag = flag;
    PropertyValue out = point.ToPropertyValue();
    if (!out.IsBound()) return out;
    PropertyValue array(kTagsMember);
    for (const std::uint32_t tag : tags) {
        PropertyValue element(kTagProperty);
        if (location_records::IsEnumType(element)) element.SetEnum(tag);
        location_records::AppendElement(array, element);
    }
    location_records::SetMember(out, array);
    return out;
}

TaggedLocation TaggedLocation::FromInput(const PropertyValue& object, bool flag)
{
    TaggedLocation record;
    if (object.GetType() != PropertyType::Struct) return record;
    PropertyValue tagArray;
    std::uint32_t count = 0;
    if (location_records::GetMember(object, kInputTagsMember, tagArray) && tagArray.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const PropertyValue* element = PropertyValueNested::GetArrayElement(tagArray, i);
            std::uint32_t tag = 0;
            // Zero tags are dropped and repeats merged: 3, 0, 3, 5 leaves 3 and 5.
            if (element != nullptr && location_records::IsEnumType(*element) && element->GetEnum(tag) && tag != 0)
                record.tags.AddUnique(tag);
        }
    }
    PropertyValue positionMember;
    // Without this member the given flag is not used either; the record keeps position, number and
    // flag at their defaults.
    if (location_records::GetMember(object, kInputPositionMember, positionMember)) {
        // Through the point's own form, as a script handing in a point would: the number
        // stays 0 and only what that form carries arrives.
        LocationPoint given;
        if (positionMember.GetType() == PropertyType::Position) positionMember.GetPosition(given.position);
        given.flag = flag;
        LocationPoint read;
        read.FromProperty(given.ToPropertyValue());
        record.position = read.position;
        record.value = read.value;
        record.flag = read.flag;
    }
    return record;
}

void TaggedLocation::Serialize(Archive& archive)
{
    if (!location_records::SerializePosition(archive, position) || !SerializeFloatField(archive, value)) return;
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    // Tags come last; a record without them is the point's saved form plus a count of zero.
    SerializeBuffer(archive, tags);
}
