// The items of a list property of an element (an array value of the layout), one by one; a
// missing or non-list property has none.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"

template <class Visit> void ForEachElementListItem(const UIElement& element, PropertyID list, Visit&& visit)
{
    PropertyValue items;
    std::uint32_t count = 0;
    if (!element.GetProperty(list, items) || !items.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        if (items.GetArrayElement(i, item)) visit(item);
    }
}
