/*
 * Connects chat commands to script objects and gives scripts access to the command registry and
 * the shell output. A typed command or help request reaches a ShellCommandEntry, which passes it
 * to its LuaShellCommand, and that calls the script method of the matching name as event work.
 * Text is wide on the chat side and UTF-8 (code page 65001) on the script side, so it is converted
 * at each crossing.
 */
#include "plugin/bindings/host/ShellServices.h"

#include "plugin/bindings/host/PluginHostContext.h"
#include "plugin/runtime/ScriptState.h"

namespace {

RefWString WideFromScript(const RefString& text)
{
    RefWString out;
    RefWString::ConvertFromNarrow(text.CStr(), out, 65001);
    return out;
}

} // namespace

int ShellCommandEntry::Execute(WorldEntity*, const RefWString& arguments, const std::vector<RefWString>& tokens)
{
    // A detached entry still answers 1, the same result as a command that ran.
    return m_owner != nullptr ? m_owner->Execute(arguments, tokens) : 1;
}

RefWString& ShellCommandEntry::GetHelp(RefWString& out, WorldEntity*)
{
    out = m_owner != nullptr ? m_owner->GetHelp("GetHelp") : RefWString();
    return out;
}

RefWString& ShellCommandEntry::GetShortHelp(RefWString& out, WorldEntity*)
{
    out = m_owner != nullptr ? m_owner->GetHelp("GetShortHelp") : RefWString();
    return out;
}

LuaShellCommand::LuaShellCommand(const LuaRef& scriptObject) : LuaObject(scriptObject), m_entry(new ShellCommandEntry(this))
{
}

LuaShellCommand::~LuaShellCommand()
{
    // The order matters: the names leave the registry first, then Detach clears the back pointer,
    // so an entry that something else still holds cannot reach this destroyed object. Release
    // comes last because Detach still uses the entry.
    if (chat::ChatCommandRegistry::Exists()) chat::ChatCommandRegistry::RemoveCommand(m_entry);
    m_entry->Detach();
    m_entry->Release();
}

// Typed commands reach the script outside any call of its own: each is the state's event work.
int LuaShellCommand::Execute(const RefWString& arguments, const std::vector<RefWString>& tokens)
{
    RunEventWork([&] {
        const LuaRef self = GetScriptObject();
        if (self.IsEmpty() || self.IsNil()) return;
        const LuaRef method = self.Index(LuaValue("Execute")).GetRef();
        // The first token is the name the command was typed under, so one object registered under
        // several names can tell them apart.
        const RefString name = tokens.empty() ? RefString() : RefString::FromWide(tokens.front(), 65001);
        const RefString text = RefString::FromWide(arguments, 65001);
        // The object goes first, as the method's self; the final 0 asks for no results.
        if (method.IsFunction()) method.Call(LuaValue(self), LuaValue(name), LuaValue(text), 0);
    });
    return 1;
}

// The name selects the script method, GetHelp or GetShortHelp. The help stays empty when the
// object is gone, the method is not a function or nothing is returned.
RefWString LuaShellCommand::GetHelp(const char* name)
{
    RefWString help;
    RunEventWork([&] {
        const LuaRef self = GetScriptObject();
        if (self.IsEmpty() || self.IsNil()) return;
        const LuaRef method = self.Index(LuaValue(name)).GetRef();
        if (!method.IsFunction()) return;
        const LuaValueArray results = method.Call(LuaValue(self), 1);
        if (results.GetCount() > 0) help = WideFromScript(results[0].ToString());
    });
    return help;
}

Buffer<RefWString> plugin_host::ShellGetCommands()
{
    Buffer<RefWString> out;
    if (!chat::ChatCommandRegistry::Exists()) return out;
    for (const RefWString& name : chat::ChatCommandRegistry::GetCommands()) out.Add(name);
    return out;
}

std::int32_t plugin_host::ShellAddCommand(RefWString names, LuaShellCommand* command)
{
    if (command == nullptr) return 0;
    return chat::ChatCommandRegistry::AddCommand(names, command->GetEntry());
}

std::int32_t plugin_host::ShellRemoveCommand(LuaShellCommand* command)
{
    if (command == nullptr) return 0;
    return chat::ChatCommandRegistry::RemoveCommand(command->GetEntry());
}

void plugin_host::ShellWriteLine(RefWString text)
{
    if (PluginHostContext* context = PluginHostContext::Get()) context->WriteMessage(RefString::FromWide(text, 65001));
}
