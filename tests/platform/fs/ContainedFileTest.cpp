#include "platform/fs/ContainedFile.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempHome.h"

namespace {

class ContainedFileTest : public testsupport::TempHomeTest {};

TEST_F(ContainedFileTest, readsARegularFileWithinItsCapAndRefusesEverythingElseWithoutBlocking)
{
    ASSERT_TRUE(m_home.WriteFile("in/a.txt", "hello"));
    ASSERT_EQ(::mkfifo(m_home.Path("in/fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", m_home.Path("in/zero"));
    std::filesystem::create_symlink(m_home.Path("in/fifo"), m_home.Path("in/to-fifo"));
    std::string text;
    EXPECT_EQ(platform::ReadRegularFile(m_home.Path("in/a.txt"), 5, text), platform::FileReadResult::kRead);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(platform::ReadRegularFile(m_home.Path("in/a.txt"), 4, text), platform::FileReadResult::kTooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(platform::ReadRegularFile(m_home.Path("in/missing"), 5, text), platform::FileReadResult::kMissing);
    for (const char* other : {"in/fifo", "in/to-fifo", "in/zero", "in"})
        EXPECT_EQ(platform::ReadRegularFile(m_home.Path(other), 1 << 20, text), platform::FileReadResult::kNotRegular) << other;
}

TEST_F(ContainedFileTest, aFileIsUnderAFolderOnlyWhereItsRealPathIs)
{
    ASSERT_TRUE(m_home.WriteFile("root/sub/a.lua", "x"));
    ASSERT_TRUE(m_home.WriteFile("elsewhere/b.lua", "x"));
    std::filesystem::create_directory_symlink(m_home.Path("elsewhere"), m_home.Path("root/linked"));
    std::filesystem::create_symlink(m_home.Path("elsewhere/b.lua"), m_home.Path("root/sub/out.lua"));
    std::filesystem::create_symlink(m_home.Path("root/sub/a.lua"), m_home.Path("root/sub/in.lua"));
    std::filesystem::create_symlink("/dev/zero", m_home.Path("root/sub/zero.lua"));
    const std::string root = m_home.Path("root");
    EXPECT_TRUE(platform::IsRegularFileUnder(root, m_home.Path("root/sub/a.lua")));
    EXPECT_TRUE(platform::IsRegularFileUnder(root, m_home.Path("root/sub/in.lua")));
    for (const char* refused : {"root/linked/b.lua", "root/sub/out.lua", "root/sub/zero.lua", "root/sub", "root/missing.lua",
                                "elsewhere/b.lua"})
        EXPECT_FALSE(platform::IsRegularFileUnder(root, m_home.Path(refused))) << refused;
}

} // namespace
