// Text forms: printing in the short and the long form, and setting values from text.
#include <gtest/gtest.h>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/property/PropertyEnumText.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// The enum, bit and property names in the expected texts come from the mappers and the table that
// this world stores.
class PropertyValueWrapperTest : public ::testing::Test {
protected:
    PropertyTestWorld world;
};

// The marker survives when GetValueText writes nothing, which separates a value that has no text
// from one whose text is empty. Passing true selects the short form.
RefString ShortText(const PropertyValue& v)
{
    RefString out("(unchanged)");
    v.GetValueText(out, true);
    return out;
}

// Uses the same marker as ShortText but passes false, which adds details such as the raw number
// behind an enum name.
RefString LongText(const PropertyValue& v)
{
    RefString out("(unchanged)");
    v.GetValueText(out, false);
    return out;
}

struct PrintCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table capture nothing and build their value
    // from ids alone when the case runs.
    PropertyValue (*make)();
    const char* shortForm;
    const char* longForm;
};

TEST_F(PropertyValueWrapperTest, valuesPrintInBothForms)
{
    // Where the forms differ, the long one usually adds the raw number, as in "Run [0x00000002]".
    // A UInt32 of 0 prints as unset. Mode 9 has no name and prints an explanation, while Tristate
    // 7 produces no text, so the marker stays. Bitfield word 0x7 sets bits 0 to 2, which are keys
    // 1 to 3 of the bits mapper: Red, Green, Blue.
    const PrintCase cases[] = {
        {"Int", [] { return IntValue(kCount, -12); }, "-12", "-12"},
        {"UInt32 unset", [] { return InlineValue(kFile, 0); }, "<file unset>", "<file unset>"},
        {"UInt32", [] { return InlineValue(kFile, 1); }, "0x00000001", "0x00000001"},
        {"Bool", [] { return InlineValue(kVisible, 1); }, "True", "True"},
        {"Tristate", [] { return InlineValue(kState, 255); }, "Undef", "Undef"},
        {"Tristate out of range", [] { return InlineValue(kState, 7); }, "(unchanged)", "(unchanged)"},
        {"Enum", [] { return InlineValue(kMode, 2); }, "Run", "Run [0x00000002]"},
        {"Enum unnamed", [] { return InlineValue(kMode, 9); }, "Unable to map Enum [0x00000009] to a valid string.",
         "Unable to map Enum [0x00000009] to a valid string."},
        {"PropertyName", [] { return InlineValue(kTarget, kSpeed); }, "Speed", "Speed [0x10000003]"},
        {"Float",
         [] {
             PropertyValue v(kSpeed);
             v.SetFloat(1.5f);
             return v;
         },
         "1.500000", "1.500000"},
        {"Bitfield32", [] { return InlineValue(kFlags, 0x7); }, "Red Green Blue", "Red Green Blue"},
        {"String", [] { return TextProperty(kName, "hi there"); }, "hi there", "hi there"},
        {"Int64",
         [] {
             // The long form shows the 64 bits in hexadecimal and then the signed number, so -1
             // appears as sixteen F digits followed by (-1).
             PropertyValue v(kBig);
             v.MakePayloadUnique()->SetInt64(-1);
             return v;
         },
         "-1", "0xFFFFFFFFFFFFFFFF (-1)"},
        {"InstanceID",
         [] {
             PropertyValue v(kOwner);
             v.MakePayloadUnique()->SetInstanceID(0xAB);
             return v;
         },
         "0x00000000000000AB", "0x00000000000000AB"},
        {"Color", [] { return PropertyValue(kTint); }, "1.000 1.000 1.000 1.000", "1.000 1.000 1.000 1.000"},
        {"Vector3", [] { return PropertyValue(kOffset); }, "0.000 0.000 0.000", "0.000 0.000 0.000"},
        {"TimeStamp", [] { return PropertyValue(kStamp); }, "-1.000000", "-1.000000"},
        {"HashedName",
         [] {
             // Only a bare hash is set here, so both forms print just the number; a tag parsed
             // from a name also shows that name in the long form.
             PropertyValue v(kTag);
             v.MakePayloadUnique()->SetNameHash(0x1234);
             return v;
         },
         "0x00001234", "0x00001234"},
        {"Array",
         [] {
             // The short form of an array is its item count alone, not the items.
             PropertyValue v(kList);
             v.Append(IntValue(kCount, 1));
             return v;
         },
         "1", "Array [1 items]"},
        {"Bitfield64",
         [] {
             // 0x6 has bits 1 and 2 set, which are mapper keys 2 and 3, hence Green and Blue
             // without Red.
             PropertyValue v(kMask64);
             v.MakePayloadUnique()->SetBits64(0x6);
             return v;
         },
         "Green Blue", "Green Blue"},
        {"BitSet",
         [] {
             PropertyValue v(kBits);
             BitSet bits;
             bits.SetBit(0, true);
             bits.SetBit(40, true); // unnamed: left out
             v.MakePayloadUnique()->SetBitSet(bits);
             return v;
         },
         "Red", "Red"},
    };
    for (const PrintCase& c : cases) {
        const PropertyValue v = c.make();
        EXPECT_STREQ(ShortText(v).CStr(), c.shortForm) << c.what;
        EXPECT_STREQ(LongText(v).CStr(), c.longForm) << c.what;
    }
    // An unbound value writes nothing at all, so the marker is still there.
    EXPECT_STREQ(ShortText(PropertyValue()).CStr(), "(unchanged)");
}

