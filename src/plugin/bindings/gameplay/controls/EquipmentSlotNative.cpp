/*
 * Keeps one slot number and one item id, and draws that item on the control's item slot element.
 * The id changes in two ways: SetEquipmentSlot asks the game what the local player has in the
 * slot, and the equip, unequip and move notices update it when their slot bits decode to the
 * control's own slot. Refresh carries the id to the element. A drop only sends an equip request
 * and leaves the id as it is.
 */
#include "plugin/bindings/gameplay/controls/EquipmentSlotNative.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/controls/DisplayControlNatives.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"

namespace {

constexpr std::uint32_t kSlotBitsBase = 0x20000000u, kFirstSlot = 1, kLastSlot = 21;

} // namespace

std::uint32_t EquipmentSlotBits(std::uint32_t slot) noexcept
{
    // Slot 3 gives 0x20000000 + 8 = 0x20000008. The range test comes before the shift, which is
    // undefined for a count of 32 or more.
    return slot >= kFirstSlot && slot <= kLastSlot ? kSlotBitsBase + (1u << slot) : 0u;
}

std::uint32_t EquipmentSlotOfBits(std::uint32_t bits) noexcept
{
    // The inverse of EquipmentSlotBits: 0x20000008 leaves 8 and gives slot 3, while 0x20000006
    // leaves two bits and gives 0.
    if ((bits & kSlotContainerMask) != kSlotBitsBase) return 0;
    const std::uint32_t low = bits & ~kSlotContainerMask;
    // A single bit, and one of the slots'.
    if (low == 0 || (low & (low - 1)) != 0) return 0;
    for (std::uint32_t slot = kFirstSlot; slot <= kLastSlot; ++slot)
        if (low == (1u << slot)) return slot;
    // Reached by a single bit outside the slots, such as bit 0 or bit 22.
    return 0;
}

LuaObject* EquipmentSlotClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* slot = new EquipmentSlotNative(object, args);
    // Called on the finished object, because a virtual call made while the LuaControl base is
    // under construction would not reach this class's overrides.
    slot->InitializeElement();
    return slot;
}

EquipmentSlotNative::EquipmentSlotNative(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaControl(scriptObject, args, false)
{
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100003B5, this);
}

EquipmentSlotNative::~EquipmentSlotNative()
{
    // Mirrors the constructor's three subscriptions, so no notice is sent to a destroyed control.
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_10000021, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100003B5, this);
}

void EquipmentSlotNative::SetEquipmentSlot(std::uint32_t slot)
{
    if (slot == m_slot) return;
    // Stored before the player check, so later notices are matched against the new slot even when
    // there is no player now.
    m_slot = slot;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    // A number outside the slots names no entry: the slot shows nothing.
    if (EquipmentSlotBits(slot) == 0 || !GetGamePluginQueries().QueryEquippedItem(player, slot, id, definition))
        id = kInvalidEntityInstanceID;
    m_item = id;
    Refresh();
}

bool EquipmentSlotNative::IsOwnSlot(std::uint32_t bits) const noexcept
{
    const std::uint32_t slot = EquipmentSlotOfBits(bits);
    // Bits that name no slot decode to 0, which would otherwise match a control whose slot is
    // still 0.
    return slot != 0 && slot == m_slot;
}

ItemSlotElement* EquipmentSlotNative::GetItemSlot() const
{
    return FindControlItemSlot(GetElement());
}

void EquipmentSlotNative::Refresh()
{
    if (ItemSlotElement* slot = GetItemSlot()) ShowItemOnSlot(*slot, m_item);
}

UIElement* EquipmentSlotNative::MakeOwnElement(UIElementManager& manager)
{
    return MakeGameControlElement(manager, kLayoutKey, kElementId);
}

void EquipmentSlotNative::CreateElement()
{
    LuaControl::CreateElement();
    UIElement* element = GetElement();
    if (element == nullptr) return;
    // An item id set before the element existed is shown here, as Refresh without an item slot
    // draws nothing.
    Refresh();
    element->SetBoolProperty(kAllowDropProperty, true);
    element->SetEnumProperty(kSlotKindProperty, kSlotKindEquipment);
}

int EquipmentSlotNative::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kDrop && message.target != nullptr && message.target == GetElement() && IsEnabled()) {
        const auto* record = reinterpret_cast<const UIDropRecord*>(message.param1);
        WorldEntity* player = GetLocalPlayerEntity();
        std::uint64_t item = kInvalidEntityInstanceID;
        // The game gets the bare slot bit without the container part: slot 3 is passed as 8.
        if (record != nullptr && record->source != nullptr && player != nullptr &&
            record->source->GetInstanceIDProperty(kDraggedItemProperty, item) && item != kInvalidEntityInstanceID)
            GetGamePluginQueries().EquipItem(player, item, EquipmentSlotBits(m_slot) & ~kSlotContainerMask);
    }
    return LuaControl::HandleMessage(message);
}

void EquipmentSlotNative::RecvNotice_100001B8(std::uint64_t item, std::uint32_t bits, std::uint32_t, std::uint32_t,
                                              std::uint32_t, std::uint32_t)
{
    if (!IsOwnSlot(bits)) return;
    m_item = item;
    Refresh();
}

void EquipmentSlotNative::RecvNotice_10000021(std::uint64_t, std::uint32_t bits, std::uint32_t, std::uint32_t,
                                              std::uint32_t, std::uint32_t)
{
    if (!IsOwnSlot(bits)) return;
    m_item = kInvalidEntityInstanceID;
    Refresh();
}

void EquipmentSlotNative::RecvNotice_100003B5(std::uint64_t item, std::uint32_t from, std::uint32_t to)
{
    const bool into = IsOwnSlot(to), outOf = IsOwnSlot(from);
    if (into) m_item = item;
    else if (outOf) m_item = kInvalidEntityInstanceID;
    // A move from slot 3 to slot 4 clears a control on 3 and fills one on 4. With both ends on the
    // own slot the picture is not redrawn.
    if (into != outOf) Refresh();
}
