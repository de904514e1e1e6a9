// The game's share of the process start-up list: what the game layer registers at each of
// the places the shell keeps for it (ClientStartupHooks), in the order the list has always
// run it. The program, and every test that wants the whole list, passes
// GameClientStartupHooks() to ClientProcessStartup.
#pragma once

#include "shell/client/ClientProcess.h"

// Registers the class factory of the application object under CLSID_Client (a gmClient).
// Nothing when one is registered already.
void RegisterClientClassFactory();

// The global event handler's factory, the debug service, the camera controller factory, then
// the static event messages and the client request message.
void RegisterGameServicesAndMessages();
// The game's value descriptors, the targeting value types and the value type provider factory.
void RegisterGameScriptValueTypes();
// The game's native tables, then the private encounter rules.
void RegisterGameScriptNatives();
// The application object's class factory, the movement send filter, the factories of the
// data-file cache (the game's) and of the managed game component, then the interpreter's native
// registry factory.
void RegisterGameApplication();

// Every hook filled with the functions above.
ClientStartupHooks GameClientStartupHooks();
