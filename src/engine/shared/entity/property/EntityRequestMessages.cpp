/*
 * Builds, serializes and executes the messages that carry property changes, attachments and
 * placement answers to a landblock, an entity or a waiting script. A sender fills a message and
 * posts it to an InstanceID; the receiving side creates an empty one through the message factory,
 * fills it with Serialize and calls Execute. Property messages reach their object through an
 * interface of the delivery target, while attachment messages look the entity up by the target's
 * address. Two process-wide pointers, the attachment handler and the wait resumer, link Execute to
 * other subsystems and may be null. RegisterEntityRequestMessages has to run before messages of
 * these types can be created by id.
 */
#include "engine/shared/entity/property/EntityRequestMessages.h"

#include <cstring>

#include "core/object/SerializableObject.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/property/CompactFields.h"
#include "net/message/MessageFactory.h"

namespace entity_request_messages_detail {

// While this is null, both attachment messages still answer S_OK but change nothing.
EntityAttachmentHandler* g_attachmentHandler = nullptr;
ScriptWaitResumer g_waitResumer = nullptr;

// True means refused with the error already set. The caller must return at once, before
// NetMessage::Serialize touches the archive.
bool RefuseCompact(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) == 0) return false;
    archive.SetError(kMsgDecodeFailed);
    return true;
}

// Gives null when memory runs out instead of throwing. The factory argument is unused and is there
// only to fit the creator signature.
template <class Message> NetMessage* CreateMessage(MessageFactory&)
{
    return new (std::nothrow) Message();
}

// The block's instance properties through the target, or E_NOINTERFACE.
HRESULT BlockPropertiesOf(MessageTarget* target, BlockInstanceProperties*& out)
{
    // A null target casts to null too, so no target, a target of another kind and a block without
    // properties all end in the same code.
    auto* holder = dynamic_cast<BlockPropertyHolder*>(target);
    out = holder != nullptr ? holder->GetBlockInstanceProperties() : nullptr;
    return out != nullptr ? S_OK : E_NOINTERFACE;
}

// The target's entity: E_NOINTERFACE without the holder, E_UNEXPECTED when it holds none.
HRESULT EntityOf(MessageTarget* target, WorldEntity*& out)
{
    auto* holder = dynamic_cast<EntityMessageHolder*>(target);
    // On this path out is not written, so callers must test the result before using the pointer.
    if (holder == nullptr) return E_NOINTERFACE;
    out = holder->GetHeldEntity();
    return out != nullptr ? S_OK : E_UNEXPECTED;
}

// The attachment messages name their entity by the target's address.
WorldEntity* AddressedEntity(MessageTarget* target)
{
    // Goes by address, so the target need not implement EntityMessageHolder. Null covers both a
    // missing target and an id that resolves to no entity.
    return target != nullptr ? GetEntityByInstanceID(target->GetAddress()) : nullptr;
}

MessageSendOptions OptionsFor(InstanceID id, std::uint32_t flags)
{
    MessageSendOptions options;
    options.flags = flags;
    options.destination = MessageAddress::Single(id);
    return options;
}

// Posts the absent entity's property changes as messages.
class EntityPropertyPoster final : public EntityPropertyMessageSink {
public:
    bool PostPropertyRemoval(InstanceID id, PropertyID property) override
    {
        // The new message is handed over to SendNetMessage and not released here. True tells only
        // that the send succeeded, not that the receiver has changed the property.
        return SUCCEEDED(SendNetMessage(new EntityPropertyRemoveMessage(property), OptionsFor(id, 0)));
    }
    bool PostPropertySet(InstanceID id, const PropertyValue& value) override
    {
        return SUCCEEDED(SendNetMessage(new EntityPropertySetMessage(value), OptionsFor(id, 0)));
    }
};

// The object's attachment interface, kept as the IUnknown it starts with.
HRESULT QueryAttachment(IUnknown* object, InterfaceHolder<IUnknown>& out)
{
    // QueryInterface returns a reference that is already counted, so Attach takes it over without
    // adding one. On failure the holder is emptied, so nothing from an earlier call stays in it.
    void* raw = nullptr;
    const HRESULT hr = object != nullptr ? object->QueryInterface(IID_EntityAttachment, &raw) : E_NOINTERFACE;
    out.Attach(SUCCEEDED(hr) ? static_cast<IUnknown*>(raw) : nullptr);
    return hr;
}

