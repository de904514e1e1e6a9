// The process around the application object: the registrations that static initialisers
// made in the original, in one fixed order at the start of main; the class factory of the
// application object; the quit signals; and the once-per-process library teardown at exit.
//
// ClientProcessStartup runs before anything else (before the crash reporter's set-up and
// before any thread); ClientProcessShutdown after the application object is gone, ending
// with the XML platform and the log system.
#pragma once

#include "core/object/Interface.h"

class Client;

// Registers the class factory of the application object under CLSID_Client (a gmClient).
// Nothing when one is registered already.
void RegisterClientClassFactory();

// Creates the application object through the ServiceRegistry (null on failure).
Client* CreateClientFromRegistry();

// SIGINT and SIGTERM end the run through the window layer's quit at the next frame.
void InstallClientQuitSignals();

void ClientProcessStartup(int argc, const char* const* argv);
void ClientProcessShutdown();
