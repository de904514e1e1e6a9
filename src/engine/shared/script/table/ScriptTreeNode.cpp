/*
 * Holds the script tree: nodes that pair one definition with child ports leading to further nodes
 * and with target-port records. A tree comes from Serialize or BuildFromProperty, and both make
 * the definition first because the ports are made through it; ResolveReferences then swaps nodes
 * that carry only a reference for real ones. The walks that take a depth stop at
 * kMaxScriptTreeDepth. Nodes, ports and records are reference counted, and Clear gives back what a
 * node holds. Shared by all trees are the live count, the stack of tables being read, and the
 * archiver and reader hooks, which must be set before trees with target ports are stored or
 * targets are built.
 */
#include "engine/shared/script/table/ScriptTreeNode.h"

#include <new>
#include <string>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/entity/desc/PropertyValidator.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {
// Raised by the constructor and lowered by the destructor without any locking, so nodes must not
// be made or destroyed on several threads at once.
std::int32_t g_liveTreeNodes = 0;

// The port of a record of the kind: one the definition makes (null when it makes none of that
// kind), or a plain port when the kind makes plain ports.
ScriptPort* MakePortFor(const ScriptNodeDefinition* definition, std::uint32_t kind)
{
    ScriptPort* port = nullptr;
    if (definition != nullptr && definition->CreateTransitionPort(kind, port)) return port;
    return CreatePlainScriptPort(kind);
}

// The port of a target-port record of the kind, by the same rule; the property form and the
// stored form make them alike.
ScriptPort* MakeTargetPortFor(const ScriptNodeDefinition& definition, std::uint32_t kind)
{
    ScriptPort* port = nullptr;
    if (definition.CreateTargetPort(kind, port)) return port;
    return CreatePlainScriptPort(kind);
}

// Stores or reads the target behind a target port. While it is null, Serialize fails for a node
// that has such ports to store and works for one that has none.
ScriptTargetPortArchiver g_targetPortArchiver = nullptr;

bool SerializeByte(Archive& archive, std::uint32_t& value)
{
    // No byte to be had means false, with the value left as it was.
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        *p = static_cast<std::uint8_t>(value);
    else
        value = *p;
    return true;
}
} // namespace

ScriptTreeNode::ScriptTreeNode() noexcept
{
    ++g_liveTreeNodes;
}

ScriptTreeNode::~ScriptTreeNode()
{
    Clear();
    --g_liveTreeNodes;
}

std::int32_t ScriptTreeNode::LiveCount() noexcept
{
    return g_liveTreeNodes;
}

void ScriptTreeNode::Clear() noexcept
{
    for (ChildPort& record : m_childPorts) {
        // The port can be null: Serialize adds the record before it has made the port, and a
        // failure in between leaves it so.
        if (record.port != nullptr) record.port->Release();
        for (ScriptTreeNode* child : record.children)
            if (child != nullptr) child->Release();
    }
    m_childPorts.clear();
    for (ScriptGraphPort* record : m_targetPorts)
        if (record != nullptr) record->Release();
    m_targetPorts.clear();
    m_definition.reset();
    if (m_origin != nullptr) m_origin->Release();
    m_origin = nullptr;
    // -1 stands for "not worked out yet"; CompletesByItself fills in 0 or 1.
    m_completes = -1;
    m_portSlotCount = 1;
    // The source table is not reset here, so a node read again outside any table scope keeps the
    // one it had.
    m_reference = ScriptTreeReference();
}

void ScriptTreeNode::SetDefinition(ScriptNodeDefinition* definition) noexcept
{
    // Setting the same definition again changes nothing, so the cached completion answer may stay.
    if (definition == m_definition.get()) return;
    m_definition.reset(definition);
    m_completes = -1;
}

bool ScriptTreeNode::AddChildPort(std::uint32_t kind, ScriptPort* port, std::vector<ScriptTreeNode*> children)
{
    // On success the node takes over the caller's reference to the port and to each child, which
    // Clear later releases; on false the port is still the caller's to release.
    if (port == nullptr) return false;
    m_childPorts.push_back(ChildPort{kind, port, std::move(children)});
    // The slot count is one more than the highest order seen and at least 1: ports with orders 0
    // and 3 give 4. Unordered ports must not take part, as their marker is no position.
    if (port->order != ScriptPort::kUnordered && port->order + 1 > m_portSlotCount) m_portSlotCount = port->order + 1;
    return true;
}

