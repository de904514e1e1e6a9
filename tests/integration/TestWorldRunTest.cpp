// The real client against a test world of our own: the test server answers its logon over
// loopback UDP and plays the server's side of a session; the data set is made by our own
// archive writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "game/client/eventmsg/EntityScriptRunMessages.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/ui/controlled/ProjectileAimMarkers.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/world/TestWorldMapWindow.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/records/TestWorldRecordWindows.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldLauncher.h"
#include "integration/support/content/TestWorldContent.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;
using namespace testworld;

// Only a guard against a hung client: a sanitizer build on a loaded machine starts slowly.
constexpr auto kStepLimit = std::chrono::milliseconds(60s);
// The server's updates a headless run's walking character takes at the least.
constexpr unsigned kWalkerStepsTaken = 10;

// The entity data requests the entering scenario's session has the client make (its check of the
// shutdown counts says which entities they are).
constexpr unsigned kEntityDataRequests = 17;

// The last line of `log` holding `text` ("(none)" when no line does), for a failed wait's message.
std::string LastLineHolding(const std::string& log, const std::string& text)
{
    const auto at = log.rfind(text);
    if (at == std::string::npos) return "(none)";
    const auto start = log.rfind('\n', at);
    const auto end = log.find('\n', at);
    return log.substr(start == std::string::npos ? 0 : start + 1,
                      end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1));
}

// Where each text first appears in `log`, or npos.
std::vector<std::size_t> PlacesIn(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<std::size_t> places;
    for (const std::string& text : texts)
        places.push_back(log.find(text));
    return places;
}

} // namespace

class TestWorldRun : public ::testing::Test {
protected:
    TestWorldRun()
    {
        std::filesystem::create_directories(Work());
        EXPECT_TRUE(clcachetest::BuildClientSet(Work(), clcachetest::ClientStartupLayout()));
        // The client seals its logon with the test server's public key, given as an operator would.
        EXPECT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath());
    }

    bool StartClient(std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"-account",  "tester", "-host",
                                         "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        args.insert(args.end(), more.begin(), more.end());
        return m_client.Start(QORIN_CLIENT_BINARY, args, Work(), OutputPath());
    }
    bool WaitForLog(const std::string& text) { return testsupport::WaitForText(LogPath(), text, m_client, kStepLimit); }
    // An operate start that reaches a client still loading the world binds nothing (seen under
    // the sanitizers on a loaded machine): it waits for the world's first frame (a cue before its
    // time changes nothing). The hold comes before the case's own later ones.
    void HoldOperateStartForTheFirstFrame() { m_server.HoldForCue(kOperateStartAfter); }
    void CueOperateStartAtTheFirstFrame()
    {
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        m_server.Cue();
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
    // The credentials came sealed with the server's key, and the server read the account from them.
    EXPECT_TRUE(m_server.WasLogonSealed());
    EXPECT_EQ(m_server.GetLogonAccount(), "tester");
    EXPECT_EQ(m_server.GetRefusedLogons(), 0u);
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

// The road into the world: logon, the character list, the character named by "-create" among
// others, the request to enter with it, the server's answer naming the player.
TEST_F(TestWorldRun, theClientShouldEnterTheWorldWithTheCharacterNamedAtStartUpAndLogEachStepInOrder)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Send(MakeCharacterSet({u"Other", u"+tester", u"Third"}));
    const std::uint64_t chosen = kFirstCharacter + 1;
    m_server.SendOnEntry(MakeSessionStart(chosen), testsupport::TestWorldServer::kClientAddress);
    m_server.Start();
    ASSERT_TRUE(StartClient({"-create", "Tester"}));

    ASSERT_TRUE(m_server.WaitForEntryRequest(kStepLimit)) << Everything();
    EXPECT_EQ(m_server.GetEnteringCharacter(), chosen);
    ASSERT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient: player: 0x0200000000000002"))
        << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::vector<std::size_t> places =
        PlacesIn(log, {"Client::Connect() async logon begun.", "GlobalEventHandler::RecvEvt_CharSet: called.",
                       "StartupCharacterEntry: the account has 3 characters",
                       // The logon screen's choice by the name.
                       "LogonScreen: the character list arrived (3 characters)",
                       "LogonScreen: the start-up name \"Tester\" names character 0x0200000000000002",
                       "StartupCharacterEntry: entering the world as \"+tester\" (0x0200000000000002)",
                       "Front end: screen 0x10000008 requests screen 0x1000000D",
                       // The in-game root asks once, for the character the front end left pending.
                       "In-game root: enter-world request sent (0x0200000000000002)",
                       "GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient: player: 0x0200000000000002"});
    // The title comes first, then the logon screen; with a name the selection screen is passed by.
    EXPECT_LT(log.find("Front end: screen 0x1000000E entered"), log.find("Front end: screen 0x10000008 entered"));
    EXPECT_LT(log.find("Front end: screen 0x10000008 entered"),
              log.find("LogonScreen: the character list arrived (3 characters)"));
    EXPECT_EQ(log.find("UIScreenManager: screen 0x10000010 is shown"), std::string::npos) << log;
    EXPECT_EQ(log.find("UIScreenManager: screen 0x10000005 is shown"), std::string::npos) << log;
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_NE(places[i], std::string::npos) << i << "\n" << log;
        if (i > 0) {
            EXPECT_LT(places[i - 1], places[i]) << i << "\n" << log;
        }
    }
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// No name at start-up: the first character; a second character list enters nothing more.
TEST_F(TestWorldRun, withoutAStartUpNameTheFirstCharacterShouldEnterTheWorldOnlyOnce)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Send(MakeCharacterSet({u"First", u"Second"}));
    m_server.Send(MakeCharacterSet({u"First", u"Second"}));
    m_server.Send(MakeWorldName(u"Test World"));
    m_server.Start();
    ASSERT_TRUE(StartClient());

    ASSERT_TRUE(m_server.WaitForEntryRequest(kStepLimit)) << Everything();
    EXPECT_EQ(m_server.GetEnteringCharacter(), kFirstCharacter);
    EXPECT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_WorldName: Test World")) << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    std::size_t entries = 0;
    for (std::size_t at = log.find("enter-world request sent"); at != std::string::npos;
         at = log.find("enter-world request sent", at + 1))
        ++entries;
    EXPECT_EQ(entries, 1u) << log;
    // Without a name the front end goes from the title through logon to character selection,
    // where the first character enters.
    const std::vector<std::size_t> places =
        PlacesIn(log, {"Front end: screen 0x1000000E entered", "UIScreenManager: screen 0x10000008 is shown",
                       "LogonScreen: the character list arrived (2 characters)",
                       "Front end: screen 0x10000008 requests screen 0x1000000B",
                       "gmLoadScreenUI::ListenToGlobalMessage: loading started.",
                       "gmLoadScreenUI::Close: loading finished.", "Character screen: selection section, 2 characters",
                       "UIScreenManager: screen 0x10000005 is shown",
                       "StartupCharacterEntry: the character screen plays its row 0 (0x0200000000000001)",
                       "In-game root: enter-world request sent (0x0200000000000001)"});
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_NE(places[i], std::string::npos) << i << "\n" << log;
        if (i > 0) {
            EXPECT_LT(places[i - 1], places[i]) << i << "\n" << log;
        }
    }
    const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x6Fu), 1) << log;
    // The logon screen heard the network object's logon progress: logged on before the list.
    const auto loggedOn = log.find("LogonScreen: logon progress 3 heard");
    EXPECT_LT(loggedOn, log.find("LogonScreen: the character list arrived")) << log;
    const std::string heard = "LogonScreen: ";
    const auto heardAt = log.find(" logon progress events and ", loggedOn);
    ASSERT_NE(heardAt, std::string::npos) << log;
    const auto lineAt = log.rfind(heard, heardAt) + heard.size();
    EXPECT_GE(std::strtoul(log.c_str() + lineAt, nullptr, 10), 2u) << log.substr(lineAt, 80);
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// The server's answer to the entry: the session start naming the player, the player and two
// objects created from the data set's description at a place in a landblock of the region,
// with their positions.
// The overhead display's count once the plates are made (shown or not yet, by when in the frame
// they were made): the entities with a script of their own, the player and the walker (made
// from its script data object); the panel's model preview of the player hides its plate.
constexpr char kPlayerPlateLine[] = "OverheadDisplay: 2 nameplates (";

