#include <gtest/gtest.h>

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/program/gameplay/ProgramAlertServices.h"
#include "support/script/ScriptStubProbe.h"

namespace program_alert_test {

// The script numbers the alert bindings call reach those game scripts; a number no binding
// calls reaches none.
TEST(ProgramAlertServices, theBindingsScriptNumbersReachTheirGameScripts)
{
    ProgramAlertServices services;
    struct Case {
        std::uint32_t function;
        int kind; // 0 Script, 1 ScriptText, 2 ScriptInt, 3 ScriptFloat, 4 ScriptPropertyID
    };
    const Case cases[] = {{0x09E80054, 0}, {0x09E7002E, 0}, {0x01260001, 0}, {0x01CC001F, 0}, {0x01CC001E, 0},
                          {0x0BD60006, 0}, {0x09E7000C, 0}, {0x09E80001, 0}, {0x0A2B0008, 0}, {0x0A2B0012, 0},
                          {0x0A2B001E, 0}, {0x01940005, 1}, {0x010F0005, 1}, {0x07690003, 1}, {0x01120017, 2},
                          {0x01940011, 3}, {0x0BD60011, 4}};
    for (const Case& c : cases) {
        ScriptCallRecorder recorder;
        StringInfo text;
        std::int32_t number = 0;
        double real = 0.0;
        PropertyID id = 0;
        switch (c.kind) {
        case 0: services.Script(c.function, {155}); break;
        case 1: services.ScriptText(c.function, {7, 2}, text); break;
        case 2: services.ScriptInt(c.function, {}, number); break;
        case 3: services.ScriptFloat(c.function, {}, real); break;
        default: services.ScriptPropertyID(c.function, {180}, id); break;
        }
        EXPECT_EQ(recorder.calls, 1u) << std::hex << c.function;
        EXPECT_EQ(recorder.calledId, c.function) << std::hex << c.function;
    }
    ScriptCallRecorder recorder;
    StringInfo text;
    std::int32_t number = 0;
    EXPECT_FALSE(services.Script(0x0A2B0099, {}));
    EXPECT_FALSE(services.ScriptText(0x0A2B0099, {}, text));
    EXPECT_FALSE(services.ScriptInt(0x0A2B0099, {}, number));
    EXPECT_EQ(recorder.calls, 0u);

    bool keep = true;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(services.ScriptAmountText(12, text, keep));
    EXPECT_FALSE(keep) << "an amount the script cannot say makes the alert say nothing";
    EXPECT_EQ(recorder.calledId, 0x017A0006u);
}

} // namespace program_alert_test
