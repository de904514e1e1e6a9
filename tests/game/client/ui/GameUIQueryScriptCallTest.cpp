// The query elements' script questions through the generated 0x010D0001 stub, against the
// recorder that stands in for the interpreter: what reaches the script, how its status word, reply
// and request id come back, and what a missing runtime or failed run leaves.
#include <gtest/gtest.h>

#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../scriptglue/GameRecordTypes.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/ui/GameUIQueryScriptCall.h"
#include "support/script/ScriptStubProbe.h"

namespace gameuiquerycall_test {

// Doubles as the query kind passed to the script and as the property id of the answered reply. The
// tests start reply values under kInput instead, so a reply that was written shows by its id
// changing to kKind.
constexpr PropertyID kKind = 0x10000B05;
constexpr PropertyID kInput = 0x7001;

// Slots as the stub pushes them: the two by-reference variables, a reference to each (a handle
// and the variable's index), then the arguments last declared first.
enum Slot : std::size_t { kSerialVar, kReplyVar, kRequest = 6, kKindSlot, kTarget, kSlots };

// Fixture for Query calls: properties gives the two test ids a definition, gameTypes supplies the
// script value types, recorder plays the interpreter and scripts is the object under test. A test
// calls ScriptAnswers before Query, because the recorder uses the prepared answer while the call
// runs.
class QueryScriptCall : public engine_values_test::EngineValueGraphFixture {
protected:
    QueryScriptCall()
    {
        for (PropertyID id : {kKind, kInput})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
    }
    void RegisterTypes() override { RegisterGameValueDescriptors(); }
    ValueTypeRegistrar* ValueTypes() override { return &gameTypes; }
    void TearDown() override
    {
        // The base fixture comes down first, then the game's type contributions are cleared. They
        // are reached through a free function and not owned by the fixture, so without the reset
        // they could carry over into the next test.
        EngineValueGraphFixture::TearDown();
        GameValueTypeContributions().ResetForTesting();
    }
    // The script's answer: the status word, then the reply slot and request id it leaves.
    void ScriptAnswers(std::uint32_t status, std::int32_t serial, const PropertyValue* value = nullptr)
    {
        recorder.variableSlots = 2;
        recorder.results = {InterpValue::Make(status, InterpTag::Int)};
        // A null value leaves the null handle in the reply slot, which is how a script that names
        // no reply object is played. Otherwise the value is wrapped in a script object and the
        // slot gets its handle.
        const ScriptHandle reply =
            value != nullptr ? ReferenceTable::Instance().Add(InterpCreateObject(39, value)) : kNullScriptHandle;
        // The serial and handle are captured by value because the lambda runs later, inside Query,
        // when this function's locals are gone.
        recorder.editVariables = [serial, reply](InterpValue* vars) {
            vars[kSerialVar] = InterpValue::MakeInt(serial);
            vars[kReplyVar] = InterpValue::MakeHandle(reply);
        };
    }
    // Turns a pushed handle back into the native value behind it. A wrong slot count, an unknown
    // handle or another type id gives null, so the static_cast is reached only after the type id
    // matched.
    template <class T> const T* Payload(Slot slot, std::uint32_t typeId) const
    {
        // The full push is nine values: kRequest is 6, kKindSlot 7, kTarget 8, so kSlots is 9. The
        // check also keeps the index below in range.
        if (recorder.pushed.size() != kSlots) return nullptr;
        const ScriptObject* o =
            ReferenceTable::Instance().Lookup(static_cast<ScriptHandle>(recorder.pushed[slot].value));
        return o != nullptr && o->typeId == typeId ? static_cast<const T*>(o->payload) : nullptr;
    }

