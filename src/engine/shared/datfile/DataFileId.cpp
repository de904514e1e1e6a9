/*
 * Converts older data file ids to the scope, set number and index form, and finds the row of a
 * fixed kind table that a converted id matches.
 */
#include "engine/shared/datfile/DataFileId.h"

DataFileId DataFileId::Canonical(std::uint32_t low, std::uint32_t high)
{
    if (high > 0xFFFF) return {low, high};
    const std::uint32_t kind = high & 0xFFFF;
    // Kinds 1 and 4 take the set number from the low byte: low 3, high 1 becomes {0, 0x01030000},
    // the "general" row.
    if (kind == 1 || kind == 4) return {0, ((high << 8) | (low & 0xFF)) << 16};
    return {low & 0xFFFF, (((high << 8) & 0xFFFFFF) | ((low >> 16) & 0xFF)) << 16};
}

const DataFileKind DataFileKindTable[kDataFileKindCount] = {
    {3, 1, "general", 1024, 0x3},     {3, 3, "local", 256, 0x3},       {3, 2, "cell", 256, 0x43},
    {10, 2, "map", 256, 0x3},         {8, 1, "highres", 40960, 0xC9},  {1, 1, "gamelogic", 256, 0x83},
    {4, 1, "anim", 24000, 0xC3},      {2, 1, "mesh", 17408, 0xC1},     {7, 1, "sound", 17408, 0x1},
    {9, 1, "surface", 4096, 0x41},    {13, 2, "kynpath", 4096, 0x42},
};

std::int32_t FindDataFileKind(const DataFileId& id)
{
    for (std::uint32_t row = 0; row < kDataFileKindCount; ++row)
        if (DataFileKindTable[row].setNumber == id.SetNumber() && DataFileKindTable[row].scope == id.Scope())
            return static_cast<std::int32_t>(row);
    return -1;
}
