/*
 * Checks the catalogue's hash maps and small value helpers on their own, without a catalogue or
 * any UI. The maps are tested for their starting bucket count, for holding pointers they do not
 * own and for removing a key on Take. The value readers and TextEntry are tested for leaving
 * outputs alone on a type mismatch and for copying whole entries.
 */
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace element_maps_test {

TEST(ElementMaps, startWithThePrimeNotBelowTheirSizeAndTheLargestAboveTheTable)
{
    struct Case {
        std::uint32_t size, buckets;
    };
    // A size that is itself in the prime table is kept, so 11 gives 11, while 12 moves up to the
    // next entry, 23. Sizes past the table's end get its last prime.
    for (const Case& c : {Case{0, PrimeTable[0]}, Case{11, 11}, Case{12, 23}, Case{23, 23}, Case{24, 47},
                          Case{0xFFFFFFFFu, PrimeTable[kPrimeTableSize - 1]}}) {
        EXPECT_EQ(InstanceElementMap(c.size).BucketCount(), c.buckets) << c.size;
        EXPECT_EQ(InstanceSlotMap(c.size).BucketCount(), c.buckets) << c.size;
        EXPECT_EQ(GroupElementMap(c.size).BucketCount(), c.buckets) << c.size;
        EXPECT_EQ(CatalogueHeaderMap(c.size).BucketCount(), c.buckets) << c.size;
    }
}

TEST(ElementMaps, mapWithoutOwningAndForgetOnTake)
{
    InstanceElementMap map;
    // A made-up address is enough because the maps only store and return the pointer. Anything
    // that dereferenced or deleted it would crash here.
    auto* element = reinterpret_cast<UIElement*>(std::uintptr_t{0x1000});
    EXPECT_TRUE(map.Set(0x7000000000000001ull, element));
    EXPECT_EQ(map.Find(0x7000000000000001ull), element);
    EXPECT_EQ(map.Find(0x7000000000000002ull), nullptr);
    EXPECT_EQ(map.Take(0x7000000000000001ull), element);
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Take(0x7000000000000001ull), nullptr);

    GroupElementMap groups;
    groups.Set(7, element);
    // Storing null replaces the value but keeps the key, so Find returns null both for this key
    // and for an absent one. Contains is what tells them apart.
    groups.Set(7, nullptr);
    EXPECT_EQ(groups.Count(), 1u) << "a key maps once";
    EXPECT_TRUE(groups.Contains(7));
    EXPECT_EQ(groups.Find(7), nullptr);
}

TEST(ElementMaps, readersAnswerOnlyForTheirValueType)
{
    proptest::PropertyTestWorld world;
    ASSERT_NE(MasterProperty::Get(), nullptr);
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10001000, PropertyType::Int));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10001001, PropertyType::Bool));
    PropertyValue number(0x10001000);
    ASSERT_TRUE(number.SetInt(5));
    bool flag = true;
    EXPECT_FALSE(ReadBoolValue(number, flag)) << "an integer is no bool";
    EXPECT_TRUE(flag) << "the output is left as it was";
    std::int32_t n = 0;
    EXPECT_TRUE(ReadIntValue(number, n));
    EXPECT_EQ(n, 5);

    PropertyValue yes(0x10001001);
    ASSERT_TRUE(yes.SetBool(false));
    EXPECT_TRUE(ReadBoolValue(yes, flag));
    EXPECT_FALSE(flag);
    // Starts from 9 so that a failed read which still wrote to the output would show.
    n = 9;
    EXPECT_FALSE(ReadIntValue(yes, n));
    EXPECT_EQ(n, 9);

    StringInfo text;
    EXPECT_FALSE(InqDBStringInfo(nullptr, 0x10000E6A, text)) << "a null reference answers false";
}

TEST(ElementMaps, textEntriesCopyTheirTextAndWords)
{
    TextEntry a;
    a.text.SetLiteral(RefWString(u"line"), false);
    a.words[0] = 1;
    a.words[2] = 3;
    TextEntry b;
    b = a;
    EXPECT_EQ(b.words[0], 1u);
    EXPECT_EQ(b.words[2], 3u);
    EXPECT_TRUE(b.text.GetText(false).Equals(RefWString(u"line"), false));
}

} // namespace element_maps_test
