/*
 * Drives the program's client services through start-up, running and teardown against generated
 * data sets in a temporary home, checking what each step installs globally and what its
 * counterpart removes. Most tests share a fixture that resets the service registry, captures the
 * log and owns one services object. A data-file test writes a set, registers a cache class, opens
 * it through the fixture's helper and shuts the cache down. Since much of the state is
 * process-wide (registries, property tables, default services, notice handler), tests put back
 * what they install so later ones start from a known state. Log text serves as evidence where a
 * return code alone cannot tell two causes apart.
 */
#include "game/client/program/ProgramClientServices.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include "../eventmsg/EventMessageTestSupport.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/eventmsg/ClientNetService.h"

#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/region/Region.h"
#include "game/client/program/ProgramDataCacheServices.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetQueue.h"
#include "net/message/DictionaryFixture.h"
#include "net/message/WireMessage.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/kit/KitStartup.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/program/world/EntityMessageServices.h"
#include "game/client/program/world/ObjectMaintServices.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/state/ManagedGameComponent.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "core/container/BitSet.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "core/version/CompatibilityVersion.h"
#include "game/client/app/gmClient.h"
#include "game/client/program/ProgramClientNeighbours.h"
#include "shell/client/Client.h"
#include "shell/device/Device_WIN32.h"
#include "shell/web/SupportTicketService.h"
#include "shell/client/ClientFakes.h"
#include "support/TempHome.h"
#include "../../../engine/shared/stringtable/StringTableFixture.h"

namespace {

// Passed to each opening of the cache; the tests expect the cache and the resolver's kQuestion9 to
// report the same number, and the log names the missing file for it as [English].
constexpr std::uint32_t kClientDefaultLanguage = 2;

// Keeps the notices in arrival order in two parallel lists: codes[i] and arguments[i] belong to
// the same call, so both must grow together.
class RecordingRegistration final : public CacheListenerRegistration {
public:
    void Notify(std::uint32_t code, std::uint32_t argument) override
    {
        codes.push_back(code);
        arguments.push_back(argument);
    }
    std::vector<std::uint32_t> codes;
    std::vector<std::uint32_t> arguments;
};

// Overrides nothing: the tests need only a subscriber to exist, and read the outcome from what
// sending returns and from SourceCount().
class LoginProbe final : public ECM_Session {};

// Counts the notice instead of keeping a flag, so a test can tell one cancel from a repeated one.
class SceneCancelProbe final : public ECM_Game94 {
public:
    void RecvNotice_100001E7() override { ++cancels; }
    int cancels = 0;
};

} // namespace

// Gives each test a new registry, log and pair of folders, and removes them in reverse. A test may
// drop m_services itself to check what its destructor undoes; the fixture's own reset is then
// harmless, because resetting an empty unique_ptr does nothing.
class ProgramServicesTest : public ::testing::Test {
protected:
    // The default member initializers run before this body, so the services object already exists
    // when the registry is reset. Whatever its constructor puts in place outside the registry,
    // such as the model measure, is still there when a test begins.
    ProgramServicesTest()
    {
        // The reset comes before the registrations below; after them it would take away what they
        // had just entered.
        ServiceRegistry::ResetForTesting();
        // As the program's start-up does: the text-data root is read through these.
        RegisterStringTableTypes();
        InstallDatabaseStringTableServices();
        // The log system has to exist before a sink can be added to it.
        LogSystem::CreateEmpty();
        // The fixture keeps the reference that new gives and releases it in the destructor, after
        // the sink has been removed from the log.
        m_sink = new clienttest::CapturingSink();
        m_sinkId = LogAddSink(kLogChannelDefault, m_sink);
        m_data = m_home.Path("data");
        m_empty = m_home.Path("empty");
        std::filesystem::create_directories(m_data);
        // The folder without files does exist, so a failed opening there is due to absent data
        // files and not to an absent folder. The variable is cleared below because its folder is
        // searched too: a value from the surrounding environment would change results and log
        // text.
        std::filesystem::create_directories(m_empty);
        ::unsetenv("PROJECT_DAT");
    }
    ~ProgramServicesTest() override
    {
        // The services go first, while the registry, the log and the sink are still there for
        // their teardown to use. Left to the member's own destructor, this would happen after the
        // log system was destroyed.
        m_services.reset();
        LogRemoveSink(m_sinkId);
        m_sink->Release();
        LogSystem::Destroy();
        ServiceRegistry::ResetForTesting();
    }

    // Appends the slash to the search path, so a folder "/t/empty" is searched, and named in the
    // log, as "/t/empty/". Call it after the cache class has been registered, unless the missing
    // class is what is being tested.
    DataFileCacheResult Init(const std::string& folder)
    {
        m_services->SetDataSearchPath(folder + "/");
        return m_services->InitDataFileCache(m_settings, kClientDefaultLanguage);
    }

    testsupport::TempHome m_home;
    std::string m_data;
    std::string m_empty;
    clienttest::CapturingSink* m_sink = nullptr;
    std::int32_t m_sinkId = 0;
    DataFileSettings m_settings;
    // A test can call reset() on it in the middle of its run to see what destruction alone
    // releases.
    std::unique_ptr<ProgramClientServices> m_services = std::make_unique<ProgramClientServices>();
};

// The data folder is empty here as well, yet the answer is ClassMissing and not OpenFailed: the
// class is looked for before the files matter.
TEST_F(ProgramServicesTest, withoutTheCacheClassStartUpShouldFailQuietly)
{
    EXPECT_EQ(Init(m_data), DataFileCacheResult::ClassMissing);
    EXPECT_EQ(m_services->GetCacheListenerArray(), nullptr);
}

