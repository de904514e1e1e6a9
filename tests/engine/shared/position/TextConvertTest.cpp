/*
 * Checks the conversions between text and numbers, vectors and PFile nodes. The plain tests call
 * the converters directly and pin down two rules: text without a usable number returns false and
 * leaves the output as it was, while a number that is too large still succeeds and is clamped,
 * wrapped or turned into infinity, depending on the type. The node tests build small PFileNode
 * trees in a fixture, which also collects parser reports in a global list so that a test can check
 * whether bad input was reported.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "engine/shared/position/TextConvert.h"

namespace {

struct IntCase {
    const char* text;
    bool ok;
    std::int64_t expected;
};

TEST(TextConvert, int32ShouldTakeBaseFromThePrefixAndRefuseTextWithoutDigits)
{
    // The prefix sets the base, so 017 is octal: 8 + 7 = 15. Trailing characters are ignored and
    // values out of range stop at the int32 limits. The minimum is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const IntCase cases[] = {
        {"0x1F", true, 31},
        {"017", true, 15},
        {"  -42xyz", true, -42},
        {"abc", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"99999999999", true, 2147483647},
        {"-99999999999", true, -2147483647 - 1},
    };
    for (const IntCase& c : cases) {
        std::int32_t v = 1234;
        EXPECT_EQ(TextToInt32(c.text, v), c.ok) << c.text;
        // On failure the start value 1234 must survive; the 0 in the failing rows is not compared.
        EXPECT_EQ(v, c.ok ? c.expected : 1234) << c.text;
    }
}

TEST(TextConvert, narrowConvertersShouldKeepTheLowBits)
{
    std::uint8_t u8 = 0;
    EXPECT_TRUE(TextToUInt8("300", u8));
    EXPECT_EQ(u8, 44);
    std::int8_t i8 = 0;
    // 200 - 256 = -56: the low 8 bits are kept and read as signed.
    EXPECT_TRUE(TextToInt8("200", i8));
    EXPECT_EQ(i8, -56);
    std::int16_t i16 = 0;
    EXPECT_TRUE(TextToInt16("0x18000", i16));
    EXPECT_EQ(i16, -32768);
    std::uint16_t u16 = 0;
    EXPECT_TRUE(TextToUInt16("65537", u16));
    EXPECT_EQ(u16, 1);
    std::uint32_t u32 = 0;
    // The full unsigned range must pass; stopping at the int32 maximum, as TextToInt32 does, would
    // give 0x7FFFFFFF.
    EXPECT_TRUE(TextToUInt32("0xFFFFFFFF", u32));
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    EXPECT_FALSE(TextToUInt32("x1", u32));
    EXPECT_EQ(u32, 0xFFFFFFFFu);
}

TEST(TextConvert, floatShouldOverflowToInfinityAndReadDotsInAnyLocale)
{
    float f = 0.0f;
    // 1e40 is above the largest float, about 3.4e38, and the call still reports success.
    EXPECT_TRUE(TextToFloat("1e40", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(TextToFloat("2.5 trailing", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_FALSE(TextToFloat("abc", f));
    EXPECT_EQ(f, 2.5f);
    double d = 0.0;
    EXPECT_TRUE(TextToDouble("-0.125", d));
    EXPECT_EQ(d, -0.125);
    EXPECT_FALSE(TextToDouble(nullptr, d));
}

TEST(TextConvert, vec3ShouldNeedThreeNumbers)
{
    Vec3 v(9.0f, 9.0f, 9.0f);
    // Two numbers are parsed before the third is missing, yet none of them may reach v.
    EXPECT_FALSE(TextToVec3("1 2", v));
    EXPECT_EQ(v, Vec3(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(TextToVec3("1 2 3 4", v));
    EXPECT_EQ(v, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(TextToVec3("1,2,3", v)); // sscanf stops at the comma
}

TEST(TextConvert, fourFloatsShouldFillGreyAndMissingAlpha)
{
    struct Case {
        const char* text;
        bool ok;
        float expected[4];
    };
    // One number is grey and three are a colour, both with alpha 1. Two numbers fit neither form
    // and are refused, leaving the 7s in place.
    const Case cases[] = {
        {"0.5", true, {0.5f, 0.5f, 0.5f, 1.0f}},     {"1 0 0", true, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"1 2 3 4", true, {1.0f, 2.0f, 3.0f, 4.0f}}, {"1 2", false, {7.0f, 7.0f, 7.0f, 7.0f}},
        {"", false, {7.0f, 7.0f, 7.0f, 7.0f}},
    };
    for (const Case& c : cases) {
        float out[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        EXPECT_EQ(TextToFourFloats(c.text, out), c.ok) << c.text;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << c.text;
    }
}

TEST(TextConvert, refStringConversionsShouldParseTheWholeText)
{
    EXPECT_EQ(RefStringToInt(RefString("0x10")), 16);
    EXPECT_EQ(RefStringToDouble(RefString("1.5")), 1.5);
    // These functions return the value itself, so a caller cannot tell unreadable text from a real
    // 0.
    EXPECT_EQ(RefStringToInt(RefString("junk")), 0);
}

// Global because the report sink is a plain function that cannot carry the fixture. SetUp clears
// it, or reports from an earlier test would still be there.
std::vector<std::string> g_reports;
void CaptureReportText(const PFileReport& report)
{
    g_reports.emplace_back(report.text.CStr());
}

class TextConvertNodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        SetPFileReportSink(&CaptureReportText);
        m_node = PFileNode::Create();
    }
    void TearDown() override
    {
        m_node->Release();
        SetPFileReportSink(nullptr);
    }
    // Adds a child whose text is the name and whose own children hold the values, one each. This
    // is the shape that ReadVec3List expects of an item.
    PFileNode* AddItem(const char* name, std::initializer_list<const char*> values)
    {
        PFileNode* child = m_node->CreateChild();
        child->SetText(RefString(name));
        for (const char* v : values)
            child->CreateChild()->SetText(RefString(v));
        return child;
    }
    PFileNode* m_node = nullptr;
};

TEST_F(TextConvertNodes, shortTextShouldStayInsideTheNodeUpToFifteenCharacters)
{
    SetShortText(m_node, "123456789012345");
    EXPECT_EQ(m_node->GetKind(), kPFileShortText);
    SetShortText(m_node, "1234567890123456");
    EXPECT_EQ(m_node->GetKind(), kPFileText);
    // The optional length cuts the source, so only "abc" of "abcdef" is stored.
    SetShortText(m_node, "abcdef", 3);
    RefString text;
    ASSERT_TRUE(GetValueAsText(m_node, text));
    EXPECT_STREQ(text.CStr(), "abc");
}

TEST_F(TextConvertNodes, aFloatValueShouldBecomeTextOnce)
{
    m_node->EmplaceValue<FloatValue>(2.5f);
    RefString text;
    ASSERT_TRUE(GetValueAsText(m_node, text));
    // Reading the value as text changes the node itself: it now holds text instead of the float.
    EXPECT_EQ(m_node->GetKind(), kPFileText);
    EXPECT_FALSE(GetValueAsText(nullptr, text));
    PFileNode* child = AddStringChild(m_node, RefString("hello"));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(GetValueAsText(child, text));
    EXPECT_STREQ(text.CStr(), "hello");
}

TEST_F(TextConvertNodes, vectorListShouldSkipOtherChildrenAndReportBadItems)
{
    AddItem("item", {"1", "2", "3"});
    AddItem("comment", {"x"});
    AddItem("ITEM", {"4"});
    AddItem("item", {"bad", "2", "3"});
    Buffer<Vec3> list;
    // The list starts with four entries, more than the three items below, to show that reading
    // replaces the old content and also shrinks the list.
    list.Add(Vec3(9.0f, 9.0f, 9.0f));
    list.Add(Vec3(9.0f, 9.0f, 9.0f));
    list.Add(Vec3(9.0f, 9.0f, 9.0f));
    list.Add(Vec3(9.0f, 9.0f, 9.0f));
    ASSERT_TRUE(ReadVec3List(list, m_node));
    // "ITEM" matches regardless of case, "comment" is skipped, and the unreadable item still takes
    // a slot, which makes three. It does not make the whole read fail.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0], Vec3(1.0f, 2.0f, 3.0f));
    // A lone number fills all three components.
    EXPECT_EQ(list[1], Vec3(4.0f, 4.0f, 4.0f));
    ASSERT_FALSE(g_reports.empty());
    EXPECT_NE(g_reports.back().find("Error parsing element."), std::string::npos);
    EXPECT_FALSE(ReadVec3List(list, nullptr));
}

TEST_F(TextConvertNodes, writtenVectorListShouldReadBack)
{
    Buffer<Vec3> list;
    list.Add(Vec3(1.0f, 2.0f, 3.0f));
    // Equal components matter here, since one number can also stand for three; either way the
    // vector must read back the same.
    list.Add(Vec3(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(WriteVec3List(list, m_node));
    ASSERT_EQ(m_node->GetChildCount(), 2u);
    EXPECT_TRUE(m_node->GetChild(0)->IsNamed("item"));
    Buffer<Vec3> back;
    ASSERT_TRUE(ReadVec3List(back, m_node));
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(back[0], list[0]);
    EXPECT_EQ(back[1], list[1]);
    EXPECT_TRUE(g_reports.empty());
}

} // namespace
