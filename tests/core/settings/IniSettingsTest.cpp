/*
 * Writes small INI files into a temporary home and reads them through IniSettings, which looks in
 * the override section first, then in the plain section, and then takes the caller's default.
 * Settings prepares such an object from a file name and the two section parts. The last two tests
 * need no file and call ParseBoolWord and ExpandEnvironmentRefs directly. Environment variables
 * and the current folder belong to the whole process, so tests that change them clear or restore
 * them as their last steps.
 */
#include "core/settings/IniSettings.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class IniSettingsTest : public testsupport::TempHomeTest {
protected:
    // The two parts are joined with an underscore, so Chat and beta give Chat_beta, while an empty
    // subSection leaves plain Chat. 65001 is the Windows code page number for UTF-8.
    IniSettings Settings(const char* relative, const char16_t* section, const char16_t* subSection)
    {
        IniSettings settings(RefWString::FromNarrowCString(m_home.Path(relative).c_str(), 65001));
        settings.SetSection(RefWString(section));
        settings.SetSubSection(RefWString(subSection));
        return settings;
    }
};

TEST_F(IniSettingsTest, theOverrideSectionShouldWin)
{
    ASSERT_TRUE(m_home.WriteFile("chat.ini", "[Chat]\nserver=common\nport=2900\nonlycommon=yes\n"
                                             "[Chat_beta]\nserver=beta\nport=0x0B55\n"));
    const IniSettings beta = Settings("chat.ini", u"Chat", u"beta");
    EXPECT_EQ(beta.GetOverrideSection().GetView(), u"Chat_beta");
    EXPECT_EQ(beta.GetString(u"server", u"none").GetView(), u"beta");
    // 0x0B55 is 2901, so the result cannot be mistaken for the 2900 of the common section.
    EXPECT_EQ(beta.GetInt(u"port", 0), 0x0B55);
    // Chat_beta has no such key, so the read falls through to Chat. The fallback works key by key,
    // not section by section.
    EXPECT_TRUE(beta.GetBool(u"onlycommon", false));
    EXPECT_EQ(beta.GetString(u"missing", u"fallback").GetView(), u"fallback");

    const IniSettings plain = Settings("chat.ini", u"Chat", u"");
    EXPECT_EQ(plain.GetOverrideSection().GetView(), u"Chat");
    EXPECT_EQ(plain.GetString(u"server", u"none").GetView(), u"common");
    EXPECT_EQ(plain.GetInt(u"port", 0), 2900);
}

TEST_F(IniSettingsTest, aMissingFileShouldGiveTheDefaults)
{
    const IniSettings settings = Settings("none.ini", u"Net", u"x");
    EXPECT_EQ(settings.GetString(u"serveraddress", u"127.0.0.1").GetView(), u"127.0.0.1");
    EXPECT_EQ(settings.GetInt(u"serverport", 9000), 9000);
    EXPECT_TRUE(settings.GetBool(u"stateless", true));
}

TEST_F(IniSettingsTest, numbersShouldReadAsTheProfileFunctionsReadThem)
{
    ASSERT_TRUE(m_home.WriteFile("n.ini", "[N]\na=12ab\nb=abc\nc=-7\nd=\ne= +0x1f\nf=4294967295\n"));
    const IniSettings settings = Settings("n.ini", u"N", u"");
    struct Case {
        const char16_t* key;
        std::int32_t value;
    };
    // Reading stops at the first character that does not fit, so "12ab" gives 12. Text without
    // digits gives 0 and not the default; only an empty or absent value gives 55. A sign and a 0x
    // prefix are accepted, and 4294967295 wraps to -1 in 32 bits.
    const Case cases[] = {{u"a", 12}, {u"b", 0}, {u"c", -7}, {u"d", 55}, {u"e", 31}, {u"f", -1}, {u"none", 55}};
    for (const Case& c : cases)
        EXPECT_EQ(settings.GetInt(c.key, 55), c.value);
}

TEST_F(IniSettingsTest, valuesShouldExpandEnvironmentReferencesAndBeCut)
{
    setenv("QORIN_INI_DIR", "/opt/qorin", 1);
    ASSERT_TRUE(m_home.WriteFile("e.ini", "[E]\npath=%QORIN_INI_DIR%/data\nlong=" + std::string(5000, 'x') + "\n"));
    const IniSettings settings = Settings("e.ini", u"E", u"");
    EXPECT_EQ(settings.GetString(u"path", u"").GetView(), u"/opt/qorin/data");
    // A value that is too long is cut to the limit and still returned, not refused.
    EXPECT_EQ(settings.GetString(u"long", u"").Length(), IniSettings::kMaxValueLength);
    unsetenv("QORIN_INI_DIR");
}

TEST_F(IniSettingsTest, aRelativeFileNameShouldBeTakenFromTheCurrentFolder)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    // The relative name is resolved against the current folder, so the test has to move there
    // first.
    ASSERT_EQ(chdir(m_home.Root().c_str()), 0);
    ASSERT_TRUE(m_home.WriteFile("ZevuraDuze.INI", "[net]\nserverport=9001\n"));
    IniSettings settings(RefWString(u".\\zevuraduze.ini"));
    settings.SetSection(RefWString(u"Net"));
    // The path keeps the caller's lower-case spelling although the file on disk is ZevuraDuze.INI;
    // case is ignored when the file is read. The leading ".\" is dropped.
    EXPECT_EQ(settings.GetFilePath().GetView(),
              RefWString::FromNarrowCString(m_home.Path("zevuraduze.ini").c_str(), 65001).GetView());
    EXPECT_EQ(settings.GetInt(u"serverport", 0), 9001);
    ASSERT_EQ(chdir(saved), 0);
}

TEST(IniSettings, boolWordsShouldIgnoreCaseAndFallBackToTheDefault)
{
    struct Case {
        const char16_t* text;
        bool defaultValue;
        bool result;
    };
    // Each recognised word is paired with the opposite default, so a pass cannot come from the
    // default. "maybe" appears with both defaults to show that it gives back either one. " yes" is
    // not trimmed and so is not recognised.
    const Case cases[] = {
        {u"On", false, true}, {u"OFF", true, false}, {u"maybe", true, true},  {u"maybe", false, false},
        {u"", true, true},    {u"YES", false, true}, {u"t", false, true},     {u"F", true, false},
        {u"1", false, true},  {u"0", true, false},   {u" yes", false, false}, {u"true", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBoolWord(RefWString(c.text), c.defaultValue), c.result);
}

TEST(IniSettings, environmentReferencesShouldExpandOnce)
{
    setenv("QORIN_TEMP", "/tmp/q", 1);
    // The value is itself a reference, which shows that replaced text is not scanned again.
    setenv("QORIN_PERCENT", "%QORIN_TEMP%", 1);
    unsetenv("QORIN_UNSET");
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // An unset name expands to nothing, and so does the empty name in "%%". A percent sign without
    // a partner stays: in the "50%" case the second sign closes the first name, which leaves the
    // last one alone.
    const Case cases[] = {
        {u"%QORIN_TEMP%\\x", u"/tmp/q\\x"},
        {u"a%QORIN_UNSET%b", u"ab"},
        {u"100%", u"100%"},
        {u"%QORIN_PERCENT%", u"%QORIN_TEMP%"},
        {u"%%", u""},
        {u"50% of %QORIN_TEMP%", u"50QORIN_TEMP%"}, // the first name is " of "
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvironmentRefs(RefWString(c.in)).GetView(), std::u16string_view(c.out));
    unsetenv("QORIN_TEMP");
    unsetenv("QORIN_PERCENT");
}

} // namespace
