// The client's entry point, where the layers are put together: the process-wide registrations
// in their fixed order with the game's in the places the shell keeps for them (among them the
// class factory of the application object), the data-file cache's factory, the program's
// services (the network, the data files and the plug-in runtime), then the entry sequence that drives the object's
// life. The exit code is 0 after a completed run, 1 when start-up fails.
#include "game/client/app/GameClientStartup.h"
#include "plugin/manager/PluginClientServices.h"
#include "shell/client/ClientMain.h"
#include "shell/client/ClientProcess.h"

int main(int argc, char** argv)
{
    ClientProcessStartup(argc, argv, GameClientStartupHooks());
    RegisterDataFileCacheClassFactory();
    int code = 0;
    {
        PluginClientServices services;
        services.SetAutomaticLogon(true);
        services.SetMessagesOnDesktop(true);
        InstallDefaultClientServices(&services);
        code = RunClientMain(argc, argv, &CreateClientFromRegistry);
        InstallDefaultClientServices(nullptr);
    }
    ClientProcessShutdown();
    return code;
}
