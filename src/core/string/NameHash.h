// The program's one family of string hashes: names to 32-bit ids (string-table tokens,
// service-engine names, option names) and the hash of string-keyed tables.
//
// ELF-style: h = (h << 4) + c, top nibble folded back, so every result is below 2^28.
// The value -1 is reserved as "not computed" in string headers and is returned as -2.
// 8-bit characters count as signed (0xE9 adds -23). The case-insensitive forms fold
// UTF-16 units through a fixed table, never the process locale, so ids are the same on
// every machine.
#pragma once

#include <cstdint>

std::uint32_t NameHash(const char* text);
// NameHash of text; 0 for a null pointer.
std::uint32_t NameHashOrZero(const char* text);
std::uint32_t NameHashNoCaseW(const char16_t* text);
// The case-insensitive hash of exactly count units (no terminator needed), as a bucket index.
std::uint32_t NameHashNoCaseCounted(const char16_t* text, std::uint32_t count, std::uint32_t bucketCount);
// True when the first count units of a and b are equal after lower-casing.
bool EqualsNoCaseCounted(const char16_t* a, const char16_t* b, std::uint32_t count);
