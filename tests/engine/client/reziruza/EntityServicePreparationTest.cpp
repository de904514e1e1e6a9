/*
 * Checks how an entity request gets its description and which data ids follow from it. Prepare
 * fills in the description from a creation info, or takes one that was given; CollectPreparedIds
 * and CollectVisualIds then ask a replaceable collector what the model needs. The collector and
 * the counters are shared by the whole process, so the fixture sets them before each test and
 * takes the collector out afterwards. The tests call the preparation directly and never start a
 * request.
 */
#include "engine/client/reziruza/EntityServicePreparation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/client/entity/ClientWorldEntityFactory.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/Region.h"

namespace {

// A request needs a cache to be constructed, but none of these tests submits one, so the methods
// can be empty.
class NullCache final : public EntityDataCache {
public:
    void Submit(EntityAsyncDataRequest&, const char*) override {}
    void Cancel(EntityAsyncDataRequest&) override {}
    void AddSet(EntityAsyncDataRequest&, const std::vector<DataID>&) override {}
};

constexpr DID kModelMesh = 0x01000042;

// Stands in for the model's collection: names one mesh, and fails for mode 1 without a visual.
HRESULT NameOneMesh(const EntityDesc& desc, std::int32_t mode, DataIDSet& set)
{
    if (mode == 1 && desc.GetSourceDID() == InvalidDID) return E_FAIL;
    set.Add(DataID::Raw(kModelMesh, 6));
    // Adding the source id as well shows which description the collector was handed.
    set.Add(DataID::Raw(desc.GetSourceDID(), 0));
    return S_OK;
}

bool Holds(const std::vector<DataID>& ids, DID did)
{
    return std::any_of(ids.begin(), ids.end(), [&](const DataID& id) { return id.did == did; });
}

class EntityServicePreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // Tests compare the counters with exact values, so counts left by an earlier test would
        // break them.
        ResetEntityPreparationCountsForTesting();
        SetEntityDataIdCollector(&NameOneMesh);
    }
    void TearDown() override { SetEntityDataIdCollector(nullptr); }

    NullCache m_cache;
    EntityServicePreparation m_preparation;
};

TEST_F(EntityServicePreparationTest, aCreationInfosEntityIsPreparedFromItsDataIdAndProperties)
{
    auto* info = new EntityCreationInfo();
    info->dataID = 0x70000011;
    info->instanceID = 0x55;
    EntityAsyncDataRequest request(m_cache, &m_preparation, info, nullptr, 1);
    // Prepare has to run before CollectPreparedIds, which works from the description that Prepare
    // fills in.
    ASSERT_TRUE(m_preparation.Prepare(request));
    EXPECT_EQ(request.GetDescription().GetSourceDID(), 0x70000011u);
    EXPECT_EQ(request.GetDescription().RTIID, 0x55u);

    std::vector<DataID> ids;
    m_preparation.CollectPreparedIds(request, ids);
    EXPECT_TRUE(Holds(ids, kModelMesh));
    EXPECT_TRUE(Holds(ids, 0x70000011)) << "the model's collection sees the prepared description";
    EXPECT_EQ(GetEntityPreparationCounts().prepared, 1u);
    // The list started empty, so the number of ids counted must equal its length.
    EXPECT_EQ(GetEntityPreparationCounts().preparedIds, ids.size());
    info->Release();
}

TEST_F(EntityServicePreparationTest, aPlacedCreationAlsoNamesTheLandblockOfItsPosition)
{
    auto* info = new EntityCreationInfo();
    info->dataID = 0x70000012;
    EntityAsyncDataRequest request(m_cache, &m_preparation, info, nullptr, 2);
    info->Release();
    ASSERT_TRUE(m_preparation.Prepare(request));
    // The position is filled in after Prepare, yet the landblock must still be named: it is read
    // when the ids are collected.
    Position& at = request.GetPosition();
    at.region = 1;
    at.blockX = 2;
    at.blockY = 3;
    at.cell = 0x100;
    DID landblock = InvalidDID;
    // The expected id is built from the same position by the engine's own function, so no encoded
    // value has to be repeated here.
    ASSERT_TRUE(WorldCell::MakeCellDataID(46, at, landblock));
    std::vector<DataID> ids;
    m_preparation.CollectPreparedIds(request, ids);
    EXPECT_TRUE(Holds(ids, landblock));
}

TEST_F(EntityServicePreparationTest, aGivenDescriptionIsUsedAsItIsAndARequestWithoutEitherIsRefused)
{
    auto* desc = new EntityDesc(0, 0x70000013);
    EntityAsyncDataRequest fromDesc(m_cache, &m_preparation, desc, nullptr, 3);
    desc->Release();
    EXPECT_TRUE(m_preparation.Prepare(fromDesc));
    EXPECT_EQ(fromDesc.GetDescription().GetSourceDID(), 0x70000013u);

    // This info has no data id set, so there is nothing to build a description from. Prepare
    // returns false and the refusal is counted.
    auto* empty = new EntityCreationInfo();
    EntityAsyncDataRequest without(m_cache, &m_preparation, empty, nullptr, 4);
    empty->Release();
    EXPECT_FALSE(m_preparation.Prepare(without));
    EXPECT_EQ(GetEntityPreparationCounts().refused, 1u);
}

TEST_F(EntityServicePreparationTest, anArrivedVisualNamesWhatItNeedsOnce)
{
    // The mesh is in the list before the call, and the collector names it again; it must still
    // appear once.
    std::vector<DataID> ids{DataID::Raw(kModelMesh, 6)};
    m_preparation.CollectVisualIds(0x6F000001, ids);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](const DataID& id) { return id.did == kModelMesh; }), 1);
    EXPECT_TRUE(Holds(ids, 0x6F000001));
    // Counts what was added, not what was named: the mesh was there already, which leaves the
    // visual's own id.
    EXPECT_EQ(GetEntityPreparationCounts().visualIds, 1u);
}

} // namespace