TEST_F(TestWorldRun, enteringTheWorldShouldCreateThePlayerAndTheObjectsAroundItInAResidentLandblock)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    // The test world's plug-in, which auto-loads for the character.
    ASSERT_TRUE(WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester"));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    const CellLocation block = PlayerBlock();
    // A landblock id the data set has no data for: the object placed there is still made, nothing
    // loads for it and the rest of the world goes on.
    const CellLocation nowhere = integrationtest::Block(9, 9);
    m_server.SendOnEntry(MakeCreateObject(world::kDescription), world::kNowhere, true);
    m_server.SendOnEntry(MakePositionEvent(nowhere, 96.0f, 96.0f, 10.0f), world::kNowhere, true);
    m_server.Start();
    // The chat server speaks one line after the chat logon, which the plug-in hears.
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    std::vector<std::string> chatServer;
    AddChatServerOptions(chatServer, chat.GetPort());
    ASSERT_TRUE(StartClient(chatServer));
    ASSERT_TRUE(m_server.WaitForEntryRequest(kStepLimit)) << Everything();
    // The landblock under the player becomes resident and the player may enter the world.
    const std::string ready = "RezirUza::UpdatePlayer: calling ECM_Physics::SendNotice_PlayerReadyToEnterWorld.";
    ASSERT_TRUE(WaitForLog(ready)) << Everything();
    // An update once everything is in the world: the first object moves, and the player's
    // overhead options change (the target plate shows vitals too), which looks for plates again.
    m_server.Send(MakePositionEvent(block, 110.0f, 100.0f, 10.0f), world::kObjects[0]);
    // And the server runs the player's colour-change script as its instance 7, then turns that
    // run down to half: the colour change on the player follows, through its render modifier.
    constexpr std::uint32_t kServerRun = 7;
    auto* start = new Msg_0063();
    start->entries.emplace_back();
    start->entries.back().first = world::kServerEffectScriptKey;
    start->entries.back().second = kServerRun;
    m_server.Send(start, kFirstCharacter);
    auto* intensity = new Msg_0086();
    intensity->dataId = world::kServerEffectScriptKey;
    intensity->value = kServerRun;
    intensity->amount = 0.5f;
    m_server.Send(intensity, kFirstCharacter);
    // A damage report on the player, without a reaction script, reaches its damage report
    // component.
    auto* report = new Msg_0039();
    report->request.second = 1;
    m_server.Send(report, kFirstCharacter);
    // The second kind of report goes the same way.
    auto* secondReport = new Msg_0060();
    secondReport->request.second = 2;
    m_server.Send(secondReport, kFirstCharacter);
    // Taking off an attachment the player does not have reaches its physics component, which
    // finds nothing under the key.
    m_server.Send(new RemoveAttachmentMessage(MakeGuid(0x51A7C0DE, 0x0001, 0x0002, 0x0003, 0x000000000004ull)),
                  kFirstCharacter);
    SendOverheadOptions(m_server, kPlayerOverheadOptionsWithVitals);
    const std::uint32_t sent = m_server.GetMessagesSent();
    const auto deadline = testsupport::Deadline(kStepLimit);
    while (m_server.GetMessagesSent() == sent && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(500ms);
    // The player's plate comes once its options and its scripts' name have arrived.
    EXPECT_TRUE(WaitForLog(kPlayerPlateLine)) << Everything();
    // What the in-game root and its panels install is all in place once the root is made.
    EXPECT_TRUE(WaitForLog("In-world ports at their stand-in: 0 of 8:")) << Everything();
    EXPECT_TRUE(WaitForLog("In-world methods at their stand-in: 0 of 28 in 0 ports:")) << Everything();
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    // The plug-ins-in-use report goes out with the first deferred update after the load.
    const auto reportDeadline = testsupport::Deadline(kStepLimit);
    std::vector<std::uint32_t> clientTypes341 = m_server.GetClientMessageTypes();
    while (std::count(clientTypes341.begin(), clientTypes341.end(), 0x155u) == 0 &&
           std::chrono::steady_clock::now() < reportDeadline && m_client.IsRunning()) {
        std::this_thread::sleep_for(50ms);
        clientTypes341 = m_server.GetClientMessageTypes();
    }
    // The item the server gives after entry reaches the plug-in's backpack.
    const std::string scriptLogPath = m_home.DataHome() + "/Qorin/Script.log";
    const auto itemDeadline = testsupport::Deadline(kStepLimit);
    const std::string chatLine = std::string(kTestPluginChatPrefix) + kChatLine;
    const auto heard = [&] {
        const std::string text = testsupport::ReadWholeFile(scriptLogPath);
        return text.find(kTestPluginItemAddedLine) != std::string::npos && text.find(chatLine) != std::string::npos &&
               text.find(kTestPluginBackpackSizeLine) != std::string::npos &&
               text.find(kTestPluginDropRefusedLine) != std::string::npos &&
               text.find(kTestPluginEffectAddedLine) != std::string::npos;
    };
    while (!heard() && std::chrono::steady_clock::now() < itemDeadline && m_client.IsRunning())
        std::this_thread::sleep_for(50ms);
    // The connection reports its statistics every two seconds: the first screen's network status
    // graph hears one.
    EXPECT_TRUE(WaitForLog("NetworkStatusGraph: ")) << Everything();
    // Every entity the session made loads its data before it is built: the counts read at the end
    // are those of a client that has loaded all it was asked for (on a loaded machine one entity was
    // still loading when the client was told to end).
    const std::string drained = "ClientWorldEntityFactory: nothing asked for is loading";
    EXPECT_TRUE(WaitForLog(drained + " (" + std::to_string(kEntityDataRequests) + " entity data requests so far)"))
        << "the factory last said: "
        << LastLineHolding(testsupport::ReadWholeFile(LogPath()), "ClientWorldEntityFactory: ") << "\n"
        << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();

    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::string centre = block.ToString().CStr();
    const std::vector<std::size_t> places = PlacesIn(
        log, {"StartupCharacterEntry: the load progress bar follows the world load",
              "GlobalEventHandler::RecvEvt_PlayerSessionStart_ServerToClient: player: 0x0200000000000001",
              "CObjectMaint::RecvNotice_SetPlayerIDplayer: 0x0200000000000001",
              // The load progress bar follows the world's load from the entry request on and
              // reaches its end with the load, before the world is shown.
              "LoadProgressBar: finished (1.00)", "BlockLoadingManager: Loaded " + centre,
              "RezirUza::UpdatePlayer: static scenery and landscape is loaded.", ready,
              "StartupCharacterEntry: the player enters the world",
              // The gameplay screen's keys work in the world.
              "StartupCharacterEntry: the gameplay input map 10 is active",
              // The camera follows the player: the world is drawn from behind it.
              "WorldRender::Render: first world frame drawn (landscape visible, sky visible)",
              "StartupCharacterEntry: the first frame of the world was drawn"});
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_NE(places[i], std::string::npos) << i << "\n" << log;
        if (i > 0) {
            EXPECT_LT(places[i - 1], places[i]) << i << "\n" << log;
        }
    }
    // Every state the plug-in manager makes registers Morvane.UI's controls and their lists.
    const auto uiClasses = log.find("Plug-in classes: 140 bound, 1 pending, 502 methods bound");
    EXPECT_NE(uiClasses, std::string::npos) << log;
    EXPECT_NE(log.find("Plug-in UI: Control with 50 methods and 22 events, ControlList with 10 methods", uiClasses),
              std::string::npos)
        << log;
    // The player's description says its plug-ins may load: the plug-in manager's auto-load runs
    // once for the character and loads the test plug-in into the default apartment, whose Load
    // handler greets the shell; "Script.log" keeps the line.
    const auto loaded = log.find("Plug-in Hello loaded (apartment Default)");
    EXPECT_NE(loaded, std::string::npos) << log;
    const auto autoLoad = log.find("Plug-ins: auto-load ran (1 plug-ins)");
    EXPECT_NE(autoLoad, std::string::npos) << log;
    EXPECT_LT(loaded, autoLoad) << log;
    EXPECT_EQ(log.find("Plug-ins: auto-load ran", autoLoad + 1), std::string::npos) << log;
    const std::string scriptLog = testsupport::ReadWholeFile(m_home.DataHome() + "/Qorin/Script.log");
    EXPECT_NE(scriptLog.find(kTestPluginLine), std::string::npos) << scriptLog;
    // Its lines go to the player (its output window, and the player's text callback) and to that
    // log, never to the user's terminal.
    const std::string terminal = testsupport::ReadWholeFile(OutputPath());
    EXPECT_EQ(terminal.find(kTestPluginLine), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find(kTestPluginPlayerLine), std::string::npos) << terminal;
    // Its Load handler read the local player's name through the gameplay script objects.
    EXPECT_NE(scriptLog.find(kTestPluginPlayerLine), std::string::npos) << scriptLog;
    // Its control, an element of the client's element manager, wanted updates and wrote the line
    // after the tenth.
    EXPECT_NE(scriptLog.find(kTestPluginUpdatesLine), std::string::npos) << scriptLog;
    // Its window was shown with the size it was given, and still is when the plug-ins close.
    EXPECT_NE(scriptLog.find(kTestPluginWindowLine), std::string::npos) << scriptLog;
    // Its scroll bar clamped its value and was bound by a scrollable control.
    EXPECT_NE(scriptLog.find(kTestPluginScrollBarLine), std::string::npos) << scriptLog;
    // Its window holds a label and a button whose texts read back as they were set.
    EXPECT_NE(scriptLog.find(kTestPluginLabelLine), std::string::npos) << scriptLog;
    // Its list box sorted its three items with the plug-in's own comparison.
    EXPECT_NE(scriptLog.find(kTestPluginListLine), std::string::npos) << scriptLog;
    // Its tree view held its nodes, and its context menu was still open when it was unloaded,
    // which closed it.
    EXPECT_NE(scriptLog.find(kTestPluginTreeMenuLine), std::string::npos) << scriptLog;
    EXPECT_NE(log.find("Plug-in menus: 1 open as the states close"), std::string::npos) << log;
    // Its backpack's "ItemAdded" heard the item the server gave the player, once, in slot 1.
    const auto itemAdded = scriptLog.find(kTestPluginItemAddedLine);
    EXPECT_NE(itemAdded, std::string::npos) << scriptLog << log;
    EXPECT_EQ(scriptLog.find(kTestPluginItemAddedLine, itemAdded + 1), std::string::npos) << scriptLog;
    // The item came with its name, the player's money in its three denominations, and the
    // wallet took the first balance the chat server reported.
    EXPECT_NE(scriptLog.find(kTestPluginItemNameLine), std::string::npos) << scriptLog;
    EXPECT_NE(scriptLog.find(kTestPluginMoneyLine), std::string::npos) << scriptLog;
    // It read the local player's class attributes object and named its class.
    EXPECT_NE(scriptLog.find(kTestPluginClassAttributesLine), std::string::npos) << scriptLog;
    EXPECT_NE(scriptLog.find(kTestPluginWalletLine), std::string::npos) << scriptLog;
    // The backpack reports the slots the server gave it.
    EXPECT_NE(scriptLog.find(kTestPluginBackpackSizeLine), std::string::npos) << scriptLog;
    EXPECT_NE(scriptLog.find(kTestPluginDropRefusedLine), std::string::npos) << scriptLog;
    // Its handler switched the game's first backpack off (the program's inventory then held it
    // back) and on again.
    EXPECT_NE(scriptLog.find(kTestPluginBagSwitchedLine), std::string::npos) << scriptLog;
    EXPECT_NE(log.find("Inventory: 5 bags shown, 1 suppressed by plug-ins"), std::string::npos) << log;
    // The game's quick slot took its shortcut once (the second, equal one changes nothing).
    EXPECT_NE(scriptLog.find(kTestPluginQuickslotLine), std::string::npos) << scriptLog;
    // The game's effect display stood beside it, showing no effect.
    EXPECT_NE(scriptLog.find(kTestPluginEffectDisplayLine), std::string::npos) << scriptLog;
    // The effect the game put on the player when the chat line came reached its effect list once.
    const auto effectAdded = scriptLog.find(kTestPluginEffectAddedLine);
    EXPECT_NE(effectAdded, std::string::npos) << scriptLog;
    EXPECT_EQ(scriptLog.find(kTestPluginEffectAddedLine, effectAdded + 1), std::string::npos) << scriptLog;
    // It holds the local player's effect list, empty on entry, and the effect and skill
    // enumerations of its state.
    EXPECT_NE(scriptLog.find(kTestPluginEffectsLine), std::string::npos) << scriptLog;
    // The vocation and profession numbers come from the game data's lists; the test world's
    // data lists neither, so their values pass through.
    EXPECT_NE(log.find("Plug-in enumeration mappings: 0 of 2 from the game data"), std::string::npos) << log;
    // The chat server's line reached its state's one chat listener, and its handler, once.
    const auto chatHeard = scriptLog.find(chatLine);
    EXPECT_NE(chatHeard, std::string::npos) << scriptLog << log;
    EXPECT_EQ(scriptLog.find(chatLine, chatHeard + 1), std::string::npos) << scriptLog;
    EXPECT_NE(log.find("Plug-in chat: line 1 to 1 states"), std::string::npos) << log;
    EXPECT_NE(log.find("Plug-in menus: 0 open at teardown"), std::string::npos) << log;
    // The plug-in's window, the window of its tree view, the window of its quick slot, its form
    // and its output window.
    const auto windows = log.find("Plug-in windows: 5 shown");
    EXPECT_NE(windows, std::string::npos) << log;
    EXPECT_LT(windows, log.find("Plug-in Hello unloaded")) << log;
    // The server hears once that plug-ins are in use (message 341), and at the end the plug-in
    // is unloaded with its apartment.
    EXPECT_EQ(std::count(clientTypes341.begin(), clientTypes341.end(), 0x155u), 1) << log;
    EXPECT_GT(log.find("Plug-in Hello unloaded"), loaded) << log;
    EXPECT_NE(log.find("Plug-in Hello unloaded"), std::string::npos) << log;
    // The server's plug-in restriction mask arrives with the world's properties as the player
    // enters, before the auto-load; it disallows one feature of the table.
    const auto mask = log.find("Plug-in features: the server's restriction mask (224 bits) allows 135 of 136 features");
    EXPECT_NE(mask, std::string::npos) << log;
    EXPECT_LT(log.find("In-game root: enter-world request sent"), mask) << log;
    EXPECT_LT(mask, autoLoad) << log;
    // With the mask the UI's classes register; a Control is an element of the element manager.
    const auto uiState = log.find("Plug-in UI: a new state registers 27 Morvane.UI classes; a Control made there is a "
                                  "50x50 element of the element manager", mask);
    EXPECT_NE(uiState, std::string::npos) << log;
    // Every state the manager makes registers the gameplay script objects with their natives
    // (entities, actors, players, the party, the local player, attributes, effects, skills).
    const auto gameplayObjects = log.find("Plug-in gameplay objects: 38 classes with 225 methods bound");
    EXPECT_NE(gameplayObjects, std::string::npos) << log;
    EXPECT_LT(gameplayObjects, mask) << log;
    // The in-game UI follows the character screen the character entered from: its selection page
    // listed the test server's one character, and playing it sent one request.
    const auto listed = log.find("Character screen: selection section, 1 characters");
    ASSERT_NE(listed, std::string::npos) << log;
    // The page counts the two slot types the data's enumeration names; the test world's account
    // has no allowance, so no slot is free.
    EXPECT_NE(log.find("Character screen: the selection page counts 2 slot types, a free slot not found", listed),
              std::string::npos)
        << log;
    const auto selection = log.find("UIScreenManager: screen 0x10000005 is shown", listed);
    ASSERT_NE(selection, std::string::npos) << log;
    EXPECT_LT(listed, log.find("In-game root: enter-world request sent")) << log;
    const std::vector<std::uint32_t> clientTypes = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(clientTypes.begin(), clientTypes.end(), 0x6Fu), 1) << log;
    const auto gameplay = log.find("UIScreenManager: screen 0x1000000D is shown (previous 0x10000005)", selection);
    EXPECT_NE(gameplay, std::string::npos) << log;
    // The in-game root is made as the character enters and hides the interface in portal space
    // with the data set's initial scene; it leaves once the server has the player in the world
    // and the first frame of it is drawn, and tells the server so.
    const auto root = log.find("gmGamePlayUI: created; ", selection);
    EXPECT_LT(root, gameplay) << log;
    // The root made the gameplay alert tray from its panel table, on the data set's tray layout.
    EXPECT_LT(log.find("GameplayAlertTray: created; list found", selection), root) << log;
    // The root's target interaction panels looked for their layouts, which the data set lacks, so
    // both stay inert.
    EXPECT_LT(log.find("TargetPanels: panel 0x10002379 of layout 0x100000CB not in the data", selection), root) << log;
    EXPECT_LT(log.find("TargetPanels: panel 0x100018EB of layout 0x100000B0 not in the data", selection), root) << log;
    EXPECT_LT(log.find("gmGamePlayUI::EnterPortalSpace: scene: 0x6C000001", selection), root) << log;
    EXPECT_NE(log.find("portal space entered", root), std::string::npos) << log;
    // (The login may finish before the root is made, as the server answers the entry at once.)
    const std::string loginNotice = "gmGamePlayUI::RecvNotice_LoginFinished: called.";
    const std::string loginBefore = "gmGamePlayUI: the login had finished before the root was made.";
    const bool loginFirst = log.find(loginBefore, selection) != std::string::npos;
    const std::vector<std::size_t> portal =
        PlacesIn(log.substr(loginFirst ? selection : root), {loginFirst ? loginBefore : loginNotice, ready,
                                    "gmGamePlayUI::RecvNotice_NextFrameDrawn: called.",
                                    "gmGamePlayUI::ExitPortalSpace: game: ready, client: ready",
                                    "gmGamePlayUI::RecvNotice_CancelScene: called.",
                                    "gmGamePlayUI::ExitPortalSpace_Done: called."});
    for (std::size_t i = 0; i < portal.size(); ++i) {
        ASSERT_NE(portal[i], std::string::npos) << i << "\n" << log;
        if (i > 0) {
            EXPECT_LT(portal[i - 1], portal[i]) << i << "\n" << log;
        }
    }
    EXPECT_EQ(log.find("gmGamePlayUI::ExitPortalSpace_Done: called.", root + portal.back() + 1), std::string::npos)
        << log;
    // The root keeps the stat panels' numbers from the player's arrival on, one registry only.
    const std::string statRegistry = "StatValueRegistry: created at the player's arrival (the game's registry, hearing the stat notices)";
    EXPECT_NE(log.find(statRegistry, selection), std::string::npos) << log;
    EXPECT_EQ(log.find("StatValueRegistry: created", log.find(statRegistry, selection) + 1), std::string::npos) << log;
    const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 0xF4u), 1) << log;
    // The first screen's item slot is the built class, bound by its layout's value bag to the
    // item's data object, and shows its quantity.
    EXPECT_NE(log.find("GameUIFlow: created; 472 game UI classes registered, 472 built, 0 stand-ins"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ItemSlotElement 0x10000005: shows data object 0x79000F81, quantity 3"),
              std::string::npos)
        << log;
    // The panel's model preview shows the player's own model: one preview entity, made through
    // the preview scenes' world from the player's description.
    const std::string preview = "ModelPreviewElement: element 0x10000140 shows the model of entity 0x";
    const auto previewAt = log.find(preview);
    ASSERT_NE(previewAt, std::string::npos) << log;
    EXPECT_EQ(std::strtoull(log.c_str() + previewAt + preview.size(), nullptr, 16), kFirstCharacter) << log;
    EXPECT_EQ(log.find(preview, previewAt + 1), std::string::npos) << "one preview entity\n" << log;
    // The character screen's stage model of the listed character is the other one made.
    EXPECT_NE(log.find("Character screen: the stage 0x21000E70 shows the selected character's model"), std::string::npos)
        << log;
    // The badge group's preview (0x7E001E42) shows the player too, a third.
    EXPECT_NE(log.find("UISceneWorld: 3 preview entities made"), std::string::npos) << log;
    // Each preview render is bracketed by the scene render state (a simple one drops the scene's
    // texture features while it draws).
    const std::string bracketed = "UISceneWorld: ";
    const auto renders = log.find(" UI scene renders bracketed with the scene render state");
    ASSERT_NE(renders, std::string::npos) << log;
    const auto rendersLine = log.rfind(bracketed, renders);
    ASSERT_NE(rendersLine, std::string::npos) << log;
    EXPECT_GT(std::strtoull(log.c_str() + rendersLine + bracketed.size(), nullptr, 10), 0u) << log;
    // The world manager's last, full reset had object maintenance clear the world's objects.
    const auto worldStopped = log.find("RezirUza: world manager stopped after ");
    ASSERT_NE(worldStopped, std::string::npos) << log;
    EXPECT_NE(log.find("WorldRender::Reset: object maintenance cleared the world's objects", worldStopped),
              std::string::npos)
        << log.substr(worldStopped, 400);
    // The world's weather pass took the player's body from its model: the limbs of the figure's
    // seven bones that hang on a parent, the hips alone having none.
    const std::string body = "WorldRender: the body weather falls on 6 limbs of entity 0x";
    const auto bodyAt = log.find(body);
    ASSERT_NE(bodyAt, std::string::npos) << log;
    EXPECT_EQ(std::strtoull(log.c_str() + bodyAt + body.size(), nullptr, 16), kFirstCharacter) << log;
    EXPECT_NE(log.find("(7 bones)", bodyAt), std::string::npos) << log.substr(bodyAt, 200);
    // The same reset let go of the water's phantom, so a player entering again gets one.
    EXPECT_NE(log.find("WorldRender::Reset: the water interaction let go of its phantom", worldStopped),
              std::string::npos)
        << log.substr(worldStopped, 400);
    // Object maintenance heard the landblocks around the player become resident, to place
    // again the entities that waited for them.
    const std::string landblocksHeard = " entities waited for their landblock's world to be placed, ";
    const auto heardAt = log.find(landblocksHeard);
    ASSERT_NE(heardAt, std::string::npos) << log;
    EXPECT_GT(std::strtoul(log.c_str() + heardAt + landblocksHeard.size(), nullptr, 10), 0u)
        << log.substr(heardAt, 120);
    // The game clock ran on the data set's four-minute day and stopped with the renderer.
    const std::string clock = "WorldRender::Shutdown: game clock at time of day ";
    const auto clockAt = log.find(clock);
    ASSERT_NE(clockAt, std::string::npos) << log;
    const double timeOfDay = std::strtod(log.c_str() + clockAt + clock.size(), nullptr);
    EXPECT_GE(timeOfDay, 0.0) << log.substr(clockAt, 120);
    EXPECT_LT(timeOfDay, 1.0) << log.substr(clockAt, 120);
    EXPECT_NE(log.find("day length 240 s), published on the world", clockAt), std::string::npos)
        << log.substr(clockAt, 140);
    // The player, the three objects, the walking second character, the tree, the rock and the
    // camp fire were built from the data set with the client's components, their data loaded
    // through the data cache first, and the object's missile (below) from the plain object's
    // data. The trigger object (below) is one more, and the house its block places one more, and
    // the pond's water surface, the entity the block's water makes, one more; the sky's moon is
    // one more, made on the client alone, and so are the panel's model preview of the player, the
    // badge group's preview of the player and the character screen's stage model. The item the
    // server gives the player after entry is one
    // more, and the items of bags 2 to 6 five more.
    EXPECT_NE(log.find("ClientWorldEntityFactory: " + std::to_string(kEntityDataRequests) +
                       " entity data requests, 0 still loading"),
              std::string::npos)
        << log;
    const std::string built = "Client entities: 22 built with ";
    const auto builtAt = log.find(built);
    ASSERT_NE(builtAt, std::string::npos) << log;
    EXPECT_GT(std::strtoul(log.c_str() + builtAt + built.size(), nullptr, 10), 9u * 10u) << log.substr(builtAt, 80);
    EXPECT_NE(log.find(" components, 0 component sequences failed", builtAt), std::string::npos)
        << log.substr(builtAt, 80);
    // The factory also serves as the entity service; nothing in the data set makes an entity from
    // a description. The missile the trigger object fires is removed when its 0.2 s lifetime ends.
    EXPECT_NE(log.find("Entity service: served, 0 entities made from descriptions (0 failed), 1 removed"),
              std::string::npos)
        << log;
    // The game UI's entity listener registry heard the player and the world's objects arrive. The
    // data set gives them no creation type, but for the trigger object's: only that one is of a
    // type the fan-out passes to its clients. The house its block places, the pond's water and
    // the sky's moon are among them.
    const std::string census = "GameUIShared: the entity listener registry heard ";
    const auto censusAt = log.find(census);
    ASSERT_NE(censusAt, std::string::npos) << log;
    // The panel's model preview of the player is one more, the badge group's preview one more, the
    // character screen's stage model one more, and the six items given after entry.
    EXPECT_EQ(std::strtoul(log.c_str() + censusAt + census.size(), nullptr, 10), 22u) << log.substr(censusAt, 200);
    EXPECT_NE(log.find(" entities arrive (the player among them) and ", censusAt), std::string::npos)
        << log.substr(censusAt, 200);
    EXPECT_NE(log.find("; 1 arrivals and 1 removals of creation types 1, 2, 4, 5 and 6 reached its clients; 0 entities "
                       "still tracked",
                       censusAt),
              std::string::npos)
        << log.substr(censusAt, 200);
    // The second object's description names a stored script table in its property 978 (typed by
    // the data set's master property table): it gets a script component, which loads the table
    // and runs its start-up script. The object's kind shares one component per description,
    // which first runs the script's first phase on its own, then both phases for the entity. The
    // first phase holds the script's presentation roots, a sound and two particle nodes: in the
    // component's own start there is no object to play or start them on, so that start fails
    // and only the entity's counts; on the entity they play and start.
    // The player's description names a script table of its own too (its player physics, below).
    const std::string entityScripts = "Entity scripts: ";
    const auto entityScriptsAt = log.find(entityScripts);
    ASSERT_NE(entityScriptsAt, std::string::npos) << log;
    unsigned components = 0, sharedComponents = 0, startups = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + entityScriptsAt,
                          "Entity scripts: %u script components (%u shared per description), %u start-up scripts "
                          "started",
                          &components, &sharedComponents, &startups),
              3)
        << log.substr(entityScriptsAt, 160);
    // The trigger object's kind has a component of its own: one more, not shared; so has the
    // player, a unique entity, and the player's two model previews (the panel's and the badge
    // group's) and the character screen's stage model, all made from the player's description.
    EXPECT_EQ(7u, components) << log.substr(entityScriptsAt, 160);
    EXPECT_EQ(2u, sharedComponents) << log.substr(entityScriptsAt, 160);
    EXPECT_GE(startups, 2u) << log.substr(entityScriptsAt, 160);
    // The trigger object's entry of property 1693 names its monitor and an enter script: its
    // script component files a volume trigger with that monitor.
    EXPECT_NE(log.find("Script triggers: 1 volume triggers attached (0 without a monitor component)"),
              std::string::npos)
        << log;
    // The entities placed before the landblock's physics world existed get their bodies when it
    // is created, and the monitor's box around the player and the objects sees them enter.
    const std::string triggers = "Script triggers: 1 volume triggers attached (0 without a monitor component), ";
    const auto triggersAt = log.find(triggers);
    ASSERT_NE(triggersAt, std::string::npos) << log;
    EXPECT_GE(std::strtoul(log.c_str() + triggersAt + triggers.size(), nullptr, 10), 1u) << log.substr(triggersAt, 160);
    EXPECT_NE(log.find(" enter runs", triggersAt), std::string::npos) << log.substr(triggersAt, 160);
    // The first screen opens the test world's panel, whose element names an opening script:
    // the panel hands it to the game scripts when it is shown.
    EXPECT_NE(log.find("GameUIPanel: the first screen opened the panel of layout 0x22000002 (element 0x10000101: "
                       "shown)"),
              std::string::npos)
        << log;
    // Its countdown, record view, record details view, record log, progress list
    // with its filtered list, binding slot with its info-block entry, page selector, shortcut bar,
    // shortcut slot, query text, scripted text, two entity property texts, request list, record
    // finder, request status panel, sound log, character stat display and rank tree are the
    // game's own classes.
    // The model preview under them, the record slot display right of the stat display and the
    // appearance slider under it are three more, the places panel right of the scripted text, and
    // the entity panel left of the record view, which binds its lists and frames and waits for the
    // player's entity of its kind; the radar above the places panel is one more, with the map fog
    // element over its map, the tracked-id indicator and the targeted action element right of it,
    // with the record tracker list under them and the record log list under that, and the clock at
    // the top of the fourth column; the group flags panel is one more, the list of the server's
    // messages under the player's name, the entity watch list left of the appearance slider, the
    // pip counter under the record log list, and the bank repository panel under the rank tree;
    // the network status graph and the action key label at the panel's top are two more, and the
    // record list panel under the graph with its record list two more again; the player's flag in
    // the left column is one more; the countdown bar at the top one more; the record rewards list under the vitals one
    // more, the located entry list under the pinned frames another, and the player's effect icons
    // another; the player's value under the player's flag and its meter two more; the target
    // action panel at the right edge, with the action slot it makes for its one host, two more; the
    // player's own record view above the record view one more, the player flag's state element
    // beside the flag another, the value's state face and gate beside the value two more, and the
    // option allocation panel above the flag and the player's badge beside the gate two more, and
    // the stat text above the option line one more; the player's value over its maximum and the
    // player's own meter of it under its meter two more, the walker's info panel under them and the
    // player's stat share and its gated twin under that three more; the player flag's button beside
    // the state element and the square of two flags beside it two more; the device action's key
    // label beside the options window's one more; the player's progress bar in the lower left one
    // more, and the player's pet portrait above it with its command bar two more; the badge's twin
    // one more; the keyed slot grid beside the pet with its slot two more, and
    // the one-pixel record list box one more, and the ten one-pixel notice-fed elements beside it
    // with the dual slot panel's item slot eleven more; the option allocation panel's rank tree and
    // its row's reward list two more; the riding
    // gate right of the stat text and its twin two more; the screen anchor right of the gate and its
    // popup two more; the two node slots of the option allocation panel's rank tree two more.
    EXPECT_NE(log.find("GameUIPanel: the first screen's panel holds 92 registered game class elements: 92 built, "
                       "0 stand-ins"),
              std::string::npos)
        << log;
    // The keyed slot grid keys the one slot its layout lists.
    EXPECT_NE(log.find("PackedKeySlotGrid: 1 slots listed, 1 keyed"), std::string::npos) << log;
    // The record list panel under the graph waits for the scripts' record list.
    EXPECT_NE(log.find("RecordListPanel: ready for records of kind 1, with its list"), std::string::npos) << log;
    // The in-game root's record summary panel is made with its window, hidden until a summary comes.
    EXPECT_NE(log.find("RecordSummaryPanel: made with its window, 0 marker looks"), std::string::npos) << log;
    // The pip counter shows the test world's pool: five pips, three of them filled.
    EXPECT_NE(log.find("PipCounter: pool 3 shows 5 pips, 3 filled"), std::string::npos) << log;
    // The network status graph follows the live connection: the test server answers at once, so
    // its reports find the connection good. The action key label shows the key the default key map
    // binds to the options window's action.
    EXPECT_NE(log.find("NetworkStatusGraph: good"), std::string::npos) << log;
    EXPECT_EQ(log.find("NetworkStatusGraph: warning"), std::string::npos) << log;
    {
        char keyLine[96];
        std::snprintf(keyLine, sizeof keyLine, "ActionKeyLabel: action 0x%08X shows \"%s\"", testworld::kOptionsAction,
                      testworld::kActionKeyText);
        EXPECT_NE(log.find(keyLine), std::string::npos) << log;
        // The device action, which no key binds, shows the control of the current device entry.
        std::snprintf(keyLine, sizeof keyLine, "ActionKeyLabel: action 0x%08X shows \"",
                      testworld::ActionKeyPlace::kDeviceAction);
        EXPECT_NE(log.find(keyLine), std::string::npos) << log;
    }
    // The record tracker list keeps one row per tracked record. It opens before the player
    // arrives, so it starts with none; once the scripts say the player's data is ready it follows
    // the player's focused record, and that record's row is drawn in the list.
    EXPECT_NE(log.find("RecordTrackerList: 1 record tracker list built with 0 rows"), std::string::npos) << log;
    {
        char tracked[160];
        std::snprintf(tracked, sizeof tracked,
                      "RecordTrackerList while the panel was up: 1 rows, 1 drawn, focused record 0x%08X, shown",
                      testworld::RecordTrackerPlace::kTrackedRecord);
        EXPECT_NE(log.find(tracked), std::string::npos) << log;
    }
    // The record log list rebuilds then too: the scripts name the tracked record as the player's
    // one record, listed under its category's header.
    EXPECT_NE(log.find("RecordLogList: rebuilt with 1 rows under 1 headers"), std::string::npos) << log;
    EXPECT_NE(log.find("RecordLogList while the panel was up: 1 rows under 1 headers"), std::string::npos) << log;
    // The group flags panel binds its three lists; no group notice brings it keys.
    EXPECT_NE(log.find("GroupFlagsPanel: 1 group flags panel on the first screen's panel, 3 lists bound, 0 keys "
                       "compared"),
              std::string::npos)
        << log;
    // The bank repository panel registers its kind's display-mode variable as a preference; no
    // storage notice of its kind (the character's) reaches it and the data set has no groups
    // enumeration, so it builds no sections and stays not ready.
    EXPECT_NE(log.find("BankRepositoryPanel: 1 bank repository panel on the first screen's panel, kind 1: 0 sections, "
                       "0 items, 0 ready; display mode in UI.BankRepositoryCharacterItemDisplayShowText (a saved "
                       "preference)"),
              std::string::npos)
        << log;
    // The record log list asks the scripts for the player's records as the panel opens, before
    // the player is there: none yet.
    EXPECT_NE(log.find("RecordLogList: 1 record log list on the first screen's panel, 0 rows under 0 headers"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("EntityPanel: kind 1 bound, waiting for its entity"), std::string::npos) << log;
    // The entity watch list pools as many frames as the scripts' capacity; nobody is watched
    // until the scripts say so, so it stays hidden.
    EXPECT_NE(log.find("EntityWatchList at open: capacity 3, 3 frames pooled, 0 entries, list child bound, hidden"),
              std::string::npos)
        << log;
    // The radar's explored-area overlay is its map fog child; the player stands outdoors, where no
    // area map sets it up.
    EXPECT_NE(log.find("Radar: explored-area overlay over the map fog element, not live until an area map sets it up"),
              std::string::npos)
        << log;
    // Every landblock of the radar's tile window has an info object with a map record, which the
    // radar keeps once the landblocks' load completes.
    {
        const auto radarAt = log.find("Radar while the panel was up: ");
        ASSERT_NE(radarAt, std::string::npos) << log;
        const std::string radarLine = log.substr(radarAt, log.find('\n', radarAt) - radarAt);
        EXPECT_NE(radarLine.find(", " + std::to_string(testworld::RadarPlace::kTileRecords) + " records"),
                  std::string::npos)
            << radarLine;
    }
    // The radar observes the player's thirteen properties once the player arrives.
    EXPECT_NE(log.find("Radar: observing 13 player properties"), std::string::npos) << log;
    // The adopted radar hears the game's area maps and the end of the world it shows.
    EXPECT_NE(log.find("Radar: listening for area maps (notice 0x1000001A) and the world left (notice 0x10000123)"),
              std::string::npos)
        << log;
    // The radar asks the client's note store for the notes around the player when it refreshes;
    // the test world's data holds none there.
    EXPECT_NE(log.find("Radar notes while the panel was up: 0 map notes, 0 group entries, 0 revealed; note store "
                       "present"),
              std::string::npos)
        << log;
    // The query text, bound to the player, asked the game scripts once; the data set has no game
    // script, so the answer came at once (the empty one, which shows its template).
    EXPECT_NE(log.find("GameUIQueryScripts: 1 queries asked script function 0x010D0001 (1 answered at once, 0 "
                       "answered later, 0 refused)"),
              std::string::npos)
        << log;
    // The countdown its layout gives 5400 seconds begins with the panel and shows the time left
    // in its two largest units, through the data's duration texts; of its layout's two thresholds
    // it takes the state of the nearest at or above the time left (two hours, not the last minute).
    char countdown[160];
    std::snprintf(countdown, sizeof countdown,
                  "CountdownTextElement: 1 countdowns on the first screen's panel, 1 running, showing \"1 H 30 MIN \" "
                  "in state 0x%08X",
                  testworld::CountdownPlace::kHoursState);
    EXPECT_NE(log.find(countdown), std::string::npos) << log;
    // The record view shows its three items with their numbers (zeros: no script names a record
    // here, and its layout keeps zeros shown); the player's own record view, made before the player
    // is in, shows nothing yet.
    EXPECT_NE(log.find("RecordViewElement: 2 record views on the first screen's panel, 3 items shown, showing "
                       "\"0 0 0\""),
              std::string::npos)
        << log;
    // Its shortcut slot binds its children from its record at once and waits for the player with
    // its action; once the player is in, it shows the test world's action. The bar takes its page
    // from the scripts' shortcut set once the player is in: twelve entries, each through the view of
    // its shortcut's type, and the first (a skill shortcut of the test world's action) builds its
    // own action slot, which shows the action too. The target action panel's slot is ready and
    // shows nothing until the panel places an action on it.
    EXPECT_NE(log.find("Shortcuts at open: 1 shortcut bars on the first screen's panel with 0 entries, 2 shortcut "
                       "slots (2 ready, 0 showing an action, the first 0x00000000)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Shortcuts while the panel was up: 1 shortcut bars on the first screen's panel with 12 "
                       "entries, 3 shortcut slots (3 ready, 2 showing an action, the first 0x79000F82)"),
              std::string::npos)
        << log;
    // The slot's record asks it to check its action with the game, and the game's scripts adjust
    // that action: the slot keeps it as it is and out of its checks.
    EXPECT_NE(log.find("ShortcutSlotElement: the game adjusts action 0x79000F82, so the slot shows it unmapped and "
                       "leaves it out of its checks"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ShortcutView: quick-slot bars make their slots through the shortcut views"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ShortcutView while the panel was up: 12 views made for the shortcut bars' entries, 1 of them "
                       "built"),
              std::string::npos)
        << log;
    // The map notes are indexed once the local player is in: the note rows of the player's block.
    EXPECT_NE(log.find("MapNoteManager: " + std::to_string(testworld::kMapNoteRowCount) + " notes indexed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("MapNoteManager: 0 map icon sets read"), std::string::npos) << log;
    // The item watcher hears the player's contents once the login has finished.
    EXPECT_NE(log.find("InventoryItemWatcher: listening to the local player's contents"), std::string::npos) << log;
    // Its first entity property text follows the local player: at open the player is not in the
    // world and it shows nothing; once the player is in, it shows the player's name. The second
    // follows the player's target, which no key chose here; the third, the player's value, follows
    // the player too.
    EXPECT_NE(log.find("EntityPropertyTextElement at open: 3 entity property texts on the first screen's panel, 0 "
                       "bound to an entity, the first showing \"\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("EntityPropertyTextElement while the panel was up: 3 entity property texts on the first "
                       "screen's panel, 2 bound to an entity, the first showing \"Tester\""),
              std::string::npos)
        << log;
    // Its character stat display waits for the player at open; once the player is in, it shows
    // the player's rating and its tooltip names the level the server sent (1 when none is sent).
    EXPECT_NE(log.find("StatDisplayElement at open: 1 character stat displays on the first screen's panel, 0 "
                       "watching the player, the first showing \"\" for level \"\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("StatDisplayElement while the panel was up: 1 character stat displays on the first screen's "
                       "panel, 1 watching the player, the first showing \"12\" for level \"7\""),
              std::string::npos)
        << log;
    // Its appearance slider waits for the player too; once the player is in, its option record
    // configures it: the label, and the player's rating (12) placed between 0 and 20.
    EXPECT_NE(log.find("AppearanceOptionElement at open: 1 appearance options on the first screen's panel, 0 "
                       "configured, the first labelled \"\" at 0.0 (slider position 0.00)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("AppearanceOptionElement while the panel was up: 1 appearance options on the first screen's "
                       "panel, 1 configured, the first labelled \"HEIGHT\" at 12.0 (slider position 0.60)"),
              std::string::npos)
        << log;
    // The record details view lists nothing: no record log chooses a record in the test world.
    const std::string details = "RecordDetailsView: 1 details views on the first screen's panel, ";
    const auto detailsAt = log.find(details);
    ASSERT_NE(detailsAt, std::string::npos) << log;
    EXPECT_NE(log.find(" 0 entries", detailsAt), std::string::npos) << log.substr(detailsAt, 120);
    // The places panel lists the data set's two named places, lower-cased and in order.
    EXPECT_NE(log.find("PlacesPanel: 1 places panels on the first screen's panel, 2 places listed, the first \"camp\""),
              std::string::npos)
        << log;
    // The record log is built with its list and holds no rows: the data set has no record store.
    EXPECT_NE(log.find("RecordLogPanel: 1 record logs on the first screen's panel, 0 rows, 0 entries listed"),
              std::string::npos)
        << log;
    // The progress list binds its filtered list and lists nothing: the data set's scripts name
    // no progress records.
    EXPECT_NE(log.find("ProgressListPanel: 1 progress lists on the first screen's panel, 1 with their list, 0 records "
                       "listed, 0 showing the incomplete indicator"),
              std::string::npos)
        << log;
    // Once the player is in, the list hears the game's three record notices (added, removed, changed).
    EXPECT_NE(log.find("ProgressListPanel: 3 of the game's record notices heard"), std::string::npos) << log;
    // The first screen's record list box hears the player's list model once the player is in.
    EXPECT_NE(log.find("RecordListBox: hearing the player's list model"), std::string::npos) << log;
    // So do the notice-fed lists and panels beside it: the record lists hear the player's records,
    // the tier list the game's key notices, the queue the player's queue notice, the entry list
    // the game's record notices, the activatable entry and the dual slot panel the player's record
    // notices, the notice-gated panel the game's replies; the program sends the entry list's
    // visibility out.
    for (const char* heard :
         {"NoticeRecordList: hearing the player's records", "KeyedRecordList: hearing the player's records",
          "TierListPanel: hearing the game's key notices", "EntityQueuePanel: hearing the player's queue notice",
          "NoticeEntryList: hearing the game's record notices",
          "NoticeEntryList: its visibility raises the shown switch",
          "ActivatableEntryElement: hearing the player's record notices",
          "DualSlotPanelElement: hearing the player's record notices", "NoticeGatedPanel: hearing the game's replies"})
        EXPECT_NE(log.find(heard), std::string::npos) << heard;
    // The binding slot finds its bound info-block entry; it binds none when the panel is built.
    // The keyed slot grid's slot holds no entry.
    EXPECT_NE(log.find("BindingSlotElement: 2 binding slots on the first screen's panel, 1 with their bound entry, 0 "
                       "binding an entry"),
              std::string::npos)
        << log;
    // Once the player is in, the slot asks the scripts for its key's block, which shows it with
    // the record the scripts give that key.
    {
        char applied[160];
        std::snprintf(applied, sizeof applied,
                      "BindingSlotElement 0x1000010E: slot key (type %u, filter 0, index %d, 0) applies record "
                      "0x%08X, shown",
                      static_cast<unsigned>(testworld::kBindingSlotKeyType), testworld::kBindingSlotIndex - 1,
                      static_cast<unsigned>(testworld::kBindingSlotRecord));
        EXPECT_TRUE(WaitForLog(applied)) << Everything();
    }
    // Its rank tree, and the option allocation panel's sub-panel tree, wait for the player at
    // open; once the player is in, both follow the player and the first tree's total label shows
    // the ranks used (the player's level); the scripts name two nodes of the second tree.
    EXPECT_NE(log.find("RankTreePanel at open: 2 rank trees on the first screen's panel, 0 following the player, 0 "
                       "nodes, the first total label showing \"\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("RankTreePanel while the panel was up: 2 rank trees on the first screen's panel, 2 following "
                       "the player, 2 nodes, the first total label showing \"RANKS USED 7\""),
              std::string::npos)
        << log;
    // The frame rate is not among them: it is a developer panel of its own window, off until its
    // key opens it (the window scenarios press it).
    EXPECT_EQ(log.find("FrameRateText: "), std::string::npos) << "the frame rate is on at start";
    const std::string panels = "Game UI panels: ";
    const auto panelsAt = log.find(panels);
    ASSERT_NE(panelsAt, std::string::npos) << log;
    EXPECT_GE(std::strtoul(log.c_str() + panelsAt + panels.size(), nullptr, 10), 1u) << log.substr(panelsAt, 100);
    // The in-game root's panel manager took the rows of a plain world instance; the plain game
    // windows, the external link window, the hosted panel window, the record list window, the
    // support page and the character menu are built, and so are the social windows' tabbed
    // sub-panel (its page the record catalogue's window of the catalogue's layout) and the mode
    // menu (the data set maps no layout for it), and the social windows' alert tray; the rest
    // wait on stand-ins for their owners.
    EXPECT_NE(log.find("Panel manager: 28 rows, 1 on stand-ins"), std::string::npos) << log;
    EXPECT_NE(log.find("TabbedSubPanel: made with its page"), std::string::npos) << log;
    // The mount windows' panel row holds its panel, with the mount display and the appearance
    // panel from the test world's layout; the display follows the player and starts on page 3 (its mode indicator's state).
    EXPECT_NE(log.find("gmTopicPanel: mount display present, appearance panel present"), std::string::npos) << log;
    EXPECT_NE(log.find("MountDisplayPanel: following the player, 3 pages, mode indicator state 0x10000301"),
              std::string::npos)
        << log;
    // Its map window row holds the world map panel, bound to the test world's map window with its
    // catalogue of one map (the map of the player's area), and the player's script announced the
    // instance, whose map the window shows with its fog (the player stands on the map, so the fog
    // may have cleared where the player stands by then).
    EXPECT_NE(log.find("World map: bound to its window, 1 maps in the catalogue"), std::string::npos) << log;
    {
        const std::size_t entered = log.find("World map: instance 0xE1 entered, fog ");
        ASSERT_NE(entered, std::string::npos) << log;
        const std::string line = log.substr(entered, log.find('\n', entered) - entered);
        EXPECT_NE(line.find(" of " + std::to_string(WorldMapFrame::kFogCells) + " cells explored"), std::string::npos)
            << line;
    }
    // The manager that lives with the character entering the world attached to the player.
    EXPECT_NE(log.find("Panel manager: active"), std::string::npos) << log;
    // The panel manager's tooltip manager is the game's: the game elements' tooltips reach it.
    EXPECT_NE(log.find("Game tooltips: the game's tooltip manager"), std::string::npos) << log;
    // The support-ticket service starts with the client; the player's reports go through it.
    EXPECT_NE(log.find("Support tickets: service started"), std::string::npos) << log;
    // The social window's roster tab hears the player's arrival: no organisation has come, so it
    // shows its empty state.
    EXPECT_NE(log.find("Roster panel: 0 members, empty state shown"), std::string::npos) << log;
    // Its name list tab and the gameplay root's roster question panel listen on the player too.
    EXPECT_NE(log.find("Name list panel: 0 names, listening on the local player"), std::string::npos) << log;
    EXPECT_NE(log.find("Roster prompt panel: listening on the local player"), std::string::npos) << log;
    // The gameplay root's panel table made the player's vitals panel, which follows the player.
    EXPECT_NE(log.find("Player vitals: bound to the local player"), std::string::npos) << log;
    EXPECT_NE(log.find("Group arrangement panel: 0 lists, 0 rows, listening on the local player"), std::string::npos)
        << log;
    // At world entry the chat window manager restores the player's two saved chat windows (the
    // primary one and one the player's options profile placed) and makes the session's chat text
    // formatter.
    EXPECT_NE(log.find("Chat windows: 2 restored, 1 placed as saved; chat text at name-filter level 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Chat windows: window 0x1000031E placed as saved at ("), std::string::npos) << log;
    // The data's keyboard LCD screen list gives the plain text screen and the character status
    // screen; both are kept on the display although the null kit has no device to show them on.
    EXPECT_NE(log.find(": Keyboard LCD: 2 game screens from 2 list entries (0 passed over, 0 failed)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": LCD screens: 2 registered (null device)"), std::string::npos) << log;
    // The credits and the external link window have the program's neighbours.
    EXPECT_NE(log.find("Front end: the credits show their pictures and play their music over the program's sound "
                       "manager ("),
              std::string::npos)
        << log;
    // The in-game root made the overhead display and updates it each frame. The player's
    // overhead options ask for plates over objects, creatures, players and the player, the data
    // set has the plate layout, and the game scripts give each entity with a script of its own
    // (the player and the walker among them) a plate and its name.
    const auto plateAt = log.find(kPlayerPlateLine);
    ASSERT_NE(plateAt, std::string::npos) << log;
    const std::string plateLine = log.substr(plateAt, log.find('\n', plateAt) - plateAt);
    EXPECT_NE(plateLine.find("shown), options 0x0020366"), std::string::npos) << plateLine;
    // The in-game root offers the game's choice, data-link and tip dialogs to the dialog queue.
    EXPECT_NE(log.find("Game dialogs: 3 kinds registered"), std::string::npos) << log;
    // The in-game root holds the world's controls, so the input manager takes the in-game mode.
    EXPECT_NE(log.find(": Input manager: the in-game input mode is on"), std::string::npos) << log;
    // Chat and item texts read the game's item and data-object links.
    EXPECT_NE(log.find("Text links: 3 game link classes over the built-in formats"), std::string::npos) << log;
    // The in-game UI knows the world it connected to and the account's characters by id.
    const std::string names = "Game UI names: world \"";
    const auto namesAt = log.find(names);
    ASSERT_NE(namesAt, std::string::npos) << log;
    const auto quoteEnd = log.find("\", ", namesAt + names.size());
    ASSERT_NE(quoteEnd, std::string::npos) << log.substr(namesAt, 100);
    EXPECT_GT(quoteEnd, namesAt + names.size()) << "a world name: " << log.substr(namesAt, 100);
    EXPECT_GE(std::strtoul(log.c_str() + quoteEnd + 3, nullptr, 10), 1u) << log.substr(namesAt, 100);
    const std::string sounds = "Script sounds: ";
    const auto soundsAt = log.find(sounds);
    ASSERT_NE(soundsAt, std::string::npos) << log;
    EXPECT_GE(std::strtoul(log.c_str() + soundsAt + sounds.size(), nullptr, 10), 1u) << log.substr(soundsAt, 100);
    const std::string particles = "Script particles: ";
    const auto particlesAt = log.find(particles);
    ASSERT_NE(particlesAt, std::string::npos) << log;
    EXPECT_GE(std::strtoul(log.c_str() + particlesAt + particles.size(), nullptr, 10), 1u)
        << log.substr(particlesAt, 100);
    // The third particle node drops the weather system where the object stands: the factory
    // plays it there on its own and hands it to the die-out list, in the object's scene.
    // (With the camp fire's, which its own start-up script starts on the pit.)
    EXPECT_NE(log.find("Script particles: 8 particle node activations, 3 systems started (1 dropped)"),
              std::string::npos)
        << log.substr(particlesAt, 100);
    // The effect runs until stopped, so the entity's node holds its system and hears the event
    // its keys fire, and each event runs the sound behind the node's flow port.
    const std::string particlesLine = log.substr(particlesAt, log.find('\n', particlesAt) - particlesAt);
    unsigned long long particleNodes = 0, started = 0, dropped = 0, ended = 0, events = 0;
    ASSERT_EQ(std::sscanf(particlesLine.c_str(),
                          "Script particles: %llu particle node activations, %llu systems started (%llu dropped), "
                          "%llu ended, %llu events heard",
                          &particleNodes, &started, &dropped, &ended, &events),
              5)
        << particlesLine;
    EXPECT_GT(events, 0u) << particlesLine;
    // The entity's sound is asked for at start-up and at each event; the data set holds no such
    // sound, so nothing plays.
    const std::string soundsLine = log.substr(soundsAt, log.find('\n', soundsAt) - soundsAt);
    unsigned long long soundNodes = 0, requests = 0, accepted = 0;
    ASSERT_EQ(std::sscanf(soundsLine.c_str(),
                          "Script sounds: %llu sound node activations, %llu requests (%llu accepted)", &soundNodes,
                          &requests, &accepted),
              3)
        << soundsLine;
    // The camp fire's crackle adds its node (in the shared start and on the pit) and the one
    // request the sound manager accepts.
    EXPECT_EQ(soundNodes, 4u + events) << soundsLine << "\n" << particlesLine;
    EXPECT_EQ(requests, 2u + events) << soundsLine << "\n" << particlesLine;
    EXPECT_EQ(accepted, 1u) << soundsLine;
    const std::string factory = "ParticleFactory: ";
    const auto factoryAt = log.find(factory);
    ASSERT_NE(factoryAt, std::string::npos) << log;
    // While the world is up, the scene's beams hang their ends at the models' attachment frames.
    EXPECT_NE(log.find("Script beams: ends hung at the models' attachment frames (0 so far)"), std::string::npos)
        << log.substr(factoryAt, 120);
    // The dropped system is handed over at once; the systems on the object, placed and drawn each
    // frame, still show particles when the object goes at the end and are handed over then. Each
    // stays in the object's scene.
    const std::string factoryLine = log.substr(factoryAt, log.find('\n', factoryAt) - factoryAt);
    const auto handedAt = factoryLine.find(" systems delivered, ");
    ASSERT_NE(handedAt, std::string::npos) << factoryLine;
    unsigned handed = 0, inScene = 0;
    ASSERT_EQ(std::sscanf(factoryLine.c_str() + handedAt, " systems delivered, %u handed over (%u in a scene)", &handed,
                          &inScene),
              2)
        << factoryLine;
    EXPECT_GE(handed, 1u) << factoryLine;
    EXPECT_EQ(inScene, handed) << factoryLine;
    // The second particle node names a particle effect: a fork system loads it from the archives
    // through the particle core, which reads its block and runs it.
    const std::string forks = "Fork descriptions: ";
    const auto forksAt = log.find(forks);
    ASSERT_NE(forksAt, std::string::npos) << log;
    EXPECT_NE(log.find("Fork descriptions: 1 found, 0 missing; 1 effect blocks read, 0 refused"), std::string::npos)
        << log.substr(forksAt, 100);
    const std::string forkSystems = "Fork particle systems: ";
    const auto forkSystemsAt = log.find(forkSystems);
    ASSERT_NE(forkSystemsAt, std::string::npos) << log;
    EXPECT_NE(log.find("Fork particle systems: 1 loaded, 1 bindings"), std::string::npos)
        << log.substr(forkSystemsAt, 200);
    // Its binding takes the blend-mode material the data set maps for mode 0.
    const std::string forkDraw = "Fork draw: ";
    const auto forkDrawAt = log.find(forkDraw);
    ASSERT_NE(forkDrawAt, std::string::npos) << log;
    const std::string forkDrawLine = log.substr(forkDrawAt, log.find('\n', forkDrawAt) - forkDrawAt);
    unsigned forkMaterials = 0;
    unsigned long long forkBatches = 0;
    ASSERT_EQ(std::sscanf(forkDrawLine.c_str(),
                          "Fork draw: shared-buffer target installed, %u of 7 blend-mode materials made, %llu "
                          "batches drawn",
                          &forkMaterials, &forkBatches),
              2)
        << forkDrawLine;
    EXPECT_EQ(forkMaterials, 1u) << forkDrawLine;
    // Its emitter bears particles, and they reach the shared buffers in batches.
    const std::string forkSystemsLine = log.substr(forkSystemsAt, log.find('\n', forkSystemsAt) - forkSystemsAt);
    const auto bornAt = forkSystemsLine.find(" particles born");
    ASSERT_NE(bornAt, std::string::npos) << forkSystemsLine;
    const auto bornFrom = forkSystemsLine.rfind(' ', bornAt - 1);
    EXPECT_GT(std::strtoull(forkSystemsLine.c_str() + bornFrom + 1, nullptr, 10), 0u) << forkSystemsLine;
    EXPECT_GT(forkBatches, 0u) << forkDrawLine;
    // The server's script message for that object (a run issued by a link, in the full form:
    // script messages have no compact one) decoded and reached its script side, which looks the
    // node instance up by its key (the start-up run has ended by then, so none answers).
    EXPECT_NE(log.find("Script requests: 1 received ("), std::string::npos) << log;
    // The start-up script holds a timer of one pass, a first-phase node: the component's own first
    // phase and the entity's each start it; the script timers come due as the frames step the
    // clock, so each reaches its port a few tenths of a second in and then ends its pass. (The
    // player's start-up script holds no timer: its motion table watches the player's movement.)
    // The player's two model previews, copies of the player, start one more each, and so does the
    // character screen's stage model, gone with the screen before its timer comes due.
    EXPECT_NE(log.find("Script timer nodes: 6 started, 2 ports reached, 2 passes ended"), std::string::npos) << log;
    // The start-up timer runs inside the scriptlet the start-up script names, once for each of
    // those two starts (and the camp fire's, which lights its glow, twice too).
    EXPECT_NE(log.find("Script scriptlets: 4 run, 0 parameters passed out"), std::string::npos) << log;
    // Each start's game callback reaches the receiver; the object has no game script.
    EXPECT_NE(log.find("Script game callbacks: 0 sent, 0 answered, 2 cancelled"), std::string::npos) << log;
    EXPECT_NE(log.find("Game callback receiver: 2 asked, 0 answered by game scripts"), std::string::npos) << log;
    // The start-up script's material edit reaches the object's model, its camera shake the
    // camera's shake list, its deformer the object's animation component, and its colour change
    // the object's drawing.
    const auto lookAt = log.find(" camera shakes, ");
    ASSERT_NE(lookAt, std::string::npos) << log;
    EXPECT_NE(log.find("Script look nodes: 1 camera shakes, 0 cinematic cameras, 0 appearances, 1 material edits, "
                       "0 compositor changes, 2 visual effects (2 drawn), 1 deformations, 0 data errors"),
              std::string::npos)
        << log.substr(lookAt - 30, 200);
    // The server's turn-down of its run reaches the colour change's render modifier.
    EXPECT_NE(log.find("Script visual effects: 1 intensity changes reached their render modifiers"),
              std::string::npos)
        << log.substr(lookAt - 30, 300);
    EXPECT_NE(log.find("Entity messages: 2 damage reports handed to damage report components"), std::string::npos)
        << log.substr(lookAt - 30, 300);
    // Both reports are on the player, so the game rules hear each start and end; neither names
    // an entry.
    EXPECT_NE(log.find("Damage report handler: 2 local report starts, 2 local report ends, 0 entries shown"),
              std::string::npos)
        << log.substr(lookAt - 30, 300);
    EXPECT_NE(log.find("Entity attachments: a removal reached the physics component of 0x0200000000000001 (no "
                       "attachment under the key)"),
              std::string::npos)
        << log.substr(lookAt - 30, 300);
    // The scriptlet's logic nodes: the sum on each of those two starts, and the distance check,
    // which decides for the authority a follower run follows, so only the first start runs it;
    // its target port, read with the stored scriptlet, gives it the object itself, so it is not
    // refused; the object gives no measurable place at that moment, so the one measurement counts
    // invalid. The timer's port sets the object's watched number and its blended number once each.
    EXPECT_NE(log.find("Script logic nodes: 2 math evaluations, 2 properties written, 0 removed, 0 object lists "
                       "written, 1 distance checks started (0 refused, 1 measured, 1 invalid, 0 ticking)"),
              std::string::npos)
        << log;
    // The start-up script's run-script node ran the object's other script through its script
    // component (the node does not wait for it).
    const std::string runScripts = "Script run-script nodes: ";
    const auto runScriptsAt = log.find(runScripts);
    ASSERT_NE(runScriptsAt, std::string::npos) << log;
    unsigned runActivations = 0;
    unsigned runsStarted = 0;
    unsigned runsFinished = 0;
    unsigned stopsSent = 0;
    unsigned requestsSent = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + runScriptsAt,
                          "Script run-script nodes: %u activated, %u runs started, %u runs finished, %u stops sent, "
                          "%u requests sent",
                          &runActivations, &runsStarted, &runsFinished, &stopsSent, &requestsSent),
              5)
        << log.substr(runScriptsAt, 120);
    EXPECT_GE(runActivations, 1u) << log.substr(runScriptsAt, 120);
    EXPECT_GE(runsStarted, 1u) << log.substr(runScriptsAt, 120);
    // The scripted object lives in this client's world, so nothing asks another machine.
    EXPECT_EQ(0u, requestsSent) << log.substr(runScriptsAt, 120);
    // Its run on the player started when the script timer queue called the node back.
    unsigned waited = 0;
    const std::string waitedText = " requests sent, ";
    const auto waitedAt = log.find(waitedText, runScriptsAt);
    ASSERT_NE(waitedAt, std::string::npos) << log.substr(runScriptsAt, 160);
    ASSERT_EQ(std::sscanf(log.c_str() + waitedAt + waitedText.size(), "%u runs on other objects waited", &waited), 1)
        << log.substr(runScriptsAt, 160);
    EXPECT_GE(waited, 1u) << log.substr(runScriptsAt, 160);
    EXPECT_GE(runsStarted, 2u) << "the object's own script and the player's" << log.substr(runScriptsAt, 160);
    // The script its waiting run-script node runs sets a result while it goes on; the result
    // comes back to the node, which starts the story hook behind the port that answers it.
    unsigned resultsTaken = 0;
    const std::string resultsText = " waited for their time, ";
    const auto resultsAt = log.find(resultsText, runScriptsAt);
    ASSERT_NE(resultsAt, std::string::npos) << log.substr(runScriptsAt, 200);
    ASSERT_EQ(std::sscanf(log.c_str() + resultsAt + resultsText.size(), "%u results taken", &resultsTaken), 1)
        << log.substr(runScriptsAt, 200);
    EXPECT_GE(resultsTaken, 1u) << log.substr(runScriptsAt, 200);
    EXPECT_NE(log.find("Story hook 2 on 0x"), std::string::npos) << log;
    // The scriptlet's watch of the object's number saw it change when the timer's port set it, and
    // its change port told the story hook behind it.
    const std::string changePorts = "Script change ports: ";
    const auto changePortsAt = log.find(changePorts);
    ASSERT_NE(changePortsAt, std::string::npos) << log;
    unsigned changesTold = 0;
    unsigned portsFired = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + changePortsAt, "Script change ports: %u changes told, %u ports fired",
                          &changesTold, &portsFired),
              2)
        << log.substr(changePortsAt, 80);
    EXPECT_GE(portsFired, 1u) << log.substr(changePortsAt, 80);
    EXPECT_GE(changesTold, portsFired) << log.substr(changePortsAt, 80);
    EXPECT_NE(log.find("Story hook 3 on 0x"), std::string::npos) << log;
    // The scriptlet's blend follows the object's blended number through a synchronizer run on the
    // object; when the timer's port sets the number, its new position comes back to the blend here
    // through the synchronizers' message route; a blend that reads the number once finishes its
    // synchronizer with the link message the object here applies; nothing leaves for another machine.
    const std::string blends = "Script blend nodes: ";
    const auto blendsAt = log.find(blends);
    ASSERT_NE(blendsAt, std::string::npos) << log;
    unsigned blendsStarted = 0, synchronizersRun = 0, positionsTaken = 0;
    unsigned positionsHere = 0, positionsSent = 0, finishesHere = 0, finishesUnfound = 0, finishesSent = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + blendsAt,
                          "Script blend nodes: %u started, %u synchronizers run, %u positions taken; synchronizer "
                          "route: %u positions here, %u sent, %u finishes here, %u finding no node, %u sent",
                          &blendsStarted, &synchronizersRun, &positionsTaken, &positionsHere, &positionsSent,
                          &finishesHere, &finishesUnfound, &finishesSent),
              8)
        << log.substr(blendsAt, 160);
    EXPECT_GE(blendsStarted, 1u) << log.substr(blendsAt, 160);
    EXPECT_GE(synchronizersRun, 1u) << log.substr(blendsAt, 160);
    EXPECT_GE(positionsHere, 1u) << log.substr(blendsAt, 160);
    EXPECT_GE(positionsTaken, positionsHere) << log.substr(blendsAt, 160);
    // The blend read once finishes within its own start, before its run files it, so its link
    // message is applied here and finds no node under its key.
    EXPECT_GE(finishesUnfound, 1u) << log.substr(blendsAt, 160);
    EXPECT_EQ(0u, positionsSent) << log.substr(blendsAt, 160);
    EXPECT_EQ(0u, finishesSent) << log.substr(blendsAt, 160);
    // Beside it the start-up script detected around the object and told its story a hook.
    const std::string actions = "Script action nodes: ";
    const auto actionsAt = log.find(actions);
    ASSERT_NE(actionsAt, std::string::npos) << log;
    unsigned played = 0, refused = 0, hooks = 0, hooksHandled = 0, fired = 0, firesRefused = 0;
    unsigned detections = 0, detected = 0, detectScripts = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + actionsAt,
                          "Script action nodes: %u animations played (%u refused), %u story hooks (%u handled), %u "
                          "missiles fired (%u refused), %u detections found %u objects and started %u scripts",
                          &played, &refused, &hooks, &hooksHandled, &fired, &firesRefused, &detections, &detected,
                          &detectScripts),
              9)
        << log.substr(actionsAt, 160);
    EXPECT_GE(hooksHandled, 1u) << log.substr(actionsAt, 160);
    EXPECT_NE(log.find("Story hook 1 on 0x"), std::string::npos) << log;
    // The timer's port detected around the object once it stood in the world (the start that
    // names no object declines at once), and ran the object's other script with what it found.
    // The found list is empty: no entity of this world has a physics shape for the query to meet.
    EXPECT_GE(detections, 1u) << log.substr(actionsAt, 160);
    EXPECT_GE(detectScripts, 1u) << log.substr(actionsAt, 160);
    // Beside the detection the object fired a missile, made through the entity factory and
    // launched on its projectile component.
    EXPECT_GE(fired, 1u) << log.substr(actionsAt, 160);
    // The scriptlet's movement nodes. The move-to decides for the authority a follower run
    // follows, so only the first start runs it, whose run may name no object (its jump is refused
    // then); the object's jump in the other start reaches its physics.
    const std::string movement = "Script movement nodes: ";
    const auto movementAt = log.find(movement);
    ASSERT_NE(movementAt, std::string::npos) << log;
    unsigned pushed = 0, controllersEnded = 0, notDriven = 0, wrongScript = 0, failed = 0, moveTo = 0,
             moveToWithoutObject = 0, applied = 0, others = 0, impulsesRefused = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + movementAt,
                          "Script movement nodes: %u player physics controllers pushed (%u ended, %u not driven, %u "
                          "outside their script, %u failed), %u move-to acknowledged (%u without their object), "
                          "%u impulses applied, %u to other objects, %u refused",
                          &pushed, &controllersEnded, &notDriven, &wrongScript, &failed, &moveTo, &moveToWithoutObject,
                          &applied, &others, &impulsesRefused),
              10)
        << log.substr(movementAt, 220);
    EXPECT_EQ(1u, moveTo + moveToWithoutObject) << log.substr(movementAt, 220);
    EXPECT_GE(applied, 1u) << log.substr(movementAt, 220);
    // Each impulse applied to the object tells its impulser it finished.
    const auto finishedAt = log.find("Script impulses: ");
    ASSERT_NE(finishedAt, std::string::npos) << log;
    unsigned impulsesFinished = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + finishedAt, "Script impulses: %u finished", &impulsesFinished), 1)
        << log.substr(finishedAt, 80);
    EXPECT_GE(impulsesFinished, applied) << log.substr(finishedAt, 80);
    // The object's push of the player is an impulse for another object: its request finishes with
    // the link message to the player here, beside the blend read once (no node there takes it).
    EXPECT_GE(others, 1u) << log.substr(movementAt, 220);
    EXPECT_GE(finishesUnfound, 1u + others) << log.substr(blendsAt, 160);
    // The object is not self-moving, so player physics pushes no controller on it; the player
    // moves itself, and its start-up script runs its player physics script, whose node pushes a
    // player physics controller onto the player's movement stack.
    EXPECT_GE(notDriven, 1u) << log.substr(movementAt, 220);
    EXPECT_EQ(1u, pushed) << log.substr(movementAt, 220);
    EXPECT_EQ(0u, failed + wrongScript) << log.substr(movementAt, 220);
    EXPECT_NE(log.find("StaticObjectStreamer: " + centre + " loaded"), std::string::npos) << log;
    // The input manager read the data set's built-in key map and action table.
    EXPECT_EQ(log.find("no built-in key map 2 in the data files"), std::string::npos) << log;
    EXPECT_EQ(log.find("no action table in the data files"), std::string::npos) << log;
    // The data set's default camera is the game's third-person camera, which follows the player.
    EXPECT_NE(log.find("CameraSet: camera set created (1 camera(s), live kind 1)"), std::string::npos) << log;
    // Frames are drawn: the null device counted draw calls, and the render components updated
    // their scene objects each frame, the update's move among them.
    const std::string draws = "RenderDeviceD3D9: ";
    const auto drawsAt = log.rfind(draws);
    ASSERT_NE(drawsAt, std::string::npos) << log;
    char* rest = nullptr;
    const unsigned long drawCalls = std::strtoul(log.c_str() + drawsAt + draws.size(), &rest, 10);
    const std::string over = " draw calls over ";
    ASSERT_EQ(std::string(rest, over.size()), over) << log.substr(drawsAt, 100);
    const unsigned long presents = std::strtoul(rest + over.size(), nullptr, 10);
    EXPECT_GT(drawCalls, 0u) << log.substr(drawsAt, 100);
    EXPECT_GT(presents, 0u) << log.substr(drawsAt, 100);
    const std::string worldFrames = "WorldRender::Shutdown: ";
    const auto framesAt = log.find(worldFrames);
    ASSERT_NE(framesAt, std::string::npos) << log;
    EXPECT_GT(std::strtoul(log.c_str() + framesAt + worldFrames.size(), &rest, 10), 0u) << log.substr(framesAt, 100);
    // Among them the landscape's: the ground blocks around the player were drawn, not only shown.
    const std::string blocks = " frames drawn, 9 block meshes built, ";
    ASSERT_EQ(std::string(rest, blocks.size()), blocks) << log.substr(framesAt, 100);
    EXPECT_GT(std::strtoul(rest + blocks.size(), nullptr, 10), 0u) << log.substr(framesAt, 100);
    // Values a material instance set without a definition in its material are counted and shown.
    const std::string undefined = " material instance values without a definition";
    const auto undefinedAt = log.find(undefined, framesAt);
    ASSERT_NE(undefinedAt, std::string::npos) << log.substr(framesAt, 600);
    const auto undefinedLineAt = log.rfind(worldFrames, undefinedAt);
    std::strtoul(log.c_str() + undefinedLineAt + worldFrames.size(), &rest, 10);
    EXPECT_EQ(rest, log.c_str() + undefinedAt) << log.substr(undefinedLineAt, 100);
    // And the entities': the player and the objects draw their models' box meshes.
    const std::string entityDraws = "WorldRender::Shutdown: ";
    const auto entityDrawsAt = log.find(" entity meshes drawn", framesAt);
    ASSERT_NE(entityDrawsAt, std::string::npos) << log.substr(framesAt, 300);
    const auto entityLineAt = log.rfind(entityDraws, entityDrawsAt);
    EXPECT_GT(std::strtoul(log.c_str() + entityLineAt + entityDraws.size(), nullptr, 10), 0u)
        << log.substr(entityLineAt, 100);
    // The world renderer's landscape light reports the scene's ambient questions it answered
    // (none here: the test world's models are unlit, and an unlit object takes no ambient light).
    const auto ambientAt = log.find(" ground queries under objects for their ambient light, ", framesAt);
    EXPECT_NE(ambientAt, std::string::npos) << log.substr(framesAt, 600);
    // It also counts its shadowed samples and the static shadow map copies it read back.
    EXPECT_NE(log.find(" of them shadowed, ", framesAt), std::string::npos) << log.substr(framesAt, 600);
    const auto modelsAt = log.find("Entity models: ");
    ASSERT_NE(modelsAt, std::string::npos) << log;
    unsigned models = 0, partMeshes = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + modelsAt, "Entity models: %u model components with %u part meshes", &models,
                          &partMeshes),
              2)
        << log.substr(modelsAt, 100);
    EXPECT_GT(models, 0u) << log.substr(modelsAt, 100);
    EXPECT_GT(partMeshes, 0u) << log.substr(modelsAt, 100);
    // The sky's moon makes its object twice: as a placed entity, then again as a sky object. The
    // pond's water surface has one of its own, and each of the player's two model previews makes
    // its object twice too: in the world, then again in its preview scene, and so does the
    // character screen's stage model. The six items given after entry (in the player's inventory, out of the
    // world) have one each too.
    const std::string render = "Entity render: 22 render components, 26 scene objects, ";
    const auto renderAt = log.find(render);
    ASSERT_NE(renderAt, std::string::npos) << log;
    const unsigned long frameUpdates = std::strtoul(log.c_str() + renderAt + render.size(), &rest, 10);
    EXPECT_GT(frameUpdates, 0u) << log.substr(renderAt, 120);
    const std::string updates = " frame updates, ";
    ASSERT_EQ(std::string(rest, updates.size()), updates) << log.substr(renderAt, 120);
    EXPECT_GT(std::strtoul(rest + updates.size(), nullptr, 10), 4u) << log.substr(renderAt, 120);
    // The server's position updates reached the objects they were sent to: the first object's
    // move and the walking second character's steps.
    const std::string positions = "Entity position events: ";
    const auto positionsAt = log.find(positions);
    ASSERT_NE(positionsAt, std::string::npos) << log;
    unsigned positionEvents = 0, placedDirectly = 0, toOthers = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + positionsAt,
                          "Entity position events: %u applied (%u placed directly, %u to other entities",
                          &positionEvents, &placedDirectly, &toOthers),
              3)
        << log.substr(positionsAt, 120);
    EXPECT_GE(toOthers, 4u) << log.substr(positionsAt, 120);
    EXPECT_GE(positionEvents, toOthers) << log.substr(positionsAt, 120);
}

