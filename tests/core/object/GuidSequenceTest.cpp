#include <gtest/gtest.h>

#include <set>

#include "core/object/GuidSequence.h"

namespace {

TEST(GuidSequence, idsAreDistinctWithinAndAcrossSequences)
{
    GuidSequence first;
    GuidSequence second;
    std::set<GUID> seen;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_TRUE(seen.insert(first.Next()).second);
        EXPECT_TRUE(seen.insert(second.Next()).second);
    }
}

TEST(GuidSequence, theRandomHalfChangesInEveryByteOverAFewIds)
{
    // The keyed half must not follow the counter: every one of its bytes takes several values.
    GuidSequence ids;
    std::set<std::uint8_t> values[8];
    for (int i = 0; i < 64; ++i) {
        const GUID g = ids.Next();
        for (int b = 0; b < 8; ++b) {
            values[b].insert(g.Data4[b]);
        }
    }
    for (int b = 0; b < 8; ++b) {
        EXPECT_GT(values[b].size(), 16u) << "byte " << b;
    }
}

} // namespace
