/*
 * Writes a StopEntityScriptMsg to a MemoryArchive, compares the bytes and reads them back into a
 * second message. It also pins down the refusal of compact archives, the failure on a bare target
 * and the registration with the factory.
 */
#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace stop_script_test {

TEST(StopEntityScriptMsg, WireFormIsKeyIdAndTheStopByte)
{
    auto* message = new StopEntityScriptMsg(0x11, 0x22, 1);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    message->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // Ten bytes: a leading zero, 0x11 and 0x22 as 32-bit values with the low byte first, then the
    // stop byte.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x01}));

    auto* back = new StopEntityScriptMsg();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back->Serialize(in);
    EXPECT_FALSE(in.IsInError());
    EXPECT_EQ(back->scriptKey, 0x11u);
    EXPECT_EQ(back->scriptId, 0x22u);
    EXPECT_EQ(back->immediate, 1u);
    back->Release();
    message->Release();
}

TEST(StopEntityScriptMsg, CompactArchivesAreRefusedAndNothingIsWritten)
{
    auto* message = new StopEntityScriptMsg(1, 2, 0);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.SetFlags(Archive::kFlagCompact);
    message->Serialize(out);
    EXPECT_EQ(out.GetError(), kMsgDecodeFailed);
    // The refusal comes before the first byte, so no half-written message is left behind.
    EXPECT_EQ(out.GetWrittenSlice().GetLength(), 0u);
    message->Release();
}

TEST(StopEntityScriptMsg, ATargetWithoutEndpointFails)
{
    // Carries an address but no endpoint to pass the stop on to.
    auto* target = new MessageTarget(5);
    auto* message = new StopEntityScriptMsg(1, 2, 0);
    EXPECT_EQ(message->Execute(target), E_FAIL);
    message->Release();
    target->Release();
    RegisterStopEntityScriptMsg();
    EXPECT_TRUE(MessageFactory::Instance().IsRegistered(0x2F));
}

} // namespace stop_script_test
