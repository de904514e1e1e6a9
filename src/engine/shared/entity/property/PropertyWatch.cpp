/*
 * Lets one entity follow the properties of another by messages, with a publisher table on the
 * watched side and a subscriber table on the watching side. A watch message makes or finds the
 * publisher, which listens to the entity's properties and sends each added, changed or removed
 * value to the ids that asked for it. On arrival, the subscriber finds the local watcher objects
 * by watched id and property and calls them. The sender is taken from the delivery options, so
 * these messages must be sent with a source. Both tables can be stored; a loaded publisher keeps
 * its data aside until Attach merges it.
 */
#include "engine/shared/entity/property/PropertyWatch.h"

#include <new>

#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace property_watch_detail {

// The source flag is essential: receivers identify the watcher or the watched entity by the
// delivery's source and not by a field in the message.
constexpr std::uint32_t kWatchSendFlags = MessageSendOptions::kFlagImmediate | MessageSendOptions::kFlagHasSource;

template <class Message> NetMessage* CreateWatchMessage(MessageFactory&)
{
    return new (std::nothrow) Message();
}

// True makes the table of the watched side, false that of the watching side, matching the argument
// of GetWatchTable. Null when memory runs out.
EntityPropertyWatchTable* CreateWatchTable(bool publisher)
{
    if (publisher) return new (std::nothrow) PropertyWatchPublisher();
    return new (std::nothrow) PropertyWatchSubscriber();
}

// Sends one message object to the destination; the caller keeps its own reference.
void SendFrom(NetMessage* message, InstanceID source, std::uint64_t destination)
{
    MessageSendOptions options;
    options.flags = kWatchSendFlags;
    options.source = source;
    options.destination = MessageAddress::Single(destination);
    // SendNetMessage uses up one reference per call, so one is added first. This lets a single
    // message object go to several destinations in a loop.
    message->AddRef();
    SendNetMessage(message, options);
}

// Keeps a list free of duplicates. A watcher that asks twice for a property is listed once, gets
// one message per change and is gone after one removal.
template <class T> void AddUnlessPresent(Buffer<T>& list, T value)
{
    if (!list.Contains(value)) list.Add(value);
}

