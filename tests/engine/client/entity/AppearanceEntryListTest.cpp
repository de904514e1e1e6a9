/*
 * Checks how a list of appearance entries and a tint are built from three optional property
 * values: two arrays of nested elements and a colour. ReadAppearanceElement reports which members
 * an element has, and AppearanceEntryList::Build applies its own stricter rule to decide which
 * elements become entries. The first two tests need no property definitions. The rest use a
 * fixture that fills a synthetic property table before any value is made, because the values are
 * created by property id. The tests read the public entries and tint directly after each Build.
 */
#include "engine/client/entity/AppearanceEntryList.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Each of the three arguments may be null. The tint then keeps its white default instead of
// becoming black or transparent.
TEST(AppearanceEntryList, withoutPropertiesThereAreNoEntriesAndTheTintIsWhite)
{
    AppearanceEntryList list;
    list.Build(nullptr, nullptr, nullptr);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.tint.r, 1.0f);
    EXPECT_EQ(list.tint.a, 1.0f);
}

TEST(AppearanceEntryList, anElementThatIsNoNestedCollectionIsRefused)
{
    AppearanceElement element;
    // Set beforehand so that the test can tell a reader that clears its output from one that
    // merely returns false.
    element.hasDataID = true;
    EXPECT_FALSE(ReadAppearanceElement(PropertyValue(), element));
    EXPECT_FALSE(element.hasDataID) << "nothing of a refused element is kept";
    AppearanceEntryList list;
    const PropertyValue notAList;
    // An empty value takes the same path as a missing one: it is passed over without an error.
    list.Build(&notAList, &notAList, &notAList);
    EXPECT_TRUE(list.entries.empty());
}

constexpr PropertyID kAppearanceEntryElement = 0x70000001; // a nested collection holding the members below
// The case labels further down use these raw numbers: 164 for the data id, 10 for the value and
// 649 for the weight.
constexpr PropertyID kDataID = 164;
constexpr PropertyID kValue = 10;
constexpr PropertyID kWeight = 649;
constexpr PropertyID kFirstExtra = 2840;
constexpr PropertyID kSecondExtra = 2841;
constexpr PropertyID kEntries = 1731;
constexpr PropertyID kMoreEntries = 1359;
constexpr PropertyID kTint = 579;
constexpr PropertyID kNotAnArray = 0x10000002; // the synthetic table's Int

// An empty optional leaves the member out of the element altogether, which is different from a
// member that is present with the value zero. The tests depend on that difference.
struct Members {
    std::optional<std::uint32_t> dataID;
    std::optional<std::uint32_t> value;
    std::optional<float> weight;
    std::optional<std::uint32_t> firstExtra;
};

// Defines the nested element, its five members, the two arrays and the tint in the property table
// that the helpers below build their values from.
class AppearanceEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        PropertyDefinition* element = proptest::MakeDefinition(kAppearanceEntryElement, PropertyType::Struct);
        // The struct definition lists its members by id only; the type of each one comes from its
        // own definition below.
        for (PropertyID id : {kDataID, kValue, kWeight, kFirstExtra, kSecondExtra})
            element->memberList.Add(id);
        table->AddDefinition(element);
        table->AddDefinition(proptest::MakeDefinition(kDataID, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kValue, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kWeight, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(kFirstExtra, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kSecondExtra, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(kEntries, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kMoreEntries, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kTint, PropertyType::Color));
    }

    // Builds one nested element with just the members that are given. The results of the setters
    // are gathered in one flag, and EXPECT is used since ASSERT cannot stand in a function that
    // returns a value.
    static PropertyValue Element(const Members& m)
    {
        PropertyValue element(kAppearanceEntryElement);
        bool set = true;
        if (m.dataID) set &= PropertyValueNested::SetObjectUInt(element, kDataID, *m.dataID);
        if (m.value) set &= PropertyValueNested::SetObjectEnum(element, kValue, *m.value);
        if (m.weight) set &= PropertyValueNested::SetObjectFloat(element, kWeight, *m.weight);
        if (m.firstExtra) set &= PropertyValueNested::SetObjectUInt(element, kFirstExtra, *m.firstExtra);
        EXPECT_TRUE(set);
        return element;
    }
    // Appends the elements in the given order, which the entry order test relies on.
    static PropertyValue List(PropertyID id, std::initializer_list<Members> elements)
    {
        PropertyValue list(id);
        for (const Members& m : elements)
            EXPECT_TRUE(list.Append(Element(m)));
        return list;
    }

    // As a member it is constructed before SetUp runs, so the property table is already there when
    // the definitions are added.
    proptest::PropertyTestWorld world;
};

