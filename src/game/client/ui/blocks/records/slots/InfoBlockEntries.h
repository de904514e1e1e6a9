// Routines over lists whose items hold info-block slots (the 0x1000004F part of each item): the
// sort order, lookups by record id and by order value, and the taken states of every entry.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/database/DataID.h"

class InfoBlockSlotElement;
class UIElement;
class UIElement_ListBox;

// The info-block part of a list item, null when it has none.
InfoBlockSlotElement* InfoBlockEntryOf(UIElement* item);
// Negative, 0 or positive. The same entry is 0 and a null entry sorts first; entries with an
// order value (integer 0x10002E32) sort by it and before those without; the rest by display
// name ignoring case, an entry without a name after one with it.
int CompareInfoBlockEntries(InfoBlockSlotElement* a, InfoBlockSlotElement* b);
// The first entry of the list whose record id is id; null when none.
InfoBlockSlotElement* FindInfoBlockEntry(const UIElement_ListBox& list, DID id);
// The same over an array of entries, which ends at its first null.
InfoBlockSlotElement* FindInfoBlockEntryInArray(std::span<InfoBlockSlotElement* const> entries, DID id);
// The first item whose enumerated order value is value.
UIElement* FindListItemByOrder(const UIElement_ListBox& list, std::uint32_t value);
// Each entry shows unavailable (18) when its record is taken, else normal (11).
void UpdateInfoBlockEntryStates(const UIElement_ListBox& list);
