// Regions: the stored form in each version (golden bytes written by hand), the description
// maps, the per-landblock DIDs and the region cache.
#include "engine/shared/region/Region.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/position/Position.h"

namespace {

using namespace regiontest;

// Compares Region's stored bytes with strings put together for each version, checks its lookups
// and dependencies, and then loads regions through the database cache. Stored assembles the bytes
// and Filled the matching object, so the two must be changed together. The version decides which
// extra words and maps are present. The later tests go from region number to DID to stored object,
// with the region cache reset before and after each of them by the fixture's base class.
constexpr std::uint32_t kRede = Region::kVersionTag;

// Current fields of the region every test below stores.
const char* const kHead = "0100000F 07000000 02000024 09000000 0A000000 0B000000 0000803F 00000040 0000003F";
// A stored map is a bucket index byte, a count byte and then that many key and DID pairs, low byte
// first.
const char* const kMap0 = "01 01 00000000 01000034"; // slot 0: key 0 -> 0x34000001
const char* const kEmptyMap = "01 00";
const char* const kMap6 = "01 02 00000000 05000021 03000000 06000021"; // keys 0 and 3

// As read: the obsolete map of old versions holds an entry; a writer leaves it empty.
Bytes Stored(std::uint32_t version, bool asWritten = false)
{
    // The nine head fields are the same in every version; the differences start after them.
    Bytes out = HexBytes(kHead);
    auto add = [&out](const char* hex) {
        const Bytes b = HexBytes(hex);
        out.insert(out.end(), b.begin(), b.end());
    };
    // Below version 24 three more words follow the head, and below version 4 a fourth.
    if (version < 24) add("00000000 00000000 00000000");
    if (version < 4) add("00000000");
    add(kMap0);
    add(kEmptyMap);
    // The obsolete map sits between slots 1 and 2, so a reader that did not consume it would take
    // it for slot 2 and shift everything after it.
    if (version < 4) add(asWritten ? kEmptyMap : "01 01 09000000 09000099"); // obsolete map, dropped
    for (int slot = 2; slot < 9; ++slot)
        add(slot == 6 ? kMap6 : kEmptyMap);
    // Version 1 ends with the maps. Versions 3 and 4 put one more word after this DID, while
    // version 2 and those from 5 on do not.
    if (version >= 2) add("01000035");
    if (version == 3 || version == 4) add("00000000");
    return out;
}

// Sets the fields in the order of the head bytes: 0000803F is 1.0, 00000040 is 2.0 and 0000003F is
// 0.5. The caller owns the result and must release it or pass it to PutRegion.
Region* Filled()
{
    auto* region = new Region();
    region->SetDID(0x0F000001);
    region->word0 = 7;
    region->dependencyA = 0x24000002;
    region->word1 = 9;
    region->mapOriginX = 10;
    region->mapOriginY = 11;
    region->mapOffsetX = 1.0f;
    region->mapOffsetY = 2.0f;
    region->mapScale = 0.5f;
    region->descMaps[0].Insert(0u, DID{0x34000001});
    region->descMaps[6].Insert(0u, DID{0x21000005});
    region->descMaps[6].Insert(3u, DID{0x21000006});
    region->cellAttributeTable = 0x35000001;
    return region;
}

TEST(Region, writesTheCurrentFormAndTheOlderOnesItCanHold)
{
    // Version 2 is the oldest that can hold the cell attribute table set by Filled. Its output
    // must still contain the zero words and an empty obsolete map.
    for (std::uint32_t version : {24u, 2u}) {
        Region* region = Filled();
        bool failed = true;
        const Bytes bytes = Write(*region, {{kRede, version}}, &failed);
        EXPECT_FALSE(failed);
        EXPECT_BYTES_EQ(Stored(version, true), bytes);
        region->Release();
    }
}

TEST(Region, readsEveryVersionConsumingTheObsoleteParts)
{
    // The list covers both sides of the changes at versions 2, 4, 5 and 24; 30 shows that a later
    // number is read like 24.
    for (std::uint32_t version : {1u, 3u, 4u, 5u, 24u, 30u}) {
        SCOPED_TRACE(version);
        auto* region = new Region();
        std::uint32_t left = 99;
        ASSERT_TRUE(Read(Stored(version), *region, {{kRede, version}}, &left));
        // Nothing may be left over. A skipped word near the end would show here even when the
        // fields look right.
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(region->GetDID(), 0x0F000001u);
        EXPECT_EQ(region->mapOriginY, 11u);
        EXPECT_FLOAT_EQ(region->mapScale, 0.5f);
        EXPECT_EQ(region->cellAttributeTable, version >= 2 ? DID{0x35000001} : InvalidDID);
        DID did = InvalidDID;
        EXPECT_TRUE(region->GetDescID(Region::kSceneDescSlot, did));
        EXPECT_EQ(did, 0x34000001u);
        EXPECT_TRUE(region->GetDescID(Region::kPropertyTableSlot, did));
        // Slot 6 holds keys 0 and 3, and the answer is the DID under key 0.
        EXPECT_EQ(did, 0x21000005u);
        EXPECT_FALSE(region->GetDescID(Region::kTerrainDescSlot, did));
        region->Release();
    }
}

TEST(Region, aCellAttributeTableCannotBeWrittenBelowVersion2)
{
    Region* region = Filled();
    bool failed = false;
    // Version 1 has no place for this DID, so writing reports an archive error instead of dropping
    // it silently.
    Write(*region, {{kRede, 1}}, &failed);
    EXPECT_TRUE(failed);
    // Without the DID the same region fits version 1.
    region->cellAttributeTable = InvalidDID;
    Write(*region, {{kRede, 1}}, &failed);
    EXPECT_FALSE(failed);
    region->Release();
}

TEST(Region, damagedMapsAreRefused)
{
    // Slot 0 with bucket index 23, then slot 0 with a count far beyond the bytes.
    for (const char* map : {"17 00", "01 7F 00000000"}) {
        // In version 24 the maps follow the head directly, so the damaged bytes land on slot 0.
        // The second case claims 127 entries with four bytes left.
        Bytes bytes = HexBytes(kHead);
        const Bytes m = HexBytes(map);
        bytes.insert(bytes.end(), m.begin(), m.end());
        auto* region = new Region();
        EXPECT_FALSE(Read(bytes, *region, {{kRede, 24}}));
        region->Release();
    }
}

TEST(Region, aDescriptionMapWithoutKey0AnswersNothing)
{
    Region* region = Filled();
    // The map is not empty, but its one entry is under key 5 and the lookup does not fall back to
    // it.
    region->descMaps[4].Insert(5u, DID{0x17000001});
    DID did = InvalidDID;
    EXPECT_FALSE(region->GetDescID(Region::kWaterDescSlot, did));
    region->Release();
}

TEST(Region, dependenciesIncludeSlot8OnlyWithTextResolution)
{
    for (const bool textResolution : {false, true}) {
        Region* region = Filled();
        region->dependencyB = 0x24000003;
        // Stored under key 1, as 0x21000006 is under key 3: dependencies take in whole maps,
        // unlike GetDescID, which answers from key 0.
        region->descMaps[7].Insert(1u, DID{0x11000007});
        region->descMaps[8].Insert(1u, DID{0x11000008});
        // The flag is global, so it is put back right after collecting and other tests do not
        // inherit it.
        SetDBTextResolutionFlag(textResolution);
        DataIDSet set;
        region->CollectDependencies(set);
        SetDBTextResolutionFlag(false);
        for (DID did : {0x24000002u, 0x24000003u, 0x34000001u, 0x21000005u, 0x21000006u, 0x11000007u, 0x35000001u})
            EXPECT_TRUE(set.Contains(DataID(did, 0))) << std::hex << did;
        EXPECT_EQ(set.Contains(DataID(0x11000008, 0)), textResolution);
        region->Release();
    }
}

TEST(Region, resetKeepsTheWordAndNameButClearsTheRest)
{
    Region* region = Filled();
    region->Reset();
    EXPECT_EQ(region->word0, 7u);
    EXPECT_EQ(region->dependencyA, InvalidDID);
    EXPECT_EQ(region->word1, 0u);
    // The scale goes back to 1, not to 0 as the words do.
    EXPECT_FLOAT_EQ(region->mapScale, 1.0f);
    EXPECT_EQ(region->descMaps[6].Count(), 0u);
    EXPECT_EQ(region->cellAttributeTable, InvalidDID);
    region->Release();
}

TEST(Region, landblockMetricsAreFixed)
{
    // No region is set up here; the static calls answer from the number alone. A map cell of 20
    // units spans two vertex spacings of 10 or four cells of 5.
    float value = 0.0f;
    EXPECT_TRUE(Region::GetMapCellSize(3, value));
    EXPECT_FLOAT_EQ(value, 20.0f);
    EXPECT_TRUE(Region::GetVertexSpacing(3, value));
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(Region::GetCellSize(3, value));
    EXPECT_FLOAT_EQ(value, 5.0f);
}

// Leaves the instance at its default, and the cell means outside unless one is given.
CellLocation BlockRegion(std::int32_t region, std::uint8_t x, std::uint8_t y, std::uint16_t cell = CellOutside)
{
    CellLocation location;
    location.region = region;
    location.blockX = x;
    location.blockY = y;
    location.cell = cell;
    return location;
}

TEST(WorldCell, cellDataIDsCarryRegionAndBlockUnderTheTypeRange)
{
    dbtest::EnsureEngineRegistry();
    DID did = InvalidDID;
    ASSERT_TRUE(WorldCell::MakeCellDataID(46, BlockRegion(3, 0x12, 0x34, 7), did));
    // Region 3 goes above the two block bytes 12 and 34, on top of 0x80200000 for type 46. Cell 7
    // leaves no trace, since the ID names a whole block.
    EXPECT_EQ(did, 0x80231234u);
    ASSERT_TRUE(WorldCell::MakeCellDataID(47, BlockRegion(15, 254, 0), did));
    // Type 47 starts at 0x80100000: region 15 adds 0x000F0000 and block (254, 0) adds FE00.
    EXPECT_EQ(did, 0x801FFE00u);
    CellLocation back;
    back.instance = 9;
    ASSERT_TRUE(CellLocationFromCellDataID(46, 0x80231234u, back));
    // The cell cannot be recovered from the ID, so the expected location is outside, not cell 7.
    EXPECT_TRUE(back.SameFields(BlockRegion(3, 0x12, 0x34)));
    // The ID lies in the range of type 46, so decoding it as type 47 is refused.
    EXPECT_FALSE(CellLocationFromCellDataID(47, 0x80231234u, back));
}

TEST(WorldCell, invalidLocationsMakeNoCellDataID)
{
    dbtest::EnsureEngineRegistry();
    DID did = 5;
    // Region 0, block coordinate 255 and the invalid cell are each refused on their own; 254 is
    // still valid, as the test above shows.
    for (const CellLocation& bad : {BlockRegion(0, 1, 1), BlockRegion(1, 255, 1), BlockRegion(1, 1, 255), BlockRegion(1, 1, 1, CellInvalid)})
        EXPECT_FALSE(WorldCell::MakeCellDataID(46, bad, did));
    // A failed call leaves the output as it was.
    EXPECT_EQ(did, 5u);
}

// Region 2 is both mapped and stored. Region 3 is mapped to a DID with nothing stored under it,
// which gives the tests a load that fails.
class RegionCacheTest : public RegionWorld {
protected:
    static constexpr DID kRegion2 = 0x0F000002;