// Turns a plain false from the value into E_FAIL, but leaves a more specific error that the
// archive already carries.
void SerializeValue(Archive& archive, PropertyValue& value)
{
    if (!value.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
}

} // namespace entity_request_messages_detail

using namespace entity_request_messages_detail;

void SetEntityAttachmentHandler(EntityAttachmentHandler* handler) noexcept
{
    g_attachmentHandler = handler;
}

EntityAttachmentHandler* GetEntityAttachmentHandler() noexcept
{
    return g_attachmentHandler;
}

void SetPlacementWaitResumer(ScriptWaitResumer resumer) noexcept
{
    g_waitResumer = resumer;
}
bool HasPlacementWaitResumer() noexcept { return g_waitResumer != nullptr; }

// --- Block properties -------------------------------------------------------------------------

HRESULT BlockPropertyRemoveMessage::Execute(MessageTarget* target)
{
    BlockInstanceProperties* block = nullptr;
    if (const HRESULT hr = BlockPropertiesOf(target, block); FAILED(hr)) return hr;
    // The answer is S_OK whether or not the block had the property.
    block->Remove(propertyID);
    return S_OK;
}

void BlockPropertyRemoveMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    // The id travels as a full 32-bit word here, unlike in the entity message, which uses the
    // compact form. The two remove messages therefore differ in layout.
    archive.SerializeUInt32(propertyID);
}

HRESULT BlockPropertySetMessage::Execute(MessageTarget* target)
{
    BlockInstanceProperties* block = nullptr;
    if (const HRESULT hr = BlockPropertiesOf(target, block); FAILED(hr)) return hr;
    block->Set(value);
    return S_OK;
}

void BlockPropertySetMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeValue(archive, value);
}

HRESULT BlockPropertyReplaceMessage::Execute(MessageTarget* target)
{
    BlockInstanceProperties* block = nullptr;
    if (const HRESULT hr = BlockPropertiesOf(target, block); FAILED(hr)) return hr;
    // The old set must be copied before SetAll overwrites it. With A=1, B=2 in the block and A=5,
    // C=3 in the message, SetAll leaves A=5, C=3 and AddMissingFrom brings back B=2; A stays 5
    // because it is no longer missing.
    PropertyCollection kept;
    block->GetAll(kept);
    block->SetAll(properties);
    block->AddMissingFrom(kept);
    return S_OK;
}

void BlockPropertyReplaceMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) properties.Serialize(archive);
}

// --- Entity properties ------------------------------------------------------------------------

HRESULT EntityPropertyRemoveMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (const HRESULT hr = EntityOf(target, entity); FAILED(hr)) return hr;
    EntityProperties::Remove(entity, propertyID);
    return S_OK;
}

void EntityPropertyRemoveMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeCompactPropertyID(archive, propertyID);
}

HRESULT EntityPropertySetMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (const HRESULT hr = EntityOf(target, entity); FAILED(hr)) return hr;
    EntityProperties::Set(entity, value, 0);
    return S_OK;
}

void EntityPropertySetMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeValue(archive, value);
}

// --- Attachments ------------------------------------------------------------------------------

AddAttachmentMessage::AddAttachmentMessage(const GUID& k, IUnknown* object) : NetMessage(kTypeId), key(k)
{
    // The result is dropped: an object without the attachment interface leaves the holder null.
    // Execute would then pass null to the handler, and writing the message fails.
    QueryAttachment(object, attachment);
}

HRESULT AddAttachmentMessage::Execute(MessageTarget* target)
{
    // An entity that is gone, or a handler that is not installed, is no error for the sender: the
    // message is consumed with S_OK.
    WorldEntity* entity = AddressedEntity(target);
    if (entity != nullptr && g_attachmentHandler != nullptr)
        g_attachmentHandler->AddAttachment(entity, key, attachment.Get());
    return S_OK;
}

void AddAttachmentMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (archive.IsInError() || !SerializeGuidRecord(archive, key)) return;
    if (archive.IsWriting()) {
        InterfaceHolder<SerializableObject> serializable;
        // Writing needs the object's SerializableObject side for its class id and data. An empty
        // holder or an object without that side fails the archive with E_FAIL, after the header
        // and key have been written.
        if (attachment) serializable.QueryFromPointer(attachment.Get());
        if (!serializable) {
            archive.SetError(E_FAIL);
            return;
        }
        GUID classId = *serializable->GetClassID();
        // The class id goes first because the reader must create the object before it can read the
        // object's data.
        if (SerializeGuidRecord(archive, classId)) serializable->Serialize(archive);
        return;
    }
    // Cleared before reading, so that no failure below can leave an object from earlier use in the
    // message.
    attachment.Reset();
    GUID classId{};
    // An all-zero class id is a valid message without an object, so it returns without setting an
    // error.
    if (!SerializeGuidRecord(archive, classId) || classId.IsNull()) return;
    // The peer names the class: only attachment classes are ever created.
    InterfaceHolder<SerializableObject> read =
        ReadSerializableByClass(archive, classId, &AttachmentListenerClasses::IsRegistered);
    if (!read || archive.IsInError()) return;
    // A permitted class must still offer the attachment interface, otherwise the read fails. The
    // query gives the message its own reference, so the object outlives the local holder.
    if (FAILED(QueryAttachment(read.Get(), attachment))) archive.SetError(E_FAIL);
}

HRESULT RemoveAttachmentMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = AddressedEntity(target);
    if (entity != nullptr && g_attachmentHandler != nullptr) g_attachmentHandler->RemoveAttachment(entity, key);
    return S_OK;
}

void RemoveAttachmentMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeGuidRecord(archive, key);
}

// Needs only the id: the entity is looked up when the message executes, and if it no longer exists
// then, nothing happens.
HRESULT RemoveEntityAttachmentLater(InstanceID id, const GUID& key)
{
    return SendNetMessage(new RemoveAttachmentMessage(key), OptionsFor(id, MessageSendOptions::kFlagImmediate));
}

// --- Placement answer -------------------------------------------------------------------------

HRESULT PlacementDoneMessage::Execute(MessageTarget*)
{
    // The delivery target is ignored; the owner id carried in the message decides. A missing
    // resumer still gives S_OK, so success does not prove that a script was woken.
    if (GetEntityByInstanceID(owner) == nullptr) return E_FAIL;
    if (g_waitResumer != nullptr) g_waitResumer(wait, result);
    return S_OK;
}

void PlacementDoneMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    // The order is wait record, owner, result, and both directions share it. Each step runs only
    // if the one before succeeded.
    wait.Serialize(archive);
    if (archive.IsInError()) return;
    if (!SerializeUInt64Field(archive, owner)) return;
    // The signed result travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF and is cast back
    // to -1. The field is assigned only after the word has moved successfully.
    std::uint32_t word = static_cast<std::uint32_t>(result);
    if (archive.SerializeUInt32(word) != nullptr) result = static_cast<std::int32_t>(word);
}

void RegisterEntityRequestMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.RegisterFullForm(BlockPropertyRemoveMessage::kTypeId, &CreateMessage<BlockPropertyRemoveMessage>);
    factory.RegisterFullForm(BlockPropertySetMessage::kTypeId, &CreateMessage<BlockPropertySetMessage>);
    factory.RegisterFullForm(BlockPropertyReplaceMessage::kTypeId, &CreateMessage<BlockPropertyReplaceMessage>);
    factory.RegisterFullForm(EntityPropertyRemoveMessage::kTypeId, &CreateMessage<EntityPropertyRemoveMessage>);
    factory.RegisterFullForm(EntityPropertySetMessage::kTypeId, &CreateMessage<EntityPropertySetMessage>);
    factory.RegisterFullForm(AddAttachmentMessage::kTypeId, &CreateMessage<AddAttachmentMessage>);
    factory.RegisterFullForm(RemoveAttachmentMessage::kTypeId, &CreateMessage<RemoveAttachmentMessage>);
    factory.RegisterFullForm(PlacementDoneMessage::kTypeId, &CreateMessage<PlacementDoneMessage>);
    // The sink is installed by address, so the poster needs static storage to outlive this call. A
    // repeated call installs the same object again.
    static EntityPropertyPoster poster;
    SetEntityPropertyMessageSink(&poster);
}
