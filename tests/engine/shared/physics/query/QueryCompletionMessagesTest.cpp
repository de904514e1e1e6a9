// Query completion messages 0x80 and 0xC1: their archive forms, the handler allow-lists and
// how they call a script back through the entity's script host.
#include "engine/shared/physics/query/QueryCompletionMessages.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/support/EntityAddressTarget.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "net/message/MessageDispatcher.h"

using namespace physicstest;

namespace {

// A recipient without the entity interface.
class NoEntityTarget final : public MessageTarget {
public:
    NoEntityTarget() : MessageTarget(1) {}
};

// Takes the place of the script side and notes each call. It records whether a handler came along
// and not the pointer, so the notes stay usable after the message and its handler are gone.
class RecordingRunner final : public QueryCallbackRunner {
public:
    bool IsHostActive(WorldEntity*) override { return active; }
    void Invoke(WorldEntity*, const QueryCallbackRecord& record, std::uint32_t event, std::uint32_t code,
                SerializableObject* handler, std::uint32_t objectClass) override
    {
        calls.push_back({record.script, event, code, handler != nullptr, objectClass});
    }
    bool GetCurrentCallback(QueryCallbackRecord& out) override
    {
        out.script = 0x55;
        return true;
    }
    struct Call {
        InstanceID script;
        std::uint32_t event;
        std::uint32_t code;
        bool hasHandler;
        std::uint32_t objectClass;
    };
    bool active = true;
    std::vector<Call> calls;
};

// Writes a message into a fresh archive and returns a copy, because the slice refers to the
// writer, which ends with this function. An empty result stands for a failed write, so callers
// check for it before reading back.
std::vector<std::uint8_t> WrittenQueryCompletion(NetMessage& message, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(flags);
    message.Serialize(writer);
    if (writer.IsInError()) return {};
    const BufferSlice slice = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

class Completions : public testing::Test {
protected:
    // Both registries are shared by the process and are emptied before anything is registered. The
    // classes have to be known before a test reads a message, since the handler inside it is
    // created from its class id.
    Completions()
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        RegisterQueryCompletionClasses();
        SetQueryCallbackRunner(&runner);
    }
    ~Completions() override
    {
        // The runner is a member of this fixture, so the global pointer to it is withdrawn before
        // the member is destroyed.
        SetQueryCallbackRunner(nullptr);
        SerializableClassRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
    RecordingRunner runner;
};

TEST_F(Completions, aRaycastCompletionKeepsTheRecordCodeAndHitsAcrossTheArchive)
{
    auto* message = new RaycastCompletionMessage();
    message->record.script = 0x1234;
    message->record.id = MakeGuid(1, 2, 3, 4, 5);
    message->code = 6;
    auto* hits = new RaycastHitList();
    hits->hits.Add(RaycastHit{});
    // Attach takes over the reference from creation, so the list is freed along with the message
    // and is not released separately.
    message->handler.Attach(hits);
    const auto bytes = WrittenQueryCompletion(*message);
    ASSERT_FALSE(bytes.empty());

    auto* read = new RaycastCompletionMessage();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(0x1234u, read->record.script);
    EXPECT_EQ(MakeGuid(1, 2, 3, 4, 5), read->record.id);
    EXPECT_EQ(6u, read->code);
    ASSERT_TRUE(read->handler);
    // The class id is checked first because the cast on the next line relies on the handler really
    // being a RaycastHitList.
    EXPECT_EQ(RaycastHitList::ClassId, *read->handler->GetClassID());
    EXPECT_EQ(1u, static_cast<RaycastHitList&>(read->handler->AsRaycastHandler()).hits.Count());
    message->Release();
    read->Release();
}

TEST_F(Completions, aCompactArchiveIsRefusedWithTheDecodeCode)
{
    auto* message = new DetectCompletionMessage();
    // The writer is set up by hand because the helper would return just an empty vector, and here
    // the error code matters.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    message->Serialize(writer);
    EXPECT_EQ(kMsgDecodeFailed, writer.GetError());
    // The refusal comes before the first byte, so no half-written message is left in the archive.
    EXPECT_EQ(0u, writer.GetWrittenSlice().GetLength());
    message->Release();
}

TEST_F(Completions, aHandlerOfAnotherKindOrUnlistedClassArrivesEmptyWithEFail)
{
    // A detect handler written into a ray completion's place.
    auto* detect = new DetectCompletionMessage();
    // The detect handler is valid in its own message, and writing it succeeds. It is the ray
    // completion that has to reject it on reading, by failing the archive and staying without a
    // handler.
    detect->handler.Attach(new DetectFlag());
    const auto bytes = WrittenQueryCompletion(*detect);
    ASSERT_FALSE(bytes.empty());
    auto* read = new RaycastCompletionMessage();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(in);
    EXPECT_EQ(E_FAIL, in.GetError());
    EXPECT_FALSE(read->handler);
    detect->Release();
    read->Release();
}

TEST_F(Completions, executingCallsTheScriptBackOnlyThroughARunningScriptHost)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x701);
    auto* message = new DetectCompletionMessage();
    message->code = 1; // no physics world: still reported
    message->record.script = 0x99;
    message->handler.Attach(new DetectHitList());

