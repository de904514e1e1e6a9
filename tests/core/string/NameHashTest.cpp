#include "core/string/NameHash.h"

#include <vector>

#include <gtest/gtest.h>

struct NameHashCase {
    const char* text;
    std::uint32_t hash;
};

class NameHashValues : public ::testing::TestWithParam<NameHashCase> {};

// Values worked out step by step from h = (h << 4) + c with the top nibble folded back.
TEST_P(NameHashValues, shouldMatchTheHandComputedValue)
{
    EXPECT_EQ(NameHash(GetParam().text), GetParam().hash) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, NameHashValues,
                         ::testing::ValuesIn(std::vector<NameHashCase>{
                             {"", 0},
                             {"a", 97},
                             {"ab", 1650},            // 97 * 16 + 98
                             {"abc", 26499},          // 1650 * 16 + 99
                             {"\xE9", 268435225},     // 0xE9 counts as -23: 2^32 - 23, folded
                             {"abcdefgh", 144358056}, // eighth character folds the top nibble
                             {"ID_Option_Checkbox_On", 166260222},
                             {"ServiceEngine::GLS", 142949123},
                         }));

TEST(NameHash, resultsShouldStayBelowTwoToThe28)
{
    // Every two-byte text, signed bytes included; the fold keeps the top nibble clear, which
    // is also why the reserved value -1 (returned as -2) can never come out.
    char text[3] = {0, 0, 0};
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            text[0] = static_cast<char>(a);
            text[1] = static_cast<char>(b);
            ASSERT_LT(NameHash(text), 1u << 28);
        }
    }
    EXPECT_LT(NameHash("a very long name that certainly folds many times over"), 1u << 28);
}

TEST(NameHash, orZeroShouldGiveZeroForNull)
{
    EXPECT_EQ(NameHashOrZero(nullptr), 0u);
    EXPECT_EQ(NameHashOrZero("abc"), 26499u);
}

TEST(NameHash, noCaseWideShouldFoldLetterCaseThroughTheFixedTable)
{
    EXPECT_EQ(NameHashNoCaseW(u""), 0u);
    EXPECT_EQ(NameHashNoCaseW(u"ABC"), 26499u);
    EXPECT_EQ(NameHashNoCaseW(u"Hello World"), NameHashNoCaseW(u"hELLO wORLD"));
    EXPECT_EQ(NameHashNoCaseW(u"\u00C9T\u00C9"), NameHashNoCaseW(u"\u00E9t\u00E9"));
    EXPECT_EQ(NameHashNoCaseW(u"\u0416"), NameHashNoCaseW(u"\u0436")); // Cyrillic Zhe
    EXPECT_LT(NameHashNoCaseW(u"\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF"), 1u << 28);
}

TEST(NameHash, countedShouldHashExactlyCountUnitsIntoABucket)
{
    EXPECT_EQ(NameHashNoCaseCounted(u"ABCxyz", 3, 7), 26499u % 7);
    EXPECT_EQ(NameHashNoCaseCounted(u"ABCxyz", 3, 0xFFFFFFFFu), 26499u);
    EXPECT_EQ(NameHashNoCaseCounted(u"ABC", 0, 7), 0u);
}

TEST(NameHash, equalsNoCaseCountedShouldLookAtCountUnitsOnly)
{
    EXPECT_TRUE(EqualsNoCaseCounted(u"ABCd", u"abcE", 3));
    EXPECT_FALSE(EqualsNoCaseCounted(u"ABCd", u"abcE", 4));
    EXPECT_TRUE(EqualsNoCaseCounted(u"x", u"y", 0));
}
