// LuaPropertyRegistrar: one native entity property of a script class becomes script accessors of
// its class table, as the registration's flags ask: always the getter (its name the getter
// format applied to the property's script name N: "Get%s", "Is%s", or a fixed name), "Has<N>"
// (Has), "Get<N>String" (GetString, only for a property whose definition is an enumeration of
// value type 8), the change event "<N>Changed" recorded in the class's ClassProperties entry
// under the id's signed decimal text (Changed), and "Set<N>" (Set). A class table without a
// state, or nil, registers nothing; no error is ever raised.
//
// RegisterClassProperties runs the rows of the property table (properties.tsv) for one class, in
// table order, while the class's table is filled. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/bindings/gameplay/properties/PropertyAccessorBindings.h"
#include "plugin/runtime/LuaValue.h"

enum PropertyRegistrationFlags : std::uint32_t {
    kPropertyHas = 1,
    kPropertyGetString = 2,
    kPropertyChanged = 4,
    kPropertySet = 8,
};

struct LuaPropertyRegistrar {
    template <PropertyValueKind Kind>
    static void Register(const LuaRef& classTable, const PropertyID& id, const RefString& name,
                         const typename PropertyKindValue<Kind>::Type& defaultValue, std::uint32_t flags,
                         const char* getterFormat);
};

// The rows of the property table for the class key, registered on table; their count.
std::uint32_t RegisterClassProperties(std::uint32_t classKey, const LuaRef& table);
