/*
 * Checks a table of named places: its stored bytes, lookups that ignore case, its text dump, and
 * the static lookups that fetch the table through a source. Two helpers write a table to a memory
 * archive and read it back, which lets whole tables be compared as bytes. The last two tests use
 * process-wide hooks, the table source and the place lookup, and clear them at the end so that
 * later tests do not reach a table that is gone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/places/PlacesTableObject.h"
#include "engine/shared/position/PositionServices.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

RefWString WPlaces(const char* text)
{
    return RefWString::FromAnsi(text);
}

// The result of SetOutside is not checked, so callers must pass block indices it accepts.
Position CellAtPlaces(int x, int y)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    return p;
}

// Copies the written bytes into a vector, so the result outlives the local archive.
Bytes WritePlaces(PlacesTable& table)
{
    MemoryArchive archive;
    archive.InitForWrite();
    table.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice s = archive.GetWrittenSlice();
    return Bytes(s.GetData(), s.GetData() + s.GetLength());
}

// The compact flag has to be set before Serialize runs, because the table checks its input
// differently in that mode. False means the archive went into error.
bool ReadPlaces(const Bytes& bytes, PlacesTable& table, bool compact = false)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (compact) archive.SetFlags(Archive::kFlagCompact);
    table.Serialize(archive);
    return !archive.IsInError();
}

// Holds the one reference that CreateEmpty gives and releases it in the destructor, also when a
// failed ASSERT leaves the test early.
struct TableHolder {
    PlacesTable* table = PlacesTable::CreateEmpty();
    ~TableHolder() { table->Release(); }
    PlacesTable* operator->() const { return table; }
};

TEST(PlacesTable, storedFormShouldListNamePositionAreaAndDungeon)
{
    TableHolder empty;
    // Bucket index 1, then a count of zero entries.
    EXPECT_BYTES_EQ(HexBytes("01 00"), WritePlaces(*empty.table));

    TableHolder t;
    ASSERT_TRUE(t->Add(WPlaces("Ab"), CellAtPlaces(3, 4), 0, 0x12));
    // After the bucket index and the count come the name length 2, "Ab" as 16-bit characters, and
    // the position: flags cb, region 1, blocks 3 and 4, and a two-byte cell 0. Area 0 and dungeon
    // 0x12 follow as four-byte little-endian values.
    EXPECT_BYTES_EQ(HexBytes("01 01  02 4100 6200  cb 01 03 04 00 00  00000000 12000000"), WritePlaces(*t.table));
}

TEST(PlacesTable, namesShouldMatchRegardlessOfCase)
{
    TableHolder t;
    ASSERT_TRUE(t->Add(WPlaces("OLD TOWN"), CellAtPlaces(5, 6), 0x7000001, 0));
    Position p;
    ASSERT_TRUE(t->FindPosition(WPlaces("old town"), p));
    EXPECT_EQ(p.blockX, 5);
    std::uint32_t area = 0;
    ASSERT_TRUE(t->FindArea(WPlaces("Old Town"), area));
    EXPECT_EQ(area, 0x7000001u);
    // Starts from a known position to show that a failed lookup leaves the output as it was.
    Position untouched = CellAtPlaces(1, 1);
    EXPECT_FALSE(t->FindPosition(WPlaces("new town"), untouched));
    EXPECT_EQ(untouched.blockX, 1);
}

TEST(PlacesTable, readingBackShouldKeepTheIterationOrder)
{
    TableHolder t;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "place" + std::to_string(i);
        ASSERT_TRUE(t->Add(WPlaces(name.c_str()), CellAtPlaces(i, i + 1), static_cast<std::uint32_t>(i), 0));
    }
    const Bytes bytes = WritePlaces(*t.table);
    TableHolder back;
    ASSERT_TRUE(ReadPlaces(bytes, *back.table));
    EXPECT_EQ(back->GetMap().Count(), 60u);
    // The bucket count must survive as well, since the spread of entries over the buckets decides
    // the order in which they are visited.
    EXPECT_EQ(back->GetMap().BucketCount(), t->GetMap().BucketCount());
    // Equal bytes on a second write prove contents and order together, without comparing entries
    // one by one.
    EXPECT_EQ(WritePlaces(*back.table), bytes);
    RefWString a, b;
    t->DumpTo(a);
    back->DumpTo(b);
    EXPECT_EQ(a, b);

    TableHolder copy;
    copy->CopyFrom(*t.table);
    EXPECT_EQ(WritePlaces(*copy.table), bytes);
    // Copying a table onto itself must not empty it before the entries are read.
    copy->CopyFrom(*copy.table);
    EXPECT_EQ(copy->GetMap().Count(), 60u);
}

TEST(PlacesTable, badStoredFormsShouldFail)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool compact;
    };
    // 0x17 is 23, the first index past 22. The third row announces five entries with two bytes
    // left, the fourth has two of the four dungeon bytes, and the fifth claims a name of 127
    // characters.
    const Case cases[] = {
        {"bucket index above 22", HexBytes("17 00"), false},
        {"bucket count above 49,999 in a compact archive", HexBytes("0d 00"), true},
        {"more entries than bytes", HexBytes("01 05 00 00"), false},
        {"entry cut short", HexBytes("01 01 02 4100 6200 cb 01 03 04 00 00 00000000 1200"), false},
        {"name longer than the data", HexBytes("01 01 7f 41 00 00 00 00 00 00 00 00 00"), false},
    };
    for (const Case& c : cases) {
        TableHolder t;
        // The old entry shows that a failed read empties the table: neither earlier nor half-read
        // entries may remain.
        t->Add(WPlaces("old"), CellAtPlaces(1, 1), 0, 0);
        EXPECT_FALSE(ReadPlaces(c.bytes, *t.table, c.compact)) << c.name;
        EXPECT_EQ(t->GetMap().Count(), 0u) << c.name;
    }
}

TEST(PlacesTable, dumpShouldPrintOneLinePerPlace)
{
    TableHolder t;
    const Position p = CellAtPlaces(3, 4);
    ASSERT_TRUE(t->Add(WPlaces("Ab"), p, 0, 0x12));
    RefWString out;
    t->DumpTo(out);
    // The position part is taken from ToString, so a change of the position format does not break
    // this test.
    const std::string expected = "Ab: " + std::string(p.ToString().CStr()) + " Area: 0x00000000 Dungeon: 0x00000012.\n";
    EXPECT_EQ(std::string(RefString::FromWide(out, 0).CStr()), expected);
}

// Borrowed from the test's holder, which keeps the owning reference. Null plays the part of a
// table that cannot be loaded.
PlacesTable* g_loaded = nullptr;
// Adds a reference for the caller, who has to release it after use.
PlacesTable* LoadTable()
{
    if (g_loaded != nullptr) g_loaded->AddRef();
    return g_loaded;
}

TEST(PlacesTable, lookupsShouldGoThroughTheLoadedTable)
{
    PlacesTable::SetSource(&LoadTable);
    // Connects the position parser to the table, which the "home i2" parse below depends on.
    PlacesTable::RegisterPlaceLookup();
    Position p;
    EXPECT_FALSE(PlacesTable::GetPosition(WPlaces("Home"), p)); // the table cannot be loaded
    // Starts non-empty, so a length of zero proves that Dump clears its output when there is no
    // table.
    RefWString dump = WPlaces("x");
    PlacesTable::Dump(dump);
    EXPECT_EQ(dump.Length(), 0u);

    TableHolder t;
    ASSERT_TRUE(t->Add(WPlaces("Home"), CellAtPlaces(50, 60), 3, 4));
    g_loaded = t.table;
    RefString error;
    // The place name gives the block, and the second token then sets the instance to 2 on top of
    // the stored position.
    ASSERT_TRUE(Position::ParseText(RefString("home i2"), p, &error)) << error.CStr();
    EXPECT_EQ(p.blockX, 50);
    EXPECT_EQ(p.instance, 2);
    std::uint32_t area = 0;
    EXPECT_TRUE(PlacesTable::GetArea(WPlaces("HOME"), area));
    EXPECT_EQ(area, 3u);
    PlacesTable::Dump(dump);
    EXPECT_NE(dump.Length(), 0u);
    // Only the holder's reference is left, so the lookups gave back the ones LoadTable added.
    EXPECT_EQ(t.table->GetRefCount(), 1);

    // The pointer must be cleared before the holder releases the table at the end of the scope.
    g_loaded = nullptr;
    PlacesTable::SetSource(nullptr);
    SetPlaceLookup(nullptr);
}

// The table as the client has it: the object of data type 25 under key 158 of mapped-DID table
// 15, loaded for each lookup; the position parser's place names go through it too.
TEST(PlacesTable, theDatabasesTableShouldAnswerTheLookupsOnceItsTypeIsRegistered)
{
    constexpr DID kMaster = 0x28000001, kMap15 = 0x28000002, kPlaces = 0x0E000004;
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    ASSERT_TRUE(RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType)));
    // This call alone must make the lookups work: neither SetSource nor RegisterPlaceLookup is
    // called in this test.
    ASSERT_TRUE(RegisterPlacesTableType());
    cache->SetMasterDIDMap(kMaster);
    // Two maps lead to the table: the master map turns kMapTable into the id of the second map,
    // which turns kMappedKey into the id of the places object.
    dbtest::DIDMapContent master;
    master.dids1 = {{PlacesTable::kMapTable, kMap15}};
    store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
    dbtest::DIDMapContent map15;
    map15.dids1 = {{PlacesTable::kMappedKey, kPlaces}};
    store.Put(kMap15, dbtest::WriteDIDMap(kMap15, map15));
    auto* stored = static_cast<PlacesTableObject*>(PlacesTableObject::Create());
    stored->SetDID(kPlaces);
    ASSERT_TRUE(stored->Table().Add(WPlaces("Camp"), CellAtPlaces(3, 4), 0x12, 0));
    // The store keeps the serialized bytes and the object is then released, so the lookups below
    // have to load the table from the store.
    store.Put(kPlaces, dbtest::WriteObject(*stored));
    stored->Release();

    Position found;
    EXPECT_TRUE(PlacesTable::GetPosition(WPlaces("camp"), found));
    EXPECT_EQ(found.blockX, 3);
    EXPECT_EQ(found.blockY, 4);
    Position parsed;
    RefString error;
    EXPECT_TRUE(Position::ParseText(RefString("Camp"), parsed, &error)) << error.CStr();
    EXPECT_EQ(parsed.blockY, 4);
    RefWString dump;
    PlacesTable::Dump(dump);
    EXPECT_NE(dump.Length(), 0u);
    EXPECT_FALSE(PlacesTable::GetPosition(WPlaces("Nowhere"), found));

    // The hooks go first, so that nothing can look up a place through a cache being taken down.
    PlacesTable::SetSource(nullptr);
    SetPlaceLookup(nullptr);
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
}

} // namespace
