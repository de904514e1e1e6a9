/*
 * Adapts the one CInputManager to the interfaces the shell calls, mostly by forwarding. Initialize
 * hands the manager its window port and error reporter before starting it, and Shutdown takes the
 * port back afterwards. Key-map loads and saves also log how many bindings the manager holds.
 */
#include "game/client/program/devices/InputManagerServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "platform/dinput/DInput.h"
#include "platform/xinput/XInput.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"

namespace {

void ReportStartupError(std::uint32_t id, const char* text)
{
    // A null text is turned into an empty string before the conversion.
    ShowCoreMessage(id, RefWString::FromAnsi(text != nullptr ? text : ""), RefWString(), RefWString(), 0, 0);
}

// Sums over all input maps, so a control bound in two maps counts twice.
std::uint32_t BindingCount(const KeyMap& map)
{
    std::uint32_t count = 0;
    for (const auto& inputMap : map.InputMaps())
        count += inputMap->Count();
    return count;
}

} // namespace

void RegisterInputLayers()
{
    platform::RegisterDInputModule();
    platform::RegisterXInputModule();
}

bool DeviceCursorWindowPort::IsWindowActive(platform::WindowId window)
{
    // The display device can answer only for its own window; for another window the base class
    // decides.
    return window == Device_WIN32::GetWindow() ? Device_WIN32::IsActive() : InputWindowPort::IsWindowActive(window);
}

void DeviceCursorWindowPort::ShowCursor(bool show)
{
    Device_WIN32::SetCursorVisible(show);
}

// The layers, port, options and reporter are in place before Init, so that Init can use them and
// report its errors. The input method is set up only once Init has succeeded; on failure the port
// stays set until Shutdown.
bool InputManagerServices::Initialize(platform::WindowId window)
{
    RegisterInputLayers();
    m_manager.SetWindowPort(&m_windowPort);
    m_manager.RegisterOptions();
    m_manager.SetStartupErrorReporter(&ReportStartupError);
    if (!m_manager.Init(window)) return false;
    InitIME(window);
    return true;
}

void InputManagerServices::Shutdown()
{
    // The input method's context and handler go at process shutdown, after the window.
    m_manager.Shutdown();
    // Cleared after the manager's shutdown, which may still need the port. m_windowPort is a
    // member here, so the manager must not keep its address beyond this object.
    m_manager.SetWindowPort(nullptr);
}

LRESULT InputManagerServices::HandleImeMessage(const platform::WindowMessage& message, bool& handled)
{
    return IMEWindowHook(message.window, message.message, message.wParam, message.lParam, handled);
}

LRESULT InputManagerServices::HandleMessage(const platform::WindowMessage& message, bool& handled)
{
    return m_manager.HandleWindowMessage(message, handled);
}

void InputManagerServices::SetActive(bool active)
{
    m_manager.SetActive(active);
}

void InputManagerServices::ClearKeyMap()
{
    m_manager.ClearKeymap();
}

bool InputManagerServices::LoadKeyMap(const RefString& path)
{
    const bool ok = m_manager.LoadKeymapFile(path);
    // Counted after the attempt, so on failure the line shows what the manager holds at that
    // moment.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CInputManager: key map %s from %s (%u bindings)\n",
                     ok ? "loaded" : "not loaded", path.CStr(), BindingCount(m_manager.GetKeyMap()));
    return ok;
}

void InputManagerServices::RebuildActiveBindings()
{
    // Removes the default bindings and loads nothing; AddBuiltInBindings is the call that brings
    // in map data by id.
    m_manager.RemoveDefaultBindings();
}

void InputManagerServices::AddBuiltInBindings(std::uint32_t dataId)
{
    m_manager.LoadKeymapData(dataId);
}

bool InputManagerServices::SaveKeyMap(const RefString& path)
{
    const bool ok = m_manager.SaveKeymapFile(path);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CInputManager: key map %s %s (%u bindings)\n",
                     ok ? "saved to" : "could not be saved to", path.CStr(), BindingCount(m_manager.GetKeyMap()));
    return ok;
}

InputManagerServices& GetProgramInputManager()
{
    // Built on the first call and bound to the manager for the rest of the process.
    static InputManagerServices services(CInputManager::Get());
    return services;
}
