// The model every script target type shares. A target is a definition object of a loaded
// script that names world objects: evaluated for a running script, it appends the
// InstanceIDs of the objects it picks to the caller's list. Combining targets evaluate the
// targets on their own ports first (the target tree below holds them).
//
// Targets reach the world only through ScriptTargetWorld, so they can be evaluated against
// the client's entities (EntityScriptTargetWorld) or a test world.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "platform/base/Result.h"

class PropertyIDSet;
class ScriptPort;
struct ScriptRunParams;

// The ids a combining target gathers: no repeats; iterated bucket by bucket from the first
// used bucket, each chain newest first (the order the targets append in).
using InstanceIDSet = HashTable<HashSetNode<InstanceID>>;
void AppendIdSet(const InstanceIDSet& set, Buffer<InstanceID>& out);

// What targets ask of the world.
class ScriptTargetWorld {
public:
    struct Link {
        RefString name;
        InstanceID first = kInvalidEntityInstanceID;
        InstanceID second = kInvalidEntityInstanceID;
        // The far end seen from id: the other endpoint, or the invalid id when id is neither.
        InstanceID OtherEnd(InstanceID id) const
        {
            if (id == first) return second;
            if (id == second) return first;
            return kInvalidEntityInstanceID;
        }
    };

    virtual ~ScriptTargetWorld() = default;
    virtual bool HasEntity(InstanceID id) = 0;
    // The entity's current value of the property; false without the entity or the value.
    virtual bool GetProperty(InstanceID id, PropertyID property, PropertyValue& out) = 0;
    // The entity's position; false without the entity.
    virtual bool GetPosition(InstanceID id, Position& out) = 0;
    virtual InstanceID GetLocalPlayer() = 0;
    // The entity's links in list order.
    virtual void GetLinks(InstanceID owner, std::vector<Link>& out) = 0;
    // The InstanceID recorded in the entity's description (invalid when none).
    virtual InstanceID GetDescriptionInstanceID(InstanceID owner) = 0;
    // The ids registered under a group id; false when the id is no group.
    virtual bool ExpandGroup(InstanceID group, Buffer<InstanceID>& out) = 0;
    // The entities the entity's named monitor holds: S_OK, E_FAIL without a monitor
    // component, S_FALSE when the component has no monitor of that name.
    virtual HRESULT GetMonitorEntities(InstanceID owner, std::uint32_t monitorName, Buffer<InstanceID>& out) = 0;

    // A child of an entity and where it is held: its attachment record's kind and location
    // (hasRecord false: attached without one).
    struct Child {
        InstanceID id = kInvalidEntityInstanceID;
        bool hasRecord = false;
        std::uint8_t kind = 0;
        std::uint32_t location = 0;
    };
    // The entity's children in child order; false without the entity. (An entity without a
    // hierarchy has none.)
    virtual bool GetChildren(InstanceID owner, std::vector<Child>& out)
    {
        (void)out;
        return HasEntity(owner);
    }
};

// The client's entities.
ScriptTargetWorld& GetEntityScriptTargetWorld();

// The running script a target is evaluated for: the object it runs on and its run
// parameters (may be null).
struct ScriptTargetRun {
    InstanceID self = kInvalidEntityInstanceID;
    const ScriptRunParams* params = nullptr;
    ScriptTargetWorld* world = nullptr;
    ScriptTargetWorld& World() const { return world != nullptr ? *world : GetEntityScriptTargetWorld(); }
    // The owner entity is in the world.
    bool HasOwner() const { return World().HasEntity(self); }
};

// Yields the initiator of the running script.
class ScriptInitiatorSource {
public:
    virtual InstanceID GetInitiator() = 0;

protected:
    ~ScriptInitiatorSource() = default;
};

class ScriptTarget;
class ScriptTargetNode;

// A port of a target tree node: its type, the child target below it (may be null), and the
// fields the sequence and scriptlet ports carry.
struct ScriptTargetPort {
    std::uint32_t type = 0;
    std::uint32_t order = 0;
    RefString parameterName;
    std::shared_ptr<ScriptTargetNode> child;
    RefString GetDisplayText() const;
};

