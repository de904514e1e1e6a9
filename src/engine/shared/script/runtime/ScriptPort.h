// Ports: the typed ends of a script node's transitions and targets. A port carries its type
// (a value of the port-type enumeration), an order key the graph node numbers when it is
// finished, and a back-pointer to the record that adopted it. The kinds with data of their
// own (a weight, a time, a sequence number, a range, a parameter name, a list of states)
// derive from ScriptPort.
#pragma once

#include <cstdint>
#include <string>

#include "core/container/Buffer.h"
#include "core/object/RefCounted.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;
class ReflectedClass;
class ScriptGraphPort;
class ScriptNodeDefinition;

// Port types: the ones the run-time looks ports up by, and the ones with classes of their own.
inline constexpr std::uint32_t kScriptPortRunOn = 3;
inline constexpr std::uint32_t kScriptPortCompareTarget = 7;
inline constexpr std::uint32_t kScriptPortSource = 21;
inline constexpr std::uint32_t kScriptPortTarget = 25;
inline constexpr std::uint32_t kScriptPortValue = 5;
inline constexpr std::uint32_t kScriptPortFlow = 6;
inline constexpr std::uint32_t kScriptPortMoveToState = 17;

// Names of enumeration values for display: the port types (key 84), the states (key 82) and
// property names (key 0). By default the data's enumeration mappers and master property table
// give them (empty when the data has none); tests install their own, null restores the default.
using ScriptPortNameLookup = std::string (*)(std::uint32_t enumKey, std::uint32_t value);
void SetScriptPortNameLookup(ScriptPortNameLookup lookup);
std::string LookUpScriptPortName(std::uint32_t enumKey, std::uint32_t value);
inline constexpr std::uint32_t kPortTypeNamesKey = 84;
inline constexpr std::uint32_t kStateNamesKey = 82;
inline constexpr std::uint32_t kPropertyNamesKey = 0;

class ScriptPort : public SimpleRefCounted {
public:
    static constexpr std::uint32_t kUnordered = 0xFFFFFFFFu;

    explicit ScriptPort(std::uint32_t type) : m_type(type) {}

    // "ScriptPort": the type word alone, archived as four bytes, with no text form and no
    // property. Every port class's description names it as its base.
    static ReflectedClass* GetClassDescription();
    // The description of the most derived class.
    virtual const ReflectedClass* GetDescription() const { return GetClassDescription(); }

    std::uint32_t GetType() const { return m_type; }
    std::uint32_t order = kUnordered;
    // The record that adopted the port; not owned.
    ScriptGraphPort* transition = nullptr;

    // The port's own fields (the type is written by the owning record).
    virtual void Serialize(Archive& archive);
    // False for kinds with fields of their own.
    virtual bool HasNoOwnFields() const { return true; }
    virtual bool CopyTo(ScriptPort& other) const;
    virtual std::string GetDisplayText() const;
    virtual bool PrecedesByKind(const ScriptPort& other) const;
    bool PrecedesByOrder(const ScriptPort& other) const { return order < other.order; }
    // True when a problem was reported.
    virtual bool Validate(Buffer<RefString>& errors) const;
    virtual bool HasSequenceNumber() const { return true; }
    virtual std::uint32_t GetSequenceNumber() const { return 0; }
    virtual void SetSequenceNumber(std::uint32_t) {}
    // Whether the transition holding the port is written with the graph, and whether the
    // walks over a graph descend into it.
    virtual bool IsWrittenWithGraph() const { return true; }
    virtual bool IsTraversed() const { return true; }

    // Exposed properties (the PropertyValidator face of a port).
    virtual bool GetPropertyValue(std::uint32_t id, PropertyValue& out) const;
    virtual bool SetPropertyValue(std::uint32_t id, const PropertyValue& value);
    virtual void AddExposedIds(Buffer<std::uint32_t>& ids) const;

protected:
    // The forms of the kinds with reflected fields: every archived field of the description
    // (own fields, then the base's type word) through the archive; a copy field by field into
    // a port of the same description (false for another class); and the check of the
    // property-bound fields against the master table, labelled with the display text.
    void SerializeReflected(Archive& archive);
    bool CopyReflected(ScriptPort& other) const;
    bool ValidateReflected(Buffer<RefString>& errors) const;

private:
    std::uint32_t m_type;
};

// A new plain port (one reference), or null when memory runs out.
ScriptPort* CreatePlainScriptPort(std::uint32_t type);

// The kinds with reflected fields of their own: archived and copied field by field through
// their class description, validated against the properties their fields are bound to.
class ReflectedScriptPort : public ScriptPort {
public:
    void Serialize(Archive& archive) override { SerializeReflected(archive); }
    bool HasNoOwnFields() const override { return false; }
    bool CopyTo(ScriptPort& other) const override { return CopyReflected(other); }
    bool Validate(Buffer<RefString>& errors) const override { return ValidateReflected(errors); }

protected:
    using ScriptPort::ScriptPort;
};

class RandomScriptPort : public ReflectedScriptPort {
public:
    RandomScriptPort() : ReflectedScriptPort(kScriptPortFlow) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    std::uint32_t weight = 1;
    std::string GetDisplayText() const override;
};

class TimerScriptPort : public ReflectedScriptPort {
public:
    TimerScriptPort() : ReflectedScriptPort(kScriptPortFlow) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    float time = 0.0f;
    std::string GetDisplayText() const override;
    bool PrecedesByKind(const ScriptPort& other) const override;
};

class SequenceScriptPort : public ReflectedScriptPort {
public:
    SequenceScriptPort() : ReflectedScriptPort(kScriptPortFlow) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    std::uint32_t sequence = 0;
    std::string GetDisplayText() const override;
    bool PrecedesByKind(const ScriptPort& other) const override;
    std::uint32_t GetSequenceNumber() const override { return sequence; }
    void SetSequenceNumber(std::uint32_t value) override { sequence = value; }
};

