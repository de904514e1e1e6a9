/*
 * Gives the game-level messages their wire bodies and sends the client's requests. A received
 * message is filled by Serialize, then Execute hands its fields to the recipient's sink through
 * the class's own Notify. A request goes the other way: a SendMsg routine wraps its arguments in a
 * builder, and SendGameRequest passes that builder on for delivery. The order of calls inside each
 * Serialize is the wire layout, so reordering them changes the protocol.
 */
#include "game/client/eventmsg/GameLevelMessages.h"

#include <new>

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/eventmsg/MessageRecords.h"

namespace game_level_detail {

// Takes a builder instead of a finished message, so allocation is left to the send path. Builders
// may capture the caller's arguments by reference and so must run before this call returns.
template <class Build> HRESULT SendGameRequest(Build build)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient414, build);
}

// WordCount must equal the message's own count, because the copy loop indexes message->words by
// it: 3 goes with Msg_30000036 and 5 with Msg_30000037.
template <std::size_t WordCount, class Message>
HRESULT SendUiReport(const std::uint32_t (&words)[WordCount], const RefWString (&texts)[3],
                     const double (&doubles)[10])
{
    // The return type is spelled out because the body returns both nullptr and a Message pointer,
    // which deduction would reject.
    return SendGameRequest([&]() -> NetMessage* {
        Message* message = new (std::nothrow) Message();
        if (message == nullptr)
            return nullptr;
        for (std::size_t i = 0; i < WordCount; ++i)
            message->words[i] = words[i];
        for (std::size_t i = 0; i < 3; ++i)
            message->texts[i] = texts[i];
        for (std::size_t i = 0; i < 10; ++i)
            message->doubles[i] = doubles[i];
        return message;
    });
}

} // namespace game_level_detail

using namespace game_level_detail;

HRESULT GameEventMessage::Execute(MessageTarget* target)
{
    InterfaceHolder<IGameEventSink> sink;
    // A query that succeeds but leaves the holder empty is refused too, so Notify can take a
    // reference.
    if (FAILED(QueryRecipient(target, sink)) || sink.Get() == nullptr)
        return E_NOINTERFACE;
    Notify(*sink.Get());
    return S_OK;
}

void Msg_30000025::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(value);
}

void Msg_30000024::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The record's own Serialize is entered only if the header left the archive without an error.
    if (!archive.IsInError())
        character.Serialize(archive);
}

void Msg_3000003D::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeString(text);
}

void Msg_30000044::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeBool(flag);
}

template <std::uint32_t TypeId> void PropertyGameRequest<TypeId>::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializePropertyValueField(archive, value);
}

// The template body lives in this source file, so each type id used elsewhere needs its
// instantiation here, or linking fails.
template class PropertyGameRequest<0x3000001B>;
template class PropertyGameRequest<0x30000028>;

void Msg_3000001E::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializePropertyValueField(archive, value);
    archive.SerializeUInt32(word);
}

// The high half is widened to InstanceID before the shift, since shifting a 32-bit value by 32 is
// undefined. For example, idHigh 0x06000000 and idLow 0x414 give 0x0600000000000414.
Msg_3000001F::Msg_3000001F(std::uint32_t idLow, std::uint32_t idHigh, const StringInfo& name, std::uint32_t value)
    : ClientSentEventMessage(kTypeId), text(name), id((InstanceID{idHigh} << 32) | idLow), word(value)
{
}

void Msg_3000001F::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The check covers the text alone; the id and the word are passed to the archive even after an
    // error.
    if (!archive.IsInError())
        text.Serialize(archive);
    SerializeUInt64Field(archive, id);
    archive.SerializeUInt32(word);
}

void Msg_30000035::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // Two flags sit between the word groups on the wire, so this loop and the next cannot be
    // merged.
    for (std::uint32_t* w : {&w1, &w2, &w3, &w4})
        archive.SerializeUInt32(*w);
    archive.SerializeBool(f1);
    archive.SerializeBool(f2);
    for (std::uint32_t* w : {&w5, &w6, &w7})
        archive.SerializeUInt32(*w);
    archive.SerializeBool(f3);
}

// No element counts are written, so the reader must know them from the type id: 3 + 3 + 10 = 16
// values for 0x30000036, and 18 for 0x30000037.
template <std::uint32_t TypeId, std::size_t WordCount>
void UiReportGameRequest<TypeId, WordCount>::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    for (std::uint32_t& word : words)
        archive.SerializeUInt32(word);
    for (RefWString& text : texts)
        archive.SerializeWString(text);
    for (double& value : doubles)
        SerializeDoubleField(archive, value);
}

template class UiReportGameRequest<0x30000036, 3>;
template class UiReportGameRequest<0x30000037, 5>;

void Msg_30000038::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(word);
    archive.SerializeWString(text);
}

void Msg_30000042::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeWString(text);
}

HRESULT SendMsg_3000001C()
{
    return SendGameRequest([] { return new (std::nothrow) Msg_3000001C(); });
}

HRESULT SendMsg_3000001B(const PropertyValue& value)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_3000001B(value); });
}

HRESULT SendMsg_3000001D(std::uint32_t value)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_3000001D(value); });
}

HRESULT SendMsg_3000001E(std::uint32_t word, const PropertyValue& value)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_3000001E(word, value); });
}

HRESULT SendMsg_3000001F(std::uint32_t idLow, std::uint32_t idHigh, const StringInfo& text, std::uint32_t word)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_3000001F(idLow, idHigh, text, word); });
}

HRESULT SendMsg_30000028(const PropertyValue& value)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_30000028(value); });
}

HRESULT SendMsg_30000029(std::uint32_t value)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_30000029(value); });
}

// The parameters follow the wire order. Two swapped words or flags would still compile, so callers
// must keep to the order.
HRESULT SendMsg_30000035(std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4, bool f1, bool f2,
                         std::uint32_t w5, std::uint32_t w6, std::uint32_t w7, bool f3)
{
    return SendGameRequest([&]() -> NetMessage* {
        Msg_30000035* message = new (std::nothrow) Msg_30000035();
        if (message == nullptr)
            return nullptr;
        message->w1 = w1;
        message->w2 = w2;
        message->w3 = w3;
        message->w4 = w4;
        message->f1 = f1;
        message->f2 = f2;
        message->w5 = w5;
        message->w6 = w6;
        message->w7 = w7;
        message->f3 = f3;
        return message;
    });
}

// The array references fix the lengths at compile time; a pointer or an array of another size is
// rejected.
HRESULT SendMsg_30000037(const std::uint32_t (&words)[5], const RefWString (&texts)[3], const double (&doubles)[10])
{
    return SendUiReport<5, Msg_30000037>(words, texts, doubles);
}

HRESULT SendMsg_30000036(const std::uint32_t (&words)[3], const RefWString (&texts)[3], const double (&doubles)[10])
{
    return SendUiReport<3, Msg_30000036>(words, texts, doubles);
}

HRESULT SendMsg_30000038(std::uint32_t word, const RefWString& text)
{
    // The message builds its own RefWString from the argument, so it keeps no reference to the
    // caller's variable.
    return SendGameRequest([&] { return new (std::nothrow) Msg_30000038(word, text); });
}

HRESULT SendMsg_30000042(const RefWString& text)
{
    return SendGameRequest([&] { return new (std::nothrow) Msg_30000042(text); });
}

// This type adds no Serialize of its own, so the base class's output is all that is written.
HRESULT SendMsg_30000043()
{
    return SendGameRequest([] { return new (std::nothrow) Msg_30000043(); });
}
