// Shared pieces of the event message tests: packing a message into its body, reading a body
// back through the message factory, a message sink that records what is sent, a recipient
// that answers one interface, and a property table with the ids the tests use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/Interface.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "support/Bytes.h"

namespace eventmsgtest {

using testsupport::Bytes;
using testsupport::HexBytes;

// The body Serialize writes.
inline Bytes Pack(NetMessage& message)
{
    MemoryArchive writer;
    writer.InitForWrite();
    message.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Creates the type from `body` through the factory with immediate decoding, as the network
// layer does: the new message, or null (with the creation result in *result).
inline NetMessage* Receive(std::uint32_t typeId, const Bytes& body, int* result = nullptr)
{
    BufferSlice slice(body.data(), static_cast<std::uint32_t>(body.size()));
    NetMessage* message = nullptr;
    const int created = MessageFactory::Instance().Create(typeId, slice, MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &message);
    if (result != nullptr)
        *result = created;
    return message;
}

template <class Message> Message* ReceiveAs(const Bytes& body, int* result = nullptr)
{
    return static_cast<Message*>(Receive(Message::kTypeId, body, result));
}

// Releases a message when the test ends.
class MessageRef {
public:
    explicit MessageRef(NetMessage* message = nullptr) : m_message(message) {}
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;
    ~MessageRef()
    {
        if (m_message != nullptr)
            m_message->Release();
    }
    NetMessage* get() const { return m_message; }

private:
    NetMessage* m_message;
};

// Records what is sent instead of routing it.
class CapturingDispatcher final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        Sent entry;
        entry.typeId = message->GetTypeId();
        entry.body = Pack(*message);
        entry.flags = options.flags;
        entry.dueTime = options.dueTime;
        entry.source = options.source;
        entry.kind = options.destination.kind;
        entry.destination = options.destination.address;
        entry.messageFlags = message->GetFlags();
        sent.push_back(entry);
        return result;
    }

    struct Sent {
        std::uint32_t typeId = 0;
        Bytes body;
        std::uint32_t flags = 0;
        double dueTime = 0.0;
        MessageAddressValue source = 0;
        std::uint8_t kind = 0;
        MessageAddressValue destination = 0;
        std::uint32_t messageFlags = 0;
    };
    std::vector<Sent> sent;
    HRESULT result = S_OK;

private:
    ~CapturingDispatcher() override = default;
};

// Installs a capturing sink for the life of the scope.
class SinkScope {
public:
    SinkScope() : sink(new CapturingDispatcher())
    {
        SetMessageSink(sink);
    }
    ~SinkScope()
    {
        SetMessageSink(nullptr);
        sink->Release();
    }
    CapturingDispatcher* sink;
};

// A message target that answers one interface with a given object.
template <class I> class AnsweringTarget final : public MessageTarget, public IUnknown {
public:
    explicit AnsweringTarget(I* answer) : MessageTarget(0x42), m_answer(answer) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (m_answer != nullptr && iid == I::InterfaceId)
            return m_answer->QueryInterface(iid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }

private:
    ~AnsweringTarget() override = default;
    I* m_answer;
};

// A target that is no object of ours.
class PlainTarget final : public MessageTarget {
public:
    PlainTarget() : MessageTarget(7) {}

private:
    ~PlainTarget() override = default;
};

// The property world with the account name property added.
class PropertyScope {
public:
    static constexpr PropertyID kAccountName = 0x747;
    PropertyScope()
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kAccountName, PropertyType::StringInfo));
    }
    proptest::PropertyTestWorld world;
};

} // namespace eventmsgtest
