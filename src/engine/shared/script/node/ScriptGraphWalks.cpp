/*
 * Depth-first walks over a script graph, and the cached answers and keyed table built on them.
 * Each public walk starts at a node or a root list and passes down one output argument or combines
 * one yes or no on the way back. The walks that expand include nodes share the installed include
 * source and a path of script ids, pushed before an included script is entered and popped after
 * it. Some walks take every transition, while the visits with a context and the two checks leave
 * out ports that are not traversed. The root list and the table keep answers as -1 for not asked,
 * 0 for no and 1 for yes.
 */
#include "engine/shared/script/node/ScriptGraphWalks.h"

#include <algorithm>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

// A plain pointer that is not owned, so the source must outlive every walk that may use it. While
// it is null, an include node is treated like any other node.
ScriptIncludeSource* g_includeSource = nullptr;

// Asks nothing of the port, so this also goes through transitions that ForEachTraversedChild
// leaves out. Empty records and empty child references are skipped, so visit gets a real node.
template <class Visit> void ForEachChild(const ScriptGraphNode& node, Visit&& visit)
{
    for (const ScriptRef<ScriptGraphPort>& record : node.Transitions())
        if (record)
            for (const ScriptRef<ScriptGraphNode>& child : record->children)
                if (child) visit(*child);
}

// Gives null both for a missing description and for one that is not a ScriptNode, so callers need
// just one test.
const ScriptNode* AsScriptNode(const ScriptNodeDefinition* description)
{
    return dynamic_cast<const ScriptNode*>(description);
}

// The order in out is the node itself, then the matches from the script it includes, then those
// below its own transitions. includePath holds the scripts now being expanded, not all that were
// ever met.
void Collect(ScriptGraphNode& node, const ScriptGraphTest& test, bool followIncludes, ScriptGraphRoots& out,
             std::vector<DID>& includePath)
{
    const ScriptNodeDefinition* description = node.GetDescription();
    if (description != nullptr && test.Accepts(*description)) out.emplace_back(&node);
    if (followIncludes && description != nullptr && description->GetTypeId() == kIncludeScriptNodeType &&
        g_includeSource != nullptr) {
        const ScriptNode* include = AsScriptNode(description);
        const DataID script = include != nullptr ? include->GetReferencedDataId() : DataID();
        // The script the walk starts in is not on the path, because its id is not known here. If
        // script 1 includes 2 and 2 includes 1, a walk from 1 goes into 2 with path [2], into 1
        // again with path [2, 1], and stops when it meets 2.
        const bool onPath = std::find(includePath.begin(), includePath.end(), script.did) != includePath.end();
        ScriptGraphRoots roots;
        std::vector<DataID> ownIds;
        if (script.IsValid() && !onPath && g_includeSource->LoadScript(script, roots, ownIds)) {
            includePath.push_back(script.did);
            for (const ScriptRef<ScriptGraphNode>& root : roots)
                if (root) Collect(*root, test, followIncludes, out, includePath);
            // Must match the push above: an id left behind would make a later include of the same
            // script look like a loop.
            includePath.pop_back();
        }
    }
    ForEachChild(node, [&](ScriptGraphNode& child) { Collect(child, test, followIncludes, out, includePath); });
}

// Declared ahead because the node visit and the root visit call each other when an include node is
// expanded.
void VisitWith(const ScriptGraphNode& node, const void* context, DataIDSet& out, std::vector<DID>& includePath);

void VisitRootsWith(const ScriptGraphRoots& roots, const std::vector<DataID>& ownIds, const void* context,
                    DataIDSet& out, std::vector<DID>& includePath)
{
    for (const DataID& id : ownIds)
        out.Add(id, 0);
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) VisitWith(*root, context, out, includePath);
}

