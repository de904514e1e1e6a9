// The names of the game's categories, fetched once from the game scripts: each category id
// has a word, a name, a text and the name as shown; ids fall in two groups that the UI lists
// separately. The table is process-wide and filled on first use; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

// Where a category's parts come from (the game scripts in the program, a double in tests).
class CategoryNameSource {
public:
    virtual ~CategoryNameSource() = default;
    virtual std::uint32_t Word(std::int32_t id) = 0;
    virtual StringInfo Name(std::int32_t id) = 0;
    virtual StringInfo Text(std::int32_t id) = 0;
};

struct CategoryNameEntry {
    std::uint32_t id = 0;
    std::uint32_t word = 0;
    StringInfo name;
    StringInfo text;
    RefWString shownName;
    std::uint8_t group = 0;
};

inline constexpr std::uint32_t kCategorySeparatorTable = 0x1000002F;
inline constexpr std::uint32_t kCategorySeparatorToken = 0x0A379882;

// Replaces the source and empties the table, so the next use fills it again; null puts the
// game scripts back.
void SetCategoryNameSource(CategoryNameSource* source);
// Whether the game scripts are the source (nothing else was set).
bool IsBuiltInCategoryNameSource();

// A copy of the category's text; empty for an id without entry.
void CategoryText(StringInfo& out, std::uint32_t id);
// The category's name as shown; empty for an id without entry.
void CategoryName(RefWString& out, std::uint32_t id);
// Appends the ids of the group, in the table's order.
void CategoriesOfGroup(std::vector<std::uint32_t>& out, std::uint8_t group);
// The texts of the listed categories joined with the separator between items.
void JoinCategoryNames(StringInfo& out, const std::vector<std::uint32_t>& ids);
