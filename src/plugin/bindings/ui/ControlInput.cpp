/*
 * Answers questions about modifier keys and pointer from one replaceable source: an installed
 * state if there is one, else the built-in one, which asks the input manager afresh at each call.
 */
#include "plugin/bindings/ui/ControlInput.h"

#include "engine/client/cinputmap/CInputManager.h"

namespace {

class InputManagerState final : public ControlInputState {
public:
    bool Exists() const override { return CInputManager::Get().IsInitialized(); }
    // Existence is asked first, so a manager that is not initialized is never asked for a key.
    bool IsAltDown() const override { return Exists() && CInputManager::Get().IsLeftAltDown(); }
    bool IsControlDown() const override { return Exists() && CInputManager::Get().IsLeftControlDown(); }
    bool IsShiftDown() const override { return Exists() && CInputManager::Get().IsLeftShiftDown(); }
    std::int32_t GetMouseX() const override { return Exists() ? CInputManager::Get().GetCursorX() : 0; }
    std::int32_t GetMouseY() const override { return Exists() ? CInputManager::Get().GetCursorY() : 0; }
};

InputManagerState g_default;
// Not owned: whoever installs a state must keep it alive until another, or null, takes its place.
ControlInputState* g_installed = nullptr;

} // namespace

ControlInputState& GetControlInputState()
{
    return g_installed != nullptr ? *g_installed : g_default;
}

bool IsBuiltInControlInputState()
{
    return g_installed == nullptr;
}

ControlInputState* SetControlInputState(ControlInputState* state)
{
    ControlInputState* previous = g_installed;
    g_installed = state;
    return previous;
}
