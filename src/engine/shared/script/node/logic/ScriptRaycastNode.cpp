/*
 * Casts a physics ray between two objects and runs one of two sets of child ports, depending on
 * whether the ray reached its target. Activate copies the ray settings to a new instance and calls
 * Start, which resolves both ends and makes the first cast through Check. Cast builds the filter
 * and request, hands them to the installed raycaster, reduces the hits to m_reached and m_end, and
 * RunPorts then starts or stops children to match. A persistent instance re-arms a timer that
 * leads back to Check, while the others finish once their children do. Saving keeps both ends, the
 * cast time and the running groups, and the binding step after loading resumes the timer.
 */
#include "engine/shared/script/node/logic/ScriptRaycastNode.h"

#include <cmath>
#include <new>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/run/ScriptMapArchive.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "engine/shared/script/target/ScriptEntityFilters.h"

namespace {

using scriptnode::AddField;

constexpr auto kRayBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kRayIntType = static_cast<std::uint32_t>(PropertyType::Int);
constexpr auto kRayBitsType = static_cast<std::uint32_t>(PropertyType::Bitfield32);
// Added to the cast interval when the timer is armed, because Check still declines at exactly
// three seconds.
constexpr double kRayTickStep = 1.0 / 30.0;

// The node's list filter as the collision query takes filters: an entity body it catches is
// left out (the source, ethereal kinds, dynamic entities unless checked), everything else
// stops the ray.
class ScriptRayFilter final : public EntityFilter {
public:
    // The list filter is held by reference and not counted, so it has to outlive the query that
    // uses this object.
    explicit ScriptRayFilter(const ScriptEntityListFilter& filter) : m_filter(filter) {}
    std::uint32_t Test(const WorldObjectRef& object) override
    {
        // Bodies that are not entities get 0 and so stay in the ray's way; the list filter is not
        // asked about them.
        if (!object.IsEntityType()) return 0;
        return MatchesEntityFilter(m_filter, GetEntityByInstanceID(object.instanceID)) ? 1 : 0;
    }

private:
    const ScriptEntityListFilter& m_filter;
};

class PhysicsServiceRaycaster final : public ScriptRaycaster {
public:
    bool Cast(const ScriptRayRequest& request, std::vector<ScriptRayHit>& hits) override
    {
        InterfaceHolder<PhysicsQueryService> service;
        GetServiceByGuid(service, PhysicsQueryService::ClassId);
        // On false the hits are untouched, and the node then treats the ray as blocked with its
        // end at the target.
        if (!service || request.filter == nullptr) return false;
        PhysicsQuery query;
        query.SetBetween(request.from, request.fromBox, request.to, request.toBox);
        query.SetGridSize(request.gridPoints);
        // Every hit is wanted: the target may lie behind a nearer one.
        query.stopAtHit = 0;
        auto* filter = new (std::nothrow) ScriptRayFilter(*request.filter);
        if (filter == nullptr) return false;
        query.SetFilter(filter);
        // The query keeps the filter from here on, so the creator's count is given up at once.
        filter->Release();
        RaycastHitList result;
        service->Raycast(query, &result);
        // Hits are appended in the order the service gave them. WalkScriptRayHits takes the front
        // one as the blocking point, so reordering here would move the reported end.
        for (const RaycastHit& hit : result.hits)
            hits.push_back({hit.object.instanceID, hit.hitPosition});
        // An empty hit list is still a successful cast.
        return true;
    }
};

PhysicsServiceRaycaster g_serviceRaycaster;
// Null means that the built-in raycaster serves.
ScriptRaycaster* g_raycaster = nullptr;

AxisBox BoxOf(WorldEntity* entity)
{
    // Starts as zeros, so a call that fills nothing in yields an empty box at the origin of the
    // box coordinates. The first three floats make one corner, the last three the other.
    float box[6] = {0, 0, 0, 0, 0, 0};
    GetEntityPhysicsBox(entity, box);
    return AxisBox{Vec3(box[0], box[1], box[2]), Vec3(box[3], box[4], box[5])};
}

} // namespace

bool WalkScriptRayHits(const std::vector<ScriptRayHit>& hits, InstanceID target, Position& end)
{
    // The whole list is searched before blocking is decided. With hits A at p1 and the target at
    // p2, the result is true and end is unchanged; with A at p1 and B at p2 it is false and end
    // becomes p1. No hits also gives false.
    for (const ScriptRayHit& hit : hits)
        if (hit.object == target) return true;
    if (!hits.empty()) end = hits.front().position;
    return false;
}

