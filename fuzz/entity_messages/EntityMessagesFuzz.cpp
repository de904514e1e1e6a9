// The entity request, property watch and delayed entity messages read from the network: the first byte picks
// the message type, bit 0 of the second asks for a compact archive, and the rest is the
// message's stored form. A message that reads cleanly is written back. A first byte of 0xFF
// instead feeds delivery records (flag word, 16-bit key, 16-bit sequence; 8 bytes each) to the
// client's message sequence tracking, and 0xFE the entity wait's request message (type 28).
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/property/PropertyWatch.h"
#include "engine/shared/entitywait/EntityRequestMessage.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/message/MessageFactory.h"

namespace {

// New types go at the end so the seeds keep their meaning. The last three are the delayed
// entity messages the client posts to itself, which the factory also makes from a type id.
constexpr std::uint32_t kEntityMessageIds[] = {0x16, 0xB7, 0x8B, 0xAD, 0xF1, 0x3D, 0xA2,  0x3E, 0x48,
                                               0xE3, 0x96, 0xD3, 0x3A, 0x58, 0xA4, 0xE4, 0x196};

bool SetUpEntityMessages()
{
    new proptest::PropertyTestWorld(); // values bind through its master table for the whole run
    RegisterEntityRequestMessages();
    RegisterPropertyWatchMessages();
    RegisterDelayedEntityMessages();
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(entity_messages)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpEntityMessages();
    (void)ready;
    if (size < 2) return 0;
    if (data[0] == 0xFF) {
        auto* tracking = new CMessageSequenceComponent();
        for (std::size_t at = 1; at + 8 <= size; at += 8) {
            std::uint32_t flags = 0;
            std::uint16_t key = 0;
            std::uint16_t sequence = 0;
            std::memcpy(&flags, data + at, 4);
            std::memcpy(&key, data + at + 4, 2);
            std::memcpy(&sequence, data + at + 6, 2);
            tracking->TrackRecord(flags, key, sequence);
        }
        tracking->Release();
        return 0;
    }
    NetMessage* message = nullptr;
    if (data[0] == 0xFE) {
        message = new EntityRequestMessage(); // the entity wait's request, with its waiting handler
    } else {
        const std::uint32_t id =
            kEntityMessageIds[data[0] % (sizeof(kEntityMessageIds) / sizeof(kEntityMessageIds[0]))];
        if (MessageFactory::Instance().Lookup(id, &message) != MessageFactory::kCreated) return 0;
    }
    MemoryArchive archive(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
    if ((data[1] & 1) != 0) archive.SetFlags(Archive::kFlagCompact);
    message->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
    }
    message->Release();
    return 0;
}
