/*
 * Converts input manager callbacks into movement events and passes them to the current
 * PlayerMovementInput, looked up afresh on each callback, so whatever arrives while none exists is
 * dropped.
 */
#include "engine/client/movement/PlayerMovementInputListener.h"

namespace {

constexpr float kNoValue = -2.0f;

} // namespace

MovementInputEvent MovementInputEventOf(const ActionEvent& event)
{
    MovementInputEvent out;
    out.kind = 3;
    out.actionId = event.action;
    out.value = event.value[0] == kNoValue ? 1.0f : event.value[0];
    out.scale = event.weight == kNoValue ? 1.0f : event.weight;
    out.pressed = event.active;
    out.time = event.time;
    out.code = event.action;
    // Comes after the value was chosen, so a release wins over the substitute: a carried value of
    // -2 gives 1.0 while active and 0.0 once inactive.
    if (!event.active) out.value = 0.0f;
    return out;
}

void PlayerMovementInputListener::OnAction(const ActionEvent& event)
{
    PlayerMovementInput* input = PlayerMovementInput::Get();
    if (input == nullptr) return;
    // Counts only actions that found an instance; those dropped above are left out.
    ++m_actions;
    const MovementInputEvent movement = MovementInputEventOf(event);
    input->OnInputCode(movement);
    // The manager reports the release of an action without a group to action listeners only;
    // without this the action's value would stay held.
    if (!event.active && event.groupCategory == 0 && event.groupId == 0) input->OnInputEvent(movement);
}

void PlayerMovementInputListener::OnGroupValue(const ActionEvent& event)
{
    if (PlayerMovementInput* input = PlayerMovementInput::Get()) input->OnInputEvent(MovementInputEventOf(event));
}

void PlayerMovementInputListener::OnModeChange(bool, std::uint32_t mode, std::uint32_t previous)
{
    if (PlayerMovementInput* input = PlayerMovementInput::Get()) input->OnInputFlagsChanged(previous, mode);
}
