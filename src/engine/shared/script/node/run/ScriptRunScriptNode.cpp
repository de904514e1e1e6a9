/*
 * Runs a script on one or more objects and follows those runs until they end. Activate collects
 * the target objects and hands them to a RunScriptInstance, which keeps one entry per object; an
 * entry is started at once or through a timer, either on a local script component or by a message
 * to an object that is not present. A persistent node keeps its entries open until the run's end
 * is reported through RunCallback or OnRunFinished, and with a single target the result also
 * selects which port's children run. The instance stops itself once its entries are counted done
 * and no port children are left to wait for. Reading saved state leaves two jobs for later:
 * waiting entries are queued again in OnTreeEntryBound, and children are sorted back into their
 * groups on first need.
 */
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "core/memory/FixedSizePool.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include "net/message/MessageDispatcher.h"

namespace {

// The enumeration that names script keys.
constexpr std::uint32_t kScriptKeyEnumeration = 31;

using scriptnode::AddField;
using scriptnode::AddNodeBase;

constexpr auto kRunBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kRunEnumType = static_cast<std::uint32_t>(PropertyType::Enum);

// Shared by all the nodes in the process; Activate and the running instances add to it and nothing
// here resets it.
RunScriptNodeCounts g_runCounts;

// The callers hand over their only pointer and neither use nor delete the message afterwards.
void SendToObject(NetMessage* message, InstanceID object)
{
    MessageSendOptions options;
    options.destination = MessageAddress::Single(object);
    SendNetMessage(message, options);
}

// Carries run requests and time changes as well as stops. It is never null, because the setter
// puts the default back for a null sender, so callers invoke it without a test.
RunScriptMessageSender g_stopSender = &SendToObject;

// Gives an empty string for a value without a name and leaves the substitute text to the caller.
std::string EnumName(std::uint32_t key, std::uint32_t value)
{
    RefString name;
    if (!EnumMapper::LookupName(key, value, name) || name.IsEmpty()) return std::string();
    return name.CStr();
}

// The results as "item" elements, each the name of a result.
bool ReadResultsText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadElementList(*static_cast<Buffer<std::uint32_t>*>(value), node, "item",
                           &ReadLeafValue<&ReadEnumValue<RunScriptNode::kResultEnum>>);
}

bool WriteResultsText(void*, const void* value, PFileNode* node)
{
    return WriteElementList(*static_cast<const Buffer<std::uint32_t>*>(value), node, "item",
                            &WriteEnumValue<RunScriptNode::kResultEnum>);
}

} // namespace

void SetRunScriptMessageSender(RunScriptMessageSender sender)
{
    g_stopSender = sender != nullptr ? sender : &SendToObject;
}

// A reference to the live counts: copy the struct to compare the values before and after a step.
const RunScriptNodeCounts& GetRunScriptNodeCounts()
{
    return g_runCounts;
}

// ---- the ports

ReflectedClass* RunScriptParameterPort::GetClassDescription()
{
    // Filled on the first call and returned unchanged by later ones, so the pointer can be kept.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RunScriptParameterPort");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kPropertyId)) {
            BindMemberAddress(*f, &RunScriptParameterPort::name);
            SetPropertyNameFieldAccessors(*f, "Name");
            builder.BindProperty(kNameProperty, kRunEnumType);
            builder.EndField();
        }
        builder.AddBase(&ScriptPort::GetClassDescription, ReflectBaseOffset<RunScriptParameterPort, ScriptPort>());
        builder.Finish();
    }
    return &description;
}

// A name of 0 and an id the property table cannot name both give the prompt text.
std::string RunScriptParameterPort::GetDisplayText() const
{
    RefString text;
    if (name == 0 || !MasterProperty::GetPropertyName(name, text)) return "[Please specify the parameter name.]";
    return std::string("Parameter [") + text.CStr() + "]";
}

ReflectedClass* RunScriptResultPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RunScriptResultPort");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &RunScriptResultPort::results);
            f->SetAccessors(&ReflectTransferField<Buffer<std::uint32_t>>, &SerializeElementIdList);
            f->SetNamedAccessors(RefString("Results"), &ReflectSetField<Buffer<std::uint32_t>>,
                                 &ReflectGetField<Buffer<std::uint32_t>>, &ReadResultsText, &WriteResultsText);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.AddBase(&ScriptPort::GetClassDescription, ReflectBaseOffset<RunScriptResultPort, ScriptPort>());
        builder.Finish();
    }
    return &description;
}

// Builds an array with one enumeration element per result, in the port's order. On false, out may
// already hold some of the elements and should not be used.
bool RunScriptResultPort::GetPropertyValue(std::uint32_t id, PropertyValue& out) const
{
    if (id != kResultsProperty) return ScriptPort::GetPropertyValue(id, out);
    if (!out.InitForProperty(kResultsProperty)) return false;
    for (const std::uint32_t result : results) {
        PropertyValue element;
        if (!element.InitForProperty(kResultElementProperty) || !element.SetEnum(result) || !out.Append(element))
            return false;
    }
    return true;
}

