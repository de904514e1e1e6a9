// ProgramClientServices: the client services the program runs with — the network (from
// NetworkClientServices), the global event handler, the client data-file cache and the physics
// services.
//
// Physics: the kit starts first in the member set-up (its memory routing and message handler)
// and stops last; the physics system and the simulation clock are registered as services after
// the display and released before the world property source goes; each world frame advances
// the physics system (its 1/60 s steps) and then the clock.
//
// The global event handler (and with it the global notice source) lives from the start of
// InitServices to the release near the end of shutdown; dropping the services releases it too.
// It is made through the ServiceRegistry from its class factory (the engine class when none
// is registered). The account property provider is registered as a service from InitServices
// to shutdown.
//
// Start-up creates the cache through the ServiceRegistry from its class id (the game's
// GameDataCache, registered by the start-up list, else the engine's cache registered by
// RegisterDataFileCacheClassFactory) and initialises it: the game's cache through its own
// initialisation, which installs the game's data-type registry first. The data files are
// searched in the working folder, then in the folder that PROJECT_DAT names (a
// "gamedata.ini" in either may redirect them). When they cannot be opened the log names the
// folders that were searched. The cache's notices reach every registration of its listener
// array; each frame completes the reads that have arrived; shutdown stops the worker, saves
// and closes every archive and releases the cache. The text-data root (the language grammar
// record) is loaded from the open data files and released before the cache goes.
//
// The input manager: installed with the window system, started and stopped by the display
// device, and updated each frame before the user interface.
//
// Main thread only; the cache's worker thread lives inside the cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object/Interface.h"
#include "game/client/program/world/ProgramModelMetrics.h"
#include "game/client/net/NetworkClientServices.h"
#include "game/client/state/data/GameDataCache.h"

class ChatClient;
class GameChatBridge;
class ProgramUserInterface;
class SoundServices;
namespace voice {
class GameVoiceEnvironment;
class MorvaneVoice;
class QueuedVoiceChannel;
}
class CLCache;
class GlobalEventHandler;
class ObjectMaintServices;
class ObjectStreamingServices;
class WorldDataCache;
class WorldManagerServices;
class CameraTargetResolver;
class CameraPlayer;
class PlayerMovementServices;
class BlockLoadingListener;
class WorldRenderHost;
class WorldScreenshot;

// Registers the class factory of the data-file cache under CLSID_CLCache; nothing when one is
// registered already.
void RegisterDataFileCacheClassFactory();

class ProgramBagPanels;
class EntityPointCache;
class ProgramClientNeighbours;
class ProgramDataCacheServices;
class ProgramPerformanceReporting;
class DataUpdateServiceTarget;
class MessageDispatcher;

class ProgramClientServices : public NetworkClientServices {
public:
    ProgramClientServices();
    ~ProgramClientServices() override;

    ClientNeighbours* GetClientNeighbours() override;
    PerformanceReporter* CreatePerformanceReporter() override;
    void DetachPerformanceReporter() override;
    void CreateGlobalEventHandler() override;
    void ReleaseGlobalEventHandler() override;
    bool CreateAccountPropertyProvider() override;
    void ReleaseAccountPropertyProvider() override;
    // The handler made by CreateGlobalEventHandler (null before and after).
    GlobalEventHandler* GetGlobalEventHandler() const { return m_globalEventHandler; }

    // The game's initialisation: the managed game component becomes the class of every game
    // component made from then on.
    void RegisterGameComponentFactory() override;
    // After the engine's initialisation succeeded: the companion manager comes into being.
    void RunGameStartup() override;
    // Step 1 (the first of shutdown) releases the companion manager.
    void GameTeardown(int step) override;
    // The game's start: the companion manager hears the companion settings, name and script
    // notices.
    void SubscribeGameNotices() override;

    // The application's title: token 0x3D83EB5 of string table 0x10000065.
    static constexpr std::uint32_t kAppTitleTable = 0x10000065, kAppTitleToken = 0x3D83EB5;
    bool ResolveAppTitle(RefWString& title) override;
    // A language value's locale name: its display text in the languages' enumeration (74),
    // rendered in the ANSI code page.
    bool GetLanguageDisplayText(std::uint32_t language, RefString& text) override;

