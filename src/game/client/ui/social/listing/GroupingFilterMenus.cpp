/*
 * Fills and reads the class and activity filter menus of a listing panel, and supplies the text,
 * sort header and row order helpers used around them. Both menus map each item element to a data
 * value, with 0 for the "all" or "any" entry, so a chosen element can be turned back into a class
 * or activity. Bind has to come before Build, because a build without a menu leaves that map
 * empty. The class menu keeps its choice in a filter object and redraws marks and label from it,
 * while the activity menu relies on the menu's own selection and carries it across a rebuild.
 */
#include "game/client/ui/social/listing/GroupingFilterMenus.h"

#include <algorithm>

#include "core/container/List.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

constexpr std::uint32_t kSocialTable = 0x1000002F, kAnyActivityToken = 0x0B516B04, kActivityKey = 0x10000000;
constexpr PropertyID kActivityHidden = 0x10000F77;
using grouping_ids::kActivityName;
// Child of a class item that is visible while the filter includes that class.
constexpr UIElementID kItemMark = 2;

UIElement_Menu* AsMenu(UIElement* element)
{
    // The downcast uses the result of IsA, so a null element ends as a null menu, which the menu
    // classes treat as nothing bound.
    UIElement* menu = element != nullptr ? element->IsA(UIElement_Menu::kClassNumber) : nullptr;
    return static_cast<UIElement_Menu*>(menu);
}

} // namespace

StringInfo SocialToken(const char* name)
{
    StringInfo text;
    text.SetTokenAndTable(NameHash(name), kSocialTable);
    return text;
}

StringInfo SocialTableToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kSocialTable);
    return text;
}

std::u16string SocialShownText(const StringInfo& text)
{
    const RefWString rendered = text.GetText(false);
    // Copies the characters out, so the result does not depend on the rendered string after the
    // return.
    return std::u16string(rendered.CStr(), rendered.Length());
}

std::uint64_t LocalPlayerId()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // 0 stands for "no local player", so callers must not take it for an entity.
    return player != nullptr ? player->instanceID : 0;
}

StringInfo FormatClassListText(const std::vector<std::uint32_t>& classes)
{
    std::u16string joined;
    const std::u16string separator = SocialShownText(SocialTableToken(kClassListSeparatorToken));
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // The separator goes before each name but the first: three classes give two separators,
        // and an empty list gives an empty literal.
        if (i != 0) joined += separator;
        joined += SocialShownText(InvokeScript_0185_0004(static_cast<std::int32_t>(classes[i])));
    }
    return SocialLiteralText(joined);
}

std::vector<std::uint32_t> NoticeClassList(const NoticeObjectList* list)
{
    std::vector<std::uint32_t> classes;
    // The cast changes only the pointer's type, so the notice must carry a list of 32-bit values.
    // A null list gives an empty result.
    if (const auto* words = reinterpret_cast<const List<std::uint32_t>*>(list))
        for (auto it = words->Begin(); it != words->End(); ++it)
            classes.push_back(*it);
    return classes;
}

StringInfo SocialLiteralText(const std::u16string& text)
{
    StringInfo literal;
    literal.SetLiteral(RefWString(text.c_str()), false);
    return literal;
}

std::u16string ElementText(const UIElement* element)
{
    // The class number must equal that of the text element; an element of another class reads as
    // empty text, just like null.
    if (element == nullptr || element->GetClassNumber() != UIElement_Text::kClassNumber) return {};
    const RefWString text = static_cast<const UIElement_Text*>(element)->GetText();
    return std::u16string(text.CStr(), text.Length());
}

void SetLevelBoxText(UIElement* box, std::int32_t value)
{
    if (box == nullptr) return;
    std::u16string text;
    // -1 means no level and empties the box, while 0 is written as "0". The digits are plain
    // ASCII, so widening them one by one is enough.
    if (value != -1) {
        const std::string digits = std::to_string(value);
        text.assign(digits.begin(), digits.end());
    }
    SetElementText(box, SocialLiteralText(text));
}

// --- The class filter menu ----------------------------------------------------------------------

void ClassFilterMenu::Bind(UIElement* menu, UIElement* label)
{
    m_menu = AsMenu(menu);
    m_label = label;
}