bool RunScriptResultPort::SetPropertyValue(std::uint32_t id, const PropertyValue& value)
{
    if (id != kResultsProperty) return ScriptPort::SetPropertyValue(id, value);
    std::uint32_t count = 0;
    if (!value.GetArraySize(count)) return false;
    // Read into a local buffer first, so that an element that is no enumeration leaves the port's
    // present results as they were.
    Buffer<std::uint32_t> read;
    if (!read.Resize(count, true)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!value.GetArrayElement(i, element) || !element.GetEnum(read[i])) return false;
    }
    results = read;
    return true;
}

// The port's own id comes before the base's, and AddUnique keeps it from being listed twice.
void RunScriptResultPort::AddExposedIds(Buffer<std::uint32_t>& ids) const
{
    ids.AddUnique(kResultsProperty);
    ScriptPort::AddExposedIds(ids);
}

// Results 1 and 2 named A and B give the port type's name followed by " = A OR B". A result
// without a name adds nothing between the separators.
std::string RunScriptResultPort::GetDisplayText() const
{
    if (results.IsEmpty()) return "[Please specify a value]";
    std::string text = LookUpScriptPortName(kPortTypeNamesKey, GetType()) + " = ";
    for (std::uint32_t i = 0; i < results.Count(); ++i) {
        if (i != 0) text += " OR ";
        text += EnumName(RunScriptNode::kResultEnum, results[i]);
    }
    return text;
}

// ---- the definition

ReflectedClass* RunScriptNode::GetDescription()
{
    // One description serves every RunScriptNode; the parameter map gets a field of its own kind,
    // because it is stored as a map and not as a plain value.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RunScriptNode");
        AddNodeBase<RunScriptNode>(builder);
        AddParameterMapField(builder, &RunScriptNode::parameters);
        AddField(builder, ReflectStorageKind::kEnum, &RunScriptNode::id, &SetEnumFieldAccessors<kScriptKeyEnum>, "ID",
                 kIdProperty, kRunEnumType, false);
        AddField(builder, ReflectStorageKind::kBool, &RunScriptNode::persistent, &SetBoolFieldAccessors, "Persistent",
                 kPersistentProperty, kRunBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RunScriptNode::unbindOnDeath, &SetBoolFieldAccessors,
                 "UnbindOnDeath", kUnbindOnDeathProperty, kRunBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RunScriptNode::stop, &SetBoolFieldAccessors, "Stop",
                 kStopProperty, kRunBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RunScriptNode::exposeAsScriptLink, &SetBoolFieldAccessors,
                 "ExposeAsScriptLink", kExposeProperty, kRunBoolType);
        AddField(builder, ReflectStorageKind::kEnum, &RunScriptNode::queuingType, &SetEnumFieldAccessors<59>,
                 "QueuingType", kQueuingTypeProperty, kRunEnumType);
        builder.Finish();
    }
    return &description;
}

// A persistent node for script Foo with the literal 5 for parameter A shows as [L] Foo ( A="5" ).
void RunScriptNode::GetDisplayText(RefString& out) const
{
    std::string text;
    if (id == 0) {
        text = "[Invalid Script]";
    } else {
        text = EnumName(kScriptKeyEnum, id);
        if (text.empty()) text = "[Unknown ID]";
    }
    // A script key driven by another property names that property.
    if (const auto* driven = DrivenProperties().FindValue(kIdProperty)) {
        RefString name;
        MasterProperty::GetPropertyName(*driven, name);
        const std::string bracket = std::string("[") + (name.IsEmpty() ? "" : name.CStr()) + "] ";
        // Without a fixed key the driving property's name replaces the invalid-script text; with
        // one, both are shown.
        text = id == 0 ? bracket : text + " " + bracket;
    }
    // Only one prefix is shown, and stop comes before the queuing type, which comes before
    // persistent. A stop node also leaves out its parameters.
    const char* prefix = stop ? "[Stop] " : queuingType == 2 ? "[P] " : persistent ? "[L] " : "";
    if (!stop && !parameters.IsEmpty()) text += " " + parameters.Describe();
    out = RefString((prefix + text).c_str());
}

const Buffer<ScriptPortSlot>* RunScriptNode::GetPortSlots() const
{
    // Built on the first call and shared by all nodes of this type, so callers get a pointer that
    // stays valid and must not free it.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTarget, kRunScriptTargetPort, 1},
        {ScriptPortSlot::kTarget, kRunScriptParameterPort, -1},
        {ScriptPortSlot::kTransition, kRunScriptResultPort, -1},
        {ScriptPortSlot::kTransition, kRunScriptLinkPort, 1},
        {ScriptPortSlot::kTransition, kRunScriptEndPort, -1},
        {ScriptPortSlot::kTransition, kRunScriptDefaultPort, 1},
    });
    return &slots;
}

