// Helpers of the report tests: a dispatcher that keeps what it is sent, and packing.
#pragma once

#include <vector>

#include "core/serialize/Archive.h"
#include "net/message/MessageDispatcher.h"
#include "support/Bytes.h"

namespace reporttest {

class CapturingDispatcher : public MessageDispatcher {
public:
    struct Sent {
        NetMessage* message;
        MessageSendOptions options;
    };
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        // The reference taken here keeps the message alive after the sender lets go of its own;
        // Clear gives it back.
        message->AddRef();
        sent.push_back({message, options});
        return S_OK;
    }
    void Clear()
    {
        for (Sent& s : sent)
            s.message->Release();
        sent.clear();
    }
    // Holds one reference per entry, so empty it through Clear and not with a bare sent.clear().
    std::vector<Sent> sent;

protected:
    // Being protected, it rules out a dispatcher on the stack; the object goes through Release.
    ~CapturingDispatcher() override { Clear(); }
};

// Installs a capturing dispatcher for the scope.
class DispatcherScope {
public:
    DispatcherScope() : dispatcher(new CapturingDispatcher())
    {
        SetMessageSink(dispatcher);
    }
    ~DispatcherScope()
    {
        // The sink is taken away first, so that no message can reach a dispatcher whose last
        // reference may be gone.
        SetMessageSink(nullptr);
        dispatcher->Release();
    }
    CapturingDispatcher* operator->() const { return dispatcher; }
    CapturingDispatcher* dispatcher;
};

inline testsupport::Bytes Pack(NetMessage& message)
{
    BufferSlice slice;
    // A failed pack gives an empty vector, so a test should check for that before it compares
    // bytes.
    if (!message.GetPackedData(slice, false)) return {};
    return testsupport::Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

template <class M> HRESULT Unpack(const testsupport::Bytes& bytes, M& message)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    message.Serialize(archive);
    // The outcome comes from the archive, so on a failure the message may be partly filled.
    return archive.GetError();
}

} // namespace reporttest
