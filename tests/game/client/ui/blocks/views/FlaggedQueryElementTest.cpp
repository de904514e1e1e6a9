/*
 * Checks that QueryFlag says yes only if the script answers true and the integer it leaves in its
 * variable has bit 9 (0x200) set, and that IsRecordOfKind006F turns down the invalid record before
 * any script runs. A recorder takes the place of the scripts: it supplies the result, fills the
 * variables and notes the calls.
 */
#include "game/client/ui/blocks/views/FlaggedQueryElement.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/script/ScriptStubProbe.h"

namespace flagged_query_test {

TEST(FlaggedQueryElementTest, theAnswerIsBitNineOfTheEntityScriptsFlags)
{
    uitest::UIWorld world;
    RegisterGameUIFactories(&world.Manager());
    UIElement* built = world.Build(uitest::MakeDesc(0x7A10, FlaggedQueryElement::kClassId, 0, 0, 20, 20));
    auto* element = dynamic_cast<FlaggedQueryElement*>(built);
    ASSERT_NE(element, nullptr);
    EXPECT_NE(built->IsA(0x10000052), nullptr) << "it answers for the portrait class too";

    struct Case {
        bool answered;
        std::uint32_t flags;
        bool expected;
    };
    // 0x1FF sets bits 0 to 8 and 0xFFFFFDFF sets all bits but 9, so a test of the wrong bit fails.
    // The last case has the bit but no answer.
    for (const Case& c : {Case{true, 0x200, true}, Case{true, 0x1FF, false}, Case{true, 0xFFFFFDFF, false},
                          Case{false, 0x200, false}}) {
        // A new recorder for each case, so calledId can't be left over from the case before.
        ScriptCallRecorder scripts;
        HostedEntity hosted(scripts.Runtime());
        scripts.variableSlots = 1;
        scripts.results = {InterpValue::MakeBool(c.answered)};
        scripts.editVariables = [&c](InterpValue* variables) {
            variables[0] = InterpValue::MakeInt(static_cast<std::int32_t>(c.flags));
        };
        EXPECT_EQ(element->QueryFlag(hosted.entity.get(), 0x51), c.expected) << std::hex << c.flags;
        EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeEntityScript_00FE_0031);
    }
}

TEST(FlaggedQueryElementTest, theInvalidRecordIsOfNoKindAndAsksNoScript)
{
    ScriptCallRecorder scripts;
    // A yes lies ready, so the false below must come from the record check itself.
    scripts.results = {InterpValue::MakeBool(true)};
    EXPECT_FALSE(IsRecordOfKind006F(DataID()));
    EXPECT_EQ(scripts.calls, 0u);
    EXPECT_TRUE(IsRecordOfKind006F(DataID(0x7A000001, 69)));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_011F_006F);
}

} // namespace flagged_query_test
