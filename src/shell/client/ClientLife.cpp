// The application object's start-up, frame and shutdown sequences (engine part).
#include "shell/client/Client.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "core/container/BitSet.h"
#include "core/log/EnumNameLookup.h"
#include "core/log/LogSystem.h"
#include "core/log/WLogSystem.h"
#include "core/memory/Allocator.h"
#include "core/version/VersionInfo.h"
#include "platform/kernel/Clock.h"
#include "shell/client/ClientClock.h"
#include "shell/client/ClientServices.h"
#include "shell/client/ClientLocale.h"
#include "core/perf/ProfileTimer.h"
#include "core/settings/Registry.h"
#include "shell/client/TriggerScheduler.h"
#include "core/console/Console.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"
#include "shell/prefs/Preferences.h"
#include "shell/report/ClientLogon.h"
#include "shell/steam/SteamIntegration.h"
#include "shell/web/HttpTransferManager.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/access/ScriptKeyHandling.h"
#include "engine/shared/script/node/ChildScriptTarget.h"
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/DBScriptBlob.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/component/NodeCallbackHandle.h"
#include "engine/shared/script/component/ScriptRequestDelivery.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "net/message/MessageFactory.h"

namespace clientlife_detail {

constexpr std::uint32_t kEnumIdLanguages = 74;
// The budget of one network pump in UseTime, and also the pause between two pumps in
// WaitForNetworkIdle.
constexpr std::uint32_t kNetworkPumpBudgetMs = 50;
// Frames nobody can see, once nothing has happened for a while: enough to keep the timers,
// scripts and connection of an idle client running, and news from the server waits at most
// half a second before the frames come at the inactive rate again.
constexpr std::uint32_t kIdleFramesPerSecond = 2;
// How long WaitForNetworkIdle keeps pumping for a connection step that is still running before it
// closes the network manager regardless.
constexpr std::uint32_t kNetworkDrainMs = 5000;

// Every allocation that consults the new-handler ends in the crash reporter's out-of-memory
// report; the allocator reports its own exhaustion the same way.
void ClientNewHandler()
{
    ReportOutOfMemory(0);
}

bool CrashClientCommand(const ConsoleArgumentList&)
{
    return true;
}

const char* const kCrashCommandDescription =
    "Forces a client crash.\n\nValid Crash types are:-\n  accessviolation\n  wsl_accessviolation\n  outofmemory\n"
    "  dividebyzero\n  createdump\nIf no crash type is specified the default is createdump.\nNote that a "
    "divide-by-zero may not bring the client down,\ndepending on how it is configured to handle floating-point "
    "exceptions.\nCreatedump will only cause the client to generate a dump and will not bring the client down.\nIt "
    "will cause a hitch though while generating the dump. ";

// Monotonic, so a change of the wall clock does not disturb a wait. The value wraps to 0 after
// about 49.7 days; callers must therefore compare differences in unsigned arithmetic and not the
// readings themselves.
std::uint32_t NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// The text is used as the format itself, so a percent sign in it would be read as a conversion.
// The calls here pass plain texts and leave the argument null, which a format without conversions
// ignores.
void Info(const char* format, const char* argument = nullptr)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, format, argument);
}

} // namespace clientlife_detail

using namespace clientlife_detail;

namespace clientlife_detail {

// Of the type that the language lets a signal handler write. Once set it stays set until
// ResetClientQuitForTesting, so UseTime asks the window layer to quit again on each later call.
volatile std::sig_atomic_t g_quitRequested = 0;

} // namespace clientlife_detail

void RequestClientQuit()
{
    g_quitRequested = 1;
}

bool ClientQuitRequested()
{
    return g_quitRequested != 0;
}

void ResetClientQuitForTesting()
{
    g_quitRequested = 0;
}

int RunFrame()
{
    Client* client = Client::Get();
    return client != nullptr ? client->UseTime() : 1;
}

// ---------------------------------------------------------------- small operations

