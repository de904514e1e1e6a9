// The messages object maintenance reads from the server: the position event, the received
// enter bundle (with its sub-messages) and the alias message. The input's first byte picks
// the type; the rest is the body the factory decodes. A body that reads must write back to
// bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "fuzz/support/FuzzInput.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr std::uint32_t kTypes[] = {kMsgEntityPositionEvent, kMsgNetObjectEnterBundle, kMsgObjectEnterBundle,
                                    kMsgSetAliasID};

std::vector<std::uint8_t> PackObjectMessage(NetMessage& message)
{
    MemoryArchive writer;
    writer.InitForWrite();
    message.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

NetMessage* CreateObjectMessage(std::uint32_t typeId, const std::uint8_t* bytes, std::size_t size)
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
        RegisterObjectMaintMessages();
        return true;
    }();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t typeId = kTypes[input.Byte() % (sizeof kTypes / sizeof kTypes[0])];
    const auto body = input.Rest();
    NetMessage* message = CreateObjectMessage(typeId, body.data(), body.size());
    if (message == nullptr) return 0;
    const std::vector<std::uint8_t> packed = PackObjectMessage(*message);
    NetMessage* again = CreateObjectMessage(typeId, packed.data(), packed.size());
    if (again == nullptr || PackObjectMessage(*again) != packed) std::abort();
    again->Release();
    message->Release();
    return 0;
}
