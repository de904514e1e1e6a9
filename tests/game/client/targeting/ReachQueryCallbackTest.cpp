// The waiting form of a reach query: the suspended script call, the completion object the
// collision service answers, and message 0x3000002A resuming the call through the message
// factory, with its archive form and the calls it must leave alone.
#include "game/client/targeting/ReachQueryCallback.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/InterpTestSupport.h"
#include "game/client/scriptglue/ScriptQueryAnswer.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace reach_callback_test {

constexpr InstanceID kAsker = 0x0100000000000031ull;
constexpr InstanceID kGate = 0x0100000000000032ull;

// Both ends share the same cell, y and z, so x and the instance alone decide whether two ends are
// the same place, apart, or in different instances.
ReachQueryEndpoint EndAt(InstanceID id, float x, std::int32_t instance = 0)
{
    ReachQueryEndpoint end;
    end.id = id;
    EXPECT_TRUE(end.shape.position.SetOutside(1, 10, 20, instance));
    end.shape.position.SetOffset(Vec3{x, 5.0f, 0.0f});
    end.shape.height = 1.0f;
    return end;
}

// Keeps the callback the way the collision service does until the test completes it.
struct HoldingCollision final : ReachCollisionService {
    std::int32_t QuerySync(const ReachRay&, const Position&, std::uint32_t, ReachQueryRequest&) override { return 0; }
    std::int32_t QueryAsync(const ReachRay&, const Position&, std::uint32_t filter, ReachQueryRequest& request,
                            ReachQueryCallback& callback) override
    {
        ++queries;
        filterWord = filter;
        // The request and the callback have to outlive the call that started the query, so a
        // reference is taken on each. Drop gives both back.
        request.AddRef();
        held = &request;
        callback.AddRef();
        pending = &callback;
        // Zero means the query was taken; a test sets another value to have it refused.
        return status;
    }
    // The pointers are cleared after the release, so a second Drop does nothing.
    void Drop()
    {
        if (held != nullptr) held->Release();
        if (pending != nullptr) pending->Release();
        held = nullptr;
        pending = nullptr;
    }
    int queries = 0;
    std::uint32_t filterWord = 0;
    std::int32_t status = 0;
    ReachQueryRequest* held = nullptr;
    ReachQueryCallback* pending = nullptr;
};

// Keeps each message instead of sending it. The added reference lets a test pack, deliver or
// change the message later, and TearDown releases it.
class ReachCapturingDispatcher final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        message->AddRef();
        sent.push_back(message);
        destination = options.destination.address;
        flags = options.flags;
        return S_OK;
    }
    std::vector<NetMessage*> sent;
    MessageAddressValue destination = 0;
    std::uint32_t flags = 0;
};

// The game component the answer message looks for on the entity. Without one the message ends with
// E_NOINTERFACE, as the bare entity shows.
class ScriptHost final : public EntityComponentBase {
public:
    const GUID* GetClassID() override
    {
        static constexpr GUID none{};
        return &none;
    }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentGame; }
};

class ReachEntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit ReachEntityTarget(WorldEntity* entity) : MessageTarget(1), entity(entity) {}
    WorldEntity* GetHeldEntity() override { return entity; }
    WorldEntity* entity;
};

// The script calls the native without arguments, so the two ends come in through this global and
// the immediate return value of ReachQueryStart goes out through it.
struct Ask {
    ReachQueryEndpoint a;
    ReachQueryEndpoint b;
    bool answer = false;
};
Ask g_ask;
WorldEntity* g_requester = nullptr;
std::vector<InterpCallId> g_resumed;
std::vector<std::int32_t> g_results;

// Only notes the call id. An answer can arrive while the native is still running inside that very
// call, so the test resumes it later with ResumeCall.
void ReachRecordResume(const InterpCallId& id, std::uint64_t)
{
    g_resumed.push_back(id);
}

void CloseRecordingResult(RunStatus status, InterpCallContext* context)
{
    // The result is read before InterpCloseCall, since the context must not be used after it. Only
    // a finished call has a value to record.
    if (status == RunStatus::Finished) g_results.push_back(context->base->values[0].AsInt());
    InterpCloseCall(status, context);
}

// The reach native as the script bindings run it: wait, then start the query.
NativeStatus AskReach(InterpCallContext* context)
{
    // The wait is marked before the query starts because ReachQueryStart may answer at once, and
    // an answer resumes only a call that is waiting in this native.
    InterpSetPendingNative(context, kScriptQueryNative);
    g_ask.answer = ReachQueryStart(context, g_requester, g_ask.a, g_ask.b);
    return NativeStatus::Suspended;
}

