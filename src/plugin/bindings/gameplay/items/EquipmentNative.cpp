/*
 * Keeps one held Item per equipment slot and tells scripts when a slot is filled or emptied. Slot
 * n lives at m_slots[n - 1], and null there means empty. MakeItemOf asks the game layer and
 * creates the object; the constructor stores its results without raising anything, while
 * EquipItemAt stores first and raises after.
 */
#include "plugin/bindings/gameplay/items/EquipmentNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptEvents.h"

EquipmentNative::EquipmentNative()
{
    for (std::uint32_t slot = 1; slot <= kSlotCount; ++slot) m_slots[slot - 1] = MakeItemOf(slot);
}

EquipmentNative::~EquipmentNative()
{
    for (ItemNative*& item : m_slots) ReleaseHeld(item);
}

ItemNative* EquipmentNative::GetItem(std::int32_t index) const
{
    if (index < 1 || index > GetSize()) return nullptr;
    return m_slots[static_cast<std::size_t>(index - 1)];
}

ItemNative* EquipmentNative::MakeItemOf(std::uint32_t slot) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    // The tests run in order, so the query is reached only with a player and the feature on. An
    // invalid id counts as an empty slot even when the query succeeds.
    if (player == nullptr || !IsPluginFeatureEnabled(kItemFeature) ||
        !GetGamePluginQueries().QueryEquippedItem(player, slot, id, definition) || id == kInvalidEntityInstanceID)
        return nullptr;
    auto* item = new ItemNative(id, definition);
    // The new object's own reference becomes the slot's.
    item->PinScriptObject();
    return item;
}

void EquipmentNative::Raise(const RefString& name, std::uint32_t slot, ItemNative* item) const
{
    // The lambda captures the parameters by reference, so it has to run before Raise returns.
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        ScriptObjectOf(GetScriptState(), item);
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        const LuaRef object = item != nullptr ? item->GetScriptObject() : LuaRef();
        if (!object.IsEmpty()) args.Index(LuaValue("Item")).SetRef(object);
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(slot));
        FireScriptEvent(name, GetWeakSelf(), args);
    });
}

void EquipmentNative::EquipItemAt(std::uint32_t slot)
{
    static const RefString kEvent("ItemEquipped");
    if (slot < 1 || slot > kSlotCount || m_slots[slot - 1] != nullptr) return;
    ItemNative* item = MakeItemOf(slot);
    if (item == nullptr) return;
    m_slots[slot - 1] = item;
    Raise(kEvent, slot, item);
}

void EquipmentNative::UnequipItemAt(std::uint32_t slot)
{
    static const RefString kEvent("ItemUnequipped");
    if (slot < 1 || slot > kSlotCount || m_slots[slot - 1] == nullptr) return;
    // Raised before the release, because Raise still reads the item's script object.
    Raise(kEvent, slot, m_slots[slot - 1]);
    ReleaseHeld(m_slots[slot - 1]);
    // EquipItemAt returns at once for a filled slot, so this relies on ReleaseHeld clearing the
    // entry. A swapped item gives ItemUnequipped, then ItemEquipped.
    EquipItemAt(slot);
}
