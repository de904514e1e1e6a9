// The plug-in manager's host operations: the list of available plug-ins, the apartments with
// their states, loading and unloading, and the natives of the script class PluginManager.
#include <algorithm>
#include <utility>

#include <lua.hpp>

#include "core/container/List.h"
#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/log/LogSystem.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/ContainedFile.h"
#include "plugin/bindings/host/LuaPlugin.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/PluginMethodTargets.h"
#include "plugin/manager/QorinUI.h"

namespace {

// Gives the text as UTF-8, the form in which script strings, log lines and notices take it here.
RefString Narrow(const RefWString& text)
{
    return RefString::FromWide(text, 65001);
}

bool LessIgnoringCase(const RefWString& a, const RefWString& b)
{
    return platform::WcsICmp(a.CStr(), b.CStr()) < 0;
}

// The plug-in's package with "LoadingPlugin" set, then its Load event.
struct PluginRun {
    // Borrowed pointers: LoadIntoState builds the struct on its own stack and it has to last only
    // for the one protected call.
    ScriptState* state;
    LuaPlugin* plugin;
    RefString package;
};

int RunPluginPackage(lua_State* L)
{
    auto* run = static_cast<PluginRun*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    // Import and Load event share one protected call, so an error in a Load handler makes the
    // whole load fail just as an error in the package does. The event is fired only after a
    // successful import.
    bool imported = run->state->Import(run->package);
    if (imported) FireScriptEvent(RefString("Load"), run->plugin->GetWeakSelf(), run->state->NewTable());
    lua_pushboolean(L, imported ? 1 : 0);
    return 1;
}

// Runs a C function under protection with one pointer as its argument and gives back the boolean
// it left. False stands for a raised error, for a false result, and for a state that is missing or
// has no stack space.
bool CallProtected(ScriptState* state, lua_CFunction function, void* argument)
{
    lua_State* L = state->GetLuaState();
    // Two slots are needed, one for the function and one for its argument.
    if (L == nullptr || !lua_checkstack(L, 2)) return false;
    const int top = lua_gettop(L);
    lua_pushcfunction(L, function);
    lua_pushlightuserdata(L, argument);
    bool result = false;
    if (state->GetStack()->ProtectedCall(1, 1, false)) result = lua_toboolean(L, -1) != 0;
    // Puts the stack back to its old height, which removes the result or whatever an error left
    // there.
    lua_settop(L, top);
    return result;
}

// Gives up the record's own references and deletes it. The state goes last, since the plugin has
// its script object in that state. The plugin is null when LoadIntoState could not make that
// object.
void ReleaseRecord(LoadedPlugin* record)
{
    if (record->plugin != nullptr) record->plugin->Release();
    if (record->info != nullptr) record->info->Release();
    if (record->state != nullptr) record->state->Release();
    delete record;
}

} // namespace