std::vector<std::uint8_t> ReachPack(NetMessage& message, std::uint32_t flags = 0, bool* failed = nullptr)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(flags);
    message.Serialize(writer);
    if (failed != nullptr) *failed = writer.IsInError();
    const BufferSlice written = writer.GetWrittenSlice();
    // Copies the bytes out, as the slice points into the writer that ends with this function.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

NetMessage* Decode(const std::vector<std::uint8_t>& bytes)
{
    // Stays null if the factory makes no message. A message that is returned belongs to the
    // caller, who must release it.
    NetMessage* message = nullptr;
    MessageFactory::Instance().Create(ReachQueryResultMessage::kTypeId,
                                      BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())),
                                      MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &message);
    return message;
}

// Runs a small script that suspends in the reach native, then plays the collision service and the
// network by hand. A test calls Suspend, completes the held callback, hands the sent message over
// with Deliver and finally resumes the recorded id.
class ReachWaits : public interp_test::InterpFixture {
protected:
    void SetUp() override
    {
        RegisterReachQueryCallbackFactory();
        g_resumed.clear();
        g_results.clear();
        g_ask = Ask{};
        natives.extra = {{kScriptQueryNative, &AskReach}};
        // main: return reach() + 1
        as.Enter(0, 0).CallNative(kScriptQueryNative, 0).Op(35).Op(17);
        Start();
        InterpSetResumeScheduler(&ReachRecordResume);
        InterpSetResumedCallCloser(&CloseRecordingResult);
        SetReachCollisionService(&collision);
        SetMessageSink(dispatcher);
        asker.instanceID = kAsker;
        host = new ScriptHost();
        asker.AttachComponent(host);
        g_requester = &asker;
    }
    // The order matters: the sink and the collision service are unset before their objects are
    // released, and the host is detached from the asker before its last reference goes. The
    // interpreter fixture is taken down last.
    void TearDown() override
    {
        for (NetMessage* message : dispatcher->sent)
            message->Release();
        SetMessageSink(nullptr);
        dispatcher->Release();
        SetReachCollisionService(nullptr);
        collision.Drop();
        InterpSetResumedCallCloser(nullptr);
        asker.DetachComponent(kComponentGame);
        host->Release();
        g_requester = nullptr;
        InterpFixture::TearDown();
    }
    // Runs the script until it waits; the call is resumed by id from then on.
    InterpCallId Suspend()
    {
        EXPECT_EQ(Run(0), RunStatus::Suspended);
        // The id is copied out before the call is closed, and call is cleared so that nothing uses
        // the closed context again.
        const InterpCallId id = call->base->callId;
        InterpCloseCall(RunStatus::Suspended, call);
        call = nullptr;
        return id;
    }
    // Delivers the sent message the way the network hands it over: bytes, factory, target.
    HRESULT Deliver(WorldEntity* entity)
    {
        EXPECT_EQ(1u, dispatcher->sent.size());
        // The function returns a value, so the fatal ASSERT macros cannot be used here; the early
        // returns take their place.
        if (dispatcher->sent.empty()) return E_FAIL;
        // Packing does not use the message up, so a test may deliver the same one several times or
        // change it in between.
        NetMessage* received = Decode(ReachPack(*dispatcher->sent[0]));
        EXPECT_NE(nullptr, received);
        if (received == nullptr) return E_FAIL;
        auto* target = new ReachEntityTarget(entity);
        const HRESULT result = received->Execute(target);
        target->Release();
        received->Release();
        return result;
    }

    HoldingCollision collision;
    ReachCapturingDispatcher* dispatcher = new ReachCapturingDispatcher();
    WorldEntity asker;
    ScriptHost* host = nullptr;
};

} // namespace reach_callback_test

using namespace reach_callback_test;

TEST_F(ReachWaits, theAnswerMessageResumesTheWaitingCallThroughTheFactory)
{
    g_ask.a = EndAt(kAsker, 0.0f);
    // Twenty units apart in the same instance, so the answer cannot be known without asking the
    // collision service.
    g_ask.b = EndAt(kGate, 20.0f);
    const InterpCallId id = Suspend();
    EXPECT_TRUE(g_ask.answer) << "the service took the query";
    ASSERT_NE(nullptr, collision.pending);
    EXPECT_EQ(kReachFilterWord, collision.filterWord);
    EXPECT_EQ(kAsker, collision.pending->requester);
    // The wait key is the id of the suspended call. It travels in the message and is how the
    // answer finds its way back.
    EXPECT_EQ(id, collision.pending->waitKey);
    EXPECT_TRUE(g_resumed.empty()) << "still waiting for the collision service";

    // No hit was reported on the request, so the way counts as free.
    collision.pending->OnQueryComplete(2, collision.held);
    EXPECT_EQ(kAsker, dispatcher->destination);
    EXPECT_EQ(0x800u, dispatcher->flags);
    ASSERT_EQ(S_OK, Deliver(&asker));
    // Delivering only schedules the resume; the script runs on when ResumeCall is called below.
    ASSERT_EQ(1u, g_resumed.size());
    EXPECT_EQ(id, g_resumed[0]);
    EXPECT_EQ(RunStatus::Finished, ResumeCall(g_resumed[0]));
    EXPECT_EQ((std::vector<std::int32_t>{2}), g_results) << "true came back as the native's result";
}

