/*
 * Turns a range of slot numbers into list items and translates between slot ids, list indexes and
 * elements. UpdateRange has to set m_first and m_last before Bind, because Bind calls
 * RefreshContents, which builds the slots from them. The stored bounds are one below the slot
 * numbers: bounds 0 to 3 make four items for slots 1 to 4.
 */
#include "game/client/ui/blocks/lists/ContainerSlotList.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace {

std::int32_t NoLastSlot(WorldEntity*)
{
    return 0;
}

ContainerLastSlotSource g_lastSlotSource = &NoLastSlot;

} // namespace

// Returns the source used until now, so a caller can put it back later; null installs the built-in
// one.
ContainerLastSlotSource SetContainerLastSlotSource(ContainerLastSlotSource source)
{
    ContainerLastSlotSource previous = g_lastSlotSource;
    g_lastSlotSource = source != nullptr ? source : &NoLastSlot;
    return previous;
}

bool HasContainerLastSlotSource()
{
    return g_lastSlotSource != nullptr && g_lastSlotSource != &NoLastSlot;
}

ContainerSlotList::ContainerSlotList(LayoutDesc* layout, const ElementDesc& desc) : ItemContainerList(layout, desc) {}

ContainerSlotList::~ContainerSlotList() = default;

void ContainerSlotList::UpdateRange(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode)
{
    std::int32_t first = 0;
    m_first = GetIntProperty(kFirstSlot, first) ? first : 0;
    std::int32_t last = 0;
    if (GetIntProperty(kLastSlot, last)) {
        m_last = last;
    } else {
        // With neither a layout value nor a holder the last bound is 0, which together with a
        // first bound of 0 still makes one slot.
        WorldEntity* holder = GetEntityByInstanceID(container);
        m_last = holder != nullptr ? g_lastSlotSource(holder) : 0;
    }
    Bind(container, kind, extraNotice, mode);
}

void ContainerSlotList::BuildSlots()
{
    std::uint32_t style = 0;
    // A list that already has items is left alone, so repeated refreshes do not add the range
    // twice.
    if (GetItemCount() > 0 || !GetEnumProperty(kSlotStyle, style) || style == 0) return;
    UIElementID element = 0;
    switch (style) {
    case 1: element = kSlotStyle1; break;
    case 2: element = kSlotStyle2; break;
    case 3: element = kSlotStyle3; break;
    default: return;
    }
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    // The list's own text names the container on each of its slots.
    StringInfo text;
    GetStringInfoProperty(kContainerText, text);
    for (std::int32_t slotNumber = m_first; slotNumber <= m_last; ++slotNumber) {
        UIElement* created = manager->CreateElementFromMappedLayout(nullptr, kSlotLayoutKey, element);
        auto* slot = created != nullptr ? dynamic_cast<ItemSlotElement*>(created) : nullptr;
        if (slot == nullptr) {
            // An element of another type never enters the list, so nothing else would delete it.
            delete created;
            continue;
        }
        slot->SetContainerSlot(text, GetContainer(), this);
        // Stays hidden until AddItem places an item in it.
        if (ShowsOnlyOccupied()) slot->SetVisible(false);
        AppendItem(slot);
    }
}

// The sums are made in 64 bits, so adding 1 to the largest 32-bit bound cannot overflow.
bool ContainerSlotList::HasSlot(std::uint32_t slot) const
{
    const auto number = static_cast<std::int64_t>(slot & kSlotMask);
    return number >= static_cast<std::int64_t>(m_first) + 1 && number <= static_cast<std::int64_t>(m_last) + 1;
}

UIElement* ContainerSlotList::GetSlotElement(std::uint32_t slot) const
{
    const auto number = static_cast<std::int64_t>(slot & kSlotMask);
    if (number == 0) return nullptr;
    // With m_first at 10, slot 11 gives index 0, while slot 10 gives -1 and so null.
    const std::int64_t index = number - m_first - 1;
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return GetItem(static_cast<std::int32_t>(index));
}

std::uint32_t ContainerSlotList::SlotIdOfElement(UIElement* item) const
{
    for (std::int32_t i = 0; item != nullptr && i < GetItemCount(); ++i)
        if (GetItem(i) == item) return static_cast<std::uint32_t>(m_first + i + 1);
    // When m_first is 0, HandleDrop reads this answer as no slot and stops.
    return static_cast<std::uint32_t>(m_first);
}
