/*
 * Writes object maintenance messages to bytes and reads them back, then feeds the reader input it
 * has to refuse. Both directions go through the same Serialize method, with the archive deciding
 * whether it writes or reads, so a field handled differently in the two directions shows up as a
 * mismatch.
 */
#include "engine/client/objmaint/ObjectMaintMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

namespace {

// Clones the slice because the archive that produced it is local and ends with this call.
BufferSlice WrittenObjectMaint(NetMessage& message)
{
    MemoryArchive writer;
    writer.InitForWrite();
    message.Serialize(writer);
    return writer.GetWrittenSlice().Clone();
}

// Reads bytes into a fresh message of the type; the archive's error.
HRESULT ReadInto(NetMessage& message, const BufferSlice& bytes)
{
    MemoryArchive reader(bytes);
    message.Serialize(reader);
    return reader.GetError();
}

} // namespace

TEST(ObjectMaintMessages, aPositionEventAndABundleReadBackWhatWasWritten)
{
    // Done before any reading, as the bundle's sub-messages have to be built from what the bytes
    // say.
    RegisterObjectMaintMessages();
    auto event = MsgRef<EntityPositionEvent>::Adopt(new EntityPositionEvent());
    event->position.SetOutside(1, 10, 20, 3);
    event->relativeTo = 0x0300000000000042ull;
    event->relativeWord = 5;
    event->worldWord = 6;
    event->stamp = 200;
    auto bundle = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    bundle->Append(event.Get(), 1000, 0);
    // An item without a message must survive the trip as an empty item; dropping it would shift
    // those behind it.
    bundle->items.push_back(ObjectEnterBundle::Item{});

    auto read = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    ASSERT_EQ(ReadInto(*read, WrittenObjectMaint(*bundle)), S_OK);
    ASSERT_EQ(read->items.size(), 2u);
    EXPECT_FALSE(read->items[1].message);
    EXPECT_EQ(read->items[0].first, 1000u);
    // The cast checks that the sub-message came back as its own class, not just as some message.
    auto* back = dynamic_cast<EntityPositionEvent*>(read->items[0].message.Get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->relativeTo, event->relativeTo);
    EXPECT_EQ(back->stamp, 200);
    EXPECT_EQ(back->position.blockY, 20);
    EXPECT_EQ(back->position.instance, 3);
}

TEST(ObjectMaintMessages, aBundleRefusesCountsBeyondItsBytesAndBundlesInsideBundles)
{
    RegisterObjectMaintMessages();
    // A count of a million sub-messages in eight bytes.
    const std::uint8_t lying[] = {0, 0x40, 0x42, 0x0F, 0x00, 0, 0, 0};
    auto bundle = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle());
    EXPECT_EQ(ReadInto(*bundle, BufferSlice(lying, sizeof lying).Clone()), E_FAIL);
    // The refusal must leave no partly filled list behind.
    EXPECT_TRUE(bundle->items.empty());

    auto inner = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    auto outer = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    outer->Append(inner.Get(), 0, 0);
    auto read = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    // The nesting is put together without complaint by Append; the error checked here is the
    // reader's.
    EXPECT_EQ(ReadInto(*read, WrittenObjectMaint(*outer)), E_FAIL);
}
