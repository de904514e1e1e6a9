// docs/test-world.md tells a new player which keys and chat commands the test world has. Its two
// tables are read here and compared with what the test world really binds: the key map written
// into its data set (every control of the gameplay screen's input map, as the key map file names
// it) and the chat commands its scripts register, so a key or a command added, moved or dropped
// without its row fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "integration/support/TestWorldSession.h"

namespace {

// The input map of the gameplay screen, where the test world binds its keys.
constexpr std::uint32_t kReadmeGameplayMap = 10;

std::string ReadSourceFile(const std::string& relative)
{
    std::ifstream in(std::string(QORIN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cells of the rows of the page's tables whose header row is `header` (the separator row
// skipped); a table ends at the first line that is not a row.
std::vector<std::vector<std::string>> ReadmeTableRows(const std::string& readme, const std::string& header)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(readme);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line == header) {
            inTable = true;
            std::getline(lines, line); // | --- | --- |
            continue;
        }
        if (!inTable) continue;
        if (line.empty() || line.front() != '|') {
            inTable = false;
            continue;
        }
        std::vector<std::string> cells;
        std::size_t at = 1;
        for (std::size_t bar = line.find('|', at); bar != std::string::npos; bar = line.find('|', at)) {
            std::string cell = line.substr(at, bar - at);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
            at = bar + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// The text between the first pair of backticks of a cell ("" when there is none).
std::string Quoted(const std::string& cell)
{
    const auto open = cell.find('`');
    const auto close = open == std::string::npos ? open : cell.find('`', open + 1);
    return close == std::string::npos ? std::string() : cell.substr(open + 1, close - open - 1);
}

template <class Names> std::string Listed(const Names& names)
{
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "(none)" : out;
}

// Compares the page's list with the test world's, naming what one has and the other lacks.
void ExpectSameNames(const std::vector<std::string>& readme, const std::vector<std::string>& world, const char* what)
{
    std::map<std::string, int> counts;
    for (const std::string& name : readme) ++counts[name];
    std::set<std::string> twice;
    for (const auto& [name, count] : counts)
        if (count > 1) twice.insert(name);
    EXPECT_TRUE(twice.empty()) << "docs/test-world.md lists these " << what << " more than once: " << Listed(twice);
    const std::set<std::string> listed(readme.begin(), readme.end()), bound(world.begin(), world.end());
    std::vector<std::string> missing, extra;
    std::set_difference(bound.begin(), bound.end(), listed.begin(), listed.end(), std::back_inserter(missing));
    std::set_difference(listed.begin(), listed.end(), bound.begin(), bound.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "the test world has these " << what << " and docs/test-world.md does not list them: "
                                 << Listed(missing) << " (add a row for each to its table)";
    EXPECT_TRUE(extra.empty()) << "docs/test-world.md lists these " << what << " and the test world has none of them: "
                               << Listed(extra);
}

// Every control of the gameplay screen in the key map the test world's data set holds, spelled as
// the key map file spells it ("DIK_W", "DIMOFS_Z AxisPositive").
std::vector<std::string> TestWorldControls()
{
    const clcachetest::ClientSetLayout layout = testworld::TestWorldLayout();
    const auto file = std::find_if(layout.generalFiles.begin(), layout.generalFiles.end(),
                                   [](const datfiletest::BuildFile& f) { return f.id == testworld::world::kKeyMap; });
    if (file == layout.generalFiles.end()) {
        ADD_FAILURE() << "the test world's data set holds no key map";
        return {};
    }
    KeyMap map;
    MemoryArchive archive(BufferSlice(file->bytes.data(), static_cast<std::uint32_t>(file->bytes.size())));
    map.Serialize(archive);
    if (archive.IsInError()) {
        ADD_FAILURE() << "the test world's key map cannot be read";
        return {};
    }
    const InputMap* gameplay = map.FindInputMap(kReadmeGameplayMap);
    if (gameplay == nullptr) {
        ADD_FAILURE() << "the test world's key map has no gameplay screen";
        return {};
    }
    const auto keyboard = static_cast<std::uint32_t>(map.FindDevice(GUID_SysKeyboard));
    const auto mouse = static_cast<std::uint32_t>(map.FindDevice(GUID_SysMouse));
    std::vector<std::string> controls;
    for (const auto& binding : gameplay->Bindings()) {
        const std::uint32_t device = ControlKeyDevice(binding->key);
        const std::uint32_t kind = device == keyboard ? std::uint32_t{kDeviceKindKeyboard}
                                   : device == mouse ? std::uint32_t{kDeviceKindMouse}
                                                     : std::uint32_t{kDeviceKindNone};
        const char* name = CodeToName(kind, ControlKeyCode(binding->key));
        std::string control = name != nullptr ? name : "device " + std::to_string(device) + " code " +
                                                           std::to_string(ControlKeyCode(binding->key));
        if (ControlKeySub(binding->key) == kSubControlAxisPositive) control += " AxisPositive";
        if (ControlKeySub(binding->key) == kSubControlAxisNegative) control += " AxisNegative";
        if (std::find(controls.begin(), controls.end(), control) == controls.end()) controls.push_back(control);
    }
    return controls;
}

// The chat commands the test world's scripts register: every RegisterCommand call of the player's
// initialiser names the string constant kXNames or the local xNames, whose text is the header's
// kXCommand.
std::vector<std::string> TestWorldChatCommands()
{
    const std::string scripts = ReadSourceFile("tests/integration/support/TestWorldScripts.cpp");
    const std::string header = ReadSourceFile("tests/integration/support/TestWorldScripts.h");
    std::vector<std::string> commands;
    // The names are a constant (kXNames) or a local the initialiser counted (xNames).
    // (A local may itself begin with a k: "kindGoneNames".)
    const std::regex registration(R"(RegisterCommand\(\s*as\s*,\s*(?:k(?=[A-Z]))?(\w+)Names\s*,)");
    for (auto it = std::sregex_iterator(scripts.begin(), scripts.end(), registration); it != std::sregex_iterator();
         ++it) {
        std::string stem = (*it)[1];
        stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
        std::smatch text;
        const std::regex constant("k" + stem + R"re(Command\[\]\s*=\s*u"([^"]+)")re");
        if (!std::regex_search(header, text, constant)) {
            ADD_FAILURE() << "k" << stem << "Names is registered, but TestWorldScripts.h gives no k" << stem
                          << "Command text";
            continue;
        }
        commands.push_back(text[1]);
    }
    EXPECT_FALSE(commands.empty()) << "no RegisterCommand call found in TestWorldScripts.cpp";
    return commands;
}

// The page the tables stand on, and their header rows.
constexpr char kTestWorldPage[] = "docs/test-world.md";
constexpr char kTestWorldKeyHeader[] = "| key | control | what it does or opens | where | closes |";
constexpr char kTestWorldCommandHeader[] = "| command | what it does or opens | where | closes |";

} // namespace

TEST(TestWorldReadme, theKeyListShouldNameEveryControlOfTheTestWorldsKeyMap)
{
    const std::string page = ReadSourceFile(kTestWorldPage);
    ASSERT_FALSE(page.empty()) << kTestWorldPage << " cannot be read";
    std::vector<std::string> listed;
    for (const auto& row : ReadmeTableRows(page, kTestWorldKeyHeader)) {
        ASSERT_EQ(row.size(), 5u) << "a key row of " << kTestWorldPage << " has not five cells";
        const std::string control = Quoted(row[1]);
        EXPECT_FALSE(control.empty()) << "the key row for " << row[0] << " names no control in backticks";
        EXPECT_NE(row[2], "") << control;
        listed.push_back(control);
    }
    ASSERT_FALSE(listed.empty()) << kTestWorldPage << " has no table headed \"" << kTestWorldKeyHeader << "\"";
    ExpectSameNames(listed, TestWorldControls(), "controls");
}

TEST(TestWorldReadme, theChatCommandListShouldNameEveryCommandTheTestWorldsScriptsRegister)
{
    const std::string page = ReadSourceFile(kTestWorldPage);
    ASSERT_FALSE(page.empty()) << kTestWorldPage << " cannot be read";
    std::vector<std::string> listed;
    for (const auto& row : ReadmeTableRows(page, kTestWorldCommandHeader)) {
        ASSERT_EQ(row.size(), 4u) << "a command row of " << kTestWorldPage << " has not four cells";
        std::string command = Quoted(row[0]);
        EXPECT_EQ(command.rfind('/', 0), 0u) << "the command " << row[0] << " does not start with /";
        command = command.substr(command.empty() ? 0 : 1);
        command = command.substr(0, command.find(' '));
        EXPECT_NE(row[1], "") << command;
        listed.push_back(command);
    }
    ASSERT_FALSE(listed.empty()) << kTestWorldPage << " has no table headed \"" << kTestWorldCommandHeader << "\"";
    ExpectSameNames(listed, TestWorldChatCommands(), "chat commands");
}
