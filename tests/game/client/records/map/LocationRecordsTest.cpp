/*
 * Takes the location records through their two outside forms: property values, and the bytes that
 * pass through WriteRecord, ReadRecord or SerializeBuffer. The two forms keep different things: an
 * entry's id and a negative value survive a save but do not come back from the property form. The
 * tests build a record, convert it, read it into a second record and compare, and several fill
 * that second record beforehand to show what a read replaces and what it leaves. The comparison
 * rules of LocationPoint are tested apart, without the fixture, since they need no property
 * definitions.
 */
#include "game/client/records/map/LocationRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/RecordArchive.h"
#include "game/client/records/map/LocationTestDefinitions.h"

namespace {

using namespace proptest;
using location_test::Point;

// The world member is constructed with the fixture, before SetUp runs, so the master table that
// AddLocationDefinitions asks for is there by then. gtest makes a new fixture for each test, so
// SetUp adds the definitions once per test.
class LocationRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { location_test::AddLocationDefinitions(); }
    PropertyTestWorld world;
};

// The member ids of an object value, in id order.
std::vector<PropertyID> MemberIds(const PropertyValue& object)
{
    Buffer<std::uint32_t> ids;
    EXPECT_TRUE(object.GetMemberIDs(ids));
    std::vector<PropertyID> out(ids.begin(), ids.end());
    // Sorting lets callers compare against a fixed vector without relying on the order in which
    // GetMemberIDs lists the ids.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns a reference to the element GetArrayElement finds, not a copy, so callers keep the array
// in a named variable while they use the result.
const PropertyValue& OnlyElement(const PropertyValue& array)
{
    std::uint32_t size = 0;
    EXPECT_TRUE(array.GetArraySize(size));
    EXPECT_EQ(1u, size);
    return *PropertyValueNested::GetArrayElement(array, 0);
}

// Equals asks whether two points match in position, value and flag within a small tolerance.
// SamePlace ignores value, flag and the offset inside a cell, and looks at region, block and cell
// alone. The table gives both answers for each pair, so a change to one rule shows up beside the
// other.
TEST(LocationPointRules, equalsAndSamePlace)
{
    struct Case {
        const char* what;
        LocationPoint a, b;
        bool equals, samePlace;
    };
    LocationPoint base = Point(0x0105, 1.0f, 2.0f, 3.0f);
    LocationPoint near = base;
    // Both x and value move by 0.0001, inside the tolerance, so this point still equals base.
    near.position.frame.origin.x += 0.0001f;
    near.value += 0.0001f;
    LocationPoint far = base;
    far.position.frame.origin.x += 5.0f;
    LocationPoint flagged = base;
    flagged.flag = true;
    LocationPoint otherCell = Point(0x0106, 1.0f, 2.0f, 3.0f);
    // Cell 0 matches cell 0 wherever the origins lie, here (1, 2) against (9, 9), but it is no
    // wildcard: cell 0 against cell 5 is a different place.
    LocationPoint cell0 = Point(0, 1.0f, 2.0f);
    LocationPoint cell0b = Point(0, 9.0f, 9.0f);
    LocationPoint cell5 = Point(5, 1.0f, 2.0f);
    LocationPoint otherRegion = base;
    otherRegion.position.region = 2;
    // This point shares block and cell 0x0105 with base, so only region 0 against region 1
    // separates them. When both regions are 0 the cell no longer counts: 0x0105 and 0x0109 are
    // then the same place.
    LocationPoint noRegion = Point(0x0105, 0.0f, 0.0f);
    noRegion.position.region = 0;
    LocationPoint noRegionOtherCell = Point(0x0109, 0.0f, 0.0f);
    noRegionOtherCell.position.region = 0;
    LocationPoint otherBlock = base;
    otherBlock.position.blockX = 11;
    const Case cases[] = {
        {"itself", base, base, true, true},
        {"within 0.0002", base, near, true, true},
        {"far in one cell", base, far, false, true},
        {"flag differs", base, flagged, false, true},
        {"other cell", base, otherCell, false, false},
        {"both cell 0", cell0, cell0b, false, true},
        {"cell 0 and cell 5", cell0, cell5, false, false},
        {"other region", base, otherRegion, false, false},
        {"set against region 0", base, noRegion, false, false},
        {"both open by region 0", noRegion, noRegionOtherCell, false, true},
        {"other block", base, otherBlock, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equals, LocationPoint::Equals(c.a, c.b)) << c.what;
        EXPECT_EQ(c.samePlace, LocationPoint::SamePlace(c.a, c.b)) << c.what;
        // SamePlace is asked again with the points swapped, because its answer must not depend on
        // which one comes first.
        EXPECT_EQ(c.samePlace, LocationPoint::SamePlace(c.b, c.a)) << c.what;
    }
}

TEST_F(LocationRecordsTest, aPointCrossesItsPropertyFormOnlyFromItsOwnProperty)
{
    const LocationPoint original = Point(7, 3.5f, -2.0f, 12.25f, true);
    const PropertyValue value = original.ToPropertyValue();
    ASSERT_EQ(LocationPoint::kPropertyId, value.GetPropertyID());
    LocationPoint back;
    ASSERT_TRUE(back.FromProperty(value));
    EXPECT_TRUE(LocationPoint::Equals(original, back));

    LocationPoint kept = Point(1, 1.0f, 1.0f, 4.0f);
    // A value carrying another property id is refused before anything is stored, so kept still
    // holds its 4.0.
    EXPECT_FALSE(kept.FromProperty(IntValue(kCount, 5)));
    EXPECT_EQ(4.0f, kept.value);
}

// An attribute of 0 counts as absent. The property form holds a member for each non-zero
// attribute, and the saved form holds a presence byte followed by a word for each bit set, lowest
// index first.
TEST_F(LocationRecordsTest, attributesCrossThePropertyFormAndKeepAbsentOnes)
{
    LocationAttributes a;
    // Indices 0, 3, 5 and 7 touch each property type the members are defined with: bit field,
    // enumeration, property name and unsigned integer.
    a.attributes[0] = 0x11;
    a.attributes[3] = 4;
    a.attributes[5] = 0x1000; // a property-name attribute
    a.attributes[7] = 99;
    // Bits 0, 3, 5 and 7 give 1 + 8 + 32 + 128 = 169, which is 0xA9.
    EXPECT_EQ(0xA9, a.PresenceBits());
    const PropertyValue form = a.ToPropertyValue();
    EXPECT_EQ(LocationAttributes::kPropertyId, form.GetPropertyID());
    EXPECT_EQ(4u, MemberIds(form).size());
    LocationAttributes back;
    back.attributes[1] = 7; // absent in the form: kept
    back.FromProperty(form);
    EXPECT_EQ(7u, back.attributes[1]);
    // Index 1 held a value the form never carried, so it is cleared before the whole record is
    // compared with the original.
    back.attributes[1] = 0;
    EXPECT_TRUE(back == a);

    const records_test::Bytes written = records_test::WriteRecord(a);
    // After A9 come four little-endian words: 0x11, 4, 0x1000 and 99, the last stored as 63 00 00
    // 00.
    EXPECT_BYTES_EQ(records_test::Hex("A9 11000000 04000000 00100000 63000000"), written);
    LocationAttributes none;
    none.attributes[2] = 5;
    std::uint32_t left = 0;
    ASSERT_EQ(S_OK, records_test::ReadRecord(records_test::Hex("00 01020304"), none, &left));
    EXPECT_EQ(4u, left); // a presence byte of 0 reads no word
    EXPECT_EQ(5u, none.attributes[2]);
}

TEST_F(LocationRecordsTest, entryFormsWriteOnlyWhatIsSet)
{
    LocationEntryList list;
    LocationEntry idOnly;
    idOnly.id = 5;
    idOnly.value = -1.0f; // not above 0: not written
    list.entries.PushBack(idOnly);
    PropertyValue form = list.ToPropertyValue();
    EXPECT_EQ(LocationEntryList::kArrayPropertyId, form.GetPropertyID());
    EXPECT_EQ(std::vector<PropertyID>{LocationEntryList::kIdMember}, MemberIds(OnlyElement(form)));
    LocationEntryList back;
    back.AppendFromProperty(form);
    ASSERT_EQ(1u, back.entries.Count());
    // The id is written to the property form but not read from it, so it comes back as 0. The
    // value was never written and keeps its default.
    EXPECT_EQ(0u, back.entries.Head()->value.id);
    EXPECT_EQ(0.0f, back.entries.Head()->value.value);

    LocationEntryList textOnly;
    LocationEntry textB;
    textB.textB = RefString("north");
    textOnly.entries.PushBack(textB);
    const PropertyValue textForm = textOnly.ToPropertyValue();
    EXPECT_EQ(std::vector<PropertyID>{LocationEntryList::kTextBMember}, MemberIds(OnlyElement(textForm)));

    LocationEntryList empty;
    // An entry with nothing set still writes its attributes member, so its object is not left
    // without members.
    empty.entries.PushBack(LocationEntry());
    const PropertyValue emptyForm = empty.ToPropertyValue();
    EXPECT_EQ(std::vector<PropertyID>{LocationEntryList::kAttributesMember}, MemberIds(OnlyElement(emptyForm)));
}

TEST_F(LocationRecordsTest, aFullEntryCrossesThePropertyFormAndSkipMarksDrop)
{
    LocationEntry full;
    full.position = Point(0x0103, 4.0f, 5.0f).position;
    full.value = 2.5f;
    full.textA = RefString("a");
    full.textB = RefString("b");
    LocationAttributes a;
    a.attributes[6] = 3;
    full.attributes.Add(a);
    // An attributes record with nothing set still counts as an element, so two records must come
    // back.
    full.attributes.Add(LocationAttributes());
    LocationEntryList list;
    list.entries.PushBack(full);
    PropertyValue form = list.ToPropertyValue();

    // A second element carrying the skip text is dropped whatever else it holds.
    PropertyValue skipped = *PropertyValueNested::GetArrayElement(form, 0);
    PropertyValue skip = TextProperty(LocationEntryList::kSkipMember, "x");
    // The copy gets a payload of its own before the skip text goes in; otherwise the text could
    // also reach the first element, which has to survive the read.
    ASSERT_NE(nullptr, skipped.MakePayloadUnique());
    skipped.GetWritableSubCollection()->Set(skip);
    form.Append(skipped);
    form.Append(IntValue(kCount, 1)); // not an object: a default entry

    LocationEntryList back;
    back.AppendFromProperty(form);
    // Three elements go in and two entries come out: the full one, and a default one for the
    // integer. Only the skip text drops an element; a value of the wrong kind does not.
    ASSERT_EQ(2u, back.entries.Count());
    const LocationEntry& read = back.entries.Head()->value;
    EXPECT_TRUE(read.position == full.position);
    EXPECT_EQ(2.5f, read.value);
    EXPECT_STREQ("a", read.textA.CStr());
    EXPECT_STREQ("b", read.textB.CStr());
    ASSERT_EQ(2u, read.attributes.Count());
    EXPECT_EQ(3u, read.attributes[0].attributes[6]);
    EXPECT_TRUE(back.entries.Tail()->value.textA.IsEmpty());
}

TEST_F(LocationRecordsTest, entryListsRoundTripTheirSavedForm)
{
    LocationEntryList list;
    LocationEntry e;
    e.id = 7;
    e.value = -3.0f; // kept by the saved form
    e.textA = RefString("one");
    e.textB = RefString("two");
    LocationAttributes a;
    a.attributes[1] = 2;
    e.attributes.Add(a);
    list.entries.PushBack(e);
    list.entries.PushBack(LocationEntry());
    const records_test::Bytes written = records_test::WriteRecord(list);
    LocationEntryList back;
    // Three entries are placed in the target and two are read, so a count of 2 shows that
    // ReadRecord replaces the list, whereas AppendFromProperty adds to it.
    back.entries.PushBack(LocationEntry());
    back.entries.PushBack(LocationEntry());
    back.entries.PushBack(LocationEntry());
    ASSERT_EQ(S_OK, records_test::ReadRecord(written, back));
    ASSERT_EQ(2u, back.entries.Count());
    EXPECT_EQ(-3.0f, back.entries.Head()->value.value);
    EXPECT_EQ(7u, back.entries.Head()->value.id);
    EXPECT_BYTES_EQ(written, records_test::WriteRecord(back));

    // A count the bytes cannot hold reads nothing; a cut entry ends the list.
    records_test::Bytes huge = written;
    // The save starts with the entry count. Raising its first byte from 2 to 255 announces far
    // more entries than the remaining bytes could hold, and the read fails with the old entries
    // already gone.
    huge[0] = 0xFF;
    EXPECT_EQ(E_FAIL, records_test::ReadRecord(huge, back));
    EXPECT_EQ(0u, back.entries.Count());
    const records_test::Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, records_test::ReadRecord(cut, back));
    // The missing byte belongs to the second entry, so the first stays in the list although the
    // read reports a failure. A caller must check the result and not just the count.
    EXPECT_EQ(1u, back.entries.Count());
}

