// The row types of the generated script type tables and the definition interfaces the
// registries create. A stored script names each node and target by a type number; the
// registries (ScriptTypeRegistry.h) turn a number into a new object only through these
// rows, so nothing else can be created from data.
#pragma once

#include <cstdint>
#include <new>

#include "engine/shared/script/desc/DescribedObject.h"

class DataIDSet;
class PropertyIDSet;
class PropertyValue;
class ScriptPort;

// The context the unscoped data-id collection is handed (the merged script table of the object
// whose scripts are gathered): it names the stored table (a data id) that holds a script,
// unless that script's properties hold 1011 as false.
class ScriptDataIdContext {
public:
    virtual bool FindScriptDataId(std::uint32_t scriptId, std::uint32_t& table) const = 0;

protected:
    ~ScriptDataIdContext() = default;
};

// A port type a node description accepts and how many of it.
struct ScriptPortSlot {
    static constexpr std::uint32_t kTransition = 0;
    static constexpr std::uint32_t kTarget = 1;
    std::uint32_t kind = kTransition;
    std::uint32_t type = 0;
    // -1: no limit.
    std::int32_t maximum = -1;
    std::uint8_t flags[3] = {};
};

// A node definition: a described object that reports the type number it was created under.
class ScriptNodeDefinition : public DescribedObject {
public:
    // The enumeration of node type names.
    static constexpr std::uint32_t kTypeNameEnum = 112;

    virtual std::uint32_t GetTypeId() const = 0;
    // The name of the type number in the node type enumeration; the class name while that
    // enumeration is not loaded or lacks the number, so validation lines still say which
    // node they are about.
    RefString GetTypeName() const;
    // The context of the validation lines is the type name.
    bool Validate(Buffer<RefString>& messages) override;

    // GetRunMode: keeps running until stopped, completes by itself, completes with its children.
    static constexpr std::int32_t kRunUntilStopped = 0;
    static constexpr std::int32_t kRunCompletesItself = 1;
    static constexpr std::int32_t kRunCompletesWithChildren = 2;

    // How a node runs, as the script trees and the activation ask it.
    virtual std::int32_t GetRunMode() const { return kRunUntilStopped; }
    // False for nodes whose decisions come from the authority a follower run follows.
    virtual bool RunsLocally() const { return true; }
    // Which of the two start-up phases starts the node as a root: false for the structural
    // and presentation types (the first phase), true for the rest.
    virtual bool IsKindThreeNode() const { return true; }
    virtual bool IsAutonomous() const { return false; }
    virtual bool RecordsChildStarts() const { return !RunsLocally(); }
    // The one-line text naming the node: the type name unless the type says more.
    virtual void GetDisplayText(RefString& out) const { out = GetTypeName(); }
    // Copies what a copy of the fields leaves out (which script holds the node, its line).
    virtual void CopyIdentityTo(ScriptNodeDefinition& target) const { (void)target; }
    // The data id of the script table (or scriptlet) the node was read with; the node base
    // keeps it.
    virtual void SetHoldingScriptId(std::uint32_t id) { (void)id; }
    // What the script trace names the node by: the holding script's data id (0: none) and
    // the node's line in the script's text form (-1: not known).
    virtual std::uint32_t GetHoldingScriptId() const { return 0; }
    virtual std::int32_t GetTextLine() const { return -1; }

