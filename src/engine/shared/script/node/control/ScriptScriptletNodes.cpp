/*
 * Runs the roots of a stored scriptlet inside another script and lets nodes within it call back
 * out. Setting the scriptlet id walks its trees for the parameter ids they use and adds the
 * missing ones; activation copies the parameters into a run context of its own and starts each
 * root under a parent instance. A parameter node climbs the running instances to the scriptlet
 * node that runs its own scriptlet, then starts the children under that node's port of the same
 * name. The held scriptlet, one counted reference, is loaded on demand, and a shared nesting count
 * bounds recursion.
 */
#include "engine/shared/script/node/control/ScriptScriptletNodes.h"

#include <cstdio>
#include <new>
#include <strings.h>

#include "core/log/Diagnostic.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/DBScriptlet.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

ScriptletNodeCounts g_counts;
// Scriptlet activations now on the call stack, not scriptlets still running: it has dropped again
// by the time Activate returns, so a root that starts another scriptlet later, from a timer for
// instance, is not counted as nested in the first.
std::uint32_t g_nesting = 0;

// The result carries a reference that the caller has to release. Null stands both for the invalid
// id, which never reaches the database, and for a failed load.
DBScriptlet* LoadScriptlet(DID id)
{
    return id != InvalidDID ? GetDBObjectAs<DBScriptlet>(id) : nullptr;
}

void ReportUnloadedScriptlet(DID id)
{
    // The message takes 40 characters and its terminator, as %08x prints at most eight digits.
    char text[96];
    std::snprintf(text, sizeof text, "Scriptlet 0x%08x could not be loaded", id);
    ReportDataError(text);
}

// In the driven map the key is the node's own property and the value is the scriptlet parameter
// that drives it, so the values are collected. A node whose property 5 is driven by parameter 9
// adds 9. Definitions that are not script nodes add nothing.
void AddScriptletParameterIds(const ScriptNodeDefinition* definition, Buffer<std::uint32_t>& out)
{
    const auto* node = dynamic_cast<const ScriptNode*>(definition);
    if (node == nullptr) return;
    const ScriptNode::PropertyMap& driven = node->ScriptletDrivenProperties();
    for (auto it = driven.Begin(); it != driven.End(); ++it)
        out.AddUnique(it->value);
    const Buffer<std::uint32_t>& parameters = node->ScriptletParameters();
    for (std::uint32_t i = 0; i < parameters.Count(); ++i)
        out.AddUnique(parameters[i]);
}

// The entry itself is at depth 0, so kMaxScriptTreeDepth levels are visited and anything deeper is
// left out without a report. The limit also ends the walk if a tree leads back into itself.
void CollectTreeParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out, std::uint32_t depth)
{
    if (depth >= kMaxScriptTreeDepth) return;
    AddScriptletParameterIds(entry.GetDefinition(), out);
    for (const ScriptTreeNode::ChildPort& port : entry.GetChildPorts())
        for (const ScriptTreeNode* child : port.children)
            if (child != nullptr) CollectTreeParameterIds(*child, out, depth + 1);
}

} // namespace

void CollectScriptletParameterIds(const ScriptTreeNode& entry, Buffer<std::uint32_t>& out)
{
    CollectTreeParameterIds(entry, out, 0);
}

ScriptletNodeCounts GetScriptletNodeCounts()
{
    return g_counts;
}

// ---- scriptlet

ScriptletScriptNode::~ScriptletScriptNode()
{
    ReleaseDescription();
}

ReflectedClass* ScriptletScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptletScriptNode");
        scriptnode::AddNodeBase<ScriptletScriptNode>(builder);
        scriptnode::AddField(builder, ReflectStorageKind::kDataId, &ScriptletScriptNode::scriptlet,
                             &SetNoTextFieldAccessors, "Scriptlet", kScriptletProperty,
                             static_cast<std::uint32_t>(PropertyType::UInt32), false);
        // BeginField may give null; the Parameters field is then left out, and the description is
        // still finished with the fields added before it.
        ReflectedField* values = builder.BeginField(ReflectStorageKind::kComposite);
        if (values != nullptr) {
            BindMemberAddress(*values, &ScriptletScriptNode::parameters);
            SetDefaultRelativeCollectionFieldAccessors(*values, "Parameters");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

// Clearing the pointer makes a second call harmless, which matters because the setter, the
// reference methods, Activate and the destructor all come through here. Pointers handed out by
// ResolveLinks must not be used after it.
void ScriptletScriptNode::ReleaseDescription()
{
    if (m_description != nullptr) m_description->Release();
    m_description = nullptr;
}

// Only ids that Parameters already holds are stored there; an unknown id goes on to the base and
// never creates a parameter. The scriptlet id goes through SetScriptlet, not straight into the
// field, so that the declared parameters are added with it.
bool ScriptletScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (parameters.Find(value.GetPropertyID()) != nullptr) return parameters.Set(value);
    std::uint32_t word = 0;
    if (value.GetPropertyID() == kScriptletProperty && value.GetUInt(word)) return SetScriptlet(word);
    return ScriptNode::ApplyProperty(value);
}

