/*
 * Tests row texts against the words of a typed filter and scrolls a list to its first hit. Both
 * sides must pass through the same fold before words are compared as plain substrings; the folded
 * variants leave that step to the caller. The item slot rows are reached through one process-wide
 * finder function, so the scrolling needs no knowledge of the slot class.
 */
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

#include "core/string/text/TextUtil.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

ItemSlotViewFinder g_slotFinder = nullptr;

// Calls word(view) for every non-empty run between spaces; stops at the first false.
template <class F> bool ForEachWord(std::u16string_view filter, F&& word)
{
    // For " ab  c" the empty runs at 0 and 4 are skipped and the words are "ab" and "c". After the
    // last word start becomes size() + 1, which ends the loop before another substr.
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t end = filter.find(u' ', start);
        const std::size_t stop = end == std::u16string_view::npos ? filter.size() : end;
        if (stop > start && !word(filter.substr(start, stop - start))) return false;
        start = stop + 1;
    }
    return true;
}

} // namespace

RefWString FoldForListSearch(const RefWString& text)
{
    RefWString folded = text;
    StripDiacritics(folded);
    // Gives the copy its own characters before they are lower-cased in place, since it may still
    // share them with text.
    folded.MakeUnique();
    folded.ToLower();
    return folded;
}

// Words may match in any order and inside longer words: "iron sw" matches "sword of iron". An
// unfolded "Iron" would not match "iron".
bool FoldedTextMatchesFilter(const RefWString& foldedFilter, std::u16string_view foldedText)
{
    return ForEachWord(foldedFilter.GetView(), [&](std::u16string_view word) {
        return foldedText.find(word) != std::u16string_view::npos;
    });
}

bool TextMatchesFilter(const RefWString* filter, const RefWString* text)
{
    if (filter == nullptr || filter->IsEmpty()) return true;
    const RefWString foldedFilter = FoldForListSearch(*filter);
    // A null text counts as empty, so only a filter made of spaces alone still matches it here.
    const RefWString foldedText = text != nullptr ? FoldForListSearch(*text) : RefWString();
    return FoldedTextMatchesFilter(foldedFilter, foldedText.GetView());
}

bool ElementLabelMatchesFilter(UIElement* element, const RefWString& filter)
{
    StringInfo label;
    // Comes before the filter is looked at, so an element without a label fails even an empty
    // filter.
    if (!GetElementItemLabel(element, label)) return false;
    const RefWString text = label.GetText(false);
    return TextMatchesFilter(&filter, &text);
}

bool ElementMatchesFilter(UIElement* element, const RefWString& filter)
{
    return ElementMatchesFoldedFilter(element, FoldForListSearch(filter));
}

bool ElementMatchesFoldedFilter(UIElement* element, const RefWString& foldedFilter)
{
    if (element == nullptr) return false;
    auto* text = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber));
    const RefWString shown = text != nullptr ? FoldForListSearch(text->GetText()) : RefWString();
    return FoldedTextMatchesFilter(foldedFilter, shown.GetView());
}

void SetItemSlotViewFinder(ItemSlotViewFinder finder)
{
    g_slotFinder = finder;
}
bool HasItemSlotViewFinder() noexcept { return g_slotFinder != nullptr; }

ItemSlotView* FindItemSlotViewOf(UIElement* row)
{
    return g_slotFinder != nullptr ? g_slotFinder(row) : nullptr;
}

void SelectFirstMatchingItem(UIElement_ListBox* list, const RefWString* filter)
{
    if (filter == nullptr || filter->IsEmpty() || list == nullptr) return;
    // The rows are sorted and laid out before the walk, because the loop and ScrollToItem both use
    // positions among the shown items.
    if (auto* tree = dynamic_cast<UIElement_TreeView*>(list)) tree->Resort();
    list->MarkLayoutNeeded();
    list->Layout();
    // Checked only after the layout, so the list is brought up to date even when no finder is
    // installed.
    if (g_slotFinder == nullptr) return;
    for (std::int32_t i = 0; i < list->GetShownCount(); ++i) {
        ItemSlotView* slot = g_slotFinder(list->GetShownItem(i));
        if (slot == nullptr || !slot->HasItem()) continue;
        const RefWString name = slot->GetItemName();
        if (!TextMatchesFilter(filter, &name)) continue;
        list->ScrollToItem(i);
        return;
    }
}
