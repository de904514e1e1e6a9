// PluginManager: the one native object through which the client runs plug-ins. Created at the
// client's start (PluginClientServices), it opens "Script.log" beside the preferences file,
// registers the five built-in packages, subscribes to the local-player-created notice and to the
// server's plug-in restriction mask (whose reader it installs unless one is), creates
// the target tracker and takes every script error of every plug-in state into the log channel
// "LuaScriptLog". It keeps the load options of "PluginOptions.xml", loads the plug-ins due for
// the local character once the player's property 0x10003895 turns true (once per local player),
// and on its deferred update (the UI element manager's update kind 7) shows the player what
// plug-ins wrote and their errors (a few a frame, outside every plug-in's call), registers its
// shell command, reports the loaded state to the game (at most every 16 seconds) and hands each
// load to the game as a notice (at most one every 5 seconds).
//
// What the manager needs of the world (the local player, its properties and notices, the update
// requests, the game script calls, the clock, the command registry) comes through
// PluginManagerHost, so tests supply their own. It is also the plug-in host: it lists the
// plug-ins of the folder, keeps one sandboxed state per apartment (each with its own package
// loader in front of the built-in packages), loads plug-ins into them and unloads them by
// apartment, and serves the host services (plug-in data, shell output) as PluginHostContext.
// Loads go through the PluginLoader seam, whose default is these host operations (tests may
// install another). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/host/EngineServices.h"
#include "plugin/bindings/host/PackageLoader.h"
#include "plugin/bindings/host/PluginData.h"
#include "plugin/bindings/host/PluginHostContext.h"
#include "plugin/bindings/host/PluginInfo.h"
#include "plugin/runtime/ScriptPackage.h"
#include "plugin/runtime/ScriptState.h"

class LuaPlugin;
class WorldEntity;
namespace chat {
class ChatCommand;
}

inline constexpr PropertyID kAutoLoadProperty = 0x10003895;
inline constexpr std::uint32_t kManagerUpdateKind = 7;

// The sandbox of a new plug-in state and the import of the root namespace, the body of one
// protected call (the state as light userdata in slot 1; answers whether the import held).
int SetUpApartmentState(lua_State* L);

// The registry of built-in packages: the innermost base of the manager and the parent resolver
// of every plug-in state. Each entry holds one reference on its package.
class PackageRegistry : public PackageResolver {
public:
    ~PackageRegistry() override;
    bool RegisterPackage(ScriptPackage* package);
    ScriptPackage* FindPackage(const RefString& name) override;
    std::uint32_t GetPackageCount() const noexcept { return static_cast<std::uint32_t>(m_packages.size()); }

private:
    std::map<std::string, ScriptPackage*> m_packages;
};

struct PluginOptionsEntry {
    bool allCharacters = false;
    std::vector<RefWString> characters;
};

// The text callback's kinds the plug-in layer shows: what a plug-in writes with Shell.WriteLine,
// and the errors of its scripts (the kind of error texts).
inline constexpr std::uint64_t kPluginOutputTextKind = 8;
inline constexpr std::uint64_t kPluginErrorTextKind = 1;

class PluginManagerHost {
public:
    virtual ~PluginManagerHost() = default;
    virtual WorldEntity* LocalPlayer() = 0;
    virtual RefWString LocalCharacterName(WorldEntity* player) = 0;
    virtual void WatchAutoLoadProperty(WorldEntity* player, PropertyObserver* observer, bool watch) = 0;
    virtual void WatchPlayerGone(WorldEntity* player, ECM_Physics* listener, bool watch) = 0;
    virtual void WatchDestinyPoints(ECM_Game01* listener, bool watch) = 0;
    virtual void SetUpdateRequest(UIElementObserver* observer, bool on) = 0;
    virtual void ReportLoadedState(WorldEntity* player, bool loaded) = 0;
    virtual void SendLoadNotice(WorldEntity* player, const RefWString& name, const RefWString& text) = 0;
    // Seconds since 1970.
    virtual std::uint32_t Now() = 0;
    // The names string 0x08CD13D9 of table 0x10000007 lists ("" when it cannot be rendered).
    virtual RefWString ManagerCommandNames() = 0;
    virtual void AddShellCommand(const RefWString& names, chat::ChatCommand* command) = 0;
    // The server's plug-in restriction mask (world property 2479): its changes reach the observer.
    virtual void WatchRestrictionMask(PropertyObserver*, bool) {}
    // Message 341 to the server: whether plug-ins are in use.
    virtual void SendPluginsInUse(bool) {}
    // Shows a text to the player through the entity's text callback, of the kind given:
    // kPluginOutputTextKind for a plug-in's own lines, kPluginErrorTextKind for its failures.
    virtual void ShowPlayerText(WorldEntity*, const RefWString&, std::uint64_t) {}
    // Shows one of the host's notices to the player.
    virtual void ShowPlayerNotice(WorldEntity*, const StringInfo&) {}
};

