// What the controls of the plug-in API read of the input manager: the key states of Alt, Control
// and Shift and the pointer position. The process's input manager answers by default, and only
// once it is running; without it every key reads as up and the pointer as absent. Tests install
// a state of their own. Main thread only.
#pragma once

#include <cstdint>

class ControlInputState {
public:
    virtual ~ControlInputState() = default;
    // Whether an input manager runs: without one the key states are false and the pointer
    // position unknown.
    virtual bool Exists() const = 0;
    virtual bool IsAltDown() const = 0;
    virtual bool IsControlDown() const = 0;
    virtual bool IsShiftDown() const = 0;
    // The pointer in client-window pixels.
    virtual std::int32_t GetMouseX() const = 0;
    virtual std::int32_t GetMouseY() const = 0;
};

ControlInputState& GetControlInputState();
// Null restores the input manager's; answers the one installed before.
ControlInputState* SetControlInputState(ControlInputState* state);
// Whether the input manager's state (the default) is the one answering.
bool IsBuiltInControlInputState();
