// The script classes Shell and ShellCommand. A plug-in makes a ShellCommand object (or one of a
// script class derived from it), gives it Execute, GetHelp and GetShortHelp, and registers it
// under names with Shell.AddCommand; the chat command registry then runs it. The native
// (LuaShellCommand) lives with its script object: when that is collected its names leave the
// registry. The registry holds a separate command object (ShellCommandEntry) that forwards to
// the native while it lives and does nothing afterwards. Shell.WriteLine is plug-in output: the
// player sees it, as plug-in output rather than an error text, and "Script.log" records it, both
// only while there is a player. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class LuaShellCommand;

// What the chat command registry holds for a plug-in command.
class ShellCommandEntry final : public chat::ChatCommand {
public:
    explicit ShellCommandEntry(LuaShellCommand* owner) : m_owner(owner) {}
    void Detach() noexcept { m_owner = nullptr; }
    // Plug-in commands are of category 2.
    int GetCategory() const override { return 2; }
    int Execute(WorldEntity* context, const RefWString& arguments, const std::vector<RefWString>& tokens) override;
    RefWString& GetHelp(RefWString& out, WorldEntity* context) override;
    RefWString& GetShortHelp(RefWString& out, WorldEntity* context) override;

private:
    LuaShellCommand* m_owner;
};

class LuaShellCommand final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kShellCommand;
    explicit LuaShellCommand(const LuaRef& scriptObject);
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ShellCommandEntry* GetEntry() const noexcept { return m_entry; }

    // The script methods of the object (through its class); 1 either way.
    int Execute(const RefWString& arguments, const std::vector<RefWString>& tokens);
    RefWString GetHelp(const char* method);

private:
    ~LuaShellCommand() override;
    ShellCommandEntry* m_entry;
};

namespace plugin_host {
Buffer<RefWString> ShellGetCommands();
std::int32_t ShellAddCommand(RefWString names, LuaShellCommand* command);
std::int32_t ShellRemoveCommand(LuaShellCommand* command);
void ShellWriteLine(RefWString text);
} // namespace plugin_host
