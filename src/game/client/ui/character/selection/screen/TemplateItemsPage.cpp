/*
 * Fills the item list once, from the constructor, with rows for the item IDs the ports return at
 * that moment; nothing here refills it later.
 */
#include "game/client/ui/character/selection/screen/TemplateItemsPage.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

TemplateItemsPage::TemplateItemsPage(UIMessageHandlerBase* owner, CharacterScreenPorts& ports)
    : GameUIPanel(owner, kLayoutKey, kRoot, kClose)
{
    FillItems(ports);
}

void TemplateItemsPage::FillItems(CharacterScreenPorts& ports)
{
    UIElement* found = FindChildElement(GetElement(), kList);
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    // Without a list box or a notice source for the local player the page stays empty.
    if (list == nullptr || ports.LocalPlayerNoticeSource() == nullptr) return;
    for (DID item : ports.GetTemplateItems()) {
        UIElement* row = ports.CreateLayout(*this, list, kLayoutKey, kRow);
        // An item whose row cannot be created is left out; the others still get theirs.
        if (row == nullptr) continue;
        // The row's slot class binds itself to the item through this property.
        row->SetDataIDProperty(kItemProperty, DataID(item, 0));
        list->AppendItem(row);
    }
    // Sorting waits until the rows are in, so it runs once; the casts are needed because the
    // comparator takes non-const elements.
    list->SortItems([](const UIElement* a, const UIElement* b) {
        return LessByChildText_100032E2(const_cast<UIElement*>(a), const_cast<UIElement*>(b));
    });
}
