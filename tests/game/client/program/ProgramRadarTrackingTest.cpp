// The radar's tracking command through the program's radar services: its status, its count and
// the hand-over go to their game calls, and without a player there is no destination.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/client/program/gameplay/ProgramRadarServices.h"
#include "game/client/ui/map/radar/RadarServices.h"
#include "support/gameui/GameUITestKit.h"

namespace programradartracking_test {

TEST(ProgramRadarTracking, theTrackingCommandAsksItsGameCallsAndNoPlayerHasNoDestinations)
{
    InstallProgramRadarServices();
    RadarServices& services = GetRadarServices();
    gameuitest::ScriptAnswersById scripts;
    scripts.Answer(0x011F00B5, 3);
    scripts.Answer(0x011F00B4, 2);
    EXPECT_EQ(services.TrackingStatus(), 3);
    EXPECT_EQ(services.TrackingCount(), 2);
    services.HandOverTracked({0x71000001, 0x71000002});
    EXPECT_NE(std::find(scripts.called.begin(), scripts.called.end(), 0x011F00B3u), scripts.called.end())
        << "the hand-over reached its game call";
    EXPECT_TRUE(services.TrackingCandidates(false).empty()) << "no player to ask for";
    EXPECT_TRUE(services.GetDestinationCandidates(false).empty()) << "no player, no tracked records";
    EXPECT_TRUE(services.GetDestinationCandidates(true).empty());
    SetRadarServices(nullptr);
}

} // namespace programradartracking_test