std::uint32_t Client::GetLanguage() const
{
    // An empty name gives the default without a word in the log. A name that was given but cannot
    // be resolved, be it unknown or because no lookup exists yet, gives the same default with a
    // warning.
    if (m_languageName.IsEmpty())
        return static_cast<std::uint32_t>(m_defaultLanguage);
    std::uint32_t value = 0;
    const EnumNameLookup* lookup = GetEnumNameLookup();
    if (lookup != nullptr && lookup->ValueFromName(kEnumIdLanguages, m_languageName, value))
        return value;
    // A language the game data does not know falls back to the default, which the log says.
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Unable to load language %s from dat files.\n",
                     m_languageName.CStr());
    return static_cast<std::uint32_t>(m_defaultLanguage);
}

void Client::GetLocaleName(RefString& out) const
{
    // Assigned before the lookup, so language 0 and a failed lookup both leave "en-US". The lookup
    // writes to a local text, which keeps a failed call from disturbing the result.
    out = "en-US";
    const std::uint32_t language = GetLanguage();
    RefString text;
    if (language != 0 && m_services->GetLanguageDisplayText(language, text))
        out = text;
}

// ---------------------------------------------------------------- start-up

bool Client::Initialize()
{
    RefWString buildVersion;
    VersionInfo version(platform::GetModuleHandle(nullptr));
    version.GetStringW(u"MorvaneBuildVersion", buildVersion);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Initializing client - build version is [%ls] \n",
                     buildVersion.CStr());
    // The start-up list filled these; a script naming a type outside them cannot load.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script types: %u node types, %u target types\n",
                     GetScriptNodeTypeRegistry().Count(), GetScriptTargetTypeRegistry().Count());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script nodes: %u node types built (collection, random, sequence, label, goto, set-result, timer, test crash, execute, game callback, property condition, switch, colour, light, streak info, streak, decal, sound, sound environment, particle, conversation, scriptlet, scriptlet parameter, bloom, overlay, motion blur, depth fog, custom lighting, beam, camera shake, cinematic camera, edit material, entity visual effect, mesh deformer, appearance, texture compositor, compositor colour, compositor layer, mesh effect, math, set property, remove property, add objects, remove objects, distance check, heading check, while, while resident, on stop, raycast, when running, scalar blend, waveform blend, run script, monitor objects, listener, listener event, story hook, animation, fire missile, detect, physics impulse, player physics, move-to, AI physics)\n",
                     CountBuiltScriptNodeTypes());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script look nodes: %u node types built (camera shake, cinematic camera, edit material, entity visual effect, mesh deformer, appearance, texture compositor, compositor colour, compositor layer, mesh effect)\n",
                     CountBuiltScriptLookNodeTypes());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script effect nodes: %u node types built (colour, light, streak info, streak, decal), entity effects %s\n",
                     CountBuiltScriptEffectNodeTypes(), GetScriptEntityEffects() != nullptr ? "installed" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script after-effect nodes: %u node types built (bloom, overlay, motion blur, depth fog, custom lighting), beam node %s\n",
                     CountBuiltScriptAfterEffectNodeTypes(), CountBuiltScriptBeamNodeTypes() == 1 ? "built" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script targets: %u target types built\n",
                     CountBuiltScriptTargetTypes());
    // Script objects arriving by class id in messages and saved state are made only from these.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script state classes: %u allow-listed, message 0x46 %s\n",
                     CountScriptStateClasses(),
                     MessageFactory::Instance().IsRegistered(ScriptSubmitMessage::kTypeId) ? "registered" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script messages: 0x46, 0x5E, 0xAE, 0xBE, 0xF0, 0x62, 0xE5, 0xD4 and 0x57 %s\n",
                     AreScriptMessagesRegistered() ? "registered" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script request classes: %u allow-listed\n",
                     CountScriptRequestClasses());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script request delivery: %s, node callback handle %s\n",
                     IsScriptRequestDeliveryInstalled() ? "installed" : "missing",
                     IsNodeCallbackHandleClassRegistered() ? "allow-listed" : "missing");
    // Object types reach their scripts through the stored tables; the entity layer asks them
    // whether a graph handles a script key.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script tables: data type %u %s, script-key query %s, record caching %s\n",
                     DBScriptTable::kDataType,
                     GetTypeCacheOf(DBScriptTable::kDataType) != nullptr ? "registered" : "missing",
                     HasScriptGraphKeyQuery() ? "installed" : "missing", IsScriptRecordCachingEnabled() ? "on" : "off");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script channels: data type %u %s\n",
                     DBScriptChannels::kDataType,
                     GetTypeCacheOf(DBScriptChannels::kDataType) != nullptr ? "registered" : "missing");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script blobs: data type %u %s\n", DBScriptBlob::kDataType,
                     GetTypeCacheOf(DBScriptBlob::kDataType) != nullptr ? "registered" : "missing");
    // Component classes of other units join the creation sequence as they install creators.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity components: %u creation steps, %u component types with a creator\n",
                     static_cast<unsigned>(kClientComponentSteps.back().step), CountClientComponentCreators());
    // The handler is process-wide. It is installed ahead of InitServices so that allocations made
    // while the services are created already go through it.
    std::set_new_handler(&ClientNewHandler);
    // Start-up failures met before the window exists still reach a person at the desktop.
    SetCoreMessagesOnDesktop(m_services->MessagesOnDesktop() && !m_headless && IsDisplayNamed());
    // The locale is process-wide and setlocale is not safe while other threads run: it is set
    // here, before any service starts a thread.
    ChooseLocale();
    // Set before the first service is created, not after success: Shutdown and CleanupDisplay skip
    // most of their work without it, and a start-up that fails halfway still has to be undone.
    m_initializeStarted = true;
    return InitServices() && AttachMembers();
}

