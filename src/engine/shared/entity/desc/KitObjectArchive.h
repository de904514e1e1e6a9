// The form in which kit objects (skeletons, reference frames, animations) travel inside
// database objects: a 32-bit byte count, then the kit's own bytes. A count beyond the bytes
// left records E_FAIL before anything is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"

inline void SerializeKitObject(Archive& archive, std::vector<std::uint8_t>& bytes)
{
    SerializeSizedBytes(archive, bytes);
}
