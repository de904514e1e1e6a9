// Creatable descriptions of a placement list: the creation-mode test, the walks through the
// collector, and the properties a cell declares.
#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/EnvCell.h"

namespace entity_desc_creatable_test {

// Fixture that makes descriptions with a chosen list of creation modes. The list is property 1230,
// an array whose elements are kMode properties.
class CreatableTest : public ::testing::Test {
protected:
    // InitForProperty(1230) in WithModes relies on this definition to know that the value is an
    // array.
    void SetUp() override { MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(1230, PropertyType::Array)); }
    // An empty list still stores the array property, which differs from a description with no
    // properties of its own. extraWord is set separately because it affects how mode 1 matches.
    EntityDesc WithModes(std::initializer_list<std::uint32_t> modes, std::uint32_t extraWord = 0)
    {
        PropertyValue list;
        list.InitForProperty(1230);
        for (std::uint32_t mode : modes) {
            PropertyValue element;
            element.InitForProperty(proptest::kMode);
            element.SetInlineWord(mode);
            list.Append(element);
        }
        PropertyCollection own;
        own.Set(list);
        EntityDesc desc(0, 0x1F000001);
        desc.SetOwnProperties(own);
        desc.extraWord = extraWord;
        return desc;
    }

    // Members are constructed before SetUp runs, so this world is in place when SetUp adds its
    // definition.
    proptest::PropertyTestWorld properties;
};

TEST_F(CreatableTest, creationModesMatchByElement)
{
    // A description without a mode list matches, and so does one whose list is empty.
    EXPECT_TRUE(EntityDescMatchesMode(3, EntityDesc()));
    EXPECT_TRUE(EntityDescMatchesMode(3, WithModes({})));
    EXPECT_TRUE(EntityDescMatchesMode(3, WithModes({3})));
    EXPECT_FALSE(EntityDescMatchesMode(4, WithModes({3})));
    // Asking for mode 4 is also met by an element 2, and by an element 1 as long as extraWord is
    // zero. With extraWord 7 the element 1 no longer stands in for 4, but it still matches mode 1
    // itself.
    EXPECT_TRUE(EntityDescMatchesMode(4, WithModes({2})));
    EXPECT_TRUE(EntityDescMatchesMode(4, WithModes({1})));
    EXPECT_FALSE(EntityDescMatchesMode(4, WithModes({1}, 7)));
    EXPECT_TRUE(EntityDescMatchesMode(1, WithModes({1}, 7)));
}

// Collector that refuses type 99, drops the type equal to the filter and records the types handed
// to it.
class Collector final : public CreatableDescCollector {
public:
    bool IsCreatable(const EntityDesc& desc) override { return desc.TYPE != 99; }
    bool PassesTypeFilter(const EntityDesc& desc, std::uint32_t filter) override { return desc.TYPE != filter; }
    bool Collect(const EntityDesc& desc, void*, const Position*, void* out) override
    {
        // The walk passes the out pointer through untyped, so callers must give the address of a
        // vector of std::uint32_t.
        static_cast<std::vector<std::uint32_t>*>(out)->push_back(desc.TYPE);
        // Returning false for type 5 lets the test see whether that answer ends the walk.
        return desc.TYPE != 5;
    }
};

TEST_F(CreatableTest, walksHandOverCreatableDescriptionsThatPassTheFilter)
{
    EntityDescSet* set = new EntityDescSet();
    for (std::uint32_t type : {1u, 99u, 5u, 7u})
        set->descs.emplace_back(type, 0x1F000001);
    std::vector<std::uint32_t> out;
    EXPECT_FALSE(set->ForEachCreatable(nullptr, 0, &out)); // no collector
    Collector collector;
    SetCreatableDescCollector(&collector);
    // Of the types 1, 99, 5 and 7, the collector refuses 99 as not creatable and the filter drops
    // 7, which leaves 1 and 5.
    EXPECT_TRUE(set->ForEachCreatable(nullptr, 7, &out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{1, 5}));
    out.clear();
    // The first description now has mode 4 only and drops out of the next walk. Type 7 is still
    // collected after 5, so a false from Collect does not stop the walk.
    set->descs[0] = WithModes({4});
    EXPECT_TRUE(set->ForEachCreatableAt(nullptr, Position(), 0, 3, &out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{5, 7}));
    // The collector is a local object behind a global pointer, so the pointer is cleared before
    // the object goes out of scope.
    SetCreatableDescCollector(nullptr);
    set->Release();
}

TEST_F(CreatableTest, cellsDeclareTheWorldPropertiesAndTheirOwn)
{
    // Changing sourceKind is what brings kSpeed into the declared set; kCount is left as it was
    // and must stay out.
    MasterProperty::Get()->FindDefinition(proptest::kSpeed)->sourceKind = 3;
    PropertyIDSet ids;
    ASSERT_TRUE(EnvCell::DeclareProperties(ids));
    EXPECT_TRUE(ids.Contains(proptest::kSpeed));
    EXPECT_FALSE(ids.Contains(proptest::kCount));
    // These ids must be present besides the one that the changed definition brings in.
    for (PropertyID id : {671u, 744u, 1359u, 102u, 1217u, 432u})
        EXPECT_TRUE(ids.Contains(id));
}

} // namespace entity_desc_creatable_test
