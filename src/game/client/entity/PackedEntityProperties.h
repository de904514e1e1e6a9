// Small counters the game keeps packed into one integer property of an entity: two 16-bit
// halves (high, low) or four bytes (byte 3 highest). Reads take an integer property only and
// answer false, outputs untouched, for a missing property or one of another type; writes
// store an integer value, each part cut to its width. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class WorldEntity;

constexpr std::uint32_t PackHalves(std::uint32_t high, std::uint32_t low) noexcept
{
    return (high << 16) | (low & 0xFFFFu);
}

constexpr std::uint32_t PackBytes(std::uint32_t byte3, std::uint32_t byte2, std::uint32_t byte1,
                                  std::uint32_t byte0) noexcept
{
    return (byte3 << 24) | ((byte2 << 16) & 0xFFFFFFu) | ((byte1 << 8) & 0xFFFFu) | (byte0 & 0xFFu);
}

bool ReadPackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t& high, std::uint32_t& low);
bool WritePackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t high, std::uint32_t low);
bool ReadPackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t& byte3, std::uint32_t& byte2,
                     std::uint32_t& byte1, std::uint32_t& byte0);
bool WritePackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t byte3, std::uint32_t byte2, std::uint32_t byte1,
                      std::uint32_t byte0);
