// The client's logger manager: started by the application it writes "StorySystem" to the log
// file without any command and offers "Logger"; stopping takes both away again.
#include "engine/shared/logger/ClientLoggerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/string/NameHash.h"
#include "engine/shared/logger/LoggerCommand.h"

namespace client_logger_manager_test {

// The manager takes plain function pointers, which carry no context, so the callbacks below record
// what they receive in these globals.
std::vector<std::string> g_commands; // "+name" registered, "-name" unregistered
std::vector<std::string> g_printed;
// Stays set after the command is unregistered; only SetUp clears it.
ConsoleCommandHandler g_logger = nullptr;

void Register(ConsoleCommandHandler handler, const RefString& name, const RefString&, const RefString&)
{
    g_commands.push_back(std::string("+") + name.CStr());
    g_logger = handler;
}
void Unregister(const RefString& name)
{
    g_commands.push_back(std::string("-") + name.CStr());
}
void Print(const RefString& text)
{
    g_printed.emplace_back(text.CStr());
}

ConsoleCommandArgs Args(std::initializer_list<const char*> words)
{
    ConsoleCommandArgs args;
    for (const char* w : words)
        args.Add(RefString(w));
    return args;
}

// Each test begins with an empty log system and a manager that is registered but not started. The
// globals are cleared before registration, so anything recorded comes from the test itself.
class ClientLoggerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        g_commands.clear();
        g_printed.clear();
        g_logger = nullptr;
        ASSERT_TRUE(RegisterClientLoggerManager(&Register, &Unregister, &Print));
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        LogSystem::Destroy();
        // Takes the printer away so that later replies no longer reach Print and g_printed.
        SetLoggerReplyPrinter(nullptr);
    }
    static bool Disabled(std::uint32_t channel) { return LogSystem::Get()->IsChannelDisabled(channel); }
};

TEST_F(ClientLoggerManagerTest, startingWritesTheStorySystemFileAndOffersTheCommand)
{
    EXPECT_EQ(NameHash("StorySystem"), kStorySystemCategory);
    // Registration alone offers no command; "+Logger" appears only once the service starts.
    EXPECT_TRUE(g_commands.empty());
    StartLoggerManagerService();
    EXPECT_EQ(g_commands, std::vector<std::string>{"+Logger"});
    EXPECT_FALSE(Disabled(kStorySystemCategory));
    // The file sink is the category's only one, which is why switching file logging off below
    // disables the whole channel again.
    EXPECT_EQ(LogSystem::Get()->GetSinkCount(kStorySystemCategory), 1);

    ASSERT_NE(g_logger, nullptr);
    // Calls the captured handler as the console would; the mixed case of "FILE" and "Off" is
    // accepted.
    EXPECT_TRUE(g_logger(Args({"StorySystem", "FILE", "Off"})));
    EXPECT_EQ(g_printed, std::vector<std::string>{
                             "Disabled file logging for log category 'StorySystem' (0x0F0A1C2D).\n"});
    EXPECT_TRUE(Disabled(kStorySystemCategory));

    StopLoggerManagerService();
    EXPECT_EQ(g_commands, (std::vector<std::string>{"+Logger", "-Logger"}));
    // The service can still be fetched after stopping, so the check is that it has dropped its
    // categories, not that it is gone. The lookup hands over a reference, which the Release at the
    // end gives back.
    IUnknown* service = GetRegisteredService(CLSID_LoggerManager);
    // Gives null if another class is registered under this id, which the assertion catches before
    // the pointer is used.
    auto* manager = dynamic_cast<LoggerManager*>(service);
    ASSERT_NE(manager, nullptr);
    for (const char* name : {"MessageSystem", "AnimationSystem", "AnimationSystemLoud", "ScriptLog", "StorySystem"})
        EXPECT_FALSE(manager->HasCategory(NameHash(name))) << name;
    service->Release();
}

TEST_F(ClientLoggerManagerTest, answersItsInterfaceAndTheBaseOnly)
{
    IUnknown* service = GetRegisteredService(CLSID_LoggerManager);
    ASSERT_NE(service, nullptr);
    void* out = nullptr;
    // Each successful query adds a reference that is released at once. The unknown id at the end
    // fails and hands out nothing, so only the lookup's own reference is left to release.
    EXPECT_EQ(service->QueryInterface(IID_LoggerManager, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(service->QueryInterface(IID_Base, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(service->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
    service->Release();
}

} // namespace client_logger_manager_test
