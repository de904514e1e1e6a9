/*
 * Runs the client's plug-ins from process start to shutdown. The constructor prepares the script
 * engine, logging, built-in packages and notices; a login starts watching the player, whose
 * auto-load property later triggers the loads. Work that must not run inside a plug-in's call,
 * such as showing texts, delayed unloads and reports, is queued and done by RunDeferredUpdate once
 * a frame. That update is requested only while WantsDeferredUpdate finds something to do, and
 * m_updateRequested records whether the request stands. World access goes through
 * PluginManagerHost and loads through PluginLoader, so both can be replaced.
 */
#include "plugin/manager/PluginManager.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <new>

#include "core/container/BitSet.h"
#include "core/crash/CrashReporter.h"
#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/log/LogFileSink.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "plugin/bindings/gameplay/attributes/AttributesNative.h"
#include "plugin/manager/GamePackages.h"
#include "plugin/manager/PluginChatNatives.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/manager/PluginOptionsFile.h"
#include "plugin/manager/PluginRestrictionMask.h"
#include "plugin/manager/QorinUI.h"
#include "plugin/bindings/gameplay/TargetTracker.h"

namespace {

// Set by Install, not by the constructor, so a manager can exist without being the process-wide
// one. The destructor clears it if it still points to the object being destroyed.
PluginManager* g_manager = nullptr;

constexpr std::uint32_t kReportInterval = 15; // more than this many seconds between reports
constexpr std::uint32_t kNoticeInterval = 5;

// Answers an empty text when the string does not resolve; RegisterManagerCommand relies on that to
// skip the registration.
RefWString RenderString(std::uint32_t token, std::uint32_t table)
{
    StringInfo info;
    info.SetTokenAndTable(token, table);
    if (!info.Resolve(true, false)) return RefWString();
    return info.GetText();
}

// The manager's shell command: executing it restores every element plug-ins disabled.
class ManagerCommand final : public chat::ChatCommand {
public:
    int Execute(WorldEntity*, const RefWString&, const std::vector<RefWString>&) override
    {
        qorin_ui::Reset();
        return 1;
    }
    RefWString& GetHelp(RefWString& out, WorldEntity*) override
    {
        out = RenderString(0x07F3B0E1, 0x1000004C);
        return out;
    }
    RefWString& GetShortHelp(RefWString& out, WorldEntity*) override
    {
        out = RenderString(0x07F3B0E2, 0x1000004C);
        return out;
    }
};

// The manager's own host operations, as the loader seam sees them.
class HostPluginLoader final : public PluginLoader {
public:
    // Runs while the manager is still being constructed, so it may only store the reference and
    // must not call through it.
    explicit HostPluginLoader(PluginManager& manager) : m_manager(manager) {}
    bool Load(const RefWString& name) override { return m_manager.LoadPluginIntoApartment(name); }
    // Leaves text untouched when the plug-in is not among the available ones.
    bool FindDescriptor(const RefWString& name, RefWString& text) override
    {
        const PluginInfo* info = m_manager.FindAvailablePlugin(name);
        if (info == nullptr) return false;
        text = info->description;
        return true;
    }
    std::uint32_t GetLoadedCount() const override { return m_manager.GetLoadedPluginCount(); }
    bool IsLoaded(const RefWString& name) const override { return m_manager.IsPluginLoaded(name); }
    bool WantsDeferredUpdate() const override { return m_manager.HasActivity(); }
    void DeferredUpdate() override { m_manager.StepStates(); }
    // An apartment in the middle of a call stays open, so the answer is the difference in the
    // apartment count: with three apartments of which one is busy, it is 2.
    std::uint32_t CloseAll() override
    {
        const auto count = static_cast<std::uint32_t>(m_manager.GetApartments().size());
        m_manager.UnloadAllPlugins();
        return count - static_cast<std::uint32_t>(m_manager.GetApartments().size());
    }

private:
    PluginManager& m_manager;
};

// The running game's side of the manager. It has no data members, so one shared instance serves;
// what is watched or requested is remembered by the manager, which has to pair each start with its
// stop.
class GamePluginManagerHost final : public PluginManagerHost {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }
    RefWString LocalCharacterName(WorldEntity* player) override
    {
        RefWString name;
        GetEntityNameText(name, player);
        return name;
    }
    void WatchAutoLoadProperty(WorldEntity* player, PropertyObserver* observer, bool watch) override
    {
        if (watch)
            EntityProperties::AddListener(player, kAutoLoadProperty, observer, true);
        else
            EntityProperties::RemoveListener(player, kAutoLoadProperty, observer);
    }
    void WatchPlayerGone(WorldEntity* player, ECM_Physics* listener, bool watch) override
    {
        // The notice system names an entity by the address of its WorldEntity.
        auto* source = reinterpret_cast<Entity*>(player);
        if (watch)
            ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, listener);
        else
            ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, listener);
    }
    void WatchDestinyPoints(ECM_Game01* listener, bool watch) override
    {
        if (watch)
            ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, listener);
        else
            ECM_Game01::Unsubscribe(ECM_Game01::kId_1000024E, listener);
    }
    void SetUpdateRequest(UIElementObserver* observer, bool on) override
    {
        UIElementManager* manager = GetUIElementManager();
        if (manager == nullptr) return;
        if (on)
            manager->AddUpdateRequest(observer, kManagerUpdateKind);
        else
            manager->RemoveUpdateRequest(observer, kManagerUpdateKind);
    }
    void ReportLoadedState(WorldEntity* player, bool loaded) override { InvokeEntityScript_0127_003E(player, loaded); }
    void SendLoadNotice(WorldEntity* player, const RefWString& name, const RefWString& text) override
    {
        InvokeEntityScript_0C16_0001(player, name, text);
    }
    // Cut to 32 bits. The callers subtract two such times as unsigned numbers, so an interval
    // still comes out right if the counter wraps between them.
    std::uint32_t Now() override { return static_cast<std::uint32_t>(std::time(nullptr)); }
    RefWString ManagerCommandNames() override { return RenderString(0x08CD13D9, 0x10000007); }
    void AddShellCommand(const RefWString& names, chat::ChatCommand* command) override
    {
        chat::ChatCommandRegistry::AddCommand(names, command);
    }
    void WatchRestrictionMask(PropertyObserver* observer, bool watch) override
    {
        WorldPropertySource* world = GetWorldPropertySource();
        if (world == nullptr) return;
        if (watch)
            world->AddListener(kPluginRestrictionMaskProperty, observer);
        else
            world->RemoveListener(kPluginRestrictionMaskProperty, observer);
        // GetWorldPropertySource hands out a reference that is given back here; the early return
        // above has none to give back.
        world->Release();
    }
    // 0x0155 is 341, the message number named at the interface.
    void SendPluginsInUse(bool inUse) override { SendMsg_0155(inUse); }
    void ShowPlayerText(WorldEntity* player, const RefWString& text, std::uint64_t kind) override
    {
        StringInfo line;
        // The text callback takes a StringInfo, so the plug-in's finished text is wrapped as a
        // literal instead of being looked up in a string table.
        line.SetLiteral(text, false);
        InvokeEntityTextCallback(player, line, kind);
    }
    void ShowPlayerNotice(WorldEntity* player, const StringInfo& notice) override
    {
        // The 8 equals kPluginOutputTextKind, so host notices appear as the same kind of text as a
        // plug-in's own lines.
        InvokeEntityTextCallback(player, notice, 8);
    }
};

