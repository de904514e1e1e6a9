/*
 * Passes the external link window's requests on to the dialog queue, the render device and the
 * main window, and merely counts the page script calls.
 */
#include "game/client/program/ProgramExternalLinkPorts.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/window/WindowSystem.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/device/Device_WIN32.h"

std::uint32_t ProgramExternalLinkPorts::ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token)
{
    StringInfo text(token);
    text.SetTable(kLinkTextTable);
    return ShowUIDialogWithText(type, textProperty, text);
}

void ProgramExternalLinkPorts::CallWindowScript(bool)
{
    ++m_windowScriptCalls;
}

bool ProgramExternalLinkPorts::IsFullScreen()
{
    // A missing device or render view counts as not full screen; each test guards the one after
    // it.
    RenderDevicePort* render = Device_WIN32::GetRenderDevice();
    return render != nullptr && render->HasRenderView() && render->IsViewFullScreen();
}

void ProgramExternalLinkPorts::MinimizeWindow()
{
    if (Device_WIN32::IsInitialized()) platform::GetWindowSystem().MinimizeWindow(Device_WIN32::GetWindow());
}
