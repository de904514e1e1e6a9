// The entity factory: the six construction steps and their undo, destruction, the registry
// and template index, the counters, the lifecycle observers, lookup and liveness.
#include "engine/shared/entity/creation/WorldEntityFactory.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/ComputedPropertyRegistry.h"
#include "engine/shared/property/PropertyPayload.h"
#include "support/Bytes.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

// Covers an entity's life in the factory, from construction in six steps through lookup and
// observers to destruction, and checks that a failed step undoes the ones before it. FactoryTest
// registers a FakeFactory as the service behind the global lookups. The fake, its components and
// the observers write to one shared log, while error texts go to a second one, diagnostics. Tests
// steer the fake through fields such as types, configure and createResult, which must be set
// before Construct is called. Observers are mostly locals, so they have to be removed before a
// test ends, because TearDown still destroys entities.
constexpr DID kDesc = 0x47000001;
// The top byte is the kind: 2 counts as a player in the factory's counters, while the 3 of
// kCreature does not.
constexpr InstanceID kPlayer = 0x0200000000000001ull;
constexpr InstanceID kCreature = 0x0300000000000002ull;

// The handler is a plain function pointer and can't carry the fixture along, so the target log is
// reached through this global. It is null outside a test, and texts are then dropped.
Log* g_diagnostics = nullptr;
void CaptureDiagnostic(const RefString& text)
{
    if (g_diagnostics != nullptr) g_diagnostics->push_back(text.CStr());
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, since the registration, the sink and the handler set up below are
        // themselves global state.
        ResetEntityGlobals();
        PerfCounterRegistry::Reset();
        factory = new FakeFactory();
        factory->log = &log;
        // GetEntityByInstanceID and its relatives find the factory through this registration, not
        // through the fixture's pointer.
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        SetEntityEndpointSink(&sink);
        g_diagnostics = &diagnostics;
        SetEntityDiagnosticHandler(&CaptureDiagnostic);
    }
    void TearDown() override
    {
        // Entities go while the log, the sink and the diagnostics still exist, because their
        // destruction writes to them. The factory is released only after that.
        factory->DestroyAll(1);
        factory->Release();
        SetEntityDiagnosticHandler(nullptr);
        g_diagnostics = nullptr;
        ResetEntityGlobals();
        PerfCounterRegistry::Reset();
    }

    // Constructs with reason 1, which is the number in the observers' "constructed 1" lines. A
    // failure is recorded and null returned, so a test that goes on to use the pointer should
    // assert it first.
    WorldEntity* Make(InstanceID id, std::int32_t type = 3, InstanceID templateID = 0, std::uint32_t flags = 0)
    {
        WorldEntity* entity = nullptr;
        EXPECT_EQ(factory->Construct(MakeRequest(kDesc, id, type, templateID, flags), nullptr, &entity, 1), S_OK);
        return entity;
    }

    EntityTestWorld world;
    Log log;
    Log diagnostics;
    RecordingSink sink;
    FakeFactory* factory = nullptr;
};

TEST_F(FactoryTest, constructsRegistersAndCounts)
{
    WorldEntity* entity = Make(kPlayer, 7);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(factory->Find(kPlayer), entity);
    EXPECT_EQ(GetEntityByInstanceID(kPlayer), entity);
    // The mask is compared with the whole constant, so this also holds if kEntityFinalized has
    // more than one bit.
    EXPECT_EQ(entity->stateFlags & kEntityFinalized, kEntityFinalized);
    EXPECT_EQ(entity->creationType, 7);
    EXPECT_EQ(factory->GetDynamicEntityCount(), 1);
    EXPECT_EQ(factory->GetPlayerEntityCount(), 1);
    EXPECT_EQ(factory->GetRegistrationCount(), 1u);
    EXPECT_EQ(sink.registered, 1);
    EXPECT_EQ(entity->GetCreationInfo()->instanceID, kPlayer);
}

