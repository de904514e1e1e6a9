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

// Holds one referenced DBProperties object (one reference) or nothing, and the DID it was
// given (a type-69 DID stays as given; the object is its mapped collection).
//
// The holder keeps its object loaded, so repeated inquiries cost one look-up each. Every
// inquiry answers false and leaves its output as it was when nothing is loaded, the property is
// missing or the value is of another type (InqString alone writes the empty text for a value of
// another type). Classes built on the holder add their own fields and keep these operations.
class DBPropertiesRef {
public:
    DBPropertiesRef() noexcept = default;
    // SetDataID(did).
    explicit DBPropertiesRef(DID did) { SetDataID(did); }
    // SetFromMappedDID(key, selector).
    DBPropertiesRef(std::uint32_t key, std::uint32_t selector) { SetFromMappedDID(key, selector); }
    DBPropertiesRef(const DBPropertiesRef& other) noexcept : m_did(other.m_did), m_object(other.m_object)
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    DBPropertiesRef& operator=(const DBPropertiesRef& other) noexcept
    {
        m_did = other.m_did;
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

    // The DID as given to SetDataID (InvalidDID before).
    DID GetDataID() const noexcept { return m_did; }
    // Keeps did and loads its collection: a type-69 DID loads its mapped collection (itself as
    // a type-50 DID when the mapping gives the invalid DID), any other DID loads as type 50. The
    // new object is held before the old one is released. True when an object is held.
    bool SetDataID(DID did);
    // The DID of the key in the mapped-DID table of the selector, then SetDataID.
    bool SetFromMappedDID(std::uint32_t key, std::uint32_t selector);
    // Drops the object; the DID stays.
    void Release() noexcept { Reset(nullptr); }

    bool Has(PropertyID id) const;
    // The stored value shared into out.
    bool Inq(PropertyID id, PropertyValue& out) const;
    bool InqBool(PropertyID id, bool& out) const;
    bool InqUInt(PropertyID id, std::uint32_t& out) const;
    // Enumerations of both kinds.
    bool InqEnum(PropertyID id, std::uint32_t& out) const;
    bool InqInt(PropertyID id, std::int32_t& out) const;
    bool InqFloat(PropertyID id, float& out) const;
    bool InqVector(PropertyID id, Vec3& out) const;
    // Whenever the property is found, out is written: its text, or the empty text when the
    // value is not a text. True only for a text.
    bool InqString(PropertyID id, RefWString& out) const;
    std::int32_t InqIntOr(PropertyID id, const std::int32_t& fallback) const;
    std::uint32_t InqUIntOr(PropertyID id, const std::uint32_t& fallback) const;
    std::uint32_t InqEnumOr(PropertyID id, const std::uint32_t& fallback) const;

private:
    DID m_did = InvalidDID;
    DBProperties* m_object = nullptr;
};

// The collection DID of a type-69 property object DID (ResolvePropertyObjectDID); InvalidDID for
// a DID of another type.
DID MapToPropertyObjectDID(DID did);

// One inquiry on the collection of a type-69 DID, loaded and released within the call. A DID of
// any other type (a type-50 collection included) answers false: one-off inquiries name their
// objects by their type-69 ids; holders reach collections directly.
bool InqDBProperty(DID did, PropertyID id, PropertyValue& out);
bool InqDBPropertyUInt(DID did, PropertyID id, std::uint32_t& out);
bool InqDBPropertyEnum(DID did, PropertyID id, std::uint32_t& out);
bool InqDBPropertyStringInfo(DID did, PropertyID id, StringInfo& out);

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
