#include "engine/client/movement/MoveDirectionTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DirectionCase {
    std::uint32_t code;
    float x;
    float y;
};

TEST(MoveDirectionTable, theGridMapsCodesToSidewaysAndLengthwiseAxes)
{
    const DirectionCase cases[] = {
        {0, 0.0f, 0.0f}, {1, -1.0f, -1.0f}, {8, 0.0f, -1.0f}, {128, 0.0f, 0.0f}, {255, 1.0f, 1.0f},
        {15, 1.0f, -1.0f}, {16, -1.0f, -0.88f},
    };
    for (const DirectionCase& c : cases) {
        EXPECT_FLOAT_EQ(MoveDirectionTable[c.code].x, c.x) << c.code;
        EXPECT_FLOAT_EQ(MoveDirectionTable[c.code].y, c.y) << c.code;
    }
    EXPECT_FALSE(HasMoveDirection(0));
    EXPECT_FALSE(HasMoveDirection(128));
    EXPECT_TRUE(HasMoveDirection(255));
}

TEST(MoveDirectionTable, aCodePastTheTableIsNoDirection)
{
    for (std::uint32_t code : {256u, 0x80000000u, 0xFFFFFFFFu}) {
        const MoveDirection d = LookupMoveDirection(code);
        EXPECT_EQ(d.x, 0.0f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_FALSE(HasMoveDirection(code));
    }
}

} // namespace

#include "engine/client/movement/PlayerMoveRecording.h"

namespace {

TEST(PlayerMoveRecording, inputAxesBecomeTheNearestDirectionCode)
{
    struct AxesCase {
        float x;
        float y;
        std::uint32_t code;
    };
    const AxesCase cases[] = {{0.0f, 0.0f, 128}, {0.0f, 1.0f, 248}, {0.0f, -1.0f, 8}, {1.0f, 1.0f, 255},
                              {-1.0f, -1.0f, 1}, {5.0f, -9.0f, 15}, {NAN, 0.5f, 128}};
    for (const AxesCase& c : cases) {
        const std::uint32_t code = DirectionCodeForAxes(c.x, c.y);
        EXPECT_EQ(code, c.code) << c.x << ", " << c.y;
        if (c.code == 248) {
            EXPECT_FLOAT_EQ(MoveDirectionTable[code].x, 0.0f);
            EXPECT_FLOAT_EQ(MoveDirectionTable[code].y, 1.0f);
        }
    }
    EXPECT_FALSE(ApplyPlayerMovementRecord(nullptr, MovementRecord(), 0.1f));
}

// The movement input's record holds the forward axis first and the sideways axis second: the
// forward key walks straight ahead, the side keys step to the side.
TEST(PlayerMoveRecording, aRecordsForwardAxisShouldWalkAheadAndItsSideAxisStepAside)
{
    struct RecordCase {
        float forward;
        float side;
        float x;
        float y;
    };
    const RecordCase cases[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 1.0f, 0.0f},
                                {0.0f, -1.0f, -1.0f, 0.0f}};
    for (const RecordCase& c : cases) {
        MovementRecord record;
        record.axes[0] = c.forward;
        record.axes[1] = c.side;
        const MoveDirection direction = MoveDirectionTable[MoveInputFromRecord(record).directionCode];
        EXPECT_FLOAT_EQ(direction.x, c.x) << c.forward << ", " << c.side;
        EXPECT_FLOAT_EQ(direction.y, c.y) << c.forward << ", " << c.side;
    }
}

// A move goes the way the player faced as it was made (the record's third heading), not the
// player controller's heading, which stays 0 without one: a replay along 0 went north whatever
// way the player had walked.
TEST(PlayerMoveRecording, aMoveTakesThePlayersOwnHeading)
{
    MovementRecord record;
    record.headings[2] = 135.0f;
    EXPECT_FLOAT_EQ(MoveInputFromRecord(record).heading.GetDegrees(), 135.0f);
}

} // namespace
