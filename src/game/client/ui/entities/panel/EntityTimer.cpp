/*
 * Works out what an entity's timer should display: text, tooltip, bar state and filled fraction.
 * ComputeEntityTimer reads the times through ReadEntityTime and tests the cases in a fixed order:
 * paused, ended, not ready, then running or not. It stores nothing itself and returns a fresh view
 * on each call.
 */
#include "game/client/ui/entities/panel/EntityTimer.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kTimerTexts = 0x10000074;
constexpr PropertyID kTimeNow = 0x10001D60, kTimeEnd = 0x10001D99, kTimePaused = 0x100027AB, kPaused = 0x10001F6C,
                     kRunning = 0x100027CE, kNeedsReady = 0x100026E1, kUsage = 0x10001D5F;
constexpr std::uint32_t kTimerVarValue = 0x08A76A74, kTimerVarLimit = 0x00005168;

void Tokens(EntityTimerView& view, std::uint32_t text, std::uint32_t tooltip)
{
    view.text.SetTokenAndTable(text, kTimerTexts);
    view.tooltip.SetTokenAndTable(tooltip, kTimerTexts);
}

} // namespace

std::uint64_t ReadEntityTime(InstanceID id, std::uint32_t property)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    PropertyValue value;
    std::int64_t time = 0;
    // A missing entity, property or 64-bit value reads as 0, which callers cannot tell from a
    // stored 0.
    if (entity == nullptr || !EntityProperties::Inq(entity, property, value) || !value.GetInt64(time)) return 0;
    return static_cast<std::uint64_t>(time);
}

EntityTimerView ComputeEntityTimer(InstanceID id, const EntityTimerRules& rules)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    const std::uint64_t base = scripts.TimerBase(id, ReadEntityInt(entity, kUsage, 0));
    const std::uint64_t now = ReadEntityTime(id, kTimeNow), end = ReadEntityTime(id, kTimeEnd),
                        pausedAt = ReadEntityTime(id, kTimePaused);
    EntityTimerView view;
    view.barState = kTimerStoppedState;
    if (ReadEntityBool(entity, kPaused, false)) {
        // The time was cast to unsigned, so a stored -1 is a huge nonzero number. With signedPause
        // it counts as no time and the text without a value is used; otherwise it is shown as a
        // time.
        const bool atTime = rules.signedPause ? static_cast<std::int64_t>(pausedAt) > 0 : pausedAt != 0;
        if (atTime) {
            Tokens(view, 0x0185B5F0, 0x01EA7290);
            view.text.SetUIntVariable(kTimerVarValue, pausedAt);
            view.tooltip.SetUIntVariable(kTimerVarValue, pausedAt);
        } else {
            Tokens(view, 0x006B5C95, 0x0A972A95);
        }
        view.barState = kTimerPausedState;
    } else if (now >= end) {
        Tokens(view, 0x08FC8A58, 0x0F9C2598);
    } else if (!ReadEntityBool(entity, kNeedsReady, false) || (entity != nullptr && scripts.EntityReady(entity))) {
        if (ReadEntityBool(entity, kRunning, true)) {
            // An empty or reversed span would break the division below, so the caller is told to
            // keep what it showed before.
            if (end <= base) {
                view.keepPrevious = true;
                return view;
            }
            Tokens(view, 0x0249D8F4, 0x0E261F90);
            for (StringInfo* info : {&view.text, &view.tooltip}) {
                info->SetUIntVariable(kTimerVarValue, now);
                info->SetUIntVariable(kTimerVarLimit, end);
            }
            view.barState = rules.runningState;
            // With base 100, end 300 and now 150 the bar is 50 / 200 = 0.25 full.
            view.fraction =
                std::min(1.0f, static_cast<float>(static_cast<double>(now - base) / static_cast<double>(end - base)));
        } else {
            Tokens(view, 0x057F8844, 0x03799614);
        }
    } else {
        // Same text as the not-running case above; only the tooltip tells them apart.
        Tokens(view, 0x057F8844, 0x0C97D750);
    }
    return view;
}
