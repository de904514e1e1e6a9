// Typed access to values and collections: type checks, copy on write of shared payloads,
// the text conversions and the value-or-default forms.
#include <gtest/gtest.h>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Checks typed reads and writes on a single PropertyValue and then through a PropertyCollection.
// The tests mostly write with a typed setter, read back with a getter, and then look at what a
// wrong type, an unbound value or an absent id does to the result and to the output variable.
// Sharing is proved by comparing payload pointers, or by holding a copy while the original is
// written. Several tests preset their outputs, because refused numeric reads leave the output
// alone while a text read of another type empties it.
class PropertyTypedAccess : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the world exists before the body
    // starts and outlives the values declared inside it.
    PropertyTestWorld world;
};

TEST_F(PropertyTypedAccess, aSetterClonesASharedPayloadAndChangesAPrivateOneInPlace)
{
    PropertyValue value(kBig);
    ASSERT_TRUE(value.SetInt64(5));
    // Copying takes another reference to the same payload. The pointer check is an ASSERT because
    // the clone below proves nothing unless the two really share.
    PropertyValue copy(value);
    ASSERT_EQ(copy.GetPayload(), value.GetPayload());
    // With two holders the write must go to a new payload: value moves on to 7 while copy still
    // reads 5.
    ASSERT_TRUE(value.SetInt64(7));
    EXPECT_NE(copy.GetPayload(), value.GetPayload());
    std::int64_t got = 0;
    EXPECT_TRUE(copy.GetInt64(got));
    EXPECT_EQ(5, got);
    EXPECT_TRUE(value.GetInt64(got));
    EXPECT_EQ(7, got);

    // After the clone, value is the only holder, so the count is 1 and writing 9 may reuse the
    // object. The raw pointer adds no reference, otherwise the count itself would force another
    // clone.
    const PropertyPayload* own = value.GetPayload();
    ASSERT_EQ(1u, own->GetRefCount());
    ASSERT_TRUE(value.SetInt64(9));
    EXPECT_EQ(own, value.GetPayload());
}

TEST_F(PropertyTypedAccess, accessorsRefuseOtherTypesAndUnboundValues)
{
    PropertyValue uint(kFile);
    // The preset 42 shows that a refused read writes nothing, not even a zero.
    std::int32_t i = 42;
    EXPECT_FALSE(uint.GetInt(i));
    EXPECT_EQ(42, i);
    std::uint32_t size = 3;
    EXPECT_FALSE(PropertyValue(kCount).GetArraySize(size));
    EXPECT_EQ(3u, size);
    EXPECT_FALSE(PropertyValue(kCount).SetInt64(1));
    // A default-constructed value is bound to no property, so there is no type a setter or getter
    // could match.
    EXPECT_FALSE(PropertyValue().SetUInt(1));
    std::uint32_t word = 0;
    EXPECT_FALSE(PropertyValue().GetEnum(word));

    PropertyValue name(kTarget); // PropertyName passes the enumeration accessors
    EXPECT_TRUE(name.SetEnum(0x10000002));
    EXPECT_TRUE(name.GetEnum(word));
    EXPECT_EQ(0x10000002u, word);
    PropertyValue list(kList);
    // An array that was never appended to still answers: size goes from the 3 kept above to 0, and
    // index 0 is already past the end.
    EXPECT_TRUE(list.GetArraySize(size));
    EXPECT_EQ(0u, size);
    PropertyValue element;
    EXPECT_FALSE(list.GetArrayElement(0, element));
}

