// The keyed tables read from property collections: duplicates, defaults and malformed entries.
#include "game/client/ui/blocks/services/GameUIDataTables.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace gameui_data_tables_test {

// Registers the ids that the table readers look for and offers builders for keyed entries. A
// typical source is a list whose elements are nested collections, each with a key member and a
// value member.
class DataTables : public ::testing::Test {
protected:
    DataTables()
    {
        MasterProperty* table = MasterProperty::Get();
        const struct {
            PropertyID id;
            PropertyType type;
        } entries[] = {
            {0x10000F0A, PropertyType::Array},  {0x100005E6, PropertyType::Enum},  {0x10000F09, PropertyType::Array},
            {0x10000F0B, PropertyType::UInt32}, {0x10000F0C, PropertyType::Struct},
            {0x10002760, PropertyType::Array},  {0x1000276D, PropertyType::Bitfield64},
            {0x10000246, PropertyType::UInt32}, {0x10000073, PropertyType::Array}, {0x10000244, PropertyType::Enum},
            {0x10000425, PropertyType::UInt32}, {0x10000426, PropertyType::Int},
            {0x10004066, PropertyType::Array},  {0x10004068, PropertyType::Enum},  {0x10004069, PropertyType::UInt32},
            {0x1000406A, PropertyType::UInt32}, {0x1000406C, PropertyType::UInt32}, {1541, PropertyType::Array},
            {1768, PropertyType::Color},        {1769, PropertyType::Int},
            {0x1000276B, PropertyType::Array},  {0x10002766, PropertyType::Bitfield64},
            {0x10002764, PropertyType::Enum},   {0x10002767, PropertyType::Color},
        };
        for (const auto& e : entries) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
        // The shared tables outlive a single test, so they are emptied here and again in the
        // destructor. Otherwise keys left by one test would change the counts of the next, above
        // all where the first entry of a key wins.
        ClearGameUISharedTables();
    }
    ~DataTables() override { ClearGameUISharedTables(); }

    // A nested collection element (property 0x10000F0C) holding the members.
    static PropertyValue Element(std::initializer_list<PropertyValue> members)
    {
        PropertyValue element(0x10000F0C);
        // Each member is filed under its own property id. An element can therefore lack its key,
        // or carry a member of another id in its place, which is how the malformed entries below
        // are made.
        for (const PropertyValue& member : members) element.MakePayloadUnique()->SetMember(member.GetPropertyID(), member);
        return element;
    }
    static PropertyValue EnumValue(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetEnum(v);
        return value;
    }
    static PropertyValue UIntValue(PropertyID id, std::uint32_t v)
    {
        PropertyValue value(id);
        value.SetUInt(v);
        return value;
    }
    static PropertyValue Bits64(PropertyID id, std::uint64_t v)
    {
        PropertyValue value(id);
        value.SetBitfield64(v);
        return value;
    }
    static PropertyValue List(PropertyID id, std::initializer_list<PropertyValue> elements)
    {
        PropertyValue list(id);
        for (const PropertyValue& e : elements) list.Append(e);
        return list;
    }

    proptest::PropertyTestWorld world;
};

TEST_F(DataTables, listsKeepTheFirstEntryOfAKeyAndMissAtTheirLength)
{
    PropertyCollection source;
    // Six elements go in and two keys come out. The second entry of key 11 is a duplicate, the
    // third has key 0, the fourth has no key and the fifth is a bare number. Only the first 11 and
    // the 12 remain.
    source.Set(List(0x10000F0A,
                    {
                        Element({EnumValue(0x100005E6, 11),
                                 List(0x10000F09, {UIntValue(0x10000F0B, 0x0A000001), EnumValue(0x100005E6, 3)})}),
                        Element({EnumValue(0x100005E6, 11), List(0x10000F09, {UIntValue(0x10000F0B, 0x0A0000FF)})}),
                        Element({EnumValue(0x100005E6, 0), List(0x10000F09, {UIntValue(0x10000F0B, 0x0A000002)})}),
                        Element({List(0x10000F09, {UIntValue(0x10000F0B, 0x0A000003)})}), // no key
                        UIntValue(0x10000F0B, 5),                                          // not a collection
                        Element({EnumValue(0x100005E6, 12), List(0x10000F09, {UIntValue(0x10000F0B, 0x0A000004)})}),
                    }));
    ReadKeyedDataIdLists(source, GetKeyedDataIdListTable());
    EXPECT_EQ(GetKeyedDataIdListTable().Count(), 2u);
    EXPECT_EQ(LookupKeyedDataId(11, 0), 0x0A000001u) << "the first of key 11 wins";
    EXPECT_EQ(LookupKeyedDataId(11, 1), InvalidDID) << "an element of another type reads as the null id";
    EXPECT_EQ(LookupKeyedDataId(11, 2), InvalidDID) << "index equal to the length";
    EXPECT_EQ(LookupKeyedDataId(12, 0), 0x0A000004u) << "entries after bad ones still load";
    // The source did hold an entry for key 0, with 0x0A000002, so this miss shows that the entry
    // was skipped while reading.
    EXPECT_EQ(LookupKeyedDataId(0, 0), InvalidDID);
}