TEST_F(LocationRecordsTest, taggedLocationsSaveTheirTagsAndRefuseABadFlag)
{
    Buffer<TaggedLocation> buffer;
    TaggedLocation t;
    t.position = Point(0x0104, 1.0f, 1.0f).position;
    t.value = 1.5f;
    t.flag = true;
    t.tags.Add(3);
    t.tags.Add(8);
    buffer.Add(t);
    buffer.Add(t);
    MemoryArchive out;
    out.InitForWrite();
    // The same SerializeBuffer call writes here and reads in the lambda below; the archive it is
    // given decides the direction.
    SerializeBuffer(out, buffer);
    const BufferSlice slice = out.GetWrittenSlice();
    records_test::Bytes written(slice.GetData(), slice.GetData() + slice.GetLength());

    const auto read = [](const records_test::Bytes& bytes, Buffer<TaggedLocation>& into) {
        MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
        SerializeBuffer(in, into);
        // Failure is recorded in the archive rather than returned by SerializeBuffer, so the
        // lambda turns the archive's state into a result code.
        return in.IsInError() ? in.GetError() : S_OK;
    };
    Buffer<TaggedLocation> back;
    ASSERT_EQ(S_OK, read(written, back));
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(2u, back[1].tags.Count());
    EXPECT_EQ(8u, back[1].tags[1]);
    EXPECT_TRUE(back[1].flag);

    // The first element's flag byte sits before its tag count (two tags, 12 bytes).
    const std::size_t elementBytes = (written.size() - 4) / 2;
    records_test::Bytes badFlag = written;
    // The buffer's own count takes the first 4 bytes, so the first element ends at 4 +
    // elementBytes. Stepping back 12 bytes for the tag count and two tags, then one more, lands on
    // the flag.
    badFlag[4 + elementBytes - 13] = 2;
    EXPECT_EQ(E_FAIL, read(badFlag, back));

    const PropertyValue form = t.ToPropertyValue();
    LocationPoint point;
    // A tagged location writes a form that LocationPoint accepts; the additional tags member does
    // not get in the way.
    ASSERT_TRUE(point.FromProperty(form));
    EXPECT_TRUE(point.flag);
    EXPECT_EQ(1.5f, point.value);
}

} // namespace
