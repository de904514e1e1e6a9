// StepProgressSummary: what the game UI shows for a list of steps (an Array property of nested
// collections): the totals, how many steps are still short, and the step nearest its target.
// Built on the stack from the list and never kept.
#pragma once

#include <cstdint>

class PropertyValue;

class StepProgressSummary {
public:
    static constexpr std::uint32_t kStateNone = 0;
    static constexpr std::uint32_t kStateInProgress = 1;
    static constexpr std::uint32_t kStateCompleteWithOvershoot = 2;
    static constexpr std::uint32_t kStateComplete = 3;

    // A value that is not a readable array leaves every field 0.
    explicit StepProgressSummary(const PropertyValue& steps);

    // 1.0 unless in progress; then how far the chosen step is from its base towards its target.
    float GetFraction() const noexcept;

    std::int64_t current = 0;
    std::int64_t base = 0;
    std::int64_t target = 0;
    std::uint32_t count = 0;
    std::uint32_t incomplete = 0;
    std::uint32_t doneTotal = 0;
    std::uint32_t neededTotal = 0;
    std::uint32_t state = kStateNone;
};
