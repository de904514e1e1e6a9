// WorldPropertySource: the properties of the world as a whole (MasterProperty source kind 3).
//
// Its own values shadow the values of registered providers (one provider per id; the first
// registration of an id keeps it). Listeners hear of every visible change of an own value;
// providers announce their changes through it, which it passes on only for ids that no own
// value shadows. The client class registers it as a service under
// {8FF10FC4-FAE6-4D64-B7C6-E34A85743EBC}. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"

class PropertyObserver;
class PropertyValue;
class Position;

class WorldPropertyProvider {
public:
    virtual void GetPropertyIDs(Buffer<PropertyID>& out) = 0;
    virtual bool Has(PropertyID id) = 0;
    virtual bool Inq(PropertyID id, PropertyValue& out) = 0;

protected:
    ~WorldPropertyProvider() = default;
};

// A block state listener (an interface-model object itself), so the service can hold it.
class WorldPropertySource : public BlockStateListener {
public:
    // {8FF10FC4-FAE6-4D64-B7C6-E34A85743EBC}: the service the client registers it under.
    static constexpr CLSID ServiceId = MakeGuid(0x8FF10FC4, 0xFAE6, 0x4D64, 0xB7C6, 0xE34A85743EBCull);
    // {195FB67B-A011-4AC6-82C4-788FF2022FE7}: its property-source interface.
    static constexpr IID InterfaceId = MakeGuid(0x195FB67B, 0xA011, 0x4AC6, 0x82C4, 0x788FF2022FE7ull);

    WorldPropertySource() = default;
    WorldPropertySource(const WorldPropertySource&) = delete;
    WorldPropertySource& operator=(const WorldPropertySource&) = delete;

    RefString& Dump(RefString& out);
    bool Has(PropertyID id);
    bool Remove(PropertyID id);
    bool Inq(PropertyID id, PropertyValue& out);
    bool CollectAll(PropertyCollection& out);
    // False for a value that is not a world property or whose definition forbids setting.
    bool Set(const PropertyValue& value);
    bool SetAll(const PropertyCollection& values);
    bool AddListener(PropertyID id, PropertyObserver* observer);
    bool RemoveAllListeners(PropertyObserver* observer);
    bool RemoveListener(PropertyID id, PropertyObserver* observer);
    bool CopyOwnProperties(PropertyCollection& out);
    bool CopyOwnPropertiesFiltered(PropertyCollection& out);
    bool ReplaceOwnProperties(const PropertyCollection& values);
    bool AddProvider(WorldPropertyProvider* provider);
    bool RemoveProvider(WorldPropertyProvider* provider);
    void AnnounceAdded(const PropertyValue& value);
    void AnnounceChanged(const PropertyValue& oldValue, const PropertyValue& newValue);
    void AnnounceRemoved(const PropertyValue& value);
    // Registers with the block state service (the client class receives its notices).
    void RegisterForBlockChanges();
    void UnregisterFromBlockChanges();
    // A change of a world property at a place that the client may make itself; the process
    // class decides which (none here).
    virtual bool SetFromClient(const Position&, const PropertyValue&) { return false; }
    virtual bool RemoveFromClient(const Position&, PropertyID) { return false; }
    // The same for a world property as it concerns one entity.
    virtual bool SetForEntityFromClient(WorldEntity*, const PropertyValue&) { return false; }
    virtual bool RemoveForEntityFromClient(WorldEntity*, PropertyID) { return false; }
    void OnEntityAdded(WorldEntity*, const EntityBlockState&) override {}
    void OnEntityRemoved(WorldEntity*, const CellLocation&) override {}

protected:
    ~WorldPropertySource() override;

private:
    PropertyCollection m_own;
    HashTable<HashMapNode<PropertyID, WorldPropertyProvider*>> m_providers{23};
    PropertyObserverRegistry m_listeners;
    bool m_registered = false;
};

// The world property source registered as a service (one reference for the caller), or null.
WorldPropertySource* GetWorldPropertySource();

// The world's class override list (property 2753) read for the class property stores.
bool InqWorldClassOverride(DID classDID, PropertyID id, PropertyValue& out);
