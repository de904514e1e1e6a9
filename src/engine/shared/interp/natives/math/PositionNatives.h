// The natives of world positions and their parts: positions (class 160), locations (161),
// locations with an offset (162), the free position functions (163, 164's map coordinates,
// parsing and text form) and the region size query (2811).
//
// Receivers and handle arguments are resolved by value type; a location receiver may be any
// of the three location types (a position, a bare location or a location with an offset) and
// is used through its location part. Results that are geometry values are new objects.
// Position texts typed by players reach the position parser only; its message comes back as
// text, never as a failed call.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

class CellLocation;

namespace interp_natives {

std::span<const NativeRow> PositionNativeRows();

// The location part of the object named in slot when it is a position, a location or a
// location with an offset; null otherwise.
CellLocation* ResolveLocationArg(InterpCallContext* context, std::uint32_t slot) noexcept;

} // namespace interp_natives
