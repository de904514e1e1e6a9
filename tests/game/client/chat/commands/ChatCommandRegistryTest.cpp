/*
 * Drives the static ChatCommandRegistry interface through a fake world and checks its result
 * codes, output texts and reference counts. The fixture creates a registry for a test and hands it
 * a FakeEnvironment, which supplies the player, prefix, channel, variables and help texts. Lines
 * go in through Process. Native commands come back out through TestCommand, which writes what it
 * received into a CommandRun, while script commands are logged in the environment's scriptRuns.
 * Tests steer the registry by changing the environment through m_env, which is usable only while
 * the registry exists.
 */
#include "game/client/chat/commands/ChatCommandRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/client/chat/commands/ChatWideText.h"

using namespace chat;

namespace {

// Copies by length rather than up to a terminator, so a comparison also covers characters after an
// embedded null.
std::u16string U(const RefWString& s)
{
    return std::u16string(s.CStr(), s.Length());
}

// Only the address is used, as a non-null WorldEntity pointer. The object is a plain int, so
// nothing may read an entity through it.
int g_playerStandIn = 0;

// Widens the digits one by one, which is enough because to_string gives only ASCII here: 20
// becomes u"20".
std::u16string Number(std::uint32_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// The world as the registry sees it, with texts made up for the test: prefix "/", the
// channel template "<channel without prefix> <text>", the help wrapper "[<prefix>]<list>".
class FakeEnvironment final : public ChatCommandEnvironment {
public:
    bool hasPlayer = true;
    bool hasCategories = true;
    std::map<std::u16string, std::u16string> variables;
    std::map<int, std::u16string> categoryNames;
    int afterLines = 0;
    std::vector<std::u16string> scriptRuns;

    WorldEntity* LocalPlayer() override
    {
        return hasPlayer ? reinterpret_cast<WorldEntity*>(&g_playerStandIn) : nullptr;
    }
    // One token gives the prefix and any other gives "//". A prefix read through another token
    // would turn the "[/]" that the help tests expect into "[//]".
    RefWString TokenText(std::uint32_t token) override { return RefWString(token == 228755256 ? u"/" : u"//"); }
    StringInfo DefaultChannel() override
    {
        StringInfo info;
        info.SetRawLiteral(RefWString(u"/say"));
        return info;
    }
    // Only an empty channel fails to resolve. Process passes two empty channels, so plain text has
    // to fall back on DefaultChannel.
    bool ChannelResolves(const StringInfo& channel) override { return !channel.IsEmpty(); }
    RefWString RenderChannelLine(const StringInfo& channel, const RefWString& text, const StringInfo&) override
    {
        // The channel's command word without the prefix, as ExecuteLine wants it.
        return RefWString(std::u16string(U(TrimFrontSet(channel.GetRawLiteral(), u"/")) + u" " + U(text)).c_str());
    }
    RefWString RenderHelpList(const RefWString& prefix, const RefWString& list) override
    {
        return RefWString(std::u16string(u"[" + U(prefix) + u"]" + U(list)).c_str());
    }
    void ResolveVariable(WorldEntity*, const RefWString& name, RefWString& value) override
    {
        // Names are looked up with their leading semicolon, as in ";me". An unknown name leaves
        // value as the caller set it.
        auto it = variables.find(U(name));
        if (it != variables.end()) value = RefWString(it->second.c_str());
    }
    void AfterLine(WorldEntity*) override { ++afterLines; }
    bool HasCategoryNames() override { return hasCategories; }
    // Returns false and leaves out alone when a category has no name in the map.
    bool CategoryName(int category, RefWString& out) override
    {
        auto it = categoryNames.find(category);
        if (it == categoryNames.end()) return false;
        out = RefWString(it->second.c_str());
        return true;
    }
    void RunScriptCommand(WorldEntity*, std::uint32_t executeId, const RefWString& arguments,
                          const std::vector<RefWString>&) override
    {
        // Logs id and arguments as one string, so id 7 with "a b" is stored as "7:a b". The token
        // list is not recorded.
        scriptRuns.push_back(Number(executeId) + u":" + U(arguments));
    }
    RefWString RunScriptHelp(WorldEntity*, std::uint32_t helpId, bool shortHelp) override
    {
        // Only help id 7 has texts, and they differ by shortHelp, so a test can tell which form
        // was asked for. Other ids give an empty text.
        return RefWString(helpId == 7 ? (shortHelp ? u"short" : u"long") : u"");
    }
};

// Lives in the test body, outside the command, so the results stay readable whatever happens to
// the command's references.
struct CommandRun {
    int count = 0;
    std::u16string arguments;
    std::vector<std::u16string> tokens;
};

// Starts with one reference that belongs to the test. A test that is done with the pointer calls
// Release and leaves the registry's own reference to keep the command alive.
class TestCommand final : public ChatCommand {
public:
    TestCommand(CommandRun* run, int category = 0, std::u16string shortHelp = u"")
        : m_run(run), m_category(category), m_shortHelp(std::move(shortHelp))
    {
    }
    static int alive;
    int Execute(WorldEntity*, const RefWString& arguments, const std::vector<RefWString>& tokens) override
    {
        ++m_run->count;
        m_run->arguments = U(arguments);
        // Tokens are replaced on each run, not collected, so they belong to the latest line only.
        // The count does add up.
        m_run->tokens.clear();
        for (const RefWString& t : tokens)
            m_run->tokens.push_back(U(t));
        // An arbitrary value that differs from the registry's own codes seen in these tests, so a
        // 42 from Process shows that Execute ran and its result was passed through.
        return 42;
    }
    RefWString& GetHelp(RefWString& out, WorldEntity*) override { return out = RefWString(u"long help"); }
    RefWString& GetShortHelp(RefWString& out, WorldEntity*) override { return out = RefWString(m_shortHelp.c_str()); }
    int GetCategory() const override { return m_category; }

private:
    // Borrowed from a local of the test body. Commands still registered at TearDown outlive that
    // local, so only Execute may use the pointer, not code that runs on destruction.
    CommandRun* m_run;
    int m_category;
    std::u16string m_shortHelp;
};

class ChatCommandRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto env = std::make_unique<FakeEnvironment>();
        // The raw pointer has to be taken before the move, since ownership passes to the registry
        // on the next line.
        m_env = env.get();
        ChatCommandRegistry::Create(std::move(env));
    }
    // Also runs after a test that has already called Destroy itself, so Destroy must accept being
    // called with no registry left.
    void TearDown() override { ChatCommandRegistry::Destroy(); }