    DataFileCacheResult InitDataFileCache(DataFileSettings& settings, std::uint32_t language) override;
    CacheListenerArray* GetCacheListenerArray() override;
    void DataFileCacheFrameStep() override;
    void ShutdownDataFileCache() override;
    bool LoadTextDataRoot() override;
    void FlushTextDataCaches() override;
    void FlushDatabase() override;
    void RereadTextData() override;
    // The taboo-word table is made from the data at start-up and deleted with the text data.
    void SetUpTabooTable() override;
    void ReleaseTextDataAndTaboo() override;
    // Shutdown: the client's landblock manager lets go of every block it holds (release code 3).
    void ReleaseClientCells() override;
    // The game's attach registers the options window's preference items again: the display's
    // start-up registered those whose console variables existed then, and the voice layer, which
    // starts after the display, has put its own in since. A name already registered keeps its
    // item, whose range and choices are applied again.
    void RegisterGameConsoleVariables() override;
    // Shutdown, before the game's notices go: the options window's preference items are removed.
    void UnregisterPreferenceItems() override;
    // The command line's remote-mouse flag, handed to the input manager.
    void ApplyRemoteMouse() override;
    // The UI framework's pair of game ids (a skin's scale-origin properties).
    static constexpr std::uint32_t kUiGameIdX = 0x10001840, kUiGameIdY = 0x10001841;
    void SetUiGameIds() override;

    // The world property source (attached, with its message recipient) and the session
    // ticket refresh.
    bool CreateWorldPropertySource() override;
    void ShutdownWorldPropertySource() override;
    bool CreateTicketHandler() override;
    void ConfigureTicketHandler(const RefString& ticket, const RefWString& authServer, std::int32_t lifetime) override;
    void TicketHandlerFrameStep() override;
    // The game UI's entity listener registries start and stop with the entity service.
    void StartEntityService() override;
    void StopEntityService() override;
    // The logger manager service's start and stop.
    void StartTextDataService() override;
    void StopTextDataService() override;
    // Object maintenance: made at start-up, installed as the message sink before the network,
    // run each world frame and removed with the physics service.
    bool CreateObjectMaintenance() override;
    void StartObjectMaintenance() override;
    // The data-file cache's network-service target joins the message sink.
    void RegisterWithObjectMaintenance() override;
    // Connection events 1 and 0x1009 retire the cache's marked objects.
    void OnNetworkNotice(const ClientConnectionEvent& event) override;
    void StopObjectMaintenance() override;
    ObjectMaintServices* GetObjectMaintenance() const { return m_objectMaint.get(); }
    // The static object streaming of the running world manager (null outside it).
    ObjectStreamingServices* GetObjectStreaming() const { return m_objectStreaming.get(); }

    bool CreateSupportTicketService() override;
    void StartSupportTicketService(const RefWString& serviceUrl) override;
    void ReleaseSupportTicketService() override;
    // The game session is the game's chat bridge: made first at game initialisation (so the
    // voice object starts with its transmitter), started when the members attach (which is
    // its readiness; published for the script natives then), its logon started by the game
    // logon with the game connection's security, stepped each frame, and stopped (and
    // unpublished) when the client disconnects or shuts down.
    bool CreateGameSession() override;
    bool IsGameSessionReady() override;
    void ReleaseGameSession() override;
    void PrepareGameLogon(const RefWString& account, const RefString& ticket) override;
    bool GetTicketHandlerTicket(RefString& ticket) override;
    void SendClientText(const RefWString& text) override;
    void StartChatConnection(const RefWString& account, const RefString& chatServer, const RefString& ticket,
                             bool (*ticketRenewed)()) override;
    NetworkOutcome BeginLogon(const shell::LogonParameters& parameters) override;
    void GameSessionFrameStep() override;
    void CloseChatConnection() override;
    ChatClient* GetGameChatClient() const;

    // The voice object over OpenAL: made with the services, started after the members
    // attach (receive-only without a microphone), stepped each frame, ended at shutdown.
    bool CreateVoice() override;
    bool InitVoice(bool threaded, std::int32_t networkDelay) override;
    void VoiceFrameStep() override;
    void DeleteVoice() override;
    voice::MorvaneVoice* GetVoice() const { return m_voice.get(); }