bool ScriptTreeNode::AddTargetPort(ScriptGraphPort* record)
{
    if (record == nullptr) return false;
    // No reference is added, so the caller's own passes to the node.
    m_targetPorts.push_back(record);
    return true;
}

namespace {

std::vector<DID>& TablesBeingRead()
{
    // A stack, because reading one table can start the read of another before the first is done.
    static std::vector<DID> stack;
    return stack;
}

} // namespace

ScriptTableReadScope::ScriptTableReadScope(DID table)
{
    TablesBeingRead().push_back(table);
}

ScriptTableReadScope::~ScriptTableReadScope()
{
    // Pops the top whatever table it names, so scopes must end in the reverse order of their
    // start, as local variables do.
    TablesBeingRead().pop_back();
}

DID CurrentScriptTableRead() noexcept
{
    const std::vector<DID>& stack = TablesBeingRead();
    return stack.empty() ? InvalidDID : stack.back();
}

bool ScriptTreeNode::ReleaseReferences(std::uint32_t depth)
{
    if (depth >= kMaxScriptTreeDepth) return false;
    // A node without a definition has nothing to release and counts as success here, unlike in
    // AllDefinitions.
    bool ok = m_definition == nullptr || m_definition->ReleaseReferences();
    // One failure does not end the walk: the remaining children are still asked, and only the
    // result turns false.
    for (ChildPort& record : m_childPorts)
        for (ScriptTreeNode* child : record.children)
            if (child != nullptr && child->m_definition != nullptr && !child->ReleaseReferences(depth + 1)) ok = false;
    return ok;
}

template <class Node, class Ask> bool ScriptTreeNode::AllDefinitions(Node& node, Ask& ask, std::uint32_t depth)
{
    // A start node without a definition answers false, whereas a child without one is skipped
    // below and does not spoil the result.
    if (depth >= kMaxScriptTreeDepth || node.m_definition == nullptr) return false;
    // The answer is kept and the walk goes on, so with three children of which the second fails,
    // the third is asked too. LoadReferences relies on this to load as much as it can.
    bool all = ask(*node.m_definition);
    for (auto& record : node.m_childPorts) {
        // Children behind a port that is not traversed are left out of both the work and the
        // answer; a record without a port does not block its children.
        if (record.port != nullptr && !record.port->IsTraversed()) continue;
        for (auto* child : record.children)
            if (child != nullptr && child->m_definition != nullptr && !AllDefinitions(*child, ask, depth + 1))
                all = false;
    }
    return all;
}

bool ScriptTreeNode::LoadReferences(std::uint32_t depth)
{
    auto load = [](ScriptNodeDefinition& definition) { return definition.LoadReferences(); };
    return AllDefinitions(*this, load, depth);
}

bool ScriptTreeNode::HasReferences(std::uint32_t depth) const
{
    auto has = [](const ScriptNodeDefinition& definition) { return definition.HasReferences(); };
    return AllDefinitions(*this, has, depth);
}

void ScriptTreeNode::CollectPropertyIds(PropertyIDSet& out, std::uint32_t depth) const
{
    if (depth >= kMaxScriptTreeDepth) return;
    // This walk and the two after it enter every child port, also those AllDefinitions passes
    // over, and go below nodes that have no definition.
    if (m_definition != nullptr) m_definition->CollectPropertyIds(out);
    for (const ChildPort& record : m_childPorts)
        for (const ScriptTreeNode* child : record.children)
            if (child != nullptr) child->CollectPropertyIds(out, depth + 1);
}

void ScriptTreeNode::CollectDataIds(DataIDSet& out, std::uint32_t depth) const
{
    if (depth >= kMaxScriptTreeDepth) return;
    if (m_definition != nullptr) m_definition->CollectDataIds(out);
    for (const ChildPort& record : m_childPorts)
        for (const ScriptTreeNode* child : record.children)
            if (child != nullptr) child->CollectDataIds(out, depth + 1);
}