TEST_F(FactoryTest, theRegistryCountersFollowEveryEntity)
{
    // Must come before the lookups by name, which would otherwise find no counters.
    RegisterEntityCounters();
    PerfCounter* all = PerfCounterRegistry::FindByName("Entity_AllEntities_Counter");
    PerfCounter* players = PerfCounterRegistry::FindByName("Entity_LocalPlayers_Counter");
    ASSERT_NE(all, nullptr);
    ASSERT_NE(players, nullptr);
    EXPECT_STREQ(all->GetDescription().CStr(), "Number of resident entities");
    // The overall counter is compared with a starting value, so the test does not depend on it
    // being zero at this point.
    const std::int64_t before = all->GetValue();
    WorldEntity* player = Make(kPlayer);
    Make(kCreature);
    EXPECT_EQ(all->GetValue(), before + 2);
    EXPECT_EQ(players->GetValue(), 1);
    factory->Destroy(player, 1);
    EXPECT_EQ(all->GetValue(), before + 1);
    EXPECT_EQ(players->GetValue(), 0);
}

TEST_F(FactoryTest, aSecondEntityWithTheSameIdFailsInStepOne)
{
    WorldEntity* first = Make(kCreature);
    // A non-null junk value shows that Construct itself clears the out pointer when it fails. A
    // null start would hide a missing write.
    WorldEntity* second = reinterpret_cast<WorldEntity*>(1);
    EXPECT_EQ(factory->Construct(MakeRequest(kDesc, kCreature), nullptr, &second, 1), E_FAIL);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(factory->Find(kCreature), first);
    EXPECT_EQ(factory->GetEntityCount(), 1);
    ASSERT_FALSE(diagnostics.empty());
    // The diagnostic contains the name of the failing step, which is how these tests tell where a
    // construction stopped when several steps share an error code.
    EXPECT_NE(diagnostics.back().find("ConstructStep1_"), std::string::npos);
}

TEST_F(FactoryTest, stepOneRefusesAMissingCreationInfoOrDataID)
{
    WorldEntity* entity = nullptr;
    // With no creation info at all the result is E_POINTER, while an info with an invalid data ID
    // gives E_FAIL. Both are refused before anything is registered, so the registration count
    // stays at 0.
    EntityConstructionRequest bare;
    EXPECT_EQ(factory->Construct(bare, nullptr, &entity, 1), E_POINTER);
    EXPECT_EQ(factory->Construct(MakeRequest(InvalidDID, kCreature), nullptr, &entity, 1), E_FAIL);
    EXPECT_EQ(factory->GetRegistrationCount(), 0u);
}

// One way to make a given step fail: arrange prepares the factory or the sink, step is the name
// expected in the diagnostic, and code is the result Construct must pass on unchanged.
struct StepFailure {
    const char* name;
    const char* step;
    std::function<void(FakeFactory&, RecordingSink&)> arrange;
    HRESULT code;
    // True when the failure comes in step five or six. Components of a construction that stops
    // earlier are destroyed without being told.
    bool destroyedWithReason2;
};

class FactoryStepFailure : public FactoryTest, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(FactoryStepFailure, undoesExactlyTheStepsDone)
{
    const StepFailure& c = GetParam();
    c.arrange(*factory, sink);
    // The counter is static and runs on across tests, so only the difference means anything.
    const std::int32_t destroyedBefore = FakeComponent::s_destroyed;
    WorldEntity* entity = nullptr;
    EXPECT_EQ(factory->Construct(MakeRequest(kDesc, kPlayer, 7, 0x0500000000000009ull), nullptr, &entity, 1), c.code);
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(factory->Find(kPlayer), nullptr);
    EXPECT_EQ(factory->GetEntityCount(), 0);
    EXPECT_EQ(factory->GetPlayerEntityCount(), 0);
    EXPECT_EQ(factory->GetRegistrationCount(), 1u); // never decremented
    // The template index must be cleaned as well, or it would go on listing an ID that no longer
    // has an entity.
    EXPECT_FALSE(factory->HasInstancesOfTemplate(0x0500000000000009ull));
    // Each component made must be destroyed once: one for each entry in types, and none in the
    // creation case, which empties the list.
    EXPECT_EQ(FakeComponent::s_destroyed - destroyedBefore, static_cast<std::int32_t>(factory->types.size()));
    // Both sides are bools: the "destroy 17" line must appear exactly once where it is expected
    // and not exactly once where it isn't.
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy 17") == 1, c.destroyedWithReason2);
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_NE(diagnostics.back().find(c.step), std::string::npos) << diagnostics.back();
}

