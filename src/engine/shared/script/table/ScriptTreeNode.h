// A loaded script is a tree: each tree node holds one node description and the node's
// transition ports, each port with the tree nodes below it. Tree nodes are shared by
// reference counting. They are read from the archives, so the reader checks every count
// against the bytes left and limits the nesting; a failed read leaves the archive in error
// and the partly read node is released by its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object/RefCounted.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "platform/base/Result.h"

class Archive;
class PropertyValue;
class RefString;
template <class T> class Buffer;
class ScriptNodeDefinition;
class ScriptPort;

// Deeper trees are refused: the readers and walks recurse once per level.
inline constexpr std::uint32_t kMaxScriptTreeDepth = 256;

// The archive option of the reference form: a child may be written as the reference id of
// a node held elsewhere instead of in full (full children carry their origin id).
inline constexpr std::uint32_t kArchiveTreeReferences = 0x1000;

// A tree node of another holder: its DataID (a stored table, a scriptlet description, or
// invalid for the running script's own list) and its position there.
struct ScriptTreeReference {
    DID holder = InvalidDID;
    std::int32_t index = -1;
    bool IsSet() const noexcept { return holder != InvalidDID || index != -1; }
    bool operator==(const ScriptTreeReference&) const = default;
};

class ScriptTreeNode;

// Gives the node a reference names (one reference for the caller), or null when it names
// nothing. The holders that number their tree nodes come with the running scripts and the
// instance state archive.
class ScriptTreeReferenceResolver {
public:
    virtual ScriptTreeNode* ResolveTreeReference(const ScriptTreeReference& reference) = 0;

protected:
    ~ScriptTreeReferenceResolver() = default;
};

class DataIDSet;
class PropertyIDSet;

// The tables being read, innermost last. A tree node read meanwhile records the innermost as
// the table it came from, so nodes know their table while the table is still being read.
class ScriptTableReadScope {
public:
    explicit ScriptTableReadScope(DID table);
    ~ScriptTableReadScope();
    ScriptTableReadScope(const ScriptTableReadScope&) = delete;
    ScriptTableReadScope& operator=(const ScriptTableReadScope&) = delete;
};
// The innermost table being read; InvalidDID when none is.
DID CurrentScriptTableRead() noexcept;

class PropertyCollection;

// The property form's pieces: the members of a structure value (null for another value), and
// an id member (enumeration or property name; false when absent or of another type).
const PropertyCollection* ScriptFormMembers(const PropertyValue& value);
bool ScriptFormIdMember(const PropertyCollection& members, std::uint32_t id, std::uint32_t& out);

// Reads the target (member 1624 of a target port in the property form) onto the port's record:
// the target library installs it with its target types. Without one, trees with target ports
// are refused.
using ScriptTargetPortReader = HRESULT (*)(const PropertyValue& target, ScriptGraphPort& record);
void SetScriptTargetPortReader(ScriptTargetPortReader reader) noexcept;
bool HasScriptTargetPortReader() noexcept;
// Reads or writes the target a target-port record carries in the stored form (it follows the
// record's kind byte and the port's own fields); errors are set on the archive. The target
// library installs it with its target types. Without one, stored trees with target ports are
// refused in both directions.
using ScriptTargetPortArchiver = void (*)(Archive& archive, ScriptGraphPort& record);
void SetScriptTargetPortArchiver(ScriptTargetPortArchiver archiver) noexcept;
bool HasScriptTargetPortArchiver() noexcept;

class ScriptTreeNode : public SimpleRefCounted, public ScriptTargetPortSource {
public:
    struct ChildPort {
        std::uint32_t kind = 0;
        ScriptPort* port = nullptr;
        std::vector<ScriptTreeNode*> children;
    };

    ScriptTreeNode() noexcept;

    // Reads or writes the node, its ports and everything below it.
    void Serialize(Archive& archive, std::uint32_t depth = 0);

    // How CopyInto treats what hangs below: share the definition and the children (0), share
    // the definition and copy the children (1), or copy both, giving a tree whose definitions
    // change without touching the source (2).
    enum CopyMode : std::uint32_t { kShareAll = 0, kCopyChildren = 1, kCopyAll = 2 };

    // Replaces the target's definition and ports by this node's, as the mode says; false
    // (the target partly filled) when a definition cannot be made or a child copy fails.
    bool CopyInto(ScriptTreeNode& target, std::uint32_t mode, std::uint32_t depth = 0) const;
    // A new tree node (one reference) sharing this node's children but holding a definition
    // of its own with the same fields, for a node whose driven fields are about to be set;
    // its origin is this node. Null when the registry cannot make the type.
    ScriptTreeNode* CopyWithFreshDefinition() const;
    // Whether the subtree completes by itself: by the definition's run mode (0 never, 1
    // always, otherwise when every child does); cached after the first answer.
    bool CompletesByItself(std::uint32_t depth = 0);
    // Appends this node and every node below it (depth first, ports in order) whose
    // definition the visitor accepts; each appended node gets a reference for the list.
    template <class Visitor> void CollectMatching(Visitor&& accepts, std::vector<ScriptTreeNode*>& out)
    {
        CollectMatchingAt(accepts, out, 0);
    }

