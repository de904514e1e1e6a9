// The process around the application object: the registrations that static initialisers
// made in the original, in one fixed order at the start of main; the application object made
// from its class factory; the quit signals; and the once-per-process library teardown at exit.
//
// ClientProcessStartup runs before anything else (before the crash reporter's set-up and
// before any thread); ClientProcessShutdown after the application object is gone, ending
// with the XML platform and the log system.
//
// The shell owns the list but not everything in it: the layers above put their registrations
// in through ClientStartupHooks, each at one fixed place between the shell's and the engine's
// own. The places never move, so where two registrations claim one id the same one wins
// whichever layer makes it. The program hands in the game's hooks; a null hook is skipped.
#pragma once

#include "core/ports/PortRegistry.h"

#include "core/object/Interface.h"

class Client;

struct ClientStartupHooks {
    // After the delayed entity messages, before the object maintenance messages: the global
    // event handler, the debug service, the camera controllers, the event and request messages.
    void (*servicesAndMessages)() = nullptr;
    // After the engine's script value types, before the script text natives.
    void (*scriptValueTypes)() = nullptr;
    // After the engine's property natives, before the script math natives.
    void (*scriptNatives)() = nullptr;
    // Near the end, after the application kind and before the quit signals: the class factory
    // of the application object (CLSID_Client) and the interpreter's native registry factory.
    void (*application)() = nullptr;
};

// Creates the application object through the ServiceRegistry (null on failure).
Client* CreateClientFromRegistry();

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run through the window layer's quit at the next frame.
void InstallClientQuitSignals();

void ClientProcessStartup(int argc, const char* const* argv, const ClientStartupHooks& hooks);
void ClientProcessShutdown();

// The movie environment's methods at their stand-in, for the port registry.
PortMethods MovieEnvironmentMethods();
