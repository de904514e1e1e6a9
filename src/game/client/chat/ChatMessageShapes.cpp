/*
 * Moves chat messages between memory and the archive, with one routine per type serving both
 * reading and writing. A message's Serialize goes down through its layers, each adding its own
 * words and then calling a virtual for the next, until the message template hands over to the
 * Serialize of its payload shape. The order of calls is the wire format, so both ends must agree
 * on a change to it. Shapes with lists settle the entry count first, size their vectors when
 * reading, and then walk the entries until the count is reached or the archive is in error.
 */
#include "game/client/chat/ChatMessageShapes.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "game/client/chat/ChatWire.h"

namespace {

// Gives the archive the result's own storage as an unsigned word, so one call serves both
// directions and a failure code keeps its bits.
std::uint32_t& ResultWord(HRESULT& result)
{
    return reinterpret_cast<std::uint32_t&>(result);
}

// Fewest bytes of an address record (the empty one).
constexpr std::uint32_t kMinAddressBytes = 4;

} // namespace

// --- Layers --------------------------------------------------------------------------------

void ChatMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(m_contextId);
    // An archive already in error reaches no derived body, so nothing further is read or allocated
    // for a broken message.
    if (!archive.IsInError()) SerializeBody(archive);
}

void ChatRequest::SerializeBody(Archive& archive)
{
    sender.Serialize(archive);
    if (!archive.IsInError()) SerializePayload(archive);
}

void ChatResponse::Serialize(Archive& archive)
{
    // Without a prologue a read sets neither the context id nor the result, so a newly created
    // response still holds 0 and S_OK afterwards.
    if (HasPrologue())
        ChatMessage::Serialize(archive);
    else
        SerializePayload(archive);
}

void ChatResponse::SerializeBody(Archive& archive)
{
    archive.SerializeUInt32(ResultWord(m_result));
    // The payload follows whatever the result says: a failure code does not shorten the record,
    // only an archive error does.
    if (!archive.IsInError()) SerializePayload(archive);
}

void ChatConnectResult::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(ResultWord(result));
}

// --- Request shapes ------------------------------------------------------------------------

void ChatShapeS1::Serialize(Archive& archive)
{
    target.Serialize(archive);
}

void ChatShapeS2::Serialize(Archive& archive)
{
    target.Serialize(archive);
    archive.SerializeUInt32(value);
}

void ChatShapeS3::Serialize(Archive& archive)
{
    target.Serialize(archive);
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
}

void ChatShapeS4::Serialize(Archive& archive)
{
    target.Serialize(archive);
    SerializeChatText(archive, text);
}

void ChatShapeS5::Serialize(Archive& archive)
{
    target.Serialize(archive);
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
    SerializeChatText(archive, text);
}

void ChatShapeS6::Serialize(Archive& archive)
{
    target.Serialize(archive);
    archive.SerializeUInt32(value);
    SerializeChatBytes(archive, bytes);
}

void ChatShapeS7::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
}

void ChatShapeS8::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
    SerializeChatText(archive, text);
}

void ChatShapeS9::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
    third.Serialize(archive);
    archive.SerializeUInt32(value);
    SerializeChatText(archive, text);
}

void ChatShapeS10::Serialize(Archive& archive)
{
    target.Serialize(archive);
    archive.SerializeUInt32(value);
}

void ChatShapeS11::Serialize(Archive& archive)
{
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
    archive.SerializeUInt32(thirdValue);
    archive.SerializeUInt32(fourthValue);
}

void ChatShapeS12::Serialize(Archive& archive)
{
    SerializeChatText(archive, text);
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
    archive.SerializeUInt32(thirdValue);
}

void ChatShapeS13::Serialize(Archive& archive)
{
    target.Serialize(archive);
    // Stops before the arrays, so a read that fails in the target leaves them as they were.
    if (archive.IsInError()) return;
    // The arrays are kept at one length; a writer whose arrays disagree writes the shortest.
    std::uint32_t count = static_cast<std::uint32_t>(std::min({keys.size(), types.size(), values.size()}));
    // Key, property type and the value's length word.
    if (!SerializeChatListCount(archive, count, 12)) return;
    // Reading replaces the old contents with count entries, which keeps every index below in
    // range. Writing leaves the arrays alone: with 3 keys, 2 types and 3 values, count is 2 and
    // the third key and value are not sent.
    if (archive.IsReading()) {
        keys.assign(count, 0);
        types.assign(count, 0);
        values.assign(count, BufferSlice());
    }
    // An error ends the walk early; after a read the arrays still have count entries, with the
    // ones not reached left at zero or empty.
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        archive.SerializeUInt32(keys[i]);
        archive.SerializeUInt32(types[i]);
        SerializeChatBytes(archive, values[i]);
    }
}

// --- Response shapes -----------------------------------------------------------------------

void ChatShapeR1::Serialize(Archive& archive)
{
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
}