// A range port: distance (max below 0 has no upper bound) or heading (degrees).
class RangeScriptPort : public ReflectedScriptPort {
public:
    bool Validate(Buffer<RefString>& errors) const override;
    float min;
    float max;

protected:
    RangeScriptPort(float minimum, float maximum) : ReflectedScriptPort(kScriptPortFlow), min(minimum), max(maximum) {}
    virtual bool IsUnbounded() const = 0;
};

class DistanceCheckScriptPort : public RangeScriptPort {
public:
    DistanceCheckScriptPort() : RangeScriptPort(0.0f, -1.0f) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    std::string GetDisplayText() const override;

private:
    bool IsUnbounded() const override { return max < 0.0f; }
};

class HeadingCheckScriptPort : public RangeScriptPort {
public:
    HeadingCheckScriptPort() : RangeScriptPort(-25.0f, 25.0f) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    std::string GetDisplayText() const override;

private:
    bool IsUnbounded() const override { return false; }
};

class ScriptletScriptPort : public ReflectedScriptPort {
public:
    explicit ScriptletScriptPort(std::uint32_t type) : ReflectedScriptPort(type) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    RefString parameterName;
    std::string GetDisplayText() const override { return parameterName.CStr(); }
    bool PrecedesByKind(const ScriptPort& other) const override;
};

// The target ports of the game-callback and execute nodes name the parameter of their target.
class ParameterTargetPort : public ReflectedScriptPort {
public:
    static constexpr std::uint32_t kTargetType = 25;
    static constexpr std::uint32_t kNameProperty = 1249;
    ParameterTargetPort() : ReflectedScriptPort(kTargetType) {}
    std::uint32_t name = 0;
    std::string GetDisplayText() const override;
    // A delivered port's Name: an enumeration or property-name value.
    bool SetPropertyValue(std::uint32_t id, const PropertyValue& value) override;
};
class GameCallbackTargetPort : public ParameterTargetPort {
public:
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
};
class ExecuteTargetPort : public ParameterTargetPort {
public:
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
};

class PropertyCheckScriptPort : public ScriptPort {
public:
    explicit PropertyCheckScriptPort(std::uint32_t type) : ScriptPort(type) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    float delay = 0.0f;
    float rampOut = 0.0f;
    // The property-check ports keep the base archive form (nothing of their own) and the
    // base predicates, but copy their reflected fields.
    bool CopyTo(ScriptPort& other) const override;
};

class PropertyCheckTransitionScriptPort : public PropertyCheckScriptPort {
public:
    explicit PropertyCheckTransitionScriptPort(std::uint32_t type) : PropertyCheckScriptPort(type) { rampOut = -1.0f; }
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    bool wait = true;
    float rampIn = 0.0f;
};

// Port type 17: the states a move-to-state transition accepts, exposed as property 781 (an
// array of property 456 values).
class MoveToStateScriptPort : public ReflectedScriptPort {
public:
    static constexpr std::uint32_t kStatesProperty = 781;
    static constexpr std::uint32_t kStateProperty = 456;

    MoveToStateScriptPort() : ReflectedScriptPort(kScriptPortMoveToState) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    Buffer<std::uint32_t> states;

    std::string GetDisplayText() const override;
    bool GetPropertyValue(std::uint32_t id, PropertyValue& out) const override;
    bool SetPropertyValue(std::uint32_t id, const PropertyValue& value) override;
    void AddExposedIds(Buffer<std::uint32_t>& ids) const override;
};

// Port type 5: the value a game-callback or execute node hands back, typed by the node's
// return property. The port is listed with its owner description while it lives, so the
// description can retype its value ports; the description outlives its ports (descriptions
// live in the type registry for the whole run), so the owner is not counted.
class ValueScriptPort : public ReflectedScriptPort {
public:
    ~ValueScriptPort() override;

    ScriptNodeDefinition* GetOwner() const { return m_owner; }
    PropertyValue value;

    // 0 empties the value. True at once when the value already has that property; otherwise
    // the value is initialised for it and that result is given.
    bool SetValueProperty(PropertyID id);

    std::string GetDisplayText() const override;

protected:
    ValueScriptPort(ScriptNodeDefinition* owner, std::uint32_t type);

private:
    ScriptNodeDefinition* m_owner;
};

class GameCallbackScriptPort : public ValueScriptPort {
public:
    explicit GameCallbackScriptPort(ScriptNodeDefinition* owner, std::uint32_t type = kScriptPortValue)
        : ValueScriptPort(owner, type)
    {
    }
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
};

class ExecuteScriptPort : public ValueScriptPort {
public:
    explicit ExecuteScriptPort(ScriptNodeDefinition* owner) : ValueScriptPort(owner, kScriptPortValue) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
};

// Sorts ports by PrecedesByKind, keeping equal ones in their order.
void SortPortsByKind(Buffer<ScriptPort*>& ports);

// The create-port operations of the game-callback and execute node descriptions. The first
// gives the value port (type 5), bound to the node and typed by its return property, and
// plain flow ports (type 6); the second gives plain run-on ports (type 3) and the parameter
// target port (type 25). Any other type gives null, as does running out of memory.
ScriptPort* CreateGameCallbackTransitionPort(ScriptNodeDefinition* node, PropertyID returnProperty, std::uint32_t type);
ScriptPort* CreateGameCallbackTargetPort(std::uint32_t type);
ScriptPort* CreateExecuteTransitionPort(ScriptNodeDefinition* node, PropertyID returnProperty, std::uint32_t type);
ScriptPort* CreateExecuteTargetPort(std::uint32_t type);
