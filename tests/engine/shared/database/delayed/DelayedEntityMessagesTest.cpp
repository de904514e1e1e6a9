/*
 * Checks three messages that act on a world entity, possibly after a delay: removal, fade-out and
 * finishing a component. Fakes stand in for the surroundings: an entity that records calls, an
 * entity service that records removals, and a dispatcher that keeps what is sent. Execute asks its
 * target for the entity interface and works through that, or through the service. Fading also
 * sends a removal message through the sink, so the two are linked by the dispatcher. Sink and
 * service registry are global, and the fixture sets them up and clears them around its tests.
 */
#include "engine/shared/database/delayed/DelayedEntityMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

namespace {

using testsupport::HexBytes;

// A recipient that is an entity: a message target that also answers the entity interface.
class FakeEntityTarget final : public MessageTarget, public IWorldEntity {
public:
    explicit FakeEntityTarget(InstanceID id) : MessageTarget(id), m_id(id) {}

    // A successful query adds a reference that the caller has to release. The cast matters because
    // the class has two bases, and the caller needs the address of the IWorldEntity part.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_WorldEntity || iid == IID_Base) {
            *out = static_cast<IWorldEntity*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Both bases declare reference counting. Forwarding to MessageTarget keeps a single count for
    // the object, whichever interface is used.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }

    InstanceID GetInstanceID() override { return m_id; }
    bool SetBoolProperty(std::uint32_t id, bool value) override
    {
        boolSets.push_back({id, value});
        return true;
    }
    void BlendFloatProperty(std::uint32_t id, float target, float duration) override
    {
        blends.push_back({id, target, duration});
    }
    // Reports the component as handled but others as unfinished.
    bool FinishComponent(std::uint32_t type, bool& allFinished) override
    {
        finished.push_back(type);
        allFinished = false;
        return true;
    }

    struct BoolSet {
        std::uint32_t id;
        bool value;
    };
    struct Blend {
        std::uint32_t id;
        float target, duration;
    };
    std::vector<BoolSet> boolSets;
    std::vector<Blend> blends;
    std::vector<std::uint32_t> finished;

protected:
    // Not public, so the object ends through Release and cannot be placed on the stack or deleted
    // by a test.
    ~FakeEntityTarget() override = default;

private:
    InstanceID m_id;
};

// A target that is not an entity.
class PlainTarget final : public MessageTarget {
public:
    // Inherits only the message target side, so a query for the entity interface has nothing to
    // find.
    PlainTarget() : MessageTarget(7) {}
};

class FakeEntityService final : public IEntityService {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_EntityService || iid == IID_Base) {
            *out = static_cast<IEntityService*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Only counts and never deletes, because the service is a member of the fixture.
    std::uint32_t Release() override { return --refs; }
    HRESULT RemoveEntity(IWorldEntity* entity, std::uint32_t argument) override
    {
        // Stores the entity's id instead of the pointer, so a record stays valid after the entity
        // is gone.
        removed.push_back({entity->GetInstanceID(), argument});
        return S_OK;
    }

    std::uint32_t refs = 1;
    std::vector<std::pair<InstanceID, std::uint32_t>> removed;
};

// Records what is sent instead of routing it.
class CapturingDispatcher final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        // The sender may drop its reference after Dispatch returns, so the record needs its own.
        // The destructor gives it back.
        message->AddRef();
        sent.push_back({message, options.flags, options.dueTime, options.source, options.destination.address});
        return S_OK;
    }
    ~CapturingDispatcher() override
    {
        for (auto& s : sent)
            s.message->Release();
    }

    // A copy of the options at the time of sending, limited to the fields that the tests compare.
    struct Sent {
        NetMessage* message;
        std::uint32_t flags;
        double dueTime;
        MessageAddressValue source;
        MessageAddressValue destination;
    };
    std::vector<Sent> sent;
};

// Supplies the global sink and entity service that the messages look up when they execute.
class DelayedEntityMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sink = new CapturingDispatcher();
        SetMessageSink(sink);
        ServiceRegistry::Get()->Register(CLSID_EntityService, &service);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the sink is released, so it cannot point to a
        // destroyed object.
        SetMessageSink(nullptr);
        sink->Release();
        // The registry was given the address of a fixture member, so it has to be reset before the
        // fixture is destroyed.
        ServiceRegistry::ResetForTesting();
        entity->Release();
    }

    CapturingDispatcher* sink = nullptr;
    FakeEntityService service;
    // The id needs more than 32 bits, so cutting it to 32 bits anywhere on the way would be
    // noticed.
    FakeEntityTarget* entity = new FakeEntityTarget(0x123456789ull);
};

