// The enumeration mapping table: the first element with the value maps it, anything else
// maps to 0, and a table without its object answers 0.
#include "game/client/state/data/EnumMappingTable.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr PropertyID kPair = 0x7E000101;
constexpr PropertyID kFrom = 0x10004DD1;
constexpr PropertyID kTo = 0x10004DCF;

class EnumMapping : public ::testing::Test {
protected:
    // InitForProperty takes a value's type from the installed table, so the definitions must be in
    // place before Pairs or a test builds one. Release gives up the test's own reference; the
    // table stays usable afterwards through the installation.
    void SetUp() override
    {
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> defs[] = {{kEnumMappingFirstUse, PropertyType::Array},
                                                            {kPair, PropertyType::Struct},
                                                            {kFrom, PropertyType::Enum},
                                                            {kTo, PropertyType::Enum}};
        for (const auto& [id, type] : defs)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    // Builds the table's value as it would be stored: {{1, 10}, {2, 20}} becomes an array of two
    // structs, each with a kFrom and a kTo enum. Elements keep the argument order, which the
    // first-match test depends on.
    static PropertyValue Pairs(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> pairs)
    {
        PropertyValue array;
        array.InitForProperty(kEnumMappingFirstUse);
        for (const auto& [from, to] : pairs) {
            PropertyValue pair;
            pair.InitForProperty(kPair);
            PropertyValueNested::SetObjectEnum(pair, kFrom, from);
            PropertyValueNested::SetObjectEnum(pair, kTo, to);
            array.Append(pair);
        }
        return array;
    }
};

TEST_F(EnumMapping, theFirstElementWithTheValueMapsIt)
{
    // The value 2 occurs twice, so a lookup that let later elements win would answer 30 instead of
    // 20. Neither 3 nor 0 is in the array, and both give 0.
    const PropertyValue array = Pairs({{1, 10}, {2, 20}, {2, 30}});
    struct Case {
        std::uint32_t value, mapped;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 20}, Case{3, 0}, Case{0, 0}})
        EXPECT_EQ(EnumMappingTable::MapInArray(array, c.value), c.mapped) << c.value;
}

TEST_F(EnumMapping, aValueThatIsNoArrayOrAnEmptyTableMapsToZero)
{
    // The enum holds 1, the same number that is looked up, so the 0 must come from the value not
    // being an array.
    PropertyValue notArray;
    notArray.InitForProperty(kFrom);
    notArray.SetEnum(1);
    EXPECT_EQ(EnumMappingTable::MapInArray(notArray, 1), 0u);
    EXPECT_EQ(EnumMappingTable::MapInArray(Pairs({}), 1), 0u);
    // This table was never given its object, so the full lookup path has nothing to search and
    // answers 0.
    EnumMappingTable table;
    EXPECT_EQ(table.MapValue(kEnumMappingFirstUse, 1), 0u) << "nothing loaded";
}

} // namespace