TEST_F(PropertyValueWrapperTest, structsListTheMembersTheyHoldInDefinitionOrder)
{
    PropertyValue record(kRecord);
    // The record definition lists kCount and kName, but only members actually held are printed, so
    // this one gives a single entry.
    record.MakePayloadUnique()->SetMember(kCount, IntValue(kCount, 4));
    EXPECT_STREQ(LongText(record).CStr(), "Struct [1 items] [4]");
    record.MakePayloadUnique()->SetMember(kName, TextProperty(kName, "n"));
    EXPECT_STREQ(LongText(record).CStr(), "Struct [2 items] [4, n]");
    // The short form is the member count, just as for arrays.
    EXPECT_STREQ(ShortText(record).CStr(), "2");
    // With no members the second pair of brackets is left out instead of being printed empty.
    EXPECT_STREQ(LongText(PropertyValue(kRecord)).CStr(), "Struct [0 items]");
}

TEST_F(PropertyValueWrapperTest, stringInfoPrintsLiteralOrTableAndToken)
{
    PropertyValue label(kLabel);
    StringInfo literal;
    literal.SetLiteral(RefWString(u"Hello"), false);
    label.MakePayloadUnique()->SetStringInfo(literal);
    EXPECT_STREQ(ShortText(label).CStr(), "Hello");
    EXPECT_STREQ(LongText(label).CStr(), "Literal: Hello");

    StringInfo token;
    // Only a token is set, so the table part before the colon prints as zero. Once a token name is
    // given below, it takes the place of the token number.
    token.SetToken(0x1234);
    label.MakePayloadUnique()->SetStringInfo(token);
    EXPECT_STREQ(LongText(label).CStr(), "0x00000000:0x00001234");
    token.SetTokenName(RefString("GREETING"));
    label.MakePayloadUnique()->SetStringInfo(token);
    EXPECT_STREQ(LongText(label).CStr(), "0x00000000:GREETING");
    // With the cache's second flag the rendered text leads, quoted (empty when it does
    // not resolve).
    GetDBCache()->SetFlag(1, true);
    EXPECT_STREQ(LongText(label).CStr(), "[\"\"] 0x00000000:GREETING");
    // The flag belongs to the cache and not to the label, so it would affect later long-form
    // printing if it were left on.
    GetDBCache()->SetFlag(1, false);
}

TEST_F(PropertyValueWrapperTest, lineAndDescriptionNameTheProperty)
{
    RefString line;
    ASSERT_TRUE(IntValue(kCount, 3).ToLine(line));
    EXPECT_STREQ(line.CStr(), "Count = 3");
    RefWString description;
    // The description holds id, name, type and value, separated by blanks.
    ASSERT_TRUE(IntValue(kCount, 3).Describe(description));
    EXPECT_EQ(std::u16string(description.CStr()), u"0x10000002 Count Int 3");
    RefWString wide;
    // The enum's number in brackets shows that a wide line carries the long form of the value.
    ASSERT_TRUE(InlineValue(kMode, 1).ToWideLine(wide));
    EXPECT_EQ(std::u16string(wide.CStr()), u"Mode = Walk [0x00000001]");
}

TEST_F(PropertyValueWrapperTest, enumTextNamesEnumerationsAndIsWide)
{
    RefWString text(u"(unchanged)");
    // The last argument selects the short form, as in GetValueText: false keeps the bracketed
    // number and true drops it.
    ASSERT_TRUE(GetEnumText(InlineValue(kMode, 2), text, false));
    EXPECT_EQ(std::u16string(text.CStr()), u"Run [0x00000002]");
    ASSERT_TRUE(GetEnumText(InlineValue(kMode, 2), text, true));
    EXPECT_EQ(std::u16string(text.CStr()), u"Run");
    // A property that is not an enum falls back to its ordinary value text.
    ASSERT_TRUE(GetEnumText(IntValue(kCount, -4), text, true));
    EXPECT_EQ(std::u16string(text.CStr()), u"-4");
    EXPECT_FALSE(GetEnumText(PropertyValue(), text, true)) << "an unbound value has no text";
    // The text of the previous call is still there, so a refused call does not clear its output.
    EXPECT_EQ(std::u16string(text.CStr()), u"-4");
}