// Creates the services that AttachMembers later connects and starts, so it has to run first. It
// returns true whenever it returns; the optional services record in their m_has flags whether they
// came into being, and later steps test those flags.
bool Client::InitServices()
{
    Info("Initializing the global event handler...\n");
    m_services->CreateGlobalEventHandler();
    // The client cannot go on without this source or the account provider below. Both failures end
    // the process through std::exit, with status 255 as the parent sees it, so neither
    // InitServices nor Initialize returns to its caller.
    if (!m_services->CreateWorldPropertySource()) {
        std::printf("Cannot create CWorldPropertySource!\n");
        std::fflush(stdout);
        std::exit(-1);
    }
    if (!m_services->CreateAccountPropertyProvider()) {
        Info("Cannot create CAccountPropertyProvider!\n");
        std::exit(-1);
    }
    Info("Creating trigger schedulers...\n");
    TriggerScheduler::Create();
    if (m_voiceEnabled)
        m_hasVoice = m_services->CreateVoice();
    HttpTransferManager::Startup();
    // The handler needs both the ticket and the server address. With only one of them no handler
    // is created, and AttachMembers goes on to look at the ticket's registry key instead.
    if (!m_ticketData.IsEmpty() && !m_authServerAddress.IsEmpty())
        m_hasTicketHandler = m_services->CreateTicketHandler();
    ClientClock* clock = new ClientClock();
    Clock::Install(m_keepDefaultClock != 0 ? nullptr : clock);
    // Gives up this function's own reference. The local pointer must not be used after this, since
    // nothing here keeps the clock alive any longer, least of all when m_keepDefaultClock kept it
    // from being installed.
    clock->Release();
    m_hasObjectMaintenance = m_services->CreateObjectMaintenance();
    return true;
}