// Returns true for every type, so a caller has to test out, which is null for an unknown type and
// for a failed allocation.
bool RunScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    switch (type) {
    case kRunScriptResultPort:
    case kRunScriptEndPort: out = new (std::nothrow) RunScriptResultPort(type); break;
    case kRunScriptDefaultPort:
    case kRunScriptLinkPort: out = new (std::nothrow) ScriptPort(type); break;
    default: out = nullptr; break;
    }
    return true;
}

// False means that the type is not a target port of this node; true can still come with a null out
// when memory runs out.
bool RunScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    switch (type) {
    case kRunScriptParameterPort: out = new (std::nothrow) RunScriptParameterPort(); return true;
    case kRunScriptTargetPort: out = new (std::nothrow) ScriptPort(type); return true;
    default: out = nullptr; return false;
    }
}

// The parameters array goes to the map, which breaks it into entries; ExportProperty and
// ExportProperties build it again from there. The other properties take the base class's path.
bool RunScriptNode::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kParametersProperty) return parameters.Apply(value);
    return ScriptNode::ApplyProperty(value);
}

bool RunScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (id == kParametersProperty) return parameters.Export(id, out);
    return ScriptNode::ExportProperty(id, out);
}

// The context is cast without a check, so it has to point to a ScriptDataIdContext.
void RunScriptNode::CollectDataIdsUnscoped(const void* context, DataIDSet& out) const
{
    ScriptNode::CollectDataIdsUnscoped(context, out);
    AddScriptDataIdOf(static_cast<const ScriptDataIdContext*>(context), id, out);
}

bool RunScriptNode::ExportProperties(PropertyCollection& out)
{
    // Publish does not replace an entry that out already has, so the map's array goes in before
    // the base adds its properties.
    parameters.Publish(kParametersProperty, out);
    return ScriptNode::ExportProperties(out);
}

// Fills out in three layers: the node's map, then the parameter ports, then the run's own
// properties for whatever is still missing. If the map and a port both give A and the run has A
// and B, out ends with A from the port and B from the run. With a null run the first and last
// layers are left out.
void FillRunScriptParameters(const ScriptTreeNode& tree, ScriptRunContext* run, const ScriptNodeContext& context,
                             ScriptNodeInstance* instance, PropertyCollection& out)
{
    if (const auto* node = dynamic_cast<const RunScriptNode*>(tree.GetDefinition()); node != nullptr && run != nullptr)
        node->parameters.Evaluate(*run, out);
    for (const ScriptGraphPort* record : tree.GetTargetPorts()) {
        const auto* parameter = dynamic_cast<const RunScriptParameterPort*>(record->GetPort());
        if (parameter == nullptr || parameter->name == 0) continue;
        // Each port evaluates into its own list: a target re-entering this fill cannot change
        // what another port collected.
        Buffer<InstanceID> ids;
        // A port that fails or finds no object sets nothing, so a value from the map under the
        // same name remains.
        if (FAILED(EvaluatePortTarget(run, context, instance, record, ids)) || ids.IsEmpty()) continue;
        PropertyValue value(parameter->name);
        if (value.GetType() == PropertyType::InstanceID) {
            // A property for a single object takes the first id only; an array property takes them
            // all, in the order found.
            if (!value.SetInstanceID(ids[0])) continue;
        } else if (value.GetType() == PropertyType::Array) {
            for (const InstanceID id : ids) {
                PropertyValue element(RunScriptParameterPort::kElementProperty);
                if (element.SetInstanceID(id)) value.Append(element);
            }
        } else {
            // Object ids fit neither a number nor a text property, so a port naming one has no
            // effect.
            continue;
        }
        out.Set(value);
    }
    // Done last and only for missing ids, so that inherited properties never hide a parameter
    // given explicitly.
    if (run != nullptr) out.AddMissingFrom(run->GetParams().properties);
}

