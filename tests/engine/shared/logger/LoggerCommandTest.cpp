/*
 * Runs the console command that switches log categories and checks its return value and printed
 * text. The fixture registers the command through two capture callbacks, which copy the
 * registration data and the replies into file-level variables that the tests read back. A test
 * then calls the command handler directly with a list of words, as a console would after splitting
 * a line. Tests that need a live manager call StartService first; the missing-manager test leaves
 * it out on purpose.
 */
#include "engine/shared/logger/LoggerCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/string/NameHash.h"
#include "engine/shared/logger/LoggerManager.h"

namespace {

// The reply callback has no context argument, so its text has to land in a variable outside the
// fixture. It must be emptied before a command whose complete output is compared.
std::vector<std::string> g_replies;

void CaptureReplyLogger(const RefString& text)
{
    g_replies.emplace_back(text.CStr());
}

struct RegisteredCommand {
    ConsoleCommandHandler handler = nullptr;
    std::string name;
    std::string description;
    std::string usage;
};
// Overwritten by the registration in each SetUp, so a test sees the values of its own run.
RegisteredCommand g_registered;

void CaptureRegistrationLogger(ConsoleCommandHandler handler, const RefString& name, const RefString& description,
                         const RefString& usage)
{
    g_registered = {handler, name.CStr(), description.CStr(), usage.CStr()};
}

// Keeps the words in the given order, because the command reads them by position: category,
// channel, switch.
LoggerCommandArgs WordsLogger(std::initializer_list<const char*> words)
{
    LoggerCommandArgs args;
    for (const char* w : words) args.Add(RefString(w));
    return args;
}

class LoggerCommandTest : public ::testing::Test {
protected:
    // The old registry and log system go first so that no service or category from an earlier test
    // is found. Registration comes last, once the reply list is empty.
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        g_replies.clear();
        RegisterLoggerCommands(&CaptureRegistrationLogger, &CaptureReplyLogger);
    }
    // The manager is stopped and released while the log system still exists, since stopping it
    // removes its categories. The pointer stays null in tests that never called StartService.
    // Clearing the reply printer stops later code from writing into this file's list.
    void TearDown() override
    {
        if (manager != nullptr) {
            manager->Stop();
            manager->Release();
        }
        ServiceRegistry::ResetForTesting();
        LogSystem::Destroy();
        SetLoggerReplyPrinter(nullptr);
    }
    // Fetches the manager back from the registry, the place the command has to find it too. The
    // pointer kept here is released in TearDown.
    void StartService()
    {
        ASSERT_TRUE(RegisterLoggerManagerService());
        IUnknown* object = GetRegisteredService(CLSID_LoggerManager);
        manager = dynamic_cast<LoggerManager*>(object);
        ASSERT_NE(nullptr, manager);
        manager->Start();
    }

    LoggerManager* manager = nullptr;
};

TEST_F(LoggerCommandTest, registersAsLoggerWithItsHelpAndUsage)
{
    EXPECT_EQ(&OnLoggerCommand, g_registered.handler);
    EXPECT_EQ("Logger", g_registered.name);
    EXPECT_EQ("Controls logging", g_registered.description);
    EXPECT_EQ("Logger <category> <print|file> <on|off>", g_registered.usage);
}

struct CommandCase {
    std::vector<const char*> words;
    bool handled;
    const char* reply; // null: nothing printed
};

TEST_F(LoggerCommandTest, answersEachFormOfTheCommandWithItsExactText)
{
    StartService();
    // The channel and switch words match in any letter case ("FILE", "Off"), but the category must
    // match exactly: "storysystem" is unknown. An unknown category still counts as handled because
    // the command was well formed, while a wrong word or word count returns false and prints
    // nothing. The number in the reply is the category's name hash, padded to eight hex digits:
    // 151514359 for ScriptLog prints as 0x0907ECF7.
    const CommandCase cases[] = {
        {{"StorySystem", "FILE", "Off"}, true, "Disabled file logging for log category 'StorySystem' (0x0F0A1C2D).\n"},
        {{"StorySystem", "file", "on"}, true, "Enabled file logging for log category 'StorySystem' (0x0F0A1C2D).\n"},
        {{"ScriptLog", "Print", "ON"}, true, "Enabled printing for log category 'ScriptLog' (0x0907ECF7).\n"},
        {{"ScriptLog", "print", "off"}, true, "Disabled printing for log category 'ScriptLog' (0x0907ECF7).\n"},
        {{"storysystem", "print", "on"}, true, "'storysystem': no such logging category\n"},
        {{"ScriptLog", "print", "maybe"}, false, nullptr},
        {{"ScriptLog", "screen", "on"}, false, nullptr},
        {{"ScriptLog", "print"}, false, nullptr},
        {{"ScriptLog", "print", "on", "now"}, false, nullptr},
        {{}, false, nullptr},
    };
    for (const CommandCase& c : cases) {
        g_replies.clear();
        LoggerCommandArgs args;
        for (const char* w : c.words) args.Add(RefString(w));
        EXPECT_EQ(c.handled, OnLoggerCommand(args)) << (c.words.empty() ? "" : c.words[0]);
        if (c.reply == nullptr) {
            EXPECT_TRUE(g_replies.empty());
        } else {
            // Comparing the whole list also proves that exactly one reply was printed.
            EXPECT_EQ(std::vector<std::string>{c.reply}, g_replies);
        }
    }
}

TEST_F(LoggerCommandTest, switchesTheCategorysChannel)
{
    StartService();
    // This category starts without an output, so its channel is disabled at first. Printing is the
    // one output added here, so taking it away disables the channel again.
    const std::uint32_t hash = NameHash("AnimationSystem");
    EXPECT_TRUE(LogSystem::Get()->IsChannelDisabled(hash));
    EXPECT_TRUE(OnLoggerCommand(WordsLogger({"AnimationSystem", "print", "on"})));
    EXPECT_FALSE(LogSystem::Get()->IsChannelDisabled(hash));
    EXPECT_TRUE(OnLoggerCommand(WordsLogger({"AnimationSystem", "print", "off"})));
    EXPECT_TRUE(LogSystem::Get()->IsChannelDisabled(hash));
}

TEST_F(LoggerCommandTest, reportsAMissingManagerAndCountsTheCommandAsHandled)
{
    // No service was started, so the lookup finds no manager. The command answers with an error
    // text yet returns true, which keeps it apart from a badly formed command.
    EXPECT_TRUE(OnLoggerCommand(WordsLogger({"ScriptLog", "print", "on"})));
    EXPECT_EQ(std::vector<std::string>{"ERROR: NULL LoggerManager\n"}, g_replies);
    g_replies.clear();
    EXPECT_FALSE(OnLoggerCommand(WordsLogger({"ScriptLog", "print"}))) << "the argument count is checked first";
    EXPECT_TRUE(g_replies.empty());
}

TEST_F(LoggerCommandTest, unregistersByName)
{
    // Static so that the lambda can reach it without a capture and still convert to a plain
    // function pointer.
    static std::string removed;
    UnregisterLoggerCommands([](const RefString& name) { removed = name.CStr(); });
    EXPECT_EQ("Logger", removed);
    // A null callback has to be tolerated: the call returns without trying to unregister anything.
    UnregisterLoggerCommands(nullptr);
}

} // namespace
