/*
 * Checks the conversion between enum names or display texts and flag masks, in 32-bit, 64-bit and
 * bit vector form. SetUp stores one mapper and loads it into ref, and the tests convert through
 * it. Value v stands for bit v - 1, so value 3 becomes 0x4 and value 0 has no bit.
 */
#include "engine/shared/emp/map/EnumFlags.h"

#include <gtest/gtest.h>

#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

constexpr DID Mapper = 0x23000001;

class EnumFlagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        // Value 0 has a name but no bit, value 2 is a gap, and value 40 needs a mask wider than 32
        // bits.
        store.Put(Mapper, dbtest::WriteEnumMapper(Mapper, {InvalidDID, {{0, "Z"}, {1, "A"}, {3, "C"}, {40, "Far"}},
                                                           {{1, u"Alpha"}, {3, u"Charlie"}}}));
        ASSERT_TRUE(ref.LoadByDID(Mapper));
    }
    void TearDown() override
    {
        // ref is a member and outlives this body, so it is cleared while the cache still exists.
        ref.Clear();
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    static Buffer<RefString> Names(std::initializer_list<const char*> names)
    {
        Buffer<RefString> out;
        for (const char* n : names) out.Add(RefString(n));
        return out;
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    EnumMapperRef ref;
};

TEST_F(EnumFlagsTest, namesAndMasksConvertBothWays)
{
    std::uint32_t mask = 99;
    // A is value 1 (bit 0) and C is value 3 (bit 2), so the mask is 0x1 | 0x4 = 0x5. The old 99 is
    // overwritten, not combined.
    EXPECT_TRUE(ref.EnumMaskFromNames(Names({"C", "A"}), mask));
    EXPECT_EQ(mask, 0x5u);
    Buffer<RefString> names;
    EXPECT_TRUE(ref.EnumMaskToNames(0x5, names));
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_STREQ(names[0].CStr(), "A");
    EXPECT_STREQ(names[1].CStr(), "C");
    // Bit 1 means value 2, which has no name: the call fails and also drops the two names found
    // before.
    EXPECT_FALSE(ref.EnumMaskToNames(0x2, names));
    EXPECT_EQ(names.Count(), 0u);
    EXPECT_TRUE(ref.EnumMaskFromNames(Names({"Z"}), mask));
    EXPECT_EQ(mask, 0u);
    // An unknown name fails the call, yet the bit of A stays in the mask.
    EXPECT_FALSE(ref.EnumMaskFromNames(Names({"A", "nope"}), mask));
    EXPECT_EQ(mask, 1u);
}

TEST_F(EnumFlagsTest, sixtyFourBitAndBitVectorForms)
{
    std::uint64_t mask = 0;
    EXPECT_TRUE(ref.EnumMask64FromNames(Names({"Far"}), mask));
    EXPECT_EQ(mask, std::uint64_t{1} << 39);
    BitSet bits;
    EXPECT_TRUE(ref.EnumBitsFromNames(Names({"Far", "A"}), bits));
    // The vector grows to the highest bit, 39, plus one, although Far is listed first.
    EXPECT_EQ(bits.BitCount(), 40u);
    EXPECT_TRUE(bits.Test(39));
    EXPECT_TRUE(bits.Test(0));
    Buffer<RefWString> wide;
    EXPECT_TRUE(ref.EnumBitsToNames(bits.Words(), bits.BitCount(), wide));
    EXPECT_EQ(wide.Count(), 2u);
}

TEST_F(EnumFlagsTest, displayTextsConvertBothWays)
{
    std::uint32_t mask = 7;
    EXPECT_TRUE(ref.EnumFlagFromText(RefWString(u"Charlie"), mask));
    EXPECT_EQ(mask, 0x4u);
    EXPECT_FALSE(ref.EnumFlagFromText(RefWString(u"Nobody"), mask));
    EXPECT_EQ(mask, 0u);
    Buffer<StringInfo> texts;
    EXPECT_TRUE(ref.EnumMaskToStringInfos(0x5, texts));
    EXPECT_EQ(texts.Count(), 2u);
    // No mapper is stored under this DID; the two earlier texts are still cleared.
    EXPECT_FALSE(EnumMaskToStringInfosByDID(0x23000077, 0x5, texts));
    EXPECT_EQ(texts.Count(), 0u);
}

} // namespace