    void SetUp() override
    {
        SetUpRegions({{2, kRegion2}, {3, 0x0F000003}});
        Region* region = Filled();
        region->SetDID(kRegion2);
        PutRegion(region);
    }
};

TEST_F(RegionCacheTest, regionsAreLoadedOnceAndKept)
{
    EXPECT_EQ(GetRegion(0), nullptr);
    Region* first = GetRegion(2);
    ASSERT_NE(first, nullptr);
    // Counted after the first load, so an unchanged number proves that the second call did not go
    // back to the store.
    const std::uint32_t reads = store.ReadCount();
    EXPECT_EQ(GetRegion(2), first);
    EXPECT_EQ(store.ReadCount(), reads);
    std::uint32_t ox = 0, oy = 0;
    float fx = 0, fy = 0, scale = 0;
    ASSERT_TRUE(GetRegionMapCoordinates(2, ox, oy, fx, fy, scale));
    EXPECT_EQ(ox, 10u);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    DID did = InvalidDID;
    EXPECT_TRUE(GetRegionPropertyTableID(2, did));
    EXPECT_EQ(did, 0x21000005u);
}

TEST_F(RegionCacheTest, aMissingRegionIsNotCachedSoALaterCallTriesAgain)
{
    // The failure must not be remembered: once the object is stored below, the same call finds it.
    EXPECT_EQ(GetRegion(3), nullptr);
    DID did = InvalidDID;
    EXPECT_FALSE(GetRegionSceneDescID(3, did));
    Region* region = Filled();
    region->SetDID(0x0F000003);
    PutRegion(region);
    EXPECT_NE(GetRegion(3), nullptr);
}

// The positions' region service reads the map projection from the region's object; a region
// that is missing (or unusable) has none, and a landcell is 20 units everywhere.
TEST_F(RegionCacheTest, theRegionServiceAnswersTheMapProjectionOfTheRegionsObject)
{
    RegionService& service = GetRegionObjectService();
    std::uint32_t ox = 0, oy = 0;
    float fx = 0, fy = 0, scale = 0;
    ASSERT_TRUE(service.GetMapProjection(2, ox, oy, fx, fy, scale));
    EXPECT_EQ(ox, 10u);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    // Region 3 has no stored object, while 0 and -1 are not in the region map at all.
    for (const std::int32_t region : {3, 0, -1}) {
        SCOPED_TRACE(region);
        EXPECT_FALSE(service.GetMapProjection(region, ox, oy, fx, fy, scale));
        float size = 0.0f;
        EXPECT_TRUE(service.GetLandcellSize(region, size));
        EXPECT_FLOAT_EQ(size, 20.0f);
    }
}

} // namespace