// The game's world, as the program runs it.
PluginManagerHost& GetDefaultPluginManagerHost();

// Lists and loads plug-in files (the plug-in host); the manager's default knows none.
class PluginLoader {
public:
    virtual ~PluginLoader() = default;
    virtual bool Load(const RefWString& name) = 0;
    // The descriptor's text of a known plug-in, false for an unknown one.
    virtual bool FindDescriptor(const RefWString& name, RefWString& text) = 0;
    virtual std::uint32_t GetLoadedCount() const = 0;
    virtual bool IsLoaded(const RefWString& name) const = 0;
    virtual bool WantsDeferredUpdate() const { return false; }
    virtual void DeferredUpdate() {}
    // Closes every state; answers how many were closed.
    virtual std::uint32_t CloseAll() { return 0; }
};

// One plug-in loaded into the state of its apartment: its description, its state and its
// script object's native (one reference each).
struct LoadedPlugin {
    PluginInfo* info = nullptr;
    ScriptState* state = nullptr;
    LuaPlugin* plugin = nullptr;
};

// One apartment: the state its plug-ins share, the package loader at the head of that state's
// chain, and its plug-ins in load order.
struct PluginApartment {
    RefWString name;
    ScriptState* state = nullptr;
    std::unique_ptr<PackageLoader> loader;
    std::vector<LoadedPlugin*> plugins;
};

