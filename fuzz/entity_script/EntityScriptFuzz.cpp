// The entity scripting readers of outside data: the entity script messages, the stop-script
// message, the entity action messages, and the damage reports, entries and events stored in
// property values and interpreter images. The first byte picks the reader, bit 0 of the
// second asks for a compact archive, and the rest is the stored form. What reads cleanly is
// written back.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/action/EntityActionMessages.h"
#include "engine/shared/entity/component/damage/DamageEvent.h"
#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr std::uint32_t kMessageIds[] = {0x28, 0x30, 0x50, 0x51, 0x5F, 0x64, 0x81, 0x8C, 0xA0,
                                         0xC0, 0xC9, 0xCA, 0x2F, 0x38, 0xE2, 0x7D, 0x47};
constexpr std::size_t kMessageCount = sizeof(kMessageIds) / sizeof(kMessageIds[0]);

bool SetUpEntityScriptReaders()
{
    RegisterEntityScriptMessages();
    RegisterStopEntityScriptMsg();
    RegisterEntityActionMessages();
    return true;
}

template <class Value> void RoundTrip(Archive& archive)
{
    Value value;
    value.Serialize(archive);
    if (archive.IsInError()) return;
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    value.Serialize(out);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(entity_script)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpEntityScriptReaders();
    (void)ready;
    if (size < 2) return 0;
    MemoryArchive archive(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
    if ((data[1] & 1) != 0) archive.SetFlags(Archive::kFlagCompact);
    const std::size_t pick = data[0] % (kMessageCount + 3);
    if (pick == kMessageCount) {
        RoundTrip<DamageReport>(archive);
        return 0;
    }
    if (pick == kMessageCount + 1) {
        RoundTrip<DamageEntry>(archive);
        return 0;
    }
    if (pick == kMessageCount + 2) {
        RoundTrip<DamageEvent>(archive);
        return 0;
    }
    NetMessage* message = nullptr;
    if (MessageFactory::Instance().Lookup(kMessageIds[pick], &message) != MessageFactory::kCreated) return 0;
    message->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
    }
    message->Release();
    return 0;
}
