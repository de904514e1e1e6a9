/*
 * Checks how NetworkSettingsFile picks its ini file and reads values from it, using real files in
 * a temporary home. The fixture clears ZEVURADUZEINI and moves into a cwd folder inside that home,
 * so a stray file or variable on the machine does not decide the result. Environment and current
 * folder belong to the whole process, which is why the destructor puts both back.
 */
#include "net/settings/NetworkSettingsFile.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/file/FileSystem.h"
#include "support/TempHome.h"

namespace {

// A temporary home that is also the current folder, with ZEVURADUZEINI under control.
class NetworkSettingsFileTest : public testsupport::TempHomeTest {
protected:
    NetworkSettingsFileTest()
    {
        // The text is copied before unsetenv, since the pointer from getenv may not survive a
        // change to the variable.
        if (const char* old = std::getenv("ZEVURADUZEINI")) m_savedEnv = old;
        ::unsetenv("ZEVURADUZEINI");
        char buffer[4096];
        // Has to come before the chdir below. If getcwd fails, m_savedCwd stays empty and the
        // destructor leaves the folder alone.
        if (::getcwd(buffer, sizeof buffer) != nullptr) m_savedCwd = buffer;
        m_home.MakeDirectory("cwd");
        EXPECT_EQ(::chdir(m_home.Path("cwd").c_str()), 0);
    }
    ~NetworkSettingsFileTest() override
    {
        // Runs before the base class destructor, so the process is back in its old folder before
        // m_home is destroyed.
        if (!m_savedCwd.empty()) (void)::chdir(m_savedCwd.c_str());
        if (m_savedEnv)
            ::setenv("ZEVURADUZEINI", m_savedEnv->c_str(), 1);
        else
            ::unsetenv("ZEVURADUZEINI");
    }
    void PointEnvironmentAt(const std::string& path) { ::setenv("ZEVURADUZEINI", path.c_str(), 1); }
    static std::string Narrow(const RefWString& text) { return PathToNarrow(text).CStr(); }

