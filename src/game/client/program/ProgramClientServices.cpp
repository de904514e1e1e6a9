#include "game/client/program/ProgramClientServices.h"
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/client/reziruza/BlockLoadingManager.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/client/reziruza/worldrender/EntityWeatherBody.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/program/ProgramClientNeighbours.h"
#include "game/client/program/DataFileObjectResolver.h"
#include "game/client/program/ProgramDataCacheServices.h"
#include "game/client/program/ProgramPerformanceReporting.h"
#include "core/ports/PortOverrides.h"
#include "game/client/program/ProgramPorts.h"
#include "shell/web/GLSTicketHandler.h"
#include "engine/client/ui/uipreference/UIPreference.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/program/world/PlayerMovementServices.h"
#include "game/client/program/scripts/ScriptProgramServices.h"
#include "game/client/program/world/WorldManagerServices.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "game/client/state/companions/CompanionEntityWorld.h"
#include "game/client/state/companions/CompanionManager.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/state/entities/EntityVisibilityTracker.h"
#include "game/client/state/InventoryUIManager.h"
#include "game/client/state/GameRulesService.h"
#include "game/client/targeting/EntityQueryFilter.h"
#include "game/client/ui/targeting/EntitySelection.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "game/client/targeting/ReachQueryCallback.h"
#include "net/message/MessageFactory.h"
#include "net/message/MessageDispatcher.h"
#include "game/client/state/ManagedGameComponent.h"
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"
#include "game/client/state/movement/SmoothedMovementController.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/file/FileSystem.h"
#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "core/log/EnumNameLookup.h"
#include "core/reflect/EnumNameSource.h"
#include "core/util/BuildVersion.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/water/WaterInteraction.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/particle/fork/EffectForkDescriptions.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/program/GameUIEntityCensus.h"
#include "game/client/program/ProgramUserInterface.h"
#include "shell/client/WorldScreenshot.h"
#include "shell/device/DeviceNeighbours.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/logger/ClientLoggerManager.h"
#include "engine/shared/physics/kit/KitStartup.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/client/ccell/ClientLandBlock.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityWaitLookup.h"
#include "engine/shared/taboo/TabooTable.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "game/client/app/gmClient.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/chat/bridge/GameChatBridge.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/music/GameMusic.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/program/devices/InputManagerServices.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "game/client/program/world/ObjectMaintServices.h"
#include "game/client/program/world/ObjectStreamingServices.h"
#include "game/client/program/support/ProgramSupportTickets.h"
#include "game/client/program/support/ProgramTicketHandler.h"
#include "game/client/voice/GameVoiceEnvironment.h"
#include "game/client/music/GameMusic.h"
#include "game/client/voice/MorvaneVoice.h"
#include "game/client/voice/QueuedVoiceChannel.h"
#include "shell/device/ClientPreferenceItems.h"
#include "game/client/program/devices/PeripheralServices.h"
#include "game/client/program/devices/SoundServices.h"
#include "game/client/program/scripts/ScriptEffectServices.h"
#include "game/client/program/scripts/ScriptLookServices.h"
#include "game/client/program/scripts/ScriptActionServices.h"
#include "game/client/voice/GameVoiceEnvironment.h"
#include "game/client/voice/MorvaneVoice.h"
#include "platform/voicekit/VoiceKit.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "shell/client/Client.h"
#include "game/client/program/gameplay/ProgramBagPanels.h"
#include "shell/client/WorldEffects.h"
#include "shell/device/ClientPreferenceItems.h"
#include "shell/device/DeviceNeighbours.h"
#include "platform/kernel/StandardErrorCapture.h"

namespace programservices_detail {

// The cache's parameters from the application object's data-file settings. The initial
// region is 1, the one region whose files every data set must hold.
CLCacheInitParams ParamsFromSettings(const DataFileSettings& settings, std::uint32_t language,
                                     const std::string& searchPath)
{
    CLCacheInitParams params;
    params.language = language;
    params.region = 1;
    params.searchPath = searchPath;
    params.namePrefix = settings.franchise.CStr();
    for (const struct DataFileKey& key : settings.outOfDateFiles)
        params.outOfDateFiles.push_back(DataFileId{0, key.diskType << 24 | key.fileId << 16 | key.index});
    for (const RefString& set : settings.resourceSets)
        params.resourceSets.emplace_back(set.CStr());
    return params;
}

void LogSearchedFolders(const std::string& searchPath)
{
    RefString folder;
    GetCurrentDirectoryPath(folder, true);
    const char* environment = std::getenv("PROJECT_DAT");
    std::string searched;
    if (!searchPath.empty()) searched = "'" + searchPath + "', ";
    searched += "'" + std::string(folder.CStr()) + "' (the working folder)";
    if (environment != nullptr && *environment != 0)
        searched += std::string(" and in '") + environment + "' (PROJECT_DAT)";
    else
        searched += "; PROJECT_DAT is not set";
    LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                     "The data files (client_general.dat and the rest) were looked for in %s\n", searched.c_str());
}

// The enumeration names of reflected fields, while the data files that hold the mappers are open.
const EnumMapperNames g_enumNames;

} // namespace programservices_detail

void RegisterDataFileCacheClassFactory()
{
    RegisterClassFactoryOnce<CLCache>(CLSID_CLCache);
}

// Tells every registration of the array what the cache tells its listeners.
class ProgramClientServices::CacheEvents final : public CLCacheListener {
public:
    explicit CacheEvents(CacheListenerArray& listeners) : m_listeners(listeners) {}
    void OnCacheEvent(std::uint32_t event, std::uint32_t value) override
    {
        // A registration may leave the array while it is told; the copy keeps the walk sound.
        std::vector<CacheListenerRegistration*> registrations;
        for (std::uint32_t i = 0; i < m_listeners.Count(); ++i)
            registrations.push_back(m_listeners[i]);
        for (CacheListenerRegistration* registration : registrations)
            if (registration->GetOwner() == &m_listeners) registration->Notify(event, value);
    }

private:
    CacheListenerArray& m_listeners;
};

// The status object of the chat logon: says in the log when the chat connection was lost.
class ProgramClientServices::ChatStatus final : public ChatLogonStatus {
public:
    void OnChatConnectionLost() override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat connection lost; reconnecting\n");
    }
};

// The data's current language as the display device asks for it: the text enumeration 74 gives
// the database cache's current language (its locale name, "ZH_CN", "RU" ...); nothing without
// the cache or when the language has no text.
class ProgramClientServices::LanguageCode final : public LanguagePort {
public:
    explicit LanguageCode(ProgramClientServices& services) : m_services(services) {}
    bool GetLanguageCode(RefString& code) override
    {
        return GetDBCache() != nullptr && m_services.GetLanguageDisplayText(GetCurrentLanguage(), code);
    }

private:
    ProgramClientServices& m_services;
};

ProgramClientServices::ProgramClientServices()
    : m_neighbours(std::make_unique<ProgramClientNeighbours>(*this)),
      m_languageCode(std::make_unique<LanguageCode>(*this)),
      m_cacheServices(std::make_unique<ProgramDataCacheServices>()),
      m_events(std::make_unique<CacheEvents>(m_listeners)), m_chatStatus(std::make_unique<ChatStatus>())
{
    GetDeviceNeighbours().language = m_languageCode.get();
    RegisterProgramPorts();
}

ClientNeighbours* ProgramClientServices::GetClientNeighbours()
{
    return m_neighbours.get();
}

PerformanceReporter* ProgramClientServices::CreatePerformanceReporter()
{
    if (!m_performance) m_performance = std::make_unique<ProgramPerformanceReporting>(*this);
    return &m_performance->GetReporter();
}

void ProgramClientServices::DetachPerformanceReporter()
{
    if (m_performance) m_performance->Detach();
}

