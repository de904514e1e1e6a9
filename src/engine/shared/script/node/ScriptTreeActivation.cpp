/*
 * Starts script tree nodes and settles who holds the resulting instances. A tree node is first
 * prepared, as itself or as a fresh copy when its definition is driven, then activated with a
 * context naming the node, its host and its stop listener. The new instance ends up with a parent
 * or with the root owner, and the activation's own reference is dropped. Children report their end
 * through a listener that removes them from the parent, which may end the parent in turn. Since a
 * child's start can stop the parent or set off another pass under it, both are checked after the
 * activation.
 */
#include "engine/shared/script/node/ScriptTreeActivation.h"

#include <algorithm>
#include <new>

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

ScriptDrivingValueReader g_drivingReader = nullptr;

// Told when a started child ends: the parent lets go of it. Holds the parent until then (the
// parent stops its children before it goes, which drops this listener).
class ChildEndListener final : public ScriptStopListener {
public:
    explicit ChildEndListener(ScriptNodeInstance& parent) : m_parent(&parent) {}
    void OnNodeStopped(ScriptNodeInstance* child, std::uint32_t reason) override
    {
        // Removing the child may drop this listener and with it m_parent, so a local reference
        // keeps the parent alive until RemoveChild has returned.
        ScriptRef<ScriptNodeInstance> parent = m_parent;
        parent->RemoveChild(child, reason);
    }
    ScriptNodeInstance* GetListeningParent() const override { return m_parent.Get(); }

private:
    ScriptRef<ScriptNodeInstance> m_parent;
};

// The tree node an activation uses: a driven definition runs from a fresh copy with the
// current driving values, which the context then holds.
ScriptTreeNode* PrepareTreeNode(ScriptTreeNode& node, const ScriptRunContext& run,
                                const ScriptNodeInstance* parent = nullptr)
{
    // Each successful path gives the caller one reference to release or hand on: the added one for
    // a shared node, the copy's own for a driven one. Binding the parameters on the copy keeps
    // this run's values out of the shared definition.
    auto* definition = dynamic_cast<ScriptNode*>(node.GetDefinition());
    if (definition == nullptr || !definition->IsDriven()) {
        node.AddRef();
        return &node;
    }
    ScriptTreeNode* fresh = node.CopyWithFreshDefinition();
    if (fresh == nullptr) return nullptr;
    if (auto* copy = dynamic_cast<ScriptNode*>(fresh->GetDefinition()))
        ScriptletScriptNode::BindParameters(*copy, run, parent);
    return fresh;
}

ScriptNodeContext MakeContext(ScriptTreeNode* treeNode, ScriptNodeHost* host, ScriptStopListener* listener)
{
    ScriptNodeContext context(listener, 0, nullptr, host);
    context.treeNode.Assign(treeNode);
    context.definition = treeNode->GetDefinition();
    return context;
}

// Activates a prepared tree node (one reference, taken over) through the common entry.
void ActivateTree(ScriptTreeNode* treeNode, HRESULT& result, ScriptRunContext::Holder& run, ScriptNodeHost* host,
                  ScriptStopListener* listener, ScriptNodeInstance*& instance, bool force)
{
    ScriptRef<ScriptTreeNode> held;
    // Adopted before the first test, so the caller's reference is released on the early return
    // too.
    held.Adopt(treeNode);
    auto* node = dynamic_cast<ScriptNode*>(treeNode->GetDefinition());
    if (node == nullptr) {
        // A type without behaviour in this client starts nothing.
        result = S_FALSE;
        return;
    }
    const ScriptNodeContext context = MakeContext(treeNode, host, listener);
    ActivateScriptNode(*node, result, run, context, instance, force);
}

} // namespace

bool ListenForRestoredChildEnd(ScriptNodeInstance& parent, ScriptNodeInstance& child)
{
    ScriptRef<ScriptStopListener> listener;
    listener.Adopt(new (std::nothrow) ChildEndListener(parent));
    return listener && child.SetStopListenerIfNone(listener.Get());
}

void ScriptParentInstance::MarkActivationFinished(bool finished)
{
    // While the flag is false, a child that ends during the starting loop cannot end the parent,
    // so a first child that finishes at once does not cut off the ones after it.
    m_finished = finished;
    if (finished && ChildCount() == 0 && !IsStopped() && !HasPendingWork()) {
        std::int32_t stopped = 0;
        Stop(&stopped, 1);
    }
}

void ScriptParentInstance::OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason)
{
    // Runs before the test so that a node working in turn can start its next child here; the child
    // count is then above zero and the parent goes on.
    OnChildEnded(child, reason);
    if (m_finished && ChildCount() == 0 && !IsStopped() && !HasPendingWork()) {
        std::int32_t stopped = 0;
        Stop(&stopped, 1);
    }
}

void SetScriptDrivingValueReader(ScriptDrivingValueReader reader)
{
    g_drivingReader = reader;
}
bool HasScriptDrivingValueReader() noexcept { return g_drivingReader != nullptr; }

