// Every chat service message the client reads, through the message factory. The input's
// first byte picks the message (its offset from the first chat id, modulo the count); the
// rest is the body the factory decodes. A body that reads must write bytes that read again
// and write the same bytes once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzInput.h"
#include "game/client/chat/ChatMessages.h"
#include "net/message/MessageFactory.h"

namespace {

std::vector<std::uint8_t> Pack(NetMessage& message)
{
    MemoryArchive writer;
    writer.InitForWrite();
    message.Serialize(writer);
    if (writer.IsInError()) std::abort();
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

NetMessage* Read(std::uint32_t typeId, const std::uint8_t* bytes, std::size_t size)
{
    NetMessage* message = nullptr;
    MessageFactory::Instance().Create(typeId, BufferSlice(bytes, static_cast<std::uint32_t>(size)),
                                      MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &message);
    return message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterChatMessages(MessageFactory::Instance());
        return true;
    }();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t typeId = kFirstChatMessageId + input.Byte() % kChatMessageCount;
    const auto body = input.Rest();
    NetMessage* message = Read(typeId, body.data(), body.size());
    if (message == nullptr) return 0;
    const std::vector<std::uint8_t> packed = Pack(*message);
    NetMessage* again = Read(typeId, packed.data(), packed.size());
    if (again == nullptr || Pack(*again) != packed) std::abort();
    again->Release();
    message->Release();
    return 0;
}
