/*
 * Checks how a handler waits for two entities and how the message that carries it is sent, written
 * and read. The fixture puts a fake world and a capturing dispatcher in place, so a request ends
 * up in a list and the test itself plays the answer with Execute or ExecuteUnavailable. Handlers
 * note their actions in a global list. The later tests go through the byte form: a handler is
 * written with its class id and is made again from it on reading, provided that the class is both
 * allowed and registered.
 */
#include "engine/shared/entitywait/EntityRequestMessage.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entitywait/EntityWaitWorld.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace entitywaittest_detail {

using Actions = std::vector<std::string>;

// {0A1B2C3D-0001-4000-8000-00000000E001}
constexpr CLSID kTestHandlerClass = MakeGuid(0x0A1B2C3D, 0x0001, 0x4000, 0x8000, 0x00000000E001ull);
// {0A1B2C3D-0002-4000-8000-00000000E002}: registered with the ServiceRegistry, never allowed.
constexpr CLSID kOtherClass = MakeGuid(0x0A1B2C3D, 0x0002, 0x4000, 0x8000, 0x00000000E002ull);

// Global because a handler made while a message is read comes from the factory, where the test
// cannot hand it a log. SetUp clears both variables.
Actions g_actions;
int g_created = 0;

// A concrete handler with one field of its own after the base fields.
class TestHandler final : public EntityWaitHandler {
public:
    const GUID* GetClassID() override { return &kTestHandlerClass; }
    void Serialize(Archive& archive) override
    {
        // The base fields come first, so payload is at the end of the bytes; the cut-short case
        // further down relies on that.
        EntityWaitHandler::Serialize(archive);
        archive.SerializeUInt32(payload);
    }

    std::uint32_t payload = 0;

protected:
    void OnFirstEntityReady() override { g_actions.push_back("first ready"); }
    void OnBothEntitiesReady() override { g_actions.push_back("both ready"); }
    void OnFirstEntityFailed() override { g_actions.push_back("first failed"); }
    void OnSecondEntityFailed() override { g_actions.push_back("second failed"); }
};

// A handler the message can hold but cannot write.
class BareHandler final : public IEntityWaitHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Only the base id and the handler interface are answered. With no way to be saved on
        // offer, writing a message that holds this handler fails.
        if (iid == IID_Base || iid == IEntityWaitHandler::InterfaceId) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_count; }
    std::uint32_t Release() override
    {
        const std::uint32_t count = --m_count;
        if (count == 0) delete this;
        return count;
    }
    void OnAvailable() override {}
    void OnUnavailable() override {}

private:
    std::uint32_t m_count = 1;
};

// Counts each handler it makes in g_created. One object is registered under both class ids, so a
// count of 0 for the class that is not allowed shows the refusal came before creation, not from a
// missing factory.
class TestHandlerFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base || iid == IID_ClassFactory) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_count; }
    std::uint32_t Release() override
    {
        const std::uint32_t count = --m_count;
        if (count == 0) delete this;
        return count;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // Counted after the check for an outer object, so a refused call does not show up as a
        // creation.
        ++g_created;
        auto* handler = new TestHandler();
        const HRESULT hr = handler->QueryInterface(iid, out);
        // Gives back the creation reference. If the query failed, this was the last one and the
        // handler is destroyed.
        handler->Release();
        return hr;
    }

private:
    std::uint32_t m_count = 1;
};

class FakeWaitWorld final : public EntityWaitWorld {
public:
    WorldEntity* GetEntityByInstanceID(std::uint64_t id) override
    {
        // The result is only a non-null mark for "known": it points to a single char, not to an
        // entity, and must not be used as one.
        return known.count(id) != 0 ? reinterpret_cast<WorldEntity*>(&m_anchor) : nullptr;
    }
    std::uint64_t GetInvalidInstanceID() const override { return kInvalid; }

    static constexpr std::uint64_t kInvalid = 0xFFFFFFFFFFFFFFFFull;
    std::set<std::uint64_t> known;

private:
    char m_anchor = 0;
};

