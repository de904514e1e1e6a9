// The keyed value list, the scaled height and the class stat of an entity whose first property
// source holds the values.
#include "game/client/entity/GamePropertyServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassDefaultSource.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/entity/EntityPropertyRequests.h"

namespace {

using namespace game_properties;
using game_entity_test::ClassDefaultSource;

constexpr PropertyID kEntry = 0x10000020;  // a nested collection
constexpr PropertyID kTargetProperty = 0x10000022; // an InstanceID

// Gives each test a bare entity, without a script host, whose only property source is a
// ClassDefaultSource. Tests prepare and check stored values through source->own, and call the
// functions under test with the entity.
class GamePropertyServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        // Covers the list, its entry struct and the three fields of an entry, then the properties
        // for height, scale and class. The last two ids serve the instance id test, one of the
        // right type and one of the wrong type.
        const std::pair<PropertyID, PropertyType> defs[] = {{kKeyedListProperty, PropertyType::Array},
                                                            {kKeyedKindProperty, PropertyType::Enum},
                                                            {kKeyedKeyProperty, PropertyType::UInt32},
                                                            {kKeyedValueProperty, PropertyType::Float},
                                                            {kEntry, PropertyType::Struct},
                                                            {kHeightProperty, PropertyType::Float},
                                                            {kScaleProperty, PropertyType::Vector3},
                                                            {kClassProperty, PropertyType::Enum},
                                                            {0x10000021, PropertyType::Int},
                                                            {kTargetProperty, PropertyType::InstanceID}};
        for (const auto& [id, type] : defs)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        table->Release();
        entity = std::make_unique<WorldEntity>();
        source = new ClassDefaultSource();
        entity->AttachComponent(source);
        // The entity now holds the component; source is a plain pointer that stays valid until
        // TearDown resets the entity.
        source->Release();
    }
    void TearDown() override
    {
        // The entity and the values in its source are destroyed while the property table is still
        // installed.
        entity.reset();
        MasterProperty::ResetGlobal();
    }

    // Takes kind before key, whereas GetKeyedListValue takes key before kind: Entry(1, 5, 2.5f) is
    // read back with GetKeyedListValue(entity, 5, 1).
    static PropertyValue Entry(std::uint32_t kind, std::uint32_t key, float value)
    {
        PropertyValue entry;
        entry.InitForProperty(kEntry);
        PropertyValueNested::SetObjectEnum(entry, kKeyedKindProperty, kind);
        PropertyValueNested::SetObjectUInt(entry, kKeyedKeyProperty, key);
        PropertyValueNested::SetObjectFloat(entry, kKeyedValueProperty, value);
        return entry;
    }
    // Answers 0 both when no list is stored and when the stored value is not an array, so it
    // cannot tell a missing list from an empty one.
    std::uint32_t ListSize() const
    {
        PropertyValue list;
        std::uint32_t n = 0;
        return source->own.Get(kKeyedListProperty, list) && list.GetArraySize(n) ? n : 0;
    }

    std::unique_ptr<WorldEntity> entity;
    ClassDefaultSource* source = nullptr;
};

