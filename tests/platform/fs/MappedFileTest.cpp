#include "platform/fs/MappedFile.h"

#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempHome.h"

#include <cstring>
#include <filesystem>

namespace {

class MappedFileTest : public testsupport::TempHomeTest {};

TEST_F(MappedFileTest, mapsTheWholeFileFoundRegardlessOfCase)
{
    ASSERT_EQ(platform::WriteFileAtomically(m_home.Path("Pic.TGA"), std::string_view("hello")), S_OK);
    platform::MappedFile file;
    ASSERT_TRUE(file.Open(m_home.Path("pic.tga")));
    ASSERT_EQ(file.Size(), 5u);
    EXPECT_EQ(std::memcmp(file.Data(), "hello", 5), 0);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Data(), nullptr);
}

TEST_F(MappedFileTest, emptyFileOpensWithNoBytesAndMissingOrFolderFails)
{
    ASSERT_EQ(platform::WriteFileAtomically(m_home.Path("empty"), std::string_view("")), S_OK);
    platform::MappedFile file;
    EXPECT_TRUE(file.Open(m_home.Path("empty")));
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_FALSE(file.Open(m_home.Path("missing")));
    EXPECT_FALSE(file.Open(m_home.Root()));
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
