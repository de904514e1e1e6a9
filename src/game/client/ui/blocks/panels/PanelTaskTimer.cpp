/*
 * Keeps the state of one timed task and its countdown child in step with the game scripts.
 * StartTaskTimer compares keys, resets through ResetTaskTimer if they differ, then stores the new
 * task and tells the scripts.
 */
#include "game/client/ui/blocks/panels/PanelTaskTimer.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"

void ResetTaskTimer(UIElement& panel, PanelTaskTimer& timer)
{
    timer.taskId = PanelTaskTimer::kInvalidTask;
    timer.keyA = PanelTaskTimer::kInvalidKey;
    timer.keyB = PanelTaskTimer::kInvalidKey;
    timer.running = false;
    UIElement* child = panel.FindDescendant(PanelTaskTimer::kCountdownChild);
    UIElement* found = child != nullptr ? child->IsA(CountdownTextElement::kClassId) : nullptr;
    // The fields are already cleared here, so a missing countdown child skips only this step.
    if (auto* countdown = dynamic_cast<CountdownTextElement*>(found)) countdown->Reset();
}

void StartTaskTimer(UIElement& panel, PanelTaskTimer& timer, std::uint64_t taskId, std::int32_t keyA,
                    std::int32_t keyB)
{
    // Must come before the stores below: it needs the old keys, and the reset would wipe new ones.
    if (keyA != timer.keyA || keyB != timer.keyB) ResetTaskTimer(panel, timer);
    timer.taskId = taskId;
    timer.keyA = keyA;
    timer.keyB = keyB;
    timer.running = true;
    timer.cleared = false;
    timer.keyBFlag = InvokeScript_07A6_009B(keyB);
    // An invalid key b is never put to the scripts and gives the plain kind, 14.
    const bool accepted = keyB != PanelTaskTimer::kInvalidKey && InvokeScript_07A6_005D(keyB);
    timer.kind = accepted ? PanelTaskTimer::kAcceptedKind : PanelTaskTimer::kPlainKind;
    InvokeScript_0C0C_000D(timer.kind, timer.kindTarget);
    InvokeScript_07A6_001D(taskId, keyA, keyB);
}

bool IsTaskTimerRunning(const PanelTaskTimer& timer)
{
    return timer.running;
}
