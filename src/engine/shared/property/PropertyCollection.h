// PropertyCollection: at most one PropertyValue per PropertyID — the property set of a
// world object, a database record, a UI element, a script call or a network message.
//
// The map is the program's HashTable keyed by PropertyID (11 buckets to start, no bucket
// array until the first insertion, growing to the next prime past two nodes per bucket).
// The key of every node is the PropertyID of its value (0 for an unbound value). Iteration
// runs bucket by bucket, each chain from its head, and a new node goes to the front of its
// chain; copies keep the source's bucket count and order, so a copy iterates (and
// serialises) exactly like its source. Single-entry operations on an absent key answer
// false without side effects. One thread at a time.
//
// PropertyStore is the interface through which property sources fill a collection;
// PropertyStoreCollection is a collection offering it. StructPayload is the payload of a
// Struct value: a nested collection.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include <memory>

#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;
class DataIDSet;

struct PropertyCollectionNode {
    PropertyCollectionNode() = default;
    PropertyCollectionNode(PropertyID k, const PropertyValue& v) : key(k), value(v) {}
    PropertyCollectionNode(const PropertyCollectionNode& other) : key(other.key), value(other.value) {}
    PropertyCollectionNode& operator=(const PropertyCollectionNode&) = delete;

    PropertyID key = 0;
    PropertyCollectionNode* next = nullptr;
    PropertyValue value;
};

class PropertyCollection {
public:
    using Map = HashTable<PropertyCollectionNode>;