    // Codes seen in these tests: 1 for a script command that ran, 2 without a player or registry,
    // 3 for an unknown command, 5 when nothing is left to run, otherwise the value from Execute.
    int Process(const char16_t* line)
    {
        return ChatCommandRegistry::ProcessInput(RefWString(line), StringInfo(), StringInfo());
    }

    FakeEnvironment* m_env = nullptr;
};

TEST_F(ChatCommandRegistryTest, NamesAreSplitTrimmedAndFirstOwnerKeepsThem)
{
    CommandRun a, b;
    auto* c = new TestCommand(&a);
    auto* d = new TestCommand(&b);
    // Semicolon and comma both separate names, and blanks around them are dropped: " say ; s ,x "
    // gives say, s and x, hence 3.
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u" say ; s ,x "), c), 3);
    EXPECT_TRUE(ChatCommandRegistry::IsCommand(RefWString(u"SAY")));
    // One reference for the creator and one for the whole AddCommand call, not one for each of the
    // three names.
    EXPECT_EQ(c->RefCount(), 2);
    // "Say" matches the taken "say" without regard to case and stays with c, so only "t" is added
    // and the result is 1.
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u"Say;t"), d), 1);
    EXPECT_EQ(ChatCommandRegistry::FindCommand(RefWString(u"say")), c);
    EXPECT_EQ(ChatCommandRegistry::FindCommand(RefWString(u"T")), d);

    CommandRun e;
    auto* unnamed = new TestCommand(&e);
    // Without a usable name nothing is registered and no reference is taken, so the caller still
    // holds the only one.
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u";;"), unnamed), 0);
    EXPECT_EQ(unnamed->RefCount(), 1);
    unnamed->Release();

    EXPECT_EQ(ChatCommandRegistry::RemoveCommand(c), 3);
    EXPECT_FALSE(ChatCommandRegistry::IsCommand(RefWString(u"s")));
    // Removing a command that is no longer registered gives 0 and must not release again, or the
    // creator's reference would be lost.
    EXPECT_EQ(ChatCommandRegistry::RemoveCommand(c), 0);
    EXPECT_EQ(c->RefCount(), 1);
    c->Release();
    d->Release(); // the registry's reference keeps it registered
    EXPECT_TRUE(ChatCommandRegistry::IsCommand(RefWString(u"t")));
}

