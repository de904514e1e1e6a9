/*
 * Keeps a process-wide table of categories, filled from a source on the first look-up. Look-ups go
 * through Filled, which asks the source for each id's parts and stores them in the order of the
 * two id lists. Setting a source empties the table, so the next look-up fills it again. Joining
 * then builds one text from the stored ones, in the caller's order.
 */
#include "game/client/state/data/CategoryNames.h"

#include <memory>

#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

class ScriptCategorySource final : public CategoryNameSource {
public:
    std::uint32_t Word(std::int32_t id) override { return InvokeScript_0185_0005(id); }
    StringInfo Name(std::int32_t id) override { return InvokeScript_0185_0003(id); }
    StringInfo Text(std::int32_t id) override { return InvokeScript_0185_0004(id); }
};

constexpr std::uint32_t kFirstGroup[] = {40, 31, 162, 172, 24, 185, 23, 193, 194, 214};
constexpr std::uint32_t kSecondGroup[] = {71, 52, 179, 127, 126, 128, 190, 191};

struct CategoryTable {
    CategoryNameSource* source = nullptr;
    bool filled = false;
    // Few entries, listed in filling order: a vector keeps the order the group lists need.
    std::vector<CategoryNameEntry> entries;
};

CategoryTable& Table()
{
    static CategoryTable table;
    return table;
}

void Add(CategoryTable& table, CategoryNameSource& source, std::uint32_t id, std::uint8_t group)
{
    for (const CategoryNameEntry& entry : table.entries)
        if (entry.id == id) return;
    CategoryNameEntry entry;
    entry.id = id;
    const auto scriptId = static_cast<std::int32_t>(id);
    entry.word = source.Word(scriptId);
    entry.name = source.Name(scriptId);
    entry.text = source.Text(scriptId);
    entry.name.GetText(entry.shownName, true);
    entry.group = group;
    table.entries.push_back(std::move(entry));
}

CategoryTable& Filled()
{
    CategoryTable& table = Table();
    if (table.filled) return table;
    // Set before the loops, so a look-up made from within a source call reads the partly filled
    // table instead of starting a second fill.
    table.filled = true;
    ScriptCategorySource scripts;
    // The script source lives only for this fill and table.source stays null, so no pointer to the
    // local remains and IsBuiltInCategoryNameSource still answers true.
    CategoryNameSource& source = table.source != nullptr ? *table.source : scripts;
    for (std::uint32_t id : kFirstGroup)
        Add(table, source, id, 0);
    for (std::uint32_t id : kSecondGroup)
        Add(table, source, id, 1);
    return table;
}

const CategoryNameEntry* Find(std::uint32_t id)
{
    for (const CategoryNameEntry& entry : Filled().entries)
        if (entry.id == id) return &entry;
    return nullptr;
}

} // namespace

void SetCategoryNameSource(CategoryNameSource* source)
{
    CategoryTable& table = Table();
    // Not owned, and called only during a fill, so it must live until a look-up has filled the
    // table.
    table.source = source;
    table.filled = false;
    table.entries.clear();
}

bool IsBuiltInCategoryNameSource() { return Table().source == nullptr; }

void CategoryText(StringInfo& out, std::uint32_t id)
{
    const CategoryNameEntry* entry = Find(id);
    out = entry != nullptr ? entry->text : StringInfo();
}

void CategoryName(RefWString& out, std::uint32_t id)
{
    const CategoryNameEntry* entry = Find(id);
    out = entry != nullptr ? entry->shownName : RefWString();
}

void CategoriesOfGroup(std::vector<std::uint32_t>& out, std::uint8_t group)
{
    for (const CategoryNameEntry& entry : Filled().entries)
        if (entry.group == group) out.push_back(entry.id);
}

void JoinCategoryNames(StringInfo& out, const std::vector<std::uint32_t>& ids)
{
    out = StringInfo();
    out.SetLiteral(RefWString(), false);
    StringInfo separator;
    separator.SetTokenAndTable(kCategorySeparatorToken, kCategorySeparatorTable);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        StringInfo text;
        CategoryText(text, ids[i]);
        // The join writes to a copy, so out is never both its input and its result.
        StringInfo joined = out;
        display_texts::JoinTwoTexts(out, text, joined);
        out = joined;
        // Three ids give two separators, one id gives none. An id without an entry adds a default
        // text and still gets its separator.
        if (i + 1 < ids.size()) {
            StringInfo withSeparator = out;
            display_texts::JoinTwoTexts(out, separator, withSeparator);
            out = withSeparator;
        }
    }
}
