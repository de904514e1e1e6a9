// The one step every element class of this library takes when it declares the properties it
// accepts beside its base's: each id, bound to its master-table definition, joins the set.
#pragma once

#include <initializer_list>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

// False when an id has no definition in the master property table (the others still join).
inline bool DeclareElementProperties(PropertyCollection& out, std::initializer_list<PropertyID> ids)
{
    bool all = true;
    for (PropertyID id : ids) {
        PropertyValue value(id);
        all = value.IsBound() && out.Set(value) && all;
    }
    return all;
}
