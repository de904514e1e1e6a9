// The shared property value operations: comparisons, number conversions with their defined
// results for floats out of range, and array membership.
#include "engine/shared/property/PropertyValueOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Covers free functions that work on whole property values: comparing, converting between number
// types, searching and merging arrays, copying Struct members into a collection, resetting to
// defaults and parsing text. Small builders make values of a known type, since the property id
// fixes the type and a setter refuses any other. Conversions report success through their return
// value and must leave the output alone on failure, so outputs start from a number that no
// expected result uses. Array results are turned into plain vectors by IntsOf so that whole
// contents can be compared.
class PropertyValueOperations : public ::testing::Test {
protected:
    PropertyTestWorld world;
    static PropertyValue FloatOf(float x)
    {
        // kSpeed is a Float property; with an id of another type SetFloat would refuse x, and the
        // result is not checked here.
        PropertyValue v(kSpeed);
        v.SetFloat(x);
        return v;
    }
    static PropertyValue BoolOf(bool b)
    {
        PropertyValue v(kVisible);
        v.SetBool(b);
        return v;
    }
    static PropertyValue Int64Of(std::int64_t x)
    {
        PropertyValue v(kBig);
        v.SetInt64(x);
        return v;
    }
};

TEST_F(PropertyValueOperations, comparisonsOrderBoolsAndNeverOrderUnsignedWords)
{
    EXPECT_EQ(ComparePropertyValues(BoolOf(false), BoolOf(false)), 0);
    EXPECT_EQ(ComparePropertyValues(BoolOf(false), BoolOf(true)), -1);
    EXPECT_EQ(ComparePropertyValues(BoolOf(true), BoolOf(false)), 1);
    EXPECT_EQ(ComparePropertyValues(IntValue(kCount, 2), IntValue(kCount, 5)), -1);
    // 0 is also the answer for values that cannot be compared, such as different types or an
    // unbound side, so 0 alone does not prove equality.
    EXPECT_EQ(ComparePropertyValues(IntValue(kCount, 2), FloatOf(5.0f)), 0) << "types differ";
    EXPECT_EQ(ComparePropertyValues(PropertyValue(), IntValue(kCount, 5)), 0);

    const PropertyValue one = InlineValue(kFile, 1);
    const PropertyValue nine = InlineValue(kFile, 9);
    // Op 4 holds for the signed pair 2 and 5 below but not for the unsigned 1 and 9. Only the
    // equality tests work on unsigned words: op 2 is true when they differ and op 3 when they
    // match.
    EXPECT_FALSE(ComparePropertyValuesBy(one, nine, 4)) << "unsigned words are never ordered";
    EXPECT_FALSE(ComparePropertyValuesBy(nine, one, 6));
    EXPECT_TRUE(ComparePropertyValuesBy(one, nine, 2));
    EXPECT_TRUE(ComparePropertyValuesBy(one, InlineValue(kFile, 1), 3));
    // With 2 on the left and 5 on the right, ops 2, 4 and 5 hold and 1, 3 and 6 do not. The codes
    // 0 and 7 on either side of that range give false.
    const struct {
        std::uint32_t op;
        bool expected;
    } ops[] = {{1, false}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}, {0, false}, {7, false}};
    for (const auto& o : ops)
        EXPECT_EQ(ComparePropertyValuesBy(IntValue(kCount, 2), IntValue(kCount, 5), o.op), o.expected) << o.op;
}

TEST_F(PropertyValueOperations, floatsOutOfRangeConvertToDefinedResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Casting an out-of-range float to an integer is undefined in C++, so these results are
    // pinned. 3.0e9 is above the signed maximum 2147483647 and gives 0x80000000, yet fits
    // unsigned. -1.5 truncates towards zero to -1, whose bits are 0xFFFFFFFF. 1.0e20 does not fit
    // even 64 bits, and its unsigned result is 0.
    const struct {
        float x;
        std::int32_t asInt;
        std::uint32_t asUInt;
    } cases[] = {
        {3.0e9f, static_cast<std::int32_t>(0x80000000u), 3000000000u},
        {-1.5f, -1, 0xFFFFFFFFu},
        {2.9f, 2, 2u},
        {-2147483648.0f, static_cast<std::int32_t>(0x80000000u), 0x80000000u},
        {1.0e20f, static_cast<std::int32_t>(0x80000000u), 0u},
        {nan, static_cast<std::int32_t>(0x80000000u), 0u},
    };
    for (const auto& c : cases) {
        // 7 appears nowhere in the table, so a conversion that returned true without writing would
        // be caught.
        std::int32_t i = 7;
        std::uint32_t u = 7;
        EXPECT_TRUE(PropertyValueToInt32(FloatOf(c.x), i)) << c.x;
        EXPECT_EQ(i, c.asInt) << c.x;
        EXPECT_TRUE(PropertyValueToUInt32(FloatOf(c.x), u)) << c.x;
        EXPECT_EQ(u, c.asUInt) << c.x;
    }
    EXPECT_EQ(TruncateToInt64(1.0e30), static_cast<std::int64_t>(0x8000000000000000ull));
}