void ApplyDrivenValues(ScriptNode& node, const ScriptRunContext& run)
{
    if (g_drivingReader == nullptr) return;
    for (auto it = node.DrivenProperties().Begin(); it != node.DrivenProperties().End(); ++it) {
        PropertyValue value;
        PropertyValue converted;
        if (it->key != 0 && g_drivingReader(run, it->value, value) && ConvertDrivingValue(it->key, value, converted))
            node.ApplyProperty(converted);
    }
}

ScriptTreeNode* GetContextTreeNode(const ScriptNodeContext& context)
{
    return static_cast<ScriptTreeNode*>(context.treeNode.Get());
}

HRESULT ActivateChild(ScriptTreeNode& child, HRESULT& result, ScriptRunContext::Holder& run, ScriptNodeInstance& parent,
                      ScriptChangeCounter* counter, bool force)
{
    result = S_OK;
    std::uint32_t mark = 0;
    // Remembers this start's number. If the counter goes from 4 to 5 here and another start under
    // the same counter makes it 6 before the activation returns, 6 differs from 5 and this
    // instance is undone below.
    if (counter != nullptr) mark = ++counter->value;
    ScriptNodeDefinition* definition = child.GetDefinition();
    if (definition == nullptr || !run) {
        result = S_FALSE;
        return result;
    }
    // State recording and the server-side completion shortcut belong to the server role;
    // the client goes straight to the parent's own test.
    auto* parentNode = dynamic_cast<ScriptParentInstance*>(&parent);
    if (run->GetRunKind() != ScriptRunContext::kRunSecondPhase && parentNode != nullptr &&
        parentNode->RefusesChild(*definition)) {
        result = S_FALSE;
        return result;
    }
    ScriptTreeNode* prepared = PrepareTreeNode(child, *run, &parent);
    if (prepared == nullptr) {
        result = E_FAIL;
        return result;
    }
    ScriptRef<ScriptStopListener> listener;
    listener.Adopt(new (std::nothrow) ChildEndListener(parent));
    if (!listener) {
        // ActivateTree has not taken the reference over yet, so it has to be released here.
        prepared->Release();
        result = E_OUTOFMEMORY;
        return result;
    }
    ScriptNodeInstance* instance = nullptr;
    ActivateTree(prepared, result, run, parent.GetNodeContext().host, listener.Get(), instance, force);
    if (instance == nullptr) return result;
    // A later change of the child's intensity multiplier scales the parent's intensity again.
    instance->SetParentIntensity(run->GetIntensity());
    if (!parent.IsStopped()) {
        if (counter != nullptr && counter->value != mark) {
            StopAndReleaseInstance(instance);
            result = E_FAIL;
            return result;
        }
        if (!instance->IsStopped()) {
            // The counter and the parent each get the instance before the activation's own
            // reference goes; an instance that has already stopped is recorded by neither.
            if (counter != nullptr) counter->started.emplace_back(instance);
            parent.AddChild(instance);
        }
        instance->Release();
        result = S_OK;
        return result;
    }
    // The parent stopped during the start, so the new instance would have nobody to end it and is
    // stopped here. StartPortChildren notices the stopped parent by its own test, not by the
    // result.
    StopAndReleaseInstance(instance);
    if (counter != nullptr) counter->pending = false;
    result = S_OK;
    return result;
}

HRESULT StartPortChildren(const ScriptTreeNode::ChildPort& port, HRESULT& result, ScriptRunContext::Holder& run,
                          ScriptNodeInstance& parent, ScriptChangeCounter* counter, bool force)
{
    result = S_OK;
    // A child may stop the parent and cause its last outside reference to go; the loop still reads
    // IsStopped afterwards.
    ScriptRef<ScriptNodeInstance> held(&parent);
    // Mark empties the list of started instances but does not reset the count, so the numbers of
    // an earlier pass still differ from those of this one.
    if (counter != nullptr) counter->Mark();
    for (ScriptTreeNode* child : port.children) {
        if (child == nullptr) continue;
        HRESULT childResult = S_OK;
        ActivateChild(*child, childResult, run, parent, counter, force);
        // S_FALSE is no failure: a refused child is passed over and the next one is tried.
        if (FAILED(childResult)) {
            result = childResult;
            break;
        }
        if (parent.IsStopped()) break;
    }
    return result;
}

std::vector<const ScriptTreeNode::ChildPort*> SortedFlowPorts(const ScriptTreeNode& node)
{
    std::vector<const ScriptTreeNode::ChildPort*> ports;
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (record.kind == kScriptPortFlow) ports.push_back(&record);
    // The two-way test makes ports that each claim to precede the other count as equal, since a
    // sort comparison must not be true both ways.
    std::stable_sort(ports.begin(), ports.end(), [](const auto* a, const auto* b) {
        if (a->port == nullptr || b->port == nullptr) return a->port == nullptr && b->port != nullptr;
        return a->port->PrecedesByKind(*b->port) && !b->port->PrecedesByKind(*a->port);
    });
    return ports;
}

