// EnumValueIterator (script value type 2760): walks the names of an enumeration mapper, which it
// holds with a reference, counting its steps. The value at the position is also offered as a
// bit mask, for enumerations that number the bits of a bit field from 1.
#pragma once

#include <cstdint>

#include "engine/shared/emp/map/EnumMapper.h"

class Archive;

class EnumValueIterator {
public:
    EnumValueIterator() = default;
    EnumValueIterator(const EnumValueIterator& other);
    EnumValueIterator& operator=(const EnumValueIterator& other);
    virtual ~EnumValueIterator();

    // Loads the mapper the key names (DID map selector 7), releasing the previous one, and
    // starts at its first name; a key that names no mapper leaves the iterator at its end.
    bool Init(std::uint32_t key);
    bool IsAtEnd() const noexcept { return m_position == m_end; }
    bool HasMore() const noexcept { return !IsAtEnd(); }
    // Nothing at the end.
    void Next();
    // The enumeration value at the position; 0 at the end.
    std::uint32_t Value() const;
    // 1 << ((v − 1) & 31) for a non-zero v (so 33 gives the mask of 1); 0 for 0.
    static std::uint32_t ValueAsMask(std::uint32_t value) noexcept;

    // The mapper key and the steps taken (4 bytes each). Reading walks the mapper again to the
    // saved step, or to its end when it now has fewer values.
    void Serialize(Archive& archive);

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