ProgramClientServices::~ProgramClientServices()
{
    if (GetDeviceNeighbours().language == m_languageCode.get()) GetDeviceNeighbours().language = nullptr;
    WithdrawCacheTarget();
    DeleteVoice();
    ShutdownSoundManager();
    CloseChatConnection();
    m_chatClient.reset();
    if (chat::ChatCommandRegistry::Exists()) {
        chat::ChatCommandRegistry::Destroy();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat command registry destroyed\n");
    }
    ParticleFactory& particles = GetParticleFactory();
    particles.Shutdown();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ParticleFactory: %u loads started, %u systems delivered, %u handed over (%u in a scene)\n",
                     particles.CountLoadsStarted(), particles.CountDelivered(), particles.CountHandedOver(),
                     particles.CountSceneEntries());
    const EffectForkDescriptionSource& forks = GetEffectForkDescriptionSource();
    const CoreParticleEffectServices& effects = GetCoreParticleEffectServices();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Fork descriptions: %u found, %u missing; %u effect blocks read, %u refused\n", forks.found,
                     forks.missing, effects.blocksRead, effects.blocksRefused);
    RemoveEffectForkDescriptions();
    StreakEffectManager& streaks = GetStreakEffectManager();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Streaks: %zu streaks, %llu frame updates, default texture %s, strips in vertex format 0x%X\n",
                     streaks.Count(), static_cast<unsigned long long>(streaks.CountUpdates()),
                     streaks.DefaultTexture() != nullptr ? "loaded" : "missing", streaks.StripFormat());
    streaks.Shutdown();
    ShutdownParticleRegistries();
    ShutdownDataFileCache();
    ReleaseGlobalEventHandler();
    ReleaseProgramTicketHandler();
}

bool ProgramClientServices::CreateWorldPropertySource()
{
    return RegisterClientWorldPropertySource();
}

void ProgramClientServices::ShutdownWorldPropertySource()
{
    ShutdownClientWorldPropertySource();
}

bool ProgramClientServices::CreateTicketHandler()
{
    CreateProgramTicketHandler();
    return GetProgramTicketHandler() != nullptr;
}

void ProgramClientServices::ConfigureTicketHandler(const RefString& ticket, const RefWString& authServer,
                                                   std::int32_t lifetime)
{
    ConfigureProgramTicketHandler(ticket, authServer, static_cast<std::uint32_t>(lifetime < 0 ? 0 : lifetime));
}

void ProgramClientServices::TicketHandlerFrameStep()
{
    UpdateProgramTicketHandler();
}

void ProgramClientServices::StartEntityService()
{
    StartGameUIEntityRegistries();
    // The entity waits find their entities in the entity factory's table.
    SetEntityWaitWorld(&GetEntityLookupWaitWorld());
}

void ProgramClientServices::StopEntityService()
{
    StopGameUIEntityRegistries();
    if (GetEntityWaitWorld() == &GetEntityLookupWaitWorld()) SetEntityWaitWorld(nullptr);
    // The entities' runtimes are gone with the entities; the program goes before the database.
    StopGameInterpreter();
}

void ProgramClientServices::StartTextDataService()
{
    StartLoggerManagerService();
}

void ProgramClientServices::StopTextDataService()
{
    StopLoggerManagerService();
}

void ProgramClientServices::CreateGlobalEventHandler()
{
    if (m_globalEventHandler == nullptr) m_globalEventHandler = ::CreateGlobalEventHandler();
}

void ProgramClientServices::ReleaseGlobalEventHandler()
{
    if (GlobalEventHandler* handler = std::exchange(m_globalEventHandler, nullptr)) handler->Release();
}

bool ProgramClientServices::CreateAccountPropertyProvider()
{
    return ::CreateAccountPropertyProvider();
}

void ProgramClientServices::ReleaseAccountPropertyProvider()
{
    ::ReleaseAccountPropertyProvider();
}

void ProgramClientServices::RegisterGameComponentFactory()
{
    if (ReregisterManagedGameComponentAsGameComponent())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ManagedGameComponent: game components are made as managed game components\n");
    // What the game's start-up filed for script-execute nodes and for the entities the server
    // moves; a missing filing shows here rather than as entities that never smooth.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameCallbackRegistry: %u game callbacks are filed\n",
                     static_cast<unsigned>(GameCallbackRegistry::Count()));
    CLSID smoother{};
    if (ControllerTypeClasses::Find(GetInterpolationControllerType(), smoother) &&
        smoother == CLSID_SmoothedMovementController)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "SmoothedMovementController: interpolated entities are smoothed by controller type "
                         "0x%08X\n",
                         static_cast<unsigned>(GetInterpolationControllerType()));
    // The landblocks ask the filed cell object filter (the game's) about their static entities.
    if (GetStaticEntityFilter() != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "GameEntityFilter: landblocks ask the game's cell object filter about their static "
                         "entities\n");
    // The player's movement shapes are movement controllers of the shape's kind; a kind no
    // filed class makes stops the player's physics state before it writes his properties.
    unsigned shapeKinds = 0;
    for (std::uint32_t kind : {kPlayerShapeKindWalking, kPlayerShapeKindMounted}) {
        if (MovementController* shape = CreateMovementShape(kind)) {
            ++shapeKinds;
            shape->Release();
        }
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "PlayerPhysicsStateComponent: movement shapes are movement controllers; %u of 2 shape kinds "
                     "have a controller class\n",
                     shapeKinds);
}

void ProgramClientServices::RunGameStartup()
{
    NetworkClientServices::RunGameStartup();
    // The mounted player's controller turns him towards the world manager's camera, which
    // follows the local player.
    SmoothedMovementCamera camera;
    camera.follows = [](WorldEntity* entity) {
        return CameraSet::Get() != nullptr && entity != nullptr && entity == GetLocalPlayerEntity();
    };
    camera.heading = []() { return CameraSet::Get() != nullptr ? CameraSet::Get()->GetHeading() : 0.0f; };
    SetSmoothedMovementCamera(camera);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "SmoothedMovementController: the mounted player turns by the movement input and the world "
                     "manager's camera\n");
    if (CompanionManager::Create() != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CompanionManager: created\n");
    if (CreateProgramInventoryManager())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "InventoryUIManager: created (%u bags, %s)\n",
                         static_cast<unsigned>(InventoryUIManager::Get()->BagCount()),
                         InventoryUIManager::IsOpen() ? "open" : "closed");
    if (InventoryUIManager::Get() != nullptr && m_bagPanels == nullptr)
        m_bagPanels = std::make_unique<ProgramBagPanels>(*InventoryUIManager::Get());
    // The map panel's entity test is the gameplay UI's selection test: the same flags, mode and
    // visibility decide what a click may pick and what the entity queries leave to the panel.
    EntityQueryFilter::SetPanelEntityTest(&IsSelectableEntity);
    SetPendingSelectionSource(&WorldViewPendingSelection());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityQueryFilter: the map panel's entity test is the gameplay selection test\n");
    // What the start-up list filed for the entity scripts and the engine's entity queries.
    unsigned filed = 0;
    for (const CLSID& id : {GameRulesService::ClassId, EntityQueryFilter::ClassId, ReachQueryCallback::ClassId}) {
        IUnknown* found = nullptr;
        if (ServiceRegistry::Get() != nullptr && ServiceRegistry::Get()->Lookup(id, &found) >= 0 && found != nullptr) {
            ++filed;
            found->Release();
        }
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Game services: %u of 3 filed (rules service, entity query filter factory, reach query callback "
                     "factory); reach answers %s\n",
                     filed,
                     MessageFactory::Instance().IsRegistered(ReachQueryResultMessage::kTypeId) ? "registered"
                                                                                                : "not registered");
}

