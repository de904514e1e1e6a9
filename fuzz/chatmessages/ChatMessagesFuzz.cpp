// Every chat service message the client reads, through the message factory. The input's
// first byte picks the message (its offset from the first chat id, modulo the count); the
// rest is the body the factory decodes. A body that reads must write bytes that read again
// and write the same bytes once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/ChatMessages.h"

extern "C" int QORIN_FUZZ_ENTRY(chatmessages)(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterChatMessages(MessageFactory::Instance());
        return true;
    }();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t typeId = kFirstChatMessageId + input.Byte() % kChatMessageCount;
    const auto body = input.Rest();
    NetMessage* message = fuzzsupport::DecodeMessage(typeId, body.data(), body.size());
    if (message == nullptr) return 0;
    bool failed = false;
    const std::vector<std::uint8_t> packed = fuzzsupport::PackMessage(*message, &failed);
    if (failed) std::abort();
    NetMessage* again = fuzzsupport::DecodeMessage(typeId, packed.data(), packed.size());
    if (again == nullptr || fuzzsupport::PackMessage(*again) != packed) std::abort();
    again->Release();
    message->Release();
    return 0;
}
