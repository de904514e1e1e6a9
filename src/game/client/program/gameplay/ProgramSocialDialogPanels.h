// The in-game root's message, request, offer, choice, container and group windows: the panel
// rows of the root's table that name these classes get them in the real program.
#pragma once

#include <memory>
#include <string_view>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class ContainerWindowPorts;
struct PortMethods;

// Null for a row this family does not build.
std::unique_ptr<UIMessageHandler> CreateSocialDialogPanel(std::string_view className, UIMessageHandlerBase* host);
// The container window's screen ports, installed with the program's other ports (idempotent).
void InstallProgramContainerWindowPorts();
bool IsProgramContainerWindowPorts(const ContainerWindowPorts& ports);
// The methods of ContainerWindowPorts the installed object leaves to the interface's stand-in bodies.
PortMethods ProgramContainerWindowPortsMethods(ContainerWindowPorts& installed);
