/*
 * Builds property collections in memory, loads them into a MapSetTable and checks which entries
 * become records, what a lookup gives for a missing key and how Apply changes draw orders. The
 * fixture gathers the entries in one array value, and its Load wraps that array in a collection
 * and passes it to the table. Tests therefore add their entries first and load afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapSetTable.h"
#include "support/gameui/GameUITestKit.h"

namespace mapsettable_test {

// The id of the struct that wraps one element of the entries array.
constexpr PropertyID kSetEntry = 0x22B7F101;

class MapSetTables : public ::testing::Test {
protected:
    MapSetTables()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {MapSetTable::kEntries, PropertyType::Array}, {MapSetTable::kKey, PropertyType::Bitfield64},
            {MapSetTable::kFirst, PropertyType::Struct},  {MapSetTable::kSecond, PropertyType::Struct},
            {MapSetTable::kSingle, PropertyType::UInt32}, {MapSetTable::kValue, PropertyType::Int},
            {kSetEntry, PropertyType::Struct},            {MapSetTable::kTriple[0], PropertyType::UInt32},
            {MapSetTable::kTriple[1], PropertyType::UInt32}, {MapSetTable::kTriple[2], PropertyType::UInt32}};
        // The definitions are registered before the first value with one of these ids is made in
        // the lines below.
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        entries = PropertyValue(MapSetTable::kEntries);
        entries.MakePayloadUnique();
    }

    // Sets the triple's members in order from the list. A shorter list leaves the rest absent:
    // {0x74, 0x75} sets the first two. The list must not have more values than kTriple has ids.
    static PropertyValue Triple(PropertyID id, std::initializer_list<std::uint32_t> dids)
    {
        PropertyValue triple(id);
        triple.MakePayloadUnique();
        std::size_t i = 0;
        for (std::uint32_t did : dids) triple.GetWritableSubCollection()->SetUInt(MapSetTable::kTriple[i++], did);
        return triple;
    }
    // An entry with the key, the first triple, optionally a second, the single DataID and value.
    void Entry(std::uint64_t key, std::initializer_list<std::uint32_t> first,
               std::initializer_list<std::uint32_t> second, std::uint32_t single, std::int32_t value,
               bool withSingle = true)
    {
        PropertyValue entry(kSetEntry);
        PropertyCollection& c = *entry.GetWritableSubCollection();
        PropertyValue keyValue(MapSetTable::kKey);
        keyValue.SetBitfield64(key);
        c.Set(keyValue);
        // An empty list leaves the member out altogether, which is a different case from a triple
        // that is there but holds a 0.
        if (first.size() != 0) c.Set(Triple(MapSetTable::kFirst, first));
        if (second.size() != 0) c.Set(Triple(MapSetTable::kSecond, second));
        if (withSingle) c.SetUInt(MapSetTable::kSingle, single);
        c.SetInt(MapSetTable::kValue, value);
        entries.Append(entry);
    }
    std::size_t Load(MapSetTable& table)
    {
        // Each call builds a fresh collection, so a test can load the entries gathered so far into
        // any table; the result is the number of records added.
        PropertyCollection source;
        source.Set(entries);
        return table.Load(source);
    }

    PropertyValue entries;
    gameuitest::GameUIElementWorld ui;
};

} // namespace mapsettable_test

using namespace mapsettable_test;

TEST_F(MapSetTables, onlyWholeRecordsAreReadAndAKeyKeepsItsFirst)
{
    Entry(1, {0x11, 0x12, 0x13}, {}, 0x61, 5);              // valid, no second triple
    Entry(2, {0x21, 0x22, 0x23}, {0x24, 0x25, 0x26}, 0x62, 0); // valid with both
    Entry(3, {0x31, 0, 0x33}, {}, 0x63, 0);                 // an invalid DataID in the first triple
    Entry(4, {}, {}, 0x64, 0);                              // no first triple
    Entry(5, {0x51, 0x52, 0x53}, {0x54, 0, 0x56}, 0x65, 0); // a whole second triple with an invalid id
    Entry(6, {0x61, 0x62, 0x63}, {}, 0, 0, false);          // no single DataID
    Entry(7, {0x71, 0x72, 0x73}, {0x74, 0x75}, 0x67, 0);    // a partial second triple is not read
    Entry(1, {0x81, 0x82, 0x83}, {}, 0x68, 9);              // a repeated key
    MapSetTable table;
    // The records are those of keys 1, 2 and 7. Keys 3 to 6 are refused, and the second entry for
    // key 1 is not counted.
    EXPECT_EQ(Load(table), 3u);
    // 0x61 comes from the first entry with key 1; the repeated one with 0x68 and value 9 has no
    // effect.
    EXPECT_EQ(table.GetDataID(1), 0x61u);
    EXPECT_EQ(table.GetRecord(1).value, 5);
    EXPECT_EQ(table.GetRecord(2).second[2], 0x26u);
    for (std::uint64_t absent : {3u, 4u, 5u, 6u}) EXPECT_EQ(table.GetDataID(absent), InvalidDID) << absent;
    // Key 7 keeps its record although its second triple is incomplete; the two ids that were there
    // are dropped with it.
    EXPECT_EQ(table.GetRecord(7).second[0], InvalidDID);
    // Key 0 and absent keys give the default record.
    EXPECT_EQ(&table.GetRecord(0), &MapSetTable::DefaultRecord());
    // The addresses are compared, since the lookup returns a reference to the one shared default
    // record and not an equal copy.
    EXPECT_EQ(&table.GetRecord(99), &MapSetTable::DefaultRecord());
    EXPECT_EQ(MapSetTable::DefaultRecord().single, InvalidDID);
}

TEST_F(MapSetTables, aSourceWithoutItsArrayAddsNothing)
{
    MapSetTable table;
    PropertyCollection empty;
    EXPECT_EQ(table.Load(empty), 0u);
    PropertyCollection wrongType;
    // The collection has a property, but not the entries array the table looks for.
    wrongType.SetUInt(MapSetTable::kSingle, 3);
    EXPECT_EQ(table.Load(wrongType), 0u);
    EXPECT_EQ(table.Size(), 0u);
}

TEST_F(MapSetTables, applyOffsetsEachIconElementsDrawOrderByTheRecordsValue)
{
    Entry(1, {0x11, 0x12, 0x13}, {0x14, 0x15, 0x16}, 0x61, 5);
    MapSetTable table;
    ASSERT_EQ(Load(table), 1u);
    UIElement* first = ui.Plain(0x6601, 0, 0, 16, 16);
    ui.Plain(MapSetTable::kIconChild, 0, 0, 16, 16, first);
    UIElement* second = ui.Plain(0x6602, 0, 0, 16, 16);
    ui.Plain(MapSetTable::kIconChild, 0, 0, 16, 16, second);
    UIElement* bare = ui.Plain(0x6603, 0, 0, 16, 16);
    // This element has no icon child, and 40 is a draw order Apply would not produce, so a change
    // would show.
    bare->SetDrawOrder(40);

    // Each element's new draw order is the base passed for it plus the record's value of 5: 10 + 5
    // = 15 and 20 + 5 = 25.
    table.Apply(1, first, 10, second, 20);
    EXPECT_EQ(first->GetDrawOrder(), 15);
    EXPECT_EQ(second->GetDrawOrder(), 25);
    // The default record adds nothing; an element without the icon child is left alone.
    table.Apply(0, first, 10, bare, 30);
    EXPECT_EQ(first->GetDrawOrder(), 10);
    EXPECT_EQ(bare->GetDrawOrder(), 40);
    // Had the second element been handled on its own, its draw order would now be 0 + 5 = 5
    // instead of 25.
    table.Apply(1, nullptr, 0, second, 0); // no first element: nothing
    EXPECT_EQ(second->GetDrawOrder(), 25);
}
