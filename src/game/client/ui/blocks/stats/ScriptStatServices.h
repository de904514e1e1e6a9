// The registry's game services in the program: the stat package's scripts (a stat's formula, the
// property of a stat's number, the stat a property holds), the sub-key enumeration, the master
// data's excluded stats, combine cap and the owner's preference, and the program clock. A batch in
// progress is worked off by whoever asks HasUpdatesRequested each frame (the game UI's root).
#pragma once

#include "game/client/ui/blocks/stats/StatValueRegistry.h"

class ScriptStatServices final : public StatRegistryServices {
public:
    static constexpr std::uint32_t kMasterDataKey = 0x100000F6, kMasterDataSelector = 10;
    static constexpr std::uint32_t kExcluded = 0x100037CC, kCombineCap = 0x1000311C, kPrefersLarger = 0x100037AB;
    static constexpr std::uint32_t kSubKeyEnumeration = 0x100000BD;

    double Now() override;
    std::vector<std::uint32_t> ExcludedStats() override;
    std::vector<std::uint32_t> SubKeys() override;
    StatFormula FormulaFor(std::uint32_t stat) override;
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t subKey, bool kind0) override;
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t propertyId) override;
    std::uint32_t PropertyValueType(std::uint32_t propertyId) override;
    float CombineCap() override;
    bool OwnerPrefersLarger(std::uint32_t owner) override;
    std::string LongNumberText(float value) override;
    void SetUpdatesRequested(bool requested) override { m_updates = requested; }
    bool HasUpdatesRequested() const { return m_updates; }

private:
    bool m_updates = false;
};
