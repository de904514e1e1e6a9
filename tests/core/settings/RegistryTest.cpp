/*
 * Reads and writes registry values kept in INI files, where a section is a key path and the root
 * key picks the file: HKEY_CURRENT_USER the one in the user's config folder, HKEY_LOCAL_MACHINE
 * the system one. The tests lay a store down as text or write it through the registry functions,
 * then read it back as text or bytes. The system path is shared by the whole process, so the
 * fixture points it into the temporary home before a test reads from it.
 */
#include "core/settings/Registry.h"

#include <cstring>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/base/Result.h"
#include "support/TempHome.h"

namespace {

class RegistryTest : public testsupport::TempHomeTest {
protected:
    // Without this, reads under HKEY_LOCAL_MACHINE would depend on the machine that runs the
    // tests.
    void SetUp() override { SetSystemRegistryPathForTest(m_home.Path("etc/qorin/registry.ini")); }
    // An empty path brings the default path back.
    void TearDown() override { SetSystemRegistryPathForTest(""); }

    // The relative path has to name the same file as GetUserRegistryPath, or reads under
    // HKEY_CURRENT_USER would miss the text.
    bool WriteUserStore(const std::string& text) { return m_home.WriteFile("home/.config/Qorin/registry.ini", text); }
};

TEST_F(RegistryTest, theStoreShouldLiveInTheUsersConfigFolder)
{
    EXPECT_EQ(GetUserRegistryPath(), m_home.ConfigHome() + "/Qorin/registry.ini");
    // Drops the fixture's redirection to see the default; nothing is read from that path here.
    SetSystemRegistryPathForTest("");
    EXPECT_EQ(GetSystemRegistryPath(), "/etc/qorin/registry.ini");
}

TEST_F(RegistryTest, missingKeysAndValuesShouldFailWithFileNotFound)
{
    // The known text shows at the end that none of the failed reads touched the output.
    RefWString out(u"unchanged");
    EXPECT_FALSE(ReadRegistryString(u"Software\\Morvane\\Qorin", u"MCE", out, HKEY_CURRENT_USER)); // no file
    EXPECT_EQ(platform::GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(WriteUserStore("[Software\\Morvane\\Qorin]\nOther=1\n"));
    EXPECT_FALSE(ReadRegistryString(u"Software\\Morvane\\Missing", u"MCE", out, HKEY_CURRENT_USER));
    EXPECT_FALSE(ReadRegistryString(u"Software\\Morvane\\Qorin", u"MCE", out, HKEY_CURRENT_USER));
    EXPECT_EQ(platform::GetLastError(), ERROR_FILE_NOT_FOUND);
    // This value exists under HKEY_CURRENT_USER, so it is the root key alone that makes the read
    // fail.
    EXPECT_FALSE(ReadRegistryString(u"Software\\Morvane\\Qorin", u"Other", out, HKEY_CLASSES_ROOT));
    EXPECT_EQ(out.GetView(), u"unchanged");
}

TEST_F(RegistryTest, textValuesShouldReadIgnoringCaseOfKeyAndName)
{
    ASSERT_TRUE(WriteUserStore("[software\\morvane\\ticket]\nTicket=\"abc=\xC3\xA9\"\nPlain= x y \n"));
    RefWString out;
    EXPECT_TRUE(ReadRegistryString(u"Software\\Morvane\\Ticket", u"ticket", out, HKEY_CURRENT_USER));
    EXPECT_EQ(out.GetView(), u"abc=\u00e9");
    EXPECT_TRUE(ReadRegistryString(u"Software\\Morvane\\Ticket", u"plain", out, HKEY_CURRENT_USER));
    EXPECT_EQ(out.GetView(), u"x y");

    char narrow[16];
    EXPECT_TRUE(ReadRegistryValueA("Software\\Morvane\\Ticket", "Ticket", narrow, sizeof narrow, HKEY_CURRENT_USER));
    EXPECT_STREQ(narrow, "abc=\xE9"); // Windows-1252
    // The text has five characters and needs a sixth place for the terminator, so a size of 5 is
    // refused.
    EXPECT_FALSE(ReadRegistryValueA("Software\\Morvane\\Ticket", "Ticket", narrow, 5, HKEY_CURRENT_USER));
    EXPECT_EQ(platform::GetLastError(), ERROR_MORE_DATA);
    char16_t wide[6];
    // The wide function counts its size in char16_t units, not bytes: 6 units hold the five
    // characters and the terminator.
    EXPECT_TRUE(ReadRegistryValueW(u"Software\\Morvane\\Ticket", u"Ticket", wide, 6, HKEY_CURRENT_USER));
    EXPECT_EQ(std::u16string_view(wide), u"abc=\u00e9");
    EXPECT_FALSE(ReadRegistryValueW(u"Software\\Morvane\\Ticket", u"Ticket", wide, 5, HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, stringReadsShouldStopAt2047Characters)
{
    const std::string fits(2047, 'a');
    const std::string tooLong(2048, 'b');
    ASSERT_TRUE(WriteUserStore("[K]\nfits=" + fits + "\ntoolong=" + tooLong + "\n"));
    RefWString out;
    EXPECT_TRUE(ReadRegistryString(u"K", u"fits", out, HKEY_CURRENT_USER));
    EXPECT_EQ(out.Length(), 2047u);
    RefWString kept(u"kept");
    // A text of 2048 characters is refused as a whole and not cut, and the output keeps what it
    // had.
    EXPECT_FALSE(ReadRegistryString(u"K", u"toolong", kept, HKEY_CURRENT_USER));
    EXPECT_EQ(kept.GetView(), u"kept");
}

TEST_F(RegistryTest, typedValuesShouldGiveTheirBytes)
{
    // A typed value is dword: with eight hex digits or hex: with two-digit bytes, and the prefix
    // may be in capitals. Quotes make the same text a plain string. Nine digits, or bytes of one
    // digit, do not match the form, so such values read as the text they are.
    ASSERT_TRUE(m_home.WriteFile("etc/qorin/registry.ini",
                                 "[SOFTWARE\\Morvane]\nEnableCppStackTrace=dword:00000000\nBig=DWORD:1234abcd\n"
                                 "Blob=hex:01,ff,7e\nLooksTyped=\"dword:00000001\"\nBadDword=dword:123456789\n"
                                 "BadHex=hex:1,2\n"));
    // Starts at 99 so that a read which wrote nothing could not pass for the stored 0.
    std::uint32_t value = 99;
    EXPECT_TRUE(ReadRegistryValueA("SOFTWARE\\Morvane", "EnableCppStackTrace", &value, 4, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(value, 0u);
    // The size of 2 is in UTF-16 units, which makes the four bytes of a dword.
    EXPECT_TRUE(ReadRegistryValueW(u"software\\morvane", u"big", &value, 2, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(value, 0x1234ABCDu);
    std::uint8_t blob[3] = {};
    // Bytes carry no terminator, so a buffer of exactly three is enough.
    EXPECT_TRUE(ReadRegistryValueA("SOFTWARE\\Morvane", "Blob", blob, 3, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(blob[0], 0x01);
    EXPECT_EQ(blob[1], 0xFF);
    EXPECT_EQ(blob[2], 0x7E);
    RefWString text;
    EXPECT_TRUE(ReadRegistryString(u"SOFTWARE\\Morvane", u"LooksTyped", text, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(text.GetView(), u"dword:00000001");
    EXPECT_TRUE(ReadRegistryString(u"SOFTWARE\\Morvane", u"BadDword", text, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(text.GetView(), u"dword:123456789");
    EXPECT_TRUE(ReadRegistryString(u"SOFTWARE\\Morvane", u"BadHex", text, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(text.GetView(), u"hex:1,2");
    // The user's store is another file.
    EXPECT_FALSE(ReadRegistryValueA("SOFTWARE\\Morvane", "EnableCppStackTrace", &value, 4, HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, writesShouldCreateAPrivateStoreAndBeReadBack)
{
    EXPECT_TRUE(WriteRegistryString(u"Software\\Morvane\\Qorin", u"Ticket", RefWString(u"T1 \"q\"")));
    EXPECT_TRUE(WriteRegistryDword(u"Software\\Morvane\\Qorin", u"MCE", 1));
    // Key and name differ from the first write only in case, so this replaces that value. It keeps
    // its place before MCE and takes the new spelling of the name, while the section keeps its
    // first spelling.
    EXPECT_TRUE(WriteRegistryString(u"software\\morvane\\qorin", u"ticket", RefWString(u"T2")));
    // A line break would split the entry in the file, so the write is refused, and no Bad line
    // shows up below.
    EXPECT_FALSE(WriteRegistryString(u"Software\\Morvane\\Qorin", u"Bad", RefWString(u"a\nb")));
    struct stat st;
    ASSERT_EQ(stat(GetUserRegistryPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Strings are stored in quotes, which keeps them apart from typed values such as the dword on
    // the next line.
    EXPECT_EQ(m_home.ReadFile(GetUserRegistryPath()),
              "[Software\\Morvane\\Qorin]\r\nticket=\"T2\"\r\nMCE=dword:00000001\r\n");
    RefWString out;
    EXPECT_TRUE(ReadRegistryString(u"Software\\Morvane\\Qorin", u"Ticket", out, HKEY_CURRENT_USER));
    EXPECT_EQ(out.GetView(), u"T2");
    std::uint32_t mce = 0;
    EXPECT_TRUE(ReadRegistryValueW(u"Software\\Morvane\\Qorin", u"MCE", &mce, 2, HKEY_CURRENT_USER));
    EXPECT_EQ(mce, 1u);
}

} // namespace
