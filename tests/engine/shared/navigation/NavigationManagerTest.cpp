/*
 * Checks how positions map to shared regions, how regions are counted, and how path data enters
 * and leaves them. The tests that load path data acquire a region first, then load a blob directly
 * or let HasPathData pick one through the fixture's in-memory source. That order matters, because
 * a blob is refused while its position has no region.
 */
#include "engine/shared/navigation/NavigationManager.h"

#include <gtest/gtest.h>

#include "NavigationFixture.h"

using namespace navigation_test;

// Outside positions of the shared instance drop their block from the key, while inside cells and
// private instances keep it. So blocks (10, 20) and (11, 21) meet in one region outside, but cell
// 0x100 of block 10 and cell 0x100 of block 11 do not.
TEST(NavRegionKeys, SharingByInstanceAndBlock)
{
    Position insideA = BlockPosition(5, 5);
    insideA.cell = 0x100;
    Position insideA2 = insideA;
    insideA2.cell = 0x105;
    Position insideB = BlockPosition(5, 5, 0, 11, 20);
    insideB.cell = 0x100;
    Position privateA = BlockPosition(5, 5);
    privateA.instance = 0x800;
    Position privateB = BlockPosition(5, 5, 0, 11, 20);
    privateB.instance = 0x800;
    struct Case {
        const char* name;
        Position a, b;
        bool shared;
    };
    const Case cases[] = {
        {"outside in different blocks", BlockPosition(5, 5), BlockPosition(5, 5, 0, 11, 21), true},
        {"inside cells of one block", insideA, insideA2, true},
        {"inside cells of different blocks", insideA, insideB, false},
        {"outside and inside", BlockPosition(5, 5), insideA, false},
        {"private instances keep their blocks", privateA, privateB, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RegionKey(c.a) == RegionKey(c.b), c.shared) << c.name;
    // The key holds 2 for an inside position, not the cell number, so 0x100 and 0x105 compare
    // equal.
    EXPECT_EQ(RegionKey(insideA).cell, 2);
    EXPECT_EQ(RegionKey(BlockPosition(5, 5)).blockX, kNoBlock);
}

class NavigationManagerTest : public NavigationFixture {};

TEST_F(NavigationManagerTest, RegionsAreSharedByCountAndDieWithTheLastRelease)
{
    NavigationManager& m = CreateManager();
    const std::size_t live = platform::navkit::LiveAllocations();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.AcquireRegion(BlockPosition(1, 1, 0, 10 + i, 20)));
    EXPECT_EQ(m.RegionCount(), 1u);
    NavRegion* region = m.FindRegion(BlockPosition(1, 1));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRefCount(), 3u);
    EXPECT_EQ(region->GetWorld()->GetTimeBudget(), 0.1f * kNavigationFrameTime);
    // A release may name any position of the region: block 10 gives back the references taken
    // through blocks 11 and 12. The third release destroys the region, and the region pointer must
    // not be used after it.
    m.ReleaseRegion(BlockPosition(1, 1));
    m.ReleaseRegion(BlockPosition(1, 1));
    EXPECT_NE(m.GetRegionWorld(BlockPosition(1, 1)), nullptr);
    m.ReleaseRegion(BlockPosition(1, 1));
    EXPECT_EQ(m.GetRegionWorld(BlockPosition(1, 1)), nullptr);
    EXPECT_EQ(m.RegionCount(), 0u);
    EXPECT_LT(platform::navkit::LiveAllocations(), live + 1);
}

TEST_F(NavigationManagerTest, AWorldMissingAServiceIsNotKept)
{
    for (std::uint32_t missing : {1u, 2u, 3u, 4u}) {
        // 0x1E has bits 1 to 4 set and each pass clears one of them, e.g. missing = 2 gives 0x1E &
        // ~0x4 = 0x1A.
        NavigationManager& m = CreateManager(platform::navkit::WorldSettings{0x1Eu & ~(1u << missing), 32});
        EXPECT_FALSE(m.AcquireRegion(BlockPosition(1, 1))) << missing;
        EXPECT_EQ(m.RegionCount(), 0u);
    }
}

