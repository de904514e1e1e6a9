/*
 * Delivers messages addressed to an entity and reads and writes their bodies. Execute resolves the
 * message target to a WorldEntity, then Deliver passes the content to the installed
 * EntityMessageOps. That one global pointer is shared by the handlers and by ClientKeepsProperty,
 * so it has to be set before messages run. Without it the Deliver methods shown drop their content
 * silently, whereas Msg_008E reports an error.
 */
#include "game/client/eventmsg/EntityMessages.h"

#include <algorithm>

#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/eventmsg/EventMessage.h"

namespace entity_messages_detail {

// Not owned: nothing here deletes it, so the object must outlive its use or be replaced by null
// first.
EntityMessageOps* g_entityMessageOps = nullptr;

bool Contains(const std::vector<PropertyID>* ids, PropertyID id)
{
    // A null list counts as an empty one.
    return ids != nullptr && std::find(ids->begin(), ids->end(), id) != ids->end();
}

} // namespace entity_messages_detail

using namespace entity_messages_detail;

void SetEntityMessageOps(EntityMessageOps* ops) noexcept
{
    g_entityMessageOps = ops;
}

EntityMessageOps* GetEntityMessageOps() noexcept
{
    return g_entityMessageOps;
}

// Tells whether the local player's client keeps its own value of a property. An entity property
// selects a pair of id lists, and the value's type decides which of the two is searched.
bool ClientKeepsProperty(WorldEntity* entity, const PropertyValue& value)
{
    EntityMessageOps* ops = g_entityMessageOps;
    if (ops == nullptr || entity == nullptr || !IsLocalPlayer(entity))
        return false;
    const PropertyType type = value.GetType();
    // Lists exist for these two types alone, so any other type is answered before the lookup.
    if (type != PropertyType::Enum && type != PropertyType::Bool)
        return false;
    std::uint32_t selector = kClientKeptDefaultSelector;
    PropertyValue selectorValue;
    std::int32_t stored = 0;
    // The default selector stands when the property is absent or holds no integer. A stored -1
    // becomes selector 0xFFFFFFFF.
    if (EntityProperties::Inq(entity, kClientKeptSelectorProperty, selectorValue) && selectorValue.GetInt(stored))
        selector = static_cast<std::uint32_t>(stored);
    // Both start as null, so a list that the lookup leaves unset matches nothing.
    const std::vector<PropertyID>* boolIds = nullptr;
    const std::vector<PropertyID>* enumIds = nullptr;
    if (!ops->FindClientKeptProperties(entity, selector, boolIds, enumIds))
        return false;
    return Contains(type == PropertyType::Bool ? boolIds : enumIds, value.GetPropertyID());
}

RefString ConsoleLineOf009F(const RefString& text)
{
    const std::uint32_t length = text.Length();
    // The length test must come first: for an empty text, length - 1 would wrap to 0xFFFFFFFF.
    // "hi" becomes "hi" plus a newline, a text that already ends in one is returned unchanged, and
    // an empty text becomes a lone newline.
    if (length != 0 && text.CStr()[length - 1] == '\n')
        return text;
    RefString line = text;
    line.Append("\n");
    return line;
}

RefString ConsoleLineOf0074(const RefString& text)
{
    RefString line = text;
    // Added without a test, so a text that already ends in a newline gets a second one, unlike in
    // ConsoleLineOf009F.
    line.Append("\n");
    return line;
}

// Leaves entity null on every failure. The two error codes tell a target without the entity
// interface from one that has it but no entity; Msg_008E depends on that difference.
HRESULT GetMessageEntity(MessageTarget* target, WorldEntity*& entity)
{
    entity = nullptr;
    InterfaceHolder<IEntityMessageTarget> component;
    if (FAILED(QueryRecipient(target, component)) || component.Get() == nullptr)
        return E_NOINTERFACE;
    entity = component->GetWorldEntity();
    return entity != nullptr ? S_OK : E_UNEXPECTED;
}