// Stops at the first step that fails and leaves the earlier ones standing; nothing is rolled back
// here. Each step that needs its own undoing sets a flag, and Shutdown reads those flags to find
// out how far start-up came.
bool Client::AttachMembers()
{
    m_services->SetUpPhysicsMemory();
    m_services->SetGameTimeReference(static_cast<std::uint32_t>(std::time(nullptr)));
    m_services->StartEntityService();
    m_services->StartTextDataService();
    RegisterNetworkOptions();
    // Set whatever RegisterNetworkOptions returned. UnregisterConsoleVariables relies on it to
    // remove the options and save the preferences.
    m_networkOptionsRegistered = true;
    if (m_hasObjectMaintenance)
        m_services->StartObjectMaintenance();
    if (!InitNetwork())
        return false;
    if (!InitCache())
        return false;

    // Both lists are comma-separated texts from the command line. Each is parsed into a bit set of
    // its own, so file logging and print logging can select different event types.
    BitSet fileTypes;
    WLogSystem::ParseLogType(WeenieFileLogTypes, ",", fileTypes);
    WLogSystem::SetFileLogTypes(fileTypes);
    BitSet printTypes;
    WLogSystem::ParseLogType(WeeniePrintLogTypes, ",", printTypes);
    WLogSystem::SetPrintLogTypes(printTypes);

    if (!m_services->LoadTextDataRoot())
        return false;
    RefWString title;
    GetAppName(title);
    if (!InitDisplay(title))
        return false;
    m_services->StartPhysicsService();
    m_services->RegisterWithObjectMaintenance();
    // Set even if CreateObjectMaintenance reported false earlier, because the registration just
    // made has to be ended by StopObjectMaintenance in Shutdown.
    m_hasObjectMaintenance = true;

    if (m_voiceEnabled && m_hasVoice)
        m_services->InitVoice(m_voiceThreaded, m_voiceNetworkDelay);

    Console::RegisterCommand(&CrashClientCommand, kCrashCommandName, kCrashCommandDescription,
                             "CrashClient <Optional|CrashType>");
    m_crashCommandRegistered = true;
    m_services->SubscribeSessionNotices();
    SubscribeSessionListener();

    // A ticket passed directly goes to the ticket handler. Otherwise, if a registry key was named,
    // the ticket is read from the store, and only the result 0 ends start-up: 1 (taken over) and
    // 255 (unchanged) both carry on. With neither a handler nor a key, start-up continues without
    // a ticket.
    if (!m_ticketData.IsEmpty() && !m_authServerAddress.IsEmpty() && m_hasTicketHandler) {
        m_services->ConfigureTicketHandler(m_ticketData, RefWString::FromAnsi(m_authServerAddress.CStr()),
                                           m_ticketLifetime);
    } else if (!m_ticketRegistryKey.IsEmpty() && RefreshTicket() == 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Inaccessible GLS Ticket");
        // The log line is terse: name the key the launcher was to fill, where a person looks.
        std::fprintf(stderr,
                     "Inaccessible GLS Ticket: no ticket is stored under the key '%s' (its value \"Ticket\" in %s) "
                     "that -glsticket names\n",
                     m_ticketRegistryKey.CStr(), GetUserRegistryPath().c_str());
        std::fflush(stderr);
        return false;
    }
    m_services->SetUpTabooTable();
    if (RemoteMouse)
        m_services->ApplyRemoteMouse();
    Info("Client ready\n");
    return true;
}

bool Client::InitNetwork()
{
    Info("Initializing the network...\n");
    // A manager that could not be created does not fail start-up. The flag stays false, and
    // Disconnect and WaitForNetworkIdle then leave the manager alone.
    m_hasNetworkManager = m_services->CreateNetworkManager();
    return true;
}

bool Client::InitCache()
{
    Info("Initializing the cache...\n");
    // These zeros replace the defaults 2 and 1 of DataFileSettings, so the cache is handed 0 for
    // both words whatever they held before.
    m_dataFileSettings.wordA = 0;
    m_dataFileSettings.wordB = 0;
    const DataFileCacheResult result = m_services->InitDataFileCache(m_dataFileSettings, GetLanguage());
    // Stored before the switch because AddCacheListener looks at m_cacheState and refuses the
    // registration unless it is Ready. Storing it later would leave the client without cache
    // notices.
    m_cacheState = result;
    switch (result) {
    case DataFileCacheResult::Ready:
        AddCacheListener(m_cacheRegistration);
        return true;
    // Running without a data-file cache counts as success. GetCacheStatus then answers true, and
    // the listener calls return false.
    case DataFileCacheResult::Absent:
        return true;
    case DataFileCacheResult::ClassMissing:
        return false;
    case DataFileCacheResult::OpenFailed:
        Info("Failed to open the dat files!\n");
        ShowCoreMessage(201);
        return false;
    case DataFileCacheResult::LanguageFailed:
        Info("Failed to set local language for CLCache!\n");
        return false;
    }
    // Reached only by a value that is none of the enumerators, which is treated as a failure. The
    // switch has no default, so a compiler can warn when a new enumerator is not handled.
    return false;
}

