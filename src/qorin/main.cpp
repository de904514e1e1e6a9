// The client's entry point: the process-wide registrations in their fixed order, the class
// factories of the application object and the data-file cache, the program's services (the
// network and the data files), then the entry sequence that drives the object's life. The exit code is 0 after a completed run,
// 1 when start-up fails.
#include "game/client/program/ProgramClientServices.h"
#include "shell/client/ClientMain.h"
#include "shell/client/ClientProcess.h"

int main(int argc, char** argv)
{
    ClientProcessStartup(argc, argv);
    RegisterDataFileCacheClassFactory();
    int code = 0;
    {
        ProgramClientServices services;
        services.SetAutomaticLogon(true);
        InstallDefaultClientServices(&services);
        code = RunClientMain(argc, argv, &CreateClientFromRegistry);
        InstallDefaultClientServices(nullptr);
    }
    ClientProcessShutdown();
    return code;
}
