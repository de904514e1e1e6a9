// The client's component creator: the components every entity gets, the game component for
// entities with a script description, and a failing runtime ending the sequence.
#include "engine/client/entity/ClientEntityComponents.h"

#include "ClientEntityTestWorld.h"

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/client/movement/CAIMovementComponent.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/shared/entity/creation/EntityCreation.h"

#include <gtest/gtest.h>

#include "core/util/ProcessMode.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"

namespace {

using namespace entitytest;

// What the component last asked of the runtime service. restore starts as true, so a false seen
// later must have come from a call and not from the default.
struct RuntimeAsk {
    WorldEntity* entity = nullptr;
    DID did = InvalidDID;
    bool restore = true;
    int count = 0;
};
// Global because RecordingRuntime is a free function with no object to keep its notes in. SetUp
// resets both values for each test.
RuntimeAsk g_ask;
bool g_runtimeFails = false;

// Takes the place of the interpreter when a game component asks for its runtime. The old count is
// read before the assignment overwrites the record, so it goes on from 0 to 1 to 2. The request is
// noted before the failure switch is looked at, so a refused request counts too.
InterpRuntime* RecordingRuntime(WorldEntity* entity, DID did, bool restore)
{
    g_ask = {entity, did, restore, g_ask.count + 1};
    // A token the component only hands back to the services below.
    return g_runtimeFails ? nullptr : reinterpret_cast<InterpRuntime*>(entity);
}

// The runtime handed back is really the entity's address, so there is nothing here to destroy.
void KeepRuntime(InterpRuntime*) {}

// Runs the component creator on a bare entity in client mode, with the runtime services replaced
// by the two functions above. World data holds one plain description and one with scripts, and the
// tests differ mainly in which of them they build from.
class ClientEntityComponents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEntityGlobals();
        // The data type registry is installed just once and stays for later tests, unlike the
        // other globals, which TearDown puts back.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        // The process mode is global to the test program. The old word is kept so that TearDown
        // can restore it, also after a test that switched the mode itself.
        m_savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
        GameComponentServices::Get().createRuntime = &RecordingRuntime;
        GameComponentServices::Get().destroyRuntime = &KeepRuntime;
        g_ask = {};
        g_runtimeFails = false;
        entity.instanceID = 0x0300000000000007ull;
        // The property source takes the description's class properties: both must load.
        ASSERT_TRUE(cliententitytest::PutPlainClientDescription(world));
        world.PutTemplate(ScriptDescription(), PropertyCollection(), InvalidDID);
    }
    void TearDown() override
    {
        // Components have to go before the services are reset: a game component hands its runtime
        // back when it ends, and the real destroy function would take the entity's address for an
        // interpreter runtime.
        entity.DetachAllComponents();
        ResetClassPropertySourcesForTesting(); // the class stores' cache keeps the descriptions
        GameComponentServices::Reset();
        SetProcessModeWord(m_savedMode);
        ResetEntityGlobals();
    }

    // Runs the creator directly on the fixture's entity, without the entity factory, and returns
    // its result. Components pile up on that same entity, so a second call within a test needs a
    // detach first.
    HRESULT Create(DID did)
    {
        EntityConstructionRequest request = MakeRequest(did, entity.instanceID);
        request.entity = &entity;
        return CreateClientEntityComponents(request, kConstructedByCode);
    }

    static constexpr DID kPlainDescription = cliententitytest::kPlainDescription;
    // A function and not a constant, because the base id for data type 69 comes from the registry
    // at run time.
    static DID ScriptDescription() { return DataTypeRegistry::GetBaseDID(69) + 5; }

    EntityTestWorld world;
    WorldEntity entity;

private:
    std::uint32_t m_savedMode = 0;
};

