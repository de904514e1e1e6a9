// Typed reads of entity and data-object properties, applying a list of values to an element, and
// the list-box scroll conveniences. No state; main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"

class UIElement;
class UIElement_ListBox;
class WorldEntity;

// True only for a 64-bit integer (type 19); out untouched otherwise.
bool InqEntityInt64Property(WorldEntity* entity, PropertyID id, std::int64_t& out);
// True only for a float (type 9); out untouched otherwise.
bool InqDBFloatProperty(DID object, PropertyID id, float& out);
// Each value of an array (type 12) set on the element in order; unreadable entries skipped.
void ApplyPropertyList(UIElement* element, const PropertyValue& list);
// An integer -> enumerated value table from a list (type 12) of collections, each holding the key
// as a signed integer and the value as an enumerated value; the others are skipped. False, the
// table untouched, when the value is no list; else whether the table, refilled, holds any entry.
bool ReadIntToEnumTable(const PropertyValue& list, PropertyID key, PropertyID value,
                        std::map<std::int32_t, std::uint32_t>& out);
// Scroll to the first or last item; nothing for an empty list.
void ScrollToFirstItem(UIElement_ListBox* list);
void ScrollToLastItem(UIElement_ListBox* list);
