/*
 * Finds the objects inside a box placed at a target object and starts scripts on the executor, on
 * the detected objects, and once for the whole list. Activating the node resolves its target port
 * and hands a copy of the settings to a reference-counted job, which places the box and sends the
 * query. The answer is read on return from the query or arrives through a completion call; both
 * ways end in the same processing of the hits. The job keeps instance ids and looks objects up
 * again at each stage, because started scripts can remove them. The detection time taken at the
 * start is shared by the position lookups, the sight test and the script delays.
 */
#include "engine/shared/script/node/action/ScriptDetectNode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include "platform/physkit/PhysKit.h"

namespace {

using scriptnode::AddField;

constexpr PropertyID kEtherealBitsProperty = 28;
// Process role bit under which a synchronised detection of a kind-2 object asks about its
// detection time.
constexpr std::uint32_t kSynchronisedRoleBit = 0x2;

// Passes the queries on to the physics query service. The service is looked up again in each call,
// so no reference to it is kept between calls.
class ServiceDetectQueries final : public ScriptDetectQueries {
public:
    void Detect(const DetectRequest& request, DetectHandler* handler, QueryCompletion* completion) override
    {
        InterfaceHolder<PhysicsQueryService> service;
        GetServiceByGuid(service, PhysicsQueryService::ClassId);
        if (!service) {
            // The completion has to be answered even without a service: a waiting DetectionJob
            // holds a reference on itself that is given back only in OnQueryDone.
            if (completion != nullptr) completion->OnQueryDone(1, nullptr);
            return;
        }
        // A caller that passes no completion reads its handler as soon as this returns, as
        // DetectionJob::Start does, so that path needs the hits to be delivered within the call.
        if (completion != nullptr)
            service->DetectAndNotify(request, handler, completion);
        else
            service->DetectShapeAcrossLandblocks(request, handler);
    }
    bool IsRayBlocked(const Position& from, const Position& to, ObjectFilter* filter) override
    {
        InterfaceHolder<PhysicsQueryService> service;
        GetServiceByGuid(service, PhysicsQueryService::ClassId);
        // Without the service nothing counts as blocking, so the sight test in HasLineOfSight
        // passes.
        if (!service) return false;
        PhysicsQuery query;
        query.SetFromTo(from, to);
        query.SetFilter(filter);
        RaycastHitList hits;
        service->Raycast(query, &hits);
        return !hits.hits.IsEmpty();
    }
};

ServiceDetectQueries g_serviceQueries;
// Null means that g_serviceQueries answers.
ScriptDetectQueries* g_queries = nullptr;

bool IsFiniteVector(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A zero mask matches nothing, and neither does an object without the property. With mask 0x6,
// bits 0x4 match and bits 0x1 do not.
bool SharesEtherealBit(WorldEntity* entity, std::uint32_t mask)
{
    PropertyValue value;
    std::uint32_t bits = 0;
    return mask != 0 && EntityProperties::Inq(entity, kEtherealBitsProperty, value) && value.GetBitfield32(bits) &&
           (bits & mask) != 0;
}

// The object's centre (the middle of its physics box, in its own axes) at the position.
Position CentreAt(WorldEntity* entity, const Position& at)
{
    // Zeroed first, so a box that is left unwritten puts the centre at the object's own origin.
    float box[6] = {0, 0, 0, 0, 0, 0};
    GetEntityPhysicsBox(entity, box);
    // Halfway between two opposite corners: (-1, -1, 0) and (1, 1, 2) give (0, 0, 1).
    const Vec3 centre((box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f);
    Position out = at;
    out.frame.origin = at.frame.LocalToGlobalPoint(centre);
    // The origin has moved away from the object's own, so the position is normalised before
    // HasLineOfSight compares two such centres with SameCell.
    out.Normalize(false);
    return out;
}

// Two positions without a valid location do not count as the same cell, even when their fields are
// equal.
bool SameCell(const Position& a, const Position& b)
{
    return a.IsLocationValid() && b.IsLocationValid() && a.SameFields(b);
}

// Where the object stood at the time: from its position history, its current position when
// it keeps none or the time is past the newest sample. False without a physics component.
bool PositionAt(WorldEntity* entity, double time, Position& out)
{
    PhysicsComponent* physics = GetPhysicsComponent(entity);
    if (physics == nullptr) return false;
    const PositionHistory* history = physics->GetHistory();
    out = history != nullptr ? history->PositionAt(time, physics->currentPosition) : physics->currentPosition;
    // With a physics component, out has been written even when the answer is false, so callers
    // must go by the return value.
    return out.IsValid();
}

// Gives 0 without a queue. The detection time and the script delays both read this clock, so their
// difference stays meaningful.
double QueueNow()
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    return queue != nullptr ? queue->CurrentTime() : 0.0;
}

} // namespace

// Only the pointer is kept: the object must outlive its use here, until another one or null is
// set. Null brings the built-in queries back.
void SetScriptDetectQueries(ScriptDetectQueries* queries)
{
    g_queries = queries;
}

ScriptDetectQueries& GetScriptDetectQueries()
{
    return g_queries != nullptr ? *g_queries : g_serviceQueries;
}

// Gives the service-backed queries even while others are set, so a replacement can pass calls on
// to them without calling itself.
ScriptDetectQueries& GetBuiltInScriptDetectQueries()
{
    return g_serviceQueries;
}

// ---- the filter

std::uint32_t DetectionFilter::Test(const WorldObjectRef& object)
{
    // An answer of 1 rejects the object and 0 keeps it. Things that are not entities are decided
    // here alone; the sight test turns rejectNotDetectable off so that they can block the ray.
    if (!object.IsEntityType()) return rejectNotDetectable ? 1 : 0;
    if (std::find(ignored.begin(), ignored.end(), object.instanceID) != ignored.end()) return 1;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 1;
    const bool dynamic = EntityCreationClass(entity) == 1;
    // The two flags pull opposite ways: dynamicOnly drops everything that is not dynamic,
    // passDynamic drops what is. With both set no entity would be kept.
    if ((dynamicOnly && !dynamic) || (passDynamic && dynamic)) return 1;
    return SharesEtherealBit(entity, etherealMask) ? 1 : 0;
}

// ---- the node

DetectScriptNode::DetectScriptNode() = default;

ReflectedClass* DetectScriptNode::GetDescription()
{
    // One description serves the class. The finalized check keeps later calls from adding the
    // fields a second time.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = DetectScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "DetectScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        // The fields are the settings record's, which the jobs copy whole.
        const auto field = [&](std::uint32_t kind, auto N::*member, void (*install)(ReflectedField&, const char*),
                               const char* name, PropertyID id, PropertyType type, bool optional = true) {
            AddField(builder, kind, member, install, name, id, static_cast<std::uint32_t>(type), optional);
        };
        using U = std::uint32_t N::*;
        using B = bool N::*;
        using F = float N::*;
        using V = Vec3 N::*;
        // A pointer to an inherited member has the type of the base class that declares it. The
        // casts to U, B, F and V turn it into a member pointer of N, which the helper's parameter
        // needs.
        field(K::kEnum, U(&N::otherObjectId), &SetEnumFieldAccessors<kScriptKeyEnum>, "OtherObjectID", 225,
              PropertyType::Enum);
        field(K::kEnum, U(&N::thisObjectId), &SetEnumFieldAccessors<kScriptKeyEnum>, "ThisObjectID", 389,
              PropertyType::Enum);
        field(K::kEnum, U(&N::allObjectsId), &SetEnumFieldAccessors<kScriptKeyEnum>, "AllObjectsID", 1163,
              PropertyType::Enum);
        // The two box corners are the only fields here that are not optional; the others rely on
        // the default of the helper's last parameter.
        field(K::kVector3, V(&N::detectBoxMin), &SetVector3FieldAccessors, "DetectBoxMin", 1559, PropertyType::Vector3,
              false);
        field(K::kVector3, V(&N::detectBoxMax), &SetVector3FieldAccessors, "DetectBoxMax", 1252, PropertyType::Vector3,
              false);
        field(K::kBool, B(&N::ignoreRotation), &SetBoolFieldAccessors, "IgnoreRotation", 58, PropertyType::Bool);
        field(K::kFloat, F(&N::detectionHeading), &SetFloatFieldAccessors, "DetectionHeading", 1162,
              PropertyType::Float);
        field(K::kBool, B(&N::useLos), &SetBoolFieldAccessors, "UseLOS", 1482, PropertyType::Bool);
        field(K::kBool, B(&N::losFromDetectTargetPortPosition), &SetBoolFieldAccessors,
              "LOSFromDetectTargetPortPosition", 1399, PropertyType::Bool);
        field(K::kBool, B(&N::synchronized), &SetBoolFieldAccessors, "Synchronized", 1400, PropertyType::Bool);
        field(K::kBool, B(&N::dynamicEntitiesOnly), &SetBoolFieldAccessors, "DetectionDynamicEntitiesOnly", 1558,
              PropertyType::Bool);
        field(K::kBitField, U(&N::detectionEtherealToTypes), &SetBitSetFieldAccessors, "DetectionEtherealToTypes", 224,
              PropertyType::Bitfield32);
        field(K::kBool, B(&N::raycastCheckDynamicEntities), &SetBoolFieldAccessors, "RaycastCheckDynamicEntities", 994,
              PropertyType::Bool);
        field(K::kBool, B(&N::rejectNotDetectableObjects), &SetBoolFieldAccessors, "RejectNotDetectableObjects", 2045,
              PropertyType::Bool);
        field(K::kBitField, U(&N::raycastEtherealToTypes), &SetBitSetFieldAccessors, "RaycastEtherealToTypes", 314,
              PropertyType::Bitfield32);
        field(K::kBool, B(&N::excludeScriptExecutor), &SetBoolFieldAccessors, "ExcludeScriptExecutor", 1094,
              PropertyType::Bool);
        field(K::kBool, B(&N::excludeTargetPortEntity), &SetBoolFieldAccessors, "ExcludeTargetPortEntity", 1705,
              PropertyType::Bool);
        builder.Finish();
    }
    return &description;
}

