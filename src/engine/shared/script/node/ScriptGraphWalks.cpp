#include "engine/shared/script/node/ScriptGraphWalks.h"

#include <algorithm>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

ScriptIncludeSource* g_includeSource = nullptr;

template <class Visit> void ForEachChild(const ScriptGraphNode& node, Visit&& visit)
{
    for (const ScriptRef<ScriptGraphPort>& record : node.Transitions())
        if (record)
            for (const ScriptRef<ScriptGraphNode>& child : record->children)
                if (child) visit(*child);
}

const ScriptNode* AsScriptNode(const ScriptNodeDefinition* description)
{
    return dynamic_cast<const ScriptNode*>(description);
}

void Collect(ScriptGraphNode& node, const ScriptGraphTest& test, bool followIncludes, ScriptGraphRoots& out,
             std::vector<DID>& includePath)
{
    const ScriptNodeDefinition* description = node.GetDescription();
    if (description != nullptr && test.Accepts(*description)) out.emplace_back(&node);
    if (followIncludes && description != nullptr && description->GetTypeId() == kIncludeScriptNodeType &&
        g_includeSource != nullptr) {
        const ScriptNode* include = AsScriptNode(description);
        const DataID script = include != nullptr ? include->GetReferencedDataId() : DataID();
        const bool onPath = std::find(includePath.begin(), includePath.end(), script.did) != includePath.end();
        ScriptGraphRoots roots;
        std::vector<DataID> ownIds;
        if (script.IsValid() && !onPath && g_includeSource->LoadScript(script, roots, ownIds)) {
            includePath.push_back(script.did);
            for (const ScriptRef<ScriptGraphNode>& root : roots)
                if (root) Collect(*root, test, followIncludes, out, includePath);
            includePath.pop_back();
        }
    }
    ForEachChild(node, [&](ScriptGraphNode& child) { Collect(child, test, followIncludes, out, includePath); });
}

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

void CollectScriptletParameterIds(const ScriptGraphNode& node, Buffer<std::uint32_t>& out)
{
    if (const ScriptNode* description = AsScriptNode(node.GetDescription())) {
        const ScriptNode::PropertyMap& driven = description->ScriptletDrivenProperties();
        for (auto it = driven.Begin(); it != driven.End(); ++it)
            out.AddUnique(it->value);
        const Buffer<std::uint32_t>& parameters = description->ScriptletParameters();
        for (std::uint32_t i = 0; i < parameters.Count(); ++i)
            out.AddUnique(parameters[i]);
    }
    ForEachChild(node, [&](const ScriptGraphNode& child) { CollectScriptletParameterIds(child, out); });
}

void CollectScriptletParameterIds(const ScriptGraphRoots& roots, Buffer<std::uint32_t>& out)
{
    for (const ScriptRef<ScriptGraphNode>& root : roots)
        if (root) CollectScriptletParameterIds(*root, out);
}