INSTANTIATE_TEST_SUITE_P(
    Factory, FactoryStepFailure,
    ::testing::Values(
        StepFailure{"creation", "ConstructStep3_",
                    [](FakeFactory& f, RecordingSink&) {
                        // Emptied so that the expected number of destroyed components is 0 when
                        // creation fails.
                        f.types = {};
                        f.createResult = E_OUTOFMEMORY;
                    },
                    E_OUTOFMEMORY, false},
        StepFailure{"noEndpoint", "ConstructStep4_", [](FakeFactory& f, RecordingSink&) { f.types = {1, 8}; }, E_FAIL,
                    false},
        StepFailure{"sinkRefuses", "ConstructStep4_",
                    [](FakeFactory&, RecordingSink& s) { s.registerResult = E_ACCESSDENIED; }, E_ACCESSDENIED, false},
        StepFailure{"construction", "ConstructStep5_",
                    [](FakeFactory& f, RecordingSink&) {
                        // Type 17 stands before 8, so when 8 refuses, 17 is a component whose
                        // construction has to be taken back.
                        f.types = {17, 8};
                        f.configure = [](FakeComponent& c) {
                            if (c.GetComponentType() == 8) c.constructionResult = E_INVALIDARG;
                        };
                    },
                    E_INVALIDARG, true},
        StepFailure{"finalize", "ConstructStep6_", [](FakeFactory& f, RecordingSink&) { f.finalizeResult = E_ABORT; },
                    E_ABORT, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryTest, aFailingComponentConstructionTellsEveryComponentInDestructionOrderWithReasonTwo)
{
    // The component that fails is in the middle, so the log shows what happens to those on both
    // sides of it. All three are told, including 8, which comes after the failing 7, and in the
    // reverse of this order.
    factory->types = {17, 7, 8};
    factory->configure = [](FakeComponent& c) {
        if (c.GetComponentType() == 7) c.constructionResult = E_FAIL;
    };
    WorldEntity* entity = nullptr;
    factory->Construct(MakeRequest(kDesc, kCreature), nullptr, &entity, 1);
    Log destruction;
    // A line counts if it begins with "destroy"; rfind from position 0 can match only at the very
    // start.
    for (const auto& line : log)
        if (line.rfind("destroy", 0) == 0) destruction.push_back(line);
    EXPECT_EQ(destruction, (Log{"destroy 8", "destroy 7", "destroy 17"}));
    // The endpoint was registered in step four, so the failure in step five has to remove it
    // again, and only once.
    EXPECT_EQ(sink.removed, 1);
}

TEST_F(FactoryTest, destroyRunsTheUndoChainAfterTellingObservers)
{
    RecordingObserver observer("all", &log);
    factory->AddAllEntitiesObserver(&observer);
    WorldEntity* entity = Make(kCreature);
    // Drops the lines from the construction, leaving those of the destruction alone.
    log.clear();
    EXPECT_EQ(factory->Destroy(entity, 4), S_OK);
    // The observer is told first, while the entity is still complete. Finalisation is undone next
    // and the components are destroyed last, and the reason 4 is passed along.
    EXPECT_EQ(log, (Log{"all destroyed 4", "unfinalize 4", "destroy 17"}));
    EXPECT_EQ(factory->Find(kCreature), nullptr);
    EXPECT_EQ(sink.removed, 1);
    // The observer is a local, and the factory would still call it when TearDown destroys
    // entities.
    factory->RemoveObserverEverywhere(&observer);
}

TEST_F(FactoryTest, theTemplateIndexListsEntitiesUntilTheyGo)
{
    constexpr InstanceID kTemplate = 0x0500000000000042ull;
    WorldEntity* a = Make(0x0300000000000010ull, 3, kTemplate);
    WorldEntity* b = Make(0x0300000000000011ull, 3, kTemplate);
    Buffer<InstanceID> ids;
    ASSERT_TRUE(factory->GetInstancesOfTemplate(kTemplate, ids));
    EXPECT_EQ(ids.Count(), 2u);
    // The template stays listed as long as one instance is left. Once the last is gone its entry
    // disappears, and GetInstancesOfTemplate returns false, not an empty list.
    factory->Destroy(a, 1);
    EXPECT_TRUE(factory->HasInstancesOfTemplate(kTemplate));
    factory->Destroy(b, 1);
    EXPECT_FALSE(factory->HasInstancesOfTemplate(kTemplate));
    EXPECT_FALSE(factory->GetInstancesOfTemplate(kTemplate, ids));
}

// Every entity hangs below the first one while it lives (a hierarchy stand-in).
WorldEntityFactory* g_rootFactory = nullptr;
// Globals again, since the root resolver is a plain function without context. They are set before
// the resolver is installed.
InstanceID g_rootID = kInvalidEntityInstanceID;
// Falls back to the entity itself once the first one is gone. Without that, the remaining entities
// would have no root to destroy.
WorldEntity* RootIsFirst(WorldEntity* entity)
{
    WorldEntity* root = g_rootFactory->Find(g_rootID);
    return root != nullptr ? root : entity;
}

TEST_F(FactoryTest, destroyAllGoesThroughRootsUntilTheRegistryIsEmpty)
{
    g_rootFactory = factory;
    g_rootID = 0x0300000000000020ull;
    Make(g_rootID);
    Make(0x0300000000000021ull);
    Make(0x0300000000000022ull);
    SetEntityRootResolver(&RootIsFirst);
    RecordingObserver observer("all", &log);
    factory->AddAllEntitiesObserver(&observer);
    log.clear();
    factory->DestroyAll(6);
    EXPECT_EQ(factory->GetEntityCount(), 0);
    // Three lines for three entities: going through the shared root destroys none of them twice
    // and misses none.
    EXPECT_EQ(std::count(log.begin(), log.end(), "all destroyed 6"), 3);
    factory->RemoveObserverEverywhere(&observer);
}

TEST_F(FactoryTest, dynamicIterationSkipsStaticEntities)
{
    // Creation types 3 and 6 are static here and 8 is dynamic. With only static entities the
    // iteration must be empty from the start, so begin already skips them.
    Make(0x0300000000000030ull, 3);
    Make(0x0300000000000031ull, 6);
    auto none = factory->IterateDynamicEntities();
    EXPECT_TRUE(none.begin() == none.end());
    WorldEntity* dynamic = Make(0x0300000000000032ull, 8);
    std::vector<WorldEntity*> seen;
    for (WorldEntity* entity : factory->IterateDynamicEntities()) seen.push_back(entity);
    EXPECT_EQ(seen, std::vector<WorldEntity*>{dynamic});
    std::size_t all = 0;
    // The comparison adds 1 for each non-null entity, which makes this a count that would show a
    // null slot.
    for (WorldEntity* entity : factory->IterateAllEntities()) all += entity != nullptr;
    EXPECT_EQ(all, 3u);
}

TEST_F(FactoryTest, observersAreCalledAllThenPlayersThenPerId)
{
    RecordingObserver all("all", &log), players("players", &log), perId("perId", &log), both("both", &log);
    factory->AddAllEntitiesObserver(&all);
    factory->AddPlayerEntitiesObserver(&players);
    factory->AddObserver(&perId, kPlayer);
    factory->AddObserver(&both, kPlayer);
    // Registered for all entities and for kPlayer, this observer is still called once, with the
    // all-entities group.
    factory->AddAllEntitiesObserver(&both); // collected through the set only
    // Turns off the factory's own lines, so the log holds observer calls only.
    factory->log = nullptr;
    log.clear();
    Make(kPlayer);
    // The all-entities set has no order of its own; the groups do.
    ASSERT_EQ(log.size(), 4u);
    // The order within the first group is not defined, so its two lines are sorted before the
    // comparison.
    Log firstGroup(log.begin(), log.begin() + 2);
    std::sort(firstGroup.begin(), firstGroup.end());
    EXPECT_EQ(firstGroup, (Log{"all constructed 1", "both constructed 1"}));
    EXPECT_EQ(log[2], "players constructed 1");
    EXPECT_EQ(log[3], "perId constructed 1");
    for (auto* o : {&all, &players, &perId, &both}) factory->RemoveObserverEverywhere(o);
    // Back to the reference each observer starts with, so every registration gave its own back.
    for (auto* o : {&all, &players, &perId, &both}) EXPECT_EQ(o->refCount, 1u);
}

TEST_F(FactoryTest, registrationsHoldOneReferenceEach)
{
    RecordingObserver observer("o", &log);
    factory->AddObserver(&observer, kCreature);
    // The same observer and ID a second time adds no registration and no reference: 1 at the start
    // plus 1 is 2.
    factory->AddObserver(&observer, kCreature);
    EXPECT_EQ(observer.refCount, 2u);
    factory->AddObserver(&observer, kPlayer);
    factory->AddObserver(&observer, 0x0300000000000099ull);
    // The invalid ID cannot be observed, so this adds nothing: 2 plus the two valid IDs above
    // gives 4.
    factory->AddObserver(&observer, kInvalidEntityInstanceID);
    EXPECT_EQ(observer.refCount, 4u);
    EXPECT_TRUE(factory->IsObserving(&observer, kPlayer));
    // For removal the invalid ID stands for every ID. All three registrations go at once and the
    // count falls from 4 to 1.
    EXPECT_TRUE(factory->RemoveObserver(&observer, kInvalidEntityInstanceID));
    EXPECT_EQ(observer.refCount, 1u);
    EXPECT_FALSE(factory->IsObserverRegistered(&observer));
    EXPECT_FALSE(factory->RemoveObserverEverywhere(&observer));
}

TEST_F(FactoryTest, anObserverThatRemovesItselfIsNotCalledAgain)
{
    RecordingObserver observer("self", &log);
    factory->AddAllEntitiesObserver(&observer);
    factory->AddPlayerEntitiesObserver(&observer);
    // The observer is in both the all-entities and the player group, and removes itself during the
    // first call. The factory must check again before each later call, or it would call an
    // observer that has already left.
    observer.onCall = [&] { factory->RemoveObserverEverywhere(&observer); };
    factory->log = nullptr;
    log.clear();
    Make(kPlayer);
    EXPECT_EQ(log, (Log{"self constructed 1"}));
    EXPECT_EQ(observer.refCount, 1u);
}

TEST_F(FactoryTest, perIdObserversAreToldAgainForALaterEntityWithTheId)
{
    RecordingObserver observer("o", &log);
    factory->AddObserver(&observer, kCreature);
    // Destroying the entity does not end the registration, because it belongs to the ID and not to
    // the entity.
    factory->Destroy(Make(kCreature), 1);
    Make(kCreature);
    EXPECT_EQ(std::count(log.begin(), log.end(), "o constructed 1"), 2);
    factory->RemoveObserverEverywhere(&observer);
}

TEST_F(FactoryTest, aComponentThatFinishesLaterCompletesThroughTheFactory)
{
    // Construct still returns S_OK with components that are not ready; the entity merely stays
    // unready until the report comes in.
    factory->configure = [](FakeComponent& c) { c.readyAtOnce = false; };
    WorldEntity* entity = Make(kCreature);
    EXPECT_FALSE(entity->IsReady());
    entity->ReportComponentReady(nullptr, true);
    ASSERT_EQ(factory->finished.size(), 1u);
    EXPECT_EQ(factory->finished[0], std::make_pair(entity, true));
    // Completion is reported once. A repeated report finds nothing pending and must not reach the
    // factory again.
    entity->ReportComponentReady(nullptr, true); // nothing pending any more
    EXPECT_EQ(factory->finished.size(), 1u);
}

TEST_F(FactoryTest, readingAnArchiveMarksTheEntityWhileItsComponentsAreRead)
{
    // A 4-byte count of 1 is followed by type byte 0, for which the read fails. The half-built
    // entity has to be removed again.
    const testsupport::Bytes bytes = testsupport::HexBytes("01 00 00 00 00"); // one record, type byte 0
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldEntity* entity = nullptr;
    EXPECT_EQ(factory->Construct(MakeRequest(kDesc, kCreature), &archive, &entity, 3), E_FAIL);
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(factory->GetEntityCount(), 0);
    // A count of 0 is a valid block with no components, so the same request now succeeds.
    const testsupport::Bytes empty = testsupport::HexBytes("00 00 00 00");
    MemoryArchive good(BufferSlice(empty.data(), 4));
    ASSERT_EQ(factory->Construct(MakeRequest(kDesc, kCreature), &good, &entity, 3), S_OK);
    // Both reading flags must be off by the time Construct returns, or the entity would go on
    // looking as if it were being loaded.
    EXPECT_EQ(entity->stateFlags & (kEntityReadingArchive | kEntityReadingCompatArchive), 0u);
}

// --- Lookup and liveness -------------------------------------------------------------------------

TEST_F(FactoryTest, livenessFollowsFlagsKindAndGameComponent)
{
    // Type 18 is what the live checks need: further down an entity with 17 alone is found by the
    // plain lookup but not by the live one.
    factory->types = {17, 18};
    struct Case {
        InstanceID id;
        std::uint32_t flags;
        bool live;
    };
    // Flag 0x40 alone makes an entity unavailable and 0x08 offsets it, so 0x48 is live. An ID
    // starting with 0x81 is not live even though 0x08 is set.
    const Case cases[] = {{0x0300000000000041ull, 0x40 | 0x08, true},
                          {0x0300000000000042ull, 0x40, false},
                          {0x0300000000000043ull, 0, true},
                          {0x8100000000000044ull, 0x08, false}};
    for (const Case& c : cases) {
        WorldEntity* entity = Make(c.id, 3, 0, c.flags);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(IsLiveEntity(entity), c.live) << std::hex << c.id;
        EXPECT_EQ(GetLiveEntityByInstanceID(c.id) != nullptr, c.live);
        EXPECT_EQ(entity->IsEntityUnavailable(), c.flags == 0x40);
    }
    factory->types = {17};
    WorldEntity* withoutGame = Make(0x0300000000000045ull);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000045ull), withoutGame);
    EXPECT_EQ(GetLiveEntityByInstanceID(0x0300000000000045ull), nullptr);
    EXPECT_FALSE(IsLiveEntity(nullptr));
}

