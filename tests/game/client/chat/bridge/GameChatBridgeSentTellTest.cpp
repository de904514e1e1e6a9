// A tell the local player's scripts send through the bridge: once the chat service takes it, the
// chat windows hear it as a sent tell to its addressee; a line the service refuses shows nothing.
#include "game/client/chat/bridge/GameChatBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../ChatServiceFakes.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace {

using namespace chat_test;

// Gives the bridge a non-null player to pass around. The pointer is the address of an int, so it
// serves as an identity only and must not be dereferenced as an entity.
class PlayerScripts final : public GameChatScripts {
public:
    WorldEntity* LocalPlayer() override { return player; }
    void Run(WorldEntity*, const GameChatCall&) override {}
    WorldEntity* player = reinterpret_cast<WorldEntity*>(&storage);

private:
    int storage = 0;
};

// Voice is off but a companion is wanted, so the bridge gets a companion without voice being
// enabled. The pointer is borrowed and stays null until the fixture sets it.
class CompanionVoice final : public ChatVoiceObject {
public:
    bool IsVoiceEnabled() const override { return false; }
    bool WantsCompanion() const override { return true; }
    ChatCompanion* GetCompanion() override { return companion; }
    void Receive(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    ChatCompanion* companion = nullptr;
};

class TellRouter final : public chatui::ChatLineRouter {
public:
    int SendChatLine(const std::u16string&, const std::u16string&, const std::u16string&) override { return 3; }
    bool GetPreviousSentLine(std::u16string&) override { return false; }
    bool GetNextSentLine(std::u16string&) override { return false; }
};

class LogonStatus final : public ChatLogonStatus {
public:
    void OnChatConnectionLost() override {}
};

class GlobalSource final : public GlobalNoticeSource {};

class GameChatBridgeSentTellTest : public ::testing::Test {
protected:
    GameChatBridgeSentTellTest() : clock(0)
    {
        // Set before the voice object is handed to the bridge, so that GetCompanion never answers
        // null during a logon.
        voice.companion = &companion;
        bridge = std::make_unique<GameChatBridge>(scripts);
        bridge->SetVoiceObject(&voice);
        bridge->SetTimeSource([] { return 10.0; });
        // The setup has to be in place before Start, because the service does not exist until
        // then. It gives the service the fake sink host and the same fixed time, 10.0, that the
        // bridge uses.
        bridge->SetServiceSetup([this](ChatService& service) {
            service.SetSinkHost(&host);
            service.SetTimeSource([] { return 10.0; });
        });
        auto router = std::make_unique<TellRouter>();
        // The listener is added while the fixture still owns the router; after the move into
        // Install this pointer is empty.
        router->AddTellListener([this](const chatui::RoutedTell& tell) { tells.push_back(tell); });
        chatui::ChatLineRouter::Install(std::move(router));
    }
    ~GameChatBridgeSentTellTest() override
    {
        // The bridge goes first, while the installed router and the fakes it was given are still
        // alive.
        bridge.reset();
        chatui::ChatLineRouter::Release();
    }
    // A failed ASSERT in this helper leaves only the helper, so tests call it through
    // ASSERT_NO_FATAL_FAILURE to stop as well. The steps depend on each other: the service must be
    // started before a logon can begin, and the result is delivered after the bridge has been
    // pumped once.
    void LogOn()
    {
        ASSERT_TRUE(bridge->Start());
        ASSERT_EQ(bridge->StartLogon(RefWString(u"account"), RefString("ticket"), &status, "chat.example:2901", 0), 0);
        clock.SetMilliseconds(1000);
        bridge->Update();
        DeliverLogonResult(*bridge->GetService(), S_OK);
        ASSERT_TRUE(bridge->HasConnection());
    }

    testsupport::TempHome home;
    testsupport::FakeClock clock;
    GlobalSource source;
    FakeSinkHost host;
    LogonStatus status;
    FakeCompanion companion;
    CompanionVoice voice;
    PlayerScripts scripts;
    std::unique_ptr<GameChatBridge> bridge;
    std::vector<chatui::RoutedTell> tells;
};

TEST_F(GameChatBridgeSentTellTest, aTellTheServiceTakesReachesTheChatWindowsAsSentToItsAddressee)
{
    ASSERT_NO_FATAL_FAILURE(LogOn());
    ASSERT_EQ(bridge->ChatSendTextToName(RefWString(u"Guide"), RefWString(u"thanks")), 0);
    ASSERT_EQ(tells.size(), 1u);
    EXPECT_EQ(tells[0].partnerName, u"Guide");
    EXPECT_EQ(tells[0].text, u"thanks");
    EXPECT_FALSE(tells[0].incoming);
}

TEST_F(GameChatBridgeSentTellTest, aTellWithoutAServiceOrWithoutAPlayerShowsNothing)
{
    EXPECT_NE(bridge->ChatSendTextToName(RefWString(u"Guide"), RefWString(u"lost")), 0) << "no service yet";
    ASSERT_NO_FATAL_FAILURE(LogOn());
    scripts.player = nullptr;
    // The service takes the line, hence the 0, but without a local player no sent tell is
    // announced.
    EXPECT_EQ(bridge->ChatSendTextToName(RefWString(u"Guide"), RefWString(u"unseen")), 0);
    EXPECT_TRUE(tells.empty());
}

} // namespace
