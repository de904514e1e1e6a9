/*
 * Exercises the parsing of log type texts into bit sets and the file and print filters that use
 * such sets. Log types count from 1 while bits count from 0, so type n sits at bit n - 1. The
 * fixture rebuilds the log system for each test, captures its lines in a sink and supplies a fake
 * name lookup. Parse errors are therefore checked both by the return value and by the captured
 * text.
 */
#include "core/log/WLogSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/log/CapturingLogSink.h"
#include "core/log/Diagnostic.h"
#include "core/log/EnumNameLookup.h"

using testsupport::CapturingLogSink;
using testsupport::SinkRef;

// Enumeration 41 as the enumeration data would give it.
class FakeLogTypeNames final : public EnumNameLookup {
public:
    // Leaves value untouched when it returns false. Names must match exactly, including case.
    bool ValueFromName(std::uint32_t enumId, const RefString& name, std::uint32_t& value) const override
    {
        if (enumId != kEnumIdLogTypes) return false;
        // The values cover special positions: 0 has no bit at all, and 40 lands at bit 39, beyond
        // a single 32-bit word.
        static const std::map<std::string, std::uint32_t> names = {
            {"Combat", 3}, {"Chat", 5}, {"Nothing", 0}, {"Trade", 40}};
        auto found = names.find(name.CStr());
        if (found == names.end()) return false;
        value = found->second;
        return true;
    }
};

namespace {

// Writes bit 0 first and one character per stored bit, so a comparison also checks the size of the
// set.
std::string Bits(const BitSet& set)
{
    std::string text;
    for (std::uint32_t i = 0; i < set.BitCount(); ++i)
        text.push_back(set.Test(i) ? '1' : '0');
    return text;
}

} // namespace

class WLogSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink can be added only once the new log system exists, and the filters are reset
        // last so that each test starts from their defaults.
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDefault, m_sink.get());
        SetEnumNameLookup(&m_names);
        WLogSystem::ResetForTesting();
    }
    void TearDown() override
    {
        // The lookup points into this fixture, so it is withdrawn before the fixture and m_names
        // are destroyed.
        SetEnumNameLookup(nullptr);
        WLogSystem::ResetForTesting();
        LogSystem::Destroy();
    }

    FakeLogTypeNames m_names;
    SinkRef<CapturingLogSink> m_sink{new CapturingLogSink};
};

TEST_F(WLogSystemTest, aBitStringShouldSetItsTypesAndReportNothing)
{
    BitSet set;
    EXPECT_TRUE(WLogSystem::ParseLogType("101", ",", set));
    EXPECT_EQ(Bits(set), "101");
    EXPECT_EQ(m_sink->Count(), 0u);
}

TEST_F(WLogSystemTest, aBrokenBitStringShouldKeepItsLeadingBitsAndReportTheRest)
{
    BitSet set;
    // The leading '1' is applied as bit 0 before the 'x' stops the conversion, and the report
    // quotes the whole piece.
    EXPECT_FALSE(WLogSystem::ParseLogType("1x", ",", set));
    EXPECT_TRUE(set.Test(0));
    const auto lines = m_sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, kLogLevelError);
    EXPECT_EQ(lines[0].channel, kLogChannelLogTypeErrors);
    EXPECT_EQ(lines[0].text, "WLogSystem::ParseLogType: ERROR: failed to convert enum 1x\n");
}

TEST_F(WLogSystemTest, namesShouldSetTheirTypesAndUnknownOnesShouldBeReportedButNotStopTheRest)
{
    BitSet set;
    // Each character of ", " separates on its own: the text splits at plain commas, and Chat loses
    // its leading space. Combat (3) sets bit 2 and Chat (5) sets bit 4. Nothing (0) sets no bit
    // yet is not reported, so Bogus alone causes the false result.
    EXPECT_FALSE(WLogSystem::ParseLogType("Combat,Bogus, Chat,Nothing", ", ", set));
    EXPECT_TRUE(set.Test(2));
    EXPECT_TRUE(set.Test(4));
    EXPECT_FALSE(set.Test(0));
    EXPECT_EQ(m_sink->Texts(),
              std::vector<std::string>{"WLogSystem::ParseLogType: ERROR: failed to convert enum Bogus\n"});

    BitSet wide;
    EXPECT_TRUE(WLogSystem::ParseLogType("Trade", ",", wide));
    EXPECT_TRUE(wide.Test(39));
}