TEST_F(PropertyValueOperations, numbersConvertByTypeAndEverythingElseFails)
{
    std::uint32_t u = 5;
    // 0x100000002 is 2^32 + 2, so dropping the upper half leaves 2.
    EXPECT_TRUE(PropertyValueToUInt32(Int64Of(0x100000002ll), u));
    EXPECT_EQ(u, 2u) << "the low 32 bits";
    float f = 0.0f;
    // A float has 24 significant bits, so 4294967295 rounds up to 4294967296. Read as signed, the
    // same word would have given -1.
    EXPECT_TRUE(PropertyValueToFloat(InlineValue(kFile, 0xFFFFFFFFu), f));
    EXPECT_FLOAT_EQ(f, 4294967296.0f) << "an unsigned word read as unsigned";
    EXPECT_TRUE(PropertyValueToFloat(Int64Of(1ll << 40), f));
    EXPECT_FLOAT_EQ(f, 1099511627776.0f);
    std::int32_t i = 0;
    // An enumeration of kMode's type converts to its word, unlike the enumeration name kTarget in
    // the loop below.
    EXPECT_TRUE(PropertyValueToInt32(InlineValue(kMode, 2), i));
    EXPECT_EQ(i, 2);

    // Enumeration names, bools and empty arrays fail and leave the output.
    PropertyValue emptyArray(kList);
    for (const PropertyValue& v : {InlineValue(kTarget, 3), BoolOf(true), emptyArray, PropertyValue()}) {
        // The outputs are reset on each round so that every value in the list is checked against a
        // fresh 41.
        i = 41;
        u = 41;
        f = 41.0f;
        EXPECT_FALSE(PropertyValueToInt32(v, i));
        EXPECT_FALSE(PropertyValueToUInt32(v, u));
        EXPECT_FALSE(PropertyValueToFloat(v, f));
        EXPECT_EQ(i, 41);
        EXPECT_EQ(u, 41u);
        EXPECT_EQ(f, 41.0f);
        // The OrZero form folds failure into 0, so its caller cannot tell a failed conversion from
        // a stored zero.
        EXPECT_EQ(PropertyValueToUInt32OrZero(v), 0u);
    }

    // The target's own type picks the conversion. For an Int, -7.9 is cut towards zero to -7, not
    // rounded to -8.
    PropertyValue target = IntValue(kCount, 1);
    EXPECT_TRUE(SetPropertyValueFromFloat(-7.9f, target));
    EXPECT_TRUE(target.GetInt(i));
    EXPECT_EQ(i, -7);
    PropertyValue wide = Int64Of(0);
    // 5.0e9 is exact as a float but needs more than 32 bits, so an Int64 target must not be filled
    // by way of a 32-bit integer.
    EXPECT_TRUE(SetPropertyValueFromFloat(5.0e9f, wide));
    std::int64_t big = 0;
    EXPECT_TRUE(wide.GetInt64(big));
    EXPECT_EQ(big, 5000000000ll);
    PropertyValue flag = BoolOf(false);
    EXPECT_FALSE(SetPropertyValueFromFloat(1.0f, flag));
}

