/*
 * Checks the two steps that turn a plug-in's image name into a file path. The first test judges
 * names as text alone, with no file involved. The second builds a plug-in folder on disk and
 * checks that a name resolves only to a regular file inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/client/ui/plugins/PluginImagePath.h"
#include "support/TempHome.h"

TEST(PluginImagePath, acceptsOnlyRelativeNamesWithoutParentsEmptyPartsOrDrives)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"logo.tga", true},
        {"art/logo.tga", true},
        {"art\\logo.tga", true},
        {"./logo.tga", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\logo.tga", false},
        {"C:logo.tga", false},
        {"C:\\logo.tga", false},
        {"../logo.tga", false},
        {"art/../../x", false},
        {"art\\..\\x", false},
        {"art//logo.tga", false},
        {"art/", false},
        {"..", false},
        {"a:b/c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptablePluginImageName(c.name), c.accepted) << c.name;
    // The explicit length keeps the null byte and the "b" after it. As a plain C string in the
    // table, the name would end at "a".
    EXPECT_FALSE(IsAcceptablePluginImageName(std::string_view("a\0b", 3)));
}

TEST(PluginImagePath, resolvesOnlyToRegularFilesThatStayBelowThePluginFolder)
{
    testsupport::TempHome home;
    namespace fs = std::filesystem;
    const fs::path plugin = fs::path(home.Root()) / "plugins" / "Maps";
    fs::create_directories(plugin / "art");
    std::ofstream(plugin / "art" / "Logo.tga") << "picture";
    std::ofstream(fs::path(home.Root()) / "secret.txt") << "secret";
    // Both links have acceptable names and lie inside the folder, so the name check alone would
    // let them through; the resolver has to look at what they lead to.
    fs::create_symlink(fs::path(home.Root()) / "secret.txt", plugin / "outside.tga");
    fs::create_symlink("/dev/zero", plugin / "device.tga");

    std::string out;
    EXPECT_TRUE(ResolvePluginImagePath(plugin.string(), "art/Logo.tga", out));
    // Compared in canonical form, since the temporary folder may itself be reached through a link.
    EXPECT_EQ(fs::path(out), fs::canonical(plugin / "art" / "Logo.tga"));
    EXPECT_TRUE(ResolvePluginImagePath(plugin.string(), "ART\\logo.TGA", out)) << "found whatever the case";
    // Emptied after the successes, so the last line proves that none of the refused names wrote a
    // path.
    out.clear();
    EXPECT_FALSE(ResolvePluginImagePath(plugin.string(), "outside.tga", out)) << "a link out of the folder";
    EXPECT_FALSE(ResolvePluginImagePath(plugin.string(), "device.tga", out)) << "a device";
    EXPECT_FALSE(ResolvePluginImagePath(plugin.string(), "art", out)) << "a folder";
    EXPECT_FALSE(ResolvePluginImagePath(plugin.string(), "missing.tga", out));
    EXPECT_FALSE(ResolvePluginImagePath(plugin.string(), "../../secret.txt", out));
    EXPECT_TRUE(out.empty());
}
