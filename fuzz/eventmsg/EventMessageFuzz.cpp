// Event message bodies as the network layer hands them over: the input picks a received type
// (two bytes) and the rest is its body. The factory decodes it at creation; a body that
// reads must write back to bytes that read again to the same bytes, and executing it on the
// global event handler and on an entity's component (no entity operations installed) ends
// with success, E_UNEXPECTED for the settlement that finds no property source, or
// E_NOINTERFACE for the types whose handler the recipient does not offer (the object
// maintenance, the game event sink). Owner-formed records read as one 32-bit word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/eventmsg/EntityComponentTarget.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/MessageRecords.h"
#include "game/client/notice/GameServerEventRegistration.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/targeting/ReachQueryCallback.h"

namespace {

// Stable order: the seeds name types by their index here.
constexpr std::uint32_t kTypes[] = {0xAA, 0xFA, 0x43, 0x15, 0xCF, 0xB3, 0x6D, 0x79,  0x93, 0x90, 0x14A,
                                    0x149, 0x6C, 0x8E, 0x15B, 0xC7, 0x153, 0x40, 0x1B, 0xE7, 0x0E, 0x88,
                                    0x92, 0x52, 0x9F, 0x74, 0x73, 0x152, 0x17, 0x1D, 0x98,
                                    // Scripts, movement, map parts, object maintenance, keyed properties.
                                    0x39, 0x60, 0x72, 0x5A, 0xED, 0xA7, 0x86, 0x89, 0xBD, 0xCC, 0xA8, 0x158,
                                    0x18, 0x63, 0x6B, 0xFC, 0xFB, 0x54,
                                    // Game level.
                                    0x30000033, 0x30000034, 0x30000025, 0x30000024, 0x30000026, 0x30000044,
                                    0x30000040, 0x3000003D,
                                    // Reachability answers.
                                    0x3000002A};

class FuzzWordRecord final : public EmbeddedRecord {
public:
    std::unique_ptr<EmbeddedRecord> Clone() const override { return std::make_unique<FuzzWordRecord>(*this); }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(word); }
    std::uint32_t word = 0;
};

class FuzzRecordProvider final : public EmbeddedRecordProvider {
public:
    std::unique_ptr<EmbeddedRecord> Create(EmbeddedRecordKind) override { return std::make_unique<FuzzWordRecord>(); }
};

using fuzzsupport::Check;

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(eventmsg)(const std::uint8_t* data, std::size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        MasterProperty::Get();
        RegisterStaticEventMessages();
        RegisterGameServerEventHandlers();
        RegisterReachQueryCallbackFactory();
        static FuzzRecordProvider provider;
        SetEmbeddedRecordProvider(&provider);
        RegisterEntityCreationInfoClass();
        return w;
    }();
    (void)world;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint32_t typeId = kTypes[input.U16() % (sizeof kTypes / sizeof kTypes[0])];
    const auto body = input.Rest();

    NetMessage* message = fuzzsupport::DecodeMessage(typeId, body.data(), body.size());
    if (message == nullptr)
        return 0;
    const std::vector<std::uint8_t> packed = fuzzsupport::PackMessage(*message);
    NetMessage* again = fuzzsupport::DecodeMessage(typeId, packed.data(), packed.size());
    Check(again != nullptr);
    Check(fuzzsupport::PackMessage(*again) == packed);
    again->Release();

    auto* handler = new GlobalEventHandler();
    WorldEntity entity;
    entity.instanceID = 0x0100000000000001ull;
    auto* recipient = new eventmsgtest::EntityComponentTarget(&entity, handler);
    const HRESULT result = message->Execute(recipient);
    Check(result == S_OK || result == S_FALSE || result == E_UNEXPECTED || result == E_NOINTERFACE);
    recipient->Release();
    handler->Release();
    message->Release();
    return 0;
}