void StartChildPorts(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                     ScriptNodeInstance*& instance)
{
    instance = nullptr;
    const ScriptTreeNode* treeNode = GetContextTreeNode(context);
    if (context.host == nullptr || treeNode == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* parent = new (std::nothrow) ScriptParentInstance(run, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    for (const ScriptTreeNode::ChildPort* port : SortedFlowPorts(*treeNode)) {
        HRESULT portResult = S_OK;
        // A port's failure is not passed on: the next port is still started, and the activation
        // reports S_OK. No counter is given, so nothing here is undone as overtaken.
        StartPortChildren(*port, portResult, run, *parent, nullptr, false);
        if (parent->IsStopped()) break;
    }
    result = S_OK;
    FinishParentActivation(parent, instance);
}

void FinishParentActivation(ScriptParentInstance* parent, ScriptNodeInstance*& instance)
{
    instance = nullptr;
    parent->MarkActivationFinished(true);
    if (parent->ChildCount() == 0) {
        StopAndReleaseInstance(parent);
        return;
    }
    instance = parent;
}

void StopAndReleaseInstance(ScriptNodeInstance* instance)
{
    if (instance == nullptr) return;
    if (!instance->IsStopped()) {
        std::int32_t stopped = 0;
        instance->Stop(&stopped, ScriptNodeInstance::kReasonStop);
    }
    instance->Release();
}

HRESULT RunRootList(ScriptRootRunOwner* owner, const ScriptRunContext::Holder& run, std::uint32_t phase,
                    const std::vector<ScriptTreeNode*>& roots)
{
    if (owner == nullptr || !run) return E_UNEXPECTED;
    ScriptRunContext::Holder own = run;
    ScriptRunContext::MakeUnique(own);
    if (!own) return E_OUTOFMEMORY;
    own->SetPhase(phase);
    if (phase != 2) own->SetFollower(false);
    HRESULT listResult = S_OK;
    for (ScriptTreeNode* root : roots) {
        if (root == nullptr || root->GetDefinition() == nullptr) continue;
        const ScriptNodeDefinition& definition = *root->GetDefinition();
        const std::uint32_t kind = own->GetRunKind();
        // A first-phase run leaves kind-three nodes out and a second-phase run takes nothing else;
        // for other run kinds neither test applies.
        if (kind == ScriptRunContext::kRunFirstPhase && definition.IsKindThreeNode()) continue;
        if (kind == ScriptRunContext::kRunSecondPhase && !definition.IsKindThreeNode()) continue;
        if (const auto* node = dynamic_cast<const ScriptNode*>(&definition))
            if (!MayRunRootOnSharedObject(*node, *root, owner->IsSharedObject(), own->GetEntity(),
                                          owner->GetSharedObjectNames()))
                continue;
        if (own->IsFollower() && !definition.RunsLocally()) continue;
        ScriptTreeNode* prepared = PrepareTreeNode(*root, *own);
        if (prepared == nullptr) {
            // One bad root does not end the list, and a later bad result replaces an earlier one:
            // E_FAIL, then S_FALSE, then S_OK gives S_FALSE.
            listResult = E_FAIL;
            continue;
        }
        HRESULT result = S_OK;
        ScriptNodeInstance* instance = nullptr;
        ActivateTree(prepared, result, own, owner->GetHost(), nullptr, instance, false);
        if (FAILED(result) || result == S_FALSE) {
            listResult = result;
            if (instance != nullptr) StopAndReleaseInstance(instance);
            continue;
        }
        if (instance == nullptr) continue;
        if (!instance->IsStopped()) owner->AddRootInstance(instance);
        instance->Release();
    }
    return listResult;
}

HRESULT StartRootEntry(ScriptRootRunOwner* owner, const ScriptRunContext::Holder& run, ScriptTreeNode& root,
                       ScriptNodeInstance*& out)
{
    out = nullptr;
    if (owner == nullptr || !run) return E_UNEXPECTED;
    if (root.GetDefinition() == nullptr) return S_FALSE;
    ScriptRunContext::Holder own = run;
    ScriptTreeNode* prepared = PrepareTreeNode(root, *own);
    if (prepared == nullptr) return E_FAIL;
    HRESULT result = S_OK;
    ScriptNodeInstance* instance = nullptr;
    ActivateTree(prepared, result, own, owner->GetHost(), nullptr, instance, false);
    if (FAILED(result) || result == S_FALSE) {
        if (instance != nullptr) StopAndReleaseInstance(instance);
        return result;
    }
    if (instance == nullptr) return result;
    if (!instance->IsStopped()) {
        owner->AddRootInstance(instance);
        // A bare pointer that stays valid through the owner's reference, since the activation's
        // own is released next. A root that has already stopped leaves it null although the result
        // is a success.
        out = instance;
    }
    instance->Release();
    return result;
}