void SetScriptRaycaster(ScriptRaycaster* raycaster)
{
    // The pointer is borrowed: the caller keeps the object alive until another one, or null, is
    // installed. It can't be deleted through this type, whose destructor is protected.
    g_raycaster = raycaster;
}

ScriptRaycaster& GetScriptRaycaster()
{
    return g_raycaster != nullptr ? *g_raycaster : g_serviceRaycaster;
}

ScriptRaycaster& GetBuiltInScriptRaycaster()
{
    return g_serviceRaycaster;
}

// ---- the definition

ReflectedClass* RaycastScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The description is a single static, filled on the first call; later calls find it finalized
    // and must not add the fields again.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RaycastScriptNode");
        scriptnode::AddNodeBase<RaycastScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &RaycastScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kRayBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RaycastScriptNode::synchronized, &SetBoolFieldAccessors,
                 "Synchronized", kSynchronizedProperty, kRayBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RaycastScriptNode::checkDynamicEntities, &SetBoolFieldAccessors,
                 "RaycastCheckDynamicEntities", kCheckDynamicProperty, kRayBoolType);
        AddField(builder, ReflectStorageKind::kInt, &RaycastScriptNode::gridPoints, &SetSignedIntFieldAccessors,
                 "RaycastNumRayGridPoints", kGridPointsProperty, kRayIntType);
        AddField(builder, ReflectStorageKind::kBool, &RaycastScriptNode::betweenTopLevel, &SetBoolFieldAccessors,
                 "RaycastCastBetweenTopLevelEntities", kTopLevelProperty, kRayBoolType);
        AddField(builder, ReflectStorageKind::kBitField, &RaycastScriptNode::etherealTypes, &SetIntFieldAccessors,
                 "EtherealToTypes", kEtherealProperty, kRayBitsType);
        builder.Finish();
    }
    return &description;
}

void RaycastScriptNode::SetPersistent(bool on)
{
    persistent = on;
    // Persistent and synchronized exclude each other, and the setter called last wins. Switching
    // one off leaves the other as it was. The fields are public, so a direct write does not apply
    // this rule.
    if (on) synchronized = false;
}

void RaycastScriptNode::SetSynchronized(bool on)
{
    synchronized = on;
    if (on) persistent = false;
}

void RaycastScriptNode::GetDisplayText(RefString& out) const
{
    // A persistent node reads "[P] " and its type name; a synchronized one reads its type name and
    // " [Synchronized]".
    RefString text(persistent ? "[P] " : "");
    text.AppendString(GetTypeName());
    if (synchronized) text.Append(" [Synchronized]");
    out = text;
}

const Buffer<ScriptPortSlot>* RaycastScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kReachedPort, -1},
        {ScriptPortSlot::kTransition, kBlockedPort, -1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
        {ScriptPortSlot::kTarget, kScriptPortSource, 1},
    });
    return &slots;
}

bool RaycastScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    // The type is not checked here, and the result is true even when the allocation gives null, so
    // out tells whether a port was made.
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

bool RaycastScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

void RaycastScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                 ScriptNodeInstance*& instance)
{
    // Stays null unless a live instance is handed over at the end, so each early return leaves the
    // caller nothing to release.
    instance = nullptr;
    if (!run || context.host == nullptr || GetEntityByInstanceID(run->GetEntity()) == nullptr ||
        GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* ray = new (std::nothrow) RaycastScriptInstance(run, context);
    if (ray == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // Copied before Start, because Start already makes the first cast and Cast reads these three
    // from the instance. The other settings are read from the node itself.
    ray->checkDynamicEntities = checkDynamicEntities;
    ray->etherealTypes = etherealTypes;
    ray->gridPoints = gridPoints;
    result = ray->Start();
    if (FAILED(result)) {
        StopAndReleaseInstance(ray);
        return;
    }
    result = S_OK;
    // A child started by the first cast may already have stopped this instance. That counts as
    // success, with no instance returned.
    if (ray->IsStopped()) {
        ray->Release();
        return;
    }
    instance = ray;
}

// ---- the instance

RaycastScriptInstance::RaycastScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

RaycastScriptInstance::~RaycastScriptInstance()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
}

HRESULT RaycastScriptInstance::Start()
{
    const auto* node = dynamic_cast<const RaycastScriptNode*>(GetDescription());
    if (node == nullptr || !GetRunContext()) return E_FAIL;
    // False here means the port gave no answer, while true with an invalid id means it was there
    // but found nothing; the two are reported apart.
    if (!ResolveExistingPort(kScriptPortTarget, m_target)) {
        ReportScriptNodeProblem("Target object was not specified!");
        return E_FAIL;
    }
    if (m_target == kInvalidEntityInstanceID) {
        ReportScriptNodeProblem("Target did not return any objects!");
        return E_FAIL;
    }
    // Without a source port the run's own entity is the source. A source port that finds nothing
    // is a failure and does not fall back to it.
    m_source = GetRunContext()->GetEntity();
    InstanceID source = kInvalidEntityInstanceID;
    if (ResolveExistingPort(kScriptPortSource, source)) {
        if (source == kInvalidEntityInstanceID) {
            ReportScriptNodeProblem("Source did not return any objects!");
            return E_FAIL;
        }
        m_source = source;
    }
    // Children run inside Check and may stop and release this instance; the reference keeps it
    // alive for the lines after the call.
    ScriptRef<ScriptNodeInstance> hold(this);
    Check(GetTime());
    if (IsStopped()) return S_OK;
    if (node->persistent)
        ArmTicker();
    else
        MarkActivationFinished(true);
    return S_OK;
}

void RaycastScriptInstance::Check(double now)
{
    if (IsStopped()) return;
    // -1.0 marks that no cast was made yet. After a cast at 10.0, a check at 13.0 is declined (3.0
    // is not above the interval) and one at 13.03 casts.
    if (m_lastCast != -1.0 && now - m_lastCast <= RaycastScriptNode::kCastInterval) return;
    // Set before casting, so a nested Check from a child is declined. It also holds when Cast
    // finds an object missing, which delays the next try by the full interval.
    m_lastCast = now;
    ScriptRef<ScriptNodeInstance> hold(this);
    Cast(now);
}

void RaycastScriptInstance::Cast(double now)
{
    const auto* node = dynamic_cast<const RaycastScriptNode*>(GetDescription());
    if (node == nullptr) return;
    WorldEntity* target = GetEntityByInstanceID(m_target);
    WorldEntity* source = GetEntityByInstanceID(m_source);
    if (node->betweenTopLevel) {
        // From here on the ids of the root entities count, which is why the filter and the hit
        // walk use target->instanceID and not m_target.
        target = GetRootEntity(target);
        source = GetRootEntity(source);
    }
    if (target == nullptr || source == nullptr) return;
    ++m_casts;
    const double when = node->synchronized ? now : -1.0;
    const Position to = PlacedObject::FromEntity(target, false, when).position;
    const Position from = PlacedObject::FromEntity(source, false, when).position;
    // The outcome is preset to blocked with the end at the target. Invalid positions, a failed
    // allocation or a failed cast keep it, and the ports are still run.
    m_end = to;
    m_reached = false;
    if (to.IsValid() && from.IsValid()) {
        ScriptRef<ScriptEntityListFilter> filter(new (std::nothrow) ScriptEntityListFilter());
        if (filter) {
            // The holder took its own count.
            filter->Release();
            filter->skipCreationClass1 = checkDynamicEntities;
            filter->mask = etherealTypes;
            // Included entities are caught by the filter, so the ray passes its own source;
            // excluding the target keeps it hittable.
            filter->included.Add(source->instanceID);
            filter->excluded.Add(target->instanceID);
            ScriptRayRequest request;
            request.from = from;
            request.fromBox = BoxOf(source);
            request.to = to;
            request.toBox = BoxOf(target);
            request.gridPoints = gridPoints;
            request.filter = filter.Get();
            std::vector<ScriptRayHit> hits;
            if (GetScriptRaycaster().Cast(request, hits))
                m_reached = WalkScriptRayHits(hits, target->instanceID, m_end);
        }
    }
    RunPorts();
}

void RaycastScriptInstance::RunPorts()
{
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr || IsStopped()) return;
    const std::vector<ScriptTreeNode::ChildPort>& ports = tree->GetChildPorts();
    // Starting or stopping children can stop this instance, so that is asked again before each
    // port.
    for (std::size_t i = 0; i < ports.size() && !IsStopped(); ++i) {
        const ScriptTreeNode::ChildPort& record = ports[i];
        if (record.port == nullptr) continue;
        const std::uint32_t type = record.port->GetType();
        if (type != RaycastScriptNode::kReachedPort && type != RaycastScriptNode::kBlockedPort) continue;
        const bool wanted = (type == RaycastScriptNode::kReachedPort) == m_reached;
        const auto index = static_cast<std::int32_t>(i);
        const auto entry = m_running.find(index);
        // A port with an entry is left alone, even if its children have finished or the end point
        // has moved. It starts again only after the result has flipped away and back, and its
        // children keep the end point they were started with.
        if (wanted && entry == m_running.end()) {
            // The children learn where the ray ended in a context of their own.
            ScriptRunContext::Holder own = GetRunContext();
            // Without a separate context the end point would be written into parameters shared
            // with the rest of the run. If none can be made, the port gets no entry and the next
            // cast tries it again.
            ScriptRunContext::MakeUnique(own);
            if (!own) continue;
            PropertyValue end;
            if (end.InitForProperty(RaycastScriptNode::kEndPointProperty) && end.GetType() == PropertyType::Position &&
                end.SetPosition(m_end))
                own->GetParams().properties.Set(end);
            ScriptChangeCounter counter;
            HRESULT result = S_OK;
            StartPortChildren(record, result, own, *this, &counter, false);
            // The entry is made even when no child started, so the port counts as entered.
            ScriptNodeGroup& group = m_running[index];
            for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
                group.Add(started.Get());
        } else if (!wanted && entry != m_running.end()) {
            // Copied out and erased before stopping, so that code run by the stopping children
            // finds the map already without this port and can't invalidate the iterator in use.
            ScriptNodeGroup leaving = entry->second;
            m_running.erase(entry);
            leaving.StopAll(kReasonStop);
        }
    }
}

