// The six world property messages read from the network: the first byte picks the message
// type, bit 0 of the second asks for a compact archive, and the rest is the message's stored
// form. A message that reads cleanly is written back and delivered to a world property source.
#include <cstddef>
#include <cstdint>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr std::uint32_t kWorldMessageIds[] = {254, 176, 118, 326, 327, 328};

CWorldPropertySource* SetUpWorldMessages()
{
    new proptest::PropertyTestWorld(); // values bind through its master table for the whole run
    RegisterWorldPropertyMessages();
    RegisterClientWorldPropertySource();
    return dynamic_cast<CWorldPropertySource*>(GetWorldPropertySource());
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(world_property_messages)(const std::uint8_t* data, std::size_t size)
{
    static CWorldPropertySource* const source = SetUpWorldMessages();
    if (size < 2 || source == nullptr) return 0;
    const std::uint32_t id = kWorldMessageIds[data[0] % (sizeof(kWorldMessageIds) / sizeof(kWorldMessageIds[0]))];
    NetMessage* message = nullptr;
    if (MessageFactory::Instance().Lookup(id, &message) != MessageFactory::kCreated) return 0;
    MemoryArchive archive(BufferSlice(data + 2, static_cast<std::uint32_t>(size - 2)));
    if ((data[1] & 1) != 0) archive.SetFlags(Archive::kFlagCompact);
    message->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        message->Serialize(out);
        auto* record = new DeliveryRecord(message, MessageSendOptions{}, source->GetRecipient(), 1);
        source->GetRecipient()->Receive(*record);
        record->Release();
    }
    message->Release();
    return 0;
}
