#include "integration/support/TestWorldNameFilter.h"

#include <gtest/gtest.h>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/namefilter/NameFilterSystem.h"

namespace testworld {

namespace {

// The object map's key of the name filter table.
constexpr std::uint32_t kNameFilterKey = 1;
// The rule sets the game's modes read (its UI mode picks one).
constexpr std::uint32_t kRuleSets[] = {0, 1, 2, 3};

} // namespace

void AddTestWorldNameFilter(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    auto* table = new NameFilterTable();
    table->SetDID(kNameFilterTable);
    NameFilterRules rules;
    rules.letterCategories = rules.digitCategories = rules.printableCategories = 0xFFFFFFFFu;
    // The chat entry reads it: an expanded chat variable swallows the blanks after it.
    rules.chatFlag = true;
    for (std::uint32_t set : kRuleSets) table->SetRules(set, rules);
    NameFilterRules languages = rules;
    languages.valueList.Add(2);
    table->SetRules(kLanguageListRuleSet, languages);
    datfiletest::BuildFile file;
    file.id = kNameFilterTable;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.generalFiles.push_back(std::move(file));
    layout.objectMapEntries.push_back({kNameFilterKey, kNameFilterTable});
}

} // namespace testworld