// A target in a loaded script with its ports keyed by port type (map order: by type, then
// as added).
class ScriptTargetNode {
public:
    explicit ScriptTargetNode(std::unique_ptr<ScriptTarget> target);
    ~ScriptTargetNode();
    ScriptTarget* GetTarget() const { return m_target.get(); }
    ScriptTargetPort& AddPort(std::uint32_t type, std::shared_ptr<ScriptTargetNode> child = nullptr);
    std::vector<const ScriptTargetPort*> FindPortsByType(std::uint32_t type) const;
    const std::multimap<std::uint32_t, ScriptTargetPort>& Ports() const { return m_ports; }

private:
    std::unique_ptr<ScriptTarget> m_target;
    std::multimap<std::uint32_t, ScriptTargetPort> m_ports;
};

// The node instance that evaluates a target, as the parameter target walks it: its parent
// and, for a running scriptlet node, the scriptlet's description id and its parameter ports.
class ScriptTargetCaller {
public:
    virtual ScriptTargetCaller* GetParent() = 0;
    // True for a scriptlet node, with the id of the scriptlet it runs.
    virtual bool GetScriptlet(std::uint32_t& dataId) = 0;
    // The scriptlet node's ports of type 25 in port-map order.
    virtual std::vector<const ScriptTargetPort*> GetParameterPorts() = 0;

protected:
    ~ScriptTargetCaller() = default;
};

struct TargetEvalContext {
    const ScriptTargetNode* node = nullptr;
    ScriptInitiatorSource* initiator = nullptr;
    ScriptTargetCaller* caller = nullptr;
};

// The process-wide switch under which targets compose their error texts (off at start).
bool IsScriptDebugEnabled();
void SetScriptDebugEnabled(bool enabled);
// The script error report: targets give severity 3; this client drops the text and only
// counts the reports.
void ReportScriptError(const ScriptTargetRun& run, const TargetEvalContext& context, std::uint32_t severity,
                       const RefString& text);
std::uint32_t CountScriptErrorReports();

// Evaluates the target below the port with the same initiator and caller; E_FAIL for a port
// without a target.
HRESULT EvaluatePortTarget(const ScriptTargetRun& run, const TargetEvalContext& context, const ScriptTargetPort& port,
                           Buffer<InstanceID>& out);

class ScriptTarget : public ScriptTargetDefinition, public PropertyValidator {
public:
    // The enumeration of target type names.
    static constexpr std::uint32_t kTypeNameEnum = 4;
    static constexpr std::uint32_t kNoCap = 0xFFFFFFFFu;

    // Appends the picked objects' ids to out (entries already there stay).
    virtual HRESULT Evaluate(const ScriptTargetRun& run, const TargetEvalContext& context,
                             Buffer<InstanceID>& out) const = 0;
    // The port types the target accepts.
    virtual void DeclarePorts(Buffer<ScriptPortSlot>& out) const { (void)out; }
    // The name of the type number in the type name enumeration (the class name while that
    // is not loaded).
    virtual void GetDisplayText(RefString& out) const;
    // The object property ids the target reads.
    virtual void CollectPropertyIds(PropertyIDSet& out) const { (void)out; }
    // A new port of the type (one reference) that carries the fields the target keeps on its
    // ports in the stored form: a plain port unless the type orders its ports. Null when memory
    // runs out.
    virtual ScriptPort* CreatePort(std::uint32_t type) const;

    // The description that holds the target (0: not read yet).
    std::uint32_t descriptionId = 0;

protected:
    // Binds the validator to the most derived object; called by each type's constructor.
    void BindSelf() { Bind(GetDescribedAddress(), GetClassDescription()); }
    // The gathering step of the combining targets: E_UNEXPECTED without the owner entity,
    // E_FAIL (with the message while debugging) without a port of the type, else every id of
    // every port's target inserted into set (through keep when given) and S_OK.
    HRESULT Gather(const ScriptTargetRun& run, const TargetEvalContext& context, std::uint32_t portType,
                   const char* missingPortText, InstanceIDSet& set,
                   bool (*keep)(const void*, const ScriptTargetRun&, InstanceID) = nullptr) const;
};

// Walks a target tree for the script error report: a header line "  ...Script Error(s) From:
// <path>" followed by the texts each port's own check adds and one line per port without a
// target; true when anything was reported.
bool ReportTargetErrors(const ScriptTargetNode& node, const RefString& parentPath, Buffer<RefString>& out);