// An array of 64-bit ids: a 32-bit count (checked against the bytes left), then the ids.
bool SerializeIdArray(Archive& archive, Buffer<std::uint64_t>& ids)
{
    std::uint32_t count = ids.Count();
    if (archive.SerializeUInt32(count) == nullptr) return false;
    // The product is taken in 64 bits: a count of 0x20000000 needs 0x100000000 bytes, which would
    // wrap to 0 in 32 bits and pass the check. Testing before Resize keeps a bad count from
    // causing a huge allocation.
    if (archive.IsReading() && (std::uint64_t{count} * 8 > archive.GetBytesLeft() || !ids.Resize(count, true))) {
        archive.SetError(E_FAIL);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (!SerializeUInt64Field(archive, ids[i])) return false;
    return true;
}

// For maps with 64-bit keys. The last argument passed on is the smallest size of one entry: 8
// bytes of key plus the smallest value, so 8 + 4 = 12 for a list that has only its count.
template <class Map>
void SerializeWideKeyedMap(Archive& archive, Map& map, std::uint32_t minValueBytes,
                           bool (*serializeValue)(Archive&, typename Map::NodeType&))
{
    SerializePrimeIndexedMap(
        archive, map, [](Archive& a, typename Map::NodeType& node) { SerializeUInt64Field(a, node.key); },
        serializeValue, 8 + minValueBytes);
}

void SerializeWatchersByProperty(Archive& archive, PropertyWatchPublisher::WatchersByProperty& map)
{
    SerializeHashMapPrimeIndexed(
        archive, map, [](Archive& a, auto& node) { return SerializeIdArray(a, node.value); }, 4);
}

void SerializePropertiesByWatcher(Archive& archive, PropertyWatchPublisher::PropertiesByWatcher& map)
{
    SerializeWideKeyedMap(archive, map, 4, [](Archive& a, PropertyWatchPublisher::PropertiesByWatcher::NodeType& node) {
        SerializeBuffer(a, node.value);
        return !a.IsInError();
    });
}

// The watcher object: a presence byte, its class id and its own data.
bool SerializeWatcherObject(Archive& archive, InterfaceHolder<SerializableObject>& object)
{
    // When reading, this initial value is overwritten by the stored byte. An absent object is
    // valid and clears the holder.
    bool present = static_cast<bool>(object);
    if (archive.SerializeBool(present) == nullptr) return false;
    if (!present) {
        object.Reset();
        return true;
    }
    GUID classId{};
    if (archive.IsWriting()) classId = *object->GetClassID();
    if (!SerializeGuidRecord(archive, classId)) return false;
    if (archive.IsWriting()) {
        object->Serialize(archive);
        return !archive.IsInError();
    }
    // Stored data names the class: only watcher classes are ever created.
    object = ReadSerializableByClass(archive, classId, &PropertyWatcherClasses::IsRegistered);
    // No object means the class was refused or the read failed, and the whole record is rejected
    // with it.
    if (!object) return false;
    // Being on the class list is not enough: Deliver calls the object through PropertyWatcher, so
    // one without that interface is dropped and fails the archive.
    if (dynamic_cast<PropertyWatcher*>(object.Get()) == nullptr) {
        object.Reset();
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

// Field order is watched id, property ids, object. The smallest record is 8 bytes of id, a 4-byte
// count and the presence byte, the 13 bytes that PropertyWatchSubscriber::Serialize passes as
// minimum.
bool SerializeWatcherRecord(Archive& archive, PropertyWatchSubscriber::Watchers::NodeType& node)
{
    PropertyWatchSubscriber::WatcherRecord& record = node.value;
    if (!SerializeUInt64Field(archive, record.watched)) return false;
    SerializeBuffer(archive, record.ids);
    return !archive.IsInError() && SerializeWatcherObject(archive, record.object);
}

bool SerializeWatchedRecord(Archive& archive, PropertyWatchSubscriber::Watched::NodeType& node)
{
    SerializeHashMapPrimeIndexed(
        archive, node.value.handles,
        [](Archive& a, auto& entry) {
            SerializeBuffer(a, entry.value);
            return !a.IsInError();
        },
        4);
    return !archive.IsInError();
}

} // namespace property_watch_detail

using namespace property_watch_detail;

// --- Publisher --------------------------------------------------------------------------------

PropertyWatchPublisher::~PropertyWatchPublisher() = default;

// Starts listening on the entity for all known watches and merges loaded ones. Attaching again to
// the same entity does nothing, so listeners are not registered twice.
void PropertyWatchPublisher::Attach(WorldEntity* entity)
{
    if (entity == nullptr || (m_attached && m_entity == entity)) return;
    // Set before the listeners are added, because adding one with true may report the present
    // value at once, and SendToWatchers sends nothing without an entity.
    m_entity = entity;
    // Runs before the loaded watches are merged, so it covers only ids that were live already. Ids
    // that come in from the pending map get their listener below, once each.
    for (auto it = m_watchers.Begin(); it != m_watchers.End(); ++it)
        EntityProperties::AddListener(entity, it->key, this, true);
    if (m_pendingWatchers) {
        for (auto it = m_pendingWatchers->Begin(); it != m_pendingWatchers->End(); ++it) {
            // If the property is already watched, only the watcher lists are joined. Example: live
            // {5, 6} and loaded {6, 9} give {5, 6, 9}, with no second listener.
            if (Buffer<std::uint64_t>* live = m_watchers.FindValue(it->key)) {
                for (std::uint64_t watcher : it->value)
                    AddUnlessPresent(*live, watcher);
                continue;
            }
            m_watchers.Set(it->key, it->value);
            // False here, unlike for live watches: a loaded watch is resumed without sending the
            // present value again.
            EntityProperties::AddListener(entity, it->key, this, false);
        }
    }
    // The reverse map is merged in the same way. It must agree with m_watchers, since
    // RemoveWatcher finds a watcher's properties only through it.
    if (m_pendingProperties) {
        for (auto it = m_pendingProperties->Begin(); it != m_pendingProperties->End(); ++it) {
            Buffer<PropertyID>* live = m_properties.FindOrInsert(it->key);
            if (live == nullptr) continue;
            for (PropertyID id : it->value)
                AddUnlessPresent(*live, id);
        }
    }
    m_pendingWatchers.reset();
    m_pendingProperties.reset();
    m_attached = true;
}

// Removes the listeners but keeps both watch maps, so a later Attach can register them again. A
// null entity means the one attached before.
void PropertyWatchPublisher::Detach(WorldEntity* entity)
{
    if (!m_attached) return;
    EntityProperties::RemoveAllListeners(entity != nullptr ? entity : m_entity, this);
    m_attached = false;
    m_entity = nullptr;
}

// Records the watch in both directions: properties by watcher for RemoveWatcher, and watchers by
// property for sending. It also works while detached; Attach then adds the listeners.
void PropertyWatchPublisher::AddWatches(std::uint64_t watcher, const Buffer<PropertyID>& ids)
{
    if (Buffer<PropertyID>* listed = m_properties.FindOrInsert(watcher)) {
        for (PropertyID id : ids)
            AddUnlessPresent(*listed, id);
    }
    for (PropertyID id : ids) {
        // A property that already has watchers already has its listener, so a further watcher only
        // joins the list.
        if (Buffer<std::uint64_t>* watchers = m_watchers.FindValue(id)) {
            AddUnlessPresent(*watchers, watcher);
            continue;
        }
        Buffer<std::uint64_t>* watchers = m_watchers.FindOrInsert(id);
        if (watchers == nullptr) continue;
        watchers->SetCapacity(4);
        // The watcher must be listed before AddListener runs: the present value may come back
        // through OnPropertyAdded at once, and it goes only to watchers already in the list.
        watchers->Add(watcher);
        // The present value goes to the new watcher at once.
        if (m_attached) EntityProperties::AddListener(m_entity, id, this, true);
    }
}

// Removes one watcher from one property. When the last watcher goes, the entry and the property
// listener go too, so no listener stays for a property that nobody watches. The reverse map is
// left to the caller.
void PropertyWatchPublisher::DropWatcherOf(PropertyID id, std::uint64_t watcher)
{
    Buffer<std::uint64_t>* watchers = m_watchers.FindValue(id);
    if (watchers == nullptr) return;
    watchers->RemoveValue(watcher);
    if (!watchers->IsEmpty()) return;
    m_watchers.RemoveAndDelete(id);
    if (m_attached) EntityProperties::RemoveListener(m_entity, id, this);
}

void PropertyWatchPublisher::RemoveWatches(std::uint64_t watcher, const Buffer<PropertyID>& ids)
{
    if (Buffer<PropertyID>* listed = m_properties.FindValue(watcher)) {
        for (PropertyID id : ids)
            listed->RemoveValue(id);
        // Empty lists are removed, so a watcher stays in m_properties only while it watches
        // something.
        if (listed->IsEmpty()) m_properties.RemoveAndDelete(watcher);
    }
    for (PropertyID id : ids)
        DropWatcherOf(id, watcher);
}

// Ends all watches of one watcher, as when it sends UnwatchAllPropertiesMsg. The reverse map
// supplies its properties, so the other watchers' lists need not be searched. An unknown watcher
// is ignored.
void PropertyWatchPublisher::RemoveWatcher(std::uint64_t watcher)
{
    const Buffer<PropertyID>* listed = m_properties.FindValue(watcher);
    if (listed == nullptr) return;
    const Buffer<PropertyID> ids = *listed;
    for (PropertyID id : ids)
        DropWatcherOf(id, watcher);
    m_properties.RemoveAndDelete(watcher);
}

// Takes over the caller's reference to the message and releases it on every path, even when nobody
// is listed or no entity is set. The caller must not use the message afterwards.
void PropertyWatchPublisher::SendToWatchers(PropertyID id, NetMessage* message)
{
    // A copy: a delivery that runs at once may change the watches.
    const Buffer<std::uint64_t>* watchers = m_watchers.FindValue(id);
    if (watchers != nullptr && m_entity != nullptr) {
        const Buffer<std::uint64_t> targets = *watchers;
        for (std::uint64_t watcher : targets)
            SendFrom(message, m_entity->instanceID, watcher);
    }
    message->Release();
}

void PropertyWatchPublisher::OnPropertyAdded(void*, const PropertyValue& value)
{
    // Tested before the message is built, so a property without watchers costs no allocation.
    if (!m_watchers.Contains(value.GetPropertyID())) return;
    auto* message = new WatchedPropertyAddedMsg();
    message->value.Assign(value);
    SendToWatchers(value.GetPropertyID(), message);
}

// Sends both values, so a watcher can compare them without keeping its own copy. The new value's
// id selects the watchers.
void PropertyWatchPublisher::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    if (!m_watchers.Contains(newValue.GetPropertyID())) return;
    auto* message = new WatchedPropertyChangedMsg();
    message->oldValue.Assign(oldValue);
    message->newValue.Assign(newValue);
    SendToWatchers(newValue.GetPropertyID(), message);
}

void PropertyWatchPublisher::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (!m_watchers.Contains(value.GetPropertyID())) return;
    auto* message = new WatchedPropertyRemovedMsg();
    message->value.Assign(value);
    SendToWatchers(value.GetPropertyID(), message);
}

