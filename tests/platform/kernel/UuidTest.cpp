/*
 * Checks UUID creation from the system's random source and from a counting generator that replaces
 * it while a CountingGuids object lives. Random values are judged by their fixed bits and by being
 * distinct, counted ones by exact value.
 */
#include "platform/kernel/Uuid.h"

#include <set>

#include <gtest/gtest.h>

#include "support/CountingGuids.h"

namespace {

TEST(Uuid, shouldBeRandomVersion4WithTheRfcVariant)
{
    std::set<GUID> seen;
    for (int i = 0; i < 64; ++i) {
        GUID g;
        ASSERT_EQ(platform::CreateUuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4) << "version nibble";
        // The mask keeps the top two bits, which must be 10, so this byte lies between 0x80 and
        // 0xBF.
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80) << "variant bits";
        // The version stands in byte 7 of the stored form (Data3 is little-endian).
        EXPECT_EQ(g.ToBytes()[7] >> 4, 4);
        seen.insert(g);
    }
    // A set drops duplicates, so 64 entries mean that all the values differ.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Uuid, forANullOutputShouldFailWithEPointer)
{
    EXPECT_EQ(platform::CreateUuid(nullptr), E_POINTER);
}

TEST(Uuid, shouldComeFromTheInstalledGeneratorAndFromTheSystemAgainAfterIt)
{
    {
        testsupport::CountingGuids guids(7);
        GUID a, b;
        ASSERT_EQ(platform::CreateUuid(&a), S_OK);
        ASSERT_EQ(platform::CreateUuid(&b), S_OK);
        EXPECT_EQ(a, testsupport::CountingGuids::Nth(7));
        EXPECT_EQ(b, testsupport::CountingGuids::Nth(8));
        EXPECT_EQ(a, MakeGuid(7, 0, 0x4000, 0x8000, 0));
        EXPECT_EQ(guids.Count(), 2u);
    }
    GUID c;
    ASSERT_EQ(platform::CreateUuid(&c), S_OK);
    // Nth(9) is what the counter would have given next; getting it would mean the generator was
    // still installed.
    EXPECT_NE(c, testsupport::CountingGuids::Nth(9));
}

} // namespace