// The span points into keep, which the caller supplies so that the bytes stay alive while they are
// compared. Using the same slice again ends the use of the earlier span.
std::span<const std::uint8_t> WrittenDelayedEntity(const Archive& archive, BufferSlice& keep)
{
    keep = archive.GetWrittenSlice();
    return {keep.GetData(), keep.GetLength()};
}

TEST(DelayedEntityMessages, sendOptionsAreTimedOnlyWhenTheDueTimeIsPositive)
{
    struct Case {
        float delay;
        double now;
        std::uint32_t flags;
        double due;
    };
    // The due time is now plus delay: 10 + 2 gives 12 and adds bit 0x80 to the flags. With 3 - 5
    // the sum is negative, so the message is untimed and its due time is 0.
    const Case cases[] = {{0.0f, 0.0, 0x406, 0.0}, {2.0f, 10.0, 0x486, 12.0}, {-5.0f, 3.0, 0x406, 0.0}};
    for (const Case& c : cases) {
        const MessageSendOptions options = MakeDelayedEntitySendOptions(42, c.delay, c.now);
        EXPECT_EQ(options.flags, c.flags);
        EXPECT_EQ(options.dueTime, c.due);
        // The entity is both source and destination, so the message goes back to the one it
        // concerns.
        EXPECT_EQ(options.source, 42u);
        EXPECT_EQ(options.destination.kind, MessageAddress::kSingle);
        EXPECT_EQ(options.destination.address, 42u);
    }
}

TEST(DelayedEntityMessages, sendersFailWithoutAMessageSink)
{
    // This test runs without the fixture, so it clears the sink itself instead of relying on test
    // order.
    SetMessageSink(nullptr);
    EXPECT_EQ(SendRemoveEntityMessage(1, 0.0f), E_FAIL);
    EXPECT_EQ(SendFadeOutEntityMessage(1, 0.0f, 1.0f, 1.0f), E_FAIL);
    EXPECT_EQ(SendFinishComponentMessage(1, 0.0f), E_FAIL);
}

TEST(DelayedEntityMessages, serializedFormsAreTheBaseByteAndTheFadeFloats)
{
    auto* fade = new FadeOutEntityMessage();
    fade->fadeDuration = 2.0f;
    fade->extraDelay = 1.0f;
    MemoryArchive writer;
    writer.InitForWrite();
    fade->Serialize(writer);
    BufferSlice keep;
    // One base byte of 00 comes first, then the fade duration 2.0 (00 00 00 40) and the extra
    // delay 1.0 (00 00 80 3f).
    EXPECT_BYTES_EQ(HexBytes("00  00 00 00 40  00 00 80 3f"), WrittenDelayedEntity(writer, keep));

    auto* copy = new FadeOutEntityMessage();
    // Reads the bytes just written, so it must come before keep is refilled by the removal
    // message.
    MemoryArchive reader(keep);
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(copy->fadeDuration, 2.0f);
    EXPECT_EQ(copy->extraDelay, 1.0f);

    auto* remove = new RemoveEntityMessage();
    MemoryArchive removeWriter;
    removeWriter.InitForWrite();
    remove->Serialize(removeWriter);
    // A removal adds nothing of its own to the base byte.
    EXPECT_BYTES_EQ(HexBytes("00"), WrittenDelayedEntity(removeWriter, keep));
    fade->Release();
    copy->Release();
    remove->Release();
}

TEST(DelayedEntityMessages, compactArchivesAreRefusedByRemoveAndFade)
{
    NetMessage* messages[] = {new RemoveEntityMessage(), new FadeOutEntityMessage(), new FinishComponentMessage()};
    // In the same order as the messages above; finishing a component is the one that accepts a
    // compact archive.
    const bool refused[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        MemoryArchive writer;
        writer.InitForWrite();
        // The flag is set after InitForWrite and before Serialize, which is where the messages
        // look at it.
        writer.SetFlags(Archive::kFlagCompact);
        messages[i]->Serialize(writer);
        EXPECT_EQ(writer.IsInError(), refused[i]) << i;
        if (refused[i]) {
            EXPECT_EQ(writer.GetError(), MakeHResult(0x81960005u));
            // A cursor at 0 shows that the refusal comes before even the base byte is written.
            EXPECT_EQ(writer.GetCursor(), 0u);
        }
        messages[i]->Release();
    }
}

