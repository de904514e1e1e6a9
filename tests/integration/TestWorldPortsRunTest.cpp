// The client as the test world starts it says once at start-up which of its ports, and which of
// the methods of the ports that name theirs, still answer from their stand-in; those lists must be
// the ones kept in the tree (data/ports-at-stand-in.tsv, data/methods-at-stand-in.tsv), so a port
// or method that is joined and still listed, or one that falls back to its stand-in, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentPlayer.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPortsStepLimit = std::chrono::milliseconds(60s);
constexpr char kPortsLine[] = "Ports at their stand-in: ";
constexpr char kMethodsLine[] = "Methods at their stand-in: ";
constexpr char kInWorldPortsLine[] = "In-world ports at their stand-in: ";
constexpr char kInWorldMethodsLine[] = "In-world methods at their stand-in: ";

struct AllowedPort {
    std::string name;
    std::string reason;
};

// Name, tab, reason; blank lines and lines starting with '#' are comments.
std::vector<AllowedPort> ReadAllowList(const std::string& path, std::string& error)
{
    std::vector<AllowedPort> ports;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return ports;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) {
            error += "line " + std::to_string(number) + " has no name and reason: " + line + "\n";
            continue;
        }
        ports.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return ports;
}

// The names of the log's line "<prefix>N: a, b, c" (or "<prefix>N of M in K ports: a, b"); false
// without the line or when N is not the number of names.
bool ReadLoggedNames(const std::string& log, const std::string& prefix, std::set<std::string>& out, std::string& error)
{
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos) {
        error = "no line \"" + prefix + "\"";
        return false;
    }
    if (log.find(prefix, at + 1) != std::string::npos) {
        error = "the list is logged more than once";
        return false;
    }
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at + prefix.size(), end - at - prefix.size());
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
        error = "no count in: " + line;
        return false;
    }
    const unsigned long count = std::stoul(line.substr(0, colon));
    std::stringstream names(line.substr(colon + 1));
    std::string name;
    while (std::getline(names, name, ',')) {
        name.erase(0, name.find_first_not_of(" \r"));
        name.erase(name.find_last_not_of(" \r") + 1);
        if (!name.empty()) out.insert(name);
    }
    if (out.size() != count) {
        error = "the line counts " + std::to_string(count) + " and names " + std::to_string(out.size());
        return false;
    }
    return true;
}

// The allow list read and checked for repeats, by name.
std::set<std::string> AllowedNames(const char* path)
{
    std::string error;
    const std::vector<AllowedPort> allowed = ReadAllowList(path, error);
    EXPECT_TRUE(error.empty()) << error;
    std::set<std::string> names;
    for (const AllowedPort& port : allowed) EXPECT_TRUE(names.insert(port.name).second) << port.name << " is listed twice";
    return names;
}

// Both ways: a logged name the list lacks fell back to its stand-in, a listed name the log lacks
// is joined.
void ExpectLoggedAreAllowed(const std::set<std::string>& logged, const std::set<std::string>& allowed, const char* list)
{
    std::vector<std::string> fellBack, joined;
    std::set_difference(logged.begin(), logged.end(), allowed.begin(), allowed.end(), std::back_inserter(fellBack));
    std::set_difference(allowed.begin(), allowed.end(), logged.begin(), logged.end(), std::back_inserter(joined));
    for (const std::string& name : fellBack)
        ADD_FAILURE() << name << " answers from its stand-in but is not in " << list;
    for (const std::string& name : joined) ADD_FAILURE() << name << " is joined: delete its line from " << list;
}

} // namespace

class TestWorldPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    // The client as the test world starts it, headless, against the test world's server.
    void StartClient()
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        m_server.Start();
        testsupport::ClientProcess::Options options;
        options.headless = true;
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                                   {"-account", "tester", "-host", "127.0.0.1", "-port",
                                    std::to_string(m_server.GetPort())},
                                   Work(), OutputPath(), options));
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldPorts, thePortsAndMethodsAtTheirStandInShouldBeExactlyTheAllowLists)
{
    const std::set<std::string> allowedPorts = AllowedNames(QORIN_PORTS_ALLOW_LIST);
    const std::set<std::string> allowedMethods = AllowedNames(QORIN_METHODS_ALLOW_LIST);
    ASSERT_FALSE(HasFailure());

    ASSERT_NO_FATAL_FAILURE(StartClient());
    // Said once the client is ready; the world's first frame is well after it.
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         m_client, kPortsStepLimit))
        << Everything();
    // The player's idle motion is not resident when its layer asks for it, so it loads through the
    // animation data loader's database requests while the layer waits.
    char loaded[192];
    std::snprintf(loaded, sizeof loaded,
                  "CacheAnimationDataLoader: the first animation loaded through the database cache while its layer "
                  "waited (0x%08X)",
                  static_cast<unsigned>(testworld::content::kPlayerMotions[0].animation));
    EXPECT_TRUE(testsupport::WaitForText(LogPath(), loaded, m_client, kPortsStepLimit)) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kPortsStepLimit), 0) << Everything();

    const std::string log = testsupport::ReadWholeFile(LogPath());
    std::string error;
    std::set<std::string> ports, methods;
    ASSERT_TRUE(ReadLoggedNames(log, kPortsLine, ports, error)) << error << "\n" << Everything();
    ASSERT_TRUE(ReadLoggedNames(log, kMethodsLine, methods, error)) << error << "\n" << Everything();
    // The counts go to the test's output, where a run's figures are read from.
    const std::size_t counted = log.find(kMethodsLine);
    std::cout << log.substr(counted, log.find(':', counted + sizeof(kMethodsLine) - 1) - counted) << "\n";
    ExpectLoggedAreAllowed(ports, allowedPorts, "ports-at-stand-in.tsv");
    ExpectLoggedAreAllowed(methods, allowedMethods, "methods-at-stand-in.tsv");
    // What only the world's own owners install (the chat windows' keeper among them) is read again
    // once the in-game root has made its panels: by then none may answer from a stand-in.
    std::set<std::string> inWorldPorts, inWorldMethods;
    ASSERT_TRUE(ReadLoggedNames(log, kInWorldPortsLine, inWorldPorts, error)) << error << "\n" << Everything();
    ASSERT_TRUE(ReadLoggedNames(log, kInWorldMethodsLine, inWorldMethods, error)) << error << "\n" << Everything();
    ExpectLoggedAreAllowed(inWorldPorts, {}, "the in-world ports, which allow none");
    ExpectLoggedAreAllowed(inWorldMethods, {}, "the in-world methods, which allow none");
    // The world's first landblock asks the installed data cache's mode before it would put
    // contents of its own in the scene: the test world's cache streams, as the program's does.
    EXPECT_NE(log.find("builds no contents: the data cache does not load in place"), std::string::npos)
        << Everything();
    EXPECT_EQ(log.find("static objects and "), std::string::npos) << Everything();
    // The scripts' identity texts answer once the data files are open: the test world's files carry
    // no identity record, so they read its absent form.
    EXPECT_NE(log.find("The identity texts answer from the data-file cache: 00000000-0000-0000-0000-000000000000 ''"),
              std::string::npos)
        << Everything();
}

// The application's title is a text of the data: the window is made with the test world's.
TEST_F(TestWorldPorts, theWindowShouldTakeTheApplicationsTitleFromTheStringTable)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    EXPECT_TRUE(testsupport::WaitForText(LogPath(), "Initializing display with title 'Qorin test world'...", m_client,
                                         kPortsStepLimit))
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kPortsStepLimit), 0) << Everything();
}

// The sky names a described light only from dawn to dusk (its noon keyframe's): the run starts at
// midnight with none, and once the server moves the clock on to noon (its answer to "/noon") the
// client loads the description and places the light in the scene with the description's range.
TEST_F(TestWorldPorts, theSkysDescribedLightShouldBePlacedAtNoonAndNotAtMidnight)
{
    constexpr char kPlaced[] = "SkyLight: the described light ";
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         m_client, kPortsStepLimit))
        << Everything();
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find(kPlaced), std::string::npos) << Everything();
    testworld::SendTestWorldNoon(m_server);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%s0x%08X is placed in the scene (range %.1f)", kPlaced,
                  static_cast<unsigned>(testworld::content::kNoonLight),
                  static_cast<double>(testworld::content::kNoonLightRange));
    EXPECT_TRUE(testsupport::WaitForText(LogPath(), expected, m_client, kPortsStepLimit)) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kPortsStepLimit), 0) << Everything();
}
