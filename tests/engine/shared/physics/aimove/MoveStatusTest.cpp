/*
 * Pins down how the numeric move statuses are sorted: which ones end a move, which are reported
 * under another number, and which group each tested one belongs to. The numbers are written out
 * here instead of the named constants, so renumbering a status makes these tests fail.
 */
#include "engine/shared/physics/aimove/MoveStatus.h"

#include <gtest/gtest.h>

TEST(MoveStatus, terminalStatusesAreExactlyTheEndingOnes)
{
    // Bit s stands for status s, so one comparison catches both a missing and an extra ending
    // status. The loop stops at 32 because a 32-bit value can't be shifted further.
    std::uint32_t ending = 0;
    for (std::uint32_t s = 0; s < 32; ++s)
        if (IsTerminalMoveStatus(s)) ending |= 1u << s;
    const std::uint32_t expected = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 9) | (1u << 10) |
                                   (1u << 12) | (1u << 14) | (1u << 17) | (1u << 25) | (1u << 26);
    EXPECT_EQ(expected, ending);
}

TEST(MoveStatus, waitingAndApproachingAreReportedAsMoving)
{
    // 5, 8 and 11 are folded into 18, which maps to itself; the statuses in the second loop come
    // back unchanged.
    for (std::uint32_t s : {5u, 8u, 11u, 18u})
        EXPECT_EQ(18u, ReportedMoveStatus(s)) << s;
    for (std::uint32_t s : {0u, 1u, 3u, 15u, 17u})
        EXPECT_EQ(s, ReportedMoveStatus(s)) << s;
    EXPECT_TRUE(IsMoveStatusGroupB(8) && IsMoveStatusGroupB(11) && !IsMoveStatusGroupB(5));
    EXPECT_TRUE(IsMoveStatusGroupC(5) && IsMoveStatusGroupC(18) && !IsMoveStatusGroupC(15));
    EXPECT_TRUE(IsMoveStatusGroupD(4) && IsMoveStatusGroupE(2) && IsMoveStatusGroupF(3) && !IsMoveStatusGroupF(5));
}

// Each row sets exactly one of the three flags, since a status must satisfy one test and fail the
// other two.
struct ReportCase {
    std::uint32_t status;
    bool is15;
    bool is11Or18;
    bool other;
};

class MoveStatusReportTests : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MoveStatusReportTests, testsReadTheReportsOwnStatus)
{
    MoveStatusReport r;
    r.status = GetParam().status;
    EXPECT_EQ(GetParam().is15, r.IsStatus15());
    EXPECT_EQ(GetParam().is11Or18, r.IsStatus11Or18());
    EXPECT_EQ(GetParam().other, r.IsOtherStatus());
}

INSTANTIATE_TEST_SUITE_P(Statuses, MoveStatusReportTests,
                         ::testing::Values(ReportCase{18, false, true, false}, ReportCase{11, false, true, false},
                                           ReportCase{15, true, false, false}, ReportCase{0, false, false, true},
                                           ReportCase{17, false, false, true}));
