// TaskSummaryElement (0x10000233): a progress bar and a text that sum up all tasks of an entity
// (timed jobs with a done count, a target, a goal and start, end and current times). The state it
// shows while tasks run is chosen per kind from its layout's map. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"

// The summary of an array of task bags. The running task is the unfinished one (done below its
// target) that ends soonest; state 0 idle (no tasks), 1 running (a task unfinished), 2 complete
// with a goal above the target somewhere, 3 complete. The fraction is the running task's
// elapsed part, 1.0 in every other state.
struct TaskSummary {
    std::int64_t current = 0, start = 0, end = 0;
    std::uint32_t unfinished = 0;
    std::uint32_t totalDone = 0, totalTarget = 0;
    std::uint32_t state = 0;
    float fraction = 1.0f;
};
// Task bag members (an absent member counts as 0).
enum : PropertyID {
    kTaskId = 0x10006111,
    kTaskDone = 0x100027B7,
    kTaskTargetPart1 = 0x100060F4,
    kTaskTargetPart2 = 0x100060F5,
    kTaskGoal = 0x100060F6,
    kTaskCurrent = 0x100027B6,
    kTaskStart = 0x100061DC,
    kTaskEnd = 0x100061DD,
    kTaskLock = 0x1000279B,
    kTaskExtraText = 0x100062A4,
};
TaskSummary ComputeTaskSummary(const PropertyValue& tasks);
// elapsed / span of a task's times: 0 before its start, 1.0 for a span of 0 or less.
float TaskProgress(std::int64_t current, std::int64_t start, std::int64_t end);

// An entity slot shows it while the slot is occupied: the slot index picks the base state the way
// a kind does, and each update shows the tasks.
class TaskSummaryElement : public UIElement_Type14, public EntitySlotStateView {
public:
    static constexpr std::uint32_t kClassId = 0x10000233;
    static constexpr PropertyID kBarId = 0x100062C6, kTextId = 0x100062C5;
    static constexpr PropertyID kStateMap = 0x100029DC, kStateKey = 0x100029DA, kStateValue = 0x100029DB;
    static constexpr PropertyID kFraction = 755;
    static constexpr std::uint32_t kTexts = 0x10000074;

    using UIElement_Type14::UIElement_Type14;

    void ShowSummary(bool showTotals, const PropertyValue& tasks);
    void SelectBaseState(std::uint32_t kind);
    void Update(bool showTotals, const PropertyValue& tasks) override { ShowSummary(showTotals, tasks); }
    void SetSlotIndex(std::int32_t slot) override { SelectBaseState(static_cast<std::uint32_t>(slot)); }
    StateID GetBaseState() const { return m_baseState; }
    bool IsBusy() const { return m_busy; }

private:
    StateID m_baseState = 0;
    bool m_busy = false;
};
