/*
 * Runs script against Morvane.Engine and Morvane.Shell in the Default state and checks the effects
 * from both sides: values returned to script, the native command registry, Script.log and the
 * texts the fake world was shown. The locale case stands apart and calls GetEnvironmentLanguage
 * directly under changed environment variables. Script globals such as command and ran persist
 * between Run and Eval calls on one state, so later steps of a case rely on earlier ones. The
 * fixture builds a new manager and registry for each test.
 */
#include <cstdlib>

#include "HostTestKit.h"

#include "plugin/bindings/host/EngineServices.h"

namespace hosttest {

namespace locale {

// Sets the locale variables for one case and restores them after.
class LocaleEnvironment {
public:
    // Saves all three variables before changing them. A null argument means the variable is unset,
    // which differs from an empty string. The environment belongs to the whole process, so
    // overlapping instances must end in reverse order of creation.
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // Copied into a string because the pointer from getenv may become invalid once setenv
            // or unsetenv runs.
            m_saved[i] = old != nullptr ? old : "";
            // Tells an unset variable from an empty one, since both are saved as an empty text.
            m_had[i] = old != nullptr;
        }
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i) Set(kNames[i], m_had[i] ? m_saved[i].c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value)
    {
        // The last argument of setenv makes it replace an existing value; with 0 an inherited LANG
        // would stay.
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string m_saved[3];
    bool m_had[3] = {};
};

} // namespace locale

TEST(EngineLocale, theFirstLocaleVariableSetNamesTheLanguage)
{
    // The rows check precedence and trimming. LC_ALL beats the other two, so the first row gives
    // de; with only LANG set, ru_RU.UTF-8@x is cut down to ru. C in LC_ALL gives en even though
    // LC_MESSAGES names French, and no variable at all also gives en.
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    } cases[] = {{"de_DE.UTF-8", "fr_FR", "ru_RU", "de"}, {nullptr, "fr_FR.UTF-8", "ru_RU", "fr"},
                 {nullptr, nullptr, "ru_RU.UTF-8@x", "ru"}, {nullptr, nullptr, nullptr, "en"},
                 {"C", "fr_FR", nullptr, "en"},           {"", nullptr, "POSIX", "en"}};
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each row starts from the original environment.
        locale::LocaleEnvironment environment(c.all, c.messages, c.lang);
        EXPECT_STREQ(GetEnvironmentLanguage().CStr(), c.expected) << (c.all ? c.all : "-");
    }
}

using EngineServices = HostTest;

TEST_F(EngineServices, theDateTableHasItsFieldsAndTheCallStackComesWithoutTabs)
{
    ScriptState* state = Default();
    // A missing number field would raise an error in its comparison, which Eval turns into an
    // empty string, so that fails the check too.
    EXPECT_EQ(Eval(state, "local d = Morvane.Engine.GetDate() "
                          "return tostring(d.Year > 2000 and d.Month >= 1 and d.Month <= 12 and d.DayOfWeek >= 1 "
                          "and d.DayOfWeek <= 7 and d.DayOfYear >= 1 and type(d.IsDST) == 'boolean')"),
              "true");
    const std::string stack = Eval(state, "return Morvane.Engine.GetCallStack('marker', 1, 2, 3)");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(stack.rfind("marker", 0), 0u) << stack;
    // Lua's standard traceback indents its lines with tabs; here the stack must carry runs of four
    // spaces instead.
    EXPECT_EQ(stack.find('\t'), std::string::npos) << stack;
    EXPECT_NE(stack.find("    "), std::string::npos) << stack;
    EXPECT_EQ(Eval(state, "return type(Morvane.Engine.GetLocale())"), "string");
    ASSERT_TRUE(Run(state, "Morvane.Engine.ScriptLog('logged by a plug-in\\n')"));
    EXPECT_NE(ReadText(Prefs("Script.log")).find("logged by a plug-in"), std::string::npos);
}

using ShellServices = HostTest;

// A number or a boolean written is its text; each line reaches Script.log once.
TEST_F(ShellServices, writeLineWritesNumbersAsTextAndScriptLogKeepsEachLineOnce)
{
    // LocalPlayer returns null until this is set, and the lines need a player to be shown to.
    m_world.player = FakePlayer();
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "Morvane.Shell.WriteLine(42) Morvane.Shell.WriteLine(0.5) Morvane.Shell.WriteLine('third line')"))
        << m_errors.All();
    // The lines wait in the manager's queue, so shown is complete only after its deferred updates
    // have run.
    ShowWaitingTexts();
    // Stops the test here on a wrong count, as the checks below index into the vector.
    ASSERT_EQ(m_world.shown.size(), 3u);
    EXPECT_EQ(m_world.shown[0], "42");
    EXPECT_EQ(m_world.shown[1], "0.5");
    const std::string log = ReadText(Prefs("Script.log"));
    // The line ending is part of the search and ReadText keeps carriage returns, so 42 is matched
    // only where it ends a line.
    for (const char* line : {"42\r\n", "0.5\r\n", "third line\r\n"}) {
        const std::size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << line << " in " << log;
        // Starts one character after the first hit, so a second copy anywhere later in the log is
        // found.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << line << " twice in " << log;
    }
}