    auto* plain = new NoEntityTarget();
    // The runner is active at this point, so the next three refusals come from the recipient: one
    // without the entity interface, a null one, and one whose entity is null. All three give the
    // same code.
    EXPECT_EQ(E_NOINTERFACE, message->Execute(plain));
    EXPECT_EQ(E_NOINTERFACE, message->Execute(nullptr));
    auto* nobody = new EntityAddressTarget(nullptr, 1);
    EXPECT_EQ(E_NOINTERFACE, message->Execute(nobody));
    auto* target = new EntityAddressTarget(entity, 1);
    // With an entity but an inactive host the error is a different one, and the script is not
    // called. The message is not used up by this and can be executed again below.
    runner.active = false;
    EXPECT_EQ(E_UNEXPECTED, message->Execute(target));
    EXPECT_TRUE(runner.calls.empty());
    runner.active = true;
    EXPECT_EQ(S_OK, message->Execute(target));
    ASSERT_EQ(1u, runner.calls.size());
    EXPECT_EQ(0x99u, runner.calls[0].script);
    // The script and the code are the values set on the message above. The event and the object
    // class were not set by the test; the detect completion supplies them itself.
    EXPECT_EQ(0x370003u, runner.calls[0].event);
    EXPECT_EQ(1u, runner.calls[0].code);
    EXPECT_TRUE(runner.calls[0].hasHandler);
    EXPECT_EQ(81u, runner.calls[0].objectClass);
    plain->Release();
    nobody->Release();
    target->Release();
    message->Release();
}

TEST_F(Completions, aCompletionSendsItsMessageToItsTargetWithTheHandler)
{
    class CapturingDispatcher final : public MessageDispatcher {
    public:
        HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
        {
            // The sender may drop its reference once Dispatch returns, so the dispatcher takes one
            // of its own. The test gives it back at the end through the captured pointer.
            message->AddRef();
            sent = message;
            destination = options.destination.address;
            flags = options.flags;
            return S_OK;
        }
        NetMessage* sent = nullptr;
        MessageAddressValue destination = 0;
        std::uint32_t flags = 0;
    };
    auto* dispatcher = new CapturingDispatcher();
    SetMessageSink(dispatcher);
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* raw = nullptr;
    // The completion is created through the registry by its class id, which works because the
    // fixture has registered the query completion classes.
    ASSERT_EQ(S_OK, registry->CreateInstance(RaycastCompletion::ClassId, RaycastCompletion::InterfaceId, nullptr, &raw));
    // The void pointer is taken as the SerializableObject base first and then cast down, so that
    // the compiler can adjust the address if the base does not sit at the start of the object.
    auto* completion = static_cast<RaycastCompletion*>(static_cast<SerializableObject*>(raw));
    completion->target = 0x4242;
    auto* hits = new RaycastHitList();
    // Send does not take over the caller's reference to the hits. The message holds its own, which
    // is why the test releases both the message and the hits.
    EXPECT_TRUE(completion->Send(3, hits));
    ASSERT_NE(nullptr, dispatcher->sent);
    EXPECT_EQ(RaycastCompletionMessage::kTypeId, dispatcher->sent->GetTypeId());
    EXPECT_EQ(0x4242u, dispatcher->destination);
    EXPECT_EQ(2048u, dispatcher->flags);
    auto* sent = static_cast<RaycastCompletionMessage*>(dispatcher->sent);
    EXPECT_EQ(3u, sent->code);
    EXPECT_EQ(static_cast<RaycastHandlerObject*>(hits), sent->handler.Get());
    sent->Release();
    hits->Release();
    completion->Release();
    // The sink is cleared before the dispatcher loses its last reference here, so that no later
    // message goes to a destroyed object.
    SetMessageSink(nullptr);
    dispatcher->Release();
}

} // namespace
