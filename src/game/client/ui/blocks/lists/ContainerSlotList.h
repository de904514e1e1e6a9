// ContainerSlotList (0x10000089): one numbered range of the player's container slots as a list of
// item slots, built once from the mapped slot layouts, and the drops onto them. Slot ids carry the
// slot number in their low 28 bits; list item i shows slot first + i + 1. Drops onto its slots are
// the base's (HandleDrop). Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/lists/ItemContainerList.h"

class WorldEntity;

// The last slot number the game scripts give for a container entity, when the layout names none.
// The scripts' call for it has no binding yet; until it is wired the answer is 0.
using ContainerLastSlotSource = std::int32_t (*)(WorldEntity* container);
ContainerLastSlotSource SetContainerLastSlotSource(ContainerLastSlotSource source);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasContainerLastSlotSource();

class ContainerSlotList : public ItemContainerList {
public:
    static constexpr std::uint32_t kClassId = 0x10000089;
    static constexpr PropertyID kFirstSlot = 0x100011B5, kLastSlot = 0x10000E0B, kSlotStyle = 0x10000A6D;
    // The list's layout text, handed to each slot as its container's text.
    static constexpr PropertyID kContainerText = 112;
    static constexpr std::uint32_t kSlotLayoutKey = 0x1000004A;
    static constexpr UIElementID kSlotStyle1 = 0x100000F4, kSlotStyle2 = 0x100000F6, kSlotStyle3 = 0x100000EF;

    ContainerSlotList(LayoutDesc* layout, const ElementDesc& desc);
    ~ContainerSlotList() override;

    // The range from the layout (or the scripts' last slot for the container), then Bind. The
    // container view panel that shows one container through this list calls it.
    void UpdateRange(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode);
    void BuildSlots();
    void RefreshContents() override { BuildSlots(); }
    bool HasSlot(std::uint32_t slot) const override;
    UIElement* GetSlotElement(std::uint32_t slot) const override;
    // The slot id of a list item (first + its index + 1); the first slot number for none.
    std::uint32_t SlotIdOfElement(UIElement* item) const override;

    std::int32_t GetFirstSlot() const { return m_first; }
    std::int32_t GetLastSlot() const { return m_last; }

private:
    std::int32_t m_first = 0;
    std::int32_t m_last = 0;
};
