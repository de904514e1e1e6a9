// The client as the test world starts it says once at start-up which of its ports still answer
// from their stand-in; that list must be the one kept in the tree (data/ports-at-stand-in.tsv),
// so a port that is joined and still listed, or one that falls back to its stand-in, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPortsStepLimit = std::chrono::milliseconds(60s);
constexpr char kPortsLine[] = "Ports at their stand-in: ";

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

// The names of the log's line "Ports at their stand-in: N: a, b, c"; false without the line or
// when N is not the number of names.
bool ReadLoggedPorts(const std::string& log, std::set<std::string>& out, std::string& error)
{
    const std::size_t at = log.find(kPortsLine);
    if (at == std::string::npos) {
        error = "no line \"" + std::string(kPortsLine) + "\"";
        return false;
    }
    if (log.find(kPortsLine, at + 1) != std::string::npos) {
        error = "the list is logged more than once";
        return false;
    }
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at + sizeof kPortsLine - 1, end - at - (sizeof kPortsLine - 1));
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
        error = "the line counts " + std::to_string(count) + " ports and names " + std::to_string(out.size());
        return false;
    }
    return true;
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

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldPorts, thePortsAtTheirStandInShouldBeExactlyTheAllowList)
{
    std::string error;
    const std::vector<AllowedPort> allowed = ReadAllowList(QORIN_PORTS_ALLOW_LIST, error);
    ASSERT_TRUE(error.empty()) << error;
    std::set<std::string> allowedNames;
    for (const AllowedPort& port : allowed)
        EXPECT_TRUE(allowedNames.insert(port.name).second) << port.name << " is listed twice";

    ASSERT_TRUE(m_server.IsOpen());
    testworld::QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = true;
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    // Said once the client is ready; the world's first frame is well after it.
    ASSERT_TRUE(testsupport::WaitForText(LogPath(), "StartupCharacterEntry: the first frame of the world was drawn",
                                         m_client, kPortsStepLimit))
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kPortsStepLimit), 0) << Everything();

    std::set<std::string> logged;
    ASSERT_TRUE(ReadLoggedPorts(testsupport::ReadWholeFile(LogPath()), logged, error)) << error << "\n" << Everything();
    std::vector<std::string> fellBack, joined;
    std::set_difference(logged.begin(), logged.end(), allowedNames.begin(), allowedNames.end(),
                        std::back_inserter(fellBack));
    std::set_difference(allowedNames.begin(), allowedNames.end(), logged.begin(), logged.end(),
                        std::back_inserter(joined));
    for (const std::string& name : fellBack)
        ADD_FAILURE() << name << " answers from its stand-in but is not in the allow list";
    for (const std::string& name : joined)
        ADD_FAILURE() << name << " is joined: delete its line from the allow list";
}

// The application's title is a text of the data: the window is made with the test world's.
TEST_F(TestWorldPorts, theWindowShouldTakeTheApplicationsTitleFromTheStringTable)
{
    ASSERT_TRUE(m_server.IsOpen());
    testworld::QueueTestWorldSession(m_server);
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.headless = true;
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    EXPECT_TRUE(testsupport::WaitForText(LogPath(), "Initializing display with title 'Qorin test world'...", m_client,
                                         kPortsStepLimit))
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kPortsStepLimit), 0) << Everything();
}
