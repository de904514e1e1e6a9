// The native behind the generic "Set%s" property methods of entity-bound script classes: a
// number set on the bound entity through the setter its property's type takes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

// Enumeration (and property-name) and 32-bit bitfield properties take the number; any other
// type, a null entity or a property the master table does not know sets nothing (false).
bool SetEntityPropertyNumber(WorldEntity* entity, PropertyID id, std::uint32_t number);
