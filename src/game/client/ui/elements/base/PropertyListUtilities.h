// Typed reads of entity and data-object properties, applying a list of values to an element, and
// the list-box scroll conveniences. No state; main thread only.
#pragma once

#include <cstdint>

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
// Scroll to the first or last item; nothing for an empty list.
void ScrollToFirstItem(UIElement_ListBox* list);
void ScrollToLastItem(UIElement_ListBox* list);
