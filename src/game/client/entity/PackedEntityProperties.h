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

// A count and its limit in the two halves of one word (count high). The count moves one step
// at a time inside 0..limit; a step that would leave it is refused and changes nothing.
class PackedCounter16 {
public:
    constexpr explicit PackedCounter16(std::uint32_t word = 0) noexcept : m_word(word) {}
    constexpr std::uint32_t Word() const noexcept { return m_word; }
    constexpr std::uint32_t Count() const noexcept { return m_word >> 16; }
    constexpr std::uint32_t Limit() const noexcept { return m_word & 0xFFFFu; }
    constexpr bool Increment() noexcept
    {
        if (Count() == Limit()) return false;
        m_word = PackHalves(Count() + 1, Limit());
        return true;
    }
    constexpr bool Decrement() noexcept
    {
        if (Count() == 0) return false;
        m_word = PackHalves(Count() - 1, Limit());
        return true;
    }
    constexpr void ResetCount() noexcept { m_word = PackHalves(0, Limit()); }
    constexpr void SetLimit(std::uint32_t limit) noexcept { m_word = PackHalves(Count(), limit); }

private:
    std::uint32_t m_word;
};

// Four bytes of one word: changes (highest), extra, count, limit (lowest). The count moves as
// PackedCounter16's does; a bumped step also counts one change, wrapping at 8 bits.
class PackedBytes8 {
public:
    constexpr explicit PackedBytes8(std::uint32_t word = 0) noexcept : m_word(word) {}
    constexpr std::uint32_t Word() const noexcept { return m_word; }
    constexpr std::uint32_t Changes() const noexcept { return m_word >> 24; }
    constexpr std::uint32_t Extra() const noexcept { return (m_word >> 16) & 0xFFu; }
    constexpr std::uint32_t Count() const noexcept { return (m_word >> 8) & 0xFFu; }
    constexpr std::uint32_t Limit() const noexcept { return m_word & 0xFFu; }
    constexpr bool Increment(bool bump) noexcept
    {
        if (Count() == Limit()) return false;
        Store(Changes() + (bump ? 1 : 0), Extra(), Count() + 1, Limit());
        return true;
    }
    constexpr bool Decrement(bool bump) noexcept
    {
        if (Count() == 0) return false;
        Store(Changes() + (bump ? 1 : 0), Extra(), Count() - 1, Limit());
        return true;
    }
    constexpr void SetLimit(std::uint32_t limit) noexcept { Store(Changes(), Extra(), Count(), limit); }
    constexpr void SetExtra(std::uint32_t extra) noexcept { Store(Changes(), extra, Count(), Limit()); }
    constexpr void ClearCount() noexcept { Store(0, Extra(), 0, Limit()); }

private:
    constexpr void Store(std::uint32_t changes, std::uint32_t extra, std::uint32_t count, std::uint32_t limit) noexcept
    {
        m_word = PackBytes(changes & 0xFFu, extra & 0xFFu, count & 0xFFu, limit);
    }
    std::uint32_t m_word;
};

bool ReadPackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t& high, std::uint32_t& low);
bool WritePackedHalves(WorldEntity* entity, PropertyID id, std::uint32_t high, std::uint32_t low);
bool ReadPackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t& byte3, std::uint32_t& byte2,
                     std::uint32_t& byte1, std::uint32_t& byte0);
bool WritePackedBytes(WorldEntity* entity, PropertyID id, std::uint32_t byte3, std::uint32_t byte2, std::uint32_t byte1,
                      std::uint32_t byte0);