void PropertyWatchPublisher::Serialize(Archive& archive)
{
    // Both maps are written, watchers by property first, and reading must follow the same order.
    if (archive.IsWriting()) {
        SerializeWatchersByProperty(archive, m_watchers);
        if (!archive.IsInError()) SerializePropertiesByWatcher(archive, m_properties);
        return;
    }
    // Loaded data goes into separate maps and not into the live ones, since there may be no entity
    // to listen on yet. Attach merges them later and then frees them.
    m_pendingWatchers = std::make_unique<WatchersByProperty>(23);
    m_pendingProperties = std::make_unique<PropertiesByWatcher>(23);
    SerializeWatchersByProperty(archive, *m_pendingWatchers);
    if (!archive.IsInError()) SerializePropertiesByWatcher(archive, *m_pendingProperties);
    // After a failure both maps are dropped, even if the first was read whole, so that Attach
    // cannot merge one direction without the other.
    if (archive.IsInError()) {
        m_pendingWatchers.reset();
        m_pendingProperties.reset();
    }
}

// --- Subscriber -------------------------------------------------------------------------------

std::uint32_t PropertyWatchSubscriber::AddWatcher(std::uint64_t watched, const Buffer<PropertyID>& ids,
                                                  PropertyWatcher* watcher)
{
    // Handles name the watches within this table, and a return of 0 means failure. This call only
    // records the watch locally and sends nothing to the watched entity.
    const std::uint32_t handle = m_nextHandle++;
    WatcherRecord* record = m_watchers.FindOrInsert(handle);
    WatchedRecord* byEntity = m_watched.FindOrInsert(watched);
    if (record == nullptr || byEntity == nullptr) return 0;
    record->watched = watched;
    record->ids = ids;
    record->object = static_cast<SerializableObject*>(watcher);
    for (PropertyID id : ids) {
        // The index runs from watched entity to property to handles. Deliver follows this path, so
        // a handle missing here would never be called.
        if (Buffer<std::uint32_t>* handles = byEntity->handles.FindOrInsert(id)) handles->Add(handle);
    }
    return handle;
}

