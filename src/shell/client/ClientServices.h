// ClientServices: the neighbouring services that the application object's start-up, frame
// and shutdown drive, one operation per step.
//
// The application object keeps the order of the steps; what a step does belongs to the
// service behind it. Services that exist in this tree are called directly by the
// application object (console, preferences, window and display device, HTTP transfers,
// Steam, the client clock, the crash reporter); the rest are reached through this class.
// Its own operations are what the program does while the owner of a service has not been
// wired: "no such object" for the objects the shell only holds (game session, voice, ticket
// handler, object maintenance, world manager), and success for the steps that only start a
// service. Tests derive from it and log every call, so the order of start-up and shutdown
// can be checked.
//
// The data-file cache (InitDataFileCache, GetCacheListenerArray, DataFileCacheFrameStep,
// ShutdownDataFileCache, LoadTextDataRoot) is the program's: ProgramClientServices opens the
// data files; the stand-ins here answer "absent" so that units without data files can run the
// start-up. The hook still to be wired to its owner is marked "HOOK": the interpreter
// (StartPluginManager, PluginManagerTeardown).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "shell/client/CacheListener.h"

class ClientNeighbours;
class INetworkObject;
class PerformanceReporter;
struct DataFileSettings;
struct SystemProfileFacts;

namespace shell {
struct LogonParameters;
}

// A network result {code, category}; category 0 stands for the network layer's default.
struct NetworkOutcome {
    std::uint32_t code = 0;
    std::uint32_t category = 0;
};

// A connection event of the network layer, as the application's handler receives it.
struct ClientConnectionEvent {
    std::uint32_t code = 0; // 1 step finished, 0x1000 step started, 0x1006 lost, 0x1009 failed
    std::uint32_t detail = 0;
    std::uint16_t serverId = 0;
    RefString address;
    NetworkOutcome result;
};

// What InitDataFileCache found.
enum class DataFileCacheResult : std::uint8_t {
    Ready,          // the cache is open and speaks the language
    Absent,         // no cache in this program: start-up goes on without data files
    ClassMissing,   // the cache class is registered nowhere: start-up fails, nothing is logged
    OpenFailed,     // the data files cannot be opened
    LanguageFailed, // the cache refused the language
};

class ClientServices {
public:
    virtual ~ClientServices() = default;

    // ------------------------------------------------------------- texts
    // The application title (string table 0x10000065, token hash 64503477); false when it
    // does not resolve.
    virtual bool ResolveAppTitle(RefWString& title) { (void)title; return false; }
    // The display text of a language value of enumeration 74; false when unknown.
    virtual bool GetLanguageDisplayText(std::uint32_t language, RefString& text)
    {
        (void)language;
        (void)text;
        return false;
    }

    // The neighbours the program answers the application object's own operations with (safe
    // settings, the logon's version text, the ticket's publication); null: the application
    // object keeps its own. Asked once, when the application object is constructed, before
    // the command line is parsed.
    virtual ClientNeighbours* GetClientNeighbours() { return nullptr; }

    // ------------------------------------------------------------- InitServices
    // The global event handler (the registered class, else the built-in one).
    virtual void CreateGlobalEventHandler() {}
    // CWorldPropertySource and CAccountPropertyProvider: created, initialised and registered
    // as services. False ends the process with exit code 255.
    virtual bool CreateWorldPropertySource() { return true; }
    virtual bool CreateAccountPropertyProvider() { return true; }
    // The voice object (MorvaneVoice); false: none.
    virtual bool CreateVoice() { return false; }
    // GLSTicketHandler; false: none.
    virtual bool CreateTicketHandler() { return false; }
    // The object-maintenance service created from its class; false: none.
    virtual bool CreateObjectMaintenance() { return false; }
    // gmClient: the game session (false: none), the game component factory's second
    // registration, and the game layer's start-up step.
    virtual bool CreateGameSession() { return false; }
    virtual void RegisterGameComponentFactory() {}
    virtual void RunGameStartup() {}
    // gmClient: the support-ticket service (false: none).
    virtual bool CreateSupportTicketService() { return false; }
    virtual void StartSupportTicketService(const RefWString& serviceUrl) { (void)serviceUrl; }
    virtual void ReleaseSupportTicketService() {}

