// ItemSourceList (0x10000221): a container list that, while no container is bound, shows one slot
// per source key (the key slot layout) and answers lookups of values by item slot id. Slot ids
// carry the kind in their top four bits: a lookup uses the low 28 bits only, and an id whose low
// bits are 0 finds nothing. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/client/ui/blocks/lists/ItemContainerList.h"

class ItemSourceList : public ItemContainerList {
public:
    static constexpr std::uint32_t kClassId = 0x10000221;

    ItemSourceList(LayoutDesc* layout, const ElementDesc& desc) : ItemContainerList(layout, desc) {}
    ~ItemSourceList() override;

    // With no container bound, builds the key slots once.
    void RefreshContents() override;
    bool HasSlot(std::uint32_t slot) const override;
    UIElement* GetSlotElement(std::uint32_t slot) const override;
    // The key of a slot element (0 for none).
    std::uint32_t SlotIdOfElement(UIElement* item) const override;

    std::uint32_t LookupValue(std::uint32_t id) const;
    bool HasValue(std::uint32_t id) const;
    // The item of the slot under the pointer; 0 when no item slot is there.
    std::uint32_t GetItemIdAtPointer();
    static std::uint32_t ItemIdOf(UIElement* item);

    void SetSourceKeys(std::vector<std::uint32_t> keys) { m_sourceKeys = std::move(keys); }
    void SetValue(std::uint32_t id, std::uint32_t value) { m_valueById[id & kSlotMask] = value; }

private:
    std::vector<std::uint32_t> m_sourceKeys;
    std::unordered_map<std::uint32_t, std::uint32_t> m_valueById;
};
