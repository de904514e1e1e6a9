// The client's entry point: the entry sequence drives the application object's life; the
// exit code is 0 after a completed run and 1 when start-up fails.
#include "shell/client/ClientMain.h"
#include "shell/client/gmClient.h"

int main(int argc, char** argv)
{
    return RunClientMain(argc, argv, [] { return static_cast<Client*>(new gmClient()); });
}
