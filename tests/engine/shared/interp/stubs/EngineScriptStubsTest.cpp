// The engine's script call stubs against a recorder standing in for the interpreter: every row
// pushes its arguments with their tags in the calling order, reads back its result and
// by-reference values, and falls back to its default without a runtime or after status 2 or 3;
// and the value-carrying stubs through a started interpreter's reference table.
#include <gtest/gtest.h>

#include <optional>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ids/EngineScriptCallIds.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "support/script/ScriptStubProbe.h"

namespace {

class EngineStubRows : public ::testing::TestWithParam<ScriptStubProbe> {};

TEST_P(EngineStubRows, pushReadBackAndFallBackAsTheirRowSays)
{
    CheckStubRow(GetParam(), 0, 0);
}

// Both ends of the range come from separate calls, so EngineScriptStubProbes() has to hand out the
// same container each time. The row's name becomes the test's suffix, where gtest accepts only
// letters, digits and underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(All, EngineStubRows,
                         ::testing::ValuesIn(EngineScriptStubProbes().begin(), EngineScriptStubProbes().end()),
                         [](const ::testing::TestParamInfo<ScriptStubProbe>& info) {
                             return std::string(info.param.name);
                         });

TEST(EngineStubTable, everyBoundRowHasAProbeAndEveryProbeAnId)
{
    // Two checks tie the tables together: a probe's id must occur in kAll, and the number of
    // probes must equal kEngineScriptCallCount. A call added without a probe shows as a count
    // mismatch, a probe with an unknown id is reported by name.
    std::size_t bound = 0;
    for (const ScriptStubProbe& probe : EngineScriptStubProbes()) {
        bool known = false;
        for (const std::uint32_t id : engine_script_calls::kAll)
            known = known || id == probe.id;
        EXPECT_TRUE(known) << probe.name;
        ++bound;
    }
    EXPECT_EQ(kEngineScriptCallCount, bound);
}

// Objects go through the real reference table: a started interpreter with the engine's types.
class EngineStubObjects : public engine_values_test::EngineValueGraphFixture {
protected:
    void SetUp() override
    {
        EngineValueGraphFixture::SetUp();
        // The entity is held in an optional because it is built on the recorder's runtime and only
        // after the base has set up. host points into it and is valid no longer than it.
        hosted.emplace(recorder.Runtime());
        host = hosted->host;
    }
    // The object a pushed slot names.
    template <class T> T* PushedObject(std::size_t slot, std::uint32_t typeId)
    {
        // Gives null when the handle is not in the table or names an object of another type, so
        // one pointer check covers both. T has to be the payload class of typeId, since the cast
        // itself checks nothing.
        const ScriptObject* o =
            ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(recorder.pushed.at(slot).value));
        return o != nullptr && o->typeId == typeId ? static_cast<T*>(o->payload) : nullptr;
    }
    // Declared before hosted and so destroyed after it; the entity was built on the runtime this
    // recorder supplies.
    ScriptCallRecorder recorder;
    std::optional<HostedEntity> hosted;
    FakeScriptHost* host = nullptr;
};

ScriptHandle NewText(const char16_t* text)
{
    const InterpString value{RefWString(text)};
    return ReferenceTable::Instance().Add(InterpCreateObject(225, &value));
}

TEST_F(EngineStubObjects, anInOutTextIsSharedBackFromTheObjectTheScriptLeaves)
{
    // The recorder plays the script: variableSlots says how many leading slots are variables,
    // editVariables changes them as a script would, and the int 1 is the result the stub returns
    // as true.
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    const ScriptHandle answer = NewText(u"answer");
    recorder.editVariables = [answer](InterpValue* variables) { variables[0] = InterpValue::MakeHandle(answer); };
    RefWString text(u"before");
    EXPECT_TRUE(InvokeScript_00F5_0007(hosted->entity.get(), RefWString(u"question"), text));
    EXPECT_EQ(u"answer", std::u16string(text.GetView()));
    // Slots: the variable (a new text object), its reference, the question, self.
    ASSERT_EQ(5u, recorder.pushed.size());
    // Four items fill five slots because a reference takes two: 0 is the variable, 1 and 2 its
    // reference, 3 the question, 4 self. Slot 0 still leads to "before", as pushed keeps the slots
    // as they were handed over and not as the script left them.
    ASSERT_NE(nullptr, PushedObject<InterpString>(0, 225));
    EXPECT_EQ(u"before", std::u16string(PushedObject<InterpString>(0, 225)->text.GetView()));
    EXPECT_EQ(u"question", std::u16string(PushedObject<InterpString>(3, 225)->text.GetView()));
    EXPECT_EQ(static_cast<std::uint32_t>(host->handle), recorder.pushed[4].value);
}

