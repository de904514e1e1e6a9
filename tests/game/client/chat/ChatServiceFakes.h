// Doubles of the chat service's neighbours: the message sink host (object maintenance), a
// connection that records what is sent, and a companion that lends that connection.
#pragma once

#include <string>
#include <vector>

#include "game/client/chat/ChatService.h"
#include "net/message/MessageDispatcher.h"

namespace chat_test {

// Nothing here touches a network. Calls are recorded, and the public fields let a test choose
// answers and read back what the service did.
class FakeChatConnection final : public ChatConnection {
public:
    // Opening does not make IsOpen true; that waits for SetEstablished. The error is set to none
    // even when openResult is false.
    bool Open(const ServiceConnectionParameters& parameters, ServiceNetErrorId& error) override
    {
        ++opens;
        host = parameters.serverHost.CStr();
        port = parameters.serverPort;
        error = kNetErrorNone;
        return openResult;
    }
    bool IsOpen() const override { return open; }
    void SetEstablished() override { open = true; }
    // Only logs the call. IsOpen stays as it was until Close.
    void Disconnect() override { log += "disconnect "; }
    void Close() override
    {
        open = false;
        log += "close ";
    }
    HRESULT Send(NetMessage* message, const MessageSendOptions&) override
    {
        // Keeps the message alive after the caller drops its own reference, so a test can still
        // read its payload. Clear gives the reference back.
        message->AddRef();
        sent.push_back(message);
        return S_OK;
    }
    bool Pump(std::uint32_t budget) override
    {
        pumps.push_back(budget);
        return true;
    }
    void AttachSink(MessageDispatcher* dispatcher) override { sink = dispatcher; }
    void DetachSink() override { sink = nullptr; }
    ~FakeChatConnection() override { Clear(); }
    // Forgets what was sent, dropping the reference Send took on each message.
    void Clear()
    {
        for (NetMessage* m : sent)
            m->Release();
        sent.clear();
    }
    std::vector<std::uint32_t> Types() const
    {
        std::vector<std::uint32_t> types;
        for (NetMessage* m : sent)
            types.push_back(m->GetTypeId());
        return types;
    }
    // Gives null both when nothing was sent and when the newest message is of another type. The
    // pointer is borrowed and ends with Clear.
    template <class T> T* Last() const { return sent.empty() ? nullptr : dynamic_cast<T*>(sent.back()); }

    int opens = 0;
    bool openResult = true;
    bool open = false;
    std::string host;
    std::uint32_t port = 0;
    std::string log;
    std::vector<NetMessage*> sent;
    std::vector<std::uint32_t> pumps;
    MessageDispatcher* sink = nullptr;
};

class FakeSinkHost final : public ChatSinkHost {
public:
    // The host holds the dispatcher's first reference until its destructor.
    FakeSinkHost() : dispatcher(new MessageDispatcher()) {}
    ~FakeSinkHost() override { dispatcher->Release(); }
    // Each caller gets a reference of its own to release. Setting present to false plays a host
    // without a sink.
    MessageDispatcher* AcquireSink() override
    {
        if (!present) return nullptr;
        dispatcher->AddRef();
        return dispatcher;
    }
    void SetRoute(ChatConnection* connection, std::uint64_t route) override
    {
        routed = connection;
        lastRoute = route;
    }
    MessageDispatcher* dispatcher;
    bool present = true;
    ChatConnection* routed = nullptr;
    std::uint64_t lastRoute = 0;
};

class FakeCompanion final : public ChatCompanion {
public:
    ChatConnection* GetConnection() override { return &connection; }
    HRESULT SendData(const ChatAddress& address, std::uint32_t dataType, const std::uint8_t*,
                     std::uint32_t length) override
    {
        // The id is cut to 32 bits and the data bytes are not kept, only their length.
        sends.push_back({address.kind, static_cast<std::uint32_t>(address.id), dataType, length});
        return S_OK;
    }
    struct Sent {
        std::uint32_t kind, number, dataType, length;
    };
    FakeChatConnection connection;
    std::vector<Sent> sends;
};

// Both sink roles write to one log, so their order shows. Each entry ends in a space: a successful
// attempt reads "attempt 0 ".
class ServiceSinks final : public ChatLogonSink, public ChatLossSink {
public:
    void OnAttemptDone(HRESULT result) override { log += "attempt " + std::to_string(result) + " "; }
    void OnDisconnected() override { log += "disconnected "; }
    void ConnectionLost() override { log += "lost "; }
    std::string log;
};

// Hands the service its logon result as the chat server would.
inline void DeliverLogonResult(ChatService& service, HRESULT result)
{
    // The new message starts with one reference, which is dropped once the service has handled it.
    // The call bypasses the dispatcher and the connection.
    auto* message = new ChatConnectResult();
    message->result = result;
    service.HandleMessage(message);
    message->Release();
}

} // namespace chat_test
