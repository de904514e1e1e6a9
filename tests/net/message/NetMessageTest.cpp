#include "net/message/NetMessage.h"

#include <gtest/gtest.h>

#include "net/message/TestMessages.h"

namespace {

using msgtest::SliceOf;
using msgtest::ValueMessage;
using msgtest::View;
using testsupport::HexBytes;

testsupport::Bytes WriteNet(MessageSendOptions& options)
{
    MemoryArchive archive;
    archive.InitForWrite();
    options.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    BufferSlice s = archive.GetWrittenSlice();
    return testsupport::Bytes(s.GetData(), s.GetData() + s.GetLength());
}

TEST(MessageSendOptions, theWireFormShouldCarryOnlyTheFieldsItsFlagsName)
{
    MessageSendOptions plain;
    plain.word = 7;
    plain.dueTime = 3.0; // not timed: not written
    plain.source = 0x99; // no source flag: not written
    EXPECT_BYTES_EQ(HexBytes("00000000 07000000"), WriteNet(plain));

    MessageSendOptions full;
    full.flags = MessageSendOptions::kFlagHasSource | MessageSendOptions::kFlagTraced | MessageSendOptions::kFlagTimed;
    full.source = 0x1122334455667788ull;
    full.dueTime = 1.5;
    full.word = 7;
    full.trace.Adopt(new TraceList());
    full.trace->Append({5, TraceList::kHopDelivered, 0x10});
    const testsupport::Bytes golden = HexBytes("80050000"
                                               "8877665544332211"
                                               "000000000000f83f"
                                               "07000000"
                                               "01 05 c8c7d306 1000000000000000");
    EXPECT_BYTES_EQ(golden, WriteNet(full));

    MemoryArchive reader;
    reader.InitForRead(SliceOf(golden));
    MessageSendOptions back;
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(back.flags, full.flags);
    EXPECT_EQ(back.source, full.source);
    EXPECT_EQ(back.dueTime, 1.5);
    EXPECT_EQ(back.word, 7u);
    ASSERT_TRUE(back.trace);
    ASSERT_EQ(back.trace->GetEntries().size(), 1u);
    EXPECT_EQ(back.trace->GetEntries()[0].source, 5u);
    EXPECT_EQ(back.trace->GetEntries()[0].hopCode, TraceList::kHopDelivered);
    EXPECT_EQ(back.trace->GetEntries()[0].time, 0x10);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
}

TEST(MessageSendOptions, malformedRoutingDataShouldFailTheArchive)
{
    const char* cases[] = {
        "000100 00",                    // short flags
        "00010000 07000000 05",         // five trace entries announced, one byte left
        "00010000 07000000 7f 01",      // a count far beyond the bytes left
        "80000000 0000",                // timed without a due time
        "00010000 07000000 01 05 c8c7", // a cut entry
    };
    for (const char* hex : cases) {
        MemoryArchive reader;
        reader.InitForRead(SliceOf(HexBytes(hex)));
        MessageSendOptions options;
        options.Serialize(reader);
        EXPECT_TRUE(reader.IsInError()) << hex;
    }
}

TEST(MessageSendOptions, attachingATraceShouldStampTheCreatedHop)
{
    MessageSendOptions options;
    options.AttachTraceList();
    EXPECT_NE(options.flags & MessageSendOptions::kFlagTraced, 0u);
    ASSERT_TRUE(options.trace);
    ASSERT_EQ(options.trace->GetEntries().size(), 1u);
    EXPECT_EQ(options.trace->GetEntries()[0].hopCode, TraceList::kHopCreated);
}

struct AddressCase {
    const char* name;
    MessageAddress address;
    const char* golden;
};

TEST(MessageAddress, eachKindShouldHaveItsWireSizeAndBytes)
{
    MessageAddress pattern;
    pattern.kind = MessageAddress::kPattern;
    pattern.address = 0x0300000000000001ull;
    pattern.mask = 0xFF00000000000000ull;
    pattern.patternFlag = true;
    MessageAddress list;
    list.kind = MessageAddress::kList;
    list.list = {1, 2};
    MessageAddress word;
    word.kind = MessageAddress::kWord;
    word.word = 0xAABBCCDD;
    MessageAddress remote;
    remote.kind = MessageAddress::kRemote;
    remote.remote[0] = 1;
    remote.remote[1] = 2;
    remote.remoteWords[0] = 3;
    remote.remoteWords[1] = 4;
    remote.remoteWords[2] = 5;
    remote.remoteFlags[1] = true;
    remote.remoteLast = 6;
    MessageAddress other;
    other.kind = 9;
    const std::string zeros32(64, '0');
    const std::string zeros16(32, '0');
    const std::string zeros36(72, '0');
    const std::string zeros40(80, '0');
    const std::string single = "01 0100000000000007" + zeros32;
    const std::string patternHex = "02 0100000000000003 00000000000000ff 01" + zeros16;
    const std::string listHex = "03" + zeros36;
    const std::string wordHex = "04 ddccbbaa" + zeros36;
    const std::string remoteHex = "05 0100000000000000 0200000000000000 03000000 04000000 05000000 00 01 06000000";
    const std::string otherHex = "09" + zeros40;
    const AddressCase cases[] = {
        {"single", MessageAddress::Single(0x0700000000000001ull), single.c_str()},
        {"pattern", pattern, patternHex.c_str()},
        {"list", list, listHex.c_str()},
        {"word", word, wordHex.c_str()},
        {"remote", remote, remoteHex.c_str()},
        {"other", other, otherHex.c_str()},
    };
    for (const AddressCase& c : cases) {
        MessageAddress address = c.address;
        MemoryArchive archive;
        archive.InitForWrite();
        address.Serialize(archive);
        BufferSlice written = archive.GetWrittenSlice();
        EXPECT_BYTES_EQ(HexBytes(c.golden), View(written)) << c.name;
        EXPECT_EQ(written.GetLength(), MessageAddress::WireSize(address.kind)) << c.name;

        MemoryArchive reader;
        reader.InitForRead(written);
        MessageAddress back;
        back.Serialize(reader);
        EXPECT_FALSE(reader.IsInError()) << c.name;
        EXPECT_EQ(reader.GetBytesLeft(), 0u) << c.name;
        EXPECT_EQ(back.kind, address.kind) << c.name;
        EXPECT_EQ(back.address, address.address) << c.name;
    }
}

TEST(MessageAddress, aBoolByteOtherThanZeroOrOneShouldFail)
{
    MemoryArchive reader;
    reader.InitForRead(SliceOf(HexBytes("02 0000000000000000 0000000000000000 02" + std::string(32, '0'))));
    MessageAddress address;
    address.Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
}

TEST(NetMessage, packedDataShouldBeReusedPerModeAndRedoneWhenTheModeChanges)
{
    auto* message = new ValueMessage(0x1234);
    message->SetFlags(0x21);
    BufferSlice normal;
    ASSERT_TRUE(message->GetPackedData(normal, false));
    EXPECT_BYTES_EQ(HexBytes("21 34120000"), View(normal));
    BufferSlice again;
    ASSERT_TRUE(message->GetPackedData(again, false));
    EXPECT_EQ(message->packCount, 1);

    BufferSlice compact;
    ASSERT_TRUE(message->GetPackedData(compact, true));
    EXPECT_BYTES_EQ(HexBytes("21 9234"), View(compact));
    EXPECT_EQ(message->packCount, 2);
    EXPECT_NE(message->GetFlags() & NetMessage::kFlagPackedAlternate, 0u);

    message->ClearFlags(NetMessage::kFlagReusePacked);
    ASSERT_TRUE(message->GetPackedData(compact, true));
    EXPECT_EQ(message->packCount, 3);
    message->Release();
}

TEST(NetMessage, decodingShouldReadTheFieldsOnceAndReportArchiveErrors)
{
    auto* message = new ValueMessage();
    EXPECT_EQ(message->GetFlags(), NetMessage::kInitialFlags);
    HRESULT status = 1;
    message->SetPackedData(&status, SliceOf(HexBytes("05 9234")), true, true);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(message->value, 0x1234u);
    EXPECT_EQ(message->GetFlags() & 0xFF, 0x05u);
    EXPECT_NE(message->GetFlags() & NetMessage::kFlagDecoded, 0u);

    message->value = 0;
    EXPECT_EQ(message->Decode(), S_OK); // already decoded: nothing read
    EXPECT_EQ(message->value, 0u);

    message->SetPackedData(&status, SliceOf(HexBytes("05 3412")), false, true);
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(message->GetFlags() & NetMessage::kFlagDecoded, 0u);
    EXPECT_EQ(message->GetFlags() & 0xFF, 0x05u);
    message->Release();
}

TEST(NormalizeTargetAddress, kindSixShouldKeepOnlyTheLowSixteenBitsOfTheSecondWord)
{
    EXPECT_EQ(NormalizeTargetAddress(0x06ABCDEF00000005ull), 0x0600CDEF00000005ull);
    EXPECT_EQ(NormalizeTargetAddress(0x07ABCDEF00000005ull), 0x07ABCDEF00000005ull);
}

} // namespace
