// Every contributed text native refuses a call it cannot serve: status 3 and the frame left as
// it was, for a call that passes no argument slots and for a receiver handle of -1.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"
#include "engine/shared/interp/natives/text/ScriptStringNatives.h"
#include "engine/shared/interp/natives/text/StringInfoNatives.h"
#include "engine/shared/interp/natives/text/TextDataNatives.h"

#include <cstdio>
#include <string>

namespace {

using namespace script_native_test;
using namespace interp_natives;

// Natives that read no receiver: the static text makers and the category-set copies.
bool IsStatic(NativeId id)
{
    return (id >= 0x00DD000F && id <= 0x00DD0013) || id == 0x00DE0009 || id == 0x00DE000A;
}

std::vector<NativeId> AllRows()
{
    std::vector<NativeId> ids;
    for (auto rows : {ScriptStringNativeRows(), StringInfoNativeRows(), TextDataNativeRows(), ScriptDiagnosticsNativeRows()}) {
        for (const NativeRow& row : rows) ids.push_back(row.id);
    }
    return ids;
}

class TextNativeRows : public ScriptNativeFixture, public ::testing::WithParamInterface<NativeId> {};

TEST_P(TextNativeRows, refuseShortArgumentListsAndDeadReceivers)
{
    const NativeId id = GetParam();
    // Eight slots of -1: enough for every native, and a dead handle wherever one is read.
    const Slots minusOnes(8, Handle(-1));
    if (!IsStatic(id)) {
        EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes, 0)) << std::hex << id;
        EXPECT_TRUE(FrameUntouched());
        EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes)) << std::hex << id;
        EXPECT_TRUE(FrameUntouched());
    } else {
        EXPECT_EQ(NativeStatus::Done, Call(id, minusOnes)) << std::hex << id;
    }
}

TEST_P(TextNativeRows, refuseAReceiverOfAnotherValueType)
{
    const NativeId id = GetParam();
    if (IsStatic(id)) return;
    // A string where another type is expected, a bit set where a string is.
    const std::uint32_t cls = NativeClassOf(id);
    const bool takesString = cls == 225 || cls == 206 || cls == 221 || cls == 201 || cls == 171 ||
                             (cls == 222 && NativeMemberOf(id) >= 0x0B);
    const ScriptHandle wrong = takesString ? NewValue(kBitSetType, BitSet()) : NewString(u"text");
    ASSERT_NE(kNullScriptHandle, wrong);
    Slots slots(8, Handle(wrong));
    EXPECT_EQ(NativeStatus::Error, Call(id, slots)) << std::hex << id;
    EXPECT_TRUE(FrameUntouched());
}

INSTANTIATE_TEST_SUITE_P(All, TextNativeRows, ::testing::ValuesIn(AllRows()),
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "x%08X", info.param);
                             return std::string(name);
                         });

TEST(TextNativeRegistration, bindsEveryRowOfTheEngineTable)
{
    EngineNativeContributions().ResetForTesting();
    RegisterScriptTextNatives();
    std::uint32_t bound = 0;
    for (const NativeId id : AllRows()) {
        const std::int32_t row = EngineNativeContributions().FindRow(id);
        ASSERT_GE(row, 0) << std::hex << id;
        EXPECT_NE(nullptr, EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)));
        ++bound;
    }
    EXPECT_EQ(AllRows().size(), bound);
    EngineNativeContributions().ResetForTesting();
}

// A leaf form is called without its argument count guard and with its stack top taken on trust:
// its counts must be the table's. The text natives read values and make objects, never waiting.
TEST(TextNativeRegistration, leafFormsReadAndLeaveTheSlotsTheTableGives)
{
    EngineNativeContributions().ResetForTesting();
    RegisterScriptTextNatives();
    std::uint32_t leaves = 0;
    for (const NativeId id : AllRows()) {
        const auto row = static_cast<std::uint32_t>(EngineNativeContributions().FindRow(id));
        const NativeTableRow& declared = EngineNativeContributions().GetRow(row);
        const NativeLeafForm* leaf = FindLeafNative(EngineNativeContributions().GetContributed(row));
        if (leaf == nullptr) continue;
        ++leaves;
        EXPECT_FALSE(declared.suspends) << std::hex << id;
        if (declared.argumentSlots != 0xFF) {
            EXPECT_EQ(declared.argumentSlots, leaf->argumentSlots) << std::hex << id;
        }
        EXPECT_EQ(NativeResultSlots(declared.result), leaf->resultSlots) << std::hex << id;
    }
    EXPECT_EQ(ScriptStringNativeRows().size(), leaves);
    EngineNativeContributions().ResetForTesting();
}

NativeStatus WaitsForAnAnswer(InterpCallContext*)
{
    return NativeStatus::Suspended;
}

// A native the table says may wait keeps its full call (and its frame) whatever its row says.
TEST(TextNativeRegistration, aRowTheTableMarksAsWaitingGetsNoLeafForm)
{
    constexpr NativeId kWaits = 0x00990016;
    const std::int32_t row = EngineNativeContributions().FindRow(kWaits);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(EngineNativeContributions().GetRow(static_cast<std::uint32_t>(row)).suspends);
    EngineNativeContributions().ResetForTesting();
    const NativeRow rows[] = {LeafRow<1, &WaitsForAnAnswer>(kWaits)};
    EXPECT_EQ(0u, ContributeNativeRows(rows));
    EXPECT_EQ(rows[0].handler, EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)));
    EXPECT_EQ(nullptr, FindLeafNative(rows[0].handler));
    ForgetLeafNativeForTesting(rows[0].handler);
    EngineNativeContributions().ResetForTesting();
}

} // namespace
