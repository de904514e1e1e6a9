/*
 * Checks the sixteen-byte stored form of a GUID in both directions, then equality, ordering, the
 * null value and hashing, using a second key that differs from the shared one only in its last
 * byte.
 */
#include "platform/base/Guid.h"

#include <unordered_set>

#include "support/Bytes.h"

namespace {
constexpr GUID kBase = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);
}

TEST(Guid, storedFormIsLittleEndianFieldsThenTheEightBytes)
{
    const GUID g = MakeGuid(0x4A28B2A4, 0xB129, 0x4853, 0x97B8, 0x13DB479F762Cull);
    const auto bytes = g.ToBytes();
    EXPECT_BYTES_EQ(testsupport::HexBytes("a4 b2 28 4a 29 b1 53 48 97 b8 13 db 47 9f 76 2c"), bytes);
    EXPECT_EQ(GUID::FromBytes(bytes.data()), g);
}

TEST(Guid, comparesHashesAndOrders)
{
    GUID other = kBase;
    other.Data4[7] = 0xCE;
    EXPECT_NE(kBase, other);
    EXPECT_TRUE(kBase < other);
    EXPECT_FALSE(other < kBase);
    EXPECT_FALSE(kBase < kBase);
    EXPECT_TRUE(GUID_NULL.IsNull());
    // The repeated key collapses into one entry, so three insertions leave two.
    std::unordered_set<GUID> set{kBase, other, kBase};
    EXPECT_EQ(set.size(), 2u);
}
