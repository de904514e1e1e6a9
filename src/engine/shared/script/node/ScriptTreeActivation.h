// Running a script tree: the roots of a script are activated list by list, and an instance
// starts the children hanging below its ports, each through the common activation entry.
// Started children are held by their parent; a parent made by the generic activation
// (collections, labels, random choices) ends once its activation is done and its last child
// has ended.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/script/node/ScriptNodeActivation.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "platform/base/Result.h"

class PropertyValue;
class ScriptNode;

// Counts activations under one parent so that a start overtaken by another (a child that
// set off a new pass of its parent) can be recognised and undone.
struct ScriptChangeCounter {
    std::uint32_t value = 0;
    bool pending = false;
    // The instances started since the counter was marked, each held.
    std::vector<ScriptRef<ScriptNodeInstance>> started;
    void Mark()
    {
        pending = true;
        started.clear();
    }
};

// The instance of a node that starts its children and then waits for them.
class ScriptParentInstance : public ScriptNodeInstance {
public:
    ScriptParentInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
        : ScriptNodeInstance(run, node)
    {
    }

    // Set once every child was started: with no child running and no pending work the
    // instance ends now (reason 1), otherwise when its last child ends. Clearing it keeps the instance running.
    void MarkActivationFinished(bool finished);
    bool IsActivationFinished() const { return m_finished; }
    // Whether a child of this definition is refused here (none is by default).
    virtual bool RefusesChild(const ScriptNodeDefinition& child) const
    {
        (void)child;
        return false;
    }
    // A started child ended: the step of a node that starts its children in turn.
    virtual void OnChildEnded(ScriptNodeInstance* child, std::uint32_t reason)
    {
        (void)child;
        (void)reason;
    }

protected:
    void OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason) override;

private:
    bool m_finished = false;
};

// Reads the current value of a driving object property for a run; false when it cannot.
using ScriptDrivingValueReader = bool (*)(const ScriptRunContext& run, std::uint32_t propertyId, PropertyValue& out);
void SetScriptDrivingValueReader(ScriptDrivingValueReader reader);
bool HasScriptDrivingValueReader() noexcept;
// Applies the current driving values to a fresh copy of a driven node: each value read is
// converted to the node property it drives.
void ApplyDrivenValues(ScriptNode& node, const ScriptRunContext& run);

// A child restored from saved state under its parent tells the parent of its end again, as a
// started child does; false when it has a listener already, has stopped or memory runs out.
bool ListenForRestoredChildEnd(ScriptNodeInstance& parent, ScriptNodeInstance& child);
// Activates one child tree node under a parent instance: 0 when started or nothing to do,
// 1 when refused or not activated, E_FAIL when the counter moved on meanwhile.
HRESULT ActivateChild(ScriptTreeNode& child, HRESULT& result, ScriptRunContext::Holder& run, ScriptNodeInstance& parent,
                      ScriptChangeCounter* counter, bool force);
// Activates every child of one port record in order; stops at a negative result or once the
// parent has been stopped. The result is 0 or that negative result.
HRESULT StartPortChildren(const ScriptTreeNode::ChildPort& port, HRESULT& result, ScriptRunContext::Holder& run,
                          ScriptNodeInstance& parent, ScriptChangeCounter* counter, bool force);
// The generic activation: a parent instance starts the children of the tree node's child
// ports in port order and ends with them. No instance (result 0) when nothing runs;
// E_INVALIDARG without a running script or tree node in the context.
void StartChildPorts(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                     ScriptNodeInstance*& instance);
// Ends a generic activation: the parent is marked finished; with no child running it is
// stopped and released (no instance), else it becomes the out instance.
void FinishParentActivation(ScriptParentInstance* parent, ScriptNodeInstance*& instance);
// Stops the instance unless it is stopped already, then drops the caller's reference.
void StopAndReleaseInstance(ScriptNodeInstance* instance);

// The tree node an instance context carries (null for instances made from a graph).
ScriptTreeNode* GetContextTreeNode(const ScriptNodeContext& context);
// The child port records of the tree node, kind 6, sorted by the ports' own ordering (the
// order of sequence ports; records without a port first; equal ones keep their place).
std::vector<const ScriptTreeNode::ChildPort*> SortedFlowPorts(const ScriptTreeNode& node);

// The running script as a root run sees it.
class ScriptRootRunOwner {
public:
    virtual ScriptNodeHost* GetHost() = 0;
    // Whether the object is shared between several users, and the names a refused root's
    // report gives.
    virtual bool IsSharedObject() const = 0;
    virtual SharedObjectRunNames GetSharedObjectNames() const = 0;
    // A root that keeps running (the owner takes a reference).
    virtual void AddRootInstance(ScriptNodeInstance* instance) = 0;

protected:
    ~ScriptRootRunOwner() = default;
};

// Runs one root list in a phase (1, 2 or 4) on a private copy of the run context: roots are
// filtered by the run kind (2: first-phase roots only, 3: the others), the shared-object rule
// and the follower rule, driven roots run as fresh copies. The result is the last negative
// or 1 result, else 0; E_UNEXPECTED without an owner.
HRESULT RunRootList(ScriptRootRunOwner* owner, const ScriptRunContext::Holder& run, std::uint32_t phase,
                    const std::vector<ScriptTreeNode*>& roots);
// Starts one root whatever the list's filters say (saved states name it): the root instance
// joins the owner's, and out gets it without a reference (null when none keeps running).
HRESULT StartRootEntry(ScriptRootRunOwner* owner, const ScriptRunContext::Holder& run, ScriptTreeNode& root,
                       ScriptNodeInstance*& out);