// A value that cannot be read as a bool counts as false.
bool IsTrue(const PropertyValue& value)
{
    bool flag = false;
    return value.GetBool(flag) && flag;
}

} // namespace

PluginManagerHost& GetDefaultPluginManagerHost()
{
    // Made on the first call and kept until the process ends, so a manager may hold its address
    // for its whole life.
    static GamePluginManagerHost host;
    return host;
}

// The order of the arguments matters: the first fills variable 0x0896E2F1, the second 0x0896E2F2.
StringInfo MakePluginMessage(const StringInfo& first, const StringInfo& second)
{
    StringInfo message;
    message.SetTokenAndTable(0x006A65C3, 18);
    message.SetVariableStringInfo(0x0896E2F1, first);
    message.SetVariableStringInfo(0x0896E2F2, second);
    return message;
}

// --- PackageRegistry ------------------------------------------------------------------------

PackageRegistry::~PackageRegistry()
{
    // Gives back the one reference per entry that RegisterPackage took over.
    for (auto& entry : m_packages) entry.second->Release();
}

// On success the registry takes over the caller's reference, since none is added here. On false,
// for a null package or a name already registered, the reference stays with the caller. The first
// package under a name wins.
bool PackageRegistry::RegisterPackage(ScriptPackage* package)
{
    if (package == nullptr) return false;
    const RefString name = package->GetName();
    if (m_packages.count(name.CStr()) != 0) return false;
    m_packages.emplace(name.CStr(), package);
    return true;
}