TEST_F(FactoryTest, theLocalPlayerStoreAnswersTheLookups)
{
    WorldEntity* player = Make(kPlayer);
    EXPECT_EQ(GetLocalPlayerEntity(), nullptr);
    EXPECT_FALSE(IsLocalPlayer(player));
    // The store holds an ID and not a pointer, so the player entity is looked up each time and
    // nothing is left dangling when it goes.
    SetLocalPlayerID(kPlayer);
    EXPECT_EQ(GetLocalPlayerEntity(), player);
    EXPECT_TRUE(IsLocalPlayer(player));
    EXPECT_TRUE(IsKind2Entity(player));
    EXPECT_FALSE(IsKind2Entity(nullptr));
    EXPECT_FALSE(IsLocalPlayer(nullptr));
    SetLocalPlayerID(kInvalidEntityInstanceID);
    EXPECT_EQ(GetLocalPlayerEntity(), nullptr);
}

TEST_F(FactoryTest, lookupWithoutTheServiceAnswersNullAndTriesAgainLater)
{
    // The lookup starts afresh with no service registered. Its null answer must not be remembered,
    // since the same call has to work once the factory is registered again.
    ResetEntityLookupForTesting();
    ServiceRegistry::Get()->Unregister(WorldEntityFactory::ClassId);
    EXPECT_EQ(GetEntityByInstanceID(kCreature), nullptr);
    EXPECT_EQ(GetEntityByInstanceID(kInvalidEntityInstanceID), nullptr);
    ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
    WorldEntity* entity = Make(kCreature);
    EXPECT_EQ(GetEntityByInstanceID(kCreature), entity);
}

