// Entities placed before their landblock's physics world exists get their bodies when the
// world is created, through the program's physics-world neighbours.
#include "engine/shared/entity/access/EntityPhysicsNeighbours.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

using namespace physicstest;

namespace {

struct NeighboursRegistry {
    NeighboursRegistry() { ServiceRegistry::ResetForTesting(); }
    ~NeighboursRegistry()
    {
        SetPhysicsWorldNeighbours(nullptr);
        ServiceRegistry::ResetForTesting();
    }
};

class EntityPhysicsNeighboursTest : public testing::Test {
protected:
    EntityPhysicsNeighboursTest()
    {
        RegisterPhysicsSystemService();
        RegisterBlockStateService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
        InstallEntityPhysicsNeighbours();
    }
    ~EntityPhysicsNeighboursTest() override
    {
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
    }

    PhysicsWorld& Load(int bx, int by)
    {
        worlds.push_back(std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(bx, by, 0, 0)));
        return *worlds.back();
    }
    PhysicsComponent* PlaceAt(InstanceID id, const Position& at)
    {
        PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(id, kPhysicsKindImmobile));
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(at), 0));
        return physics;
    }

    NeighboursRegistry registry;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

TEST_F(EntityPhysicsNeighboursTest, aWorldCreatedAfterThePlacementGivesTheEntityItsBody)
{
    PhysicsComponent* early = PlaceAt(0x701, PhysicsTestWorld::Outdoor(10, 10, 50, 60, 2));
    ASSERT_TRUE(early->IsPlaced());
    ASSERT_TRUE(early->GetWorldBodies().empty()); // no world yet

    PhysicsWorld& landblock = Load(10, 10);
    ASSERT_EQ(1u, early->GetWorldBodies().size());
    EXPECT_TRUE(early->GetWorldBodies()[0]->IsInWorld());
    EXPECT_TRUE(landblock.IsRegistered(PhysicsWorld::kClassOneOwners, early));
    EXPECT_EQ(1u, landblock.GetKitWorld()->GetObjectCount());
}

TEST_F(EntityPhysicsNeighboursTest, onlyTheEntitiesReachingIntoTheNewLandblockAreAdded)
{
    PhysicsComponent* here = PlaceAt(0x702, PhysicsTestWorld::Outdoor(10, 10, 50, 60, 2));
    PhysicsComponent* elsewhere = PlaceAt(0x703, PhysicsTestWorld::Outdoor(12, 10, 50, 60, 2));
    // Its box reaches over the block's east edge into the next landblock.
    PhysicsComponent* straddling = PlaceAt(0x704, PhysicsTestWorld::Outdoor(9, 10, 159.9f, 60, 2));
    PhysicsComponent* unplaced = PhysicsTestWorld::Physics(world.Make(0x705, kPhysicsKindImmobile));

    Load(10, 10);
    EXPECT_EQ(1u, here->GetWorldBodies().size());
    EXPECT_TRUE(elsewhere->GetWorldBodies().empty());
    ASSERT_EQ(1u, straddling->GetWorldBodies().size());
    EXPECT_EQ(10, straddling->GetWorldBodies()[0]->GetCell().blockX);
    EXPECT_TRUE(unplaced->GetWorldBodies().empty());

    // A second landblock adds its own entities and leaves the first one's alone.
    Load(12, 10);
    EXPECT_EQ(1u, here->GetWorldBodies().size());
    EXPECT_EQ(1u, elsewhere->GetWorldBodies().size());
}

// The landblock manager service as the physics worlds reach it: it keeps what it hears.
class HeardOccupancy final : public LandBlockOccupancy {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid != IID_LandBlockManager && iid != IID_Base) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<LandBlockOccupancy*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    void NotifyWorldOccupied(const CellLocation& landblock) override { heard.push_back({landblock.blockX, true}); }
    void NotifyWorldVacated(const CellLocation& landblock) override { heard.push_back({landblock.blockX, false}); }
    std::uint32_t references = 1;
    std::vector<std::pair<int, bool>> heard;
};

PhysicsPresence* CountedPresence(std::uint64_t id)
{
    auto* presence = new PhysicsPresence();
    presence->key = RecordKey::Make(id, 0);
    presence->counted = true;
    presence->stamp = 1;
    return presence;
}

// A new world is told to the monitor system, and its first counted presence and the loss of its
// last to the landblock manager service; without either service the notices go nowhere.
TEST_F(EntityPhysicsNeighboursTest, theWorldsNoticesReachTheMonitorSystemAndTheLandblockManager)
{
    PhysicsWorld& unheard = Load(11, 10);
    // A presence without kit objects is kept and counted, though nothing enters the kit world.
    (void)unheard.AddPresence(CountedPresence(0x0200000000000001ull));

    RegisterMonitorSystemService();
    HeardOccupancy manager;
    ServiceRegistry::Get()->Register(CLSID_ClientLandBlockManager, &manager);
    PhysicsWorld& landblock = Load(10, 10);
    EXPECT_EQ(1u, MonitorSystem::GetService()->PhysicsWorldsCreated());
    (void)landblock.AddPresence(CountedPresence(0x0200000000000002ull));
    (void)landblock.AddPresence(CountedPresence(0x0200000000000003ull));
    EXPECT_TRUE(landblock.RemovePresence(RecordKey::Make(0x0200000000000002ull, 0), 2, 2, false));
    EXPECT_TRUE(landblock.RemovePresence(RecordKey::Make(0x0200000000000003ull, 0), 2, 2, false));
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{10, true}, {10, false}}), manager.heard);
    worlds.clear();
    ServiceRegistry::Get()->Unregister(CLSID_ClientLandBlockManager);
    UnregisterMonitorSystemService();
}

} // namespace
