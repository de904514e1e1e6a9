// PlayerMovementInputListener: the movement input's listener on the input manager. Action
// events are its input codes, action-group values its input events and mode changes its flag
// changes; it hands them to the process-wide PlayerMovementInput while one exists.
#pragma once

#include <cstdint>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/movement/PlayerMovementInput.h"

class PlayerMovementInputListener final : public InputListener {
public:
    static constexpr std::uint32_t kKinds = kInputKindAction | kInputKindModeChange | kInputKindGroupValue;

    void OnAction(const ActionEvent& event) override;
    void OnGroupValue(const ActionEvent& event) override;
    void OnModeChange(bool active, std::uint32_t mode, std::uint32_t previous) override;

    std::uint64_t GetActionCount() const { return m_actions; }

private:
    std::uint64_t m_actions = 0;
};

// The movement input's view of an action event: kind 3, the value (1 when the event carries
// none) and the action table's weight as its scale (1 when unset).
MovementInputEvent MovementInputEventOf(const ActionEvent& event);
