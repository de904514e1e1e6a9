// The preferences file as the display device starts over it: the input is the whole file
// (an INI text), loaded as the client loads its preferences, then the display device starts
// headless over the render engine and the null Direct3D 9 runtime, as the client starts it
// without a window system. Its display options read their saved values from the file: the
// screen mode, the resolutions (a saved windowed size such as "1366x705" that the display does
// not offer is taken as it is) and the refresh rate.
#include <cstdint>
#include <span>

#include "core/console/Console.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/kernel/ModuleRegistry.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/device/Device_WIN32.h"
#include "shell/prefs/Preferences.h"

namespace {

bool RegisterNullRuntime()
{
    platform::d9::ResetNullRuntime();
    platform::ResetModuleRegistry();
    platform::d9::RegisterD3D9Module();
    platform::d9x::RegisterD3DX9Module();
    RegisterRenderD3D();
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(displaypreferences)(const std::uint8_t* data, std::size_t size)
{
    static const bool runtime = RegisterNullRuntime();
    (void)runtime;
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("UserPreferences.ini", std::span(data, size));

    Console::ResetForTesting();
    Device_WIN32::ResetForTesting();
    GetDeviceNeighbours() = DeviceNeighbours{};
    GetDeviceNeighbours().createRenderDevice = &RenderEngineDevice::Create;
    InitPreferences(RefString(path.c_str()));
    LoadPreferences();
    if (Device_WIN32::Init(0, RefWString::FromAnsi("Qorin"), 1024, 768, false, true, RefString(), true))
        Device_WIN32::Cleanup();
    Device_WIN32::ResetForTesting();
    GetDeviceNeighbours() = DeviceNeighbours{};
    UnregisterPreferencesCommands();
    Console::ResetForTesting();
    PreferencesLoaded = true;
    return 0;
}
