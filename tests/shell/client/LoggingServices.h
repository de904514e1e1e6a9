// A ClientServices fake that logs every call by name into one call log, so tests can check
// the order of start-up, frames and shutdown. Objects the shell only holds (game session,
// voice, ticket handler, object maintenance, network connection) exist unless a test says
// otherwise; the display runs on the null window system and the headless render device.
#pragma once

#include <string>
#include <vector>

#include "shell/client/ClientListeners.h"
#include "shell/client/ClientServices.h"
#include "shell/client/HeadlessRenderDevice.h"
#include "shell/device/DeviceNeighbours.h"

namespace clienttest {

// Overrides append an entry to the log and answer from a public field or a constant; none does the
// real work. A test sets the answer fields before the call they should steer, and reads the fields
// that keep arguments afterwards. GetCurrentServerId, GetCacheListenerArray and
// IsGameReloadPending leave no entry, so a test cannot see from the log whether they were called.
class LoggingServices : public ClientServices {
public:
    explicit LoggingServices(std::vector<std::string>& log) : m_log(log) {}

// The entry is the method's name turned into a string, so renaming a method in the interface also
// changes the text that tests compare with.
#define QORIN_LOGGED_VOID(name)                                                                                        \
    void name() override { m_log.push_back(#name); }
// The second argument is pasted into the body as an expression and read at each call. A field can
// therefore be changed between two calls, while a literal true makes the method succeed every
// time. The fields may be declared further down, because member function bodies see the whole
// class.
#define QORIN_LOGGED_BOOL(name, member)                                                                                \
    bool name() override                                                                                               \
    {                                                                                                                  \
        m_log.push_back(#name);                                                                                        \
        return member;                                                                                                 \
    }
    // The order of these lines means nothing to the log, which follows the order of the calls.
    QORIN_LOGGED_VOID(CreateGlobalEventHandler)
    QORIN_LOGGED_BOOL(CreateWorldPropertySource, true)
    QORIN_LOGGED_BOOL(CreateAccountPropertyProvider, true)
    QORIN_LOGGED_BOOL(CreateVoice, voice)
    QORIN_LOGGED_BOOL(CreateTicketHandler, true)
    QORIN_LOGGED_BOOL(CreateObjectMaintenance, true)
    QORIN_LOGGED_BOOL(CreateGameSession, gameSession)
    QORIN_LOGGED_VOID(RegisterGameComponentFactory)
    QORIN_LOGGED_VOID(RunGameStartup)
    QORIN_LOGGED_BOOL(CreateSupportTicketService, true)
    QORIN_LOGGED_VOID(ReleaseSupportTicketService)
    QORIN_LOGGED_VOID(SetUpPhysicsMemory)
    QORIN_LOGGED_VOID(StartEntityService)
    QORIN_LOGGED_VOID(StartTextDataService)
    QORIN_LOGGED_VOID(StartObjectMaintenance)
    QORIN_LOGGED_BOOL(CreateNetworkManager, true)
    QORIN_LOGGED_BOOL(LoadTextDataRoot, textDataRoot)
    QORIN_LOGGED_VOID(FlushTextDataCaches)
    QORIN_LOGGED_VOID(FlushDatabase)
    QORIN_LOGGED_VOID(RereadTextData)
    QORIN_LOGGED_VOID(RefreshSound)
    std::uint64_t GetCurrentServerId() override { return currentServer; }
    QORIN_LOGGED_VOID(StartPhysicsService)
    QORIN_LOGGED_VOID(RegisterWithObjectMaintenance)
    QORIN_LOGGED_VOID(SubscribeSessionNotices)
    QORIN_LOGGED_VOID(SetUpTabooTable)
    QORIN_LOGGED_VOID(ApplyRemoteMouse)
    QORIN_LOGGED_VOID(SetUiGameIds)
    QORIN_LOGGED_VOID(SubscribeClientNotices)
    QORIN_LOGGED_VOID(SubscribeGameNotices)
    QORIN_LOGGED_BOOL(IsGameSessionReady, gameSessionReady)
    QORIN_LOGGED_VOID(ReleaseGameSession)
    QORIN_LOGGED_VOID(RegisterGameConsoleVariables)
    QORIN_LOGGED_VOID(CreateSoundManager)
    QORIN_LOGGED_BOOL(InitWorldManager, true)
    QORIN_LOGGED_VOID(InitUserInterface)
    QORIN_LOGGED_BOOL(CreateUserInterfaceService, true)
    QORIN_LOGGED_VOID(CreateWebViewsAndPeripherals)
    QORIN_LOGGED_VOID(DataFileCacheFrameStep)
    QORIN_LOGGED_VOID(UpdateUserInterface)
    QORIN_LOGGED_VOID(UpdateWorld)
    QORIN_LOGGED_VOID(GameSessionFrameStep)
    QORIN_LOGGED_VOID(VoiceFrameStep)
    QORIN_LOGGED_VOID(TicketHandlerFrameStep)
    QORIN_LOGGED_VOID(SupportTicketFrameStep)
    QORIN_LOGGED_VOID(RenderFrame)
    QORIN_LOGGED_VOID(PluginManagerTeardown)
    QORIN_LOGGED_VOID(PeripheralsTeardown)
    QORIN_LOGGED_VOID(GameUiTeardown)
    QORIN_LOGGED_VOID(UnregisterPreferenceItems)
    QORIN_LOGGED_VOID(UnsubscribeGameNotices)
    QORIN_LOGGED_VOID(DetachReplayBuffer)
    QORIN_LOGGED_VOID(UnsubscribeSessionNotices)
    QORIN_LOGGED_VOID(DeleteVoice)
    QORIN_LOGGED_VOID(CloseChatConnection)
    QORIN_LOGGED_VOID(ReleaseClientCells)
    QORIN_LOGGED_VOID(ReleaseTextDataAndTaboo)
    QORIN_LOGGED_VOID(ReleaseUserInterface)
    QORIN_LOGGED_VOID(ShutdownWorldManager)
    QORIN_LOGGED_VOID(ShutdownSoundManager)
    QORIN_LOGGED_VOID(StopPhysicsService)
    QORIN_LOGGED_VOID(StopObjectMaintenance)
    QORIN_LOGGED_VOID(DisconnectNetwork)
    QORIN_LOGGED_VOID(CloseNetworkManager)
    QORIN_LOGGED_VOID(ReleaseNetworkConnection)
    QORIN_LOGGED_VOID(ShutdownWorldPropertySource)
    QORIN_LOGGED_VOID(ReleaseAccountPropertyProvider)
    QORIN_LOGGED_VOID(StopTextDataService)
    QORIN_LOGGED_VOID(StopEntityService)
    QORIN_LOGGED_VOID(ReleaseGlobalEventHandler)
    QORIN_LOGGED_VOID(ShutdownDataFileCache)
    QORIN_LOGGED_VOID(ShutdownPhysicsMemory)
#undef QORIN_LOGGED_VOID
#undef QORIN_LOGGED_BOOL
#define QORIN_LOGGED_VOID_LATE(name)                                                                                   \
    void name() override { m_log.push_back(#name); }

    void SetGameTimeReference(std::uint32_t) override { m_log.push_back("SetGameTimeReference"); }
    // The result comes from the cache field, which GetCacheListenerArray tests too: any value but
    // Ready is returned here and also makes the listener array null.
    DataFileCacheResult InitDataFileCache(DataFileSettings&, std::uint32_t language) override
    {
        m_log.push_back("InitDataFileCache");
        cacheLanguage = language;
        return cache;
    }
    // Succeeds whatever the voice field says; that field decides only what CreateVoice returns.
    bool InitVoice(bool, std::int32_t) override
    {
        m_log.push_back("InitVoice");
        return true;
    }
    void ConfigureTicketHandler(const RefString&, const RefWString&, std::int32_t) override
    {
        m_log.push_back("ConfigureTicketHandler");
    }
    void StartSupportTicketService(const RefWString&) override { m_log.push_back("StartSupportTicketService"); }
    void StartPeripherals(const RefWString&) override { m_log.push_back("StartPeripherals"); }
    void StartPluginManager(const RefString& folder) override
    {
        m_log.push_back("StartPluginManager");
        // Kept as a std::string of its own, so a test can read it after the caller's folder string
        // is gone.
        pluginFolder = folder.CStr();
    }
    void PrepareWindowSystem(bool) override { m_log.push_back("PrepareWindowSystem"); }
    // Does more than log: it puts the headless device's factory into the neighbours that
    // GetDeviceNeighbours returns, so it must run before a device is created through them. The
    // pointer stays set after this object is destroyed.
    void PrepareRenderDevice(bool) override
    {
        m_log.push_back("PrepareRenderDevice");
        GetDeviceNeighbours().createRenderDevice = &HeadlessRenderDevice::Create;
    }
    void PumpNetwork(std::uint32_t) override { m_log.push_back("PumpNetwork"); }
    // The step is part of the entry, so step 2 is logged as GameTeardown2 and a test can check
    // where each step falls among the other calls.
    void GameTeardown(int step) override { m_log.push_back("GameTeardown" + std::to_string(step)); }
    bool CreateNetworkConnection(const RefWString&, const BufferSlice& ticket) override
    {
        m_log.push_back("CreateNetworkConnection");
        // Only the ticket of the latest call is kept, and the call succeeds whatever it holds.
        ticketBlob = ticket;
        return true;
    }

    // The cache's listener array exists while the cache does; looking it up is not logged.
    CacheListenerArray* GetCacheListenerArray() override
    {
        return cache == DataFileCacheResult::Ready ? &cacheListeners : nullptr;
    }
    void SendClientText(const RefWString& text) override
    {
        m_log.push_back("SendClientText");
        // A later text replaces an earlier one, though each call leaves its own entry in the log.
        clientText = text;
    }
    std::uint32_t ComputeRecommendedQuality(const SystemProfileFacts& facts, bool flag) override
    {
        // The flag is written into the entry, so calls with true and false can be told apart; a
        // search for the bare method name finds neither.
        m_log.push_back(flag ? "ComputeRecommendedQuality(true)" : "ComputeRecommendedQuality(false)");
        profileFacts = facts;
        return recommendedQuality;
    }
    void SendSystemProfile(std::uint32_t level) override
    {
        // The level is joined to the name without a space. If the default recommendedQuality of 3
        // is passed on unchanged, the entry reads SendSystemProfile3.
        m_log.push_back("SendSystemProfile" + std::to_string(level));
    }
    QORIN_LOGGED_VOID_LATE(RunGameProfileStep)
    bool IsGameReloadPending() override { return gameReloadPending; }
    // Running the reload does not clear gameReloadPending: once a test sets it,
    // IsGameReloadPending keeps returning true until the test resets it.
    QORIN_LOGGED_VOID_LATE(RunGameReload)

#undef QORIN_LOGGED_VOID_LATE

    std::uint64_t currentServer = 0;
    // The answers default to success, so a test changes only the one whose failure it wants to
    // see.
    bool voice = true;
    bool gameSession = true;
    // Independent of gameSession: a session that could not be created still reports ready unless
    // this is set to false as well.
    bool gameSessionReady = true;
    bool textDataRoot = true;
    DataFileCacheResult cache = DataFileCacheResult::Ready;
    // Stays 0 until InitDataFileCache is called.
    std::uint32_t cacheLanguage = 0;
    std::string pluginFolder;
    BufferSlice ticketBlob;
    CacheListenerArray cacheListeners;
    RefWString clientText;
    SystemProfileFacts profileFacts;
    std::uint32_t recommendedQuality = 3;
    bool gameReloadPending = false;

private:
    // A reference, not a copy: the vector must outlive this object, and its entries, including
    // those logged during shutdown, can still be read once the object is gone.
    std::vector<std::string>& m_log;
};

} // namespace clienttest