namespace {

// An object of a list: a new object per entry when reading, an empty record for a null one
// when writing.
void SerializeListObject(Archive& archive, ChatObjectRef& object)
{
    // A null entry does not return here: it still needs a record, because the count already
    // written promises one per entry.
    if (archive.IsWriting() && object) {
        object->Serialize(archive);
        return;
    }
    ChatObjectRef fresh;
    if (ChatObject* created = ChatObject::Create()) {
        fresh.Adopt(created);
    } else {
        // Creation does not throw, so running out of memory shows as null; the error set here also
        // ends the caller's loop.
        archive.SetError(E_OUTOFMEMORY);
        return;
    }
    fresh->Serialize(archive);
    // Only a read keeps the new object; after a write it is dropped and the caller's entry is
    // still null.
    if (archive.IsReading()) object = fresh;
}

} // namespace

void ChatShapeR2::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(objects.size());
    // The minimum is 12 bytes per object, or 4 in the reduced form, so 100 bytes can hold at most
    // 8 or 25 records.
    if (!SerializeChatListCount(archive, count, MinChatObjectRecordBytes(archive))) return;
    if (archive.IsReading()) objects.assign(count, ChatObjectRef());
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
        SerializeListObject(archive, objects[i]);
}

void ChatShapeR3::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(std::min({addresses.size(), objects.size(), values.size()}));
    // An entry takes at least 4 + 12 + 4 = 20 bytes, or 4 + 4 + 4 = 12 in the reduced form; a
    // field added to the loop belongs in this sum too.
    if (!SerializeChatListCount(archive, count, kMinAddressBytes + MinChatObjectRecordBytes(archive) + 4)) return;
    if (archive.IsReading()) {
        addresses.assign(count, ChatAddress());
        objects.assign(count, ChatObjectRef());
        values.assign(count, 0);
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        addresses[i].Serialize(archive);
        SerializeListObject(archive, objects[i]);
        archive.SerializeUInt32(values[i]);
        // Only the object is dropped, not the entry, so the three arrays keep matching indexes and
        // users must expect null in objects. ChatShapeR2 has no such step and keeps objects
        // whatever their id.
        if (archive.IsReading() && objects[i] && objects[i]->GetId() == kInvalidEntityInstanceID) objects[i].Reset();
    }
}

void ChatShapeR4::Serialize(Archive& archive)
{
    // After a read, object is null if its record had an address of kind kNone.
    SerializeChatObjectField(archive, object);
    address.Serialize(archive);
}

void ChatShapeR5::Serialize(Archive& archive)
{
    SerializeChatObjectField(archive, object);
}

void ChatShapeR6::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
    archive.SerializeUInt32(value);
}

void ChatShapeR7::Serialize(Archive& archive)
{
    SerializeChatText(archive, text);
    SerializeChatTextList(archive, firstTexts);
    SerializeChatTextList(archive, secondTexts);
    SerializeChatTextList(archive, thirdTexts);
    SerializeChatNumberList(archive, numbers);
    SerializeChatTextList(archive, fourthTexts);
}

void ChatShapeR8::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(std::min(addresses.size(), values.size()));
    // A pair takes at least 4 + 4 = 8 bytes, so 80 bytes can hold no more than 10 pairs.
    if (!SerializeChatListCount(archive, count, kMinAddressBytes + 4)) return;
    if (archive.IsReading()) {
        addresses.assign(count, ChatAddress());
        values.assign(count, 0);
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        addresses[i].Serialize(archive);
        archive.SerializeUInt32(values[i]);
    }
}

void ChatShapeR9::Serialize(Archive& archive)
{
    std::uint32_t count =
        static_cast<std::uint32_t>(std::min({firstAddresses.size(), secondAddresses.size(), values.size()}));
    if (!SerializeChatListCount(archive, count, 2 * kMinAddressBytes + 4)) return;
    if (archive.IsReading()) {
        firstAddresses.assign(count, ChatAddress());
        secondAddresses.assign(count, ChatAddress());
        values.assign(count, 0);
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        firstAddresses[i].Serialize(archive);
        secondAddresses[i].Serialize(archive);
        archive.SerializeUInt32(values[i]);
    }
}

// --- Notification shapes -------------------------------------------------------------------

void ChatShapeAddress::Serialize(Archive& archive)
{
    address.Serialize(archive);
}

void ChatShapeObject::Serialize(Archive& archive)
{
    SerializeChatObjectField(archive, object);
}

void ChatShapeObjectValue::Serialize(Archive& archive)
{
    SerializeChatObjectField(archive, object);
    archive.SerializeUInt32(value);
}

void ChatShapeTwoObjects::Serialize(Archive& archive)
{
    SerializeChatObjectField(archive, first);
    // A failure in the first object keeps the second from being created or read.
    if (!archive.IsInError()) SerializeChatObjectField(archive, second);
}

void ChatShapeTwoObjectsValue::Serialize(Archive& archive)
{
    SerializeChatObjectField(archive, first);
    if (!archive.IsInError()) SerializeChatObjectField(archive, second);
    archive.SerializeUInt32(value);
}

void ChatShapeTwoAddressesBytes::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
    archive.SerializeUInt32(value);
    SerializeChatBytes(archive, bytes);
}

void ChatShapeThreeAddressesBytes::Serialize(Archive& archive)
{
    first.Serialize(archive);
    second.Serialize(archive);
    third.Serialize(archive);
    archive.SerializeUInt32(value);
    SerializeChatBytes(archive, bytes);
}

void ChatShapeAddressTwoValues::Serialize(Archive& archive)
{
    address.Serialize(archive);
    archive.SerializeUInt32(firstValue);
    archive.SerializeUInt32(secondValue);
}
