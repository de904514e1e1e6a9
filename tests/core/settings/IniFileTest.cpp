/*
 * Parses small INI texts held in memory, looks values up by section and key, and compares what
 * Serialize gives back with the expected bytes. ParseText and Value carry most of the checks: one
 * turns a literal into an IniFile, the other turns a lookup into text that can be compared. Output
 * is expected with CR LF line ends even where the input had a bare LF. The last test goes through
 * Load and Save on disk and so needs a temporary home.
 */
#include "core/settings/IniFile.h"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/Bytes.h"
#include "support/TempHome.h"

namespace {

using namespace std::literals;

// The length comes from the view and not from a terminator, so a text with a zero byte in the
// middle reaches Parse whole.
IniFile ParseText(std::string_view text)
{
    IniFile file;
    file.Parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return file;
}

// Find gives null for an absent key. Turning that into a marker text keeps it apart from a key
// that is there with an empty value, which gives "".
std::u16string Value(const IniFile& file, std::u16string_view section, std::u16string_view key)
{
    const std::u16string* value = file.Find(section, key);
    return value != nullptr ? *value : u"<missing>";
}

TEST(IniFile, valuesShouldBeFoundIgnoringCaseTrimmedAndUnquoted)
{
    // The lines end in CR LF, LF, a lone CR and nothing at all. Spaces are trimmed before a
    // matching pair of quotes is taken off, so the spaces inside the quotes stay.
    const IniFile file = ParseText("[Net]\r\n"
                                   "  ServerAddress =  10.0.0.1  \r\n"
                                   "quoted=\"  spaced  \"\n"
                                   "single='x'\n"
                                   "half=\"open\n"
                                   "empty=\n"
                                   "serverport=1\n"
                                   "ServerPort=2\n"
                                   "[ Other ]\r"
                                   "k=v");
    EXPECT_EQ(Value(file, u"net", u"serveraddress"), u"10.0.0.1");
    EXPECT_EQ(Value(file, u"NET", u"quoted"), u"  spaced  ");
    EXPECT_EQ(Value(file, u"Net", u"single"), u"x");
    // An opening quote without its partner is part of the value.
    EXPECT_EQ(Value(file, u"Net", u"half"), u"\"open");
    EXPECT_EQ(Value(file, u"Net", u"empty"), u"");
    EXPECT_EQ(Value(file, u"Net", u"ServerPort"), u"1"); // the first line of a key wins
    EXPECT_EQ(Value(file, u"other", u"K"), u"v");
    // k stands only in Other, and a lookup does not go on to another section.
    EXPECT_EQ(Value(file, u"Net", u"k"), u"<missing>");
    EXPECT_EQ(file.GetSectionNames(), (std::vector<std::u16string>{u"Net", u"Other"}));
    // Names keep the spelling and order of the file, and the second ServerPort line adds no entry.
    EXPECT_EQ(file.GetKeyNames(u"net"),
              (std::vector<std::u16string>{u"ServerAddress", u"quoted", u"single", u"half", u"empty", u"serverport"}));
}

TEST(IniFile, malformedLinesShouldBeSkippedWithoutLosingTheRest)
{
    struct Case {
        const char* name;
        std::string_view text;
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    };
    // An unclosed header leaves the section before it in force, so k after "[broken" still lands
    // in s; with no section before it, k belongs nowhere. The binary junk text needs its sv
    // suffix, because a view made from a plain literal would end at the zero byte and lose the
    // section after it.
    const Case cases[] = {
        {"key before any section", "orphan=1\n[s]\nk=v\n", u"s", u"orphan", u"<missing>"},
        {"unclosed header", "[s]\n[broken\nk=v\n", u"s", u"k", u"v"},
        {"unclosed header is no section", "[broken\nk=v\n", u"broken", u"k", u"<missing>"},
        {"line without equals", "[s]\njunk line\nk=v\n", u"s", u"k", u"v"},
        {"comment", "[s]\n;k=hidden\n#k=hidden\nk=v\n", u"s", u"k", u"v"},
        {"empty key", "[s]\n=v\nk=w\n", u"s", u"k", u"w"},
        {"text after header", "[s] trailing\nk=v\n", u"s", u"k", u"v"},
        {"header ends at last bracket", "[a]b]\nk=v\n", u"a]b", u"k", u"v"},
        {"binary junk", "\x01\x02\xff\xfe\x00\n[s]\nk=v\n"sv, u"s", u"k", u"v"},
        {"no line end at all", "[s]\nk=v", u"s", u"k", u"v"},
        {"empty file", "", u"s", u"k", u"<missing>"},
    };
    for (const Case& c : cases) {
        const IniFile file = ParseText(c.text);
        EXPECT_EQ(Value(file, c.section, c.key), c.value) << c.name;
        // Nothing is lost when the file is written back.
        IniFile again = ParseText(file.Serialize());
        // This covers the missing values too: an orphan line that is written back must not slip
        // into a section.
        EXPECT_EQ(Value(again, c.section, c.key), c.value) << c.name;
    }
}

TEST(IniFile, encodingsShouldBeRecognisedAndKeptWhenWriting)
{
    struct Case {
        const char* name;
        const char* hex;
        IniFile::Encoding encoding;
    };
    // The cases spell the same two lines in five encodings. The last two have no signature and
    // differ in the final character: C3 A9 is valid UTF-8, a lone E9 is not and is read as
    // Windows-1252.
    const Case cases[] = {
        {"utf-16le", "FF FE 5B 00 73 00 5D 00 0A 00 6B 00 3D 00 E9 00", IniFile::Encoding::Utf16LE},
        {"utf-16be", "FE FF 00 5B 00 73 00 5D 00 0A 00 6B 00 3D 00 E9", IniFile::Encoding::Utf16BE},
        {"utf-8 signature", "EF BB BF 5B 73 5D 0A 6B 3D C3 A9", IniFile::Encoding::Utf8Signature},
        {"utf-8", "5B 73 5D 0A 6B 3D C3 A9", IniFile::Encoding::Utf8},
        {"windows-1252", "5B 73 5D 0A 6B 3D E9", IniFile::Encoding::Windows1252},
    };
    for (const Case& c : cases) {
        IniFile file;
        file.Parse(testsupport::HexBytes(c.hex));
        EXPECT_EQ(file.GetEncoding(), c.encoding) << c.name;
        EXPECT_EQ(Value(file, u"s", u"k"), u"\u00e9") << c.name;
        IniFile again;
        const std::string bytes = file.Serialize();
        again.Parse(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(again.GetEncoding(), c.encoding) << c.name;
        EXPECT_EQ(Value(again, u"s", u"k"), u"\u00e9") << c.name;
    }
    // A last line without an end gets one when written, and in the file's own encoding: CR LF
    // becomes 0D 00 0A 00 after the kept FF FE mark.
    EXPECT_BYTES_EQ(testsupport::HexBytes("FF FE 5B 00 73 00 5D 00 0D 00 0A 00"), [] {
        IniFile file;
        file.Parse(testsupport::HexBytes("FF FE 5B 00 73 00 5D 00"));
        const std::string s = file.Serialize();
        return testsupport::Bytes(s.begin(), s.end());
    }());
}

TEST(IniFile, windows1252TextThatNoLongerFitsShouldBeWrittenAsUtf8)
{
    IniFile file = ParseText("[s]\nk=\xE9\n");
    ASSERT_EQ(file.GetEncoding(), IniFile::Encoding::Windows1252);
    // U+4E2D has no Windows-1252 code. Set still succeeds, and Serialize moves the whole text to
    // UTF-8 with a signature, so the old E9 comes out as C3 A9.
    EXPECT_TRUE(file.Set(u"s", u"w", u"\u4E2D"));
    EXPECT_EQ(file.Serialize(), "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\nw=\xE4\xB8\xAD\r\n");
}

TEST(IniFile, changesShouldKeepEveryOtherLineAsItWas)
{
    IniFile file = ParseText("; settings\n[A]\nx = 1 ; keep\n\n[B]\ny=2\n");
    // The line is rewritten as a whole with the caller's spelling, so "x = 1 ; keep" becomes
    // "X=10".
    EXPECT_TRUE(file.Set(u"a", u"X", u"10"));
    // A new key goes after the last key of its section, ahead of the blank line that separates it
    // from [B].
    EXPECT_TRUE(file.Set(u"A", u"z", u"3"));
    EXPECT_TRUE(file.Set(u"C", u"w", u"\"q\""));
    // Both calls are refused because the text would read back as something else: key "a=b" with
    // value "v" would come back as key a with value "b=v".
    EXPECT_FALSE(file.Set(u"C", u"bad", u"two\nlines"));
    EXPECT_FALSE(file.Set(u"C", u"a=b", u"v"));
    EXPECT_EQ(file.Serialize(), "; settings\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=\"q\"\r\n");
    // Find takes the quotes off, FindRaw gives the value as it stands in the file.
    EXPECT_EQ(Value(file, u"c", u"w"), u"q");
    EXPECT_EQ(*file.FindRaw(u"c", u"w"), u"\"q\"");

    EXPECT_TRUE(file.RemoveKey(u"a", u"x"));
    // The result tells whether something was removed, so a repeated removal gives false.
    EXPECT_FALSE(file.RemoveKey(u"a", u"x"));
    // The header goes with its keys, while the blank line above it belongs to [A] and stays.
    EXPECT_TRUE(file.RemoveSection(u"b"));
    EXPECT_FALSE(file.RemoveSection(u"b"));
    EXPECT_EQ(file.Serialize(), "; settings\r\n[A]\r\nz=3\r\n\r\n[C]\r\nw=\"q\"\r\n");
}

// A suite of its own, since GoogleTest does not allow TEST and TEST_F under the same suite name.
class IniFileTest : public testsupport::TempHomeTest {};

TEST_F(IniFileTest, aMissingFileShouldLoadEmptyAndSavingShouldReplaceItWhole)
{
    IniFile file;
    // A missing file counts as an empty one, so settings can be filled in and saved the first
    // time.
    EXPECT_EQ(file.Load(m_home.Path("none.ini")), S_OK);
    EXPECT_TRUE(file.GetSectionNames().empty());
    EXPECT_TRUE(file.Set(u"s", u"k", u"v"));
    EXPECT_EQ(file.Save(m_home.Path("Prefs.ini"), 0600), S_OK);
    EXPECT_EQ(m_home.ReadFile("Prefs.ini"), "[s]\r\nk=v\r\n");
    struct stat st;
    ASSERT_EQ(stat(m_home.Path("Prefs.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    IniFile again;
    EXPECT_EQ(again.Load(m_home.Path("prefs.INI")), S_OK); // found ignoring case
    EXPECT_EQ(Value(again, u"S", u"K"), u"v");
    ASSERT_TRUE(m_home.MakeDirectory("folder.ini"));
    // A folder exists but cannot be read as a file, so it gives an error and not the empty result
    // of a missing file.
    EXPECT_TRUE(FAILED(again.Load(m_home.Path("folder.ini"))));
}

} // namespace
