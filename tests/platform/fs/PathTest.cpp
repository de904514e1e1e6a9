#include "platform/fs/Path.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/crt/Utf16.h"
#include "support/TempHome.h"

namespace {

TEST(Path, toOsPathShouldTurnBackslashesIntoSlashesAndNothingElse)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"data\\maps\\a.dat", "data/maps/a.dat"},
        {"\\\\server\\share", "//server/share"},
        {"mixed/and\\back\\", "mixed/and/back/"},
        {"a//b/./../c", "a//b/./../c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ToOsPath(c.in), c.out) << c.in;
}

TEST(Path, toOsPathShouldTakeUtf16Paths)
{
    EXPECT_EQ(platform::ToOsPath(u"Donn\u00e9es\\carte.dat"), "Donn\xc3\xa9"
                                                              "es/carte.dat");
    EXPECT_EQ(platform::ToOsPath(std::u16string_view(u"a\\\xd800", 3)), "a/\xef\xbf\xbd");
}

TEST(Path, fileNamesShouldCompareIgnoringCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"UserPreferences.INI", "userpreferences.ini", true},
        {"", "", true},
        {"a.ini", "a.inf", false},
        {"a", "ab", false},
        {"a[", "A{", false},                                            // only letters fold
        {"\xc3\x84rger.txt", "\xc3\xa4RGER.TXT", true},                 // Ärger / ärGER
        {"\xd0\x9c\xd0\xb8\xd1\x80", "\xd0\xbc\xd0\x98\xd0\xa0", true}, // Мир / мИР
        {"Stra\xc3\x9f"
         "e",
         "STRASSE", false},       // no multi-letter folding
        {"\xc4x", "\xc4X", true}, // not UTF-8: ASCII still folds
        {"\xc4", "\xe4", false},  // ... and other bytes must be equal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FileNamesEqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(platform::FileNamesEqualIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

class PathResolveTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.WriteFile("Data/Sub/File.TXT", "x"));
        ASSERT_TRUE(m_home.WriteFile("Twins/Readme", "upper"));
        ASSERT_TRUE(m_home.WriteFile("Twins/readme", "lower"));
        ASSERT_TRUE(m_home.WriteFile("\xc3\x89t\xc3\xa9/Carte.dat", "x")); // Été/Carte.dat
    }
    std::string Resolve(const std::string& relative)
    {
        return platform::ResolvePathCase(m_home.Root() + "/" + relative);
    }
    std::string Real(const std::string& relative) { return m_home.Root() + "/" + relative; }
};

TEST_F(PathResolveTest, shouldFindAnExistingPathWhateverTheCaseAndSeparators)
{
    struct Case {
        const char* in;
        const char* real;
    };
    const Case cases[] = {
        {"Data/Sub/File.TXT", "Data/Sub/File.TXT"}, // exact
        {"data/sub/file.txt", "Data/Sub/File.TXT"},
        {"DATA/SUB/FILE.TXT", "Data/Sub/File.TXT"},
        {"data\\Sub\\file.txt", "Data/Sub/File.TXT"}, // "\" in data files
        {"data/sub/", "Data/Sub/"},
        {"data/./sub/../SUB/file.txt", "Data/./Sub/../Sub/File.TXT"},
        // Not there: existing folders get their real names, the rest stays as written.
        {"data/sub/New.txt", "Data/Sub/New.txt"},
        {"DATA/missing/FILE.TXT", "Data/missing/FILE.TXT"},
        {"data/sub/file.txt/more", "Data/Sub/File.TXT/more"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.in), Real(c.real)) << c.in;
}

TEST_F(PathResolveTest, shouldFoldNonAsciiLettersAndTakeUtf16Input)
{
    EXPECT_EQ(Resolve("\xc3\xa9T\xc3\x89/carte.DAT"), Real("\xc3\x89t\xc3\xa9/Carte.dat"));
    std::u16string wide = platform::Utf8ToUtf16Lossy(m_home.Root()) + u"\\\u00e9t\u00e9\\CARTE.dat";
    EXPECT_EQ(platform::ResolvePathCase(wide), Real("\xc3\x89t\xc3\xa9/Carte.dat"));
}

TEST_F(PathResolveTest, shouldPreferTheExactNameWhenTwoDifferOnlyInCase)
{
    EXPECT_EQ(Resolve("twins/readme"), Real("Twins/readme"));
    EXPECT_EQ(Resolve("twins/Readme"), Real("Twins/Readme"));
    // Neither matches exactly: the first in byte order, whatever order the folder lists.
    EXPECT_EQ(Resolve("twins/README"), Real("Twins/Readme"));
}

TEST_F(PathResolveTest, shouldResolveRelativePathsFromTheCurrentFolder)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(m_home.Root().c_str()), 0);
    std::string resolved = platform::ResolvePathCase("DATA\\sub\\file.txt");
    std::string missing = platform::ResolvePathCase("nothing/here");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(resolved, "Data/Sub/File.TXT");
    EXPECT_EQ(missing, "nothing/here");
}

TEST(Path, resolvingAnEmptyPathOrTheRootShouldGiveItBack)
{
    EXPECT_EQ(platform::ResolvePathCase(""), "");
    EXPECT_EQ(platform::ResolvePathCase("/"), "/");
    EXPECT_EQ(platform::ResolvePathCase("\\"), "/");
}

} // namespace
