/*
 * Checks the saved form of a single LocationPoint by writing it, reading it back and comparing,
 * and by damaging or dropping the last saved byte.
 */
#include "game/client/records/map/LocationStore.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

// value is compared exactly here, whereas LocationPoint::Equals accepts a small difference, so a
// round trip must bring back the same number.
bool SamePoint(const LocationPoint& a, const LocationPoint& b)
{
    return a.position == b.position && a.value == b.value && a.flag == b.flag;
}

TEST(LocationPoint, aDefaultPointSavesItsFormCodeNumberAndFlag)
{
    LocationPoint point;
    const Bytes written = WriteRecord(point);
    LocationPoint back;
    // Non-default values go in first, so the comparison fails if ReadRecord leaves either field
    // untouched.
    back.value = 3.0f;
    back.flag = true;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(SamePoint(point, back));
    EXPECT_BYTES_EQ(Hex("00000000 00"), Bytes(written.end() - 5, written.end()));

    Bytes badFlag = written;
    // The flag is the last byte saved, and 2 is refused rather than taken as true.
    badFlag.back() = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(LocationPoint, aPlacedPointRoundTrips)
{
    LocationPoint point;
    point.position.region = 1;
    point.position.blockX = 3;
    point.position.blockY = 4;
    point.position.cell = 0x0105;
    point.position.frame.origin = Vec3(1.0f, 2.0f, 3.0f);
    point.value = 1.5f;
    point.flag = true;
    const Bytes written = WriteRecord(point);
    LocationPoint back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(SamePoint(point, back));
    EXPECT_BYTES_EQ(written, WriteRecord(back));
}

} // namespace
} // namespace records_test
