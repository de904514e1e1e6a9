// The script chat operations: the back ends the chat natives call (through the published
// client's ChatClientPort) and that the game's chat client calls itself. Each works on the
// published chat client and its ChatService; without either it sends nothing and answers 3.
// Results are script statuses (ChatResultToStatus of the service's result). Main thread
// only, inside a script call.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class ChatClient;
class PropertyValue;

namespace chat {

// The published chat client when it is the game's ChatClient, else null.
ChatClient* PublishedChatClient();

std::int32_t ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text);
std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text);
std::int32_t ChatRequest0177ByName3(const RefWString& name);
std::int32_t ChatRequest016FByName3(const RefWString& name);
std::int32_t ChatRequest016EByNames(const RefWString& name, const RefWString& second);
std::int32_t ChatRequest018AById(const RefWString& name, std::uint64_t id);
std::int32_t ChatRequest018AByNames(const RefWString& name, const RefWString& second);
std::int32_t ChatRequest016AByName3(const RefWString& name);
std::int32_t ChatRequest016AByNumber(std::uint32_t number);
std::int32_t ChatRequest016DByName(const RefWString& name);
std::int32_t ChatRequest018EByName(const RefWString& name);
std::int32_t ChatRequest0188ByNameA(const RefWString& name);
std::int32_t ChatRequest0188ByNameB(const RefWString& name);
std::int32_t ChatRequest0189ByAnyName();
std::int32_t ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context);
std::int32_t ChatRequest0188ByNumberB(std::uint32_t number);
// Bit 2 (value 4) of the flags widens the third word to 0xFFFFFFFF (else 0x08FFFFFF).
std::int32_t ChatRequest017FByFlags(std::uint32_t flags);
std::int32_t ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value);
// The value travels serialised; a value that cannot be written sends nothing (15).
std::int32_t ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value);
std::int32_t ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value);
// Needs only the chat client: out 1 when it has a voice object; always answers 0.
std::int32_t ChatHasVoice(std::int32_t& out);
// Out 0 and 3 without client or service.
std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out);
std::int32_t ChatAddVoiceChannel(std::uint32_t number);
std::int32_t ChatRemoveVoiceChannel(std::uint32_t number);
std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t number);
// Needs nothing.
void ChatStaticName(RefWString& out);

} // namespace chat
