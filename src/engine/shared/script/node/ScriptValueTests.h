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
    SwitchScriptValuePort() : PropertyCheckScriptPort(kType) {}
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
    // The operator, then the values and names joined by " OR ".
    std::string GetDisplayText() const override;
};

// Port type 28: taken when the value changes from one value to another; a side flagged as
// default takes any value.
class SwitchScriptTransitionPort : public PropertyCheckTransitionScriptPort {
public:
    static constexpr std::uint32_t kType = 28;
    static constexpr PropertyID kFromIsDefaultProperty = 618;
    static constexpr PropertyID kToIsDefaultProperty = 135;
    SwitchScriptTransitionPort() : PropertyCheckTransitionScriptPort(kType) {}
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