    // No value means the variable was unset, which differs from set to an empty text; the
    // destructor unsets it or restores it accordingly.
    std::optional<std::string> m_savedEnv;
    std::string m_savedCwd;
};

TEST_F(NetworkSettingsFileTest, theEnvironmentVariableShouldWinOverTheCurrentFolder)
{
    // The two files hold different ports, so the value read also proves which file was opened:
    // 2222, not 1111.
    ASSERT_TRUE(m_home.WriteFile("cwd/zevuraduze.ini", "[Chat]\r\nserverport=1111\r\n"));
    ASSERT_TRUE(m_home.WriteFile("elsewhere/net.ini", "[Chat]\nserverport=2222\n"));
    PointEnvironmentAt(m_home.Path("elsewhere/net.ini"));
    NetworkSettingsFile settings;
    settings.SetSection(u"Chat");
    EXPECT_EQ(Narrow(settings.ResolvePath()), m_home.Path("elsewhere/net.ini"));
    EXPECT_EQ(settings.ReadInt(u"serverport", 5), 2222);
}

TEST_F(NetworkSettingsFileTest, aMissingEnvironmentFileShouldFallBackToTheCurrentFolder)
{
    ASSERT_TRUE(m_home.WriteFile("cwd/zevuraduze.ini", "[Chat]\nserverport=1111\n"));
    PointEnvironmentAt(m_home.Path("missing.ini"));
    NetworkSettingsFile settings;
    settings.SetSection(u"Chat");
    EXPECT_EQ(Narrow(settings.ResolvePath()), "./zevuraduze.ini");
    EXPECT_EQ(settings.ReadInt(u"serverport", 5), 1111);
}

TEST_F(NetworkSettingsFileTest, withoutAnyFileEveryReadShouldGiveTheDefault)
{
    NetworkSettingsFile settings;
    settings.SetSection(u"Chat");
    settings.SetVariant(u"Test");
    // With no file to find, the bare name comes back; a file found in the current folder resolves
    // with "./" in front.
    EXPECT_EQ(Narrow(settings.ResolvePath()), "zevuraduze.ini");
    EXPECT_EQ(settings.ReadInt(u"serverport", 2900), 2900);
    EXPECT_EQ(settings.ReadInt(u"localport", -1), -1);
}

TEST_F(NetworkSettingsFileTest, theVariantSectionShouldOverrideOnlyTheKeysItHas)
{
    // serverport is in both sections, localport only in [Chat] and stateless in neither, so the
    // reads give 4444, 3333 and the default 5.
    ASSERT_TRUE(m_home.WriteFile("net.ini", "[Chat]\nserverport=1111\nlocalport=3333\n[Chat_Test]\nserverport=4444\n"));
    PointEnvironmentAt(m_home.Path("net.ini"));
    NetworkSettingsFile settings;
    settings.SetSection(u"Chat");
    settings.SetVariant(u"Test");
    EXPECT_EQ(settings.GetEffectiveSection(), RefWString(u"Chat_Test"));
    EXPECT_EQ(settings.ReadInt(u"serverport", 5), 4444);
    EXPECT_EQ(settings.ReadInt(u"localport", 5), 3333);
    EXPECT_EQ(settings.ReadInt(u"stateless", 5), 5);

    settings.SetVariant(RefWString());
    EXPECT_EQ(settings.GetEffectiveSection(), RefWString(u"Chat"));
    EXPECT_EQ(settings.ReadInt(u"serverport", 5), 1111);
}

TEST_F(NetworkSettingsFileTest, textValuesShouldFollowTheSameSectionsAndDefaults)
{
    ASSERT_TRUE(m_home.WriteFile("net.ini", "[Chat]\nserveraddress=chat.example\nlocaladdress=\n"
                                            "[Chat_Test]\nserveraddress=10.0.0.1\n"));
    PointEnvironmentAt(m_home.Path("net.ini"));
    NetworkSettingsFile settings;
    settings.SetSection(u"Chat");
    EXPECT_EQ(settings.ReadString(u"serveraddress", RefWString(u"d")), RefWString(u"chat.example"));
    // A key that is present with an empty value yields the default, just as a missing key does.
    EXPECT_EQ(settings.ReadString(u"localaddress", RefWString(u"d")), RefWString(u"d"));
    EXPECT_EQ(settings.ReadString(u"missing", RefWString()), RefWString());
    settings.SetVariant(u"Test");
    EXPECT_EQ(settings.ReadString(u"serveraddress", RefWString()), RefWString(u"10.0.0.1"));
}

TEST_F(NetworkSettingsFileTest, valuesShouldBeReadAsLeadingDecimalNumbers)
{
    ASSERT_TRUE(m_home.WriteFile("net.ini", "[S]\n"
                                            "a=12ab\n"
                                            "b=abc\n"
                                            "c=\n"
                                            "d=0x10\n"
                                            "e=  -7\n"
                                            "f=99999999999\n"));
    PointEnvironmentAt(m_home.Path("net.ini"));
    NetworkSettingsFile settings;
    settings.SetSection(u"S");
    struct Case {
        const char16_t* key;
        std::int32_t expected;
    };
    // Reading stops at the first character that is not a digit: 12ab gives 12, 0x10 gives 0. Text
    // with no leading number gives 0, while an empty value or a missing key gives the default 42.
    const Case cases[] = {{u"a", 12}, {u"b", 0}, {u"c", 42}, {u"d", 0}, {u"e", -7}, {u"missing", 42}};
    for (const Case& c : cases)
        EXPECT_EQ(settings.ReadInt(c.key, 42), c.expected) << PathToNarrow(RefWString(c.key)).CStr();
    (void)settings.ReadInt(u"f", 42); // an overlong number wraps; it must simply not crash
}

TEST_F(NetworkSettingsFileTest, aNameWithAFolderShouldBeUsedAsGiven)
{
    NetworkSettingsFile settings;
    settings.SetFileName(u"conf/other.ini");
    PointEnvironmentAt(m_home.Path("whatever.ini"));
    // The name comes back unchanged although no such file was created.
    EXPECT_EQ(Narrow(settings.ResolvePath()), "conf/other.ini");
}

} // namespace