TEST_F(PropertyValueOperations, arraysCountAndFindTheirElements)
{
    PropertyValue list(kList);
    ASSERT_TRUE(list.Append(IntValue(kCount, 1)));
    ASSERT_TRUE(list.Append(IntValue(kCount, 2)));
    EXPECT_EQ(GetArrayCount(list), 2u);
    EXPECT_EQ(GetArrayCount(IntValue(kCount, 2)), 0u);
    // The searched value is built separately, so a match has to come from equal contents and not
    // from the same object.
    EXPECT_TRUE(ArrayContains(list, IntValue(kCount, 2)));
    EXPECT_FALSE(ArrayContains(list, IntValue(kCount, 3)));
    std::int32_t first = 0;
    // An array converts through its first element, so {1, 2} gives 1. This is also why the empty
    // array fails in the conversion test above.
    EXPECT_TRUE(PropertyValueToInt32(list, first));
    EXPECT_EQ(first, 1) << "element 0";

    // For an id that is not a Waveform property the value is still bound to that id, but keeps the
    // id's own type, Int here.
    PropertyValue notWave;
    MakeConstantWaveformValue(notWave, kCount, 2.0f);
    EXPECT_EQ(notWave.GetPropertyID(), kCount);
    EXPECT_EQ(notWave.GetType(), PropertyType::Int);
    PropertyValue wave;
    MakeConstantWaveformValue(wave, kWave, 2.0f);
    EXPECT_EQ(wave.GetType(), PropertyType::Waveform);
}

TEST_F(PropertyValueOperations, theCatalogueAnswersKnownArchivedAndDefaultValues)
{
    EXPECT_TRUE(IsKnownProperty(kCount));
    EXPECT_FALSE(IsKnownProperty(0x1FFFFFFF));
    PropertyValue v = IntValue(kCount, 9);
    // An unknown id is refused without touching v, which is still bound to kCount and still holds
    // 9.
    EXPECT_FALSE(ResetPropertyValue(0x1FFFFFFF, v));
    EXPECT_EQ(v.GetPropertyID(), kCount) << "unchanged";
    EXPECT_FALSE(IsDefaultPropertyValue(v));
    // Resetting rebinds v from kCount to kHealth and loads the default 100, so the same variable
    // changes both id and contents.
    EXPECT_TRUE(ResetPropertyValue(kHealth, v));
    EXPECT_EQ(v.GetPropertyID(), kHealth);
    std::int32_t health = 0;
    EXPECT_TRUE(v.GetInt(health));
    EXPECT_EQ(health, 100) << "the stored default";
    EXPECT_TRUE(IsDefaultPropertyValue(v));
    // An unbound value has no property and therefore no default to equal.
    EXPECT_FALSE(IsDefaultPropertyValue(PropertyValue()));
    EXPECT_FALSE(IsArchivedProperty(0x1FFFFFFF));
}

// Append's result is ignored, so a refused element would show up as a shorter list in the
// comparisons that use this.
PropertyValue IntArray(std::initializer_list<std::int32_t> items)
{
    PropertyValue list(kList);
    for (std::int32_t i : items)
        list.Append(IntValue(kCount, i));
    return list;
}

// Elements that cannot be read as Int are skipped, so the vector may be shorter than the array and
// its positions need not match. A value that is not an array gives an empty vector, because its
// count is 0.
std::vector<std::int32_t> IntsOf(const PropertyValue& list)
{
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < GetArrayCount(list); ++i) {
        PropertyValue e;
        std::int32_t n = 0;
        if (list.GetArrayElement(i, e) && e.GetInt(n)) out.push_back(n);
    }
    return out;
}