bool Client::InitDisplay(const RefWString& title)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Initializing display with title '%ls'...\n", title.CStr());
    // Window system and render device are both prepared before Device_WIN32::Init, and both are
    // told whether the client is headless.
    m_services->PrepareWindowSystem(m_headless);
    m_services->PrepareRenderDevice(m_headless);
    Device_WIN32::SetPumpFrameCallback(&RunFrame);
    Device_WIN32::SetIdleFrameRate(kIdleFramesPerSecond);
    Device_WIN32::SetEnforceMinimumClientSize(true);
    if (!Device_WIN32::Init(m_windowed != 0, title, 1024, 768, true, false, RefString(), false))
        return false;
    // Set only once Init has succeeded, and before the world manager and the user interface get
    // their chance to fail. CleanupDisplay thus cleans up the device after those later failures,
    // but not after a failed Init.
    m_displayStarted = true;
    // Through the console's value text, as "Set" would, rather than the device state: the
    // variable then shows the limiter off and can turn it back on. It is no preference, so
    // nothing of the option is saved.
    ConsoleEntry* sleepEveryFrame = nullptr;
    if (m_noFrameRateLimit && Console::FindVariable("Device.SleepEveryFrame", sleepEveryFrame) &&
        sleepEveryFrame != nullptr && sleepEveryFrame->AsValue() != nullptr)
        sleepEveryFrame->AsValue()->SetValueText("false");
    // The result is not looked at, so trouble with sound does not keep the display from starting.
    CreateSoundManager();
    Info("Initializing the world manager...\n");
    if (!m_services->InitWorldManager())
        return false;
    Info("Initializing the user interface...\n");
    m_services->InitUserInterface();
    if (!m_services->CreateUserInterfaceService())
        return false;
    m_services->CreateWebViewsAndPeripherals();
    return true;
}

bool Client::CreateSoundManager()
{
    m_services->CreateSoundManager();
    return true;
}

// Passes the account name with an empty buffer. It returns true even when no connection was made;
// the outcome is kept in m_hasNetworkConnection, by which WaitForNetworkIdle decides whether there
// is one to release.
bool Client::CreateNetworkConnection()
{
    m_hasNetworkConnection = m_services->CreateNetworkConnection(m_accountName, BufferSlice());
    return true;
}

// ---------------------------------------------------------------- frame loop

int Client::Run()
{
    // Both 1 and 2 keep the loop going: a frame that the message pump ran itself is no reason to
    // leave.
    while (UseTime() != 0) {
    }
    return 0;
}

// Runs one frame in a fixed order: transfers and clock, quit requests, window messages, network,
// services, interface and world, sound, and last the rendering and the frame-rate limit.
// Everything after the message pump is skipped unless the pump returned 1.
int Client::UseTime()
{
    ProfileTimer* frameTimer = GetProfileTimer("Client__UseTime");
    frameTimer->Start();
    SteamIntegration::RunCallbacks();
    // Transfers are pumped here and once more after the services. This first pump also serves the
    // calls that end early at the message pump.
    if (HttpTransferManager::Get() != nullptr)
        HttpTransferManager::Pump();
    UpdateFrameClock();

    // A quit asked from outside (a signal, the frame limit) takes the window layer's own path.
    if (ClientQuitRequested() || (m_frameLimit != 0 && m_framesRun >= m_frameLimit))
        Device_WIN32::RequestQuit();
    const int pumped = Device_WIN32::PumpMessages();
    // The pump's own value is passed on: 0 ends Run, and 2 says that a frame was already run
    // through RunFrame. The timer has to be stopped on this path too, as the normal stop is at the
    // end of the method.
    if (pumped != 1) {
        frameTimer->Stop();
        return pumped;
    }
    // Pumped ahead of the interface and the world, so that what arrives now can already show in
    // this frame. Without a logon or a connection step the network is not pumped.
    if (IsLogonBegun() || IsConnecting())
        m_services->PumpNetwork(kNetworkPumpBudgetMs);
    m_services->DataFileCacheFrameStep();
    if (TriggerScheduler* scheduler = TriggerScheduler::Get())
        scheduler->RunDue(FrameTimeSeconds.load(std::memory_order_relaxed));
    m_services->UpdateUserInterface();
    // The world's services (landblocks, entity blends, physics) are ticked by the world
    // renderer inside the world update.
    m_services->UpdateWorld();
    m_services->SoundFrameStep(FrameTimeSeconds.load(std::memory_order_relaxed));
    m_services->MusicFrameStep();
    if (m_hasGameSession)
        m_services->GameSessionFrameStep();
    if (m_hasVoice)
        m_services->VoiceFrameStep();
    if (HttpTransferManager::Get() != nullptr)
        HttpTransferManager::Pump();
    if (m_hasTicketHandler)
        m_services->TicketHandlerFrameStep();

    ProfileTimer* graphicsTimer = GetProfileTimer("Graphics");
    graphicsTimer->Start();
    m_services->RenderFrame();
    graphicsTimer->Stop();

    // The limiter runs after the Graphics timer has stopped but before Client__UseTime does, so
    // time spent waiting here counts towards the whole frame and not towards rendering.
    Device_WIN32::LimitFrameRate();
    PerformanceFrameStep();
    // Only frames that reach this point count. Calls cut short by the message pump leave the
    // number as it is, which matters for the frame limit.
    ++m_framesRun;
    frameTimer->Stop();
    return 1;
}

