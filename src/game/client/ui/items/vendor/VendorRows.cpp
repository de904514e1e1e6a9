/*
 * Builds list rows through a replaceable factory and puts records into them. Both row makers go
 * through one shared factory pointer, so replacing the factory affects every row made afterwards,
 * on whichever page. Filling a row is separate: it picks the setter by the element's C++ class.
 */
#include "game/client/ui/items/vendor/VendorRows.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/panel/EntityRecordSlot.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"

namespace vendorrows {

namespace {
VendorRowFactory g_defaultRowFactory;
// Not null at any time: it starts at the default, and SetRowFactory turns null back into it, so
// the row makers dereference it unchecked.
VendorRowFactory* g_rowFactory = &g_defaultRowFactory;
} // namespace

UIElement* VendorRowFactory::FromLayout(DID layout, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromLayout(nullptr, layout, id) : nullptr;
}

UIElement* VendorRowFactory::FromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

// The factory is borrowed, not owned; whoever installs one must keep it alive until another, or
// null, is set.
void SetRowFactory(VendorRowFactory* factory)
{
    g_rowFactory = factory != nullptr ? factory : &g_defaultRowFactory;
}

bool IsBuiltInRowFactory()
{
    return g_rowFactory == &g_defaultRowFactory;
}

StringInfo Text(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

UIElement* MakeRowFromProperties(UIElement* holder, PropertyID idProperty, PropertyID layoutProperty)
{
    std::uint32_t id = 0;
    DataID layout;
    // The null test must stay first, as the property reads go through the holder; the factory is
    // reached once both reads have succeeded.
    if (holder == nullptr || !holder->GetEnumProperty(idProperty, id) || !holder->GetDataIDProperty(layoutProperty, layout))
        return nullptr;
    return g_rowFactory->FromLayout(layout.did, id);
}

UIElement* MakeRowFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    return g_rowFactory->FromMappedLayout(layoutKey, id);
}

namespace {

// Keep these classes in step with ShowRecordIn: one listed here alone would be chosen as the slot
// and then left unfilled.
bool ShowsRecords(UIElement* element)
{
    return dynamic_cast<EntityRecordSlot*>(element) != nullptr || dynamic_cast<PlayerRecordRow*>(element) != nullptr ||
           dynamic_cast<ItemSlotElement*>(element) != nullptr;
}

} // namespace

// A null slot fails all three casts and so does nothing.
void ShowRecordIn(UIElement* slot, DID record, std::int32_t count)
{
    if (auto* entitySlot = dynamic_cast<EntityRecordSlot*>(slot)) {
        entitySlot->ShowRecord(record, count, false);
    } else if (auto* recordRow = dynamic_cast<PlayerRecordRow*>(slot)) {
        recordRow->SetRecord(record, count, false);
    } else if (auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot)) {
        itemSlot->SetDataId(record);
        itemSlot->SetQuantity(count);
    }
}

void ShowRecordInRow(UIElement* row, DID record, std::int32_t count)
{
    if (row == nullptr) return;
    if (ShowsRecords(row)) {
        ShowRecordIn(row, record, count);
        return;
    }
    // Looks at direct children, not deeper; with a text followed by two item slots, the first slot
    // gets the record and the second stays as it was.
    for (UIElement* child = row->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (ShowsRecords(child)) {
            ShowRecordIn(child, record, count);
            return;
        }
}

UIElement_ListBox* AsList(UIElement* element)
{
    return element != nullptr && element->IsA(UIElement_ListBox::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_ListBox*>(element)
               : nullptr;
}

} // namespace vendorrows