// What the test world's content starts plays in a headless run too, as its log's counts say: the
// particle effect emits, the sound manager is asked for the scripts' sounds, the models animate
// and the walking second character takes the server's position updates. Content added to the
// world adds its count here (the walk and idle animations of the player's model: "animations
// started" above 0; the ambient and step sounds: "accepted").
TEST_F(TestWorldRun, theHeadlessWorldShouldPlayWhatItsContentStarts)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    // The server raises a game roll by the id the start-up list gives its role, once the client's
    // roll windows' manager hears roll notices: a loaded machine that made it later than the roll's
    // moment would miss the roll (a cue before the moment changes nothing).
    m_server.SendAfterEntry(TestWorldRollNotice(), testsupport::TestWorldServer::kClientAddress, 2s);
    // Brought forward it would save nothing: the walker updates waited for below end 3 s after entry at the soonest.
    m_server.HoldForCue(2s);
    m_server.Start();
    // The chat server beside it: it speaks one line on a channel once the client's chat is on.
    testsupport::TestWorldServer chat;
    ASSERT_TRUE(chat.IsOpen());
    ASSERT_TRUE(WriteChatSettings(Work(), chat.GetPort()));
    QueueTestWorldChat(chat, LogPath());
    chat.Start();
    std::vector<std::string> chatServer;
    AddChatServerOptions(chatServer, chat.GetPort());
    ASSERT_TRUE(StartClient(chatServer));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    const std::string rollsHeard = "Item rolls: manager ready, no game roll property, hearing both roll notices";
    ASSERT_TRUE(WaitForLog(rollsHeard)) << Everything();
    m_server.Cue();
    // The walking character's updates the end counts: the server has sent them, and a few more
    // after them (they come a fifth of a second apart after the entry), while the client takes them.
    const unsigned walkerUpdates = kWalkerStepsTaken + 5;
    const auto walked = testsupport::Deadline(kStepLimit);
    while (m_server.GetTimedMessagesSentTo(world::kWalker) < walkerUpdates &&
           std::chrono::steady_clock::now() < walked && m_client.IsRunning())
        std::this_thread::sleep_for(50ms);
    ASSERT_GE(m_server.GetTimedMessagesSentTo(world::kWalker), walkerUpdates)
        << "waited for the server to send the walking character " << walkerUpdates << " updates; the log last said:\n"
        << testsupport::LastLines(testsupport::ReadWholeFile(LogPath()));
    // The chat line reached the client's chat receiver.
    EXPECT_TRUE(WaitForLog(std::string("Game chat bridge: chat line on channel 1 from Guide: ") + kChatLine))
        << Everything();
    // The layout's primary chat window shows it in its pane.
    EXPECT_TRUE(WaitForLog("ChatWindow: primary window built, with input line, with pane")) << Everything();
    // Its tab comes from the player's saved chat layout.
    EXPECT_TRUE(WaitForLog("ChatWindow: primary window built, 2 tabs restored")) << Everything();
    EXPECT_TRUE(WaitForLog("ChatWindow: tab strip holds 2 tab elements, 2 shown, 192 wide")) << Everything();
    EXPECT_TRUE(WaitForLog(std::string("ChatWindow: pane line: Guide: ") + kChatLine)) << Everything();
    // The chat package of the scripts answers the line with the player's organisation: the
    // social window's roster tab takes its members.
    EXPECT_TRUE(WaitForLog("Roster panel: " + std::to_string(std::size(scripts::kOrganisationMembers)) +
                           " members, organisation shown"))
        << Everything();
    // It then brings the player's two balances: the social window's currency wallet page lists a
    // row for each, under the header of its category (the test data gives none, so one category)
    // beside category 9 of the fixed row.
    EXPECT_TRUE(WaitForLog("Currency wallet page: 1 currency rows in 2 categories")) << Everything();
    EXPECT_TRUE(WaitForLog("Currency wallet page: 2 currency rows in 2 categories")) << Everything();
    // The windows the store notice and the line's script once opened are built from the test
    // world's layouts, hidden: the line itself opens none of them (the player's chat commands do,
    // in the screenshot runs).
    EXPECT_TRUE(WaitForLog("Store: built, window found")) << Everything();
    EXPECT_TRUE(WaitForLog("Quantity prompt: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Item tally: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("NPC prompt: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Entity choice: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Item offer window: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Offer list: built, ")) << Everything();
    // The controlled entity panel of the in-game root is built from the test world's layout.
    EXPECT_TRUE(WaitForLog("gmControlledEntityPanel::gmControlledEntityPanel: window found")) << Everything();
    // The line also tells the game UI that the player is ready: the crafting window reads the
    // player's one profession from the scripts, and its first page lists the tier with the
    // profession's two measures under its header and the recipe under it.
    EXPECT_TRUE(WaitForLog("Crafting page: profession " + std::to_string(scripts::kCraftingProfession) +
                           ", 1 tier headers with 2 progress rows, 1 recipe rows"))
        << Everything();
    // The record collection panel bound the counter row its layout lists to the player's
    // property the scripts name for its key.
    EXPECT_TRUE(WaitForLog("Record collection: 1 counter rows, 1 bound to the player")) << Everything();
    // The in-game root made the offer window from its layout, hidden until an offer comes, and
    // the NPC offer panel, which heard that the player is ready.
    EXPECT_TRUE(WaitForLog("Offer window: built, window found, cost display found, detail view found")) << Everything();
    EXPECT_TRUE(WaitForLog("NPC offer panel: built, root found, 8 lists, 8 tabs")) << Everything();
    // The gameplay panels' two auction house markets wait, unbuilt, for an auctioneer.
    EXPECT_TRUE(WaitForLog("Auction house: market 1 panel created")) << Everything();
    EXPECT_TRUE(WaitForLog("Auction house: market 2 panel created")) << Everything();
    // Its barter and appearance windows are made from the test world's layouts too, hidden (they
    // open on "/auction", in the screenshot run).
    EXPECT_TRUE(WaitForLog("Barter: built, 4 offers a page")) << Everything();
    EXPECT_TRUE(WaitForLog("Appearance preview: built")) << Everything();
    {
        // The chat line opened no window on its own: a window opens when the player asks.
        const std::string log = testsupport::ReadWholeFile(LogPath());
        for (const char* opened : {"Store: opened", "Auction house: market 1 open for", "Target window: opened for",
                                   "gmToggleOptionsHandler::Open: opened for", "Barter: opened"})
            EXPECT_EQ(log.find(opened), std::string::npos) << "the chat line opened a window: " << opened;
    }

    // The root's store bar is made from its layout and stays hidden: the test world has no store.
    EXPECT_TRUE(WaitForLog("Store bar: built, hidden; the game does not allow the store")) << Everything();
    // The root's item search panel, made with its field, gives the item slots their search text.
    EXPECT_TRUE(WaitForLog("Item search panel: built; the item slots read its search text")) << Everything();
    // The start-up list of the data set names the two roll notices by arbitrary ids; the root's
    // last controller, which Escape asks, is the item roll windows' manager, and hears both.
    EXPECT_TRUE(WaitForLog("Trade role ids: 6 of 11 roles named")) << Everything();
    EXPECT_TRUE(WaitForLog(rollsHeard)) << Everything();
    // Its four candidates and the result make a strip of five rows that spins, then stops with
    // the result in the middle row.
    EXPECT_TRUE(WaitForLog("Item roll: 4 candidates, the strip spins with 5 of 5 rows")) << Everything();
    EXPECT_TRUE(WaitForLog("Item roll: the strip stopped on 0x70000012 x5 in row 2")) << Everything();
    // The root's barter panel, which the store bar toggles, is made too.
    EXPECT_TRUE(WaitForLog("Barter panel: built, 4 offers a page")) << Everything();
    EXPECT_TRUE(WaitForLog("NPC offer panel: the player is ready, 6 properties watched")) << Everything();
    // The root's message lines and its request, record offer and offer list dialogs are made, each
    // from its layout when the test world has one.
    EXPECT_TRUE(WaitForLog("gmMessageLinesHandler: panel made, 7 of 7 lines")) << Everything();
    EXPECT_TRUE(WaitForLog("gmRequestDialogHandler: ")) << Everything();
    EXPECT_TRUE(WaitForLog("gmRecordOfferDialogHandler: ")) << Everything();
    EXPECT_TRUE(WaitForLog("gmOfferListDialogHandler: ")) << Everything();
    EXPECT_TRUE(WaitForLog("gmCharacterChoiceHandler: ")) << Everything();
    EXPECT_TRUE(WaitForLog("gmContainerWindowHandler: ")) << Everything();
    EXPECT_TRUE(WaitForLog("gmGroupWindowsHandler: ")) << Everything();
    // It also made the item confirmation prompt, which listens to the player's item notices, the
    // item drop action and the target window.
    EXPECT_TRUE(WaitForLog("Item confirmation prompt: built, ")) << Everything();
    EXPECT_TRUE(WaitForLog("Item confirmation prompt: the player is ready")) << Everything();
    EXPECT_TRUE(WaitForLog("Item drop action: built, ")) << Everything();
    // The mailbox window is made from the test world's mail layout, hidden until a mailbox opens.
    EXPECT_TRUE(WaitForLog("Mailbox: built, window found with its letter list")) << Everything();
    // The quantity dialog, from the test world's layout, answers the item views' split prompts;
    // nothing in this session asks it.
    EXPECT_TRUE(WaitForLog("Quantity dialog: built, window found")) << Everything();
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("Quantity dialog: request "), std::string::npos)
        << Everything();
    // The quest dialog waits for an offer; no object offers one here.
    EXPECT_TRUE(WaitForLog("Quest dialog: built, window found")) << Everything();
    // The trade window waits for a partner; nobody asks the player to trade here.
    EXPECT_TRUE(WaitForLog("Trade window: built, window found")) << Everything();
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("Trade window: a partner asks"), std::string::npos)
        << Everything();
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("Quest dialog: offer "), std::string::npos) << Everything();
    EXPECT_TRUE(WaitForLog("Target window: built, ")) << Everything();
    // The vendor window is made from the test world's vendor layout with its four pages, hidden
    // until a vendor opens it; nobody does in this session. So is the trader window, with its pages.
    EXPECT_TRUE(WaitForLog("Vendor window: built, window found with its four pages")) << Everything();
    EXPECT_TRUE(WaitForLog("Trader window: built, window found with its two pages")) << Everything();
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("Vendor window: opened for"), std::string::npos)
        << Everything();
    // The in-game root's bag 1 panel, over bag 1's window of the bag layout, is the inventory's
    // bag 1; the backpack size the server sends after entry fills it with its slots.
    // Bag 1's columns are the player's console variable its grid names, five at first. Its slots
    // come with the inventory size, which a slow run can see before the window joins: the line
    // holds whatever count has arrived.
    const std::string bagOne = "Inventory: bag 1 is window 0x10003A9B of the bag layout (";
    ASSERT_TRUE(WaitForLog(bagOne)) << Everything();
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        const std::size_t at = log.find(bagOne);
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(" slots, 5 columns in \"UI.BackpackColumns\")"), std::string::npos) << line;
    }
    // Bags 2 to 6 are windows of the bag layout too.
    for (const char* bag : {"2 is window 0x10003A9D", "3 is window 0x10003A9F", "4 is window 0x10003AA1",
                            "5 is window 0x10003AA3", "6 is window 0x10003AA5"})
        EXPECT_TRUE(WaitForLog(std::string("Inventory: bag ") + bag + " of the bag layout")) << Everything();
    EXPECT_TRUE(WaitForLog("Inventory: bag 1 follows the player's inventory size")) << Everything();
    EXPECT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    EXPECT_TRUE(chat.WasLogonSealed()) << "the chat logon is sealed as the game's is";
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
    // The client ended its session itself: the server heard its disconnect. (The chat service
    // shuts down without one: its connection just closes.)
    EXPECT_TRUE(m_server.WaitForClientDisconnect(5s)) << "the server did not hear the session end";
    const std::string log = testsupport::ReadWholeFile(LogPath());
    // Nobody asked the player anything in this session: no request or offer dialog opened.
    for (const char* opened : {"gmRequestDialogHandler: shown", "gmRecordOfferDialogHandler: shown",
                               "gmOfferListDialogHandler: a list offer", "gmOfferListDialogHandler: a single offer",
                               "characters to choose from", "gmContainerWindowHandler: open for"})
        EXPECT_EQ(log.find(opened), std::string::npos) << opened;
    const auto count = [&log](const std::string& line, const std::string& format, unsigned& value) {
        const auto at = log.find(line);
        return at != std::string::npos && std::sscanf(log.c_str() + at, format.c_str(), &value) == 1;
    };
    unsigned born = 0, requests = 0, animationComponents = 0, walkerSteps = 0;
    EXPECT_TRUE(count("Fork particle systems: ",
                      "Fork particle systems: %*u loaded, %*u bindings, %*u child emitters, %*u core systems, %*u "
                      "core emitters, %u particles born",
                      born))
        << log;
    EXPECT_GT(born, 0u) << "the particle effect emitted nothing";
    EXPECT_TRUE(count("Script sounds: ", "Script sounds: %*u sound node activations, %u requests", requests)) << log;
    EXPECT_GT(requests, 0u) << "the sound manager was asked for no sound";
    EXPECT_TRUE(count("Entity models: ", "Entity models: %*u model components with %*u part meshes, %u animation",
                      animationComponents))
        << log;
    EXPECT_GT(animationComponents, 0u) << "no model animates";
    EXPECT_TRUE(count("Entity position events: ",
                      "Entity position events: %*u applied (%*u placed directly, %u to other entities", walkerSteps))
        << log;
    EXPECT_GE(walkerSteps, kWalkerStepsTaken) << "the walking character took few of the server's updates";
    // Its interpolation took them and walked it along.
    unsigned interpolated = 0;
    EXPECT_TRUE(count("Entity interpolation: ",
                      "Entity interpolation: %*u position events taken as motion snapshots, %u interpolated",
                      interpolated))
        << log;
    EXPECT_GE(interpolated, 5u) << "the walking character was not walked to the server's positions";
    // The player's move reports reached the server, which read every one and acknowledged them.
    EXPECT_GT(m_server.GetMoveReports(), 0u);
    EXPECT_EQ(m_server.GetUnreadMoveReports(), 0u);
    EXPECT_GT(m_server.GetMoveVerdicts(), 0u);
    unsigned reportsSent = 0;
    EXPECT_TRUE(count("Move reports: ", "Move reports: %u sent to the server", reportsSent)) << log;
    EXPECT_GE(reportsSent, m_server.GetMoveReports());
}

