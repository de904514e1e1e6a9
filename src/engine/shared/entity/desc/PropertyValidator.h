// PropertyValidator: fills a reflected object from a PropertyCollection, writes it back into
// one, and names the property ids it consumes.
//
// A validator is bound to one object and that object's class description (it is usually
// embedded at the front of the configured object and bound at construction). Fields take
// part when their flags carry kFlagBound (the class indexes them by their id, which is the
// property id); the field's aux value is the PropertyType it holds. Every operation answers
// false at once while the validator is unbound. Nothing here owns the object or the class.
//
// ReflectedMemberAccessor reads and writes one field of one object through the field's
// type-erased accessors; each operation answers false, touching nothing, when the object or
// field is missing or the field lacks the read or write kind needed.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyValue;

class Position;
class StringInfo;
class Waveform;

class ReflectedMemberAccessor {
public:
    ReflectedMemberAccessor() = default;
    ReflectedMemberAccessor(void* object, const ReflectedField* field) : m_object(object), m_field(field) {}
    // The accessor of the walk position's current field of the walked object ({null, null}
    // at the end).
    static ReflectedMemberAccessor GetAccessor(void* object, const MemberIteratorState& it);

    void* GetObject() const { return m_object; }
    const ReflectedField* GetField() const { return m_field; }

    bool GetString(RefString& out) const;
    bool SetString(const RefString& value) const;
    bool GetWord(std::uint32_t& out) const;
    bool SetWord(std::uint32_t value) const;
    bool GetInt64(std::uint64_t& out) const;
    bool SetWordPair(std::uint32_t low, std::uint32_t high) const;
    bool GetFloat(float& out) const;
    bool SetFloat(float value) const;
    bool GetBool(bool& out) const;
    bool SetBool(bool value) const;
    bool GetStringInfo(StringInfo& out) const;
    bool SetStringInfo(const StringInfo& value) const;
    bool GetPosition(Position& out) const;
    bool SetPosition(const Position& value) const;
    bool GetWaveform(Waveform& out) const;
    bool SetWaveform(const Waveform& value) const;
    // Up to 16 bytes held as one value (three or four floats).
    bool GetBytes16(void* out, std::uint32_t size) const;
    bool SetBytes16(const void* value, std::uint32_t size) const;

private:
    void* m_object = nullptr;
    const ReflectedField* m_field = nullptr;
};

using PropertyIDMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

class PropertyValidator {
public:
    // Field flags read here: bound to a property (also makes the class index the field by
    // its id), and left out of the checks of bound values.
    static constexpr std::uint32_t kFlagBound = ReflectedField::kFlagIndexed;
    static constexpr std::uint32_t kFlagUnchecked = 0x08;

    PropertyValidator() = default;
    PropertyValidator(const PropertyValidator&) = delete;
    PropertyValidator& operator=(const PropertyValidator&) = delete;
    virtual ~PropertyValidator() = default;

    void Bind(void* object, const ReflectedClass* description)
    {
        m_object = object;
        m_description = description;
    }
    bool IsBound() const { return m_object != nullptr && m_description != nullptr; }
    const ReflectedClass* GetDescription() const { return m_description; }
    void* GetBoundObject() const { return m_object; }

    // ApplyProperty for every value in the collection's order; true when all succeeded.
    virtual bool ApplyProperties(const PropertyCollection& values);
    // Stores the value into the field bound to its id; false when no field binds the id, the
    // value's type differs from the field's, or the store fails.
    virtual bool ApplyProperty(const PropertyValue& value);
    // Adds the id of every bound field (bases included) as key and value.
    virtual bool CollectPropertyIDs(PropertyIDMap& ids);
    // Every readable bound field whose id the collection lacks is inserted.
    virtual bool ExportProperties(PropertyCollection& out);
    // The field bound to id, read into out.
    virtual bool ExportProperty(PropertyID id, PropertyValue& out);

private:
    void* m_object = nullptr;
    const ReflectedClass* m_description = nullptr;
};
