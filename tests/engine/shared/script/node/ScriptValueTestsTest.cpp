/*
 * Checks the rules by which script nodes compare property values: the ordered condition operators,
 * the switch match, and the choice of a switch or transition port. Small builders make one typed
 * PropertyValue each, so a test line reads as observed value, compared value and operator. The
 * operator numbers mean different things to PropertyConditionHolds and SwitchValueMatches. The
 * port tests build on the match rules: SelectSwitchValuePort looks through the ports' values and
 * names, and SelectSwitchTransitionPort weighs a from and a to value.
 */
#include "engine/shared/script/node/ScriptValueTests.h"

#include <gtest/gtest.h>

#include <map>

#include "core/container/BitSet.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace valuetests_test {

using proptest::PropertyTestWorld;

// The id can be changed to show that two integers match by value even when they belong to
// different properties.
PropertyValue Int(std::int32_t v, PropertyID id = proptest::kCount)
{
    PropertyValue out(id);
    out.SetInt(v);
    return out;
}
PropertyValue Flags(std::uint32_t bits)
{
    PropertyValue out(proptest::kFlags);
    out.SetBitfield32(bits);
    return out;
}
PropertyValue Owner(std::uint64_t id)
{
    PropertyValue out(proptest::kOwner);
    out.SetInstanceID(id);
    return out;
}
PropertyValue Visible(bool v)
{
    PropertyValue out(proptest::kVisible);
    out.SetBool(v);
    return out;
}
// Appends 0 to elements - 1. The tests compare a list with an integer by its count, so List(3)
// equals Int(3) whatever it holds.
PropertyValue List(std::int32_t elements)
{
    PropertyValue out(proptest::kList);
    for (std::int32_t i = 0; i < elements; ++i)
        out.Append(Int(i));
    return out;
}

class ValueTests : public testing::Test {
protected:
    PropertyTestWorld world;
};

TEST_F(ValueTests, conditionOperatorsCompareByValueAndArraysByCount)
{
    struct Case {
        std::int32_t observed, compared;
        std::uint32_t op;
        bool holds;
    };
    // The observed value stands on the left: 2 and 3 hold under operator 1 against 3, and 4 does
    // not. Operators 0 and 7 hold nothing even for the equal pair 3 and 3, so an unknown number
    // means false.
    const Case cases[] = {
        {2, 3, 1, true},  {3, 3, 1, true},  {4, 3, 1, false}, {3, 3, 2, true},  {2, 3, 2, false},
        {3, 3, 3, false}, {2, 3, 3, true},  {2, 3, 4, true},  {3, 3, 4, false}, {3, 3, 5, true},
        {4, 3, 6, true},  {3, 3, 6, false}, {3, 3, 0, false}, {3, 3, 7, false}, {2, 3, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.observed << " op " << c.op << " " << c.compared);
        EXPECT_EQ(c.holds, PropertyConditionHolds(Int(c.observed), Int(c.compared), c.op));
    }
    // An array against 0 under "greater than" holds exactly when it is not empty.
    EXPECT_TRUE(PropertyConditionHolds(List(2), Int(0), 6));
    EXPECT_FALSE(PropertyConditionHolds(List(0), Int(0), 6));
    // Values of different types, and unbound ones, are not ordered: nothing holds, not even !=.
    EXPECT_FALSE(PropertyConditionHolds(Int(1), Flags(1), 3));
    EXPECT_FALSE(PropertyConditionHolds(PropertyValue(), Int(1), 5));
    EXPECT_FALSE(PropertyConditionHolds(List(1), Flags(1), 5));
}

