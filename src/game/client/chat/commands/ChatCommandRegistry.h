// The chat ("slash") command registry: which names lead to which command, the names of each
// command, the help category of each, and the chat entry's state (prefix, default channel,
// input history). One registry per process behind a global pointer; every free operation
// answers 0, false or an empty result while none exists.
//
// The parts of the world the registry reads (the local player, the string table's texts, the
// game scripts' variable resolver and after-line hooks, the category names) come through
// ChatCommandEnvironment so tests and the program can supply them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

namespace chat {

inline constexpr int kChatInputNoPlayer = 2;
inline constexpr int kChatInputNoCommand = 3;
inline constexpr int kChatInputNothing = 5;

class ChatCommand {
public:
    ChatCommand() = default;
    ChatCommand(const ChatCommand&) = delete;
    ChatCommand& operator=(const ChatCommand&) = delete;

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t RefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    virtual int GetKind() const { return 0; }
    virtual bool ExpandsVariables() const { return true; }
    virtual int Execute(WorldEntity* context, const RefWString& arguments, const std::vector<RefWString>& tokens) = 0;
    virtual RefWString& GetHelp(RefWString& out, WorldEntity* context) = 0;
    virtual RefWString& GetShortHelp(RefWString& out, WorldEntity* context) = 0;
    virtual int GetCategory() const { return 0; }

protected:
    // Unregisters the command when the registry still knows it.
    virtual ~ChatCommand();

private:
    std::atomic<std::int32_t> m_refCount{1};
};

class ChatCommandEnvironment {
public:
    virtual ~ChatCommandEnvironment() = default;
    virtual WorldEntity* LocalPlayer() = 0;
    // The string table's text for a token of table key 2 (command prefix, second prefix).
    virtual RefWString TokenText(std::uint32_t token) = 0;
    // The default channel's StringInfo.
    virtual StringInfo DefaultChannel() = 0;
    // Whether a channel StringInfo names a channel.
    virtual bool ChannelResolves(const StringInfo& channel) = 0;
    // The line a non-command text becomes through the channel template.
    virtual RefWString RenderChannelLine(const StringInfo& channel, const RefWString& text,
                                         const StringInfo& extra) = 0;
    // The wrapper text around the command list.
    virtual RefWString RenderHelpList(const RefWString& prefix, const RefWString& list) = 0;
    // The game scripts' value of a ';' variable; value arrives holding the name.
    virtual void ResolveVariable(WorldEntity* context, const RefWString& name, RefWString& value) = 0;
    // The scripts' hooks run after every processed line.
    virtual void AfterLine(WorldEntity* context) = 0;
    // False when the category names cannot be loaded.
    virtual bool HasCategoryNames() = 0;
    // Empty when the category has no display text.
    virtual bool CategoryName(int category, RefWString& out) = 0;
    // Runs a script command's execute member on the player's script object.
    virtual void RunScriptCommand(WorldEntity* context, std::uint32_t executeId, const RefWString& arguments,
                                  const std::vector<RefWString>& tokens) = 0;
    // The text a script help member returns; empty when it fails.
    virtual RefWString RunScriptHelp(WorldEntity* context, std::uint32_t helpId, bool shortHelp) = 0;
};

// A command defined by the game scripts: an execute member and a help member of the local
// player's script object.
class ScriptChatCommand final : public ChatCommand {
public:
    static constexpr std::uint32_t kNoHelp = 0xFFFFFFFFu;
    ScriptChatCommand(std::uint32_t executeId, int category, bool expand)
        : m_expand(expand), m_executeId(executeId), m_category(category)
    {
    }
    int GetKind() const override { return 1; }
    bool ExpandsVariables() const override { return m_expand; }
    // 1 whatever the script did: the line counts as handled.
    int Execute(WorldEntity* context, const RefWString& arguments, const std::vector<RefWString>& tokens) override;
    RefWString& GetHelp(RefWString& out, WorldEntity* context) override { return GetHelpText(out, context, false); }
    RefWString& GetShortHelp(RefWString& out, WorldEntity* context) override { return GetHelpText(out, context, true); }
    int GetCategory() const override { return m_category; }
    std::uint32_t ExecuteId() const { return m_executeId; }
    std::uint32_t HelpId() const { return m_helpId; }
    void SetHelpId(std::uint32_t id) { m_helpId = id; }

private:
    RefWString& GetHelpText(RefWString& out, WorldEntity* context, bool shortHelp);

