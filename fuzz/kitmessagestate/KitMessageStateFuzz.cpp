// The server's physics-kit message state (0x197): the packed bytes are decoded and, when they
// decode, applied to a kit handler whose fatal stop only records.
#include <cstddef>
#include <cstdint>

#include "engine/shared/physics/kit/KitErrorHandler.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/physkit/PhysKit.h"

namespace {
void IgnoreFatal(std::int32_t, const char*) {}
} // namespace

extern "C" int QORIN_FUZZ_ENTRY(kitmessagestate)(const std::uint8_t* data, std::size_t size)
{
    SetKitFatalHook(&IgnoreFatal);
    auto* handler = new KitErrorHandler();
    platform::physkit::SetErrorHandler(handler);
    auto* message = new KitMessageStateMessage();
    HRESULT status = S_OK;
    message->SetPackedData(&status, BufferSlice(data, static_cast<std::uint32_t>(size)).Clone(), false, true);
    if (status == S_OK) {
        message->Execute(nullptr);
        handler->Message(platform::physkit::KitMessageClass::Error, static_cast<std::int32_t>(message->messageId),
                         "fuzz", "fuzz", 1);
    }
    message->Release();
    platform::physkit::SetErrorHandler(nullptr);
    handler->RemoveReference();
    return 0;
}
