/*
 * Walks an array of steps once in the constructor, adding up what is done and needed and picking
 * the step with the least left to go. The totals then decide the state, and only the in-progress
 * state makes GetFraction use the chosen step's current, base and target.
 */
#include "game/client/records/plain/StepProgressSummary.h"

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr PropertyID kDone = 0x100027B7;
constexpr PropertyID kNeededA = 0x100060F4;
constexpr PropertyID kNeededB = 0x100060F5;
constexpr PropertyID kOvershootMark = 0x100060F6;
constexpr PropertyID kCurrent = 0x100027B6;
constexpr PropertyID kBase = 0x100061DC;
constexpr PropertyID kTarget = 0x100061DD;

std::int32_t IntOr0(const PropertyCollection& step, PropertyID id)
{
    std::int32_t value = 0;
    return step.GetInt(id, value) ? value : 0;
}

std::int64_t Int64Or0(const PropertyCollection& step, PropertyID id)
{
    std::int64_t value = 0;
    return step.GetType19Value(id, value) ? value : 0;
}

} // namespace

StepProgressSummary::StepProgressSummary(const PropertyValue& steps)
{
    if (steps.GetType() != PropertyType::Array || !steps.GetArraySize(count)) {
        count = 0;
        return;
    }
    bool overshoot = false;
    std::uint32_t smallestLeft = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read or holds no collection is passed over but still included
        // in count.
        if (!steps.GetArrayElement(i, element)) continue;
        const PropertyCollection* step = element.GetSubCollection();
        if (step == nullptr) continue;

        const auto done = static_cast<std::uint32_t>(IntOr0(*step, kDone));
        doneTotal += done;
        const auto needed =
            static_cast<std::uint32_t>(IntOr0(*step, kNeededA)) + static_cast<std::uint32_t>(IntOr0(*step, kNeededB));
        neededTotal += needed;
        if (done < needed) ++incomplete;

        std::int32_t mark = 0;
        if (!overshoot && step->GetInt(kOvershootMark, mark) && static_cast<std::uint32_t>(mark) > needed)
            overshoot = true;

        const std::int64_t stepCurrent = Int64Or0(*step, kCurrent);
        const std::int64_t stepTarget = Int64Or0(*step, kTarget);
        // Only the low 32 bits are compared. A step at its target gives 0 and is ignored; one past
        // it wraps to a large number, as 10 - 12 gives 0xFFFFFFFE, and so loses to a step with a
        // little left. The strict test keeps the first of equals.
        const std::uint32_t left = static_cast<std::uint32_t>(stepTarget) - static_cast<std::uint32_t>(stepCurrent);
        if (left != 0 && left < smallestLeft) {
            smallestLeft = left;
            current = stepCurrent;
            target = stepTarget;
            base = Int64Or0(*step, kBase);
        }
    }
    // An empty array has both totals 0 and ends as complete. When no step was chosen, target and
    // base are both still 0, so unequal totals leave the state at kStateNone.
    if (doneTotal == neededTotal) {
        state = overshoot ? kStateCompleteWithOvershoot : kStateComplete;
    } else if (static_cast<std::uint64_t>(target) > static_cast<std::uint64_t>(base)) {
        state = kStateInProgress;
    }
}

float StepProgressSummary::GetFraction() const noexcept
{
    if (state != kStateInProgress) return 1.0f;
    // Differences taken with wrap-around, then read as signed; target > base as unsigned numbers,
    // so the span is never 0.
    const auto done = static_cast<std::int64_t>(static_cast<std::uint64_t>(current) - static_cast<std::uint64_t>(base));
    const auto span = static_cast<std::int64_t>(static_cast<std::uint64_t>(target) - static_cast<std::uint64_t>(base));
    // With base 100, target 300 and current 150 this is 50 / 200 = 0.25; the result is not
    // clamped.
    return static_cast<float>(static_cast<double>(done) / static_cast<double>(span));
}
