/*
 * Checks that two pairs are equal when their ids match and their companion words, read as floats,
 * are nearly the same.
 */
#include "engine/shared/database/DataIDPair.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bits unchanged, since a cast would convert the value.
std::uint32_t FloatWord(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof(w));
    return w;
}

struct PairCase {
    DID a;
    float fa;
    DID b;
    float fb;
    bool equal;
};

class DataIDPairEquality : public ::testing::TestWithParam<PairCase> {};

TEST_P(DataIDPairEquality, idsMatchAndCompanionsWithinTwoTenThousandths)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(DataIDPair(c.a, FloatWord(c.fa)) == DataIDPair(c.b, FloatWord(c.fb)), c.equal);
}

// A gap of 0.0001 is within the 0.0002 tolerance; 0.001 is not.
INSTANTIATE_TEST_SUITE_P(Cases, DataIDPairEquality,
                         ::testing::Values(PairCase{5, 1.0f, 5, 1.0001f, true}, PairCase{5, 1.0f, 5, 1.001f, false},
                                           PairCase{5, 1.0f, 6, 1.0f, false}, PairCase{0, 0.0f, 0, 0.0f, true}));

} // namespace