void ProgramClientServices::SubscribeGameNotices()
{
    NetworkClientServices::SubscribeGameNotices();
    if (CompanionManager* companions = CompanionManager::Get()) {
        companions->SubscribeGameNotices();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CompanionManager: listening to 3 game notices, %u owners\n",
                         static_cast<unsigned>(companions->RecordCount()));
    }
    // The vitals displays read the entities' points from the cache; it asks the server for them.
    if (m_pointCache == nullptr) {
        EntityPointCache::SetRequester(&EntityPointCache::RequestByScript);
        m_pointCache = std::make_unique<EntityPointCache>();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "EntityPointCache: created, %s, %s, points asked for by script 0x%08X\n",
                         EntityPointCache::Get() == m_pointCache.get() ? "the instance" : "not the instance",
                         m_pointCache->IsListening() ? "listening to 0x10000242" : "deaf to 0x10000242",
                         static_cast<unsigned>(EntityPointCache::kRequestScript));
    }
    // The bags were made before the data cache opened; their panel id is in the game data.
    if (InventoryUIManager* bags = InventoryUIManager::Get()) {
        bags->SetPanelDataID(InventoryUIManager::ReadPanelDataID());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "InventoryUIManager: panel 0x%08X\n",
                         static_cast<unsigned>(bags->GetPanelDataID()));
    }
    if (CreateEntityVisibilityTracker())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityVisibilityTracker: created, evaluating %s, %s\n",
                         EntityVisibilityTracker::Get()->IsEnabled() ? "now" : "after notice 0x100001B5",
                         IsTrackerObservingEntities() ? "observing the entity factory" : "no entity factory");
}

void ProgramClientServices::GameTeardown(int step)
{
    if (step == 1) {
        if (chatui::ChatLineRouter::Release())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatLineRouter: released\n");
        chatui::ChatWindowManager::Install(nullptr);
        const CompanionManager* companions = CompanionManager::Get();
        const unsigned owners = companions != nullptr ? static_cast<unsigned>(companions->RecordCount()) : 0u;
        if (CompanionManager::ReleaseGlobal())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CompanionManager: released (%u owners)\n", owners);
        const CompanionEntityCounts moved = GetCompanionEntityCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CompanionManager: %llu companions made, %llu placed directly, %llu moved, %llu owner samples\n",
                         static_cast<unsigned long long>(moved.created),
                         static_cast<unsigned long long>(moved.placedDirect),
                         static_cast<unsigned long long>(moved.moved),
                         static_cast<unsigned long long>(moved.ownerSamples));
        if (m_pointCache != nullptr) {
            const unsigned records = static_cast<unsigned>(m_pointCache->RecordCount());
            m_pointCache.reset();
            EntityPointCache::SetRequester(nullptr);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPointCache: released (%u records)\n",
                             records);
        }
        m_bagPanels.reset();
        EntityQueryFilter::SetPanelEntityTest(nullptr);
        SetPendingSelectionSource(nullptr);
        if (DestroyProgramInventoryManager())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "InventoryUIManager: destroyed\n");
        const EntityVisibilityTracker* tracker = EntityVisibilityTracker::Get();
        const unsigned controllers = tracker != nullptr ? static_cast<unsigned>(tracker->ControllerCount()) : 0u;
        const unsigned seen = TrackedEntityCreations();
        if (DestroyEntityVisibilityTracker())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "EntityVisibilityTracker: destroyed (%u controllers, %u entities seen)\n", controllers,
                             seen);
    }
    NetworkClientServices::GameTeardown(step);
}

DataFileCacheResult ProgramClientServices::InitDataFileCache(DataFileSettings& settings, std::uint32_t language)
{
    using namespace programservices_detail;
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* object = nullptr;
    if (registry == nullptr || FAILED(registry->CreateInstance(CLSID_CLCache, IID_CLCache, nullptr, &object)) ||
        object == nullptr)
        return DataFileCacheResult::ClassMissing;
    CLCache* cache = static_cast<CLCache*>(object);
    cache->SetServices(m_cacheServices.get());
    const CLCacheInitParams params = ParamsFromSettings(settings, language, m_searchPath);
    // The game's cache installs the game's data-type registry before the cache opens its files.
    auto* gameCache = dynamic_cast<GameDataCache*>(cache);
    if (gameCache != nullptr ? !gameCache->InitForGame(params) : !cache->Init(params)) {
        LogSearchedFolders(m_searchPath);
        cache->Release();
        return DataFileCacheResult::OpenFailed;
    }
    cache->AddListener(m_events.get());
    if (!cache->SetLanguage(language, params.ignoreGameVersion)) {
        cache->RemoveListener(m_events.get());
        cache->Release();
        return DataFileCacheResult::LanguageFailed;
    }
    m_cache = cache;
    // The world natives' questions about data objects are answered from the files just opened.
    DataFileObjectResolver::Install().SetCache(cache);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "The data files are open from '%s' (%u archives)\n",
                     cache->GetDataDirectory().c_str(), cache->ArchiveCount());
    SetEnumNameSource(&g_enumNames);
    // The same mappers turn names back into values (the language and the log types by name).
    SetEnumNameLookup(&g_enumNames);
    // The scripts' identity texts are read through the same calls.
    RefString identityGuid;
    RefString identityName;
    if (GetIdentityGuidText(identityGuid) && GetIdentityNameText(identityName))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "The identity texts answer from the data-file cache: %s '%s'\n",
                         identityGuid.CStr(), identityName.CStr());
    // Movies that UI states name by file are looked up beside the data files.
    SetUIMovieFolder(RefString(cache->GetDataDirectory().c_str()));
    // The game's compiled scripts, as soon as the database that holds them is open.
    StartGameInterpreter();
    return DataFileCacheResult::Ready;
}

CacheListenerArray* ProgramClientServices::GetCacheListenerArray()
{
    return m_cache != nullptr ? &m_listeners : nullptr;
}

void ProgramClientServices::DataFileCacheFrameStep()
{
    if (m_cache != nullptr) m_cache->Update(nullptr, 0);
}

void ProgramClientServices::RegisterWithObjectMaintenance()
{
    MessageDispatcher* sink = GetMessageSink();
    if (m_cache == nullptr || m_cacheTarget != nullptr || sink == nullptr) return;
    auto* target = new DataUpdateServiceTarget(*m_cache);
    if (FAILED(sink->RegisterTarget(target))) {
        target->Release();
        return;
    }
    m_cacheTarget = target;
    m_cacheTargetSink = sink;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "The data-file cache answers the data-update service at 0x%016llX\n",
                     static_cast<unsigned long long>(clmsg::kDataUpdateServiceAddress));
}

void ProgramClientServices::WithdrawCacheTarget()
{
    if (m_cacheTarget == nullptr) return;
    m_cacheTarget->Detach();
    if (m_cacheTargetSink == GetMessageSink()) m_cacheTargetSink->UnregisterTarget(m_cacheTarget);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "The data-update service handed %u messages to the cache\n",
                     m_cacheTarget->GetHandled());
    m_cacheTarget->Release();
    m_cacheTarget = nullptr;
    m_cacheTargetSink = nullptr;
}

void ProgramClientServices::OnNetworkNotice(const ClientConnectionEvent& event)
{
    // The notice's value is the server the event names.
    if (m_cache != nullptr) m_cache->HandleNetworkNotice(event.code, false, event.serverId);
}

void ProgramClientServices::ShutdownDataFileCache()
{
    ReleaseTextDataAndTaboo();
    WithdrawCacheTarget();
    if (m_cache == nullptr) return;
    // Registrations still in the array outlive it: they are let go, not called again.
    while (m_listeners.Count() != 0)
        RemoveCacheListenerFrom(m_listeners, *m_listeners[m_listeners.Count() - 1]);
    m_cache->RemoveListener(m_events.get());
    m_cache->SaveAndCloseArchives();
    DataFileObjectResolver::Install().SetCache(nullptr);
    if (GetEnumNameSource() == &programservices_detail::g_enumNames) SetEnumNameSource(nullptr);
    if (GetEnumNameLookup() == &programservices_detail::g_enumNames) SetEnumNameLookup(nullptr);
    m_cache->Release();
    m_cache = nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "The data files are closed\n");
}