void ClassFilterMenu::Build()
{
    m_items.clear();
    // A rebuild discards the earlier choice and includes every class again, even when no menu is
    // bound.
    m_filter.IncludeAll();
    if (m_menu == nullptr) return;
    m_menu->ClearItems();
    std::int32_t index = 0;
    if (UIElement* all = m_menu->InsertItem(SocialToken("ID_Filter_SetAll"), index)) {
        // Choose reads 0 as the "all" entry, so a real class id must not be 0.
        m_items[all] = 0;
        ++index;
    }
    for (std::uint32_t classId : m_filter.Candidates()) {
        StringInfo name;
        // A class without a name gets no item and does not advance the index, so the positions
        // stay contiguous.
        if (!EnumMapper::LookupStringInfo(kClassNames, classId, name)) continue;
        if (UIElement* item = m_menu->InsertItem(name, index)) {
            m_items[item] = classId;
            ++index;
        }
    }
    m_menu->SetVisible(true);
    Refresh();
}

StringInfo ClassFilterMenu::SummaryText() const
{
    switch (m_filter.Summary()) {
    case ClassFilterSummary::All: return SocialToken("ID_ClassFilterMenu_All");
    case ClassFilterSummary::None: return SocialToken("ID_ClassFilterMenu_None");
    default: return SocialToken("ID_ClassFilterMenu_Some");
    }
}

void ClassFilterMenu::Refresh()
{
    SetElementText(m_label, SummaryText());
    // The map is keyed by const pointers for lookup, but showing the mark needs a mutable element.
    for (const auto& [item, classId] : m_items)
        if (UIElement* mark = const_cast<UIElement*>(item)->FindChild(kItemMark))
            mark->SetVisible(!m_filter.IsExcluded(classId));
}

// Returns whether the item belongs to this menu; a null or foreign item changes nothing.
bool ClassFilterMenu::Choose(UIElement* item)
{
    if (item == nullptr) return false;
    const auto it = m_items.find(item);
    if (it == m_items.end()) return false;
    if (it->second == 0) m_filter.ToggleAll();
    else m_filter.Toggle(it->second);
    Refresh();
    // The choice lives in the filter, where several classes can be included at once, so the menu
    // keeps no selected item.
    if (m_menu != nullptr) m_menu->ClearSelection();
    return true;
}

void ClassFilterMenu::SetExactly(const std::vector<std::uint32_t>& classes)
{
    m_filter.SetExactly(classes);
    Refresh();
}

void ClassFilterMenu::IncludeAll()
{
    m_filter.IncludeAll();
    Refresh();
}

void ClassFilterMenu::ExcludeAll()
{
    m_filter.ExcludeAll();
    Refresh();
}

// --- Activity menus ---------------------------------------------------------------------------------

std::size_t ActivityInsertIndex(const std::vector<ActivityChoice>& sorted, const std::u16string& name)
{
    // Expects a sorted list and finds the first strictly greater name, so equal names keep their
    // arrival order. With "Ash" and "Oak" present, another "Ash" gets index 1 and "Yew" gets 2,
    // the end. The comparison goes by code unit, not by language rules.
    const auto it = std::find_if(sorted.begin(), sorted.end(), [&name](const ActivityChoice& c) { return c.name > name; });
    return static_cast<std::size_t>(it - sorted.begin());
}

void ActivityMenu::Bind(UIElement* menu) { m_menu = AsMenu(menu); }

void ActivityMenu::Build()
{
    Buffer<std::uint32_t> ids;
    std::vector<ActivityChoice> activities;
    InvokeScript_011F_0006(static_cast<std::int32_t>(kActivityKey), ids);
    for (std::uint32_t i = 0; i < ids.Count(); ++i) {
        DBPropertiesRef object(ids[i]);
        bool hidden = false;
        // An object without the hidden property is kept; it is dropped only if it fails to load or
        // the property is true.
        if (!object || (object.InqBool(kActivityHidden, hidden) && hidden)) continue;
        PropertyValue value;
        StringInfo name;
        if (!object.Inq(kActivityName, value) || !value.GetStringInfo(name)) continue;
        const RefWString text = name.GetText(false);
        activities.push_back({ids[i], std::u16string(text.CStr(), text.Length())});
    }
    BuildFrom(activities);
}