TEST_F(ChatCommandRegistryTest, CommandAddedTwiceGivesBackEveryReference)
{
    CommandRun a;
    auto* c = new TestCommand(&a);
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u"one"), c), 1);
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u"two"), c), 1);
    // Each successful AddCommand call takes its own reference: 1 from the creator plus 2.
    // RemoveCommand returns the number of names, 2, and has to give back both references.
    EXPECT_EQ(c->RefCount(), 3);
    EXPECT_EQ(ChatCommandRegistry::RemoveCommand(c), 2);
    EXPECT_EQ(c->RefCount(), 1);
    c->Release();
}

TEST_F(ChatCommandRegistryTest, DestroyReleasesRegisteredCommands)
{
    CommandRun a;
    auto* kept = new TestCommand(&a);
    ChatCommandRegistry::AddCommand(RefWString(u"kept;k"), kept);
    ChatCommandRegistry::AddCommand(RefWString(u"gone"), new TestCommand(&a));
    // The registry owns "gone" alone after this; "kept" has its creator's reference too.
    for (auto* cmd : {ChatCommandRegistry::FindCommand(RefWString(u"gone"))})
        cmd->Release();
    ChatCommandRegistry::Destroy();
    EXPECT_FALSE(ChatCommandRegistry::Exists());
    EXPECT_EQ(kept->RefCount(), 1);
    kept->Release();

    // Without a registry the calls fail quietly: output parameters keep their old text, lists are
    // empty and AddCommand returns 0.
    RefWString prefix(u"unchanged");
    EXPECT_FALSE(ChatCommandRegistry::GetCommandPrefix(prefix));
    EXPECT_EQ(U(prefix), u"unchanged");
    EXPECT_TRUE(ChatCommandRegistry::GetCommands().empty());
    EXPECT_EQ(ChatCommandRegistry::ProcessInput(RefWString(u"/say"), StringInfo(), StringInfo()), 2);
    EXPECT_EQ(ChatCommandRegistry::AddCommand(RefWString(u"x"), nullptr), 0);
}

TEST_F(ChatCommandRegistryTest, TypedLines)
{
    CommandRun say;
    auto* c = new TestCommand(&say);
    ChatCommandRegistry::AddCommand(RefWString(u"say"), c);
    c->Release();

    struct Case {
        const char16_t* line;
        int result;
        std::u16string arguments;
        std::vector<std::u16string> tokens;
    };
    // Arguments keep the text as typed, while tokens lose paired quotes and start with the command
    // word in its typed case. An empty pair gives no token, an unclosed quote is dropped from its
    // token, and a quote inside a word stays. For "hello" the template yields "say hello", which
    // then runs like a typed command.
    const Case cases[] = {
        {u"/Say hi\n", 42, u"hi", {u"Say", u"hi"}},
        {u"/", 5, u"", {}},
        {u"///", 5, u"", {}},
        {u"", 5, u"", {}},
        {u"   ", 5, u"", {}},
        {u"/nosuch x", 3, u"", {}},
        {u"/say \"hello there\" now", 42, u"\"hello there\" now", {u"say", u"hello there", u"now"}},
        {u"/say a \"b c", 42, u"a \"b c", {u"say", u"a", u"b", u"c"}},
        {u"/say \"\" x", 42, u"\"\" x", {u"say", u"x"}},
        {u"/say it\"s", 42, u"it\"s", {u"say", u"it\"s"}},
        // Not a command line: the default channel's template makes it one.
        {u"hello", 42, u"hello", {u"say", u"hello"}},
        // The full-width slash is folded first.
        {u"\uFF0Fsay wide", 42, u"wide", {u"say", u"wide"}},
    };
    for (const Case& k : cases) {
        // Cleared for each case, so a count of 0 proves that this very line did not reach the
        // command.
        say = CommandRun{};
        EXPECT_EQ(Process(k.line), k.result);
        if (k.result == 42) {
            EXPECT_EQ(say.arguments, k.arguments);
            EXPECT_EQ(say.tokens, k.tokens);
        } else {
            EXPECT_EQ(say.count, 0);
        }
    }
    m_env->hasPlayer = false;
    EXPECT_EQ(Process(u"/say hi"), 2);
}

