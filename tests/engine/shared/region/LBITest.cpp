// Landblock instance data: the stored form (optional parts, key map forms, shared lists and
// cell records), packed visible-cell lists, the instance lookups and the link walker.
#include "engine/shared/region/LBI.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/region/Region.h"

namespace {

using namespace regiontest;

// Read and Write take a list of tag and version pairs, and the same bytes are parsed differently
// when a pair changes. Keep the pairs of a Write and its matching Read equal unless a test is
// about the difference.
constexpr std::uint32_t kLbiLdvt = EntityLink::kVersionTag;
constexpr std::uint32_t kLbit = LBI::kVersionTag;
constexpr DID kBlock = 0x80210203; // region 1, block (2, 3)

// Packs region 1 and block (2, 3) above a 12-bit instance field at bit 24. PlacedLBI(0x42, 5) is
// 0x0110203005000042. Keep low under 1 << 24, or it spills into the instance and the lookups by
// instance change their meaning.
InstanceID PlacedLBI(std::uint32_t low, std::uint32_t instance = 0)
{
    return (InstanceID{1} << 56) | (InstanceID{1} << 52) | (InstanceID{2} << 44) | (InstanceID{3} << 36) |
           (InstanceID{instance} << 24) | low;
}

TEST(LBI, anEmptyBlockWritesNoOptionalPart)
{
    dbtest::EnsureEngineRegistry();
    auto* lbi = new LBI();
    lbi->SetDID(kBlock);
    lbi->lbiWord2 = 6;
    // header, flags 0, no cells, the entity set (DID, no descriptions, no links), no
    // properties, no cell ids, no overrides, the second word.
    const char* const expected = "03022180 00000000 00 00 00000000 00000000 00000000 00 00 00000000 00 00 06000000";
    // The last four expected bytes, 06000000, are lbiWord2 and are written because "LBIT" is 2
    // here. lbiWord is 0, so its flag stays clear and no bytes are stored for it.
    EXPECT_BYTES_EQ(HexBytes(expected), Write(*lbi, {{kLbiLdvt, 2}, {kLbit, 2}}));
    auto* back = new LBI();
    // Starts at a value no correct read leaves, so the check on 4 shows that Read really reported
    // the unread bytes.
    std::uint32_t left = 9;
    ASSERT_TRUE(Read(HexBytes(expected), *back, {{kLbiLdvt, 2}, {kLbit, 1}}, &left));
    EXPECT_EQ(left, 4u); // "LBIT" 1 has no second word
    EXPECT_EQ(back->lbiWord2, 0u);
    // SetDID was never called on this object, so the location must have been worked out from the
    // stored DID 0x80210203, whose lowest byte is the 3.
    EXPECT_EQ(back->location.blockY, 3);
    lbi->Release();
    back->Release();
}

// Builds a block with each optional part filled. The caller owns the one reference and must
// release it. The fixture below stores the same block, so a changed value here also changes what
// the lookup tests expect.
LBI* FullBlock()
{
    auto* lbi = new LBI();
    lbi->SetDID(kBlock);
    lbi->lbiWord = 5;
    // Ties a link key to instance 0x42, the same id the description below carries. A keyed link
    // resolved through this table therefore ends at an entity that the block really describes.
    lbi->idTable.Insert(EntityLinkKey{7, 0x80210102, kBlock, 0}, PlacedLBI(0x42));
    lbi->sharedLists = std::make_shared<LBISharedLists>();
    // The list is handed over as {4, 3} but comes back as {3, 4} in the round trip: an unforced
    // list is kept sorted. It is the table's only list and gets key 1.
    const std::uint16_t key = lbi->sharedLists->FindOrAddList({4, 3}, false);
    auto record = std::make_shared<LBICellRecord>();
    record->structureDataID = 0x0D000001;
    record->packed = true;
    // The first link stays empty and only the second gets cells, so a reader that drops empty
    // links would shift the cells and fail the check on links[1].
    record->links.resize(2);
    record->links[1].cells = {0x100, 0x101};
    // The visible cells come from two sources: 0x105 is held directly and 3 and 4 are reached
    // through the shared key. The last argument is the separator value that iteration skips.
    record->visibleCells.Set({0x105}, lbi->sharedLists, 0xFFFF);
    record->visibleCells.keys = {key};
    record->sharedKey = key;
    lbi->cellRecords.Insert(std::uint16_t{0x100}, record);
    lbi->cellIds = {0x100};
    EntityDesc desc(7, InvalidDID);
    desc.RTIID = PlacedLBI(0x42);
    desc.frame.origin = Vec3(10.0f, 20.0f, 1.0f);
    desc.flagA = true;
    lbi->entitySet->descs.push_back(desc);
    return lbi;
}

TEST(LBI, aFullBlockRoundTrips)
{
    dbtest::EnsureEngineRegistry();
    LBI* lbi = FullBlock();
    // Preset to the failing answer, so the assertion below holds only if Write sets the flag
    // itself.
    bool failed = true;
    const Bytes bytes = Write(*lbi, {{kLbiLdvt, 2}, {kLbit, 2}}, &failed);
    ASSERT_FALSE(failed);
    // The flags word is 7: bit 2 announces the key map, bit 4 the shared lists and the remaining
    // bit 1 the word 5, which follows the flags directly.
    EXPECT_BYTES_EQ(HexBytes("03022180 07000000 05000000"), Bytes(bytes.begin(), bytes.begin() + 12));
    auto* back = new LBI();
    std::uint32_t left = 1;
    ASSERT_TRUE(Read(bytes, *back, {{kLbiLdvt, 2}, {kLbit, 2}}, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back->lbiWord, 5u);
    InstanceID found = 0;
    // The key was inserted with 0 as its last member and is looked up with 9, so that member takes
    // no part in matching. Hashing or comparing it would break this lookup.
    EXPECT_TRUE(back->idTable.Get(EntityLinkKey{7, 0x80210102, kBlock, 9}, found));
    EXPECT_EQ(found, PlacedLBI(0x42));
    ASSERT_NE(back->sharedLists, nullptr);
    EXPECT_EQ(back->sharedLists->lastKey, 1u);
    // The record belongs to the block, so the pointer is used only before the block is released.
    const LBICellRecord* cell = back->FindCell(0x100);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->visibleCells.Validate());
    std::vector<std::uint16_t> seen;
    cell->visibleCells.ForEach([&](std::uint16_t v) {
        seen.push_back(v);
        return true;
    });
    // Direct entries come first, then the lists behind the keys in key order, each in its stored
    // order.
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{0x105, 3, 4}));
    EXPECT_EQ(cell->GetSharedList(), (std::vector<std::uint16_t>{3, 4}));
    EXPECT_EQ(cell->links[1].cells.size(), 2u);
    DataIDSet set;
    back->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x0D000001, 0)));
    // Writing the key map into an "LDVT" 1 file would lose it.
    Write(*back, {{kLbiLdvt, 1}, {kLbit, 2}}, &failed);
    EXPECT_TRUE(failed);
    lbi->Release();
    back->Release();
}