TEST_F(GamePropertyServices, theKeyedListReplacesMatchingEntriesOrAppends)
{
    // A lookup has no separate failure result; -1 stands for a missing list, a missing entry or an
    // unreadable value.
    EXPECT_EQ(-1.0f, GetKeyedListValue(entity.get(), 5, 1)) << "no list";
    ASSERT_TRUE(SetKeyedListEntry(entity.get(), Entry(1, 5, 2.5f)));
    EXPECT_EQ(1u, ListSize()) << "a list made for the first entry";
    EXPECT_EQ(2.5f, GetKeyedListValue(entity.get(), 5, 1));
    EXPECT_EQ(-1.0f, GetKeyedListValue(entity.get(), 5, 2)) << "another kind";
    EXPECT_EQ(-1.0f, GetKeyedListValue(entity.get(), 6, 1)) << "another key";

    // Kind and key must both match for a replacement. Kind 2 with key 5 is therefore appended
    // beside kind 1 with key 5, while the next call finds its match and the size stays at 2.
    ASSERT_TRUE(SetKeyedListEntry(entity.get(), Entry(2, 5, 4.0f)));
    EXPECT_EQ(2u, ListSize());
    ASSERT_TRUE(SetKeyedListEntry(entity.get(), Entry(1, 5, 9.0f)));
    EXPECT_EQ(2u, ListSize());
    EXPECT_EQ(9.0f, GetKeyedListValue(entity.get(), 5, 1));
    // Replacing the entry of kind 1 must leave its neighbour with the same key alone.
    EXPECT_EQ(4.0f, GetKeyedListValue(entity.get(), 5, 2));

    // Two matching entries are both replaced.
    PropertyValue list;
    ASSERT_TRUE(source->own.Get(kKeyedListProperty, list));
    // Appends directly, because SetKeyedListEntry would replace the match instead of adding a
    // duplicate. The list then holds the values 9, 4 and 1, with the first and last entries
    // sharing kind 1 and key 5.
    ASSERT_TRUE(list.Append(Entry(1, 5, 1.0f)));
    // Stores the changed list explicitly, so the test does not rely on Get handing out shared
    // contents.
    source->own.Set(list);
    ASSERT_TRUE(SetKeyedListEntry(entity.get(), Entry(1, 5, 3.0f)));
    ASSERT_TRUE(source->own.Get(kKeyedListProperty, list));
    float value = 0;
    // Index 2 is the appended duplicate. Had the replacement stopped at the first match, this
    // entry would still read 1.
    ASSERT_TRUE(PropertyValueNested::GetObjectFloat(*PropertyValueNested::GetArrayElement(list, 2), kKeyedValueProperty,
                                                    value));
    EXPECT_EQ(3.0f, value);

    EXPECT_FALSE(SetKeyedListEntry(entity.get(), PropertyValue())) << "not a nested collection";
    EXPECT_FALSE(SetKeyedListEntry(nullptr, Entry(1, 5, 1.0f)));
}

TEST_F(GamePropertyServices, aValueThatIsNotAFloatAnswersMinusOne)
{
    // The entry gets a kind and a key but no value field, so the lookup matches it and then finds
    // no float to return.
    PropertyValue entry;
    entry.InitForProperty(kEntry);
    PropertyValueNested::SetObjectEnum(entry, kKeyedKindProperty, 1);
    PropertyValueNested::SetObjectUInt(entry, kKeyedKeyProperty, 5);
    ASSERT_TRUE(SetKeyedListEntry(entity.get(), entry));
    EXPECT_EQ(-1.0f, GetKeyedListValue(entity.get(), 5, 1));
}

TEST_F(GamePropertyServices, heightIsScaledAndTheClassNamesItsStat)
{
    EXPECT_EQ(-1.0f, GetScaledHeightProperty(nullptr));
    // An entity without a height answers -1 just as a null entity does.
    EXPECT_EQ(-1.0f, GetScaledHeightProperty(entity.get()));
    PropertyValue height;
    height.InitForProperty(kHeightProperty);
    height.SetFloat(2.0f);
    source->own.Set(height);
    // A missing scale counts as 1, so the stored height comes back unchanged.
    EXPECT_EQ(2.0f, GetScaledHeightProperty(entity.get())) << "no scale";
    PropertyValue scale;
    scale.InitForProperty(kScaleProperty);
    // Only the third component differs from 1, so the expected 2.0 * 1.5 = 3.0 shows that the
    // height is scaled by z.
    scale.SetVector3(Vec3{1.0f, 1.0f, 1.5f});
    source->own.Set(scale);
    EXPECT_EQ(3.0f, GetScaledHeightProperty(entity.get()));

    EXPECT_EQ(0x100000EEu, StatPropertyForClass(0));
    EXPECT_EQ(0x100000F7u, StatPropertyForClass(1));
    EXPECT_EQ(0x100000F2u, StatPropertyForClass(5));
    // Class 6 gets the same stat as class 0, while 1 and 5 have their own.
    EXPECT_EQ(0x100000EEu, StatPropertyForClass(6));
    // With no class property stored, the entity answers with the stat of class 0.
    EXPECT_EQ(0x100000EEu, GetClassStatProperty(entity.get()));
    PropertyValue cls;
    cls.InitForProperty(kClassProperty);
    cls.SetEnum(3);
    source->own.Set(cls);
    EXPECT_EQ(0x100000F6u, GetClassStatProperty(entity.get()));

    std::uint32_t v = 0;
    // Reads the number out of an Enum value; the Float passed afterwards is refused.
    EXPECT_TRUE(GetEnumValue(cls, v));
    EXPECT_EQ(3u, v);
    EXPECT_FALSE(GetEnumValue(height, v));
}

