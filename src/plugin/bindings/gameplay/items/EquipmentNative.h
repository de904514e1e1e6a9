// EquipmentNative: the native of the script class Equipment, the local player's equipped items
// by slot (1 to 21; an empty slot holds nothing). Made with every slot the game layer fills (an
// Item per slot while feature 130 is enabled). EquipItemAt fills an empty slot the game layer
// has an item for and raises "ItemEquipped" {Item, Index}; UnequipItemAt raises
// "ItemUnequipped" {Item, Index} for a held item, lets it go and looks at the slot again. Each
// held item carries one reference and one pin; events only while the script object lives.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ItemNative;

inline constexpr std::uint32_t kEquipmentFeature = 198;

class EquipmentNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEquipmentClass;
    static constexpr std::uint32_t kSlotCount = 21;

    EquipmentNative();
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kEquipmentClass; }

    // Script methods.
    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(kSlotCount); }
    // Nil for an empty slot or a position outside 1 to the size.
    ItemNative* GetItem(std::int32_t index) const;

    void EquipItemAt(std::uint32_t slot);
    void UnequipItemAt(std::uint32_t slot);

private:
    ~EquipmentNative() override;
    // The game layer's item of the slot, held; null when there is none.
    ItemNative* MakeItemOf(std::uint32_t slot) const;
    void Raise(const RefString& name, std::uint32_t slot, ItemNative* item) const;

    std::array<ItemNative*, kSlotCount> m_slots{};
};
