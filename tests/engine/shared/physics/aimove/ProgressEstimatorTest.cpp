/*
 * Checks the straight-line fit that ProgressEstimator makes through its latest samples of time and
 * distance. It keeps at most twenty in a ring, and the fit must follow as old ones drop out or all
 * distances are shifted. The archive tests fix the exact byte layout and the counts a read
 * accepts.
 */
#include "engine/shared/physics/aimove/ProgressEstimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "platform/base/Result.h"

namespace {

// The count in the header and the number of samples that follow are separate, so a form can claim
// more than it holds.
std::vector<std::uint8_t> ArchivedSamples(std::uint32_t count, std::uint32_t written)
{
    MemoryArchive out;
    out.InitForWrite();
    WriteVarUInt(count, out);
    for (std::uint32_t i = 0; i < written; ++i) {
        double t = i;
        double x = 100.0 - i;
        SerializeDoubleField(out, t);
        SerializeDoubleField(out, x);
    }
    const BufferSlice s = out.GetWrittenSlice();
    return std::vector<std::uint8_t>(s.GetData(), s.GetData() + s.GetLength());
}

} // namespace

TEST(ProgressEstimator, fitsTheLineThroughItsSamples)
{
    ProgressEstimator p;
    // The line is 20 at the first sample, time 5. Measured from time 0 the intercept would be 30,
    // so 20 shows which origin the fit uses.
    for (int i = 0; i < 10; ++i)
        p.AddSample(5.0 + i, 20.0 - 2.0 * i);
    double slope = 0, intercept = 0;
    ASSERT_TRUE(p.Fit(slope, intercept));
    EXPECT_NEAR(-2.0, slope, 1e-9);
    EXPECT_NEAR(20.0, intercept, 1e-9); // times count from the first sample
}

TEST(ProgressEstimator, the21stSampleReplacesTheOldestAndTheSumsFollow)
{
    ProgressEstimator p;
    p.AddSample(0.0, 1000.0); // an outlier that must leave the fit
    for (int i = 1; i <= 20; ++i)
        p.AddSample(i, 3.0 * i);
    EXPECT_EQ(20u, p.Count());
    EXPECT_DOUBLE_EQ(1.0, p.At(0).t);
    double slope = 0, intercept = 0;
    ASSERT_TRUE(p.Fit(slope, intercept));
    EXPECT_NEAR(3.0, slope, 1e-9);
    // The time origin stays at the first sample ever added, here 0, even after that sample has
    // dropped out. Counted from the oldest one left, at time 1, the intercept would be 3.
    EXPECT_NEAR(0.0, intercept, 1e-9);
}

TEST(ProgressEstimator, fitFailsWhenAllSamplesShareOneTime)
{
    ProgressEstimator p;
    // Twenty samples at one time have no spread to fit a slope to. Fit returns false and leaves
    // the caller's values as they were; an empty estimator fails too.
    for (int i = 0; i < 20; ++i)
        p.AddSample(7.0, i);
    double slope = 42, intercept = 42;
    EXPECT_FALSE(p.Fit(slope, intercept));
    EXPECT_EQ(42, slope);
    ProgressEstimator empty;
    EXPECT_FALSE(empty.Fit(slope, intercept));
}

TEST(ProgressEstimator, shiftMovesEveryDistanceAndKeepsTheSlope)
{
    ProgressEstimator p;
    for (int i = 0; i < 5; ++i)
        p.AddSample(i, 10.0 - i);
    // Adding 4 to each distance raises the first from 10 to 14 and the intercept with it.
    p.Shift(4.0);
    EXPECT_DOUBLE_EQ(14.0, p.At(0).x);
    double slope = 0, intercept = 0;
    ASSERT_TRUE(p.Fit(slope, intercept));
    EXPECT_NEAR(-1.0, slope, 1e-9);
    EXPECT_NEAR(14.0, intercept, 1e-9);
}

TEST(ProgressEstimator, archiveWritesCountAndSamplesFromTheStart)
{
    ProgressEstimator p;
    for (int i = 0; i < 22; ++i)
        p.AddSample(i, i * 2.0);
    MemoryArchive out;
    out.InitForWrite();
    p.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice s = out.GetWrittenSlice();
    // One byte for the count, then two doubles for each of the 20 samples: 321 bytes.
    ASSERT_EQ(1u + 20u * 16u, s.GetLength());
    EXPECT_EQ(20, s.GetData()[0]);
    double firstT = 0;
    // The first double starts at offset 1, which is not aligned for a double, so it is copied out
    // and not read through a cast pointer.
    std::memcpy(&firstT, s.GetData() + 1, 8);
    EXPECT_DOUBLE_EQ(2.0, firstT); // the two oldest were pushed out
}

struct ArchivedCountCase {
    std::uint32_t count;
    std::uint32_t written;
    bool fails;
};

class ProgressEstimatorRead : public ::testing::TestWithParam<ArchivedCountCase> {};

TEST_P(ProgressEstimatorRead, refusesCountsBeyondTheRingOrTheBytesAndEndsEmpty)
{
    const ArchivedCountCase c = GetParam();
    std::vector<std::uint8_t> bytes = ArchivedSamples(c.count, c.written);
    ProgressEstimator p;
    // This sample must be gone after the read. The estimator ends empty in the accepted cases as
    // well, where the samples are still consumed to the last byte.
    p.AddSample(1.0, 1.0);
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    p.Serialize(in);
    EXPECT_EQ(c.fails, in.GetError() == E_FAIL);
    EXPECT_EQ(0u, p.Count());
    if (!c.fails) {
        EXPECT_EQ(0u, in.GetBytesLeft());
    }
}

// 20 is the largest count accepted. 21 has all its bytes but exceeds the ring, and 5 fits the ring
// but has the bytes of just 4 samples.
INSTANTIATE_TEST_SUITE_P(Counts, ProgressEstimatorRead,
                         ::testing::Values(ArchivedCountCase{0, 0, false}, ArchivedCountCase{20, 20, false},
                                           ArchivedCountCase{21, 21, true}, ArchivedCountCase{200, 200, true},
                                           ArchivedCountCase{5, 4, true}));
