/*
 * Reads, writes and delivers the client-wide event messages. Serialize runs the same statements in
 * both directions, so the order of its calls is the stored layout, with the NetMessage part first
 * in each message. Execute looks up the recipient's sink and passes it to Deliver, which, except
 * in Msg_00CF, turns the fields into one sink call. 64-bit values are cut into two words on the
 * way, because the sink takes them as halves.
 */
#include "game/client/eventmsg/GlobalEventMessages.h"

#include "core/serialize/Archive.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/GlobalEventSink.h"

namespace global_event_messages_detail {

void SerializeWord(Archive& archive, std::uint32_t& value)
{
    archive.SerializeUInt32(value);
}

// The archive handles unsigned words, so the value travels through a copy with the same bits: -1
// is stored as 0xFFFFFFFF and comes back as -1. The copy is taken back only when the archive call
// succeeds, so a failed read leaves value as it was.
void SerializeSignedWord(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    if (archive.SerializeUInt32(word) != nullptr)
        value = static_cast<std::int32_t>(word);
}

std::uint32_t Low(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Shifting first keeps the upper half: 0x0000000200000001 gives 2 here and 1 from Low.
std::uint32_t High(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value >> 32);
}

} // namespace global_event_messages_detail

using namespace global_event_messages_detail;

HRESULT GlobalEventMessage::Execute(MessageTarget* target)
{
    InterfaceHolder<IGlobalEventSink> sink;
    // A query that succeeds but leaves no sink counts as no answer too, because Deliver is given a
    // reference and needs a real object behind it.
    if (FAILED(QueryRecipient(target, sink)) || sink.Get() == nullptr)
        return E_NOINTERFACE;
    Deliver(*sink.Get());
    return S_OK;
}

void Evt_DisplayStringInfo::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // param is declared as a plain 64-bit number but is stored in the form of an instance id.
    SerializeInstanceIDField(archive, param);
    text.Serialize(archive);
}

void Evt_DisplayStringInfo::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_DisplayStringInfo(Low(param), High(param), text);
}

void Evt_ServerLastWords::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    text.Serialize(archive);
}

void Evt_ServerLastWords::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_ServerLastWords(text);
}

void Evt_WorldName::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    name.Serialize(archive);
}

void Evt_WorldName::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_WorldName(name);
}

void Evt_CharacterDeletedResult::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeInstanceIDField(archive, characterId);
    // result is signed and may be negative, hence the signed helper rather than SerializeWord.
    SerializeSignedWord(archive, result);
}

void Evt_CharacterDeletedResult::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_CharacterDeletedResult(Low(characterId), High(characterId), result);
}

void Msg_00CF::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeWord(archive, value);
    text.Serialize(archive);
}

// The sink is unused, yet Execute still demands one: a recipient without it gives E_NOINTERFACE
// for this message as well.
void Msg_00CF::Deliver(IGlobalEventSink&)
{
    // The handler's side takes a copy of the text and drops it; nothing else happens.
    StringInfo copy(text);
}

void Evt_AccountBooted::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeWord(archive, reason);
    text.Serialize(archive);
}

void Evt_AccountBooted::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_AccountBooted(reason, text);
}

void Evt_CharError::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeWord(archive, errorCode);
}

void Evt_CharError::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_CharError(errorCode);
}

void Evt_CharGenError::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeWord(archive, errorCode);
    SerializeWord(archive, detail);
}

void Evt_CharGenError::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_CharGenError(errorCode, detail);
}

void Evt_CharGenSuccess::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    character.Serialize(archive);
}

void Evt_CharGenSuccess::Deliver(IGlobalEventSink& sink)
{
    // The sink receives the message's own member by non-const reference, so whatever it changes
    // there changes this message.
    sink.RecvEvt_CharGenSuccess(character);
}

void Evt_PlayerSessionStart_ServerToClient::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeInstanceIDField(archive, playerId);
    properties.Serialize(archive);
}

void Evt_PlayerSessionStart_ServerToClient::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_PlayerSessionStart_ServerToClient(Low(playerId), High(playerId), properties);
}

void Msg_014A::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeWord(archive, propertyId);
}

void Msg_014A::Deliver(IGlobalEventSink& sink)
{
    // The id and the value of an account property come in separate messages; this one passes on
    // the id alone, and Msg_0149 passes on the value alone.
    sink.RecvEvt_AccountPropertyId(propertyId);
}

void Msg_0149::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    value.Serialize(archive);
}

void Msg_0149::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_AccountPropertyValue(value);
}

void Evt_CharSet::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    characters.Serialize(archive);
    accountProperties.Serialize(archive);
}

void Evt_CharSet::Deliver(IGlobalEventSink& sink)
{
    sink.RecvEvt_CharSet(characters, accountProperties);
}

void RegisterCharacterDeletedResultMessage()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before registering, so a call made from within the registration returns at once. Nothing
    // clears the flag, so later calls have no effect.
    registered = true;
    RegisterEventMessage<Evt_CharacterDeletedResult>();
}
