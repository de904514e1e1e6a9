// DBProperties: a property collection loaded from the data archives (database object of
// data type 50; DBPropertiesAlt answers data type 41 with the same layout), and the
// references through which other objects hold one.
//
// Property objects of data type 69 name their collection indirectly: the collection is the
// type-50 object that ResolvePropertyObjectDID maps them to. The resolver belongs to the
// script interpreter; until it installs its own, the documented mapping (the first DID of
// data type 50, plus 0x01000000, plus the low 28 bits) is used.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/PropertyCollection.h"

class DBProperties : public PropertyCollection, public PropertyStore, public DBObject {
public:
    static constexpr std::uint32_t kDataType = 50;

    explicit DBProperties(DID did = InvalidDID) noexcept : DBObject(did) {}

    using PropertyCollection::Get;
    using PropertyCollection::Remove;
    using PropertyCollection::Set;
    PropertyValue* FindValue(PropertyID id) override { return Find(id); }
    bool Remove(PropertyID id) override { return PropertyCollection::Remove(id); }
    bool Get(PropertyID id, PropertyValue& out) override { return PropertyCollection::Get(id, out); }
    bool Set(const PropertyValue& value) override { return PropertyCollection::Set(value); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBProperties(); }
    static DBObject* Create() { return new DBProperties(); }

protected:
    ~DBProperties() override = default;
};

// The second class of the same layout and operations, data type 41.
class DBPropertiesAlt final : public DBProperties {
public:
    static constexpr std::uint32_t kDataType = 41;

    explicit DBPropertiesAlt(DID did = InvalidDID) noexcept : DBProperties(did) {}
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBPropertiesAlt(); }
    static DBObject* Create() { return new DBPropertiesAlt(); }

protected:
    ~DBPropertiesAlt() override = default;
};

// Holds one referenced DBProperties object (one reference) or nothing.
class DBPropertiesRef {
public:
    DBPropertiesRef() noexcept = default;
    DBPropertiesRef(const DBPropertiesRef& other) noexcept : m_object(other.m_object)
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    DBPropertiesRef& operator=(const DBPropertiesRef& other) noexcept
    {
        Reset(other.m_object);
        return *this;
    }
    ~DBPropertiesRef() { Reset(nullptr); }

    DBProperties* Get() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    // Holds object (a reference is added) and releases the old one.
    void Reset(DBProperties* object) noexcept
    {
        if (object != nullptr) object->AddRef();
        if (m_object != nullptr) m_object->Release();
        m_object = object;
    }
    // Takes over the caller's reference.
    void Adopt(DBProperties* object) noexcept
    {
        if (m_object != nullptr) m_object->Release();
        m_object = object;
    }

private:
    DBProperties* m_object = nullptr;
};

// The resolver of type-69 property objects to their type-50 collection (the script
// interpreter's); null restores the documented default mapping.
using PropertyObjectDIDResolver = DataID (*)(const DataID& id);
void SetPropertyObjectDIDResolver(PropertyObjectDIDResolver resolver) noexcept;
DataID ResolvePropertyObjectDID(const DataID& id);

// Copies the collection a DataID of type 50 or 69 names into out; false (out unchanged)
// for another type or when an object does not load.
bool LoadDBProperties(const DataID& id, PropertyCollection& out);
DBPropertiesRef ResolveDBProperties(const DataID& id);
// A new reference holder, or null when nothing was found.
DBPropertiesRef* NewDBPropertiesRef(const DataID& id);
// The referenced object's DID (InvalidDID when empty). Reading the invalid DID keeps the
// reference; any other DID is resolved, and one that resolves to nothing empties the
// reference and records E_FAIL.
void SerializeDBPropertiesRef(DBPropertiesRef& ref, Archive& archive);

// Registers the type caches of the property objects the database serves: the master property
// table (37) and property collections (50 and 41). Types already registered keep their cache.
bool RegisterPropertyTypes();
