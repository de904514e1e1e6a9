// Answering a script's question: the call waiting in native 0x0D3D0001 gets the answer as the
// native's bool result and resumes; any other call, or a second answer, is refused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/interp/InterpTestSupport.h"
#include "game/client/scriptglue/ScriptQueryAnswer.h"

namespace {

// File-level because the native and the scheduler hook are plain functions with no access to the
// fixture; SetUp empties both so no id carries over between tests.
std::vector<InterpCallId> g_asked;
std::vector<InterpCallId> g_resumed;

void RecordResume(const InterpCallId& id, std::uint64_t)
{
    g_resumed.push_back(id);
}

// Leaves the call pending under kScriptQueryNative and keeps its id, so a test can answer after
// Run has returned Suspended.
NativeStatus AskTheGame(InterpCallContext* context)
{
    InterpSetPendingNative(context, kScriptQueryNative);
    g_asked.push_back(context->base->callId);
    return NativeStatus::Suspended;
}

class ScriptQueries : public interp_test::InterpFixture {
protected:
    void SetUp() override
    {
        g_asked.clear();
        g_resumed.clear();
        natives.extra = {{kScriptQueryNative, &AskTheGame}};
        // main: return ask(5) + 1
        as.Enter(0, 0).PushInt(5).CallNative(kScriptQueryNative, 8).Op(35).Op(17);
        Start();
        // The hook only records the id, so a test decides itself when ResumeCall runs.
        InterpSetResumeScheduler(&RecordResume);
    }
};

TEST_F(ScriptQueries, theAnswerBecomesTheNativesResultAndTheCallResumes)
{
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    InterpCloseCall(RunStatus::Suspended, call);
    ASSERT_EQ(1u, g_asked.size());
    ASSERT_TRUE(AnswerPendingScriptQuery(g_asked[0], true));
    ASSERT_EQ(1u, g_resumed.size());
    // The first answer used up the pending mark, so this is refused even before the call has
    // resumed.
    EXPECT_FALSE(AnswerPendingScriptQuery(g_asked[0], false)) << "nothing is pending any more";
    InterpCallContext* context = FindCallContext(g_asked[0]);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(RunStatus::Finished, ResumeCall(g_resumed[0]));
    call = nullptr;
}

TEST_F(ScriptQueries, anUnknownCallOrAnotherPendingNativeIsRefused)
{
    EXPECT_FALSE(AnswerPendingScriptQuery(InterpCallId{}, true));
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    InterpCallContext* context = FindCallContext(g_asked[0]);
    // Swapping the pending mark keeps the call id known, so the refusal below comes from the
    // native not matching.
    ASSERT_TRUE(InterpTakePending(context, kScriptQueryNative));
    InterpSetPendingNative(context, 0x0D3D0002);
    EXPECT_FALSE(AnswerPendingScriptQuery(g_asked[0], true));
    // A refused answer must not schedule a resume either.
    EXPECT_TRUE(g_resumed.empty());
}

} // namespace
