// The target tree as a running node sees it: a graph node's target port carries a target
// object, and the object of a tree evaluates the tree's top target for the run the node
// instance is in (the run's entity and parameters). The run's initiator is the first object
// of its parameters; a parameter target walks from the node instance up its parents to the
// Scriptlet node that passes the parameter in.
#pragma once

#include <memory>

#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/target/ScriptTarget.h"

class ScriptTargetTreeObject final : public ScriptTargetObject {
public:
    explicit ScriptTargetTreeObject(std::shared_ptr<ScriptTargetNode> tree) : m_tree(std::move(tree)) {}
    // E_FAIL without a run or a target; else the tree's answer. The world is the client's
    // entities unless one was given.
    HRESULT GetObjects(ScriptNodeInstance* instance, std::int32_t resultWord, const ScriptTargetContext& context,
                       Buffer<InstanceID>& out) override;
    // The target tree's ports without a target, below the path.
    bool CollectErrors(const RefString& path, Buffer<RefString>& out) const override;
    const std::shared_ptr<ScriptTargetNode>& GetTree() const { return m_tree; }
    ScriptTargetWorld* world = nullptr;
    // Answers the initiator instead of the run's parameters when set.
    ScriptInitiatorSource* initiator = nullptr;

private:
    std::shared_ptr<ScriptTargetNode> m_tree;
};

// Adds a target port of the type to the graph node and puts the tree's object on it; null when
// the node's description takes no more ports of the type or memory runs out.
ScriptGraphPort* AddTargetTreePort(ScriptGraphNode& node, std::uint32_t portType,
                                   std::shared_ptr<ScriptTargetNode> tree);
