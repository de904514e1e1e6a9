// The property watch protocol: a peer (the watcher, named by its 64-bit id) watches chosen
// properties of an entity that another process owns, and the owner sends it every addition,
// change and removal of them.
//
// The owning side is the PropertyWatchPublisher of the watched entity's property source: an
// observer of the entity's properties that sends one message object per change to every
// watcher of the property (option flags 0xC00, the entity as source). The watching side keeps
// its watches in the PropertyWatchSubscriber of its own entity's source and hands received
// updates to local watcher objects; updates for unknown entities or properties are dropped.
//
// Six messages carry the protocol. Their readers check every id array against the bytes left
// (E_FAIL) and refuse compact archives (0x81960005). Watcher objects read from archives are
// created only for classes entered in PropertyWatcherClasses. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/property/ClassAllowList.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/property/PropertyValue.h"
#include "net/message/NetMessage.h"

class MessageTarget;

// A local object told of the updates of one watch.
class PropertyWatcher : public SerializableObject {
public:
    virtual void OnWatchedPropertyAdded(InstanceID watched, const PropertyValue& value) = 0;
    virtual void OnWatchedPropertyChanged(InstanceID watched, const PropertyValue& oldValue,
                                          const PropertyValue& newValue) = 0;
    virtual void OnWatchedPropertyRemoved(InstanceID watched, const PropertyValue& value) = 0;

protected:
    ~PropertyWatcher() override = default;
};

// The watcher classes an archive may create.
using PropertyWatcherClasses = ClassAllowList<struct PropertyWatcherPurpose>;

class PropertyWatchPublisher final : public EntityPropertyWatchTable, public PropertyObserver {
public:
    using WatchersByProperty = HashTable<HashMapNode<PropertyID, Buffer<std::uint64_t>>>;
    using PropertiesByWatcher = HashTable<HashMapNode<std::uint64_t, Buffer<PropertyID>>>;

    PropertyWatchPublisher() = default;
    ~PropertyWatchPublisher() override;

    // Subscribes to every watched id (sending present values at once), folds in what an
    // archive brought, and marks the publisher attached.
    void Attach(WorldEntity* entity);
    void AddWatches(std::uint64_t watcher, const Buffer<PropertyID>& ids);
    void RemoveWatches(std::uint64_t watcher, const Buffer<PropertyID>& ids);
    void RemoveWatcher(std::uint64_t watcher);

    // EntityPropertyWatchTable: attach with the entity; detach (unsubscribe from everything)
    // when it is destroyed. Reading fills pending tables that Attach folds in.
    void Serialize(Archive& archive) override;
    void AttachTo(WorldEntity* entity) override { Attach(entity); }
    void Detach(WorldEntity* entity) override;

    bool IsAttached() const noexcept { return m_attached; }
    const WatchersByProperty& GetWatchersByProperty() const noexcept { return m_watchers; }
    const PropertiesByWatcher& GetPropertiesByWatcher() const noexcept { return m_properties; }

private:
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    void SendToWatchers(PropertyID id, NetMessage* message);
    void DropWatcherOf(PropertyID id, std::uint64_t watcher);

    bool m_attached = false;
    WorldEntity* m_entity = nullptr;
    WatchersByProperty m_watchers{23};
    PropertiesByWatcher m_properties{23};
    std::unique_ptr<WatchersByProperty> m_pendingWatchers;
    std::unique_ptr<PropertiesByWatcher> m_pendingProperties;
};

class PropertyWatchSubscriber final : public EntityPropertyWatchTable {
public:
    struct WatcherRecord {
        std::uint64_t watched = 0;
        Buffer<PropertyID> ids;
        InterfaceHolder<SerializableObject> object; // a PropertyWatcher
    };
    using HandlesByProperty = HashTable<HashMapNode<PropertyID, Buffer<std::uint32_t>>>;
    struct WatchedRecord {
        WatchedRecord() = default;
        WatchedRecord(const WatchedRecord& other) : handles(other.handles) {}
        WatchedRecord& operator=(const WatchedRecord& other)
        {
            handles = other.handles;
            return *this;
        }
        HandlesByProperty handles{23};
    };
    using Watchers = HashTable<HashMapNode<std::uint32_t, WatcherRecord>>;
    using Watched = HashTable<HashMapNode<std::uint64_t, WatchedRecord>>;

