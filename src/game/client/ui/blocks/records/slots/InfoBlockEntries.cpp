/*
 * Orders, finds and restyles the info-block slots held by the items of a list box. Where a walk
 * needs the slot, InfoBlockEntryOf leads from the list item to it, and an item without one is
 * skipped. The lookups run from the front and stop at the first match, so the list order decides
 * between duplicates. What they hand back are the elements of the list themselves, not copies.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockEntries.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "platform/crt/Utf16.h"

InfoBlockSlotElement* InfoBlockEntryOf(UIElement* item)
{
    UIElement* part = item != nullptr ? item->IsA(InfoBlockSlotElement::kClassId) : nullptr;
    return dynamic_cast<InfoBlockSlotElement*>(part);
}

int CompareInfoBlockEntries(InfoBlockSlotElement* a, InfoBlockSlotElement* b)
{
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    std::int32_t orderA = 0, orderB = 0;
    const bool hasA = a->GetIntProperty(InfoBlockSlotElement::kSortOrder, orderA);
    const bool hasB = b->GetIntProperty(InfoBlockSlotElement::kSortOrder, orderB);
    // Compared rather than subtracted, as the difference of two 32-bit values can overflow. Orders
    // 3 and 7 give -1, and equal orders give 0 without a look at the names.
    if (hasA && hasB) return orderA < orderB ? -1 : orderA > orderB ? 1 : 0;
    if (hasA != hasB) return hasA ? -1 : 1;
    StringInfo nameA, nameB;
    RefWString textA, textB;
    const bool namedA = a->GetDisplayName(nameA) && nameA.GetText(textA, false);
    const bool namedB = b->GetDisplayName(nameB) && nameB.GetText(textB, false);
    if (namedA && namedB) {
        const int order = platform::WcsICmp(textA.CStr(), textB.CStr());
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (namedA != namedB) return namedA ? -1 : 1;
    return 0;
}

InfoBlockSlotElement* FindInfoBlockEntry(const UIElement_ListBox& list, DID id)
{
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
        if (InfoBlockSlotElement* entry = InfoBlockEntryOf(list.GetItem(i)); entry != nullptr && entry->GetRecordId() == id)
            return entry;
    return nullptr;
}

InfoBlockSlotElement* FindInfoBlockEntryInArray(std::span<InfoBlockSlotElement* const> entries, DID id)
{
    for (InfoBlockSlotElement* entry : entries) {
        if (entry == nullptr) break;
        if (entry->GetRecordId() == id) return entry;
    }
    return nullptr;
}

// Tests the item itself and not its info-block part, so an item without such a part can match too.
UIElement* FindListItemByOrder(const UIElement_ListBox& list, std::uint32_t value)
{
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i) {
        UIElement* item = list.GetItem(i);
        std::uint32_t order = 0;
        if (item != nullptr && item->GetEnumProperty(InfoBlockSlotElement::kSortOrder, order) && order == value) return item;
    }
    return nullptr;
}

// Overwrites the state each entry held. SetSelected chooses between the same two states, so
// whichever ran last decides what the entry shows.
void UpdateInfoBlockEntryStates(const UIElement_ListBox& list)
{
    InfoBlockServices& services = GetInfoBlockServices();
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
        if (InfoBlockSlotElement* entry = InfoBlockEntryOf(list.GetItem(i)))
            entry->SetState(services.IsRecordTaken(entry->GetRecordId()) ? InfoBlockSlotElement::kUnselectedState
                                                                         : InfoBlockSlotElement::kSelectedState);
}
