// CategorisedListRows: the rows of a two-level list (a head row, such as a record or a group,
// followed by the rows that belong to it) and the filter both categorised list panels apply: a
// head row shows when its name holds every word of the search text (in any order and case) and
// the panel's own test accepts it; a child row shows only while its head row shows and is
// expanded, and the panel's test accepts the child. Names are folded once when a row is added,
// so a filter pass compares folded text only. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

// A category's name, as the category enumeration (property 0x10001B56's) names it; empty when it
// names none.
StringInfo ScriptPanelCategoryName(std::uint32_t category);
// A category icon: its image (none for 0) and the category's name as its tooltip.
void ShowScriptPanelCategoryIcon(UIElement* icon, std::uint32_t image, std::uint32_t category);

class CategorisedListRows {
public:
    struct Row {
        UIElement* element = nullptr;
        bool head = true;
        std::uint32_t id = 0;       // the record, group or entry DataID
        std::uint32_t category = 0; // the entry's category (0: none)
        std::int32_t headIndex = -1;
        bool expanded = false;
        bool shown = true;
        RefWString folded;
    };

    void Clear() { m_rows.clear(); }
    // Appends a head row, or a child row after the last head row; the row's index.
    std::size_t AddHead(UIElement* element, std::uint32_t id, const RefWString& name);
    std::size_t AddChild(UIElement* element, std::uint32_t id, std::uint32_t category, const RefWString& name);
    // Inserts a child right after the head row's last child; the index.
    std::size_t InsertChild(std::size_t head, UIElement* element, std::uint32_t id, std::uint32_t category,
                            const RefWString& name);
    void SetExpanded(std::size_t head, bool expanded);
    void SetAllExpanded(bool expanded);

    // Recomputes every row's shown flag; null tests accept every row.
    void Filter(const RefWString& search, const std::function<bool(const Row&)>& headAccepted = nullptr,
                const std::function<bool(const Row&)>& childAccepted = nullptr);
    // Shows or hides each row's element as its flag says.
    void ApplyToElements() const;

    std::size_t Count() const { return m_rows.size(); }
    const Row& At(std::size_t index) const { return m_rows[index]; }
    Row& At(std::size_t index) { return m_rows[index]; }
    // The row holding the element (-1 when none) and the head row of a row (itself for a head).
    std::int32_t IndexOf(const UIElement* element) const;
    std::int32_t HeadOf(std::int32_t index) const;
    std::size_t ShownCount() const;

private:
    void Reindex();
    std::vector<Row> m_rows;
};