void VisitWith(const ScriptGraphNode& node, const void* context, DataIDSet& out, std::vector<DID>& includePath)
{
    if (const ScriptNode* description = AsScriptNode(node.GetDescription())) {
        // ScriptNode's own version adds its data id fields only for a null context, so with a
        // context a plain node adds nothing by this route.
        description->CollectDataIdsUnscoped(context, out);
        // The include node's own answer: with a context, the script it names.
        if (context != nullptr && description->GetTypeId() == kIncludeScriptNodeType && g_includeSource != nullptr) {
            const DataID script = description->GetReferencedDataId();
            const bool onPath = std::find(includePath.begin(), includePath.end(), script.did) != includePath.end();
            ScriptGraphRoots roots;
            std::vector<DataID> ownIds;
            if (script.IsValid() && !onPath && g_includeSource->LoadScript(script, roots, ownIds)) {
                includePath.push_back(script.did);
                VisitRootsWith(roots, ownIds, context, out, includePath);
                includePath.pop_back();
            }
        }
    }
    for (const ScriptRef<ScriptGraphPort>& record : node.Transitions()) {
        // A record with no port is still followed. Only a port that says it is not traversed cuts
        // off the children below it.
        if (!record || (record->GetPort() != nullptr && !record->GetPort()->IsTraversed())) continue;
        for (const ScriptRef<ScriptGraphNode>& child : record->children)
            if (child) VisitWith(*child, context, out, includePath);
    }
}

} // namespace

void SetScriptIncludeSource(ScriptIncludeSource* source)
{
    g_includeSource = source;
}

void CollectScriptGraph(ScriptGraphNode& node, const ScriptGraphTest& test, bool followIncludes, ScriptGraphRoots& out)
{
    std::vector<DID> includePath;
    Collect(node, test, followIncludes, out, includePath);
}

void VisitScriptGraphDataIds(const ScriptGraphNode& node, DataIDSet& out)
{
    // A node whose description is not a ScriptNode adds nothing itself, but its children are still
    // visited.
    if (const ScriptNode* description = AsScriptNode(node.GetDescription())) description->CollectDataIds(out);
    ForEachChild(node, [&](const ScriptGraphNode& child) { VisitScriptGraphDataIds(child, out); });
}

void VisitScriptRootsDataIds(const ScriptGraphRoots& roots, DataIDSet& out)
{
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) VisitScriptGraphDataIds(*root, out);
}

void VisitScriptGraphWith(const ScriptGraphNode& node, const void* context, DataIDSet& out)
{
    std::vector<DID> includePath;
    VisitWith(node, context, out, includePath);
}

void VisitScriptRootsWith(const ScriptGraphRoots& roots, const std::vector<DataID>& ownIds, const void* context,
                          DataIDSet& out)
{
    std::vector<DID> includePath;
    VisitRootsWith(roots, ownIds, context, out, includePath);
}

namespace {

// Takes the map's values, which are the driving ids, not its keys, which are the driven node
// properties. Drivers come before parameters, and AddUnique keeps the first place of an id met
// twice.
void AddScriptletParameterIds(const ScriptNodeDefinition* definition, Buffer<std::uint32_t>& out)
{
    const ScriptNode* description = AsScriptNode(definition);
    if (description == nullptr) return;
    const ScriptNode::PropertyMap& driven = description->ScriptletDrivenProperties();
    for (auto it = driven.Begin(); it != driven.End(); ++it)
        out.AddUnique(it->value);
    const Buffer<std::uint32_t>& parameters = description->ScriptletParameters();
    for (std::uint32_t i = 0; i < parameters.Count(); ++i)
        out.AddUnique(parameters[i]);
}

void CollectTreeParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out, std::uint32_t depth)
{
    // The entry given by the caller has depth 0, so with a limit of 3 the depths 0, 1 and 2 are
    // collected and anything deeper is left out without a report. The limit also ends the
    // recursion if entries link back to each other.
    if (depth >= kMaxScriptTreeDepth) return;
    AddScriptletParameterIds(entry.GetDefinition(), out);
    for (const ScriptTreeNode::ChildPort& port : entry.GetChildPorts())
        for (const ScriptTreeNode* child : port.children)
            if (child != nullptr) CollectTreeParameterIds(*child, out, depth + 1);
}

} // namespace

