/*
 * Feeds hand-built property bags to ParseStatFormulaBag and checks the StatFormula that comes
 * back. The fixture declares the type of each property id, then its static helpers nest values:
 * enums go into term bags, term bags into the terms array, and that array into the outer bag. One
 * test covers a complete bag, the other covers bags that go wrong at different depths. Together
 * they fix the reading order as base stat, factor, terms, with parsing ending at the first bad
 * piece and keeping what came before it.
 */
#include "game/client/ui/blocks/stats/StatFormulaBag.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"

namespace stat_formula_bag_test {

using Ids = StatFormulaBagIds;

class StatFormulaBagTest : public ::testing::Test {
protected:
    static constexpr PropertyID kBag = 0x7F000060, kTermBag = 0x7F000061, kFloatFactor = 0x7F000062;

    void SetUp() override
    {
        // The world member is constructed before SetUp runs, so these definitions are added to a
        // prepared environment, and the helpers later build values under ids whose types are
        // already declared.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {kBag, PropertyType::Struct},
                 {kTermBag, PropertyType::Struct},
                 {Ids::kBaseStat, PropertyType::Enum},
                 {Ids::kFactor, PropertyType::Int},
                 {Ids::kTerms, PropertyType::Array},
                 {Ids::kTermStat, PropertyType::Enum},
                 {Ids::kTermOperation, PropertyType::Enum}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }
    static PropertyValue Enum(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    }
    static PropertyValue Bag(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const PropertyValue& m : members) payload->SetMember(m.GetPropertyID(), m);
        return bag;
    }
    // An operand passed as nullopt is left out of the bag altogether rather than stored as zero,
    // which lets a test tell a missing member from a member with the value 0.
    static PropertyValue Term(std::optional<std::uint32_t> stat, std::optional<std::uint32_t> op)
    {
        PropertyValue bag(kTermBag);
        PropertyPayload* payload = bag.MakePayloadUnique();
        if (stat) payload->SetMember(Ids::kTermStat, Enum(Ids::kTermStat, *stat));
        if (op) payload->SetMember(Ids::kTermOperation, Enum(Ids::kTermOperation, *op));
        return bag;
    }
    static PropertyValue Terms(std::initializer_list<PropertyValue> items)
    {
        PropertyValue terms(Ids::kTerms);
        for (const PropertyValue& item : items) terms.Append(item);
        return terms;
    }

    proptest::PropertyTestWorld world;
};

TEST_F(StatFormulaBagTest, baseFactorAndTermsAreRead)
{
    PropertyValue factor(Ids::kFactor);
    factor.SetInt(3);
    const StatFormula formula = ParseStatFormulaBag(
        Bag(kBag, {Enum(Ids::kBaseStat, 4), factor, Terms({Term(5, 7), Term(6, 2), Term(9, 99)})}));
    EXPECT_TRUE(formula.hasBase);
    EXPECT_EQ(formula.baseStat, 4u);
    EXPECT_EQ(formula.factor, 3);
    ASSERT_EQ(formula.terms.size(), 3u);
    EXPECT_EQ(formula.terms[0].stat, 5u);
    EXPECT_EQ(formula.terms[0].operation, StatOperation::Add);
    EXPECT_EQ(formula.terms[1].operation, StatOperation::Divide);
    EXPECT_EQ(static_cast<std::uint32_t>(formula.terms[2].operation), 99u) << "an unknown operation is kept";
}

TEST_F(StatFormulaBagTest, badShapesGiveWhatWasReadBeforeThem)
{
    PropertyValue notABag(Ids::kBaseStat);
    notABag.SetEnum(4);
    EXPECT_FALSE(ParseStatFormulaBag(notABag).hasBase) << "a value that is no bag";
    EXPECT_FALSE(ParseStatFormulaBag(Bag(kBag, {Terms({Term(5, 7)})})).hasBase) << "no base stat";

    // A factor of another type: the base stands, the rest is not read.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(Ids::kFactor, PropertyType::Float));
    // The value is created while the id is defined as Float, and the definition returns to Int
    // before parsing. The parser therefore meets a float value under an id that is declared as
    // Int.
    PropertyValue wrongFactor(Ids::kFactor);
    wrongFactor.SetFloat(2.0f);
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(Ids::kFactor, PropertyType::Int));
    StatFormula stopped = ParseStatFormulaBag(Bag(kBag, {Enum(Ids::kBaseStat, 4), wrongFactor, Terms({Term(5, 7)})}));
    EXPECT_TRUE(stopped.hasBase);
    EXPECT_EQ(stopped.factor, 1);
    EXPECT_TRUE(stopped.terms.empty());

    // The first term is whole and is kept, the second has an operation but no stat, and the third
    // is whole but comes too late, so one term remains of three.
    const StatFormula cut =
        ParseStatFormulaBag(Bag(kBag, {Enum(Ids::kBaseStat, 4), Terms({Term(5, 8), Term(std::nullopt, 7), Term(6, 6)})}));
    EXPECT_EQ(cut.factor, 1) << "an absent factor is 1";
    ASSERT_EQ(cut.terms.size(), 1u) << "the first term lacking its stat ends the list";
    // A missing operation ends the list just as a missing stat does, so this single incomplete
    // term yields an empty list.
    EXPECT_EQ(ParseStatFormulaBag(Bag(kBag, {Enum(Ids::kBaseStat, 4), Terms({Term(5, std::nullopt)})})).terms.size(), 0u);
}

} // namespace stat_formula_bag_test