// ---------------------------------------------------------------- shutdown

void Client::Shutdown()
{
    SteamIntegration::Shutdown();
    Disconnect();
    if (m_crashCommandRegistered) {
        Console::UnregisterCommand(kCrashCommandName);
        m_crashCommandRegistered = false;
    }
    // m_initializeStarted says only that start-up began, not that it came as far as the
    // subscription. The services called under this flag must therefore accept being ended without
    // having been started.
    if (m_initializeStarted)
        m_services->UnsubscribeSessionNotices();
    UnsubscribeSessionListener();
    DetachPerformanceReporter();
    if (m_hasVoice) {
        m_services->DeleteVoice();
        m_hasVoice = false;
    }
    if (m_hasGameSession)
        m_services->CloseChatConnection();
    // Entities go through their own destruction while the services they leave still run: a
    // running script holds its entity, and only that destruction stops it.
    if (m_initializeStarted)
        DestroyAllClientEntities();
    if (m_initializeStarted) {
        m_services->ReleaseClientCells();
        m_services->ReleaseTextDataAndTaboo();
    }
    TriggerScheduler::Destroy();
    CleanupDisplay();
    if (m_initializeStarted)
        m_services->StopPhysicsService();
    UnregisterConsoleVariables();
    if (m_hasObjectMaintenance) {
        m_services->StopObjectMaintenance();
        m_hasObjectMaintenance = false;
    }
    // Comes before the event handler, the property sources and the entity service are released,
    // because pumping the network can still deliver something to them.
    WaitForNetworkIdle();
    if (m_initializeStarted) {
        m_services->ShutdownWorldPropertySource();
        m_services->ReleaseAccountPropertyProvider();
        m_services->StopTextDataService();
        m_services->StopEntityService();
        m_services->ReleaseGlobalEventHandler();
    }
    ReleaseCache();
    HttpTransferManager::Shutdown();
    // The physics memory was the first thing AttachMembers set up, and it is given back after the
    // other services have ended.
    if (m_initializeStarted)
        m_services->ShutdownPhysicsMemory();
    ReturnToMediaCenter();
    m_hasGameSession = false;
    // Cleared last, since CleanupDisplay and the steps above test it while Shutdown is running.
    m_initializeStarted = false;
}

bool Client::Disconnect()
{
    if (m_hasGameSession)
        m_services->CloseChatConnection();
    // A begun logon is marked twice, in m_logonBegun and in the logon object. Both marks are
    // cleared here, so that the logon is no longer taken as begun. A second call then finds
    // nothing to undo, and the method returns true in either case.
    if (IsLogonBegun()) {
        if (m_hasNetworkManager)
            m_services->DisconnectNetwork();
        Console::UnregisterCommand("rcmd");
        m_logonBegun = false;
        m_logon->ClearLogonBegun();
    }
    return true;
}

void Client::CleanupDisplay()
{
    if (!m_initializeStarted)
        return;
    // Takes down in reverse what InitDisplay built: the user interface goes before the world
    // manager, and the sound manager after both. The device comes last, and only if its Init had
    // succeeded.
    m_services->ReleaseUserInterface();
    m_services->ShutdownWorldManager();
    m_services->MusicShutdown();
    m_services->ShutdownSoundManager();
    if (m_displayStarted) {
        Device_WIN32::Cleanup();
        m_displayStarted = false;
    }
}

