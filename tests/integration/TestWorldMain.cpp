// qorin_test_world: the test world and the real client against it, in one command.
//
//   build/tests/integration/qorin_test_world [-headless] [-maxseconds N]
//
// Writes the test world's data set with our own writers, starts the loopback game server of
// the whole-client runs with its session (the character "Tester", the player and two objects
// in a landblock of flat ground), and starts the client against it: in a window when a
// display is there, headless otherwise or with "-headless". The client runs in a private home
// folder, so the developer's own settings are never touched. It ends when the client ends
// (close its window, or Ctrl+C here); the client's log is then kept as qorin-test-world.log in
// the current folder.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int)
{
    g_interrupted = true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    bool headless = display == nullptr || *display == 0;
    long maxSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "-maxseconds") == 0 && i + 1 < argc) {
            maxSeconds = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [-headless] [-maxseconds N]\n", argv[0]);
            return 2;
        }
    }
    const std::string logCopy = (std::filesystem::current_path() / "qorin-test-world.log").string();

    testsupport::TempHome home;
    const std::string work = home.Path("work");
    std::filesystem::create_directories(work);
    if (!clcachetest::BuildClientSet(work, testworld::TestWorldLayout())) {
        std::fprintf(stderr, "qorin_test_world: the test world's data set could not be written\n");
        return 1;
    }
    testsupport::TestWorldServer server;
    if (!server.IsOpen()) {
        std::fprintf(stderr, "qorin_test_world: no loopback port for the test world\n");
        return 1;
    }
    // The client seals its logon with the test world's public key, given as an operator would.
    if (!home.WriteFile("home/.config/Qorin/registry.ini",
                        "[Software\\Morvane\\Qorin]\nServerPublicKey=" + server.GetPublicKeyText() + "\n")) {
        std::fprintf(stderr, "qorin_test_world: the client's settings could not be written\n");
        return 1;
    }
    testworld::QueueTestWorldSession(server);
    server.Start();

    testsupport::ClientProcess client;
    testsupport::ClientProcess::Options options;
    options.headless = headless;
    if (!headless) options.display = display;
    const std::string port = std::to_string(server.GetPort());
    if (!client.Start(QORIN_CLIENT_BINARY, {"-account", "tester", "-host", "127.0.0.1", "-port", port}, work,
                      home.Path("output.txt"), options)) {
        std::fprintf(stderr, "qorin_test_world: the client could not be started\n");
        return 1;
    }
    std::printf("Test world on 127.0.0.1:%s; the client (process %d) runs %s. Keys: W/A/S/D and the arrows move, "
                "Space jumps, Page Up/Down, the wheel and a right-button drag move the camera, Print Screen saves a "
                "screenshot; close it or press Ctrl+C to end.\n",
                port.c_str(), static_cast<int>(client.GetPid()), headless ? "headless" : "in a window");
    std::fflush(stdout);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    const auto started = std::chrono::steady_clock::now();
    while (client.IsRunning()) {
        const bool overdue =
            maxSeconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(maxSeconds);
        if (g_interrupted || overdue) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    client.Terminate();
    const int code = client.Wait(std::chrono::seconds(60));
    server.Stop();

    std::error_code copied;
    std::filesystem::copy_file(home.StateHome() + "/Qorin/qorin.log", logCopy,
                               std::filesystem::copy_options::overwrite_existing, copied);
    std::printf("The client ended with code %d; its log is %s\n", code, copied ? "lost" : logCopy.c_str());
    // Screenshots (Print Screen in the window) are kept beside the log.
    std::error_code walked;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root(), walked)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ScreenShot", 0) != 0 || entry.path().extension() != ".jpg") continue;
        std::error_code kept;
        std::filesystem::copy_file(entry.path(), std::filesystem::current_path() / name,
                                   std::filesystem::copy_options::overwrite_existing, kept);
        if (!kept) std::printf("Screenshot kept as %s\n", name.c_str());
    }
    return code;
}