TEST_F(ChatCommandRegistryTest, VariablesExpandOnceAndGuardRecursion)
{
    CommandRun say;
    auto* c = new TestCommand(&say);
    ChatCommandRegistry::AddCommand(RefWString(u"say"), c);
    c->Release();
    m_env->variables[u";me"] = u"Ana";
    m_env->variables[u";loop"] = u"x;loop";
    // The text put in for ;loop contains ;loop again and is not expanded a second time, so it ends
    // as "x;loop". A lone semicolon is kept.
    EXPECT_EQ(Process(u"/say ;me and ;loop ;"), 42);
    EXPECT_EQ(say.arguments, u"Ana and x;loop ;");

    ChatCommandRegistry::SetSwallowSpaceAfterVariables(true);
    // With swallowing on, the whole run of blanks after a variable goes, here both spaces, which
    // joins "Ana" and "there".
    EXPECT_EQ(Process(u"/say ;me  there"), 42);
    EXPECT_EQ(say.arguments, u"Anathere");
}

TEST_F(ChatCommandRegistryTest, ScriptCommandWithoutExpansionKeepsVariables)
{
    // The last argument turns variable expansion off, so ;me reaches the script unchanged although
    // the environment could resolve it.
    ASSERT_TRUE(ChatCommandRegistry::AddScriptCommand(RefWString(u"who;w"), 0x00F50010, 0, false));
    m_env->variables[u";me"] = u"Ana";
    EXPECT_EQ(Process(u"/who ;me"), 1);
    ASSERT_EQ(m_env->scriptRuns.size(), 1u);
    EXPECT_EQ(m_env->scriptRuns[0], Number(0x00F50010) + u":;me");
    // "w" is taken: only the free name is registered, and a second command under taken names fails.
    EXPECT_FALSE(ChatCommandRegistry::AddScriptCommand(RefWString(u"w"), 1, 0, true));
    EXPECT_EQ(m_env->afterLines, 1);
}

TEST_F(ChatCommandRegistryTest, History)
{
    RefWString out(u"untouched");
    EXPECT_FALSE(ChatCommandRegistry::HistoryOlder(out));
    EXPECT_FALSE(ChatCommandRegistry::HistoryNewer(out));
    EXPECT_EQ(U(out), u"untouched");
    // No command is registered, so these lines run nothing. They are still recorded, and as typed:
    // "20", not the rendered "say 20".
    for (int i = 0; i < 21; ++i)
        Process(Number(i).c_str());
    auto* registry = ChatCommandRegistry::Get();
    // 21 different lines went in and 19 are kept, with the newest at the front.
    ASSERT_EQ(registry->History().size(), 19u);
    EXPECT_EQ(U(registry->History().front()), u"20");
    Process(u"5");
    EXPECT_EQ(registry->History().size(), 19u);
    EXPECT_EQ(U(registry->History().front()), u"5");
    // The first step back gives the newest entry, "5", and the next one "20". Stepping forward
    // returns to "5", and a further step fails because nothing newer exists.
    EXPECT_TRUE(ChatCommandRegistry::HistoryOlder(out));
    EXPECT_EQ(U(out), u"5");
    EXPECT_TRUE(ChatCommandRegistry::HistoryOlder(out));
    EXPECT_EQ(U(out), u"20");
    EXPECT_TRUE(ChatCommandRegistry::HistoryNewer(out));
    EXPECT_EQ(U(out), u"5");
    EXPECT_FALSE(ChatCommandRegistry::HistoryNewer(out));
}

