/*
 * Moves the selection of a drop-down list by index and passes each move on to the menu base.
 * Stepping with SelectNext or SelectPrevious ends in SelectIndex, which calls SelectionChanged
 * with false, while a choice reported by the list itself comes in through HandleMessage and passes
 * true.
 */
#include "game/client/ui/developer/SuggestionMenu.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

// What the list part reports when its current item changes.
constexpr std::uint32_t kListChoice = 4, kListSelection = 60;

} // namespace

UIElement* SuggestionMenu::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Menu::IsA(id);
}

void SuggestionMenu::SelectIndex(std::int32_t index)
{
    UIElement_ListBox* list = GetList();
    if (list == nullptr) return;
    list->SelectIndex(index, false);
    SelectionChanged(false);
    list->ScrollToItem(index);
}

void SuggestionMenu::SelectFirst()
{
    if (GetItemCount() > 0) SelectIndex(0);
}

void SuggestionMenu::ShowPopup()
{
    if (!IsOpen()) Open();
    if (UIElement* popup = GetPopup()) {
        popup->SetVisible(true);
        popup->ResortInParent();
    }
}

std::int32_t SuggestionMenu::SelectedIndex() const
{
    const UIElement_ListBox* list = GetList();
    return list != nullptr ? list->GetCurrentIndex() : -1;
}

// SelectedIndex is -1 with nothing selected, so the first step lands on item 0. With 3 shown
// items, index 2 stays put because 3 < 3 fails. The popup is shown even when the selection cannot
// move.
void SuggestionMenu::SelectNext()
{
    UIElement_ListBox* list = GetList();
    if (list == nullptr) return;
    ShowPopup();
    const std::int32_t index = SelectedIndex();
    if (index + 1 < list->GetShownCount()) SelectIndex(index + 1);
}

void SuggestionMenu::SelectPrevious()
{
    if (GetList() == nullptr) return;
    ShowPopup();
    const std::int32_t index = SelectedIndex();
    if (index >= 1) SelectIndex(index - 1);
}

RefWString SuggestionMenu::GetSelectedText() const
{
    UIElement* item = GetSelectedItem();
    // An item that is not a text element gives an empty string, just like no selection.
    auto* text = item != nullptr ? static_cast<UIElement_Text*>(item->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? text->GetText() : RefWString();
}

int SuggestionMenu::HandleMessage(UIMessage& message)
{
    if ((message.type == kListChoice || message.type == kListSelection) && GetList() != nullptr &&
        message.target == GetList())
        SelectionChanged(true);
    return UIElement_Menu::HandleMessage(message);
}