TEST_F(ClientEntityComponents, anEntityWithAScriptDescriptionGetsAGameComponentWithItsRuntime)
{
    // Without a base id, the offset in ScriptDescription would be added to InvalidDID and the test
    // would build from a meaningless id.
    ASSERT_NE(DataTypeRegistry::GetBaseDID(69), InvalidDID);
    ASSERT_EQ(Create(ScriptDescription()), S_OK);
    for (std::uint32_t type : {24u, 10u, 11u, 17u, 18u})
        EXPECT_NE(entity.GetComponent(type), nullptr) << type;
    GameComponent* game = FindGameComponent(&entity);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(g_ask.count, 1);
    EXPECT_EQ(g_ask.entity, &entity);
    EXPECT_EQ(g_ask.did, ScriptDescription());
    EXPECT_FALSE(g_ask.restore) << "built by code: the runtime comes from the description";
    EXPECT_NE(game->GetScriptRuntime(), nullptr);

    // Construction hands the hooks to the listener hub; destruction takes them back.
    auto* hub = static_cast<ListenerComponent*>(entity.GetComponent(kComponentListener));
    // Starts as a failure, so the S_OK checked below must have been written by the construction
    // hook.
    HRESULT result = E_FAIL;
    EntityConstructionRequest request = MakeRequest(ScriptDescription(), entity.instanceID);
    game->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(result, S_OK);
    // The hub goes from no listener to one on construction and back to none on destruction. A
    // listener left behind would have the hub calling a component that is gone.
    EXPECT_EQ(hub->GetListenerCount(), 1u);
    game->OnEntityDestruction(&entity, 5);
    EXPECT_EQ(hub->GetListenerCount(), 0u);
}

// Step 14 gives entities with script tables the script component, which the script
// functions reach by its interfaces.
TEST_F(ClientEntityComponents, theScriptStepMakesTheScriptComponent)
{
    // Fetches the single step from the creator table, so the script component can be tested
    // without the rest of the sequence and without attaching it to the entity.
    const ClientComponentCreator create = GetClientComponentCreator(kComponentScript);
    ASSERT_NE(create, nullptr);
    EntityConstructionRequest request = MakeRequest(kPlainDescription, entity.instanceID);
    EntityComponent* component = nullptr;
    ASSERT_EQ(create(request, &component), S_OK);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetComponentType(), kComponentScript);
    void* scripts = nullptr;
    // A query through the interface, and not a cast, because this is the way the script functions
    // get at the component. Its reference is given back straight away.
    ASSERT_EQ(component->QueryInterface(EntityScriptComponent::InterfaceId, &scripts), S_OK);
    static_cast<EntityScriptComponent*>(scripts)->Release();
    component->Release();
}

// Entities of a sharing creation type share one script component per description; the
// creation types that get their own make one each.
TEST_F(ClientEntityComponents, theScriptComponentIsSharedPerDescriptionWhereTheCreationTypeSaysSo)
{
    // Shared components are kept in a global store. It is cleared first so that the use count
    // starts from nothing, and again at the end so that no later test finds this one's component.
    SharedComponentObjects::ResetForTesting();
    const ClientComponentCreator create = GetClientComponentCreator(kComponentScript);
    ASSERT_NE(create, nullptr);
    EntityComponent* components[4] = {};
    // Creation type 3 shares and type 1 does not. The first two requests therefore yield one
    // object with a use count of 2, and the last two yield two separate objects, although all four
    // name the same description.
    const std::int32_t types[4] = {3, 3, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EntityConstructionRequest request = MakeRequest(kPlainDescription, entity.instanceID, types[i]);
        ASSERT_EQ(create(request, &components[i]), S_OK);
    }
    EXPECT_EQ(components[0], components[1]);
    EXPECT_NE(components[2], components[3]);
    EXPECT_NE(components[0], components[2]);
    auto* shared = dynamic_cast<ScriptComponent*>(components[0]);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->IsShared());
    EXPECT_EQ(shared->GetUseCount(), 2);
    EXPECT_FALSE(dynamic_cast<ScriptComponent*>(components[2])->IsShared());
    // Each of the four requests handed out a reference, so the shared component is released twice,
    // once for each pointer to it.
    for (EntityComponent* component : components)
        component->Release();
    SharedComponentObjects::ResetForTesting();
}

TEST_F(ClientEntityComponents, noGameComponentWithoutAScriptDescriptionOrInTheScriptlessMode)
{
    ASSERT_EQ(Create(kPlainDescription), S_OK);
    EXPECT_NE(entity.GetComponent(17), nullptr);
    EXPECT_FALSE(HasGameComponent(&entity));
    EXPECT_EQ(g_ask.count, 0);
    // The second half builds on the same entity, and a component left from the first half would
    // blur its checks.
    entity.DetachAllComponents();

    // This mode word suppresses the game component even for a description that has scripts, and
    // the count of 0 shows that the runtime was not asked for either.
    SetProcessModeWord(0x80000011u);
    ASSERT_EQ(Create(ScriptDescription()), S_OK);
    EXPECT_FALSE(HasGameComponent(&entity));
    EXPECT_EQ(g_ask.count, 0);
}

