#include "engine/shared/interp/ResumeMessage.h"

#include "core/serialize/Archive.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

std::uint64_t g_localResumeAddress = kInvalidMessageAddress;
InterpMessageTarget* g_messageTarget = nullptr;
MessageDispatcher* g_targetDispatcher = nullptr; // where g_messageTarget is registered

NetMessage* CreateResumeMessage(MessageFactory&)
{
    return new ResumeMessage();
}

} // namespace

HRESULT ResumeMessage::Execute(MessageTarget*)
{
    ResumeCall(callId);
    return S_OK;
}

void ResumeMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    std::uint8_t* bytes = archive.GetBytes(static_cast<std::uint32_t>(callId.bytes.size()));
    if (bytes == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsWriting()) {
        std::copy(callId.bytes.begin(), callId.bytes.end(), bytes);
    } else {
        std::copy(bytes, bytes + callId.bytes.size(), callId.bytes.begin());
    }
}

void RegisterInterpMessages()
{
    MessageFactory::Instance().Register(ResumeMessage::kTypeId, &CreateResumeMessage);
}

void InterpSetLocalResumeAddress(std::uint64_t address)
{
    g_localResumeAddress = address;
}

void InterpSendResumeMessage(const InterpCallId& callId, std::uint64_t destination)
{
    auto* message = new ResumeMessage();
    message->callId = callId;
    MessageSendOptions options;
    options.destination = MessageAddress::Single(destination != 0 ? destination : g_localResumeAddress);
    // SendNetMessage takes over this reference (the dispatcher holds its own).
    SendNetMessage(message, options);
}

bool InterpRegisterMessageTarget()
{
    InterpUnregisterMessageTarget();
    MessageDispatcher* dispatcher = GetMessageSink();
    if (dispatcher == nullptr || g_localResumeAddress == kInvalidMessageAddress) {
        return false;
    }
    auto* target = new InterpMessageTarget(g_localResumeAddress);
    if (dispatcher->RegisterTarget(target) != S_OK) {
        // Another target has the address (the dispatcher's own local target, for one): its
        // deliveries still run the resume messages, so nothing is lost.
        target->Release();
        return false;
    }
    g_messageTarget = target;
    g_targetDispatcher = dispatcher;
    return true;
}

void InterpUnregisterMessageTarget()
{
    if (g_messageTarget == nullptr) {
        return;
    }
    // The dispatcher may have been replaced since; only the one it was registered with knows it.
    if (GetMessageSink() == g_targetDispatcher) {
        g_targetDispatcher->UnregisterTarget(g_messageTarget);
    }
    g_messageTarget->Release();
    g_messageTarget = nullptr;
    g_targetDispatcher = nullptr;
}

MessageTarget* InterpGetMessageTarget()
{
    return g_messageTarget;
}
