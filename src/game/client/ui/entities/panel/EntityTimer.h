// The timer of a world entity as the entity windows show it: a text, a tooltip, a bar state and
// the bar's filled fraction, from the entity's times (0x10001D60 now, 0x10001D99 end,
// 0x100027AB paused at; compared unsigned), its flags and the scripts' base time for its usage.
// The entity panel and the entity timer element share it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

using StateID = std::uint32_t;

struct EntityTimerView {
    // A running timer whose end is not after its base keeps whatever it showed before.
    bool keepPrevious = false;
    StringInfo text, tooltip;
    StateID barState = 0;
    float fraction = 1.0f;
};

struct EntityTimerRules {
    // The paused branch tests the paused-at time as signed and above 0 (else: not 0).
    bool signedPause = false;
    // The bar state of a running timer.
    StateID runningState = 0;
};

inline constexpr StateID kTimerPausedState = 0x100001DC, kTimerStoppedState = 0x100001DB;

EntityTimerView ComputeEntityTimer(InstanceID entity, const EntityTimerRules& rules);
// The entity's 64-bit time property as an unsigned value; 0 when absent or not live.
std::uint64_t ReadEntityTime(InstanceID entity, std::uint32_t property);
