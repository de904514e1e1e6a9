// tools/PluginApiReference.py: the reference in docs/ says what the binding tables say, and its
// check notices a table that changed under it (a method added, a row gone) and names the line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

class PluginApiReference : public testsupport::TempHomeTest {
protected:
    // The script's exit code; what it wrote to its standard error in `output`.
    int Run(const std::string& arguments, std::string& output)
    {
        const std::string command = "python3 '" + std::string(QORIN_PLUGIN_API_SCRIPT) + "' " + arguments + " 2>'" +
                                    m_home.Path("stderr") + "'";
        const int status = std::system(command.c_str());
        output = m_home.ReadFile("stderr").value_or("");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A copy of the tree's tables, one of them changed by `edit` (the table's text in, out).
    std::string ChangedTables(const std::string& table, const std::function<std::string(std::string)>& edit)
    {
        const std::string copy = m_home.Path("tables");
        std::filesystem::create_directories(copy);
        for (const auto& entry : std::filesystem::directory_iterator(QORIN_PLUGIN_API_TABLES))
            std::filesystem::copy_file(entry.path(), copy + "/" + entry.path().filename().string());
        const std::string text = m_home.ReadFile(copy + "/" + table).value_or("");
        EXPECT_FALSE(text.empty()) << table;
        EXPECT_TRUE(m_home.WriteFile("tables/" + table, edit(text)));
        return copy;
    }
};

TEST_F(PluginApiReference, theReferenceInTheTreeShouldMatchTheBindingTables)
{
    std::string output;
    EXPECT_EQ(Run("--check '" + std::string(QORIN_PLUGIN_API_REFERENCE) + "'", output), 0)
        << output << "\nWrite it again with tools/PluginApiReference.py.";
}

TEST_F(PluginApiReference, theCheckShouldFailWhenATableChangesUnderTheReference)
{
    struct Case {
        const char* table;
        std::function<std::string(std::string)> edit;
        const char* written; // what the new reference holds of the change ("" when it only loses a row)
        const char* gone = ""; // what it no longer holds
    };
    // A row of the table without its line end.
    const auto without = [](std::string text, const std::string& row) {
        const auto at = text.find("\n" + row);
        return at == std::string::npos ? text : text.erase(at, text.find('\n', at + 1) - at);
    };
    const Case cases[] = {
        {"methods.tsv", [](std::string text) { return text + "Shell\tWriteTwice\tstatic void (RefWString)\tx\tbound\t\n"; },
         "| `WriteTwice(string)` | — | static |"},
        {"events.tsv", [](std::string text) { return text + "Hovered\tHovered\tUIButton\ta test's event\tX Y\n"; },
         "| `Hovered` | X, Y | a test's event |"},
        {"colours.tsv",
         [](std::string text) {
             const auto gold = text.find("\nGold\t");
             const auto end = text.find('\n', gold + 1);
             return text.erase(gold, end - gold);
         },
         "", "| `Gold` |"},
        // A gameplay object's event, its arguments and all.
        {"events.tsv", [&](std::string text) { return without(text, "BackpackItemMoved\t"); }, "",
         "| `ItemMoved` | OldIndex, NewIndex, Item | an item moved to another slot |"},
        {"events.tsv",
         [](std::string text) { return text + "BackpackItemSold\tItemSold\tBackpack\ta test's event\tItem Index\n"; },
         "| `ItemSold` | Item, Index | a test's event |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string tables = ChangedTables(c.table, c.edit);
        std::string output;
        EXPECT_EQ(Run("--tables '" + tables + "' --check '" + std::string(QORIN_PLUGIN_API_REFERENCE) + "'", output), 1);
        EXPECT_NE(output.find("differs from the tables"), std::string::npos) << output;
        // Written again from the changed tables, the reference holds the change.
        EXPECT_EQ(Run("--tables '" + tables + "' --output '" + m_home.Path("api.md") + "'", output), 0) << output;
        const std::string written = m_home.ReadFile("api.md").value_or("");
        if (*c.written != '\0') {
            EXPECT_NE(written.find(c.written), std::string::npos) << written.substr(0, 400);
        }
        if (*c.gone != '\0') {
            EXPECT_EQ(written.find(c.gone), std::string::npos) << c.gone;
        }
        std::filesystem::remove_all(tables);
    }
}

} // namespace