// Leaves instance null in three cases: an error, a failed allocation, and a node that already
// finished while it was starting. The last comes with S_OK, so a null instance is not by itself a
// failure.
void RunScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                             ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (IsScriptDebugEnabled()) {
        // The script's name under the script-key enumeration (empty when it has none).
        RefString name;
        EnumMapper::LookupName(kScriptKeyEnumeration, id, name);
        ReportScriptNodeProblem(RefString::FromFormat("Activated. (ID=%s)", name.CStr()).CStr());
    }
    const ScriptTreeNode* tree = GetContextTreeNode(context);
    if (!run || tree == nullptr || context.host == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    ++g_runCounts.activations;
    // The reference made here either passes to the caller through instance or is released below
    // when the node has already stopped.
    auto* runner = new (std::nothrow) RunScriptInstance(run, context);
    if (runner == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    std::vector<InstanceID> targets;
    // A target port decides alone, even when it finds nothing: the list is then empty and the node
    // ends at once instead of falling back to its own entity.
    if (const ScriptGraphPort* port = tree->FindFirstTargetPort(kRunScriptTargetPort)) {
        Buffer<InstanceID> ids;
        if (SUCCEEDED(EvaluatePortTarget(run.Get(), context, runner, port, ids)))
            for (const InstanceID id : ids)
                if (id != kInvalidEntityInstanceID) targets.push_back(id);
    } else {
        const InstanceID own = run->GetEntity();
        // If the run's own entity is absent, the invalid id takes its place. RunOn then counts the
        // entry done, where the real id would make it send a request to that object.
        targets.push_back(GetEntityByInstanceID(own) != nullptr ? own : kInvalidEntityInstanceID);
    }
    result = S_OK;
    runner->Start(targets);
    if (runner->IsStopped()) {
        runner->Release();
        return;
    }
    instance = runner;
}

// ---- the running node

// Tells the instance when the run on one object ends; an instance that stopped meanwhile is
// not touched.
HRESULT RunScriptCallbackBase::QueryInterface(REFIID iid, void** out)
{
    // A successful query adds a reference that the caller has to release; an unknown interface
    // sets out to null.
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base || iid == ScriptRunCallbackInterface::InterfaceId) {
        *out = static_cast<ScriptRunCallbackInterface*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The creator holds the first reference: RunOn releases it after the start, and from then on the
// callback lives as long as the run keeps it.
std::uint32_t RunScriptCallbackBase::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// Links one started run to its entry through the object id. It holds a counted reference to the
// instance, so the instance outlives the callback, and OnStop need not find and detach it.
class RunScriptInstance::RunCallback final : public RunScriptCallbackBase {
public:
    RunCallback(RunScriptInstance* instance, InstanceID object) : m_instance(instance), m_object(object) {}
    void OnScriptFinished(WorldEntity*, std::uint32_t, std::int32_t value, std::uint8_t) override
    {
        if (!m_instance || m_instance->IsStopped()) return;
        // The run may release this callback during the call, and m_instance with it; the local
        // reference keeps the instance until the call returns.
        ScriptRef<ScriptNodeInstance> hold(m_instance.Get());
        static_cast<RunScriptInstance*>(m_instance.Get())->OnRunFinished(m_object, value);
    }
    // A result the run gives itself while it goes on comes back the same way as one from elsewhere.
    void OnScriptResult(WorldEntity*, std::uint32_t, std::int32_t value) override
    {
        if (!m_instance || m_instance->IsStopped()) return;
        ScriptRef<ScriptNodeInstance> hold(m_instance.Get());
        static_cast<RunScriptInstance*>(m_instance.Get())->OnRemoteRunResult(value);
    }

private:
    // Private, so that a callback can be destroyed only through Release and not put on the stack.
    ~RunCallback() override = default;
    ScriptRef<ScriptNodeInstance> m_instance;
    InstanceID m_object;
};

RunScriptInstance::RunScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

RunScriptInstance::~RunScriptInstance()
{
    // A waiting timer carries a plain pointer to this instance and must not outlive it.
    CancelWaitingEntries();
}

// Null when the definition is absent or of another type, which is why the methods test it before
// use.
const RunScriptNode* RunScriptInstance::Node() const
{
    return dynamic_cast<const RunScriptNode*>(GetDescription());
}

// Call it once on a new instance: the entries are replaced, but the done count is not reset.
void RunScriptInstance::Start(const std::vector<InstanceID>& targets)
{
    const RunScriptNode* node = Node();
    if (node == nullptr) return;
    // A started script can stop this instance and drop the last outside reference while the loop
    // still runs.
    ScriptRef<ScriptNodeInstance> hold(this);
    m_entries.clear();
    for (const InstanceID object : targets) {
        Entry entry;
        entry.object = object;
        // The time the run was asked for; UpdateEntryTime later compares it with the time the run
        // is known to have started.
        entry.time = static_cast<float>(GetTime());
        m_entries.push_back(entry);
    }
    // A run can end inside its own start and reach FinishIfDone. The flag holds that back until
    // all targets had their turn; otherwise the first short run could end the node.
    m_starting = true;
    const InstanceID own = GetRunContext()->GetEntity();
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    for (std::size_t i = 0; i < m_entries.size() && !IsStopped(); ++i)
        if (m_entries[i].object == own || !WaitForCallback(queue, i)) StartEntry(i);
    m_starting = false;
    if (!IsStopped()) FinishIfDone();
}

void RunScriptInstance::StartEntry(std::size_t index)
{
    const RunScriptNode* node = Node();
    if (node == nullptr) return;
    RunOn(index);
    // Without persistence, or for a stop node, no end is awaited: the entry is done as soon as it
    // has been handled. A persistent one stays open until OnRunFinished.
    if (node->stop || !node->persistent) CountDone(m_entries[index]);
}

// Returns true when a timer will start the entry later. The timer is due at the current time, so
// it defers the start out of the present call without adding a delay.
bool RunScriptInstance::WaitForCallback(ScriptTimerQueue* queue, std::size_t index)
{
    Entry& entry = m_entries[index];
    // Also clears the restored mark, so an entry read from saved state counts as waiting only if
    // it gets a real slot.
    entry.handle = kInvalidScriptTimerSlot;
    if (queue == nullptr) return false;
    // The entry's index travels as the owner word and comes back in OnScriptTimer, which relies on
    // entries never moving.
    queue->AddTimer(entry.handle, this, GetTime(), static_cast<std::uint32_t>(index));
    // A queue that cannot take another slot leaves the run to start at once.
    if (entry.handle == kNoScriptTimerIndex) entry.handle = kInvalidScriptTimerSlot;
    return entry.HasHandle();
}

void RunScriptInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    const std::size_t index = info.ownerWord;
    // The slot must still be the one the entry waits on; a timer for a cancelled entry is ignored.
    if (index >= m_entries.size() || m_entries[index].handle != info.slot || IsStopped()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(info.slot);
    // Cleared before the start, because the script may stop this instance, and
    // CancelWaitingEntries would then release the same slot again.
    m_entries[index].handle = kInvalidScriptTimerSlot;
    ++g_runCounts.waited;
    StartEntry(index);
    FinishIfDone();
}

// Clears each handle after releasing it, so that OnStop and the destructor can both call this.
void RunScriptInstance::CancelWaitingEntries()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    for (Entry& entry : m_entries) {
        if (!entry.HasHandle()) continue;
        // The restored mark stands for a timer not yet set again and is no slot of the queue.
        if (queue != nullptr && entry.handle != kRestoredHandle) queue->Release(entry.handle);
        entry.handle = kInvalidScriptTimerSlot;
    }
}

namespace {

// Made on first use and kept for the whole run: an instance released during the process's
// exit must still find its pool.
static_assert(alignof(RunScriptInstance) <= alignof(void*), "the pool aligns items to a pointer");

FixedSizePool& RunScriptInstancePool()
{
    static auto* pool = new FixedSizePool(sizeof(RunScriptInstance), RunScriptInstance::kPoolBlock);
    return *pool;
}

} // namespace

// The other form turns a pool failure into null, so the exception is raised here for plain new.
void* RunScriptInstance::operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* RunScriptInstance::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size != sizeof(RunScriptInstance)) return ::operator new(size, std::nothrow);
    // Allocate may throw, but this form is noexcept and its callers test for null.
    try {
        return RunScriptInstancePool().Allocate();
    } catch (...) {
        return nullptr;
    }
}

