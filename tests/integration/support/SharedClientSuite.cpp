/*
 * Carries out the steps that bring a client up for a test: choosing a display, filling the home
 * with the data set and the server's key, and launching the client against that server. The launch
 * uses the display's name and the work folder, so those two steps come first.
 */
#include "integration/support/SharedClientSuite.h"

#include <cstdlib>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/social/TestWorldChat.h"
#include "support/TempHome.h"

namespace testsupport {

std::string PrepareClientDisplay(PrivateXDisplay& own, std::string& display, int width, int height,
                                 std::chrono::milliseconds limit)
{
    // An empty value counts as not set. On the paths that return a reason, `display` is left
    // untouched.
    if (const char* off = std::getenv("QORIN_NO_XVFB"); off != nullptr && *off != '\0') return "QORIN_NO_XVFB is set";
    if (!HaveXKeyPress()) return "built without the X libraries";
    if (own.Start(width, height, limit)) {
        display = own.Name();
        return "";
    }
    const char* session = std::getenv("DISPLAY");
    if (session == nullptr || *session == '\0') return "no Xvfb and no DISPLAY";
    display = session;
    return "";
}

// A failed assertion returns from this function only, so the caller has to check for a fatal
// failure before it goes on, as StartOnce does.
void PrepareClientHome(const TempHome& home, const TestWorldServer& server)
{
    const std::string work = home.Path("work");
    std::filesystem::create_directories(work);
    ASSERT_TRUE(clcachetest::BuildClientSet(work, testworld::TestWorldLayout()));
    ASSERT_TRUE(home.WriteFile("home/.config/Qorin/registry.ini",
                               "[Software\\Morvane\\Qorin]\nServerPublicKey=" + server.GetPublicKeyText() + "\n"));
}

std::string ClientLogPath(const TempHome& home)
{
    return home.StateHome() + "/Qorin/qorin.log";
}

// Each capital after the first character gets a hyphen, even within a run of them: UIText becomes
// "u-i-text.log". An empty suite name gives "shared-client.log".
std::string KeptLogName(const std::string& suite)
{
    std::string name;
    for (const char c : suite) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper && !name.empty()) name += '-';
        name += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return (name.empty() ? "shared-client" : name) + ".log";
}

// Both files are read anew at each call, so a message shows what they hold at the moment of the
// failure.
std::string ClientEverything(const TempHome& home)
{
    return ReadWholeFile(home.Path("output.txt")) + ReadWholeFile(ClientLogPath(home));
}

// The result is that of starting the process; waiting until the client is in the world is left to
// the caller. A chat port of 0 leaves the chat options out.
bool ClientWorldParts::StartClientInWindow(std::uint16_t chatPort,
                                           const std::vector<std::pair<std::string, std::string>>& environment)
{
    ClientProcess::Options options;
    options.headless = false;
    options.display = display;
    options.environment = environment;
    std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                          "127.0.0.1", "-port",  std::to_string(server.GetPort())};
    if (chatPort != 0) testworld::AddChatServerOptions(arguments, chatPort);
    return client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options);
}

} // namespace testsupport
