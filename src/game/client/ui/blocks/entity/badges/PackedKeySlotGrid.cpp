/*
 * Turns the layout's list of slot ids into a lookup from packed key to slot element. When the list
 * property is applied, each id that resolves to a descendant of the slot class is reset and filed
 * under a key built from its placement numbers, and FindSlot later answers from that map. The map
 * holds plain pointers, and a list applied again adds to or overwrites its entries.
 */
#include "game/client/ui/blocks/entity/badges/PackedKeySlotGrid.h"

#include "core/log/LogSystem.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"

namespace {

std::int32_t MemberInt(const PropertyCollection* placement, PropertyID id)
{
    PropertyValue value;
    std::int32_t number = 0;
    // A missing collection, a missing member and a value with no integer key all read as 0.
    if (placement == nullptr || !placement->Get(id, value) || !GetPropertyValueKey(value, number)) return 0;
    return number;
}

} // namespace

std::uint32_t PackedKeySlotGrid::PackKey(std::int32_t x, std::int32_t t, std::uint32_t kind)
{
    // Unsigned arithmetic keeps the shifts and the wrap below 1 well defined. x = 3, t = 2, kind =
    // 5 gives ((1 << 5) | 2) = 34, and 34 << 22 | 5 = 0x08800005. Fields stay apart only while x
    // is 1 to 32 and kind is below 2^22.
    const auto ux = static_cast<std::uint32_t>(x), ut = static_cast<std::uint32_t>(t);
    return ((((ut - 1u) << 5) | (ux - 1u)) << 22) | kind;
}

void PackedKeySlotGrid::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() != kSlotList) return;
    std::uint32_t count = 0;
    if (!value.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        if (!value.GetArrayElement(i, entry) || !ReadEnumeratedWord(entry, id)) continue;
        UIElement* found = FindDescendant(id);
        auto* slot = found != nullptr ? dynamic_cast<BindingSlotElement*>(found->IsA(kSlotClass)) : nullptr;
        if (slot == nullptr) continue;
        slot->ResetForGrid();
        PropertyValue placement;
        const PropertyCollection* members =
            slot->GetProperty(kSlotPlacement, placement) ? placement.GetSubCollection() : nullptr;
        const std::int32_t x = MemberInt(members, kSlotX), t = MemberInt(members, kSlotT);
        const auto kind = static_cast<std::uint32_t>(MemberInt(members, kSlotKind));
        m_slots[PackKey(x, t, kind)] = slot;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "PackedKeySlotGrid: %u slots listed, %zu keyed\n", count,
                     m_slots.size());
}

UIElement* PackedKeySlotGrid::FindSlot(std::uint32_t key) const
{
    const auto at = m_slots.find(key);
    return at != m_slots.end() ? at->second : nullptr;
}