TEST_F(ChatCommandRegistryTest, HelpListOrderAndTopics)
{
    CommandRun r;
    // Covers line breaks in short help: trailing ones are dropped, and an inner one is followed by
    // five no-break spaces as an indent.
    auto* zoom = new TestCommand(&r, 2, u"zooms\nin\n\n");
    auto* alpha = new TestCommand(&r, 2, u"first");
    auto* plain = new TestCommand(&r, 0, u"");
    ChatCommandRegistry::AddCommand(RefWString(u"zoom"), zoom);
    ChatCommandRegistry::AddCommand(RefWString(u"Alpha;a"), alpha);
    ChatCommandRegistry::AddCommand(RefWString(u"plain"), plain);
    zoom->Release();
    alpha->Release();
    plain->Release();
    m_env->categoryNames[2] = u"Plug-ins";

    RefWString out;
    // Category 0 comes first without a heading, then the named category. Within it Alpha precedes
    // zoom although zoom was added first, and aliases follow the first name after a comma.
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(), out), 1);
    EXPECT_EQ(U(out), u"[/]<li>plain -- </li>\n<u>Plug-ins</u>\n<li>Alpha,a -- first</li>\n"
                      u"<li>zoom -- zooms\n\u00A0\u00A0\u00A0\u00A0\u00A0in</li>\n");

    out = RefWString(u"kept");
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(u"nosuch"), out), 3);
    EXPECT_EQ(U(out), u"kept");
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(u"ZOOM"), out), 1);
    EXPECT_EQ(U(out), u"long help");

    // The full list cannot be built without category names and gives 2. A missing player gives the
    // same code even for a single topic.
    m_env->hasCategories = false;
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(), out), 2);
    m_env->hasPlayer = false;
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(u"zoom"), out), 2);
}

TEST_F(ChatCommandRegistryTest, ScriptHelpAndEmptyRegistryList)
{
    RefWString out;
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(), out), 1);
    EXPECT_EQ(U(out), u"[/]");
    ASSERT_TRUE(ChatCommandRegistry::AddScriptCommand(RefWString(u"emote;em"), 1, 0, true));
    // A known command without help text still succeeds with 1 and overwrites out with an empty
    // text, unlike an unknown topic, which leaves out alone.
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(u"em"), out), 1);
    EXPECT_EQ(U(out), u"");
    // Set through "emote" and read through "em": the help function belongs to the command, not to
    // one of its names.
    EXPECT_TRUE(ChatCommandRegistry::SetHelpFunction(RefWString(u"emote"), 7));
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(u"em"), out), 1);
    EXPECT_EQ(U(out), u"long");
    EXPECT_EQ(ChatCommandRegistry::GetHelp(RefWString(), out), 1);
    EXPECT_EQ(U(out), u"[/]<li>emote,em -- short</li>\n");

    CommandRun r;
    auto* plugin = new TestCommand(&r, 2);
    ChatCommandRegistry::AddCommand(RefWString(u"plug"), plugin);
    plugin->Release();
    // Refused because plug is a native command, which supplies help through its own methods.
    EXPECT_FALSE(ChatCommandRegistry::SetHelpFunction(RefWString(u"plug"), 7));
}

TEST_F(ChatCommandRegistryTest, ClassifyInput)
{
    bool prefix = false, channel = false;
    // True does not require a registered command, since this test adds none. Prefix and channel
    // are reported separately through the two flags.
    EXPECT_TRUE(ChatCommandRegistry::ClassifyInput(RefWString(u"hello"), prefix, channel));
    EXPECT_FALSE(prefix);
    // The leading blank is skipped before the prefix is looked for. "/tell" has the prefix but is
    // no known channel, while "/say" below matches the default channel.
    EXPECT_TRUE(ChatCommandRegistry::ClassifyInput(RefWString(u" /tell x"), prefix, channel));
    EXPECT_TRUE(prefix);
    EXPECT_FALSE(channel);
    EXPECT_TRUE(ChatCommandRegistry::ClassifyInput(RefWString(u"/say x"), prefix, channel));
    EXPECT_TRUE(channel);
}

} // namespace