HRESULT EntityEventMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    const HRESULT result = GetMessageEntity(target, entity);
    if (FAILED(result))
        return result;
    // The pointer may be null, and Deliver has to cope with that. S_OK therefore means that an
    // entity was found, not that anything acted on the message.
    Deliver(entity, g_entityMessageOps);
    return S_OK;
}

HRESULT Msg_008E::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    const HRESULT result = GetMessageEntity(target, entity);
    // This test must precede the general one, which would also catch E_NOINTERFACE. A target
    // without the interface gives E_FAIL, and one without an entity gives E_INVALIDARG.
    if (result == E_NOINTERFACE)
        return E_FAIL;
    if (FAILED(result))
        return E_INVALIDARG;
    EntityMessageOps* ops = g_entityMessageOps;
    if (ops == nullptr || !ops->HasPropertySourceComponent(entity))
        return E_UNEXPECTED;
    // Reached only with an entity, the installed operations and a property source component on
    // that entity.
    ops->SettlePendingChange(entity, propertyId, requestId);
    return S_OK;
}

void Msg_008E::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(propertyId);
    archive.SerializeUInt32(requestId);
}

bool Msg_008E::Matches(const NetMessage& other) const
{
    // Makes the cast below valid, since it is unchecked.
    if (other.GetTypeId() != kTypeId)
        return false;
    // The request id plays no part: two messages for the same property match even with request ids
    // 1 and 2.
    return static_cast<const Msg_008E&>(other).propertyId == propertyId;
}

void Msg_001B::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(value);
}

void Msg_001B::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On001B(entity, value);
}

void Msg_0052::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    properties.Serialize(archive);
}

void Msg_0052::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0052(entity, properties);
}

void SerializeCellLocationList(Archive& archive, CellLocationVector& cells)
{
    // A compact location takes at least its presence byte.
    SerializeCountedList(archive, cells, 1, [](Archive& a, CellLocation& cell) { cell.SerializeCompact(a); });
}

void Msg_0017::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The 8 is the least number of bytes one element takes, here the full size of an id. It has to
    // change if the element's wire form does.
    SerializeCountedList(archive, ids, 8, [](Archive& a, std::uint64_t& id) { SerializeUInt64Field(a, id); });
}

void Msg_0017::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On0017(entity, ids);
}

void Msg_001D::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The object's class is settled by SerializeObjectByClass, so this message needs no knowledge
    // of concrete types.
    SerializeObjectByClass(object, archive);
}

void Msg_001D::Deliver(WorldEntity* entity, EntityMessageOps* ops)
{
    if (ops != nullptr)
        ops->On001D(entity, object);
}

void Msg_0098::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The directions need different routines: writing asks the existing object for its reference,
    // while reading has to fill the holder from the archive.
    if (archive.IsWriting()) {
        if (object)
            object->WriteReference(archive);
        return;
    }
    ReadCreationInfoReference(object, archive);
}

void RegisterEntityPropertyMessages()
{
    // Makes repeated calls harmless: the second and later ones return before registering anything.
    // As a plain bool it expects the first calls not to overlap on two threads.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEventMessage<Msg_00C7>();
    RegisterEventMessage<Msg_0153>();
    RegisterEventMessage<Msg_0040>();
    RegisterEventMessage<Msg_0074>();
    RegisterEventMessage<Msg_0073>();
    RegisterEventMessage<Msg_0152>();
    RegisterEventMessage<Msg_001B>();
    RegisterEventMessage<Msg_0017>();
    RegisterEventMessage<Msg_001D>();
    RegisterEventMessage<Msg_009F>();
    RegisterEventMessage<Msg_00E7>();
    RegisterEventMessage<Msg_000E>();
    RegisterEventMessage<Msg_0052>();
    RegisterEventMessage<Msg_0088>();
    RegisterEventMessage<Msg_0092>();
    RegisterEventMessage<Msg_015B>();
}