bool ProgramClientServices::ResolveAppTitle(RefWString& title)
{
    StringInfo text;
    text.SetTokenAndTable(kAppTitleToken, kAppTitleTable);
    RefWString resolved;
    if (!text.Resolve(true, false) || !text.GetText(resolved, false) || resolved.IsEmpty()) return false;
    title = resolved;
    return true;
}

bool ProgramClientServices::GetLanguageDisplayText(std::uint32_t language, RefString& text)
{
    constexpr std::uint32_t kLanguages = 74;
    StringInfo display;
    RefWString wide;
    if (!EnumMapper::LookupStringInfo(kLanguages, language, display) || !display.GetText(wide, false) || wide.IsEmpty())
        return false;
    text = RefString::FromWideAnsi(wide.CStr());
    return true;
}

void ProgramClientServices::ReleaseClientCells()
{
    if (ClientLandBlockManager* cells = GetClientLandBlockManager()) cells->ReleaseAllLandBlocks(3);
}

void ProgramClientServices::RegisterGameConsoleVariables()
{
    ClientPreferenceItems::Register();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIPreferences: %u options registered for the options window at the game's attach\n",
                     static_cast<unsigned>(GetUIPreferenceCount()));
}

void ProgramClientServices::UnregisterPreferenceItems() { ClientPreferenceItems::Unregister(); }

bool ProgramClientServices::LoadTextDataRoot()
{
    if (m_cache == nullptr) return false;
    // The holder exists from here on, found or not, and is released at shutdown.
    m_textDataLoaded = true;
    if (LanguageGrammar::Load() && LanguageGrammar::Current() != nullptr) return true;
    const std::string why = DescribeLanguageGrammarFailure();
    LogPrintfChannel(kLogLevelError, kLogChannelDefault, "The language grammar cannot be loaded: %s\n", why.c_str());
    // Damaged data ends the start-up: whoever started us reads why, not only the log.
    std::fprintf(stderr, "The language grammar cannot be loaded: %s\n", why.c_str());
    return false;
}

void ProgramClientServices::FlushTextDataCaches()
{
    if (m_textDataLoaded) LanguageGrammar::Unload();
}

void ProgramClientServices::FlushDatabase()
{
    if (m_cache == nullptr) return;
    FlushIdleObjects(0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Data download: the idle database objects were let go\n");
}

void ProgramClientServices::RereadTextData()
{
    if (!m_textDataLoaded) return;
    const bool found = LanguageGrammar::Load() && LanguageGrammar::Current() != nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Data download: the language grammar was read again (%s)\n",
                     found ? "found" : "missing");
}

void ProgramClientServices::SetUpTabooTable()
{
    GetTabooTableAdaptor();
}

void ProgramClientServices::ApplyRemoteMouse()
{
    CInputManager& input = GetProgramInputManager().Manager();
    input.SetRemoteMouse(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Input: the remote mouse behaviour is %s\n",
                     input.IsRemoteMouse() ? "on" : "off");
}

void ProgramClientServices::SetUiGameIds()
{
    SetUIScaleOriginProperties(kUiGameIdX, kUiGameIdY);
}

void ProgramClientServices::ReleaseTextDataAndTaboo()
{
    NetworkClientServices::ReleaseTextDataAndTaboo();
    DestroyTabooTableAdaptor();
    if (!m_textDataLoaded) return;
    LanguageGrammar::Unload();
    m_textDataLoaded = false;
}

// --- Physics ----------------------------------------------------------------------------------

void ProgramClientServices::SetUpPhysicsMemory()
{
    StartPhysicsKit(false);
}

void ProgramClientServices::StartPhysicsService()
{
    // The service is also the world manager of the entity physics components: from here on
    // they find it in the registry and place their bodies in its landblock worlds.
    RegisterPhysicsSystemService();
    // The volume monitors track objects as the physics components rebuild their presence.
    RegisterMonitorSystemService();
    RegisterClientPhysicsClock();
}

bool ProgramClientServices::CreateObjectMaintenance()
{
    m_objectMaint = std::make_unique<ObjectMaintServices>();
    return true;
}

void ProgramClientServices::StartObjectMaintenance()
{
    if (m_objectMaint) m_objectMaint->Start();
}

void ProgramClientServices::StopObjectMaintenance()
{
    WithdrawCacheTarget();
    if (m_objectMaint) m_objectMaint->Stop();
    m_objectMaint.reset();
}

namespace {

// The application's hold of the frame-rate meter while its window is inactive or minimised:
// the slow-frame factor then stays at 16, so time-sliced work keeps going without frames.
class WindowFrameRateMeterHold final : public FrameRateMeterPort {
public:
    void RaisePause() override
    {
        if (m_held) return;
        m_held = true;
        FrameRateMeter::Instance().Suspend();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Device: the frame-rate meter is held while the window is inactive\n");
    }
    void LowerPause() override
    {
        if (!m_held) return;
        m_held = false;
        FrameRateMeter::Instance().Resume();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Device: the frame-rate meter runs again with the window active\n");
    }

private:
    bool m_held = false;
};

// A player-sized capsule standing on the block's ground in the middle of the block, put to
// the placement system: the code it answers (99 when the service is missing).
std::uint32_t CheckStandingPlacement(const CellLocation& block)
{
    Position where;
    where.CopyLocation(block);
    where.frame.origin = Vec3(80.0f, 80.0f, 0.0f);
    float ground = 0.0f;
    if (GetBlockSurfaceHeight(where, 0, ground) && ground < 1.0e6f) where.frame.origin.z = ground + 0.1f;
    InterfaceHolder<IUnknown> service;
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr || registry->Lookup(PlacementSystem::ClassId, service.Receive()) < 0 || !service) return 99;
    PlacementSystem* placement = nullptr;
    if (service->QueryInterface(PlacementSystem::InterfaceId, reinterpret_cast<void**>(&placement)) < 0 ||
        placement == nullptr)
        return 99;
    platform::physkit::KitShape* capsule = platform::physkit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    ResolvedPosition requested;
    requested.position = where;
    requested.flags = kPlaceAllowAdjust;
    std::uint32_t code = 99;
    if (capsule != nullptr) {
        PlacementRequest request(capsule, false, nullptr, requested);
        code = placement->CheckPlacement(request);
        capsule->RemoveReference();
    }
    placement->Release();
    return code;
}

// How far above the highest ground of its block a view without a player looks from: at eye
// height, so the ground fills the view below the horizon. A view under the ground would see the
// terrain from below, which draws nothing, and one at the ground's height sees it edge on.
constexpr float kViewEyeHeight = 2.0f;

// The height of the highest ground of the block a view stands in (0 when its data cannot be
// had).
float HighestGroundOfBlock(const Position& view)
{
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LandBlockData::kDataType, view, did)) return 0.0f;
    LandBlockData* block = GetDBObjectAs<LandBlockData>(did);
    if (block == nullptr) return 0.0f;
    float highest = 0.0f;
    for (std::uint32_t x = 0; x < kHeightGridWidth; ++x)
        for (std::uint32_t y = 0; y < kHeightGridWidth; ++y)
            highest = std::max(highest, block->GetHeight(LandBlockData::kPrimary, static_cast<std::int32_t>(x),
                                                         static_cast<std::int32_t>(y)));
    block->Release();
    return highest;
}

