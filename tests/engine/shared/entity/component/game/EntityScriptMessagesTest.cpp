/*
 * Checks the script messages between entities on three levels: their byte form, what Execute does
 * to a target, and what the send functions hand to the send hook. WriteMessage and ReadMessage run
 * a message through a MemoryArchive, while GameComponentFixture replaces the script runtime and
 * the sender with recorders. Outgoing messages therefore appear in sent and resumed script calls
 * in resumes, and the tests read their results from there. The compact event table, the box query
 * and the send hook are global, so a test that changes one restores it before it ends.
 */
#include <gtest/gtest.h>

#include "GameComponentFixture.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "net/message/MessageFactory.h"

namespace game_component_test {

using Bytes = std::vector<std::uint8_t>;

// Returns whatever reached the archive even when serializing failed, so a caller can check both
// the error and that nothing was written.
Bytes WriteMessage(NetMessage* message, std::uint32_t archiveFlags = 0, HRESULT* error = nullptr)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    out.SetFlags(archiveFlags);
    message->Serialize(out);
    if (error != nullptr) *error = out.GetError();
    const BufferSlice written = out.GetWrittenSlice();
    // Two pointers in braces choose the range constructor, since pointers do not convert to bytes.
    // The bytes are copied out before the archive goes away.
    return {written.GetData(), written.GetData() + written.GetLength()};
}

// The outcome is the error state of the archive. The same message can be read into again after a
// failure, which the compact table test relies on.
HRESULT ReadMessage(NetMessage* message, const Bytes& bytes, std::uint32_t archiveFlags = 0)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    in.SetFlags(archiveFlags);
    message->Serialize(in);
    return in.GetError();
}

// The owner id matches the entity that several tests create, and the sixteen id bytes run from
// 0xA0 to 0xAF, all different, so that a lost or swapped byte shows up in a comparison.
ScriptCallOrigin SampleOrigin()
{
    ScriptCallOrigin origin;
    origin.kind = kOriginKindEntity;
    origin.ownerId = 0x8100000000000042ull;
    for (std::uint8_t i = 0; i < 16; ++i) origin.uniqueId[i] = static_cast<std::uint8_t>(0xA0 + i);
    return origin;
}

