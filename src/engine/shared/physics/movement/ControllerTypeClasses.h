// The controller type registry: which class makes a movement controller of a controller type.
//
// A controller type is the number a movement state names; the class id is what the
// ServiceRegistry's factory makes. Layers above the engine file their controller types at
// start-up; the first filing of a type stays. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object/Interface.h"

namespace ControllerTypeClasses {

// False when the type already has a class.
bool Register(std::uint32_t type, const CLSID& classId);
// False (out untouched) when the type has none.
bool Find(std::uint32_t type, CLSID& out);
// The object the type's class makes through the ServiceRegistry, asked for the interface; null
// when the type has no class, there is no registry, or the class makes no such object.
void* Create(std::uint32_t type, REFIID iid);
std::size_t Count();
void ResetForTesting();

} // namespace ControllerTypeClasses