// The server ends the session: the client reports the lost server, stays responsive and still
// quits cleanly when the user closes it.
// A client held on the character screen that creates a character as a player would: the race
// page lists the test world's races and classes, the naming page its preset, and the page sends
// one creation request with the typed name, given its capital. The server refuses the name; the
// page shows the refusal and stays, and no character is played.
TEST_F(TestWorldRun, aCharacterCreatedOnTheHeldScreenShouldSendOneRequestAndShowTheServersRefusal)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    constexpr std::uint32_t kNameInUse = 0x8CDB0017;
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId != 0xDC) return;
        auto* refusal = new Evt_CharGenError();
        refusal->errorCode = kNameInUse;
        m_server.Send(refusal);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "create"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    const std::string races = "StartupCharacterEntry: the character screen is held on its race and class page, " +
                              std::to_string(std::size(scripts::kCreationRaces)) + " races, " +
                              std::to_string(std::size(scripts::kCreationClasses)) + " classes";
    ASSERT_TRUE(WaitForLog(races)) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the character screen creates a character on its naming page, 1 "
                           "presets"))
        << Everything();
    // The scripts' appearance options for the character being made: one row.
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the naming page shows 1 option rows")) << Everything();
    const std::string sent = "Character screen: creation request sent (race " +
                             std::to_string(scripts::kCreationRaces[0].value) + ", class " +
                             std::to_string(scripts::kCreationClasses[0].value) + ", preset " +
                             std::to_string(scripts::kCreationPreset.value) + ")";
    ASSERT_TRUE(WaitForLog(sent)) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the naming page's name is \"Newcomer\"")) << Everything();
    ASSERT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_CharGenError: called.")) << Everything();
    ASSERT_TRUE(WaitForLog("Character screen: the creation was refused (result 0x8CDB0017, detail 0)"))
        << Everything();
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
    const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 0xDCu), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x6Fu), 0) << "a character was played";
}

