/*
 * Checks the functions that join, split and rewrite paths purely as text, without looking at the
 * disk. Rows of input and expected output drive the tests, and both slash and backslash count as
 * separators. Functions that edit a path do so in place, so each row gets a string of its own. A
 * few calls with wide strings cover the other character type.
 */
#include "core/file/PathText.h"

#include <gtest/gtest.h>

namespace {

// The table rows for functions with a single input leave b null.
struct TwoInOneOut {
    const char* a;
    const char* b;
    const char* out;
};

TEST(PathText, pathAppendShouldJoinWithOneSeparator)
{
    // One separator ends up at the join. If neither side brings one, a slash is added; if both do,
    // the first path's is kept, so "dir/" and "/file" give "dir/file". A drive colon needs no
    // separator after it. A second path that starts with a drive or a double separator replaces
    // the first entirely.
    const TwoInOneOut cases[] = {
        {"a", "", "a"},
        {"", "b", "b"},
        {"dir", "file", "dir/file"},
        {"a/", "b", "a/b"},
        {"dir/", "/file", "dir/file"},
        {"a\\", "\\b", "a\\b"},
        {"a", "\\b", "a\\b"},
        {"C:", "file", "C:file"},
        {"dir", "D:\\x", "D:\\x"},
        {"a", "\\\\server\\share", "\\\\server\\share"},
        {"a", "//server/share", "//server/share"},
    };
    for (const TwoInOneOut& c : cases) {
        RefString path(c.a);
        PathAppend(path, RefString(c.b));
        EXPECT_STREQ(path.CStr(), c.out) << c.a << " + " << c.b;
    }
    RefWString wide(u"dir/");
    PathAppend(wide, RefWString(u"/file"));
    EXPECT_EQ(wide.GetView(), u"dir/file");
}

TEST(PathText, directoryFileNameAndExtensionShouldSplitAtTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
    };
    // The directory keeps its separator, so directory and file name together give back the whole
    // path. A drive colon splits too, and the dot in "dir.old/" belongs to the folder, so "file"
    // has no extension.
    const Case cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ".txt"},
        {"file.txt", "", "file.txt", ".txt"},
        {"C:file", "C:", "file", ""},
        {"dir.old/file", "dir.old/", "file", ""},
        {"file.tar.gz", "", "file.tar.gz", ".gz"},
        {"a/b/", "a/b/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const RefString path(c.path);
        EXPECT_STREQ(GetPathDirectory(path).CStr(), c.directory) << c.path;
        EXPECT_STREQ(GetPathFileName(path).CStr(), c.fileName) << c.path;
        EXPECT_STREQ(GetPathExtension(path).CStr(), c.extension) << c.path;
        RefString stripped = path;
        // Succeeds even if there is no directory to remove, as for "file.txt", and has to agree
        // with GetPathFileName.
        EXPECT_TRUE(StripDirectory(stripped));
        EXPECT_STREQ(stripped.CStr(), c.fileName) << c.path;
    }
    EXPECT_EQ(GetPathDirectory(RefWString(u"x\\y.z")).GetView(), u"x\\");
}

TEST(PathText, stripExtensionShouldIgnoreDotsInFolderNames)
{
    const TwoInOneOut cases[] = {
        {"dir/file.txt", nullptr, "dir/file"},
        {"dir.old/file", nullptr, "dir.old/file"},
        {"a.b.c", nullptr, "a.b"},
    };
    for (const TwoInOneOut& c : cases) {
        RefString path(c.a);
        // A path without an extension also counts as success and stays unchanged.
        EXPECT_TRUE(StripExtension(path));
        EXPECT_STREQ(path.CStr(), c.out);
    }
}

TEST(PathText, changeExtensionShouldReplaceTheExtensionWithOrWithoutItsDot)
{
    struct Case {
        const char* path;
        const char* extension;
        bool result;
        const char* out;
    };
    // A file name must remain once the old extension is gone. "dir/.txt" shrinks to "dir/", which
    // has none, so the call fails. An empty new extension removes the dot as well.
    const Case cases[] = {
        {"dir/file.txt", "bak", true, "dir/file.bak"},
        {"dir/file.txt", ".bak", true, "dir/file.bak"},
        {"dir/file.txt", "", true, "dir/file"},
        {"file", "ini", true, "file.ini"},
        {"dir/", "bak", false, "dir/"},
        {"dir/.txt", "bak", false, "dir/"}, // the old extension stays removed
        {"", "bak", false, ""},
    };
    for (const Case& c : cases) {
        RefString path(c.path);
        EXPECT_EQ(ChangeExtension(path, RefString(c.extension)), c.result) << c.path;
        EXPECT_STREQ(path.CStr(), c.out) << c.path;
    }
}

TEST(PathText, ensureTrailingSeparatorShouldConvertThenAppend)
{
    struct Case {
        const char* path;
        bool backslashes;
        const char* out;
    };
    // The separators already there are converted first, then one is appended unless the path ends
    // in one. An empty path stays empty, because a lone separator would turn it into the root.
    const Case cases[] = {
        {"a\\b", false, "a/b/"},
        {"a/b", true, "a\\b\\"},
        {"a/b/", false, "a/b/"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        RefString path(c.path);
        EXPECT_TRUE(EnsureTrailingSeparator(path, c.backslashes));
        EXPECT_STREQ(path.CStr(), c.out) << c.path;
    }
}

TEST(PathText, replaceDirectoryShouldKeepTheSeparatorThePathHad)
{
    // The separator comes from the old path, so "old\file.txt" moved to "new" becomes
    // "new\file.txt". A bare name has none to offer and gets a slash, and an empty directory
    // leaves just the file name.
    const TwoInOneOut cases[] = {
        {"old\\file.txt", "new", "new\\file.txt"},
        {"old/file.txt", "new/", "new/file.txt"},
        {"file.txt", "new", "new/file.txt"},
        {"old/file.txt", "", "file.txt"},
    };
    for (const TwoInOneOut& c : cases) {
        RefString path(c.a);
        EXPECT_TRUE(ReplaceDirectory(path, RefString(c.b)));
        EXPECT_STREQ(path.CStr(), c.out) << c.a << " in " << c.b;
    }
}

TEST(PathText, findExtensionDotShouldStopAtTheFirstSeparator)
{
    const RefString withExtension("a.b/c.txt");
    // The cursor searches backwards from the end of the text. On success its span runs from the
    // dot to the end.
    TextCursor cursor(&withExtension);
    EXPECT_TRUE(FindExtensionDot(cursor));
    EXPECT_STREQ(cursor.GetSpan().CStr(), ".txt");

    const RefString withoutExtension("a.b/c");
    TextCursor other(&withoutExtension);
    EXPECT_FALSE(FindExtensionDot(other));
    // In "a.b/c" the slash at index 3 stops the search, so the dot at index 1 is not mistaken for
    // an extension, and the cursor stays on the slash.
    EXPECT_EQ(other.Position(), 3u);
}

} // namespace
