/*
 * Places the items of one container entity into slot elements and turns completed drops into
 * script calls on the local player. Bind sets the container, kind and mode that the other methods
 * depend on; AddItem and RemoveItem then change what the slots show. A drop is first recorded with
 * SetPendingDrop, and OnDropCompleted passes its slot to MoveItem. MoveItem leaves the slots
 * untouched and just invokes a script.
 */
#include "game/client/ui/elements/lists/ItemContainerList.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/elements/slots/ItemSlotElement.h"

namespace {

// The item's bitfield 0x34E (or another bitfield); 0 when absent.
std::uint32_t ItemBits(WorldEntity* item, PropertyID id)
{
    PropertyValue value(id);
    if (item == nullptr || !EntityProperties::Inq(item, id, value)) return 0;
    std::uint32_t bits32 = 0;
    if (value.GetBitfield32(bits32)) return bits32;
    std::uint64_t bits64 = 0;
    // A 64-bit field is cut to its low 32 bits, which hold both the kind and the slot number.
    return value.GetBitfield64(bits64) ? static_cast<std::uint32_t>(bits64) : 0;
}

} // namespace

ItemContainerList::ItemContainerList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc) {}

ItemContainerList::~ItemContainerList() = default;

void ItemContainerList::Bind(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode)
{
    m_container = container;
    m_kind = kind;
    m_extraNotice = extraNotice;
    m_mode = mode;
    std::uint32_t target = 0;
    // The property holds an element id; when it is absent or 0, a target from an earlier Bind is
    // dropped.
    m_filterTarget = GetEnumProperty(kFilterTarget, target) && target != 0 ? FindDescendant(target) : nullptr;
    // Runs last because an override may read the container, kind and mode set above.
    RefreshContents();
}

void ItemContainerList::Reset()
{
    m_pendingDrop = 0;
    m_pendingSlot = 0;
    m_filterTarget = nullptr;
    m_container = kInvalidEntityInstanceID;
}

bool ItemContainerList::AddItem(WorldEntity* item)
{
    if (item == nullptr) return false;
    const std::uint32_t place = ItemBits(item, kItemPlace);
    // For example, place 0x20000005 has kind 0x20000000 and slot 5, so it fits a list of kind
    // 0x20000000. An item with no kind bits is refused even if the list has none either.
    if ((place & kKindMask) == 0 || (place & kKindMask) != (m_kind & kKindMask)) return false;
    // The game script's say on which items these modes show waits for the call with the
    // container, the item and its answer word; until then every item of the kind is shown.
    const std::uint32_t slotNumber = place & kSlotMask;
    if (!HasSlot(slotNumber)) return false;
    UIElement* element = GetSlotElement(slotNumber);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element) : nullptr;
    if (slot == nullptr) return false;
    // Adding the item already on top must not record it as lying beneath itself, or removing it
    // would bring it straight back.
    if (slot->GetItemId() != kInvalidEntityInstanceID && slot->GetItemId() != item->instanceID)
        slot->SetInstanceIDProperty(kItemBelow, slot->GetItemId());
    slot->SetItemId(item->instanceID);
    if (ShowsOnlyOccupied()) slot->SetVisible(true);
    return true;
}

ItemSlotElement* ItemContainerList::SlotShowing(InstanceID item) const
{
    // Compares the item each slot shows on top, so an item kept underneath is not found and
    // RemoveItem answers false for it.
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        auto* slot = dynamic_cast<ItemSlotElement*>(GetItem(i));
        if (slot != nullptr && slot->GetItemId() == item) return slot;
    }
    return nullptr;
}

bool ItemContainerList::RemoveItem(WorldEntity* item)
{
    if (item == nullptr) return false;
    ItemSlotElement* slot = SlotShowing(item->instanceID);
    if (slot == nullptr) return false;
    std::uint64_t below = kInvalidEntityInstanceID;
    if (!slot->GetInstanceIDProperty(kItemBelow, below) || below == kInvalidEntityInstanceID) {
        slot->ClearSlot();
    } else {
        slot->SetItemId(below);
        // The remembered item is now on top; forgetting it here lets the next removal empty the
        // slot.
        slot->SetInstanceIDProperty(kItemBelow, kInvalidEntityInstanceID);
    }
    if (ShowsOnlyOccupied()) slot->SetVisible(false);
    return true;
}

void ItemContainerList::MoveItem(InstanceID itemId, std::uint32_t targetSlot, std::uint32_t extra)
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* item = GetLiveEntityByInstanceID(itemId);
    if (player == nullptr || item == nullptr) return;
    // Joins kind and slot into the same form as an item's place: kind 0x20000000 and slot 5 give
    // 0x20000005.
    const std::uint32_t target = m_kind | targetSlot;
    const std::uint32_t place = ItemBits(item, kItemPlace);
    const InstanceID parent = GetParentEntityID(item);
    m_pendingSlot = 0;
    // Dropping an item where it already lies invokes no script.
    if (parent == m_container && place == target) return;
    if ((m_kind & kPlayerSlotKindBit) != 0) {
        // Slots of the player's own kind: only its own items, and only into a place they allow.
        if (parent == player->instanceID && (ItemBits(item, kAllowedPlaces) & target) == target)
            InvokeEntityScript_092E_0005(player, itemId, static_cast<std::int32_t>(target),
                                         static_cast<std::int32_t>(extra));
        return;
    }
    InvokeEntityScript_092E_000F(player, itemId, m_container, static_cast<std::int32_t>(target),
                                 static_cast<std::int32_t>(extra));
}

void ItemContainerList::OnDropCompleted(InstanceID item, std::uint32_t extra, std::uint32_t dropId)
{
    // Id 0 means no drop is pending, so it is refused before the comparison, where it would match
    // a cleared m_pendingDrop. A completion with another id leaves the pending drop in place.
    if (dropId == 0 || dropId != m_pendingDrop) return;
    // The slot is passed by value, so MoveItem may clear m_pendingSlot without losing its target.
    MoveItem(item, m_pendingSlot, extra);
    m_pendingDrop = 0;
}

bool ItemContainerList::AcceptsDrop(UIElement* dragged) const
{
    if (dragged == nullptr) return false;
    std::uint32_t type = 0;
    if (!dragged->GetEnumProperty(kShortcutType, type) || (type != 2 && type != 8 && type != 10)) return false;
    std::int32_t own = 0;
    // The mere presence of this integer refuses the drop, whatever its value.
    if (dragged->GetIntProperty(kOwnDragValue, own)) return false;
    // Types 8 and 10 are accepted without an item id; type 2 must carry a valid one.
    if (type == 8 || type == 10) return true;
    std::uint64_t item = kInvalidEntityInstanceID;
    return dragged->GetInstanceIDProperty(kDraggedItem, item) && item != kInvalidEntityInstanceID;
}
