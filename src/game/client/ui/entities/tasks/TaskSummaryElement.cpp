/*
 * Reduces an array of task bags to one summary and shows it on a bar and a text.
 * ComputeTaskSummary adds up the counts and picks the task whose times drive the bar, TaskProgress
 * turns those times into a fraction, and ShowSummary maps the resulting state to a status text and
 * a bar state. SelectBaseState only stores the base state, so it should run before the ShowSummary
 * call that is to use it.
 */
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"

#include <algorithm>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

float TaskProgress(std::int64_t current, std::int64_t start, std::int64_t end)
{
    const std::int64_t span = end - start;
    // Keeps the division below from a zero or negative span.
    if (span <= 0) return 1.0f;
    const std::int64_t elapsed = std::max<std::int64_t>(current - start, 0);
    // For start 100 and end 300, a current time of 150 gives 50 / 200 = 0.25, 350 is capped at
    // 1.0, and 50 was already raised to 0 above.
    return std::min(1.0f, static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(span)));
}

TaskSummary ComputeTaskSummary(const PropertyValue& tasks)
{
    TaskSummary summary;
    std::uint32_t count = 0;
    if (tasks.GetType() != PropertyType::Array || !tasks.GetArraySize(count) || count == 0) return summary;
    bool goalAbove = false;
    bool haveRunning = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        if (!tasks.GetArrayElement(i, bag)) continue;
        std::uint32_t done = 0, part1 = 0, part2 = 0, goal = 0;
        std::int64_t current = 0, start = 0, end = 0;
        ReadMemberUInt(bag, kTaskDone, done);
        ReadMemberUInt(bag, kTaskTargetPart1, part1);
        ReadMemberUInt(bag, kTaskTargetPart2, part2);
        ReadMemberUInt(bag, kTaskGoal, goal);
        ReadMemberInt64(bag, kTaskCurrent, current);
        ReadMemberInt64(bag, kTaskStart, start);
        ReadMemberInt64(bag, kTaskEnd, end);
        const std::uint32_t target = part1 + part2;
        // The totals include finished tasks, so they are added before the loop skips those.
        summary.totalDone += done;
        summary.totalTarget += target;
        if (target < goal) goalAbove = true;
        if (done >= target) continue;
        ++summary.unfinished;
        // The first unfinished task is taken whatever its end, because summary.end still holds its
        // default 0 and would win against any real time. On equal ends the earlier task stays.
        if (!haveRunning || end < summary.end) {
            haveRunning = true;
            summary.current = current;
            summary.start = start;
            summary.end = end;
        }
    }
    // One unfinished task outranks everything else; a goal above its target matters only once all
    // tasks are done.
    summary.state = summary.unfinished > 0 ? 1 : goalAbove ? 2 : 3;
    summary.fraction = summary.state == 1 ? TaskProgress(summary.current, summary.start, summary.end) : 1.0f;
    return summary;
}

void TaskSummaryElement::ShowSummary(bool showTotals, const PropertyValue& tasks)
{
    const TaskSummary summary = ComputeTaskSummary(tasks);
    // True only when there are tasks and none of them is unfinished; both an empty array and a
    // running task give false.
    m_busy = summary.state == 2 || summary.state == 3;
    StringInfo status;
    // The base state stays in use for no tasks and for running tasks shown with totals; the other
    // cases replace it.
    StateID barState = m_baseState;
    switch (summary.state) {
    case 1:
        if (showTotals) {
            status.SetTokenAndTable(0x05C1E160, kTexts);
            status.SetUIntVariable(0x08A78DE2, summary.totalDone);
            status.SetUIntVariable(0x016D8DF2, summary.totalTarget);
            const auto left = static_cast<std::uint32_t>(static_cast<std::uint64_t>(summary.end - summary.current));
            // The time left on the soonest-ending task is multiplied by the number of unfinished
            // ones: end 900, current 600 and two unfinished tasks give 600.
            status.SetUIntVariable(0x0D48A561, static_cast<std::uint32_t>(left * summary.unfinished));
        } else {
            status.SetTokenAndTable(0x03799614, kTexts);
            barState = 0x100003B7;
        }
        break;
    case 2:
        status.SetTokenAndTable(0x0317D5F0, kTexts);
        status.SetUIntVariable(0x08A78DE2, summary.totalDone);
        barState = 0x100003B4;
        break;
    case 3:
        status.SetTokenAndTable(0x0817AD20, kTexts);
        status.SetUIntVariable(0x08A78DE2, summary.totalDone);
        barState = 0x100003B5;
        break;
    default: status.SetLiteral(RefWString(), false); break;
    }
    if (UIElement* bar = FindChildByEnumProperty(*this, kBarId)) {
        bar->SetFloatProperty(kFraction, summary.fraction);
        SetElementTooltipText(bar, status);
        bar->SetState(barState);
    }
    if (UIElement_Text* text = AsText(FindChildByEnumProperty(*this, kTextId))) {
        StringInfo shown;
        shown.SetTokenAndTable(0x0249D8F4, kTexts);
        shown.SetUIntVariable(0x08A76A74, summary.totalDone);
        shown.SetUIntVariable(0x00005168, summary.totalTarget);
        text->SetTextContent(shown);
        SetElementTooltip(text, status);
    }
}

void TaskSummaryElement::SelectBaseState(std::uint32_t kind)
{
    const auto map = BuildValueMap(*this, kStateMap, kStateKey, kStateValue);
    const auto found = map.find(kind);
    // A kind without an entry in the layout's map falls back to state 0 and does not keep the
    // previous one.
    m_baseState = found != map.end() ? found->second : 0;
}