// The pointer is handed out without adding a reference; the registry's own keeps the package alive
// for as long as the registry exists.
ScriptPackage* PackageRegistry::FindPackage(const RefString& name)
{
    const auto found = m_packages.find(name.CStr());
    return found == m_packages.end() ? nullptr : found->second;
}

// --- PluginManager --------------------------------------------------------------------------

PluginManager::PluginManager(const RefString& folder, PluginManagerHost* host)
    : m_host(host != nullptr ? host : &GetDefaultPluginManagerHost()), m_folder(folder),
      m_defaultLoader(std::make_unique<HostPluginLoader>(*this))
{
    // m_loader is only a borrowed pointer. SetLoader may point it elsewhere, while m_defaultLoader
    // goes on owning the built-in one.
    m_loader = m_defaultLoader.get();
    // The manager is itself a PackageRegistry, so packages the engine asks for are looked up among
    // those registered below.
    m_engine.SetPackageResolver(this);
    m_engine.SetFrameTimeLimit(kPluginFrameTimeLimitMicros);
    // The log beside the preferences file: the plug-in folder's parent.
    m_logPath = GetPathDirectory(folder);
    PathAppend(m_logPath, RefString("Script.log"));
    auto* sink = new (std::nothrow) LogFileSink(m_logPath.CStr());
    if (sink != nullptr) {
        m_logSink = LogAddSink(GetLuaScriptLogChannel(), sink);
        // Drops the local reference once the sink is registered. From here on only the id in
        // m_logSink is kept, which the destructor uses to take the sink out again.
        sink->Release();
    }
    // The debugger's view of the plug-ins' lines. Here the debugger output is standard error,
    // the user's terminal, which a plug-in's lines must not fill: only a debugger watching the
    // client gets them there.
    if (crash_detail::IsDebuggerAttached()) {
        if (LogSink* debugSink = LogGetDebugOutputSink()) {
            m_debugSink = LogAddSink(GetLuaScriptLogChannel(), debugSink);
            debugSink->Release();
        }
    }
    m_command = new (std::nothrow) ManagerCommand();
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    CreateTargetTracker();
    RegisterBuiltinPackages(*this);
    // Script errors of the engine's states arrive at OnScriptError and OnScriptOutOfMemory from
    // here on, so this has to come before the first state is made.
    m_engine.GetErrorHandlers().Add(this);
    // A reader that someone else installed is left in place. m_ownsMaskReader records which case
    // it was, so the destructor removes the reader only if this manager put it there.
    if (GetPluginRestrictionMaskReader() == nullptr) {
        SetPluginRestrictionMaskReader(&ReadWorldPluginRestrictionMask);
        m_ownsMaskReader = true;
    }
    m_host->WatchRestrictionMask(this, true);
    PluginHostContext::Install(this);
    RefreshAvailablePlugins();
}