// Keeps what is sent instead of routing it.
class WaitCapturingDispatcher final : public MessageDispatcher {
public:
    // Takes a reference before storing the message, so that it outlives the sender's own. The cast
    // is valid because these tests send nothing but entity requests. The message is kept even when
    // result is a failure, which lets a test look at the flags of a refused send.
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        message->AddRef();
        sent.push_back(static_cast<EntityRequestMessage*>(message));
        flags.push_back(options.flags);
        return result;
    }
    // Kept messages can hold references to their handlers, so tests call this before they let go
    // of the handler.
    void ReleaseSent()
    {
        for (EntityRequestMessage* m : sent)
            m->Release();
        sent.clear();
        flags.clear();
    }

    std::vector<EntityRequestMessage*> sent;
    // Runs parallel to sent: entry i holds the flags message i was sent with.
    std::vector<std::uint32_t> flags;
    HRESULT result = S_OK;

protected:
    ~WaitCapturingDispatcher() override { ReleaseSent(); }
};

// Returns the bytes even when writing failed; a test that cares passes error. They are copied out
// because the archive ends with this function.
Bytes WriteWaitMessage(EntityRequestMessage& message, HRESULT* error = nullptr, std::uint32_t archiveFlags = 0)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.SetFlags(archiveFlags);
    message.Serialize(archive);
    if (error != nullptr) *error = archive.GetError();
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

HRESULT ReadWaitMessage(EntityRequestMessage& message, const Bytes& bytes)
{
    // The archive reads from a clone, so the caller's bytes are not touched.
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    message.Serialize(archive);
    // Serialize reports nothing itself; a failure while reading is found in the archive's error.
    return archive.GetError();
}

} // namespace entitywaittest_detail

using namespace entitywaittest_detail;

class EntityWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_actions.clear();
        g_created = 0;
        SetEntityWaitWorld(&world);
        dispatcher = new WaitCapturingDispatcher();
        SetMessageSink(dispatcher);
        // Must run before the two registrations, which it would otherwise wipe out.
        ServiceRegistry::ResetForTesting();
        auto* factory = new TestHandlerFactory();
        ServiceRegistry::Get()->Register(kTestHandlerClass, factory);
        ServiceRegistry::Get()->Register(kOtherClass, factory);
        factory->Release();
        EntityWaitHandlerClasses::ResetForTesting();
        // Only the first class goes on the allow-list. kOtherClass is registered but not allowed,
        // which one of the malformed cases needs.
        EntityWaitHandlerClasses::Register(kTestHandlerClass);
    }
    void TearDown() override
    {
        // The sink is cleared before the release, so it does not point to a dispatcher that is
        // already gone.
        SetMessageSink(nullptr);
        dispatcher->Release();
        SetEntityWaitWorld(nullptr);
        EntityWaitHandlerClasses::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }

    FakeWaitWorld world;
    WaitCapturingDispatcher* dispatcher = nullptr;
};

// Both ids are in the world, so Start runs through both stages within the call and no request is
// sent.
TEST_F(EntityWait, withBothEntitiesKnownRunsBothActionsAtOnceWithoutSending)
{
    world.known = {1, 2};
    auto* handler = new TestHandler();
    handler->Start(1, 2);
    EXPECT_EQ((Actions{"first ready", "both ready"}), g_actions);
    EXPECT_TRUE(dispatcher->sent.empty());
    handler->Release();
}

TEST_F(EntityWait, asksForAnUnknownEntityAndGoesOnWhenItArrives)
{
    auto* handler = new TestHandler();
    handler->Start(1, 2);
    // One request, not two: the second entity has to wait until the first is there.
    ASSERT_EQ(1u, dispatcher->sent.size());
    EXPECT_EQ(EntityRequestMessage::kTypeId, dispatcher->sent[0]->GetTypeId());
    EXPECT_EQ(0x800u, dispatcher->flags[0] & 0x800u);
    EXPECT_EQ(handler, dispatcher->sent[0]->GetHandler());
    EXPECT_TRUE(g_actions.empty());

    // The test answers for the other side. world.known is still empty, so it is the executed
    // message that moves the handler on, not a new look into the world.
    EXPECT_EQ(S_OK, dispatcher->sent[0]->Execute(nullptr));
    EXPECT_EQ((Actions{"first ready"}), g_actions);
    ASSERT_EQ(2u, dispatcher->sent.size()); // the second entity is asked for in turn
    EXPECT_TRUE(handler->IsStageSet());

    // The second stage can fail after the first has succeeded; the earlier action stays in the
    // list and is not repeated.
    dispatcher->sent[1]->ExecuteUnavailable();
    EXPECT_EQ((Actions{"first ready", "second failed"}), g_actions);
    dispatcher->ReleaseSent();
    handler->Release();
}