TEST_F(PropertyValueOperations, arrayCopiesOverwriteInPlaceAndAppendPastTheEnd)
{
    PropertyValue five = IntArray({10, 20, 30, 40, 50});
    // Copying works by index: the two source elements replace indexes 0 and 1, and 30, 40 and 50
    // stay.
    EXPECT_TRUE(CopyArrayElementsInto(IntArray({1, 2}), five));
    EXPECT_EQ(IntsOf(five), (std::vector<std::int32_t>{1, 2, 30, 40, 50}));
    PropertyValue empty(kList);
    // Here both indexes are past the end of the target, so the elements are appended.
    EXPECT_TRUE(CopyArrayElementsInto(IntArray({1, 2}), empty));
    EXPECT_EQ(IntsOf(empty), (std::vector<std::int32_t>{1, 2}));
    PropertyValue notArray = IntValue(kCount, 3);
    EXPECT_FALSE(CopyArrayElementsInto(IntArray({1}), notArray));
    EXPECT_FALSE(CopyArrayElementsInto(notArray, five));

    // A shared payload is made private before it changes.
    PropertyValue original = IntArray({7});
    PropertyValue shared = original;
    AppendArrayElements(IntArray({8}), shared);
    EXPECT_EQ(IntsOf(shared), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(IntsOf(original), (std::vector<std::int32_t>{7}));
    // Source and target are the same object. A loop that reread the count while appending would
    // chase its own growing end; the result must be exactly one doubling.
    AppendArrayElements(shared, shared);
    EXPECT_EQ(IntsOf(shared), (std::vector<std::int32_t>{7, 8, 7, 8}));
}

TEST_F(PropertyValueOperations, removingMatchesTakesOneTargetElementPerSourceElement)
{
    PropertyValue target = IntArray({1, 2, 1});
    // Each source element uses up one match, so it takes two 1s in the source to remove both 1s
    // from {1, 2, 1}.
    RemoveMatchingElements(IntArray({1, 1}), target);
    EXPECT_EQ(IntsOf(target), (std::vector<std::int32_t>{2}));
    PropertyValue untouched = IntArray({3, 4});
    RemoveMatchingElements(IntArray({5}), untouched);
    EXPECT_EQ(IntsOf(untouched), (std::vector<std::int32_t>{3, 4}));
}

TEST_F(PropertyValueOperations, membersAreAddedWhereMissingOrCopiedOver)
{
    PropertyValue record(kRecord);
    ASSERT_TRUE(PropertyValueNested::SetObjectInt(record, kCount, 41));
    ASSERT_TRUE(PropertyValueNested::SetObjectText(record, kName, RefWString(u"Ada")));

    PropertyCollection target;
    target.Set(IntValue(kCount, 1));
    // False means at least one member was already present, not that nothing was added: the count
    // stays 1 while the name still goes in.
    EXPECT_FALSE(AddMissingMembersTo(record, target)) << "the count is there already";
    std::int32_t count = 0;
    EXPECT_TRUE(target.GetInt(kCount, count));
    EXPECT_EQ(count, 1) << "kept";
    EXPECT_TRUE(target.Contains(kName)) << "the missing member still went in";

    // The copying form overwrites, so the record's 41 replaces the 1 that was kept before.
    EXPECT_TRUE(CopyMembersTo(record, target));
    EXPECT_TRUE(target.GetInt(kCount, count));
    EXPECT_EQ(count, 41);
    EXPECT_FALSE(CopyMembersTo(PropertyValue(), target));
    EXPECT_FALSE(CopyMembersTo(IntValue(kCount, 3), target)) << "no member list";
}

TEST_F(PropertyValueOperations, aWordThatDoesNotParseNamesTheTextAsNeitherIntegerNorFileName)
{
    PropertyValue word(kFile);
    RefWString error;
    ASSERT_TRUE(ParsePropertyValueText(word, RefWString(u"12"), error));
    std::uint32_t parsed = 0;
    EXPECT_TRUE(word.GetUInt(parsed));
    EXPECT_EQ(parsed, 12u);
    // The message is compared in full, with the rejected text inside it, so any change of wording
    // fails here.
    EXPECT_FALSE(ParsePropertyValueText(word, RefWString(u"abc"), error));
    EXPECT_EQ(error, RefWString(u"Unable to parse abcas either an integer or a filename."));

    PropertyValue count(kCount);
    // A separate string keeps the message from the kFile failure out of this check; an Int
    // property must not get the integer-or-filename text.
    RefWString own;
    EXPECT_FALSE(ParsePropertyValueText(count, RefWString(u"abc"), own));
    EXPECT_EQ(own.GetView().find(u"as either an integer"), std::u16string_view::npos) << "the parser's own message";
}

TEST_F(PropertyValueOperations, anIdWordIsAnUnsignedWordAnEnumerationOrASignedIntByItsBits)
{
    // Rows that fail expect 41, the preset of word, which shows the output is left alone. -1 comes
    // back as its bit pattern 0xFFFFFFFF. The float is refused here although PropertyValueToUInt32
    // accepts floats, so the two functions are not interchangeable.
    const struct {
        const char* what;
        PropertyValue value;
        bool read;
        std::uint32_t word;
    } cases[] = {
        {"unsigned word", InlineValue(kFile, 0x70000411u), true, 0x70000411u},
        {"enumeration", InlineValue(kMode, 2), true, 2},
        {"signed int", IntValue(kCount, -1), true, 0xFFFFFFFFu},
        {"float", FloatOf(3.0f), false, 41},
        {"bool", BoolOf(true), false, 41},
        {"unbound", PropertyValue(), false, 41},
    };
    for (const auto& c : cases) {
        std::uint32_t word = 41;
        EXPECT_EQ(PropertyValueToIdWord(c.value, word), c.read) << c.what;
        EXPECT_EQ(word, c.word) << c.what;
    }
}

} // namespace