// Run as one protected call so a script error anywhere in it is reported and ends the set-up.
int SetUpApartmentState(lua_State* L)
{
    auto* state = static_cast<ScriptState*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    // Takes the standard loading functions away from scripts; packages come in through Import and
    // the package loader set on the state.
    for (const char* name : {"dofile", "loadfile", "require", "module"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // Native code reads the debug library's traceback from the registry; scripts never see it.
    lua_getfield(L, LUA_REGISTRYINDEX, "__debug");
    lua_setfield(L, LUA_REGISTRYINDEX, "debug");
    lua_pushnil(L);
    lua_setglobal(L, "debug");
    // The set-up counts as successful only when the root package could be imported;
    // GetApartmentState drops the state otherwise.
    lua_pushboolean(L, state->Import(RefString("Morvane")) ? 1 : 0);
    return 1;
}

// --- Available plug-ins ---------------------------------------------------------------------

void PluginManager::ReleaseAvailablePlugins()
{
    // Releases and does not delete, because a plug-in being loaded or already loaded holds its own
    // reference to its description.
    for (PluginInfo* info : m_available) info->Release();
    m_available.clear();
}

// Builds the list from nothing. Pointers obtained from FindAvailablePlugin or GetAvailablePlugins
// before this call may be dead after it, unless the holder added a reference.
void PluginManager::RefreshAvailablePlugins()
{
    ReleaseAvailablePlugins();
    RefString folder = m_folder;
    // Without a folder the list stays empty, but the notice below is sent all the same.
    if (!folder.IsEmpty()) {
        EnsureTrailingSeparator(folder, false);
        RefString pattern = folder;
        pattern.Append("*");
        List<RefString> entries;
        List<RefString> folders;
        // Only the folders found are used further on. Descriptions are then looked for inside each
        // of them, so a .plugin file lying directly in the plug-ins folder is not read.
        FindFiles(pattern, entries, &folders, false);
        for (const RefString& sub : folders) {
            RefString descriptions = sub;
            EnsureTrailingSeparator(descriptions, false);
            descriptions.Append("*.plugin");
            List<RefString> files;
            FindFiles(descriptions, files, nullptr, false);
            for (const RefString& file : files) {
                // Only a regular file whose real place is inside the plug-ins folder describes a
                // plug-in: a linked folder or file that leads elsewhere is passed over.
                if (!platform::IsRegularFileUnder(std::string_view(m_folder.CStr()), std::string_view(file.CStr()))) continue;
                auto* info = new PluginInfo(file);
                // The first description with a given name wins. A later one with the same name, or
                // one that is not valid, is released at once and never listed.
                if (info->valid && FindAvailablePlugin(info->name) == nullptr)
                    m_available.push_back(info);
                else
                    info->Release();
            }
        }
    }
    ECM_Plugin::SendNotice_000000BE();
}

PluginInfo* PluginManager::FindAvailablePlugin(const RefWString& name) const
{
    for (PluginInfo* info : m_available)
        if (info->name.Equals(name, false)) return info;
    return nullptr;
}

// Goes through the plug-ins of every apartment, as a plug-in may be loaded only once in the whole
// manager. The record belongs to its apartment and is gone once that is unloaded.
const LoadedPlugin* PluginManager::FindLoadedPlugin(const RefWString& name) const
{
    for (const auto& apartment : m_apartments)
        for (const LoadedPlugin* record : apartment->plugins)
            if (record->info->name.Equals(name, false)) return record;
    return nullptr;
}

std::uint32_t PluginManager::GetLoadedPluginCount() const
{
    std::uint32_t count = 0;
    for (const auto& apartment : m_apartments) count += static_cast<std::uint32_t>(apartment->plugins.size());
    return count;
}

// --- Apartments -----------------------------------------------------------------------------

PluginApartment* PluginManager::FindApartment(const RefWString& name) const
{
    for (const auto& apartment : m_apartments)
        if (apartment->name.Equals(name, false)) return apartment.get();
    return nullptr;
}

ScriptState* PluginManager::GetApartmentState(const RefWString& name)
{
    // Plug-ins that name the same apartment share one state, and with it their globals.
    if (PluginApartment* apartment = FindApartment(name)) return apartment->state;
    ScriptState* state = CreatePluginState();
    if (state == nullptr) return nullptr;
    // The set-up owns the loader until the apartment takes it, so every way out frees it.
    auto loader = std::make_unique<PackageLoader>(state, this, m_folder);
    loader->SetLookForFiles(true);
    // Set before the set-up runs, because the set-up already imports a package. The state keeps a
    // plain pointer to the loader, so the loader must not end while it is still the resolver.
    state->SetPackageResolver(loader.get());
    bool setUp = false;
    {
        // The block limits the instruction and time budget to the set-up alone.
        ScriptBudgetScope budget(state, kPluginLoadInstructionLimit, kPluginLoadTimeLimitMicros);
        setUp = CallProtected(state, &SetUpApartmentState, state);
    }
    if (!setUp) {
        // The resolver goes back to the manager before the loader is freed; the state would
        // otherwise close with a pointer to a dead loader.
        state->SetPackageResolver(this);
        loader.reset();
        state->Release();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in apartment %s: its state could not be set up\n",
                         Narrow(name).CStr());
        return nullptr;
    }
    auto apartment = std::make_unique<PluginApartment>();
    apartment->name = name;
    // The apartment takes over the reference CreatePluginState gave; UnloadScriptState releases
    // it.
    apartment->state = state;
    apartment->loader = std::move(loader);
    m_apartments.push_back(std::move(apartment));
    // Counterpart of DropUpdateRequestWhenIdle, which runs when an apartment has been unloaded.
    EnsureUpdateRequest();
    return state;
}

// Makes the plug-in's script object, announces it in the globals, runs the package and tidies up
// again. On failure it leaves the record to the caller, who passes it to ReleaseRecord.
bool PluginManager::LoadIntoState(LoadedPlugin& record, const RefWString& name)
{
    ScriptState* state = record.state;
    auto* plugin = new LuaPlugin();
    plugin->SetInfo(record.info);
    const LuaRef object = PushNativeObjectAs(state, plugin, LuaPlugin::kScriptClassKey, LuaPlugin::kScriptClassKey,
                                             &ReleaseScriptObject<LuaPlugin::kScriptClassKey>);
    if (object.IsEmpty() || object.IsNil()) {
        // record.plugin is still null here, so ReleaseRecord will not release the object a second
        // time.
        plugin->Release();
        return false;
    }
    // From here on the reference belongs to the record.
    record.plugin = plugin;
    const RefString key = Narrow(name);
    const LuaRef globals = state->GetGlobals();
    const LuaRef registry = state->GetRegistry();
    LuaRef plugins;
    // These table accesses happen outside any protected call, and the frame catches an error
    // raised in them. When it does, ready is false and the package is not run.
    bool ready = LuaPanicFrame::Run([&] {
        plugins = globals.Index(LuaValue("Plugins")).GetRef();
        // The first plug-in of an apartment creates the table and later ones add to it. A global
        // Plugins that is no table is replaced.
        if (!plugins.IsTable()) {
            plugins = state->NewTable();
            globals.Index(LuaValue("Plugins")).SetRef(plugins);
        }
        plugins.Index(LuaValue(key)).SetRef(object);
        globals.Index(LuaValue("plugin")).SetRef(object);
        registry.Index(LuaValue("LoadingPlugin")).SetBoolean(true);
    });
    PluginRun run{state, plugin, Narrow(record.info->package)};
    // An error the package raises names this plug-in, also before it counts as loaded.
    const PluginInfo* const outerPlugin = m_loadingPlugin;
    const ScriptState* const outerState = m_loadingState;
    m_loadingPlugin = record.info;
    m_loadingState = state;
    bool loaded = false;
    if (ready) {
        ScriptBudgetScope budget(state, kPluginLoadInstructionLimit, kPluginLoadTimeLimitMicros);
        loaded = CallProtected(state, &RunPluginPackage, &run);
    }
    m_loadingPlugin = outerPlugin;
    m_loadingState = outerState;
    // Cleared whichever way the package ended.
    LuaPanicFrame::Run([&] {
        registry.Index(LuaValue("LoadingPlugin")).SetValue(LuaValue());
        globals.Index(LuaValue("plugin")).SetValue(LuaValue());
        // A plug-in that loaded stays in Plugins until UnloadRecord takes it out; one that failed
        // is removed here. The global "plugin" and the LoadingPlugin mark exist only during the
        // load in either case.
        if (!loaded && plugins.IsTable()) plugins.Index(LuaValue(key)).SetValue(LuaValue());
    });
    return loaded;
}

bool PluginManager::LoadPluginIntoApartment(const RefWString& name)
{
    if (!TestPluginFeature(1) || FindLoadedPlugin(name) != nullptr) return false;
    PluginInfo* info = FindAvailablePlugin(name);
    if (info == nullptr) return false;
    // A refresh while the package runs must not take the description away.
    info->AddRef();
    // A copy, because it is still needed after ReleaseRecord has given up the description.
    const RefWString apartmentName = info->apartment;
    ScriptState* state = GetApartmentState(apartmentName);
    if (state == nullptr) {
        info->Release();
        return false;
    }
    // The record's own reference, apart from the apartment's, so the state lasts until the record
    // is released even if the apartment goes first.
    state->AddRef();
    auto* record = new LoadedPlugin{info, state, nullptr};
    const bool loaded = LoadIntoState(*record, info->name);
    // Looked up again after the scripts have run, since they may have changed the list of
    // apartments. The comparison of states turns down a new apartment that merely has the same
    // name.
    PluginApartment* apartment = FindApartment(apartmentName);
    if (loaded && apartment != nullptr && apartment->state == state) {
        apartment->plugins.push_back(record);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in %s loaded (apartment %s)\n",
                         Narrow(info->name).CStr(), Narrow(apartmentName).CStr());
        ECM_Plugin::SendNotice_000000BC(Narrow(info->name));
        return true;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in %s failed to load (apartment %s)\n",
                     Narrow(info->name).CStr(), Narrow(apartmentName).CStr());
    // Comes before the unload below, so that the record's reference is gone and the apartment's
    // release can close the state.
    ReleaseRecord(record);
    // A failed load takes its apartment along only when no other plug-in lives there.
    if (apartment != nullptr && apartment->plugins.empty()) UnloadScriptState(apartmentName);
    return false;
}