void CollectScriptletParameterIds(const ScriptGraphNode& node, Buffer<std::uint32_t>& out)
{
    AddScriptletParameterIds(node.GetDescription(), out);
    ForEachChild(node, [&](const ScriptGraphNode& child) { CollectScriptletParameterIds(child, out); });
}

void CollectScriptletParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out)
{
    CollectTreeParameterIds(entry, out, 0);
}

void CollectScriptletParameterIds(const ScriptGraphRoots& roots, Buffer<std::uint32_t>& out)
{
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) CollectScriptletParameterIds(*root, out);
}

namespace {

// Children through the transitions whose ports take part in walks.
template <class Visit> void ForEachTraversedChild(const ScriptGraphNode& node, Visit&& visit)
{
    for (const ScriptRef<ScriptGraphPort>& record : node.Transitions()) {
        if (!record || (record->GetPort() != nullptr && !record->GetPort()->IsTraversed())) continue;
        for (const ScriptRef<ScriptGraphNode>& child : record->children)
            if (child) visit(*child);
    }
}

} // namespace

bool AllScriptGraphFirstCheck(ScriptGraphNode& node)
{
    ScriptNodeDefinition* description = node.GetDescription();
    if (description == nullptr) return false;
    bool all = description->LoadReferences();
    // The recursive call stands left of the &&, so it runs even when all is already false.
    // Swapped, the first failure would keep the remaining children from loading their references.
    ForEachTraversedChild(node, [&](ScriptGraphNode& child) { all = AllScriptGraphFirstCheck(child) && all; });
    return all;
}

bool AllScriptGraphSecondCheck(const ScriptGraphNode& node)
{
    const ScriptNodeDefinition* description = node.GetDescription();
    if (description == nullptr) return false;
    bool all = description->HasReferences();
    ForEachTraversedChild(node, [&](const ScriptGraphNode& child) {
        // Here the two checks differ: with one child that has no description and all else in
        // order, the first check gives false and this one true.
        if (child.GetDescription() != nullptr) all = AllScriptGraphSecondCheck(child) && all;
    });
    return all;
}

// An empty list, or one with only empty references, gives true.
bool AllScriptRootsFirstCheck(const ScriptGraphRoots& roots)
{
    bool all = true;
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) all = AllScriptGraphFirstCheck(*root) && all;
    return all;
}

bool AllScriptRootsSecondCheck(const ScriptGraphRoots& roots)
{
    bool all = true;
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) all = AllScriptGraphSecondCheck(*root) && all;
    return all;
}

void SetScriptGraphDescriptionWord(ScriptGraphNode& node, std::uint32_t word)
{
    ScriptNodeDefinition* description = node.GetDescription();
    // The walk ends at a node without a description, so nodes below it keep the word they had.
    if (description == nullptr) return;
    description->SetDescriptionWord(word);
    ForEachChild(node, [&](ScriptGraphNode& child) { SetScriptGraphDescriptionWord(child, word); });
}

void SetScriptRootsDescriptionWord(const ScriptGraphRoots& roots, std::uint32_t word)
{
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) SetScriptGraphDescriptionWord(*root, word);
}

bool ScriptRoots::AskTree()
{
    // Empty roots are passed over, so a list with no real root gives true here, while AnyInTree
    // gives false for it.
    if (m_askTree < 0) {
        m_askTree = 1;
        for (const ScriptRef<ScriptGraphNode>& root : roots)
            if (root && !root->AskTree()) {
                m_askTree = 0;
                break;
            }
    }
    return m_askTree == 1;
}

bool ScriptRoots::AnyInTree()
{
    if (m_anyInTree < 0) {
        m_anyInTree = 0;
        for (const ScriptRef<ScriptGraphNode>& root : roots)
            if (root && root->AnyInTree()) {
                m_anyInTree = 1;
                break;
            }
    }
    return m_anyInTree == 1;
}