    // What the node run-time asks of a description; node kinds answer their own.
    // The tree question: 0 no, 1 yes, 2 as the children answer.
    virtual std::int32_t AskTree() const { return 2; }
    virtual bool AnyInTree() const { return false; }
    // Whether a stopping instance gives back its claim on the host.
    virtual bool OwnTest() const { return true; }
    virtual bool UsesParentIntensity() const { return false; }
    virtual float GetIntensity() const { return 1.0f; }
    virtual float GetIntensityVariance() const { return 0.0f; }
    // The properties an instance subscribes to on the run's entity; null for none.
    virtual const Buffer<std::uint32_t>* GetWatchedProperties() const { return nullptr; }
    // Loads the data the node refers to (a scriptlet's description, say) and holds it; false
    // when a valid id does not load. The second asks whether what it needs is at hand
    // without loading anything.
    virtual bool LoadReferences() { return true; }
    // A Scriptlet node answers the data id of the scriptlet it runs; every other kind false.
    virtual bool GetScriptletDataId(std::uint32_t& out) const
    {
        (void)out;
        return false;
    }
    virtual bool HasReferences() const { return true; }
    // Drops what the node holds of other data (the table releasing its trees); true when done.
    virtual bool ReleaseReferences() { return true; }
    // The object property ids the node refers to.
    virtual void CollectPropertyIds(PropertyIDSet& out) const { (void)out; }
    // The data the node loads ahead (its data-id fields); none by default.
    virtual void CollectDataIds(DataIDSet& out) const { (void)out; }
    // The data the node needs for the context (null, or a ScriptDataIdContext); none by default.
    virtual void CollectDataIdsUnscoped(const void* context, DataIDSet& out) const
    {
        (void)context;
        (void)out;
    }
    // The word the walks over a loaded graph push into each of its descriptions: the owning
    // table's type word, which the instances of the node's kind read back.
    std::uint32_t GetDescriptionWord() const { return m_descriptionWord; }
    void SetDescriptionWord(std::uint32_t value) { m_descriptionWord = value; }
    // A driving object property of a running instance changed: the new value goes to every
    // node property it drives. True when any was applied; intensityChanged tells whether the
    // intensity multiplier was among them.
    virtual bool ApplyDrivingChange(std::uint32_t objectProperty, const PropertyValue& value, bool& intensityChanged)
    {
        (void)objectProperty;
        (void)value;
        intensityChanged = false;
        return false;
    }
    // The property-check family's Persistent byte (checks repeat) and the position nodes'
    // Synchronized byte (positions are asked at the instance's time).
    virtual bool IsPersistent() const { return false; }
    // Whether the ports of running instances are evaluated again when touched.
    virtual bool ReevaluatesPorts() const { return false; }
    virtual bool IsSynchronized() const { return false; }
    // The property a property-check node tests (0 for none), and the ids it listens to for
    // a node context (none by default).
    virtual std::uint32_t GetCheckedPropertyId() const { return 0; }
    virtual void GetCheckedPropertyIds(const void* nodeContext, Buffer<std::uint32_t>& out) const
    {
        (void)nodeContext;
        (void)out;
    }
    // The properties a while node watches on its entity: the main one (0 for none), then
    // the additional ones (null for none).
    virtual std::uint32_t GetMainPropertyId() const { return 0; }
    virtual const Buffer<std::uint32_t>* GetAdditionalPropertyIds() const { return nullptr; }
    // The port types the description accepts; null or empty for none.
    virtual const Buffer<ScriptPortSlot>* GetPortSlots() const { return nullptr; }
    // A new port (one reference, or null for a type it does not make). False when the kind
    // makes plain ports, which the run-time then creates.
    virtual bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
    {
        (void)type;
        out = nullptr;
        return false;
    }
    virtual bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
    {
        (void)type;
        out = nullptr;
        return false;
    }

    // The value ports bound to this description (the return-value ports of the game-callback
    // and execute nodes); a port enters on construction and leaves when destroyed.
    bool AddValuePort(ScriptPort* port) { return m_valuePorts.AddUnique(port); }
    void RemoveValuePort(ScriptPort* port) { m_valuePorts.RemoveValue(port); }
    const Buffer<ScriptPort*>& GetValuePorts() const { return m_valuePorts; }

private:
    Buffer<ScriptPort*> m_valuePorts;
    std::uint32_t m_descriptionWord = 0;
};

// A target definition, likewise.
class ScriptTargetDefinition : public DescribedObject {
public:
    virtual std::uint32_t GetTypeId() const = 0;
};

// The run-time object of one running node; its classes come with the node run-time.
class ScriptNodeInstance;

// What a node type's instance factory builds: the plain node instance, the type's own
// instance class, or its own class taken from a pool of the type.
enum class ScriptInstanceKind : std::uint8_t { Plain, Own, Pooled };

// Allocates and constructs a T; null when memory runs out.
template <class T, class Base> Base* CreateDescribed()
{
    return new (std::nothrow) T();
}

struct ScriptNodeTypeRow {
    std::uint32_t id;
    const char* className;
    ScriptInstanceKind instance;
    std::uint8_t wordA;
    std::uint8_t wordB;
    // Null while the class is pending (not built yet).
    ScriptNodeDefinition* (*create)();
    // The type table's word that the class files its own factory in its start-up call.
    bool built = false;
};

struct ScriptTargetTypeRow {
    std::uint32_t id;
    const char* className;
    std::uint8_t wordA;
    ScriptTargetDefinition* (*create)();
    // The type table's word that the class files its own factory in its start-up call.
    bool built = false;
};
