// The radar's tracking command through the program's radar services: its status, its count and
// the hand-over go to their game calls, and without a player there is no destination.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/client/program/gameplay/ProgramRadarServices.h"
#include "game/client/ui/map/radar/RadarServices.h"
#include "engine/shared/property/PropertyCollection.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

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

// A note's entity kind is the game call's word for the note's DataID and properties; a call that
// does not answer reads as -1, a kind the radar shows.
TEST(ProgramRadarTracking, aNotesEntityKindIsTheGameCallsAnswerForItsDataIdAndProperties)
{
    InstallProgramRadarServices();
    RadarServices& services = GetRadarServices();
    PropertyCollection properties;
    {
        ScriptCallRecorder recorder;
        recorder.variableSlots = 1;
        recorder.results = {InterpValue::MakeBool(true)};
        recorder.editVariables = [](InterpValue* variables) { variables[0] = InterpValue::MakeInt(16); };
        EXPECT_EQ(services.GetNoteEntityKind(0x71000005, properties), 16);
        EXPECT_EQ(recorder.calledId, 0x011F0045u);
        // The DataID is the last argument pushed (a call's first).
        ASSERT_FALSE(recorder.pushed.empty());
        EXPECT_EQ(recorder.pushed.back().value, 0x71000005u);
    }
    for (const bool answered : {false, true}) {
        ScriptCallRecorder recorder;
        recorder.status = answered ? RunStatus::Finished : RunStatus::Failed;
        recorder.results = {InterpValue::MakeBool(false)};
        EXPECT_EQ(services.GetNoteEntityKind(0x71000005, properties), -1) << answered;
    }
    SetRadarServices(nullptr);
}

} // namespace programradartracking_test