void Client::WaitForNetworkIdle()
{
    if (m_hasNetworkManager) {
        const std::uint32_t start = NowMilliseconds();
        // The unsigned difference stays right across a wrap of the counter: from 4294967290 to 10
        // it gives 16. Each round pumps and then sleeps 50 ms, so at most about 100 rounds fit
        // into the 5000 ms.
        while (IsConnecting() && NowMilliseconds() - start < kNetworkDrainMs) {
            m_services->PumpNetwork(kNetworkPumpBudgetMs);
            platform::Sleep(kNetworkPumpBudgetMs);
        }
        m_services->CloseNetworkManager();
        m_hasNetworkManager = false;
    }
    // Released after the manager has been closed, and tested separately, because either of the two
    // can exist without the other.
    if (m_hasNetworkConnection) {
        m_services->ReleaseNetworkConnection();
        m_hasNetworkConnection = false;
    }
}

void Client::UnregisterConsoleVariables()
{
    // A start-up that ended before the options were registered also saves no preferences, which
    // leaves the stored ones as they were. Clearing the flag at the end keeps a second call from
    // saving again.
    if (!m_networkOptionsRegistered)
        return;
    UnregisterNetworkOptions();
    Console::UnregisterVariable("International.UseIME");
    SavePreferences();
    UnregisterPreferencesCommands();
    m_networkOptionsRegistered = false;
}

void Client::ReleaseCache()
{
    // The registration must leave the cache's array before the cache goes, or the
    // registration's destructor would later reach into freed memory.
    if (m_cacheState == DataFileCacheResult::Ready) {
        RemoveCacheListener(m_cacheRegistration);
        m_services->ShutdownDataFileCache();
    }
    // Also resets the states left by a failed InitCache. From here on AddCacheListener and
    // RemoveCacheListener return false without asking the services for the array.
    m_cacheState = DataFileCacheResult::Absent;
}

bool Client::AddCacheListener(CacheListenerRegistration& registration)
{
    // The state is tested first, so the services are asked for the array only while the cache is
    // open.
    CacheListenerArray* array = m_cacheState == DataFileCacheResult::Ready ? m_services->GetCacheListenerArray() : nullptr;
    if (array == nullptr)
        return false;
    return AddCacheListenerTo(*array, registration);
}

bool Client::RemoveCacheListener(CacheListenerRegistration& registration)
{
    CacheListenerArray* array = m_cacheState == DataFileCacheResult::Ready ? m_services->GetCacheListenerArray() : nullptr;
    if (array == nullptr)
        return false;
    return RemoveCacheListenerFrom(*array, registration);
}

void Client::SubscribeSessionListener()
{
    ECM_Session::Subscribe(ECM_Session::kId_0000002C, &m_sessionListener);
    ECM_Session::Subscribe(ECM_Session::kId_0000001E, &m_sessionListener);
    ECM_Session::Subscribe(ECM_Session::kId_00000025, &m_sessionListener);
    m_sessionListenerSubscribed = true;
}

void Client::UnsubscribeSessionListener()
{
    if (!m_sessionListenerSubscribed)
        return;
    // Walks the whole notice table up to the entry with id 0, not just the three ids subscribed
    // above. That also covers ids to which other code subscribed the listener through
    // GetSessionListener, and it relies on Unsubscribe accepting an id the listener does not hold.
    for (const NoticeTableEntry* entry = ECM_Session::kTable; entry->id != 0; ++entry)
        ECM_Session::Unsubscribe(entry->id, &m_sessionListener);
    m_sessionListenerSubscribed = false;
}

void Client::OnServerText(const RefString& text)
{
    // Converted from a zero-terminated text, so anything after an embedded zero byte is not sent.
    m_services->SendClientText(RefWString::FromAnsi(text.CStr()));
}

void Client::ReportSystemProfile(bool flag)
{
    // The facts are read afresh for each report; the flag affects only the recommendation computed
    // from them.
    const SystemProfileFacts facts = ReadSystemProfileFacts();
    m_services->SendSystemProfile(m_services->ComputeRecommendedQuality(facts, flag));
}
