// The 58 chat service messages (0x15C to 0x195), one class each (ChatMessage_XXXX, generated
// from ChatMessages.tsv over the templates of ChatMessageShapes.h), their rows and their
// registration with the message factory.
#pragma once

#include <cstdint>

#include "game/client/chat/ChatMessageShapes.h"
#include "game/client/chat/ids/ChatMessageTypes.h"

// The endpoint ids of the chat family.
constexpr std::uint64_t kChatServiceEndpointId = 0x0600000000000417ull;
constexpr std::uint64_t kChatUserEndpointId = 0x0600000000000418ull;
constexpr std::uint64_t kChatRelayEndpointId = 0x0600000000000419ull;
constexpr std::uint64_t kChatFamilyEndpointId = 0x0600000000020000ull;

constexpr std::uint32_t kFirstChatMessageId = 0x15C;
constexpr std::uint32_t kLastChatMessageId = 0x195;
// The content types of a send's bytes.
constexpr std::uint32_t kChatContentUtf8Text = 0x8040000;
constexpr std::uint32_t kChatContentUtf16Text = 0x8020000;

// The row of a chat message id, or null.
const ChatMessageRow* FindChatMessageRow(std::uint32_t typeId);
// Registers every chat message's factory (the first registration of an id wins).
void RegisterChatMessages(MessageFactory& factory);