    // ------------------------------------------------------------- AttachMembers
    virtual void SetUpPhysicsMemory() {}
    // The calendar time taken as the game-time reference (GameTime::SetReference).
    virtual void SetGameTimeReference(std::uint32_t calendarTime);
    virtual void StartEntityService() {}
    virtual void StartTextDataService() {}
    virtual void StartObjectMaintenance() {}
    // The client network manager: created (client kind 6), given the application's event
    // handler and handed to the object-maintenance service.
    virtual bool CreateNetworkManager() { return true; }
    // The logon connection, given the account (flag 1) and, when not empty, the serialised
    // session ticket; false: none.
    virtual bool CreateNetworkConnection(const RefWString& account, const BufferSlice& ticketBlob)
    {
        (void)account;
        (void)ticketBlob;
        return false;
    }
    virtual void ReleaseNetworkConnection() {}
    // Logon through the network manager: the network layer's success and failure results,
    // its default category, the attach (account), the alias, the begin of an asynchronous
    // logon with the record and the start of the connection.
    virtual NetworkOutcome GetLogonSuccess() { return NetworkOutcome{}; }
    virtual NetworkOutcome GetLogonFailure() { return NetworkOutcome{0x00CD0B73, 0}; }
    virtual std::uint32_t GetDefaultNetCategory() { return 0; }
    virtual bool AttachNetwork(const RefWString& account)
    {
        (void)account;
        return false;
    }
    virtual void SetAccountAlias(const RefWString& alias) { (void)alias; }
    virtual NetworkOutcome BeginLogon(const shell::LogonParameters& parameters)
    {
        (void)parameters;
        return GetLogonFailure();
    }
    virtual void StartConnection() {}
    // The client network object the logon record carries (a new reference); null without a
    // network manager.
    virtual INetworkObject* GetNetworkObject() { return nullptr; }
    // The 64-bit id of the server the client is on now (the network address value of its
    // connection); 0 without one.
    virtual std::uint64_t GetCurrentServerId() { return 0; }
    // gmClient::Connect: the account handed to the game layer and the chat connection, with
    // the session ticket (a secret: it reaches only the chat service's sealed logon).
    virtual void PrepareGameLogon(const RefWString& account, const RefString& ticket)
    {
        (void)account;
        (void)ticket;
    }
    // The ticket handler's current ticket (a secret); false without a ticket handler.
    virtual bool GetTicketHandlerTicket(RefString& ticket)
    {
        (void)ticket;
        return false;
    }
    // gmClient::Connect: the chat connection's logon to the chat server ("host:port", or the
    // host alone; empty: the one the chat service's settings name), with the session ticket
    // and the check the chat connection asks whether the ticket was renewed since.
    virtual void StartChatConnection(const RefWString& account, const RefString& chatServer, const RefString& ticket,
                                     bool (*ticketRenewed)())
    {
        (void)account;
        (void)chatServer;
        (void)ticket;
        (void)ticketRenewed;
    }
    // The performance reporter of the logon's first connection step (owned here, kept for the
    // run; null: none), and its detach at shutdown.
    virtual PerformanceReporter* CreatePerformanceReporter() { return nullptr; }
    virtual void DetachPerformanceReporter() {}
    // Data-file cache: creates the cache, initialises it with settings and sets its
    // language. The application object then adds its listener to GetCacheListenerArray.
    virtual DataFileCacheResult InitDataFileCache(DataFileSettings& settings, std::uint32_t language)
    {
        (void)settings;
        (void)language;
        return DataFileCacheResult::Absent;
    }
    // Data-file cache: the array in which the cache keeps its listener registrations and
    // tells them its notices; null without a cache. It lives as long as the cache.
    virtual CacheListenerArray* GetCacheListenerArray() { return nullptr; }
    // The text-data root object (key 11, map 18, type 70); false ends start-up. The stand-in
    // without data files answers true.
    virtual bool LoadTextDataRoot() { return true; }
    // After a finished data download, in this order: the text-data reader lets go of what it
    // read, the database drops its idle objects so the next use reads the new data, the
    // text-data reader reads its state again, and the sound manager refreshes its data.
    // Without data files there is nothing to let go. The game's sound manager keeps nothing
    // of the data past the objects its voices use (its buffers go with their last voice), so
    // it has nothing to refresh once the database let go.
    virtual void FlushTextDataCaches() {}
    virtual void FlushDatabase() {}
    virtual void RereadTextData() {}
    virtual void RefreshSound() {}
    virtual void StartPhysicsService() {}
    // Replaces the object-maintenance service by the process-wide one and registers the
    // client's handlers with it.
    virtual void RegisterWithObjectMaintenance() {}
    // MorvaneVoice::Init and the voice set-up of a successful one.
    virtual bool InitVoice(bool threaded, std::int32_t networkDelay)
    {
        (void)threaded;
        (void)networkDelay;
        return false;
    }
    virtual void SubscribeSessionNotices() {}
    // The ticket handler: reset, ticket data, authentication server, lifetime.
    virtual void ConfigureTicketHandler(const RefString& ticket, const RefWString& authServer, std::int32_t lifetime)
    {
        (void)ticket;
        (void)authServer;
        (void)lifetime;
    }
    virtual void SetUpTabooTable() {}
    virtual void ApplyRemoteMouse() {}
    // gmClient: the UI's game ids, the client-notice subscription, the support-ticket
    // service's start, the game subscriptions, the readiness of the game session, the game
    // console variables, the LCD and lighting devices, the game singleton.
    virtual void SetUiGameIds() {}
    virtual void SubscribeClientNotices() {}
    virtual void SubscribeGameNotices() {}
    virtual bool IsGameSessionReady() { return false; }
    virtual void ReleaseGameSession() {}
    virtual void RegisterGameConsoleVariables() {}
    virtual void StartPeripherals(const RefWString& appName) { (void)appName; }
    // HOOK interpreter: creates the plug-in API object and the plug-in manager with its folder.
    virtual void StartPluginManager(const RefString& folder) { (void)folder; }

