// Finding a node description by {script id, index}: in the node list of the script being run,
// or in the node list of a stored script table (data type 42) or script object (data type 21).
// References kept as such pairs are resolved once the scripts they name are loaded.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/database/DataID.h"

class ScriptNodeDefinition;

inline constexpr std::uint32_t kScriptTableDataType = 42;
inline constexpr std::uint32_t kScriptObjectDataType = 21;

// A loaded object with a list of node descriptions: the script tables and script objects
// implement it.
class ScriptNodeListHolder {
public:
    virtual std::uint32_t GetNodeCount() const = 0;
    virtual ScriptNodeDefinition* GetNodeAt(std::uint32_t index) const = 0;

protected:
    ~ScriptNodeListHolder() = default;
};

struct ScriptNodeRef {
    DID script = InvalidDID;
    std::uint32_t index = 0;
};

// The invalid script id names the owner's own list; another id the stored object of that
// id, when it is a script table or a script object. Null for an index not below the count,
// an object of another type or one that cannot be loaded. A loaded object is released before
// returning: descriptions live with their script for the whole run.
ScriptNodeDefinition* FindNodeDescription(const ScriptNodeRef& ref, const ScriptNodeListHolder* owner);

// Node references as read: the pairs, and the descriptions they resolve to (null until then).
struct ScriptNodeRefList {
    Buffer<ScriptNodeRef> pairs;
    Buffer<ScriptNodeDefinition*> resolved;
};

// Resolves every pair whose description is still null (the owner's list for the invalid
// script id), then forgets the pairs.
void ResolveNodeRefs(ScriptNodeRefList& list, const ScriptNodeListHolder* owner);
