// InputManagerServices: the process's CInputManager as the shell sees it: the display
// device's input port (start with the window, every window message, activation, shutdown)
// and gmClient's key-map input (clear, load, drop the "Old" bindings, add the built-in maps,
// save). The input method's hook is the display device's first stop for every window message.
//
// Installed by ProgramClientServices::PrepareWindowSystem before the display starts; main
// thread only.
#pragma once

#include <cstdint>

#include "engine/client/cinputmap/CInputManager.h"
#include "shell/client/ClientNeighbours.h"
#include "shell/device/DeviceNeighbours.h"

class CInputManager;

// The input manager's window operations, with the cursor's visibility asked of the display
// device: the device keeps what the input code wants apart from what "ToggleCursor" hides, so
// a cursor the player switched off stays off when mouse-look ends.
class DeviceCursorWindowPort final : public InputWindowPort {
public:
    // The main window is active while the application is the foreground one.
    bool IsWindowActive(platform::WindowId window) override;
    void ShowCursor(bool show) override;
};

class InputManagerServices final : public InputManagerPort, public KeyMapInput {
public:
    explicit InputManagerServices(CInputManager& manager) : m_manager(manager) {}

    // InputManagerPort.
    bool Initialize(platform::WindowId window) override;
    void Shutdown() override;
    LRESULT HandleImeMessage(const platform::WindowMessage& message, bool& handled) override;
    LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) override;
    void SetActive(bool active) override;

    // KeyMapInput.
    void ClearKeyMap() override;
    bool LoadKeyMap(const RefString& path) override;
    void RebuildActiveBindings() override;
    void AddBuiltInBindings(std::uint32_t dataId) override;
    bool SaveKeyMap(const RefString& path) override;

    CInputManager& Manager() { return m_manager; }

private:
    CInputManager& m_manager;
    DeviceCursorWindowPort m_windowPort;
};

// The program's one instance over CInputManager::Get().
InputManagerServices& GetProgramInputManager();

// Registers the DirectInput and XInput layers (the first registration wins).
void RegisterInputLayers();
