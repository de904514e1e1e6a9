// The natives of the small geometry records: vectors (class 211, and the four-float record of
// class 181), quaternions (173), rays (177), spheres (191), the shared first/second-word
// accessors of several small real-valued records, and the position and motion vector of a
// world entity (153).
//
// Every receiver and handle argument is resolved by value type; a call that names nothing
// usable returns status 3 with the frame untouched. Results that are geometry values are new
// objects; only the natives that say so change their receiver.
#pragma once

#include <span>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

class Position;
struct Vec3;

namespace interp_natives {

std::span<const NativeRow> VectorNativeRows();

// What the entity natives need of the world entity a script handle names (the script object
// of its game component): a copy of its position and of its physics vector; false when the
// handle names no entity. The entity layer installs it; until then no handle names one.
using ScriptEntityGeometryReader = bool (*)(ScriptHandle entity, Position& position, Vec3& physicsVector);
void SetScriptEntityGeometryReader(ScriptEntityGeometryReader reader);
ScriptEntityGeometryReader GetScriptEntityGeometryReader();

} // namespace interp_natives