// Joins the scripts that are set in a fixed order: with names A and B for ThisObjectID and
// AllObjectsID the text is "RunOnSelf: A RunForAll: B". The bracketed text appears only when all
// three ids are 0.
void DetectScriptNode::GetDisplayText(RefString& out) const
{
    if (thisObjectId == 0 && otherObjectId == 0 && allObjectsId == 0) {
        out = "[Invalid Target]";
        return;
    }
    RefString text("");
    const auto part = [&](std::uint32_t id, const char* label, const char* after) {
        if (id == 0) return;
        text.Append(label);
        text.AppendString(EnumMapper::LookupNameOrEmpty(kScriptKeyEnum, id));
        text.Append(after);
    };
    part(thisObjectId, "RunOnSelf: ", " ");
    part(otherObjectId, "RunOnOther: ", " ");
    part(allObjectsId, "RunForAll: ", "");
    out = text;
}

const Buffer<ScriptPortSlot>* DetectScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = [] {
        Buffer<ScriptPortSlot> list = scriptnode::MakePortSlots({{ScriptPortSlot::kTarget, kScriptPortTarget, 1}});
        list[0].flags[0] = 1;
        return list;
    }();
    return &slots;
}

// Collects the two scripts that ProcessResults starts on the executor. OtherObjectID runs on the
// detected objects, which are not known before a detection. The context must really be a
// ScriptDataIdContext, since the cast from void is not checked.
void DetectScriptNode::CollectDataIdsUnscoped(const void* context, DataIDSet& out) const
{
    ScriptNode::CollectDataIdsUnscoped(context, out);
    const auto* scripts = static_cast<const ScriptDataIdContext*>(context);
    AddScriptDataIdOf(scripts, thisObjectId, out);
    AddScriptDataIdOf(scripts, allObjectsId, out);
}

