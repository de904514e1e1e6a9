// The ports of the game UI, the game state, the script glue, the shell and the engine UI as the
// program installs them, registered with the port registry so a run lists those still at their
// stand-in. Each probe reads what is installed when it is asked, so an owner installed (or taken
// away) after registration is seen.
#pragma once

#include <vector>

#include "core/ports/PortRegistry.h"

class ClientServices;

void RegisterProgramPorts();
// The engine's and the platform's process-wide ports the program's subsystems install (the land
// blocks' and the world's services, what the script nodes reach, the render front end's devices).
void RegisterEnginePorts();
// The engine's narrower services (the entity layer's lookups and routes, physics and placement,
// the script run-time's routes, the cameras, the scene's device), registered by RegisterEnginePorts.
void RegisterEngineServicePorts();
// The process-wide function hooks the program and the engine's units install at start-up, one
// method a hook, each read as it stands.
void RegisterHookPorts();

// The client services' methods at their stand-in with these services installed: those the
// installed class leaves to the shell's stand-in bodies when it is the program's own or the
// shell's, none for another class (a test's, which answers every method itself).
PortMethods ProgramClientServicesMethods(ClientServices& installed);
// Every client services method, the given ones at their stand-in.
PortMethods ClientServicesMethodsAtStandIn(std::vector<const char*> left);
// The world renderer's host: what the program's host leaves to the engine's do-nothing bodies.
PortMethods WorldRenderHostMethods();