TEST_F(ProgramServicesTest, withoutDataFilesTheLogShouldNameTheFoldersSearched)
{
    // With the class registered, the failure moves on from ClassMissing to OpenFailed, the stage
    // at which folders are searched.
    RegisterDataFileCacheClassFactory();
    ::setenv("PROJECT_DAT", m_empty.c_str(), 1);
    EXPECT_EQ(Init(m_empty), DataFileCacheResult::OpenFailed);
    ::unsetenv("PROJECT_DAT");
    EXPECT_EQ(m_services->GetDataFileCache(), nullptr);
    EXPECT_EQ(m_services->GetCacheListenerArray(), nullptr);
    // Without an open cache there is nothing to read the text root from, so the load reports
    // failure.
    EXPECT_FALSE(m_services->LoadTextDataRoot());
    const std::string log = m_sink->All();
    // The two folders are the same one reached by two routes. The spelling tells them apart: the
    // search path keeps the slash that Init adds, while the variable's value is printed as it was
    // set.
    EXPECT_NE(log.find("were looked for in '" + m_empty + "/'"), std::string::npos) << log;
    EXPECT_NE(log.find("and in '" + m_empty + "' (PROJECT_DAT)"), std::string::npos) << log;
}

TEST_F(ProgramServicesTest, theGeneratedDataSetShouldOpenAndCloseCleanly)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    CLCache* cache = m_services->GetDataFileCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetLanguage(), kClientDefaultLanguage);
    // The master map comes from the general file's header.
    EXPECT_EQ(cache->GetMasterDIDMap(), clcachetest::kMasterMap);
    EXPECT_TRUE(IsCLCacheReady());
    // UI states that name a movie file find it beside the data files.
    EXPECT_EQ(std::string(GetUIMovieFolder().CStr()), cache->GetDataDirectory());

    // Loading the text root is also what brings in the language grammar, so the default radix can
    // be read only from here until the release below.
    ASSERT_TRUE(m_services->LoadTextDataRoot());
    std::uint16_t radix = 0;
    EXPECT_TRUE(LanguageGrammar::GetDefaultRadix(radix));
    EXPECT_EQ(radix, 10);

    // The cache's notices reach the registrations of the listener array.
    CacheListenerArray* array = m_services->GetCacheListenerArray();
    ASSERT_NE(array, nullptr);
    RecordingRegistration registration;
    // The listener array exists only while the cache is open; a null array before opening is
    // checked in the two failure tests.
    ASSERT_TRUE(AddCacheListenerTo(*array, registration));
    // One region change gives exactly one notice: code 1 with the new region, 5, as its argument.
    cache->SetCurrentRegion(5);
    ASSERT_EQ(registration.codes.size(), 1u);
    EXPECT_EQ(registration.codes[0], 1u);
    EXPECT_EQ(registration.arguments[0], 5u);
    m_services->DataFileCacheFrameStep();

    // The world natives' resolver answers about a data object from the files just opened.
    DataObjectResolver* resolver = GetDataObjectResolver();
    ASSERT_NE(resolver, nullptr);
    ScriptObject fromData;
    // The flag decides whether the resolver looks at dataId. With it set, kQuestion2 gives back
    // the id; the object named bound below carries the same id without the flag and gets 0.
    fromData.flags = ReferenceTable::kFlagFromDataId;
    fromData.dataId = clcachetest::kMasterMap;
    EXPECT_EQ(resolver->Ask(DataObjectResolver::kQuestion2, fromData), clcachetest::kMasterMap);
    EXPECT_EQ(resolver->Ask(DataObjectResolver::kQuestion3, fromData), 1u) << "the general file holds the map";
    EXPECT_EQ(resolver->Ask(DataObjectResolver::kQuestion9, fromData), kClientDefaultLanguage);
    ScriptObject bound;
    bound.dataId = clcachetest::kMasterMap;
    EXPECT_EQ(resolver->Ask(DataObjectResolver::kQuestion2, bound), 0u) << "not made from a data id";

    // The text data goes while the cache is still open, and the grammar is unloaded with it;
    // closing the files comes second.
    m_services->ReleaseTextDataAndTaboo();
    EXPECT_FALSE(LanguageGrammar::IsLoaded());
    m_services->ShutdownDataFileCache();
    EXPECT_EQ(m_services->GetDataFileCache(), nullptr);
    // The resolver outlives the files: the same pointer stays usable after the shutdown and
    // answers 0 for the object it resolved before.
    EXPECT_EQ(resolver->Ask(DataObjectResolver::kQuestion2, fromData), 0u) << "no files open";
    // The shutdown has to detach registrations it does not own. This one is a local of the test,
    // and an owner left in it would point to an array that is gone.
    EXPECT_EQ(registration.GetOwner(), nullptr);
    EXPECT_FALSE(IsCLCacheReady());
    EXPECT_NE(m_sink->All().find("The data files are closed"), std::string::npos);
}

TEST_F(ProgramServicesTest, theGamesCacheShouldOpenTheDataSetWithTheGamesDataTypeRegistry)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    // The installed registry is process-wide. One left by an earlier test would make the game's
    // cache refuse to open, as the next test shows.
    ResetDataTypeRegistryForTesting();
    // The game's factory is registered first and the program's general registration afterwards;
    // the cast below proves that the second call did not replace the first.
    RegisterGameDataCacheClassFactory();
    RegisterDataFileCacheClassFactory(); // the program's own registration finds the game's
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    EXPECT_NE(dynamic_cast<GameDataCache*>(m_services->GetDataFileCache()), nullptr);
    EXPECT_NE(dynamic_cast<GameDataTypeRegistry*>(GetInstalledDataTypeRegistry()), nullptr);
    const std::string log = m_sink->All();
    const auto installed = log.find("the game's data-type registry is installed");
    ASSERT_NE(installed, std::string::npos) << log;
    // The position in the log stands for time: the registry must be in place before the files are
    // reported open.
    EXPECT_LT(installed, log.find("The data files are open")) << log;
    m_services->ShutdownDataFileCache();
    // Both the installed registry and the supported versions are static state that outlives this
    // fixture, so they are set back by hand.
    ResetDataTypeRegistryForTesting();
    CLCache::Versions() = CLCache::SupportedVersions{};
}

TEST_F(ProgramServicesTest, theGamesCacheShouldStayClosedWhenAnotherRegistryIsInstalled)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    ResetDataTypeRegistryForTesting();
    // An engine registry takes the place before the game's cache starts. The cache does not
    // replace it: opening fails, no cache is kept, and the log gives the reason that OpenFailed
    // alone does not.
    ASSERT_TRUE(InstallDataTypeRegistry(new EngineDataTypeRegistry()));
    RegisterGameDataCacheClassFactory();
    EXPECT_EQ(Init(m_data), DataFileCacheResult::OpenFailed);
    EXPECT_EQ(m_services->GetDataFileCache(), nullptr);
    EXPECT_NE(m_sink->All().find("the game's data-type registry could not be installed"), std::string::npos);
    ResetDataTypeRegistryForTesting();
}