TEST_F(ClientEntityComponents, aRuntimeThatCannotBeMadeEndsTheSequenceAndKeepsTheEarlierComponents)
{
    g_runtimeFails = true;
    // The null runtime turns into E_FAIL for the whole creation. There is no rollback: what was
    // attached before the failing step stays on the entity, and cleaning up is left to the caller.
    EXPECT_EQ(Create(ScriptDescription()), E_FAIL);
    EXPECT_EQ(g_ask.count, 1);
    EXPECT_FALSE(HasGameComponent(&entity));
    // Type 18, which the successful build has as well, is not in this list.
    for (std::uint32_t type : {24u, 10u, 11u, 17u})
        EXPECT_NE(entity.GetComponent(type), nullptr) << type;
}

TEST_F(ClientEntityComponents, theDefaultRuntimeFailsForADescriptionThatCannotBeLoaded)
{
    GameComponentServices::Reset(); // the real interpreter: no program, no script data object
    EXPECT_EQ(Create(ScriptDescription()), E_FAIL);
    EXPECT_FALSE(HasGameComponent(&entity));
}

} // namespace

namespace {

// The whole sequence with the client's own classes, through the factory's construction: a
// mobile entity that the server moves gets its physics, interpolation and AI movement.
TEST_F(ClientEntityComponents, theFactoryBuildsAMobileEntityWithTheClientsComponents)
{
    // The factory and the component creator are registered separately. The factory makes the
    // entity, and the creator is the global hook that fills it with components, so both must be in
    // place before Construct.
    ASSERT_TRUE(RegisterClientEntityFactory());
    RegisterClientEntityComponentCreator();
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    ASSERT_TRUE(factory);
    WorldEntity* built = nullptr;
    ASSERT_EQ(factory->Construct(MakeRequest(kPlainDescription, 0x0300000000000042ull, 1), nullptr, &built, 1), S_OK);
    ASSERT_NE(built, nullptr);
    for (std::uint32_t type : {25u, 24u, 26u, 10u, 5u, 1u, 9u, 12u, 11u, 19u, 17u, 22u, 31u})
        EXPECT_NE(built->GetComponent(type), nullptr) << type;
    // Types 20 and 3 belong to a self-moving entity, as the player's test shows, and 18 is missing
    // because the plain description has no scripts.
    for (std::uint32_t type : {20u, 3u, 18u})
        EXPECT_EQ(built->GetComponent(type), nullptr) << type;
    void* client = nullptr;
    ASSERT_EQ(built->GetComponent(1)->QueryInterface(CPhysicsComponent::InterfaceId, &client), S_OK);
    static_cast<EntityComponent*>(client)->Release();
    // The numeric type alone would also fit an engine class, so the dynamic casts check that the
    // client's own classes were made.
    EXPECT_NE(dynamic_cast<CInterpolationComponent*>(built->GetComponent(22)), nullptr);
    EXPECT_NE(dynamic_cast<CAIMovementComponent*>(built->GetComponent(31)), nullptr);
    EXPECT_NE(dynamic_cast<CMessageSequenceComponent*>(built->GetComponent(17)), nullptr);
    // Destroys the entities built through the factory, so the pointer to the built one is dead
    // afterwards. The creator hook is then cleared, or it would stay in force for later tests.
    DestroyAllClientEntities();
    SetEntityComponentCreator(nullptr);
}

} // namespace