// One parse attempt on a freshly bound value. For a rejected text, printed is what the untouched
// default looks like, and an empty message means none was given, which happens even for one
// failure (a color with three numbers).
struct PropertyValueParseCase {
    const char* what;
    PropertyID id;
    const char* text;
    bool ok;
    const char* printed; // short form afterwards
    const char* message;
};

TEST_F(PropertyValueWrapperTest, textSetsValuesOrExplainsWhyNot)
{
    // Integers follow the C prefixes, so "0x10" and "020" both give 16. Blanks around the number
    // are accepted, but other trailing characters reject it. Floats are looser: "2.5abc" reads as
    // 2.5. A color takes blanks, semicolons and colons as separators and needs four numbers.
    // Unknown names differ by type: Bitfield32 skips Purple and succeeds, while BitSet fails as a
    // whole.
    const PropertyValueParseCase cases[] = {
        {"decimal", kCount, "42", true, "42", ""},
        {"trailing blanks", kCount, "42 \t", true, "42", ""},
        {"leading blanks", kCount, "  42", true, "42", ""},
        {"hexadecimal", kCount, "0x10", true, "16", ""},
        {"octal", kCount, "020", true, "16", ""},
        {"negative", kCount, "-5", true, "-5", ""},
        {"non-integral keeps the value", kCount, "42x", false, "0",
         "PropertyValueWrapper::SetValueFromString given a non integral string (42x) for an integral-type property."},
        {"UInt32 hex", kFile, "0x10", true, "0x00000010", ""},
        {"Int64 octal", kBig, "020", true, "16", ""},
        {"Int64 non-integral", kBig, "12ab", false, "0",
         "PropertyValueWrapper::SetValueFromString given a non integral string (12ab) for an integral-type property."},
        {"InstanceID", kOwner, "0x10", true, "0x0000000000000010", ""},
        {"Enum number", kMode, "2", true, "Run", ""},
        {"Enum name", kMode, "walk", true, "Walk", ""},
        {"Enum unknown", kMode, "fly", false, "Unable to map Enum [0x00000000] to a valid string.",
         "\"fly\" is not a valid enum string."},
        {"PropertyName", kTarget, "speed", true, "Speed", ""},
        {"Bool TRUE", kVisible, "TRUE", true, "True", ""},
        {"Bool 0", kVisible, "0", true, "False", ""},
        {"Bool other", kVisible, "yes", false, "False", "Bool values can only be [ true, false, 1, 0 ]."},
        {"Tristate", kState, "true", true, "True", ""},
        {"Tristate other", kState, "maybe", false, "Undef", "\"maybe\" is not a valid tristate string."},
        {"Float", kSpeed, "2.5abc", true, "2.500000", ""},
        {"TimeStamp", kStamp, "12.5", true, "12.500000", ""},
        {"String", kName, "any text", true, "any text", ""},
        {"Color", kTint, "0.5;0.25:0 1", true, "0.500 0.250 0.000 1.000", ""},
        {"Color three numbers", kTint, "1 2 3", false, "1.000 1.000 1.000 1.000", ""},
        {"Bitfield32", kFlags, "Red Blue Purple", true, "Red Blue", ""},
        {"Bitfield32 empty", kFlags, "", false, "", "Not enough arguments."},
        {"BitSet unknown name", kBits, "Red Purple", false, "", "Could not parse bitfield enum names."},
        {"BitSet", kBits, "green", true, "Green", ""},
        {"Bitfield64", kMask64, "Blue", true, "Blue", ""},
        {"HashedName integral", kTag, "0x20", true, "0x00000020", ""},
        {"Vector3 unsupported", kOffset, "1 2 3", false, "0.000 0.000 0.000",
         "PropertyValueWrapper::SetValueFromString setting properties of type \"Vector3\" is not yet supported."},
        {"Struct unsupported", kRecord, "x", false, "0",
         "PropertyValueWrapper::SetValueFromString setting properties of type \"Struct\" is not yet supported."},
    };
    for (const PropertyValueParseCase& c : cases) {
        PropertyValue value(c.id);
        // Starting from "stale" proves that the message is overwritten on success too, where it
        // must end up empty.
        RefString message("stale");
        EXPECT_EQ(value.SetValueFromString(c.text, &message), c.ok) << c.what;
        // After a failure this compares against the default, so a parser that wrote part of its
        // result before giving up would be caught.
        EXPECT_STREQ(ShortText(value).CStr(), c.printed) << c.what;
        EXPECT_STREQ(message.CStr(), c.message) << c.what;
    }
}

