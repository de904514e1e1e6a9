/*
 * Reads and writes the message bodies and registers their makers with the factory. Each Serialize
 * serves both directions, so the order of its calls is the wire layout and must not change on one
 * side alone.
 */
#include "engine/client/objmaint/ObjectMaintMessages.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "net/message/MessageFactory.h"

void EntityPositionEvent::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    position.SerializeCompact(archive);
    SerializeUInt64Field(archive, relativeTo);
    archive.SerializeUInt32(relativeWord);
    archive.SerializeUInt32(worldWord);
    SerializeByteField(archive, stamp);
}

void ObjectEnterBundle::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    auto count = static_cast<std::uint32_t>(items.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The count is checked before the resize, so a false one cannot cause a large allocation. With
    // 120 bytes left, 10 items pass and 11 fail.
    if (archive.IsReading()) {
        // Each item takes at least its two words and a 4-byte type id.
        if (count > kMaxItems || count > archive.GetBytesLeft() / 12) {
            archive.SetError(E_FAIL);
            return;
        }
        items.clear();
        items.resize(count);
    }
    for (Item& item : items) {
        archive.SerializeUInt32(item.first);
        archive.SerializeUInt32(item.second);
        NetMessage* message = item.message.Get();
        if (archive.IsReading()) {
            // A bundle never holds a bundle: nesting would let received bytes drive the
            // decoder's recursion as deep as they like.
            const std::uint8_t* next = archive.GetBytesAt(archive.GetCursor(), 4);
            // If four bytes cannot be had the type counts as 0, which passes this check and leaves
            // the short input to SerializeMessageRef.
            const std::uint32_t nextType = next != nullptr ? serialize_detail::LoadLE32(next) : 0;
            if (nextType == kMsgObjectEnterBundle || nextType == kMsgNetObjectEnterBundle) {
                archive.SetError(E_FAIL);
                return;
            }
            message = nullptr;
            SerializeMessageRef(message, archive);
            // Adopt adds no reference of its own; the MsgRef constructor would add one that nobody
            // releases. Storing the message before the error check lets the item release it on
            // failure too.
            item.message = MsgRef<NetMessage>::Adopt(message);
        } else {
            SerializeMessageRef(message, archive);
        }
        if (archive.GetError() != S_OK) return;
    }
}

void SetAliasIDMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeUInt64Field(archive, alias);
}

namespace {

template <class T> NetMessage* MakeObjectMaintMessage(MessageFactory&)
{
    return new T();
}

// Needs its own maker because the template uses the default constructor, which would give the
// bundle type 13 instead of 76.
NetMessage* MakeNetEnterBundle(MessageFactory&)
{
    return new ObjectEnterBundle(kMsgNetObjectEnterBundle);
}

} // namespace

void RegisterObjectMaintMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(kMsgEntityPositionEvent, &MakeObjectMaintMessage<EntityPositionEvent>);
    factory.Register(kMsgObjectEnterBundle, &MakeObjectMaintMessage<ObjectEnterBundle>);
    factory.Register(kMsgNetObjectEnterBundle, &MakeNetEnterBundle);
    factory.Register(kMsgSetAliasID, &MakeObjectMaintMessage<SetAliasIDMessage>);
    factory.Register(kMsgResetFirstSequence, &MakeObjectMaintMessage<ResetFirstSequenceMessage>);
}
