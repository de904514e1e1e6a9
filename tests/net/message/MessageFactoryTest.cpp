#include "net/message/MessageFactory.h"

#include <gtest/gtest.h>

#include "net/message/TestMessages.h"

namespace {

using msgtest::FactoryScope;
using msgtest::kTestTypeId;
using msgtest::SliceOf;
using msgtest::ValueMessage;
using msgtest::View;
using testsupport::HexBytes;

class MessageFactoryTest : public ::testing::Test {
protected:
    MessageFactory& factory = MessageFactory::Instance();
    FactoryScope scope;
};

TEST_F(MessageFactoryTest, theFirstRegistrationOfAnIdShouldWin)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    factory.Register(kTestTypeId, msgtest::MakeOtherValueMessage);
    EXPECT_EQ(factory.GetCount(), 1u);
    NetMessage* message = nullptr;
    ASSERT_EQ(factory.Lookup(kTestTypeId, &message), MessageFactory::kCreated);
    EXPECT_EQ(static_cast<ValueMessage*>(message)->value, 0u);
    message->Release();
}

TEST_F(MessageFactoryTest, lookupShouldTellUnknownIdsAndNullResults)
{
    factory.Register(0x30, msgtest::MakeNothing);
    NetMessage* message = reinterpret_cast<NetMessage*>(1);
    EXPECT_EQ(factory.Lookup(0x99, &message), MessageFactory::kUnknownId);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(factory.Lookup(0x30, &message), MessageFactory::kFactoryReturnedNull);
    EXPECT_EQ(message, nullptr);
}

TEST_F(MessageFactoryTest, creatingAnUnknownIdShouldOnlyDropTheCallersReference)
{
    BufferSlice bytes = SliceOf(HexBytes("00 01000000"));
    EXPECT_EQ(bytes.GetShareCount(), 1);
    NetMessage* message = nullptr;
    EXPECT_EQ(factory.Create(0x99, bytes, MessageFactory::kCreateDecode, &message), MessageFactory::kUnknownId);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(bytes.GetShareCount(), 1);
    EXPECT_BYTES_EQ(HexBytes("00 01000000"), View(bytes));
}

struct CreateCase {
    const char* name;
    std::uint32_t typeId;
    const char* bytes;
    std::uint32_t flags;
    int result;
};

TEST_F(MessageFactoryTest, createShouldDecodeInTheModeItIsToldAndReportFailures)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    factory.Register(0x47, [](MessageFactory&) -> NetMessage* { return new msgtest::FailingMessage<E_FAIL>(); });
    factory.Register(0x48,
                     [](MessageFactory&) -> NetMessage* { return new msgtest::FailingMessage<kMsgDecodeFailed>(); });
    const CreateCase cases[] = {
        {"normal", kTestTypeId, "20 34120000", MessageFactory::kCreateDecode, MessageFactory::kCreated},
        {"alternate", kTestTypeId, "20 9234", MessageFactory::kCreateDecode | MessageFactory::kCreateAlternate,
         MessageFactory::kCreated},
        {"short", kTestTypeId, "20 3412", MessageFactory::kCreateDecode, MessageFactory::kDecodeFailed},
        {"not decoded yet", kTestTypeId, "20", MessageFactory::kCreateAlternate, MessageFactory::kCreated},
        {"failing", 0x47, "", MessageFactory::kCreateDecode, MessageFactory::kDecodeFailed},
        {"reported", 0x48, "", MessageFactory::kCreateDecode, MessageFactory::kDecodeFailedReported},
    };
    for (const CreateCase& c : cases) {
        NetMessage* message = nullptr;
        EXPECT_EQ(factory.Create(c.typeId, SliceOf(HexBytes(c.bytes)), c.flags, &message), c.result) << c.name;
        EXPECT_EQ(message != nullptr, c.result == MessageFactory::kCreated) << c.name;
        if (message == nullptr) continue;
        if ((c.flags & MessageFactory::kCreateDecode) != 0) {
            EXPECT_EQ(static_cast<ValueMessage*>(message)->value, 0x1234u) << c.name;
            // The mode is recorded; the flag byte itself is what the packed bytes carried.
            EXPECT_EQ(message->GetFlags() & NetMessage::kFlagPackedAlternate,
                      (c.flags & MessageFactory::kCreateAlternate) != 0 ? NetMessage::kFlagPackedAlternate : 0u);
            EXPECT_EQ(message->GetFlags() & 0xFF, 0x20u) << c.name;
        } else {
            EXPECT_EQ(message->GetFlags() & NetMessage::kFlagDecoded, 0u) << c.name;
            EXPECT_NE(message->GetFlags() & NetMessage::kFlagAlternatePacked, 0u) << c.name;
        }
        message->Release();
    }
}

TEST_F(MessageFactoryTest, theCopyFlagShouldGiveTheMessageBytesOfItsOwn)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    BufferSlice bytes = SliceOf(HexBytes("00 01000000"));
    NetMessage* shared = nullptr;
    NetMessage* copied = nullptr;
    ASSERT_EQ(factory.Create(kTestTypeId, bytes, 0, &shared), MessageFactory::kCreated);
    ASSERT_EQ(factory.Create(kTestTypeId, bytes, MessageFactory::kCreateCopyBytes, &copied), MessageFactory::kCreated);
    EXPECT_EQ(shared->GetCurrentPackedData().GetBlock(), bytes.GetBlock());
    EXPECT_NE(copied->GetCurrentPackedData().GetBlock(), bytes.GetBlock());
    shared->Release();
    copied->Release();
}

