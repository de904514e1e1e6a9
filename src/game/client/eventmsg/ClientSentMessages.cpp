#include "game/client/eventmsg/ClientSentMessages.h"

#include "core/serialize/Archive.h"

namespace client_sent_detail {

InstanceID Join(std::uint32_t low, std::uint32_t high)
{
    return (InstanceID{high} << 32) | low;
}

template <class Message>
HRESULT SendId(std::uint8_t kind, InstanceID destination, std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendClientEventMessage(kind, destination, [&] { return new (std::nothrow) Message(Join(idLow, idHigh)); });
}

} // namespace client_sent_detail

using namespace client_sent_detail;

void Msg_0095::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
}

void Msg_0155::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeBool(enabled);
}

void Msg_0154::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeWString(text);
}

HRESULT SendMsg_00F4()
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [] { return new (std::nothrow) Msg_00F4(); });
}

HRESULT SendMsg_006F(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_006F>(kDeliveryPattern, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_00D1(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_00D1>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_007A(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_007A>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_019E(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_019E>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_00D0(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_00D0>(kDeliverySingle, kServerRecipient400, idLow, idHigh);
}

HRESULT SendMsg_0095(std::uint32_t first, std::uint32_t second)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [&]() -> NetMessage* {
        auto* message = new (std::nothrow) Msg_0095();
        if (message != nullptr) {
            message->first = first;
            message->second = second;
        }
        return message;
    });
}

HRESULT SendMsg_0155(bool enabled)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [&]() -> NetMessage* {
        auto* message = new (std::nothrow) Msg_0155();
        if (message != nullptr)
            message->enabled = enabled;
        return message;
    });
}

HRESULT SendMsg_0154(const char* text)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient401, [&]() -> NetMessage* {
        const RefWString wide = RefWString::FromNarrowCString(text, 0);
        return new (std::nothrow) Msg_0154(wide);
    });
}
