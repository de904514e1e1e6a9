/*
 * Lays out a plug-in on disk under a data folder: its description, its main script, its further
 * files and the options that load it for all characters. Each file goes through WriteText, and
 * WriteTestWorldPlugins reports whether all of them were written.
 */
#include "integration/support/TestWorldPlugins.h"

#include <filesystem>
#include <fstream>

namespace testworld {

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    // The folder error isn't looked at: without the folder the file can't be opened, the stream
    // stays failed, and the flush at the end reports false.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Binary mode keeps each line end as the single "\n" of the text on Windows too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

std::string TestWorldPluginMain(const TestWorldPlugin& plugin)
{
    std::string text = "-- The test world's plug-in: it greets the shell when it loads.\n";
    text += "plugin.Load = function(sender, args)\n";
    text += "    Morvane.Shell.WriteLine(\"" + std::string(kTestPluginLine) + "\")\n";
    // The load lines go inside the Load function, after the greeting, and run when it is called.
    // The main lines follow its end and run with the script itself.
    for (const std::string& line : plugin.loadLines) text += "    " + line + "\n";
    text += "end\n";
    for (const std::string& line : plugin.mainLines) text += line + "\n";
    return text;
}

bool WriteTestWorldPlugins(const std::string& dataFolder, const std::string& account, const TestWorldPlugin& plugin)
{
    const std::filesystem::path root(dataFolder);
    const std::filesystem::path plugins = root / "Plugins" / "Tester";
    const std::string description = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<Plugin>\n"
                                    "  <Information>\n"
                                    "    <Name>" + plugin.name + "</Name>\n"
                                    "    <Author>" + plugin.author + "</Author>\n"
                                    "    <Version>" + plugin.version + "</Version>\n"
                                    "    <Description>" + plugin.description + "</Description>\n"
                                    "  </Information>\n"
                                    "  <Package>" + plugin.package + "</Package>\n"
                                    "</Plugin>\n";
    bool ok = WriteText(plugins / (plugin.name + ".plugin"), description);
    // The write stands before the && so that it takes place even when an earlier one failed; ok
    // keeps the failure.
    ok = WriteText(plugins / "Hello" / "Main.lua", TestWorldPluginMain(plugin)) && ok;
    // These come after Main.lua, so an entry of that name would replace the script just written.
    for (const auto& [name, text] : plugin.files) ok = WriteText(plugins / "Hello" / name, text) && ok;
    const std::string options = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<PluginOptions>\n"
                                "  <AutoloadOptions>\n"
                                "    <Plugin Name=\"" + plugin.name + "\" AllCharacters=\"true\"/>\n"
                                "  </AutoloadOptions>\n"
                                "</PluginOptions>\n";
    // The account's name is used for two folder levels, one within the other.
    ok = WriteText(root / "PluginData" / account / account / "PluginOptions.xml", options) && ok;
    return ok;
}

} // namespace testworld
