/*
 * Finds a chat message's row by its id, and from that row creates messages, pairs requests with
 * responses and fills the message factory.
 */
#include "game/client/chat/ChatMessages.h"

const ChatMessageRow* FindChatMessageRow(std::uint32_t typeId)
{
    // Checked before the subtraction, so the index stays within 0 (0x15C) to 57 (0x195).
    if (typeId < kFirstChatMessageId || typeId > kLastChatMessageId) return nullptr;
    // The table holds every id of the range in order.
    const ChatMessageRow& row = kChatMessageRows[typeId - kFirstChatMessageId];
    return row.id == typeId ? &row : nullptr;
}

NetMessage* CreateChatMessage(std::uint32_t typeId)
{
    const ChatMessageRow* row = FindChatMessageRow(typeId);
    return row != nullptr ? row->factory(MessageFactory::Instance()) : nullptr;
}

ChatResponse* ChatRequest::CreateResponse(HRESULT result) const
{
    NetMessage* message = CreateChatMessage(GetResponseTypeId());
    if (message == nullptr) return nullptr;
    auto* response = static_cast<ChatResponse*>(message);
    response->SetContextId(GetContextId());
    response->SetResult(result);
    // The outcome of a send reports what was sent, where to.
    if (GetTypeId() == ChatMessage_015C::kTypeId) {
        // Both casts rest on the generated table: 0x15C must stay a ChatMessage_015C and its
        // paired response a ChatMessage_0194, or the payload fields would be misread.
        const auto& send = static_cast<const ChatMessage_015C&>(*this);
        auto& outcome = static_cast<ChatMessage_0194&>(*response);
        outcome.payload.first = send.sender;
        outcome.payload.second = send.payload.target;
        outcome.payload.value = send.payload.value;
    }
    return response;
}

void RegisterChatMessages(MessageFactory& factory)
{
    for (const ChatMessageRow& row : kChatMessageRows)
        factory.Register(row.id, row.factory);
}
