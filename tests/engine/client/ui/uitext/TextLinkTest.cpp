/*
 * Tests the link tags of rich text: parsing a start tag into a link object, printing it again, and
 * recognising the end tag that closes it. The second part of a tag selects the payload format and
 * with it the class of the link; the rest must fit that format completely or no link is made.
 */
#include "engine/client/ui/uitext/richtext/TextLink.h"

#include <gtest/gtest.h>

#include "TextTestSupport.h"

using texttest::Plain;

namespace {

class TextLinkTest : public ::testing::Test {
protected:
    // ParseLink returns a bare pointer, and Adopt makes the reference its owner. A tag that does
    // not parse gives an empty reference.
    TextLinkRef Parse(const char16_t* tag) { return TextLinkRef::Adopt(BuiltInTextTagHandler().ParseLink(tag)); }
    texttest::LinkScope m_scope;
};

struct TagCase {
    const char16_t* tag;
    bool parses;
};

TEST_F(TextLinkTest, startTagsParseOnlyWhenEveryPartIsKnownAndWhole)
{
    // Numbers may be hexadecimal, decimal or start with 0, but must be used up to the last
    // character, so 16x fails. Data holds 32 bits and Inst 64: one more than the largest value is
    // refused, not cut off. InstStr needs a string that is not empty, and InstEnum a name that is
    // known, which Red is and Blue is not.
    const TagCase cases[] = {
        {u"<Item:Inst:0x10>", true},
        {u"<Item:Inst:16>", true},
        {u"<Item:Inst:020>", true},
        {u"<Item:Inst:16x>", false},
        {u"<Item:Inst:>", false},
        {u"<:Inst:1>", false},
        {u"<Item::1>", false},
        {u"<Nope:Inst:1>", false},
        {u"<Item:Nope:1>", false},
        {u"Item:Inst:1>", false},
        {u"<Item:Inst:1", false},
        {u"<", false},
        {u"<>", false},
        {u"<Item:Data:0xFFFFFFFF>", true},
        {u"<Item:Data:0x100000000>", false},
        {u"<Item:Inst:0xFFFFFFFFFFFFFFFF>", true},
        {u"<Item:Inst:0x10000000000000000>", false},
        {u"<Item:InstStr:0x1:name>", true},
        {u"<Item:InstStr:0x1:>", false},
        {u"<Item:InstStr:0x1>", false},
        {u"<Item:InstData:0x1:0x2>", true},
        {u"<Item:InstData:0x1:two>", false},
        {u"<Item:InstEnum:0x1:Red>", true},
        {u"<Item:InstEnum:0x1:Blue>", false},
        {u"<Item:Inst:-1>", false},
        {u"<Item:Inst:0x>", false},
    };
    for (const TagCase& c : cases)
        EXPECT_EQ(static_cast<bool>(Parse(c.tag)), c.parses) << "case " << (&c - cases);
}

TEST_F(TextLinkTest, hexadecimalAndDecimalPayloadsGiveTheSameId)
{
    TextLinkRef hex = Parse(u"<Item:Data:0x10>"), dec = Parse(u"<Item:Data:16>");
    ASSERT_TRUE(hex && dec);
    // The cast relies on the Data format producing a TextLink_DataID; the format number 3 is
    // checked below.
    EXPECT_EQ(static_cast<TextLink_DataID*>(hex.Get())->id, 16u);
    EXPECT_EQ(static_cast<TextLink_DataID*>(dec.Get())->id, 16u);
    EXPECT_EQ(hex->GetType(), 1u);
    EXPECT_EQ(hex->GetFormat(), 3u);
}

TEST_F(TextLinkTest, startTagsPrintInTheirFormats)
{
    struct PrintCase {
        const char16_t* tag;
        const char16_t* printed;
    };
    // Printing does not repeat the input. Ids come out in hexadecimal at full width, so 26 becomes
    // sixteen digits ending in 1A and 255 becomes 000000FF, and the Inst format prints the type
    // name in its place.
    const PrintCase cases[] = {
        {u"<Item:Inst:26>", u"<Item:Item:0x000000000000001A>"},
        {u"<Player:InstStr:1:Bob>", u"<Player:Player:0x0000000000000001:Bob>"},
        {u"<Item:Data:255>", u"<Item:Data:0x000000FF>"},
        {u"<Item:InstData:0x1:0x2>", u"<Item:InstData:0x0000000000000001:0x00000002>"},
        {u"<Item:InstEnum:0x1:Red>", u"<Item:InstEnum:0x0000000000000001:Red>"},
    };
    for (const PrintCase& c : cases) {
        TextLinkRef link = Parse(c.tag);
        ASSERT_TRUE(link);
        RefWString out;
        ASSERT_TRUE(link->FormatStartTag(out));
        EXPECT_EQ(Plain(out), std::u16string(c.printed));
        // The end tag goes into the same string, and the link must recognise its own output.
        ASSERT_TRUE(link->FormatEndTag(out));
        EXPECT_TRUE(link->IsEndTag(std::u16string_view(out.CStr(), out.Length())));
    }
}

TEST_F(TextLinkTest, formatTwoWithoutStringAndUnnamedValuesCannotBePrinted)
{
    // These links are put together by hand, since the parser would not produce them: one has no
    // string, one no enum value and one no type. Printing must fail instead of writing a partial
    // tag.
    TextLink_InstanceString empty;
    empty.SetType(1);
    empty.SetFormat(2);
    RefWString out;
    EXPECT_FALSE(empty.FormatStartTag(out));
    TextLink_InstanceEnum unnamed;
    unnamed.SetType(1);
    unnamed.SetFormat(5);
    EXPECT_FALSE(unnamed.FormatPayload(out));
    TextLink_DataID untyped;
    EXPECT_FALSE(untyped.FormatEndTag(out));
}

TEST_F(TextLinkTest, anEndTagOfAnotherTypeDoesNotCloseTheLink)
{
    TextLinkRef link = Parse(u"<Item:Data:1>");
    ASSERT_TRUE(link);
    // An end tag is written with a backslash and must name the link's own type; an empty name does
    // not count as a match.
    EXPECT_TRUE(link->IsEndTag(u"<\\Item>"));
    EXPECT_FALSE(link->IsEndTag(u"<\\Player>"));
    EXPECT_FALSE(link->IsEndTag(u"<\\>"));
    EXPECT_FALSE(link->IsEndTag(u"</Item>"));
}

} // namespace
