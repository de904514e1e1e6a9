// A landblock of the data set made resident through the libraries and start-up calls the
// client runs: the data-file cache over archives written by our own tools, the physics kit and
// its service, the placement system and the resident landblocks. The world manager takes the
// same path in the running client (ClientRunTest's view landblock); here each step is checked
// on its own, and the block's release takes its world with it.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/physics/kit/KitStartup.h"
#include "engine/shared/physics/placement/PlacementSystem.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "integration/support/FlatBlockSet.h"
#include "support/TempHome.h"

namespace {

namespace kit = platform::physkit;
using integrationtest::Block;

class LoadDone final : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t, std::uintptr_t) override { ++calls; }
    int calls = 0;
};

class LandblockPhysicsRun : public testing::Test {
protected:
    void SetUp() override
    {
        cache = integrationtest::OpenFlatBlockSet(home, services, {kWhere});
        ASSERT_NE(cache, nullptr);
        // The start-up calls of the client, in its order (process start, then the services).
        StartPhysicsKit(false);
        RegisterPlacementSystemService();
        RegisterBlockStateService();
        RegisterResidentLandblocks();
        RegisterPhysicsSystemService();
        SetBlockWarningHook([](const RefString& text) { ADD_FAILURE() << text.CStr(); });
    }
    void TearDown() override
    {
        // The client's order at shutdown: blocks before the physics service, the kit last.
        SetBlockWarningHook(nullptr);
        ReleaseResidentLandblocks();
        UnregisterPhysicsSystemService();
        ShutdownResidentLandblocks();
        StopPhysicsKit();
        if (cache != nullptr) cache->Release();
        ServiceRegistry::ResetForTesting();
        // The client releases its counters at exit (ClientProcess); so does this run.
        PerfCounterRegistry::Reset();
    }

    std::uint32_t Check(float x, float y, float z, Position& out)
    {
        InterfaceHolder<IUnknown> service;
        EXPECT_GE(ServiceRegistry::Get()->Lookup(PlacementSystem::ClassId, service.Receive()), 0);
        PlacementSystem* placement = nullptr;
        EXPECT_GE(service->QueryInterface(PlacementSystem::InterfaceId, reinterpret_cast<void**>(&placement)), 0);
        if (placement == nullptr) return 99;
        kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
        ResolvedPosition requested;
        requested.position.CopyLocation(kWhere);
        requested.position.frame.origin = Vec3(x, y, z);
        requested.flags = kPlaceAllowAdjust;
        std::uint32_t code = 0;
        {
            PlacementRequest request(capsule, false, nullptr, requested);
            code = placement->CheckPlacement(request);
            out = request.position;
        }
        capsule->RemoveReference();
        placement->Release();
        return code;
    }

    const CellLocation kWhere = Block(3, 4);
    testsupport::TempHome home;
    clcachetest::RecordingServices services;
    CLCache* cache = nullptr;
};

TEST_F(LandblockPhysicsRun, aResidentBlockOfTheDataSetHasItsPhysicsWorldAndPlacementAnswersFromIt)
{
    Position placed;
    EXPECT_EQ(Check(80, 80, 10.1f, placed), kPlacementNoWorldData);

    // What the world manager does first: ask the cache for the block's data and wait for it.
    DID did = InvalidDID;
    ASSERT_TRUE(WorldCell::MakeCellDataID(LandBlockData::kDataType, kWhere, did));
    DataIDSet ids(4);
    ids.Add(DataID(did, LandBlockData::kDataType), 0);
    LoadDone done;
    const GroupHandle group = cache->RequestSet(kLoadModeObject, ids, &done, 0);
    ASSERT_NE(group, NullGroupHandle);
    ASSERT_TRUE(clcachetest::DrainCache(*cache));
    EXPECT_EQ(done.calls, 1);

    BlockResidencyManager* manager = GetBlockResidencyManager();
    ASSERT_NE(manager, nullptr);
    LandBlock* block = nullptr;
    ASSERT_EQ(manager->GetOrMakeResident(kWhere, BlockCreationRecord(), block), BlockResidencyManager::kResident);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->landBlockData, nullptr);
    PhysicsSystem* physics = PhysicsSystem::GetService();
    ASSERT_NE(physics, nullptr);
    PhysicsWorld* world = physics->GetWorld(kWhere);
    ASSERT_NE(world, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        physics->Step(PhysicsSystem::kStepSeconds);

    // On the ground nothing moves; sunk into it, the check lifts the shape onto it.
    EXPECT_EQ(Check(80, 80, 10.1f, placed), kPlacementOk);
    EXPECT_NEAR(placed.GetOffset().z, 10.1f, 1e-3f);
    EXPECT_EQ(Check(30, 130, 9.0f, placed), kPlacementOk);
    EXPECT_GE(placed.GetOffset().z, 9.9f);

    // The client's clock service is the cell locator positions ask: it answers through the
    // block's world, where the open landscape holds no interior cell.
    RegisterClientPhysicsClock();
    {
        InterfaceHolder<IUnknown> clock;
        ASSERT_GE(ServiceRegistry::Get()->Lookup(CLSID_CellLocator, clock.Receive()), 0);
        CellLocator* locator = nullptr;
        ASSERT_GE(clock->QueryInterface(IID_CellLocator, reinterpret_cast<void**>(&locator)), 0);
        Position outdoors;
        outdoors.CopyLocation(kWhere);
        outdoors.frame.origin = Vec3(80, 80, 11);
        std::uint16_t cell = 7;
        EXPECT_FALSE(locator->FindCell(outdoors, cell));
        EXPECT_EQ(cell, 7);
        locator->Release();
        Position unresolved = outdoors;
        unresolved.cell = CellUnresolved;
        EXPECT_FALSE(unresolved.Normalize(false));
        EXPECT_EQ(unresolved.cell, CellUnresolved);
    }
    UnregisterClientPhysicsClock();

    ReleaseResidentLandblocks();
    EXPECT_EQ(physics->GetWorld(kWhere), nullptr);
    EXPECT_EQ(Check(80, 80, 10.1f, placed), kPlacementNoWorldData);
    cache->ReleaseGroup(group);
}

} // namespace