TEST_F(FactoryTest, theComputedPropertiesAnswerForAnEntity)
{
    ResetComputedPropertyRegistry();
    RegisterEntityComputedProperties();
    WorldEntity* player = Make(kPlayer);
    SetLocalPlayerID(kPlayer);
    PropertyValue value;
    ASSERT_TRUE(InqComputedProperty(849, player, value));
    EXPECT_EQ(value.GetWord32(), kDesc);
    ASSERT_TRUE(InqComputedProperty(1149, player, value));
    EXPECT_EQ(value.GetWord32(), 1u);
    ASSERT_TRUE(InqComputedProperty(1456, player, value));
    EXPECT_EQ(value.GetWord32(), 1u);
    std::uint64_t id = 0;
    ASSERT_TRUE(InqComputedProperty(1234, player, value));
    ASSERT_TRUE(value.GetPayload()->GetInstanceID(id));
    EXPECT_EQ(id, kPlayer);
    // Asked without an entity, property 2170 answers with the local player's InstanceID, so it
    // depends on the SetLocalPlayerID call above.
    ASSERT_TRUE(InqComputedProperty(2170, nullptr, value));
    ASSERT_TRUE(value.GetPayload()->GetInstanceID(id));
    EXPECT_EQ(id, kPlayer);
    // The property registry is global, so what was registered here is cleared for later tests.
    ResetComputedPropertyRegistry();
}