TEST_F(DataTables, soundsTakeTheLastEntryOfAKeyAndSkipZeroKeysAndNullSounds)
{
    PropertyCollection source;
    // The key 0x100000001 needs more than 32 bits; cut to its low half it would become 1. Its
    // second entry replaces the first, the opposite of the id lists. The other three are skipped
    // for a zero key, a null sound and a missing 0x1000276D member.
    source.Set(List(0x10002760, {
                                    Element({Bits64(0x1000276D, 0x100000001ull), UIntValue(0x10000246, 0x0A000010)}),
                                    Element({Bits64(0x1000276D, 0x100000001ull), UIntValue(0x10000246, 0x0A000011)}),
                                    Element({Bits64(0x1000276D, 0), UIntValue(0x10000246, 0x0A000012)}),
                                    Element({Bits64(0x1000276D, 7), UIntValue(0x10000246, 0)}),
                                    Element({EnumValue(0x100005E6, 7), UIntValue(0x10000246, 0x0A000013)}),
                                }));
    ReadKeyedSounds(source, GetKeyedSoundTable());
    DID sound = InvalidDID;
    EXPECT_TRUE(GetKeyedSoundTable().Lookup(0x100000001ull, sound));
    EXPECT_EQ(sound, 0x0A000011u);
    // One key is left from five entries, so the skipped ones were not stored under 0 or 7 either.
    EXPECT_EQ(GetKeyedSoundTable().Count(), 1u);
}

TEST_F(DataTables, enumIdsSkipTheNullIdAndKeepTheFirst)
{
    PropertyCollection source;
    // Key 4 has only the null id and is not stored, so looking it up is a miss and not a hit with
    // a null result. Key 5 keeps 0x0A000020 and ignores the later 0x0A000021.
    source.Set(List(0x10000073, {
                                    Element({EnumValue(0x10000244, 4), UIntValue(0x10000425, 0)}),
                                    Element({EnumValue(0x10000244, 5), UIntValue(0x10000425, 0x0A000020)}),
                                    Element({EnumValue(0x10000244, 5), UIntValue(0x10000425, 0x0A000021)}),
                                }));
    ReadEnumDataIds(source, GetEnumDataIdTable());
    DID out = 99;
    EXPECT_FALSE(LookupEnumDataId(4, out));
    EXPECT_EQ(out, 99u) << "untouched on a miss";
    EXPECT_TRUE(LookupEnumDataId(5, out));
    EXPECT_EQ(out, 0x0A000020u);
}

TEST_F(DataTables, aSourceWithoutTheListOrWithAnotherTypeLoadsNothing)
{
    PropertyCollection empty;
    ReadKeyedDataIdLists(empty, GetKeyedDataIdListTable());
    PropertyCollection wrong;
    // This source holds a single Int under 0x10000426 and no list of entries, so the reader has
    // nothing to walk and the table stays empty.
    PropertyValue notAList(0x10000426);
    notAList.SetInt(4);
    wrong.Set(notAList);
    ReadEnumDataIds(wrong, GetEnumDataIdTable());
    EXPECT_EQ(GetKeyedDataIdListTable().Count(), 0u);
    EXPECT_EQ(GetEnumDataIdTable().Count(), 0u);
    // The return value counts what was loaded. With an empty store it is 0, and the call still
    // returns normally.
    EXPECT_EQ(LoadGameUISharedTables(), 0u) << "no data objects in the store";
}

TEST_F(DataTables, linkedMapsLeadFromAKeyToTheFirstIdOfAListAndToMapC)
{
    PropertyCollection source;
    // Key 40 is the link between the two lists: here it names a list of ids, and below it is the
    // 0x10004069 value of key 9.
    source.Set(List(0x10000F0A, {Element({EnumValue(0x100005E6, 40), List(0x10000F09, {UIntValue(0x10000F0B, 0x0A000040)})})}));
    // Key 9 leads to 0x0A0000CC directly through 0x1000406C, and to 0x0A000040 in two steps: 9
    // gives 40, and 40 gives the first id of its list. The second entry for key 9 points to 99,
    // which has no list, so letting it win would lose the second result.
    source.Set(List(0x10004066, {
                                    Element({EnumValue(0x10004068, 9), UIntValue(0x10004069, 40),
                                             UIntValue(0x1000406A, 41), UIntValue(0x1000406C, 0x0A0000CC)}),
                                    Element({EnumValue(0x10004068, 9), UIntValue(0x10004069, 99)}),
                                }));
    // The lookup below joins the linked maps with the shared id lists, so both reads have to be
    // done before it is called.
    ReadKeyedDataIdLists(source, GetKeyedDataIdListTable());
    ReadLinkedKeyMaps(source, GetLinkedKeyMapA(), GetLinkedKeyMapB(), GetLinkedKeyMapC());
    // The starting values 1 and 2 are not ids used in this test, so a result that was not written
    // is easy to tell from one that was.
    DID a = 1, b = 2;
    LookupLinkedDataIdsA(9, a, b);
    EXPECT_EQ(a, 0x0A0000CCu);
    EXPECT_EQ(b, 0x0A000040u) << "the first of key 9 wins";
    a = 1, b = 2;
    LookupLinkedDataIdsA(10, a, b);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u) << "untouched for a missing key";
}

