// docs/plugins.md tells a plug-in author the limits plug-in code runs under in one table, each
// row naming the constant that sets it. The table is read here and each figure compared with
// that constant, so a limit changed in the code without its row (or a row written from memory)
// fails here, and so does a known limit whose row went missing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/bindings/gameplay/LuaChatListenerNative.h"
#include "plugin/bindings/host/PluginData.h"
#include "plugin/bindings/host/PluginInfo.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/runtime/CheckedLibrary.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/TableTextWriter.h"

namespace {

// A row is compared in a base unit, microseconds for times and bytes for sizes, so "2 s" and "2000
// ms" match the same constant. Counts have no scale.
enum class Unit { kBytes, kMicroseconds, kCount };

// The value must already be in the base unit that goes with its unit field, because the test
// compares it with ReadFigure's result without converting.
struct KnownLimit {
    Unit unit;
    std::uint64_t value;
};

// Every limit the guide's table must show, by the name its "set by" cell gives.
const std::map<std::string, KnownLimit>& KnownLimits()
{
    // Built on the first call and kept. The values are the constants themselves, so changing one
    // in the code moves the expectation and leaves the guide's row to fail. kDataBatchSeconds is
    // held in seconds and is widened to 64 bits before it is multiplied into microseconds.
    static const std::map<std::string, KnownLimit> limits = {
        {"PluginManager::kPluginMemoryLimit", {Unit::kBytes, PluginManager::kPluginMemoryLimit}},
        {"PluginManager::kPluginObjectLimit", {Unit::kCount, PluginManager::kPluginObjectLimit}},
        {"PluginManager::kPluginInstructionLimit", {Unit::kCount, PluginManager::kPluginInstructionLimit}},
        {"PluginManager::kPluginCallTimeLimitMicros", {Unit::kMicroseconds, PluginManager::kPluginCallTimeLimitMicros}},
        {"PluginManager::kPluginLoadInstructionLimit", {Unit::kCount, PluginManager::kPluginLoadInstructionLimit}},
        {"PluginManager::kPluginLoadTimeLimitMicros", {Unit::kMicroseconds, PluginManager::kPluginLoadTimeLimitMicros}},
        {"PluginManager::kPluginFrameTimeLimitMicros",
         {Unit::kMicroseconds, PluginManager::kPluginFrameTimeLimitMicros}},
        {"PluginManager::kPluginTextLengthLimit", {Unit::kCount, PluginManager::kPluginTextLengthLimit}},
        {"PluginManager::kPluginTextLimit", {Unit::kCount, PluginManager::kPluginTextLimit}},
        {"kSortUnitsPerComparison", {Unit::kCount, kSortUnitsPerComparison}},
        {"kCompileUnitsPerByte", {Unit::kCount, kCompileUnitsPerByte}},
        {"kTextBytesPerUnit", {Unit::kBytes, kTextBytesPerUnit}},
        {"kOverrunsBeforeDisabled", {Unit::kCount, kOverrunsBeforeDisabled}},
        {"kDeferredEventLimit", {Unit::kCount, kDeferredEventLimit}},
        {"kMaxScriptFileBytes", {Unit::kBytes, kMaxScriptFileBytes}},
        {"kMaxPluginDataBytes", {Unit::kBytes, kMaxPluginDataBytes}},
        {"kMaxPendingDataBytes", {Unit::kBytes, kMaxPendingDataBytes}},
        {"kDataBatchSeconds", {Unit::kMicroseconds, std::uint64_t{kDataBatchSeconds} * 1000000}},
        {"TableWalker::kMaxDepth", {Unit::kCount, TableWalker::kMaxDepth}},
        {"LuaChatListenerNative::kPendingLineLimit", {Unit::kCount, LuaChatListenerNative::kPendingLineLimit}},
        {"kMaxPatternDepth", {Unit::kCount, static_cast<std::uint64_t>(kMaxPatternDepth)}},
        {"PluginInfo::kNameLimit", {Unit::kCount, PluginInfo::kNameLimit}},
        {"PluginInfo::kDescriptionLimit", {Unit::kCount, PluginInfo::kDescriptionLimit}},
    };
    return limits;
}

// While read is false, unit and value are just defaults and mean nothing, so a caller must look at
// read first.
struct Figure {
    bool read = false;
    Unit unit = Unit::kCount;
    std::uint64_t value = 0;
};

// "64 MiB", "25 ms", "2 s", "5,000,000 instructions", "120 characters": the number (digits and
// thousands commas) in the unit the figure names; a figure in no unit of size or time is a count.
Figure ReadFigure(const std::string& cell)
{
    Figure figure;
    std::size_t at = 0;
    std::uint64_t number = 0;
    bool digits = false;
    // Commas are skipped wherever they stand, so "5,000,000" gives 5000000. A decimal point ends
    // the number: "1.5 MiB" reads as a count of 1, so the guide has to write whole figures. The
    // cast is needed because isdigit is undefined for negative char values, which bytes of UTF-8
    // text can be.
    for (; at < cell.size() && (std::isdigit(static_cast<unsigned char>(cell[at])) || cell[at] == ','); ++at) {
        if (cell[at] == ',') continue;
        number = number * 10 + static_cast<std::uint64_t>(cell[at] - '0');
        digits = true;
    }
    if (!digits) return figure;
    while (at < cell.size() && cell[at] == ' ')
        ++at;
    // The unit is the one word after the number, so "64 MiB each" gives "MiB". With no further
    // space the rest of the cell is taken, and a bare "120" leaves an empty unit, which falls
    // through to a count.
    const std::size_t end = cell.find(' ', at);
    const std::string unit = cell.substr(at, end == std::string::npos ? end : end - at);
    figure.read = true;
    if (unit == "MiB" || unit == "KiB" || unit == "bytes") {
        figure.unit = Unit::kBytes;
        // "64 MiB" becomes 64 * 1048576 = 67108864 bytes. The product is 64 bits wide because
        // number is.
        figure.value = number * (unit == "MiB" ? 1024 * 1024 : unit == "KiB" ? 1024 : 1);
    } else if (unit == "s" || unit == "ms" || unit == "µs") {
        figure.unit = Unit::kMicroseconds;
        // "25 ms" becomes 25 * 1000 = 25000. The microsecond sign is matched byte for byte, so the
        // guide and this source must encode it alike.
        figure.value = number * (unit == "s" ? 1000000 : unit == "ms" ? 1000 : 1);
    } else {
        figure.value = number;
    }
    return figure;
}

std::string ReadGuide()
{
    // The folder comes from the build's QORIN_DOCS_SOURCE_DIR. A file that cannot be opened gives
    // an empty string rather than an error, which the first test asserts against.
    std::ifstream in(std::string(QORIN_DOCS_SOURCE_DIR) + "/docs/plugins.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cells of the rows of the table under the header line given (its separator row skipped).
std::vector<std::vector<std::string>> TableRows(const std::string& text, const std::string& header)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        // The header has to equal the whole line, spaces included. The extra getline swallows the
        // separator row, which would otherwise come back as a row of dashes.
        if (line == header) {
            inTable = true;
            std::getline(lines, line);
            continue;
        }
        if (!inTable) continue;
        // The first line that does not start with a bar ends the table and the reading, so a later
        // table under the same header is not looked at.
        if (line.empty() || line.front() != '|') break;
        std::vector<std::string> cells;
        std::size_t at = 1;
        // A cell counts only once its closing bar is found: "| a | b |" gives two cells, while "|
        // a | b" gives one. Starting at 1 steps over the leading bar.
        for (std::size_t bar = line.find('|', at); bar != std::string::npos; bar = line.find('|', at)) {
            std::string cell = line.substr(at, bar - at);
            // For a blank cell find_first_not_of gives npos, so this erases everything, and the
            // next line then works on an empty string, where npos + 1 wraps to 0.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
            at = bar + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::string Unquoted(const std::string& cell)
{
    // The size check keeps a lone backtick from passing as both the opening and the closing one.
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') return cell.substr(1, cell.size() - 2);
    return cell;
}

const char* UnitName(Unit unit)
{
    return unit == Unit::kBytes ? "bytes" : unit == Unit::kMicroseconds ? "a time" : "a count";
}

// TableRows compares this with the guide's line exactly, so renaming or respacing a column there
// means changing it here too.
constexpr char kLimitsHeader[] = "| limit | figure | set by | past it |";

} // namespace

TEST(PluginLimitsDoc, everyFigureOfTheGuidesLimitsTableShouldBeTheConstantItNames)
{
    const std::string guide = ReadGuide();
    ASSERT_FALSE(guide.empty()) << "docs/plugins.md cannot be read";
    const auto rows = TableRows(guide, kLimitsHeader);
    ASSERT_FALSE(rows.empty()) << "docs/plugins.md has no table headed \"" << kLimitsHeader << "\"";
    std::map<std::string, int> named;
    for (const auto& row : rows) {
        // An assertion rather than an expectation, because the code below indexes cells 2 and 3.
        ASSERT_EQ(row.size(), 4u) << "a limits row of docs/plugins.md has not four cells: " << row.front();
        const std::string constant = Unquoted(row[2]);
        // Counted before the checks below, so a constant named by two rows reaches 2 and fails the
        // closing loop.
        ++named[constant];
        if (constant == "CheckDataKey") continue; // tried on the check itself, below
        const auto known = KnownLimits().find(constant);
        if (known == KnownLimits().end()) {
            ADD_FAILURE() << "docs/plugins.md's limit \"" << row[0] << "\" names " << constant
                          << ", which this test does not know: add it to KnownLimits()";
            continue;
        }
        const Figure figure = ReadFigure(row[1]);
        ASSERT_TRUE(figure.read) << "the figure of \"" << row[0] << "\" is no number: " << row[1];
        EXPECT_EQ(figure.unit, known->second.unit) << "\"" << row[0] << "\" gives " << row[1] << ", but " << constant
                                                   << " is " << UnitName(known->second.unit);
        EXPECT_EQ(figure.value, known->second.value)
            << "\"" << row[0] << "\" gives " << row[1] << ", but " << constant << " is " << known->second.value;
        EXPECT_FALSE(row[3].empty()) << "\"" << row[0] << "\" does not say what happens past it";
    }
    // Looking up a constant that had no row inserts a 0, so a missing row fails here just as a
    // repeated one does.
    for (const auto& [constant, limit] : KnownLimits())
        EXPECT_EQ(named[constant], 1) << constant << " should have one row in docs/plugins.md's limits table";
}

// The data key's length is checked in code, not held in a constant: its row is tried on the check.
TEST(PluginLimitsDoc, theGuidesDataKeyLengthShouldBeTheLongestKeyTheCheckAccepts)
{
    const std::string guide = ReadGuide();
    std::uint64_t longest = 0;
    // A row whose figure cannot be read leaves 0 here, which the assertion below reports like a
    // missing row.
    for (const auto& row : TableRows(guide, kLimitsHeader))
        if (row.size() == 4 && Unquoted(row[2]) == "CheckDataKey") longest = ReadFigure(row[1]).value;
    ASSERT_GT(longest, 0u) << "docs/plugins.md's limits table has no row set by CheckDataKey";
    // A null result means the key is accepted. Trying the stated length and one more pins the
    // limit from both sides, so a guide figure that is too low fails as surely as one too high.
    EXPECT_EQ(CheckDataKey(RefWString(std::u16string(longest, u'k').c_str())), nullptr);
    EXPECT_NE(CheckDataKey(RefWString(std::u16string(longest + 1, u'k').c_str())), nullptr);
}
