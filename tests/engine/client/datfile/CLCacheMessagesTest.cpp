// Wire forms of the data-file cache's messages, from hand-written bytes.
#include <gtest/gtest.h>

#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

using testsupport::HexBytes;

namespace {

// Goes through the factory by type id, so a missing registration fails here as well as a bad
// decoder. The decode status is handed back instead of being asserted, which lets the tests for
// good and malformed bytes share the helper. A non-null result is the caller's to Release.
template <class T> T* DecodedCLCache(std::uint32_t typeId, const testsupport::Bytes& bytes, HRESULT& status)
{
    RegisterCLCacheMessages();
    NetMessage* message = nullptr;
    // Callers pass a temporary byte vector that is gone once their statement ends, while the
    // message lives on until Release, so the message gets a clone.
    const BufferSlice slice = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    const int created = MessageFactory::Instance().Create(typeId, slice, 0, &message);
    EXPECT_EQ(created, MessageFactory::kCreated);
    if (message == nullptr) return nullptr;
    // This is the one place that writes the status. Callers seed it with the opposite of what they
    // expect, E_FAIL for good bytes and S_OK for bad ones, so a decode that did not run cannot
    // pass for the right result.
    status = message->Decode();
    auto* typed = dynamic_cast<T*>(message);
    EXPECT_NE(typed, nullptr);
    return typed;
}

testsupport::Bytes Packed(NetMessage& message)
{
    BufferSlice packed;
    EXPECT_TRUE(message.GetPackedData(packed, false));
    return testsupport::Bytes(packed.GetData(), packed.GetData() + packed.GetLength());
}

// A leading 00 byte, then little-endian dwords: value 0x10 and record count 1. The record holds a
// file id of two dwords (0, then 00 00 03 01 = 0x01030000), iteration 5, one removal 05 10 00 28 =
// 0x28001005, a zero count for the second list, and eight stamp bytes.
const char* const kUpdateList = "00 10000000 01000000"
                                " 00000000 00000301 05000000"
                                " 01000000 05100028"
                                " 00000000"
                                " 0102030405060708";

TEST(CLCacheMessages, updateListReadsRecordsWithTypedRemovals)
{
    dbtest::EnsureEngineRegistry();
    HRESULT status = E_FAIL;
    auto* message = DecodedCLCache<CLUpdateListMessage>(clmsg::kUpdateList, HexBytes(kUpdateList), status);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(message->value, 0x10u);
    ASSERT_EQ(message->records.size(), 1u);
    const FileUpdateRecord& record = message->records[0];
    EXPECT_EQ(record.dataFileId, (DataFileId{0, 0x01030000}));
    EXPECT_EQ(record.iteration, 5u);
    ASSERT_EQ(record.removals.size(), 1u);
    // The bytes carry the DID alone. Type 73 is worked out from it while decoding, so this line
    // also covers the mapping from DID to type.
    EXPECT_EQ(record.removals[0], DataID::Raw(0x28001005, 73));
    EXPECT_TRUE(record.second.empty());
    // The last stamp byte is the last byte of the message, so a field read too short or too long
    // earlier on would show here.
    EXPECT_EQ(record.stamp[7], 8);
    // Packing the decoded message must give back the input byte for byte, which ties the writer to
    // the same layout as the reader.
    EXPECT_BYTES_EQ(HexBytes(kUpdateList), Packed(*message));
    message->Release();
}

TEST(CLCacheMessages, malformedUpdateListsAreRefused)
{
    dbtest::EnsureEngineRegistry();
    // The first two rows claim 0x7fffffff records with nothing behind them and 0x0fffffff removals
    // with four bytes left, so a count has to be checked against the remaining bytes. The third
    // holds DID 0xFFFF0003; the fourth has two of the eight stamp bytes.
    const struct {
        const char* what;
        const char* hex;
    } cases[] = {
        {"record count beyond the bytes", "00 10000000 ffffff7f"},
        {"removal count beyond the bytes", "00 10000000 01000000 00000000 00000301 05000000 ffffff0f 05100028"},
        {"reserved DID in the removals",
         "00 10000000 01000000 00000000 00000301 05000000 01000000 0300ffff 00000000 0102030405060708"},
        {"record cut short", "00 10000000 01000000 00000000 00000301 05000000 01000000 05100028 00000000 0102"},
    };
    for (const auto& c : cases) {
        // Reset for every case, or the failure left by one row would satisfy the check of the
        // next.
        HRESULT status = S_OK;
        auto* message = DecodedCLCache<CLUpdateListMessage>(clmsg::kUpdateList, HexBytes(c.hex), status);
        // The factory still makes a message from a malformed body; the refusal comes from Decode,
        // so the object exists and has to be released in each case.
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_LT(status, 0) << c.what;
        message->Release();
    }
}

// Order on the wire: file id, type 0x49 = 73, DID, iteration, a one-byte compressed flag, the
// block value, the data length, then the data. Unlike the update list, the type travels with the
// DID.
TEST(CLCacheMessages, fileDataReadsItsBlock)
{
    HRESULT status = E_FAIL;
    auto* message = DecodedCLCache<CLFileDataMessage>(
        clmsg::kFileData, HexBytes("00 00000000 00000301 49000000 05100028 07000000 00 26000000 03000000 aabbcc"), status);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(message->dataFileId, (DataFileId{0, 0x01030000}));
    EXPECT_EQ(message->dataType, 73u);
    EXPECT_EQ(message->did, 0x28001005u);
    EXPECT_EQ(message->iteration, 7u);
    EXPECT_FALSE(message->compressed);
    EXPECT_EQ(message->blockValue, 0x26u);
    ASSERT_EQ(message->data.GetLength(), 3u);
    EXPECT_EQ(message->data.GetData()[2], 0xcc);
    message->Release();
}

TEST(CLCacheMessages, unsafeFileDataIsRefused)
{
    // One rule is broken per row: length 4 over three bytes, DID 0xFFFF0001, a 16-byte compressed
    // block whose first dword declares 0x80000000 bytes, a compressed block of two bytes, and a
    // flag byte of 07 where only 0 or 1 will do.
    const struct {
        const char* what;
        const char* hex;
    } cases[] = {
        {"length beyond the bytes", "00 00000000 00000301 49000000 05100028 07000000 00 26000000 04000000 aabbcc"},
        {"reserved DID (the iteration record)", "00 00000000 00000301 49000000 0100ffff 07000000 00 26000000 01000000 aa"},
        {"compressed form declaring more than the cap",
         "00 00000000 00000301 49000000 05100028 07000000 01 26000000 10000000 00000080 000102030405060708090a0b"},
        {"compressed form shorter than its header", "00 00000000 00000301 49000000 05100028 07000000 01 26000000 02000000 0000"},
        {"bool byte out of range", "00 00000000 00000301 49000000 05100028 07000000 07 26000000 00000000"},
    };
    for (const auto& c : cases) {
        HRESULT status = S_OK;
        auto* message = DecodedCLCache<CLFileDataMessage>(clmsg::kFileData, HexBytes(c.hex), status);
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_LT(status, 0) << c.what;
        message->Release();
    }
}

TEST(CLCacheMessages, exchangeStartChecksItsListCount)
{
    HRESULT status = E_FAIL;
    auto* start = DecodedCLCache<CLExchangeStartMessage>(clmsg::kExchangeStart, HexBytes("00 03000000 77000000 02000000 0100000002000000"), status);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(start->region, 3u);
    EXPECT_EQ(start->languageListKey, 0x77u);
    EXPECT_EQ(start->list, (std::vector<std::uint32_t>{1, 2}));
    start->Release();
    // The list claims three entries but one dword follows. The status still holds S_OK from the
    // first message, so the negative value has to come from this decode.
    auto* bad = DecodedCLCache<CLExchangeStartMessage>(clmsg::kExchangeStart, HexBytes("00 03000000 77000000 03000000 01000000"), status);
    ASSERT_NE(bad, nullptr);
    EXPECT_LT(status, 0);
    bad->Release();
}

TEST(CLCacheMessages, versionMarkerAndRetireAndExtraSetForms)
{
    HRESULT status = E_FAIL;
    auto* marker = DecodedCLCache<CLVersionMarkerMessage>(clmsg::kVersionMarker, HexBytes("00 49000000 05100028 3412"), status);
    ASSERT_NE(marker, nullptr);
    // The marker is a 16-bit little-endian value after the type and the DID: 34 12 reads as
    // 0x1234.
    EXPECT_EQ(marker->marker, 0x1234);
    marker->Release();
    auto* retire = DecodedCLCache<CLRetireMessage>(clmsg::kRetire, HexBytes("00 49000000 05100028 00000000"), status);
    ASSERT_NE(retire, nullptr);
    EXPECT_EQ(retire->did, 0x28001005u);
    retire->Release();
    auto* extra = DecodedCLCache<CLExtraSetStateMessage>(clmsg::kExtraSetState, HexBytes("00 01000000"), status);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->flag, 1u);
    extra->Release();
}