void ScriptTreeNode::CollectDataIdsUnscoped(const void* context, DataIDSet& out, std::uint32_t depth) const
{
    if (depth >= kMaxScriptTreeDepth) return;
    if (m_definition != nullptr) m_definition->CollectDataIdsUnscoped(context, out);
    for (const ChildPort& record : m_childPorts)
        for (const ScriptTreeNode* child : record.children)
            if (child != nullptr) child->CollectDataIdsUnscoped(context, out, depth + 1);
}

void ScriptTreeNode::SetSourceTable(DID table) noexcept
{
    // Marks the nodes only; the holding script id of the definitions is set in Serialize and does
    // not follow a change made here.
    m_sourceTable = table;
    for (ChildPort& record : m_childPorts)
        for (ScriptTreeNode* child : record.children)
            if (child != nullptr) child->SetSourceTable(table);
}

namespace {

void SerializeTreeReference(Archive& archive, ScriptTreeReference& reference)
{
    // The signed index travels as an unsigned word and is cast back, so -1 goes out as 0xFFFFFFFF
    // and returns as -1.
    std::uint32_t index = static_cast<std::uint32_t>(reference.index);
    archive.SerializeUInt32(reference.holder);
    archive.SerializeUInt32(index);
    reference.index = static_cast<std::int32_t>(index);
}

} // namespace

std::uint32_t ScriptTreeNode::ResolveReferences(ScriptTreeReferenceResolver& resolver, std::uint32_t depth)
{
    if (depth >= kMaxScriptTreeDepth) return 0;
    std::uint32_t dropped = 0;
    for (ChildPort& record : m_childPorts) {
        // The index advances only at the end of the body. When the second of three children is
        // erased, the third moves to position 1, and the loop must look at position 1 again.
        for (std::size_t i = 0; i < record.children.size();) {
            ScriptTreeNode*& child = record.children[i];
            // A child with a definition is a full node even if its reference is set; only a bare
            // reference is replaced.
            if (child != nullptr && child->m_definition == nullptr && child->m_reference.IsSet()) {
                // Must come before the release, since the reference is read from the child that is
                // about to go. The result is stored without adding a reference, so the resolver
                // has to hand one over. The node it returns is not walked in this call.
                ScriptTreeNode* resolved = resolver.ResolveTreeReference(child->m_reference);
                child->Release();
                child = resolved;
                // The cached answer was worked out from the old child.
                m_completes = -1;
                if (resolved == nullptr) {
                    record.children.erase(record.children.begin() + static_cast<std::ptrdiff_t>(i));
                    ++dropped;
                    continue;
                }
            } else if (child != nullptr) {
                dropped += child->ResolveReferences(resolver, depth + 1);
            }
            ++i;
        }
    }
    return dropped;
}

