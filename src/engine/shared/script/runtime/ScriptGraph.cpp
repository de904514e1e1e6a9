/*
 * Manages the ports of a script graph node in two lists, transitions and targets, and evaluates
 * the object ids that a target port stands for. Ports come in ready made or are created against
 * the slots of the node's description; FinishPorts then numbers them, so it belongs after the last
 * addition. Resolving visits the ports of both lists, while the tree questions descend only
 * through the children of transitions. Evaluation asks the port's target object for ids and then
 * removes the repeats.
 */
#include "engine/shared/script/runtime/ScriptGraph.h"

#include "engine/shared/database/DBObject.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptPort.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

ScriptGraphPort::ScriptGraphPort(std::uint32_t type)
{
    m_port.Adopt(CreatePlainScriptPort(type));
}

ScriptGraphPort::ScriptGraphPort(ScriptPort* adopted)
{
    m_port.Adopt(adopted);
    // The port points back at its record. The constructor that takes a type does not set this
    // link; AddPort does so when the record joins a node.
    if (adopted != nullptr) adopted->transition = this;
}

std::uint32_t ScriptGraphPort::GetType() const
{
    return m_port ? m_port->GetType() : 0;
}

// The list is chosen by whether the record has a target entry at this moment, so the entry must be
// set before the call. A null record is ignored.
void ScriptGraphNode::AddPort(ScriptGraphPort* record)
{
    if (record == nullptr) return;
    if (record->GetPort() != nullptr) record->GetPort()->transition = record;
    (record->target != nullptr ? m_targets : m_transitions).emplace_back(record);
}

// Creates a port only if the description has a slot for the type, the slot is of the wanted kind
// and there is room in it; otherwise the result is null and the lists are unchanged.
ScriptGraphPort* ScriptGraphNode::AddSlotPort(std::uint32_t type, std::uint32_t kind)
{
    if (m_description == nullptr) return nullptr;
    const Buffer<ScriptPortSlot>* slots = m_description->GetPortSlots();
    if (slots == nullptr) return nullptr;
    const ScriptPortSlot* slot = nullptr;
    for (const ScriptPortSlot& s : *slots)
        if (s.type == type) {
            slot = &s;
            break;
        }
    // The first slot of the type decides. If its kind differs, no later slot of the same type is
    // tried.
    if (slot == nullptr || slot->kind != kind) return nullptr;
    auto& records = kind == ScriptPortSlot::kTransition ? m_transitions : m_targets;
    // A maximum of -1 means no limit. With a maximum of 2, two records of the type already in the
    // list make a third request fail.
    if (slot->maximum != -1) {
        std::int64_t count = 0;
        for (const auto& record : records)
            if (record->GetType() == type) ++count;
        if (count >= slot->maximum) return nullptr;
    }
    ScriptPort* port = nullptr;
    // The description may supply its own port; when it answers false a plain one of the same type
    // is made instead. An answer of true with a null port counts as failure below.
    const bool own = kind == ScriptPortSlot::kTransition ? m_description->CreateTransitionPort(type, port)
                                                         : m_description->CreateTargetPort(type, port);
    if (!own) port = CreatePlainScriptPort(type);
    if (port == nullptr) return nullptr;
    // Ports without a sequence number do not use one up, so the numbers follow only the ports that
    // carry them, in the order of creation.
    if (kind == ScriptPortSlot::kTransition && port->HasSequenceNumber()) port->SetSequenceNumber(m_nextSequence++);
    ScriptRef<ScriptGraphPort> record;
    record.Adopt(new (std::nothrow) ScriptGraphPort(port));
    if (!record) return nullptr;
    // A target record starts with an entity-kind entry and no target object yet.
    if (kind == ScriptPortSlot::kTarget) record->target = &record->ownEntry;
    // The list takes its own reference and the local one ends on return, so the caller gets a
    // borrowed pointer that is valid while the node keeps the record.
    records.push_back(record);
    return record.Get();
}

ScriptGraphPort* ScriptGraphNode::AddTransitionPort(std::uint32_t type)
{
    return AddSlotPort(type, ScriptPortSlot::kTransition);
}

ScriptGraphPort* ScriptGraphNode::AddTargetPort(std::uint32_t type)
{
    return AddSlotPort(type, ScriptPortSlot::kTarget);
}

// Each list is numbered separately from 0. Records without a port take no number: with the middle
// one of three empty, the others get 0 and 1.
void ScriptGraphNode::FinishPorts()
{
    std::uint32_t n = 0;
    for (const auto& record : m_transitions)
        if (ScriptPort* port = record->GetPort()) port->order = n++;
    n = 0;
    for (const auto& record : m_targets)
        if (ScriptPort* port = record->GetPort()) port->order = n++;
}

// One index runs over both lists, transitions first. With 3 transitions and 2 targets, index 3 is
// the first target and index 5 gives null.
ScriptGraphPort* ScriptGraphNode::GetPortAt(std::uint32_t index) const
{
    if (index < m_transitions.size()) return m_transitions[index].Get();
    index -= static_cast<std::uint32_t>(m_transitions.size());
    return index < m_targets.size() ? m_targets[index].Get() : nullptr;
}

// Searches the targets only; a transition of the same type is not found here but through
// FindTransitionsByType.
ScriptGraphPort* ScriptGraphNode::FindFirstPort(std::uint32_t type) const
{
    for (const auto& record : m_targets)
        if (record->GetType() == type) return record.Get();
    return nullptr;
}

std::vector<ScriptGraphPort*> ScriptGraphNode::FindPortsByType(std::uint32_t type) const
{
    std::vector<ScriptGraphPort*> found;
    for (const auto& record : m_targets)
        if (record->GetType() == type) found.push_back(record.Get());
    return found;
}