// Writes the block loader's completions to the log. A run without a player ("-viewfrom") has
// nothing that places an entity, so there the log also says whether the loaded centre is
// resident with its physics world and what placement answers on its ground.
class BlockLoadingLog final : public BlockLoadingListener {
public:
    explicit BlockLoadingLog(bool reportPhysics) : m_reportPhysics(reportPhysics) {}
    void Loaded(const CellLocation& centre) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BlockLoadingManager: Loaded %s\n",
                         centre.ToString().CStr());
        if (m_reportPhysics) ReportPhysics(centre);
    }
    void LoadStarted() override {}
    void Progress(std::uint32_t, std::uint32_t) override {}

private:
    static void ReportPhysics(const CellLocation& centre)
    {
        BlockResidencyManager* blocks = GetBlockResidencyManager();
        PhysicsSystem* physics = PhysicsSystem::GetService();
        const LandBlock* block = blocks != nullptr && centre.IsOutside() ? blocks->FindResident(centre) : nullptr;
        const PhysicsWorld* world = physics != nullptr && block != nullptr ? physics->GetWorld(centre) : nullptr;
        if (world == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BlockLoadingManager: %s has no physics world (%s)\n",
                             centre.ToString().CStr(), block == nullptr ? "not resident" : "resident");
            return;
        }
        const std::size_t bodies = world->GetKitWorld() != nullptr ? world->GetKitWorld()->GetObjectCount() : 0;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BlockLoadingManager: %s is resident with its physics world (bodies: %zu); placement on its "
                         "ground answers %u\n",
                         centre.ToString().CStr(), bodies, CheckStandingPlacement(centre));
    }
    bool m_reportPhysics;
};

// The landscape's water and residency questions, answered from the blocks the client landblock
// manager holds: a block's water plane is the one its terrain data worked out when it loaded.
class ResidentLandscapeQueries final : public LandscapeWorldQueries {
public:
    bool FindWater(const CellLocation& at, Vec3& normal, float& distance) override
    {
        const ClientLandBlock* block = Resident(at);
        const LandBlockData* data = block != nullptr ? block->landBlockData : nullptr;
        float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        if (data == nullptr || !data->GetWaterPlane(plane)) return false;
        normal = Vec3(plane[0], plane[1], plane[2]);
        distance = plane[3];
        return true;
    }
    bool HasLandblock(const CellLocation& at) override { return Resident(at) != nullptr; }

private:
    static ClientLandBlock* Resident(const CellLocation& at)
    {
        ClientLandBlockManager* blocks = GetClientLandBlockManager();
        return blocks != nullptr ? blocks->FindLandBlock(at) : nullptr;
    }
};

// The sky lights as the program has them: a light the environment names by its description is
// read from the data (data type 57) and follows the local player, at the point of its model
// the environment names.
class ProgramSkyLightWorld final : public SceneSkyLightWorld {
public:
    bool LoadDescription(DID id, LightSource& light, Waveform& curve, Frame& frame) override
    {
        EntityDesc* desc = GetDBObjectAs<EntityDesc>(id);
        if (desc == nullptr) {
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                             "SkyLight: the light description 0x%08X does not load\n", id);
            return false;
        }
        const bool read = ReadLightDescription(*desc, light, curve, frame);
        desc->Release();
        if (read) m_described[&light] = id;
        return read;
    }
    void AddToScene(LightSource& light) override
    {
        SceneSkyLightWorld::AddToScene(light);
        const auto found = m_described.find(&light);
        if (found == m_described.end() || light.sceneEntry == nullptr) return;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "SkyLight: the described light 0x%08X is placed in the scene (range %.1f)\n", found->second,
                         static_cast<double>(light.range));
        m_described.erase(found);
    }
    void RemoveFromScene(LightSource& light) override
    {
        m_described.erase(&light);
        SceneSkyLightWorld::RemoveFromScene(light);
    }
    // The attach point is a holding location of the player's model; 0 is the model's origin.
    bool PlaceAtPlayer(std::uint32_t attachPoint, const Frame& local, Position& out) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        const RenderComponent* render = player != nullptr ? GetRenderComponent(player) : nullptr;
        if (render == nullptr) return false;
        AttachmentPoint point;
        if (attachPoint != 0) point.holdingLocation = attachPoint;
        Position at;
        if (!ComputeAttachmentPosition(*render, point, at)) {
            if (attachPoint != 0) return false;
            at = render->GetPosition();
        }
        out = at;
        out.frame.origin = at.frame.LocalToGlobalPoint(local.origin);
        return true;
    }

private:
    // Lights read from a description until the scene takes them, for the line that says so.
    std::unordered_map<const LightSource*, DID> m_described;
};

// The world renderer's reach into the program: the engine's services, the object maintenance
// it updates ahead of them, the static object streaming it hands the load position, the
// pointer its picks are made under, the local player the rain falls around and on and the picks
// leave out, and the landscape's water.
class ProgramWorldRenderHost final : public WorldRenderHost {
public:
    explicit ProgramWorldRenderHost(ProgramClientServices& services) : m_services(services) {}
    bool GetLocalPlayerPosition(Position& out) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return false;
        out = GetEntityPosition(player);
        return true;
    }
    // The player's own model would otherwise be the first thing under a pointer behind it.
    std::uint32_t GetLocalPlayerSceneId() override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        RenderComponent* render = player != nullptr ? GetRenderComponent(player) : nullptr;
        RenderObjectLink* link = render != nullptr ? render->GetRenderObject() : nullptr;
        SceneObject* object = link != nullptr ? link->SceneObjectOf() : nullptr;
        return object != nullptr ? SceneObjectId(*object) : 0;
    }
    LandscapeWorldQueries* GetLandscapeQueries() override { return &m_landscapeQueries; }
    // Only outdoor cells carry water (their block's plane); an indoor cell gives no answer.
    bool IsBelowCellWater(const Position& position, bool& below) override
    {
        below = false;
        Vec3 normal;
        float distance = 0.0f;
        if (!position.IsLocationValid() || !position.IsOutside() ||
            !m_landscapeQueries.FindWater(position, normal, distance))
            return false;
        below = normal.Dot(position.frame.origin) + distance < 0.0f;
        return true;
    }
    void UpdateObjectMaintenance() override
    {
        if (ObjectMaintServices* maint = m_services.GetObjectMaintenance()) maint->Update();
    }
    void ClearWorldObjects() override
    {
        ObjectMaintServices* maint = m_services.GetObjectMaintenance();
        CObjectMaint* objects = maint != nullptr ? maint->GetObjectMaint() : nullptr;
        if (objects == nullptr) return;
        objects->RemoveAllClientObjects();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Reset: object maintenance cleared the world's objects\n");
    }
    void SetStreamingPosition(const Position& load) override
    {
        if (ObjectStreamingServices* streaming = m_services.GetObjectStreaming()) streaming->Update(load);
    }
    // The frills are the world effects'; they follow the camera themselves each frame.
    void RestartFrills() override { RestartWorldFrills(); }
    void RelightFrills() override { InvalidateWorldFrillLighting(); }
    void ResetWaterInteraction() override
    {
        WaterInteraction* water = GetWaterInteraction();
        if (water == nullptr) return;
        water->Reset();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "WorldRender::Reset: the water interaction let go of its phantom\n");
    }
    WeatherSounds* GetWeatherSounds() override { return &GetProgramWeatherSounds(); }
    SkyLightWorld& GetSkyLightWorld() override { return m_skyLights; }
    // The rain on the player's limbs and the water about them; none while there is no player
    // model to fall on.
    WeatherBody* GetWeatherBody() override
    {
        return m_body.Bind(GetLocalPlayerEntity(), &m_landscapeQueries) ? &m_body : nullptr;
    }
    // The world is drawn over the whole window, so the pointer's place in the window is its
    // place in the view.
    bool GetPickPoint(std::int32_t& x, std::int32_t& y) override
    {
        const CInputManager& input = CInputManager::Get();
        if (!input.IsInitialized()) return false;
        x = input.GetCursorX();
        y = input.GetCursorY();
        return true;
    }