TEST_F(NavigationManagerTest, PathDataLoadsOnceWithItsJumpsAndUnloads)
{
    // A variant whose mesh lists a jump from room A to room B.
    PathDataKey key{0.5f, 2.0f, 0x77, 1, false};
    // In block offsets the first jump runs from (25, 25) in room A to (40, 25) in room B. The last
    // number decides the direction: 2 reads back as two-way, 1 as one-way.
    const std::vector<platform::navkit::JumpCandidate> jumps = {{{1625, 3225, 0}, {1640, 3225, 0}, 2},
                                                                {{1625, 3222, 0}, {1640, 3222, 0}, 1}};
    PathDataBlob* blob = MakeBlob(key, navkit_test::TwoRoomsBlob(1620, 3220, jumps));
    blob->SetDID(0x90000005);
    NavigationManager& m = CreateManager();
    EXPECT_FALSE(m.LoadPathData(blob, BlockPosition(1, 1))); // no region yet
    ASSERT_TRUE(m.AcquireRegion(BlockPosition(1, 1)));
    ASSERT_TRUE(m.LoadPathData(blob, BlockPosition(1, 1)));
    ASSERT_TRUE(m.LoadPathData(blob, BlockPosition(1, 1)));
    NavRegion* region = m.FindRegion(BlockPosition(1, 1));
    ASSERT_EQ(region->loaded.Count(), 1u);
    LoadedPathData* entry = *region->loaded.FindValue(blob);
    ASSERT_EQ(entry->jumpObjects.size(), 2u);
    // A jump's id is the blob's DID shifted left by 8, plus the jump's index. In 32 bits the top
    // byte falls out, which leaves 0x500 and 0x501.
    EXPECT_EQ(entry->jumpObjects[0]->GetInfo().id, 0x90000005u << 8);
    EXPECT_EQ(entry->jumpObjects[1]->GetInfo().id, (0x90000005u << 8) + 1);
    EXPECT_TRUE(entry->jumpObjects[0]->GetInfo().twoWay);
    EXPECT_FALSE(entry->jumpObjects[1]->GetInfo().twoWay);
    EXPECT_EQ(entry->jumpObjects[0]->GetInfo().name, "T:77");
    EXPECT_TRUE(entry->jumpObjects[0]->IsActive());
    platform::navkit::PathDatabase* db = region->GetWorld()->FindDatabase("T:77");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Blobs().size(), 1u);
    EXPECT_EQ(db->Links().size(), 2u);

    // The manager's address stands for a world that no region owns, so it may be compared but
    // never followed. Null does not limit the unload to one world.
    EXPECT_FALSE(m.UnloadPathData(blob, reinterpret_cast<platform::navkit::World*>(&m)));
    EXPECT_TRUE(m.UnloadPathData(blob, nullptr));
    EXPECT_EQ(region->loaded.Count(), 0u);
    EXPECT_TRUE(db->Blobs().empty());
    EXPECT_TRUE(db->Links().empty());
    EXPECT_FALSE(m.UnloadPathData(blob, nullptr));
    blob->Release();
}

TEST_F(NavigationManagerTest, ABlobWithoutAKitDatabaseIsRefused)
{
    PathDataBlob* blob = MakeBlob({0.5f, 2.0f, 0x78, 1, false}, {1, 2, 3});
    NavigationManager& m = CreateManager();
    ASSERT_TRUE(m.AcquireRegion(BlockPosition(1, 1)));
    EXPECT_FALSE(m.LoadPathData(blob, BlockPosition(1, 1)));
    EXPECT_EQ(m.FindRegion(BlockPosition(1, 1))->loaded.Count(), 0u);
    blob->Release();
}

TEST_F(NavigationManagerTest, SelectionLoadsTheBlobIntoTheRegionAndNamesIt)
{
    NavigationManager& m = CreateManager();
    FakeNavEntity entity;
    RefString name;
    EXPECT_TRUE(m.GetPathDataName(entity, name)); // selection works without a region
    EXPECT_STREQ(name.CStr(), "T:1A2B");
    ASSERT_TRUE(m.AcquireRegion(entity.position));
    EXPECT_TRUE(m.HasPathData(entity));
    EXPECT_NE(m.GetRegionWorld(entity.position)->FindDatabase("T:1A2B"), nullptr);
    // Class 3 asks for kind 3, which a kind 1 variant does not serve.
    entity.navClass = 3;
    EXPECT_FALSE(m.HasPathData(entity));
    entity.navClass = 0;
    // Being outside, this block shares the region already acquired, so a missing region is not the
    // cause.
    entity.position = BlockPosition(1, 1, 0, 40, 40); // a place without a descriptor
    EXPECT_FALSE(m.HasPathData(entity));
}

TEST_F(NavigationManagerTest, DestroyingADescriptorUnloadsItsBlobs)
{
    NavigationManager& m = CreateManager();
    FakeNavEntity entity;
    ASSERT_TRUE(m.AcquireRegion(entity.position));
    ASSERT_TRUE(m.HasPathData(entity));
    NavRegion* region = m.FindRegion(entity.position);
    EXPECT_EQ(region->loaded.Count(), 1u);
    PathDataDescriptor* d = source.descriptors[descriptorDid];
    // Erased first so that the source's destructor does not release it a second time. The blob
    // itself stays alive in source.blobs, so the unload follows from the end of the descriptor
    // alone.
    source.descriptors.erase(descriptorDid);
    d->Release();
    EXPECT_EQ(region->loaded.Count(), 0u);
}