PluginManager::~PluginManager()
{
    // The options are written before anything is released; a file that did not parse is kept
    // as the user left it.
    if (!m_optionsFileBroken && !GetPluginOptionsPath().IsEmpty()) SavePluginOptions();
    // Plug-ins are closed while the error handler, the log sinks and the host context are still in
    // place, so an error raised as they unload is still reported under their names. Moving this
    // below the removals would lose those reports.
    m_loader->CloseAll();
    // With another loader installed, apartments opened through the manager's own host operations
    // are not that loader's to close, so the default one closes them as well.
    if (m_loader != m_defaultLoader.get()) m_defaultLoader->CloseAll();
    ReleaseAvailablePlugins();
    m_engine.GetErrorHandlers().Remove(this);
    m_host->WatchRestrictionMask(this, false);
    if (m_ownsMaskReader && GetPluginRestrictionMaskReader() == &ReadWorldPluginRestrictionMask)
        SetPluginRestrictionMaskReader(nullptr);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    // Still set only if the player did not leave the world first; RecvNotice_0000001F has
    // otherwise ended both watches already.
    if (m_watchedPlayer != nullptr) {
        m_host->WatchAutoLoadProperty(m_watchedPlayer, this, false);
        m_host->WatchPlayerGone(m_watchedPlayer, this, false);
    }
    m_host->WatchDestinyPoints(this, false);
    if (m_updateRequested) m_host->SetUpdateRequest(this, false);
    if (m_command != nullptr) m_command->Release();
    // Only this manager's sinks: the channel stays as others made it.
    if (m_logSink > 0) LogRemoveSink(m_logSink);
    if (m_debugSink > 0) LogRemoveSink(m_debugSink);
    PluginHostContext::Uninstall(this);
    if (g_manager == this) g_manager = nullptr;
}

// The limits are in place before the caller gets the state, so no script can run in it without
// them. Null means that the engine could not make a state.
ScriptState* PluginManager::CreatePluginState()
{
    ScriptState* state = m_engine.CreateState();
    if (state == nullptr) return nullptr;
    state->SetMemoryLimit(kPluginMemoryLimit);
    state->SetNativeObjectLimit(kPluginObjectLimit);
    state->SetNativeTextLimits(kPluginTextLengthLimit, kPluginTextLimit);
    state->SetInstructionLimit(kPluginInstructionLimit);
    state->SetTimeLimit(kPluginCallTimeLimitMicros);
    return state;
}

// Stores the pointer without copying. ShutdownPluginManager later deletes it, so the manager has
// to come from new. On false nothing is stored and the caller keeps the object.
bool PluginManager::Install(PluginManager* manager)
{
    if (g_manager != nullptr || manager == nullptr) return false;
    g_manager = manager;
    return true;
}

PluginManager* PluginManager::Get()
{
    return g_manager;
}

bool ShutdownPluginManager()
{
    if (g_manager == nullptr) return false;
    PluginManager* manager = g_manager;
    // The destructor clears g_manager only at its end, so code that runs while the plug-ins are
    // being closed can still reach the manager through Get.
    delete manager;
    g_manager = nullptr;
    return true;
}

void PluginManager::OnScriptError(const ScriptErrorInfo& info)
{
    ReportScriptError(info);
}

void PluginManager::OnScriptOutOfMemory(const ScriptErrorInfo& info)
{
    ReportScriptError(info);
}

RefWString PluginManager::NamePluginsOfState(const ScriptState* state) const
{
    if (state == nullptr) return RefWString();
    // While a plug-in loads, the running code is its own, so it is named alone even if others
    // share the state. Otherwise the plug-ins are joined in load order, for example "A, B".
    if (m_loadingPlugin != nullptr && m_loadingState == state) return m_loadingPlugin->name;
    RefWString names;
    for (const auto& apartment : m_apartments) {
        if (apartment->state != state) continue;
        for (const LoadedPlugin* record : apartment->plugins) {
            if (!names.IsEmpty()) names.Append(u", ");
            names.AppendString(record->info->name);
        }
    }
    return names;
}