// A client held on the character screen whose player presses the selection page's template
// button: the template screen replaces the character screen with its own layout and asks the
// server to open it with one request. The server puts the account's character into the
// session: the screen builds its pages and stays while the player is in the world; no character
// is played.
TEST_F(TestWorldRun, theSelectionPagesTemplateButtonShouldOpenTheTemplateScreenAndSendItsOpenRequest)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    // The server answers the open request by putting the account's character into the session.
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId == 0xDC) m_server.BeginEntry(kFirstCharacter);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.environment = {{"QORIN_HOLD_CHARACTER_SCREEN", "template"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the selection page's template button asks for the template screen"))
        << Everything();
    ASSERT_TRUE(WaitForLog("Template character screen: open request sent")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the template screen is shown with its layout")) << Everything();
    // The session's player exists: the pages are built, and the player in the world keeps the
    // template screen up.
    ASSERT_TRUE(WaitForLog("Template character screen: pages built (group page absent, choice page open, items "
                           "page closed, info page closed, 0 and 0 templates)"))
        << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the player enters the world")) << Everything();
    // The request may still be on its way when the client logs it.
    const auto until = testsupport::Deadline(kStepLimit);
    auto openRequests = [this] {
        const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
        return std::count(types.begin(), types.end(), 0xDCu);
    };
    while (openRequests() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
    const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 0xDCu), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x6Fu), 0) << "a character was played";
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("(previous 0x10000015)"), std::string::npos) << "the template screen was replaced\n" << log;
}

