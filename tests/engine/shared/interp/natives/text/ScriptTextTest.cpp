// The text operations behind the script string natives, called directly.
#include "engine/shared/interp/natives/text/ScriptText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Turns a script string into a standard one, so that the tests below can compare texts by value.
// They call the text operations directly, without handles or a frame, and cover number formats,
// trimming, case mapping and conversion to record texts. Where sharing matters they compare buffer
// pointers as well. The last test checks no text operation; on request it writes seed files for a
// fuzzer.
std::u16string WScript(const RefWString& s) { return std::u16string(s.GetView()); }

TEST(ScriptNumberText, joinsNumbersOnEitherSide)
{
    const RefWString abc(u"abc");
    EXPECT_EQ(u"-5abc", WScript(script_text::JoinNumber(abc, std::int32_t{-5}, true)));
    EXPECT_EQ(u"abc-5", WScript(script_text::JoinNumber(abc, std::int32_t{-5}, false)));
    // With an empty text the result is the number alone.
    EXPECT_EQ(u"1.500000", WScript(script_text::JoinNumber(RefWString(), 1.5f, false)));
    EXPECT_EQ(u"abc4294967295", WScript(script_text::JoinNumber(abc, std::uint32_t{0xFFFFFFFFu}, false)));
    EXPECT_EQ(u"0.100000abc", WScript(script_text::JoinNumber(abc, 0.1, true)));
}

TEST(ScriptNumberText, fixedHexAndIdFormats)
{
    EXPECT_EQ(u"0x000000FF", WScript(script_text::FormatHex32(255)));
    // The low word comes first in the arguments but last in the text, so (0xFFFFFFFF, 2) prints
    // the 2 in the upper half.
    EXPECT_EQ(u"0x00000002FFFFFFFF", WScript(script_text::FormatHex64(0xFFFFFFFFu, 2)));
    EXPECT_EQ(u"0001:0002:0003:0004", WScript(script_text::FormatId64(0x00030004u, 0x00010002u)));
}

TEST(ScriptNumberText, callIdsPrintTheirGuidThenTheRuntimePart)
{
    InterpCallId id;
    const std::uint8_t bytes[32] = {2,    0,    0,    0,    0,    0,    0,    0,    0x44, 0x33, 0x22,
                                    0x11, 0x88, 0x77, 0x66, 0x55, 0xA4, 0xB2, 0x28, 0x4A, 0x29, 0xB1,
                                    0x53, 0x48, 0x97, 0xB8, 0x13, 0xDB, 0x47, 0x9F, 0x76, 0x2C};
    std::copy(bytes, bytes + 32, id.bytes.begin());
    EXPECT_EQ(u"{4A28B2A4-B129-4853-97B8-13DB479F762C}:2:0x5566778811223344", WScript(script_text::FormatCallId(id)));
}

TEST(ScriptStringText, trimDropsOnlyTheAskedSides)
{
    const RefWString blank(u" ");
    RefWString both(u"  ab  ");
    both.Trim(blank, true, true);
    EXPECT_EQ(u"ab", WScript(both));
    RefWString trailing(u"  ab  ");
    // Only the end was asked for, so the leading blanks have to survive.
    trailing.Trim(blank, false, true);
    EXPECT_EQ(u"  ab", WScript(trailing));
    RefWString all(u"   ");
    all.Trim(blank, true, true);
    EXPECT_TRUE(all.IsEmpty());
    RefWString untouched(u"ab");
    const char16_t* buffer = untouched.CStr();
    untouched.Trim(blank, true, true);
    // Nothing was there to trim, so the string keeps its buffer instead of getting a new one.
    EXPECT_EQ(buffer, untouched.CStr());
}

TEST(ScriptStringText, caseMappingCopiesASharedBufferFirst)
{
    RefWString a(u"MiXed \u00C9");
    // The copy shares its buffer with the original, which is what makes the check on the original
    // below meaningful.
    RefWString b = a;
    b.ToLower();
    EXPECT_EQ(u"mixed \u00E9", WScript(b));
    EXPECT_EQ(u"MiXed \u00C9", WScript(a));
    RefWString text(u"id ");
    text.AppendHex32(255);
    EXPECT_EQ(u"id 0x000000FF", WScript(text));
    RefWString empty;
    empty.AppendHex64(1, 0);
    EXPECT_EQ(u"0x0000000000000001", WScript(empty));
}

TEST(ScriptStringText, recordTextsAndDefaultTexts)
{
    RefString field("old");
    script_text::SetRecordText(field, RefWString(u"caf\u00E9"));
    // U+00E9 becomes the single byte 0xE9, not the two bytes it would take in UTF-8.
    EXPECT_STREQ("caf\xE9", field.CStr());
    EXPECT_EQ(-1, script_text::InterpTextId(RefWString(u"anything")));
    EXPECT_TRUE(script_text::InterpDefaultText().IsEmpty());
    EXPECT_TRUE(script_text::InterpObjectClassText(5).IsEmpty());
}

// The seeds of fuzz/scripttext: script texts as UTF-16LE. Run with
// QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them.
TEST(ScriptTextFuzzSeeds, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    // Without the variable the test is skipped, so an ordinary run writes no files.
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    const struct {
        const char* name;
        const char16_t* text;
    } seeds[] = {{"duration", u"1mo 2d, 3h 4m 5s"}, {"date", u"12/31/2037 23:59:59"},
                 {"hex", u"  -0x7FFFFFFF"},       {"real", u"1.5e-3"},
                 {"path", u"c:\\dir/sub.d/file.tar.gz"}, {"blanks", u" \n\r\t\fab  ab"}};
    for (const auto& seed : seeds) {
        // Binary mode matters because some seeds contain newlines, which text mode would rewrite
        // on Windows. The folder must already exist, since fopen does not create it.
        std::FILE* f = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (const char16_t* p = seed.text; *p != 0; ++p) {
            // Splitting each unit by hand puts the low byte first on any host: 'd' (0x64) is
            // written as 64 00. The terminator is not written.
            const unsigned char bytes[2] = {static_cast<unsigned char>(*p & 0xFF), static_cast<unsigned char>(*p >> 8)};
            std::fwrite(bytes, 1, 2, f);
        }
        std::fclose(f);
    }
}

} // namespace