TEST_F(PropertyTypedAccess, textIsStoredNarrowInTheAnsiCodePageOrUtf8)
{
    PropertyValue text(kName);
    // U+00E9 takes two bytes in UTF-8, C3 A9, so looking at the payload itself tells the two
    // setters apart.
    ASSERT_TRUE(text.SetTextUtf8(RefWString(u"caf\u00E9")));
    RefString narrow;
    ASSERT_TRUE(text.GetPayload()->GetString(narrow));
    EXPECT_EQ(std::string("caf\xC3\xA9"), std::string(narrow.CStr()));
    RefWString back;
    EXPECT_TRUE(text.GetTextUtf8(back));
    EXPECT_EQ(u"caf\u00E9", std::u16string(back.GetView()));

    // The same character is now the single byte E9. The stored bytes depend on the setter used, so
    // each write is read back with the getter of the same encoding.
    ASSERT_TRUE(text.SetText(RefWString(u"caf\u00E9")));
    ASSERT_TRUE(text.GetPayload()->GetString(narrow));
    EXPECT_EQ(std::string("caf\xE9"), std::string(narrow.CStr()));
    EXPECT_TRUE(text.GetText(back));
    EXPECT_EQ(u"caf\u00E9", std::u16string(back.GetView()));

    // Text getters differ from the numeric ones here: on a type mismatch the output is emptied, so
    // "old" must not survive.
    RefWString out(u"old");
    EXPECT_FALSE(PropertyValue(kSpeed).GetTextUtf8(out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(PropertyValue(kSpeed).SetTextUtf8(RefWString(u"x")));
}

TEST_F(PropertyTypedAccess, collectionGettersByType)
{
    PropertyCollection c;
    // The stored word is 2, not 1, and still has to read as true.
    c.Set(InlineValue(kVisible, 2));
    bool b = false;
    EXPECT_TRUE(c.GetBool(kVisible, b));
    EXPECT_TRUE(b);

    std::uint32_t e = 0;
    ASSERT_TRUE(c.SetEnum(kMode, 2));
    ASSERT_TRUE(c.SetEnum(kTarget, 0x10000003));
    EXPECT_TRUE(c.GetEnum(kMode, e));
    EXPECT_EQ(2u, e);
    EXPECT_TRUE(c.GetEnum(kTarget, e));
    EXPECT_EQ(0x10000003u, e);

    c.Set(IntValue(kCount, 4));
    RefWString text(u"kept");
    EXPECT_FALSE(c.GetText(kName, text)); // absent: untouched
    EXPECT_EQ(u"kept", std::u16string(text.GetView()));
    EXPECT_FALSE(c.GetText(kCount, text)); // another type: emptied
    EXPECT_TRUE(text.IsEmpty());

    // Each row pairs a setter with a check that reads the same id back. The lambdas capture
    // nothing, so they convert to plain function pointers. The floating-point samples, such as 1.5
    // and 0.25, are exact in binary, which makes == reliable, and 1ull << 40 would be lost if the
    // mask were cut to 32 bits.
    const struct {
        PropertyID id;
        bool (*set)(PropertyCollection&);
        bool (*check)(const PropertyCollection&);
    } rows[] = {
        {kSpeed, [](PropertyCollection& c) { return c.SetFloat(kSpeed, 1.5f); },
         [](const PropertyCollection& c) { float f = 0; return c.GetFloat(kSpeed, f) && f == 1.5f; }},
        {kFlags, [](PropertyCollection& c) { return c.SetBitfield32(kFlags, 6); },
         [](const PropertyCollection& c) { std::uint32_t v = 0; return c.GetBitfield32(kFlags, v) && v == 6; }},
        {kMask64, [](PropertyCollection& c) { return c.SetBitfield64(kMask64, 1ull << 40); },
         [](const PropertyCollection& c) { std::uint64_t v = 0; return c.GetBitfield64(kMask64, v) && v == 1ull << 40; }},
        {kBig, [](PropertyCollection& c) { return c.SetType19Value(kBig, -3); },
         [](const PropertyCollection& c) { std::int64_t v = 0; return c.GetType19Value(kBig, v) && v == -3; }},
        {kStamp, [](PropertyCollection& c) { return c.SetDouble(kStamp, 12.5); },
         [](const PropertyCollection& c) { double v = 0; return c.GetDouble(kStamp, v) && v == 12.5; }},
        {kTint, [](PropertyCollection& c) { return c.SetVector4(kTint, Color(0.5f, 0.25f, 1, 1)); },
         [](const PropertyCollection& c) { Color v; return c.GetVector4(kTint, v) && v == Color(0.5f, 0.25f, 1, 1); }},
        {kName, [](PropertyCollection& c) { return c.SetTextUtf8(kName, RefWString(u"\u00FC")); },
         [](const PropertyCollection& c) {
             RefWString v;
             return c.GetTextUtf8(kName, v) && std::u16string(v.GetView()) == u"\u00FC";
         }},
    };
    // The rows share one collection, so values of different types pile up in it. A failure prints
    // the id in hex.
    for (const auto& row : rows) {
        EXPECT_TRUE(row.set(c)) << std::hex << row.id;
        EXPECT_TRUE(row.check(c)) << std::hex << row.id;
    }
    // Another type, and an id the master table lacks even when the collection holds it.
    EXPECT_FALSE(c.SetFloat(kCount, 1.0f));
    // Insert files the value under the id it is given, although the value itself is bound to
    // kCount. SetInt then fails even though an Int is stored there, and the 1 stays.
    PropertyValue stray = IntValue(kCount, 1);
    c.Insert(0x10009999, stray);
    EXPECT_FALSE(c.SetInt(0x10009999, 2));
    std::int32_t i = 0;
    EXPECT_TRUE(c.Find(0x10009999)->GetInt(i));
    EXPECT_EQ(1, i);
}

TEST_F(PropertyTypedAccess, aCollectionSetterLeavesASharedPayloadAlone)
{
    PropertyCollection c;
    ASSERT_TRUE(c.SetType19Value(kBig, 1));
    // held is a second reference to the payload inside the collection, so the next setter has to
    // clone before it writes 2.
    PropertyValue held(*c.Find(kBig));
    ASSERT_TRUE(c.SetType19Value(kBig, 2));
    std::int64_t v = 0;
    EXPECT_TRUE(held.GetInt64(v));
    EXPECT_EQ(1, v);
}

TEST_F(PropertyTypedAccess, valueOrDefaultFormsFallBackOnAnotherType)
{
    PropertyCollection c;
    // Int values stored under a Color and a String id.
    c.Insert(kTint, IntValue(kCount, 0));
    c.Insert(kName, IntValue(kCount, 0));
    // Both ids are present, so the fallbacks below are returned because of the stored type and not
    // because of a missing entry.
    const Color fallback(1, 0, 0, 1);
    Color color;
    EXPECT_EQ(fallback, c.GetVector4Or(color, kTint, fallback));
    RefWString text;
    EXPECT_EQ(u"dflt", std::u16string(c.GetTextOr(text, kName, RefWString(u"dflt")).GetView()));
    // kBits is absent at first, so the fallback with bit 3 set comes back. Once a four-bit set is
    // stored, bit 3 is its last index and reads clear, which shows the stored value wins.
    BitSet bits(8);
    bits.SetBit(3, true);
    BitSet out;
    EXPECT_TRUE(c.GetBitfieldNOr(out, kBits, bits).Test(3));
    ASSERT_TRUE(c.SetBitfieldN(kBits, BitSet(4)));
    EXPECT_FALSE(c.GetBitfieldNOr(out, kBits, bits).Test(3));
}

TEST_F(PropertyTypedAccess, theKeySetKeepsOneOfEachKeyAndTravelsWithCopies)
{
    PropertyCollection c;
    c.InsertKey(7);
    // A repeated key adds nothing: three inserts leave two keys.
    c.InsertKey(7);
    c.InsertKey(9);
    EXPECT_EQ(2u, c.KeyCount());
    PropertyCollection copy(c);
    EXPECT_TRUE(copy.HasKey(9));
    c.RemoveKey(9);
    EXPECT_FALSE(c.HasKey(9));
    EXPECT_TRUE(copy.HasKey(9));
    c.ClearKeys();
    EXPECT_EQ(0u, c.KeyCount());
    // Assign replaces the key set instead of merging: copy held 7 and 9 and ends with none.
    copy.Assign(c);
    EXPECT_EQ(0u, copy.KeyCount());
}

} // namespace