// A run whose setting asks for its character in the alternate play mode: the character screen
// hands the request to the character request screen, which asks the server once; the server
// answers with the character, and the request's play mode makes the alternate root the in-game
// interface, which hears the session's notices and stays while the player is in the world.
TEST_F(TestWorldRun, aCharacterRequestedForTheAlternatePlayModeShouldEnterTheWorldUnderTheAlternateRoot)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    // A coded message the alternate root shows in a message box.
    constexpr std::uint32_t kMessageBoxCode = 0x2000000;
    auto* boxed = new Evt_DisplayStringInfo();
    boxed->param = kMessageBoxCode;
    boxed->text.SetLiteral(RefWString(u"The arena opens"), false);
    m_server.SendOnEntry(boxed, testsupport::TestWorldServer::kClientAddress);
    QueueTestWorldMatchState(m_server);
    m_server.SetClientMessageHandler([this](std::uint32_t typeId, const std::vector<std::uint8_t>&) {
        if (typeId != 0xDC) return;
        auto* granted = new Evt_CharGenSuccess();
        granted->character.id = kFirstCharacter;
        granted->character.name = RefWString(kPlayerName);
        m_server.Send(granted);
    });
    m_server.Start();
    testsupport::ClientProcess::Options options;
    options.environment = {{"QORIN_CHARACTER_REQUEST", "alternate"}};
    ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY,
                               {"-account", "tester", "-host", "127.0.0.1", "-port", std::to_string(m_server.GetPort())},
                               Work(), OutputPath(), options));
    ASSERT_TRUE(WaitForLog("in the alternate play mode")) << Everything();
    ASSERT_TRUE(WaitForLog("CharacterRequestScreen: character request sent")) << Everything();
    ASSERT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_CharGenSuccess: called.")) << Everything();
    ASSERT_TRUE(WaitForLog("In-game root: enter-world request sent")) << Everything();
    ASSERT_TRUE(WaitForLog("gmPVPGameplayUI: listening to 27 session notices")) << Everything();
    ASSERT_TRUE(WaitForLog("gmPVPGameplayUI: created; 17 panels")) << Everything();
    // Every row is a controller of the program's: the six it shares with the ordinary root, its
    // own overhead display, the item offer window and the scoreboard among them.
    EXPECT_TRUE(WaitForLog("gmPVPGameplayUI: 0 of its panels are stand-ins")) << Everything();
    EXPECT_TRUE(WaitForLog("Item offer window: built, ")) << Everything();
    // Its scoreboard has its window and stat table, whose column the scripts name.
    EXPECT_TRUE(WaitForLog("ScoreboardPanel: table with its columns")) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the player enters the world")) << Everything();
    ASSERT_TRUE(WaitForLog(kMatchStateCue)) << Everything();
    m_server.Cue();
    // The server's coded message opened the root's message box in the dialog queue.
    ASSERT_TRUE(WaitForLog("Game play dialogs: a message dialog is request ")) << Everything();
    ASSERT_TRUE(WaitForLog("UIDialogs: notice 1, dialog ")) << Everything();
    // The server's match state (carried by its notice message to the player) pops the
    // scoreboard up, and its change list fills the player's and the walker's rows.
    EXPECT_TRUE(WaitForLog("ScoreboardPanel: shown on entering state 3")) << Everything();
    EXPECT_TRUE(WaitForLog("ScoreboardPanel: 2 row changes, 2 rows")) << Everything();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
    const std::vector<std::uint32_t> types = m_server.GetClientMessageTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 0xDCu), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x6Fu), 1);
    EXPECT_EQ(m_server.GetEnteringCharacter(), kFirstCharacter);
    // The alternate root stayed the in-game interface: the ordinary one was never made.
    const std::string log = testsupport::ReadWholeFile(LogPath());
    EXPECT_EQ(log.find("gmGamePlayUI: created"), std::string::npos) << log;
}

