/*
 * Moves packed counters between an entity's signed integer property and unsigned parts. The public
 * functions only split or join the word; both layouts share ReadPacked and WritePacked, which do
 * the type checks and the signed conversion. A write replaces the whole word, so a caller changing
 * one part reads the others first and passes them back.
 */
#include "game/client/entity/PackedEntityProperties.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

bool ReadPacked(WorldEntity* entity, PropertyID id, std::uint32_t& word)
{
    PropertyValue value;
    std::int32_t number = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || value.GetType() != PropertyType::Int ||
        !value.GetInt(number))
        return false;
    // Unsigned from here on, so the callers' right shifts bring in zeros: a stored -65535 becomes
    // 0xFFFF0001, with halves 0xFFFF and 1.
    word = static_cast<std::uint32_t>(number);
    return true;
}

bool WritePacked(WorldEntity* entity, PropertyID id, std::uint32_t word)
{
    if (entity == nullptr) return false;
    PropertyValue value;
    // When either step fails, the entity's property is not written.
    if (!value.InitForProperty(id) || !value.SetInt(static_cast<std::int32_t>(word))) return false;
    return EntityProperties::Set(entity, value, 0);
}

} // namespace

bool ReadPackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t& high, std::uint32_t& low)
{
    std::uint32_t word = 0;
    if (!ReadPacked(entity, id, word)) return false;
    high = word >> 16;
    low = word & 0xFFFFu;
    return true;
}

bool WritePackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t high, std::uint32_t low)
{
    return WritePacked(entity, id, PackHalves(high, low));
}

bool ReadPackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t& byte3, std::uint32_t& byte2,
                     std::uint32_t& byte1, std::uint32_t& byte0)
{
    std::uint32_t word = 0;
    if (!ReadPacked(entity, id, word)) return false;
    // The word 0x01020304 gives 1, 2, 3 and 4, from byte3 down to byte0.
    byte3 = word >> 24;
    byte2 = (word >> 16) & 0xFFu;
    byte1 = (word >> 8) & 0xFFu;
    byte0 = word & 0xFFu;
    return true;
}

bool WritePackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t byte3, std::uint32_t byte2, std::uint32_t byte1,
                      std::uint32_t byte0)
{
    return WritePacked(entity, id, PackBytes(byte3, byte2, byte1, byte0));
}
