// The two clock commands wired into the real console, as the shell registers them.
#include <gtest/gtest.h>

#include <string>

#include "core/console/Console.h"
#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/gametime/GameTimeCommands.h"

namespace {

// Sets up the static console with both commands, a frame time of three quarters of a day and a
// description, but no clock. Each test creates the clock itself, so the case without one can be
// tested too.
class GameTimeConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Console::ResetForTesting();
        RegisterGameTimeConsoleCommands(&Console::RegisterCommand, &Console::Print);
        FrameTimeSeconds.store(0.75 * 86400.0);
        desc->dayLength = 86400.0f;
        desc->daysPerYear = 360;
    }
    // The clock goes before the description it was created from. The printer and the console are
    // static and would otherwise carry over into the next test.
    void TearDown() override
    {
        GameTime::Destroy();
        SetGameTimeReplyPrinter(nullptr);
        Console::ResetForTesting();
        FrameTimeSeconds.store(0.0);
        desc->Release();
    }

    GameTimeDesc* desc = new GameTimeDesc(0x35000001);
};

TEST_F(GameTimeConsoleTest, commandsActOnTheClock)
{
    ASSERT_TRUE(GameTime::CreateFromDesc(desc));
    // The whole path is used: the console splits the line, finds the handler and passes on the
    // argument, and the handler's reply lands in the history.
    Console::ExecuteCommand(RefString("GameTime.SetTimeOfDay 0.25"));
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.25f);
    Console::ExecuteCommand(RefString("GameTime.SetTemporalDilation 2"));
    EXPECT_EQ(GameTime::GetTemporalDilation(), 2.0f);
    const std::string history = Console::GetHistory().CStr();
    // The two replies format numbers differently: the time of day has six decimals, the dilation
    // is printed as a plain 2.
    EXPECT_NE(history.find("GameTime.SetTimeOfDay time of day is now: \"0.250000\".\n"), std::string::npos);
    EXPECT_NE(history.find("GameTime.SetTemporalDilation temporal dilation is now: \"2\".\n"), std::string::npos);
}

TEST_F(GameTimeConsoleTest, withoutAClockTheConsoleShowsTheRefusal)
{
    Console::ExecuteCommand(RefString("GameTime.SetTemporalDilation 2"));
    const std::string history = Console::GetHistory().CStr();
    EXPECT_NE(history.find("GameTime.SetTemporalDilation: there is no game clock.\n"), std::string::npos);
    // Without a clock the dilation reads as 1, so the refused value has not been kept anywhere.
    EXPECT_EQ(GameTime::GetTemporalDilation(), 1.0f);
}

// The service object makes both registrations when it is filed and takes both away when the
// registry lets it go.
TEST_F(GameTimeConsoleTest, theServiceObjectRegistersAndUnregistersBothCommands)
{
    // SetUp has already registered the commands directly. Clearing them ensures that the ones used
    // below come from the service object.
    Console::ResetForTesting();
    ServiceRegistry::ResetForTesting();
    ASSERT_TRUE(CreateGameTimeCommandsService(&Console::RegisterCommand, &Console::UnregisterCommand, &Console::Print));
    IUnknown* service = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(GameTimeCommands::ClassId, &service), S_OK);
    void* base = nullptr;
    EXPECT_EQ(service->QueryInterface(IID_Base, &base), S_OK);
    // Gives back the reference added by the successful QueryInterface; the one from Lookup is
    // still held and keeps the object usable for the next query.
    service->Release();
    // The class id serves as the key for Lookup but is not an interface the object answers to. A
    // failed query adds no reference, so a single Release follows.
    EXPECT_EQ(service->QueryInterface(GameTimeCommands::ClassId, &base), E_NOINTERFACE);
    service->Release();

    ASSERT_TRUE(GameTime::CreateFromDesc(desc));
    Console::ExecuteCommand(RefString("GameTime.SetTimeOfDay 0.5"));
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.5f);
    // The reply writes the text, then a line end.
    EXPECT_NE(
        std::string(Console::GetHistory().CStr()).find("GameTime.SetTimeOfDay time of day is now: \"0.500000\".\n\n"),
        std::string::npos);

    DestroyGameTimeCommandsService();
    // The reply answers its own interface and the base one only.
    auto* reply = new ConsoleReply(nullptr);
    void* answered = nullptr;
    EXPECT_EQ(reply->QueryInterface(ConsoleReply::InterfaceId, &answered), S_OK);
    // Returns the reference taken by the query. The object lives on through the one from its
    // creation, which the last Release drops.
    reply->Release();
    EXPECT_EQ(reply->QueryInterface(GameTimeCommands::ClassId, &answered), E_NOINTERFACE);
    reply->Release();
    ConsoleEntry* entry = nullptr;
    // Destroying the service must have removed both commands, since handlers left in the console
    // would outlive it.
    EXPECT_FALSE(Console::FindCommand(RefString("GameTime.SetTimeOfDay"), entry));
    EXPECT_FALSE(Console::FindCommand(RefString("GameTime.SetTemporalDilation"), entry));
    ServiceRegistry::ResetForTesting();
}

} // namespace
