// EquipmentSlotNative: the native of Morvane.UI.Qorin's EquipmentSlot, a script control that
// shows the item in one equipment slot (1 to 21) of the local player on the game's item slot
// element (0x100000EF of the mapped layout 0x1000004A). It follows the game's equip, unequip
// and move notices for its slot, and an item dropped on it (a dragged element naming an item
// instance) is handed to the game to be equipped there. A slot number outside 1 to 21 is kept
// and shows no item. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/ui/LuaControl.h"

class ItemSlotElement;

// The slot bits of an equipment slot: 0x20000000 + (1 << slot) for 1 to 21, else 0.
std::uint32_t EquipmentSlotBits(std::uint32_t slot) noexcept;
// The slot of slot bits: the single bit 2^1 to 2^21 of a value 0x20000000 to 0x2FFFFFFF; else 0.
std::uint32_t EquipmentSlotOfBits(std::uint32_t bits) noexcept;

class EquipmentSlotNative final : public LuaControl, public ECM_Game04 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEquipmentSlot;
    static constexpr std::uint32_t kLayoutKey = 0x1000004A;
    static constexpr UIElementID kElementId = 0x100000EF, kItemSlotChild = 0x10000081;
    static constexpr PropertyID kAllowDropProperty = 1309, kSlotKindProperty = 0x100014A6,
                                kDraggedItemProperty = 0x100013BF;
    static constexpr std::uint32_t kSlotKindEquipment = 0x1000000D;

    EquipmentSlotNative(const LuaRef& scriptObject, const LuaValueArray& args);
    ~EquipmentSlotNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    // Script methods.
    std::uint32_t GetEquipmentSlot() const noexcept { return m_slot; }
    void SetEquipmentSlot(std::uint32_t slot);

    InstanceID GetShownItemId() const noexcept { return m_item; }
    // Shows the slot's item on the element's item slot child.
    void Refresh();
    // The element's item slot child, when there is one.
    ItemSlotElement* GetItemSlot() const;

    // LuaControl
    UIElement* MakeOwnElement(UIElementManager& manager) override;
    void CreateElement() override;
    int HandleMessage(UIMessage& message) override;

    // ECM_Game04: an item equipped (its id, the slot bits), unequipped (the slot bits), moved
    // (its id, from bits, to bits).
    void RecvNotice_100001B8(std::uint64_t item, std::uint32_t bits, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000021(std::uint64_t, std::uint32_t bits, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_100003B5(std::uint64_t item, std::uint32_t from, std::uint32_t to) override;

private:
    bool IsOwnSlot(std::uint32_t bits) const noexcept;

    std::uint32_t m_slot = 0;
    InstanceID m_item = kInvalidEntityInstanceID;
};

struct EquipmentSlotClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kEquipmentSlot;
    using Native = EquipmentSlotNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
