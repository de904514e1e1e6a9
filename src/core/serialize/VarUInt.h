// WriteVarUInt: the 1-, 2- or 4-byte unsigned integer that string lengths, counts and many
// script records use.
//
//   0 .. 0x7F               1 byte:  value
//   0x80 .. 0x3FFF          2 bytes: 0x80 | value >> 8, value & 0xFF
//   0x4000 .. 0x3FFFFFFF    4 bytes: 0xC0 | value >> 24, (value >> 16) & 0xFF, low 16 bits LE
//
// One routine serves both directions (by the archive's direction). Writing picks the
// shortest form; a value of 0x40000000 or more does not fit the 4-byte form and records
// E_FAIL in the archive (nothing is written). Reading takes a missing byte as 0 (the archive
// has recorded the shortage).
#pragma once

#include <cstdint>

class Archive;

void WriteVarUInt(std::uint32_t& value, Archive& archive);

// The largest value the codec carries.
constexpr std::uint32_t kMaxVarUInt = 0x3FFFFFFF;