// Handles both plain errors and exhausted memory. The line goes to Script.log and the client's log
// at once, but to the player only through the queue, since the error may have come up inside a
// plug-in's call. Without a local player it is only logged.
void PluginManager::ReportScriptError(const ScriptErrorInfo& info)
{
    // The player must learn which plug-in failed: an error nobody caught or a loop the budget
    // stopped otherwise only ends a handler silently.
    std::string message = info.message.CStr();
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    const RefWString names = NamePluginsOfState(info.state);
    const RefString text = names.IsEmpty() ? RefString(message.c_str())
                                           : RefString::FromFormat("Plug-in %s: %s", RefString::FromWide(names, 65001).CStr(), message.c_str());
    // Showing the line runs the plug-ins' chat handlers, and a state that fails whenever it is
    // entered (a finalizer that never ends) fails again as it hears it: that error is only logged,
    // or each showing would bring the next, for ever.
    if (!m_showingError && m_host->LocalPlayer() != nullptr) {
        RefWString wide;
        RefWString::ConvertFromNarrow(text.CStr(), wide, 65001);
        QueuePlayerText(wide, kPluginErrorTextKind);
    }
    // The format adds its own line end, which is why trailing line breaks were stripped from the
    // message above.
    LogPrintfChannel(kLogLevelError, GetLuaScriptLogChannel(), "%s\n", text.CStr());
    // The client's own log too, where the rest of the session's story is.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in script error: %s\n", text.CStr());
}

// Accepts texts until kPlayerTextQueueLimit are waiting and counts the rest. With 256 waiting,
// three more lines raise m_droppedPlayerTexts to 3 but write a single log line, because only the
// step from 0 to 1 logs.
void PluginManager::QueuePlayerText(const RefWString& text, std::uint64_t kind)
{
    // A plug-in that writes without end must not take memory without end: past the limit its
    // lines reach Script.log only.
    if (m_playerTexts.size() >= kPlayerTextQueueLimit) {
        if (m_droppedPlayerTexts++ == 0)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Plug-ins: %zu texts wait for the chat; further ones go to Script.log only\n",
                             m_playerTexts.size());
        return;
    }
    m_playerTexts.push_back({text, kind});
    // Comes after the push: EnsureUpdateRequest asks for a frame update only if
    // WantsDeferredUpdate finds work, and this text may be the only work there is.
    EnsureUpdateRequest();
}

void PluginManager::ShowQueuedPlayerTexts()
{
    if (m_playerTexts.empty()) return;
    WorldEntity* player = m_host->LocalPlayer();
    if (player == nullptr) {
        // Written for a player who has left the world.
        m_playerTexts.clear();
        return;
    }
    // A few a frame, each outside every plug-in's call: a plug-in's burst of lines at its load
    // neither stalls one frame nor spends the plug-ins' time of it in their chat handlers. What
    // showing them queues (a handler's own line or error) waits for the next frame.
    const std::size_t due = std::min(m_playerTexts.size(), kPlayerTextsPerFrame);
    // Twenty waiting lines take three frames: 8, 8 and 4. The count is fixed before the loop, so
    // lines added meanwhile do not lengthen it, and the test for an empty queue covers a handler
    // that caused the queue to be cleared.
    for (std::size_t shown = 0; shown < due && !m_playerTexts.empty(); ++shown) {
        // Taken out of the queue before it is shown, because showing it can run code that clears
        // the queue, and a reference to its front would then dangle.
        PlayerText line = std::move(m_playerTexts.front());
        m_playerTexts.pop_front();
        // Set just for this one call, so that an error raised by handlers hearing an ordinary line
        // is still queued for the player.
        m_showingError = line.kind == kPluginErrorTextKind;
        m_host->ShowPlayerText(player, line.text, line.kind);
        m_showingError = false;
        // A handler may have closed the world meanwhile.
        player = m_host->LocalPlayer();
        if (player == nullptr) {
            m_playerTexts.clear();
            break;
        }
    }
    // Lines are still waiting, so the update request has to stay and the summary of dropped texts
    // waits too.
    if (!m_playerTexts.empty()) return;
    // Once the queue has caught up: one line for the whole run of texts turned away.
    if (m_droppedPlayerTexts != 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Plug-ins: %llu texts went to Script.log only, the chat's queue being full\n",
                         static_cast<unsigned long long>(m_droppedPlayerTexts));
        m_droppedPlayerTexts = 0;
    }
    DropUpdateRequestWhenIdle();
}

// --- Options --------------------------------------------------------------------------------

void PluginManager::SetDataScope(const RefWString& account, const RefWString& world)
{
    // Only stores the names. The options in memory stay those of the previous scope until
    // LoadPluginOptions is called, so that call has to follow a change of scope before anything is
    // saved.
    m_account = account;
    m_world = world;
}

