// A loaded script is a tree: each tree node holds one node description and the node's
// transition ports, each port with the tree nodes below it. Tree nodes are shared by
// reference counting. They are read from the archives, so the reader checks every count
// against the bytes left and limits the nesting; a failed read leaves the archive in error
// and the partly read node is released by its owner.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/RefCounted.h"
#include "engine/shared/database/DataID.h"

class Archive;
class ScriptNodeDefinition;
class ScriptPort;

// Deeper trees are refused: the readers and walks recurse once per level.
inline constexpr std::uint32_t kMaxScriptTreeDepth = 256;

class ScriptTreeNode : public SimpleRefCounted {
public:
    struct ChildPort {
        std::uint32_t kind = 0;
        ScriptPort* port = nullptr;
        std::vector<ScriptTreeNode*> children;
    };

    ScriptTreeNode() noexcept;

    // Reads or writes the node, its ports and everything below it.
    void Serialize(Archive& archive, std::uint32_t depth = 0);

    ScriptNodeDefinition* GetDefinition() const noexcept { return m_definition; }
    const std::vector<ChildPort>& GetChildPorts() const noexcept { return m_childPorts; }
    // Takes ownership of the definition (the one held before is deleted).
    void SetDefinition(ScriptNodeDefinition* definition) noexcept;
    // Appends a port record; the record takes the caller's reference to the port and to each
    // child. False (nothing taken) for a null port.
    bool AddChildPort(std::uint32_t kind, ScriptPort* port, std::vector<ScriptTreeNode*> children);
    // The table the node was read from (set by the table after its read).
    void SetSourceTable(DID table) noexcept;
    DID GetSourceTable() const noexcept { return m_sourceTable; }
    std::uint32_t GetPortSlotCount() const noexcept { return m_portSlotCount; }

    static std::int32_t LiveCount() noexcept;

protected:
    ~ScriptTreeNode() override;

private:
    void Clear() noexcept;

    ScriptNodeDefinition* m_definition = nullptr;
    std::vector<ChildPort> m_childPorts;
    DID m_sourceTable = InvalidDID;
    std::uint32_t m_portSlotCount = 1;
};
