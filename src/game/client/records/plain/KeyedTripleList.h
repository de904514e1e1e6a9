// KeyedTripleList: entries {key A, key B, value} that notice classes and the world overlays
// pass around, kept in a Buffer.
//
// Saved form: a 32-bit count, then each entry as three 32-bit words (key A, key B, value). A
// count larger than the bytes left sets E_FAIL and leaves the list as it was; reading stops at
// the first archive error.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

class Archive;

struct KeyedTriple {
    std::uint32_t keyA = 0;
    std::uint32_t keyB = 0;
    std::uint32_t value = 0;
};

class KeyedTripleList {
public:
    // Grows to n (exactly when asked, else by the Buffer rule) or drops the entries past n;
    // false only when growing fails.
    bool Resize(std::uint32_t n, bool exact) { return m_entries.Resize(n, exact); }
    bool Append(std::uint32_t keyA, std::uint32_t keyB, std::uint32_t value);
    // False when an entry with both keys exists.
    bool AddUnique(std::uint32_t keyA, std::uint32_t keyB, std::uint32_t value);
    void Serialize(Archive& archive);

    std::uint32_t Count() const noexcept { return m_entries.Count(); }
    const KeyedTriple& operator[](std::uint32_t i) const noexcept { return m_entries[i]; }

private:
    Buffer<KeyedTriple> m_entries;
};