namespace {

// The local player as object maintenance asks for it (a creation info with the self-moving
// flag, through the service's asynchronous entry): it gets the prediction, movement, target
// movement and AI movement components and no interpolation.
TEST_F(ClientEntityComponents, thePlayerAsObjectMaintenanceAsksForItGetsTheSelfMovingComponents)
{
    ASSERT_TRUE(RegisterClientEntityFactory());
    RegisterClientEntityComponentCreator();
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    ASSERT_TRUE(factory);
    // Collects the factory's answer. It stands on the stack, so AddRef and Release return fixed
    // numbers and delete nothing. The code starts as E_UNEXPECTED, which makes a callback that was
    // not called fail the check for S_OK.
    struct Answer final : public EntityCreationCallback {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        std::uint32_t AddRef() override { return 2; }
        std::uint32_t Release() override { return 1; }
        void OnEntityCreated(WorldEntity* made, std::uint32_t, HRESULT result) override
        {
            built = made;
            code = result;
        }
        WorldEntity* built = nullptr;
        HRESULT code = E_UNEXPECTED;
    } answer;
    EntityCreationInfo* info = NewCreationInfo(kPlainDescription, 0x0300000000000043ull, 0, 0x02);
    info->SetCreationType(1);
    // Despite its name the entry has to answer before it returns here: the result is checked right
    // afterwards, with nothing run in between. The test's own reference to the info can be dropped
    // at once.
    factory->CreateFromCreationInfoAsync(info, &answer, 0);
    info->Release();
    ASSERT_EQ(answer.code, S_OK);
    ASSERT_NE(answer.built, nullptr);
    for (std::uint32_t type : {1u, 3u, 11u, 17u, 19u, 20u, 31u, 33u})
        EXPECT_NE(answer.built->GetComponent(type), nullptr) << type;
    // Type 22 is the interpolation component that the server-moved entity gets in the test before.
    // A self-moving one has the prediction component, type 20, in its place.
    EXPECT_EQ(answer.built->GetComponent(22), nullptr);
    EXPECT_NE(dynamic_cast<CMovePredictionComponent*>(answer.built->GetComponent(20)), nullptr);
    EXPECT_NE(dynamic_cast<CTargetMovementComponent*>(answer.built->GetComponent(33)), nullptr);
    DestroyAllClientEntities();
    SetEntityComponentCreator(nullptr);
}

} // namespace

namespace {

// A self-moving entity follows another: the source's physics notice 0x1f reaches the follower's
// target movement through the source's notice component (component 19), and the move stops.
TEST_F(ClientEntityComponents, theSourcesNoticeReachesTheFollowerThroughItsNoticeComponent)
{
    ASSERT_TRUE(RegisterClientEntityFactory());
    RegisterClientEntityComponentCreator();
    // Installs the global lookup that leads from an entity to its notice source. The test clears
    // it at the end through SetNoticeSourceLookup.
    InstallEntityNoticeSources();
    InterfaceHolder<WorldEntityFactory> factory;
    GetServiceByGuid(factory, WorldEntityFactory::ClassId);
    ASSERT_TRUE(factory);
    WorldEntity* source = nullptr;
    ASSERT_EQ(factory->Construct(MakeRequest(kPlainDescription, 0x0300000000000051ull, 1), nullptr, &source, 1), S_OK);
    WorldEntity* follower = nullptr;
    // Both entities come from the same description and creation type. The self-moving flag is what
    // gives the follower its target movement component, type 33.
    ASSERT_EQ(factory->Construct(MakeRequest(kPlainDescription, 0x0300000000000052ull, 1, 0, kCreationInfoSelfMoving),
                                 nullptr, &follower, 1),
              S_OK);
    auto* target = dynamic_cast<CTargetMovementComponent*>(follower->GetComponent(33));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(dynamic_cast<CEntityNoticeSourceComponent*>(source->GetComponent(19)), nullptr);

    AIMoveRequestEx move;
    move.targetId = source->instanceID;
    std::uint32_t moveId = 0;
    target->Start(move, moveId);
    // Marks the move as started by hand, because no update runs here that would bring it to that
    // state.
    target->SetStartedForTesting(true);
    ASSERT_EQ(target->GetSource(), source->instanceID);
    // The first notice finds the follower listening and returns true. Handling it stops the move,
    // clears the source id and ends the listening, so the same notice sent again returns false.
    EXPECT_TRUE(ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(source), 0));
    EXPECT_EQ(target->GetSource(), kInvalidEntityInstanceID) << "the notice stopped the move";
    EXPECT_FALSE(ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(source), 0)) << "nobody listens any more";

    DestroyAllClientEntities();
    SetEntityComponentCreator(nullptr);
    SetNoticeSourceLookup(nullptr);
}

} // namespace