RefString PluginManager::GetPluginOptionsPath() const
{
    // Both names become folders of the path, so one that could lead out of PluginData makes the
    // whole path empty. With the plug-in folder "X/Plugins", account "a" and world "w", the result
    // is "X/PluginData/a/w/PluginOptions.xml".
    if (!IsPlainFolderName(m_account) || !IsPlainFolderName(m_world)) return RefString();
    RefString path = GetPathDirectory(m_folder);
    PathAppend(path, RefString("PluginData"));
    PathAppend(path, RefString::FromWide(m_account, 65001));
    PathAppend(path, RefString::FromWide(m_world, 65001));
    PathAppend(path, RefString("PluginOptions.xml"));
    return path;
}

void PluginManager::SavePluginOptions() const
{
    WritePluginOptionsFile(GetPluginOptionsPath(), m_pluginOptions);
}

bool PluginManager::LoadPluginOptions()
{
    // The options are those of the scope now logged on to: another account's or server's must not
    // auto-load here, nor be saved into this scope's file.
    m_pluginOptions.clear();
    const RefString path = GetPluginOptionsPath();
    // A failed read has two meanings, told apart below by whether the file exists. A missing file,
    // as at a first logon, leaves m_optionsFileBroken false, so the options can be written at
    // shutdown.
    const bool read = ReadPluginOptionsFile(path, m_pluginOptions);
    // A file that is there but does not parse is remembered, so no save replaces it.
    m_optionsFileBroken = !read && !path.IsEmpty() && CheckFileAccess(path, 0);
    return read;
}

// --- Auto-load and load notices -------------------------------------------------------------

bool PluginManager::IsLoaded() const
{
    return m_loader->GetLoadedCount() != 0;
}

void PluginManager::AutoLoadPlugins()
{
    WorldEntity* player = m_host->LocalPlayer();
    if (player == nullptr) return;
    // Counts only runs that found a local player.
    ++m_autoLoadRuns;
    const RefWString character = m_host->LocalCharacterName(player);
    std::uint32_t loaded = 0;
    for (const auto& [name, options] : m_pluginOptions) {
        if (name.empty()) continue;
        const RefWString plugin(name.c_str());
        // A plug-in is due if it is set for all characters or if its list holds the current one;
        // the search stops at the first match.
        bool due = options.allCharacters;
        for (std::size_t i = 0; !due && i < options.characters.size(); ++i)
            due = options.characters[i].Equals(character, false);
        if (due && LoadPlugin(plugin)) ++loaded;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-ins: auto-load ran (%u plug-ins)\n", loaded);
}

// True means that the plug-in was loaded, not that a notice will follow: without a local player or
// a descriptor the load still succeeds, but no notice is queued.
bool PluginManager::LoadPlugin(const RefWString& name)
{
    if (!m_loader->Load(name)) return false;
    EnsureUpdateRequest();
    if (m_host->LocalPlayer() == nullptr) return true;
    RefWString text;
    if (m_loader->FindDescriptor(name, text)) m_loadNotices.emplace_back(name, text);
    return true;
}

bool PluginManager::WantsDeferredUpdate() const
{
    // Each condition is a kind of work for RunDeferredUpdate. A loaded state that differs from the
    // last one reported counts as well, which keeps the updates coming while ReportLoadedState
    // waits for its interval to pass.
    return m_loader->WantsDeferredUpdate() || !m_commandRegistered || m_lastReportedLoaded != IsLoaded() ||
           !m_loadNotices.empty() || !m_pendingUnloads.empty() || !m_playerTexts.empty();
}

void PluginManager::DropUpdateRequestWhenIdle()
{
    // Together with EnsureUpdateRequest this keeps m_updateRequested in step with the host, so a
    // request is neither made twice nor removed twice.
    if (!WantsDeferredUpdate() && m_updateRequested) {
        m_host->SetUpdateRequest(this, false);
        m_updateRequested = false;
    }
}

void PluginManager::EnsureUpdateRequest()
{
    if (m_updateRequested || !WantsDeferredUpdate()) return;
    m_host->SetUpdateRequest(this, true);
    m_updateRequested = true;
}

void PluginManager::RunDeferredUpdate()
{
    // Runs once a frame while plug-ins are loaded: the plug-ins' time of a frame starts again.
    m_engine.BeginFrame();
    // Events the last frames had no plug-in time left for come before this frame's.
    RunDeferredEvents(m_engine);
    ShowQueuedPlayerTexts();
    // Apartments whose plug-ins unloaded themselves: their calls have returned by now.
    const std::vector<RefWString> unloads = std::move(m_pendingUnloads);
    // The names were moved to a local list first. An unload can run plug-in code that asks for
    // another one; that name goes into the emptied member and waits for the next frame instead of
    // changing the list being walked.
    m_pendingUnloads.clear();
    for (const RefWString& name : unloads) UnloadScriptState(name);
    m_loader->DeferredUpdate();
    if (!m_commandRegistered) {
        // Set before the request is reconsidered, because an unregistered command counts as work
        // in WantsDeferredUpdate. The flag starts as true and is cleared by a login, so
        // registration happens once after each login.
        m_commandRegistered = true;
        DropUpdateRequestWhenIdle();
        RegisterManagerCommand();
    }
    ReportLoadedState();
    SendNextLoadNotice();
}

void PluginManager::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kManagerUpdateKind) RunDeferredUpdate();
}

