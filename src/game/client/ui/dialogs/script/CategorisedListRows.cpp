/*
 * Keeps a flat vector in which a head row is followed by its children, and decides which rows a
 * search leaves visible. Adding or inserting a row folds its name and links a child to its head by
 * index. Filter then writes the shown flags from those links and the expanded flags, and
 * ApplyToElements copies the flags to the UI elements. A change of expansion or search text
 * therefore reaches the screen only after Filter and then ApplyToElements have run.
 */
#include "game/client/ui/dialogs/script/CategorisedListRows.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {
constexpr PropertyID kCategoryEnumeration = 0x10001B56;
} // namespace

StringInfo ScriptPanelCategoryName(std::uint32_t category)
{
    PropertyValue named(kCategoryEnumeration);
    StringInfo name;
    // A category the enumeration does not accept skips the lookup, so the name stays empty.
    if (named.SetEnum(category)) named.GetEnumStringInfo(name);
    return name;
}

void ShowScriptPanelCategoryIcon(UIElement* icon, std::uint32_t image, std::uint32_t category)
{
    if (icon == nullptr) return;
    // An image of 0 leaves the element's current image alone; the tooltip is set either way.
    if (image != 0) icon->SetImage(DID{image});
    SetElementTooltip(icon, ScriptPanelCategoryName(category));
}

std::size_t CategorisedListRows::AddHead(UIElement* element, std::uint32_t id, const RefWString& name)
{
    Row row;
    row.element = element;
    row.id = id;
    row.folded = FoldForListSearch(name);
    m_rows.push_back(std::move(row));
    return m_rows.size() - 1;
}

std::size_t CategorisedListRows::AddChild(UIElement* element, std::uint32_t id, std::uint32_t category,
                                          const RefWString& name)
{
    Row row;
    row.element = element;
    row.head = false;
    row.id = id;
    row.category = category;
    row.folded = FoldForListSearch(name);
    // Searches backwards for the nearest head. With a head at 0, a child at 1 and a head at 2, the
    // new row gets headIndex 2. With no head at all it keeps -1, and Filter hides it.
    for (std::size_t i = m_rows.size(); i-- > 0;)
        if (m_rows[i].head) {
            row.headIndex = static_cast<std::int32_t>(i);
            break;
        }
    m_rows.push_back(std::move(row));
    return m_rows.size() - 1;
}

// The head argument must be the index of an existing head row. Given a head at 0, its child at 1
// and another head at 2, inserting under 0 stops at 2 and puts the row there; the second head
// moves to 3. Indices held by callers for rows at or after the insertion point are out of date
// afterwards.
std::size_t CategorisedListRows::InsertChild(std::size_t head, UIElement* element, std::uint32_t id,
                                             std::uint32_t category, const RefWString& name)
{
    std::size_t at = head + 1;
    while (at < m_rows.size() && !m_rows[at].head)
        ++at;
    Row row;
    row.element = element;
    row.head = false;
    row.id = id;
    row.category = category;
    row.folded = FoldForListSearch(name);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // The insertion shifted later heads, so their children's headIndex values must be rebuilt
    // before the next Filter or HeadOf.
    Reindex();
    return at;
}

void CategorisedListRows::Reindex()
{
    std::int32_t head = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].head)
            head = static_cast<std::int32_t>(i);
        else
            m_rows[i].headIndex = head;
    }
}

void CategorisedListRows::SetExpanded(std::size_t head, bool expanded)
{
    if (head < m_rows.size() && m_rows[head].head) m_rows[head].expanded = expanded;
}

void CategorisedListRows::SetAllExpanded(bool expanded)
{
    for (Row& row : m_rows)
        if (row.head) row.expanded = expanded;
}

void CategorisedListRows::Filter(const RefWString& search, const std::function<bool(const Row&)>& headAccepted,
                                 const std::function<bool(const Row&)>& childAccepted)
{
    const RefWString folded = FoldForListSearch(search);
    // One pass is enough because a head precedes its children, so its shown flag is already fresh
    // when they read it. The search text is matched against heads only.
    for (Row& row : m_rows) {
        if (row.head) {
            row.shown = FoldedTextMatchesFilter(folded, row.folded.GetView()) &&
                        (!headAccepted || headAccepted(row));
            continue;
        }
        const Row* head = row.headIndex >= 0 ? &m_rows[static_cast<std::size_t>(row.headIndex)] : nullptr;
        row.shown = head != nullptr && head->shown && head->expanded && (!childAccepted || childAccepted(row));
    }
}

void CategorisedListRows::ApplyToElements() const
{
    for (const Row& row : m_rows)
        if (row.element != nullptr) row.element->SetVisible(row.shown);
}

std::int32_t CategorisedListRows::IndexOf(const UIElement* element) const
{
    if (element == nullptr) return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].element == element) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t CategorisedListRows::HeadOf(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) return -1;
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    return row.head ? index : row.headIndex;
}

std::size_t CategorisedListRows::ShownCount() const
{
    std::size_t n = 0;
    for (const Row& row : m_rows)
        n += row.shown ? 1 : 0;
    return n;
}