TEST_F(ProgramServicesTest, afterGameInitialisationAGameComponentMadeByClassIdShouldBeManaged)
{
    RegisterClientGameComponentFactory();
    RegisterManagedGameComponentFactory();
    // This call comes after both factories are registered, and it is what makes the component
    // class id produce managed components.
    m_services->RegisterGameComponentFactory();
    void* made = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(CLSID_GameComponent, ClientGameComponent::InterfaceId, nullptr,
                                                     &made),
              S_OK);
    auto* component = static_cast<EntityComponent*>(made);
    EXPECT_NE(dynamic_cast<ManagedGameComponent*>(component), nullptr);
    // CreateInstance hands out a reference that belongs to the caller, so the component is
    // released here.
    component->Release();
    EXPECT_NE(m_sink->All().find("game components are made as managed game components"), std::string::npos);
}

TEST_F(ProgramServicesTest, aDataSetWithoutTheLanguageFileShouldFailToOpen)
{
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    // Only the language list is emptied; the general files stay complete. The set still does not
    // open, so a language file is required and its absence is not worked around.
    layout.languages.clear();
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, layout));
    RegisterDataFileCacheClassFactory();
    EXPECT_EQ(Init(m_data), DataFileCacheResult::OpenFailed);
    EXPECT_NE(m_sink->All().find("failed to find local dat file [English]"), std::string::npos) << m_sink->All();
}

TEST_F(ProgramServicesTest, startUpShouldTakeTheCalendarTimeAsGameTimeReference)
{
    m_services->SetGameTimeReference(0x5F000000u);
    EXPECT_EQ(GameTime::GetReference(), 0x5F000000u);
    // The reference is static and would shift game times in later tests.
    GameTime::SetReference(0);
}

TEST_F(ProgramServicesTest, theGlobalEventHandlerShouldLiveFromInitServicesToItsRelease)
{
    ASSERT_EQ(GetGlobalEventHandler(), nullptr);
    m_services->CreateGlobalEventHandler();
    ASSERT_NE(GetGlobalEventHandler(), nullptr);
    // The probe is subscribed through the handler, so a handler has to exist first. Sending
    // returns true while someone is subscribed.
    LoginProbe probe;
    EXPECT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &probe));
    EXPECT_TRUE(ECM_Session::SendNotice_LoginFinished());
    m_services->ReleaseGlobalEventHandler();
    EXPECT_EQ(GetGlobalEventHandler(), nullptr);
    // Releasing the handler also cuts the link on the probe's side: its source count drops to 0,
    // so it keeps no pointer to the released handler.
    EXPECT_EQ(probe.SourceCount(), 0u);
    EXPECT_FALSE(ECM_Session::SendNotice_LoginFinished());

    // A second handler can be made after the first was released. This time nobody releases it
    // explicitly, and the destructor of the services has to do it.
    m_services->CreateGlobalEventHandler();
    m_services.reset();
    EXPECT_EQ(GetGlobalEventHandler(), nullptr) << "dropping the services releases the handler";
}

// The scene is found in two steps: the master map's entry for kSceneMapSelector gives the map
// 0x28000014, and that map's entry for kInitialSceneKey gives 0x6C000001. The extra entry under 7
// makes sure the key is used and not just any scene in the map.
TEST_F(ProgramServicesTest, theInGameRootsInitialSceneComesFromTheDataAndIsCancelledOnceTheWorldIsReady)
{
    constexpr DID kScenesMap = 0x28000014, kScene = 0x6C000001;
    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    layout.masterEntries.push_back({ProgramGamePlayServices::kSceneMapSelector, kScenesMap});
    layout.generalFiles.push_back(
        clcachetest::DIDMapFile(kScenesMap, {{ProgramGamePlayServices::kInitialSceneKey, kScene}, {7, 0x6C000002}}));
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, layout));
    ProgramGamePlayServices gameplay;
    // The object is made before the files are open and is not told when they open; it finds the
    // cache at the time of each call. That is why the same object gives InvalidDID here, the scene
    // after Init, and InvalidDID again after the shutdown.
    EXPECT_EQ(gameplay.TakeInitialScene(), InvalidDID) << "no data files yet";
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    EXPECT_EQ(gameplay.TakeInitialScene(), kScene);

    // Only the call that tells the theater scripts the world is ready ends the initial scene.
    m_services->CreateGlobalEventHandler();
    // The script call reaches the probe as a notice, so the handler must be created before
    // subscribing and must live until the last RunScript.
    SceneCancelProbe probe;
    ASSERT_TRUE(ECM_Game94::Subscribe(ECM_Game94::kId_100001E7, &probe));
    for (std::uint32_t other : {gmGamePlayUI::kScriptSceneCancel, gmGamePlayUI::kScriptScenesDone,
                                gmGamePlayUI::kScriptEndSession, gmGamePlayUI::kScriptElementClick})
        gameplay.RunScript(other, 1);
    // Checked before kScriptSceneStart runs, so the later count of 1 can come from that call
    // alone.
    EXPECT_EQ(probe.cancels, 0);
    gameplay.RunScript(gmGamePlayUI::kScriptSceneStart);
    EXPECT_EQ(probe.cancels, 1);
    m_services->ReleaseGlobalEventHandler();
    m_services->ShutdownDataFileCache();
    EXPECT_EQ(gameplay.TakeInitialScene(), InvalidDID);
}

// The start-up layout has no master entry for the scene map, so the lookup ends at its first step.
// The result is InvalidDID with the files open, the same answer as with no files.
TEST_F(ProgramServicesTest, aDataSetWithoutTheSceneMapGivesTheInGameRootNoInitialScene)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    ProgramGamePlayServices gameplay;
    EXPECT_EQ(gameplay.TakeInitialScene(), InvalidDID);
    m_services->ShutdownDataFileCache();
}