TEST_F(EngineStubObjects, aNullOrForeignHandleLeavesTheInOutTextAsItWas)
{
    recorder.variableSlots = 1;
    recorder.results = {InterpValue::MakeInt(1)};
    const StringInfo notText;
    const ScriptHandle foreign = ReferenceTable::Instance().Add(InterpCreateObject(199, &notText));
    // The handles are null, a live object of type 199 where 225 is expected, and a number this
    // test never got from the table. The call still returns true from its int result; only the
    // write to the text is dropped.
    for (const ScriptHandle left : {kNullScriptHandle, foreign, ScriptHandle{100000}}) {
        recorder.editVariables = [left](InterpValue* variables) { variables[0] = InterpValue::MakeHandle(left); };
        RefWString text(u"kept");
        EXPECT_TRUE(InvokeScript_00F5_0007(hosted->entity.get(), RefWString(u"q"), text));
        EXPECT_EQ(u"kept", std::u16string(text.GetView()));
    }
}

TEST_F(EngineStubObjects, objectArgumentsArePassedAsCopiesInNewObjects)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(u"hello"));
    ASSERT_EQ(RunStatus::Finished, InvokeScript_0004_0001(0x0102030405060708ull, info));
    // Slots: the StringInfo copy, then the 64-bit id (low, high).
    ASSERT_EQ(3u, recorder.pushed.size());
    const StringInfo* copy = PushedObject<StringInfo>(0, 199);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&info, copy);
    EXPECT_TRUE(*copy == info);
    // The low half goes first, so 0x0102030405060708 becomes 0x05060708 in slot 1 and 0x01020304
    // in slot 2. Three slots in all also means that this stub pushes no self.
    EXPECT_EQ(0x05060708u, recorder.pushed[1].value);
    EXPECT_EQ(0x01020304u, recorder.pushed[2].value);
}

TEST_F(EngineStubObjects, anEntityThatLostItsHostDuringTheCallIsClosedDirectly)
{
    // The component goes away while the call runs, so the close cannot rely on finding the host
    // through the entity again. Exactly one close, with Finished, must reach the recorder.
    recorder.duringCall = [this] { hosted->entity->DetachComponent(kGameComponentType); };
    EXPECT_EQ(RunStatus::Finished, InvokeScript_006B_000F(hosted->entity.get()));
    EXPECT_EQ(std::vector<RunStatus>{RunStatus::Finished}, recorder.closes);
}

TEST_F(EngineStubObjects, theStaticStubPassesItsNumberZeroExtended)
{
    ASSERT_EQ(RunStatus::Finished, InvokeScript_0F0A_0001(0xFFFF));
    ASSERT_EQ(1u, recorder.pushed.size());
    // 0xFFFF tells the two widenings apart: sign-extended from 16 bits it would arrive as
    // 0xFFFFFFFF.
    EXPECT_EQ(0x0000FFFFu, recorder.pushed[0].value);
}

TEST(ScriptStubVariables, aWideVariableTakesTwoSlotsWithItsTagAndPopsBackAsADouble)
{
    ScriptCallRecorder recorder;
    HostedEntity hosted(recorder.Runtime());
    recorder.variableSlots = 3;
    // Only the double is changed; it starts at variables + 1, behind the one-slot int. The int
    // keeps its 7, which narrow must read back.
    recorder.editVariables = [](InterpValue* variables) {
        WriteTwoSlotBits(variables + 1, DoubleToBits(2.5), InterpTag::Double);
    };
    double wide = 0.0;
    std::uint32_t narrow = 0;
    {
        ScriptStub stub(0x7E000001, hosted.entity.get());
        EXPECT_EQ(stub.PushVariable(InterpValue::MakeInt(7)), 0u);
        EXPECT_EQ(stub.PushVariable64(DoubleToBits(-1.0), InterpTag::Double), 1u);
        // The second slot of a reference holds the variable's slot number. The layout is therefore
        // 0 for the int, 1 and 2 for the double, 3 and 4 for the reference to 1, 5 and 6 for the
        // reference to 0.
        stub.PushReference(1);
        stub.PushReference(0);
        stub.Run();
        // Variables pop in reverse, so the double pushed second comes out first. Swapping these
        // two lines would read the slots at the wrong width.
        stub.PopInto(wide);
        stub.PopInto(narrow);
    }
    // The low half first, both halves tagged; the references name the first slot of each.
    ASSERT_EQ(recorder.pushed.size(), 3u + 4u);
    EXPECT_EQ(BitsToDouble(ReadTwoSlotBits(recorder.pushed.data() + 1)), -1.0);
    EXPECT_EQ(recorder.pushed[1].tag, static_cast<std::uint32_t>(InterpTag::Double));
    EXPECT_EQ(recorder.pushed[2].tag, static_cast<std::uint32_t>(InterpTag::Double));
    EXPECT_EQ(recorder.pushed[4].value, 1u);
    EXPECT_EQ(recorder.pushed[6].value, 0u);
    EXPECT_EQ(wide, 2.5);
    EXPECT_EQ(narrow, 7u);

    // Without a runtime nothing is pushed and the outputs stay.
    hosted.host->runtime = nullptr;
    ScriptStub unopened(0x7E000001, hosted.entity.get());
    unopened.PushVariable64(DoubleToBits(-1.0), InterpTag::Double);
    unopened.Run();
    unopened.PopInto(wide);
    EXPECT_EQ(wide, 2.5);
}

} // namespace
