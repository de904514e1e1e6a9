// The run-time graph of a loaded script: each graph node holds its node description and its
// ports in the order they were added (ports of one type may repeat); a port leads to child
// graph nodes or carries a script target that evaluates to entities.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/object/RefCounted.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRef.h"
#include "platform/base/Result.h"

class RefString;
class ScriptNodeDefinition;
class ScriptNodeInstance;
class ScriptRunContext;
class ScriptStopListener;
class ScriptNodeContext;
class ScriptGraphNode;
class ScriptPort;

// What a target is evaluated with: the node's stop listener and word, and the run context.
struct ScriptTargetContext {
    ScriptRef<ScriptStopListener> listener;
    std::uint32_t word = 0;
    ScriptRef<ScriptRunContext> run;
};

// The script object behind a target entry: gives the entities the target stands for.
class ScriptTargetObject : public SimpleRefCounted {
public:
    virtual HRESULT GetObjects(ScriptNodeInstance* instance, std::int32_t resultWord,
                               const ScriptTargetContext& context, Buffer<InstanceID>& out) = 0;
    // The script check of what the object holds, below the path of the node whose port carries
    // it; true when any text came. An object with nothing to check adds none.
    virtual bool CollectErrors(const RefString& path, Buffer<RefString>& out) const
    {
        (void)path;
        (void)out;
        return false;
    }
};

// Kind 1 is the only kind that evaluates to entities.
struct ScriptTargetEntry {
    static constexpr std::uint32_t kEntityKind = 1;
    std::uint32_t kind = kEntityKind;
    ScriptRef<ScriptTargetObject> object;
};

// A transition or target record of a graph node: the port it adopted, and the graph nodes a
// transition leads to or the target entry a target port carries.
class ScriptGraphPort : public SimpleRefCounted {
public:
    // A plain port of the type.
    explicit ScriptGraphPort(std::uint32_t type);
    // Keeps the caller's reference to the port.
    explicit ScriptGraphPort(ScriptPort* adopted);

    std::uint32_t GetType() const;
    ScriptPort* GetPort() const { return m_port.Get(); }

    // Null for ports that lead to nodes.
    ScriptTargetEntry* target = nullptr;
    // The entry of a record made by AddTargetPort.
    ScriptTargetEntry ownEntry;
    std::vector<ScriptRef<ScriptGraphNode>> children;

private:
    ScriptRef<ScriptPort> m_port;
};

class DBObject;

// Where a graph node is resolved: the script being loaded gives the description objects by
// data id (the lookup scope) and resolves each port of a node.
class ScriptResolveContext {
public:
    // The object of the id with one reference for the caller, or null.
    virtual DBObject* FindDescriptionObject(std::uint32_t dataId) = 0;
    virtual void ResolvePort(ScriptGraphPort& port, std::uint32_t argument) = 0;

protected:
    ~ScriptResolveContext() = default;
};

// A script tree entry with target-port records of its own (the tree nodes of stored and
// delivered scripts): a node started from it finds its target ports there.
class ScriptTargetPortSource {
public:
    virtual const ScriptGraphPort* FindFirstTargetPort(std::uint32_t type) const = 0;

protected:
    ~ScriptTargetPortSource() = default;
};

class ScriptGraphNode : public SimpleRefCounted {
public:
    ScriptGraphNode() = default;
    explicit ScriptGraphNode(ScriptNodeDefinition* description) : m_description(description) {}
    ~ScriptGraphNode() override;

    // The data id of the description the node came from (0: none), and the object it resolved
    // to (held by one reference).
    std::uint32_t dataId = 0;
    DBObject* GetResolvedObject() const { return m_resolved; }
    // With a data id and a description: takes the context's object for the id (keeping the
    // one it held when there is none), then resolves every port. Without a data id only the
    // ports; with an id but no description nothing.
    void Resolve(ScriptResolveContext& context, std::uint32_t argument);

    // The description belongs to the loaded script, which outlives its graph.
    ScriptNodeDefinition* GetDescription() const { return m_description; }
    void SetDescription(ScriptNodeDefinition* description) { m_description = description; }

    // Adds a built record: to the targets when it carries a target entry, else to the
    // transitions.
    void AddPort(ScriptGraphPort* record);
    // A port of the type within the description's slot limits; null when the description
    // does not declare it, declares it as the other kind, the slot is full or no port is made.
    ScriptGraphPort* AddTransitionPort(std::uint32_t type);
    ScriptGraphPort* AddTargetPort(std::uint32_t type);
    // Numbers the transitions' ports 0, 1, ... and the targets' ports 0, 1, ....
    void FinishPorts();

    // The port table: the transitions, then the targets.
    std::uint32_t PortCount() const { return static_cast<std::uint32_t>(m_transitions.size() + m_targets.size()); }
    ScriptGraphPort* GetPortAt(std::uint32_t index) const;
    const std::vector<ScriptRef<ScriptGraphPort>>& Transitions() const { return m_transitions; }
    const std::vector<ScriptRef<ScriptGraphPort>>& Targets() const { return m_targets; }
    // The first target record of the type, or null.
    ScriptGraphPort* FindFirstPort(std::uint32_t type) const;
    std::vector<ScriptGraphPort*> FindPortsByType(std::uint32_t type) const;
    std::vector<ScriptGraphPort*> FindTransitionsByType(std::uint32_t type) const;
    std::uint32_t NextSequenceNumber() const { return m_nextSequence; }

    // Whether the whole graph below answers yes to the tree question; cached per node.
    bool AskTree();
    bool AnyInTree() const;
    std::int8_t CachedTreeAnswer() const { return m_treeAnswer; }

private:
    ScriptGraphPort* AddSlotPort(std::uint32_t type, std::uint32_t kind);

    ScriptNodeDefinition* m_description = nullptr;
    std::vector<ScriptRef<ScriptGraphPort>> m_transitions;
    std::vector<ScriptRef<ScriptGraphPort>> m_targets;
    std::uint32_t m_nextSequence = 0;
    std::int8_t m_treeAnswer = -1;
    DBObject* m_resolved = nullptr;
};

// Evaluates the port's target into entity ids without repeats (their order may change):
// E_UNEXPECTED without a kind-1 target or target object, else the object's answer.

HRESULT EvaluatePortTarget(ScriptRunContext* run, const ScriptNodeContext& node, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord = 0);
// As above with the caller's context, keeping repeats.
HRESULT EvaluateTargetList(const ScriptTargetContext& context, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord = 0);
// Drops later repeats; the first id stays first, the order of the others may change.
inline constexpr std::uint32_t kSmallIdList = 32;
void RemoveDuplicateIds(Buffer<InstanceID>& ids);