TEST_F(ProgramServicesTest, theGameHandlerComesFromItsFactoryAndTheAccountProviderIsAService)
{
    // Another test creates a handler without this registration, so a non-null handler would prove
    // little; the cast to the game's class shows that the factory was used.
    RegisterGlobalEventHandlerFactory();
    m_services->CreateGlobalEventHandler();
    EXPECT_NE(dynamic_cast<gmGlobalEventHandler*>(GetGlobalEventHandler()), nullptr);
    m_services->ReleaseGlobalEventHandler();

    ASSERT_TRUE(m_services->CreateAccountPropertyProvider());
    // The store can be reached only between the creation of the provider and its release.
    EXPECT_TRUE(GetAccountPropertyStore());
    m_services->ReleaseAccountPropertyProvider();
    EXPECT_FALSE(GetAccountPropertyStore());
}

// The calls nest: the kit's memory is set up before the service starts and shut down after it
// stops. Reversing the end would take the kit away from a service still using it.
TEST_F(ProgramServicesTest, physicsStartsItsKitAndServicesStepsEachWorldFrameAndStopsCleanly)
{
    m_services->SetUpPhysicsMemory();
    EXPECT_TRUE(IsPhysicsKitStarted());
    m_services->StartPhysicsService();
    PhysicsSystem* system = PhysicsSystem::GetService();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(GetPhysicsClockService(), nullptr);
    // Entity physics components place their bodies in the service's landblock worlds.
    EXPECT_EQ(GetPhysicsWorldManager(), system);
    // The volume monitors' service is found by its class id as well.
    {
        // The holder lives in its own block so that its reference is gone before the service is
        // stopped.
        InterfaceHolder<MonitorSystem> monitors;
        GetServiceByGuid(monitors, MonitorSystem::ClassId);
        ASSERT_TRUE(monitors);
        EXPECT_EQ(MonitorSystem::GetService(), monitors.Get());
    }
    {
        CellLocation landblock;
        landblock.region = 1;
        landblock.blockX = 3;
        landblock.blockY = 4;
        landblock.cell = 0;
        // Constructing the world enters it in the service under its landblock, which is how
        // GetWorld finds this local object. The block ends before StopPhysicsService, so the world
        // is destroyed while its service still exists.
        PhysicsWorld world(landblock, platform::physkit::KitBackEnd::Null);
        EXPECT_EQ(system->GetWorld(landblock), &world);
        EXPECT_EQ(GetPhysicsWorldManager()->GetCellWorld(landblock), &world);
        // One frame is stepped while a world is registered, so the step has something to go
        // through.
        m_services->UpdateWorld();
    }
    m_services->StopPhysicsService();
    EXPECT_EQ(PhysicsSystem::GetService(), nullptr);
    EXPECT_EQ(MonitorSystem::GetService(), nullptr);
    {
        // Looks up the class id again: the stop must withdraw the registration too, and not only
        // clear the pointer behind GetService().
        InterfaceHolder<MonitorSystem> monitors;
        GetServiceByGuid(monitors, MonitorSystem::ClassId);
        EXPECT_FALSE(monitors);
    }
    EXPECT_EQ(GetPhysicsWorldManager(), nullptr);
    EXPECT_EQ(GetPhysicsClockService(), nullptr);
    m_services->ShutdownPhysicsMemory();
    EXPECT_FALSE(IsPhysicsKitStarted());
}

TEST_F(ProgramServicesTest, objectMaintenanceIsTheMessageSinkFromItsStartToItsStop)
{
    // Creating and starting are separate steps. After creation the object exists but is not yet
    // the message sink; only the start installs it globally.
    ASSERT_TRUE(m_services->CreateObjectMaintenance());
    ASSERT_NE(m_services->GetObjectMaintenance(), nullptr);
    CObjectMaint* maint = m_services->GetObjectMaintenance()->GetObjectMaint();
    EXPECT_EQ(GetMessageSink(), nullptr);
    m_services->StartObjectMaintenance();
    EXPECT_EQ(GetMessageSink(), maint);
    EXPECT_EQ(CObjectMaint::Get(), maint);
    // What the client sends to the server's recipients has a way out, the game-level requests too.
    for (const InstanceID recipient : {kServerRecipient400, kServerRecipient401, kServerRecipient414})
        EXPECT_NE(maint->FindTarget(recipient), nullptr) << std::hex << recipient;
    // A frame step with maintenance running and no physics service started must go through as
    // well.
    m_services->UpdateWorld();
    m_services->StopObjectMaintenance();
    EXPECT_EQ(GetMessageSink(), nullptr);
    EXPECT_EQ(CObjectMaint::Get(), nullptr);
    // The stop destroys the object as well as detaching it, so the maint pointer taken above must
    // not be used from here on, and a restart needs CreateObjectMaintenance again.
    EXPECT_EQ(m_services->GetObjectMaintenance(), nullptr);
}

TEST_F(ProgramServicesTest, whileObjectMaintenanceRunsItHearsThePlayerAndTakesTheEntityMessages)
{
    // The handler has to be there before maintenance starts, because the start subscribes to the
    // player notice through it.
    m_services->CreateGlobalEventHandler();
    ASSERT_TRUE(m_services->CreateObjectMaintenance());
    m_services->StartObjectMaintenance();
    // The notice returns true because maintenance listens; the id it carries is then what
    // GetLocalPlayerID gives.
    EXPECT_TRUE(ECM_Physics::SendNotice_SetPlayerID(0x5000000000000123ull, nullptr));
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    EXPECT_EQ(player, 0x5000000000000123ull);
    EXPECT_EQ(GetEntityMessageOps(), m_services->GetObjectMaintenance()->GetEntityMessages())
        << "the server's entity messages reach the program's operations";

    // The handler stays alive over the stop. The false returned by the second notice therefore
    // comes from the ended subscription and not from a missing handler, which would give false as
    // well.
    m_services->StopObjectMaintenance();
    EXPECT_EQ(GetEntityMessageOps(), nullptr);
    GetLocalPlayerID(player);
    EXPECT_EQ(player, kInvalidEntityInstanceID) << "detaching forgets the player";
    EXPECT_FALSE(ECM_Physics::SendNotice_SetPlayerID(0x5000000000000124ull, nullptr)) << "nobody listens after the stop";
    m_services->ReleaseGlobalEventHandler();
}