TEST_F(EntityWait, reportsAFirstEntityThatCannotBeHad)
{
    auto* handler = new TestHandler();
    handler->Start(1, 2);
    ASSERT_EQ(1u, dispatcher->sent.size());
    dispatcher->sent[0]->ExecuteUnavailable();
    // After the first entity fails, no action for the second may follow.
    EXPECT_EQ((Actions{"first failed"}), g_actions);
    EXPECT_TRUE(handler->IsFailed());
    dispatcher->ReleaseSent();
    handler->Release();
}

TEST_F(EntityWait, refusesTheInvalidIdAndAFailedSend)
{
    auto* handler = new TestHandler();
    EXPECT_EQ(FakeWaitWorld::kInvalid, handler->GetFirstId());
    // Refused before sending: entry 0 of the flags, checked below, already belongs to the request
    // for id 5.
    EXPECT_FALSE(handler->Request(FakeWaitWorld::kInvalid, true));
    dispatcher->result = E_FAIL;
    EXPECT_FALSE(handler->Request(5, false));
    // The second argument of Request decides about this bit. It is false here and the bit is
    // clear, while the requests made by Start have it set. Using at makes an empty list an
    // exception instead of an invalid read.
    EXPECT_EQ(0u, dispatcher->flags.at(0) & 0x800u);
    EXPECT_TRUE(g_actions.empty());
    dispatcher->ReleaseSent();
    handler->Release();
}

TEST_F(EntityWait, aNegativeResultLeavesTheHandlerUntouched)
{
    auto* handler = new TestHandler();
    auto* message = new EntityRequestMessage(handler);
    message->SetResult(E_FAIL);
    // The negative result comes straight back from Execute, and neither the ready nor the failed
    // action runs.
    EXPECT_EQ(E_FAIL, message->Execute(nullptr));
    EXPECT_TRUE(g_actions.empty());
    message->Release();
    handler->Release();
}

TEST_F(EntityWait, writesTheHandlerByClassIdAndReadsItBack)
{
    auto* handler = new TestHandler();
    // Neither id is known, so the handler is still waiting for the first entity. That is why the
    // stage and failed bytes are both 00 below.
    handler->Start(0x1122334455667788ull, 0x0102030405060708ull); // sends a request
    handler->payload = 0xCAFEF00D;
    auto* message = new EntityRequestMessage(handler);
    HRESULT error = S_OK;
    const Bytes written = WriteWaitMessage(*message, &error);
    ASSERT_EQ(S_OK, error);
    // Numbers are written lowest byte first, so 0xCAFEF00D becomes 0d f0 fe ca. The last eight
    // bytes of the class id keep their reading order. The whole message has 40 bytes.
    const Bytes expected = HexBytes("00"                                              // message flag byte
                                    "01"                                              // present
                                    "3d 2c 1b 0a 01 00 00 40 80 00 00 00 00 00 e0 01" // class id
                                    "88 77 66 55 44 33 22 11"                         // first id
                                    "08 07 06 05 04 03 02 01"                         // second id
                                    "00 00"                                           // stage, failed
                                    "0d f0 fe ca");                                   // the handler's own field
    EXPECT_BYTES_EQ(expected, written);

    auto* received = new EntityRequestMessage();
    ASSERT_EQ(S_OK, ReadWaitMessage(*received, written));
    ASSERT_NE(nullptr, received->GetHandler());
    // The original handler was made with new, so this single creation is the one caused by
    // reading.
    EXPECT_EQ(1, g_created);
    // The cast holds because the class id in the bytes is kTestHandlerClass, for which the factory
    // makes a TestHandler.
    auto* copy = static_cast<TestHandler*>(static_cast<EntityWaitHandler*>(received->GetHandler()));
    EXPECT_EQ(0x1122334455667788ull, copy->GetFirstId());
    EXPECT_EQ(0x0102030405060708ull, copy->GetSecondId());
    EXPECT_EQ(0xCAFEF00Du, copy->payload);

    received->Release();
    message->Release();
    dispatcher->ReleaseSent();
    handler->Release();
}

TEST_F(EntityWait, registersTheRequestTypeWithTheMessageFactory)
{
    // Starts from an empty factory, so that type 28 can be found only through the registration on
    // the next line.
    MessageFactory::Instance().ResetForTesting();
    RegisterEntityWaitMessages();
    NetMessage* message = nullptr;
    ASSERT_EQ(MessageFactory::kCreated, MessageFactory::Instance().Lookup(28, &message));
    auto* request = static_cast<EntityRequestMessage*>(message);
    EXPECT_EQ(nullptr, request->GetHandler());
    EXPECT_EQ(0, request->GetResult());
    // The result is 0, which is no failure, yet Execute fails because a new message has no handler
    // to tell.
    EXPECT_EQ(E_FAIL, request->Execute(nullptr));
    message->Release();
    MessageFactory::Instance().ResetForTesting();
}

