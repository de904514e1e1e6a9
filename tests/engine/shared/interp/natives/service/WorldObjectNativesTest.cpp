// The local player's id and handle, entity handles by id, and the running call's identity as
// a value and as text.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"

namespace {

using namespace script_native_test;

class WorldObjectNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }
    void TearDown() override
    {
        SetLocalPlayerID(kInvalidEntityInstanceID);
        ScriptNativeFixture::TearDown();
    }
};

TEST_F(WorldObjectNatives, withoutEntitiesEveryHandleIsMinusOne)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00E70001, {}));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt());
    EXPECT_EQ(InterpTag::Handle, Result().Tag());
    for (const NativeId id : {0x00E70003u, 0x00E70013u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, Int64(0x7000000000000001)));
        EXPECT_EQ(kNullScriptHandle, Result().AsInt()) << std::hex << id;
    }
    // A handle that names no engine object is refused.
    for (const NativeId id : {0x00E70004u, 0x00E7000Au}) {
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(NewString(u"not an entity"))}));
        EXPECT_TRUE(FrameUntouched());
    }
}

TEST_F(WorldObjectNatives, theLocalPlayersIdComesBackAsInt64)
{
    SetLocalPlayerID(0x5000000012345678ull);
    ASSERT_EQ(NativeStatus::Done, Call(0x00E70002, {}));
    EXPECT_EQ(2u, ResultSlots());
    EXPECT_EQ(0x5000000012345678ull, Result64());
    EXPECT_EQ(InterpTag::Int64, Result().Tag());
}

TEST_F(WorldObjectNatives, theRunningCallsIdentityIsACopyWithAReadableText)
{
    InterpCallId id;
    id.bytes[0] = 7;                                     // the number
    for (int i = 0; i < 8; ++i) id.bytes[8 + i] = static_cast<std::uint8_t>(0x10 + i); // the 64-bit value
    for (int i = 0; i < 16; ++i) id.bytes[16 + i] = static_cast<std::uint8_t>(0xA0 + i);
    // The interpreter finds open calls by their identity: the call gets its own back at once.
    const InterpCallId own = context->base->callId;
    context->base->callId = id;
    const NativeStatus status = Call(0x00D60001, {});
    context->base->callId = own;
    ASSERT_EQ(NativeStatus::Done, status);
    const ScriptHandle identity = Result().AsInt();
    EXPECT_EQ(id, Payload<CallIdentityValue>(identity).id) << "a copy, not the call's own";

    ASSERT_EQ(NativeStatus::Done, Call(0x0AE40002, {Handle(identity)}));
    EXPECT_EQ(u"7:0x1716151413121110:A3A2A1A0-A5A4-A7A6-A8A9-AAABACADAEAF", ResultText());
    EXPECT_EQ(NativeStatus::Error, Call(0x0AE40002, {Handle(NewString(u"x"))}));
}

} // namespace