void RunScriptInstance::operator delete(void* block) noexcept
{
    if (block != nullptr) RunScriptInstancePool().Release(block);
}

// Asking for the count creates the pool if no instance has been made yet.
std::uint32_t RunScriptInstance::PoolBlocks()
{
    return RunScriptInstancePool().BlockCount();
}

// Takes one of three ways: a request by message when the object is valid but absent, an entry
// counted done when nothing can run, or a direct start on the local component.
void RunScriptInstance::RunOn(std::size_t index)
{
    const RunScriptNode* node = Node();
    const InstanceID object = m_entries[index].object;
    WorldEntity* entity = GetEntityByInstanceID(object);
    if (node != nullptr && node->id != 0 && entity == nullptr && object != kInvalidEntityInstanceID) {
        SendRunRequest(*node, index);
        return;
    }
    ScriptComponent* scripts = ScriptComponent::Of(entity);
    if (node == nullptr || scripts == nullptr || node->id == 0) {
        // Nothing can run there: the entry is done.
        CountDone(m_entries[index]);
        return;
    }
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    ScriptRunParams params = GetRunContext()->GetParams();
    PropertyCollection parameters;
    if (tree != nullptr) FillRunScriptParameters(*tree, GetRunContext().Get(), GetNodeContext(), this, parameters);
    // The collected parameters replace the copied properties outright; nothing is lost, since the
    // fill has already added the run's own properties that were missing.
    params.properties.Assign(parameters);
    auto* callback = new (std::nothrow) RunCallback(this, object);
    // Still this value after the call when the start gave no link, and then there is nothing to
    // record.
    std::int32_t link = kAnyScriptID;
    // The script may remove the entity while it starts; the reference keeps the component until
    // the call returns.
    scripts->AddRef();
    const HRESULT result = scripts->RunScriptEx(node->id, params, callback, link, entity);
    scripts->Release();
    if (callback != nullptr) callback->Release();
    ++g_runCounts.runs;
    // The entries never move while the node runs; a run that ended while it started has
    // counted its entry done already.
    Entry& entry = m_entries[index];
    if (FAILED(result))
        CountDone(entry);
    else if (link != kAnyScriptID && !entry.done)
        UpdateEntryTime(entry, static_cast<std::uint32_t>(link), entry.flag);
}