    void SetUpPhysicsMemory() override;
    void StartPhysicsService() override;
    void UpdateWorld() override;
    // The process's sound manager and its OpenAL device: made right after the display device,
    // stepped beside the world update, closed after the world manager at shutdown.
    void CreateSoundManager() override;
    // The keyboard LCD and the LED lighting: started with the game's members, stopped before
    // the game UI goes.
    void StartPeripherals(const RefWString& appName) override;
    void PeripheralsTeardown() override;
    // The game UI flow goes with the game's members, before the element manager.
    void GameUiTeardown() override;
    void SoundFrameStep(double now) override;
    void MusicFrameStep() override;
    void MusicShutdown() override;
    void ShutdownSoundManager() override;
    SoundServices* GetSoundServices() const { return m_sound.get(); }
    // The world manager: created and initialised after the display (with the program's
    // services and data cache), stepped each world frame, destroyed before the display goes.
    bool InitWorldManager() override;
    void ShutdownWorldManager() override;
    // The particle frame step (materials of drawn systems, finished handles), then the render frame.
    void RenderFrame() override;
    void StopPhysicsService() override;
    void ShutdownPhysicsMemory() override;

    // The user interface: the element manager is made with the display, initialised with its
    // root (after the world manager), updated each frame after the timed callbacks (the
    // network's logon step first) and destroyed with its tree at shutdown.
    // The window system, then the process's input manager in the display device's input
    // slot and as gmClient's key-map input, before the display device starts.
    void PrepareWindowSystem(bool headless) override;

    void InitUserInterface() override;
    bool CreateUserInterfaceService() override;
    void UpdateUserInterface() override;
    void ReleaseUserInterface() override;
    void CreateWebViewsAndPeripherals() override;

    // The open cache (null before a successful start-up and after shutdown).
    CLCache* GetDataFileCache() const { return m_cache; }
    // Where the search looks before the working folder (tests); empty by default.
    void SetDataSearchPath(const std::string& path) { m_searchPath = path; }

private:
    class CacheEvents;
    class LanguageCode;

    // Before everything that makes or measures entities, and gone after it.
    ProgramModelMetrics m_modelMetrics;
    std::unique_ptr<ProgramClientNeighbours> m_neighbours;
    // The display device's question for the data's current language (its fake full screen).
    std::unique_ptr<LanguageCode> m_languageCode;
    std::unique_ptr<ProgramPerformanceReporting> m_performance;
    CLCache* m_cache = nullptr;
    std::unique_ptr<ProgramDataCacheServices> m_cacheServices;
    DataUpdateServiceTarget* m_cacheTarget = nullptr;
    MessageDispatcher* m_cacheTargetSink = nullptr;
    void WithdrawCacheTarget();
    CacheListenerArray m_listeners;
    std::unique_ptr<CacheEvents> m_events;
    std::string m_searchPath;
    GlobalEventHandler* m_globalEventHandler = nullptr;
    bool m_textDataLoaded = false;
    // Frames in which the element manager ran its update (reported when it is released).
    std::uint32_t m_userInterfaceFrames = 0;
    // Input routing, preferences, screens and placements around the element manager.
    std::unique_ptr<ProgramUserInterface> m_userInterface;
    std::unique_ptr<SoundServices> m_sound;
    std::unique_ptr<ObjectMaintServices> m_objectMaint;
    std::unique_ptr<WorldManagerServices> m_worldServices;
    // Bag 1 of the program's inventory manager; goes before the manager.
    std::unique_ptr<ProgramBagPanels> m_bagPanels;
    std::unique_ptr<EntityPointCache> m_pointCache;
    std::unique_ptr<CameraTargetResolver> m_cameraTargets;
    std::unique_ptr<CameraPlayer> m_cameraPlayer;
    std::unique_ptr<PlayerMovementServices> m_playerMovement;
    std::unique_ptr<WorldDataCache> m_worldDataCache;
    std::unique_ptr<BlockLoadingListener> m_loadingLog;
    std::uint32_t m_worldUpdates = 0;
    std::unique_ptr<WorldRenderHost> m_worldRenderHost;
    std::unique_ptr<WorldScreenshot> m_screenshot;
    std::unique_ptr<ObjectStreamingServices> m_objectStreaming;
    class ChatStatus;
    std::unique_ptr<ChatStatus> m_chatStatus;
    std::unique_ptr<GameChatBridge> m_chatClient;
    std::unique_ptr<voice::GameVoiceEnvironment> m_voiceEnvironment;
    // The voice thread's way to the chat connection; declared first so it outlives the voice
    // object and its thread.
    std::unique_ptr<voice::QueuedVoiceChannel> m_voiceChannel;
    std::unique_ptr<voice::MorvaneVoice> m_voice;
    // InitVoice's request.
    struct VoiceStart {
        bool pending = false;
        bool threaded = true;
        std::int32_t networkDelay = 0;
    };
    VoiceStart m_voiceStart;
    bool StartVoice();
};