TEST_F(EntityWait, writesOnlyPresentZeroWithoutAHandlerAndFailsForOneItCannotWrite)
{
    auto* empty = new EntityRequestMessage();
    HRESULT error = S_OK;
    // The two bytes are the message flag byte and a present byte of zero; nothing follows when
    // there is no handler.
    EXPECT_BYTES_EQ(HexBytes("00 00"), WriteWaitMessage(*empty, &error));
    EXPECT_EQ(S_OK, error);
    empty->Release();

    auto* bare = new BareHandler();
    auto* message = new EntityRequestMessage(bare);
    // The bytes are ignored here. A handler that cannot be written must set an error and not pass
    // as "not present".
    WriteWaitMessage(*message, &error);
    EXPECT_EQ(E_FAIL, error);
    message->Release();
    bare->Release();
}

// The message is empty, so the refusal comes from the archive flag alone. It has a code of its
// own, different from the E_FAIL of a handler that cannot be written.
TEST_F(EntityWait, refusesACompactArchive)
{
    auto* message = new EntityRequestMessage();
    HRESULT error = S_OK;
    WriteWaitMessage(*message, &error, Archive::kFlagCompact);
    EXPECT_EQ(MakeHResult(0x81960005u), error);
    message->Release();
}

// Received bytes that must leave the message without a handler.
TEST_F(EntityWait, forMalformedOrForbiddenInputHoldsNoHandler)
{
    // Each byte takes three characters, which gives the cuts below. substr(6) skips the flag and
    // present bytes, and substr(54) skips 18 bytes, up to the first id. The first 30 characters
    // end after 8 of the 16 class id bytes, and dropping the last 6 leaves two of the four payload
    // bytes.
    const std::string base = "00 01 3d 2c 1b 0a 01 00 00 40 80 00 00 00 00 00 e0 01 "
                             "88 77 66 55 44 33 22 11 08 07 06 05 04 03 02 01 00 00 0d f0 fe ca";
    struct Case {
        const char* what;
        std::string hex;
        HRESULT error;
        // How many handlers the factory may make. Only the input with cut-short handler data gets
        // to 1, because the handler has to exist before its own data can be read.
        int created;
    };
    const Case cases[] = {
        {"not present", "00 00", S_OK, 0},
        {"all-zero class id", "00 01 00000000 0000 0000 0000000000000000", S_OK, 0},
        {"class not allowed", "00 01 3d 2c 1b 0a 02 00 00 40 80 00 00 00 00 00 e0 02 " + base.substr(54), E_FAIL, 0},
        {"unregistered class", "00 01 ff ff ff ff 01 00 00 40 80 00 00 00 00 00 e0 01", E_FAIL, 0},
        {"present byte not a bool", "00 02 " + base.substr(6), E_FAIL, 0},
        {"class id cut short", base.substr(0, 30), E_FAIL, 0},
        {"handler data cut short", base.substr(0, base.size() - 6), E_FAIL, 1},
        {"nothing at all", "", E_FAIL, 0},
    };
    // Allows the class of the "unregistered class" case, which has no factory. Its failure
    // therefore comes from creation and not from the allow-list.
    EntityWaitHandlerClasses::Register(MakeGuid(0xFFFFFFFF, 0x0001, 0x4000, 0x8000, 0x00000000E001ull));
    for (const Case& c : cases) {
        g_created = 0;
        // The message starts with a handler, so the null check below proves that reading drops the
        // old one, even when there are no bytes at all.
        auto* message = new EntityRequestMessage(new BareHandler());
        message->GetHandler()->Release(); // the message keeps the only reference
        EXPECT_EQ(c.error, ReadWaitMessage(*message, HexBytes(c.hex))) << c.what;
        EXPECT_EQ(nullptr, message->GetHandler()) << c.what;
        EXPECT_EQ(c.created, g_created) << c.what;
        // Holds for the inputs that read without error too: with no handler left, Execute has
        // nothing to run.
        EXPECT_EQ(E_FAIL, message->Execute(nullptr)) << c.what;
        message->Release();
    }
}