// Does the script side of unloading only; the caller releases the record afterwards. The Unload
// event comes before the entry in Plugins is cleared, so a handler still finds its plug-in there.
void PluginManager::UnloadRecord(LoadedPlugin& record)
{
    ScriptState* state = record.state;
    if (record.plugin != nullptr) {
        // An error while unloading ends only this block, and the remaining plug-ins of the
        // apartment are still unloaded.
        LuaPanicFrame::Run([&] {
            FireScriptEvent(RefString("Unload"), record.plugin->GetWeakSelf(), state->NewTable());
            const LuaRef plugins = state->GetGlobals().Index(LuaValue("Plugins")).GetRef();
            if (plugins.IsTable()) plugins.Index(LuaValue(Narrow(record.info->name))).SetValue(LuaValue());
        });
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in %s unloaded\n", Narrow(record.info->name).CStr());
}

bool PluginManager::UnloadScriptState(const RefWString& name)
{
    auto found = std::find_if(m_apartments.begin(), m_apartments.end(),
                              [&](const auto& apartment) { return apartment->name.Equals(name, false); });
    if (found == m_apartments.end()) return false;
    ScriptState* state = (*found)->state;
    // A script of this state is running, perhaps the very one that asked for the unload, and
    // closing the state would take it away under that call. The name is queued, once however often
    // it is asked for, and the answer is true although nothing has been unloaded yet.
    if (state->GetCallDepth() > 0) {
        if (std::find_if(m_pendingUnloads.begin(), m_pendingUnloads.end(),
                         [&](const RefWString& pending) { return pending.Equals(name, false); }) == m_pendingUnloads.end())
            m_pendingUnloads.push_back(name);
        EnsureUpdateRequest();
        return true;
    }
    // Taken out of the list before any Unload handler runs, so that lookups made by a handler no
    // longer find the apartment. The local pointer keeps it alive until the end of the function.
    std::unique_ptr<PluginApartment> apartment = std::move(*found);
    m_apartments.erase(found);
    for (LoadedPlugin* record : apartment->plugins) {
        UnloadRecord(*record);
        ReleaseRecord(record);
    }
    apartment->plugins.clear();
    // Same order as after a failed set-up: first the resolver, then the loader, then the state,
    // whose finalizers may still run scripts.
    state->SetPackageResolver(this);
    apartment->loader.reset();
    // Normally the last reference: the state closes, and its finalizers run.
    state->Release();
    DropUpdateRequestWhenIdle();
    ECM_Plugin::SendNotice_000000BD(Narrow(apartment->name));
    return true;
}

void PluginManager::UnloadAllPlugins()
{
    // The names are copied first because UnloadScriptState erases from m_apartments, which would
    // break a loop over it. An apartment with a running script is only queued and is still there
    // after this call.
    std::vector<RefWString> names;
    for (const auto& apartment : m_apartments) names.push_back(apartment->name);
    for (const RefWString& name : names) UnloadScriptState(name);
    qorin_ui::Reset();
    ECM_Plugin::SendNotice_000000BF();
}

void PluginManager::StepStates()
{
    // Each apartment gets one step per call, which spreads the work of collecting over many calls.
    for (const auto& apartment : m_apartments) apartment->state->StepGarbageCollector(20);
}

// Orders by apartment name first and plug-in name second, ignoring case. Apartments b with Zed and
// alpha, and A with Mid, give Mid, alpha, Zed. Equal names keep their order in the lists. The
// records are borrowed and last only until their apartment is unloaded.
std::vector<const LoadedPlugin*> PluginManager::GetSortedLoadedPlugins() const
{
    std::vector<const PluginApartment*> apartments;
    for (const auto& apartment : m_apartments) apartments.push_back(apartment.get());
    std::stable_sort(apartments.begin(), apartments.end(),
                     [](const PluginApartment* a, const PluginApartment* b) { return LessIgnoringCase(a->name, b->name); });
    std::vector<const LoadedPlugin*> out;
    for (const PluginApartment* apartment : apartments) {
        std::vector<const LoadedPlugin*> plugins(apartment->plugins.begin(), apartment->plugins.end());
        std::stable_sort(plugins.begin(), plugins.end(), [](const LoadedPlugin* a, const LoadedPlugin* b) {
            return LessIgnoringCase(a->info->name, b->info->name);
        });
        out.insert(out.end(), plugins.begin(), plugins.end());
    }
    return out;
}

RefWString PluginManager::DescribeLoadedPlugins() const
{
    RefWString text;
    for (const LoadedPlugin* record : GetSortedLoadedPlugins()) {
        // One line per plug-in: Bags of version 1.2 in the Default apartment gives "Bags (1.2)",
        // and Map of version 2.0 in the apartment Extra gives "Map (2.0) (Extra)".
        text.AppendString(RefWString::FromFormat(u"%ls (%ls)", record->info->name.CStr(), record->info->version.CStr()));
        if (!record->info->apartment.Equals(RefWString(u"Default"), false))
            text.AppendString(RefWString::FromFormat(u" (%ls)", record->info->apartment.CStr()));
        text.Append(u"\n");
    }
    return text;
}

RefWString PluginManager::GetDataCharacterName() const
{
    WorldEntity* player = m_host->LocalPlayer();
    return player != nullptr ? m_host->LocalCharacterName(player) : RefWString();
}

void PluginManager::WriteMessage(const RefString& text)
{
    // A plug-in's output belongs to the player it runs for: without one (the character selection)
    // it is neither shown nor logged.
    if (m_host->LocalPlayer() == nullptr) return;
    RefWString wide;
    RefWString::ConvertFromNarrow(text.CStr(), wide, 65001);
    QueuePlayerText(wide, kPluginOutputTextKind);
    // The text goes in as an argument and not as the format, so a percent sign in a plug-in's
    // output is printed as it is.
    LogPrintfChannel(kLogLevelError, GetLuaScriptLogChannel(), "%s\n", text.CStr());
}

// --- Natives of PluginManager ---------------------------------------------------------------

namespace {

PluginManager* RequireManager(ScriptState* state)
{
    PluginManager* manager = PluginManager::Get();
    if (manager == nullptr) state->RaiseError("Could not obtain valid plugin manager!");
    return manager;
}

void SetText(const LuaRef& table, const char* field, const RefWString& text)
{
    table.Index(LuaValue(field)).SetString(Narrow(text).CStr());
}

} // namespace

LuaRef plugin_methods::ManagerGetAvailablePlugins(ScriptState* state)
{
    PluginManager* manager = RequireManager(state);
    const LuaRef list = state->NewTable();
    std::int32_t index = 0;
    for (const PluginInfo* info : manager->GetAvailablePlugins()) {
        const LuaRef entry = state->NewTable();
        SetText(entry, "Author", info->author);
        SetText(entry, "Name", info->name);
        SetText(entry, "Description", info->description);
        SetText(entry, "Image", info->image);
        SetText(entry, "Package", info->package);
        SetText(entry, "ScriptState", info->apartment);
        SetText(entry, "Version", info->version);
        // Counted up before use, so the list starts at 1 as Lua arrays do and has no gaps for
        // ipairs or the length operator.
        list.Index(LuaValue(static_cast<double>(++index))).SetRef(entry);
    }
    return list;
}

LuaRef plugin_methods::ManagerGetLoadedPlugins(ScriptState* state)
{
    PluginManager* manager = RequireManager(state);
    const LuaRef list = state->NewTable();
    std::int32_t index = 0;
    // Scripts see the loaded plug-ins in the sorted order, by apartment and then by name, and not
    // in the order of loading.
    for (const LoadedPlugin* record : manager->GetSortedLoadedPlugins()) {
        const LuaRef entry = state->NewTable();
        SetText(entry, "Author", record->info->author);
        SetText(entry, "Name", record->info->name);
        SetText(entry, "Package", record->info->package);
        SetText(entry, "ScriptState", record->info->apartment);
        SetText(entry, "Version", record->info->version);
        list.Index(LuaValue(static_cast<double>(++index))).SetRef(entry);
    }
    return list;
}

// A script may name its own apartment: the call depth is then above zero and UnloadScriptState
// puts the work off until later.
void plugin_methods::ManagerUnloadScriptState(RefWString apartment)
{
    if (PluginManager* manager = PluginManager::Get()) manager->UnloadScriptState(apartment);
}

void plugin_methods::ManagerRefreshAvailablePlugins()
{
    // The entries a script got earlier from ManagerGetAvailablePlugins are tables of copied text,
    // so they stay usable but do not follow the new list.
    if (PluginManager* manager = PluginManager::Get()) manager->RefreshAvailablePlugins();
}
