/*
 * Checks the script function "import" from resolving a name to filling its namespace. Each test
 * adds packages to the resolver and runs a chunk; an import finds the package, creates the dotted
 * namespace tables, loads the package into them and remembers it so that a repeat does nothing.
 * CountingPackage shows how often loading really happened, and FilePackage runs files written to a
 * temporary home. Failures must leave neither the current namespace nor a loaded mark behind in
 * the registry.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/ScriptPackage.h"
#include "support/TempHome.h"

using plugintest::CountingPackage;
using plugintest::LuaStateTest;

class ScriptPackageTest : public LuaStateTest {
protected:
    // Binary mode keeps the bytes as given. The unnamed stream is closed at the end of its
    // statement, so the file is complete before the path is returned.
    std::string WriteFile(const char* name, const std::string& text)
    {
        const std::string path = m_home.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The registry entry describes an import in progress, so it has to be nil once import returns,
    // whether it succeeded or failed. The pop leaves the stack as it was found.
    bool TopLevelNamespaceIsClear()
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "__toplevelnamespace");
        const bool clear = lua_isnil(L, -1);
        lua_pop(L, 1);
        return clear;
    }
    testsupport::TempHome m_home;
};

TEST_F(ScriptPackageTest, importsDottedPackagesOnceIntoTheirNamespaces)
{
    // With true the package gets a table of its own, A.B.C; with false it loads into its parent's
    // table, so A.B.D stays nil and A.B._ names it.
    auto* directory = new CountingPackage("A.B.C", true);
    auto* file = new CountingPackage("A.B.D", false);
    resolver.Add(directory);
    resolver.Add(file);
    EXPECT_EQ(Run("import 'A.B.C' import 'A.B.C' import('A.B.D')\n"
                  "assert(type(A.B.C) == 'table' and A.B.C._.Name == 'A.B.C')\n"
                  "assert(A.B.D == nil and A.B._.Name == 'A.B.D')"),
              "");
    // Two imports of A.B.C ran, but the second found it loaded.
    EXPECT_EQ(directory->loads, 1);
    EXPECT_EQ(file->loads, 1);
    EXPECT_TRUE(TopLevelNamespaceIsClear());
}

TEST_F(ScriptPackageTest, reportsMisuseWithItsMessages)
{
    resolver.Add(new CountingPackage("N.X", true));
    EXPECT_NE(Run("import()").find("Invalid call to import. Please specify a package name."), std::string::npos);
    EXPECT_NE(Run("import 'Missing'").find("Failed to resolve package \"Missing\"."), std::string::npos);
    // The global N is a number, so the import must fail and not overwrite the script's value.
    EXPECT_NE(Run("N = 5 import 'N.X'").find("Unable to import package \"N.X\" into namespace. \"N\" is not a table."),
              std::string::npos);
    EXPECT_TRUE(TopLevelNamespaceIsClear());
}

TEST_F(ScriptPackageTest, aFailedLoadCanBeImportedAgain)
{
    const std::string broken = WriteFile("broken.lua", "this is not lua");
    resolver.Add(new FilePackage(RefString("P.Broken"), RefString(broken.c_str()), true));
    EXPECT_NE(Run("import 'P.Broken'").find("Failed to import package \"P.Broken\"."), std::string::npos);
    EXPECT_FALSE(stateHandler.errors.empty());
    EXPECT_TRUE(TopLevelNamespaceIsClear());
    // A leftover entry here would make the next import treat the broken package as loaded. Two
    // values are pushed, hence the pop of 2.
    lua_getfield(L, LUA_REGISTRYINDEX, "__packages");
    lua_getfield(L, -1, "P.Broken");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 2);
    auto* failing = new CountingPackage("Q", true, false);
    resolver.Add(failing);
    // CountingPackage is told to fail here. Two failed imports must give two loads, since a
    // failure is not remembered.
    EXPECT_NE(Run("import 'Q'"), "");
    EXPECT_NE(Run("import 'Q'"), "");
    EXPECT_EQ(failing->loads, 2);
}

TEST_F(ScriptPackageTest, aFilePackageWritesItsGlobalsIntoItsNamespace)
{
    // x and seen are plain global assignments and must land in the package's namespace. print is
    // still visible while the file runs, and the nested import starts again from the top level.
    const std::string path = WriteFile("file.lua", "x = 42 seen = (print ~= nil) import 'Inner'");
    resolver.Add(new FilePackage(RefString("Author.Plugin.File"), RefString(path.c_str()), false));
    auto* inner = new CountingPackage("Inner", true);
    inner->body = [](ScriptState* s, const LuaRef& ns) { ns.Index(LuaValue("loaded")).SetBoolean(s != nullptr); };
    resolver.Add(inner);
    // rawget looks only at the table itself, so an Inner that is merely inherited would not
    // disturb the check.
    EXPECT_EQ(Run("import 'Author.Plugin.File'\n"
                  "assert(x == nil) assert(Author.Plugin.x == 42 and Author.Plugin.seen == true)\n"
                  "assert(Inner.loaded == true) assert(rawget(Author.Plugin, 'Inner') == nil)"),
              "");
    // A package file named in another case is the file that exists.
    const std::string mixed = WriteFile("Mixed.lua", "y = 7");
    // On a file system that tells case apart this exact path does not exist, so the loader has to
    // find Mixed.lua itself.
    std::string named = m_home.Path("MIXED.LUA");
    resolver.Add(new FilePackage(RefString("Other.Mixed"), RefString(named.c_str()), true));
    EXPECT_EQ(Run("import 'Other.Mixed' assert(Other.Mixed.y == 7)"), "");
    (void)mixed;
    const std::string missing = m_home.Path("nothing.lua");
    resolver.Add(new FilePackage(RefString("Gone"), RefString(missing.c_str()), true));
    EXPECT_NE(Run("import 'Gone'").find("Unable to open package \"Gone\"."), std::string::npos);
}

TEST_F(ScriptPackageTest, aCompositeLoadsItsPartsInOrderAndStopsAtAFailure)
{
    auto* composite = new CompositePackage(RefString("Both"), true);
    auto* first = new CountingPackage("Both", true, false);
    auto* second = new CountingPackage("Both", true);
    composite->AddPart(first);
    // A null part must be tolerated without disturbing the parts around it.
    composite->AddPart(nullptr);
    composite->AddPart(second);
    // The composite holds its own references, so the test gives up the ones it got from new and
    // can still read the counters later.
    first->Release();
    second->Release();
    resolver.Add(composite);
    EXPECT_NE(Run("import 'Both'"), "");
    EXPECT_EQ(first->loads, 1);
    // The first part fails, so the second is never started.
    EXPECT_EQ(second->loads, 0);
}