// With "LDVT" 1 the map's keys are length-prefixed text followed by an eight-byte instance ID. The
// first key is 0x13 = 19 bytes long (8 + 1 + 8 + 1 + 1).
TEST(LBI, anOldKeyMapIsParsedFromTextAndUnparsableKeysAreDropped)
{
    dbtest::EnsureEngineRegistry();
    // flags 2; two text keys: one that parses, one that does not.
    const Bytes bytes =
        Join({"03022180 02000000 00 02", "13 5231425831425932 5F 5231425832425933 5F 37 4200000030201001",
              "03 626164 0100000000000000", "00 00 00000000 00000000 00000000 00 00 00000000 00 00"});
    auto* lbi = new LBI();
    // A key that does not parse is no read error. Its eight-byte value must still be consumed, or
    // the parts after the map would be read from the wrong offset.
    ASSERT_TRUE(Read(bytes, *lbi, {{kLbiLdvt, 1}}));
    EXPECT_EQ(lbi->idTable.Count(), 1u);
    InstanceID found = 0;
    EXPECT_TRUE(lbi->idTable.Get(EntityLinkKey{7, 0x80210102, kBlock, 0}, found));
    EXPECT_EQ(found, PlacedLBI(0x42));
    lbi->Release();
}

TEST(LBI, damagedTablesAreRefusedBeforeAllocating)
{
    // The flags word in each row picks the part under test: 4 leads to the shared lists, 2 to the
    // key map. The second row claims 0x0FFFFFFF entries for a single list with no bytes behind it,
    // so a length has to be held against the remaining input before memory is reserved.
    for (const char* hex : {"03022180 04000000 00 7F",                  // shared lists count
                            "03022180 04000000 00 01 0100 FFFFFF0F",    // shared list length
                            "03022180 00000000 17 00",                  // cell bucket index
                            "03022180 00000000 00 02 0001 00 00000000", // short cell record
                            "03022180 02000000 00 7F"}) {               // key map count
        // Each row gets a fresh block, so nothing a refused read left behind can affect the next
        // one. Releasing it also shows that a half-read block can be destroyed.
        auto* lbi = new LBI();
        EXPECT_FALSE(Read(HexBytes(hex), *lbi, {{kLbiLdvt, 2}})) << hex;
        lbi->Release();
    }
}