TEST_F(MessageFactoryTest, aMessageReferenceShouldRoundTripWithItsTypeIdAndSlice)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    NetMessage* message = new ValueMessage(0x01020304);
    MemoryArchive writer;
    writer.InitForWrite();
    SerializeMessageRef(message, writer);
    NetMessage* none = nullptr;
    SerializeMessageRef(none, writer);
    const testsupport::Bytes golden = HexBytes("46000000 05000000 00 04030201  00000000");
    EXPECT_BYTES_EQ(golden, View(writer.GetWrittenSlice()));
    message->Release();

    MemoryArchive reader;
    reader.InitForRead(SliceOf(golden));
    NetMessage* back = nullptr;
    SerializeMessageRef(back, reader);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<ValueMessage*>(back)->value, 0x01020304u);
    EXPECT_EQ(reader.GetBytesLeft(), 4u);
    SerializeMessageRef(back, reader); // a 0 id reads as no message and takes 4 bytes
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_FALSE(reader.IsInError());
}

TEST_F(MessageFactoryTest, anUnknownIdInAReferenceShouldLogAndFailTheArchive)
{
    msgtest::CapturedLog log(kMessageSystemLogChannel);
    MemoryArchive reader;
    reader.InitForRead(SliceOf(HexBytes("ab000000 01000000 00")));
    NetMessage* message = nullptr;
    SerializeMessageRef(message, reader);
    EXPECT_EQ(message, nullptr);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(reader.GetError(), E_FAIL);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "1:Failed to allocate message 0x000000ab, did you add a cross servermessage and forget to "
                            "declare a MessageFactoryPlugin?\n");
}

TEST_F(MessageFactoryTest, aReferenceWithALengthBeyondTheBytesShouldFail)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    MemoryArchive reader;
    reader.InitForRead(SliceOf(HexBytes("46000000 ffffff7f 00")));
    NetMessage* message = nullptr;
    SerializeMessageRef(message, reader);
    EXPECT_EQ(message, nullptr);
    EXPECT_TRUE(reader.IsInError());
}

TEST_F(MessageFactoryTest, aMessageListShouldRoundTripAndEndAtAZeroId)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    MessageList list;
    list.listWord = 0xA0;
    MessageSendOptions options;
    options.word = 3;
    list.Append(new ValueMessage(1), 0x11, options);
    auto* restricted = new ValueMessage(2);
    restricted->SetFlags(NetMessage::kFlagRestrictedOk);
    list.Append(restricted, 0x22, options);

    MemoryArchive writer;
    writer.InitForWrite();
    list.Serialize(writer);
    const testsupport::Bytes golden = HexBytes("a0000000"
                                               "46000000 05000000 00 01000000  11000000  00000000 03000000"
                                               "46000000 05000000 20 02000000  22000000  00000000 03000000"
                                               "00000000");
    EXPECT_BYTES_EQ(golden, View(writer.GetWrittenSlice()));

    MemoryArchive reader;
    reader.InitForRead(SliceOf(golden));
    MessageList back;
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(back.listWord, 0xA0u);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(static_cast<ValueMessage*>(back.entries.back().message)->value, 2u);
    EXPECT_EQ(back.entries.back().word, 0x22u);
    EXPECT_EQ(back.entries.back().options.word, 3u);

    // A restricted archive carries only the messages that allow it.
    MemoryArchive restrictedWriter;
    restrictedWriter.SetFlag4000(true);
    restrictedWriter.InitForWrite();
    list.Serialize(restrictedWriter);
    EXPECT_BYTES_EQ(HexBytes("a0000000 46000000 05000000 20 02000000 22000000 00000000 03000000 00000000"),
                    View(restrictedWriter.GetWrittenSlice()));
}

TEST_F(MessageFactoryTest, listsThatAreEmptyOrBrokenShouldReadWhatIsWhole)
{
    factory.Register(kTestTypeId, msgtest::MakeValueMessage);
    struct Case {
        const char* name;
        const char* bytes;
        bool error;
        std::size_t entries;
    };
    const Case cases[] = {
        {"empty", "07000000 00000000", false, 0},
        {"cut options", "07000000 46000000 05000000 00 01000000 11000000 0000", true, 0},
        {"second entry unknown", "07000000 46000000 05000000 00 01000000 11000000 00000000 03000000 99000000 00000000",
         true, 1},
        {"no end marker", "07000000 46000000 05000000 00 01000000 11000000 00000000 03000000", true, 1},
    };
    msgtest::CapturedLog log(kMessageSystemLogChannel);
    for (const Case& c : cases) {
        MemoryArchive reader;
        reader.InitForRead(SliceOf(HexBytes(c.bytes)));
        MessageList list;
        list.Serialize(reader);
        EXPECT_EQ(reader.IsInError(), c.error) << c.name;
        EXPECT_EQ(list.entries.size(), c.entries) << c.name;
        EXPECT_EQ(list.listWord, 7u) << c.name;
    }
}

} // namespace
