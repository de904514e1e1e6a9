// ItemSlotToggleElement: a detail slot with a toggle button through which the player holds or
// releases the shown item (scripts 0x01CE000A and 0x01CE000B); the toggle's look follows the
// item's holder property 0x1000056D. Without the toggle child it is a plain detail slot.
#pragma once

#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"

class ItemSlotToggleElement : public ItemSlotDetailElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000017;

    ItemSlotToggleElement(LayoutDesc* layout, const ElementDesc& desc) : ItemSlotDetailElement(layout, desc) {}

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    bool IsHeldByPlayer() const;
    void SetHeld(bool on);
    // Brings the server's hold in line with the item's holder: held when the player holds it,
    // released when another does or when no holder is known; then the slot listens to the
    // item's holder alone.
    void RefreshHeld();
    void WatchHolder();
    UIElement* GetToggle() const { return m_toggle; }

private:
    void OnHolderChanged();

    UIElement* m_toggle = nullptr;
};
