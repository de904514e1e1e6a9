// The real client against a test world of our own: the test server answers its logon over
// loopback UDP and plays the server's side of a session; the data set is made by our own
// archive writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "core/serialize/SharedBuffer.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/TestWorldServer.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Only a guard against a hung client: a sanitizer build on a loaded machine starts slowly.
constexpr auto kStepLimit = std::chrono::milliseconds(60s);

Evt_CharSet* MakeCharacterSet(const char16_t* name)
{
    auto* message = new Evt_CharSet();
    CharacterDesc character;
    character.id = 0x5000000000000001ull;
    character.name = RefWString::FromCString(name);
    message->characters.characters.push_back(character);
    return message;
}

Evt_WorldName* MakeWorldName(const char16_t* name)
{
    auto* message = new Evt_WorldName();
    message->name.SetLiteral(RefWString::FromCString(name), false);
    return message;
}

} // namespace

class TestWorldRun : public ::testing::Test {
protected:
    TestWorldRun()
    {
        std::filesystem::create_directories(Work());
        EXPECT_TRUE(clcachetest::BuildClientSet(Work(), clcachetest::ClientStartupLayout()));
        // The test server does not seal its logon: the operator's setting lets the client accept that.
        EXPECT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini",
                                     "[Software\\Morvane\\Qorin]\nAllowUnsealedLogon=1\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    bool StartClient()
    {
        return m_client.Start(QORIN_CLIENT_BINARY,
                              {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                              Work(), OutputPath());
    }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kStepLimit);
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::ClientProcess m_client;
};

TEST_F(TestWorldRun, theClientShouldLogOnHearItsCharactersAndTheWorldsNameAndEndCleanly)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Send(MakeCharacterSet(u"Tester"));
    m_server.Send(MakeWorldName(u"Test World"));
    m_server.Start();
    ASSERT_TRUE(StartClient());

    ASSERT_TRUE(m_server.WaitForLogon(kStepLimit)) << Everything();
    EXPECT_EQ(m_server.GetConnectRequests(), 1u);
    EXPECT_TRUE(WaitForLog("Client::Connect() async logon begun.")) << Everything();
    // The server's messages to the client as a whole reach its global event handler.
    EXPECT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_CharSet: called.")) << Everything();
    EXPECT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_WorldName: Test World")) << Everything();
    EXPECT_EQ(m_server.GetMessagesSent(), 2u);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();

    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

TEST_F(TestWorldRun, aServerThatVanishesShouldLeaveTheClientRunningAndAbleToQuit)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Start();
    ASSERT_TRUE(StartClient());
    ASSERT_TRUE(m_server.WaitForLogon(kStepLimit)) << Everything();

    m_server.Stop();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// A truncated character set and a message type nobody knows come first: the client drops both
// and still takes the good message after them.
TEST_F(TestWorldRun, damagedAndUnknownServerMessagesShouldBeDroppedAndTheSessionGoOn)
{
    ASSERT_TRUE(m_server.IsOpen());
    Evt_CharSet* characters = MakeCharacterSet(u"Tester");
    BufferSlice packed;
    ASSERT_TRUE(characters->GetPackedData(packed, true));
    std::vector<std::uint8_t> cut(packed.GetData(), packed.GetData() + packed.GetLength() / 2);
    characters->Release();
    m_server.SendPacked(Evt_CharSet::kTypeId, std::move(cut));
    m_server.SendPacked(0x7FFF0001, {1, 2, 3, 4});
    m_server.Send(MakeWorldName(u"Test World"));
    m_server.Start();
    ASSERT_TRUE(StartClient());

    EXPECT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_WorldName: Test World")) << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("RecvEvt_CharSet"), std::string::npos) << log;
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}