TEST(CLCacheMessages, resourceSetStateWritesBothBitSets)
{
    CLResourceSetsMessage message;
    // The message lives on the stack, so the test holds a reference for the whole scope;
    // references taken and dropped while packing then cannot bring the count to zero.
    message.AddRef();
    message.wanted.SetBit(0, true);
    message.wanted.SetBit(1, true);
    message.loaded.SetBit(0, true);
    // After the leading 00 comes the wanted set as 02 03, with bits 0 and 1 giving 1 + 2 = 3, then
    // the loaded set as 01 01 with bit 0 alone. The two sets differ so that swapping them would
    // fail.
    EXPECT_BYTES_EQ(HexBytes("00 02 03 01 01"), Packed(message));
}

TEST(CLCacheMessages, fileListWritesIterationRecordsInVersionTwo)
{
    CLFileListMessage message(false);
    message.AddRef();
    message.language = 1;
    CLFileListMessage::FileEntry entry;
    entry.dataFileId = DataFileId{0, 0x01030000};
    entry.record.values = {4};
    entry.record.entries.push_back({4, DataFileId{0, 0x01030000}});
    // Nothing is put in the second list, yet its zero count and the closing dword are still
    // written, which accounts for the last eight bytes expected below.
    message.files.push_back(entry);
    // language, 1, one file {id, values {4}, entries {4, 0, id}}, empty second list, 0.
    EXPECT_BYTES_EQ(HexBytes("00 01000000 01000000"
                             " 01000000 00000000 00000301 01000000 04000000 01000000 04000000 00000000"
                             " 00000000 00000301"
                             " 00000000 00000000"),
                    Packed(message));
}

} // namespace
