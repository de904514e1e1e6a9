#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/segment/SegmentTable.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

RefWString WideText(const char* text)
{
    return RefWString::FromAnsi(text);
}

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
    EXPECT_BYTES_EQ(HexBytes("01 01  03 5300 6500 6700  cb 01 03 04 00 00  88776655 44332211"), bytes);

    SegmentTableHolder back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    std::uint64_t id = 0;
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

} // namespace