void ScriptTreeNode::Serialize(Archive& archive, std::uint32_t depth)
{
    if (archive.IsInError()) return;
    // Bounds the recursion, so nested data cannot run the stack out; unlike the silent walks, this
    // one records an error.
    if (depth >= kMaxScriptTreeDepth) {
        archive.SetError(E_FAIL);
        return;
    }
    const bool reading = archive.IsReading();
    // With this flag child counts are plain 32-bit words, and a child can be stored as a holder
    // and index instead of a whole node.
    const bool references = (archive.GetFlags() & kArchiveTreeReferences) != 0;
    if (reading) {
        // A read replaces whatever the node held before.
        Clear();
        if (const DID table = CurrentScriptTableRead(); table != InvalidDID) m_sourceTable = table;
    }

    std::uint32_t type = m_definition != nullptr ? m_definition->GetTypeId() : 0;
    if (!SerializeByte(archive, type)) return;
    if (reading) {
        ScriptNodeDefinition* created = nullptr;
        if (!CreateScriptNode(type, created) || created == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        // Has to be in place before the ports are read, because MakePortFor and MakeTargetPortFor
        // ask it for them.
        m_definition.reset(created);
    }
    // Only a writing node can arrive here without a definition, as a read has just made one; a
    // bare reference node therefore cannot be written as a full node.
    if (m_definition == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    m_definition->Serialize(archive);
    if (archive.IsInError()) return;
    // A node read with its table knows which script holds it (a jump looks for its labels
    // there).
    if (reading && m_sourceTable != InvalidDID) m_definition->SetHoldingScriptId(m_sourceTable);

    // Ports that live only while the script runs are not part of the stored form.
    std::vector<ChildPort*> written;
    // The pointers stay good because writing never changes the port list. On a read the list stays
    // empty and the records are appended below.
    if (!reading)
        for (ChildPort& record : m_childPorts)
            if (record.port != nullptr && record.port->IsWrittenWithGraph()) written.push_back(&record);
    std::uint32_t portCount = static_cast<std::uint32_t>(written.size());
    archive.SerializeUInt32(portCount);
    if (archive.IsInError()) return;
    // Each record takes at least its kind byte and a one-byte child count.
    if (reading && portCount > archive.GetBytesLeft() / 2) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < portCount && !archive.IsInError(); ++i) {
        if (reading) m_childPorts.emplace_back();
        // Taken after the append, which may move the records. The two indexes differ in meaning:
        // on a write, i counts only the ports that are stored.
        ChildPort& record = reading ? m_childPorts[i] : *written[i];
        if (!SerializeByte(archive, record.kind)) return;
        if (reading) {
            ScriptPort* port = MakePortFor(m_definition.get(), record.kind);
            if (port == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            record.port = port;
        }
        record.port->Serialize(archive);
        if (archive.IsInError()) return;
        // The order comes out of the port's own fields, so the slot count can be brought up to
        // date only after they have been read.
        if (record.port->order != ScriptPort::kUnordered && record.port->order + 1 > m_portSlotCount)
            m_portSlotCount = record.port->order + 1;

        std::uint32_t childCount = static_cast<std::uint32_t>(record.children.size());
        if (references)
            archive.SerializeUInt32(childCount);
        else
            WriteVarUInt(childCount, archive);
        if (archive.IsInError()) return;
        // Every child takes at least one byte in either form, its type byte or its reference flag,
        // which bounds the allocations a bad count can cause.
        if (reading && childCount > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t c = 0; c < childCount && !archive.IsInError(); ++c) {
            // Added to the record before it is read, so a failure inside the child leaves it owned
            // and released with this node.
            if (reading) record.children.push_back(new ScriptTreeNode());
            ScriptTreeNode& child = *record.children[c];
            if (!references) {
                child.Serialize(archive, depth + 1);
                continue;
            }
            // On a read this starts as false and the stored flag replaces it.
            bool isReference = !reading && child.m_reference.IsSet();
            archive.SerializeBool(isReference);
            if (archive.IsInError()) return;
            if (isReference) {
                // A child read this way has a reference and no definition, which is just what
                // ResolveReferences looks for.
                SerializeTreeReference(archive, child.m_reference);
                continue;
            }
            child.Serialize(archive, depth + 1);
            // A whole child is followed by its origin reference. Both sides must handle it here,
            // or everything after it would be read out of step.
            SerializeTreeReference(archive, child.m_originReference);
        }
    }
    if (archive.IsInError()) return;

    // Each target-port record: its kind, the port's own fields, then the target it carries.
    std::vector<ScriptGraphPort*> targets;
    if (!reading)
        for (ScriptGraphPort* record : m_targetPorts)
            if (record->GetPort() != nullptr && record->GetPort()->IsWrittenWithGraph()) targets.push_back(record);
    std::uint32_t targetPortCount = static_cast<std::uint32_t>(targets.size());
    archive.SerializeUInt32(targetPortCount);
    if (archive.IsInError()) return;
    // Each record takes at least its kind byte and the target's presence byte.
    if (reading && targetPortCount > archive.GetBytesLeft() / 2) {
        archive.SetError(E_FAIL);
        return;
    }
    const ScriptTargetPortArchiver archiver = g_targetPortArchiver;
    // Checked before the first record, since a record's target cannot be skipped without the hook
    // that knows its form.
    if (targetPortCount != 0 && archiver == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < targetPortCount && !archive.IsInError(); ++i) {
        std::uint32_t kind = reading ? 0 : targets[i]->GetType();
        // The kind is stored in one byte, so 256 would come back as 0; such a record is refused.
        if (!reading && kind > 0xFFu) {
            archive.SetError(E_FAIL);
            return;
        }
        if (!SerializeByte(archive, kind)) return;
        ScriptGraphPort* record = reading ? nullptr : targets[i];
        if (reading) {
            ScriptPort* port = MakeTargetPortFor(*m_definition, kind);
            if (port == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            record = new (std::nothrow) ScriptGraphPort(port);
            if (record == nullptr) {
                // The port has no owner yet, so it is released by hand.
                port->Release();
                archive.SetError(E_OUTOFMEMORY);
                return;
            }
            // The archiver receives a record whose target already points at the entry inside the
            // record itself.
            record->target = &record->ownEntry;
            m_targetPorts.push_back(record);
        }
        record->GetPort()->Serialize(archive);
        if (archive.IsInError()) return;
        archiver(archive, *record);
    }
}

namespace {

// A new definition of the source's type with its fields, and the fields that are not part
// of the archive form.
ScriptNodeDefinition* CopyDefinition(ScriptNodeDefinition& source)
{
    ScriptNodeDefinition* copy = nullptr;
    if (!CloneScriptNode(source, copy) || copy == nullptr) return nullptr;
    source.CopyIdentityTo(*copy);
    return copy;
}

} // namespace

bool ScriptTreeNode::CopyInto(ScriptTreeNode& target, std::uint32_t mode, std::uint32_t depth) const
{
    // Copying a node onto itself is refused because the Clear below would wipe the source.
    if (&target == this || depth >= kMaxScriptTreeDepth) return false;
    target.Clear();
    if (m_definition) {
        // kCopyAll gives each node a definition of its own. Otherwise the definition is shared,
        // and the mode decides about the children: kShareAll adds references to the same nodes,
        // any other mode makes new nodes.
        if (mode == kCopyAll) {
            ScriptNodeDefinition* copy = CopyDefinition(*m_definition);
            if (copy == nullptr) return false;
            target.m_definition.reset(copy);
        } else {
            target.m_definition = m_definition;
        }
    }
    target.m_sourceTable = m_sourceTable;
    for (const ChildPort& record : m_childPorts) {
        if (record.port == nullptr || !record.port->IsWrittenWithGraph()) continue;
        // Made through the target's definition, which is why that was set first. A record for
        // which no port can be made is left out, and the copy still counts as done.
        ScriptPort* port = MakePortFor(target.GetDefinition(), record.kind);
        if (port == nullptr) continue;
        record.port->CopyTo(*port);
        // Set after CopyTo, so the copy takes the source's place whatever CopyTo did with the
        // order.
        port->order = record.port->order;
        ChildPort copy{record.kind, port, {}};
        copy.children.reserve(record.children.size());
        bool copied = true;
        for (ScriptTreeNode* child : record.children) {
            if (child == nullptr) continue;
            if (mode == kShareAll) {
                child->AddRef();
                copy.children.push_back(child);
                continue;
            }
            auto* fresh = new ScriptTreeNode();
            // Handed to the record before it is filled, so a failed copy below is released with
            // the target.
            copy.children.push_back(fresh);
            if (!child->CopyInto(*fresh, mode, depth + 1)) {
                copied = false;
                break;
            }
        }
        // Added even when a child failed: the target then owns the partial record, and the caller
        // releases the target as a whole. The port pointer stays usable, since only the record is
        // moved.
        target.m_childPorts.push_back(std::move(copy));
        if (port->order != ScriptPort::kUnordered && port->order + 1 > target.m_portSlotCount)
            target.m_portSlotCount = port->order + 1;
        if (!copied) return false;
    }
    // Target trees are not changed once read, so copies share them.
    for (ScriptGraphPort* record : m_targetPorts) {
        record->AddRef();
        target.m_targetPorts.push_back(record);
    }
    return true;
}

ScriptTreeNode* ScriptTreeNode::CopyWithFreshDefinition() const
{
    if (!m_definition) return nullptr;
    // Made before the new node, so a failure here leaves nothing to undo.
    ScriptNodeDefinition* definition = CopyDefinition(*m_definition);
    if (definition == nullptr) return nullptr;
    auto* copy = new ScriptTreeNode();
    // Shares the children and, for the moment, the definition, which the next line replaces. A
    // change to a child is therefore seen through both the copy and the original.
    CopyInto(*copy, kShareAll);
    copy->m_definition.reset(definition);
    auto* origin = const_cast<ScriptTreeNode*>(this);
    // The copy keeps its original alive through this reference until it is cleared. The cast is
    // needed because counting changes the node.
    origin->AddRef();
    copy->m_origin = origin;
    return copy;
}

bool ScriptTreeNode::CompletesByItself(std::uint32_t depth)
{
    if (m_completes >= 0) return m_completes == 1;
    // A node without a definition is taken as running until stopped, so it never completes by
    // itself.
    const std::int32_t mode = m_definition ? m_definition->GetRunMode() : ScriptNodeDefinition::kRunUntilStopped;
    // Two modes settle the answer alone: kRunUntilStopped gives false and kRunCompletesItself
    // gives true. Under any other mode every child must complete, and a node without children
    // does.
    bool completes = mode != ScriptNodeDefinition::kRunUntilStopped;
    if (mode != ScriptNodeDefinition::kRunUntilStopped && mode != ScriptNodeDefinition::kRunCompletesItself) {
        // Too deep a tree is not known to complete.
        if (depth >= kMaxScriptTreeDepth) return false;
        for (const ChildPort& record : m_childPorts) {
            for (ScriptTreeNode* child : record.children)
                if (child != nullptr && !child->CompletesByItself(depth + 1)) {
                    completes = false;
                    break;
                }
            if (!completes) break;
        }
    }
    // The return at the depth limit comes before this, so a node met there keeps -1 and can still
    // be worked out from a shallower start.
    m_completes = completes ? 1 : 0;
    return completes;
}

namespace {

// The ids under which BuildFromProperty looks up the members of a node and its ports. The first
// two must be present in every node; the others may be missing.
constexpr PropertyID kNodeTypeMember = 1386;
constexpr PropertyID kNodePropertiesMember = 1079;
constexpr PropertyID kChildPortsMember = 1465;
constexpr PropertyID kTargetPortsMember = 1464;
constexpr PropertyID kPortKindMember = 682;
constexpr PropertyID kPortPropertiesMember = 768;
constexpr PropertyID kPortChildMember = 854;
constexpr PropertyID kPortChildrenMember = 1463;
constexpr PropertyID kPortTargetMember = 1624;

// Needed only when a target port carries a target; without a reader such a node fails to build.
ScriptTargetPortReader g_targetPortReader = nullptr;

const PropertyCollection* MembersOf(const PropertyValue& value)
{
    return ScriptFormMembers(value);
}

bool IdMember(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    return ScriptFormIdMember(members, id, out);
}

// Calls each(element) for every structure element of an array member; false when a call does.
template <class Each> bool ForEachStructElement(const PropertyCollection& members, PropertyID id, Each&& each)
{
    const PropertyValue* array = members.Find(id);
    // A missing member, or one that is no array, counts as having no elements and is not an error.
    if (array == nullptr || array->GetType() != PropertyType::Array) return true;
    std::uint32_t count = 0;
    array->GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // Elements that are not structures are passed over, so the callbacks may use MembersOf on
        // what they get without a null test.
        if (!array->GetArrayElement(i, element) || MembersOf(element) == nullptr) continue;
        if (!each(element)) return false;
    }
    return true;
}

bool ApplyPortProperties(ScriptPort& port, const PropertyCollection& members)
{
    const PropertyValue* properties = members.Find(kPortPropertiesMember);
    const PropertyCollection* values = properties != nullptr ? MembersOf(*properties) : nullptr;
    if (values == nullptr) return true;
    for (auto it = values->GetMap().Begin(); it != values->GetMap().End(); ++it)
        if (!port.SetPropertyValue(it->key, it->value)) return false;
    return true;
}

} // namespace

HRESULT ScriptTreeNode::BuildFromProperty(const PropertyValue& value, ScriptTreeNode*& out, std::uint32_t depth)
{
    // Stays null on every failure, so the caller has a node to release only after success.
    out = nullptr;
    const PropertyCollection* members = MembersOf(value);
    if (members == nullptr) return E_INVALIDARG;
    std::uint32_t type = 0;
    const PropertyValue* properties = members->Find(kNodePropertiesMember);
    // Malformed input gives E_INVALIDARG and well-formed input that cannot be built gives E_FAIL.
    // The properties member must be there even when it is empty.
    if (!IdMember(*members, kNodeTypeMember, type) || properties == nullptr) return E_INVALIDARG;
    const PropertyCollection* nodeProperties = MembersOf(*properties);
    if (nodeProperties == nullptr) return E_INVALIDARG;
    if (depth >= kMaxScriptTreeDepth) return E_FAIL;

    ScriptNodeDefinition* created = nullptr;
    if (!CreateScriptNode(type, created) || created == nullptr) return E_FAIL;
    auto* node = new ScriptTreeNode();
    node->m_definition.reset(created);
    auto* validator = dynamic_cast<PropertyValidator*>(created);
    // A definition that takes no properties is fine as long as none are given.
    if (nodeProperties->Count() != 0 && (validator == nullptr || !validator->ApplyProperties(*nodeProperties))) {
        node->Release();
        return E_FAIL;
    }
    HRESULT result = S_OK;
    const bool built = ForEachStructElement(*members, kChildPortsMember, [&](const PropertyValue& element) {
        const PropertyCollection& port = *MembersOf(element);
        std::uint32_t kind = 0;
        // The result is not looked at: a port that names no kind keeps kind 0.
        IdMember(port, kPortKindMember, kind);
        ScriptPort* made = MakePortFor(created, kind);
        // A child port that cannot be made is dropped with everything below it and the build goes
        // on, whereas a target port that cannot be made fails the node.
        if (made == nullptr) return true;
        ChildPort record{kind, made, {}};
        const auto addChild = [&](const PropertyValue& child) {
            ScriptTreeNode* built = nullptr;
            // The child's own error code is kept in result, so it reaches the outermost caller
            // unchanged.
            result = BuildFromProperty(child, built, depth + 1);
            if (FAILED(result)) return false;
            record.children.push_back(built);
            return true;
        };
        bool ok = ApplyPortProperties(*made, port);
        if (!ok) result = E_FAIL;
        if (ok)
            if (const PropertyValue* single = port.Find(kPortChildMember); single != nullptr && MembersOf(*single))
                ok = addChild(*single);
        if (ok) ok = ForEachStructElement(port, kPortChildrenMember, addChild);
        // Added even after a failure, so that releasing the node also releases the port and the
        // children built so far.
        node->m_childPorts.push_back(std::move(record));
        if (made->order != ScriptPort::kUnordered && made->order + 1 > node->m_portSlotCount)
            node->m_portSlotCount = made->order + 1;
        return ok;
    });
    if (!built) {
        node->Release();
        return FAILED(result) ? result : E_FAIL;
    }
    const bool targetsRead = ForEachStructElement(*members, kTargetPortsMember, [&](const PropertyValue& element) {
        const PropertyCollection& port = *MembersOf(element);
        std::uint32_t kind = 0;
        IdMember(port, kPortKindMember, kind);
        ScriptPort* made = MakeTargetPortFor(*created, kind);
        if (made == nullptr) return false;
        auto* record = new (std::nothrow) ScriptGraphPort(made);
        if (record == nullptr) {
            made->Release();
            return false;
        }
        record->target = &record->ownEntry;
        // From here on the node owns the record, so the later failures need no release of their
        // own.
        node->m_targetPorts.push_back(record);
        if (!ApplyPortProperties(*made, port)) return false;
        const PropertyValue* tree = port.Find(kPortTargetMember);
        // A port without a target is kept: the script check reports it.
        if (tree == nullptr) return true;
        const ScriptTargetPortReader reader = g_targetPortReader;
        return reader != nullptr && SUCCEEDED(reader(*tree, *record));
    });
    if (!targetsRead) {
        node->Release();
        return E_FAIL;
    }
    out = node;
    return S_OK;
}

const PropertyCollection* ScriptFormMembers(const PropertyValue& value)
{
    if (value.GetType() != PropertyType::Struct || value.GetPayload() == nullptr) return nullptr;
    return value.GetPayload()->GetMap();
}

bool ScriptFormIdMember(const PropertyCollection& members, std::uint32_t id, std::uint32_t& out)
{
    const PropertyValue* value = members.Find(id);
    // The output is untouched on false, which lets callers set a default beforehand.
    if (value == nullptr || (value->GetType() != PropertyType::Enum && value->GetType() != PropertyType::PropertyName))
        return false;
    out = value->GetWord32();
    return true;
}

void SetScriptTargetPortReader(ScriptTargetPortReader reader) noexcept
{
    g_targetPortReader = reader;
}
bool HasScriptTargetPortReader() noexcept { return g_targetPortReader != nullptr; }

void SetScriptTargetPortArchiver(ScriptTargetPortArchiver archiver) noexcept
{
    g_targetPortArchiver = archiver;
}
bool HasScriptTargetPortArchiver() noexcept { return g_targetPortArchiver != nullptr; }

const ScriptGraphPort* ScriptTreeNode::FindFirstTargetPort(std::uint32_t type) const
{
    // Records are searched in the order they were added, so of several with the same type the
    // earliest is found.
    for (const ScriptGraphPort* record : m_targetPorts)
        if (record->GetType() == type) return record;
    return nullptr;
}

bool ScriptTreeNode::CollectErrors(Buffer<RefString>& out, const RefString& parentPath, std::uint32_t depth) const
{
    if (depth >= kMaxScriptTreeDepth) return false;
    RefString display;
    if (m_definition) m_definition->GetDisplayText(display);
    // Each level adds its own text: a node "Wait" below "A" gives "A > Wait", and its child "Move"
    // gives "A > Wait > Move".
    const RefString path = RefString::FromFormat("%s > %s", parentPath.CStr(), display.CStr());
    // The node's own messages are gathered apart, because the header line with the path must come
    // before them and is written only if there are some.
    Buffer<RefString> own;
    if (m_definition) m_definition->Validate(own);
    for (const ChildPort& record : m_childPorts) {
        if (record.port != nullptr) record.port->Validate(own);
        if (record.children.empty()) {
            // The port's type names it when there is a port; the kind in the record stands in
            // otherwise.
            const std::string name = record.port != nullptr
                                         ? LookUpScriptPortName(kPortTypeNamesKey, record.port->GetType())
                                         : LookUpScriptPortName(kPortTypeNamesKey, record.kind);
            own.Add(RefString::FromFormat("   ...port [%s] contains no targets!", name.c_str()));
        }
    }
    for (const ScriptGraphPort* record : m_targetPorts)
        if (record->target == nullptr || !record->target->object) {
            const std::string name = LookUpScriptPortName(kPortTypeNamesKey, record->GetType());
            own.Add(RefString::FromFormat("   ...port [%s] contains no targets!", name.c_str()));
        }
    bool any = own.Count() != 0;
    if (any) {
        out.Add(RefString::FromFormat("  ...Script Error(s) From: %s", path.CStr()));
        for (const RefString& text : own)
            out.Add(text);
    }
    // The target trees below the target ports report below the node's path.
    for (const ScriptGraphPort* record : m_targetPorts)
        if (record->target != nullptr && record->target->object && record->target->object->CollectErrors(path, out))
            any = true;
    for (const ChildPort& record : m_childPorts)
        for (const ScriptTreeNode* child : record.children)
            if (child != nullptr && child->CollectErrors(out, path, depth + 1)) any = true;
    return any;
}