void PluginManager::RegisterManagerCommand()
{
    const RefWString names = m_host->ManagerCommandNames();
    // The command can be null, since it was allocated without throwing, and the names are empty
    // when their string does not resolve; in both cases nothing is registered.
    if (m_command != nullptr && !names.IsEmpty()) m_host->AddShellCommand(names, m_command);
}

void PluginManager::ReportLoadedState()
{
    WorldEntity* player = m_host->LocalPlayer();
    const bool loaded = IsLoaded();
    // Compares with the last state reported, not the last change: a plug-in loaded and unloaded
    // again within the interval causes no report.
    if (player == nullptr || loaded == m_lastReportedLoaded) return;
    const std::uint32_t now = m_host->Now();
    // With the last report at second 100, second 115 still waits and second 116 reports. The last
    // time starts at 0, so the first report does not wait.
    if (now - m_lastReportTime <= kReportInterval) return;
    m_lastReportedLoaded = loaded;
    m_host->ReportLoadedState(player, loaded);
    m_host->SendPluginsInUse(loaded);
    m_lastReportTime = now;
    DropUpdateRequestWhenIdle();
}

void PluginManager::SendNextLoadNotice()
{
    if (m_loadNotices.empty()) return;
    const std::uint32_t now = m_host->Now();
    // A notice that comes too early stays in the queue. Three plug-ins loaded together are
    // announced at about 0, 5 and 10 seconds.
    if (now - m_lastNoticeTime < kNoticeInterval) return;
    WorldEntity* player = m_host->LocalPlayer();
    if (player == nullptr) return;
    // Copied, because the entry is removed from the queue before the notice is sent.
    const auto notice = m_loadNotices.front();
    m_loadNotices.pop_front();
    m_host->SendLoadNotice(player, notice.first, notice.second);
    m_lastNoticeTime = now;
    DropUpdateRequestWhenIdle();
}

// --- Notices --------------------------------------------------------------------------------

void PluginManager::RecvNotice_LoginFinished()
{
    // Asked for directly rather than through EnsureUpdateRequest, even if a request is already
    // noted. The cleared m_commandRegistered below gives the next update work to do.
    m_host->SetUpdateRequest(this, true);
    m_updateRequested = true;
    m_commandRegistered = false;
    WorldEntity* player = m_host->LocalPlayer();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Plug-in manager: a local player was created (%s)\n",
                     player != nullptr ? "its plug-ins load once it is ready" : "no entity yet");
    if (player != nullptr) {
        // Ends the watches on the earlier player first; once m_watchedPlayer is overwritten,
        // nothing would remember whom to unsubscribe from.
        if (m_watchedPlayer != nullptr) {
            m_host->WatchAutoLoadProperty(m_watchedPlayer, this, false);
            m_host->WatchPlayerGone(m_watchedPlayer, this, false);
        }
        // Set before the watches begin, because AutoLoadPropertyHook ignores the property while no
        // player is watched.
        m_watchedPlayer = player;
        m_host->WatchPlayerGone(player, this, true);
        m_host->WatchAutoLoadProperty(player, this, true);
    }
    m_host->WatchDestinyPoints(this, true);
}

