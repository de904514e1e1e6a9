/*
 * Puts the test plug-in on disk where the client looks for it: its description, its Lua package
 * and the options that load it. WriteTestWorldPlugins first tells the server to hold the items it
 * gives, then writes each file through WriteText and reports whether all of them succeeded.
 * TestWorldPluginMain assembles the Lua text from a TestWorldPlugin's lines, and the two picture
 * functions build image files in memory as byte strings.
 */
#include "integration/support/plugins/TestWorldPlugins.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "integration/support/TestWorldSession.h"

namespace testworld {

namespace {

// Creates missing parent folders and replaces the file. Binary mode keeps line ends and picture
// bytes exactly as given. A folder that cannot be created is not reported by itself: the stream
// then fails to open, and the result is false. Flushing before the test makes a failed write show
// in the result too.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

std::string TestWorldPackedPicture()
{
    // 136 bytes in all: the 4 byte mark, the 124 byte header and one 8 byte block. Starting from
    // zeros, just the fields that differ need setting.
    std::string bytes(4 + 124 + 8, '\0');
    // Stores a value lowest byte first, whatever the host's byte order: 0x31545844 becomes 44 58
    // 54 31, the letters "DXT1".
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(0, 0x20534444);      // "DDS "
    put(4, 124);             // the header's size
    put(8, 0x81007);         // caps, height, width, pixel format, linear size
    put(12, 4);              // height
    put(16, 4);              // width
    put(20, 8);              // the one block's bytes
    // Offsets written as 4 + n count n from the start of the header, which follows the 4 byte
    // mark.
    put(4 + 72, 32);         // the pixel format's size
    put(4 + 76, 4);          // its four-character code names it
    put(4 + 80, 0x31545844); // "DXT1"
    put(4 + 84, 4);          // bits per pixel
    return bytes;            // the block itself: colour 0 everywhere
}

std::string TestWorldSolidPicture(int width, int height, std::uint32_t colour)
{
    // The 18 byte TGA header. Sizes are two bytes, low byte first, so a width of 300 is stored as
    // 2C 01, and neither side may exceed 65535.
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>((width >> 8) & 0xFF);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>((height >> 8) & 0xFF);
    bytes[16] = 24;
    bytes[17] = 0x20; // the first row is the top one
    for (int i = 0; i < width * height; ++i) {
        // TGA pixels are stored blue, green, red: 0x20C0A0 gives A0 C0 20. The file is 18 + 3 *
        // width * height bytes long.
        bytes += static_cast<char>(colour & 0xFF);
        bytes += static_cast<char>((colour >> 8) & 0xFF);
        bytes += static_cast<char>((colour >> 16) & 0xFF);
    }
    return bytes;
}

// The order of the text matters: the window, the label and HelloShow are set up before the
// greeting and loadLines, which call HelloShow. These names are Lua globals, so handlers that run
// after Load has returned, and the party file, still reach them.
std::string TestWorldPluginMain(const TestWorldPlugin& plugin)
{
    using O = TestPluginOutputPlace;
    const auto number = [](int value) { return std::to_string(value); };
    std::string text = "-- The test world's plug-in: it greets the shell when it loads, and shows what it\n"
                       "-- writes in an output window of its own.\n";
    text += "plugin.Load = function(sender, args)\n";
    text += "    import 'Morvane.UI'\n";
    text += "    HelloOutputWindow = Morvane.UI.Window()\n";
    text += "    HelloOutputWindow:SetPosition(" + number(O::kX) + ", " + number(O::kY) + ")\n";
    text += "    HelloOutputWindow:SetSize(" + number(O::kWidth) + ", " + number(O::kHeight) + ")\n";
    text += "    HelloOutputWindow:SetBackColor(Morvane.UI.Color.Navy)\n";
    text += "    HelloOutputWindow:SetVisible(true)\n";
    text += "    HelloOutputLabel = Morvane.UI.Label()\n";
    text += "    HelloOutputLabel:SetParent(HelloOutputWindow)\n";
    text += "    HelloOutputLabel:SetPosition(" + number(O::kLabelX) + ", " + number(O::kLabelY) + ")\n";
    text += "    HelloOutputLabel:SetSize(" + number(O::kLabelWidth) + ", " + number(O::kLabelHeight) + ")\n";
    text += "    HelloOutputLabel:SetForeColor(Morvane.UI.Color.White)\n";
    text += "    HelloOutputLabel:SetMultiline(true)\n";
    text += "    HelloOutputLines = {}\n";
    text += "    HelloShow = function(line)\n";
    text += "        Morvane.Shell.WriteLine(line)\n";
    text += "        HelloOutputLines[#HelloOutputLines + 1] = line\n";
    // With kLines at 4, the fifth line pushes out the first, so the label shows the latest four.
    text += "        if #HelloOutputLines > " + number(O::kLines) + " then table.remove(HelloOutputLines, 1) end\n";
    // The doubled backslash leaves \n for Lua to read as a line break inside its own string; a
    // single one would break the quoted string across two lines of the script.
    text += "        HelloOutputLabel:SetText(table.concat(HelloOutputLines, '\\n'))\n";
    text += "    end\n";
    // The greeting is pasted between double quotes, so it must hold no quote or backslash of its
    // own.
    text += "    HelloShow(\"" + std::string(kTestPluginLine) + "\")\n";
    for (const std::string& line : plugin.loadLines) text += "    " + line + "\n";
    text += "end\n";
    // These lines follow the handler's end, so they run as the package is loaded, outside Load.
    for (const std::string& line : plugin.mainLines) text += line + "\n";
    return text;
}

bool WriteTestWorldPlugins(testsupport::TestWorldServer& server, const std::string& dataFolder,
                           const std::string& account, const TestWorldPlugin& plugin)
{
    HoldGivenItemsForPlugins(server);
    const std::filesystem::path root(dataFolder);
    const std::filesystem::path plugins = root / "Plugins" / "Tester";
    // The plug-in's fields go into the XML as they are, so they must already be valid element
    // text. The Image element is left out altogether when image is empty.
    const std::string description = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<Plugin>\n"
                                    "  <Information>\n"
                                    "    <Name>" + plugin.name + "</Name>\n"
                                    "    <Author>" + plugin.author + "</Author>\n"
                                    "    <Version>" + plugin.version + "</Version>\n"
                                    "    <Description>" + plugin.description + "</Description>\n" +
                                    (plugin.image.empty() ? std::string() : "    <Image>" + plugin.image + "</Image>\n") +
                                    "  </Information>\n"
                                    "  <Package>" + plugin.package + "</Package>\n"
                                    "</Plugin>\n";
    // The description file follows plugin.name, while the package folder stays "Hello". A test
    // that changes the name thus still has its code in Tester/Hello, where the default package
    // points.
    bool ok = WriteText(plugins / (plugin.name + ".plugin"), description);
    // WriteText stands before && ok, so a file is still written after an earlier one failed, and
    // one failure is enough to make the result false.
    ok = WriteText(plugins / "Hello" / "Main.lua", TestWorldPluginMain(plugin)) && ok;
    for (const auto& [name, text] : plugin.files) ok = WriteText(plugins / "Hello" / name, text) && ok;
    const std::string options = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<PluginOptions>\n"
                                "  <AutoloadOptions>\n"
                                "    <Plugin Name=\"" + plugin.name + "\" AllCharacters=\"true\"/>\n"
                                "  </AutoloadOptions>\n"
                                "</PluginOptions>\n";
    // The account appears twice in the path because it also names the world, which has a folder of
    // its own below the account's.
    ok = WriteText(root / "PluginData" / account / account / "PluginOptions.xml", options) && ok;
    return ok;
}

} // namespace testworld