    // Files a watcher object for the ids of the watched entity; the handle that names it.
    // (Sending the watch request is the caller's business.)
    std::uint32_t AddWatcher(std::uint64_t watched, const Buffer<PropertyID>& ids, PropertyWatcher* watcher);

    void DeliverAdded(InstanceID own, std::uint64_t watched, const PropertyValue& value);
    void DeliverChanged(InstanceID own, std::uint64_t watched, const PropertyValue& oldValue,
                        const PropertyValue& newValue);
    void DeliverRemoved(InstanceID own, std::uint64_t watched, const PropertyValue& value);
    // Forgets every watch and tells each watched entity once (UnwatchAllPropertiesMsg).
    void StopAll(InstanceID own);

    void Serialize(Archive& archive) override;
    void StopAll(WorldEntity* entity) override;

    const Watchers& GetWatchers() const noexcept { return m_watchers; }
    const Watched& GetWatched() const noexcept { return m_watched; }

private:
    template <class Call> void Deliver(std::uint64_t watched, PropertyID id, Call&& call);

    std::uint32_t m_nextHandle = 1;
    [[maybe_unused]] std::uint32_t m_secondWord = 0;
    Watchers m_watchers{23};
    Watched m_watched{23};
};

// --- Messages ---------------------------------------------------------------------------------

// The common part: the addressed entity's property source and the delivery's sender.
class PropertyWatchMessage : public NetMessage {
public:
    // The sender is the source of the delivery that runs the message (0 outside one).
    HRESULT Execute(MessageTarget* target) override;
    // E_FAIL when the target stands for no entity; S_OK otherwise (also when the entity has no
    // property source, which ignores the message).
    HRESULT ExecuteFrom(MessageTarget* target, std::uint64_t sender);

protected:
    explicit PropertyWatchMessage(std::uint32_t typeId) : NetMessage(typeId) {}
    ~PropertyWatchMessage() override = default;
    // Refuses compact archives; false when the caller must stop.
    bool SerializeHeader(Archive& archive);
    virtual void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) = 0;
};

class WatchPropertiesMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x48;
    WatchPropertiesMsg() : PropertyWatchMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    Buffer<PropertyID> ids;

protected:
    ~WatchPropertiesMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

class UnwatchPropertiesMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xE3;
    UnwatchPropertiesMsg() : PropertyWatchMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    Buffer<PropertyID> ids;

protected:
    ~UnwatchPropertiesMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

class UnwatchAllPropertiesMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x96;
    UnwatchAllPropertiesMsg() : PropertyWatchMessage(kTypeId) {}
    void Serialize(Archive& archive) override { SerializeHeader(archive); }

protected:
    ~UnwatchAllPropertiesMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

class WatchedPropertyAddedMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xD3;
    WatchedPropertyAddedMsg() : PropertyWatchMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    PropertyValue value;

protected:
    ~WatchedPropertyAddedMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

class WatchedPropertyRemovedMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3A;
    WatchedPropertyRemovedMsg() : PropertyWatchMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    PropertyValue value;

protected:
    ~WatchedPropertyRemovedMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

class WatchedPropertyChangedMsg final : public PropertyWatchMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x58;
    WatchedPropertyChangedMsg() : PropertyWatchMessage(kTypeId) {}
    // The old value, then the new one.
    void Serialize(Archive& archive) override;
    PropertyValue oldValue;
    PropertyValue newValue;

protected:
    ~WatchedPropertyChangedMsg() override = default;
    void Act(EntityPropertySource& source, WorldEntity* entity, std::uint64_t sender) override;
};

// Registers the six message factories and the watch-table factory of entity sources
// (start-up list).
void RegisterPropertyWatchMessages();
