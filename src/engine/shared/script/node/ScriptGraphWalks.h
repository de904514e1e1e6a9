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
#include "core/container/HashMap.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/script/runtime/ScriptRef.h"

class DataIDSet;
class ScriptGraphNode;
class ScriptTreeNode;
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
// The same below a script tree entry (its child ports, depth first).
void CollectScriptletParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out);

// The two checks over a graph, through the transitions whose ports take part in walks: every
// description is asked, also after a false, and the answer is the AND of all. The first lets
// each description load the data it refers to, the second asks whether that data is at hand.
// A node without a description answers false and goes no further; the second check skips
// children without one.
bool AllScriptGraphFirstCheck(ScriptGraphNode& node);
bool AllScriptGraphSecondCheck(const ScriptGraphNode& node);
// The AND over the roots that are there, every root asked.
bool AllScriptRootsFirstCheck(const ScriptGraphRoots& roots);
bool AllScriptRootsSecondCheck(const ScriptGraphRoots& roots);
// Stores the word in every description of the graph, through every transition.
void SetScriptGraphDescriptionWord(ScriptGraphNode& node, std::uint32_t word);
void SetScriptRootsDescriptionWord(const ScriptGraphRoots& roots, std::uint32_t word);

// The root list of a loaded script: its root graph nodes, the data ids the script itself
// depends on, and the word pushed into its descriptions. The two graph questions are cached
// here once asked (until the roots change, which the owner says by Invalidate).
class ScriptRoots {
public:
    ScriptGraphRoots roots;
    std::vector<DataID> ownIds;
    std::uint32_t word = 0;

    void VisitDataIds(DataIDSet& out) const { VisitScriptRootsDataIds(roots, out); }
    void VisitWith(const void* context, DataIDSet& out) const { VisitScriptRootsWith(roots, ownIds, context, out); }
    bool AllFirstCheck() const { return AllScriptRootsFirstCheck(roots); }
    bool AllSecondCheck() const { return AllScriptRootsSecondCheck(roots); }
    void PushDescriptionWord() const { SetScriptRootsDescriptionWord(roots, word); }
    void CollectScriptletParameterIds(Buffer<std::uint32_t>& out) const { ::CollectScriptletParameterIds(roots, out); }
    // True when every root answers yes (the first no ends the asking); cached.
    bool AskTree();
    // True when any root answers yes; an empty list answers no; cached.
    bool AnyInTree();
    void Invalidate() noexcept { m_askTree = m_anyInTree = -1; }

private:
    std::int8_t m_askTree = -1;
    std::int8_t m_anyInTree = -1;
};

// A table of graphs by key that may include further tables, asked after its own entries in
// order. Each entry caches whether any node of its graphs is in the tree (tri-state), so the
// question is answered once per key. Included tables are not owned; the table's owner gives
// the type word pushed into every description.
class ScriptGraphTable {
public:
    explicit ScriptGraphTable(std::uint32_t typeWord = 0) : m_typeWord(typeWord) {}

    void Add(std::uint32_t key, ScriptGraphNode* node);
    void Include(const ScriptGraphTable* table);

    // True when this table or an included one has the key; out is the invalid data id for
    // this table's own entries (an included table answers with its own).
    bool Lookup(std::uint32_t key, DataID& out) const;
    // Whether any graph filed under the key is in the tree; asked once and cached as yes,
    // and as no once every graph was asked.
    bool AnyInTree(std::uint32_t key);
    std::int8_t CachedAnyInTree(std::uint32_t key) const;

    void VisitDataIds(DataIDSet& out) const;
    // True for an empty table.
    bool AllFirstCheck();
    void PushDescriptionWord();

private:
    struct Entry {
        ScriptGraphRoots nodes;
        std::int8_t anyInTree = -1;
    };
    bool LookupOnPath(std::uint32_t key, DataID& out, std::vector<const ScriptGraphTable*>& path) const;

    HashTable<HashMapNode<std::uint32_t, Entry>> m_entries{23};
    std::vector<const ScriptGraphTable*> m_included;
    std::uint32_t m_typeWord = 0;
};
