/*
 * Answers an action key label's questions from the process's input manager. Callers reach the
 * source through GetActionKeySource, which yields the built-in object until SetActionKeySource
 * installs another.
 */
#include "game/client/ui/blocks/keys/ActionKeySource.h"

#include "engine/client/cinputmap/CInputManager.h"

namespace {

ActionKeySource g_defaultSource;
ActionKeySource* g_source = &g_defaultSource;

} // namespace

bool ActionKeySource::Available()
{
    return true;
}

// The full list is cut to its first entries: 12 bindings with a maximum of 10 leave 10, and a
// maximum of 0 gives false even for a bound action.
bool ActionKeySource::GetActionBindings(std::uint32_t action, std::vector<KeyBindingInfo>& out, std::size_t maximum)
{
    out.clear();
    CInputManager::Get().GetBindingsForAction(action, out, kInputMap);
    if (out.size() > maximum) out.resize(maximum);
    return !out.empty();
}

RefWString ActionKeySource::GetBindingText(const KeyBindingInfo& binding)
{
    return CInputManager::Get().GetBindingText(binding, 0);
}

bool ActionKeySource::CurrentDeviceKey(std::uint8_t& out)
{
    const InputDeviceRecord* device = CInputManager::Get().GetCurrentDevice();
    // A device id beyond a control key's byte names no control.
    if (device == nullptr || device->deviceId < 0 || device->deviceId > 0xFF) return false;
    out = static_cast<std::uint8_t>(device->deviceId);
    return true;
}

// The pointer is kept but not owned, so a source must stay alive until it is replaced.
void SetActionKeySource(ActionKeySource* source)
{
    g_source = source != nullptr ? source : &g_defaultSource;
}

ActionKeySource& GetActionKeySource()
{
    return *g_source;
}
