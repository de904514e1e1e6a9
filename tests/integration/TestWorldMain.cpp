// qorin_test_world: the test world and the real client against it, in one command.
//
//   build/tests/integration/qorin_test_world [-headless] [-maxseconds N] [-plugins FOLDER] [-chatlines FILE]
//                                            [-chatloss N] [-window WIDTHxHEIGHT]
//                                            [-- client options...]
//
// Writes the test world's data set with our own writers, starts the loopback game server of
// the whole-client runs with its session (the character "Tester", the player and two objects
// in a landblock of flat ground), and starts the client against it: in a window when a
// display is there, headless otherwise or with "-headless". Options after "--" go to the
// client as they are (e.g. "-- -maxframes 600", or "-- -maxframes 2000 -nofpslimit" for the
// frame time without the frame limiter). The client runs in a private home folder, so
// the developer's own settings are never touched, and writes to this terminal. It ends when the
// client ends (close its window), and ends the client when it is ended itself (Ctrl+C, kill, a
// closed terminal; killed outright, the client is still sent SIGTERM); the client's log is
// then kept as qorin-test-world.log in the current folder and the private folder removed.
// "-plugins FOLDER" adds the plug-ins of FOLDER/Plugins (laid out as the client reads its own
// Plugins folder: one folder per author with the description files and packages) to the test
// world's, copied into the private home, and loads them with it for the character; the plug-ins'
// log is then kept too, as qorin-test-world-script.log. "-chatlines FILE" has the chat server
// send the lines of FILE ("speaker TAB text", one a line) on its channel: the first with its
// greeting as the player enters the world, then a line every half second, and then two lines of
// its own. "-chatloss N" has the chat server leave every Nth packet it sends unsent the first time,
// as a lossy link would: the client asks for it again. The end tells how many packets the chat
// server left unsent and sent again.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "integration/support/ClientProcess.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/TestWorldLauncher.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "support/TempHome.h"

namespace {

std::atomic<int> g_signal{0};

void OnEndSignal(int signal)
{
    g_signal = signal;
}

void HandleEndSignals()
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // A closed terminal or pipe must not end us before the client is ended and the folder gone.
    std::signal(SIGPIPE, SIG_IGN);
}

// The start time of a process (field 22 of its stat line), "" when there is none.
std::string ProcessStartTime(pid_t pid)
{
    if (pid <= 0) return std::string();
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos) return std::string();
    std::istringstream fields(line.substr(name + 1));
    std::string field;
    // Fields 3 to 22 follow the name.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return field;
    return std::string();
}

// A small process of its own that removes the private folder once we have ended, however we
// ended: killed outright, we cannot. It learns the client's process id through a pipe whose
// end of file says we are gone, then waits (bounded) for the client, which the kernel has sent
// SIGTERM, and kills it if it is still there. Returns the pipe's writing end (-1 on failure).
int StartFolderKeeper(const std::string& folder)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return -1;
    }
    if (keeper > 0) {
        ::close(pipeEnds[0]);
        return pipeEnds[1];
    }
    ::close(pipeEnds[1]);
    // Out of the terminal's process group and deaf to it: Ctrl+C and a closed terminal are ours
    // to handle, and whoever reads our output sees its end when we end.
    ::setpgid(0, 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, SIG_IGN);
    const int quiet = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2 && quiet >= 0; ++fd)
        ::dup2(quiet, fd);
    // Process ids come as whole records; the last one before the end of file is the client
    // still to wait for (0: it has ended and been collected).
    pid_t client = 0;
    std::string clientStart;
    char record[sizeof(pid_t)];
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], record + got, sizeof record - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got < sizeof record) continue;
        std::memcpy(&client, record, sizeof client);
        got = 0;
        clientStart = ProcessStartTime(client);
    }
    // The start time tells the client from a process that took its id after it ended.
    auto running = [&]() { return client > 0 && !clientStart.empty() && ProcessStartTime(client) == clientStart; };
    const auto deadline = testsupport::Deadline(std::chrono::seconds(30));
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) ::kill(client, SIGKILL);
    std::error_code removed;
    std::filesystem::remove_all(folder, removed);
    _exit(0);
}

// Hands the keeper the client's process id (0 once it has been collected).
void TellFolderKeeper(int& keeper, pid_t client)
{
    if (keeper < 0) return;
    if (::write(keeper, &client, sizeof client) == static_cast<ssize_t>(sizeof client)) return;
    ::close(keeper);
    keeper = -1;
}