// The data set's role list names the operate notices, so their decoders are registered at
// start-up; the server's operate start on the walker binds the controlled entity panel to it,
// with the walker's tree's entries (two lone skills and a group), every skill's slot holding its
// skill (the group's two in its popup), and the walker's record in the portrait.
TEST_F(TestWorldRun, theServersOperateStartShouldBindTheControlledEntityPanelToTheWalker)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    HoldOperateStartForTheFirstFrame();
    m_server.Start();
    ASSERT_TRUE(StartClient());
    EXPECT_TRUE(WaitForLog("Controlled role ids: " + std::to_string(ControlledRoleList::kNamed) + " of " +
                           std::to_string(kControlledRoleListLength) +
                           " roles named, " + std::to_string(ControlledRoleList::kNoticeDecoders) + " notice decoders"))
        << Everything();
    ASSERT_NO_FATAL_FAILURE(CueOperateStartAtTheFirstFrame());
    // The portrait is given the walker's own record, the description it was created from.
    char portrait[16];
    std::snprintf(portrait, sizeof portrait, "0x%08X", static_cast<unsigned>(scripts::kWalkerScriptObject));
    EXPECT_TRUE(WaitForLog("gmControlledEntityPanel::BindEntity: 0x5000000000000040, " +
                           std::to_string(kControlledEntries) + " entries, " + std::to_string(std::size(kControlledSkills)) +
                           " skill slots, portrait " + portrait))
        << Everything();
    // The record catalogue names the walker's kind's layout from the data set, and the portrait makes it.
    EXPECT_TRUE(WaitForLog("RecordCatalogue: 1 record kind layouts")) << Everything();
    // ... and takes the record groups from it: the walker's record keys its own group.
    EXPECT_TRUE(WaitForLog("RecordCatalogue: 1 records in their groups")) << Everything();
    char portraitLayout[80];
    std::snprintf(portraitLayout, sizeof portraitLayout, "RecordStatusElement: record %s shows layout 0x%08X", portrait,
                  static_cast<unsigned>(WalkerPortrait::kElement));
    EXPECT_TRUE(WaitForLog(portraitLayout)) << Everything();
    // The player used the first skill as it entered the world: its slot asks the skill scripts and
    // shows the cooldown that use started, once.
    char cooldown[96];
    std::snprintf(cooldown, sizeof cooldown, "gmEntitySkillSlot: cooldown %.1f s for skill 0x%08X", kSkillCooldown,
                  kControlledSkills[0]);
    EXPECT_TRUE(WaitForLog(cooldown)) << Everything();
    {
        const std::string log = testsupport::ReadWholeFile(LogPath());
        const auto first = log.find(cooldown);
        EXPECT_EQ(log.find(cooldown, first + 1), std::string::npos) << "one line per start";
        EXPECT_EQ(log.find("gmEntitySkillSlot: cooldown", log.find("gmEntitySkillSlot: cooldown") + 1), std::string::npos)
            << "the other skills were not used";
    }
    // Every icon bag of the tree and the skills' records was taken whole.
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find("LayoutApplier:"), std::string::npos) << Everything();
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// A scenario that pictures the world before the operate start holds it for its cue: well past
// its time the panel is still unbound, and the cue lets it go.
TEST_F(TestWorldRun, anOperateStartHeldForTheCueShouldWaitForItAndComeAfterIt)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    m_server.HoldForCue(kOperateStartAfter - std::chrono::seconds(1));
    m_server.Start();
    ASSERT_TRUE(StartClient());
    ASSERT_TRUE(m_server.WaitForEntryRequest(kStepLimit)) << Everything();
    ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
    std::this_thread::sleep_for(kOperateStartAfter + std::chrono::seconds(1));
    const std::string bound = "gmControlledEntityPanel::BindEntity: 0x5000000000000040";
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find(bound), std::string::npos) << "bound before the cue";
    m_server.Cue();
    EXPECT_TRUE(WaitForLog(bound)) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// The walker is a launcher when the server gives it its aim and ammunition: binding it makes one
