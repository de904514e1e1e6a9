#include "platform/fs/KnownFolders.h"

#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

using KnownFoldersTest = testsupport::TempHomeTest;

TEST_F(KnownFoldersTest, shouldFollowTheXdgVariables)
{
    EXPECT_EQ(platform::GetHomeFolder(), m_home.Home());
    EXPECT_EQ(platform::GetDocumentsFolder(), m_home.DataHome());
    EXPECT_EQ(platform::GetLocalAppDataFolder(), m_home.StateHome());
    EXPECT_EQ(platform::GetConfigFolder(), m_home.ConfigHome());
    EXPECT_EQ(platform::GetTempFolder(), m_home.TempDir());
}

TEST_F(KnownFoldersTest, shouldFallBackToTheDefaultsForUnsetEmptyOrRelativeVariables)
{
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "TMPDIR"}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        std::string shown = value ? value : "(unset)";
        EXPECT_EQ(platform::GetDocumentsFolder(), m_home.Home() + "/.local/share") << shown;
        EXPECT_EQ(platform::GetLocalAppDataFolder(), m_home.Home() + "/.local/state") << shown;
        EXPECT_EQ(platform::GetConfigFolder(), m_home.Home() + "/.config") << shown;
        EXPECT_EQ(platform::GetTempFolder(), "/tmp") << shown;
    }
}

TEST_F(KnownFoldersTest, shouldDropTrailingSlashes)
{
    setenv("XDG_CONFIG_HOME", "/srv/conf//", 1);
    setenv("TMPDIR", "/", 1);
    setenv("HOME", "/home/player/", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::GetConfigFolder(), "/srv/conf");
    EXPECT_EQ(platform::GetTempFolder(), "/");
    EXPECT_EQ(platform::GetDocumentsFolder(), "/home/player/.local/share");
}

TEST_F(KnownFoldersTest, withoutHomeShouldUseTheAccountsHomeFolder)
{
    unsetenv("HOME");
    std::string home = platform::GetHomeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::GetDocumentsFolder(), (home == "/" ? "" : home) + "/.local/share");
}

TEST(KnownFolders, programPathShouldNameThisTestProgram)
{
    std::string path = platform::GetProgramPath();
    std::string folder = platform::GetProgramFolder();
    ASSERT_FALSE(path.empty());
    // The name the program was started by, as the C library keeps it (not read from the path).
    const std::string name = program_invocation_short_name;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), name);
    EXPECT_EQ(path, folder + "/" + name);
}

} // namespace
