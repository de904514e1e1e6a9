/*
 * Exercises free functions that set, read and copy entries in a table of property values. Set
 * takes a mode that decides how a given value meets the stored one, and answers whether it was
 * accepted. The fixture's property world supplies the definitions behind the ids, and its single
 * table is cleared between cases so that each starts from a known value.
 */
#include "game/client/records/battle/PropertyMapOps.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace proptest;

PropertyValue FloatValuePropertyMap(PropertyID id, float f)
{
    PropertyValue v(id);
    v.SetFloat(f);
    return v;
}

PropertyValue TextValuePropertyMap(PropertyID id, const char16_t* text)
{
    PropertyValue v(id);
    v.SetText(RefWString(text));
    return v;
}

class PropertyMapOps : public ::testing::Test {
protected:
    std::int32_t IntAt(PropertyID id)
    {
        // An unread value shows as -999, which no case here stores.
        std::int32_t v = -999;
        property_map::GetInt(map, id, v);
        return v;
    }
    PropertyTestWorld world;
    StatValueTable map;
};

TEST_F(PropertyMapOps, anAbsentIdTakesTheValueWhateverTheMode)
{
    for (const std::int32_t mode : {1, 2, 3, 4, 0, 77}) {
        // Without the clear the id would exist from the second mode on, and mode 2 would give 10
        // instead of 5.
        map.Clear();
        EXPECT_TRUE(property_map::Set(map, kCount, mode, IntValue(kCount, 5))) << mode;
        EXPECT_EQ(5, IntAt(kCount)) << mode;
    }
}

TEST_F(PropertyMapOps, modesCombineWithTheStoredValue)
{
    // Mode 1 replaces, 2 adds, 3 keeps the lower and 4 the higher value; others change nothing and
    // answer false. A tie under 3 or 4 is false too. The negative rows prove a signed comparison:
    // -6 beats 5 under mode 3, while -1 loses to 5 under mode 4.
    const struct {
        std::int32_t mode;
        std::int32_t stored, given;
        bool result;
        std::int32_t after;
    } ints[] = {
        {1, 5, 9, true, 9},   {2, 5, 9, true, 14},  {2, -5, 2, true, -3},  {3, 5, 5, false, 5},
        {3, 5, 4, true, 4},   {3, 5, 6, false, 5},  {3, 5, -6, true, -6},  {4, 5, 6, true, 6},
        {4, 5, 5, false, 5},  {4, 5, -1, false, 5}, {0, 5, 9, false, 5},   {9, 5, 9, false, 5},
    };
    for (const auto& k : ints) {
        map.Clear();
        // Mode 1 after the clear simply stores the starting value.
        property_map::Set(map, kCount, 1, IntValue(kCount, k.stored));
        EXPECT_EQ(k.result, property_map::Set(map, kCount, k.mode, IntValue(kCount, k.given))) << k.mode << " " << k.given;
        EXPECT_EQ(k.after, IntAt(kCount)) << k.mode << " " << k.given;
    }
    // Floats add as floats; a text is left alone by an add, which still answers true.
    property_map::Set(map, kSpeed, 1, FloatValuePropertyMap(kSpeed, 1.5f));
    // 1.5 + 2.25 is exactly 3.75 in binary, so plain equality works; adding as ints would lose the
    // fraction.
    EXPECT_TRUE(property_map::Set(map, kSpeed, 2, FloatValuePropertyMap(kSpeed, 2.25f)));
    float f = 0;
    ASSERT_TRUE(property_map::GetFloat(map, kSpeed, f));
    EXPECT_EQ(3.75f, f);
    EXPECT_TRUE(property_map::Set(map, kSpeed, 3, FloatValuePropertyMap(kSpeed, 1.0f)));
    ASSERT_TRUE(property_map::GetFloat(map, kSpeed, f));
    EXPECT_EQ(1.0f, f);
    property_map::Set(map, kName, 1, TextValuePropertyMap(kName, u"abc"));
    // True here does not mean the value changed: the text stays "abc".
    EXPECT_TRUE(property_map::Set(map, kName, 2, TextValuePropertyMap(kName, u"def")));
    PropertyValue text;
    ASSERT_TRUE(property_map::Get(map, kName, text));
    EXPECT_TRUE(text.Equals(TextValuePropertyMap(kName, u"abc")));
    // Typed reads check the kind.
    std::int32_t i = 7;
    EXPECT_FALSE(property_map::GetInt(map, kSpeed, i));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(7, i);
}

TEST_F(PropertyMapOps, copySelectedTakesListedIdsOnly)
{
    property_map::Set(map, kCount, 1, IntValue(kCount, 1));
    property_map::Set(map, kHealth, 1, IntValue(kHealth, 2));
    StatValueTable target;
    property_map::Set(target, kSmall, 1, IntValue(kSmall, 3));
    // An empty id list still clears the target, so the kSmall entry set before is gone.
    property_map::CopySelected(map, {}, target);
    EXPECT_TRUE(target.IsEmpty());
    // kMid has no entry in the source and is skipped, not added as an empty value.
    const std::vector<std::uint32_t> ids{kHealth, kMid};
    property_map::CopySelected(map, ids, target);
    EXPECT_EQ(1u, target.Count());
    EXPECT_NE(nullptr, target.FindValue(kHealth));
    // Into itself: the listed entries survive.
    property_map::CopySelected(map, ids, map);
    EXPECT_EQ(1u, map.Count());
    EXPECT_EQ(2, IntAt(kHealth));
}

} // namespace
