// The countdown of a timed task panel: the panel keeps the task it times and the two keys the
// task was started with; its countdown child (0x1000375C) is reset whenever another task or
// other keys are started, never when the same keys are started again. The game scripts decide
// the panel's kind (15 for a key b they accept, else 14) and start the task. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

struct PanelTaskTimer {
    static constexpr std::uint32_t kCountdownChild = 0x1000375C;
    static constexpr std::int32_t kInvalidKey = 0;
    static constexpr std::uint64_t kInvalidTask = 0;
    static constexpr std::int32_t kPlainKind = 14, kAcceptedKind = 15;

    std::uint64_t taskId = kInvalidTask;
    std::int32_t keyA = kInvalidKey;
    std::int32_t keyB = kInvalidKey;
    bool running = false;
    bool cleared = false;
    // What the scripts said of key b when the task started.
    bool keyBFlag = false;
    std::int32_t kind = 0;
    // Where the scripts take the panel's kind.
    std::int32_t kindTarget = 0;
};

// Clears the task and its keys and stops and re-arms the countdown child.
void ResetTaskTimer(UIElement& panel, PanelTaskTimer& timer);
// Resets first only when a key differs from the stored one, then stores and starts the task.
void StartTaskTimer(UIElement& panel, PanelTaskTimer& timer, std::uint64_t taskId, std::int32_t keyA,
                    std::int32_t keyB);
// Whether a task is being timed: set by StartTaskTimer, cleared by ResetTaskTimer.
bool IsTaskTimerRunning(const PanelTaskTimer& timer);