void RaycastScriptInstance::ArmTicker()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr || IsStopped()) return;
    // Counted from the last cast, not from now: a cast at 10.0 is due again at about 13.033, just
    // past the limit in Check.
    const double due = m_lastCast + RaycastScriptNode::kCastInterval + kRayTickStep;
    if (queue->IsInUse(m_slot))
        queue->Schedule(m_slot, this, due, 0);
    else
        queue->AddTimer(m_slot, this, due, 0);
}

void RaycastScriptInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    // A call for a slot this instance no longer holds is ignored.
    if (IsStopped() || info.slot != m_slot) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    Check(info.currentTime);
    ArmTicker();
}

void RaycastScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    // The ends and the time go through locals, so a failed read leaves those members unchanged.
    // The reached flag and end point are not saved; the next cast sets them anew.
    std::uint64_t source = m_source;
    std::uint64_t target = m_target;
    double last = m_lastCast;
    // As a check's, the time keeps its distance from now.
    if (!SerializeUInt64Field(archive, source) || !SerializeUInt64Field(archive, target) ||
        !SerializeRelativeTimeField(archive, last, GetTime()))
        return;
    scriptnode::SerializeGroupsByIndex(archive, m_running);
    if (!archive.IsReading() || archive.IsInError()) return;
    // An infinite time would make Check decline forever, and a NaN would defeat its interval test.
    if (!std::isfinite(last)) {
        archive.SetError(E_FAIL);
        return;
    }
    m_source = source;
    m_target = target;
    m_lastCast = last;
}

void RaycastScriptInstance::OnTreeEntryBound()
{
    // The groups take their children back before the timer is armed, so a later cast can stop
    // them.
    for (auto& [index, group] : m_running)
        group.RestoreMembers(*this);
    const ScriptNodeDefinition* node = GetDescription();
    if (node != nullptr && node->IsPersistent() && !IsStopped()) ArmTicker();
}

std::vector<std::int32_t> RaycastScriptInstance::RunningPorts() const
{
    std::vector<std::int32_t> out;
    std::uint32_t running = 0;
    // An entry may outlast its children, so only ports with a child still running are listed, in
    // ascending index order.
    for (const auto& [index, group] : m_running)
        if (group.FindRunning(running)) out.push_back(index);
    return out;
}

void RaycastScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    // Forgotten once released, so the destructor does not release the old number a second time.
    m_slot = kInvalidScriptTimerSlot;
    m_running.clear();
    ScriptParentInstance::OnStop(result, reason);
}
