// ItemContainerList: the base of the container views. A list whose items are item slots, one per
// slot of one container entity. An item knows its place by its bitfield 0x34E: the top four bits
// are the container kind, the low 28 bits the slot number. Subclasses build the slots and answer
// HasSlot and GetSlotElement; the base places and removes items and turns drops into the player's
// move scripts. A slot that already shows an item keeps it underneath (0x10000B49) and shows it
// again when the top item leaves. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/InstanceID.h"

class ItemSlotElement;
class WorldEntity;

class ItemContainerList : public UIElement_ListBox {
public:
    static constexpr PropertyID kItemPlace = 0x34E, kItemBelow = 0x10000B49, kFilterTarget = 0x1000490E;
    static constexpr PropertyID kShortcutType = 0x10000320, kOwnDragValue = 0x10000507, kDraggedItem = 0x100013BF;
    static constexpr PropertyID kAllowedPlaces = 0x10000F82;
    static constexpr std::uint32_t kKindMask = 0xF0000000u, kSlotMask = 0x0FFFFFFFu;
    static constexpr std::uint32_t kPlayerSlotKindBit = 0x20000000u;

    ItemContainerList(LayoutDesc* layout, const ElementDesc& desc);
    ~ItemContainerList() override;

    void Bind(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode);
    void Reset();
    bool AddItem(WorldEntity* item);
    bool RemoveItem(WorldEntity* item);
    using UIElement_ListBox::RemoveItem;
    void MoveItem(InstanceID item, std::uint32_t targetSlot, std::uint32_t extra);
    bool AcceptsDrop(UIElement* dragged) const;
    void OnDropCompleted(InstanceID item, std::uint32_t extra, std::uint32_t dropId);

    virtual void RefreshContents() {}
    virtual bool HasSlot(std::uint32_t slot) const = 0;
    virtual UIElement* GetSlotElement(std::uint32_t slot) const = 0;

    InstanceID GetContainer() const { return m_container; }
    std::uint32_t GetContainerKind() const { return m_kind; }
    std::uint32_t GetViewMode() const { return m_mode; }
    // Modes 1, 2 and 6 show only the occupied slots.
    bool ShowsOnlyOccupied() const { return m_mode == 1 || m_mode == 2 || m_mode == 6; }
    UIElement* GetFilterTarget() const { return m_filterTarget; }
    bool GetExtraNotice() const { return m_extraNotice; }
    void SetPendingDrop(std::uint32_t id, std::uint32_t slot)
    {
        m_pendingDrop = id;
        m_pendingSlot = slot;
    }
    std::uint32_t GetPendingDrop() const { return m_pendingDrop; }
    std::uint32_t GetPendingSlot() const { return m_pendingSlot; }

protected:
    ItemSlotElement* SlotShowing(InstanceID item) const;

private:
    InstanceID m_container = kInvalidEntityInstanceID;
    std::uint32_t m_kind = 0;
    bool m_extraNotice = false;
    std::uint32_t m_mode = 0;
    UIElement* m_filterTarget = nullptr;
    std::uint32_t m_pendingDrop = 0;
    std::uint32_t m_pendingSlot = 0;
};