// False means that out is null, either because the type is not the target port's or because the
// allocation failed.
bool DetectScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortTarget ? new (std::nothrow) ScriptPort(type) : nullptr;
    return out != nullptr;
}

// Leaves instance null on every path: the job carries the detection on by itself, and the result
// only says whether it started.
void DetectScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    const bool debug = IsScriptDebugEnabled();
    if (debug) ReportScriptNodeProblem("Activated.");
    instance = nullptr;
    if (!run || GetEntityByInstanceID(run->GetEntity()) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    const InstanceID executor = run->GetEntity();
    InstanceID detectTarget = executor;
    // Stays invalid when the target port is not specified, although the detection then happens at
    // the executor. ExcludeTargetPortEntity therefore does not drop the executor in that case.
    InstanceID portEntity = kInvalidEntityInstanceID;
    // The list is this activation's own: a target that starts scripts while it is evaluated
    // cannot change what another detection resolved.
    Buffer<InstanceID> targets;
    // An unspecified port falls back to the executor, but a port that was evaluated and gave
    // nothing, or an invalid first id, fails the activation. Only the first target is used.
    if (!ResolveScriptNodePortTargets(run.Get(), context, kScriptPortTarget, targets)) {
        if (debug)
            ReportScriptNodeProblem("Target object was not specified; using object running script as detect target.");
    } else if (targets.IsEmpty()) {
        if (debug) ReportScriptNodeProblem("Target did not return any objects!");
        result = E_FAIL;
        return;
    } else if (targets[0] == kInvalidEntityInstanceID) {
        result = E_FAIL;
        return;
    } else {
        detectTarget = targets[0];
        portEntity = targets[0];
    }
    auto* job = new (std::nothrow)
        DetectionJob(executor, portEntity, detectTarget, run->GetParams(), GetSettings(), run->GetPhase());
    if (job == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // Counted before the start, so detections that fail to start are included.
    ++GetScriptActionNodeCounts().detections;
    result = job->Start() ? S_OK : E_FAIL;
    // Gives up the creator's reference. A job that waits for an answer lives on through the
    // reference it took in Start; otherwise its work is already over.
    job->Release();
}

// ---- the job

DetectionJob::DetectionJob(InstanceID executor, InstanceID targetPortEntity, InstanceID detectTarget,
                           const ScriptRunParams& params, const DetectRequestSettings& settings, std::uint32_t runMode)
    : m_record(new DetectScriptRequest())
{
    m_record->object = executor;
    m_record->targetPortObject = targetPortEntity;
    m_record->detectTarget = detectTarget;
    m_record->params = params;
    m_record->settings = settings;
    m_record->runMode = runMode;
}

DetectionJob::~DetectionJob()
{
    // The hit list is missing when Start gave up before making it, or was never called.
    if (m_hits != nullptr) m_hits->Release();
    m_record->Release();
}

void DetectionJob::Serialize(Archive& archive)
{
    // Only the record is written; the hits, the pending flag and the detection time are not part
    // of it.
    m_record->Serialize(archive);
}

// False means that no query was sent. True means that the results have been processed or that
// OnQueryDone will bring them.
bool DetectionJob::Start()
{
    const DetectRequestSettings& s = m_record->settings;
    WorldEntity* executor = GetEntityByInstanceID(m_record->object);
    if (executor == nullptr || ScriptComponent::Of(executor) == nullptr) return false;
    m_detectionTime = QueueNow();
    const bool kind2 = IsKind2InstanceID(m_record->object);
    DetectRequest request;
    if (s.synchronized && (GetProcessModeWord() & kSynchronisedRoleBit) != 0 && kind2) request.time = m_detectionTime;
    WorldEntity* target = GetEntityByInstanceID(m_record->detectTarget);
    if (target == nullptr) return false;
    Position at;
    if (!PositionAt(target, m_detectionTime, at)) return false;
    // With IgnoreRotation the box faces DetectionHeading itself; otherwise the heading is added to
    // the target's own. For a target facing 90 and a DetectionHeading of 45 that is 45 or 135
    // degrees. In both cases any tilt is dropped. A DetectionHeading near zero without
    // IgnoreRotation leaves the target's full rotation in place.
    if (s.ignoreRotation) {
        at.frame.rotation = Quaternion();
        at.frame.SetHeading(Heading(s.detectionHeading));
    } else if (std::fabs(s.detectionHeading) > kNearZeroHeading) {
        const float heading = at.frame.GetHeading().GetDegrees() + s.detectionHeading;
        at.frame.rotation = Quaternion();
        at.frame.SetHeading(Heading(heading));
    }
    // Kept with the turned rotation, because the sight test may start from this position later.
    m_record->position = at;
    // The box comes from a script's data: corners that are no numbers make no box.
    if (!IsFiniteVector(s.detectBoxMin) || !IsFiniteVector(s.detectBoxMax)) return false;
    // Corners given the wrong way round on an axis still make the box between them.
    const Vec3 lo(std::min(s.detectBoxMin.x, s.detectBoxMax.x), std::min(s.detectBoxMin.y, s.detectBoxMax.y),
                  std::min(s.detectBoxMin.z, s.detectBoxMax.z));
    // With x given as 2 and -1, lo.x is -1 and hi.x is 2, so the half extent below is 1.5 and
    // never negative.
    const Vec3 hi(std::max(s.detectBoxMin.x, s.detectBoxMax.x), std::max(s.detectBoxMin.y, s.detectBoxMax.y),
                  std::max(s.detectBoxMin.z, s.detectBoxMax.z));
    const Vec3 half = (hi - lo) * 0.5f;
    platform::physkit::KitShape* box = platform::physkit::KitShape::CreateBox({half.x, half.y, half.z});
    if (box != nullptr) {
        request.SetShape(box);
        box->RemoveReference();
    }
    // The shape stands at its centre; the box keeps its local corners.
    Position centred = at;
    centred.frame.origin = at.frame.LocalToGlobalPoint((lo + hi) * 0.5f);
    request.SetPosition(centred);
    // The corners are made relative to the centre that the request's position now names. Local
    // corners (0, 0, 0) and (2, 4, 6) have the centre (1, 2, 3), so the box runs from (-1, -2, -3)
    // to (1, 2, 3).
    request.box = AxisBox{lo - (lo + hi) * 0.5f, hi - (lo + hi) * 0.5f};
    auto* filter = new (std::nothrow) DetectionFilter();
    if (filter != nullptr) {
        filter->dynamicOnly = s.dynamicEntitiesOnly;
        filter->rejectNotDetectable = s.rejectNotDetectableObjects;
        filter->etherealMask = s.detectionEtherealToTypes;
        request.SetFilter(filter);
        filter->Release();
    }
    // The job owns the list, so it is still there when a later answer is read from it.
    m_hits = new (std::nothrow) DetectHitList();
    if (m_hits == nullptr) return false;
    ScriptDetectQueries& queries = GetScriptDetectQueries();
    // Only a synchronised detection whose executor is not of kind 2 waits for a completion; the
    // others are answered on the spot.
    if (!kind2 && s.synchronized) {
        // The query holds the job until it answers.
        AddRef();
        // Set before the query is sent, because the answer can come inside the call, as it does
        // when the physics service is missing. OnQueryDone ignores an answer while this is false,
        // and the reference taken above would then stay.
        m_pending = true;
        queries.Detect(request, m_hits, this);
        return true;
    }
    queries.Detect(request, m_hits, nullptr);
    ProcessResults(m_hits->hits);
    return true;
}

void DetectionJob::OnQueryDone(std::uint32_t code, SerializableObject*)
{
    // Lets one answer through for one query, so the reference from Start is given back once.
    if (!m_pending) return;
    m_pending = false;
    if (m_hits != nullptr) OnQueryResults(code, m_hits->hits);
    // Comes last: this may be the final reference, and the job is gone after it.
    Release();
}

// The code is not looked at. A query that found nothing is processed as an empty list, and the
// AllObjectsID script still starts.
void DetectionJob::OnQueryResults(std::uint32_t, const Buffer<DetectHit>& results)
{
    ProcessResults(results);
}

// Gives each script its own copy, so properties set for one do not reach the next. The delay is
// zero or negative while the clock runs forward: a detection at 100.0 answered at 100.25 gives
// -0.25, telling the script how long ago it happened.
ScriptRunParams DetectionJob::MakeRunParams() const
{
    ScriptRunParams params = m_record->params;
    params.Reset();
    params.delay = static_cast<float>(m_detectionTime - QueueNow());
    return params;
}

void DetectionJob::RunScript(InstanceID where, std::uint32_t script, ScriptRunParams& params) const
{
    WorldEntity* entity = GetEntityByInstanceID(where);
    ScriptComponent* scripts = ScriptComponent::Of(entity);
    if (scripts == nullptr) return;
    std::int32_t id = kAnyScriptID;
    // The script may take its own object away while it starts, so the component is held until the
    // call is over. Only successful starts are counted.
    scripts->AddRef();
    if (SUCCEEDED(scripts->RunScriptEx(script, params, nullptr, id, entity)))
        ++GetScriptActionNodeCounts().detectScripts;
    scripts->Release();
}

// Works in three steps: collect the ids, start the scripts for each candidate that passes the
// checks, then start the script for the whole list. Objects are looked up again after scripts have
// run, since a pointer from before may no longer be good.
void DetectionJob::ProcessResults(const Buffer<DetectHit>& results)
{
    const DetectRequestSettings& s = m_record->settings;
    const InstanceID executor = m_record->object;
    if (GetEntityByInstanceID(executor) == nullptr) return;
    // Keeps the job, and with it the settings and the hit list, alive whatever the started scripts
    // release.
    ScriptRef<DetectionJob> hold(this);
    // Ids only: the scripts started below may take any of these objects away.
    Buffer<InstanceID> candidates;
    // An object hit more than once is handled once: hits on 7, 9 and 7 leave the candidates 7 and
    // 9.
    for (const DetectHit& hit : results)
        if (hit.object.IsEntityType() && hit.object.instanceID != kInvalidEntityInstanceID)
            candidates.AddUnique(hit.object.instanceID);
    Buffer<InstanceID> detected;
    for (const InstanceID id : candidates) {
        // An object running the script that a started script took away ends the job.
        if (GetEntityByInstanceID(executor) == nullptr) return;
        WorldEntity* candidate = GetEntityByInstanceID(id);
        if (candidate == nullptr) continue;
        if (s.excludeScriptExecutor && id == executor) continue;
        if (s.excludeTargetPortEntity && id == m_record->targetPortObject) continue;
        // An object without a script component is not detected at all, so it is also absent from
        // the list for AllObjectsID.
        if (ScriptComponent::Of(candidate) == nullptr) continue;
        if (!HasLineOfSight(candidate)) continue;
        detected.Add(id);
        ++m_detected;
        ++GetScriptActionNodeCounts().detected;
        // The run parameters follow the run mode and who owns the script; a script of the
        // executor starts whatever the adjustment answers, one of the detected object only
        // when it agrees.
        if (s.thisObjectId != 0) {
            ScriptRunParams params = MakeRunParams();
            AdjustDetectedRunParams(params, m_record->runMode, GetEntityByInstanceID(executor), s.thisObjectId);
            params.properties.SetInstanceID(kDetectedProperty, id);
            params.properties.SetDouble(kDetectionTimeProperty, m_detectionTime);
            RunScript(executor, s.thisObjectId, params);
        }
        // Looked up again because the executor's script started just above may have removed the
        // object. It still counts as detected.
        if (WorldEntity* other = GetEntityByInstanceID(id); s.otherObjectId != 0 && other != nullptr) {
            ScriptRunParams params = MakeRunParams();
            if (AdjustDetectedRunParams(params, m_record->runMode, other, s.otherObjectId)) {
                params.properties.SetInstanceID(kExecutorProperty, executor);
                params.properties.SetDouble(kDetectionTimeProperty, m_detectionTime);
                RunScript(id, s.otherObjectId, params);
            }
        }
    }
    // The last script of the loop may have removed the executor, so it is checked once more. An
    // empty detection still gets this far.
    if (s.allObjectsId == 0 || GetEntityByInstanceID(executor) == nullptr) return;
    ScriptRunParams params = MakeRunParams();
    AdjustDetectedRunParams(params, m_record->runMode, GetEntityByInstanceID(executor), s.allObjectsId);
    PropertyValue list(kDetectedListProperty);
    if (list.GetType() == PropertyType::Array) {
        // The list names everything that passed the checks, including objects that a script has
        // removed since; the receiving script must look the ids up.
        for (const InstanceID id : detected) {
            PropertyValue element(kDetectedProperty);
            if (element.SetInstanceID(id)) list.Append(element);
        }
        params.properties.Set(list);
    }
    params.properties.SetDouble(kDetectionTimeProperty, m_detectionTime);
    RunScript(executor, s.allObjectsId, params);
}

// Answers true without a ray when UseLOS is off. With it on, whatever keeps the test from being
// made, such as a missing position or filter, counts as no sight.
bool DetectionJob::HasLineOfSight(WorldEntity* candidate) const
{
    const DetectRequestSettings& s = m_record->settings;
    WorldEntity* executor = GetEntityByInstanceID(m_record->object);
    if (executor == nullptr || candidate == nullptr) return false;
    if (!s.useLos) return true;
    Position start;
    if (s.losFromDetectTargetPortPosition) {
        WorldEntity* target = GetEntityByInstanceID(m_record->detectTarget);
        if (target == nullptr) return false;
        // Uses the position stored by Start, so the centre's offset is turned by the detection's
        // heading and not by the target's current rotation.
        start = CentreAt(target, m_record->position);
    } else {
        Position at;
        if (!PositionAt(executor, m_detectionTime, at)) return false;
        start = CentreAt(executor, at);
    }
    Position now = GetEntityPosition(candidate);
    // A synchronised detection tests the candidate where it stood at the detection time; otherwise
    // its current place is used, even if the answer came later.
    if (s.synchronized && !PositionAt(candidate, m_detectionTime, now)) return false;
    if (!now.IsValid()) return false;
    const Position end = CentreAt(candidate, now);
    // Ends in different cells count as out of sight, and no ray is cast between them.
    if (!SameCell(start, end)) return false;
    auto* filter = new (std::nothrow) DetectionFilter();
    if (filter == nullptr) return false;
    filter->rejectNotDetectable = false;
    filter->dynamicOnly = false;
    filter->etherealMask = s.raycastEtherealToTypes;
    // The ray runs from centre to centre, so the shapes of the objects at its ends would block it
    // themselves. The executor and the detect target are both ignored, whichever of them the ray
    // starts from.
    filter->ignored.Add(candidate->instanceID);
    filter->ignored.Add(m_record->object);
    filter->ignored.Add(m_record->detectTarget);
    // Without the dynamic check, moving objects do not block the sight.
    filter->passDynamic = !s.raycastCheckDynamicEntities;
    const bool blocked = GetScriptDetectQueries().IsRayBlocked(start, end, filter);
    filter->Release();
    return !blocked;
}