private:
    ProgramClientServices& m_services;
    ResidentLandscapeQueries m_landscapeQueries;
    EntityWeatherBody m_body;
    ProgramSkyLightWorld m_skyLights;
};

} // namespace

// The engine's host bodies reach the engine's own services, targets and tables; the program's
// host adds the object maintenance, the streaming, the frills, the water, the weather's sounds,
// the pick point, the local player and its body, and the landscape's water questions.
PortMethods WorldRenderHostMethods()
{
    using Owner = ProgramWorldRenderHost;
    using Port = WorldRenderHost;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetWorldRenderHost()),
                              {
                                  QORIN_PORT_DEFAULT_ANSWERS(GetFrameTime),
                                  QORIN_PORT_DEFAULT_ANSWERS(IsServiceRegistered),
                                  QORIN_PORT_DEFAULT_ANSWERS(TickService),
                                  QORIN_PORT_METHOD(Owner, Port, UpdateObjectMaintenance),
                                  QORIN_PORT_METHOD(Owner, Port, ClearWorldObjects),
                                  QORIN_PORT_METHOD(Owner, Port, SetStreamingPosition),
                                  QORIN_PORT_DEFAULT_ANSWERS(CountPlayersAround),
                                  QORIN_PORT_DEFAULT_ANSWERS(CreateGameClock),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetSkyData),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetCelestialBodyWorld),
                                  QORIN_PORT_DEFAULT_ANSWERS(GiveSunToVolumetricLight),
                                  // Null has the renderer make the precipitation world over its
                                  // own landscape and the collision query service.
                                  QORIN_PORT_DEFAULT_ANSWERS(GetPrecipitationWorld),
                                  QORIN_PORT_DEFAULT_ANSWERS(CollectFirstPersonEntities),
                                  QORIN_PORT_DEFAULT_ANSWERS(RefreshEntityRenderObject),
                                  QORIN_PORT_METHOD(Owner, Port, GetLocalPlayerPosition),
                                  QORIN_PORT_METHOD(Owner, Port, GetPickPoint),
                                  QORIN_PORT_METHOD(Owner, Port, GetLocalPlayerSceneId),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetCellVisibility),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetCellProperty),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetPlayerProperty),
                                  QORIN_PORT_DEFAULT_ANSWERS(SetWorldFloatProperty),
                                  QORIN_PORT_DEFAULT_ANSWERS(SetWorldDataIDProperty),
                                  QORIN_PORT_METHOD(Owner, Port, RestartFrills),
                                  QORIN_PORT_METHOD(Owner, Port, RelightFrills),
                                  QORIN_PORT_DEFAULT_ANSWERS(SetWaterView),
                                  QORIN_PORT_METHOD(Owner, Port, ResetWaterInteraction),
                                  QORIN_PORT_METHOD(Owner, Port, GetSkyLightWorld),
                                  QORIN_PORT_METHOD(Owner, Port, GetWeatherSounds),
                                  QORIN_PORT_DEFAULT_ANSWERS(LoadWeatherEmitter),
                                  QORIN_PORT_METHOD(Owner, Port, GetWeatherBody),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetLandscapeBuilder),
                                  QORIN_PORT_METHOD(Owner, Port, GetLandscapeQueries),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetSkyTerrain),
                                  QORIN_PORT_DEFAULT_ANSWERS(NotifyFrameDrawn),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetDevice),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetScene),
                                  QORIN_PORT_DEFAULT_ANSWERS(CollectReflectionPlanes),
                                  QORIN_PORT_DEFAULT_ANSWERS(BindReflectionTarget),
                                  QORIN_PORT_DEFAULT_ANSWERS(UnbindReflectionTarget),
                                  QORIN_PORT_DEFAULT_ANSWERS(CanDrawStaticShadows),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetReflectionTexture),
                                  QORIN_PORT_METHOD(Owner, Port, IsBelowCellWater),
                                  QORIN_PORT_DEFAULT_ANSWERS(BindStaticShadowTarget),
                                  QORIN_PORT_DEFAULT_ANSWERS(UnbindStaticShadowTarget),
                              });
}

bool ProgramClientServices::InitWorldManager()
{
    if (!RezirUza::Create()) return false;
    RezirUza* world = RezirUza::Get();
    m_worldServices = MakeProgramWorldManagerServices();
    // The camera rig that Init makes follows its targets through these.
    m_cameraTargets = MakeProgramCameraTargetResolver();
    SetCameraTargetResolver(m_cameraTargets.get());
    m_cameraPlayer = MakeProgramCameraPlayer();
    SetCameraPlayer(m_cameraPlayer.get());
    InstallScriptParticleEffects();
    InstallScriptLookServices();
    InstallScriptActionServices();
    m_worldDataCache = MakeProgramWorldDataCache();
    std::uint32_t region = 0, blockX = 0, blockY = 0;
    Client* client = Client::Get();
    const bool viewFrom = client != nullptr && client->GetViewFromBlock(region, blockX, blockY);
    m_loadingLog = std::make_unique<BlockLoadingLog>(viewFrom);
    m_worldRenderHost = std::make_unique<ProgramWorldRenderHost>(*this);
    SetWorldRenderHost(m_worldRenderHost.get());
    m_objectStreaming = std::make_unique<ObjectStreamingServices>();
    m_objectStreaming->Start();
    world->SetServices(m_worldServices.get());
    SetWorldDataCache(m_worldDataCache.get());
    if (!world->Init()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "FATAL ERROR: Cannot initialize the render engine!\n");
        // A fatal line is for whoever started us too, not only for the log.
        std::fputs("FATAL ERROR: Cannot initialize the render engine!\n", stderr);
        return false;
    }
    world->GetBlockLoader().AddListener(m_loadingLog.get());
    // The display device's screenshot renders through the world manager.
    m_screenshot = std::make_unique<WorldScreenshot>();
    GetDeviceNeighbours().world = m_screenshot.get();
    // The player's movement keys and the camera's turning meet in the movement input.
    m_playerMovement = StartProgramPlayerMovement();
    InstallProgramEntityRequests();
    // A batch of blocks counts as loaded once the placed objects around the load position
    // are in the world too.
    world->GetBlockLoader().SetWorldViewReadiness([this] {
        return m_objectStreaming == nullptr || m_objectStreaming->IsAreaReady(m_objectStreaming->GetLoadPosition());
    });
    // A developer's run without a server chooses where to look at the world from.
    if (viewFrom) {
        Position view;
        view.SetOutside(static_cast<std::int32_t>(region), static_cast<std::int32_t>(blockX),
                        static_cast<std::int32_t>(blockY), 0);
        view.frame.origin = Vec3(80.0f, 80.0f, HighestGroundOfBlock(view) + kViewEyeHeight);
        world->ViewFrom(view);
    }
    // The UI's world view turns the display on when it exists; a view chosen on the command
    // line is shown from the start, as nothing else would ever show it.
    world->worldDisplayEnabled = viewFrom;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RezirUza: world manager started (far radius %u)\n",
                     world->ApplyFarRadius());
    return true;
}

