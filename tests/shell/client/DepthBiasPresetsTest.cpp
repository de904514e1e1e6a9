/*
 * Builds property lists by hand, has ReadDepthBiasPresetList read them into a table of float
 * triples, and checks which floats changed. Each test starts from a table filled with 9, a number
 * no test feeds in, so a slot that still holds 9 was not written. Values are nested from the
 * inside out: floats and an index into an entry, entries into a list, the list into a collection.
 */
#include "shell/client/DepthBiasPresets.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace depthbiastest {

constexpr PropertyID kList = 0x7F0, kEntry = 0x7F1, kIndex = 0x7F2, kConstant = 0x7F3, kThird = 0x7F4,
                     kSlope = 0x7F5, kNameIndex = 0x7F6;

class DepthBiasPresetData : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<PropertyID, PropertyType> definitions[] = {
            {kList, PropertyType::Array},  {kEntry, PropertyType::Struct}, {kIndex, PropertyType::Enum},
            {kConstant, PropertyType::Float}, {kThird, PropertyType::Float}, {kSlope, PropertyType::Float},
            {kNameIndex, PropertyType::PropertyName}};
        // Values are made from an id alone, so each id gets its type here, before a test builds
        // its first value.
        for (const auto& [id, type] : definitions) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        for (auto& preset : presets) preset = {9.0f, 9.0f, 9.0f};
    }

    static PropertyValue Float(PropertyID id, float value)
    {
        PropertyValue v(id);
        EXPECT_TRUE(v.SetFloat(value));
        return v;
    }
    // An entry whose index is an enumeration value; the values are set only where given.
    static PropertyValue Entry(std::uint32_t index, std::initializer_list<PropertyValue> values)
    {
        PropertyValue entry(kEntry);
        PropertyValue number(kIndex);
        EXPECT_TRUE(number.SetEnum(index));
        entry.MakePayloadUnique()->SetMember(kIndex, number);
        for (const PropertyValue& value : values) entry.MakePayloadUnique()->SetMember(value.GetPropertyID(), value);
        return entry;
    }
    // The assertions need a function returning void, and a failed one leaves only Read: the
    // calling test goes on with the table untouched.
    void Read(std::initializer_list<PropertyValue> entries)
    {
        PropertyValue list(kList);
        for (const PropertyValue& entry : entries) ASSERT_TRUE(list.Append(entry));
        PropertyCollection collection;
        ASSERT_TRUE(collection.Set(list));
        ReadDepthBiasPresetList(collection, presets);
    }

    // Members are constructed before SetUp runs, so the world already exists when the definitions
    // are added.
    proptest::PropertyTestWorld world;
    DepthBiasPresetTable presets{};
};

} // namespace depthbiastest
using namespace depthbiastest;

// The device keeps constant bias, slope-scaled bias, then the third value: the data lists them
// as 0x7F3, 0x7F5 and 0x7F4.
TEST_F(DepthBiasPresetData, anEntryShouldFillItsPresetInTheDevicesOrder)
{
    Read({Entry(3, {Float(kConstant, 1.5f), Float(kSlope, 2.5f), Float(kThird, 3.5f)})});
    EXPECT_EQ(presets[3], (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
    // The neighbour shows that index 3 wrote to its own preset alone.
    EXPECT_EQ(presets[2], (std::array<float, 3>{9.0f, 9.0f, 9.0f}));
}

TEST_F(DepthBiasPresetData, valuesTheDataDoesNotGiveAsFloatsShouldStayAsTheyWere)
{
    PropertyValue notAFloat(kIndex);
    ASSERT_TRUE(notAFloat.SetEnum(4));
    PropertyValue entry = Entry(5, {Float(kSlope, -1.0f)});
    // The member is filed under kConstant but holds an enumeration value, so slot 0 must keep its
    // 9. kThird is left out altogether, which covers slot 2.
    entry.MakePayloadUnique()->SetMember(kConstant, notAFloat);
    Read({entry});
    EXPECT_EQ(presets[5], (std::array<float, 3>{9.0f, -1.0f, 9.0f}));
}

TEST_F(DepthBiasPresetData, anIndexOfSixteenOrMoreShouldBeSkipped)
{
    // The entry to be skipped comes first, so index 15, the last one accepted, also shows that
    // reading goes on after a skip.
    Read({Entry(16, {Float(kConstant, 1.0f)}), Entry(15, {Float(kConstant, 2.0f)})});
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(presets[i][0], 9.0f) << i;
    EXPECT_EQ(presets[15][0], 2.0f);
}

TEST_F(DepthBiasPresetData, aCollectionWithoutTheListShouldChangeNothing)
{
    PropertyCollection empty;
    ReadDepthBiasPresetList(empty, presets);
    ReadDepthBiasPresetObjects(presets); // no database objects for the two keys in this world
    for (const auto& preset : presets) EXPECT_EQ(preset, (std::array<float, 3>{9.0f, 9.0f, 9.0f}));
}