// Calls each watcher registered for this property of this entity. An unknown entity or property is
// silently ignored, as a message may still arrive after its watch has ended.
template <class Call> void PropertyWatchSubscriber::Deliver(std::uint64_t watched, PropertyID id, Call&& call)
{
    const WatchedRecord* byEntity = m_watched.FindValue(watched);
    if (byEntity == nullptr) return;
    const Buffer<std::uint32_t>* listed = byEntity->handles.FindValue(id);
    if (listed == nullptr) return;
    // The list is copied and each handle looked up afresh, because a watcher may change the
    // tables. If handles 1 and 2 are listed and the call for 1 runs StopAll, the lookup of 2 gives
    // null and is skipped.
    const Buffer<std::uint32_t> handles = *listed;
    for (std::uint32_t handle : handles) {
        const WatcherRecord* record = m_watchers.FindValue(handle);
        if (record == nullptr || !record->object) continue;
        // Held through the call: the watcher may end its own watch.
        InterfaceHolder<SerializableObject> keep = record->object;
        if (auto* watcher = dynamic_cast<PropertyWatcher*>(keep.Get())) call(*watcher);
    }
}

void PropertyWatchSubscriber::DeliverAdded(InstanceID, std::uint64_t watched, const PropertyValue& value)
{
    Deliver(watched, value.GetPropertyID(),
            [&](PropertyWatcher& watcher) { watcher.OnWatchedPropertyAdded(watched, value); });
}