bool ScriptletScriptNode::CollectPropertyIDs(PropertyIDMap& ids)
{
    Buffer<std::uint32_t> own;
    parameters.GetPropertyIDs(own);
    for (const std::uint32_t id : own)
        if (!ids.Contains(id)) ids.Insert(id, id);
    return ScriptNode::ListPropertyIds(ids);
}

// The first value that cannot be set ends the export, and out keeps what was written before it.
bool ScriptletScriptNode::ExportProperties(PropertyCollection& out)
{
    for (auto it = parameters.GetMap().Begin(); it != parameters.GetMap().End(); ++it)
        if (!out.Set(it->value)) return false;
    return ScriptNode::ExportProperties(out);
}

// The scriptlet loaded here is not kept: m_description stays null until LoadReferences or
// ResolveLinks loads it. Entries left in Parameters by an earlier scriptlet are not removed, even
// where the new one does not declare them.
bool ScriptletScriptNode::SetScriptlet(DID id)
{
    if (id == scriptlet) return true;
    scriptlet = id;
    ReleaseDescription();
    if (id == InvalidDID) return true;
    DBScriptlet* loaded = LoadScriptlet(id);
    if (loaded == nullptr) {
        ReportUnloadedScriptlet(id);
        scriptlet = InvalidDID;
        return false;
    }
    // One buffer serves all roots, so a parameter used under several of them is listed once. The
    // ids are copied out before the scriptlet is released, and its trees are not touched after
    // that.
    Buffer<std::uint32_t> declared;
    for (const ScriptTreeNode* root : loaded->roots)
        CollectScriptletParameterIds(*root, declared);
    loaded->Release();
    // With 7 already in Parameters and 7 and 9 declared, 7 keeps its value and only 9 is added.
    for (std::uint32_t i = 0; i < declared.Count(); ++i)
        if (parameters.Find(declared[i]) == nullptr) parameters.Set(PropertyValue(declared[i]));
    return true;
}

void ScriptletScriptNode::BindParameters(ScriptNode& node, const ScriptRunContext& run,
                                         const ScriptNodeInstance* running)
{
    // The ordinary driven values go in first, so a scriptlet parameter that drives the same
    // property has the last word.
    ApplyDrivenValues(node, run);
    if (node.ScriptletDrivenProperties().Count() == 0) return;
    const ScriptletScriptNode* enclosing = nullptr;
    // Scriptlet nodes that run some other scriptlet are passed over. For a node held by scriptlet
    // 8, with a node running 12 innermost and one running 8 around it, the parameters come from
    // the outer one.
    for (; running != nullptr && enclosing == nullptr; running = running->GetParent()) {
        const auto* description = dynamic_cast<const ScriptletScriptNode*>(running->GetDescription());
        if (description != nullptr && description->scriptlet == node.GetScriptId()) enclosing = description;
    }
    if (enclosing == nullptr) return;
    const PropertyMap& driven = node.ScriptletDrivenProperties();
    for (auto it = driven.Begin(); it != driven.End(); ++it) {
        // For key 5 and value 9, parameter 9 is looked up and converted for property 5. A zero
        // key, an absent parameter or a failed conversion leaves the property as it was.
        const PropertyValue* passed = enclosing->parameters.Find(it->value);
        PropertyValue converted;
        if (it->key != 0 && passed != nullptr && ConvertDrivingValue(it->key, *passed, converted))
            node.ApplyProperty(converted);
    }
}

DataID ScriptletScriptNode::GetReferencedDataId() const
{
    return DataID(scriptlet, DBScriptlet::kDataType);
}

// Whatever was held is dropped first, so the scriptlet is fetched anew. Having no scriptlet counts
// as success, in line with HasReferences. On failure the id stays in the field, whereas
// SetScriptlet resets it.
bool ScriptletScriptNode::LoadReferences()
{
    ReleaseDescription();
    if (scriptlet == InvalidDID) return true;
    m_description = LoadScriptlet(scriptlet);
    if (m_description != nullptr) return true;
    ReportUnloadedScriptlet(scriptlet);
    return false;
}

bool ScriptletScriptNode::ReleaseReferences()
{
    ReleaseDescription();
    return true;
}

// The result points into the held scriptlet and is valid only while that is held. A failed load is
// not reported here and is tried again on the next call.
const std::vector<ScriptTreeNode*>* ScriptletScriptNode::ResolveLinks()
{
    if (m_description == nullptr && scriptlet != InvalidDID) m_description = LoadScriptlet(scriptlet);
    return m_description != nullptr ? &m_description->roots : nullptr;
}

const Buffer<ScriptPortSlot>* ScriptletScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, -1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, -1},
    });
    return &slots;
}

// True does not mean that a port was made: out is null for another type or when memory runs out,
// so callers have to test out.
bool ScriptletScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptletScriptPort(type) : nullptr;
    return true;
}

