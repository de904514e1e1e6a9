// EnumValueIterator (script value type 2760): walks the names of an enumeration mapper, which it
// holds with a reference, counting its steps. The value at the position is also offered as a
// bit mask, for enumerations that number the bits of a bit field from 1.
#pragma once

#include <cstdint>

#include "engine/shared/emp/map/EnumMapper.h"

class EnumValueIterator {
public:
    EnumValueIterator() = default;
    EnumValueIterator(const EnumValueIterator& other);
    EnumValueIterator& operator=(const EnumValueIterator& other);
    virtual ~EnumValueIterator();

    // Loads the mapper the key names (DID map selector 7), releasing the previous one, and
    // starts at its first name; a key that names no mapper leaves the iterator at its end.
    bool Load(std::uint32_t key);
    bool AtEnd() const noexcept { return m_position == m_end; }
    // Nothing at the end.
    void Advance();
    // The enumeration value at the position; 0 at the end.
    std::uint32_t Value() const;
    // 1 << (v − 1) for v from 1 to 32; 0 for any other value, whose shift would be undefined.
    static std::uint32_t BitMask(std::uint32_t value) noexcept;

    std::uint32_t Steps() const noexcept { return m_steps; }
    std::uint32_t MapperKey() const noexcept { return m_key; }

private:
    void Release();

    EnumMapper* m_mapper = nullptr;
    EnumMapper::NameIterator m_position;
    EnumMapper::NameIterator m_end;
    std::uint32_t m_key = 0;
    std::uint32_t m_steps = 0;
};
