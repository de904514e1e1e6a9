// PackedKeySlotGrid (0x10000048): holds the slot elements (class 0x10000092) its layout lists
// (0x10000B51) by a key packed from each slot's x, t and kind: ((((t - 1) << 5) | (x - 1)) << 22)
// | g in unsigned 32-bit arithmetic. Each listed slot (a binding slot) is reset before it is
// keyed. A later slot with the same key replaces the earlier one. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class PackedKeySlotGrid : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000048;
    static constexpr std::uint32_t kSlotClass = 0x10000092;
    static constexpr PropertyID kSlotList = 0x10000B51, kSlotPlacement = 0x100004F9;
    static constexpr PropertyID kSlotX = 0x10000061, kSlotT = 0x10000994, kSlotKind = 0x10000B43;

    PackedKeySlotGrid(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void ApplyProperty(const PropertyValue& value) override;

    static std::uint32_t PackKey(std::int32_t x, std::int32_t t, std::uint32_t kind);
    UIElement* FindSlot(std::uint32_t key) const;
    std::size_t GetSlotCount() const { return m_slots.size(); }

private:
    std::unordered_map<std::uint32_t, UIElement*> m_slots;
};