TEST_F(DataTables, stateColoursComeFromEachStatesFirstListEntryAndUnknownStatesAreZero)
{
    ElementDesc desc;
    // Builds a state node by hand, with the same id as the node's key and as the state's own
    // stateId, and links it into desc.states. The lambda does not delete the node; after the
    // insert it is reached through the description.
    auto addState = [&](std::uint32_t id, PropertyValue list) {
        auto* node = new StateDescNode();
        node->key = id;
        node->value = new StateDesc();
        node->value->stateId = id;
        node->value->properties.Set(list);
        desc.states.InsertNodeFixed(node);
    };
    PropertyValue red(1768);
    red.SetVector4(Color(1.0f, 0.0f, 0.0f, 1.0f));
    PropertyValue notAColour(1769);
    notAColour.SetInt(3);
    // Only this state yields a colour. The next one has an Int first, and the red behind it is not
    // searched for; the last has an empty list. Neither gets an entry, which is why the count is
    // 1.
    addState(0x100000E4, List(1541, {red}));
    addState(0x100000E6, List(1541, {notAColour, red}));
    addState(0x100000E8, List(1541, {}));
    ReadStateColors(desc, GetStateColorTable());
    EXPECT_EQ(GetStateColorTable().Count(), 1u);
    EXPECT_EQ(GetStateColor(0x100000E4).r, 1.0f);
    // This id was not added to the description. All four channels add up to 0, alpha included, so
    // an unknown state gives a fully transparent colour and not an opaque black.
    const Color unknown = GetStateColor(0x12345678);
    EXPECT_EQ(unknown.r + unknown.g + unknown.b + unknown.a, 0.0f);
}

TEST_F(DataTables, styleRecordsDefaultToWhiteAndNeedTheirListProperty)
{
    StyleRecordTable table;
    // The value carries the id of another list, and the reader answers false for it. A caller can
    // thus tell a wrong property from a list that was read.
    PropertyValue wrong(0x10002760);
    EXPECT_FALSE(ReadStyleRecords(wrong, table));
    // Neither element has a 0x10002767 colour member, so the record for key 5 takes its number 2
    // from the list and its colour from the default.
    const PropertyValue list = List(0x1000276B, {
                                                    Element({Bits64(0x10002766, 5), EnumValue(0x10002764, 2)}),
                                                    Element({Bits64(0x10002766, 0), EnumValue(0x10002764, 3)}),
                                                });
    EXPECT_TRUE(ReadStyleRecords(list, table));
    StyleRecord record;
    EXPECT_TRUE(table.Lookup(5, record));
    EXPECT_EQ(record.value, 2u);
    EXPECT_EQ(record.colour.a, 1.0f) << "no colour: white";
    // A miss resets the record: it still held 2 from key 5 and now reads 0 with white.
    // LookupEnumDataId differs here, since it leaves its output untouched on a miss.
    EXPECT_FALSE(table.Lookup(6, record));
    EXPECT_EQ(record.value, 0u);
    EXPECT_EQ(record.colour.r, 1.0f);
}

TEST_F(DataTables, stateImagesAndIdStringsKeepTheFirstEntry)
{
    StateImageMap images;
    // Fill is told which member ids hold the key and the image, so one map type can serve
    // different lists. A plain number in place of a list is refused with false.
    EXPECT_FALSE(images.Fill(UIntValue(0x10000425, 1), 0x10000244, 0x10000425));
    // Both elements use key 7; the first image, 0x0A000070, is kept.
    EXPECT_TRUE(images.Fill(List(0x10000073, {Element({EnumValue(0x10000244, 7), UIntValue(0x10000425, 0x0A000070)}),
                                              Element({EnumValue(0x10000244, 7), UIntValue(0x10000425, 0x0A000071)})}),
                            0x10000244, 0x10000425));
    DID image = 0;
    EXPECT_TRUE(images.Lookup(7, image));
    EXPECT_EQ(image, 0x0A000070u);
    // There is nothing to compare here: the step passes if the call returns when given no target.
    images.ApplyTo(nullptr);
    IdStringTable strings;
    EXPECT_TRUE(strings.Insert(0x100000001ull, RefString("first")));
    // Insert reports a duplicate with false and leaves the stored string alone, so Find below
    // still gives "first".
    EXPECT_FALSE(strings.Insert(0x100000001ull, RefString("second")));
    // Find answers null for an absent key, so the pointer is checked with ASSERT_NE before the
    // next line reads through it.
    ASSERT_NE(strings.Find(0x100000001ull), nullptr);
    EXPECT_STREQ(strings.Find(0x100000001ull)->CStr(), "first");
    strings.Clear();
    EXPECT_EQ(strings.Find(0x100000001ull), nullptr);
}

} // namespace gameui_data_tables_test
