// DIDSelectionTable: the database object (data type 19) that picks a DID for a pair of
// keys, with overrides chosen by two further keys, plus a weight and a flag per choice.
//
// Stored after the DID header: two words, then entries {key, name, choices {key, default
// DID, weight, flag, overrides A, overrides B}} with 32-bit counts. Every count is checked
// against the bytes left before anything is allocated, and reading stops at the first
// archive error.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

struct DIDOverride {
    std::uint32_t key = 0;
    DID did = InvalidDID;
};

struct DIDChoice {
    std::uint32_t key = 0;
    DID defaultDID = InvalidDID;
    float weight = 1.0f;
    bool flag = true;
    std::vector<DIDOverride> overridesA;
    std::vector<DIDOverride> overridesB;
};

struct DIDSelectionEntry {
    std::uint32_t key = 0;
    RefString name;
    std::vector<DIDChoice> choices;
};

class DIDSelectionTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 19;

    DIDSelectionTable() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DIDSelectionTable(); }
    static DBObject* Create() { return new DIDSelectionTable(); }

    // False (outputs untouched) when the entry or the choice is missing.
    bool Select(std::uint32_t entryKey, std::uint32_t choiceKey, std::uint32_t keyA, bool useB, std::uint32_t keyB,
                DID& outDID, bool& outFlag, float& outWeight) const;

    std::uint32_t wordA = 0;
    std::uint32_t wordB = 0;
    std::vector<DIDSelectionEntry> entries;
};
