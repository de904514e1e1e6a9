// DataID: the name of one database object — its 32-bit DID and the number of its data type.
//
// The DID alone decides the type (each data type owns a fixed DID range, DataTypeRegistry);
// the type word is carried along so that code that already knows it does not look it up.
// Built from a DID with type 0, the type is taken from the installed registry (0 when none
// is installed or the DID lies in no range). InvalidDID (0) names no object and is never
// looked up.
#pragma once

#include <cstdint>

using DID = std::uint32_t;
inline constexpr DID InvalidDID = 0;

struct DataID {
    std::uint32_t dataType = 0;
    DID did = InvalidDID;

    constexpr DataID() noexcept = default;
    // A type of 0 with a valid DID is taken from the installed DataTypeRegistry.
    DataID(DID id, std::uint32_t type) noexcept;
    explicit DataID(DID id) noexcept : DataID(id, 0) {}

    // Both words as given, never asking the registry.
    static constexpr DataID Raw(DID id, std::uint32_t type) noexcept
    {
        DataID result;
        result.dataType = type;
        result.did = id;
        return result;
    }

    constexpr bool IsValid() const noexcept { return did != InvalidDID; }
    constexpr bool operator==(const DataID& other) const noexcept = default;
};