TEST_F(ValueTests, theSwitchTestFollowsItsRules)
{
    // The null test.
    EXPECT_TRUE(SwitchValueMatches(Owner(0), Visible(true), 3));
    // The boolean asks "is it null?": id 0 matches true, id 7 matches false. It is not compared
    // with the id itself.
    EXPECT_FALSE(SwitchValueMatches(Owner(0), Visible(false), 3));
    EXPECT_TRUE(SwitchValueMatches(Owner(7), Visible(false), 3));
    EXPECT_TRUE(SwitchValueMatches(Owner(7), Owner(7), 3));
    // Same number, different types: an instance id is not equal to an integer.
    EXPECT_FALSE(SwitchValueMatches(Owner(7), Int(7), 3));
    // The count test, and equal arrays.
    EXPECT_TRUE(SwitchValueMatches(List(3), Int(3), 3));
    EXPECT_FALSE(SwitchValueMatches(List(3), Int(2), 3));
    EXPECT_TRUE(SwitchValueMatches(List(3), List(3), 3));
    // Bits 0b0110 against 0b0010: all bits and any bit, not equality; against 0b1000 nothing.
    EXPECT_TRUE(SwitchValueMatches(Flags(6), Flags(2), 1));
    // 6 & 2 is 2, which is nonzero and also the whole mask, so both tests hold, while 6 and 2 are
    // not equal.
    EXPECT_TRUE(SwitchValueMatches(Flags(6), Flags(2), 2));
    EXPECT_FALSE(SwitchValueMatches(Flags(6), Flags(2), 3));
    for (const std::uint32_t op : {1u, 2u, 3u, 0u})
        EXPECT_FALSE(SwitchValueMatches(Flags(6), Flags(8), op));
    // The values are equal, yet operator 9 is none of the bit tests and matches nothing.
    EXPECT_FALSE(SwitchValueMatches(Flags(6), Flags(6), 9));
    // 64-bit masks over both halves.
    PropertyValue wide(proptest::kMask64), part(proptest::kMask64);
    wide.SetBitfield64(0x0000000100000006ull);
    // The low half of this mask is zero, so the any-bit match can come from bit 32 alone. A test
    // cut to 32 bits would miss it.
    part.SetBitfield64(0x0000000100000000ull);
    EXPECT_TRUE(SwitchValueMatches(wide, part, 1));
    EXPECT_TRUE(SwitchValueMatches(wide, part, 2));
    EXPECT_FALSE(SwitchValueMatches(wide, part, 3));
    // Bit arrays: a bit past the value's length counts as clear.
    BitSet shortBits, longBits;
    shortBits.Resize(2);
    shortBits.SetBit(1, true);
    longBits.Resize(5);
    longBits.SetBit(1, true);
    longBits.SetBit(4, true);
    PropertyValue have(proptest::kBits), want(proptest::kBits);
    have.SetBitSet(shortBits);
    want.SetBitSet(longBits);
    // Bit 4 lies beyond the two bits of the value, so "all" fails. Bit 1 is shared, so "any"
    // holds.
    EXPECT_FALSE(SwitchValueMatches(have, want, 1));
    EXPECT_TRUE(SwitchValueMatches(have, want, 2));
    EXPECT_FALSE(SwitchValueMatches(have, want, 3));
    // Other types: equal values of one type.
    EXPECT_TRUE(SwitchValueMatches(Int(4), Int(4, proptest::kHealth), 0));
    EXPECT_FALSE(SwitchValueMatches(Int(4), Visible(true), 3));
    // Two unbound values do not count as equal.
    EXPECT_FALSE(SwitchValueMatches(PropertyValue(), PropertyValue(), 3));
}

struct MapReader final : SwitchNameReader {
    std::map<PropertyID, PropertyValue> values;
    bool Read(PropertyID property, PropertyValue& out) const override
    {
        // A property without a value returns false and leaves the output as it was.
        const auto found = values.find(property);
        if (found == values.end()) return false;
        out = found->second;
        return true;
    }
};

TEST_F(ValueTests, aSwitchTakesTheFirstMatchingValuePortElseItsDefault)
{
    SwitchScriptValuePort first, second;
    first.values.Add(Int(1));
    first.values.Add(Int(5));
    second.values.Add(Int(5));
    second.names.Add(proptest::kHealth);
    ScriptPort fallback(kScriptPortFlow);
    // The default port stands between the two value ports, so the tests can tell list order from
    // the default's lower rank.
    const std::vector<ScriptPort*> ports{&second, &fallback, &first};
    MapReader reader;
    reader.values[proptest::kHealth] = Int(9, proptest::kHealth);
    // Both ports hold 5 and the earlier one in the list wins. For 1 the search goes past the
    // default to reach the last port.
    EXPECT_EQ(&second, SelectSwitchValuePort(ports, Int(5), &reader));
    EXPECT_EQ(&first, SelectSwitchValuePort(ports, Int(1), &reader));
    // No port lists 9 itself. The second port names kHealth, which the reader resolves to 9.
    EXPECT_EQ(&second, SelectSwitchValuePort(ports, Int(9), &reader));
    // A name without a value is skipped; then the default port.
    EXPECT_EQ(&fallback, SelectSwitchValuePort(ports, Int(9), nullptr));
    EXPECT_EQ(&fallback, SelectSwitchValuePort(ports, Visible(true), &reader));
    // An unbound value selects nothing, not even the default port.
    EXPECT_EQ(nullptr, SelectSwitchValuePort(ports, PropertyValue(), &reader));
    EXPECT_EQ(nullptr, SelectSwitchValuePort({&first}, Int(2), &reader));
}

TEST_F(ValueTests, transitionsPreferExactThenAnyToThenAnyFrom)
{
    SwitchScriptTransitionPort aToAny, anyToB, aToB, anyToAny;
    aToAny.valueFrom = Int(1);
    aToAny.toIsDefault = true;
    anyToB.fromIsDefault = true;
    anyToB.valueTo = Int(2);
    aToB.valueFrom = Int(1);
    aToB.valueTo = Int(2);
    anyToAny.fromIsDefault = anyToAny.toIsDefault = true;
    // The list order is against the winner here: from 1 to 2 both ports fit, and the one with the
    // exact target value is preferred.
    EXPECT_EQ(&anyToB, SelectSwitchTransitionPort({&aToAny, &anyToB}, Int(1), Int(2)));
    EXPECT_EQ(&aToB, SelectSwitchTransitionPort({&aToAny, &anyToB, &aToB}, Int(1), Int(2)));
    EXPECT_EQ(&aToAny, SelectSwitchTransitionPort({&aToAny, &anyToB, &anyToAny}, Int(1), Int(3)));
    // From 4 fits neither port that asks for 1, nor does 3 fit the target 2, so the port with both
    // defaults is left. Without it the next call returns null.
    EXPECT_EQ(&anyToAny, SelectSwitchTransitionPort({&aToAny, &anyToB, &anyToAny}, Int(4), Int(3)));
    EXPECT_EQ(nullptr, SelectSwitchTransitionPort({&aToAny, &anyToB}, Int(4), Int(3)));
}

} // namespace valuetests_test