void PluginManager::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The notice can concern other entities, so only the watched player counts. The cast undoes
    // the one in WatchPlayerGone: the pointers are compared as addresses and the Entity is not
    // read.
    if (source == nullptr || reinterpret_cast<WorldEntity*>(source) != m_watchedPlayer) return;
    if (m_updateRequested) m_host->SetUpdateRequest(this, false);
    // Plug-ins are not unloaded here. Their frame updates pause until the next login or until
    // EnsureUpdateRequest finds work again.
    m_updateRequested = false;
    m_host->WatchDestinyPoints(this, false);
    m_host->WatchAutoLoadProperty(m_watchedPlayer, this, false);
    m_host->WatchPlayerGone(m_watchedPlayer, this, false);
    m_watchedPlayer = nullptr;
    m_playerTexts.clear();
    m_destinyPoints = 0;
    SetGameplayDestinyPoints(0);
}

void PluginManager::RecvNotice_1000024E(std::int32_t value)
{
    m_destinyPoints = value;
    // The attributes objects of every state read it from there.
    SetGameplayDestinyPoints(value);
}

void PluginManager::AutoLoadPropertyHook(const PropertyValue& value)
{
    // The manager observes two properties through the same callbacks, so each hook first checks
    // the id and passes over the other's property.
    if (value.GetPropertyID() != kAutoLoadProperty || !IsTrue(value) || m_watchedPlayer == nullptr) return;
    // Once per local player: the listener goes before the loads run.
    m_host->WatchAutoLoadProperty(m_watchedPlayer, this, false);
    AutoLoadPlugins();
}

void PluginManager::RestrictionMaskHook(const PropertyValue& value, bool removed)
{
    if (value.GetPropertyID() != kPluginRestrictionMaskProperty) return;
    if (removed) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Plug-in features: the server's restriction mask is gone, no feature is allowed\n");
        return;
    }
    BitSet mask;
    const bool read = value.GetBitSet(mask);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Plug-in features: the server's restriction mask (%u bits%s) allows %u of %u features\n",
                     mask.BitCount(), read ? "" : ", not a bit set", CountAllowedPluginFeatures(),
                     kPluginFeatureRowCount);
    // Whatever the new mask allows, the plug-ins loaded under the old one go.
    UnloadAllPlugins();
    bool anyBit = false;
    // If the value could not be read as a bit set, the loop does not run and anyBit stays false.
    for (std::uint32_t i = 0; read && i < mask.BitCount(); ++i) anyBit = anyBit || mask.Test(i);
    // Feature 1 decides first: if it is not allowed, the first text is chosen whatever the bits
    // say. Otherwise a mask with at least one bit set gives the second text, and one with none the
    // third.
    const std::uint32_t token = !TestPluginFeature(1) ? 110009982 : (anyBit ? 127409982 : 231512110);
    if (WorldEntity* player = m_host->LocalPlayer()) m_host->ShowPlayerNotice(player, plugin_chat::PluginNotice(token));
    LogUINamespaceOfANewState(*this);
}

void PluginManager::OnPropertyAdded(void*, const PropertyValue& value)
{
    // Both hooks get each added value, and at most one acts on it, since they look for different
    // property ids.
    AutoLoadPropertyHook(value);
    RestrictionMaskHook(value, false);
}

void PluginManager::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    // Only the new value matters; the auto-load hook reacts to the property being true now, not to
    // what it was before.
    AutoLoadPropertyHook(newValue);
    RestrictionMaskHook(newValue, false);
}

void PluginManager::OnPropertyRemoved(void*, const PropertyValue& value)
{
    // Removal concerns the mask alone; the auto-load property going away starts nothing and stops
    // nothing.
    RestrictionMaskHook(value, true);
}