// For a link reported by object id: only the first entry for that object is updated, and an
// unknown object is ignored.
void RunScriptInstance::UpdateEntryTime(InstanceID object, std::uint32_t link, bool flag)
{
    for (Entry& entry : m_entries)
        if (entry.object == object) {
            UpdateEntryTime(entry, link, flag);
            return;
        }
}

void RunScriptInstance::UpdateEntryTime(Entry& entry, std::uint32_t link, bool flag)
{
    entry.link = link;
    entry.flag = flag;
    // An entry made at 10.0 whose link arrives at 10.0001 is within the tolerance and sends
    // nothing; at 10.5 the run is told the new time.
    if (std::fabs(static_cast<double>(entry.time) - GetTime()) <= 0.0002) return;
    SendEntryTime(entry);
}

// Uses the local component when the object is present and a message otherwise, so the entry needs
// a link before this is called.
void RunScriptInstance::SendEntryTime(const Entry& entry)
{
    const RunScriptNode* node = Node();
    if (node == nullptr) return;
    const double now = GetTime();
    if (ScriptComponent* scripts = ScriptComponent::Of(GetEntityByInstanceID(entry.object))) {
        scripts->AddRef();
        scripts->RunScriptAtTime(node->id, entry.link, now);
        scripts->Release();
    } else if (auto* message = new (std::nothrow) ScriptRunTimeMessage(node->id, entry.link, static_cast<float>(now))) {
        ++g_runCounts.timesSent;
        g_stopSender(message, entry.object);
    }
}

std::int32_t RunScriptInstance::PropagateIntensity()
{
    ScriptRef<ScriptNodeInstance> hold(this);
    for (const Entry& entry : m_entries)
        if (entry.link != 0xFFFFFFFFu) SendEntryTime(entry);
    return ScriptParentInstance::PropagateIntensity();
}

// On success the entry is left open, because the answer arrives later; only a failed allocation
// counts it done here.
void RunScriptInstance::SendRunRequest(const RunScriptNode& node, std::size_t index)
{
    auto* request = new (std::nothrow) RunScriptNodeRequest();
    if (request == nullptr) {
        CountDone(m_entries[index]);
        return;
    }
    request->SetNode(node);
    request->targetObject = m_entries[index].object;
    request->sourceObject = GetRunContext()->GetEntity();
    // The run's end comes back to this instance under its key.
    request->key = {id, idWord};
    request->params = GetRunContext()->GetParams();
    request->startTime = GetTime();
    if (const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext()); tree != nullptr)
        FillRunScriptParameters(*tree, GetRunContext().Get(), GetNodeContext(), this, request->parameters);
    // Read before sending, since the request belongs to the sender from then on.
    const InstanceID target = request->targetObject;
    g_stopSender(request, target);
    ++g_runCounts.requestsSent;
}

// Counts an entry once, however many paths report it: a failed start on a node that is not
// persistent is counted by RunOn and reported again by StartEntry.
void RunScriptInstance::CountDone(Entry& entry)
{
    if (entry.done) return;
    entry.done = true;
    ++m_doneCount;
}

// Called wherever an entry may have become done. No entries at all also passes the test, 0 not
// being below 0, so a node without targets ends at once.
void RunScriptInstance::FinishIfDone()
{
    if (m_starting || IsStopped() || m_doneCount < m_entries.size()) return;
    // Must come before the groups are counted: right after a restore they are empty although
    // children may be running, and the node would stop under them.
    TakeBackRestoredChildren();
    std::int32_t result = 0;
    // With a result port running, the node ends with those children.
    if (m_currentGroup.Count() != 0 || m_ended.Count() != 0) {
        MarkActivationFinished(true);
        return;
    }
    Stop(&result, 1);
}

// A null port starts nothing, so callers pass their choice without testing it. The instances the
// counter gathered go into the group, which is how ChooseResultPort can stop them later.
void RunScriptInstance::StartPort(const ScriptTreeNode::ChildPort* port, ScriptNodeGroup& group)
{
    if (port == nullptr) return;
    ScriptChangeCounter counter;
    HRESULT result = S_OK;
    StartPortChildren(*port, result, GetRunContext(), *this, &counter, false);
    for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
        group.Add(started.Get());
}