TEST(CellLinkList, aLinkWith300CellsTakes615Bytes)
{
    std::vector<CellLink> links(1);
    links[0].cells.assign(300, 7);
    // Gives the static CellLinkList::Serialize the member form that Read and Write call. It holds
    // only a pointer, so one type serves both directions, and the vector must outlive the holder.
    struct Holder {
        std::vector<CellLink>* links;
        void Serialize(Archive& a) { CellLinkList::Serialize(a, *links); }
    } holder{&links};
    const Bytes bytes = Write(holder);
    // The 300 cells take two bytes each, which is the 600 in this sum.
    EXPECT_EQ(bytes.size(), 4u + 4 + 2 + 4 + 4 + 600 + 1);
    std::vector<CellLink> back;
    Holder reader{&back};
    ASSERT_TRUE(Read(bytes, reader));
    EXPECT_EQ(back[0].cells.size(), 300u);
    // cellID was never assigned in this test, so 0xFFFF is the value an unset link carries.
    EXPECT_EQ(back[0].cellID, 0xFFFF);
}

TEST(SharedIndexList, iteratesTheSharedListsInKeyOrderSkippingTheSeparator)
{
    auto table = std::make_shared<LBISharedLists>();
    // AddList takes its key from the caller, and keys may leave gaps. UpdateLargestKey then brings
    // lastKey up to the highest one, here 9.
    table->AddList(5, {1, 0x7777, 2});
    table->AddList(9, {3});
    table->UpdateLargestKey();
    EXPECT_EQ(table->lastKey, 9u);
    SharedIndexList list;
    // The list has no direct entries, so everything it yields comes through its keys. 0x7777 is
    // declared the separator and also sits inside list 5, where both ForEach and Contains must
    // pass over it.
    list.Set({}, table, 0x7777);
    list.keys = {5, 9};
    std::vector<std::uint16_t> seen;
    list.ForEach([&](std::uint16_t v) {
        seen.push_back(v);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_TRUE(list.Contains(3));
    EXPECT_FALSE(list.Contains(0x7777));
    EXPECT_TRUE(list.Validate());
    // Key 4 has no list although it lies below lastKey 9, so Validate must look each key up; a
    // range check would accept it. The good key 5 in front does not rescue the list.
    for (std::uint16_t bad : {std::uint16_t{0xFFFF}, std::uint16_t{4}}) {
        list.keys = {5, bad};
        EXPECT_FALSE(list.Validate());
    }
    LBICellRecord record;
    // A record without a shared list answers with an empty one, so callers need no check
    // beforehand.
    EXPECT_TRUE(record.GetSharedList().empty());
}

TEST(LBISharedLists, equalListsShareAKeyUnlessForced)
{
    LBISharedLists table;
    // An empty list is never stored; it gets the invalid key, which callers must expect as an
    // answer.
    EXPECT_EQ(table.FindOrAddList({}, false), LBISharedLists::kInvalidKey);
    const std::uint16_t a = table.FindOrAddList({3, 1, 2}, false);
    // Equality ignores order: {3, 1, 2} and {1, 2, 3} are the same list and share a key.
    EXPECT_EQ(table.FindOrAddList({1, 2, 3}, false), a);
    EXPECT_TRUE(table.IsWritten());
    // Forcing skips both the search and the sorting: the list gets a key of its own and keeps the
    // order 3, 1, 2. From then on IsWritten answers false for the whole table.
    const std::uint16_t forced = table.FindOrAddList({3, 1, 2}, true);
    EXPECT_NE(forced, a);
    EXPECT_EQ(*table.Find(forced), (std::vector<std::uint16_t>{3, 1, 2}));
    EXPECT_FALSE(table.IsWritten());
}

class InstanceLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // The cache works on the store, a fixture member, which is destroyed only after TearDown
        // has released the cache.
        cache = new dbtest::TestDBCache(store);
        RegisterTypeCache(new DBTypeCache(&LBI::Create, LBI::kDataType));
        LBI* lbi = FullBlock();
        // Together with 0x42 from FullBlock this makes four descriptions, in the order 0x42, 0x50,
        // 0x51, 0x52. The block queries below depend on that order.
        for (std::uint32_t i = 0; i < 3; ++i) {
            EntityDesc desc(7, InvalidDID);
            desc.RTIID = PlacedLBI(0x50 + i);
            lbi->entitySet->descs.push_back(desc);
        }

        for (std::uint32_t i = 0; i < 3; ++i) {
            EntityLink link;
            link.type = 9;
            link.from = PlacedLBI(0x42);
            link.to = PlacedLBI(0x50 + i);
            lbi->entitySet->links.push_back(link);
        }
        // Leaves the far end unset and names it by key only. The key is the one FullBlock put into
        // idTable, so it resolves to 0x42 as long as that table is intact.
        EntityLink keyed;
        keyed.type = 9;
        keyed.from = PlacedLBI(0x50);
        keyed.key.reset(new EntityLinkKey{7, 0x80210102, kBlock, 0});
        lbi->entitySet->links.push_back(keyed);
        // The tests work on what is read back from the store, not on this object, which is
        // released at once.
        store.Put(kBlock, dbtest::WriteObject(*lbi, 38));
        lbi->Release();
    }
    void TearDown() override
    {
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(InstanceLookupTest, descriptionsPositionsAndLinksAreFoundByInstanceID)
{
    EntityDesc desc;
    ASSERT_TRUE(FindEntityDescByInstanceID(PlacedLBI(0x42), desc));
    EXPECT_EQ(desc.RTIID, PlacedLBI(0x42));
    // The block is stored once, for instance 0. A lookup in instance 5 finds the same description
    // and returns it with its ID moved into instance 5.
    ASSERT_TRUE(FindEntityDescByInstanceID(PlacedLBI(0x42, 5), desc));
    EXPECT_EQ(desc.RTIID, PlacedLBI(0x42, 5));
    EXPECT_FALSE(FindEntityDescByInstanceID(PlacedLBI(0x43), desc));
    EXPECT_FALSE(FindEntityDescByInstanceID(InstanceID{2} << 56 | 0x42, desc));
    Position position;
    ASSERT_TRUE(FindEntityDescPosition(PlacedLBI(0x42), position));
    // The description holds a frame but no cell, so the position reports the origin and leaves the
    // cell unresolved.
    EXPECT_EQ(position.cell, CellUnresolved);
    EXPECT_FLOAT_EQ(position.frame.origin.y, 20.0f);
    std::vector<EntityLink> links;
    ASSERT_TRUE(FindEntityLinks(PlacedLBI(0x42, 5), links));
    // The three plain links name 0x42 as a stored end. The keyed link also leads there, but only
    // through its key, and is not counted.
    EXPECT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].from, PlacedLBI(0x42, 5));
}

