/*
 * Checks the short texts that describe script conditions and property settings, and the order in
 * which ApplyPropertiesFirst hands a collection to its receiver. The texts take property names
 * from the master table, so the fixture adds named properties there on top of NodeWorld's, and one
 * without a name. The last case uses a small validator that records each id it is offered.
 */
#include "engine/shared/script/node/ScriptNodeTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

constexpr PropertyID kQuest = 0x7001;
constexpr PropertyID kLevel = 0x7002;
constexpr PropertyID kTargetProperty = 0x7003;
constexpr PropertyID kUnnamed = 0x7004;

class ScriptNodeTexts : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        // The base goes first: it checks that the master table exists before anything is defined
        // in it.
        NodeWorld::SetUp();
        Define(kQuest, PropertyType::Int, "Quest");
        Define(kLevel, PropertyType::Int, "Level");
        Define(kTargetProperty, PropertyType::InstanceID, "Target");
        Define(kPropertyItemCount, PropertyType::Int, "ItemCount");
        // Added directly because Define would also set a name. The property is therefore valid but
        // nameless.
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kUnnamed, PropertyType::Int));
    }
    // Copies into a std::string so that EXPECT_EQ compares characters and not pointers.
    static std::string Text(const RefString& text) { return text.CStr(); }
};

TEST_F(ScriptNodeTexts, aWhileConditionJoinsItsValuesAndNames)
{
    Buffer<PropertyValue> values;
    values.Add(proptest::IntValue(kQuest, 3));
    values.Add(proptest::IntValue(kQuest, 4));
    Buffer<PropertyID> names;
    names.Add(kLevel);
    // Values come first, then property names in brackets, all with the same joiner. Negating
    // changes both parts, "=" to "!=" and OR to AND, since differing from a list means differing
    // from each entry.
    EXPECT_EQ("[L] Quest = 3 OR 4 OR [Level]", Text(WhileConditionText(kQuest, false, values, names)));
    names.Add(kQuest);
    EXPECT_EQ("[L] Quest != 3 AND 4 AND [Level] AND [Quest]", Text(WhileConditionText(kQuest, true, values, names)));
    EXPECT_EQ("[L] Quest = ", Text(WhileConditionText(kQuest, false, {}, {})));
    // An id of 0 replaces the whole condition, even though values and names are given.
    EXPECT_EQ("[L] [Invalid Property]", Text(WhileConditionText(0, false, values, names)));

    Buffer<std::uint32_t> scripts;
    EXPECT_EQ("[Please specify script IDs]", Text(WhenRunningText(false, scripts, {})));
    Buffer<PropertyID> level;
    level.Add(kLevel);
    EXPECT_EQ("[P] [Please specify script IDs][Level]", Text(WhenRunningText(true, scripts, level)));
    scripts.Add(0x10);
    scripts.Add(0x11);
    // Each id without a name adds an empty piece, but the joiners remain: empty, OR, empty, OR,
    // [Level]. That is where the two spaces in the middle come from.
    EXPECT_EQ(" OR  OR [Level]", Text(WhenRunningText(false, scripts, level))) << "script ids without names";
}

TEST_F(ScriptNodeTexts, conditionPortsAndPropertyNodesNameWhatIsMissing)
{
    const PropertyValue five = proptest::IntValue(kPropertyItemCount, 5);
    const struct {
        std::uint32_t comparison;
        const char* text;
    } cases[] = {{2, "ItemCount >= 5"},
                 {1, "ItemCount <= 5"},
                 {6, "ItemCount > 5"},
                 {0, "ItemCount ?? 5"},
                 {7, "ItemCount ?? 5"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Text(ConditionPortText(five, 0, c.comparison))) << c.comparison;
    // When a property to compare with is given, its name takes the place of the value, and the
    // value's own property is not shown.
    EXPECT_EQ("== [Level]", Text(ConditionPortText(proptest::IntValue(kQuest, 1), kLevel, 5)));
    EXPECT_EQ("< [Invalid Property]", Text(ConditionPortText(PropertyValue(), 0, 4)));

    EXPECT_EQ("[P] Quest [Synchronized]", Text(PropertyConditionText(kQuest, true, true)));
    // A property that is defined but has no name reads the same as id 0.
    EXPECT_EQ("[Invalid Property]", Text(PropertyConditionText(kUnnamed, false, false)));
    EXPECT_EQ("[Invalid Property]", Text(PropertyConditionText(0, false, false)));

    EXPECT_EQ("Quest = 3", Text(SetPropertyText(proptest::IntValue(kQuest, 3))));
    // An instance id is shown as a fixed word, not as its number.
    EXPECT_EQ("Target = [Object]", Text(SetPropertyText(PropertyValue(kTargetProperty))));
    EXPECT_EQ("[Invalid Property]", Text(SetPropertyText(PropertyValue())));
}

// Records the order properties reach it; refuses kLevel.
class OrderedNode final : public PropertyValidator {
public:
    bool ApplyProperty(const PropertyValue& value) override
    {
        // Recorded before the answer is decided, so a refused property still counts as tried.
        order.push_back(value.GetPropertyID());
        return value.GetPropertyID() != kLevel;
    }
    std::vector<PropertyID> order;
};

TEST_F(ScriptNodeTexts, thePropertyThatDecidesHowTheRestIsReadIsAppliedFirst)
{
    PropertyCollection values;
    values.Insert(kQuest, proptest::IntValue(kQuest, 1));
    values.Insert(kLevel, proptest::IntValue(kLevel, 2));
    values.Insert(kPropertyItemCount, proptest::IntValue(kPropertyItemCount, 3));
    // The map's own order is read out, not assumed to be the order of insertion. The properties
    // after the first must keep it.
    std::vector<PropertyID> inCollectionOrder;
    for (auto it = values.GetMap().Begin(); it != values.GetMap().End(); ++it)
        inCollectionOrder.push_back(it->key);

    OrderedNode node;
    EXPECT_FALSE(ApplyPropertiesFirst(node, values, kPropertyItemCount)) << "kLevel is refused";
    ASSERT_EQ(3u, node.order.size()) << "every property is still tried";
    EXPECT_EQ(kPropertyItemCount, node.order[0]);
    std::vector<PropertyID> rest = inCollectionOrder;
    std::erase(rest, kPropertyItemCount);
    EXPECT_EQ(rest, std::vector<PropertyID>(node.order.begin() + 1, node.order.end()));

    OrderedNode absent;
    values.Remove(kLevel);
    // With kLevel removed nothing is refused any more, so the result turns true.
    EXPECT_TRUE(ApplyPropertiesFirst(absent, values, 614));
    EXPECT_EQ(2u, absent.order.size()) << "without the first property the collection's order";
}

} // namespace
