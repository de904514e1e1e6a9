#include "shell/client/ClientServices.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/ImeComposition.h"
#include "engine/shared/gametime/GameTime.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9gl/GlRuntime.h"
#include "platform/ime/TextInputMethod.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/DeviceNeighbours.h"

namespace clientservices_detail {

// The window back end was chosen and it is the null one.
bool g_withoutWindows = false;
// The SDL back end, once chosen; it lives until exit like the window layer's state.
std::unique_ptr<platform::WindowSystem> g_sdlWindows;
// The input method over the chosen window system's text input (none headless); made after the
// window system, so it goes before it at exit.
std::unique_ptr<platform::TextInputMethod> g_inputMethod;

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

// The option that carries the input method's availability registered before the window
// system was chosen: it reads the availability again.
void InstallInputMethod(std::unique_ptr<platform::TextInputMethod> method, bool withWindows)
{
    g_inputMethod = std::move(method);
    platform::SetImeBackend(g_inputMethod.get());
    platform::SetTextEventSink(withWindows ? g_inputMethod.get() : nullptr);
    RefreshImeSupport();
}

} // namespace clientservices_detail

bool IsDisplayNamed()
{
    return clientservices_detail::HasDisplay();
}

namespace {

// The null runtime keeps a log of every call for the tests that inspect it; the client reads
// none, and a frame's few thousand calls would fill it (a megabyte of entries) for nothing.
void StopNullRuntimeCallLog()
{
    platform::d9::GetNullConfig().recordCalls = false;
    platform::d9::ClearCallLog();
}

} // namespace

bool ClientRunsWithoutWindows()
{
    return clientservices_detail::g_withoutWindows;
}

void ClientServices::PrepareWindowSystem(bool headless)
{
    using namespace clientservices_detail;
    if (g_sdlWindows != nullptr)
        return;
    if (headless || !HasDisplay()) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "DEVICE|  No display in use: running headless\n");
        StopNullRuntimeCallLog();
        InstallInputMethod(platform::CreateHeadlessInputMethod(), false);
        g_withoutWindows = true;
        return;
    }
    std::string reason;
    g_sdlWindows = platform::CreateSdlWindowSystem(&reason);
    if (g_sdlWindows == nullptr) {
        // A display that is named but cannot be opened (a stale DISPLAY over ssh, a stopped
        // X server): say so where the person who started us looks, and go on without a window.
        const char* display = std::getenv("DISPLAY");
        const std::string line = "The display '" + std::string(display != nullptr ? display : "") +
                                 "' cannot be opened (" + reason + "): running headless, without a window\n";
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "DEVICE|  %s", line.c_str());
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        SetCoreMessagesOnDesktop(false);
        StopNullRuntimeCallLog();
        InstallInputMethod(platform::CreateHeadlessInputMethod(), false);
        g_withoutWindows = true;
        return;
    }
    platform::SetWindowSystem(g_sdlWindows.get());
    InstallInputMethod(platform::CreateWindowInputMethod(), true);
    // With a window system the pixels come from the OpenGL runtime: it takes "d3d9.dll" over
    // from the null runtime registered at process start, which stays when OpenGL is unfit.
    std::string error;
    platform::UnregisterModule("d3d9.dll");
    if (!platform::d9gl::RegisterGlD3D9ModuleForWindows({}, &error)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "DEVICE|  No OpenGL 3.3 (%s): nothing is drawn\n",
                         error.c_str());
        platform::d9::RegisterD3D9Module();
        StopNullRuntimeCallLog();
    }
}

void ClientServices::SetGameTimeReference(std::uint32_t calendarTime)
{
    GameTime::SetReference(calendarTime);
}

void ClientServices::PrepareRenderDevice(bool)
{
    // The render engine over the Direct3D 9 core; headless its null runtime draws.
    DeviceNeighbours& slots = GetDeviceNeighbours();
    if (slots.createRenderDevice == nullptr)
        slots.createRenderDevice = &RenderEngineDevice::Create;
}

void ClientServices::RenderFrame()
{
    RunRenderEngineFrame();
}

namespace clientservices_detail {

ClientServices* g_installed = nullptr;

} // namespace clientservices_detail

ClientServices& GetDefaultClientServices()
{
    static ClientServices builtIn;
    return clientservices_detail::g_installed != nullptr ? *clientservices_detail::g_installed : builtIn;
}

void InstallDefaultClientServices(ClientServices* services)
{
    clientservices_detail::g_installed = services;
}