class PluginManager final : public PackageRegistry,
                            public PluginHostContext,
                            public ScriptErrorHandler,
                            public UIElementObserver,
                            public ECM_Session,
                            public ECM_Physics,
                            public ECM_Game01,
                            public PropertyObserver {
public:
    // folder: the plug-in folder ("Plugins" beside the preferences file).
    PluginManager(const RefString& folder, PluginManagerHost* host = nullptr);
    ~PluginManager() override;

    // The process-wide manager: Install refuses a second one.
    static bool Install(PluginManager* manager);
    static PluginManager* Get();

    const RefString& GetPluginFolder() const noexcept { return m_folder; }
    // The game's plug-in manager window registers (true) and unregisters (false) itself here, so
    // the manager knows whether that window exists.
    void OnManagerWindowChanged(bool exists) noexcept { m_managerWindowExists = exists; }
    bool HasManagerWindow() const noexcept { return m_managerWindowExists; }
    PluginManagerHost& GetWorld() const noexcept { return *m_host; }
    const RefString& GetLogPath() const noexcept { return m_logPath; }
    ScriptEngine& GetEngine() noexcept { return m_engine; }
    // A state for one plug-in, with the limits plug-in code runs under: the memory it may take,
    // the native objects it may hold, and the instructions (with the checked library's work)
    // and the processor time one call from native code may take before it is ended as an error. The
    // call's figures keep one call within a frame of the client: 5,000,000 instructions are
    // about 15 ms, and no call takes more than 25 ms, whatever native work its handlers cause.
    // Setting an apartment's state up and running a plug-in's package with its Load event is
    // one call the player asked for, and builds the plug-in's windows: it may take up to
    // 100,000,000 instructions and 2 seconds, outside the frame's share below.
    // The calls of every plug-in in one frame (events, updates, collector steps) take 8 ms of
    // the main thread's processor time together (the time a loaded machine gives other
    // processes is not counted), half a frame at 60 frames a second: a call starts only while the
    // frame has plug-in time left and ends when that is spent; a plug-in whose calls are cut is
    // told. A call that alone runs past half of it counts as its handler running too long.
    static constexpr std::uint32_t kPluginMemoryLimit = 64u * 1024 * 1024;
    static constexpr std::uint32_t kPluginObjectLimit = 4096;
    // Characters of script text a plug-in's controls hold: one text (a label's, a window's, a
    // menu item's), and all of them together. A laid-out character costs about 57 bytes, so the
    // sum stays near the state's own memory limit.
    static constexpr std::uint64_t kPluginTextLengthLimit = 65536;
    static constexpr std::uint64_t kPluginTextLimit = 1048576;
    static constexpr std::uint64_t kPluginInstructionLimit = 5000000;
    static constexpr std::uint32_t kPluginCallTimeLimitMicros = 25000;
    static constexpr std::uint64_t kPluginLoadInstructionLimit = 100000000;
    static constexpr std::uint32_t kPluginLoadTimeLimitMicros = 2000000;
    static constexpr std::uint32_t kPluginFrameTimeLimitMicros = 8000;
    ScriptState* CreatePluginState();
    void SetLoader(PluginLoader* loader) noexcept { m_loader = loader; }
    PluginLoader* GetLoader() const noexcept { return m_loader; }

    // Load options by plug-in name.
    std::map<std::u16string, PluginOptionsEntry>& GetPluginOptions() noexcept { return m_pluginOptions; }
    // The account and world texts under which the options file lives; a text that is not a
    // plain folder name ("/", "\\", "..", ":" or control characters) leaves the path empty.
    void SetDataScope(const RefWString& account, const RefWString& world);
    RefString GetPluginOptionsPath() const;
    void SavePluginOptions() const;
    // Reads the options file of the data scope (a malformed file changes nothing).
    bool LoadPluginOptions();

    void AutoLoadPlugins();
    // Loads through the installed loader (the manager's own host operations unless a test
    // installed another) and queues the load notice.
    bool LoadPlugin(const RefWString& name);

    // --- Host operations: apartments, available and loaded plug-ins. ---
    // Lists the description files one folder below the plug-ins folder (names ignoring case:
    // the first listed wins).
    void RefreshAvailablePlugins();
    void ReleaseAvailablePlugins();
    const std::vector<PluginInfo*>& GetAvailablePlugins() const noexcept { return m_available; }
    PluginInfo* FindAvailablePlugin(const RefWString& name) const;
    const LoadedPlugin* FindLoadedPlugin(const RefWString& name) const;
    bool IsPluginLoaded(const RefWString& name) const { return FindLoadedPlugin(name) != nullptr; }
    // The apartment's state, made (sandboxed, Morvane imported) on first use; null on failure.
    ScriptState* GetApartmentState(const RefWString& apartment);
    const std::vector<std::unique_ptr<PluginApartment>>& GetApartments() const noexcept { return m_apartments; }
    // Runs the plug-in's package in its apartment's state and fires its Load event.
    bool LoadPluginIntoApartment(const RefWString& name);
    // Unloads the apartment's plug-ins in load order and closes its state. Asked while the
    // state is inside a call (a plug-in unloading itself), the unload waits for the call to
    // return and is done by the manager's next frame update.
    bool UnloadScriptState(const RefWString& apartment);
    // Every apartment (a busy one stays), then the built-in elements come back.
    void UnloadAllPlugins();
    bool HasActivity() const { return !m_apartments.empty(); }
    std::uint32_t GetLoadedPluginCount() const;
    // The loaded plug-ins, apartments by name, then plug-ins by name (both ignoring case).
    std::vector<const LoadedPlugin*> GetSortedLoadedPlugins() const;
    // "<name> (<version>)" with " (<apartment>)" outside "Default", a line each.
    RefWString DescribeLoadedPlugins() const;
    // One garbage-collection step of every state.
    void StepStates();

    // PluginHostContext
    RefString GetPluginsFolder() const override { return m_folder; }
    RefWString GetDataAccountName() const override { return m_account; }
    RefWString GetDataServerName() const override { return m_world; }
    RefWString GetDataCharacterName() const override;
    std::uint32_t GetCalendarTime() const override { return m_host->Now(); }
    void SetPeriodicUpdate(UIElementObserver* observer, bool on) override { m_host->SetUpdateRequest(observer, on); }
    // Script.log gets the line at once; the player sees it at the manager's next frame update.
    void WriteMessage(const RefString& text) override;
    // The lines and errors waiting for the player, and those the full queue turned away (since
    // the queue last had room).
    std::size_t GetQueuedPlayerTextCount() const noexcept { return m_playerTexts.size(); }
    std::uint64_t GetDroppedPlayerTextCount() const noexcept { return m_droppedPlayerTexts; }
    // What waits for the player at most, and what one frame update shows of it.
    static constexpr std::size_t kPlayerTextQueueLimit = 256;
    static constexpr std::size_t kPlayerTextsPerFrame = 8;
    bool WantsDeferredUpdate() const;
    void RunDeferredUpdate();
    bool IsLoaded() const;
    std::size_t GetQueuedNoticeCount() const noexcept { return m_loadNotices.size(); }
    std::int32_t GetDestinyPoints() const noexcept { return m_destinyPoints; }
    std::uint32_t GetAutoLoadRuns() const noexcept { return m_autoLoadRuns; }

    // ScriptErrorHandler
    void OnScriptError(const ScriptErrorInfo& info) override;
    void OnScriptOutOfMemory(const ScriptErrorInfo& info) override;
    // UIElementObserver: the deferred update of kind 7.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // ECM_Session 0xF: a local player was created.
    void RecvNotice_LoginFinished() override;
    // ECM_Physics 0x1F: an entity goes away.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // ECM_Game01 0x1000024E: the destiny points.
    void RecvNotice_1000024E(std::int32_t value) override;
    // PropertyObserver: the auto-load property.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue& value) override;

private:
    void AutoLoadPropertyHook(const PropertyValue& value);
    // A change of property 2479: every plug-in is unloaded and the player told what the new mask
    // allows; the log says so too.
    void RestrictionMaskHook(const PropertyValue& value, bool removed);
    void RegisterManagerCommand();
    void ReportLoadedState();
    void SendNextLoadNotice();
    void DropUpdateRequestWhenIdle();
    void EnsureUpdateRequest();
    PluginApartment* FindApartment(const RefWString& name) const;
    bool LoadIntoState(LoadedPlugin& record, const RefWString& name);
    void UnloadRecord(LoadedPlugin& record);
    // A script error or a stopped script: shown to the player and logged, with the plug-in's name.
    void ReportScriptError(const ScriptErrorInfo& info);
    // Showing a text runs the game's text callback, the chat windows and the plug-ins' chat
    // handlers: inside a plug-in's call it would spend that call's time and the frame's share of
    // every plug-in, so texts wait here for the frame update.
    void QueuePlayerText(const RefWString& text, std::uint64_t kind);
    void ShowQueuedPlayerTexts();
    // The name of the plug-in whose code runs in the state: the one loading, else the one loaded
    // there; several sharing the state are all named.
    RefWString NamePluginsOfState(const ScriptState* state) const;

    PluginManagerHost* m_host;
    RefString m_folder;
    RefString m_logPath;
    ScriptEngine m_engine;
    PluginLoader* m_loader = nullptr;
    std::unique_ptr<PluginLoader> m_defaultLoader;
    bool m_commandRegistered = true;
    bool m_managerWindowExists = false;
    bool m_lastReportedLoaded = false;
    std::uint32_t m_lastReportTime = 0;
    std::uint32_t m_lastNoticeTime = 0;
    std::deque<std::pair<RefWString, RefWString>> m_loadNotices;
    std::vector<RefWString> m_pendingUnloads;
    std::map<std::u16string, PluginOptionsEntry> m_pluginOptions;
    chat::ChatCommand* m_command = nullptr;
    WorldEntity* m_watchedPlayer = nullptr;
    bool m_updateRequested = false;
    std::int32_t m_destinyPoints = 0;
    std::uint32_t m_autoLoadRuns = 0;
    RefWString m_account;
    RefWString m_world;
    std::int32_t m_logSink = -1;
    std::int32_t m_debugSink = -1;
    bool m_ownsMaskReader = false;
    bool m_optionsFileBroken = false;
    std::vector<PluginInfo*> m_available;
    std::vector<std::unique_ptr<PluginApartment>> m_apartments;
    // The plug-in whose package runs now, and its state (null between loads).
    const PluginInfo* m_loadingPlugin = nullptr;
    const ScriptState* m_loadingState = nullptr;
    // Set while an error is shown to the player: the line reaches the plug-ins' chat handlers.
    bool m_showingError = false;
    struct PlayerText {
        RefWString text;
        std::uint64_t kind = 0;
    };
    std::deque<PlayerText> m_playerTexts;
    std::uint64_t m_droppedPlayerTexts = 0;
};

// The manager's message about a plug-in: string 0x006A65C3 of the table mapped from key 18 with
// the two texts as its variables 0x0896E2F1 and 0x0896E2F2.
StringInfo MakePluginMessage(const StringInfo& first, const StringInfo& second);

// Destroys the process-wide manager; true when there was one.
bool ShutdownPluginManager();

