/*
 * Turns an element's address into its index to remove it from a pool, and reads an axis flag with
 * a range check.
 */
#include "engine/client/render/mesh/MeshContainers.h"

#include <cstring>

void ElementPool::Remove(const void* element)
{
    if (element == nullptr || data == nullptr || elementSize == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(element);
    if (bytes < data) return;
    const std::uintptr_t offset = static_cast<std::uintptr_t>(bytes - data);
    if (offset % elementSize != 0) return;
    const std::uintptr_t index = offset / elementSize;
    if (index >= count) return;
    --count;
    // The lowered count is now the last element's index: removing 1 of 4 copies element 3 over it.
    if (index != count) std::memcpy(data + index * elementSize, data + std::size_t{count} * elementSize, elementSize);
}

std::uint8_t GetAxisFlag(const std::array<std::uint8_t, 3>& flags, std::uint32_t axis)
{
    return axis <= 2 ? flags[axis] : 0;
}
