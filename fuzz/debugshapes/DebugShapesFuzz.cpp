// Message 0xA1 read from the network: the input is the message's stored form (flag byte, the
// debug render object by class id, its 16-byte handle). A message that reads cleanly is
// written back, executed, and its object is drawn once through the client queue. The same bytes are
// also read as a remove message 0x59 (flag byte, 16-byte handle), executed when they read.
#include <cstddef>
#include <cstdint>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/debugrender/DebugRenderSubmission.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

bool SetUpDebugShapes()
{
    RegisterDebugRenderObjects({});
    RegisterDebugShapeFactories();
    RegisterDebugRenderObjectMessage();
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(debugshapes)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpDebugShapes();
    (void)ready;
    auto* message = new DebugRenderObjectMessage();
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    message->Serialize(archive);
    if (!archive.IsInError() && message->object) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
        message->Execute(nullptr);
        if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
            queue->AddObject(message->object.Get(), nullptr);
            queue->Update();
            queue->Clear();
            queue->Release();
        }
    }
    message->Release();

    auto* removal = new DebugRenderRemoveMessage();
    MemoryArchive again(BufferSlice(data, static_cast<std::uint32_t>(size)));
    removal->Serialize(again);
    if (!again.IsInError()) removal->Execute(nullptr);
    removal->Release();
    return 0;
}
