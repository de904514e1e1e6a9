/*
 * Forwards the external link window's requests to the dialog queue, the game scripts and the main
 * window, keeping only a count of page script calls between them.
 */
#include "game/client/program/frontend/ProgramExternalLinkPorts.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "platform/crt/Utf16.h"
#include "platform/window/WindowSystem.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/device/Device_WIN32.h"

std::uint32_t ProgramExternalLinkPorts::ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token)
{
    StringInfo text(token);
    text.SetTable(kLinkTextTable);
    return ShowUIDialogWithText(type, textProperty, text);
}

bool ProgramExternalLinkPorts::IsWebLinkAvailable()
{
    return IsLocalPlayerGateOpen();
}

RefString ProgramExternalLinkPorts::GetLinkBase()
{
    // The named local keeps the script's wide text alive while its view is converted to UTF-8.
    const RefWString base = InvokeScript_09E7_0001();
    return RefString(platform::Utf16ToUtf8Lossy(base.GetView()).c_str());
}

bool ProgramExternalLinkPorts::ShowsInformationInstead()
{
    return InvokeScript_09E8_0019();
}

// The page script takes no data id and no text: only whether the page reloads.
void ProgramExternalLinkPorts::CallWindowScript(bool reload)
{
    // Counted before the script runs, so the total is of calls made, whatever the script does.
    ++m_windowScriptCalls;
    InvokeScript_09E8_0007(static_cast<std::int32_t>(InvalidDID), RefWString(), reload);
}

bool ProgramExternalLinkPorts::IsFullScreen()
{
    RenderDevicePort* render = Device_WIN32::GetRenderDevice();
    // The order matters: the view's state is asked only once a device and a view exist; lacking
    // either reads as not full screen.
    return render != nullptr && render->HasRenderView() && render->IsViewFullScreen();
}

void ProgramExternalLinkPorts::MinimizeWindow()
{
    // Before the device is initialized there is no request to the window system, and the call does
    // nothing.
    if (Device_WIN32::IsInitialized()) platform::GetWindowSystem().MinimizeWindow(Device_WIN32::GetWindow());
}
