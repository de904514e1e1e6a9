// ItemListElement (0x10000153): a frame around a list of item slots, one per item instance that a
// game window adds. Items are shown in the order added, never sorted or merged; the selected item
// is the item of the list's current slot. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"

class UIElement_ListBox;

class ItemListElement : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000153;
    static constexpr UIElementID kItemList = 0x10001D10;
    static constexpr std::uint32_t kSlotLayout = 0x1000004A;
    static constexpr UIElementID kSlotElement = 0x10001D1C;

    ItemListElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ItemListElement() override = default;

    void UpdateChildren() override;
    void AddItem(InstanceID item);
    InstanceID GetSelectedItemId() const;
    UIElement_ListBox* GetItemList() const { return m_itemList; }

private:
    UIElement_ListBox* m_itemList = nullptr;
};