// While object maintenance runs it is the entities' world object service: an entity whose
// placement found no world waits to be placed again, a placement with its shape ends the wait,
// and an entity taken down leaves nothing behind.
TEST_F(ProgramServicesTest, objectMaintenanceKeepsTheEntitiesWaitingForTheirLandblock)
{
    ASSERT_TRUE(m_services->CreateObjectMaintenance());
    // Creation alone does not publish the records; they appear with the start and are withdrawn by
    // the stop.
    EXPECT_EQ(GetClientWorldObjectRecords(), nullptr);
    m_services->StartObjectMaintenance();
    ClientWorldObjectRecords* records = GetClientWorldObjectRecords();
    ASSERT_NE(records, nullptr);
    CObjectMaint* maint = m_services->GetObjectMaintenance()->GetObjectMaint();
    constexpr InstanceID kWaiting = 0x0300000000000077ull;
    // The entity is known only by its id: it waits without an entity object having been made. It
    // is followed both by maintenance and in the records.
    records->RecordPendingPlacement(kWaiting);
    EXPECT_TRUE(maint->IsTracked(kWaiting));
    EXPECT_TRUE(records->HoldsEntity(kWaiting));
    records->ForgetShapeless(kWaiting);
    EXPECT_FALSE(maint->IsTracked(kWaiting));
    // The wait is entered again because ForgetShapeless has just ended it; otherwise ForgetEntity
    // would have nothing to remove and its check would pass for the wrong reason.
    records->RecordPendingPlacement(kWaiting);
    records->ForgetEntity(kWaiting);
    EXPECT_FALSE(records->HoldsEntity(kWaiting));
    m_services->StopObjectMaintenance();
    EXPECT_EQ(GetClientWorldObjectRecords(), nullptr);
}

TEST_F(ProgramServicesTest, withoutTheGameUIFlowsFactoryTheUserInterfaceServiceFailsAndDisplayStartUpWithIt)
{
    // The start-up list has not run: nothing is registered under the flow's class id.
    m_services->InitUserInterface();
    // The element manager comes from InitUserInterface and does not depend on the flow's factory,
    // so it exists although the service below fails.
    ASSERT_NE(GetUIElementManager(), nullptr);
    // The code in the log, 0x80040154, is COM's "class not registered", which matches the empty
    // registry entry for the flow.
    EXPECT_FALSE(m_services->CreateUserInterfaceService());
    EXPECT_NE(m_sink->All().find("GameUIFlow: the game UI flow could not be created (0x80040154)"), std::string::npos)
        << m_sink->All();
    EXPECT_EQ(m_sink->All().find("GameUIFlow: created"), std::string::npos);
    // The release must work after a failed service creation too, and takes down the manager that
    // was already made.
    m_services->ReleaseUserInterface();
    EXPECT_EQ(GetUIElementManager(), nullptr);
}

// The reach and range checks measure an entity by its model: while the program runs, two entities
// with a model are measured between their cylinders (a model whose physics data has not loaded
// is a point, padded); an entity without a model, and every entity once the program is gone,
// cannot be measured (its shape has no position).
TEST_F(ProgramServicesTest, whileTheProgramRunsEntitiesWithAModelAreMeasuredBetweenTheirShapes)
{
    ASSERT_NE(GetEntityModelMetrics(), nullptr) << "the program installs the model measure";
    physicstest::PhysicsTestWorld world;
    WorldEntity* player = world.Make(0x51);
    WorldEntity* walker = world.Make(0x52);
    WorldEntity* bare = world.Make(0x53);
    ASSERT_TRUE(player->AdoptComponent(new CModelComponent()));
    ASSERT_TRUE(walker->AdoptComponent(new CModelComponent()));
    ASSERT_TRUE(SetEntityPositionIgnoringCells(player, physicstest::PhysicsTestWorld::Outdoor(5, 5, 10, 10), 0));
    ASSERT_TRUE(SetEntityPositionIgnoringCells(walker, physicstest::PhysicsTestWorld::Outdoor(5, 5, 22, 10), 0));
    // The third entity has a valid position but no model. Its invalid shape below can therefore
    // come only from the missing model, not from a missing placement.
    ASSERT_TRUE(SetEntityPositionIgnoringCells(bare, physicstest::PhysicsTestWorld::Outdoor(5, 5, 12, 10), 0));
    float distance = 0.0f;
    ASSERT_TRUE(ComputeObjectDistance(ShapeFromEntity(player, false, -1.0), ShapeFromEntity(walker, false, -1.0),
                                      true, distance));
    // The two stand at 10 and 22 on one axis, 12 apart between centres. Without loaded physics
    // data each counts as a point with the pad as its radius, so one pad is taken off at each end.
    EXPECT_NEAR(12.0f - 2 * PlacedObject::kRadiusPad, distance, 1e-3f);
    EXPECT_FALSE(ShapeFromEntity(bare, false, -1.0).position.IsLocationValid());
    // The measure is global but belongs to the services, whose destructor takes it out. The
    // walker, measured just before, then has no valid location although its model and position are
    // unchanged.
    m_services.reset();
    EXPECT_EQ(GetEntityModelMetrics(), nullptr);
    EXPECT_FALSE(ShapeFromEntity(walker, false, -1.0).position.IsLocationValid());
}

// The application's title comes from its token of the string table, and without the token the
// caller keeps its own title.
TEST(ProgramAppTitle, theTitleIsTheStringTablesTokenWhenItResolves)
{
    // This test stands outside the fixture, so it supplies the string table services itself and
    // controls which table and token exist at each step.
    stringtable_test::FakeServices texts;
    LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    texts.grammar = &english;
    SetStringTableServices(&texts);
    ProgramClientServices services;
    RefWString title(u"kept");
    // A false return leaves the argument untouched, which lets the caller pass in its own title
    // and ignore the result.
    EXPECT_FALSE(services.ResolveAppTitle(title)) << "no table";
    EXPECT_EQ(stringtable_test::W(title), u"kept");
    // The table is now found but is still empty, so the second failure is at the token and no
    // longer at the table.
    texts.mapped[ProgramClientServices::kAppTitleTable] = 0x25000065;
    StringTable& table = texts.Table(0x25000065);
    EXPECT_FALSE(services.ResolveAppTitle(title)) << "no token";
    table.AddEntry(ProgramClientServices::kAppTitleToken).pieces.Add(RefWString(u"Qorin of the test"));
    ASSERT_TRUE(services.ResolveAppTitle(title));
    EXPECT_EQ(stringtable_test::W(title), u"Qorin of the test");
    // The pointer installed is to a local object and has to be taken out before that object ends.
    SetStringTableServices(nullptr);
    // Each lookup must give back the table it took, the one that failed for lack of a token
    // included.
    EXPECT_EQ(texts.held, 0);
}