// Rebuilds m_current and the two groups after a read, by finding the port whose children include
// each live child. It runs once; if the tree or a child is not bound yet it returns with the flag
// still set, and the next caller tries again.
void RunScriptInstance::TakeBackRestoredChildren()
{
    if (!m_childrenToSort) return;
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr) return;
    std::vector<std::pair<ScriptNodeInstance*, const ScriptTreeNode::ChildPort*>> placed;
    for (std::uint32_t i = 0; i < ChildCount(); ++i) {
        ScriptNodeInstance* child = ChildAt(i);
        if (child == nullptr || child->IsStopped()) continue;
        const ScriptTreeNode* entry = GetContextTreeNode(child->GetNodeContext());
        // Children are bound after their parent: wait until every one is.
        if (entry == nullptr) return;
        const ScriptTreeNode::ChildPort* holder = nullptr;
        for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
            for (const ScriptTreeNode* held : record.children)
                if (held != nullptr && (held == entry || held == entry->GetOrigin())) holder = &record;
        if (holder != nullptr && holder->port != nullptr) placed.emplace_back(child, holder);
    }
    m_childrenToSort = false;
    // A result port's children are the current port's. The default port stands for both the
    // result and the end: with no result port running, its first start is the current one
    // (results start before the end does) and a second start of the same entry is the end's.
    const ScriptTreeNode::ChildPort* result = nullptr;
    for (const auto& [child, record] : placed)
        if (record->port->GetType() == kRunScriptResultPort) result = record;
    // With no result port running and a default port holding A and B, restored children A, B, A, B
    // are split in two: the first A and B join the current group, the second pair the ended one.
    std::vector<const ScriptTreeNode*> seen;
    for (const auto& [child, record] : placed) {
        const std::uint32_t type = record->port->GetType();
        bool current = type == kRunScriptResultPort;
        if (type == kRunScriptDefaultPort && result == nullptr) {
            const ScriptTreeNode* entry = GetContextTreeNode(child->GetNodeContext());
            current = std::find(seen.begin(), seen.end(), entry) == seen.end();
            if (current) seen.push_back(entry);
        }
        if (current) {
            m_current = record;
            m_currentGroup.Add(child);
        } else if (type == kRunScriptDefaultPort || type == kRunScriptEndPort) {
            m_ended.Add(child);
        }
    }
}

// The first result port that answers the value wins, then the default port. If neither exists the
// choice is null, and the current children are stopped with nothing in their place.
void RunScriptInstance::ChooseResultPort(std::int32_t result)
{
    // Needed first after a restore, as m_current is compared below and the old children must be in
    // the group to be stopped.
    TakeBackRestoredChildren();
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr || IsStopped()) return;
    const ScriptTreeNode::ChildPort* chosen = nullptr;
    for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts()) {
        const auto* port = dynamic_cast<const RunScriptResultPort*>(record.port);
        if (port != nullptr && port->GetType() == kRunScriptResultPort &&
            port->Answers(static_cast<std::uint32_t>(result))) {
            chosen = &record;
            break;
        }
    }
    if (chosen == nullptr)
        for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
            if (record.port != nullptr && record.port->GetType() == kRunScriptDefaultPort) {
                chosen = &record;
                break;
            }
    // A port that already runs is not restarted: if one port answers both 3 and 4, a change from 3
    // to 4 leaves its children alone.
    if (chosen != nullptr && chosen == m_current) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    m_currentGroup.StopAll(kReasonStop);
    m_currentGroup.Clear();
    // Set before the children start, so that a result reported during their start is compared with
    // the new port.
    m_current = chosen;
    // Stopping the old children may have stopped this node as well.
    if (!IsStopped()) StartPort(chosen, m_currentGroup);
}

// Only the value arrives, not the object it came from, so it is taken only when there is a single
// entry. False tells the caller that the result was not used.
bool RunScriptInstance::OnRemoteRunResult(std::int32_t result)
{
    const RunScriptNode* node = Node();
    if (node == nullptr || !node->persistent || m_entries.size() != 1) return false;
    ++g_runCounts.resultsTaken;
    ChooseResultPort(result);
    return true;
}

void RunScriptInstance::OnRunFinished(InstanceID object, std::int32_t result)
{
    const RunScriptNode* node = Node();
    // A node that is not persistent has counted its entries done at the start and expects nothing
    // more.
    if (node == nullptr || IsStopped() || !node->persistent || node->stop) return;
    ++g_runCounts.finished;
    ScriptRef<ScriptNodeInstance> hold(this);
    TakeBackRestoredChildren();
    for (Entry& entry : m_entries)
        if (entry.object == object && !entry.done) {
            // Dropped so that OnStop does not ask for the stop of a run that has ended.
            entry.link = 0xFFFFFFFFu;
            CountDone(entry);
            // One end closes one entry: an object listed twice needs two reports.
            break;
        }
    // With several targets the ends are only counted; a single target also drives the result and
    // end ports.
    if (m_entries.size() == 1) {
        ChooseResultPort(result);
        const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
        const ScriptTreeNode::ChildPort* end = nullptr;
        if (tree != nullptr) {
            for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts()) {
                const auto* port = dynamic_cast<const RunScriptResultPort*>(record.port);
                if (port != nullptr && port->GetType() == kRunScriptEndPort &&
                    port->Answers(static_cast<std::uint32_t>(result))) {
                    end = &record;
                    break;
                }
            }
            // The default port serves the end as well. With a result port for 1 and a default
            // port, an end with 1 starts the result port's children as current and the default's
            // as ended; an end with 2 uses the default for both, though as the current port it is
            // not started again if it already runs.
            if (end == nullptr)
                for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
                    if (record.port != nullptr && record.port->GetType() == kRunScriptDefaultPort) {
                        end = &record;
                        break;
                    }
        }
        if (!IsStopped()) StartPort(end, m_ended);
    }
    // Last, so that the children just started are in their groups and keep the node going.
    FinishIfDone();
}

void RunScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // A run not yet started is never asked for (with reason 2 the timer is only let go, which
    // for the script timer queue is the same thing).
    CancelWaitingEntries();
    const RunScriptNode* node = Node();
    // Runs are left going when the reason is 2, when the node is not persistent, or when it is set
    // to unbind.
    if (node != nullptr && reason != 2 && node->persistent && !node->unbindOnDeath) {
        for (Entry& entry : m_entries) {
            if (entry.link == 0xFFFFFFFFu) continue;
            // The link is taken out of the entry before the stop, so a call coming back from that
            // stop finds no run to stop again.
            const std::uint32_t link = entry.link;
            entry.link = 0xFFFFFFFFu;
            if (ScriptComponent* scripts = ScriptComponent::Of(GetEntityByInstanceID(entry.object))) {
                scripts->StopScriptInstances(node->id, static_cast<std::int32_t>(link), entry.flag ? 1u : 0u);
            } else if (auto* stop = new (std::nothrow) ScriptStopMessage(node->id, link, entry.flag)) {
                ++g_runCounts.stopsSent;
                g_stopSender(stop, entry.object);
            }
        }
    }
    // Clear only empties the lists; the children themselves are left to the base class.
    m_currentGroup.Clear();
    m_ended.Clear();
    ScriptParentInstance::OnStop(result, reason);
}

void RunScriptInstance::SerializeEntries(Archive& archive)
{
    auto count = static_cast<std::uint32_t>(m_entries.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Each entry takes 18 bytes: a count the bytes cannot hold is refused before growing.
        constexpr std::uint32_t kEntryBytes = 18;
        if (count > archive.GetBytesLeft() / kEntryBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        m_entries.assign(count, Entry());
    }
    for (Entry& entry : m_entries) {
        std::uint64_t object = entry.object;
        // Only whether the entry waits is stored, since a slot number means nothing to another
        // queue. Reading turns it into the restored mark.
        std::uint8_t handle = entry.HasHandle() ? 1 : 0;
        if (!SerializeUInt64Field(archive, object) || archive.SerializeUInt32(entry.link) == nullptr ||
            archive.SerializeBool(entry.flag) == nullptr || !SerializeFloatField(archive, entry.time) ||
            !SerializeByteField(archive, handle) || archive.IsInError())
            return;
        if (handle > 1) {
            archive.SetError(E_FAIL);
            return;
        }
        entry.object = object;
        if (archive.IsReading()) entry.handle = handle == 1 ? kRestoredHandle : kInvalidScriptTimerSlot;
    }
}

// Base state, entries and done count have to be read in the order they were written, and the count
// comes last because it is checked against the entries.
void RunScriptInstance::Serialize(Archive& archive)
{
    ScriptParentInstance::Serialize(archive);
    if (archive.IsInError()) return;
    SerializeEntries(archive);
    if (archive.IsInError()) return;
    std::uint32_t done = m_doneCount;
    if (archive.SerializeUInt32(done) == nullptr || !archive.IsReading()) return;
    // The done count can never exceed the entries; a larger one would let FinishIfDone end the
    // node too early.
    if (done > m_entries.size()) {
        archive.SetError(E_FAIL);
        return;
    }
    m_doneCount = done;
    // The children cannot be matched to ports until the tree is bound, so the sorting is only
    // noted here.
    m_childrenToSort = true;
}

// Gives the entries that were waiting when saved a new timer, or starts them at once when the
// queue takes none. It has to wait for the binding because Node is needed to start a script.
void RunScriptInstance::OnTreeEntryBound()
{
    if (Node() == nullptr || IsStopped()) return;
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    for (std::size_t i = 0; i < m_entries.size() && !IsStopped(); ++i)
        if (m_entries[i].handle == kRestoredHandle && !WaitForCallback(queue, i)) StartEntry(i);
}

// ---- registration

namespace {

const ScriptNodeTypeRow kRunScriptNodeRows[] = {
    {RunScriptNode::kTypeId, "RunScriptNode", ScriptInstanceKind::Pooled, 7, 4,
     &CreateDescribed<RunScriptNode, ScriptNodeDefinition>},
};

} // namespace

std::uint32_t RegisterScriptRunScriptNodeTypes()
{
    // Saved state is read back into the node's own instance.
    SetScriptNodeInstanceFactory(
        RunScriptNode::kTypeId, [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // Uses the class's own operator new, so restored instances come from the same pool as
            // activated ones; null on failure.
            return new (std::nothrow) RunScriptInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kRunScriptNodeRows);
}

// Creates a node through the registry and checks its type, so it gives 1 only once the
// registration above has been done.
std::uint32_t CountBuiltScriptRunScriptNodeTypes()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(RunScriptNode::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<RunScriptNode*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}
