/*
 * Checks how vectors and colours are stored as children of a PFileNode and read back. Most tests
 * write a value or add text children by hand, then read the node and compare. Failed reads must
 * leave the caller's value alone, and their messages are collected through the global report sink.
 * The fixture owns the node and installs the sink, so both have to be set up before a read and
 * dropped afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"

namespace {

std::vector<std::string> g_messages;

// The sink is a plain function without a context argument, so the messages go to a global vector
// that SetUp empties.
void CaptureMessage(const PFileReport& report)
{
    g_messages.push_back(report.text.CStr());
}

class MathNodes : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetPFileReportSink(&CaptureMessage);
        m_node = PFileNode::Create();
        // Reports quote the node's text, which is why the expected messages begin with "Near 'V'".
        m_node->SetText(RefString("V"));
    }
    void TearDown() override
    {
        m_node->Release();
        SetPFileReportSink(nullptr);
    }
    void AddChildText(const char* text) { m_node->CreateChild()->SetText(RefString(text)); }

    PFileNode* m_node = nullptr;
};

TEST_F(MathNodes, aVectorOfEqualComponentsShouldBeWrittenAsOneValue)
{
    // The third component differs by only 0.0001 and counts as equal, so a single float is stored.
    // Reading one child fills all three components, and the small difference is lost: 2.0001 comes
    // back as 2.
    ASSERT_TRUE(WriteVec3Node(m_node, Vec3(2.0f, 2.0f, 2.0001f)));
    ASSERT_EQ(m_node->GetChildCount(), 1u);
    EXPECT_EQ(m_node->GetChild(0)->GetKind(), kPFileFloat);
    Vec3 back(9.0f, 9.0f, 9.0f);
    ASSERT_TRUE(ReadVec3Node(m_node, back));
    EXPECT_EQ(back, Vec3(2.0f, 2.0f, 2.0f));
}

TEST_F(MathNodes, aVectorShouldRoundTripThroughThreeChildren)
{
    // The last component needs the full precision of a float, so the exact comparison below fails
    // if writing rounds it.
    const Vec3 value(1.0f, -2.5f, 0.123456789f);
    ASSERT_TRUE(WriteVec3Node(m_node, value));
    ASSERT_EQ(m_node->GetChildCount(), 3u);
    Vec3 back;
    ASSERT_TRUE(ReadVec3Node(m_node, back));
    EXPECT_EQ(back, value);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(MathNodes, vectorsThatCannotBeReadBackShouldNotBeWritten)
{
    // Reading refuses values that are not finite, so writing must refuse them too, and before it
    // has created a child.
    EXPECT_FALSE(WriteVec3Node(m_node, Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f)));
    EXPECT_FALSE(WriteVec3Node(m_node, Vec3(0.0f, std::numeric_limits<float>::infinity(), 0.0f)));
    EXPECT_EQ(m_node->GetChildCount(), 0u);
}

TEST_F(MathNodes, vectorReadsShouldReportWhatIsWrong)
{
    const Vec3 untouched(7.0f, 8.0f, 9.0f);
    Vec3 value = untouched;
    AddChildText("1");
    AddChildText("2");
    // Two children are neither one shared value nor a full vector. Adding "x" makes the count
    // right but the third child unreadable, which gives the second message.
    EXPECT_FALSE(ReadVec3Node(m_node, value));
    AddChildText("x");
    EXPECT_FALSE(ReadVec3Node(m_node, value));
    m_node->GetChild(2)->SetText(RefString("inf"));
    EXPECT_FALSE(ReadVec3Node(m_node, value)); // fails without a message
    EXPECT_EQ(value, untouched);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"Near 'V': Invalid number of components in vector",
                                                    "Near 'V': Invalid vector"}));
}

TEST_F(MathNodes, aColourShouldRoundTripThroughFourFloats)
{
    const Color color(1.0f, 0.5f, 0.25f, 0.75f);
    ASSERT_TRUE(WriteColorNode(m_node, color));
    ASSERT_EQ(m_node->GetChildCount(), 4u);
    Color back;
    // The two flags say whether alpha is expected and whether the components are integers.
    ASSERT_TRUE(ReadColorNode(m_node, back, true, false));
    EXPECT_EQ(back, color);
}

TEST_F(MathNodes, aColourFieldShouldRoundTripItsFourFloats)
{
    const float rgba[4] = {1.0f, 0.5f, 0.25f, 0.75f};
    ASSERT_TRUE(WriteColorNodeField(nullptr, rgba, m_node));
    ASSERT_EQ(m_node->GetChildCount(), 4u);
    float back[4] = {};
    ASSERT_TRUE(ReadColorNodeField(nullptr, back, m_node, nullptr, nullptr));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], rgba[i]);
    EXPECT_FALSE(WriteColorNodeField(nullptr, rgba, nullptr));
}

TEST_F(MathNodes, aColourWithoutAlphaShouldGetAlphaOne)
{
    AddChildText("0.5");
    AddChildText("0");
    AddChildText("1");
    Color back;
    // Without alpha exactly three children are expected, and the missing component becomes 1.
    ASSERT_TRUE(ReadColorNode(m_node, back, false, false));
    EXPECT_EQ(back, Color(0.5f, 0.0f, 1.0f, 1.0f));
}

TEST_F(MathNodes, integerColoursShouldBeDividedBy255)
{
    AddChildText("255");
    // Integer components may be written in hexadecimal: 0x80 is 128, which reads as 128 / 255,
    // about 0.502.
    AddChildText("0x80");
    AddChildText("0");
    Color back;
    ASSERT_TRUE(ReadColorNode(m_node, back, false, true));
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 128.0f / 255.0f);
    EXPECT_EQ(back.a, 1.0f);
}

struct ColourErrorCase {
    std::vector<const char*> children;
    bool withAlpha;
    bool asIntegers;
    const char* message;
};

class MathNodesColourErrors : public MathNodes, public testing::WithParamInterface<ColourErrorCase> {};

TEST_P(MathNodesColourErrors, shouldReportAndLeaveTheColourUnchanged)
{
    for (const char* text : GetParam().children)
        AddChildText(text);
    const Color untouched(0.1f, 0.2f, 0.3f, 0.4f);
    Color value = untouched;
    EXPECT_FALSE(ReadColorNode(m_node, value, GetParam().withAlpha, GetParam().asIntegers));
    EXPECT_EQ(value, untouched);
    // Comparing the whole vector also proves that a failure is reported once and not again by an
    // outer step.
    EXPECT_EQ(g_messages, (std::vector<std::string>{std::string("Near 'V': ") + GetParam().message}));
}

// The first two rows have the wrong number of children for the alpha flag. "red" is no number and
// "0.5" is no integer, so these fail in parsing. The last two rows parse, but 2 lies above 1 and
// -1 below 0, so the range check refuses them.
const ColourErrorCase kColourErrors[] = {
    {{"1", "1", "1"}, true, false, "alpha color needs 4 arguments"},
    {{"1", "1", "1", "1"}, false, false, "non-alpha color needs 3 arguments"},
    {{"1", "red", "1"}, false, false, "read failed for color"},
    {{"1", "0.5", "1"}, false, true, "reading as integers failed for color"},
    {{"1", "2", "0"}, false, false, "Not a valid color"},
    {{"-1", "0", "0"}, false, true, "Not a valid color"},
};

INSTANTIATE_TEST_SUITE_P(Reads, MathNodesColourErrors, testing::ValuesIn(kColourErrors));

} // namespace
