/*
 * Keeps the table of chat commands and turns a typed line into a command call or a chat message. A
 * line is stored in the history, has its variables expanded and is then either run as a command,
 * if it starts with the command prefix, or put into the channel template and run in that form. One
 * global registry stands behind the static calls and the scripts' port, and Create must come
 * before they have any effect. Commands are reference counted, and three maps and a name list have
 * to change together whenever one is added or removed.
 */
#include "game/client/chat/commands/ChatCommandRegistry.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "game/client/chat/commands/ChatWideText.h"
#include "platform/crt/Utf16.h"

namespace chat {

namespace {

ChatCommandRegistry* g_registry = nullptr;

constexpr char16_t kNameSeparators[] = u";:,";
constexpr std::uint32_t kCommandPrefixToken = 228755256;
constexpr std::uint32_t kSecondPrefixToken = 37787736;

// The registry as the scripts' command natives reach it.
class NativePort final : public ChatCommandPort {
public:
    // The port goes through the static calls, which test for a registry themselves, so a script
    // call made without one gets a plain failure value.
    bool AddScriptCommand(const RefWString& names, std::uint32_t executeId, std::int32_t category,
                          bool expandVariables) override
    {
        return ChatCommandRegistry::AddScriptCommand(names, executeId, category, expandVariables);
    }
    bool SetHelpFunction(const RefWString& names, std::uint32_t helpId) override
    {
        return ChatCommandRegistry::SetHelpFunction(names, helpId);
    }
    std::int32_t GetHelp(const RefWString& topic, RefWString& out) override
    {
        return ChatCommandRegistry::GetHelp(topic, out);
    }
    std::int32_t ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo& extra) override
    {
        return ChatCommandRegistry::ProcessInput(line, channel, extra);
    }
};

// Holds no state, so one object serves each registry in turn. Create hooks it in and Destroy takes
// it out again by its address.
NativePort g_nativePort;

// An empty prefix matches nothing here. If the command prefix text were empty, each line would
// therefore count as chat and not as a command.
bool StartsWithExact(const RefWString& text, const RefWString& prefix)
{
    if (prefix.IsEmpty() || prefix.Length() > text.Length()) return false;
    return platform::WcsNCmp(text.CStr(), prefix.CStr(), prefix.Length()) == 0;
}

} // namespace

ChatCommand::~ChatCommand()
{
    // When the registry drops its last reference to a command, Remove has already erased the
    // entry, so this nested call finds nothing and returns 0.
    if (g_registry != nullptr) g_registry->Remove(this);
}

// --- Script commands --------------------------------------------------------------------

int ScriptChatCommand::Execute(WorldEntity* context, const RefWString& arguments, const std::vector<RefWString>& tokens)
{
    if (g_registry != nullptr && context != nullptr) {
        // The command's name only, never its arguments (a tell's text): enough to tell a command
        // the scripts ran from a line that went out as chat.
        const std::string name = tokens.empty() ? std::string()
                                                : platform::Utf16ToUtf8Lossy(std::u16string_view(
                                                      tokens.front().CStr(), tokens.front().Length()));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat commands: the scripts run \"%s\" (function 0x%08X)\n",
                         name.c_str(), static_cast<unsigned>(m_executeId));
        g_registry->Environment().RunScriptCommand(context, m_executeId, arguments, tokens);
    }
    // The result is 1 even when nothing ran for want of a registry or context; what the script did
    // is not reported back.
    return 1;
}

// The output is cleared first, so a command without help, or one asked for help with no registry
// or context, gives an empty text and not the caller's old one.
RefWString& ScriptChatCommand::GetHelpText(RefWString& out, WorldEntity* context, bool shortHelp)
{
    out = RefWString();
    if (m_helpId == kNoHelp || g_registry == nullptr || context == nullptr) return out;
    out = g_registry->Environment().RunScriptHelp(context, m_helpId, shortHelp);
    return out;
}

// --- Construction -------------------------------------------------------------------------

