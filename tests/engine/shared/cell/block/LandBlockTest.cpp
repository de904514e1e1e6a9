/*
 * Drives a BlockResidencyManager through making, keeping and releasing landblocks, with fakes for
 * the data source, entity host, endpoint sink, contents service and collision factory. The fakes
 * are installed through process-wide setters, so the fixture puts them in before a test and clears
 * them once the manager is gone. A test sets a fake's fields, asks for a block through Make, then
 * checks the answer code, the block and what the fakes recorded. Later tests cover the block's
 * stored state, holds, location entries, the world link and the cell notices of new entities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/perf/PerfCounter.h"
#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/cell/block/BlockPhysics.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "net/message/MessageDispatcher.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EnvCell.h"
#include "BlockTestWorld.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"

using namespace blocktest;

namespace {

// The named counters live for the whole run; the registry's references go at the end.
class CounterRegistryReset final : public testing::Environment {
public:
    void TearDown() override { PerfCounterRegistry::Reset(); }
};
// The initializer runs before main, so the environment is known to Google Test before
// RUN_ALL_TESTS. Google Test takes ownership of the object and deletes it, so nothing here may.
const testing::Environment* const kCounterReset = testing::AddGlobalTestEnvironment(new CounterRegistryReset);

// With refuse set, registration fails and the manager has to undo a load that had already got that
// far. removed counts the removals, so a test can check that a release took its endpoint away
// exactly once.
class RefusingSink final : public BlockEndpointSink {
public:
    HRESULT RegisterEndpoint(LandBlock&) override { return refuse ? E_FAIL : S_OK; }
    HRESULT RemoveEndpoint(LandBlock&) override
    {
        ++removed;
        return S_OK;
    }
    bool refuse = false;
    int removed = 0;
};

// Stands for the contents of a block by number alone: the entries handed out are null, so what
// matters to the caller is the true answer and the count. With held at 0 the block is reported as
// empty.
class NoContents final : public BlockContentsService {
public:
    bool CollectAt(const CellLocation&, std::vector<WorldEntity*>& out) override
    {
        out.assign(held, nullptr);
        return held != 0;
    }
    void ListNewEntities(const CellLocation&, std::vector<WorldEntity*>& out) override { out = fresh; }
    std::size_t held = 0;
    std::vector<WorldEntity*> fresh;
};

// One object plays the factory, the holder it hands out and the cell host, so a test can read
// every collision effect in one place. Nothing is allocated; the two counters show whether
// creation and destruction balance.
class FakeHolder final : public BlockCollisionHolder, public BlockCollisionFactory, public CellCollisionHost {
public:
    std::uintptr_t CreateSurfaceCollision(LandBlockData&, const SurfaceMesh&, std::uint32_t surface) override
    {
        // The handle tells which surface it came from and is not zero for surface 0, which gives
        // 100. The full-load test looks for exactly that value.
        return 100 + surface;
    }
    void DestroySurfaceCollision(std::uintptr_t) override { ++destroyed; }
    void Add(std::uintptr_t object) override { objects.push_back(object); }
    void Remove(std::uintptr_t object) override { std::erase(objects, object); }
    void NoteChanged() override {}
    void PublishNewObjects() override {}
    std::uint32_t GetPendingWorkCount() const override { return pending; }
    CellCollisionHost& GetCellHost() override { return *this; }
    std::uint16_t GetInstance() const override { return 0; }
    void AddCellStructure(CellStructure*, const Position&, EnvCell&) override {}
    BlockCollisionHolder* CreateHolder(const CellLocation&) override
    {
        // Goes up here and down in ReleaseHolder, so a value of 0 after a release means that the
        // holder was given back.
        ++holders;
        return this;
    }
    void ReleaseHolder(BlockCollisionHolder*) override { --holders; }

    std::vector<std::uintptr_t> objects;
    int destroyed = 0;
    int holders = 0;
    std::uint32_t pending = 0;
};

class LandBlockTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Placement scratch state outlives a single test, so it is reset before anything is
        // loaded.
        ResetBlockPlacementScratchForTesting();
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(1150, PropertyType::Enum));
        // The counters are registered before the baselines below are read from them.
        BlockResidencyManager::RegisterCounters();
        SetBlockObjectSource(&source);
        SetBlockEntityHost(&host);
        SetBlockEndpointSink(&sink);
        SetBlockContentsService(&contents);
        SetBlockCollisionFactory(&holder);
        // The captured warnings are shared between tests; without this, HasWarning could match one
        // left by an earlier test.
        Warnings().clear();
        SetBlockWarningHook(&CaptureWarning);
        // The counters are static and may not start at 0 here, so tests compare differences from
        // these three baselines, not absolute values.
        baseResident = BlockResidencyManager::GetResidentCounterValue();
        baseGlobal = BlockResidencyManager::GetGlobalInstancedCount();
        basePrivate = BlockResidencyManager::GetPrivateInstancedCount();
    }
    void TearDown() override
    {
        // The manager goes first, while the fakes are still installed, so that whatever its
        // destruction releases can still reach the sink, the host and the collision factory.
        manager.reset();
        SetBlockObjectSource(nullptr);
        SetBlockEntityHost(nullptr);
        SetBlockEndpointSink(nullptr);
        SetBlockContentsService(nullptr);
        SetBlockCollisionFactory(nullptr);
        SetBlockWarningHook(nullptr);
    }
    // Asks for a block with a default creation record. A full load is the default; tests that do
    // not need collision or the impassable cube pass light as true.
    std::uint32_t Make(const CellLocation& where, LandBlock*& out, bool light = false)
    {
        return manager->GetOrMakeResident(where, BlockCreationRecord(), out, light);
    }
    bool HasWarning(const char* start) const
    {
        for (const std::string& w : Warnings())
            if (w.rfind(start, 0) == 0) return true;
        return false;
    }

    // Declared first, so the property world is built before the other members and destroyed after
    // them.
    proptest::PropertyTestWorld properties;
    FakeSource source;
    FakeHost host;
    RefusingSink sink;
    NoContents contents;
    FakeHolder holder;
    std::unique_ptr<BlockResidencyManager> manager = std::make_unique<BlockResidencyManager>();
    std::int64_t baseResident = 0, baseGlobal = 0, basePrivate = 0;
};

// An instance number with the change expected in the global and the private counter when one block
// of that instance becomes resident.
struct InstanceCase {
    std::uint16_t instance;
    std::int64_t global;
    std::int64_t priv;
};

class LandBlockCounters : public LandBlockTest, public testing::WithParamInterface<InstanceCase> {};

TEST_P(LandBlockCounters, countsByInstanceRangeAndGoBackOnRelease)
{
    const InstanceCase c = GetParam();
    LandBlock* block = nullptr;
    // A light load is enough here, since the counting depends on the instance and not on what the
    // block holds.
    ASSERT_EQ(Make(Block(1, 3, 4, c.instance), block, true), BlockResidencyManager::kResident);
    EXPECT_EQ(BlockResidencyManager::GetResidentCounterValue() - baseResident, 1);
    EXPECT_EQ(BlockResidencyManager::GetGlobalInstancedCount() - baseGlobal, c.global);
    EXPECT_EQ(BlockResidencyManager::GetPrivateInstancedCount() - basePrivate, c.priv);
    // Releasing has to take back exactly what the load added, in whichever counter that was; a
    // mismatch would let the totals drift with each load and release.
    EXPECT_TRUE(manager->ReleaseAll());
    EXPECT_EQ(BlockResidencyManager::GetResidentCounterValue(), baseResident);
    EXPECT_EQ(BlockResidencyManager::GetGlobalInstancedCount(), baseGlobal);
    EXPECT_EQ(BlockResidencyManager::GetPrivateInstancedCount(), basePrivate);
}

// Both edges of each range are tried: 1 to 0x7FF counts as global and 0x800 to 0xFFF as private.
// Instance 0 and 0x1000, just past the end, raise the resident counter alone.
INSTANTIATE_TEST_SUITE_P(Ranges, LandBlockCounters,
                         testing::Values(InstanceCase{0, 0, 0}, InstanceCase{1, 1, 0}, InstanceCase{0x7FF, 1, 0},
                                         InstanceCase{0x800, 0, 1}, InstanceCase{0xFFF, 0, 1},
                                         InstanceCase{0x1000, 0, 0}));

TEST_F(LandBlockTest, failuresLeaveNoTraceAndAnswerTheirCodes)
{
    LandBlock* block = nullptr;
    // First failure point: the data itself cannot be had, so a warning is logged and the caller's
    // pointer stays null.
    source.missingData = true;
    EXPECT_EQ(Make(Block(1, 3, 4), block), BlockResidencyManager::kLoadFailed);
    EXPECT_TRUE(HasWarning("Failed to load LandBlockData for"));
    EXPECT_EQ(block, nullptr);
    source.missingData = false;
    // Second failure point: the data loads but the endpoint is refused. The half-made block must
    // then disappear from both the resident list and the counter.
    sink.refuse = true;
    EXPECT_EQ(Make(Block(1, 3, 4), block), BlockResidencyManager::kSinkRefused);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(manager->GetResidentCount(), 0u);
    EXPECT_EQ(BlockResidencyManager::GetResidentCounterValue(), baseResident);
    // An invalid cell fails before any database access.
    const int loads = source.dataLoads;
    CellLocation invalid = Block(1, 3, 4);
    invalid.cell = CellInvalid;
    // Acceptance is restored so that the failure below can come only from the invalid cell.
    sink.refuse = false;
    EXPECT_EQ(Make(invalid, block), BlockResidencyManager::kLoadFailed);
    EXPECT_EQ(source.dataLoads, loads);
}

// A resident landblock answers its address at the dispatcher until it is released; an address
// another target answers already (a physics world's) stays that target's.
TEST_F(LandBlockTest, residentLandblocksAnswerTheirAddressUntilReleased)
{
    // The dispatcher is reference counted. The test owns the reference from new and drops it at
    // the end, after the global message sink no longer points at it.
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    // The real endpoint table replaces the refusing fake for this test, since the fake would
    // register nothing at the dispatcher.
    SetBlockEndpointSink(&GetLandblockEndpoints());
    const MessageAddressValue first = MakeLandblockInstanceID(Block(1, 3, 4));
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    EXPECT_NE(dispatcher->FindTarget(first), nullptr);
    EXPECT_EQ(manager->ReleaseResident(block), BlockResidencyManager::kReleased);
    EXPECT_EQ(dispatcher->FindTarget(first), nullptr);

    // The target takes the address of block (1, 5, 6) before that block is loaded. The load must
    // still succeed, and the later release must not unregister a target that the block did not
    // register.
    auto* world = new MessageTarget(MakeLandblockInstanceID(Block(1, 5, 6)));
    ASSERT_EQ(dispatcher->RegisterTarget(world), S_OK);
    ASSERT_EQ(Make(Block(1, 5, 6), block, true), BlockResidencyManager::kResident) << "not refused";
    EXPECT_EQ(manager->ReleaseResident(block), BlockResidencyManager::kReleased);
    EXPECT_EQ(dispatcher->FindTarget(world->GetAddress()), world);
    dispatcher->UnregisterTarget(world);
    world->Release();
    // The fake goes back in before the dispatcher is released, so that the fixture's tear-down
    // does not reach it through the real table.
    SetBlockEndpointSink(&sink);
    SetMessageSink(nullptr);
    dispatcher->Release();
}

TEST_F(LandBlockTest, releaseRulesAnswerCodesFourAndFive)
{
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    BlockReleaseRequest request;
    request.location.CopyLocation(Block(1, 3, 4));
    std::uint32_t code = 0;
    // The keep flag blocks an ordinary release: the call answers false and the block stays
    // resident.
    block->keepResident = true;
    EXPECT_FALSE(manager->ReleaseIfPossible(request, code));
    EXPECT_EQ(code, BlockResidencyManager::kNotReleasable);
    // With reason 2 and keep 1 the call answers true although nothing is released. A caller must
    // therefore read the code, not just the result, to know whether its block pointer still holds.
    request.reason = 2;
    request.keep = 1;
    EXPECT_TRUE(manager->ReleaseIfPossible(request, code));
    EXPECT_EQ(code, BlockResidencyManager::kKept);
    EXPECT_EQ(manager->GetResidentCount(), 1u);
    block->keepResident = false;
    // With the flag cleared, one reported content is enough to make CanRelease answer false.
    contents.held = 1;
    EXPECT_FALSE(block->CanRelease());
    contents.held = 0;
    request.reason = 0;
    request.keep = 0;
    EXPECT_TRUE(manager->ReleaseIfPossible(request, code));
    EXPECT_EQ(code, BlockResidencyManager::kReleased);
    EXPECT_EQ(sink.removed, 1);
    EXPECT_EQ(manager->FindResident(Block(1, 3, 4)), nullptr);
}

TEST_F(LandBlockTest, aLightLoadMakesNoCollisionWaterOrImpassableEntity)
{
    // The source offers everything that a full load would turn into an impassable cube, so the
    // empty lists below show that the light mode left it out.
    source.passable = false;
    source.cube = 0x47000020;
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    EXPECT_EQ(block->loadMode, LandBlock::kLight);
    EXPECT_EQ(block->collisionHost, nullptr);
    EXPECT_EQ(block->impassableEntityID, kInvalidEntityInstanceID);
    // The entity container is made in light mode too, even though no entity was created.
    EXPECT_NE(block->entities, nullptr);
    EXPECT_TRUE(host.created.empty());
    manager->ReleaseAll();
    // Release must not try to destroy a cube that was never created.
    EXPECT_TRUE(host.destroyed.empty());
}

TEST_F(LandBlockTest, aFullLoadCorrectsTheImpassableCubeAndChecksItsHeight)
{
    source.passable = false;
    source.cube = 0x47000020;
    // This creation type is the one that gets corrected: the load warns and still creates the
    // entity, with the type put right.
    source.creationTypes[source.cube] = 2;
    source.maxHeight = 500.0f;
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block), BlockResidencyManager::kResident);
    EXPECT_EQ(block->loadMode, LandBlock::kFull);
    // 100 is the handle the fake makes for surface 0, so one surface was built and added to the
    // holder.
    EXPECT_EQ(holder.objects, (std::vector<std::uintptr_t>{100}));
    ASSERT_EQ(host.created.size(), 1u);
    EXPECT_EQ(host.created[0], source.cube);
    EXPECT_EQ(host.createdKinds[0], EntityCreationInfo::kClientOnlyKind);
    EXPECT_TRUE(host.correctedType[0]);
    EXPECT_TRUE(HasWarning("Impassable cube entity should be marked SharedStaticImmobile!"));
    EXPECT_TRUE(HasWarning("Impassable Error: Min and max height of more than 500.0 meters"));
    ASSERT_EQ(host.placements.size(), 1u);
    // The low three bits of the flags must be 2 for the cube's placement; the higher bits are not
    // checked here.
    EXPECT_EQ(host.placements[0].flags & 0x7u, 0x2u);
    // Unfinished collision work holds the block, since a release now would pull the holder away
    // from under that work.
    holder.pending = 1;
    EXPECT_TRUE(block->HasPendingCollision());
    EXPECT_FALSE(block->CanRelease());
    holder.pending = 0;
    EXPECT_TRUE(manager->ReleaseAll());
    // Release undoes each part of the full load once: the cube, the surface collision and the
    // holder.
    EXPECT_EQ(host.destroyed, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(holder.destroyed, 1);
    EXPECT_EQ(holder.holders, 0);
}

TEST_F(LandBlockTest, aPassableBlockGetsNoImpassableCube)
{
    // Having a cube is not enough to create one; the block must also be impassable.
    source.cube = 0x47000020;
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block), BlockResidencyManager::kResident);
    EXPECT_TRUE(host.created.empty());
}

TEST_F(LandBlockTest, storedStateRefusesAttachmentClassesNotAllowListed)
{
    LandBlock block;
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    block.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // No instance properties; two relative times of "unset"; count; keep flag; no attachment.
    ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 4 + 1 + 1);
    // In the 15 bytes, byte 0 is for the properties, 1 to 4 and 5 to 8 for the times, 9 to 12 for
    // the count, 13 for the keep flag and 14 for the attachment. Bytes 5 and 8 are thus the ends
    // of the second time.
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(bytes[8], 0x7F);
    {
        LandBlock copy;
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        copy.Serialize(reader);
        EXPECT_FALSE(reader.IsInError());
        // The stored unset time comes back as -1.0, not as the large value in the bytes.
        EXPECT_EQ(copy.lastTime, -1.0);
    }
    // An attachment of an unknown class.
    bytes.back() = 1;
    // The sixteen bytes 0x11 to 0x20 fill the place of the class after the presence byte, so the
    // reader meets a class it must refuse and not just an early end.
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<std::uint8_t>(0x11 + i));
    LandBlock copy;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_FALSE(copy.attachment);
    // A presence byte other than 0 or 1.
    std::vector<std::uint8_t> bad = {2};
    MemoryArchive badReader(BufferSlice(bad.data(), 1));
    copy.Serialize(badReader);
    EXPECT_TRUE(badReader.IsInError());
}

TEST_F(LandBlockTest, aShadowHoldingItsCellsGivesTheResidentBlockAHoldThatKeepsItUntilItExpires)
{
    RegisterMonitorCallbackClasses();
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    // GiveLandblockHold takes only a location and finds the block through this global, which is
    // cleared again because the fixture owns the manager.
    SetBlockResidencyManager(manager.get());
    GiveLandblockHold(Block(1, 3, 4));
    GiveLandblockHold(Block(1, 9, 9)); // not resident: nothing
    SetBlockResidencyManager(nullptr);
    ASSERT_TRUE(block->attachment);
    auto* hold = dynamic_cast<LandblockHold*>(block->attachment.Get());
    ASSERT_NE(nullptr, hold);
    EXPECT_EQ(LandblockHold::kNoTime, hold->time);
    EXPECT_TRUE(block->CanRelease()) << "a hold without a time has expired";
    // A hold keeps its block while its time lies ahead of the frame clock: 20 against 10 here.
    FrameTimeSeconds = 10.0;
    hold->time = 20.0;
    EXPECT_FALSE(block->CanRelease());

    // The same hold again changes nothing; another replaces it.
    block->SetHold(hold);
    EXPECT_EQ(block->attachment.Get(), static_cast<BlockAttachment*>(hold));

    // The hold is kept with the block's stored state.
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    block->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    LandBlock copy;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_NE(nullptr, dynamic_cast<LandblockHold*>(copy.attachment.Get()));
    EXPECT_DOUBLE_EQ(20.0, dynamic_cast<LandblockHold*>(copy.attachment.Get())->time);

    block->SetHold(nullptr);
    EXPECT_FALSE(block->attachment);
    // The frame clock is global, so it is put back for the tests that follow.
    FrameTimeSeconds = 0.0;
}

TEST_F(LandBlockTest, locationEntriesAreKeptByBlockAndReplacedByASecondAdd)
{
    // The entries are addresses of locals, compared but never read. The manager therefore only
    // remembers them and must not free them.
    int first = 1;
    int second = 2;
    manager->AddLocationEntry(Block(1, 3, 4), &first);
    EXPECT_EQ(&first, manager->FindLocationEntry(Block(1, 3, 4)));
    // The neighbour differs in its last coordinate alone, which shows that the whole block address
    // takes part in the lookup.
    EXPECT_EQ(nullptr, manager->FindLocationEntry(Block(1, 3, 5)));
    manager->AddLocationEntry(Block(1, 3, 4), &second);
    EXPECT_EQ(&second, manager->FindLocationEntry(Block(1, 3, 4)));
    manager->RemoveLocationEntry(Block(1, 3, 4));
    EXPECT_EQ(nullptr, manager->FindLocationEntry(Block(1, 3, 4)));
    manager->RemoveLocationEntry(Block(1, 3, 4)); // absent: nothing
}

// Counts references without deleting itself, because the tests keep it on the stack. The count
// starts at 1 for the test's own reference, so a manager holding the link brings it to 2.
class RecordingLink final : public BlockWorldLink {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnResidencyChanged() override { calls.push_back("changed"); }
    void OnBlockNoticeA(std::uintptr_t a) override { calls.push_back("A" + std::to_string(a)); }
    void OnBlockNoticeB(std::uintptr_t a) override { calls.push_back("B" + std::to_string(a)); }
    void OnBlockNoticeC(std::uintptr_t a, std::uintptr_t b) override
    {
        calls.push_back("C" + std::to_string(a) + "," + std::to_string(b));
    }
    std::uint32_t refs = 1;
    std::vector<std::string> calls;
};

TEST_F(LandBlockTest, theWorldLinkHearsTheNoticesWhileItsResultIsNoFailure)
{
    manager->NotifyWorldLink(); // no link: nothing
    RecordingLink link;
    manager->SetWorldLink(&link);
    EXPECT_EQ(2u, link.refs) << "one reference held";
    manager->NotifyWorldLink();
    manager->ForwardBlockNoticeA(1);
    manager->ForwardBlockNoticeB(2);
    manager->ForwardBlockNoticeC(3, 4);
    EXPECT_EQ((std::vector<std::string>{"changed", "A1", "B2", "C3,4"}), link.calls);

    // Storing a failed result mutes the link without detaching it: its reference is still held,
    // but the call list stays at four.
    manager->SetWorldLinkResult(E_FAIL);
    manager->NotifyWorldLink();
    manager->ForwardBlockNoticeA(5);
    EXPECT_EQ(4u, link.calls.size()) << "a failed link hears nothing";

    RecordingLink other;
    manager->SetWorldLink(&other);
    EXPECT_EQ(1u, link.refs) << "the old link is released";
    manager->NotifyWorldLink();
    EXPECT_EQ(1u, other.calls.size()) << "a new link starts with a clear result";
    // Passing null detaches the link and gives its reference back.
    manager->SetWorldLink(nullptr);
    EXPECT_EQ(1u, other.refs);
}

// Writes its id to a list shared by several listeners, which is how a test sees the order of the
// notices. The list is held by reference and must outlive the listener.
class CellNoticeLog final : public EntityNoticeListener {
public:
    CellNoticeLog(std::vector<int>& order, int id) : m_order(order), m_id(id) {}
    bool OnCellNotice() override
    {
        m_order.push_back(m_id);
        return true;
    }

private:
    std::vector<int>& m_order;
    int m_id;
};

TEST_F(LandBlockTest, theNewEntitiesOfABlockHearTheirCellNoticeLastFirstWhenItBecomesResident)
{
    std::vector<int> order;
    WorldEntity first;
    WorldEntity second;
    WorldEntity bare;
    CellNoticeLog firstLog(order, 1);
    CellNoticeLog secondLog(order, 2);
    // Each entity gets its own hub. CreateInstance hands the test one reference, which is dropped
    // after attaching, so the entity is left to keep the hub alive.
    for (auto [entity, log] : {std::pair{&first, &firstLog}, std::pair{&second, &secondLog}}) {
        ListenerComponent* hub = nullptr;
        ASSERT_EQ(S_OK, ListenerComponent::CreateInstance(&hub));
        entity->AttachComponent(hub);
        hub->AddListener(log);
        hub->Release();
    }
    EXPECT_FALSE(RunStateComponentEntries(&bare));
    EXPECT_FALSE(RunStateComponentEntries(nullptr));
    // The entity without a hub sits in the middle and must be skipped without ending the pass.
    // Going from last to first then gives 2, 1.
    contents.fresh = {&first, &bare, &second};
    LandBlock* block = nullptr;
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    EXPECT_EQ((std::vector<int>{2, 1}), order);
    // A block already resident is not new: no second pass.
    ASSERT_EQ(Make(Block(1, 3, 4), block, true), BlockResidencyManager::kResident);
    EXPECT_EQ(2u, order.size());
    // The list points at locals of this test, so it is emptied before they go out of scope and the
    // fixture releases the manager.
    contents.fresh.clear();
    // The logs are declared after the entities and so are destroyed before them. Detaching here
    // keeps a hub from being left with a pointer to a dead listener.
    for (WorldEntity* entity : {&first, &second})
        entity->DetachComponent(11);
}

} // namespace
