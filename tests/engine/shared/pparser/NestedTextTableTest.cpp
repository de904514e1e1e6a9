/*
 * Checks the byte form, failure handling, copying and type registration of a table that finds a
 * wide text by two integer keys. The archive tests share one route: hex text becomes bytes,
 * ReadNestedText passes them to Serialize through a reading archive, and TextAt looks up the
 * result. Tables live on the heap and are given back with Release. The registration test changes a
 * registry outside the test, so it removes its entry before and after.
 */
#include "engine/shared/pparser/NestedTextTable.h"

#include <string>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "support/Bytes.h"
#include "engine/shared/database/DBTypeCache.h"

using testsupport::HexBytes;

namespace {

// A missing entry becomes a readable marker, so a failed lookup shows up as a text mismatch and
// not as a null dereference.
std::u16string TextAt(const NestedTextTable& table, std::uint32_t outer, std::uint32_t inner)
{
    const RefWString* text = table.Find(outer, inner);
    return text != nullptr ? std::u16string(text->CStr(), text->Length()) : u"<none>";
}

HRESULT ReadNestedText(NestedTextTable& table, const testsupport::Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    table.Serialize(reader);
    // The outcome is taken from the archive's error state, which Serialize sets while it reads.
    return reader.GetError();
}

} // namespace

TEST(NestedTextTable, shouldWriteTheGoldenArchiveAndReadItBack)
{
    NestedTextTable* table = new NestedTextTable();
    table->SetDID(0x3D000001);
    table->Set(2, 7, RefWString(u"hi"));
    MemoryArchive writer;
    writer.InitForWrite();
    table->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice slice = writer.GetWrittenSlice();
    // Integers are little-endian, so the DID 0x3D000001 starts with 01. The text's length byte 02
    // counts UTF-16 units, so four bytes follow it.
    const testsupport::Bytes golden = HexBytes("01 00 00 3d"     // DID
                                               "00 01 02 00 00 00" // 11 buckets, one inner table under 2
                                               "01 01 07 00 00 00" // 23 buckets, one text under 7
                                               "02 68 00 69 00");  // u"hi"
    EXPECT_BYTES_EQ(golden, testsupport::Bytes(slice.GetData(), slice.GetData() + slice.GetLength()));

    NestedTextTable* back = new NestedTextTable();
    // The entry under 9, 9 isn't in the golden bytes; its absence after the read proves that
    // reading replaces the content and doesn't merge into it.
    back->Set(9, 9, RefWString(u"old"));
    EXPECT_EQ(ReadNestedText(*back, golden), S_OK);
    EXPECT_EQ(TextAt(*back, 2, 7), u"hi");
    EXPECT_EQ(TextAt(*back, 9, 9), u"<none>");
    back->Release();
    table->Release();
}

TEST(NestedTextTable, forBadInnerTablesShouldFail)
{
    // The DID and the outer header stay valid in each case, so the failure has to come from the
    // inner table or its text.
    const char* cases[] = {
        "01 00 00 3d  00 01 02 00 00 00  17 01 07 00 00 00 02 68 00 69 00", // inner prime index 23
        "01 00 00 3d  00 01 02 00 00 00  01 05 07 00 00 00 02 68 00 69 00", // inner count beyond the bytes
        "01 00 00 3d  00 01 02 00 00 00  01 01 07 00 00 00 09 68 00",       // text beyond the bytes
    };
    for (const char* hex : cases) {
        NestedTextTable* table = new NestedTextTable();
        EXPECT_EQ(ReadNestedText(*table, HexBytes(hex)), E_FAIL) << hex;
        table->Release();
    }
}

TEST(NestedTextTable, copyShouldBeDeepAndKeepTheTargetsCount)
{
    NestedTextTable* source = new NestedTextTable();
    source->SetDID(0x3D000005);
    source->Set(1, 1, RefWString(u"a"));
    source->Set(1, 2, RefWString(u"b"));
    // Copying onto itself must keep the entries; clearing the target first would empty the source
    // as well.
    EXPECT_TRUE(source->CopyTo(*source));
    EXPECT_EQ(TextAt(*source, 1, 2), u"b");

    NestedTextTable* target = new NestedTextTable();
    // The extra reference raises the count to 2. The copy must not overwrite it with the source's
    // count, and the two Release calls at the end match the creation and this AddRef.
    target->AddRef();
    target->Set(5, 5, RefWString(u"gone"));
    EXPECT_TRUE(source->CopyTo(*target));
    EXPECT_EQ(target->GetDID(), 0x3D000005u);
    EXPECT_EQ(target->GetRefCount(), 2);
    EXPECT_EQ(TextAt(*target, 1, 1), u"a");
    EXPECT_EQ(TextAt(*target, 5, 5), u"<none>");
    // Changing the source after the copy would show through in the target if the inner tables were
    // shared.
    source->Set(1, 1, RefWString(u"changed"));
    EXPECT_EQ(TextAt(*target, 1, 1), u"a");
    source->Release();
    target->Release();
    target->Release();
}

TEST(RegisterNestedTextTableType, registersOneTypeCacheWhoseFactoryMakesTheRecord)
{
    // Clears a cache left by earlier code, so the first registration starts without one. The
    // caller owns what UnregisterTypeCache returns, and deleting null does nothing.
    delete UnregisterTypeCache(kNestedTextTableDataType);
    EXPECT_TRUE(RegisterNestedTextTableType());
    DBTypeCache* cache = GetTypeCacheOf(kNestedTextTableDataType);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(RegisterNestedTextTableType()) << "a second registration keeps the first cache";
    EXPECT_EQ(cache, GetTypeCacheOf(kNestedTextTableDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kNestedTextTableDataType, object->GetDataType());
    EXPECT_NE(nullptr, dynamic_cast<NestedTextTable*>(object));
    object->Release();
    delete UnregisterTypeCache(kNestedTextTableDataType);
}
