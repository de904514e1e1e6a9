/*
 * Checks the texts that describe running script work in a fault report. ScriptActivityFrame
 * objects put themselves on a trail while they live, and the report section lists that trail for
 * one thread, newest first. The fixture records the calling thread as the script thread and
 * installs the trace stack; the tests then compare the finished text, so a change of wording
 * breaks them.
 */
#include "engine/shared/script/runtime/ScriptTraceTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/crash/FaultReport.h"
#include "core/crash/ScriptStackReportSection.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptRuntimeFakes.h"

namespace tracetexts_test {

using scriptruntime_test::RecordingHost;
using scriptruntime_test::TestDescription;

// Gives the node a script id of its own, so the texts show where the id came from: 0x2A with a
// node, 0 without one.
struct NamedHost : RecordingHost {
    std::uint32_t GetRunningScriptId() const override { return 0x2A; }
};

class TraceTexts : public testing::Test {
protected:
    void SetUp() override
    {
        ScriptDebug::ResetForTests();
        ScriptDebug::RecordMainThread();
        ScriptRunContext::Create(run, 0, ScriptRunParams());
        InstallScriptTraceStack();
    }
    void TearDown() override
    {
        // Uninstalled before the debug state is reset, the reverse of the order in SetUp.
        UninstallScriptTraceStack();
        ScriptDebug::ResetForTests();
    }
    RefString Stack(std::uint32_t thread)
    {
        FaultReport report;
        ThreadSnapshot snapshot;
        snapshot.threadId = thread;
        return ScriptStackReportSection().Body(report, snapshot, 0);
    }

    ScriptRunContext::Holder run;
    NamedHost host;
    TestDescription description;
};

TEST_F(TraceTexts, framesNameTheirWorkScriptNodeAndObject)
{
    ScriptNodeContext node(nullptr, 0, nullptr, &host);
    node.definition = &description;
    const ScriptActivityFrame frame(ScriptActivityKind::Deactivate, run.Get(), &node);
    EXPECT_STREQ("deactivating [type 0x00000001] [script 0x0000002A] [did did 0x00000000 line -1] [entity <unknown "
                 "entity>]",
                 DescribeActivityFrame(frame).CStr());
    const ScriptActivityFrame start(ScriptActivityKind::Start, run.Get(), nullptr);
    EXPECT_STREQ("starting [script 0x00000000] [entity <unknown entity>]", DescribeActivityFrame(start).CStr());
    EXPECT_STREQ("<unknown entity>", DescribeTraceEntity(kInvalidEntityInstanceID).CStr());
}

TEST_F(TraceTexts, theReportListsTheFramesNewestFirstAndAFullRingMayBeIncomplete)
{
    const std::uint32_t main = ScriptDebug::MainThreadId();
    EXPECT_STREQ("(none)", Stack(main).CStr());
    EXPECT_EQ(RefString::FromFormat("(Thread %d is not a script system thread (%d))\n", static_cast<int>(main + 1),
                                    static_cast<int>(main)),
              Stack(main + 1));
    std::vector<std::unique_ptr<ScriptActivityFrame>> frames;
    frames.push_back(std::make_unique<ScriptActivityFrame>(ScriptActivityKind::Start, run.Get(), nullptr));
    frames.push_back(std::make_unique<ScriptActivityFrame>(ScriptActivityKind::Stop, run.Get(), nullptr));
    EXPECT_STREQ("1> stopping [script 0x00000000] [entity <unknown entity>]\n"
                 "0> starting [script 0x00000000] [entity <unknown entity>]\n",
                 Stack(main).CStr());
    while (frames.size() < ActivityTrail::kCapacity)
        frames.push_back(std::make_unique<ScriptActivityFrame>(ScriptActivityKind::Use, run.Get(), nullptr));
    const std::string full = Stack(main).CStr();
    // Index 63 on top means 64 frames, a full ring. From then on older frames may have been
    // overwritten, so the note appears even though none were lost here. rfind with position 0
    // tests how the text starts.
    EXPECT_EQ(0u, full.rfind("(may be incomplete)\n63> use time", 0)) << full;
    EXPECT_NE(std::string::npos, full.find("\n0> starting"));
    // Frames have to end in the reverse order of their creation, like nested scopes, so they are
    // popped from the back one at a time.
    while (!frames.empty())
        frames.pop_back();
}

} // namespace tracetexts_test
