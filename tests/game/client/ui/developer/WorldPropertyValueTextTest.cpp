// Typed prompt answers of the world-property rows: only a whole number inside the property
// type's range becomes a value, and the value goes out in the set-world-property request.
#include "game/client/ui/developer/WorldPropertyValueText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../eventmsg/EventMessageTestSupport.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/GameLevelMessages.h"

namespace world_property_value_text_test {

using namespace eventmsgtest;

struct IntCase {
    const char16_t* text;
    std::optional<std::int32_t> expected;
};

// A leading zero means octal, so "020" is 2 * 8 + 0 = 16, and blanks around a number are allowed
// while trailing letters are not. The lowest value is written as -2147483647 - 1 because
// 2147483648 is no 32-bit int literal, and negating it would give a wider type.
const IntCase kIntCases[] = {
    {u"16", 16},
    {u"0x10", 16},
    {u"  0x10  ", 16},
    {u"020", 16},
    {u"-7", -7},
    {u"2147483647", 2147483647},
    {u"-2147483648", -2147483647 - 1},
    {u"abc", std::nullopt},
    {u"12abc", std::nullopt},
    {u"4294967296", std::nullopt},
    {u"2147483648", std::nullopt},
    {u"", std::nullopt},
    {u"   ", std::nullopt},
    {u"1.5", std::nullopt},
    {u"0x", std::nullopt},
};

TEST(WorldPropertyValueText, integersAreWholeNumbersInsideTheSigned32BitRange)
{
    for (const IntCase& c : kIntCases) {
        // The trace carries the length of the text, not the text itself, so a failure under 3 may
        // come from "020", "abc" or "1.5".
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(c.expected, worldpropvalue::ParseInt(c.text));
    }
}

struct FloatCase {
    const char16_t* text;
    std::optional<float> expected;
};

// The overflow rows differ in kind: 1e39 still fits a double but passes the float maximum of about
// 3.4e38, while 1e400 is too large for a double as well. Both must be refused rather than turn
// into infinity.
const FloatCase kFloatCases[] = {
    {u"1.5", 1.5f},
    {u" -0.25 ", -0.25f},
    {u"3", 3.0f},
    {u"1e3", 1000.0f},
    {u"abc", std::nullopt},
    {u"1.5x", std::nullopt},
    {u"1e39", std::nullopt},
    {u"-1e39", std::nullopt},
    {u"1e400", std::nullopt},
    {u"", std::nullopt},
};

TEST(WorldPropertyValueText, floatsAreWholeFiniteNumbersThatFitAFloat)
{
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(c.expected, worldpropvalue::ParseFloat(c.text));
    }
}

TEST(WorldPropertyValueText, anEmbeddedNulIsRefusedRatherThanCut)
{
    // The length 5 is passed because a constructor given only the pointer would stop at the NUL
    // and leave "12", which is a valid number.
    const std::u16string text(u"12\0" u"99", 5);
    EXPECT_EQ(std::nullopt, worldpropvalue::ParseInt(text));
    EXPECT_EQ(std::nullopt, worldpropvalue::ParseFloat(text));
}

class WorldPropertyApply : public ::testing::Test {
protected:
    proptest::PropertyTestWorld world;
};

TEST_F(WorldPropertyApply, storesByTheValueTypeAndLeavesTheValueAsItWasOnARefusal)
{
    PropertyValue count = proptest::IntValue(proptest::kCount, 5);
    // Starting from 5 shows that a refusal writes nothing: a parser that stored the leading 12
    // before meeting the letters would fail the check below.
    EXPECT_FALSE(worldpropvalue::ApplyText(count, u"12abc"));
    std::int32_t n = 0;
    ASSERT_TRUE(count.GetInt(n));
    EXPECT_EQ(5, n);
    EXPECT_TRUE(worldpropvalue::ApplyText(count, u"0x10"));
    ASSERT_TRUE(count.GetInt(n));
    EXPECT_EQ(16, n);

    PropertyValue speed(proptest::kSpeed);
    EXPECT_FALSE(worldpropvalue::ApplyText(speed, u"abc"));
    EXPECT_TRUE(worldpropvalue::ApplyText(speed, u"2.5"));
    float f = 0;
    ASSERT_TRUE(speed.GetFloat(f));
    EXPECT_EQ(2.5f, f);

    PropertyValue name(proptest::kName);
    // The same "12abc" tail that an integer refuses is stored whole here, since a text value takes
    // the answer as it stands.
    EXPECT_TRUE(worldpropvalue::ApplyText(name, u"Kel 12abc"));
    RefWString text;
    ASSERT_TRUE(name.GetText(text));
    EXPECT_EQ(std::u16string(u"Kel 12abc"), std::u16string(text.CStr()));
    // Empty text is refused even for a text property, so an empty answer cannot clear a name.
    EXPECT_FALSE(worldpropvalue::ApplyText(name, u""));

    PropertyValue visible(proptest::kVisible);
    // A Bool has no typed form, so even "1" is refused.
    EXPECT_FALSE(worldpropvalue::ApplyText(visible, u"1"));
}

TEST_F(WorldPropertyApply, aParsedAnswerGoesOutAsTheSetWorldPropertyRequest)
{
    SinkScope scope;
    ClientNetService service(false);
    ASSERT_TRUE(service.CreateConnection());
    PropertyValue count(proptest::kCount);
    ASSERT_TRUE(worldpropvalue::ApplyText(count, u"0x10"));
    // Numbers go out lowest byte first: 16 becomes 10 00 00 00 and 0x22A30001 becomes 01 00 A3 22.
    // The descriptor is the first argument of the call but the last field of the body.
    EXPECT_EQ(S_OK, SendMsg_3000001E(0x22A30001u, count));
    ASSERT_EQ(1u, scope.sink->sent.size());
    EXPECT_EQ(0x3000001Eu, scope.sink->sent[0].typeId);
    // The flags byte, the bound value (its id, then the integer), then the descriptor.
    EXPECT_EQ(HexBytes("00  02 00 00 10  10 00 00 00  01 00 A3 22"), scope.sink->sent[0].body);
}

} // namespace world_property_value_text_test
