// Class 217: what the script hands over reaches the message as a copy of the bytes it wrote,
// a payload that is no blob stops the script, and the routes answer their codes.
#include "EntityNativeFixture.h"

#include <utility>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace entity_native_test {
namespace {

// Runs the natives that send script events, requests and replies, and looks at the messages they
// produce without delivering them. The send hook set in SetUp stores each message with its options
// in sent and reports success, so a test can check the payload bytes, the source, the destination
// and the message type. NewBlob makes the saved-state object that a script passes as payload. An
// empty sent proves that a refused call stopped before sending.
class ScriptMessageNatives : public EntityNativeFixture {
protected:
    // Static so that the hook, a lambda without captures, can reach it. The vector owns one
    // reference per message, which TearDown releases before clearing.
    static inline std::vector<std::pair<NetMessage*, MessageSendOptions>> sent;

    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        sent.clear();
        GameComponentServices::Get().send = [](NetMessage* message, const MessageSendOptions& options) {
            sent.emplace_back(message, options);
            return S_OK;
        };
        entity.instanceID = 0x8100000000000042ull;
        handle = BindEngineObject(&entity);
    }
    void TearDown() override
    {
        for (auto& [message, options] : sent) message->Release();
        sent.clear();
        GameComponentServices::Reset();
        EntityNativeFixture::TearDown();
    }
    // A saved-state blob holding one written word, as a script packs one.
    static ScriptHandle NewBlob(std::uint32_t word)
    {
        // A new blob's archive is in writing mode, so SerializeUInt32 stores the word here. The
        // last test calls the same function on a blob made from a package, and there it reads.
        auto* blob = new ScriptStateBlob();
        blob->GetArchive().SerializeUInt32(word);
        ScriptObject* object = InterpWrapObject(142, blob);
        // The null handle is also the valid way to say "no payload", so a test has to check the
        // handle or the package, or a failed wrap would pass for an empty event.
        return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
    }

    WorldEntity entity;
    ScriptHandle handle = kNullScriptHandle;
};

TEST_F(ScriptMessageNatives, anEventCarriesACopyOfTheBytesTheScriptWrote)
{
    const ScriptHandle blob = NewBlob(0xA1B2C3D4u);
    ASSERT_NE(kNullScriptHandle, blob);
    // The first id is the sender and the second the receiver; they differ, so the checks on source
    // and destination below would notice a swap.
    const Slots args = Int64(0x8100000000000042ll) + Int64(0x8100000000000077ll) +
                       Slots{Word(0x80120001u), Handle(blob), Word(0)} + Double(0.0) + Slots{Word(0), Word(0)};
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90001, args));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(1u, sent.size());
    auto* event = dynamic_cast<ScriptEventMessage*>(sent[0].first);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(0x80120001u, event->GetEventId());
    ASSERT_NE(nullptr, event->GetPackage());
    // The package holds just the four bytes the script wrote, lowest byte first and with no length
    // in front: 0xA1B2C3D4 becomes D4 C3 B2 A1.
    EXPECT_EQ((std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}), event->GetPackage()->GetBytes());
    EXPECT_EQ(0x8100000000000077ull, sent[0].second.destination.address);
    EXPECT_EQ(0x8100000000000042ull, sent[0].second.source);

    // The same event with the null handle as payload is accepted and sent. The message then has a
    // null package, not an empty one, so a receiver has to test for null.
    const Slots bare = Int64(0x8100000000000042ll) + Int64(0x8100000000000077ll) +
                       Slots{Word(0x80120001u), Handle(kNullScriptHandle), Word(0)} + Double(0.0) +
                       Slots{Word(0), Word(0)};
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90001, bare));
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(nullptr, dynamic_cast<ScriptEventMessage*>(sent[1].first)->GetPackage()) << "no payload, no package";
}

