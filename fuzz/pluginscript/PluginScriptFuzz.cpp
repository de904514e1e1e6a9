// A plug-in's package text run against the whole plug-in API, as the manager runs a package: a
// sandboxed state that has imported "Morvane" (and with it the UI, gameplay and attribute
// namespaces), a live element manager behind the controls, the plug-in's own object as the
// global `plugin`, and the manager installed as the host of data, shell output and commands. The
// input is the package's text; then come its Load event, three frames (the manager's deferred
// update, the element manager's update, which lays out and fires the controls' events, and a
// collector step), the Unload event and the close of the state, which runs what finalizers are
// left. Every call runs under the fuzz state's budgets (instructions with the checked library's
// work, wall time, memory and native objects), far below the manager's own, so a loop or a
// backtracking pattern ends as a script error within the call.
#include <cstdint>
#include <filesystem>
#include <string>

#include <lua.hpp>

#include "core/log/LogSystem.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PluginFuzzState.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "plugin/bindings/host/LuaPlugin.h"
#include "plugin/bindings/host/PackageLoader.h"
#include "plugin/bindings/host/PluginInfo.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginManager.h"
#include "tests/support/plugin/FramedPluginManagerHost.h"
#include "tests/support/plugin/PluginFeatureMask.h"

namespace {

// The process's log, command registry and plug-ins folder (empty: packages the script imports
// by name are refused as unknown files, as in a folder without them).
struct ScriptProcess {
    ScriptProcess()
    {
        if (LogSystem::Get() == nullptr) LogSystem::CreateEmpty();
        if (chat::ChatCommandRegistry::Get() == nullptr) chat::ChatCommandRegistry::Create();
        Clear();
    }
    // What an earlier input saved (plug-in data, the options file, the script log) goes, so
    // that no input loads what another one wrote.
    void Clear() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path(), error))
            std::filesystem::remove_all(entry.path(), error);
        std::filesystem::create_directories(plugins, error);
    }
    fuzzsupport::ScratchFolder scratch;
    std::string plugins = scratch.File("Plugins");
};

// The program's own apartment set-up, then the namespaces a plug-in imports at its top, as one
// protected call.
int SetUpSandbox(lua_State* L)
{
    auto* state = static_cast<ScriptState*>(lua_touserdata(L, 1));
    SetUpApartmentState(L);
    bool imported = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    for (const char* name : {"Morvane.UI", "Morvane.Gameplay", "Morvane.UI.Qorin"})
        imported = state->Import(RefString(name)) && imported;
    lua_pushboolean(L, imported ? 1 : 0);
    return 1;
}

struct PluginEvent {
    const char* name;
    LuaPlugin* plugin;
    ScriptState* state;
};

int FirePluginEvent(lua_State* L)
{
    auto* event = static_cast<PluginEvent*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    FireScriptEvent(RefString(event->name), event->plugin->GetWeakSelf(), event->state->NewTable());
    return 0;
}

bool CallProtected(ScriptState* state, lua_CFunction function, void* argument)
{
    lua_State* L = state->GetLuaState();
    const int top = lua_gettop(L);
    lua_pushcfunction(L, function);
    lua_pushlightuserdata(L, argument);
    const bool ran = state->GetStack()->ProtectedCall(1, LUA_MULTRET, true);
    const bool answered = ran && lua_gettop(L) > top && lua_toboolean(L, -1) != 0;
    lua_settop(L, top);
    return answered;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(pluginscript)(const uint8_t* data, size_t size)
{
    static ScriptProcess process;
    process.Clear();
    fuzzsupport::ControlElementManager controls;
    {
        const plugintest::ScopedPluginFeatureMask allowed;
        plugintest::FramedPluginManagerHost world;
        PluginManager manager(RefString(process.plugins.c_str()), &world);
        fuzzsupport::Check(PluginManager::Install(&manager));
        manager.SetDataScope(RefWString(u"Account"), RefWString(u"Server"));

        ScriptState* state = fuzzsupport::CreateLimitedScriptState(manager.GetEngine());
        lua_State* L = state->GetLuaState();
        const int top = lua_gettop(L);
        {
            PackageLoader loader(state, &manager, RefString(process.plugins.c_str()));
            loader.SetLookForFiles(true);
            state->SetPackageResolver(&loader);
            fuzzsupport::Check(CallProtected(state, &SetUpSandbox, state));

            auto* info = new PluginInfo();
            info->name = RefWString(u"Fuzz");
            info->package = RefWString(u"Fuzz.Main");
            info->valid = true;
            auto* plugin = new LuaPlugin();
            plugin->SetInfo(info);
            info->Release();
            const LuaRef object = PushNativeObjectAs(state, plugin, LuaPlugin::kScriptClassKey,
                                                     LuaPlugin::kScriptClassKey,
                                                     &ReleaseScriptObject<LuaPlugin::kScriptClassKey>);
            fuzzsupport::Check(!object.IsEmpty() && !object.IsNil());
            {
                const LuaRef globals = state->GetGlobals();
                const LuaRef plugins = state->NewTable();
                plugins.Index(LuaValue("Fuzz")).SetRef(object);
                globals.Index(LuaValue("Plugins")).SetRef(plugins);
                globals.Index(LuaValue("plugin")).SetRef(object);
            }

            if (state->LoadText(reinterpret_cast<const char*>(data), size, "=Fuzz.Main"))
                state->GetStack()->ProtectedCall(0, 0, true);
            PluginEvent load{"Load", plugin, state};
            CallProtected(state, &FirePluginEvent, &load);
            for (int frame = 0; frame < 3; ++frame) {
                world.now += 20;
                world.Frame();
                controls.Get().Update();
                state->StepGarbageCollector(20);
            }
            PluginEvent unload{"Unload", plugin, state};
            CallProtected(state, &FirePluginEvent, &unload);
            fuzzsupport::Check(lua_gettop(L) == top);
            plugin->Release();
            state->SetPackageResolver(&manager);
        }
        state->Release();
    }
    // Events the script asked for went with its controls.
    for (std::uint32_t kind : {4u, 6u, 7u}) {
        controls.Get().ServiceUpdateRequests(kind, 0);
        controls.Get().PurgeUpdateRequests();
        fuzzsupport::Check(controls.Get().GetUpdateRequestListSize(kind) == 0);
    }
    controls.Get().Update();
    return 0;
}