TEST_F(ShellServices, aCommandAddedUnderTwoNamesRunsWithTheWordsAsTyped)
{
    ScriptState* state = Default();
    // The global named command keeps the object reachable, so a collection cannot remove it before
    // the end of the case. The semicolon separates two names, hence the 2 expected from
    // AddCommand.
    ASSERT_TRUE(Run(state, "command = Morvane.ShellCommand() "
                           "command.Execute = function(self, name, text) ran = name .. '|' .. text end "
                           "command.GetShortHelp = function() return 'short' end "
                           "added = Morvane.Shell.AddCommand('mycmd;mc', command)"))
        << m_errors.All();
    EXPECT_EQ(Eval(state, "return added"), "2");
    // Registered in lower case and asked for in capitals, so the lookup must ignore case.
    EXPECT_EQ(Eval(state, "return tostring(Morvane.Shell.IsCommand('MYCMD'))"), "true");
    chat::ChatCommand* command = chat::ChatCommandRegistry::FindCommand(RefWString(u"mc"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCategory(), 2);
    // The word list starts with the command name as typed. Script must receive MC and not the
    // registered mc, joined by its handler to MC|hello world.
    command->Execute(nullptr, RefWString(u"hello world"), {RefWString(u"MC"), RefWString(u"hello"), RefWString(u"world")});
    EXPECT_EQ(Eval(state, "return ran"), "MC|hello world");
    RefWString help;
    EXPECT_STREQ(RefString::FromWide(command->GetShortHelp(help, nullptr), 65001).CStr(), "short");
    // Counts just the two names, so other commands in the list do not disturb the result.
    EXPECT_EQ(Eval(state, "local n = 0 for _, name in ipairs(Morvane.Shell.GetCommands()) do "
                          "if name == 'mycmd' or name == 'mc' then n = n + 1 end end return n"),
              "2");
    // Removal goes by object and not by name, so one call takes away both names.
    EXPECT_EQ(Eval(state, "return Morvane.Shell.RemoveCommand(command)"), "2");
    EXPECT_EQ(Eval(state, "return tostring(Morvane.Shell.IsCommand('mc'))"), "false");
}

TEST_F(ShellServices, takenNamesAreNotReplacedAndDefaultsDoNothing)
{
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "first = Morvane.ShellCommand() second = Morvane.ShellCommand() "
                           "a = Morvane.Shell.AddCommand('taken', first) b = Morvane.Shell.AddCommand('taken', second) "
                           "c = Morvane.Shell.AddCommand('other', {})"));
    // The three results are joined: 1 for the first command, 0 for the name already taken and 0
    // for a plain table that is no ShellCommand.
    EXPECT_EQ(Eval(state, "return a .. b .. c"), "100");
    chat::ChatCommand* command = chat::ChatCommandRegistry::FindCommand(RefWString(u"taken"));
    ASSERT_NE(command, nullptr);
    // The object defines no Execute or GetHelp of its own, so this and the help check below reach
    // the defaults.
    EXPECT_EQ(command->Execute(nullptr, RefWString(), {RefWString(u"taken")}), 1);
    RefWString help;
    EXPECT_TRUE(command->GetHelp(help, nullptr).IsEmpty());
}

TEST_F(ShellServices, aCommandNobodyHoldsLeavesTheRegistryWhenCollected)
{
    ScriptState* state = Default();
    // The command is passed straight to AddCommand and stored in no script variable.
    ASSERT_TRUE(Run(state, "Morvane.Shell.AddCommand('fleeting', Morvane.ShellCommand())"));
    EXPECT_TRUE(chat::ChatCommandRegistry::IsCommand(RefWString(u"fleeting")));
    // Lua runs a userdata's finalizer in the cycle that finds it dead but frees it in a later one,
    // so a second full collection finishes what the first began.
    lua_gc(state->GetLuaState(), LUA_GCCOLLECT, 0);
    lua_gc(state->GetLuaState(), LUA_GCCOLLECT, 0);
    EXPECT_FALSE(chat::ChatCommandRegistry::IsCommand(RefWString(u"fleeting")));
}

TEST_F(ShellServices, closingTheStateTakesItsCommandsAlong)
{
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "kept = Morvane.ShellCommand() Morvane.Shell.AddCommand('kept', kept)"));
    // The global still refers to the command here, so it is the closing of the state that must
    // remove it. The state pointer must not be used afterwards.
    EXPECT_TRUE(m_manager->UnloadScriptState(RefWString(u"Default")));
    EXPECT_FALSE(chat::ChatCommandRegistry::IsCommand(RefWString(u"kept")));
}

} // namespace hosttest