void ActivityMenu::BuildFrom(const std::vector<ActivityChoice>& activities)
{
    // Must be read before the map and the menu are cleared, because Selected looks up the selected
    // element in m_items and would otherwise return 0.
    const std::uint32_t previous = Selected();
    m_choices.clear();
    for (const ActivityChoice& choice : activities)
        m_choices.insert(m_choices.begin() + static_cast<std::ptrdiff_t>(ActivityInsertIndex(m_choices, choice.name)),
                         choice);
    m_items.clear();
    if (m_menu == nullptr) return;
    m_menu->ClearItems();
    StringInfo any;
    any.SetTokenAndTable(kAnyActivityToken, kSocialTable);
    if (UIElement* first = m_menu->InsertItem(any, 0)) m_items[first] = 0;
    // Position 0 belongs to the "any" entry, so activities start at 1.
    std::int32_t index = 1;
    for (const ActivityChoice& choice : m_choices)
        if (UIElement* item = m_menu->InsertItem(SocialLiteralText(choice.name), index)) {
            m_items[item] = choice.data;
            ++index;
        }
    // Restores the earlier activity quietly. If it is no longer listed, Select falls back to the
    // "any" entry.
    Select(previous, true);
    m_menu->SetVisible(true);
}

std::uint32_t ActivityMenu::DataOf(const UIElement* item) const
{
    const auto it = m_items.find(item);
    // An unknown or null item gives 0, the same value as "any", so callers see no activity filter.
    return it != m_items.end() ? it->second : 0;
}

std::uint32_t ActivityMenu::Selected() const
{
    return m_menu != nullptr ? DataOf(m_menu->GetSelectedItem()) : 0;
}

// Selects the first item carrying the data, or else the first item with 0. With items 0, 7 and 9,
// asking for 9 picks the third and asking for 5 picks the first. If neither exists, the selection
// stays as it was.
void ActivityMenu::Select(std::uint32_t data, bool quiet)
{
    if (m_menu == nullptr) return;
    UIElement* first = nullptr;
    for (std::int32_t i = 0; i < m_menu->GetItemCount(); ++i) {
        UIElement* item = m_menu->GetItem(i);
        const std::uint32_t d = DataOf(item);
        if (d == data) {
            m_menu->SelectItem(item, !quiet);
            return;
        }
        if (d == 0 && first == nullptr) first = item;
    }
    if (first != nullptr) m_menu->SelectItem(first, !quiet);
}

void ShowSortHeader(UIElement* header, bool inverted)
{
    using namespace grouping_ids;
    if (header == nullptr) return;
    if (UIElement* parent = header->GetParent()) {
        for (UIElement* other = parent->GetFirstChild(); other != nullptr; other = other->GetNextSibling()) {
            // The header's own checked state is left alone; only its siblings are unchecked and
            // lose their arrows.
            if (other == header) continue;
            other->SetBoolProperty(kChecked, false);
            if (UIElement* up = other->FindChild(kArrowUp)) up->SetVisible(false);
            if (UIElement* down = other->FindChild(kArrowDown)) down->SetVisible(false);
        }
    }
    // Exactly one direction is shown: up for the normal order, down for the inverted one.
    if (UIElement* up = header->FindChild(kArrowUp)) up->SetVisible(!inverted);
    if (UIElement* down = header->FindChild(kArrowDown)) down->SetVisible(inverted);
}

void PutRowsInOrder(UIElement_ListBox* list, const std::vector<UIElement*>& order)
{
    if (list == nullptr) return;
    // All rows are taken out before any is appended, so the list ends up in the given order. The
    // elements must survive removal, since the same pointers are added again.
    for (UIElement* row : order)
        list->RemoveItem(row);
    for (UIElement* row : order)
        list->AppendItem(row);
    list->Invalidate();
}

StringInfo ListingCountText(std::size_t count, std::size_t cap)
{
    // Reaching the cap already selects the "max" label: with a cap of 100, 99 entries use the
    // plain text and 100 the other.
    StringInfo text = SocialToken(count < cap ? "ID_Who_EntryCount_Label" : "ID_Who_EntryCountMax_Label");
    text.SetIntVariable(NameHash("COUNT"), static_cast<std::int64_t>(count));
    return text;
}