    proptest::PropertyTestWorld properties;
    gamescriptglue_test::GameRecordTypes gameTypes;
    ScriptCallRecorder recorder;
    ScriptGameUIQueryScripts scripts;
    QueryTarget target{7, 5, 0x0A000001};
    PropertyCollection request;
};

TEST(QueryTargetToScript, keepsAllThreeWordsOfTheTarget)
{
    struct Case {
        QueryTarget target;
        InstanceID id;
        std::uint32_t number;
    };
    // The first word is the low half of the id and the second the high half, so {7, 5} becomes
    // 0x0000000500000007. Two zero words give the invalid id, while the number is carried
    // regardless. The last case has the top bit set in both halves, which would expose a sign
    // extension.
    for (const Case& c : {Case{{}, kInvalidEntityInstanceID, 0}, Case{{7, 5, 0}, 0x0000000500000007ull, 0},
                          Case{{0, 0, 0x0A000001}, kInvalidEntityInstanceID, 0x0A000001},
                          Case{{0xFFFFFFFF, 0x80000000, 9}, 0x80000000FFFFFFFFull, 9}}) {
        const TargetReference reference = ToTargetReference(c.target);
        EXPECT_EQ(c.id, reference.id);
        EXPECT_EQ(c.number, reference.number);
    }
}

TEST_F(QueryScriptCall, theTargetKindAndRequestReachTheScriptAndALaterAnswerBringsItsRequestId)
{
    PropertyValue input(kInput);
    input.SetInt(4);
    request.Insert(kInput, input);
    TargetReference seenTarget;
    PropertyCollection seenRequest;
    // The arguments are copied while the call is running and compared afterwards. If Payload finds
    // nothing, the copies stay default and the comparisons below fail.
    recorder.duringCall = [&] {
        if (const auto* t = Payload<TargetReference>(kTarget, 432)) seenTarget = *t;
        if (const auto* r = Payload<PropertyCollection>(kRequest, 166)) seenRequest = *r;
    };
    ScriptAnswers(kQueryStatusLater, 0x51);
    PropertyValue reply;
    std::uint32_t requestId = 3;
    EXPECT_EQ(kQueryStatusLater, scripts.Query(target, kKind, request, reply, requestId));
    EXPECT_EQ(1u, recorder.calls);
    EXPECT_EQ(0x010D0001u, recorder.calledId);
    ASSERT_EQ(static_cast<std::size_t>(kSlots), recorder.pushed.size());
    // The script overwrites this variable with 0x51, yet the recorded push still holds the 3 that
    // went in, so both directions can be checked.
    EXPECT_EQ(3, recorder.pushed[kSerialVar].AsInt()) << "the request id goes in as well as out";
    EXPECT_EQ(static_cast<std::int32_t>(kKind), recorder.pushed[kKindSlot].AsInt());
    EXPECT_EQ(ToTargetReference(target), seenTarget);
    PropertyValue seenInput;
    std::int32_t n = 0;
    EXPECT_TRUE(seenRequest.Get(kInput, seenInput) && seenInput.GetInt(n) && n == 4);
    EXPECT_EQ(0x51u, requestId);
    EXPECT_EQ(1u, scripts.GetLaterCount());
    EXPECT_EQ(0u, scripts.GetAnsweredCount());
}

TEST_F(QueryScriptCall, anAnswerAtOnceIsCopiedIntoTheReplyAndNoReplyObjectKeepsTheReply)
{
    PropertyValue answer(kKind);
    answer.SetInt(12);
    ScriptAnswers(kQueryStatusAnswered, 0, &answer);
    PropertyValue reply;
    std::uint32_t requestId = 0;
    EXPECT_EQ(kQueryStatusAnswered, scripts.Query(target, kKind, request, reply, requestId));
    std::int32_t n = 0;
    EXPECT_EQ(kKind, reply.GetPropertyID());
    EXPECT_TRUE(reply.GetInt(n));
    EXPECT_EQ(12, n);

    // Second answer without a reply object: the status is still "answered", but kept must retain
    // its own id.
    ScriptAnswers(kQueryStatusAnswered, 0);
    PropertyValue kept(kInput);
    kept.SetInt(1);
    EXPECT_EQ(kQueryStatusAnswered, scripts.Query(target, kKind, request, kept, requestId));
    EXPECT_EQ(kInput, kept.GetPropertyID());
    EXPECT_EQ(2u, scripts.GetAnsweredCount());
    EXPECT_EQ(2u, scripts.GetCallCount());
}

TEST_F(QueryScriptCall, noRuntimeAFailedRunOrAnotherStatusAnswerAsTheElementExpects)
{
    PropertyValue reply(kInput);
    reply.SetInt(1);
    std::uint32_t requestId = 9;
    // Without a runtime, or when the run fails, the answer is "answered" with the outs untouched.
    recorder.hasRuntime = false;
    EXPECT_EQ(kQueryStatusAnswered, scripts.Query(target, kKind, request, reply, requestId));
    EXPECT_EQ(0u, recorder.calls);
    recorder.hasRuntime = true;
    // The prepared answer says "later" with id 0x77. Getting "answered" and 9 instead proves that
    // a failed run's results are dropped, not merely absent.
    ScriptAnswers(kQueryStatusLater, 0x77);
    recorder.status = RunStatus::Failed;
    EXPECT_EQ(kQueryStatusAnswered, scripts.Query(target, kKind, request, reply, requestId));
    EXPECT_EQ(9u, requestId);
    EXPECT_EQ(kInput, reply.GetPropertyID());
    // Any other status word passes through for the element to ignore.
    recorder.status = RunStatus::Finished;
    ScriptAnswers(3, 0);
    EXPECT_EQ(3u, scripts.Query(target, kKind, request, reply, requestId));
    // The query without a runtime is counted too, although the recorder saw no call for it: two
    // answered plus one other make three.
    EXPECT_EQ(3u, scripts.GetCallCount());
    EXPECT_EQ(2u, scripts.GetAnsweredCount());
    EXPECT_EQ(1u, scripts.GetOtherCount());
}

} // namespace gameuiquerycall_test