TEST(DelayedEntityMessages, factoryCreatesTheThreeClasses)
{
    RegisterDelayedEntityMessages();
    // These ids select the class in the factory, so they have to match what GetTypeId reports.
    for (std::uint32_t id : {0xA4u, 0xE4u, 0x196u}) {
        NetMessage* message = nullptr;
        ASSERT_EQ(MessageFactory::Instance().Lookup(id, &message), MessageFactory::kCreated);
        EXPECT_EQ(message->GetTypeId(), id);
        // The lookup hands over a new message, which the caller releases.
        message->Release();
    }
}

TEST_F(DelayedEntityMessagesTest, removeAsksTheEntityServiceWithArgumentOne)
{
    auto* message = new RemoveEntityMessage();
    EXPECT_EQ(message->Execute(entity), S_OK);
    ASSERT_EQ(service.removed.size(), 1u);
    EXPECT_EQ(service.removed[0].first, 0x123456789ull);
    // The second value is the fixed argument that the message passes to RemoveEntity.
    EXPECT_EQ(service.removed[0].second, 1u);
    message->Release();
}

TEST_F(DelayedEntityMessagesTest, recipientsWithoutTheEntityInterfaceAreRefused)
{
    auto* plain = new PlainTarget();
    NetMessage* messages[] = {new RemoveEntityMessage(), new FadeOutEntityMessage(), new FinishComponentMessage()};
    for (NetMessage* message : messages) {
        EXPECT_EQ(message->Execute(plain), E_FAIL);
        // A null target gives the same E_FAIL as a target without the entity interface.
        EXPECT_EQ(message->Execute(nullptr), E_FAIL);
        message->Release();
    }
    // The refusal must come before any effect: nothing is removed, and the fade has not scheduled
    // a removal.
    EXPECT_TRUE(service.removed.empty());
    EXPECT_TRUE(sink->sent.empty());
    plain->Release();
}

// Fading acts on the entity at once and leaves the removal to a second message, sent with a delay
// to the same entity.
TEST_F(DelayedEntityMessagesTest, fadeOutMarksBlendsAndSchedulesTheRemoval)
{
    auto* message = new FadeOutEntityMessage();
    message->fadeDuration = 2.0f;
    message->extraDelay = 1.0f;
    EXPECT_EQ(message->Execute(entity), S_OK);
    ASSERT_EQ(entity->boolSets.size(), 1u);
    EXPECT_EQ(entity->boolSets[0].id, 1051u);
    EXPECT_TRUE(entity->boolSets[0].value);
    ASSERT_EQ(entity->blends.size(), 1u);
    EXPECT_EQ(entity->blends[0].id, 1599u);
    // The blend runs to 0 over the message's fadeDuration; extraDelay has no part in it.
    EXPECT_EQ(entity->blends[0].target, 0.0f);
    EXPECT_EQ(entity->blends[0].duration, 2.0f);
    ASSERT_EQ(sink->sent.size(), 1u);
    EXPECT_EQ(sink->sent[0].message->GetTypeId(), 0xA4u);
    // The timed form of the flags, 0x406 with bit 0x80, because the due time is positive.
    EXPECT_EQ(sink->sent[0].flags, 0x486u);
    // The fade of 2.0 and the extra delay of 1.0 make 3.0, and a further 0.1 puts the removal
    // after both. The value is compared as a float because the sum is not exact.
    EXPECT_FLOAT_EQ(static_cast<float>(sink->sent[0].dueTime), 3.1f);
    EXPECT_EQ(sink->sent[0].destination, 0x123456789ull);
    message->Release();
}

TEST_F(DelayedEntityMessagesTest, finishRunsTheType11Component)
{
    auto* message = new FinishComponentMessage();
    EXPECT_EQ(message->Execute(entity), S_OK);
    // The message carries no component type of its own; 11 is fixed in its Execute.
    EXPECT_EQ(entity->finished, (std::vector<std::uint32_t>{11}));
    message->Release();
}

} // namespace
