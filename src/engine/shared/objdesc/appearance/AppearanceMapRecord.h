// AppearanceMapRecord: the appearance modifiers an object carries, by appearance table
// DataID: the key chosen in that table and the weight it applies with. Scripts hold one as a
// value; the data-id collection of an effect adds every table id it names.
//
// Stored form: the map in the prime-indexed form (index byte, entry count, then per entry the
// table DataID, the key and the weight as 32-bit words); counts are checked against the bytes
// left before anything is allocated, and a short or damaged form records E_FAIL.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"

class Archive;

struct AppearanceModifier {
    std::uint32_t key = 0;
    float weight = 0.0f;
    bool operator==(const AppearanceModifier&) const = default;
};

class AppearanceMapRecord {
public:
    using Map = HashTable<HashMapNode<std::uint32_t, AppearanceModifier>>;

    AppearanceMapRecord() = default;
    AppearanceMapRecord(const AppearanceMapRecord&) = default;
    AppearanceMapRecord& operator=(const AppearanceMapRecord&) = default;
    virtual ~AppearanceMapRecord() = default;

    std::uint32_t Count() const noexcept { return modifiers.Count(); }
    void Serialize(Archive& archive);

    Map modifiers{11};
};