TEST_F(GamePropertyServices, setInstanceIDStoresOnlyIntoAnInstanceIDProperty)
{
    EXPECT_FALSE(EntityProperties::SetInstanceID(nullptr, kTargetProperty, 0x0200000000000005ull, 0));
    ASSERT_TRUE(EntityProperties::SetInstanceID(entity.get(), kTargetProperty, 0x0200000000000005ull, 0));
    PropertyValue stored;
    std::uint64_t id = 0;
    ASSERT_TRUE(source->own.Get(kTargetProperty, stored));
    ASSERT_TRUE(stored.GetInstanceID(id));
    EXPECT_EQ(0x0200000000000005ull, id);

    // An int property takes no id: what reaches the entity holds no value of that id.
    EntityProperties::SetInstanceID(entity.get(), 0x10000021, 0x0200000000000005ull, 0);
    PropertyValue other;
    std::uint64_t none = 0;
    // Passes when nothing was stored and also when the stored value holds no instance id. The
    // result of the call above is deliberately left out of the check.
    EXPECT_FALSE(source->own.Get(0x10000021, other) && other.GetInstanceID(none));
}

TEST(CollectMappedDIDs, walksTheSubMapTheKeyNames)
{
    proptest::PropertyTestWorld world;
    constexpr DID kListMap = 0x28000021;
    dbtest::DIDMapContent master;
    // Key 21 leads to the sub-map stored below. Key 22 names a map that is not put into the store,
    // which sets up the failing case at the end.
    master.dids1 = {{15, proptest::kMap15}, {7, proptest::kMap7}, {21, kListMap}, {22, 0x28000022}};
    world.store.Put(proptest::kMasterDIDMap, dbtest::WriteDIDMap(proptest::kMasterDIDMap, master));
    dbtest::DIDMapContent list;
    list.dids1 = {{1, 0x23000011}};
    // Key 1 answers from the first table; only key 2 of the second one is new.
    list.dids2 = {{1, 0x23000010}, {2, 0x28000007}};
    world.store.Put(kListMap, dbtest::WriteDIDMap(kListMap, list));

    List<DataID> out;
    ASSERT_TRUE(CollectMappedDIDs(21, out));
    std::vector<DID> dids;
    for (const DataID& id : out)
        dids.push_back(id.did);
    // Key 1 occurs in both tables and yields only 0x23000011 from the first; key 2 then adds
    // 0x28000007. Comparing vectors fixes the order as well as the contents.
    EXPECT_EQ((std::vector<DID>{0x23000011, 0x28000007}), dids);

    // Shared by both failing calls, so the count of zero at the end shows that neither of them
    // added anything.
    List<DataID> untouched;
    EXPECT_FALSE(CollectMappedDIDs(99, untouched)) << "no such key";
    EXPECT_FALSE(CollectMappedDIDs(22, untouched)) << "the sub-map is missing";
    EXPECT_EQ(0u, untouched.Count());
}

} // namespace
