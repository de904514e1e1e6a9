/*
 * Checks that a file is replaced as a whole or not at all. Tests work in a temporary home folder,
 * write through WriteFileAtomically, then look at the contents, the permissions and the folder
 * listing, where a forgotten temporary file would show up. Failures are produced by a process-wide
 * fault hook that is asked at the steps of a write and may return an errno value. Errors are
 * checked twice, as the returned HRESULT and as the last-error code.
 */
#include "platform/fs/AtomicFile.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class AtomicFileTest : public testsupport::TempHomeTest {
protected:
    // The hook is global and may refer to locals of the test that set it. Clearing it here covers
    // a test that leaves early through a failed assertion.
    void TearDown() override { platform::SetAtomicWriteFaultHook({}); }

    // Names of the direct entries of one folder, without descending. As a set it compares
    // independently of directory order.
    std::set<std::string> Listing(const std::string& relative)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_home.Path(relative)))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Permission bits including setuid, setgid and sticky, or -1 if stat fails, which no real mode
    // can equal.
    static int Mode(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    }
};

TEST_F(AtomicFileTest, shouldCreateANewFileAndLeaveNoTemporaryBehind)
{
    // The folder has to exist beforehand; a missing parent is an error, not something the write
    // creates.
    ASSERT_TRUE(m_home.MakeDirectory("cfg"));
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("cfg/registry.ini"), "[HKCU]\r\n"), S_OK);
    EXPECT_EQ(m_home.ReadFile("cfg/registry.ini"), "[HKCU]\r\n");
    EXPECT_EQ(Listing("cfg"), std::set<std::string>{"registry.ini"});
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("cfg/empty"), ""), S_OK);
    EXPECT_EQ(m_home.ReadFile("cfg/empty"), "");
}

TEST_F(AtomicFileTest, shouldReplaceTheOldContentsAndKeepItsPermissions)
{
    ASSERT_TRUE(m_home.WriteFile("a/prefs.ini", "old contents that are longer"));
    ASSERT_EQ(chmod(m_home.Path("a/prefs.ini").c_str(), 0640), 0);
    // No mode is passed, so the 0640 of the old file must carry over to its replacement. The new
    // text is shorter than the old, so a leftover tail would be noticed.
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("a/prefs.ini"), "new"), S_OK);
    EXPECT_EQ(m_home.ReadFile("a/prefs.ini"), "new");
    EXPECT_EQ(Mode(m_home.Path("a/prefs.ini")), 0640);

    // This file does not exist yet, so the mode given in the call decides.
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("a/secret.ini"), "ticket", 0600), S_OK);
    EXPECT_EQ(Mode(m_home.Path("a/secret.ini")), 0600);
}

TEST_F(AtomicFileTest, shouldReplaceAnExistingFileWhoseNameDiffersInCase)
{
    ASSERT_TRUE(m_home.WriteFile("Game/UserPreferences.ini", "old"));
    // Separator and letter case both differ from the stored name. The write must find the existing
    // file and keep its spelling; on a case-sensitive file system a second file would appear
    // otherwise.
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("game\\userpreferences.INI"), "new"), S_OK);
    EXPECT_EQ(m_home.ReadFile("Game/UserPreferences.ini"), "new");
    EXPECT_EQ(Listing("Game"), std::set<std::string>{"UserPreferences.ini"});
}

TEST_F(AtomicFileTest, anInterruptedWriteShouldLeaveTheOldFileWhole)
{
    struct Case {
        const char* what;
        platform::AtomicWriteStep step;
        int failOnCall; // 1 = the first time the step is asked
        int err;
        std::uint32_t win32;
    };
    const Case cases[] = {
        {"temporary not created", platform::AtomicWriteStep::CreateTemporary, 1, EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {"disk full at once", platform::AtomicWriteStep::Write, 1, ENOSPC, ERROR_DISK_FULL},
        {"disk full half way", platform::AtomicWriteStep::Write, 2, ENOSPC, ERROR_DISK_FULL},
        {"flush fails", platform::AtomicWriteStep::SyncFile, 1, EIO, ERROR_INVALID_FUNCTION},
        {"rename fails", platform::AtomicWriteStep::Rename, 1, EACCES, ERROR_ACCESS_DENIED},
    };
    const std::string old = "the old settings, whole\n";
    // Longer than three chunks, so the data needs several writes and the second one can fail with
    // part of it already in the temporary file.
    const std::string big(3 * platform::AtomicWriteChunkSize + 17, 'n');
    for (const Case& c : cases) {
        // Restored in every round, so a case does not depend on how the previous one ended.
        ASSERT_TRUE(m_home.WriteFile("s/settings.ini", old));
        int calls = 0;
        // The counter moves only when the step matches, because && stops early. With failOnCall 2
        // the first Write gets 0 and proceeds, and the second gets ENOSPC.
        platform::SetAtomicWriteFaultHook(
            [&](platform::AtomicWriteStep step) { return step == c.step && ++calls == c.failOnCall ? c.err : 0; });
        // Two neighbouring cases expect the same code, so without this reset a stale value from
        // the first could satisfy the second.
        platform::SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("s/settings.ini"), big), HRESULT_FROM_WIN32(c.win32))
            << c.what;
        EXPECT_EQ(platform::GetLastError(), c.win32) << c.what;
        EXPECT_EQ(m_home.ReadFile("s/settings.ini"), old) << c.what;
        EXPECT_EQ(Listing("s"), std::set<std::string>{"settings.ini"}) << c.what << ": temporary left behind";
    }
    // The same write now succeeds, which shows that the failures came from the hook and that they
    // left nothing behind to block a later attempt.
    platform::SetAtomicWriteFaultHook({});
    EXPECT_EQ(platform::WriteFileAtomically(m_home.Path("s/settings.ini"), big), S_OK);
    EXPECT_EQ(m_home.ReadFile("s/settings.ini"), big);
}

TEST_F(AtomicFileTest, shouldRefuseBadTargetsWithAWin32Error)
{
    ASSERT_TRUE(m_home.MakeDirectory("dir/inside"));
    struct Case {
        std::string path;
        std::uint32_t win32;
    };
    // A trailing separator leaves no file name and is reported differently from a path that names
    // an existing folder.
    const Case cases[] = {
        {"", ERROR_INVALID_PARAMETER},
        {m_home.Path("dir/"), ERROR_INVALID_NAME},
        {m_home.Path("missing/file.ini"), ERROR_PATH_NOT_FOUND},
        {m_home.Path("dir"), ERROR_DIRECTORY}, // a folder is never replaced by a file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WriteFileAtomically(c.path, "x"), HRESULT_FROM_WIN32(c.win32)) << c.path;
        EXPECT_EQ(platform::GetLastError(), c.win32) << c.path;
    }
    // The folder still has its one entry, so the refused writes neither replaced it nor left a
    // temporary inside.
    EXPECT_EQ(Listing("dir"), std::set<std::string>{"inside"});
}

} // namespace