// --- Entities from descriptions through the entity service ---------------------------------------

class WorldFactoryFakeEntityService final : public EntityService {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Only counts and never deletes, because the service is a local of the test.
    std::uint32_t Release() override { return --refs; }
    // Hands out the entity even when result is a failure, so a caller that looked at the pointer
    // and ignored the HRESULT would be caught.
    HRESULT CreateEntity(DBObject*, std::uint32_t flags, WorldEntity** out) override
    {
        ++calls;
        EXPECT_EQ(flags, 1u);
        *out = entity;
        return result;
    }
    HRESULT RemoveEntity(WorldEntity*, std::uint32_t) override { return S_OK; }
    bool GetLinkedInstanceIDs(InstanceID, Buffer<InstanceID>& out) override
    {
        out.Add(kCreature);
        return true;
    }
    std::uint32_t refs = 1;
    int calls = 0;
    HRESULT result = S_OK;
    WorldEntity* entity = nullptr;
};

// A global, because the removal poster is a plain function without context.
std::vector<InstanceID> g_removed;
void RecordRemoval(InstanceID id)
{
    g_removed.push_back(id);
}

TEST(EntityFromDescription, onlyTemplatesReachTheServiceAndAnEntityWithoutScriptGoes)
{
    ResetEntityGlobals();
    EntityTestWorld world;
    WorldFactoryFakeEntityService service;
    WorldEntity entity;
    entity.instanceID = kCreature;
    service.entity = &entity;
    // The entity service is found under the factory's ClassId, so the fake takes the place of the
    // factory here.
    ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, &service);
    SetEntityRemovalPoster(&RecordRemoval);
    g_removed.clear();

    // The description must be a template. This one and the null below are turned away with -1
    // before the service is called.
    proptest::PropertyObjectStub notTemplate(0x78000001); // data type 50
    EXPECT_EQ(CreateEntityFromDescription(&notTemplate), -1);
    EXPECT_EQ(CreateEntityFromDescription(nullptr), -1);
    EXPECT_EQ(service.calls, 0);

    proptest::PropertyObjectStub templateObject(0x70000001);
    // The service does create an entity, but it has no script handle. The result is therefore -1,
    // and the removal of that entity is posted so it does not stay behind.
    EXPECT_EQ(CreateEntityFromDescription(&templateObject), -1);
    EXPECT_EQ(service.calls, 1);
    EXPECT_EQ(g_removed, std::vector<InstanceID>{kCreature});
    // With a handle available the call returns it, here 7, and posts no removal.
    SetEntityScriptHandleReader([](WorldEntity*) { return 7; });
    EXPECT_EQ(CreateEntityFromDescription(&templateObject), 7);
    service.result = E_FAIL;
    EXPECT_EQ(CreateEntityFromDescription(&templateObject), -1);
    Buffer<InstanceID> linked;
    EXPECT_TRUE(GetLinkedInstanceIDs(kCreature, linked));
    EXPECT_EQ(linked.Count(), 1u);
    ResetEntityGlobals();
}

