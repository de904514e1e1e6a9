/*
 * Feeds one section of a crash report from a fake script call stack and checks the text it builds
 * and when it takes part. The fixture installs the fake through a global setter and clears the
 * global DebugFlags before a test, then undoes both, so no state carries over. The fake and the
 * report's snapshot both use thread id 77; a mismatch is made by changing a copy of the snapshot.
 */
#include "core/crash/ScriptStackReportSection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/crash/CrashReporter.h"

namespace {

class FakeScriptStack : public ScriptCallStackSource {
public:
    std::uint32_t GetScriptThreadId() const override { return 77; }
    std::uint32_t GetCallDepth() const override { return static_cast<std::uint32_t>(calls.size()); }
    RefString GetCallDescription(std::uint32_t index) const override { return RefString(calls[index].c_str()); }
    std::vector<std::string> calls;
};

class ScriptStackSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFlags_ = DebugFlags;
        DebugFlags = 0;
        SetScriptCallStackSource(&source_);
        report_.snapshot.threadId = 77;
    }
    void TearDown() override
    {
        // The fake is a member of the fixture, so the global pointer has to be cleared before the
        // fixture is destroyed.
        SetScriptCallStackSource(nullptr);
        DebugFlags = savedFlags_;
    }
    FakeScriptStack source_;
    ScriptStackReportSection section_;
    FaultReport report_;
    std::uint32_t savedFlags_ = 0;
};

TEST_F(ScriptStackSection, listsCallsFromTheInnermostOutwards)
{
    source_.calls = {"main.lua:1", "ui.lua:20", "bag.lua:7"};
    EXPECT_STREQ(section_.Title().CStr(), "Script System Stack Trace");
    EXPECT_STREQ(section_.Body(report_, report_.snapshot, 0).CStr(), "2> bag.lua:7\n1> ui.lua:20\n0> main.lua:1\n");
}

TEST_F(ScriptStackSection, marksAStackAtTheDepthLimitAndAnEmptyOne)
{
    EXPECT_STREQ(section_.Body(report_, report_.snapshot, 0).CStr(), "(none)");
    source_.calls.assign(kScriptCallDepthLimit, "f");
    const std::string body = section_.Body(report_, report_.snapshot, 0).CStr();
    // With position 0, rfind can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(body.rfind("(may be incomplete)\n63> f\n", 0), 0u) << body;
}

TEST_F(ScriptStackSection, isIncludedOnlyForTheScriptThread)
{
    EXPECT_TRUE(section_.IsIncluded(report_, report_.snapshot));
    ThreadSnapshot other = report_.snapshot;
    other.threadId = 5;
    EXPECT_FALSE(section_.IsIncluded(report_, other));
    // Body still answers for a thread that IsIncluded turns down, with a notice naming both ids.
    EXPECT_STREQ(section_.Body(report_, other, 0).CStr(), "(Thread 5 is not a script system thread (77))\n");
    DebugFlags = kDebugFlagNoStackSections;
    EXPECT_FALSE(section_.IsIncluded(report_, report_.snapshot));
    DebugFlags = 0;
    SetScriptCallStackSource(nullptr);
    EXPECT_FALSE(section_.IsIncluded(report_, report_.snapshot));
}

} // namespace
