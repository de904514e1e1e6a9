/*
 * Checks the conversion between GUIDs and their text of 8-4-4-4-12 hexadecimal digits. Formatting
 * and parsing are each tested against fixed ids, and a round trip ties them together. Tests that
 * create ids keep a CountingGuids object alive around the calls, which makes the created ids
 * predictable.
 */
#include "core/object/GuidText.h"

#include <string>

#include <gtest/gtest.h>

#include "core/object/Interface.h"
#include "support/CountingGuids.h"

TEST(GuidText, classFactoryIdFormatsInUpperCaseWithoutBraces)
{
    EXPECT_STREQ(FormatGuid(IID_ClassFactory).CStr(), "4A28B2A4-B129-4853-97B8-13DB479F762C");
    EXPECT_STREQ(FormatGuid(IID_Base).CStr(), "DEADBEEF-0000-0000-0000-00000000ABCD");
    EXPECT_EQ(FormatGuidWide(IID_ClassFactory).GetView(), std::u16string_view(u"4A28B2A4-B129-4853-97B8-13DB479F762C"));
}

TEST(GuidText, parseGivesBackTheSixteenBytesInTextOrder)
{
    GUID parsed;
    ASSERT_TRUE(ParseGuid(&parsed, "4A28B2A4-B129-4853-97B8-13DB479F762C"));
    EXPECT_EQ(parsed, IID_ClassFactory);
    // The last two groups fill Data4 byte by byte as written; the first three are integers, whose
    // byte order in memory depends on the machine.
    const std::uint8_t data4[8] = {0x97, 0xB8, 0x13, 0xDB, 0x47, 0x9F, 0x76, 0x2C};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(parsed.Data4[i], data4[i]) << i;

    // Lower case is accepted too, though formatting writes upper case.
    ASSERT_TRUE(ParseGuid(&parsed, "deadbeef-0000-0000-0000-00000000abcd"));
    EXPECT_EQ(parsed, IID_Base);
}

TEST(GuidText, formattedTextParsesBackForAnyGuid)
{
    testsupport::CountingGuids counting(0xFEDCBA98);
    for (int i = 0; i < 4; ++i) {
        GUID created;
        ASSERT_TRUE(CreateGuid(&created));
        // Gives the last byte the values F0 to F3, all above 7F, so a sign extension while
        // formatting would show.
        created.Data4[7] = static_cast<std::uint8_t>(0xF0 + i);
        GUID parsed;
        ASSERT_TRUE(ParseGuid(&parsed, FormatGuid(created).CStr()));
        EXPECT_EQ(parsed, created);
    }
}

TEST(GuidText, badTextFailsAndZeroesTheGuid)
{
    const char* const texts[] = {
        "{4A28B2A4-B129-4853-97B8-13DB479F762C}", // braces
        "4A28B2A4-B129-4853-97B8",                // short
        "4A28B2A4-B129-4853-97B8-",               // last group missing
        "4A28B2A4 B129-4853-97B8-13DB479F762C",   // wrong separator
        "G128B2A4-B129-4853-97B8-13DB479F762C",   // not hexadecimal
        "",
        nullptr,
    };
    for (const char* text : texts) {
        // Starts from a non-null id, so a null one afterwards proves that the failed parse cleared
        // it.
        GUID parsed = IID_ClassFactory;
        EXPECT_FALSE(ParseGuid(&parsed, text)) << (text ? text : "(null)");
        EXPECT_TRUE(parsed.IsNull()) << (text ? text : "(null)");
    }
}

TEST(GuidText, createGuidTakesTheSystemGenerator)
{
    testsupport::CountingGuids counting(7);
    GUID created;
    ASSERT_TRUE(CreateGuid(&created));
    EXPECT_EQ(created, testsupport::CountingGuids::Nth(7));
}
