/*
 * Joins a text element and a popup menu through messages: a key in the entry rebuilds or closes
 * the menu, and Enter or a menu choice copies the selected row into the entry. UpdateChildren
 * finds both children, and either may be null, so the methods check before using them. The menu's
 * rows are built anew from the sorted suggestions at each refresh; a suggestion added later shows
 * up only after the next one.
 */
#include "game/client/ui/developer/AutoCompleteBox.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/developer/SuggestionMenu.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// The UI property the drop-down's closing clears.
constexpr PropertyID kDropDownShown = 1066;

} // namespace

AutoCompleteBox::~AutoCompleteBox()
{
    m_suggestions.clear();
}

UIElement* AutoCompleteBox::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

void AutoCompleteBox::UpdateChildren()
{
    UIElement* menu = FindChildElement(this, kMenu);
    // IsA gives null for an element of another class, so a layout with the wrong kind of child
    // leaves the pointer null instead of a bad cast.
    m_menu = menu != nullptr ? static_cast<SuggestionMenu*>(menu->IsA(SuggestionMenu::kClassId)) : nullptr;
    UIElement* entry = FindChildElement(this, kEntry);
    m_entry = entry != nullptr ? static_cast<UIElement_Text*>(entry->IsA(UIElement_Text::kClassNumber)) : nullptr;
    UIElement_Type14::UpdateChildren();
}

void AutoCompleteBox::SetText(const RefWString& text)
{
    if (m_entry != nullptr) m_entry->SetLiteralText(text);
}

RefWString AutoCompleteBox::GetText() const
{
    return m_entry != nullptr ? m_entry->GetText() : RefWString();
}

void AutoCompleteBox::AddSuggestion(const RefWString& text)
{
    // Code unit by code unit; equal texts go after the ones already there.
    const std::u16string added = devtext::Wide(text);
    // The search needs a sorted vector, which holds because suggestions are added nowhere else. In
    // this order capitals come before small letters: "Zoo" stands before "apple".
    m_suggestions.insert(std::upper_bound(m_suggestions.begin(), m_suggestions.end(), added), added);
}

const std::u16string* AutoCompleteBox::FindSuggestion(const RefWString& text) const
{
    const std::u16string wanted = devtext::Wide(text);
    // Letter case counts here, unlike in the prefix match of RefreshSuggestions. The returned
    // pointer leads into the vector, so adding or clearing suggestions makes it invalid.
    const auto it = std::find(m_suggestions.begin(), m_suggestions.end(), wanted);
    return it != m_suggestions.end() ? &*it : nullptr;
}

void AutoCompleteBox::CloseDropDown()
{
    if (m_menu == nullptr || !m_menu->IsOpen()) return;
    m_menu->Close();
    m_menu->SetBoolProperty(kDropDownShown, false);
}

void AutoCompleteBox::TakeEntryFocus()
{
    if (UIInputRouter* router = GetUIInputRouter(); router != nullptr && m_entry != nullptr)
        router->SetKeyboardFocus(m_entry);
}

void AutoCompleteBox::RefreshSuggestions(bool force)
{
    if (m_menu == nullptr || m_entry == nullptr) return;
    // Emptied before the early returns below, so a menu closed there keeps no rows of an earlier
    // text.
    m_menu->ClearItems();
    const std::u16string typed = devtext::Wide(m_entry->GetText());
    // With force, an empty text goes on as an empty prefix, which matches all suggestions.
    if (typed.empty() && !force) {
        CloseDropDown();
        return;
    }
    const std::u16string prefix = devtext::Lower(typed);
    std::int32_t matches = 0;
    for (const std::u16string& suggestion : m_suggestions) {
        // compare stops at the end of a shorter suggestion and then reports a difference: typed
        // "abc" passes over "ab" but takes "ABCD".
        if (devtext::Lower(suggestion).compare(0, prefix.size(), prefix) != 0) continue;
        StringInfo item;
        item.SetLiteral(RefWString(suggestion.c_str()), false);
        m_menu->AppendItem(item);
        ++matches;
    }
    if (matches == 0) {
        CloseDropDown();
        return;
    }
    m_menu->ShowPopup();
    m_menu->SelectFirst();
}

void AutoCompleteBox::Accept()
{
    if (m_menu == nullptr || m_entry == nullptr) return;
    m_entry->SetLiteralText(m_menu->GetSelectedText());
    SendMessage(kChangedMessage, 0, 0);
}

void AutoCompleteBox::HandleKey(std::uint32_t key)
{
    if (m_menu == nullptr || m_entry == nullptr) return;
    // Tab and Escape close the menu and leave the typed text as it is.
    if (key == kKeyTab || key == kKeyEscape) {
        CloseDropDown();
    } else if (key == kKeyEnter) {
        Accept();
        CloseDropDown();
        TakeEntryFocus();
    } else {
        RefreshSuggestions(false);
    }
}

int AutoCompleteBox::HandleMessage(UIMessage& message)
{
    if (message.type == kPointerFocus && message.targetId == kEntry && message.param1 == 0) {
        const UIInputRouter* router = GetUIInputRouter();
        UIElement* under = router != nullptr ? router->GetHoveredElement() : nullptr;
        // The menu stays open while the element under the pointer is kArea or lies inside it. No
        // router or no hovered element counts as outside.
        const bool inside = under != nullptr && (under->GetElementID() == kArea || under->FindAncestorByID(kArea) != nullptr);
        if (!inside) CloseDropDown();
    } else if (message.type == kMenuChoice && m_menu != nullptr && message.target == m_menu) {
        Accept();
        TakeEntryFocus();
    } else if (message.type == kTextChanged && message.targetId == kEntry) {
        // Only the low 16 bits of param1 are used as the key.
        HandleKey(static_cast<std::uint32_t>(message.param1 & 0xFFFF));
        SendMessage(kChangedMessage, 0, 0);
    } else if (message.type == kNavigation && m_menu != nullptr) {
        if (message.param1 == kCodePrevious) {
            m_menu->SelectPrevious();
        } else if (message.param1 == kCodeNext) {
            // On a closed menu this code opens it, even for an empty entry, with the first row
            // selected; only on an open one does it move the selection.
            if (!m_menu->IsOpen())
                RefreshSuggestions(true);
            else
                m_menu->SelectNext();
        }
    }
    return UIElement_Type14::HandleMessage(message);
}