std::size_t ChatCommandRegistry::NoCaseHash::operator()(const RefWString& s) const noexcept
{
    // The 28-bit name hash over lower-cased units; -1 is kept free for "not computed".
    std::uint32_t h = 0;
    // For "ab" h goes from 0x61 to 0x610 + 0x62 = 0x672, and "AB" gives the same. Bits that reach
    // the top four are folded back into bits 4 to 7 and cleared, which keeps the shift from losing
    // them. Names that NoCaseEqual calls equal must hash alike, or the table would miss them.
    for (std::uint32_t i = 0; i < s.Length(); ++i) {
        h = (h << 4) + platform::ToLowerW(s[i]);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

bool ChatCommandRegistry::NoCaseEqual::operator()(const RefWString& a, const RefWString& b) const noexcept
{
    return platform::WcsICmp(a.CStr(), b.CStr()) == 0;
}

// The prefixes and the default channel are read once and kept for the registry's life, so later
// changes to those texts are not seen.
ChatCommandRegistry::ChatCommandRegistry(std::unique_ptr<ChatCommandEnvironment> env) : m_env(std::move(env))
{
    m_commandPrefix = m_env->TokenText(kCommandPrefixToken);
    m_secondPrefix = m_env->TokenText(kSecondPrefixToken);
    m_defaultChannel = m_env->DefaultChannel();
}

ChatCommandRegistry::~ChatCommandRegistry()
{
    // Remove takes a command's names off m_nameOrder, so the list shrinks with each round. Where a
    // name has no table entry or Remove does nothing, the front name is erased by hand, or the
    // loop would never end.
    while (!m_nameOrder.empty()) {
        auto it = m_nameTable.find(m_nameOrder.front());
        if (it == m_nameTable.end()) {
            m_nameOrder.erase(m_nameOrder.begin());
            continue;
        }
        if (Remove(it->second) == 0) m_nameOrder.erase(m_nameOrder.begin());
    }
    m_nameTable.clear();
    m_namesByCommand.clear();
    m_commandsByCategory.clear();
    m_history.clear();
}

void ChatCommandRegistry::Create(std::unique_ptr<ChatCommandEnvironment> env)
{
    // An existing registry is destroyed first, with its commands, history and port, so there is
    // never more than one. Whatever was registered has to be added again.
    Destroy();
    if (env == nullptr) env = MakeGameChatCommandEnvironment();
    g_registry = new ChatCommandRegistry(std::move(env));
    // The port is hooked in last, when g_registry is already set and can answer a script.
    SetChatCommandPort(&g_nativePort);
}

void ChatCommandRegistry::Destroy()
{
    ChatCommandRegistry* registry = g_registry;
    if (registry == nullptr) return;
    // Scripts are cut off before the registry goes. The global pointer is cleared only after the
    // delete, because commands released by the destructor still call back through it.
    ClearChatCommandPort(&g_nativePort);
    delete registry;
    g_registry = nullptr;
}

bool ChatCommandRegistry::Exists()
{
    return g_registry != nullptr;
}
ChatCommandRegistry* ChatCommandRegistry::Get()
{
    return g_registry;
}

// --- Names ----------------------------------------------------------------------------------

int ChatCommandRegistry::Add(const RefWString& names, ChatCommand* command)
{
    if (command == nullptr) return 0;
    std::vector<RefWString> pieces;
    if (SplitString(names, kNameSeparators, pieces) == 0) return 0;
    int count = 0;
    std::vector<RefWString> added;
    for (const RefWString& piece : pieces) {
        RefWString name = TrimSet(piece, kChatWhitespace);
        // The first owner keeps a name: a later command, or the same one again, cannot take it
        // over, and letter case does not make it a different name.
        if (name.IsEmpty() || m_nameTable.count(name) != 0) continue;
        m_nameTable.emplace(name, command);
        m_nameOrder.push_back(name);
        added.push_back(name);
        ++count;
    }
    // With no name accepted nothing has been stored and no reference taken, so the caller still
    // has sole charge of the command.
    if (count == 0) return 0;
    std::vector<RefWString>& list = m_namesByCommand[command];
    // A second addition appends to the command's earlier names, so the front one, by which the
    // help list sorts, stays the first ever added.
    list.insert(list.end(), added.begin(), added.end());
    command->AddRef();
    // Equal keys stay together and a new node goes in front of its key's first node.
    m_commandsByCategory.emplace_hint(m_commandsByCategory.lower_bound(command->GetCategory()), command->GetCategory(),
                                      command);
    return count;
}

// Takes a command out under all its names and returns how many were removed; 0 means it was null,
// unknown or had no name left in the table.
int ChatCommandRegistry::Remove(ChatCommand* command)
{
    if (command == nullptr) return 0;
    auto entry = m_namesByCommand.find(command);
    if (entry == m_namesByCommand.end()) return 0;
    int count = 0;
    for (const RefWString& name : entry->second) {
        auto it = m_nameTable.find(TrimSet(name, kChatWhitespace));
        if (it != m_nameTable.end() && it->second == command) {
            // The key is copied, because it belongs to the table entry erased on the next line and
            // is still needed to clean up m_nameOrder.
            const RefWString key = it->first;
            m_nameTable.erase(it);
            m_nameOrder.erase(std::remove_if(m_nameOrder.begin(), m_nameOrder.end(),
                                             [&](const RefWString& n) { return NoCaseEqual{}(n, key); }),
                              m_nameOrder.end());
            ++count;
        }
    }
    m_namesByCommand.erase(entry);
    // A command added twice holds one category node and one reference per addition; every
    // node goes, and so does every reference, so none of them leaks.
    int references = 0;
    for (auto it = m_commandsByCategory.begin(); it != m_commandsByCategory.end();) {
        if (it->second == command) {
            it = m_commandsByCategory.erase(it);
            ++references;
        } else {
            ++it;
        }
    }
    // The releases come last, when no map mentions the command any more. The final one may delete
    // it, and its destructor calls Remove again, which must then find nothing.
    if (count > 0)
        for (int i = 0; i < references; ++i)
            command->Release();
    return count;
}

ChatCommand* ChatCommandRegistry::Find(const RefWString& name) const
{
    auto it = m_nameTable.find(name);
    return it != m_nameTable.end() ? it->second : nullptr;
}

// Names come in the order they were added, as a copy, so a caller may add or remove commands while
// walking it.
std::vector<RefWString> ChatCommandRegistry::Names() const
{
    return m_nameOrder;
}

// The static wrappers from here on can be called with no registry: they then answer 0, false, null
// or an empty list.
int ChatCommandRegistry::AddCommand(const RefWString& names, ChatCommand* command)
{
    return g_registry != nullptr ? g_registry->Add(names, command) : 0;
}

int ChatCommandRegistry::RemoveCommand(ChatCommand* command)
{
    return g_registry != nullptr ? g_registry->Remove(command) : 0;
}

bool ChatCommandRegistry::IsCommand(const RefWString& name)
{
    return g_registry != nullptr && g_registry->Find(name) != nullptr;
}

ChatCommand* ChatCommandRegistry::FindCommand(const RefWString& name)
{
    return g_registry != nullptr ? g_registry->Find(name) : nullptr;
}

std::vector<RefWString> ChatCommandRegistry::GetCommands()
{
    return g_registry != nullptr ? g_registry->Names() : std::vector<RefWString>{};
}

// Without a registry the result is false and the output keeps its old text.
bool ChatCommandRegistry::GetCommandPrefix(RefWString& out)
{
    if (g_registry == nullptr) return false;
    out = g_registry->m_commandPrefix;
    return true;
}

bool ChatCommandRegistry::GetSecondPrefix(RefWString& out)
{
    if (g_registry == nullptr) return false;
    out = g_registry->m_secondPrefix;
    return true;
}

void ChatCommandRegistry::SetSwallowSpaceAfterVariables(bool flag)
{
    if (g_registry != nullptr) g_registry->SetSwallow(flag);
}

// --- Script commands ------------------------------------------------------------------------

bool ChatCommandRegistry::AddScriptCommand(const RefWString& names, std::uint32_t executeId, int category, bool expand)
{
    if (g_registry == nullptr) return false;
    auto* command = new ScriptChatCommand(executeId, category, expand);
    const int count = g_registry->Add(names, command);
    // Drops the creator's reference. If Add accepted a name, the registry's own reference keeps
    // the command alive; if not, nothing holds it any longer.
    command->Release();
    return count > 0;
}

// Gives the help function to every named script command and reports whether at least one was
// found. Unknown names are passed over and do not stop the rest.
bool ChatCommandRegistry::SetHelp(const RefWString& names, std::uint32_t helpId)
{
    std::vector<RefWString> pieces;
    SplitString(names, kNameSeparators, pieces);
    bool changed = false;
    for (const RefWString& piece : pieces) {
        ChatCommand* command = Find(TrimSet(piece, kChatWhitespace));
        // The kind is tested before the cast below: only commands of kind 1 are treated as
        // ScriptChatCommand.
        if (command == nullptr || command->GetKind() != 1) continue;
        static_cast<ScriptChatCommand*>(command)->SetHelpId(helpId);
        changed = true;
    }
    return changed;
}

bool ChatCommandRegistry::SetHelpFunction(const RefWString& names, std::uint32_t helpId)
{
    return g_registry != nullptr && g_registry->SetHelp(names, helpId);
}

// --- Typed lines ------------------------------------------------------------------------------

bool TokenizeCommandLine(const RefWString& line, std::vector<RefWString>& out)
{
    if (line.IsEmpty()) return false;
    RefWString text = line;
    stringtable::TextCursor cursor(&text);
    while (cursor.CharAt(cursor.Position()) != 0) {
        RefWString token;
        if (cursor.CharAt(cursor.Position()) == u'"') {
            cursor.Move(1);
            cursor.SetMark(cursor.Position());
            if (cursor.Find(u'"', false)) {
                token = TrimSet(CursorSpan(cursor), u"\"");
                cursor.Move(1);
            } else {
                // An unclosed quote opens no group: the words after it are read as usual.
                cursor.SetPosition(cursor.Mark());
            }
        } else {
            SkipToCharIn(cursor, kChatWhitespace, false);
            // The mark sits on the blank before the word, so the span starts with that blank and
            // has to be trimmed.
            token = TrimSet(CursorSpan(cursor), kChatWhitespace);
        }
        // Several blanks in a row give empty spans, which are dropped here.
        if (!token.IsEmpty()) out.push_back(token);
        cursor.SetMark(cursor.Position());
        cursor.Move(1);
    }
    return !out.empty();
}

int ChatCommandRegistry::Process(const RefWString& line, const StringInfo& channel, const StringInfo& extra)
{
    WorldEntity* player = m_env->LocalPlayer();
    if (player == nullptr) return kChatInputNoPlayer;
    if (line.IsEmpty()) return kChatInputNothing;
    // The line is stored before expansion, so stepping back brings up what was typed, variables
    // included, even if no command is found.
    AddToHistory(line);
    RefWString working = line;
    if (ShouldExpandVariables(line)) {
        std::vector<RefWString> guard;
        ExpandVariables(player, line, working, guard);
    }
    working = TrimSet(working, kChatWhitespace);
    if (working.IsEmpty()) return kChatInputNothing;
    int result;
    if (StartsWithExact(working, m_commandPrefix)) {
        // The strip works on a set of characters and not on the prefix as a whole: with a prefix
        // of "/", both "/who" and "//who" leave "who".
        RefWString rest = TrimFrontSet(working, m_commandPrefix.CStr());
        if (rest.IsEmpty()) return kChatInputNothing;
        result = ExecuteLine(player, rest);
    } else {
        result = RunChannelTemplate(player, working, channel, extra);
    }
    // Runs after each line that was handed to ExecuteLine, also when no command was found. The
    // early returns above skip it.
    m_env->AfterLine(player);
    return result;
}

int ChatCommandRegistry::RunChannelTemplate(WorldEntity* context, const RefWString& text, const StringInfo& channel,
                                            const StringInfo& extra)
{
    // A channel that does not resolve is replaced by the default one. Both outlive the call, so a
    // reference is enough.
    const StringInfo& used = m_env->ChannelResolves(channel) ? channel : m_defaultChannel;
    return ExecuteLine(context, m_env->RenderChannelLine(used, text, extra));
}

int ChatCommandRegistry::ExecuteLine(WorldEntity* context, const RefWString& line)
{
    if (line.IsEmpty()) return kChatInputNoPlayer;
    RefWString trimmed = TrimSet(line, kChatWhitespace);
    if (trimmed.IsEmpty()) return kChatInputNothing;
    std::vector<RefWString> tokens;
    if (!TokenizeCommandLine(trimmed, tokens)) return kChatInputNothing;
    // The first token's characters are stripped from the front as a set, and the blank after the
    // word stops the strip. For "say yes" the letters s, a and y go, and trimming the blank leaves
    // "yes".
    RefWString arguments = TrimSet(TrimFrontSet(trimmed, tokens[0].CStr()), kChatWhitespace);
    ChatCommand* command = Find(LowerCopy(tokens[0]));
    if (command == nullptr) return kChatInputNoCommand;
    // The command may unregister itself while it runs.
    command->AddRef();
    const int result = command->Execute(context, arguments, tokens);
    command->Release();
    return result;
}

// Text without the command prefix is expanded. Where a command is named, the command itself
// decides through ExpandsVariables, and an unknown one leaves the line as typed.
bool ChatCommandRegistry::ShouldExpandVariables(const RefWString& line) const
{
    RefWString text = line;
    stringtable::TextCursor cursor(&text);
    if (m_commandPrefix.IsEmpty() || !FindNoCase(cursor, m_commandPrefix.CStr(), false)) return true;
    const std::uint32_t start = cursor.Position() + 1;
    std::uint32_t end = start;
    while (end < text.Length() && text[end] != u' ')
        ++end;
    if (end <= start) return false;
    ChatCommand* command = Find(LowerCopy(RefWString::FromChars(text.CStr() + start, end - start)));
    return command != nullptr && command->ExpandsVariables();
}

// Replaces each ";name" in the text by its value. With "Bob" as the value of ";target", ";target
// hi" has the name at 0 to 7, becomes "Bob hi", and the search goes on from 3. The guard lists the
// names being expanded at the moment, so the caller starts with an empty one.
void ChatCommandRegistry::ExpandVariables(WorldEntity* context, const RefWString& text, RefWString& out,
                                          std::vector<RefWString>& guard)
{
    out = text;
    if (text.IsEmpty()) return;
    std::u16string work(text.CStr(), text.Length());
    std::size_t position = work.find(u';');
    while (position != std::u16string::npos) {
        const std::size_t mark = position;
        ++position;
        // A name runs over letters and digits only; a semicolon with none after it is looked up as
        // the bare ";".
        while (position < work.size() && platform::IsAlnumW(work[position]))
            ++position;
        RefWString name = RefWString::FromChars(work.data() + mark, static_cast<std::uint32_t>(position - mark));
        RefWString value;
        ResolveVariable(context, name, value, guard);
        // With the flag set, the blanks after a variable are replaced along with it, so ";target
        // hi" would become "Bobhi".
        if (m_swallowSpaceAfterVariables)
            while (position < work.size() && IsBlankChar(work[position]))
                ++position;
        work.replace(mark, position - mark, value.CStr(), value.Length());
        // The search resumes behind the inserted value. Variables inside the value were expanded
        // by ResolveVariable already, and scanning them again could loop for ever on a name that
        // stands for itself.
        position = work.find(u';', mark + value.Length());
    }
    out = RefWString::FromChars(work.data(), static_cast<std::uint32_t>(work.size()));
}

// Asks the environment for a variable's value and expands that in turn. If ";a" stands for ";b"
// and ";b" for ";a", the second ";a" is found in the guard and stays as text, which ends the
// recursion.
void ChatCommandRegistry::ResolveVariable(WorldEntity* context, const RefWString& name, RefWString& value,
                                          std::vector<RefWString>& guard)
{
    value = name;
    for (const RefWString& open : guard)
        if (open == name) return;
    guard.push_back(name);
    // Starts out as the name, so a variable nobody resolves comes back unchanged.
    RefWString resolved = name;
    m_env->ResolveVariable(context, name, resolved);
    ExpandVariables(context, resolved, value, guard);
    // Only names still open are guarded; the same variable used twice side by side is expanded
    // both times.
    guard.pop_back();
}

bool ChatCommandRegistry::AddToHistory(const RefWString& line)
{
    if (line.IsEmpty() || m_historyLimit == 0) return false;
    // Typing a line puts the cursor back in front of the newest entry, so the next step to an
    // older one returns this line.
    m_historyCursor = -1;
    // A repeated line moves to the front and is not stored twice.
    m_history.erase(std::remove(m_history.begin(), m_history.end(), line), m_history.end());
    m_history.insert(m_history.begin(), line);
    while (!m_history.empty() && m_history.size() >= m_historyLimit)
        m_history.pop_back();
    return true;
}

// The cursor runs from -1, before the newest line, to the oldest. With three lines, steps of +1
// give 0, 1, 2 and then stay at 2; steps of -1 lead back to -1, where the result is false and the
// output is left alone. An empty history ends at -1 too.
bool ChatCommandRegistry::StepHistory(int delta, RefWString& out)
{
    std::int32_t cursor = m_historyCursor + delta;
    const auto count = static_cast<std::int32_t>(m_history.size());
    if (cursor >= count) cursor = count - 1;
    if (cursor < -1) cursor = -1;
    m_historyCursor = cursor;
    if (cursor == -1) return false;
    out = m_history[static_cast<std::size_t>(cursor)];
    return true;
}

// Looks at a line as Process would expand and trim it, but runs nothing and stores nothing. The
// flags are only ever set to true, so the caller has to clear them first.
void ChatCommandRegistry::Classify(const RefWString& line, bool& startsWithPrefix, bool& startsWithChannel)
{
    WorldEntity* player = m_env->LocalPlayer();
    if (player == nullptr) return;
    RefWString text = line;
    if (ShouldExpandVariables(line)) {
        std::vector<RefWString> guard;
        ExpandVariables(player, line, text, guard);
    }
    text = TrimSet(text, kChatWhitespace);
    if (text.IsEmpty() || !StartsWithExact(text, m_commandPrefix)) return;
    startsWithPrefix = true;
    if (StartsWithExact(text, m_defaultChannel.GetText())) startsWithChannel = true;
}

int ChatCommandRegistry::ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo& extra)
{
    // Full-width characters are folded before anything else sees the line, so the history holds
    // the folded form as well.
    return g_registry != nullptr ? g_registry->Process(FoldFullWidth(line), channel, extra) : kChatInputNoPlayer;
}

bool ChatCommandRegistry::ClassifyInput(const RefWString& line, bool& startsWithPrefix, bool& startsWithChannel)
{
    if (g_registry == nullptr) return false;
    g_registry->Classify(line, startsWithPrefix, startsWithChannel);
    return true;
}

bool ChatCommandRegistry::HistoryOlder(RefWString& out)
{
    return g_registry != nullptr && g_registry->StepHistory(1, out);
}
bool ChatCommandRegistry::HistoryNewer(RefWString& out)
{
    return g_registry != nullptr && g_registry->StepHistory(-1, out);
}

// --- Help --------------------------------------------------------------------------------------

int ChatCommandRegistry::Help(const RefWString& topic, RefWString& out)
{
    WorldEntity* player = m_env->LocalPlayer();
    if (player == nullptr) return 2;
    if (topic.IsEmpty()) return BuildCommandList(player, out);
    return CommandHelp(player, topic, out);
}

int ChatCommandRegistry::CommandHelp(WorldEntity* context, const RefWString& topic, RefWString& out)
{
    ChatCommand* command = Find(LowerCopy(topic));
    if (command == nullptr) return 3;
    RefWString text;
    command->GetHelp(text, context);
    out = text;
    return 1;
}

// Gathers one entry per category node, sorts them and writes them as marked-up text with a heading
// per category. The output is written only at the end, so a return of 2 leaves it as it was.
int ChatCommandRegistry::BuildCommandList(WorldEntity* context, RefWString& out)
{
    if (!m_env->HasCategoryNames()) return 2;
    struct Entry {
        int category;
        ChatCommand* command;
        bool hasName;
        RefWString categoryName;
        RefWString firstName;
        std::size_t order;
    };
    std::vector<Entry> entries;
    for (const auto& [category, command] : m_commandsByCategory) {
        // The entry's index is stored as its order, which settles ties in the sort.
        Entry e{category, command, false, RefWString(), RefWString(), entries.size()};
        e.hasName = m_env->CategoryName(category, e.categoryName);
        auto names = m_namesByCommand.find(command);
        if (names != m_namesByCommand.end() && !names->second.empty()) e.firstName = names->second.front();
        entries.push_back(e);
    }
    // A total order: unnamed categories first (by number), named ones by their text and
    // number, then each command's first name, then the order of registration. The plain
    // "compare names, else false" rule is no strict weak order and may break the sort.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.category != b.category) {
            if (a.hasName != b.hasName) return !a.hasName;
            if (a.hasName && a.categoryName.GetView() != b.categoryName.GetView())
                return WideLess(a.categoryName, b.categoryName);
            return a.category < b.category;
        }
        if (a.firstName.GetView() != b.firstName.GetView()) return WideLess(a.firstName, b.firstName);
        return a.order < b.order;
    });
    std::u16string list;
    // Starting from 0 means that a category 0 at the head of the list gets no heading.
    int current = 0;
    for (const Entry& e : entries) {
        // Entries of one category are adjacent after the sort, so a change of number is enough to
        // start a new heading. A category without a name starts none, and its commands simply
        // follow.
        if (e.category != current) {
            current = e.category;
            if (e.hasName && !e.categoryName.IsEmpty()) {
                list += u"<u>";
                list.append(e.categoryName.CStr(), e.categoryName.Length());
                list += u"</u>\n";
            }
        }
        auto names = m_namesByCommand.find(e.command);
        if (names == m_namesByCommand.end() || names->second.empty()) continue;
        // A command named tell and t gives an item that reads "tell,t -- " followed by its short
        // help.
        list += u"<li>";
        for (std::size_t i = 0; i < names->second.size(); ++i) {
            if (i != 0) list += u",";
            list.append(names->second[i].CStr(), names->second[i].Length());
        }
        list += u" -- ";
        RefWString shortHelp;
        e.command->GetShortHelp(shortHelp, context);
        // Trailing blanks go first, as a line break at the end would otherwise leave an indented
        // empty line.
        shortHelp = TrimBackSet(shortHelp, kChatWhitespace);
        for (std::uint32_t i = 0; i < shortHelp.Length(); ++i) {
            list += shortHelp[i];
            // Further lines of a help text are indented with five no-break spaces so that they
            // stand under their command.
            if (shortHelp[i] == u'\n') list += u"\u00A0\u00A0\u00A0\u00A0\u00A0";
        }
        list += u"</li>\n";
    }
    out = m_env->RenderHelpList(m_commandPrefix,
                                RefWString::FromChars(list.data(), static_cast<std::uint32_t>(list.size())));
    return 1;
}

int ChatCommandRegistry::GetHelp(const RefWString& topic, RefWString& out)
{
    return g_registry != nullptr ? g_registry->Help(topic, out) : 0;
}

} // namespace chat
