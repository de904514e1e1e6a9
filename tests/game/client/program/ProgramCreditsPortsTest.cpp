// The credits screen's neighbours in the program, where they are missing: no sound manager, no
// element manager.
#include "game/client/program/frontend/ProgramCreditsPorts.h"

#include <gtest/gtest.h>

TEST(ProgramCreditsPorts, withoutTheSoundAndElementManagersNothingPlaysAndTheScreenHasNoSize)
{
    ProgramCreditsPorts ports;
    EXPECT_FALSE(ports.HasSound());
    EXPECT_FALSE(ports.IsPlaying(7));
    EXPECT_EQ(ports.PlayTrack(0x0A000001), 0u);
    ports.StopTrack(7, 1.0f); // no manager: nothing to stop
    std::int32_t width = -1, height = -1;
    EXPECT_FALSE(ports.GetScreenSize(width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    EXPECT_FALSE(ports.AlternativeVariant());
}
