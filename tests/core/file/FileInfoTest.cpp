/*
 * Checks path normalising, attribute reading and writing through FileInfo, on disk where that
 * matters. Constructing an object only tidies its path; Refresh and the write calls go to the file
 * system and leave their outcome in GetLastError as an HRESULT. Lookups ignore case, so a file is
 * written under one spelling and opened under another. The disk tests work below a temporary home,
 * whose paths P turns into wide strings.
 */
#include "core/file/FileInfo.h"

#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class FileInfoTest : public testsupport::TempHomeTest {
protected:
    RefWString P(const char* relative) const
    {
        return RefWString::FromNarrowCString(m_home.Path(relative).c_str(), 65001);
    }
};

TEST(FileInfo, normalizeFilePathShouldUseSlashesAndKeepALoneRoot)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Trailing separators go, however many there are, but a root keeps one: "///" becomes "/" and
    // "C:\" becomes "C:/", because a bare "C:" would mean the current folder of that drive.
    const Case cases[] = {
        {u"a/b/", u"a/b"}, {u"a\\b\\\\", u"a/b"},     {u"/", u"/"}, {u"///", u"/"},
        {u"C:\\", u"C:/"}, {u"C:\\dir\\", u"C:/dir"}, {u"", u""},
    };
    for (const Case& c : cases) {
        RefWString path(c.in);
        NormalizeFilePath(path);
        EXPECT_EQ(path.GetView(), std::u16string_view(c.out));
    }
}

TEST(FileInfo, constructionShouldNormaliseAndLeaveAttributesUnread)
{
    const FileInfo info(RefString("data/maps/"));
    EXPECT_EQ(info.GetPath().GetView(), u"data/maps");
    EXPECT_EQ(info.GetAttributeData().attributes, kFileAttributesNotRead);
    // False because nothing has been read yet, so before Refresh this answer says nothing about
    // the disk.
    EXPECT_FALSE(info.IsDirectory());
    EXPECT_EQ(FileInfo().GetPath().GetView(), u".");

    const FileInfo file(RefWString(u"dir\\name.tar.gz"));
    EXPECT_EQ(file.GetFileName().GetView(), u"name.tar.gz");
    // Only the last extension is taken off, so "name.tar.gz" keeps its ".tar".
    EXPECT_EQ(file.GetFileNameWithoutExtension().GetView(), u"name.tar");
    EXPECT_EQ(file.GetParent().GetPath().GetView(), u"dir");
    EXPECT_EQ(file.GetParent().WithComponent(RefWString(u"other/")).GetPath().GetView(), u"dir/other");
    // The parent of a top-level name is the root itself, not an empty path.
    EXPECT_EQ(FileInfo(RefWString(u"/top")).GetParent().GetPath().GetView(), u"/");
}

TEST_F(FileInfoTest, refreshOfAMissingFileShouldGiveFileNotFound)
{
    FileInfo info(P("missing.dat"));
    EXPECT_FALSE(info.Refresh());
    EXPECT_EQ(info.GetLastError(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // HRESULT_FROM_WIN32 puts the failure bit and facility 7 above the error code: code 2 becomes
    // 0x80070002.
    EXPECT_EQ(static_cast<std::uint32_t>(info.GetLastError()), 0x80070002u);
}

TEST_F(FileInfoTest, refreshShouldReadAttributesIgnoringCase)
{
    // 70000 does not fit in 16 bits, so a size cut to that width would show up in the checks
    // below.
    ASSERT_TRUE(m_home.WriteFile("Data/Cell.DAT", std::string(70000, 'x')));
    FileInfo file(P("data/cell.dat"));
    ASSERT_TRUE(file.Refresh());
    EXPECT_EQ(file.GetLastError(), S_OK);
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_EQ(file.GetSize(), 70000u);
    // FILETIME counts from 1601: any file written now lies past 2020-01-01.
    EXPECT_GT(file.GetAttributeData().lastWriteTime.Value(), 132223104000000000ull);

    FileInfo folder(P("DATA"));
    ASSERT_TRUE(folder.Refresh());
    EXPECT_TRUE(folder.IsDirectory());
    std::uint64_t size = 0;
    EXPECT_TRUE(GetFileSize64(P("data/cell.dat"), &size));
    EXPECT_EQ(size, 70000u);
}

TEST_F(FileInfoTest, writeAllShouldReportZeroWhenEveryByteIsWritten)
{
    // The values 0 to 99 include a zero byte and, at index 10, a line feed. The "wb" write must
    // neither stop at the first nor expand the second, so exactly 100 bytes are expected.
    std::uint8_t bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<std::uint8_t>(i == 10 ? '\n' : i);
    FileInfo info(P("out.bin"));
    EXPECT_EQ(info.WriteAll(BufferSlice(bytes, 100), "wb"), S_OK);
    EXPECT_EQ(info.GetLastError(), S_OK);
    EXPECT_EQ(m_home.ReadFile("out.bin"), std::string(reinterpret_cast<char*>(bytes), 100));

    std::FILE* f = std::fopen(m_home.Path("out.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::uint64_t size = 0;
    EXPECT_TRUE(GetFileSize64(f, &size));
    EXPECT_EQ(size, 100u);
    std::fclose(f);
}

TEST_F(FileInfoTest, textModeShouldWriteCrLfAndAppend)
{
    FileInfo info(P("log.txt"));
    EXPECT_EQ(info.AppendText(RefString("one\n")), S_OK);
    EXPECT_EQ(info.AppendText(RefString("two\r\n")), S_OK);
    // Each line feed gains a carriage return even if one already precedes it, so "two\r\n" ends in
    // two of them. The first line surviving shows that the second call appended.
    EXPECT_EQ(m_home.ReadFile("log.txt"), "one\r\ntwo\r\r\n");
}

TEST_F(FileInfoTest, writeAllIntoAMissingFolderShouldGiveTheWin32Error)
{
    FileInfo info(P("no/such/folder/out.bin"));
    const std::uint8_t byte = 1;
    // A missing folder is reported with the same code as a missing file.
    EXPECT_EQ(info.WriteAll(BufferSlice(&byte, 1), "wb"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(info.GetLastError(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileInfoTest, fullPathShouldBeAbsolute)
{
    // The working directory belongs to the whole process, so it is saved here and restored at the
    // end for the tests that follow.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(m_home.Root().c_str()), 0);
    // No folder "sub" is created, so the ".." has to be folded in the text without asking the
    // disk.
    const FileInfo info(RefWString(u"sub/../file.txt"));
    EXPECT_EQ(info.GetFullPath().GetView(), P("file.txt").GetView());
    EXPECT_EQ(info.GetNormalizedFullPath().GetView(), P("file.txt").GetView());
    ASSERT_EQ(chdir(saved), 0);
}

} // namespace
