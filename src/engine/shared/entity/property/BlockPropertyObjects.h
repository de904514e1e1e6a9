// The two property objects of a resident landblock: BlockClassProperties, read-only values
// that the data gives the block (the region's property description at the block with the
// landblock information object's properties laid over them), and BlockInstanceProperties,
// the block's changeable values, seeded from its creation record and written at run time.
//
// Both answer the standalone store interface {0C058452-03B1-4F86-A01C-D98F5F00B088} (and the
// base id) with themselves and SerializableObject with their archive form; they travel by
// class id. Writes to the class object answer false and change nothing. Only the instance
// object tells observers (added, changed old -> new, removed; nothing for an equal value), with
// a null owner: a landblock is no entity. The class object is recomputed from its location
// after reading and keeps nothing of its own in the archive. Reference counts are plain (main
// thread only).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"

// Property ids the instance object seeds from the block record.
inline constexpr PropertyID kBlockFlagProperty = 1176;
inline constexpr PropertyID kBlockClassKeyProperty = 1569;
inline constexpr PropertyID kBlockSecondaryDIDProperty = 2390;

// What the landblock's record gives its instance object when the block loads.
struct BlockCreationRecord {
    const PropertyCollection* properties = nullptr; // may be absent
    bool flag = false;
    DID classDID = InvalidDID;     // the first data id: the block's class key
    DID secondaryDID = InvalidDID; // the second data id
};

// SerializableObject comes first, so the object's address is also its IUnknown (the base id's
// answer) and its store interface.
class BlockPropertySource : public SerializableObject, public PropertyStoreInterface {
public:
    static constexpr IID InterfaceId = PropertyStoreInterface::StoreInterfaceId;

    BlockPropertySource(const BlockPropertySource&) = delete;
    BlockPropertySource& operator=(const BlockPropertySource&) = delete;

    // --- IUnknown / SerializableObject ----------------------------------------------------
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    void Serialize(Archive& archive) override { SerializeProperties(archive); }
    bool CanSerialize(Archive&) override { return true; }

    // --- Store operations -----------------------------------------------------------------
    bool Has(PropertyID id) override { return m_properties.Contains(id); }
    bool Inq(PropertyID id, PropertyValue& out) override;
    bool GetAll(PropertyCollection& out) override;
    // The unnamed operation of the store table.
    std::uint32_t GetKind() override { return 0; }
    const CellLocation* GetLocation() const noexcept { return &m_location; }
    // Subscribes the observer (a repeated subscription raises its count); true.
    bool AddListener(PropertyID id, PropertyObserver* observer);
    // Drops every subscription of the observer; true.
    bool RemoveAllListeners(PropertyObserver* observer);

    const PropertyCollection& GetProperties() const noexcept { return m_properties; }

protected:
    BlockPropertySource() = default;
    virtual ~BlockPropertySource() = default;

    std::uint32_t m_refCount = 1;
    CellLocation m_location;
    PropertyCollection m_properties;
    PropertyObserverRegistry m_listeners;
};

class BlockInstanceProperties final : public BlockPropertySource {
public:
    // {A5EF23C3-3498-4075-B06D-ECD4312B11F9}
    static constexpr CLSID ClassId = MakeGuid(0xA5EF23C3, 0x3498, 0x4075, 0xB06D, 0xECD4312B11F9ull);

    BlockInstanceProperties() = default;

    const GUID* GetClassID() override { return &ClassId; }
    bool IsWritable() override { return true; }
    // The location, then the properties.
    void SerializeProperties(Archive& archive) override;
    RefString& Describe(RefString& out) override;
    bool Remove(PropertyID id) override;
    bool Set(const PropertyValue& value) override;
    // Replaces the collection without notices.
    bool SetAll(const PropertyCollection& values) override;
    // Adds the properties absent here; true when every insertion succeeded.
    bool AddMissingFrom(const PropertyCollection& values);
    // Appends the ids the observer is subscribed to; true when any.
    bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) const;
    // Appends the observers subscribed to the id; true when any.
    bool GetListeners(PropertyID id, Buffer<PropertyObserver*>& out) const;

    // Seeds the object when the landblock has loaded its record; true.
    bool InitBlockInstanceProperties(const CellLocation& location, const BlockCreationRecord& record);
    bool Bind(const CellLocation& location, const BlockCreationRecord& record)
    {
        return InitBlockInstanceProperties(location, record);
    }

protected:
    ~BlockInstanceProperties() override = default;
};

class BlockClassProperties final : public BlockPropertySource {
public:
    // {31F3130A-F28E-409D-A9DC-A6537C246EFE}
    static constexpr CLSID ClassId = MakeGuid(0x31F3130A, 0xF28E, 0x409D, 0xA9DC, 0xA6537C246EFEull);

    BlockClassProperties() = default;

    const GUID* GetClassID() override { return &ClassId; }
    bool IsWritable() override { return false; }
    // The location; reading then reloads the properties from the data.
    void SerializeProperties(Archive& archive) override;
    RefString& Describe(RefString& out) override;
    bool Remove(PropertyID) override { return false; }
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }

    // Stores the location and rebuilds the properties: the region's property description at
    // the block, then the landblock information object's properties over them; true.
    bool Load(const CellLocation& location);
    bool Bind(const CellLocation& location) { return Load(location); }

protected:
    ~BlockClassProperties() override = default;
};

// The names the resident landblock uses for the two stores.
using BlockInstancePropertySource = BlockInstanceProperties;
using BlockClassPropertySource = BlockClassProperties;

// Creation functions: a new object with one reference, or null.
void CreateBlockInstanceProperties(BlockInstanceProperties** out);
void CreateBlockClassProperties(BlockClassProperties** out);

// The properties of the block's landblock information object (data type 46) when it is
// loaded, else nothing; out is replaced.
PropertyCollection& LoadLBIProperties(const CellLocation& location, PropertyCollection& out);
// What the region's property description (data type 33) gives the location; out is replaced.
PropertyCollection& LoadPropertyDescProperties(const CellLocation& location, PropertyCollection& out);
// The id in the LBI properties, else in the region's description; true at the first hit.
bool InqBlockClassProperty(const CellLocation& location, PropertyID id, PropertyValue& out);

// Registers the class factories of both classes and allow-lists them for archives.
void RegisterBlockPropertyClasses();