TEST_F(PropertyValueWrapperTest, hashedNameTextSetsItsNameHash)
{
    PropertyValue tag(kTag);
    // "Sword" is not a number, so it is hashed as a name; "0x20" in the table above is taken as
    // the hash itself. The test relies only on a hash that is not 0, not on a particular value.
    ASSERT_TRUE(tag.SetValueFromString("Sword"));
    std::uint32_t hash = 0;
    tag.GetPayload()->GetNameHash(hash);
    EXPECT_NE(hash, 0u);
    RefString longForm = LongText(tag);
    EXPECT_NE(std::string(longForm.CStr()).find(" <Sword>"), std::string::npos);
}

TEST_F(PropertyValueWrapperTest, parsingAnOwnedValueCopiesTheSharedPayload)
{
    PropertyValue a(kName);
    // Both values share one payload at this point, so parsing into b must detach it first or a
    // would read "changed" as well.
    PropertyValue b(a);
    ASSERT_TRUE(b.SetValueFromString("changed"));
    EXPECT_STREQ(ShortText(a).CStr(), "");
    EXPECT_STREQ(ShortText(b).CStr(), "changed");
    PropertyValue motto(kMotto);
    EXPECT_STREQ(ShortText(motto).CStr(), "hello");
}

TEST_F(PropertyValueWrapperTest, stringInfoTextPicksItsForm)
{
    PropertyValue label(kLabel);
    StringInfo info;
    // A number before a colon selects the token form, and that number becomes the token: 12 here,
    // not 34.
    ASSERT_TRUE(label.SetValueFromString("12:34"));
    label.GetPayload()->GetStringInfo(info);
    EXPECT_EQ(info.GetToken(), 12u);
    ASSERT_TRUE(label.SetValueFromWideString(u"7:some_name"));
    label.GetPayload()->GetStringInfo(info);
    EXPECT_EQ(info.GetToken(), 7u);
    EXPECT_FALSE(info.IsLiteral());
    // Without a leading number and colon the whole text is kept as a literal.
    ASSERT_TRUE(label.SetValueFromString("plain words"));
    label.GetPayload()->GetStringInfo(info);
    EXPECT_TRUE(info.IsLiteral());

    // A name part far beyond 4,095 characters is read without overrunning anything.
    std::u16string longName = u"9:" + std::u16string(10000, u'n');
    ASSERT_TRUE(label.SetValueFromWideString(longName.c_str()));
    label.GetPayload()->GetStringInfo(info);
    EXPECT_EQ(info.GetToken(), 9u);
}

TEST_F(PropertyValueWrapperTest, wideTextReportsItsMessageWide)
{
    PropertyValue flag(kVisible);
    RefWString message;
    EXPECT_FALSE(flag.SetValueFromWideString(u"nope", &message));
    EXPECT_EQ(std::u16string(message.CStr()), u"Bool values can only be [ true, false, 1, 0 ].");
    // An unbound value has no type to parse for, so the text is refused; the message pointer may
    // be omitted.
    EXPECT_FALSE(PropertyValue().SetValueFromString("1"));
}

TEST_F(PropertyValueWrapperTest, positionTextUsesThePositionParser)
{
    PropertyValue where(kWhere);
    RefString message;
    EXPECT_FALSE(where.SetValueFromString("nowhere at all", &message));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever the position parser adds after the prefix is left open.
    EXPECT_EQ(std::string(message.CStr()).rfind("\"nowhere at all\" is not a valid position string. ", 0), 0u);
}

// Supplies either nothing or the single value Count = 2. Collecting succeeds in both cases, so an
// empty dump is tested as an empty store and not as a failed collection.
class FixedSource : public PropertySourceCollector {
public:
    explicit FixedSource(bool empty) : m_empty(empty) {}
    bool CollectProperties(PropertyStore& store) override
    {
        if (!m_empty) store.Set(IntValue(kCount, 2));
        return true;
    }

private:
    bool m_empty;
};

TEST_F(PropertyValueWrapperTest, dumpsListOneLinePerValue)
{
    RefString text;
    FixedSource empty(true), one(false);
    DumpPropertySource(empty, text);
    EXPECT_STREQ(text.CStr(), "No properties.\n");
    // The second dump writes into the text left by the first. The check that follows would fail if
    // the dump appended to it.
    DumpPropertySource(one, text);
    EXPECT_STREQ(text.CStr(), "Count = 2\n");
}

} // namespace