// The <Name> of a plug-in description file ("" when it has none).
std::string PluginNameOf(const std::filesystem::path& description)
{
    std::ifstream in(description, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::size_t start = all.find("<Name>");
    const std::size_t end = start == std::string::npos ? std::string::npos : all.find("</Name>", start);
    if (end == std::string::npos) return std::string();
    return all.substr(start + 6, end - start - 6);
}

// Copies the user's plug-ins beside the test world's and writes the options that load them all
// for the character; false (with the reason on standard error) when the folder holds none.
bool AddUserPlugins(const std::string& folder, const std::string& dataFolder, const std::string& account)
{
    const std::filesystem::path source = std::filesystem::path(folder) / "Plugins";
    std::error_code error;
    if (!std::filesystem::is_directory(source, error)) {
        std::fprintf(stderr, "qorin_test_world: %s holds no Plugins folder\n", folder.c_str());
        return false;
    }
    const std::filesystem::path target = std::filesystem::path(dataFolder) / "Plugins";
    std::filesystem::copy(source, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                          error);
    if (error) {
        std::fprintf(stderr, "qorin_test_world: the plug-ins of %s could not be copied: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    std::vector<std::string> names = {testworld::kTestPluginName};
    for (const auto& author : std::filesystem::directory_iterator(source, error)) {
        if (!author.is_directory()) continue;
        for (const auto& entry : std::filesystem::directory_iterator(author.path(), error)) {
            if (entry.path().extension() != ".plugin") continue;
            const std::string name = PluginNameOf(entry.path());
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    std::string options = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PluginOptions>\n  <AutoloadOptions>\n";
    for (const std::string& name : names)
        options += "    <Plugin Name=\"" + name + "\" AllCharacters=\"true\"/>\n";
    options += "  </AutoloadOptions>\n</PluginOptions>\n";
    std::ofstream out(std::filesystem::path(dataFolder) / "PluginData" / account / account / "PluginOptions.xml",
                      std::ios::binary | std::ios::trunc);
    out << options;
    if (!out.flush()) {
        std::fprintf(stderr, "qorin_test_world: the plug-in options could not be written\n");
        return false;
    }
    std::printf("Your plug-ins from %s load beside the test world's:", folder.c_str());
    for (std::size_t i = 1; i < names.size(); ++i)
        std::printf(" %s", names[i].c_str());
    std::printf("\n");
    return true;
}

// "<width>x<height>", each from 320 to 16384.
bool ParseWindowSize(const char* text, int& width, int& height)
{
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 320 || h < 320 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    bool headless = display == nullptr || *display == 0;
    long maxSeconds = 0;
    std::string userPlugins;
    std::string chatLines;
    long chatLoss = 0;
    int windowWidth = 0, windowHeight = 0;
    std::vector<std::string> clientOptions;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "-maxseconds") == 0 && i + 1 < argc) {
            maxSeconds = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "-plugins") == 0 && i + 1 < argc) {
            userPlugins = argv[++i];
        } else if (std::strcmp(argv[i], "-chatlines") == 0 && i + 1 < argc) {
            chatLines = argv[++i];
        } else if (std::strcmp(argv[i], "-chatloss") == 0 && i + 1 < argc) {
            chatLoss = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "-window") == 0 && i + 1 < argc && ParseWindowSize(argv[i + 1], windowWidth, windowHeight)) {
            ++i;
        } else if (std::strcmp(argv[i], "--") == 0) {
            clientOptions.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: %s [-headless] [-maxseconds N] [-plugins FOLDER] [-chatlines FILE] [-chatloss N] "
                         "[-window WIDTHxHEIGHT] [-- client options...]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::string logCopy = (std::filesystem::current_path() / "qorin-test-world.log").string();
    HandleEndSignals();

    testsupport::TempHome home;
    // Before any thread starts: the keeper is a fork of this process.
    int keeper = StartFolderKeeper(home.Root());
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
    // The test world's plug-in, which the client loads for the character.
    if (!testworld::WriteTestWorldPlugins(server, home.DataHome() + "/Qorin", "tester"))
        std::fprintf(stderr, "qorin_test_world: the test plug-in could not be written\n");
    if (!userPlugins.empty() && !AddUserPlugins(userPlugins, home.DataHome() + "/Qorin", "tester")) return 1;
    // A window of another size than the layouts' own, as a player's preferences choose it.
    if (windowWidth != 0 &&
        !testworld::WriteWindowSizePreference(home.DataHome() + "/Qorin/UserPreferences.ini", windowWidth, windowHeight)) {
        std::fprintf(stderr, "qorin_test_world: the window size could not be written\n");
        return 1;
    }
    // A tour of the character screen finds an account that must choose the characters it keeps.
    const char* hold = std::getenv("QORIN_HOLD_CHARACTER_SCREEN");
    testworld::QueueTestWorldSession(server, hold != nullptr && std::string(hold) == "tour");
    // Three seconds in, the player operates the walking character, a launcher: the controlled
    // entity panel shows, and orange pins stand where its projectiles would land; they follow its
    // walk, and its shot retires them.
    testworld::QueueTestWorldOperateStart(server);
    testworld::QueueTestWorldLauncher(server);
    testworld::QueueTestWorldLauncherNotices(server);
    // Five seconds in, the player is in the target action panel's ready mode, so "/targets" shows
    // the panel and its next-target button at the right edge.
    testworld::QueueTestWorldTargetActions(server, std::chrono::seconds(5));
    // "/roll" asks the server for a game roll, which it answers.
    testworld::AnswerTestWorldRolls(server);
    server.Start();
    // The chat server beside it, which greets the player on a channel.
    testsupport::TestWorldServer chat;
    const bool withChat = chat.IsOpen() && testworld::WriteChatSettings(work, chat.GetPort());
    if (withChat) {
        testworld::QueueTestWorldChat(chat, home.StateHome() + "/Qorin/qorin.log");
        if (!chatLines.empty() && !testworld::QueueTestWorldChatLines(chat, chatLines)) {
            std::fprintf(stderr, "qorin_test_world: the chat lines of %s could not be read\n", chatLines.c_str());
            return 1;
        }
        if (chatLoss > 0) chat.LoseEverySentPacket(static_cast<std::uint32_t>(chatLoss));
        chat.Start();
    }

    testsupport::ClientProcess client;
    testsupport::ClientProcess::Options options;
    options.headless = headless;
    if (!headless) options.display = display;
    options.passOutputThrough = true;
    options.endWithParent = true;
    const std::string port = std::to_string(server.GetPort());
    std::vector<std::string> arguments = {"-account", "tester", "-host", "127.0.0.1", "-port", port};
    if (withChat) testworld::AddChatServerOptions(arguments, chat.GetPort());
    arguments.insert(arguments.end(), clientOptions.begin(), clientOptions.end());
    if (g_signal != 0 ||
        !client.Start(QORIN_CLIENT_BINARY, std::move(arguments), work, home.Path("output.txt"), options)) {
        std::fprintf(stderr, "qorin_test_world: the client could not be started\n");
        return 1;
    }
    TellFolderKeeper(keeper, client.GetPid());
    std::printf("Test world on 127.0.0.1:%s; the client (process %d) runs %s. Keys: W/A/S/D and the arrows move, "
                "Space jumps, Page Up/Down, the wheel and a right-button drag move the camera, Print Screen saves a "
                "screenshot (docs/test-world.md lists every key and chat command); close it or press Ctrl+C to end.\n",
                port.c_str(), static_cast<int>(client.GetPid()), headless ? "headless" : "in a window");
    // Where to follow the run as it goes (the copies beside us are made at its end).
    std::printf("While it runs, its log is %s\n", (home.StateHome() + "/Qorin/qorin.log").c_str());
    if (!userPlugins.empty())
        std::printf("While it runs, the plug-ins' log is %s\n", (home.DataHome() + "/Qorin/Script.log").c_str());
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    while (client.IsRunning()) {
        const bool overdue =
            maxSeconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(maxSeconds);
        if (g_signal != 0 || overdue) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    client.Terminate();
    const int code = client.Wait(std::chrono::seconds(60));
    TellFolderKeeper(keeper, 0);
    server.Stop();
    chat.Stop();
    if (withChat)
        std::printf("The chat server left %u packets unsent the first time and sent %u again on request\n",
                    chat.GetPacketsLost(), chat.GetRetransmitsAnswered());

    std::error_code copied;
    std::filesystem::copy_file(home.StateHome() + "/Qorin/qorin.log", logCopy,
                               std::filesystem::copy_options::overwrite_existing, copied);
    std::printf("The client ended with code %d; its log is %s\n", code, copied ? "lost" : logCopy.c_str());
    if (!userPlugins.empty()) {
        const std::string scriptLogCopy = (std::filesystem::current_path() / "qorin-test-world-script.log").string();
        std::error_code kept;
        std::filesystem::copy_file(home.DataHome() + "/Qorin/Script.log", scriptLogCopy,
                                   std::filesystem::copy_options::overwrite_existing, kept);
        if (!kept) std::printf("The plug-ins' log is %s\n", scriptLogCopy.c_str());
    }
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
    std::fflush(stdout);
    // Ended by a signal, we say so by our exit code as the shell expects.
    return g_signal != 0 ? 128 + g_signal.load() : code;
}
