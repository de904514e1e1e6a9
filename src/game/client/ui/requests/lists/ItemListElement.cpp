/*
 * Fills a list box with one slot per added item and reads the selected item back from the box's
 * current row. The child update has to find the list first: until then adding does nothing and the
 * selection answers the invalid id.
 */
#include "game/client/ui/requests/lists/ItemListElement.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

void ItemListElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* list = FindDescendant(kItemList);
    UIElement* asList = list != nullptr ? list->IsA(UIElement_ListBox::kClassNumber) : nullptr;
    m_itemList = static_cast<UIElement_ListBox*>(asList);
}

void ItemListElement::AddItem(InstanceID item)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || m_itemList == nullptr) return;
    UIElement* made = manager->CreateElementFromMappedLayout(nullptr, kSlotLayout, kSlotElement);
    UIElement* asSlot = made != nullptr ? made->IsA(ItemSlotElement::kClassId) : nullptr;
    // A made element that is not an item slot never enters the list, so it is scheduled for
    // destruction here instead of being left behind.
    if (asSlot == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return;
    }
    auto* slot = static_cast<ItemSlotElement*>(asSlot);
    slot->SetItemId(item);
    slot->SetPassive(true);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    m_itemList->AppendItem(slot);
}

InstanceID ItemListElement::GetSelectedItemId() const
{
    if (m_itemList == nullptr) return kInvalidEntityInstanceID;
    UIElement* current = m_itemList->GetCurrentItem();
    UIElement* asSlot = current != nullptr ? current->IsA(ItemSlotElement::kClassId) : nullptr;
    // No current row, or one that is not an item slot, also answers the invalid id.
    return asSlot != nullptr ? static_cast<ItemSlotElement*>(asSlot)->GetItemId() : kInvalidEntityInstanceID;
}
