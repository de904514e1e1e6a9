// PropertySource: the interface every property source of an entity presents (components 24,
// 25 and 26 and the smaller stores they are built from), and the account provider's.
//
// A source answers reads, writes, tests and removals for the properties whose definitions
// name its source kind, and tells subscribed observers (owner first; for a change the old
// value before the new one). Writes on a read-only source (IsWritable false) answer false.
// Sources hold no reference on their observers: owners remove them. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/object/Interface.h"
#include "core/object/InterfaceHolder.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class PropertyCollection;
class PropertyDefinition;
class PropertyObserver;
class PropertyValue;
class WorldEntity;

// Source kinds of property definitions, and where they lead.
enum : std::uint32_t {
    kPropertySourceVolume = 3,  // component 26
    kPropertySourceEntity = 4,  // component 24
    kPropertySourceAccount = 7, // the account provider service
    kPropertySourceSurface = 8, // component 25
};

class PropertyStoreInterface {
public:
    // {0C058452-03B1-4F86-A01C-D98F5F00B088}: the standalone stores.
    static constexpr IID StoreInterfaceId = MakeGuid(0x0C058452, 0x03B1, 0x4F86, 0xA01C, 0xD98F5F00B088ull);

    virtual bool IsWritable() = 0;
    virtual void SerializeProperties(Archive& archive) = 0;
    virtual RefString& Describe(RefString& out) = 0;
    virtual bool Has(PropertyID id) = 0;
    virtual bool Remove(PropertyID id) = 0;
    // Copies the visible value into out; false and out untouched when there is none.
    virtual bool Inq(PropertyID id, PropertyValue& out) = 0;
    // Adds the visible values to out (insert or replace).
    virtual bool GetAll(PropertyCollection& out) = 0;
    virtual bool Set(const PropertyValue& value) = 0;
    virtual bool SetAll(const PropertyCollection& values) = 0;
    virtual std::uint32_t GetKind() = 0;

protected:
    ~PropertyStoreInterface() = default;
};

class PropertySource : public PropertyStoreInterface {
public:
    // {5521D770-911F-4314-98E4-0F51E1E9BB51}
    static constexpr IID InterfaceId = MakeGuid(0x5521D770, 0x911F, 0x4314, 0x98E4, 0x0F51E1E9BB51ull);

    // False for a null observer; with notifyNow a present value reaches OnPropertyAdded before
    // the call returns.
    virtual bool AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow) = 0;
    virtual bool RemoveListener(PropertyID id, PropertyObserver* observer) = 0;
    virtual bool RemoveAllListeners(PropertyObserver* observer) = 0;
    virtual bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) = 0;
    virtual bool IsListening(PropertyObserver* observer, PropertyID id) = 0;

    // The entity source's read with the definition already looked up; the others ignore it.
    virtual bool InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition*) { return Inq(id, out); }
    // The entity source's read of its inherited layers (placement, then class).
    virtual bool InqInherited(PropertyID, PropertyValue&) { return false; }
    // The entity source's own instance value (the overrides it keeps decide when present).
    virtual bool HasInstanceProperty(PropertyID) { return false; }
    virtual void EnableHooks(std::uint32_t) {}
    virtual void DisableHooks(std::uint32_t) {}
    // Sets every visible property on the target entity.
    virtual bool CopyTo(WorldEntity* target);

protected:
    ~PropertySource() = default;
};

// The process-wide account property provider ({BB18211B-4154-4DFC-AB51-821E5A5035E7}), asked
// for its property interface {138B4D3A-473B-4275-8849-2CAB5FA7CF23}. Properties are kept per
// account key.
class CAccountPropertyProvider : public IUnknown {
public:
    static constexpr CLSID ClassId = MakeGuid(0xBB18211B, 0x4154, 0x4DFC, 0xAB51, 0x821E5A5035E7ull);
    static constexpr IID InterfaceId = MakeGuid(0x138B4D3A, 0x473B, 0x4275, 0x8849, 0x2CAB5FA7CF23ull);

    virtual bool GetAccountKey(WorldEntity* entity, RefString& key) = 0;
    virtual bool Has(const RefString& key, PropertyID id, std::uint32_t typeMask) = 0;
    virtual bool Inq(const RefString& key, PropertyID id, PropertyValue& out, std::uint32_t typeMask) = 0;
    virtual bool Remove(const RefString& key, PropertyID id, std::uint32_t flags) = 0;
    virtual bool Set(const RefString& key, const PropertyValue& value, std::uint32_t flags) = 0;
    virtual bool AddListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer, bool notifyNow) = 0;
    virtual bool RemoveListener(WorldEntity* entity, PropertyID id, PropertyObserver* observer) = 0;
    virtual bool RemoveAllListeners(WorldEntity* entity, PropertyObserver* observer) = 0;
    virtual bool GetListenedIDs(WorldEntity* entity, PropertyObserver* observer, Buffer<PropertyID>& out) = 0;
    virtual bool IsListening(WorldEntity* entity, PropertyObserver* observer, PropertyID id) = 0;

protected:
    ~CAccountPropertyProvider() = default;
};

// The account provider service queried for its property interface (empty when either is
// missing).
InterfaceHolder<CAccountPropertyProvider> GetAccountPropertyProvider();