TEST_F(ScriptMessageNatives, aPayloadThatIsNoBlobStopsTheScriptAndSendsNothing)
{
    // A valid handle to an object of the wrong type, unlike the null handle, which is allowed.
    // Both routes must refuse it with Error before they reach the send hook.
    const ScriptHandle text = NewString(u"not a package");
    const Slots args = Int64(1) + Int64(2) + Slots{Word(0x80120001u), Handle(text), Word(0)} + Double(0.0) +
                       Slots{Word(0), Word(0)};
    EXPECT_EQ(NativeStatus::Error, Call(0x00D90001, args));
    EXPECT_EQ(NativeStatus::Error, Call(0x00D9000C, {Handle(handle), Word(0x80120001u), Handle(text)}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ScriptMessageNatives, routesAnswerTheirCodes)
{
    // A route that cannot deliver is not a script error: the status is Done, the reason comes back
    // as a result code and nothing is sent.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90008, {Handle(handle), Word(0x80120001u), Handle(kNullScriptHandle)}));
    EXPECT_EQ(static_cast<std::int32_t>(kOwnerHostMissing), Result().AsInt()) << "no owner-host link";
    ASSERT_EQ(NativeStatus::Done,
              Call(0x00D90006, {Handle(handle), Word(3), Word(0x80120001u), Handle(kNullScriptHandle)}));
    EXPECT_EQ(2, Result().AsInt());
    EXPECT_TRUE(sent.empty());

    // These two calls do send, in this order, so sent[0] belongs to 0x00D9000D and sent[1] to
    // 0x00D9000A.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D9000D, {Handle(handle), Word(0x80120002u), Handle(kNullScriptHandle)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00D9000A, {Handle(handle), Word(0x80120003u), Handle(kNullScriptHandle)}));
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(MessageAddress::kRemote, sent[0].second.destination.kind) << "to the server";
    EXPECT_EQ(kMsgTimedScriptEvent, sent[1].first->GetTypeId()) << "the timed broadcast";

    // A box around a sender that is no local entity sends nothing and answers 0.
    const Slots box = Int64(0x8100000000000099ll) + Slots{Handle(kNullScriptHandle), Word(5), Word(0x80120001u),
                                                          Handle(kNullScriptHandle), Word(0)} + Double(0.0);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90002, box));
    EXPECT_EQ(0, Result().AsInt());
    // Still the two messages from the calls above: the box added none.
    EXPECT_EQ(2u, sent.size());
}

TEST_F(ScriptMessageNatives, aRequestFromAnotherSenderIsAnsweredAtOnceWithTheFailureStatus)
{
    // The sender ends in 99 while the entity bound in SetUp ends in 42, so the request is made in
    // the name of somebody else.
    const Slots args = Int64(0x8100000000000099ll) + Int64(0x8100000000000042ll) +
                       Slots{Word(0x80120001u), Handle(kNullScriptHandle)} + Double(0.0);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90004, args));
    EXPECT_EQ(kRequestFailedStatus, Result().AsInt());
    // Done instead of Suspended, with a zero waitToken, shows that no wait was opened. No request
    // went out, so a call left waiting here would get no reply.
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ScriptMessageNatives, aReplyAnswersTheRequestingCallByItsIdentity)
{
    ScriptCallOrigin requester;
    requester.kind = kOriginKindEntity;
    requester.ownerId = 0x8100000000000077ull;
    // A non-zero part of the unique id, so that the comparison with GetRequester would fail if the
    // id were lost on its way through ToCallId and back.
    requester.uniqueId[3] = 9;
    const CallIdentityValue identity{requester.ToCallId()};
    const ScriptHandle call = interp_natives::NewValueObject(2788, &identity);
    ASSERT_NE(kNullScriptHandle, call);
    const ScriptHandle blob = NewBlob(7);
    ASSERT_EQ(NativeStatus::Done, Call(0x00D90005, Slots{Handle(call)} + Int64(0x8100000000000077ll) +
                                                       Slots{Word(0), Handle(blob)}));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_EQ(1u, sent.size());
    auto* reply = dynamic_cast<ScriptReplyMessage*>(sent[0].first);
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ(requester, reply->GetRequester());
    ASSERT_NE(nullptr, reply->GetPackage());
    EXPECT_EQ(4u, reply->GetPackage()->GetBytes().size());
    EXPECT_EQ(0x8100000000000077ull, sent[0].second.destination.address);
    // The payload is valid this time and the first argument is wrong: a blob in place of the call
    // identity gives Error.
    EXPECT_EQ(NativeStatus::Error, Call(0x00D90005, Slots{Handle(blob)} + Int64(1) + Slots{Word(0), Handle(blob)}))
        << "\"this\" must be a call identity";
}

TEST_F(ScriptMessageNatives, aPackageHandedToAScriptReadsAsTheBlobItWasWrittenFrom)
{
    // Lowest byte first again: 04 03 02 01 must read as 0x01020304.
    auto* package = new InterpDataPackage({0x04, 0x03, 0x02, 0x01});
    ScriptStateBlob* blob = MakeScriptBlobFromPackage(*package);
    ASSERT_NE(nullptr, blob);
    std::uint32_t word = 0;
    blob->GetArchive().SerializeUInt32(word);
    EXPECT_EQ(0x01020304u, word);
    // The word has been read, so the archive stands at its end. The new package must still contain
    // all four bytes, not just those after the read position.
    InterpDataPackage* back = MakePackageFromScriptBlob(*blob);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(package->GetBytes(), back->GetBytes()) << "a blob being read keeps its bytes";
    back->Release();
    blob->Release();
    package->Release();
}

} // namespace
} // namespace entity_native_test