std::vector<ScriptGraphPort*> ScriptGraphNode::FindTransitionsByType(std::uint32_t type) const
{
    std::vector<ScriptGraphPort*> found;
    for (const auto& record : m_transitions)
        if (record->GetType() == type) found.push_back(record.Get());
    return found;
}

ScriptGraphNode::~ScriptGraphNode()
{
    if (m_resolved != nullptr) m_resolved->Release();
}

// Looks up the node's own object first, then resolves the ports. With a nonzero dataId but no
// description it returns before touching any port.
void ScriptGraphNode::Resolve(ScriptResolveContext& context, std::uint32_t argument)
{
    if (dataId != 0) {
        if (m_description == nullptr) return;
        // A failed lookup keeps the object from an earlier call. The reference that comes with a
        // found object stays with the node until it is replaced or the node is destroyed.
        if (DBObject* found = context.FindDescriptionObject(dataId)) {
            if (m_resolved != nullptr) m_resolved->Release();
            m_resolved = found;
        }
    }
    for (const ScriptRef<ScriptGraphPort>& record : m_transitions)
        context.ResolvePort(*record, argument);
    for (const ScriptRef<ScriptGraphPort>& record : m_targets)
        context.ResolvePort(*record, argument);
}

// The first definite answer is stored and returned from then on, so later changes to the
// description or the children are not noticed. A node without a description counts as 2,
// undecided, and leaves the decision to its children.
bool ScriptGraphNode::AskTree()
{
    if (m_treeAnswer == 0 || m_treeAnswer == 1) return m_treeAnswer == 1;
    const std::int32_t own = m_description != nullptr ? m_description->AskTree() : 2;
    if (own == 0 || own == 1) {
        m_treeAnswer = static_cast<std::int8_t>(own);
        return own == 1;
    }
    for (const auto& port : m_transitions)
        for (const auto& child : port->children)
            if (child && !child->AskTree()) {
                m_treeAnswer = 0;
                return false;
            }
    // No child said no, which includes a node without any children, so the undecided case ends as
    // true.
    m_treeAnswer = 1;
    return true;
}

// Asks afresh on each call, unlike AskTree. A node without a description answers false and its
// children are not visited.
bool ScriptGraphNode::AnyInTree() const
{
    if (m_description == nullptr) return false;
    if (m_description->AnyInTree()) return true;
    for (const auto& port : m_transitions)
        for (const auto& child : port->children)
            if (child && child->GetDescription() != nullptr && child->AnyInTree()) return true;
    return false;
}

// The first id keeps its place in both branches, but the order of the rest can differ: the short
// branch turns 5, 5, 7, 9 into 5, 9, 7, while the long one would give 5, 7, 9.
void RemoveDuplicateIds(Buffer<InstanceID>& ids)
{
    const std::uint32_t count = ids.Count();
    if (count <= kSmallIdList) {
        // Each later repeat takes the last id in its place.
        for (std::uint32_t i = 0; i < ids.Count(); ++i) {
            for (std::uint32_t j = i + 1; j < ids.Count();) {
                if (ids[j] == ids[i]) {
                    ids[j] = ids.Last();
                    // j stays where it is because the id just moved in has not been compared yet.
                    // If the repeat was itself the last id, it is simply cut off.
                    ids.Resize(ids.Count() - 1);
                } else {
                    ++j;
                }
            }
        }
        return;
    }
    // Long lists would cost a scan per id: sort (id, position) pairs instead and keep the
    // first occurrence of each id, in the list's order (so the first id stays first).
    std::vector<std::pair<InstanceID, std::uint32_t>> sorted(count);
    for (std::uint32_t i = 0; i < count; ++i)
        sorted[i] = {ids[i], i};
    // Pairs with equal ids are ordered by position, so the first pair of each group marks the
    // earliest occurrence.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint8_t> keep(count, 0);
    // The list cannot be empty here, since an empty one took the short branch above.
    keep[sorted[0].second] = 1;
    for (std::uint32_t k = 1; k < count; ++k)
        if (sorted[k].first != sorted[k - 1].first) keep[sorted[k].second] = 1;
    std::uint32_t kept = 0;
    // Compacting in place works because kept never runs ahead of i, so no id is overwritten before
    // it has been read.
    for (std::uint32_t i = 0; i < count; ++i)
        if (keep[i] != 0) ids[kept++] = ids[i];
    ids.Resize(kept);
}

namespace {
bool HasEntityTarget(const ScriptGraphPort* port)
{
    // The object is tested too, so a target record fresh from AddTargetPort, which has an entry
    // but no object yet, does not pass.
    return port != nullptr && port->target != nullptr && port->target->kind == ScriptTargetEntry::kEntityKind &&
           port->target->object;
}
} // namespace

HRESULT EvaluateTargetList(const ScriptTargetContext& context, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord)
{
    if (!HasEntityTarget(port)) return E_UNEXPECTED;
    // The entry may be dropped by what the evaluation runs: hold its object.
    const ScriptRef<ScriptTargetObject> object = port->target->object;
    return object->GetObjects(instance, resultWord, context, out);
}

// Builds the context from the run and the node, then evaluates. In contrast to EvaluateTargetList,
// the caller gets a list without repeats; without an entity target, out is left as it was.
HRESULT EvaluatePortTarget(ScriptRunContext* run, const ScriptNodeContext& node, ScriptNodeInstance* instance,
                           const ScriptGraphPort* port, Buffer<InstanceID>& out, std::int32_t resultWord)
{
    ScriptTargetContext context;
    context.listener = node.listener;
    context.word = node.word;
    context.run.Assign(run);
    if (!HasEntityTarget(port)) return E_UNEXPECTED;
    EvaluateTargetList(context, instance, port, out, resultWord);
    RemoveDuplicateIds(out);
    return 0;
}