    bool m_expand;
    std::uint32_t m_executeId;
    std::uint32_t m_helpId = kNoHelp;
    int m_category;
};

// The environment of the running client: the local player, the string table, the scripts.
std::unique_ptr<ChatCommandEnvironment> MakeGameChatCommandEnvironment();

class ChatCommandRegistry {
public:
    // --- Free operations over the process's registry -------------------------------------
    // Replaces any registry; env null → the game environment.
    static void Create(std::unique_ptr<ChatCommandEnvironment> env = nullptr);
    static void Destroy();
    static bool Exists();
    static ChatCommandRegistry* Get();

    static int AddCommand(const RefWString& names, ChatCommand* command);
    static int RemoveCommand(ChatCommand* command);
    static bool IsCommand(const RefWString& name);
    static ChatCommand* FindCommand(const RefWString& name);
    static std::vector<RefWString> GetCommands();
    static bool GetCommandPrefix(RefWString& out);
    static bool GetSecondPrefix(RefWString& out);
    static void SetSwallowSpaceAfterVariables(bool flag);

    static int ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo& extra);
    static bool ClassifyInput(const RefWString& line, bool& startsWithPrefix, bool& startsWithChannel);
    static bool HistoryOlder(RefWString& out);
    static bool HistoryNewer(RefWString& out);
    // 1 done, 2 no player or no category names, 3 no such command; false without registry.
    static int GetHelp(const RefWString& topic, RefWString& out);

    static bool AddScriptCommand(const RefWString& names, std::uint32_t executeId, int category, bool expand);
    static bool SetHelpFunction(const RefWString& names, std::uint32_t helpId);

    // --- Members -------------------------------------------------------------------------
    explicit ChatCommandRegistry(std::unique_ptr<ChatCommandEnvironment> env);
    ~ChatCommandRegistry();
    ChatCommandRegistry(const ChatCommandRegistry&) = delete;
    ChatCommandRegistry& operator=(const ChatCommandRegistry&) = delete;

    int Add(const RefWString& names, ChatCommand* command);
    int Remove(ChatCommand* command);
    ChatCommand* Find(const RefWString& name) const;
    std::vector<RefWString> Names() const;

    int Process(const RefWString& line, const StringInfo& channel, const StringInfo& extra);
    void Classify(const RefWString& line, bool& startsWithPrefix, bool& startsWithChannel);
    int ExecuteLine(WorldEntity* context, const RefWString& line);
    int RunChannelTemplate(WorldEntity* context, const RefWString& text, const StringInfo& channel,
                           const StringInfo& extra);
    bool AddToHistory(const RefWString& line);
    bool StepHistory(int delta, RefWString& out);
    const std::vector<RefWString>& History() const { return m_history; }
    bool ShouldExpandVariables(const RefWString& line) const;
    void ExpandVariables(WorldEntity* context, const RefWString& text, RefWString& out, std::vector<RefWString>& guard);
    void ResolveVariable(WorldEntity* context, const RefWString& name, RefWString& value,
                         std::vector<RefWString>& guard);

    int Help(const RefWString& topic, RefWString& out);
    int CommandHelp(WorldEntity* context, const RefWString& topic, RefWString& out);
    int BuildCommandList(WorldEntity* context, RefWString& out);

    bool SetHelp(const RefWString& names, std::uint32_t helpId);

    const RefWString& CommandPrefix() const { return m_commandPrefix; }
    const RefWString& SecondPrefix() const { return m_secondPrefix; }
    void SetSwallow(bool flag) { m_swallowSpaceAfterVariables = flag; }
    ChatCommandEnvironment& Environment() { return *m_env; }

private:
    struct NoCaseHash {
        std::size_t operator()(const RefWString& s) const noexcept;
    };
    struct NoCaseEqual {
        bool operator()(const RefWString& a, const RefWString& b) const noexcept;
    };

    std::unique_ptr<ChatCommandEnvironment> m_env;
    std::unordered_map<RefWString, ChatCommand*, NoCaseHash, NoCaseEqual> m_nameTable;
    // Insertion order of the names, so the command list and teardown are stable.
    std::vector<RefWString> m_nameOrder;
    std::unordered_map<ChatCommand*, std::vector<RefWString>> m_namesByCommand;
    std::multimap<int, ChatCommand*> m_commandsByCategory;
    RefWString m_commandPrefix;
    RefWString m_secondPrefix;
    StringInfo m_defaultChannel;
    std::vector<RefWString> m_history;
    std::uint32_t m_historyLimit = 20;
    std::int32_t m_historyCursor = -1;
    bool m_swallowSpaceAfterVariables = false;
};

// Splits a typed command line into tokens: blanks separate, double quotes group.
bool TokenizeCommandLine(const RefWString& line, std::vector<RefWString>& out);

} // namespace chat
