/*
 * Checks how dotted package names are validated and turned into script files below the plug-ins
 * folder, and how untrusted relative paths are folded into a root. The name and path tests call
 * the free functions directly. The resolution tests write real files first and then go through a
 * state, either by asking its PackageLoader or by running an import, so the files must exist
 * before the lookup.
 */
#include "HostTestKit.h"

#include "plugin/bindings/host/PackageLoader.h"

namespace hosttest {

TEST(PackageNames, partsOfLettersDigitsAndUnderscoresBetweenSingleDots)
{
    for (const char* good : {"Author.MyPlugin.Main", "a", "A_1.b2", "_._"})
        EXPECT_TRUE(IsValidPackageName(RefString(good))) << good;
    // ".." fails because its parts between the dots are empty, the same rule that refuses a
    // leading, trailing or doubled dot.
    for (const char* bad : {"", ".Foo", "Foo.", "Foo..Bar", "Foo-Bar", "Foo/Bar", "a.b:c", "..", "a. b"})
        EXPECT_FALSE(IsValidPackageName(RefString(bad))) << bad;
}

TEST(PackagePaths, relativePathsStayBelowTheRoot)
{
    // Parts are dropped, not resolved: "a/../b" gives "a/b" and not "b", because ".." takes
    // nothing away from what precedes it. A part with a colon goes as a whole, so "a:b/c" leaves
    // "c" and a drive letter vanishes. "." is kept, and a path with nothing left gives the root
    // without a trailing slash.
    struct Case {
        const char* relative;
        const char* expected;
    } cases[] = {{"..\\..\\x.tga", "/root/x.tga"},       {"a/../b", "/root/a/b"},
                 {"C:\\Windows\\x", "/root/Windows/x"}, {"//server/share", "/root/server/share"},
                 {"a/./b", "/root/a/./b"},              {"..", "/root"},
                 {"a:b/c", "/root/c"}};
    for (const Case& c : cases)
        EXPECT_STREQ(BuildPackagePath(RefString("/root"), RefString(c.relative)).CStr(), c.expected) << c.relative;
    // With separators and ".." alone nothing is left, and the result is an empty text rather than
    // a null pointer.
    EXPECT_STREQ(MakeSafeRelativePath(RefString("\\..\\/..")).CStr(), "");
}

using PackageResolution = HostTest;

TEST_F(PackageResolution, dottedNamesNameFilesAndFoldersNameTheirInitFile)
{
    Write("Author/MyPlugin/Main.lua", "x = 1");
    Write("Author/Folder/__init__.lua", "x = 2");
    Write("Author/Empty.lua", "x = 3");
    // The folder competes with Empty.lua of the same name and is found first, which is what makes
    // the import below fail.
    std::filesystem::create_directories(Plugins() + "/Author/Empty");
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr);
    auto* loader = static_cast<PackageLoader*>(state->GetPackageResolver());
    ScriptPackage* main = loader->FindPackage(RefString("Author.MyPlugin.Main"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->IncludesLastComponent());
    ScriptPackage* folder = loader->FindPackage(RefString("Author.Folder"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IncludesLastComponent());
    // A folder without "__init__.lua" does not resolve, whatever file sits beside it.
    EXPECT_FALSE(Run(state, "import('Author.Empty')"));
    EXPECT_NE(m_errors.All().find("Unable to resolve package \"Author.Empty\"."), std::string::npos) << m_errors.All();
    // A package name is text in the message, never a format.
    EXPECT_FALSE(Run(state, "import('Author.%s%n%d')"));
    EXPECT_NE(m_errors.All().find("resolve package \"Author.%s%n%d\"."), std::string::npos) << m_errors.All();
    EXPECT_EQ(loader->FindPackage(RefString("Foo..Bar")), nullptr);
    // Resolved once: the cache answers the same package.
    EXPECT_EQ(loader->FindPackage(RefString("Author.MyPlugin.Main")), main);
}

TEST_F(PackageResolution, aFileOfTheRootsNameRunsAfterTheNativePackage)
{
    // The file shares its name with the built-in package. That Engine is already a table when the
    // file runs proves the order, and its global is read back through the Morvane table.
    Write("Morvane.lua", "fileSawEngine = type(Engine)");
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr) << m_errors.All();
    EXPECT_EQ(Eval(state, "return Morvane.fileSawEngine"), "table");
}

TEST_F(PackageResolution, aSecondImportUsesTheCacheAndDoesNotRunAgain)
{
    // The counter would read 2 if the second import ran the file again.
    Write("Once/Only.lua", "runs = (runs or 0) + 1");
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "import('Once.Only') import('Once.Only')")) << m_errors.All();
    EXPECT_EQ(Eval(state, "return Once.runs"), "1");
}

} // namespace hosttest
