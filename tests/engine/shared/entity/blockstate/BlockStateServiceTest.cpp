/*
 * Checks the service that files entities under the block of their origin and under the blocks they
 * shadow. Each test adds, updates or removes entities and then reads the per-block lists and
 * counts, while a recording listener and a recording property writer catch what the service
 * reports outward. The service is reached through a global getter and the writer through a global
 * setter, so SetUp connects both recorders before any entity is added and TearDown disconnects
 * them. Entities belong to the fixture; the service is handed plain pointers.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Builds a location in region 1. Block coordinates are cut to eight bits, so a test has to stay
// within 0 to 255.
CellLocation BlockBlockState(int x, int y, std::uint16_t cell = CellOutside)
{
    CellLocation l;
    l.region = 1;
    l.blockX = static_cast<std::uint8_t>(x);
    l.blockY = static_cast<std::uint8_t>(y);
    l.cell = cell;
    return l;
}

// Reference counting here only counts: Release does not delete, because the listener is a member
// of the fixture and dies with it.
class BlockStateRecordingListener final : public BlockStateListener {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnEntityAdded(WorldEntity*, const EntityBlockState&) override { log.push_back("added"); }
    void OnEntityRemoved(WorldEntity*, const CellLocation& origin) override
    {
        // The cell is logged in decimal, so cell 0x101 appears as "removed 257".
        log.push_back("removed " + std::to_string(origin.cell));
    }
    std::uint32_t refs = 1;
    std::vector<std::string> log;
};

// Stores ids and values in two parallel lists, so numbers[i] belongs to writes[i] until one of
// them is cleared alone. Returning true reports each request as accepted.
class RecordingWriter final : public BlockPropertyWriter {
public:
    bool RequestSet(const CellLocation&, const PropertyValue& value) override
    {
        writes.push_back(value.GetPropertyID());
        numbers.push_back(value.GetNumber());
        return true;
    }
    std::vector<PropertyID> writes;
    std::vector<float> numbers;
};

class BlockStateServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(628, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(1796, PropertyType::Float));
        }
        RegisterBlockStateService();
        service = GetBlockStateService();
        SetBlockPropertyWriter(&writer);
        // Listener and writer are in place before the first AddEntity, otherwise the earliest
        // notifications and writes would not be recorded.
        service->AddListener(&listener);
    }
    void TearDown() override
    {
        // Both recorders are fixture members, so the service and the global writer slot must let
        // go of them before the fixture is destroyed.
        service->RemoveListener(&listener);
        SetBlockPropertyWriter(nullptr);
    }
    WorldEntity* Entity(InstanceID id, std::int32_t creationType)
    {
        auto entity = std::make_unique<WorldEntity>();
        entity->instanceID = id;
        entity->creationType = creationType;
        // Held through unique_ptr so that the returned pointer stays valid when the vector grows
        // and moves its elements.
        entities.push_back(std::move(entity));
        return entities.back().get();
    }
    static EntityBlockState State(const CellLocation& origin, std::vector<CellLocation> shadows = {})
    {
        EntityBlockState state;
        state.origin = origin;
        state.shadows = std::move(shadows);
        return state;
    }

    entitytest::ContainerWorld container;
    BlockStateService* service = nullptr;
    BlockStateRecordingListener listener;
    RecordingWriter writer;
    std::vector<std::unique_ptr<WorldEntity>> entities;
};

TEST_F(BlockStateServiceTest, addingTwiceKeepsTheFirstStateAndTellsOnce)
{
    WorldEntity* e = Entity(1, 3);
    service->AddEntity(e, State(BlockBlockState(1, 1)));
    // The second call is ignored as a whole: the entity is not moved to block (2, 2) and the
    // listener hears nothing more. Moving an entity takes UpdateEntity.
    service->AddEntity(e, State(BlockBlockState(2, 2)));
    EXPECT_EQ(1u, service->CountEntitiesInBlock(BlockBlockState(1, 1)));
    EXPECT_EQ(0u, service->CountEntitiesInBlock(BlockBlockState(2, 2)));
    EXPECT_EQ(std::vector<std::string>({"added"}), listener.log);
}

TEST_F(BlockStateServiceTest, removingAnUnknownEntityTellsNobody)
{
    EXPECT_FALSE(service->RemoveEntity(Entity(1, 3)));
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(BlockStateServiceTest, removingTheLastEntityEmptiesTheBlock)
{
    WorldEntity* e = Entity(1, 3);
    // The shadow list names the origin block itself and a neighbour, so removal has to clear the
    // entity from two shadow lists as well as from the origin list.
    service->AddEntity(e, State(BlockBlockState(1, 1), {BlockBlockState(1, 1), BlockBlockState(2, 1)}));
    Buffer<WorldEntity*> shadowing;
    service->GetEntitiesShadowingBlock(BlockBlockState(1, 1), shadowing);
    EXPECT_EQ(1u, shadowing.Count()); // its own origin among its shadows
    EXPECT_TRUE(service->RemoveEntity(e));
    Buffer<WorldEntity*> found;
    service->GetEntitiesInBlock(BlockBlockState(1, 1), found);
    EXPECT_EQ(0u, found.Count());
    EXPECT_EQ(0u, service->CountEntitiesInBlock(BlockBlockState(1, 1)));
    BlockEntityCounts counts;
    // False means that the block no longer has a counts record, which is stronger than a record
    // full of zeros.
    EXPECT_FALSE(service->GetBlockCounts(BlockBlockState(1, 1), counts));
    // The buffer still holds one entity from the earlier query. The count of 0 afterwards shows
    // that a query replaces the old contents instead of appending.
    service->GetEntitiesShadowingBlock(BlockBlockState(2, 1), shadowing);
    EXPECT_EQ(0u, shadowing.Count());
}

// Adding writes 628 and then 1796, the latter with value 1. Removal writes 1796 alone, so the
// order and number of writes are part of what is checked.
TEST_F(BlockStateServiceTest, kind2DynamicEntitiesSetBothPropertiesAndRemovalOnly1796)
{
    WorldEntity* e = Entity(0x0200000000000001ull, 7);
    service->AddEntity(e, State(BlockBlockState(1, 1)));
    EXPECT_EQ(std::vector<PropertyID>({628, 1796}), writer.writes);
    EXPECT_EQ(1.0f, writer.numbers[1]);
    BlockEntityCounts counts;
    ASSERT_TRUE(service->GetBlockCounts(BlockBlockState(1, 1), counts));
    EXPECT_EQ(1u, counts.kind2Count);
    EXPECT_EQ(1u, counts.class1Count);
    EXPECT_EQ(1u, counts.kind2Set.count(e));
    // Only the ids are cleared; numbers still holds the values from the add, so its indexes no
    // longer match from here on.
    writer.writes.clear();
    service->RemoveEntity(e);
    EXPECT_EQ(std::vector<PropertyID>({1796}), writer.writes);
}

TEST_F(BlockStateServiceTest, class2EntitiesCountAsOther)
{
    WorldEntity* e = Entity(5, 3);
    service->AddEntity(e, State(BlockBlockState(1, 1)));
    BlockEntityCounts counts;
    ASSERT_TRUE(service->GetBlockCounts(BlockBlockState(1, 1), counts));
    EXPECT_EQ(1u, counts.otherCount);
    EXPECT_EQ(0u, counts.class1Count);
    Buffer<WorldEntity*> class2;
    service->GetClass2EntitiesInBlock(BlockBlockState(1, 1), class2);
    ASSERT_EQ(1u, class2.Count());
    EXPECT_EQ(e, class2[0]);
    // Reuses the filled buffer: the entity must not be listed as class 1, and the earlier result
    // has to be gone.
    service->GetClass1EntitiesInBlock(BlockBlockState(1, 1), class2);
    EXPECT_EQ(0u, class2.Count());
}

// Both locations share block (1, 1) and differ in the cell alone. If the update treated that as no
// move, the entity would stay filed under cell 0x100 while its state said 0x101, and removal would
// look in the wrong place and leave a stale pointer behind.
TEST_F(BlockStateServiceTest, anOriginThatChangesOnlyItsCellIsRefiledSoRemovalFindsIt)
{
    WorldEntity* e = Entity(5, 3);
    service->AddEntity(e, State(BlockBlockState(1, 1, 0x100)));
    service->UpdateEntity(e, State(BlockBlockState(1, 1, 0x101)));
    EXPECT_EQ(0u, service->CountEntitiesInBlock(BlockBlockState(1, 1, 0x100)));
    EXPECT_EQ(1u, service->CountEntitiesInBlock(BlockBlockState(1, 1, 0x101)));
    EXPECT_TRUE(service->RemoveEntity(e));
    BlockEntityCounts counts;
    EXPECT_FALSE(service->GetBlockCounts(BlockBlockState(1, 1, 0x100), counts));
    EXPECT_FALSE(service->GetBlockCounts(BlockBlockState(1, 1, 0x101), counts));
    Buffer<WorldEntity*> left;
    service->GetEntitiesInBlock(BlockBlockState(1, 1, 0x100), left);
    EXPECT_EQ(0u, left.Count());
    // The listener is given the updated origin: 0x101 is 257, where the first cell would have been
    // logged as 256.
    EXPECT_EQ("removed 257", listener.log.back());
}

TEST_F(BlockStateServiceTest, updatingAnUntrackedEntityAddsIt)
{
    WorldEntity* e = Entity(5, 3);
    // No AddEntity comes first, so a caller may use the update alone without asking whether the
    // entity is known.
    service->UpdateEntity(e, State(BlockBlockState(4, 4)));
    EXPECT_TRUE(service->IsTracked(e));
    Buffer<InstanceID> ids;
    service->GetEntityIDsInBlock(BlockBlockState(4, 4), ids);
    ASSERT_EQ(1u, ids.Count());
    EXPECT_EQ(5u, ids[0]);
}

TEST_F(BlockStateServiceTest, dumpOfAnEmptyServiceIsTheHeaderAlone)
{
    RefString text;
    service->Dump(text);
    EXPECT_STREQ("Entity -> block state (0 entities):\n", text.CStr());
    service->AddEntity(Entity(0xAB, 3), State(BlockBlockState(1, 1)));
    service->Dump(text);
    // Entries are numbered from 1 and the id is padded to 16 hex digits. The search stops after
    // "Origin" because the text of the location is not fixed here.
    EXPECT_NE(nullptr, std::strstr(text.CStr(), "1. Entity 0x00000000000000AB\n  Origin "));
}

TEST_F(BlockStateServiceTest, answersOnlyItsOwnInterfaces)
{
    void* out = nullptr;
    EXPECT_EQ(S_OK, service->QueryInterface(BlockStateService::InterfaceId, &out));
    // A successful query adds a reference, which is given back here to keep the count balanced.
    service->Release();
    EXPECT_EQ(E_NOINTERFACE, service->QueryInterface(BlockStateService::ClassId, &out));
    // The pointer was filled by the query before, so null here proves that a refused query resets
    // it.
    EXPECT_EQ(nullptr, out);
}

} // namespace