namespace {

// Keeps the last ticket and account heard and counts the notices. The ticket arrives first and the
// account second, the reverse of the order in which FireTicketChanged takes them.
class TicketProbe final : public ECM_Session {
public:
    void RecvNotice_0000001E(RefString text, RefString second) override
    {
        ticket = text;
        account = second;
        ++heard;
    }
    RefString ticket;
    RefString account;
    int heard = 0;
};

} // namespace

// The application object made while the program's services are installed answers its own
// operations with the program's neighbours: "-safe" reaches the render front end, the logon's
// version text names the compatibility version once start-up set it, and a
// renewed ticket is told to the session listeners.
TEST_F(ProgramServicesTest, theApplicationObjectShouldAnswerWithTheProgramsNeighbours)
{
    // Comes before the application object is made, since the object takes its neighbours from the
    // services installed at that time; the cast below checks that it got the program's.
    InstallDefaultClientServices(m_services.get());
    auto* client = new gmClient();
    ASSERT_NE(dynamic_cast<ProgramClientNeighbours*>(&client->Neighbours()), nullptr);

    // Set to false first, so that the true seen after parsing can come only from "-safe". This
    // flag and the pending reset are static and are put back afterwards.
    SafeGraphicsFlag() = false;
    const char* arguments[] = {"qorin", "-safe", "-account", "a", "-host", "h"};
    ASSERT_TRUE(client->ParseCommandLine(arguments, 6, true));
    EXPECT_TRUE(SafeGraphicsFlag());
    SafeGraphicsFlag() = false;
    Device_WIN32::SetSafeModeResetPending(false);

    // Forgets any version left in this process, so the first check sees the invalid text. The call
    // with the built-in version further down is made for its effect: it sets the version that the
    // neighbours then report.
    ResetCompatibilityVersion();
    EXPECT_STREQ(client->Neighbours().GetNetworkCompatibilityVersion().CStr(), kInvalidCompatibilityVersion);
    // What the start-up initializer does with the built-in version.
    (void)GetCompatibilityVersion(kBuiltInCompatibilityVersion);
    EXPECT_STREQ(client->Neighbours().GetNetworkCompatibilityVersion().CStr(), kBuiltInCompatibilityVersion);
    ResetCompatibilityVersion();

    m_services->CreateGlobalEventHandler();
    TicketProbe probe;
    ASSERT_TRUE(ECM_Session::Subscribe(ECM_Session::kId_0000001E, &probe));
    // The account goes in as a wide string and comes out of the notice as a narrow one; the ticket
    // is narrow on both sides.
    client->Neighbours().FireTicketChanged(RefWString(u"tester"), RefString("renewed"));
    EXPECT_EQ(probe.heard, 1);
    EXPECT_STREQ(probe.ticket.CStr(), "renewed");
    EXPECT_STREQ(probe.account.CStr(), "tester");
    ECM_Session::Unsubscribe(ECM_Session::kId_0000001E, &probe);
    m_services->ReleaseGlobalEventHandler();

    // The application object uses the installed services, so it is released before they are taken
    // out.
    client->Release();
    InstallDefaultClientServices(nullptr);
}

// The UI framework's game ids are the skin manager's scale-origin properties.
TEST_F(ProgramServicesTest, theUiGameIdsShouldBeTheSkinsScaleOriginProperties)
{
    // The ids are handed over before the skin manager is asked for them; the manager itself is
    // given nothing.
    m_services->SetUiGameIds();
    UISkinManager skins;
    EXPECT_EQ(skins.GetScaleOriginPropertyX(), 0x10001840u);
    EXPECT_EQ(skins.GetScaleOriginPropertyY(), 0x10001841u);
    // The two ids are process-wide, so they are cleared for the tests that follow.
    SetUIScaleOriginProperties(0, 0);
}

// When the account's data is ready, the name the server keeps for the account (account
// property 1863) becomes the application's account name.
TEST_F(ProgramServicesTest, theAccountsServerNameShouldReplaceTheAccountNameWhenItsDataIsReady)
{
    auto* table = new MasterProperty();
    PropertyDefinition* serverName = proptest::MakeDefinition(1863, PropertyType::StringInfo);
    // Marks the property as one kept by the account, which is why the provider created below is
    // the one to hold its value.
    serverName->sourceKind = kPropertySourceAccount;
    table->AddDefinition(serverName);
    MasterProperty::Install(table);
    ASSERT_TRUE(m_services->CreateAccountPropertyProvider());
    InstallDefaultClientServices(m_services.get());
    auto* client = new gmClient();
    client->SetAccountName(RefWString(u"typed"));

    // The first call is made with the property defined but without a value, which must not
    // overwrite the name with an empty one.
    client->OnAccountDataReady();
    EXPECT_EQ(std::u16string(client->GetAccountName()->CStr()), u"typed") << "no property: the name stays";

    PropertyValue value;
    ASSERT_TRUE(value.InitForProperty(1863));
    StringInfo text;
    text.SetLiteral(RefWString(u"Server Name"), false);
    ASSERT_TRUE(value.SetStringInfo(text));
    // Storing the value alone does not change the name; the application reads it when
    // OnAccountDataReady is called again.
    ASSERT_TRUE(AccountProperties::Set(RefString(), value, 0));
    client->OnAccountDataReady();
    EXPECT_EQ(std::u16string(client->GetAccountName()->CStr()), u"Server Name");

    client->Release();
    InstallDefaultClientServices(nullptr);
    m_services->ReleaseAccountPropertyProvider();
    // ResetGlobal takes the table out of global use, and the reference held since new is then
    // given up separately.
    MasterProperty::ResetGlobal();
    table->Release();
}