// A null node still creates the entry, so Lookup then finds the key although no graph is filed
// under it.
void ScriptGraphTable::Add(std::uint32_t key, ScriptGraphNode* node)
{
    if (Entry* entry = m_entries.FindOrInsert(key)) {
        if (node != nullptr) entry->nodes.emplace_back(node);
        // A new graph may answer what the others did not.
        if (entry->anyInTree == 0) entry->anyInTree = -1;
    }
}

void ScriptGraphTable::Include(const ScriptGraphTable* table)
{
    // Only direct self-inclusion is refused here. Longer loops can be built, and LookupOnPath ends
    // them.
    if (table != nullptr && table != this) m_included.push_back(table);
}

bool ScriptGraphTable::Lookup(std::uint32_t key, DataID& out) const
{
    std::vector<const ScriptGraphTable*> path;
    return LookupOnPath(key, out, path);
}

bool ScriptGraphTable::LookupOnPath(std::uint32_t key, DataID& out, std::vector<const ScriptGraphTable*>& path) const
{
    // If table A includes B and B includes A, a lookup in A goes to B and back to A, which answers
    // false here, so the search ends instead of recursing without limit.
    if (std::find(path.begin(), path.end(), this) != path.end()) return false;
    if (m_entries.Contains(key)) {
        out = DataID();
        return true;
    }
    // Own entries are tried first, so an included table cannot hide a key of this one. When
    // nothing is found, out keeps the caller's value.
    path.push_back(this);
    bool found = false;
    for (const ScriptGraphTable* included : m_included)
        if (included->LookupOnPath(key, out, path)) {
            found = true;
            break;
        }
    path.pop_back();
    return found;
}

bool ScriptGraphTable::AnyInTree(std::uint32_t key)
{
    Entry* entry = m_entries.FindValue(key);
    // An unknown key gives no without creating an entry, and included tables are not asked.
    if (entry == nullptr) return false;
    if (entry->anyInTree >= 0) return entry->anyInTree == 1;
    for (const ScriptRef<ScriptGraphNode>& node : entry->nodes)
        if (node && node->AnyInTree()) {
            entry->anyInTree = 1;
            return true;
        }
    // Reached only after no graph said yes. Add sets this no back to unasked when something more
    // is filed under the key.
    entry->anyInTree = 0;
    return false;
}

// Never asks the graphs. A result of -1 means either that the key is unknown or that AnyInTree has
// not settled it yet.
std::int8_t ScriptGraphTable::CachedAnyInTree(std::uint32_t key) const
{
    const Entry* entry = m_entries.FindValue(key);
    return entry != nullptr ? entry->anyInTree : -1;
}

// Covers this table's own entries only, as do the check and the word push below. Included tables
// are left to their owners.
void ScriptGraphTable::VisitDataIds(DataIDSet& out) const
{
    for (auto it = m_entries.Begin(); it != m_entries.End(); ++it)
        VisitScriptRootsDataIds(it->value.nodes, out);
}

// An empty reference counts as a failure here, unlike in AllScriptRootsFirstCheck, which skips it.
// The graphs after a failure are still asked, so they all get to load.
bool ScriptGraphTable::AllFirstCheck()
{
    bool all = true;
    for (auto it = m_entries.Begin(); it != m_entries.End(); ++it)
        for (const ScriptRef<ScriptGraphNode>& node : it->value.nodes)
            all = (node && AllScriptGraphFirstCheck(*node)) && all;
    return all;
}

void ScriptGraphTable::PushDescriptionWord()
{
    // Reaches the graphs filed so far; one added later keeps its own word until this is called
    // again.
    for (auto it = m_entries.Begin(); it != m_entries.End(); ++it)
        SetScriptRootsDescriptionWord(it->value.nodes, m_typeWord);
}