// SampleOrigin on the wire: 1 byte for the kind, 8 for the owner id with the low byte first, and
// 16 for the unique id, which makes 25.
const Bytes kOriginBytes = {0x01, 0x42, 0, 0, 0, 0, 0, 0, 0x81, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
                            0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

using EntityScriptMessagesTest = GameComponentFixture;

TEST_F(EntityScriptMessagesTest, ScriptEventWireFormKeepsTheFlagsByte)
{
    auto* package = new InterpDataPackage({0xDE, 0xAD});
    auto* message = new ScriptEventMessage(0x80120001u, package);
    message->SetFlags(NetMessage::kFlagRestrictedOk);
    const Bytes bytes = WriteMessage(message);
    // Flags 0x20, the event id 0x80120001 with the low byte first, the package length 2 as 32
    // bits, then the two package bytes.
    EXPECT_EQ(bytes, (Bytes{0x20, 0x01, 0x00, 0x12, 0x80, 0x02, 0, 0, 0, 0xDE, 0xAD}));

    auto* back = new ScriptEventMessage();
    ASSERT_EQ(ReadMessage(back, bytes), S_OK);
    EXPECT_EQ(back->GetFlags() & 0xFFu, 0x20u);
    EXPECT_EQ(back->GetEventId(), 0x80120001u);
    ASSERT_NE(back->GetPackage(), nullptr);
    EXPECT_EQ(back->GetPackage()->GetBytes(), (Bytes{0xDE, 0xAD}));
    EXPECT_TRUE(back->IsSameMessage(*message));
    back->Release();
    message->Release();
    package->Release();
}

TEST_F(EntityScriptMessagesTest, OriginMessagesCarryTwentyFiveBytes)
{
    auto* failed = new ScriptCallFailedMessage(SampleOrigin());
    Bytes expected = {0x00};
    expected.insert(expected.end(), kOriginBytes.begin(), kOriginBytes.end());
    EXPECT_EQ(WriteMessage(failed), expected);
    // Reads bytes written by a different message type: both have a flags byte and an origin as
    // their whole body, so one expected array serves for both.
    auto* back = new ScriptWakeMessage();
    ASSERT_EQ(ReadMessage(back, expected), S_OK);
    EXPECT_EQ(back->GetOrigin(), SampleOrigin());
    back->Release();
    failed->Release();

    auto* answer = new SemaphoreAnswerMessage(SampleOrigin(), 3, 0x11223344);
    Bytes answerBytes = expected;
    // The wire order differs from the constructor order: the 32-bit value 0x11223344 comes first
    // and the 3 follows as a single byte.
    answerBytes.insert(answerBytes.end(), {0x44, 0x33, 0x22, 0x11, 0x03});
    EXPECT_EQ(WriteMessage(answer), answerBytes);
    answer->Release();
}

TEST_F(EntityScriptMessagesTest, MessagesWithoutACompactFormRefuseCompactArchives)
{
    std::vector<NetMessage*> messages = {new ScriptCallFailedMessage(SampleOrigin()), new MutexReleasedMessage(3),
                                         new SemaphoreAnswerMessage(), new ScriptReplyMessage(),
                                         new ScriptRequestMessage(), new ScriptContinueMessage()};
    for (NetMessage* message : messages) {
        HRESULT error = S_OK;
        // The output has to be empty as well as the error set, so the refusal must come before the
        // flags byte is written.
        EXPECT_TRUE(WriteMessage(message, Archive::kFlagCompact, &error).empty()) << message->GetTypeId();
        EXPECT_EQ(error, kMsgDecodeFailed);
        message->Release();
    }
}

TEST_F(EntityScriptMessagesTest, CompactEventsMustBeInTheTable)
{
    // Event id 0x80000005 with an empty package. The table entry that lets it through is 5, so the
    // top bit of the id plays no part in the lookup.
    const Bytes bytes = {0x00, 0x05, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
    SetCompactEventTable({4});
    auto* message = new ScriptEventMessage();
    EXPECT_EQ(ReadMessage(message, bytes, Archive::kFlagCompact), kMsgDecodeFailed);
    EXPECT_EQ(ReadMessage(message, bytes), S_OK) << "the table only guards compact archives";
    SetCompactEventTable({5});
    EXPECT_EQ(ReadMessage(message, bytes, Archive::kFlagCompact), S_OK);
    // The table outlives the test, so it is emptied again.
    SetCompactEventTable({});
    message->Release();
}

TEST_F(EntityScriptMessagesTest, MalformedBodiesAreRefused)
{
    struct Case {
        NetMessage* message;
        Bytes bytes;
    };
    // Each body breaks one rule. In the first, for example, the length field reads 0x0000FFFF, or
    // 65535, while a single byte follows; the reader has to compare the length with what is left
    // before it takes the package.
    std::vector<Case> cases = {
        {new ScriptEventMessage(), {0x00, 1, 0, 0, 0x80, 0xFF, 0xFF, 0, 0, 1}},  // package longer than the bytes
        {new ValueSetEntryMessage(), {0x00, 0x02, 0x00, 1, 0, 0, 0}},            // remove byte 2
        {new ValueSetMessage(kMsgValueSet1), {0x00, 0x07}},                      // presence byte 7
        {new ValueSetMessage(kMsgValueSet2), {0x00, 0x01, 0xFF, 0xFF, 0, 0}},     // map count beyond the bytes
        {new ValueSetEntryMessage(), {0x00, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 2}}, // flag 2
        {new ScriptReplyMessage(), {0x00, 0x01, 0x42}},                          // origin cut short
    };
    for (Case& c : cases) {
        // Accepts any failing HRESULT, because the cases need not share one error code.
        EXPECT_LT(ReadMessage(c.message, c.bytes), 0) << c.message->GetTypeId();
        c.message->Release();
    }
}

TEST_F(EntityScriptMessagesTest, WritingWithoutAPackageFails)
{
    auto* message = new ScriptEventMessage(0x80000001u, nullptr);
    HRESULT error = S_OK;
    WriteMessage(message, 0, &error);
    // Without a package there is no length or content to write, and the failure is reported
    // through the archive.
    EXPECT_EQ(error, E_FAIL);
    message->Release();
}

TEST_F(EntityScriptMessagesTest, ExecutionNeedsAnEndpoint)
{
    // Three kinds of target: one that is no entity at all, one that is an entity target holding no
    // entity, and, further down, one whose entity has no components. The value set entry tells the
    // first two apart by its error code.
    auto* plain = new MessageTarget(0x8100000000000042ull);
    auto* noEntity = new EntityTarget(nullptr);
    auto* event = new ScriptEventMessage();
    auto* entry = new ValueSetEntryMessage();
    EXPECT_EQ(event->Execute(plain), E_FAIL);
    EXPECT_EQ(entry->Execute(plain), E_NOINTERFACE);
    EXPECT_EQ(entry->Execute(noEntity), E_UNEXPECTED);

    WorldEntity bare;
    bare.instanceID = 0x8100000000000099ull;
    auto* bareTarget = new EntityTarget(&bare);
    EXPECT_EQ(event->Execute(bareTarget), S_OK) << "no component: nothing to do";
    auto* mutex = new MutexReleasedMessage(1);
    // On the same bare entity the event counts as done, whereas a released mutex has to reach a
    // component and fails without one.
    EXPECT_EQ(mutex->Execute(bareTarget), E_FAIL);
    for (RefCounted* o : std::initializer_list<RefCounted*>{plain, noEntity, event, entry, bareTarget, mutex})
        o->Release();
}

TEST_F(EntityScriptMessagesTest, ARequestToAnEntityWithoutComponentIsAnsweredWithAFailure)
{
    WorldEntity bare;
    bare.instanceID = 0x8100000000000099ull;
    auto* target = new EntityTarget(&bare);
    auto* request = new ScriptRequestMessage(0x80000001u, nullptr, SampleOrigin());
    // Execute succeeds although nothing could handle the request; the failure travels back as a
    // message of its own, so that the requester does not keep waiting.
    EXPECT_EQ(request->Execute(target), S_OK);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message->GetTypeId(), kMsgScriptCallFailed);
    EXPECT_EQ(sent[0].options.flags, 0u);
    request->Release();
    target->Release();
}

TEST_F(EntityScriptMessagesTest, RepliesResumeTheRequesterAndAMissingPackageMeansFailure)
{
    WorldEntity* entity = MakeEntity(0x8100000000000042ull);
    auto* target = new EntityTarget(entity);
    auto* package = new InterpDataPackage({1});
    auto* reply = new ScriptReplyMessage(SampleOrigin(), package);
    auto* empty = new ScriptReplyMessage(SampleOrigin(), nullptr);
    auto* failed = new ScriptCallFailedMessage(SampleOrigin());
    // All three paths end in the same native resume. A reply with a package gives 0, while a reply
    // without one and an explicit failure both give kRequestFailedStatus, so the script cannot
    // tell these two apart by value.
    reply->Execute(target);
    empty->Execute(target);
    failed->Execute(target);
    ASSERT_EQ(resumes.size(), 3u);
    EXPECT_EQ(resumes[0].native, kNativeScriptRequest);
    EXPECT_EQ(resumes[0].value, 0);
    EXPECT_TRUE(resumes[0].withPackage);
    EXPECT_EQ(resumes[1].value, kRequestFailedStatus);
    EXPECT_EQ(resumes[2].value, kRequestFailedStatus);
    EXPECT_FALSE(resumes[2].withPackage);
    for (RefCounted* o : std::initializer_list<RefCounted*>{target, package, reply, empty, failed}) o->Release();
}

TEST_F(EntityScriptMessagesTest, HostOriginsNeedAScriptHostEndpoint)
{
    ScriptCallOrigin host = SampleOrigin();
    // Only the kind differs from SampleOrigin. The owner is still the entity's own id, so an empty
    // resumes shows that a host origin does not fall back to the entity.
    host.kind = kOriginKindHost;
    WorldEntity* entity = MakeEntity(0x8100000000000042ull);
    auto* target = new EntityTarget(entity);
    auto* wake = new ScriptWakeMessage(host);
    auto* resume = new ScriptContinueMessage(host);
    EXPECT_EQ(wake->Execute(target), E_FAIL);
    EXPECT_EQ(resume->Execute(target), E_FAIL);
    EXPECT_TRUE(resumes.empty());
    for (RefCounted* o : std::initializer_list<RefCounted*>{target, wake, resume}) o->Release();
}

TEST_F(EntityScriptMessagesTest, SendScriptEventTimesOnlyWhenTheDeliveryTimeIsPositive)
{
    auto* package = new InterpDataPackage();
    EXPECT_EQ(SendScriptEvent(1, 2, 0x80000001u, package, true, 0.5f, true, true), 0u);
    ASSERT_EQ(sent.size(), 1u);
    // 1152 is 1024 plus 128. The untimed send below carries 1024 alone, so 128 is what a due time
    // adds.
    EXPECT_EQ(sent[0].options.flags, 1152u | kScriptOptionA | kScriptOptionB);
    EXPECT_DOUBLE_EQ(sent[0].options.dueTime, now + 0.5);
    EXPECT_EQ(sent[0].options.source, 1u);
    EXPECT_EQ(sent[0].options.destination.address, 2u);
    EXPECT_EQ(sent[0].message->GetFlags() & 0xFFu, 0x20u);

    // The sum decides, not the delay: -10 + 0.5 is -9.5, which is not positive, so the event goes
    // out without the timed bit.
    now = -10.0;
    SendScriptEvent(1, 2, 0x80000001u, package, false, 0.5f, false, false);
    EXPECT_EQ(sent[1].options.flags, 1024u);
    SendScriptEventWithRoute(1, 2, 0x80000001u, package, false, 0.0f, false, false, 3);
    // Route 3 adds 6 to the flags.
    EXPECT_EQ(sent[2].options.flags, 1024u | 6u);
    package->Release();
}

TEST_F(EntityScriptMessagesTest, ARequestFromAnotherEntityResumesAtOnceAndSendsNothing)
{
    WorldEntity* entity = MakeEntity(0x8100000000000042ull);
    InterpCallContext* call = OpenCall(entity);
    // The call belongs to the entity ending in 42, but the sender given ends in 01. The call is
    // resumed with the failure status straight away, because no answer would ever arrive to wake
    // it.
    EXPECT_EQ(SendScriptRequest(call, 0x8100000000000001ull, 7, 0x80000001u, nullptr, 0.0f), 0u);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(resumes[0].value, kRequestFailedStatus);
}

TEST_F(EntityScriptMessagesTest, BoxEventsWithoutAQueryOrLocalSenderSendNothing)
{
    // No entity with the sender's id is created here, so there is nothing to search around, and
    // the answer is still 0.
    EXPECT_EQ(SendScriptEventInBox(0x8100000000000042ull, 5.0f, 0x80000001u, nullptr, false, 0.0f), 0u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EntityScriptMessagesTest, ABoxEventThatFailsToSendStillAnswersZeroAndTheOthersStillGo)
{
    entitytest::ContainerWorld world;
    for (const InstanceID id : {0x8100000000000042ull, 0x8100000000000043ull, 0x8100000000000044ull})
        ASSERT_NE(world.Make(id), nullptr);
    // The stub ignores position and size and returns three ids, the sender's among them. Three
    // messages are expected, so the sender gets the event too.
    SetScriptBoxQuery([](WorldEntity*, float, std::vector<InstanceID>& hits) {
        hits = {0x8100000000000042ull, 0x8100000000000043ull, 0x8100000000000044ull};
        return true;
    });
    EXPECT_EQ(SendScriptEventInBox(0x8100000000000042ull, 5.0f, 0x80000001u, nullptr, false, 0.0f), 0u);
    EXPECT_EQ(sent.size(), 3u);

    // A reference to the live hook, so assigning to it swaps the sender; keptSend is the copy used
    // to put it back.
    auto& send = GameComponentServices::Get().send;
    const auto keptSend = send;
    send = [](NetMessage* message, const MessageSendOptions& options) -> HRESULT {
        // Refuses the middle id only, so the message to the last one proves that the loop goes on.
        // Refused messages are recorded as well, which makes 3 + 3 = 6.
        const bool refuse = options.destination.address == 0x8100000000000043ull;
        GameComponentFixture::current->sent.push_back({message, options});
        return refuse ? E_FAIL : S_OK;
    };
    EXPECT_EQ(SendScriptEventInBox(0x8100000000000042ull, 5.0f, 0x80000001u, nullptr, false, 0.0f), 0u);
    EXPECT_EQ(sent.size(), 6u) << "the entities after the failed one still get theirs";
    send = keptSend;
    // The query is global and would otherwise stay in place for later tests.
    SetScriptBoxQuery(nullptr);
}

TEST_F(EntityScriptMessagesTest, TheBoxQueryNeedsASenderInAValidPlace)
{
    std::vector<InstanceID> hits;
    EXPECT_FALSE(QueryEntitiesInBox(nullptr, 5.0f, hits));
    // MakeEntity attaches only a GameComponent, so the entity has no position to measure from.
    WorldEntity* unplaced = MakeEntity(0x8100000000000043ull);
    EXPECT_FALSE(QueryEntitiesInBox(unplaced, 5.0f, hits)) << "no physics component: no place";
    EXPECT_TRUE(hits.empty());
}

TEST_F(EntityScriptMessagesTest, AnUndeliveredRequestFailsBackToItsSender)
{
    auto* request = new ScriptRequestMessage(0x80000001u, nullptr, SampleOrigin());
    MessageSendOptions options;
    options.flags = kScriptSendFlags;
    options.source = 5;
    options.destination = MessageAddress::Single(9);
    // Source 5 and destination 9 differ, so a failure goes back to 5. In the next call both are 5
    // and nothing is sent: a sender is not told about a message to itself.
    request->OnUndelivered(options, 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].options.destination.address, 5u);
    options.destination = MessageAddress::Single(5);
    request->OnUndelivered(options, 2);
    options.flags = 0;
    request->OnUndelivered(options, 1);
    EXPECT_EQ(sent.size(), 1u);
    request->Release();
}

TEST_F(EntityScriptMessagesTest, ValueSetMessagesReachTheirSet)
{
    WorldEntity* entity = MakeEntity(0x8100000000000042ull);
    auto* target = new EntityTarget(entity);
    InterpKeyValueMap map;
    map.Set(4, kNullScriptHandle, 1);
    auto* entry = new ValueSetEntryMessage(4, false, true, &map);
    EXPECT_EQ(entry->Execute(target), S_OK);
    EXPECT_NE(Component(entity)->GetValueSet(1), nullptr);
    // A set message without a map removes the whole set that the entry before it created.
    auto* replace = new ValueSetMessage(kMsgValueSet1, nullptr);
    EXPECT_EQ(replace->Execute(target), S_OK);
    EXPECT_EQ(Component(entity)->GetValueSet(1), nullptr);

    auto* wired = new ValueSetMessage(kMsgValueSet2, &map);
    const Bytes bytes = WriteMessage(wired);
    // Flags 0, presence byte 1, a count of 1, the key 4, the null handle as four 0xFF bytes and
    // the flag byte 1, 15 bytes in all.
    EXPECT_EQ(bytes, (Bytes{0x00, 0x01, 1, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1}));
    auto* back = new ValueSetMessage(kMsgValueSet2);
    EXPECT_EQ(ReadMessage(back, bytes), S_OK);
    ASSERT_NE(back->GetMap(), nullptr);
    EXPECT_TRUE(back->GetMap()->Contains(4));
    for (RefCounted* o : std::initializer_list<RefCounted*>{target, entry, replace, wired, back}) o->Release();
}

TEST_F(EntityScriptMessagesTest, TheFactoryCreatesEveryMessage)
{
    RegisterEntityScriptMessages();
    // The ids are written as numbers, so changing a message constant makes this fail instead of
    // passing unnoticed.
    for (std::uint32_t type : {0x28u, 0x30u, 0x50u, 0x51u, 0x5Fu, 0x64u, 0x81u, 0x8Cu, 0xC0u, 0xC9u, 0xCAu})
        EXPECT_TRUE(MessageFactory::Instance().IsRegistered(type)) << type;
}

} // namespace game_component_test
