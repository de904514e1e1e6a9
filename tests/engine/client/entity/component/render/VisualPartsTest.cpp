// Visual parts from the appearance lists 1731 and 1359: merging, skipping, conditions.
#include <gtest/gtest.h>

#include <optional>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr PropertyID kPartElement = 0x70000002;
constexpr PropertyID kPart = 164, kData = 10, kPartWeight = 649, kAlternative = 2840, kCondition = 2841;
constexpr PropertyID kParts = 1731, kMoreParts = 1359;
constexpr PropertyID kVisualNotAnArray = 0x10000002; // the synthetic table's Int

// An empty optional leaves the member out of the element altogether, which is a different input
// from a member that is present with the value 0.
struct VisualMembers {
    std::optional<std::uint32_t> part, data;
    std::optional<float> weight;
    std::optional<std::uint32_t> alternative, condition;
};

// Registers the struct, its five members and both list properties before each test, because List
// creates its values from the bare property ids. The world member is constructed before SetUp
// runs, so the master table can be fetched there.
class VisualPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // table.
        ASSERT_NE(table, nullptr);
        PropertyDefinition* element = proptest::MakeDefinition(kPartElement, PropertyType::Struct);
        // The struct definition names the members an element may carry. A new member needs an
        // entry here and a definition of its own below.
        for (PropertyID id : {kPart, kData, kPartWeight, kAlternative, kCondition})
            element->memberList.Add(id);
        table->AddDefinition(element);
        table->AddDefinition(proptest::MakeDefinition(kPart, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kData, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kPartWeight, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(kAlternative, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kCondition, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kParts, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kMoreParts, PropertyType::Array));
    }
    // Builds an array value whose elements keep the order of the initializer list. Members are
    // written only where the optional is filled.
    static PropertyValue List(PropertyID id, std::initializer_list<VisualMembers> elements)
    {
        PropertyValue list(id);
        for (const VisualMembers& m : elements) {
            PropertyValue element(kPartElement);
            if (m.part) PropertyValueNested::SetObjectUInt(element, kPart, *m.part);
            if (m.data) PropertyValueNested::SetObjectEnum(element, kData, *m.data);
            if (m.weight) PropertyValueNested::SetObjectFloat(element, kPartWeight, *m.weight);
            if (m.alternative) PropertyValueNested::SetObjectUInt(element, kAlternative, *m.alternative);
            if (m.condition) PropertyValueNested::SetObjectEnum(element, kCondition, *m.condition);
            EXPECT_TRUE(list.Append(element));
        }
        return list;
    }

    proptest::PropertyTestWorld world;
};

TEST_F(VisualPartsTest, theFirstListsPartsComeFirstAndIncompleteElementsAreSkipped)
{
    // Of these five elements the first two count. The third has part 0, the fourth has data 0 and
    // the fifth has no weight, and each of these alone is enough to skip an element.
    const PropertyValue first = List(kParts, {{0x78000001u, 2u, 0.5f, {}, {}},
                                              {0x78000002u, 3u, 1.0f, {}, {}},
                                              {0u, 3u, 1.0f, {}, {}},
                                              {0x78000009u, 0u, 1.0f, {}, {}},
                                              {0x78000009u, 4u, {}, {}, {}}});
    const PropertyValue second = List(kMoreParts, {{0x78000003u, 5u, 0.25f, {}, {}}});
    std::vector<AppearanceChange> parts;
    std::set<PropertyID> conditions;
    // The condition callback is empty here. That works because none of the elements carries a
    // condition.
    ASSERT_EQ(S_OK, RenderComponent::CollectVisualParts(&first, &second, {}, parts, conditions));
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(0x78000001u, parts[0].appearance);
    EXPECT_EQ(2u, parts[0].key);
    EXPECT_FLOAT_EQ(0.5f, parts[0].value);
    EXPECT_EQ(0x78000002u, parts[1].appearance);
    // The second list's only part comes after both parts of the first list, so the result is
    // 0x78000001, 0x78000002, 0x78000003.
    EXPECT_EQ(0x78000003u, parts[2].appearance);
    EXPECT_TRUE(conditions.empty());

    // Only one list: it stands alone; neither: nothing.
    parts.clear();
    // The vector is cleared before each further call, so the size checked afterwards belongs to
    // that call alone.
    ASSERT_EQ(S_OK, RenderComponent::CollectVisualParts(nullptr, &second, {}, parts, conditions));
    EXPECT_EQ(1u, parts.size());
    parts.clear();
    EXPECT_EQ(S_OK, RenderComponent::CollectVisualParts(nullptr, nullptr, {}, parts, conditions));
    EXPECT_TRUE(parts.empty());
}

TEST_F(VisualPartsTest, aTrueConditionChoosesTheAlternativeAndIsWatched)
{
    // The first element names an alternative and condition 2222. The second names condition 3333,
    // but its alternative is 0, which counts as having none.
    const PropertyValue first =
        List(kParts, {{0x78000001u, 2u, 0.5f, 0x78000010u, 2222u}, {0x78000002u, 2u, 0.5f, 0u, 3333u}});
    std::vector<AppearanceChange> parts;
    std::set<PropertyID> conditions;
    bool on = true;
    // The flag is captured by reference, so setting it to false further down changes the answer
    // for the second call without building a new callback.
    const auto condition = [&on](PropertyID id) { return id == 2222u && on; };
    ASSERT_EQ(S_OK, RenderComponent::CollectVisualParts(&first, nullptr, condition, parts, conditions));
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(0x78000010u, parts[0].appearance);
    // Without an alternative the condition is ignored and not watched.
    EXPECT_EQ(0x78000002u, parts[1].appearance);
    // The set names the properties whose change could alter the choice. 2222 is in it and 3333 is
    // not.
    EXPECT_EQ(std::set<PropertyID>{2222u}, conditions);
    on = false;
    parts.clear();
    RenderComponent::CollectVisualParts(&first, nullptr, condition, parts, conditions);
    // With the condition false the element falls back to its own part 0x78000001 instead of
    // 0x78000010.
    EXPECT_EQ(0x78000001u, parts[0].appearance);
}

// A value that is not an array fails the whole call, whether it comes first, second or alone. A
// null list, in contrast, is simply passed over.
TEST_F(VisualPartsTest, twoListsOfWhichOneIsNoArrayFail)
{
    const PropertyValue first = List(kParts, {{0x78000001u, 2u, 0.5f, {}, {}}});
    const PropertyValue notAList = proptest::IntValue(kVisualNotAnArray, 4);
    std::vector<AppearanceChange> parts;
    std::set<PropertyID> conditions;
    EXPECT_EQ(E_FAIL, RenderComponent::CollectVisualParts(&first, &notAList, {}, parts, conditions));
    EXPECT_EQ(E_FAIL, RenderComponent::CollectVisualParts(&notAList, &first, {}, parts, conditions));
    EXPECT_EQ(E_FAIL, RenderComponent::CollectVisualParts(&notAList, nullptr, {}, parts, conditions));
    // The valid element of the other list must not have been added either, so a failed call leaves
    // no partial result.
    EXPECT_TRUE(parts.empty());
}

} // namespace