// marker per projectile of the ammunition record (three), each placed on the test world's ground
// ahead of the walker; the server's lower power a few seconds later places them again, nearer.
TEST_F(TestWorldRun, theOperatedLaunchersAimMarkersShouldStandOnTheGroundAndMoveWhenItsPowerChanges)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    QueueTestWorldLauncher(m_server);
    // The power changes kLauncherAimChangeAfter after the entry; once the bind's round stands,
    // the cue brings that moment forward (the walker's updates up to it come with it). The
    // operate start waits for the world's first frame first.
    using EarlyCue = testsupport::TestWorldServer::EarlyCue;
    HoldOperateStartForTheFirstFrame();
    m_server.HoldForCue(kLauncherAimChangeAfter, EarlyCue::kBringsTheMomentForward);
    m_server.Start();
    ASSERT_TRUE(StartClient());
    ASSERT_NO_FATAL_FAILURE(CueOperateStartAtTheFirstFrame());
    const std::string placed = "ProjectileAimMarkers: 3 markers placed, the first at (";
    ASSERT_TRUE(WaitForLog(placed)) << Everything();
    m_server.Cue();
    // The second round follows the power's change.
    struct Round {
        float x, y, z;
    };
    std::vector<Round> rounds;
    const auto deadline = testsupport::Deadline(kStepLimit);
    while (rounds.size() < 2 && std::chrono::steady_clock::now() < deadline && m_client.IsRunning()) {
        rounds.clear();
        const std::string log = testsupport::ReadWholeFile(LogPath());
        for (auto at = log.find(placed); at != std::string::npos; at = log.find(placed, at + 1)) {
            Round round{};
            if (std::sscanf(log.c_str() + at + placed.size(), "%f, %f, %f)", &round.x, &round.y, &round.z) == 3)
                rounds.push_back(round);
        }
        if (rounds.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(rounds.size(), 2u) << "one placement round for the bind, one for the power's change" << Everything();
    const std::string log = testsupport::ReadWholeFile(LogPath());
    // Three marker objects, made once: the second round moved them.
    std::size_t made = 0;
    for (auto at = log.find("EntityMarkerWorld::CreateMarker: 0x70000441 as "); at != std::string::npos;
         at = log.find("EntityMarkerWorld::CreateMarker: 0x70000441 as ", at + 1))
        ++made;
    EXPECT_EQ(made, static_cast<std::size_t>(LauncherAimValues::kProjectiles)) << log;
    // Where the walker walks (north 111, from west 90 to east 101): the landings lie ahead of it,
    // on the ground the content's height field gives. A landing is the arc's last point above the
    // ground, so it stands at most one 0.1 s step of the fall above it (the falling speed here
    // stays below 10 m/s).
    const CellLocation block = PlayerBlock();
    for (const Round& round : rounds) {
        EXPECT_GT(round.y, 111.0f + LauncherAimValues::kOffsetForward);
        EXPECT_GE(round.x, 85.0f);
        EXPECT_LE(round.x, 106.0f);
        const float ground = content::GroundHeightIn(block, round.x, round.y);
        EXPECT_GE(round.z, ground - 0.2f) << "below the ground";
        EXPECT_LE(round.z, ground + 1.0f) << "above the ground by more than a step";
    }
    EXPECT_LT(rounds[1].y, rounds[0].y - 2.0f) << "the lower power does not land nearer the walker";
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// The placement rounds of the aim markers the log holds so far: where each round put the first.
struct AimRound {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::size_t at = 0; // where in the log
};
std::vector<AimRound> AimRounds(const std::string& log)
{
    const std::string placed = "ProjectileAimMarkers: 3 markers placed, the first at (";
    std::vector<AimRound> rounds;
    for (auto at = log.find(placed); at != std::string::npos; at = log.find(placed, at + 1)) {
        AimRound round;
        round.at = at;
        if (std::sscanf(log.c_str() + at + placed.size(), "%f, %f, %f)", &round.x, &round.y, &round.z) == 3)
            rounds.push_back(round);
    }
    return rounds;
}
std::size_t CountIn(const std::string& log, const std::string& text, std::size_t from = 0, std::size_t to = std::string::npos)
{
    std::size_t count = 0;
    for (auto at = log.find(text, from); at != std::string::npos && at < to; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The launcher's notices reach the markers through the role list's ids: the moved notice places
// the pins again where the walker (five metres further east) now aims, the shot retires them
// (their sparks stop, their flares start), each done notice removes one, and the reload makes
// three new pins with their sparks.
TEST_F(TestWorldRun, theLaunchersNoticesShouldMoveRetireAndRemoveItsAimMarkers)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    QueueTestWorldLauncher(m_server);
    QueueTestWorldLauncherNotices(m_server);
    // A loaded machine binds late, when the walker has already walked on, and may see the shot
    // before the moved notice's pins: the timeline waits after the operate start until the bind's
    // pins stand, before the shot until the moved pins stand, and before the reload until every
    // pin is done, so each notice meets the walker where the server put it. The shot and the
    // reload come at their cues (the moved notice keeps its time: its pins follow the walker's
    // walk up to it).
    // A client so loaded that it has not drawn the world by the operate start binds the launcher
    // before the ground under its aim stands, places no pin, and places none again until the
    // launcher moves, which the next hold keeps from happening: the operate start waits for the
    // world's first frame (a cue before its time changes nothing).
    using EarlyCue = testsupport::TestWorldServer::EarlyCue;
    HoldOperateStartForTheFirstFrame();
    m_server.HoldForCue(kOperateStartAfter + std::chrono::milliseconds(1));
    m_server.HoldForCue(LauncherNoticeTimes::kShot, EarlyCue::kBringsTheMomentForward);
    m_server.HoldForCue(LauncherNoticeTimes::kReload, EarlyCue::kBringsTheMomentForward);
    m_server.Start();
    ASSERT_TRUE(StartClient());
    const auto waitFor = [&](const auto& ready) {
        const auto deadline = testsupport::Deadline(kStepLimit);
        while (!ready() && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return ready();
    };
    const auto roundsSeen = [&](std::size_t count) {
        return [this, count] { return AimRounds(testsupport::ReadWholeFile(LogPath())).size() >= count; };
    };
    ASSERT_NO_FATAL_FAILURE(CueOperateStartAtTheFirstFrame());
    // Bind, moved, reload.
    ASSERT_TRUE(waitFor(roundsSeen(1))) << "no pins for the bind" << Everything();
    m_server.Cue();
    ASSERT_TRUE(waitFor(roundsSeen(2))) << "no pins for the moved notice" << Everything();
    m_server.Cue();
    ASSERT_TRUE(waitFor([this] {
        return testsupport::ReadWholeFile(LogPath()).find("ProjectileAimMarkers: retired marker " +
                                                          std::to_string(LauncherAimValues::kProjectiles - 1) + " done") !=
               std::string::npos;
    })) << "the pins were not done" << Everything();
    m_server.Cue();
    waitFor(roundsSeen(3));
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::vector<AimRound> rounds = AimRounds(log);
    ASSERT_GE(rounds.size(), 3u) << "rounds for the bind, the moved notice and the reload" << Everything();
    // The walker walks east along one line: the pins follow it, at the same distance ahead.
    EXPECT_GT(rounds[1].x, rounds[0].x + 3.0f) << "the pins did not follow the walker east";
    EXPECT_NEAR(rounds[1].y, rounds[0].y, 0.5f);
    char sparks[64], flare[64];
    std::snprintf(sparks, sizeof sparks, "StartEffect: script 0x%08X on ", AmmunitionRecord::kDefaultEffect);
    std::snprintf(flare, sizeof flare, "StartEffect: script 0x%08X on ", kAimMarkerEndEffect);
    const auto shot = log.find("ProjectileAimMarkers: shot, 3 markers retired");
    ASSERT_NE(shot, std::string::npos) << log;
    EXPECT_GT(shot, rounds[1].at);
    EXPECT_LT(shot, rounds[2].at);
    // Before the shot: three pins, each with its sparks started; the moved round made none anew.
    EXPECT_EQ(CountIn(log, "EntityMarkerWorld::CreateMarker: 0x70000441 as ", 0, shot), 3u) << log;
    EXPECT_EQ(CountIn(log, std::string(sparks), 0, shot), 3u) << log;
    EXPECT_EQ(CountIn(log, "not run"), 0u) << "an effect the pin's scripts do not file" << log;
    // The shot: every pin's flare.
    EXPECT_EQ(CountIn(log, std::string(flare), shot, rounds[2].at), 3u) << log;
    for (int index = 0; index < LauncherAimValues::kProjectiles; ++index) {
        const auto done = log.find("ProjectileAimMarkers: retired marker " + std::to_string(index) + " done");
        EXPECT_GT(done, shot) << index;
        EXPECT_LT(done, rounds[2].at) << index;
    }
    // The reload: three new pins, each with its sparks.
    EXPECT_EQ(CountIn(log, "EntityMarkerWorld::CreateMarker: 0x70000441 as ", shot, rounds[2].at), 3u) << log;
    EXPECT_EQ(CountIn(log, std::string(sparks), shot), 3u) << log;
    EXPECT_EQ(CountIn(log, "ProjectileAimMarkers: marker "), 0u) << "a done notice for no marker";
    EXPECT_EQ(CountIn(log, "is not a finite number"), 0u);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

// A power that is not a number, and a done notice for a marker that does not exist, each give a
// warning and leave the pins as they stand: neither the power nor the moved notice while it
// holds moves or hides one; the good power places them again.
TEST_F(TestWorldRun, aLauncherValueThatIsNotANumberShouldBeWarnedOfAndLeaveItsAimMarkersStanding)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(Work(), TestWorldLayout()));
    ASSERT_TRUE(m_server.IsOpen());
    QueueTestWorldSession(m_server);
    QueueTestWorldOperateStart(m_server);
    QueueTestWorldLauncher(m_server);
    QueueTestWorldLauncherFaults(m_server);
    // The faults follow the bind's round at its cue (one after another at their own pace), the
    // operate start the world's first frame.
    HoldOperateStartForTheFirstFrame();
    m_server.HoldForCue(LauncherFaultTimes::kBadPower, testsupport::TestWorldServer::EarlyCue::kBringsTheMomentForward);
    m_server.Start();
    ASSERT_TRUE(StartClient());
    ASSERT_NO_FATAL_FAILURE(CueOperateStartAtTheFirstFrame());
    ASSERT_TRUE(WaitForLog("ProjectileAimMarkers: 3 markers placed, the first at (")) << Everything();
    m_server.Cue();
    const auto deadline = testsupport::Deadline(kStepLimit);
    while (AimRounds(testsupport::ReadWholeFile(LogPath())).size() < 2 && std::chrono::steady_clock::now() < deadline &&
           m_client.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string log = testsupport::ReadWholeFile(LogPath());
    const std::vector<AimRound> rounds = AimRounds(log);
    ASSERT_GE(rounds.size(), 2u) << "rounds for the bind and the good power" << Everything();
    const std::string warning =
        "ProjectileAimMarkers: the launcher's power is not a finite number; the markers stay where they were";
    // The bad power and the moved notice while it held.
    EXPECT_EQ(CountIn(log, warning, rounds[0].at, rounds[1].at), 2u) << log;
    char noSuch[128];
    std::snprintf(noSuch, sizeof noSuch, "ProjectileAimMarkers: marker %u is done, but 0 markers are retired; nothing removed",
                  LauncherFaultTimes::kMarkerIndex);
    EXPECT_EQ(CountIn(log, noSuch, rounds[0].at, rounds[1].at), 1u) << log;
    EXPECT_EQ(CountIn(log, "markers placed", log.find('\n', rounds[0].at), rounds[1].at), 0u) << "the pins moved on the bad power";
    EXPECT_EQ(CountIn(log, "ProjectileAimMarkers: 0 of"), 0u) << "the pins left the world";
    EXPECT_EQ(CountIn(log, "EntityMarkerWorld::CreateMarker: 0x70000441 as "), 3u) << "the pins were made anew";
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}

TEST_F(TestWorldRun, aSessionTheServerEndsShouldBeReportedAndTheClientStillQuitCleanly)
{
    ASSERT_TRUE(m_server.IsOpen());
    m_server.Send(MakeWorldName(u"Test World"));
    m_server.Start();
    ASSERT_TRUE(StartClient());
    ASSERT_TRUE(WaitForLog("GlobalEventHandler::RecvEvt_WorldName: Test World")) << Everything();
    m_server.Close(0x0BADBEEF);
    EXPECT_TRUE(WaitForLog("Connection to server lost - server died")) << Everything();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(m_client.IsRunning()) << Everything();
    m_client.Terminate();
    EXPECT_EQ(m_client.Wait(kStepLimit), 0) << Everything();
}
