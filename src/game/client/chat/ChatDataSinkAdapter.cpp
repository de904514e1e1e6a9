/*
 * Turns one Deliver call into one of three calls on a receiver, chosen by the kind of the second
 * address. The adapter has its own reference count and holds the receiver until that count reaches
 * zero.
 */
#include "game/client/chat/ChatDataSinkAdapter.h"

#include "game/client/chat/ChatComponents.h"

ChatDataSinkAdapter::ChatDataSinkAdapter(ChatDataReceiver* receiver) : m_receiver(receiver)
{
    if (m_receiver != nullptr) m_receiver->AddRef();
}

ChatDataSinkAdapter::~ChatDataSinkAdapter()
{
    if (m_receiver != nullptr) m_receiver->Release();
}

HRESULT ChatDataSinkAdapter::QueryInterface(REFIID iid, void** out)
{
    const InterfaceMapEntry map[] = {
        {&IID_ChatDataSink, this}, {&IID_ChatDataSinkAlias, this}, {&IID_StandardUnknown, this}};
    return QueryInterfaceMap(map, 3, iid, out);
}

std::uint32_t ChatDataSinkAdapter::Release()
{
    // fetch_sub returns the count before the decrement, hence the minus 1. A new adapter starts at
    // 1, so its creator's Release deletes it unless someone else holds a reference.
    const std::uint32_t count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

std::int32_t ChatDataSinkAdapter::Deliver(const ChatAddress& first, const ChatAddress& second, std::uint32_t flags,
                                          std::uint32_t size, const std::uint8_t* data)
{
    const char16_t* name = first.text.CStr();
    // The receiver is tested inside the cases, so an unknown kind such as 3 returns 3 with or
    // without one.
    switch (second.kind) {
    case ChatAddress::kNumeric:
        if (m_receiver == nullptr) return E_POINTER;
        return m_receiver->ReceiveFromParticipant(static_cast<std::uint32_t>(second.id), name, flags, size, data);
    case ChatAddress::kName:
        if (m_receiver == nullptr) return E_POINTER;
        return m_receiver->ReceiveFromGroup(name, flags, size, data);
    case ChatAddress::kNone:
        if (m_receiver == nullptr) return E_POINTER;
        return m_receiver->ReceiveUnaddressed(name, flags, size, data);
    default: return static_cast<std::int32_t>(second.kind);
    }
}
