/*
 * Checks a segment table's stored byte form, its name lookups and its static lookups. The first
 * test writes a table, reads it back and queries the copy. The static lookups need a table from
 * somewhere else: the second test gives them a source that returns null, and the third builds a
 * small database whose maps lead to a stored table. Both end by clearing the source, which is
 * shared state that would otherwise reach later tests.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/segment/SegmentTable.h"
#include "engine/shared/segment/SegmentTableObject.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

RefWString WideText(const char* text)
{
    return RefWString::FromAnsi(text);
}

// Releases the table in its destructor, so a failed ASSERT, which returns from the test at once,
// does not leak it.
struct SegmentTableHolder {
    SegmentTable* table = SegmentTable::CreateEmpty();
    ~SegmentTableHolder() { table->Release(); }
    SegmentTable* operator->() const { return table; }
};

Bytes WriteSegment(SegmentTable& table)
{
    MemoryArchive archive;
    archive.InitForWrite();
    table.Serialize(archive);
    const BufferSlice s = archive.GetWrittenSlice();
    return Bytes(s.GetData(), s.GetData() + s.GetLength());
}

TEST(SegmentTable, storedFormShouldEndEachEntryWithTheTemplateId)
{
    SegmentTableHolder t;
    Position p;
    p.SetOutside(1, 3, 4, 0);
    ASSERT_TRUE(t->Add(WideText("Seg"), p, 0x1122334455667788ull));
    const Bytes bytes = WriteSegment(*t.table);
    // The name is its length 3 and then three 16-bit characters, low byte first. The id closes the
    // entry, also low byte first: 0x1122334455667788 ends as 88 77 up to 11.
    EXPECT_BYTES_EQ(HexBytes("01 01  03 5300 6500 6700  cb 01 03 04 00 00  88776655 44332211"), bytes);

    SegmentTableHolder back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    std::uint64_t id = 0;
    // The entry was added as "Seg", so finding it as "SEG" and "seg" shows that case does not
    // matter.
    ASSERT_TRUE(back->FindTemplateID(WideText("SEG"), id));
    EXPECT_EQ(id, 0x1122334455667788ull);
    Position q;
    ASSERT_TRUE(back->FindPosition(WideText("seg"), q));
    EXPECT_TRUE(q == p);

    RefWString dump;
    back->DumpTo(dump);
    const std::string expected = "Seg: " + std::string(p.ToString().CStr()) + " TemplateID: 0x1122334455667788 .\n";
    EXPECT_EQ(std::string(RefString::FromWide(dump, 0).CStr()), expected);
}

SegmentTable* NoTable()
{
    return nullptr;
}

TEST(SegmentTable, lookupsWithoutATableShouldAnswerFalse)
{
    SegmentTable::SetSource(&NoTable);
    // Starting from 5 rather than 0 shows that a failed lookup leaves the output untouched.
    std::uint64_t id = 5;
    EXPECT_FALSE(SegmentTable::GetTemplateID(WideText("x"), id));
    EXPECT_EQ(id, 5u);
    Position p;
    EXPECT_FALSE(SegmentTable::GetPosition(WideText("x"), p));
    RefWString dump;
    SegmentTable::Dump(dump);
    EXPECT_EQ(dump.Length(), 0u);
    SegmentTable::SetSource(nullptr);
}

// The client's table: the object of data type 29 under key 88 of mapped-DID table 15.
TEST(SegmentTable, theDatabasesTableShouldAnswerTheLookupsOnceItsTypeIsRegistered)
{
    constexpr DID kMaster = 0x28000001, kMap15 = 0x28000002, kSegments = 0x0E000002;
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    ASSERT_TRUE(RegisterTypeCache(new DBTypeCache(&DIDMap::Create, DIDMap::kDataType)));
    ASSERT_TRUE(RegisterSegmentTableType());
    cache->SetMasterDIDMap(kMaster);
    dbtest::DIDMapContent master;
    // The path has two steps: the master map turns kMapTable into kMap15, and that map turns
    // kMappedKey into kSegments.
    master.dids1 = {{SegmentTable::kMapTable, kMap15}};
    store.Put(kMaster, dbtest::WriteDIDMap(kMaster, master));
    dbtest::DIDMapContent map15;
    map15.dids1 = {{SegmentTable::kMappedKey, kSegments}};
    store.Put(kMap15, dbtest::WriteDIDMap(kMap15, map15));
    auto* stored = static_cast<SegmentTableObject*>(SegmentTableObject::Create());
    stored->SetDID(kSegments);
    Position p;
    p.SetOutside(1, 3, 4, 0);
    ASSERT_TRUE(stored->Table().Add(WideText("Road"), p, 0x55ull));
    store.Put(kSegments, dbtest::WriteObject(*stored));
    // From here on only the stored bytes hold the entry, so the lookups below must load it from
    // the store.
    stored->Release();

    std::uint64_t id = 0;
    EXPECT_TRUE(SegmentTable::GetTemplateID(WideText("ROAD"), id));
    EXPECT_EQ(id, 0x55ull);
    RefWString dump;
    SegmentTable::Dump(dump);
    EXPECT_NE(dump.Length(), 0u);

    SegmentTable::SetSource(nullptr);
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
}

} // namespace