// The support-ticket requests' namespaces are deployment settings of the settings store.
TEST_F(ProgramServicesTest, theSupportTicketNamespacesShouldComeFromTheSettingsStore)
{
    // The settings file is written before the service is created, so the values are there whenever
    // the start reads them. The service address is passed to the start by the caller; only the
    // namespaces come from this file.
    ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini",
                                 "[Software\\Morvane\\Qorin]\n"
                                 "SupportNewTicketNamespace=https://support.example/tickets/\n"
                                 "SupportUpdatedTicketsNamespace=https://support.example/updates/\n"));
    ASSERT_TRUE(m_services->CreateSupportTicketService());
    m_services->StartSupportTicketService(RefWString(u"https://support.example/service"));
    SupportTicketService* service = SupportTicketService::GetRegistered();
    ASSERT_NE(service, nullptr);
    EXPECT_STREQ(service->GetNewTicketNamespace().CStr(), "https://support.example/tickets/");
    EXPECT_EQ(std::u16string(service->GetUpdatedTicketsNamespace().CStr()), u"https://support.example/updates/");
    m_services->ReleaseSupportTicketService();
}

// With the data files open, the cache's resource sets are published as world properties 1988
// (wanted) and 1992 (loaded), and the logon's data version is the open files' version stamp.
TEST_F(ProgramServicesTest, theOpenDataFilesShouldPublishTheirResourceSetsAndVersionStamp)
{
    auto* table = new MasterProperty();
    // Both properties need a bit-set definition in the installed table before the cache can
    // publish them.
    for (PropertyID id : {PropertyID{1988}, PropertyID{1992}}) {
        PropertyDefinition* definition = proptest::MakeDefinition(id, PropertyType::BitSet);
        definition->sourceKind = 3;
        table->AddDefinition(definition);
    }
    MasterProperty::Install(table);
    // The source that holds world properties must exist before PublishResourceSets writes to it,
    // and it is shut down only after the cache is closed.
    ASSERT_TRUE(m_services->CreateWorldPropertySource());
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    CLCache* cache = m_services->GetDataFileCache();
    ASSERT_NE(cache, nullptr);

    cache->PublishResourceSets();
    for (PropertyID id : {PropertyID{1988}, PropertyID{1992}}) {
        PropertyValue value;
        BitSet sets;
        ASSERT_TRUE(WorldProperties::Inq(id, value)) << id;
        ASSERT_TRUE(value.GetBitSet(sets)) << id;
        // Bit 0 must be set in both properties: a set that is wanted but not loaded would show in
        // 1988 and be absent from 1992.
        EXPECT_TRUE(sets.Test(0)) << id << ": the default set is wanted and loaded";
    }

    RefString guid;
    std::uint32_t number = 0;
    EXPECT_TRUE(m_services->GetClientNeighbours()->GetCacheVersionStamp(guid, number));
    // A GUID in text form without braces has 32 hexadecimal digits and 4 hyphens, 36 characters.
    EXPECT_EQ(guid.Length(), 36u) << guid.CStr();

    m_services->ShutdownDataFileCache();
    RefString none;
    // The stamp belongs to the open files, so after the shutdown the neighbours report failure
    // instead of an earlier stamp.
    EXPECT_FALSE(m_services->GetClientNeighbours()->GetCacheVersionStamp(none, number));
    m_services->ShutdownWorldPropertySource();
    MasterProperty::ResetGlobal();
    table->Release();
}

// The logon carries the network dictionaries the data maps under keys 0x10000002 and
// 0x10000001 of map 3: each as a compressor whose identifier is its dictionary id.
TEST_F(ProgramServicesTest, theLogonsDictionariesShouldComeFromTheDataFilesDataMap)
{
    constexpr DID kDictionaryMap = 0x28000003;
    // The id is built from the base of the script module type, so the cache can tell the object's
    // type from the id.
    const DID dictionaryDid = DataTypeRegistry::GetBaseDID(ScriptModuleData::kDataType) + 0x42;
    const DictionaryData data = dictfixture::MakeDictionaryData(
        dictfixture::BuildNodeData(dictfixture::HuffmanEntries({{"a", 3}, {"b", 1}})), 9);
    // The dictionary is stored as a script module: the format id goes into the first header, the
    // dictionary id into the second, and the node data into the module's bytes. The identifier
    // checked below must come from the second header.
    auto* module = new ScriptModuleData();
    module->SetDID(dictionaryDid);
    module->firstHeader = DatStamp::FromGuid(data.formatId);
    module->secondHeader = DatStamp::FromGuid(data.dictionaryId);
    module->formatValue = data.version;
    module->moduleData = data.nodeData;
    datfiletest::BuildFile file;
    file.id = dictionaryDid;
    file.bytes = dbtest::WriteObject(*module, 1);
    // The object was needed only to produce the bytes; the layout stores the written file, so the
    // object can go.
    module->Release();

    clcachetest::ClientSetLayout layout = clcachetest::ClientStartupLayout();
    layout.generalFiles.push_back(file);
    layout.gameLogicFiles.push_back(file);
    // The lookup goes from master entry 3 to this map, and from key 0x10000002 to the dictionary's
    // id. Key 0x10000001 is left out on purpose for the last check.
    layout.generalFiles.push_back(clcachetest::DIDMapFile(kDictionaryMap, {{0x10000002, dictionaryDid}}));
    layout.masterEntries.push_back({3, kDictionaryMap});
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, layout));
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();

    ClientNeighbours& neighbours = *m_services->GetClientNeighbours();
    IGameDataObject* found = neighbours.FindMappedObject(0x10000002);
    ASSERT_NE(found, nullptr) << m_sink->All();
    EXPECT_EQ(found->GetIdentifier(), data.dictionaryId.ToBytes());
    void* codec = nullptr;
    // QueryInterface adds a reference of its own, so the codec and the found object are each
    // released once.
    ASSERT_EQ(found->QueryInterface(IID_DictionaryCompressor, &codec), S_OK);
    static_cast<DictionaryCompressor*>(codec)->Release();
    found->Release();
    // With the map present but the key absent, the answer is null, so a logon can go on with only
    // one dictionary mapped.
    EXPECT_EQ(neighbours.FindMappedObject(0x10000001), nullptr) << "nothing mapped under it";
    m_services->ShutdownDataFileCache();
}

