// SkyDesc: the database object (data type 63) that decides, day by day of the game calendar,
// which kind of day it is and which sky data applies under each sky local name.
//
// Every random choice is seeded with the game-calendar day number (SeededRandom), so all
// clients sharing the calendar choose the same. Groups named by id are resolved after reading;
// a group that is missing stays empty (a day without a follow group draws at random, an entry
// without a day group does not answer) and the descriptor stays usable.
// Reading refuses counts beyond the bytes left and bool bytes other than 0 and 1; a stored
// version other than 1 is skipped without an error and leaves the descriptor as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

struct SkyWeightedChoice {
    struct Entry {
        std::uint32_t value = 0;
        float weight = 0.0f;
    };
    std::uint32_t id = 0;
    std::vector<Entry> entries;
    float totalWeight = 0.0f;

    void Serialize(Archive& archive);
    void ComputeTotal();
    // The drawn entry's value; false when the total weight is not above 0.
    bool Draw(std::uint32_t seed, std::uint32_t k1, std::uint32_t k2, std::uint32_t& out) const;
};
using SkyChoiceRef = std::shared_ptr<SkyWeightedChoice>;

struct SkyLocalEntry {
    std::uint32_t localNameId = 0;
    RefString localName;
    bool isReference = false;
    std::uint32_t dayGroupId = 0;
    SkyChoiceRef dayGroup;

    void Serialize(Archive& archive);
};

struct SkyDay {
    std::uint32_t id = 0;
    RefString name;
    float weight = 0.0f;
    std::vector<SkyLocalEntry> entries;
    bool isReference = false;
    std::uint32_t followGroupId = 0;
    SkyChoiceRef followGroup;

    void Serialize(Archive& archive);
};

class SkyDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 63;
    static constexpr std::uint32_t kVersion = 1;

    SkyDesc() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new SkyDesc(); }
    static DBObject* Create() { return new SkyDesc(); }

    void Clear();
    // Seeded with the current game day number.
    std::uint32_t PickNextDay(std::uint32_t currentDay) const;
    DID ResolveSky(std::uint32_t dayKind, std::uint32_t localNameId) const;
    // The same for a given day number.
    std::uint32_t PickNextDayOn(std::uint32_t dayNumber, std::uint32_t currentDay) const;
    DID ResolveSkyOn(std::uint32_t dayNumber, std::uint32_t dayKind, std::uint32_t localNameId) const;
    double FirstRangeAt(float x) const;
    double SecondRangeAt(float x) const;

    std::uint32_t version = kVersion;
    float totalDayWeight = 0.0f;
    double firstRangeAt1 = 5.0;
    double firstRangeAt0 = 5.0;
    double secondRangeAt1 = 30.0;
    double secondRangeAt0 = 30.0;
    DID dataId = InvalidDID;
    std::vector<SkyDay> days;
    std::vector<SkyLocalEntry> localDefault;
    std::vector<SkyChoiceRef> followGroups;
    std::vector<SkyChoiceRef> dayGroups;

protected:
    ~SkyDesc() override = default;

private:
    void ResolveReferences();
};

// (k2 · 1648573821 − seed · (seed · k1² · k2² · 735283457 + 1799118609) − k1 · 1248134875) >> 16,
// over 65536, in unsigned 32-bit arithmetic: the position-free hash the sky choices use.
float SeededRandom(std::uint32_t seed, std::uint32_t k1, std::uint32_t k2);
