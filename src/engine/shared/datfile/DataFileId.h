// DataFileId: the 64-bit identity of a client data file, and the table of the 11 kinds of
// data file that the client knows.
//
// The high word is (scope << 24) | (set number << 16) | resource-set index; the low word
// carries the region or language (0 for global files). Ids in the older form (high word at
// most 0xFFFF) are converted to this one by Canonical before use.
#pragma once

#include <cstdint>

struct DataFileId {
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    friend bool operator==(const DataFileId&, const DataFileId&) = default;
    bool IsEmpty() const { return low == 0 && high == 0; }
    std::uint32_t Scope() const { return high >> 24; }
    std::uint32_t SetNumber() const { return (high >> 16) & 0xFF; }
    std::uint32_t ResourceSetIndex() const { return high & 0xFFFF; }
    // The id in the present form (older ids converted).
    static DataFileId Canonical(std::uint32_t low, std::uint32_t high);
    static DataFileId Make(std::uint32_t scope, std::uint32_t setNumber, std::uint32_t index, std::uint32_t low)
    {
        return {low, (scope << 24) | ((setNumber & 0xFF) << 16) | (index & 0xFFFF)};
    }
};

struct DataFileKind {
    std::uint32_t setNumber;
    std::uint32_t scope;
    const char* name;
    std::uint32_t blockSize;
    std::uint32_t flags;
};

constexpr std::uint32_t kDataFileKindCount = 11;
extern const DataFileKind DataFileKindTable[kDataFileKindCount];

// The first row whose set number and scope match the id's; -1 when none does.
std::int32_t FindDataFileKind(const DataFileId& id);
