/*
 * Evaluates script targets arranged as a tree, in which a node owns its target and holds ports
 * that lead to child nodes. Gather looks up the ports of one type on the context's node,
 * EvaluatePortTarget moves the context down to the child and runs its target, and the ids come
 * back up into one set. EntityWorld answers questions about live entities, while
 * ReportTargetErrors walks the same tree to collect error texts. The debug switch and the error
 * count are shared by all callers.
 */
#include "engine/shared/script/target/ScriptTarget.h"

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRef.h"

// Ids go in after whatever out already holds, in the set's own iteration order.
void AppendIdSet(const InstanceIDSet& set, Buffer<InstanceID>& out)
{
    for (auto it = set.Begin(); it != set.End(); ++it)
        out.Add(it->key);
}

namespace {

constexpr std::uint32_t kMonitorComponentType = 12;

// The client's entities. Links answer none: the link component (type 10) gives no link
// records to scripts yet.
class EntityWorld final : public ScriptTargetWorld {
public:
    bool HasEntity(InstanceID id) override { return GetEntityByInstanceID(id) != nullptr; }
    bool GetProperty(InstanceID id, PropertyID property, PropertyValue& out) override
    {
        WorldEntity* entity = GetEntityByInstanceID(id);
        return entity != nullptr && EntityProperties::Inq(entity, property, out);
    }
    bool GetPosition(InstanceID id, Position& out) override { return GetEntityPositionByInstanceID(id, out); }
    InstanceID GetLocalPlayer() override
    {
        // Starts out invalid so that this is the answer if GetLocalPlayerID leaves it untouched.
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    void GetLinks(InstanceID, std::vector<Link>&) override {}
    InstanceID GetDescriptionInstanceID(InstanceID) override { return kInvalidEntityInstanceID; }
    bool ExpandGroup(InstanceID group, Buffer<InstanceID>& out) override { return GetLinkedInstanceIDs(group, out); }
    // E_FAIL means the owner, its monitor component or the monitor service is absent. S_FALSE
    // means the owner has no monitor found under that name, and out is left as it was. SUCCEEDED
    // also accepts S_FALSE, so a caller that must tell this from a monitor that sees nothing has
    // to compare with S_OK.
    HRESULT GetMonitorEntities(InstanceID owner, std::uint32_t monitorName, Buffer<InstanceID>& out) override
    {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        MonitorSystem* monitors = MonitorSystem::GetService();
        if (entity == nullptr || entity->GetComponent(kMonitorComponentType) == nullptr || monitors == nullptr)
            return E_FAIL;
        MonitorID id;
        MonitorDesc desc;
        if (!monitors->FindMonitorByKey(entity, monitorName, id, desc)) return S_FALSE;
        // One list for every evaluation, emptied before each request.
        static std::vector<WorldEntity*> held;
        held.clear();
        monitors->GetVisibleEntities(id, held);
        for (const WorldEntity* object : held)
            out.Add(object->instanceID);
        return S_OK;
    }
    // Returns false only when the owner does not exist. An owner without a hierarchy component
    // gives true and adds nothing, which keeps "no such entity" apart from "no children".
    bool GetChildren(InstanceID owner, std::vector<Child>& out) override
    {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        if (entity == nullptr) return false;
        const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
        if (hierarchy == nullptr) return true;
        const HierarchyComponent::ChildMap& children = hierarchy->GetChildren();
        for (auto it = children.Begin(); it != children.End(); ++it) {
            const HierarchyComponent::ChildNode& node = it->value;
            Child child;
            child.id = node.id;
            // A child without a record is still listed, with only its id filled in here.
            if (node.record != nullptr) {
                child.hasRecord = true;
                child.kind = node.record->type;
                child.location = node.record->value;
            }
            out.push_back(child);
        }
        return true;
    }
};

bool g_scriptDebug = false;
std::uint32_t g_errorReports = 0;

} // namespace

ScriptTargetWorld& GetEntityScriptTargetWorld()
{
    static EntityWorld world;
    return world;
}

bool IsScriptDebugEnabled()
{
    return g_scriptDebug;
}

void SetScriptDebugEnabled(bool enabled)
{
    g_scriptDebug = enabled;
}

// Keeps nothing but the count; the run, the context, the number and the text are dropped.
void ReportScriptError(const ScriptTargetRun&, const TargetEvalContext&, std::uint32_t, const RefString&)
{
    ++g_errorReports;
}

std::uint32_t CountScriptErrorReports()
{
    return g_errorReports;
}

RefString ScriptTargetPort::GetDisplayText() const
{
    return RefString::FromFormat("Port %u", type);
}

ScriptTargetNode::ScriptTargetNode(std::unique_ptr<ScriptTarget> target) : m_target(std::move(target)) {}

ScriptTargetNode::~ScriptTargetNode() = default;

// Several ports may share a type: a second one is stored beside the first and does not replace it.
// The returned reference stays valid while further ports are added.
ScriptTargetPort& ScriptTargetNode::AddPort(std::uint32_t type, std::shared_ptr<ScriptTargetNode> child)
{
    ScriptTargetPort port;
    port.type = type;
    port.child = std::move(child);
    return m_ports.emplace(type, std::move(port))->second;
}

// The pointers lead into m_ports, so they must not outlive the node. The result is empty when no
// port has the type.
std::vector<const ScriptTargetPort*> ScriptTargetNode::FindPortsByType(std::uint32_t type) const
{
    std::vector<const ScriptTargetPort*> found;
    const auto range = m_ports.equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(&it->second);
    return found;
}

HRESULT EvaluatePortTarget(const ScriptTargetRun& run, const TargetEvalContext& context, const ScriptTargetPort& port,
                           Buffer<InstanceID>& out)
{
    if (!port.child || port.child->GetTarget() == nullptr) return E_FAIL;
    // The copy leaves the caller's context on its own node. The child's target looks for its ports
    // on context.node, so without this step it would search the parent's ports.
    TargetEvalContext below = context;
    below.node = port.child.get();
    return port.child->GetTarget()->Evaluate(run, below, out);
}

// Tries the enum name for the type id first and treats an empty name as none, then falls back to
// the class name, and to an empty string when there is no description.
void ScriptTarget::GetDisplayText(RefString& out) const
{
    if (EnumMapper::LookupName(kTypeNameEnum, GetTypeId(), out) && !out.IsEmpty()) return;
    const ReflectedClass* description = GetClassDescription();
    out = description != nullptr ? description->GetName() : RefString();
}

ScriptPort* ScriptTarget::CreatePort(std::uint32_t type) const
{
    return CreatePlainScriptPort(type);
}

// Merges the ids from every port of portType into set, where an id occurs once: ports giving 1, 2
// and 2, 3 leave 1, 2, 3. The keep callback, if given, receives this target as its first argument
// and drops the ids it answers false for. A missing port is a failure, but ports that deliver no
// ids still give S_OK.
HRESULT ScriptTarget::Gather(const ScriptTargetRun& run, const TargetEvalContext& context, std::uint32_t portType,
                             const char* missingPortText, InstanceIDSet& set,
                             bool (*keep)(const void*, const ScriptTargetRun&, InstanceID)) const
{
    if (!run.HasOwner()) return E_UNEXPECTED;
    const std::vector<const ScriptTargetPort*> ports =
        context.node != nullptr ? context.node->FindPortsByType(portType) : std::vector<const ScriptTargetPort*>();
    if (ports.empty()) {
        if (IsScriptDebugEnabled()) ReportScriptError(run, context, 3, RefString(missingPortText));
        return E_FAIL;
    }
    for (const ScriptTargetPort* port : ports) {
        Buffer<InstanceID> ids;
        // A port that fails does not end the gathering; the remaining ports are still evaluated.
        EvaluatePortTarget(run, context, *port, ids);
        for (std::uint32_t i = 0; i < ids.Count(); ++i)
            if (keep == nullptr || keep(this, run, ids[i])) set.InsertKey(ids[i]);
    }
    return S_OK;
}

// Checks a node and everything below it, returning true if anything was reported. With parent path
// "A" and display text "B" the path becomes "A > B". Messages collect in local first, so the
// heading can go above them and a node without messages adds no heading. A child's finished block
// lands in its parent's local, so a deep error appears beneath the heading of each node above it,
// outermost first.
bool ReportTargetErrors(const ScriptTargetNode& node, const RefString& parentPath, Buffer<RefString>& out)
{
    RefString text;
    if (node.GetTarget() != nullptr) node.GetTarget()->GetDisplayText(text);
    const RefString path = RefString::FromFormat("%s > %s", parentPath.CStr(), text.CStr());
    Buffer<RefString> local;
    bool reported = false;
    for (const auto& [type, port] : node.Ports()) {
        // The port's own fields are checked on the port object the target makes for its type,
        // carrying what the stored port keeps.
        if (const ScriptTarget* target = node.GetTarget()) {
            ScriptRef<ScriptPort> fields;
            fields.Adopt(target->CreatePort(type));
            // Messages from earlier ports may already be in local, so only growth beyond this
            // count shows that Validate reported something for this port.
            const std::uint32_t before = local.Count();
            if (fields) {
                fields->SetSequenceNumber(port.order);
                fields->Validate(local);
                if (local.Count() != before) reported = true;
            }
        }
        if (port.child) {
            if (ReportTargetErrors(*port.child, path, local)) reported = true;
        } else {
            local.Add(RefString::FromFormat("   ...port [%s] contains no targets!", port.GetDisplayText().CStr()));
            reported = true;
        }
    }
    if (local.Count() != 0) {
        out.Add(RefString::FromFormat("  ...Script Error(s) From: %s", path.CStr()));
        for (std::uint32_t i = 0; i < local.Count(); ++i)
            out.Add(local[i]);
    }
    return reported;
}
