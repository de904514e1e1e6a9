// The test behind every search box of the game lists: a row shows when each word of the
// typed filter occurs somewhere in its text, whatever the case and accents. Any UTF-16 is
// accepted, unpaired surrogates included; folding touches only accented letters below U+2000
// and the kana block, and lower-casing goes through the fixed UTF-16 tables. Main thread only.
#pragma once

#include <string_view>

#include "core/string/RefString.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Text;

// The form both sides are compared in: diacritics stripped, then lower-cased.
RefWString FoldForListSearch(const RefWString& text);
// A filter without words (empty, or spaces only) matches every text.
bool TextMatchesFilter(const RefWString* filter, const RefWString* text);
// The same over a row folded once beforehand (FoldForListSearch) by a list that keeps it.
bool FoldedTextMatchesFilter(const RefWString& foldedFilter, std::u16string_view foldedText);
// The element's item label (property 0x10003DD9) against the filter; false without a label.
bool ElementLabelMatchesFilter(UIElement* element, const RefWString& filter);
// The element's display text (the text of a text element; other elements show none) against
// the filter; a filter without words matches every element, a null one never.
bool ElementMatchesFilter(UIElement* element, const RefWString& filter);
// The same with the filter folded once beforehand (FoldForListSearch), for a list that tests
// many rows against one filter.
bool ElementMatchesFoldedFilter(UIElement* element, const RefWString& foldedFilter);

// What a list's rows are asked when it scrolls to the first match: the item slot elements
// (built with the element building blocks) answer it.
class ItemSlotView {
public:
    virtual ~ItemSlotView() = default;
    // False for an empty slot (no object and no data id).
    virtual bool HasItem() const = 0;
    virtual RefWString GetItemName() const = 0;
};
// The row's item slot view, null for rows that are not item slots; the item slot class
// installs it when it lands (until then no row is an item slot).
using ItemSlotViewFinder = ItemSlotView* (*)(UIElement* row);
void SetItemSlotViewFinder(ItemSlotViewFinder finder);
bool HasItemSlotViewFinder() noexcept;
// The installed finder's view of the row (null without a finder or for a row that is no slot).
ItemSlotView* FindItemSlotViewOf(UIElement* row);

// Scrolls a list box to its first shown non-empty item slot whose item name matches the filter,
// after the list has filtered and laid out its rows again (its filter may read the same text); a
// null or empty filter, or no list, does nothing at all.
void SelectFirstMatchingItem(UIElement_ListBox* list, const RefWString* filter);