TEST(EntitySmallFunctions, planeHeightAndCeiling)
{
    const float vertical[4] = {1.0f, 0.0f, 0.0001f, 0.0f};
    const float level[4] = {0.0f, 0.0f, 1.0f, -5.0f};
    // The plane is a, b, c, d with height -(ax + by + d) / c. A c of 0.0001 counts as vertical and
    // gives the largest float, not the -30000 the division would yield. For the level plane it is
    // 5 / 1 = 5 at any x and y.
    EXPECT_EQ(PlaneHeightAt(vertical, 3.0f, 4.0f), 3.4028235e38f);
    EXPECT_FLOAT_EQ(PlaneHeightAt(level, 17.0f, -2.0f), 5.0f);
    EXPECT_EQ(CeilFloat(1.25f), 2.0f);
    // Rounding goes towards positive infinity, so -1.25 becomes -1 and not -2.
    EXPECT_EQ(CeilFloat(-1.25f), -1.0f);
    EXPECT_FALSE(RequestEntityRemoval(nullptr));
}

// Keeps the depth it is given, which makes the value after clamping visible to the test.
class DepthRecorder final : public GroundSnapper {
public:
    std::uint8_t SnapToGround(Position&, float depth, std::uint32_t) override
    {
        depths.push_back(depth);
        return 1;
    }
    std::vector<float> depths;
};

TEST(EntitySmallFunctions, snapDepthIsClampedAndWordRecordsStoreOneWord)
{
    DepthRecorder snapper;
    Position position;
    // Depths are held between 0 and 50: 80 becomes 50, -3 becomes 0 and 12.5 passes through. The 1
    // is the snapper's own result, handed back unchanged.
    EXPECT_EQ(SnapToGroundClamped(snapper, position, 80.0f, 0), 1);
    SnapToGroundClamped(snapper, position, -3.0f, 0);
    SnapToGroundClamped(snapper, position, 12.5f, 0);
    EXPECT_EQ(snapper.depths, (std::vector<float>{50.0f, 0.0f, 12.5f}));
    WordRecord record{0x01020304};
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    record.Serialize(archive);
    // The word is stored bare, 4 bytes with no header or length.
    EXPECT_EQ(archive.GetWrittenSlice().GetLength(), 4u);
    DIDPair pair;
    EXPECT_EQ(pair.first, InvalidDID);
    EXPECT_EQ(pair.second, InvalidDID);
}

} // namespace
