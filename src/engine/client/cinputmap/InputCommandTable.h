// InputCommandTable: the database object (data type 36) that tells the input layer and the UI
// how each input command behaves: its toggle type, the triple the input layer copies into its
// binding records, and a pair of words, all keyed by the 32-bit command id.
//
// Stored form: the object header, a header word, then the three maps. Archives whose section
// 'RSTL' is at version 2 or later hold the maps in the prime-indexed form (a bucket index
// above 22, a bucket count above 49,999 in a compact archive, or more entries than bytes left
// fail with E_FAIL, keeping what was read). Older archives hold them as counted lists, read
// only: a later duplicate key overwrites the earlier one, and writing that form fails.
#pragma once

#include <cstdint>

#include "core/container/HashBlockTable.h"
#include "engine/shared/database/DBObject.h"

struct InputCommandTriple {
    std::uint32_t groupCategory = 0;
    std::uint32_t groupId = 0;
    float weight = 0.0f;
};

struct InputCommandPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

class InputCommandTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 36;
    static constexpr std::uint32_t kMappedKey = 1;
    static constexpr std::uint32_t kMapSelector = 6;
    // The archive section whose version chooses the stored form of the maps.
    static constexpr std::uint32_t kSectionTag = 0x5253544C;
    static constexpr std::uint32_t kCurrentVersion = 2;

    // A table of thousands of commands is read whole: its nodes come in one block per map.
    using ToggleMap = HashBlockTable<HashMapNode<std::uint32_t, std::uint32_t>>;
    using TripleMap = HashBlockTable<HashMapNode<std::uint32_t, InputCommandTriple>>;
    using PairMap = HashBlockTable<HashMapNode<std::uint32_t, InputCommandPair>>;

    InputCommandTable() = default;

    void Serialize(Archive& archive) override;
    // Empties the maps; their bucket arrays stay.
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new InputCommandTable(); }

    // 0 when the command is absent.
    std::uint32_t GetToggleType(std::uint32_t command) const;
    // (group category, group id, weight); false and the outputs untouched when absent.
    bool GetCommandTriple(std::uint32_t command, std::uint32_t& groupCategory, std::uint32_t& groupId,
                          float& weight) const;
    bool GetCommandPair(std::uint32_t command, InputCommandPair& out) const;

    ToggleMap toggleTypes;
    TripleMap triples;
    PairMap pairs;
    std::uint32_t headerWord = 0;

private:
    void SerializeOldForm(Archive& archive);
};

// Files the data-type-36 object cache (the first registration wins).
bool RegisterInputCommandTableType();