TEST_F(InstanceLookupTest, aKeyedLinkIsHandedOutWithItsFarEndOrNotAtAll)
{
    std::vector<EntityLink> links;
    ASSERT_TRUE(FindEntityLinks(PlacedLBI(0x50), links));
    // A link matches by either stored end: the plain one from 0x42 to 0x50 and the keyed one that
    // starts at 0x50.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].from, PlacedLBI(0x50));
    EXPECT_EQ(links[1].to, PlacedLBI(0x42)) << "the key names the far end";

    // This is the cached object the lookups use too, so clearing its table changes their next
    // answer. The call hands out a reference that must be released.
    LBI* lbi = GetDBObjectAs<LBI>(kBlock);
    ASSERT_NE(lbi, nullptr);
    lbi->idTable.Clear();
    links.clear();
    ASSERT_TRUE(FindEntityLinks(PlacedLBI(0x50), links));
    EXPECT_EQ(links.size(), 1u) << "a key the far block does not know drops its link";
    lbi->Release();
}

// The property lookup reads the record of the location's own cell in the location's block.
TEST_F(InstanceLookupTest, aCellEntryPropertyIsFoundOnlyInTheRecordOfThatCell)
{
    constexpr PropertyID kCellProperty = 0x10000077;
    LBI* lbi = GetDBObjectAs<LBI>(kBlock);
    ASSERT_NE(lbi, nullptr);
    (*lbi->cellRecords.FindValue(std::uint16_t{0x100}))->properties.Set(kCellProperty, PropertyValue());
    lbi->Release();

    Position cell;
    ASSERT_TRUE(cell.SetOutside(1, 2, 3, 0));
    // The cell is set by hand to 0x100, the key under which FullBlock stored its only cell record.
    cell.cell = 0x100;
    PropertyValue out;
    EXPECT_TRUE(InqLBIEntryProperty(cell, kCellProperty, out));
    EXPECT_FALSE(InqLBIEntryProperty(cell, kCellProperty + 1, out)) << "not in the record";
    Position otherCell = cell;
    otherCell.cell = 0x101;
    EXPECT_FALSE(InqLBIEntryProperty(otherCell, kCellProperty, out)) << "no record for the cell";
    Position nowhere;
    ASSERT_TRUE(nowhere.SetOutside(1, 9, 9, 0));
    nowhere.cell = 0x100;
    EXPECT_FALSE(InqLBIEntryProperty(nowhere, kCellProperty, out)) << "no instance data for the block";
}