TEST_F(ReachWaits, aBlockedWayAnswersFalse)
{
    g_ask.a = EndAt(kAsker, 0.0f);
    g_ask.b = EndAt(kGate, 20.0f);
    Suspend();
    ASSERT_NE(nullptr, collision.pending);
    // Something that is neither of the two ends lies on the ray, 4 units along a way of 20. The
    // hit is stored in the request, so it has to be reported before the completion reads it.
    collision.held->OnHit(0x0100000000000099ull, 4.0f, collision.held->start);
    collision.pending->OnQueryComplete(0, collision.held);
    ASSERT_EQ(S_OK, Deliver(&asker));
    ASSERT_EQ(1u, g_resumed.size());
    EXPECT_EQ(RunStatus::Finished, ResumeCall(g_resumed[0]));
    EXPECT_EQ((std::vector<std::int32_t>{1}), g_results);
}

// Where the ends alone settle the answer, the native still suspends but the resume is scheduled
// during the start itself. No query is made and no message is sent.
TEST_F(ReachWaits, answersThatNeedNoQueryResumeAtOnce)
{
    struct Case {
        const char* name;
        ReachQueryEndpoint a;
        ReachQueryEndpoint b;
        bool answer;
        std::int32_t result;
    };
    // The same place is reachable without looking. Different instances and an invalid asker are
    // not.
    const Case cases[] = {
        {"the same place", EndAt(kAsker, 4.0f), EndAt(kGate, 4.0f), true, 2},
        {"different instances", EndAt(kAsker, 0.0f, 0), EndAt(kGate, 4.0f, 1), false, 1},
        {"an invalid asker", EndAt(kInvalidEntityInstanceID, 0.0f), EndAt(kGate, 4.0f), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture, so ids and results of the case before must go first.
        g_resumed.clear();
        g_results.clear();
        g_ask.a = c.a;
        g_ask.b = c.b;
        Suspend();
        EXPECT_EQ(c.answer, g_ask.answer);
        EXPECT_EQ(0, collision.queries);
        EXPECT_TRUE(dispatcher->sent.empty()) << "no message travels";
        ASSERT_EQ(1u, g_resumed.size());
        EXPECT_EQ(RunStatus::Finished, ResumeCall(g_resumed[0]));
        EXPECT_EQ((std::vector<std::int32_t>{c.result}), g_results);
    }
}

TEST_F(ReachWaits, aRefusedQueryAnswersFalseAtOnce)
{
    // The service turns the query down. It will never complete the callback, so the call has to be
    // answered right away or it would wait for good.
    collision.status = 1;
    g_ask.a = EndAt(kAsker, 0.0f);
    g_ask.b = EndAt(kGate, 20.0f);
    Suspend();
    EXPECT_FALSE(g_ask.answer);
    ASSERT_EQ(1u, g_resumed.size());
    EXPECT_EQ(RunStatus::Finished, ResumeCall(g_resumed[0]));
    EXPECT_EQ((std::vector<std::int32_t>{1}), g_results);
}

TEST_F(ReachWaits, theMessageLeavesCallsItCannotAnswer)
{
    g_ask.a = EndAt(kAsker, 0.0f);
    g_ask.b = EndAt(kGate, 20.0f);
    Suspend();
    ASSERT_NE(nullptr, collision.pending);
    collision.pending->OnQueryComplete(0, collision.held);
    // A target without an entity is refused, just like an entity without the game component. In
    // both cases the waiting call is left as it is.
    EXPECT_EQ(E_NOINTERFACE, Deliver(nullptr));
    WorldEntity bare;
    EXPECT_EQ(E_NOINTERFACE, Deliver(&bare)) << "no game component, no script host";
    EXPECT_TRUE(g_resumed.empty()) << "the call still waits";

    // A key naming a call that waits in another native is not resumed.
    auto* other = static_cast<ReachQueryResultMessage*>(dispatcher->sent[0]);
    InterpCallContext* context = FindCallContext(other->waitKey);
    ASSERT_NE(nullptr, context);
    // Takes the wait off the reach native and puts another native in its place. The key still
    // finds the call, but the call no longer waits for this answer.
    ASSERT_TRUE(InterpTakePending(context, kScriptQueryNative));
    InterpSetPendingNative(context, 0x0D3D0002);
    // The delivery itself succeeds: a call waiting elsewhere is passed over, not reported as an
    // error.
    EXPECT_EQ(S_OK, Deliver(&asker));
    EXPECT_TRUE(g_resumed.empty());
}

TEST(ReachQueryResultMessage, archiveFormCompactModeAndBadFlag)
{
    RegisterReachQueryCallbackFactory();
    NetMessage* made = nullptr;
    // Without the decode flag the factory builds a message with its default values and reads
    // nothing from the empty slice.
    ASSERT_EQ(MessageFactory::kCreated,
              MessageFactory::Instance().Create(ReachQueryResultMessage::kTypeId, BufferSlice(), 0, &made));
    auto* message = static_cast<ReachQueryResultMessage*>(made);
    EXPECT_EQ(DefaultReachWaitKey(), message->waitKey);
    EXPECT_EQ(2u, message->waitKey.bytes[0]);
    // The packed form of 27 bytes is shorter than the key, which has at least 32, so not all key
    // bytes travel. Those left at zero compare equal again after the round trip.
    for (std::size_t i = 0; i < message->waitKey.bytes.size(); ++i)
        message->waitKey.bytes[i] = 0;
    message->waitKey.bytes[0] = 1;
    message->waitKey.bytes[8] = 0x31;
    message->waitKey.bytes[15] = 0x01;
    for (std::size_t i = 16; i < 32; ++i)
        message->waitKey.bytes[i] = static_cast<std::uint8_t>(i);
    message->reachable = true;

    const std::vector<std::uint8_t> bytes = ReachPack(*message);
    ASSERT_EQ(1u + 1u + 8u + 16u + 1u, bytes.size());
    // Byte 1 of the packed form is the first byte of the key, and the last byte is the answer.
    EXPECT_EQ(1u, bytes[1]);
    EXPECT_EQ(1u, bytes.back());
    NetMessage* again = Decode(bytes);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(message->waitKey, static_cast<ReachQueryResultMessage*>(again)->waitKey);
    EXPECT_TRUE(static_cast<ReachQueryResultMessage*>(again)->reachable);
    again->Release();

    bool failed = false;
    // Compact mode is refused in both directions: writing leaves no bytes and sets the error,
    // reading ends in kMsgDecodeFailed.
    EXPECT_TRUE(ReachPack(*message, Archive::kFlagCompact, &failed).empty());
    EXPECT_TRUE(failed);
    MemoryArchive compact;
    compact.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    // The flag is added after InitForRead and keeps the flags already set there.
    compact.SetFlags(compact.GetFlags() | Archive::kFlagCompact);
    message->Serialize(compact);
    EXPECT_EQ(kMsgDecodeFailed, compact.GetError());

    std::vector<std::uint8_t> bad = bytes;
    // The last byte is the answer. 5 is neither 0 nor 1 and must be rejected, not taken as true.
    bad.back() = 5;
    MemoryArchive reader;
    reader.InitForRead(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
    message->reachable = true;
    message->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_TRUE(message->reachable) << "a bad byte changes nothing";
    message->Release();
}

TEST(ReachQueryCallbackFactory, refusesAggregationAndAnswersItsInterfaces)
{
    RegisterReachQueryCallbackFactory();
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* out = nullptr;
    // Just a non-null pointer with no object behind it, so the factory has to refuse without
    // calling through it.
    IUnknown* outer = reinterpret_cast<IUnknown*>(&out);
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              registry->CreateInstance(ReachQueryCallback::ClassId, ReachQueryCallback::InterfaceId, outer, &out));
    ASSERT_EQ(S_OK, registry->CreateInstance(ReachQueryCallback::ClassId, IID_Base, nullptr, &out));
    // The base interface is handed out as the SerializableObject part, so the void pointer must be
    // cast to that type first and only then down to the callback.
    auto* callback = static_cast<ReachQueryCallback*>(static_cast<SerializableObject*>(out));
    EXPECT_EQ(kInvalidEntityInstanceID, callback->requester);
    EXPECT_EQ(DefaultReachWaitKey(), callback->waitKey);
    void* face = nullptr;
    EXPECT_EQ(S_OK, callback->QueryInterface(SerializableObject::InterfaceId, &face));
    // Gives back the reference of the query above; the refused query below adds none, so the final
    // release is the one for the created object.
    callback->Release();
    EXPECT_EQ(E_NOINTERFACE, callback->QueryInterface(ReachQueryRequest::InterfaceId, &face));
    EXPECT_EQ(nullptr, face);
    callback->Release();
}
