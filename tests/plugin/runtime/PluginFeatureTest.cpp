/*
 * Checks how a restriction mask switches plug-in features off and how the class rows follow those
 * switches. Feature n is governed by bit n - 1, where a set bit forbids it, and bit 0 forbids all
 * features at once. The tests put a mask in place for their own scope, change it and query again.
 * The last test checks that the feature table has unique rows and covers the class rows.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/container/BitSet.h"
#include "plugin/runtime/PluginClasses.h"
#include "support/plugin/PluginFeatureMask.h"

using plugintest::ScopedPluginFeatureMask;

namespace pluginfeaturetest {

BitSet FeatureMaskOf(const std::vector<std::uint32_t>& bits, std::uint32_t length)
{
    BitSet mask(length);
    for (std::uint32_t bit : bits) mask.SetBit(bit, true);
    return mask;
}

struct FeatureMaskCase {
    const char* what;
    std::vector<std::uint32_t> setBits;
    std::uint32_t length;
    std::uint32_t feature;
    bool allowed;
};

} // namespace pluginfeaturetest

using pluginfeaturetest::FeatureMaskCase;

TEST(PluginFeatureSwitch, noFeatureIsAllowedWithoutTheServersMask)
{
    // The reader is shared by the whole program, so the previous one is kept and put back before
    // the scoped mask is used.
    const PluginRestrictionMaskReader before = SetPluginRestrictionMaskReader(nullptr);
    EXPECT_FALSE(IsPluginFeatureEnabled(1));
    EXPECT_FALSE(IsPluginFeatureEnabled(2));
    SetPluginRestrictionMaskReader(before);
    ScopedPluginFeatureMask mask;
    // Having no mask is not the same as having an empty one: without a mask every tested feature
    // is refused, while a mask of length 0 allows them.
    mask.Remove();
    for (std::uint32_t feature : {1u, 2u, 150u, 240u}) {
        EXPECT_FALSE(TestPluginFeature(feature)) << feature;
        EXPECT_FALSE(IsPluginFeatureEnabled(feature)) << feature;
    }
    EXPECT_EQ(CountAllowedPluginFeatures(), 0u);
}

class PluginFeatureMaskCases : public ::testing::TestWithParam<FeatureMaskCase> {};

TEST_P(PluginFeatureMaskCases, aFeatureIsAllowedWhileItsBitAndBitZeroAreClear)
{
    const FeatureMaskCase& c = GetParam();
    ScopedPluginFeatureMask mask;
    mask.Set(pluginfeaturetest::FeatureMaskOf(c.setBits, c.length));
    EXPECT_EQ(IsPluginFeatureEnabled(c.feature), c.allowed) << c.what;
}

// Feature 2 has bit 1, which is clear in the second case, but bit 0 still turns it off. Feature
// 240 would need bit 239; a 4-bit mask does not reach that far, and a bit past the end counts as
// clear. Features 32 and 33 use bits 31 and 32, on either side of a 32-bit word boundary. Feature
// 0 has no bit and is refused even by a clear mask.
INSTANTIATE_TEST_SUITE_P(
    Masks, PluginFeatureMaskCases,
    ::testing::Values(FeatureMaskCase{"bits 0 and 8 set: feature 9 is off", {0, 8}, 16, 9, false},
                      FeatureMaskCase{"bits 0 and 8 set: feature 2 is off with the system", {0, 8}, 16, 2, false},
                      FeatureMaskCase{"bit 8 set: feature 9 is off", {8}, 16, 9, false},
                      FeatureMaskCase{"bit 8 set: feature 2 is on", {8}, 16, 2, true},
                      FeatureMaskCase{"a mask shorter than the feature allows it", {}, 4, 240, true},
                      FeatureMaskCase{"an empty mask allows everything", {}, 0, 1, true},
                      FeatureMaskCase{"the last bit of a word", {31}, 64, 32, false},
                      FeatureMaskCase{"the first bit of the next word", {32}, 64, 33, false},
                      FeatureMaskCase{"feature 0 names nothing", {}, 8, 0, false}));

TEST(PluginFeatureSwitch, theMaskIsReadAtEveryTestAndTheClassRowsFollowIt)
{
    ScopedPluginFeatureMask mask;
    const PluginClassRow& actor = *FindPluginClassRow(plugin_class_keys::kActor);
    EXPECT_TRUE(IsPluginClassEnabled(actor));
    // The row is not touched; the next query sees the change because the mask is read again each
    // time.
    mask.Disallow(plugin_features::kActor);
    EXPECT_FALSE(IsPluginClassEnabled(actor));
    // The scoped mask forbids nothing else, so exactly one row is missing from the count.
    EXPECT_EQ(CountAllowedPluginFeatures(), kPluginFeatureRowCount - 1);
    mask.Allow(plugin_features::kActor);
    EXPECT_TRUE(IsPluginClassEnabled(actor));
    // The actor feature was allowed again just above, so its refusal now comes from the general
    // switch alone.
    mask.Disallow(plugin_features::kPluginApi);
    EXPECT_FALSE(IsPluginClassEnabled(actor));
    EXPECT_EQ(CountAllowedPluginFeatures(), 0u);
}

TEST(PluginFeatureTable, everyClassRowsFeatureIsInTheTableOnce)
{
    for (std::uint32_t i = 0; i < kPluginFeatureRowCount; ++i)
        EXPECT_EQ(FindPluginFeatureRow(kPluginFeatureRows[i].feature), &kPluginFeatureRows[i]);
    // Feature 1, whose bit 0 governs all the others, must have a row too.
    ASSERT_NE(FindPluginFeatureRow(1), nullptr);
    for (const PluginClassRow& row : kPluginClassRows)
        EXPECT_NE(FindPluginFeatureRow(row.feature), nullptr) << row.ident << " " << row.feature;
}