    // ------------------------------------------------------------- notices
    // The client text message: text for the server (the renewed session ticket).
    virtual void SendClientText(const RefWString& text) { (void)text; }
    // The render front end's recommended graphics quality level for these facts, its three
    // display settings and the flag; then the system-profile report with that level.
    // No program service overrides these: nothing this client knows names which three display
    // settings count or how they map to a level (the detected level reaches the game through
    // client notice 195 instead), nor which server message carries the report or its layout;
    // none of the client's sent event messages is the report. Guessing a message would put
    // bytes on the wire the server does not expect.
    virtual std::uint32_t ComputeRecommendedQuality(const SystemProfileFacts& facts, bool flag)
    {
        (void)facts;
        (void)flag;
        return 0;
    }
    virtual void SendSystemProfile(std::uint32_t level) { (void)level; }
    // gmClient: the game layer's profile step (nothing without its object), and its data
    // reload after a finished data exchange (only while its reload flag is set).
    virtual void RunGameProfileStep() {}
    virtual bool IsGameReloadPending() { return false; }
    virtual void RunGameReload() {}

    // ------------------------------------------------------------- InitDisplay
    // Chooses the window back end (headless: the null one) before the device starts.
    virtual void PrepareWindowSystem(bool headless);
    // The render device the display device starts (the null one headless).
    virtual void PrepareRenderDevice(bool headless);
    virtual void CreateSoundManager() {}
    virtual bool InitWorldManager() { return true; }
    virtual void InitUserInterface() {}
    virtual bool CreateUserInterfaceService() { return true; }
    virtual void CreateWebViewsAndPeripherals() {}

    // ------------------------------------------------------------- frame
    // True while a network manager exists; Pump runs its work within the budget.
    virtual void PumpNetwork(std::uint32_t budgetMs) { (void)budgetMs; }
    // Data-file cache: completes the reads whose data has arrived.
    virtual void DataFileCacheFrameStep() {}
    virtual void UpdateUserInterface() {}
    virtual void UpdateWorld() {}
    // The sound manager's frame (listener, voices, the once-a-second re-evaluation).
    virtual void SoundFrameStep(double now) { (void)now; }
    // Player music: the local song and the entity note queue, once per frame.
    virtual void MusicFrameStep() {}
    virtual void MusicShutdown() {}
    virtual void GameSessionFrameStep() {}
    virtual void VoiceFrameStep() {}
    virtual void TicketHandlerFrameStep() {}
    virtual void SupportTicketFrameStep() {}
    // The render engine's frame (nothing without a device).
    virtual void RenderFrame();

    // ------------------------------------------------------------- shutdown
    virtual void GameTeardown(int step) { (void)step; }
    // HOOK interpreter: the plug-in runtime's teardown.
    virtual void PluginManagerTeardown() {}
    virtual void PeripheralsTeardown() {}
    virtual void GameUiTeardown() {}
    virtual void UnregisterPreferenceItems() {}
    virtual void UnsubscribeGameNotices() {}
    virtual void DetachReplayBuffer() {}
    virtual void UnsubscribeSessionNotices() {}
    virtual void DeleteVoice() {}
    virtual void CloseChatConnection() {}
    virtual void ReleaseClientCells() {}
    virtual void ReleaseTextDataAndTaboo() {}
    virtual void ReleaseUserInterface() {}
    virtual void ShutdownWorldManager() {}
    virtual void ShutdownSoundManager() {}
    virtual void StopPhysicsService() {}
    virtual void StopObjectMaintenance() {}
    virtual void DisconnectNetwork() {}
    // Closes and deletes the network manager and drops the logon connection.
    virtual void CloseNetworkManager() {}
    virtual void ShutdownWorldPropertySource() {}
    virtual void ReleaseAccountPropertyProvider() {}
    virtual void StopTextDataService() {}
    virtual void StopEntityService() {}
    virtual void ReleaseGlobalEventHandler() {}
    // Data-file cache: releases the interface, shuts the cache down and releases it.
    virtual void ShutdownDataFileCache() {}
    virtual void ShutdownPhysicsMemory() {}

    // Whether messages met before the window exists may appear as boxes on the desktop when
    // a display is in use (the program turns it on; a test's box would wait for a click).
    void SetMessagesOnDesktop(bool on) { m_messagesOnDesktop = on; }
    bool MessagesOnDesktop() const { return m_messagesOnDesktop; }

private:
    bool m_messagesOnDesktop = false;
};

// The services new application objects start with (never null): the built-in ones until
// the program installs its own (null restores the built-in ones). Not owned.
// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY); it may still fail
// to open.
bool IsDisplayNamed();
// Whether the window back end was chosen and it is the null one (a headless run, or a display
// that would not open): the client then makes no window and takes no text input.
bool ClientRunsWithoutWindows();

ClientServices& GetDefaultClientServices();
void InstallDefaultClientServices(ClientServices* services);