    // The property form of scripts delivered at run time: a structure naming the node type
    // (1386), the node's properties (1079), its child ports (1465: port kind 682, port
    // properties 768, one child 854 and further children 1463) and its target ports (1464:
    // kind 682, properties 768, the target 1624). E_INVALIDARG for a value of another shape,
    // E_FAIL for an unknown type, refused properties, a target port the node does not take or
    // whose target the reader refuses (or no reader), or nesting past the limit; out is null
    // then.
    static HRESULT BuildFromProperty(const PropertyValue& value, ScriptTreeNode*& out, std::uint32_t depth = 0);

    // The check of a script: the node's path is the parent's path and the node's display text
    // joined by " > "; the definition's own texts and its ports' (a port without children
    // adds "   ...port [%s] contains no targets!") follow a header "  ...Script Error(s)
    // From: <path>", then the children report below the path. True when any text came.
    bool CollectErrors(Buffer<RefString>& out, const RefString& parentPath, std::uint32_t depth = 0) const;

    // Every definition of the tree drops what it holds of other data; true only when every
    // one did (all are asked).
    bool ReleaseReferences(std::uint32_t depth = 0);
    // Every definition of the tree loads what it refers to, through the ports walks take part
    // in; true only when every one did (all are asked, also after a failure; a node without
    // a definition answers false, a child without one is skipped). The second form only asks
    // whether it is at hand.
    bool LoadReferences(std::uint32_t depth = 0);
    bool HasReferences(std::uint32_t depth = 0) const;
    // The object property ids the definitions of the tree refer to.
    void CollectPropertyIds(PropertyIDSet& out, std::uint32_t depth = 0) const;
    // The data the definitions of the tree load ahead.
    void CollectDataIds(DataIDSet& out, std::uint32_t depth = 0) const;
    // The unscoped collection of every definition below, with the context (see ScriptNode).
    void CollectDataIdsUnscoped(const void* context, DataIDSet& out, std::uint32_t depth = 0) const;

    ScriptNodeDefinition* GetDefinition() const noexcept { return m_definition.get(); }
    const std::shared_ptr<ScriptNodeDefinition>& GetSharedDefinition() const noexcept { return m_definition; }
    // The node this one was copied from (null for loaded nodes).
    ScriptTreeNode* GetOrigin() const noexcept { return m_origin; }
    const std::vector<ChildPort>& GetChildPorts() const noexcept { return m_childPorts; }
    // The target-port records, in the order read; each carries its target entry.
    const std::vector<ScriptGraphPort*>& GetTargetPorts() const noexcept { return m_targetPorts; }
    const ScriptGraphPort* FindFirstTargetPort(std::uint32_t type) const override;
    // Takes ownership of the definition (the one held before is deleted).
    void SetDefinition(ScriptNodeDefinition* definition) noexcept;
    // Appends a port record; the record takes the caller's reference to the port and to each
    // child. False (nothing taken) for a null port.
    bool AddChildPort(std::uint32_t kind, ScriptPort* port, std::vector<ScriptTreeNode*> children);
    // Appends a target-port record; the node takes the caller's reference. False (nothing taken)
    // for a null record.
    bool AddTargetPort(ScriptGraphPort* record);
    // Set on a node that stands for a node of another holder; a reference-form read leaves
    // such a child without a definition until ResolveReferences.
    const ScriptTreeReference& GetReference() const noexcept { return m_reference; }
    void SetReference(const ScriptTreeReference& reference) noexcept { m_reference = reference; }
    // Where a full child of a reference-form archive came from.
    const ScriptTreeReference& GetOriginReference() const noexcept { return m_originReference; }
    void SetOriginReference(const ScriptTreeReference& reference) noexcept { m_originReference = reference; }
    // Puts the resolver's node in place of every child read as a reference, below this node;
    // a reference that names nothing drops its child. The number of children dropped.
    std::uint32_t ResolveReferences(ScriptTreeReferenceResolver& resolver, std::uint32_t depth = 0);

    // The table the node was read from (set by the table after its read).
    void SetSourceTable(DID table) noexcept;
    DID GetSourceTable() const noexcept { return m_sourceTable; }
    std::uint32_t GetPortSlotCount() const noexcept { return m_portSlotCount; }

    static std::int32_t LiveCount() noexcept;

protected:
    ~ScriptTreeNode() override;

private:
    void Clear() noexcept;
    // The AND of ask over the definitions (all asked), through the ports walks take part in.
    template <class Node, class Ask> static bool AllDefinitions(Node& node, Ask& ask, std::uint32_t depth);
    template <class Visitor>
    void CollectMatchingAt(Visitor& accepts, std::vector<ScriptTreeNode*>& out, std::uint32_t depth)
    {
        if (depth >= kMaxScriptTreeDepth) return;
        if (m_definition && accepts(*m_definition)) {
            AddRef();
            out.push_back(this);
        }
        for (const ChildPort& record : m_childPorts)
            for (ScriptTreeNode* child : record.children)
                if (child != nullptr) child->CollectMatchingAt(accepts, out, depth + 1);
    }

    std::shared_ptr<ScriptNodeDefinition> m_definition;
    ScriptTreeNode* m_origin = nullptr;
    std::int8_t m_completes = -1;
    std::vector<ChildPort> m_childPorts;
    std::vector<ScriptGraphPort*> m_targetPorts;
    DID m_sourceTable = InvalidDID;
    std::uint32_t m_portSlotCount = 1;
    ScriptTreeReference m_reference;
    ScriptTreeReference m_originReference;
};