void ProgramClientServices::ShutdownWorldManager()
{
    RemoveScriptParticleEffects();
    RemoveScriptLookServices();
    RemoveScriptActionServices();
    if (RezirUza* world = RezirUza::Get()) {
        world->GetBlockLoader().RemoveListener(m_loadingLog.get());
        world->GetBlockLoader().SetWorldViewReadiness(nullptr);
        // What the frames did with the world: without a server no player exists, so the world
        // stays loading and the screen cleared.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RezirUza: world manager stopped after %u updates (screen cleared: %s, world loading: %u)\n",
                         m_worldUpdates, world->IsScreenCleared() ? "yes" : "no", GetWorldLoadingFlag());
    }
    if (GetDeviceNeighbours().world == m_screenshot.get()) GetDeviceNeighbours().world = nullptr;
    m_screenshot.reset();
    m_playerMovement.reset();
    RemoveProgramEntityRequests();
    // The streamed objects leave the world before the world manager goes.
    if (m_objectStreaming != nullptr) m_objectStreaming->Stop();
    m_objectStreaming.reset();
    RezirUza::Destroy();
    SetWorldRenderHost(nullptr);
    m_worldRenderHost.reset();
    SetWorldDataCache(nullptr);
    m_worldDataCache.reset();
    m_worldServices.reset();
    SetCameraTargetResolver(nullptr);
    m_cameraTargets.reset();
    SetCameraPlayer(nullptr);
    m_cameraPlayer.reset();
    m_loadingLog.reset();
}

void ProgramClientServices::CreateSoundManager()
{
    if (!m_sound) m_sound = std::make_unique<SoundServices>();
    m_sound->Create();
}

void ProgramClientServices::StartPeripherals(const RefWString& appName)
{
    StartPeripheralServices(appName);
}

void ProgramClientServices::PeripheralsTeardown()
{
    StopPeripheralServices();
}

void ProgramClientServices::GameUiTeardown()
{
    if (m_userInterface != nullptr) m_userInterface->ReleaseFlow();
}

void ProgramClientServices::SoundFrameStep(double now)
{
    if (m_sound) m_sound->FrameStep(now);
}

void ProgramClientServices::MusicFrameStep()
{
    GameMusicFrameStep();
}

void ProgramClientServices::MusicShutdown()
{
    GameMusicShutdown();
}

void ProgramClientServices::ShutdownSoundManager()
{
    if (m_sound) m_sound->Shutdown();
}

void ProgramClientServices::UpdateWorld()
{
    NetworkClientServices::UpdateWorld();
    // The world manager's update ticks the object maintenance, the entity blends, the physics
    // clock and system, the fixed-step ticker and the landblocks (the world renderer's
    // streaming step), once each.
    if (RezirUza* world = RezirUza::Get()) {
        world->Update(nullptr, true, true, 0);
        ++m_worldUpdates;
    }
    if (MonitorSystem* monitors = MonitorSystem::GetService()) monitors->RunPostedWork();
    // Until the entity script component drives it from the physics clock, the world update
    // fires the process-wide script timers at the global game time.
    if (ScriptTimerQueue* timers = GetScriptTimerQueue()) timers->Advance(GetEntityTime(nullptr));
}

void ProgramClientServices::RenderFrame()
{
    ParticleFrameStep(DeviceFrameCounter(), ParticleFrameTimer());
    GetStreakEffectManager().Update();
    NetworkClientServices::RenderFrame();
}

void ProgramClientServices::StopPhysicsService()
{
    // Resident blocks own physics worlds registered with the service: they go first.
    ReleaseResidentLandblocks();
    UnregisterClientPhysicsClock();
    UnregisterMonitorSystemService();
    UnregisterPhysicsSystemService();
}

void ProgramClientServices::ShutdownPhysicsMemory()
{
    StopPhysicsKit();
}

// ---------------------------------------------------------------- user interface

void ProgramClientServices::InitUserInterface()
{
    NetworkClientServices::InitUserInterface();
    CreateUIElementManager();
}

bool ProgramClientServices::CreateUserInterfaceService()
{
    if (!NetworkClientServices::CreateUserInterfaceService()) return false;
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr) {
        m_userInterface = std::make_unique<ProgramUserInterface>();
        m_userInterface->Prepare(*manager);
    }
    if (manager == nullptr || !manager->Initialize()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "UIElementManager: the user interface failed to start\n");
        return false;
    }
    const UIElement* root = manager->GetRootElement();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "UIElementManager: the user interface started (root element 0x%X of class %u, %d x %d)\n",
                     root->GetElementID(), root->GetClassNumber(), root->GetWidth(), root->GetHeight());
    return m_userInterface->Start(*manager);
}

void ProgramClientServices::CreateWebViewsAndPeripherals()
{
    NetworkClientServices::CreateWebViewsAndPeripherals();
    ProgramUserInterface::StartWebViews();
    static const ProgramUserInterface::WebVersion version;
    SetWebViewVersionSource(&version);
}

void ProgramClientServices::PrepareWindowSystem(bool headless)
{
    NetworkClientServices::PrepareWindowSystem(headless);
    InputManagerServices& input = GetProgramInputManager();
    GetDeviceNeighbours().inputManager = &input;
    static WindowFrameRateMeterHold meterHold;
    GetDeviceNeighbours().frameRateMeter = &meterHold;
    if (auto* client = dynamic_cast<gmClient*>(Client::Get())) client->SetKeyMapInput(&input);
}

void ProgramClientServices::UpdateUserInterface()
{
    // The network's step comes first: it begins the automatic logon.
    NetworkClientServices::UpdateUserInterface();
    // Input before the element manager's frame, as the manager's own update would run it.
    if (CInputManager::Get().IsInitialized()) CInputManager::Get().Update();
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->Update();
        ++m_userInterfaceFrames;
    }
    if (UIWebCore* web = GetWebCore()) web->Update();
}

void ProgramClientServices::ReleaseUserInterface()
{
    m_userInterface.reset();
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr) {
        const std::size_t elements = manager->GetRegisteredElementCount();
        manager->Shutdown();
        DestroyUIElementManager();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UIElementManager: the user interface was released (%u elements destroyed after %u "
                         "frames)\n",
                         static_cast<unsigned>(elements), static_cast<unsigned>(m_userInterfaceFrames));
    }
    SetWebViewVersionSource(nullptr);
    ProgramUserInterface::ReleaseWebViews();
    NetworkClientServices::ReleaseUserInterface();
}

// --- Chat ----------------------------------------------------------------------------------

bool ProgramClientServices::CreateVoice()
{
    m_voiceEnvironment = std::make_unique<voice::GameVoiceEnvironment>();
    m_voice =
        std::make_unique<voice::MorvaneVoice>(platform::voicekit::MakeOpenAlVoiceBackend(), m_voiceEnvironment.get());
    return true;
}

bool ProgramClientServices::InitVoice(bool threaded, std::int32_t networkDelay)
{
    if (!m_voice) return false;
    // The voice object sends through the game session's chat connection (made before the
    // services start); without one it starts without a transmitter.
    m_voiceStart = VoiceStart{true, threaded, networkDelay};
    return StartVoice();
}

