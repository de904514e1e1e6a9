// The filter menus both grouping panels carry: the class filter menu (a set-all item, then one
// item per candidate class that has a display text; an item's mark shows while its class is on)
// with its summary label, and the activity menus (a first "any" item, then the game's activities
// sorted by name in UTF-16 code-unit order; a rebuild keeps the previous choice while it is still
// offered). The panels keep one of each per menu.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/listing/ClassFilter.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Menu;

class ClassFilterMenu {
public:
    static constexpr std::uint32_t kClassNames = 0x1000006C;

    void Bind(UIElement* menu, UIElement* label) ;
    ClassFilter& Filter() { return m_filter; }
    const ClassFilter& Filter() const { return m_filter; }
    // Clears the menu and makes its items for the filter's candidates; the filter is emptied
    // (every class on).
    void Build();
    // Item 0 is the set-all item; a null item does nothing. False when the item is not the menu's.
    bool Choose(UIElement* item);
    void SetExactly(const std::vector<std::uint32_t>& classes);
    void IncludeAll();
    void ExcludeAll();
    void Refresh();
    // The label's token for the filter's summary.
    StringInfo SummaryText() const;
    std::size_t ItemCount() const { return m_items.size(); }

private:
    UIElement_Menu* m_menu = nullptr;
    UIElement* m_label = nullptr;
    ClassFilter m_filter;
    std::unordered_map<const UIElement*, std::uint32_t> m_items;
};

// An activity the menu offers.
struct ActivityChoice {
    std::uint32_t data = 0;
    std::u16string name;
};
// Where an activity of that name goes among the sorted ones after the first item.
std::size_t ActivityInsertIndex(const std::vector<ActivityChoice>& sorted, const std::u16string& name);

class ActivityMenu {
public:
    void Bind(UIElement* menu);
    bool IsBound() const { return m_menu != nullptr; }
    // The game's activities (script 0x011F0006), each with its name; the choice is kept.
    void Build();
    void BuildFrom(const std::vector<ActivityChoice>& activities);
    std::uint32_t DataOf(const UIElement* item) const;
    std::uint32_t Selected() const;
    // Selects the item of the data id, else the first item.
    void Select(std::uint32_t data, bool quiet);
    const std::vector<ActivityChoice>& Choices() const { return m_choices; }

private:
    UIElement_Menu* m_menu = nullptr;
    std::vector<ActivityChoice> m_choices; // after the first item, in menu order
    std::unordered_map<const UIElement*, std::uint32_t> m_items;
};

// The level box texts ("%d"; -1 empties the box).
void SetLevelBoxText(UIElement* box, std::int32_t value);
std::u16string ElementText(const UIElement* element);
StringInfo SocialLiteralText(const std::u16string& text);
StringInfo SocialToken(const char* name);
// A token of the social string table by number, a text as shown, and the local player's id.
StringInfo SocialTableToken(std::uint32_t token);
std::u16string SocialShownText(const StringInfo& text);
std::uint64_t LocalPlayerId();
// The class names of the list (the scripts' class name texts) joined by the social table's list
// separator, as one literal text; empty for an empty list.
inline constexpr std::uint32_t kClassListSeparatorToken = 0x0A379882;
StringInfo FormatClassListText(const std::vector<std::uint32_t>& classes);
// The class list a preset notice carries (its raiser passes the scripts' word list); empty for
// none.
class NoticeObjectList;
std::vector<std::uint32_t> NoticeClassList(const NoticeObjectList* list);

// What both grouping panels read and write on their elements, and the UI messages they take.
namespace grouping_ids {
// The comment in a listing's property collection.
inline constexpr PropertyID kListingCommentProperty = 0x1000272B;
inline constexpr PropertyID kRowInstance = 0x10000498, kChecked = 0x42A, kDisabled = 0x51F, kActivityName = 0x10001428;
inline constexpr UIElementID kArrowUp = 0x10000EB3, kArrowDown = 0x10000EB4;
inline constexpr std::uint32_t kUpdateVisibility = 7, kTabooFlags = 0x400;
inline constexpr std::uint32_t kMsgRowMenu = 43, kMsgMenuCommand = 56, kMsgPress = 50, kMsgClick = 53, kMsgKey = 40,
                               kMsgFocusLeft = 9, kMsgEnter = 63, kMsgSelection = 60, kMsgMenuChoice = 28,
                               kMsgShown = 59;
inline constexpr std::uintptr_t kDoubleClick = 51, kTabKey = 9, kEnterKey = 162;
} // namespace grouping_ids

// The sort column's header shows the order's arrow (up ascending, down inverted); its sibling
// headers lose their check and both arrows.
void ShowSortHeader(UIElement* header, bool inverted);
// The list's rows, taken out and put back in the order given.
void PutRowsInOrder(UIElement_ListBox* list, const std::vector<UIElement*>& order);
// The row count's text; at the cap, the text that says more rows were left out.
StringInfo ListingCountText(std::size_t count, std::size_t cap);