void PropertyWatchSubscriber::DeliverChanged(InstanceID, std::uint64_t watched, const PropertyValue& oldValue,
                                             const PropertyValue& newValue)
{
    Deliver(watched, newValue.GetPropertyID(),
            [&](PropertyWatcher& watcher) { watcher.OnWatchedPropertyChanged(watched, oldValue, newValue); });
}

void PropertyWatchSubscriber::DeliverRemoved(InstanceID, std::uint64_t watched, const PropertyValue& value)
{
    Deliver(watched, value.GetPropertyID(),
            [&](PropertyWatcher& watcher) { watcher.OnWatchedPropertyRemoved(watched, value); });
}

// Ends all watches of this table and tells each watched entity once. Watches on A, A and B lead to
// two messages, not three.
void PropertyWatchSubscriber::StopAll(InstanceID own)
{
    Buffer<std::uint64_t> watchedIds;
    for (auto it = m_watchers.Begin(); it != m_watchers.End(); ++it)
        AddUnlessPresent(watchedIds, it->value.watched);
    // The ids are collected before this, since they exist only in the records. The tables are
    // emptied before sending, so a delivery that runs during the sends finds no watcher to call.
    m_watchers.Clear();
    m_watched.Clear();
    if (watchedIds.IsEmpty()) return;
    auto* message = new UnwatchAllPropertiesMsg();
    for (std::uint64_t watched : watchedIds)
        SendFrom(message, own, watched);
    // Gives up the creator's reference; each send has added its own.
    message->Release();
}

void PropertyWatchSubscriber::StopAll(WorldEntity* entity)
{
    // Without an entity the tables are still cleared, and the messages carry the invalid id as
    // their source.
    StopAll(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID);
}

void PropertyWatchSubscriber::Serialize(Archive& archive)
{
    // Unlike the publisher, this table loads straight into its live maps, so they are emptied
    // first and do not mix with stored records.
    if (archive.IsReading()) {
        m_watchers.Clear();
        m_watched.Clear();
    }
    // The counter is stored too, so handles given out after loading continue from the old count
    // and do not collide with those in the loaded records.
    if (archive.SerializeUInt32(m_nextHandle) == nullptr) return;
    SerializeHashMapPrimeIndexed(archive, m_watchers, &SerializeWatcherRecord, 8 + 4 + 1);
    if (!archive.IsInError()) SerializeWideKeyedMap(archive, m_watched, 2, &SerializeWatchedRecord);
}

// --- Messages ---------------------------------------------------------------------------------

HRESULT PropertyWatchMessage::Execute(MessageTarget* target)
{
    // The sender comes from the delivery now in progress, so this works only while a message is
    // being delivered. Outside a delivery the sender is 0.
    const DeliveryRecord* delivery = GetDeliveryInProgress();
    return ExecuteFrom(target, delivery != nullptr ? delivery->GetOptions().source : 0);
}

HRESULT PropertyWatchMessage::ExecuteFrom(MessageTarget* target, std::uint64_t sender)
{
    auto* holder = dynamic_cast<EntityMessageHolder*>(target);
    // Only a target that cannot hold an entity is an error. An entity that is gone, or one without
    // a property source, gives S_OK and the message has no effect.
    if (holder == nullptr) return E_FAIL;
    WorldEntity* entity = holder->GetHeldEntity();
    auto* source = entity != nullptr ? dynamic_cast<EntityPropertySource*>(entity->GetComponent(24)) : nullptr;
    if (source != nullptr) Act(*source, entity, sender);
    return S_OK;
}

// Common start of the message bodies. False means that the archive has an error set and the caller
// must not serialize its own fields.
bool PropertyWatchMessage::SerializeHeader(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return false;
    }
    NetMessage::Serialize(archive);
    return !archive.IsInError();
}

void WatchPropertiesMsg::Serialize(Archive& archive)
{
    if (SerializeHeader(archive)) SerializeBuffer(archive, ids);
}