// Hands every description over where the caller's block asked for it.
class PlacingCollector final : public CreatableDescCollector {
public:
    bool IsCreatable(const EntityDesc&) override { return true; }
    // Compares the low 32 bits, which include part of the instance field. The filter built from
    // PlacedLBI(0x51) matches only because descriptions arrive here with their stored instance 0.
    bool PassesTypeFilter(const EntityDesc& desc, std::uint32_t filter) override
    {
        return static_cast<std::uint32_t>(desc.RTIID) != filter;
    }
    // The instance the caller asked for travels in the position, here 5, while the description's
    // own ID stays as stored. Code that places the entity has to combine the two.
    bool Collect(const EntityDesc& desc, void* target, const Position* position, void* out) override
    {
        EXPECT_EQ(target, this);
        EXPECT_TRUE(position != nullptr && position->blockX == 2 && position->instance == 5);
        static_cast<std::vector<InstanceID>*>(out)->push_back(desc.RTIID);
        return true;
    }
};

TEST_F(InstanceLookupTest, blockQueriesAnswerInTheLocationsInstance)
{
    Position block;
    ASSERT_TRUE(block.SetOutside(1, 2, 3, 5));
    Buffer<InstanceID> ids;
    ASSERT_TRUE(QueryBlockEntitySet(block, ids));
    ASSERT_EQ(ids.Count(), 4u);
    // Unlike the collector walk below, this query moves each ID into the instance of the location.
    EXPECT_EQ(ids[0], PlacedLBI(0x42, 5));
    EXPECT_EQ(ids[3], PlacedLBI(0x52, 5));

    PlacingCollector collector;
    SetCreatableDescCollector(&collector);
    std::vector<InstanceID> placed;
    EXPECT_TRUE(ForEachCreatableInBlock(block, &collector, static_cast<std::uint32_t>(PlacedLBI(0x51)), 1, &placed));
    EXPECT_EQ(placed, (std::vector<InstanceID>{PlacedLBI(0x42), PlacedLBI(0x50), PlacedLBI(0x52)}))
        << "the filter value leaves one out";

    Position nowhere;
    ASSERT_TRUE(nowhere.SetOutside(1, 9, 9, 0));
    placed.clear();
    // ids is deliberately not cleared first, so the later count of 4 shows that a failed query
    // leaves the buffer alone.
    EXPECT_FALSE(QueryBlockEntitySet(nowhere, ids));
    EXPECT_FALSE(ForEachCreatableInBlock(nowhere, &collector, 0, 1, &placed));
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(ids.Count(), 4u) << "a block without instance data adds nothing";
    // The collector is a local object, so the registered pointer is cleared before it goes out of
    // scope.
    SetCreatableDescCollector(nullptr);
}