// The server the network's endpoint names current reaches the application's "rcmd" as the 64-bit
// id of its connection, once the record that says so has come through a pump; before any, and
// after the network went, there is none.
TEST_F(ProgramServicesTest, theCurrentServerShouldBeTheConnectionTheEndpointNamedLast)
{
    EXPECT_EQ(m_services->GetCurrentServerId(), 0u) << "no network yet";
    ASSERT_TRUE(m_services->CreateNetworkManager());
    ClientNetComponent* component = m_services->GetComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(m_services->GetCurrentServerId(), 0u) << "no server named yet";
    // Two different servers are named in turn, so the second round shows that a later record
    // replaces the earlier server instead of being ignored.
    for (const std::uint16_t recipient : {std::uint16_t{5}, std::uint16_t{0x1234}}) {
        auto* changed = new NetRecord(kNetRecordServerChanged);
        changed->recipient = recipient;
        // The record is only queued here; the server id changes when the pump takes it out. The
        // test does not delete the record after pushing it.
        component->GetEventQueue().Push(changed);
        m_services->PumpNetwork(0);
        EXPECT_EQ(m_services->GetCurrentServerId(), WireMessage::ConnectionAddress(recipient));
    }
    EXPECT_EQ(WireMessage::ConnectionAddress(5), 0x0700000000000005ull);
    EXPECT_NE(m_sink->All().find("Network: the current server is 0x0700000000001234"), std::string::npos)
        << m_sink->All();
    // Closing the network forgets the server, so a stale connection id cannot be used afterwards.
    m_services->CloseNetworkManager();
    EXPECT_EQ(m_services->GetCurrentServerId(), 0u);
}

// A region file's id names the region whose data files hold it: a per-landblock id gives its
// region bits; an id of that type outside the per-landblock form, one of region 0 and one of
// another type give none, so the cache keeps to its current region for them.
TEST_F(ProgramServicesTest, aRegionFilesIdShouldNameTheRegionOfItsLandblock)
{
    ASSERT_TRUE(clcachetest::BuildClientSet(m_data, clcachetest::ClientStartupLayout()));
    RegisterDataFileCacheClassFactory();
    ASSERT_EQ(Init(m_data), DataFileCacheResult::Ready) << m_sink->All();
    constexpr std::uint32_t kBlockType = 17, kWideType = 48, kGlobalType = 5;
    ASSERT_TRUE(DataTypeRegistry::IsRegionDataType(kBlockType));
    CellLocation block;
    // The region lands in bits 16 to 19 of the id, which is why clearing 0x000F0000 below turns
    // this id into one of region 0.
    block.region = 3;
    block.blockX = 0x12;
    block.blockY = 0x34;
    block.cell = CellOutside;
    DID blockId = InvalidDID;
    ASSERT_TRUE(WorldCell::MakeCellDataID(kBlockType, block, blockId));

    ProgramDataCacheServices services;
    // 99 is a value none of the ids can give, so it shows whether the call wrote to its output.
    std::uint32_t region = 99;
    EXPECT_TRUE(services.RegionOfDataID(DataID::Raw(blockId, kBlockType), region));
    EXPECT_EQ(region, 3u);
    region = 99;
    // Each row breaks one condition. The first clears the region bits. The second has region bits
    // 3 but also bit 20 set (0x00130000 is 0x00100000 plus 0x00030000), which the per-landblock
    // form does not allow. The third keeps the good id and changes only the type.
    const struct {
        const char* name;
        DataID id;
    } refused[] = {
        {"region 0", DataID::Raw(blockId & ~0x000F0000u, kBlockType)},
        {"outside the per-landblock form", DataID::Raw(DataTypeRegistry::GetBaseDID(kWideType) | 0x00130000u, kWideType)},
        {"another type", DataID::Raw(blockId, kGlobalType)},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(services.RegionOfDataID(c.id, region)) << c.name;
        // A refused id must leave the output as it was, so the caller's current region is not
        // overwritten.
        EXPECT_EQ(region, 99u) << c.name;
    }
    m_services->ShutdownDataFileCache();
}

// The text the session listener hands on (the renewed ticket) goes to the server as the client
// text message, in the ANSI code page; without a connection nothing is built.
TEST(ProgramClientText, theTextGoesToTheServerAsTheClientTextMessage)
{
    // Catches what would be sent, so the test can look at the messages without a server.
    eventmsgtest::SinkScope scope;
    ProgramClientServices services;
    services.SendClientText(RefWString(u"A\u00e9"));
    EXPECT_TRUE(scope.sink->sent.empty()) << "no connection";
    ClientNetService net(false);
    ASSERT_TRUE(net.CreateConnection());
    services.SendClientText(RefWString(u"A\u00e9"));
    // Two calls were made and one message is there: text handed over before the connection was
    // dropped and not kept for later.
    ASSERT_EQ(scope.sink->sent.size(), 1u);
    EXPECT_EQ(scope.sink->sent[0].typeId, 0x154u);
    EXPECT_BYTES_EQ(testsupport::HexBytes("00 02 41 00 e9 00"), scope.sink->sent[0].body);
}

// A lost chat connection asks the check the logon was handed whether the ticket was renewed.
static int g_renewalChecks = 0;
// Passed as a plain function pointer, which cannot carry state, so the count has to live at file
// level. Returning false tells the caller that the ticket was not renewed.
static bool CountRenewalCheck()
{
    ++g_renewalChecks;
    return false;
}

TEST(ProgramChatTicketRenewal, aLostChatConnectionAsksTheLogonsRenewalCheck)
{
    ProgramClientServices services;
    // The chat client belongs to the game session, so the session is created before the chat
    // connection is started.
    ASSERT_TRUE(services.CreateGameSession());
    g_renewalChecks = 0;
    services.StartChatConnection(RefWString(u"account"), RefString(), RefString("ticket"), &CountRenewalCheck);
    ChatClient* chat = services.GetGameChatClient();
    ASSERT_NE(chat, nullptr);
    // The loss is reported directly to the chat client, so no chat server is needed. The check
    // must run exactly once for one loss.
    chat->ConnectionLost();
    EXPECT_EQ(g_renewalChecks, 1);
    services.ReleaseGameSession();
}
