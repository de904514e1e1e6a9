// How the property condition and switch nodes test an observed property value against the
// values their ports hold, and how a switch picks its value, default and transition ports.
// Values of any type may arrive (from data, from the server): a pair the rules do not order
// or compare simply does not match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptPort.h"

class ReflectedField;
class ScriptNodeDefinition;

// The stored and text forms of a field holding a list of property values (no text form for
// values: a list with any element does not read from text) and of one holding property ids.
void SetValueListFieldAccessors(ReflectedField& field, const char* name);
void SetNameListFieldAccessors(ReflectedField& field, const char* name);

// The condition operators: 1 <=, 2 >=, 3 !=, 4 <, 5 ==, 6 >; any other never holds. An array
// compares its element count with a signed integer.
bool PropertyConditionHolds(const PropertyValue& observed, const PropertyValue& compared, std::uint32_t op);

// The switch test of a value against one port value: the null test (an instance id against a
// bool), the count test (an array against an integer), bit tests of the bit-field types under
// operator 1 (all bits), 2 (any bit) and 3 (equal), and equal values of one type otherwise.
bool SwitchValueMatches(const PropertyValue& value, const PropertyValue& portValue, std::uint32_t op);

// Port type 5: values and property names to compare under one operator.
class SwitchScriptValuePort : public PropertyCheckScriptPort {
public:
    static constexpr std::uint32_t kType = 5;
    static constexpr PropertyID kOperatorProperty = 1711;
    static constexpr std::uint32_t kOperatorEnum = 58;
    static constexpr PropertyID kValuesProperty = 619;
    static constexpr PropertyID kNamesProperty = 701;
    static constexpr PropertyID kNameElementProperty = 999;
    // Registers with the owning node, which offers it every new watched property.
    explicit SwitchScriptValuePort(ScriptNodeDefinition* owner = nullptr);
    ~SwitchScriptValuePort() override;
    // Values, Names, Value (an alias of the first value: stored empty, read only when it has a
    // property) and Operator.
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    void Serialize(Archive& archive) override { SerializeReflected(archive); }
    bool HasNoOwnFields() const override { return false; }
    bool CopyTo(ScriptPort& other) const override { return CopyReflected(other); }
    Buffer<PropertyValue> values;
    Buffer<PropertyID> names;
    std::uint32_t op = 3;
    // The stand-in member of the Value alias; it is always empty.
    PropertyValue valueAlias;
    // The property the values are of: the watched one, an instance id's null test (534) or an
    // array's count (1789); 0 until set.
    PropertyID elementProperty = 0;

    // False for a property without a definition; a new property empties the values.
    bool SetPropertyId(PropertyID id);
    // 619 (the values, refused before the property is set) and 701 (the names).
    bool GetPropertyValue(std::uint32_t id, PropertyValue& out) const override;
    bool SetPropertyValue(std::uint32_t id, const PropertyValue& value) override;
    void AddExposedIds(Buffer<std::uint32_t>& ids) const override;
    // The operator, then the values and names joined by " OR ".
    std::string GetDisplayText() const override;

private:
    ScriptNodeDefinition* m_owner;
};

// Port type 28: taken when the value changes from one value to another; a side flagged as
// default takes any value.
class SwitchScriptTransitionPort : public PropertyCheckTransitionScriptPort {
public:
    static constexpr std::uint32_t kType = 28;
    static constexpr PropertyID kFromIsDefaultProperty = 618;
    static constexpr PropertyID kToIsDefaultProperty = 135;
    static constexpr PropertyID kChangeProperty = 1490;
    explicit SwitchScriptTransitionPort(ScriptNodeDefinition* owner = nullptr);
    ~SwitchScriptTransitionPort() override;
    // Both values become empty values of the property (534 / 1789 as for the value port).
    bool SetPropertyId(PropertyID id);
    // 1490: the two values, from then to (refused while ValueFrom is empty).
    bool GetPropertyValue(std::uint32_t id, PropertyValue& out) const override;
    bool SetPropertyValue(std::uint32_t id, const PropertyValue& value) override;
    void AddExposedIds(Buffer<std::uint32_t>& ids) const override;
    // ValueFrom, ValueTo, FromIsDefault, ToIsDefault after the transition port's fields.
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    void Serialize(Archive& archive) override { SerializeReflected(archive); }
    bool HasNoOwnFields() const override { return false; }
    bool CopyTo(ScriptPort& other) const override { return CopyReflected(other); }
    PropertyValue valueFrom;
    bool fromIsDefault = false;
    PropertyValue valueTo;
    bool toIsDefault = false;
    // "from -> to".
    std::string GetDisplayText() const override;

private:
    ScriptNodeDefinition* m_owner;
};

// Port type 6 of a switch: taken when no value port matches.
class SwitchScriptDefaultPort : public PropertyCheckScriptPort {
public:
    SwitchScriptDefaultPort() : PropertyCheckScriptPort(kScriptPortFlow) {}
    std::string GetDisplayText() const override { return "[Default]"; }
};

// Reads the current value of a property a value port names; false when it has none.
class SwitchNameReader {
public:
    virtual bool Read(PropertyID property, PropertyValue& out) const = 0;

protected:
    ~SwitchNameReader() = default;
};

// The first value port (in the given order) one of whose values or named properties matches,
// else the first default port (type 6); null for an unbound value.
ScriptPort* SelectSwitchValuePort(const std::vector<ScriptPort*>& ports, const PropertyValue& value,
                                  const SwitchNameReader* names);
// Over the transition ports: from and to matching, then any -> to, then from -> any, then any
// -> any; null when none fits.
ScriptPort* SelectSwitchTransitionPort(const std::vector<ScriptPort*>& ports, const PropertyValue& oldValue,
                                       const PropertyValue& newValue);
