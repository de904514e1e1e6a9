// The program's character screen ports ask the game's scripts and hand their answers on; a data
// set without the scripts answers nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/charselect/screen/CharacterScreenPorts.h"
#include "support/script/ScriptStubProbe.h"

namespace {

// One round of the stage test: what the script side offers, and whether GetStageFor should report
// success.
struct StageAnswer {
    bool hasRuntime;
    bool answer;
    std::int32_t stage;
    bool expected;
};

} // namespace

TEST(CharacterScreenPorts, theStageShouldComeFromTheStageScriptOnlyWhenItAnswersAValidStage)
{
    // Only the first round meets every condition. Each of the others breaks just one: a false
    // script result, a stage of 0, or no script runtime.
    const StageAnswer cases[] = {{true, true, 0x0D000042, true},
                                 {true, false, 0x0D000042, false},
                                 {true, true, 0, false},
                                 {false, true, 0x0D000042, false}};
    CharacterScreenPorts ports;
    for (const StageAnswer& c : cases) {
        // Made anew in each round, so the check for zero calls in the last round doesn't count
        // calls from the rounds before.
        ScriptCallRecorder scripts;
        scripts.hasRuntime = c.hasRuntime;
        scripts.variableSlots = 3;
        scripts.results = {InterpValue::MakeBool(c.answer)};
        // The first declared output sits highest: stage, near marker, far marker.
        scripts.editVariables = [&c](InterpValue* variables) {
            variables[2] = InterpValue::MakeInt(c.stage);
            variables[1] = InterpValue::MakeInt(0x10000042);
            variables[0] = InterpValue::MakeInt(0x10000043);
        };
        DID stage = InvalidDID;
        std::uint32_t nearMarker = 0, farMarker = 0;
        EXPECT_EQ(ports.GetStageFor(23, 4096, stage, nearMarker, farMarker), c.expected) << c.stage;
        // Without a runtime the port must give up before calling anything, so there is no called
        // id to compare.
        if (!c.hasRuntime) {
            EXPECT_EQ(scripts.calls, 0u);
            continue;
        }
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_0019);
        // For a failed round only the false return is checked, and nothing is claimed about the
        // three outputs.
        if (!c.expected) continue;
        EXPECT_EQ(stage, static_cast<DID>(c.stage));
        EXPECT_EQ(nearMarker, 0x10000042u);
        EXPECT_EQ(farMarker, 0x10000043u);
    }
}

TEST(CharacterScreenPorts, aClassImageShouldComeFromItsScriptAndNoneWithoutAnAnswer)
{
    CharacterScreenPorts ports;
    {
        // The enclosing braces end this recorder before the one without a runtime is made, so the
        // two never exist together.
        ScriptCallRecorder scripts;
        scripts.variableSlots = 1;
        scripts.results = {InterpValue::MakeBool(true)};
        scripts.editVariables = [](InterpValue* variables) { variables[0] = InterpValue::MakeInt(0x06001234); };
        EXPECT_EQ(ports.GetClassImage(7), DID{0x06001234});
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_018A_0051);
    }
    ScriptCallRecorder none;
    none.hasRuntime = false;
    EXPECT_EQ(ports.GetClassImage(7), InvalidDID);
    // Filled beforehand so that a list left alone can be told from one that was cleared.
    std::vector<std::uint32_t> races{1, 2};
    EXPECT_FALSE(ports.GetRaces(races));
    EXPECT_EQ(races, (std::vector<std::uint32_t>{1, 2})) << "a failed call leaves the list as it was";
}
