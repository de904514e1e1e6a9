// The messages object maintenance reads from the server: the position event, the received
// enter bundle (with its sub-messages) and the alias message. The input's first byte picks
// the type; the rest is the body the factory decodes. A body that reads must write back to
// bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

constexpr std::uint32_t kMaintTypes[] = {kMsgEntityPositionEvent, kMsgNetObjectEnterBundle, kMsgObjectEnterBundle,
                                    kMsgSetAliasID};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(objmaint_messages)(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterObjectMaintMessages();
        return true;
    }();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t typeId = kMaintTypes[input.Byte() % (sizeof kMaintTypes / sizeof kMaintTypes[0])];
    const auto body = input.Rest();
    NetMessage* message = fuzzsupport::DecodeMessage(typeId, body.data(), body.size());
    if (message == nullptr) return 0;
    const std::vector<std::uint8_t> packed = fuzzsupport::PackMessage(*message);
    NetMessage* again = fuzzsupport::DecodeMessage(typeId, packed.data(), packed.size());
    if (again == nullptr || fuzzsupport::PackMessage(*again) != packed) std::abort();
    again->Release();
    message->Release();
    return 0;
}
