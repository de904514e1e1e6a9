// PropertyPayload: the reference-counted object behind every owning property value.
//
// One abstract interface covers copying, comparison, arithmetic, bit operations, stored
// forms, text-data nodes and a typed getter and setter for every kind of value. A class
// overrides what makes sense for its own kind and inherits refusing defaults for the rest,
// so any payload can be asked for any kind and simply answers false (or does nothing) when
// the kinds differ; the output is then left untouched. Binary operations read the other
// payload through its typed getter of this class's kind, so mixing kinds never changes a
// value. Reference counts are plain (main thread only); a new object has count 1 and is
// destroyed when the count reaches 0.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class BitSet;
class PFileNode;
class PropertyCollection;
class PropertyDefinition;
class PropertyValue;
class RefString;
class StringInfo;
class Waveform;
class Position;
struct Color;
struct Vec3;

class PropertyPayload {
public:
    PropertyPayload() noexcept = default;
    PropertyPayload(const PropertyPayload&) noexcept : m_refCount(1) {}
    PropertyPayload& operator=(const PropertyPayload&) = delete;
    virtual ~PropertyPayload() = default;

    void AddRef() noexcept { ++m_refCount; }
    void Release() noexcept
    {
        if (--m_refCount == 0) delete this;
    }
    std::uint32_t GetRefCount() const noexcept { return m_refCount; }

    // A new object of the same class with a copy of the value, count 1; null when out of memory.
    virtual PropertyPayload* Clone() const = 0;
    virtual PropertyType GetKind() const noexcept = 0;

    virtual bool Equals(const PropertyPayload&) const { return false; }
    virtual bool CompareLess(const PropertyPayload&, bool&) const { return false; }
    virtual void Add(const PropertyPayload&) {}
    virtual void Subtract(const PropertyPayload&) {}
    virtual void Multiply(const PropertyPayload&) {}
    virtual void Divide(const PropertyPayload&) {}
    virtual bool IsGreater(const PropertyPayload&) const { return false; }
    virtual bool IsGreaterOrEqual(const PropertyPayload&) const { return false; }
    virtual bool IsLess(const PropertyPayload&) const { return false; }
    virtual bool IsLessOrEqual(const PropertyPayload&) const { return false; }
    virtual bool IsNotEqual(const PropertyPayload&) const { return false; }
    virtual bool IsEqual(const PropertyPayload&) const { return false; }
    virtual bool HasAllBits(const PropertyPayload&) const { return false; }
    virtual void BitAnd(const PropertyPayload&) {}
    virtual void BitOr(const PropertyPayload&) {}
    virtual void BitXor(const PropertyPayload&) {}
    virtual void SetBits(const PropertyPayload&) {}
    virtual void ClearBits(const PropertyPayload&) {}
    virtual void Complement() {}
    // Appends one element value (Array only).
    virtual bool Append(const PropertyValue&) { return false; }
    // Whether the value differs from the "empty" value of its kind.
    virtual bool IsSet() const { return true; }

    // Reads or writes the value; definition is the property's (TimeStamp needs its flags).
    virtual void Serialize(Archive& archive, const PropertyDefinition* definition) = 0;
    virtual bool ReadFromNode(PFileNode*) { return false; }
    virtual bool WriteToNode(PFileNode*) const { return false; }
    // Takes the other's value through the other's typed getter; false for another kind.
    virtual bool AssignFrom(const PropertyPayload& other) = 0;
    virtual bool ToString(const PropertyDefinition* definition, RefString& out, bool detail) const = 0;

    // Typed getters copy the value out (true) and setters store it (true); both answer
    // false in every class but the kind's own, leaving the output untouched.
    virtual bool GetInt64(std::int64_t&) const { return false; }
    virtual bool SetInt64(std::int64_t) { return false; }
    virtual bool GetVector3(Vec3&) const { return false; }
    virtual bool SetVector3(const Vec3&) { return false; }
    virtual bool GetColor(Color&) const { return false; }
    virtual bool SetColor(const Color&) { return false; }
    virtual bool GetString(RefString&) const { return false; }
    virtual bool SetString(const RefString&) { return false; }
    virtual bool GetWaveform(Waveform&) const { return false; }
    virtual bool SetWaveform(const Waveform&) { return false; }
    virtual bool GetStringInfo(StringInfo&) const { return false; }
    virtual bool SetStringInfo(const StringInfo&) { return false; }
    virtual bool GetInstanceID(std::uint64_t&) const { return false; }
    virtual bool SetInstanceID(std::uint64_t) { return false; }
    virtual bool GetPosition(Position&) const { return false; }
    virtual bool SetPosition(const Position&) { return false; }
    virtual bool GetDouble(double&) const { return false; }
    virtual bool SetDouble(double) { return false; }
    virtual bool GetBits64(std::uint64_t&) const { return false; }
    virtual bool SetBits64(std::uint64_t) { return false; }
    virtual bool GetBitSet(BitSet&) const { return false; }
    virtual bool SetBitSet(const BitSet&) { return false; }
    virtual bool GetNameHash(std::uint32_t&) const { return false; }
    virtual bool SetNameHash(std::uint32_t) { return false; }

    // Array operations.
    virtual bool GetCount(std::uint32_t&) const { return false; }
    virtual bool GetAt(std::uint32_t, PropertyValue&) const { return false; }
    virtual bool SetAt(std::uint32_t, const PropertyValue&) { return false; }
    virtual bool PopBack(PropertyValue&) { return false; }
    // Elements of an Array, members of a Struct; 0 for the other kinds.
    virtual std::uint32_t Count() const { return 0; }
    virtual Buffer<PropertyValue>* GetElements() { return nullptr; }
    virtual const Buffer<PropertyValue>* GetElements() const { return nullptr; }
    // No bound check: the caller knows index < count.
    virtual PropertyValue* ElementAt(std::uint32_t) { return nullptr; }
    virtual bool RemoveAt(std::uint32_t) { return false; }
    virtual bool Swap(std::uint32_t, std::uint32_t) { return false; }

    // Struct operations.
    virtual bool GetMember(PropertyID, PropertyValue&) const { return false; }
    virtual bool SetMember(PropertyID, const PropertyValue&) { return false; }
    virtual bool RemoveMember(PropertyID) { return false; }
    virtual bool HasMember(PropertyID) const { return false; }
    virtual PropertyCollection* GetMap() { return nullptr; }
    virtual const PropertyCollection* GetMap() const { return nullptr; }
    virtual PropertyValue* FindMember(PropertyID) { return nullptr; }

private:
    std::uint32_t m_refCount = 1;
};

// A new payload object (count 1) holding the type default of the kind; null for the inline
// types, for 0 and for any tag above 22.
PropertyPayload* CreatePropertyPayload(PropertyType type);