    PropertyCollection() noexcept : m_map(11) {}
    PropertyCollection(const PropertyCollection& other) : m_map(11) { Assign(other); }
    PropertyCollection& operator=(const PropertyCollection& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~PropertyCollection() = default;

    // Removes every node; the bucket array stays.
    virtual void Clear() { m_map.Clear(); }
    // A copy of other with its bucket count and order; nothing when other is this.
    bool Assign(const PropertyCollection& other);

    // --- Single entries --------------------------------------------------------------------

    bool Set(PropertyID id, const PropertyValue& value);
    bool Set(const PropertyValue& value) { return Set(value.GetPropertyID(), value); }
    bool Get(PropertyID id, PropertyValue& out) const;
    bool GetByName(const RefString& name, PropertyValue& out) const;
    bool GetByName(const char16_t* name, PropertyValue& out) const;
    bool Insert(PropertyID id, const PropertyValue& value);
    bool Remove(PropertyID id) { return m_map.RemoveAndDelete(id); }
    bool Take(PropertyID id, PropertyValue& out);
    PropertyValue* Find(PropertyID id) const noexcept { return m_map.FindValue(id); }
    bool Contains(PropertyID id) const noexcept { return m_map.Contains(id); }

    // Same as Get; the name the typed family's callers use.
    bool GetValue(PropertyID id, PropertyValue& out) const { return Get(id, out); }
    // Insert under the value's own id.
    bool InsertValue(const PropertyValue& value) { return Insert(value.GetPropertyID(), value); }

    // Typed family: a getter answers false and leaves its output untouched when the id is
    // absent or holds another type; a setter binds a value to the id's definition in the
    // master table, refuses an unknown id or another type, and stores it (copy on write
    // keeps a payload shared with another value unchanged there). Enum accepts Enum and
    // PropertyName values.
    bool GetBool(PropertyID id, bool& out) const;
    bool SetBool(PropertyID id, bool value);
    bool GetUInt(PropertyID id, std::uint32_t& out) const;
    bool SetUInt(PropertyID id, std::uint32_t value);
    bool GetEnum(PropertyID id, std::uint32_t& out) const;
    bool SetEnum(PropertyID id, std::uint32_t value);
    bool GetInt(PropertyID id, std::int32_t& out) const;
    bool SetInt(PropertyID id, std::int32_t value);
    bool GetFloat(PropertyID id, float& out) const;
    bool SetFloat(PropertyID id, float value);
    bool GetBitfield32(PropertyID id, std::uint32_t& out) const;
    bool SetBitfield32(PropertyID id, std::uint32_t value);
    bool GetInstanceID(PropertyID id, std::uint64_t& out) const;
    bool SetInstanceID(PropertyID id, std::uint64_t value);
    bool GetStringInfo(PropertyID id, StringInfo& out) const;
    bool SetStringInfo(PropertyID id, const StringInfo& value);
    bool GetDouble(PropertyID id, double& out) const;
    bool SetDouble(PropertyID id, double value);
    bool GetType6Value(PropertyID id, Vec3& out) const;
    bool SetType6Value(PropertyID id, const Vec3& value);
    bool GetBitfield64(PropertyID id, std::uint64_t& out) const;
    bool SetBitfield64(PropertyID id, std::uint64_t value);
    bool GetVector4(PropertyID id, Color& out) const;
    bool SetVector4(PropertyID id, const Color& value);
    bool GetPosition(PropertyID id, Position& out) const;
    bool SetPosition(PropertyID id, const Position& value);
    bool GetType19Value(PropertyID id, std::int64_t& out) const;
    bool SetType19Value(PropertyID id, std::int64_t value);
    bool GetBitfieldN(PropertyID id, BitSet& out) const;
    bool SetBitfieldN(PropertyID id, const BitSet& value);
    // Text of a String property in the ANSI code page or UTF-8. A present entry of another
    // type gives the empty text and false; an absent one leaves out untouched.
    bool GetText(PropertyID id, RefWString& out) const;
    bool SetText(PropertyID id, const RefWString& value);
    bool GetTextUtf8(PropertyID id, RefWString& out) const;
    bool SetTextUtf8(PropertyID id, const RefWString& value);

    // Value-or-default forms: out receives the property's value when the typed getter
    // succeeds, else a copy of the fallback.
    BitSet& GetBitfieldNOr(BitSet& out, PropertyID id, const BitSet& fallback) const;
    Color& GetVector4Or(Color& out, PropertyID id, const Color& fallback) const;
    RefWString& GetTextOr(RefWString& out, PropertyID id, const RefWString& fallback) const;
    RefWString& GetTextUtf8Or(RefWString& out, PropertyID id, const RefWString& fallback) const;

    // The key set: 32-bit keys without values, kept beside the values (made on the first
    // insertion, copied with the collection, never stored).
    void InsertKey(std::uint32_t key);
    void RemoveKey(std::uint32_t key);
    void ClearKeys();
    bool HasKey(std::uint32_t key) const;
    std::uint32_t KeyCount() const;

    // --- Whole collection -----------------------------------------------------------------

    std::uint32_t Count() const noexcept { return m_map.Count(); }
    bool IsEmpty() const noexcept { return m_map.IsEmpty(); }
    std::uint32_t BucketCount() const noexcept { return m_map.BucketCount(); }
    const Map& GetMap() const noexcept { return m_map; }
    Map& GetMap() noexcept { return m_map; }

    bool GetPropertyIDs(Buffer<std::uint32_t>& out) const;
    bool GetValues(Buffer<PropertyValue>& out) const;
    bool Equals(const PropertyCollection& other) const;
    bool HasTrait1Zero() const;
    void CollectDependencies(DataIDSet& set) const;

    bool CopyValuesFrom(const PropertyCollection& other, bool addAbsent);
    bool AddMissingFrom(const PropertyCollection& other);
    void RetainCommon(const PropertyCollection& other, bool requireEqual);
    bool RemoveAll(const PropertyCollection& other);
    void RemoveTrait2One();
    void RemoveUnflagged();
    bool GetGroups(Buffer<std::uint32_t>& out, bool sortByName) const;
    bool FindAll(std::uint32_t group, Buffer<PropertyValue>& out, bool sortByName) const;

    // Reads or writes the collection in the archive's mode: checkpoint (0x4000, reading
    // merges), compact (0x800) or plain (reading replaces the content).
    void Serialize(Archive& archive);

private:
    Map m_map;
    std::unique_ptr<PropertyIDSet> m_keys;
};

// The interface through which property sources fill a collection.
class PropertyStore {
public:
    virtual PropertyValue* FindValue(PropertyID id) = 0;
    virtual bool Remove(PropertyID id) = 0;
    virtual bool Get(PropertyID id, PropertyValue& out) = 0;
    // Keyed by the value's own PropertyID.
    virtual bool Set(const PropertyValue& value) = 0;

protected:
    ~PropertyStore() = default;
};

class PropertyStoreCollection : public PropertyCollection, public PropertyStore {
public:
    using PropertyCollection::Get;
    using PropertyCollection::Remove;
    using PropertyCollection::Set;
    PropertyValue* FindValue(PropertyID id) override { return Find(id); }
    bool Remove(PropertyID id) override { return PropertyCollection::Remove(id); }
    bool Get(PropertyID id, PropertyValue& out) override { return PropertyCollection::Get(id, out); }
    bool Set(const PropertyValue& value) override { return PropertyCollection::Set(value); }
};

// The payload of a Struct value.
class StructPayload final : public PropertyPayload {
public:
    StructPayload() = default;
    StructPayload(const StructPayload& other) : PropertyPayload(other), m_members(other.m_members) {}

    PropertyPayload* Clone() const override;
    PropertyType GetKind() const noexcept override { return PropertyType::Struct; }
    bool Equals(const PropertyPayload& other) const override;
    void Serialize(Archive& archive, const PropertyDefinition* definition) override;
    bool AssignFrom(const PropertyPayload& other) override;
    bool ToString(const PropertyDefinition* definition, RefString& out, bool detail) const override;
    std::uint32_t Count() const override { return m_members.Count(); }
    bool GetMember(PropertyID id, PropertyValue& out) const override { return m_members.Get(id, out); }
    bool SetMember(PropertyID id, const PropertyValue& value) override { return m_members.Set(id, value); }
    bool RemoveMember(PropertyID id) override { return m_members.Remove(id); }
    bool HasMember(PropertyID id) const override { return m_members.Contains(id); }
    PropertyCollection* GetMap() override { return &m_members; }
    const PropertyCollection* GetMap() const override { return &m_members; }
    PropertyValue* FindMember(PropertyID id) override { return m_members.Find(id); }

private:
    PropertyCollection m_members;
};