TEST_F(InstanceLookupTest, linkedDescriptionsAreThoseNamingTheTemplateInTheBlocksInstance)
{
    std::vector<EntityDesc*> found;
    FindLinkedEntityDescs(PlacedLBI(0x42, 5), found);
    // The other three descriptions were also built with 7, yet only this one is returned, so
    // sharing that value is not enough.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->RTIID, PlacedLBI(0x42, 5)) << "mapped into the block's instance";
    // Each returned description carries a reference for the caller, who releases it before
    // dropping the pointer.
    for (EntityDesc* desc : found) desc->Release();
    found.clear();
    FindLinkedEntityDescs(PlacedLBI(0x99), found);
    FindLinkedEntityDescs(InstanceID{2} << 56 | 0x42, found);
    EXPECT_TRUE(found.empty()) << "no such description, no block";
}

TEST_F(InstanceLookupTest, theWalkerChoosesDeterministicallyAndResolvesKeys)
{
    LinkWalker walker;
    ASSERT_TRUE(walker.SetCurrent(PlacedLBI(0x42)));
    for (std::uint32_t seed : {0u, 1u, 77u, 123456u}) {
        // The choice depends only on the seed and the current entity, so the seed can be changed
        // between calls without setting the entity again.
        walker.seed = seed;
        const InstanceID first = walker.ChooseLink(LinkWalker::kForward);
        EXPECT_NE(first, kInvalidEntityInstanceID);
        EXPECT_EQ(walker.ChooseLink(LinkWalker::kForward), first);
        // h = ((1648573821 − lo·hi·735283457)·seed − lo·1248134875 − hi·1799118609) >> 16
        const std::uint32_t lo = static_cast<std::uint32_t>(PlacedLBI(0x42));
        const std::uint32_t hi = static_cast<std::uint32_t>(PlacedLBI(0x42) >> 32);
        const std::uint32_t h =
            ((1648573821u - lo * hi * 735283457u) * seed - lo * 1248134875u - hi * 1799118609u) >> 16;
        // h has 16 bits, so h * 3 / 65536 always falls in 0 to 2 and cannot overflow. For h =
        // 40000 it is 120000 / 65536 = 1, which picks 0x51.
        EXPECT_EQ(first, PlacedLBI(0x50 + h * 3 / 65536));
    }
    // No link stores 0x42 as its far end. The keyed link reaches it only through the key, which
    // the backward search does not follow.
    EXPECT_EQ(walker.ChooseLink(LinkWalker::kBackward), kInvalidEntityInstanceID);
    // The keyed link resolves its missing end through the block's key map.
    ASSERT_TRUE(walker.SetCurrent(PlacedLBI(0x50)));
    EXPECT_EQ(walker.ChooseLink(LinkWalker::kForward), PlacedLBI(0x42));
    // The same ID as the forward answer, but by another link: forward follows the keyed one,
    // backward the plain link from 0x42 to 0x50.
    EXPECT_EQ(walker.ChooseLink(LinkWalker::kBackward), PlacedLBI(0x42));
    LinkWalker copy(walker);
    EXPECT_EQ(copy.GetCurrent(), walker.GetCurrent());
    EXPECT_FALSE(walker.SetCurrent(PlacedLBI(0x99)));
    // The invalid ID is accepted as a request to clear the current entity, while an unknown ID is
    // reported as a failure.
    EXPECT_TRUE(walker.SetCurrent(kInvalidEntityInstanceID));
    EXPECT_EQ(walker.GetCurrent(), nullptr);
}

} // namespace
