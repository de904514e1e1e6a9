// Script diagnostics natives (class 222): the category sets and the reports, captured from
// the log system.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <string>
#include <vector>

#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"

namespace {

using namespace script_native_test;
using interp_natives::FirstDiagnosticCategorySet;
using interp_natives::SecondDiagnosticCategorySet;

// Calls the diagnostics natives and checks both the category sets they use and the lines they send
// to the log. One capturing sink is registered on six channels, and its records of level, channel
// and text are what the report tests read. The category sets live outside the fixture, so they are
// reset before and after each test. A line on a channel that the sink is not registered for would
// go unnoticed here.
class CapturingSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override
    {
        lines.push_back({level, channel, text});
        return 1;
    }
    struct Line {
        std::int32_t level;
        std::uint32_t channel;
        std::string text;
    };
    std::vector<Line> lines;
};

class ScriptDiagnosticsNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        interp_natives::ResetDiagnosticCategorySetsForTesting();
        // The log system is created before the sinks are added. TearDown goes the other way: it
        // removes the sinks, releases the fixture's reference and only then destroys the log
        // system.
        LogSystem::CreateEmpty();
        sink = new CapturingSink();
        // The same sink is added once per channel, and each id is kept because every registration
        // has to be removed separately.
        for (std::uint32_t channel : {kLogChannelScriptMessages, kLogChannelDataMessages, kLogChannelScriptOutputs[0],
                                      kLogChannelScriptOutputs[1], kLogChannelScriptOutputs[2], kLogChannelScriptOutputs[3]})
            ids.push_back(LogAddSink(channel, sink));
    }
    void TearDown() override
    {
        for (std::int32_t id : ids) LogRemoveSink(id);
        sink->Release();
        LogSystem::Destroy();
        interp_natives::ResetDiagnosticCategorySetsForTesting();
        ScriptNativeFixture::TearDown();
    }
    static BitSet Bits(std::initializer_list<std::uint32_t> on, std::uint32_t count)
    {
        // The count fixes the length of the set independently of the bits that are on; tests below
        // mix sets of different lengths.
        BitSet set(count);
        for (std::uint32_t i : on) set.SetBit(i, true);
        return set;
    }

    CapturingSink* sink = nullptr;
    std::vector<std::int32_t> ids;
};

TEST_F(ScriptDiagnosticsNatives, categoryTestsAreSubsetTests)
{
    FirstDiagnosticCategorySet() = Bits({3}, 8);
    SecondDiagnosticCategorySet() = Bits({3}, 4);
    // An empty set passes because it is a subset of anything. {3, 5} fails since 5 is missing from
    // the global {3}. Bit 1 opens the first test only: the same bit given to the second native
    // yields false.
    const struct {
        NativeId id;
        BitSet set;
        bool expected;
    } cases[] = {
        {0x00DE0001, BitSet(), true},
        {0x00DE0001, Bits({1}, 40), true}, // bit 1 lets everything through
        {0x00DE0001, Bits({3}, 8), true},
        {0x00DE0001, Bits({3, 5}, 8), false},
        {0x00DE0002, Bits({3}, 4), true},
        {0x00DE0002, Bits({3, 6}, 8), false}, // beyond the global set's length
        {0x00DE0002, Bits({1}, 4), false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(NewValue(57, c.set))}));
        EXPECT_EQ(c.expected, Result().value != 0) << std::hex << c.id;
    }
}

TEST_F(ScriptDiagnosticsNatives, setsAreReplacedAndCopiedOut)
{
    const BitSet given = Bits({0, 9}, 12);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0005, {Handle(NewValue(57, given))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0009, {}));
    EXPECT_EQ(InterpTag::Handle, Result().Tag());
    const BitSet& copy = Payload<BitSet>(Result().AsInt());
    // Being subsets of each other means that both sets have the same bits on.
    EXPECT_TRUE(BitSet::IsSubsetOf(copy, given) && BitSet::IsSubsetOf(given, copy));
    // BitCount is the length, 12, and not the number of bits that are on, which is 2.
    EXPECT_EQ(12u, copy.BitCount());
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE0006, {Handle(NewValue(57, Bits({2}, 3)))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE000A, {}));
    EXPECT_TRUE(Payload<BitSet>(Result().AsInt()).Test(2));
}

TEST_F(ScriptDiagnosticsNatives, reportsGoToTheirChannelWithOneFinalNewline)
{
    const struct {
        NativeId id;
        std::int32_t level;
        std::uint32_t channel;
    } cases[] = {
        {0x00DE000C, 5, 0x07656297}, {0x00DE000E, 5, 0x0C8BBF17}, {0x00DE000F, 5, 0x0B403727},
        {0x00DE0010, 5, 0x0FDEA3F7}, {0x00DE0012, 1, 0x064FB6E2}, {0x00DE0013, 2, 0x064FB6E2},
        {0x00DE0014, 1, 0x0C4CBC72}, {0x00DE0015, 2, 0x0C4CBC72},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a size of 1 counts the lines of this native alone.
        sink->lines.clear();
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(NewString(u"100% %s done\n"))}));
        EXPECT_EQ(0u, ResultSlots());
        ASSERT_EQ(1u, sink->lines.size()) << std::hex << c.id;
        EXPECT_EQ(c.level, sink->lines[0].level);
        EXPECT_EQ(c.channel, sink->lines[0].channel);
        const std::string& text = sink->lines[0].text;
        // A search rather than an equality test, so a report may carry more text around the
        // message.
        EXPECT_NE(std::string::npos, text.find("100% %s done\n")) << text; // data, never a format
        EXPECT_EQ(std::string::npos, text.find("\n\n")) << text;
    }
    sink->lines.clear();
    // The loop's message already ended in a newline and must not gain a second one; this one has
    // none and must gain exactly one.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DE000C, {Handle(NewString(u"no newline"))}));
    ASSERT_EQ(1u, sink->lines.size());
    EXPECT_EQ("no newline\n", sink->lines[0].text);
}

TEST_F(ScriptDiagnosticsNatives, silentMembersReportNothing)
{
    for (const NativeId id : {0x00DE000Bu, 0x00DE000Du, 0x00DE0016u, 0x00DE0017u, 0x00DE0018u, 0x00DE0019u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(NewString(u"quiet"))}));
        EXPECT_EQ(0u, ResultSlots());
    }
    EXPECT_TRUE(sink->lines.empty());
}

} // namespace
