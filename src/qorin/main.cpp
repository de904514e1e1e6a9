// The client's entry point: the process-wide registrations in their fixed order, the class
// factory of the application object, the program's services (with the network), then the
// entry sequence that drives the object's life. The exit code is 0 after a completed run,
// 1 when start-up fails.
#include "shell/client/ClientMain.h"
#include "shell/client/ClientProcess.h"
#include "shell/client/net/NetworkClientServices.h"

int main(int argc, char** argv)
{
    ClientProcessStartup(argc, argv);
    int code = 0;
    {
        NetworkClientServices services;
        services.SetAutomaticLogon(true);
        InstallDefaultClientServices(&services);
        code = RunClientMain(argc, argv, &CreateClientFromRegistry);
        InstallDefaultClientServices(nullptr);
    }
    ClientProcessShutdown();
    return code;
}