bool ProgramClientServices::StartVoice()
{
    if (!m_voice || !m_voiceStart.pending) return false;
    m_voiceStart.pending = false;
    const bool threaded = m_voiceStart.threaded;
    const std::int32_t networkDelay = m_voiceStart.networkDelay;
    VoiceDataTransmitter* transmitter = m_chatClient != nullptr ? &m_chatClient->GetDataTransmitter() : nullptr;
    // The voice library lists and opens its devices here, printing its own messages on standard
    // error as the sound library does: the log keeps them.
    platform::StandardErrorCapture libraryMessages;
    // A threaded voice object hands its packets to a queue that the frame drains into the chat
    // connection, which only the main thread services.
    if (threaded && !m_voiceChannel) m_voiceChannel = std::make_unique<voice::QueuedVoiceChannel>();
    const bool started = m_voice->Init(transmitter, m_voiceChannel.get(), threaded);
    const std::string libraryText = libraryMessages.Finish();
    for (std::size_t start = 0, end = 0; start < libraryText.size(); start = end + 1) {
        end = libraryText.find('\n', start);
        if (end == std::string::npos) end = libraryText.size();
        if (end > start)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Voice library: %s\n",
                             libraryText.substr(start, end - start).c_str());
    }
    // The player's properties and notices reach it either way: a failed start is shown to
    // the player when voice is switched on.
    m_voiceEnvironment->Attach(m_voice.get());
    if (!started) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MorvaneVoice failed to start\n");
        return false;
    }
    if (networkDelay != 0) m_voice->SetLatencyThreshold(static_cast<std::uint32_t>(networkDelay));
    if (threaded) m_voice->StartThread();
    if (m_chatClient != nullptr) m_chatClient->SetVoiceObject(m_voice.get());
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    preferences.voice = m_voice.get();
    preferences.voiceEnabled = true;
    ClientPreferenceItems::SetContext(preferences);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MorvaneVoice started: %s, %s\n",
                     m_voice->HasCapture() ? "capture device open" : "no capture device (receive only)",
                     m_voice->HasPlayback() ? "playback device open" : "no playback device");
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "MorvaneVoice devices: %u capture, %u playback (%u playback choices); thread %s; world gain "
                     "settings %s; device changes %s\n",
                     static_cast<unsigned>(m_voice->GetCaptureDevices().size()),
                     static_cast<unsigned>(m_voice->GetPlaybackDevices().size()),
                     static_cast<unsigned>(m_voice->GetPlaybackChoiceIds().size()),
                     m_voice->ThreadStarted() ? "running" : "not started",
                     m_voiceEnvironment->WatchesWorld() ? "watched" : "not watched",
                     m_voiceEnvironment->ListensForDevices() ? "watched" : "not watched");
    if (m_voice->HasDirectChannel())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "MorvaneVoice direct channel: the voice thread queues its packets, the frame sends them "
                         "through the chat connection\n");
    return true;
}

void ProgramClientServices::VoiceFrameStep()
{
    if (m_voiceChannel) m_voiceChannel->Drain(m_chatClient.get());
    if (m_voice)
        m_voice->PerFrame(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void ProgramClientServices::DeleteVoice()
{
    if (!m_voice) return;
    if (m_chatClient != nullptr) m_chatClient->SetVoiceObject(nullptr);
    ClientPreferenceContext preferences = ClientPreferenceItems::GetContext();
    if (preferences.voice == m_voice.get()) {
        preferences.voice = nullptr;
        ClientPreferenceItems::SetContext(preferences);
    }
    const bool threaded = m_voice->ThreadStarted();
    const unsigned long long refused = m_voice->PacketsRefused();
    m_voiceEnvironment->Attach(nullptr);
    m_voice.reset();
    m_voiceChannel.reset();
    m_voiceEnvironment.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MorvaneVoice shut down (%s, %llu packets refused)\n",
                     threaded ? "voice thread joined" : "no voice thread", refused);
}

ChatClient* ProgramClientServices::GetGameChatClient() const
{
    return m_chatClient.get();
}

bool ProgramClientServices::CreateSupportTicketService() { return CreateProgramSupportTickets(); }

void ProgramClientServices::StartSupportTicketService(const RefWString& serviceUrl)
{
    StartProgramSupportTickets(serviceUrl);
}

void ProgramClientServices::ReleaseSupportTicketService() { ReleaseProgramSupportTickets(); }

bool ProgramClientServices::CreateGameSession()
{
    if (m_chatClient != nullptr) return true;
    m_chatClient = std::make_unique<GameChatBridge>(ProgramGameChatScripts());
    return true;
}

bool ProgramClientServices::IsGameSessionReady()
{
    if (m_chatClient == nullptr) return false;
    if (m_chatClient->IsStarted()) return true;
    if (!m_chatClient->Start()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Chat client could not start\n");
        return false;
    }
    // Typed chat lines and the scripts' chat commands need the registry from the start.
    chat::ChatCommandRegistry::Create();
    // Whether a variable's expansion eats the space after it is a rule of the name filter's
    // rule set for the current mode, as the other chat-entry filters are.
    const bool swallow = NameFilterSystem::GetChatFlag(static_cast<std::uint32_t>(GetGameUIMode()));
    chat::ChatCommandRegistry::SetSwallowSpaceAfterVariables(swallow);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Chat command registry created: %u commands, space after variables %s\n",
                     static_cast<unsigned>(chat::ChatCommandRegistry::GetCommands().size()),
                     swallow ? "swallowed" : "kept");
    // The chat windows reach the connection through the router.
    chatui::ChatLineRouter::Install(chatui::MakeRegistryChatLineRouter());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatLineRouter: created\n");
    // Until the chat windows' keeper exists, their tabs are only counted against its limit.
    chatui::ChatWindowManager::Install(std::make_unique<chatui::CountingChatWindowManager>(chatui::kChatTabLimit));
    return true;
}

void ProgramClientServices::ReleaseGameSession()
{
    if (m_chatClient == nullptr) return;
    // The voice object sends through the session: it lets go of it before the session goes.
    if (m_voice) {
        m_voice->SetTransmitter(nullptr);
        m_voice->SetDirectChannel(nullptr);
    }
    // The voice thread may still be in the channel's Send: it stays, refusing, until the voice
    // object goes.
    if (m_voiceChannel) m_voiceChannel->Drain(nullptr);
    m_chatClient.reset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game session released: no chat and no voice transmitter\n");
}

void ProgramClientServices::PrepareGameLogon(const RefWString& account, const RefString& ticket)
{
    NetworkClientServices::PrepareGameLogon(account, ticket);
}

bool ProgramClientServices::GetTicketHandlerTicket(RefString& ticket)
{
    GLSTicketHandler* handler = GetProgramTicketHandler();
    if (handler == nullptr) return false;
    ticket = handler->GetAuthTicket();
    return true;
}

void ProgramClientServices::SendClientText(const RefWString& text)
{
    // The message carries ANSI text: the server's side reads it in the system's code page.
    const HRESULT result = SendMsg_0154(RefString::FromWideAnsi(text.CStr()).CStr());
    if (FAILED(result))
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Client text not sent (0x%08X)\n",
                         static_cast<std::uint32_t>(result));
}

void ProgramClientServices::StartChatConnection(const RefWString& account, const RefString& chatServer,
                                                const RefString& ticket, bool (*ticketRenewed)())
{
    if (m_chatClient == nullptr) return;
    // Reconnect attempts carry the credentials the service holds: a ticket the launcher renewed
    // meanwhile replaces them (the check also publishes it and raises the ticket-changed notice).
    ChatClient* chat = m_chatClient.get();
    // The re-logon keeps the name the first logon used (the alias when one is set).
    m_chatClient->SetTicketRenewalCheck([chat, ticketRenewed, account] {
        if (ticketRenewed == nullptr || !ticketRenewed()) return;
        Client* client = Client::Get();
        if (client != nullptr) chat->UpdateCredentials(client->GetTicketData(), account);
    });
    // A disconnect closed the chat client (and took it from the script natives): a new logon
    // opens it again.
    if (!m_chatClient->IsStarted() && !m_chatClient->Start()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Chat client could not start\n");
        return;
    }
    const char* address = chatServer.IsEmpty() ? nullptr : chatServer.CStr();
    m_chatClient->StartLogon(account, ticket, m_chatStatus.get(), address, 0);
}

NetworkOutcome ProgramClientServices::BeginLogon(const shell::LogonParameters& parameters)
{
    // The chat logon is sealed the way the game logon is.
    if (m_chatClient != nullptr && m_chatClient->GetService() != nullptr)
        m_chatClient->GetService()->SetLogonSecurity(
            ChatLogonSecurity{parameters.serverPublicKey, parameters.allowUnsealedLogon});
    return NetworkClientServices::BeginLogon(parameters);
}

void ProgramClientServices::GameSessionFrameStep()
{
    if (m_chatClient != nullptr) m_chatClient->Update();
}

void ProgramClientServices::CloseChatConnection()
{
    if (m_chatClient == nullptr) return;
    m_chatClient->StopChat();
    ClearChatClient(m_chatClient.get());
}