bool ScriptletScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortTarget ? new (std::nothrow) ScriptletScriptPort(type) : nullptr;
    return true;
}

// Starts the roots at once, in stored order, under one parent instance. With no roots to run, or
// with nesting at its limit, the result is still S_OK and the parent is finished without children.
void ScriptletScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                   ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    auto* parent = new (std::nothrow) ScriptParentInstance(run, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = S_OK;
    const std::vector<ScriptTreeNode*>* roots = ResolveLinks();
    // With 64 activations already on the stack, the next one skips this block, which is what ends
    // a scriptlet that keeps running itself.
    if (roots != nullptr && g_nesting < kMaxNesting) {
        ++g_counts.started;
        ++g_nesting;
        // The parameters are the scriptlet's own: the script that runs the node keeps its
        // run parameters as they were.
        ScriptRunContext::Holder own = run;
        ScriptRunContext::MakeUnique(own);
        // If no separate context could be made, no root runs, but the nesting count below must
        // still be lowered.
        if (own) {
            for (auto it = parameters.GetMap().Begin(); it != parameters.GetMap().End(); ++it)
                own->GetParams().properties.Set(it->value);
            // The description may go while its roots run (a root setting the scriptlet anew).
            const std::vector<ScriptTreeNode*> started = *roots;
            for (ScriptTreeNode* root : started) {
                // A root may stop the parent while it runs; the roots after it must then not
                // start.
                if (parent->IsStopped()) break;
                // Keeps the root alive for the length of its own activation. Its result is not
                // passed on, so a failing root neither ends the loop nor changes what the caller
                // gets.
                root->AddRef();
                HRESULT childResult = S_OK;
                ActivateChild(*root, childResult, own, *parent, nullptr, false);
                root->Release();
            }
        }
        --g_nesting;
        // A scriptlet that runs itself would hold itself for ever: its running entries are
        // held by their instances, and the database keeps the rest.
        if (scriptlet == GetScriptId()) ReleaseDescription();
    }
    FinishParentActivation(parent, instance);
}

// ---- scriptlet parameter

ReflectedClass* ScriptletParameterScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptletParameterScriptNode");
        scriptnode::AddNodeBase<ScriptletParameterScriptNode>(builder);
        scriptnode::AddField(builder, ReflectStorageKind::kString, &ScriptletParameterScriptNode::parameterName,
                             &SetTextFieldAccessors, "ParameterName", kParameterNameProperty,
                             static_cast<std::uint32_t>(PropertyType::String), false);
        builder.Finish();
    }
    return &description;
}

void ScriptletParameterScriptNode::GetDisplayText(RefString& out) const
{
    out = parameterName.Length() != 0 ? parameterName : RefString("[Please specify a parameter name]");
}

const Buffer<ScriptPortSlot>* ScriptletParameterScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots =
        scriptnode::MakePortSlots({{ScriptPortSlot::kTransition, kScriptPortFlow, 1}});
    return &slots;
}

// Runs children that belong to the outer script, found through the scriptlet node's tree entry and
// not through this node's own. The parent instance is made with this node's context, so those
// children are tied to the parameter node that started them.
void ScriptletParameterScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                            const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    // The nearest running scriptlet node that runs the scriptlet holding this node.
    ScriptNodeInstance* enclosing = context.listener ? context.listener->GetListeningParent() : nullptr;
    // The type is checked before the id, so only scriptlet nodes can match. The climb goes past
    // nodes running other scriptlets, which lets a parameter node work from inside a nested one.
    for (; enclosing != nullptr; enclosing = enclosing->GetParent()) {
        const ScriptNodeDefinition* description = enclosing->GetDescription();
        std::uint32_t id = InvalidDID;
        if (description != nullptr && description->GetTypeId() == ScriptletScriptNode::kTypeId &&
            description->GetScriptletDataId(id) && id == GetScriptId())
            break;
    }
    if (enclosing == nullptr) {
        // S_FALSE is a success code: a caller that tests with FAILED sees no error, only a null
        // instance.
        result = S_FALSE;
        return;
    }
    const ScriptTreeNode::ChildPort* named = nullptr;
    // The first flow port with a matching name wins. If there is none, the node still succeeds and
    // its parent finishes without children.
    if (const ScriptTreeNode* tree = GetContextTreeNode(enclosing->GetNodeContext()))
        for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts()) {
            const auto* port = dynamic_cast<const ScriptletScriptPort*>(record.port);
            if (port != nullptr && port->GetType() == kScriptPortFlow &&
                strcasecmp(port->parameterName.CStr(), parameterName.CStr()) == 0) {
                named = &record;
                break;
            }
        }
    auto* parent = new (std::nothrow) ScriptParentInstance(run, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = S_OK;
    if (named != nullptr) {
        ++g_counts.parametersRun;
        // The children belong to the script holding the scriptlet node, yet run with the
        // scriptlet's context and its parameter values.
        HRESULT portResult = S_OK;
        StartPortChildren(*named, portResult, run, *parent, nullptr, false);
    }
    FinishParentActivation(parent, instance);
}
