/*
 * Tests a point made of a position, a number and a flag, in its two stored forms: the byte record
 * and the struct property. Equals compares with a small tolerance, whereas SamePlace looks only at
 * where the point lies. The record tests need no property table; the property tests install one in
 * their fixture and reset it afterwards.
 */
#include "game/client/records/LocationPoint.h"

#include <gtest/gtest.h>

#include "RecordArchive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace records_test {
namespace {

// Sets only the fields that SamePlace looks at and leaves the frame, number and flag at their
// defaults.
LocationPoint PointAt(std::int32_t region, std::uint8_t x, std::uint8_t y, std::uint16_t cell)
{
    LocationPoint point;
    point.position.region = region;
    point.position.blockX = x;
    point.position.blockY = y;
    point.position.cell = cell;
    return point;
}

TEST(LocationPoint, aDefaultPointSavesItsFormCodeNumberAndFlag)
{
    LocationPoint point;
    const Bytes written = WriteRecord(point);
    LocationPoint back;
    // Starts from values that differ from the defaults, so a read that skipped either field would
    // leave them behind and fail the comparison.
    back.value = 3.0f;
    back.flag = true;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(LocationPoint::Equals(point, back));
    // The record ends with the number as a four-byte float, 0.0 here, and one byte for the flag.
    EXPECT_BYTES_EQ(Hex("00000000 00"), Bytes(written.end() - 5, written.end()));

    Bytes badFlag = written;
    // Only 0 and 1 are valid flag bytes, so 2 must be refused.
    badFlag.back() = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(LocationPoint, aPlacedPointRoundTripsAndEqualityAllowsTinyDifferences)
{
    LocationPoint point = PointAt(1, 3, 4, 0x0105);
    point.position.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    point.value = 1.5f;
    point.flag = true;
    const Bytes written = WriteRecord(point);
    LocationPoint back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(LocationPoint::Equals(point, back));
    // Equals tolerates small differences, so the exact check is that writing the copy again gives
    // the same bytes.
    EXPECT_BYTES_EQ(written, WriteRecord(back));
    // A difference of about 0.0001 still counts as equal and one of about 0.001 doesn't, so the
    // tolerance lies between the two.
    back.value = 1.5001f;
    EXPECT_TRUE(LocationPoint::Equals(point, back));
    back.value = 1.501f;
    EXPECT_FALSE(LocationPoint::Equals(point, back));
}

TEST(LocationPoint, samePlaceComparesRegionBlocksAndCellOnly)
{
    EXPECT_TRUE(LocationPoint::SamePlace(PointAt(1, 3, 4, 0x0105), PointAt(1, 3, 4, 0x0105)));
    EXPECT_FALSE(LocationPoint::SamePlace(PointAt(1, 3, 4, 0x0105), PointAt(1, 3, 4, 0x0106)));
    EXPECT_FALSE(LocationPoint::SamePlace(PointAt(1, 3, 4, 0x0105), PointAt(2, 3, 4, 0x0105)));
    EXPECT_FALSE(LocationPoint::SamePlace(PointAt(1, 3, 4, 0x0105), PointAt(1, 3, 5, 0x0105)));
    // Both open (outside cells): the cells do not matter.
    EXPECT_TRUE(LocationPoint::SamePlace(PointAt(1, 3, 4, 0), PointAt(1, 3, 4, CellInvalid)));
    // Neither set: the regions do not matter.
    EXPECT_TRUE(LocationPoint::SamePlace(PointAt(0, 3, 4, 0), PointAt(7, 3, 4, CellInvalid)));
}

class LocationPointProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(0x100029B4, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(0x100029B3, PropertyType::Position));
        table->AddDefinition(proptest::MakeDefinition(0x100029B6, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(0x100029B5, PropertyType::Bool));
        // A second struct definition with an unrelated id, used as the foreign object below.
        table->AddDefinition(proptest::MakeDefinition(0x10000001, PropertyType::Struct));
        MasterProperty::Install(table);
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }
};

TEST_F(LocationPointProperties, thePropertyFormCarriesAllThreeFieldsAndForeignObjectsAreIgnored)
{
    LocationPoint point = PointAt(1, 3, 4, 0x0105);
    point.value = 2.5f;
    point.flag = true;
    PropertyValue form;
    point.ToProperty(form);
    EXPECT_EQ(0x100029B4u, form.GetPropertyID());
    LocationPoint back;
    back.FromProperty(form);
    EXPECT_TRUE(LocationPoint::Equals(point, back));

    // This is a struct too, so FromProperty has to tell it apart by its property id. It must then
    // leave the point as it was, with 9.0 still in place.
    PropertyValue other(0x10000001);
    LocationPoint untouched;
    untouched.value = 9.0f;
    untouched.FromProperty(other);
    EXPECT_EQ(9.0f, untouched.value);

    // A default point is converted after one whose flag was true. Reading true back would mean
    // that a member had carried over from the first form.
    LocationPoint second;
    PropertyValue again;
    second.ToProperty(again);
    LocationPoint check;
    check.FromProperty(again);
    EXPECT_FALSE(check.flag) << "each form has its own members";
}

} // namespace
} // namespace records_test