// The publisher is made on the first watch request, so entities that nobody watches carry none.
void WatchPropertiesMsg::Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender)
{
    auto* publisher = dynamic_cast<PropertyWatchPublisher*>(source.GetWatchTable(true));
    if (publisher == nullptr) {
        publisher = new PropertyWatchPublisher();
        source.SetWatchTable(true, publisher);
        // Attached before AddWatches: on a detached publisher the watch would be recorded, but no
        // listener added and no present value sent.
        publisher->Attach(entity);
    }
    publisher->AddWatches(sender, ids);
}

void UnwatchPropertiesMsg::Serialize(Archive& archive)
{
    if (SerializeHeader(archive)) SerializeBuffer(archive, ids);
}

void UnwatchPropertiesMsg::Act(EntityPropertySource& source, WorldEntity*, std::uint64_t sender)
{
    // Without a publisher there is nothing to end, so none is created here.
    if (auto* publisher = dynamic_cast<PropertyWatchPublisher*>(source.GetWatchTable(true)))
        publisher->RemoveWatches(sender, ids);
}

void UnwatchAllPropertiesMsg::Act(EntityPropertySource& source, WorldEntity*, std::uint64_t sender)
{
    if (auto* publisher = dynamic_cast<PropertyWatchPublisher*>(source.GetWatchTable(true)))
        publisher->RemoveWatcher(sender);
}

void WatchedPropertyAddedMsg::Serialize(Archive& archive)
{
    // If the value fails without setting an error, E_FAIL is set so that the failure is not lost.
    // An error already present is kept.
    if (SerializeHeader(archive) && !value.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
}

void WatchedPropertyAddedMsg::Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender)
{
    // From here on, sender is the entity whose property was added, and the holder's entity is the
    // one watching. False selects the subscriber table.
    if (auto* subscriber = dynamic_cast<PropertyWatchSubscriber*>(source.GetWatchTable(false)))
        subscriber->DeliverAdded(entity->instanceID, sender, value);
}

void WatchedPropertyRemovedMsg::Serialize(Archive& archive)
{
    if (SerializeHeader(archive) && !value.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
}

void WatchedPropertyRemovedMsg::Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender)
{
    if (auto* subscriber = dynamic_cast<PropertyWatchSubscriber*>(source.GetWatchTable(false)))
        subscriber->DeliverRemoved(entity->instanceID, sender, value);
}

void WatchedPropertyChangedMsg::Serialize(Archive& archive)
{
    if (!SerializeHeader(archive)) return;
    // The old value goes before the new one, and the second is not touched once the first has
    // failed.
    if (!oldValue.Serialize(archive) || archive.IsInError() || !newValue.Serialize(archive)) {
        if (!archive.IsInError()) archive.SetError(E_FAIL);
    }
}

void WatchedPropertyChangedMsg::Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender)
{
    if (auto* subscriber = dynamic_cast<PropertyWatchSubscriber*>(source.GetWatchTable(false)))
        subscriber->DeliverChanged(entity->instanceID, sender, oldValue, newValue);
}

// Must run at start-up, before messages of these types arrive or a watch table has to be made
// through the factory function installed last.
void RegisterPropertyWatchMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.RegisterFullForm(WatchPropertiesMsg::kTypeId, &CreateWatchMessage<WatchPropertiesMsg>);
    factory.RegisterFullForm(UnwatchPropertiesMsg::kTypeId, &CreateWatchMessage<UnwatchPropertiesMsg>);
    factory.RegisterFullForm(UnwatchAllPropertiesMsg::kTypeId, &CreateWatchMessage<UnwatchAllPropertiesMsg>);
    factory.RegisterFullForm(WatchedPropertyAddedMsg::kTypeId, &CreateWatchMessage<WatchedPropertyAddedMsg>);
    factory.RegisterFullForm(WatchedPropertyRemovedMsg::kTypeId, &CreateWatchMessage<WatchedPropertyRemovedMsg>);
    factory.RegisterFullForm(WatchedPropertyChangedMsg::kTypeId, &CreateWatchMessage<WatchedPropertyChangedMsg>);
    SetEntityPropertyWatchTableFactory(&CreateWatchTable);
}
