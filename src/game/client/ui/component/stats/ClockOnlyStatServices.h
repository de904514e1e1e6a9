// The registry's game services before the stat scripts, the sub-key enumeration and the master
// data are reachable from the UI: the program clock only, so values notices name stay unresolved.
#pragma once

#include "game/client/ui/component/stats/StatValueRegistry.h"

class ClockOnlyStatServices final : public StatRegistryServices {
public:
    double Now() override;
    std::vector<std::uint32_t> ExcludedStats() override { return {}; }
    std::vector<std::uint32_t> SubKeys() override { return {}; }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t, std::uint32_t, bool) override { return std::nullopt; }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t) override { return std::nullopt; }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kNone; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float value) override;
    void SetUpdatesRequested(bool) override {}
};