TEST_F(WLogSystemTest, aTextWithoutPiecesShouldReportThatThereAreNoLogTypes)
{
    BitSet set;
    // A text made of separators yields no pieces, which counts as an error of its own.
    EXPECT_FALSE(WLogSystem::ParseLogType(",", ",", set));
    EXPECT_EQ(m_sink->Texts(), std::vector<std::string>{"WLogSystem::ParseLogType: ERROR: No incoming logtypes!\n"});
}

TEST_F(WLogSystemTest, anEmptyTextShouldClearTheSet)
{
    BitSet set;
    set.SetBit(10, true);
    EXPECT_TRUE(WLogSystem::ParseLogType("", ",", set));
    EXPECT_EQ(set.BitCount(), 0u);
}

TEST_F(WLogSystemTest, withoutAnEnumerationServiceEveryNameShouldBeUnknown)
{
    SetEnumNameLookup(nullptr);
    BitSet set;
    EXPECT_FALSE(WLogSystem::ParseLogType("Combat", ",", set));
    EXPECT_EQ(m_sink->Count(), 1u);
}

TEST_F(WLogSystemTest, atStartUpOnlyLogTypeSevenShouldBeFileLogged)
{
    // Seven bits with the last one set: type 7 at bit 6.
    EXPECT_EQ(Bits(WLogSystem::GetFileLogTypes()), "0000001");
    EXPECT_EQ(WLogSystem::GetPrintLogTypes().BitCount(), 0u);
}

TEST_F(WLogSystemTest, logTypeTwoShouldAlwaysBeFileLoggedButPrintLoggedOnlyWhenEnabled)
{
    BitSet typeTwo;
    typeTwo.SetBit(1, true);
    // Even with an empty file set type 2 passes the file filter. The print filter has no such
    // exception.
    WLogSystem::SetFileLogTypes(BitSet());
    EXPECT_TRUE(WLogSystem::IsFileLogged(typeTwo));
    EXPECT_FALSE(WLogSystem::IsPrintLogged(typeTwo));
    WLogSystem::EnablePrintLogType(2);
    EXPECT_TRUE(WLogSystem::IsPrintLogged(typeTwo));
    WLogSystem::DisablePrintLogType(2);
    EXPECT_FALSE(WLogSystem::IsPrintLogged(typeTwo));
}

TEST_F(WLogSystemTest, aSetShouldBeLoggedOnlyWhenEveryTypeOfItIs)
{
    // Bits 2 and 6 are types 3 and 7. Type 7 is on from the reset, so enabling type 3 completes
    // the set.
    BitSet types;
    types.SetBit(2, true);
    types.SetBit(6, true);
    EXPECT_FALSE(WLogSystem::IsFileLogged(types));
    WLogSystem::EnableFileLogType(3);
    EXPECT_TRUE(WLogSystem::IsFileLogged(types));
    WLogSystem::DisableFileLogType(7);
    EXPECT_FALSE(WLogSystem::IsFileLogged(types));
    // Type 0 has no bit, so nothing changes. Bit 2 remains from type 3, and the set keeps its
    // seven bits although type 7 was switched off.
    WLogSystem::EnableFileLogType(0);
    EXPECT_EQ(Bits(WLogSystem::GetFileLogTypes()), "0010000");

    BitSet print;
    WLogSystem::ParseLogType("Combat", ",", print);
    WLogSystem::SetPrintLogTypes(print);
    EXPECT_TRUE(WLogSystem::IsPrintLogged(print));
    // A set without types passes, as no type in it is missing from the filter.
    EXPECT_TRUE(WLogSystem::IsPrintLogged(BitSet()));
}