TEST_F(AppearanceEntries, theReaderReturnsTheMembersAsFound)
{
    AppearanceElement read;
    // The second extra member is never set by the helper, so it must be reported as absent.
    ASSERT_TRUE(ReadAppearanceElement(Element({0x10000005u, 3u, 0.5f, 77u}), read));
    EXPECT_TRUE(read.hasDataID);
    EXPECT_EQ(read.dataID, 0x10000005u);
    EXPECT_TRUE(read.hasValue);
    EXPECT_EQ(read.value, 3u);
    EXPECT_TRUE(read.hasWeight);
    EXPECT_EQ(read.weight, 0.5f);
    EXPECT_TRUE(read.hasFirstExtra);
    EXPECT_EQ(read.firstExtra, 77u);
    EXPECT_FALSE(read.hasSecondExtra);
    // Another consumer's rule (164 and 10 non-zero) reads the same members: a zero value is found.
    ASSERT_TRUE(ReadAppearanceElement(Element({0x10000005u, 0u, std::nullopt, std::nullopt}), read));
    EXPECT_TRUE(read.hasValue);
    EXPECT_EQ(read.value, 0u);
    EXPECT_FALSE(read.hasWeight);
}

struct SkipCase {
    const char* what;
    Members members;
    bool kept;
};

// The reader accepts a zero value, but the list does not. Each refused case breaks exactly one
// condition, so a failure points to the rule that changed.
TEST_F(AppearanceEntries, thisListKeepsOnlyElementsWithADataIdANonZeroValueAndAWeight)
{
    const SkipCase cases[] = {
        {"complete", {0x10000005u, 3u, 0.25f, std::nullopt}, true},
        {"no 164", {std::nullopt, 3u, 0.25f, std::nullopt}, false},
        {"164 invalid", {InvalidDID, 3u, 0.25f, std::nullopt}, false},
        {"no 10", {0x10000005u, std::nullopt, 0.25f, std::nullopt}, false},
        {"10 zero", {0x10000005u, 0u, 0.25f, std::nullopt}, false},
        {"no 649", {0x10000005u, 3u, std::nullopt, std::nullopt}, false},
    };
    for (const SkipCase& c : cases) {
        // With a single element in the array, the entry count is 1 if it was kept and 0 if it was
        // skipped.
        const PropertyValue entries = List(kEntries, {c.members});
        AppearanceEntryList list;
        list.Build(&entries, nullptr, nullptr);
        EXPECT_EQ(list.entries.size(), c.kept ? 1u : 0u) << c.what;
    }
}

TEST_F(AppearanceEntries, theSecondListFollowsTheFirstOrStandsAlone)
{
    const PropertyValue first = List(kEntries, {{1u, 1u, 0.1f, std::nullopt}, {2u, 2u, 0.2f, std::nullopt}});
    const PropertyValue second = List(kMoreEntries, {{3u, 3u, 0.3f, std::nullopt}});
    AppearanceEntryList both;
    both.Build(&first, &second, nullptr);
    ASSERT_EQ(both.entries.size(), 3u);
    // The ids and values run from 1 to 3 across both arrays, so entry i must hold i + 1. This
    // fails if the second array were placed first or an entry were lost.
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(both.entries[i].appearanceDataID, i + 1);
        EXPECT_EQ(both.entries[i].enumValue, i + 1);
    }
    EXPECT_FLOAT_EQ(both.entries[2].weight, 0.3f);

    AppearanceEntryList alone;
    alone.Build(nullptr, &second, nullptr);
    ASSERT_EQ(alone.entries.size(), 1u);
    EXPECT_EQ(alone.entries[0].appearanceDataID, 3u);

    // The second list joins only when both are arrays.
    PropertyValue notAnArray(kNotAnArray);
    AppearanceEntryList firstNotArray;
    firstNotArray.Build(&notAnArray, &second, nullptr);
    EXPECT_TRUE(firstNotArray.entries.empty());
}

// The tint is independent of the entries, so both lists are null here. Green is checked because
// 0.25 cannot be mistaken for the default 1.
TEST_F(AppearanceEntries, aColourTintIsTakenAndAnyOtherTypeLeavesWhite)
{
    PropertyValue tint(kTint);
    ASSERT_TRUE(tint.SetVector4(Color{0.5f, 0.25f, 0.125f, 1.0f}));
    AppearanceEntryList list;
    list.Build(nullptr, nullptr, &tint);
    EXPECT_EQ(list.tint.g, 0.25f);
    PropertyValue notColour(kNotAnArray);
    // A new list is needed, since the first one already carries the tint.
    AppearanceEntryList white;
    white.Build(nullptr, nullptr, &notColour);
    EXPECT_EQ(white.tint.g, 1.0f);
}

} // namespace
