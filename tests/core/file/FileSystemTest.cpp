/*
 * Checks file searching, folder creation, path resolution, access tests, environment lookup and
 * version checks, using real files below a temporary home. The fixture turns relative names into
 * absolute narrow paths, and search results are copied into string vectors so that one comparison
 * covers both content and order. The trace sink, the working directory and the environment are
 * shared by the whole process, so a test that changes one puts it back itself.
 */
#include "core/file/FileSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/file/DebugTrace.h"
#include "support/TempHome.h"

namespace {

std::vector<std::string> TextsFile(const List<RefString>& list)
{
    std::vector<std::string> out;
    for (const RefString& s : list)
        out.emplace_back(s.CStr());
    return out;
}

// The sink is a plain function without a context argument, so the captured lines go into a global
// that the test clears before use.
std::vector<std::string> g_trace;
void CaptureTrace(const char* text)
{
    g_trace.emplace_back(text);
}

class FileSystemTest : public testsupport::TempHomeTest {
protected:
    RefString P(const char* relative) const { return RefString(m_home.Path(relative).c_str()); }
};

TEST_F(FileSystemTest, findFilesShouldListMatchesThenRecurseDepthFirst)
{
    ASSERT_TRUE(m_home.WriteFile("data/x.dat", "x"));
    ASSERT_TRUE(m_home.WriteFile("data/note.txt", "n"));
    ASSERT_TRUE(m_home.WriteFile("data/sub/y.DAT", "y"));
    ASSERT_TRUE(m_home.WriteFile("data/sub/deeper/z.dat", "z"));
    const std::string root = m_home.Path("data/");

    List<RefString> flat;
    // Without recursion the match in "sub" stays out, the pattern rejects note.txt, and a null
    // folder list is accepted.
    EXPECT_TRUE(FindFiles(P("data/*.dat"), flat, nullptr, false));
    EXPECT_EQ(TextsFile(flat), std::vector<std::string>{root + "x.dat"});

    List<RefString> files;
    List<RefString> folders;
    EXPECT_TRUE(FindFiles(P("data/*.dat"), files, &folders, true));
    // The matches of a subfolder stand where its name falls, not after the files beside it: those
    // below "sub" come before x.dat. y.DAT matches "*.dat", so the pattern ignores case.
    EXPECT_EQ(TextsFile(files), (std::vector<std::string>{root + "sub/deeper/z.dat", root + "sub/y.DAT", root + "x.dat"}));
    // Folders are collected whether or not they match the pattern, each parent before its child.
    EXPECT_EQ(TextsFile(folders), (std::vector<std::string>{root + "sub", root + "sub/deeper"}));
}

TEST_F(FileSystemTest, findFilesShouldListButNotEnterSymlinkedFolders)
{
    ASSERT_TRUE(m_home.WriteFile("tree/a/f.dat", "f"));
    // The link leads back to the top of the tree, so a search that followed it would go round
    // through a/loop/a/loop without end.
    ASSERT_EQ(symlink(m_home.Path("tree").c_str(), m_home.Path("tree/a/loop").c_str()), 0);
    List<RefString> files;
    List<RefString> folders;
    EXPECT_TRUE(FindFiles(P("tree/*"), files, &folders, true));
    const std::string root = m_home.Path("tree/");
    EXPECT_EQ(TextsFile(folders), (std::vector<std::string>{root + "a", root + "a/loop"}));
    // "*" matches folders as well, so "a" and "a/loop" appear in both lists.
    EXPECT_EQ(TextsFile(files), (std::vector<std::string>{root + "a", root + "a/f.dat", root + "a/loop"}));
}

TEST_F(FileSystemTest, makeDirectoriesShouldCreateEveryMissingPrefix)
{
    ASSERT_TRUE(m_home.MakeDirectory("a"));
    EXPECT_TRUE(MakeDirectories(P("a/b/c")));
    struct stat st;
    ASSERT_EQ(stat(m_home.Path("a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Existing folders are found whatever the case of the name given.
    EXPECT_TRUE(MakeDirectories(P("A\\B\\d")));
    // If "A" and "B" had been taken literally, "d" would lie in a second tree and this stat would
    // fail.
    EXPECT_EQ(stat(m_home.Path("a/b/d").c_str(), &st), 0);
}

TEST_F(FileSystemTest, makeDirectoriesShouldTraceAndStopWhenAPrefixCannotBeMade)
{
    // A plain file sits where a folder is needed, so "file/sub/" is the first prefix that cannot
    // be made.
    ASSERT_TRUE(m_home.WriteFile("file", "not a folder"));
    g_trace.clear();
    SetDebugTraceSink(&CaptureTrace);
    EXPECT_FALSE(MakeDirectories(P("file/sub/deeper")));
    // Removed before the checks, because a failing ASSERT leaves the test and would leave the sink
    // installed.
    SetDebugTraceSink(nullptr);
    // A single line shows that the work stopped at the first failure and "deeper" was not tried.
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0], "Failed to create '" + m_home.Path("file/sub/") + "'...\n");
}

TEST_F(FileSystemTest, checkFileAccessShouldFindFilesIgnoringCase)
{
    ASSERT_TRUE(m_home.WriteFile("Data/Client.DAT", "x"));
    EXPECT_TRUE(CheckFileAccess(P("data/client.dat"), 0));
    EXPECT_TRUE(CheckFileAccess(P("DATA\\CLIENT.dat"), 4));
    EXPECT_FALSE(CheckFileAccess(RefWString(u"missing"), 0));
    // The file exists, as the first check showed, so this refusal is due to the mode alone.
    EXPECT_FALSE(CheckFileAccess(P("data/client.dat"), 1)); // not a mode _access knows
    EXPECT_FALSE(CheckFileAccess(P("data/other.dat"), 0));
}

TEST_F(FileSystemTest, getCanonicalPathShouldSpellComponentsAsOnDisk)
{
    ASSERT_TRUE(m_home.WriteFile("Data/Client.DAT", "x"));
    RefString out("unchanged");
    // "sub" does not exist: it is folded away together with the ".." before the disk is asked. The
    // remaining components then take the spelling found there.
    EXPECT_TRUE(GetCanonicalPath(P("data/./sub/../client.dat"), out));
    EXPECT_EQ(std::string(out.CStr()), m_home.Path("Data/Client.DAT"));
    RefString missing("unchanged");
    EXPECT_FALSE(GetCanonicalPath(P("data/none.dat"), missing));
    // A failed lookup leaves the output string as it was.
    EXPECT_STREQ(missing.CStr(), "unchanged");
}

TEST_F(FileSystemTest, getFullPathShouldJoinTheCurrentFolderAndFoldDots)
{
    ASSERT_TRUE(m_home.MakeDirectory("cwd"));
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(m_home.Path("cwd").c_str()), 0);
    struct Case {
        const char* in;
        std::string out;
    };
    // The folding works on text, since a/b/c is never created: ".." removes "cwd" and the empty
    // and "." parts vanish. At the root ".." has nothing left to remove, so "/../.." gives "/".
    const Case cases[] = {
        {"x.ini", m_home.Path("cwd/x.ini")},
        {".\\x.ini", m_home.Path("cwd/x.ini")},
        {"../a//b/./c", m_home.Path("a/b/c")},
        {"/../..", "/"},
        {"/tmp/", "/tmp"},
    };
    for (const Case& c : cases) {
        RefString out;
        EXPECT_TRUE(GetFullPath(RefString(c.in), out)) << c.in;
        EXPECT_EQ(std::string(out.CStr()), c.out) << c.in;
    }
    RefWString wide;
    EXPECT_TRUE(GetFullPath(RefWString(u"w.ini"), wide));
    RefString narrow;
    // An empty name is refused and does not stand for the current folder.
    EXPECT_FALSE(GetFullPath(RefString(""), narrow));
    RefString current;
    EXPECT_TRUE(GetCurrentDirectoryPath(current, true));
    EXPECT_EQ(std::string(current.CStr()), m_home.Path("cwd"));
    RefWString wideCurrent;
    EXPECT_TRUE(GetCurrentDirectoryPath(wideCurrent, false)); // never "\" in a system path
    EXPECT_EQ(PathToNarrow(wideCurrent).GetView(), m_home.Path("cwd"));
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(FileSystemTest, getEnvironmentValueShouldTellUnsetFromEmpty)
{
    setenv("QORIN_FS_TEST", "", 1);
    // Starts non-empty, so that an empty result proves the variable's value was stored.
    RefString value("x");
    EXPECT_TRUE(GetEnvironmentValue(RefString("QORIN_FS_TEST"), value));
    EXPECT_TRUE(value.IsEmpty());
    unsetenv("QORIN_FS_TEST");
    RefWString wide(u"kept");
    // Unset gives false and keeps the old text, which is how a caller tells it from a variable set
    // to nothing.
    EXPECT_FALSE(GetEnvironmentValue(RefWString(u"QORIN_FS_TEST"), wide));
    EXPECT_EQ(wide.GetView(), u"kept");
}

TEST_F(FileSystemTest, fileVersionShouldOnlyBeKnownForTheProgramFile)
{
    ASSERT_TRUE(m_home.WriteFile("dbghelp.dll", "MZ"));
    EXPECT_FALSE(IsFileVersionAtLeast(P("dbghelp.dll"), 0, 0, 0, 0));
    const RefString program = GetModulePath();
    ASSERT_FALSE(program.IsEmpty());
    EXPECT_TRUE(IsFileVersionAtLeast(program, 0, 0, 0, 0));
    EXPECT_FALSE(IsFileVersionAtLeast(program, 65535, 65535, 65535, 65535));
}

} // namespace
