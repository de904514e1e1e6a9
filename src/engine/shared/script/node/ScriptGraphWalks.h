// Walks over the run-time graph of a loaded script: the data ids its nodes depend on, the
// graph nodes that pass a test (following the scripts that include nodes name) and the
// scriptlet parameter ids a script takes. Each walk goes through the children of every
// transition record.
//
// Scripts are data and an include node may name a script on its own path (a script that
// includes itself, directly or through others): the walks carry the included scripts on
// their path and skip one met again. A script included twice elsewhere still counts twice.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/script/runtime/ScriptRef.h"

class DataIDSet;
class ScriptGraphNode;
class ScriptNodeDefinition;

// The node type that includes another script by its data id.
inline constexpr std::uint32_t kIncludeScriptNodeType = 19;

using ScriptGraphRoots = std::vector<ScriptRef<ScriptGraphNode>>;

// Where the walks find the loaded script an include node names (its roots and the data ids
// the script itself depends on). The loaded script objects come with the running scripts;
// until a source is installed, include nodes lead nowhere.
class ScriptIncludeSource {
public:
    // False when the script cannot be loaded.
    virtual bool LoadScript(DataID script, ScriptGraphRoots& roots, std::vector<DataID>& ownIds) = 0;

protected:
    ~ScriptIncludeSource() = default;
};
void SetScriptIncludeSource(ScriptIncludeSource* source);

class ScriptGraphTest {
public:
    virtual bool Accepts(const ScriptNodeDefinition& description) const = 0;

protected:
    ~ScriptGraphTest() = default;
};

// Appends every graph node below (the node first, then depth first) whose description the
// test accepts; with followIncludes an include node's script is walked from each of its
// roots, where the include node stands.
void CollectScriptGraph(ScriptGraphNode& node, const ScriptGraphTest& test, bool followIncludes, ScriptGraphRoots& out);
// The data ids the descriptions of the graph load ahead.
void VisitScriptGraphDataIds(const ScriptGraphNode& node, DataIDSet& out);
void VisitScriptRootsDataIds(const ScriptGraphRoots& roots, DataIDSet& out);
// The visit with a context: each description adds the data ids it needs for the context (its
// unscoped collection), through the transitions whose ports take part in walks. An include
// node, given a context, visits the script it names, that script's own data ids first (with
// no flag).
void VisitScriptGraphWith(const ScriptGraphNode& node, const void* context, DataIDSet& out);
void VisitScriptRootsWith(const ScriptGraphRoots& roots, const std::vector<DataID>& ownIds, const void* context,
                          DataIDSet& out);
// The ids of the properties a scriptlet passes into the graph (the driver of every
// scriptlet-driven entry and every scriptlet parameter), each once, in the order met.
void CollectScriptletParameterIds(const ScriptGraphNode& node, Buffer<std::uint32_t>& out);
void CollectScriptletParameterIds(const ScriptGraphRoots& roots, Buffer<std::uint32_t>& out);
