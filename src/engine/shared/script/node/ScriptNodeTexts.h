// The one-line texts of the condition nodes and ports, and the property order some node
// kinds apply their properties in. The node kinds that own these settings build on the node
// base; their display texts and their ApplyProperties come from here, so an editor, a debug
// view and the error report name a node the same way.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyValidator;
class PropertyValue;

// The item-count property a condition on an array property compares instead.
inline constexpr PropertyID kPropertyItemCount = 1789;

// "[L] <property> = v1 OR v2 OR [name]" (with Inverse: " != " and " AND "); "[L] [Invalid
// Property]" for property 0.
RefString WhileConditionText(PropertyID property, bool inverse, const Buffer<PropertyValue>& values,
                             const Buffer<PropertyID>& names);
// "[P] " when persistent, then the script ids' names joined by " OR ", then "[name]"s;
// "[Please specify script IDs]" without script ids.
RefString WhenRunningText(bool persistent, const Buffer<std::uint32_t>& scripts, const Buffer<PropertyID>& names);
// The watched property's name with "[P] " and " [Synchronized]"; "[Invalid Property]" for
// property 0 or one without a name.
RefString PropertyConditionText(PropertyID property, bool persistent, bool synchronized);
// "<property> = <value>", "[Object]" for an instance id, "[Invalid Value]" for a value
// without a text; "[Invalid Property]" without a definition or property id.
RefString SetPropertyText(const PropertyValue& value);
// "ItemCount " for the item-count property, the operator (1 "<= ", 2 ">= ", 3 "!= ", 4 "< ",
// 5 "== ", 6 "> ", any other "?? "), then "[name]" or the value's text.
RefString ConditionPortText(const PropertyValue& value, PropertyID name, std::uint32_t comparison);

// Applies the property `first` (when the collection holds it), then every other property in
// the collection's order; false when any failed, all being tried.
bool ApplyPropertiesFirst(PropertyValidator& node, const PropertyCollection& values, PropertyID first);
