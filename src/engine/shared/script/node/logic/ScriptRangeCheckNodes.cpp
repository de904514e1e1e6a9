/*
 * Starts and stops script children according to where a measured distance or bearing falls in the
 * ranges of a node's ports. Both node definitions activate through one template, which creates the
 * instance and calls Start; that resolves the ids, measures once and, for a persistent check, arms
 * a timer. Each timer call runs Tick, then Measure, which asks the derived class for a value and
 * passes it to EvaluatePorts. That compares the result with the groups kept in m_running and
 * m_noMatch. Children can stop the check that started them, so IsStopped is tested again after
 * such calls. After a restore, Serialize reads the state first and OnTreeEntryBound then
 * reconnects children and timer.
 */
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"

#include <cmath>
#include <new>

#include "core/math/Heading.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/run/ScriptMapArchive.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

using scriptnode::AddField;

// The property type word for the bool fields of both checks, the heading check's included.
constexpr auto kDistanceBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
// The ticker wakes this long after the second a measurement waits for, so the clock has
// moved past it.
constexpr double kTickStep = 1.0 / 30.0;

// "[P] " when persistent, the type's text, " [Synchronized]" when synchronized.
void RangeCheckText(const ScriptNodeDefinition& node, bool persistent, bool synchronized, RefString& out)
{
    RefString base = node.GetTypeName();
    RefString text(persistent ? "[P] " : "");
    text.AppendString(base);
    if (synchronized) text.Append(" [Synchronized]");
    out = text;
}

} // namespace

bool DistanceInRange(float distance, float minimum, float maximum)
{
    // Both ends are inclusive. With minimum 5 and maximum -1 a distance of 900 matches; with
    // maximum 10 it does not. A minimum of 0 with a negative maximum takes every distance from 0
    // up.
    return minimum <= distance && (maximum < 0.0f || distance <= maximum);
}

bool HeadingInRange(float heading, float minimum, float maximum)
{
    // The second test lets a range cross the half turn: for 170 to 200 a bearing of -170 fails
    // directly, but -170 + 360 = 190 lies inside. The minimum must not exceed the maximum, so a
    // range written as 170 to -170 matches nothing.
    return (minimum <= heading && heading <= maximum) || (minimum <= heading + 360.0f && heading + 360.0f <= maximum);
}

bool MeasureScriptHeading(const Position& a, const Position& b, float& out)
{
    // Set before the first return, so a caller that gets false still holds a defined value.
    out = 0.0f;
    Heading heading;
    if (!a.IsValid() || !b.IsValid() || !GetHeadingTo(a, b, heading)) return false;
    const float degrees = heading.GetDegrees();
    // Folds the upper half turn to negative bearings: 270 becomes -90, while exactly 180 stays
    // 180. HeadingInRange relies on this form.
    out = degrees > 180.0f ? degrees - 360.0f : degrees;
    return true;
}

// ---- the definitions

ReflectedClass* DistanceCheckScriptNode::GetDescription()
{
    // One description serves all calls and is filled on demand; the guard keeps a finalized one
    // from getting its fields a second time.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DistanceCheckScriptNode");
        scriptnode::AddNodeBase<DistanceCheckScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &DistanceCheckScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kDistanceBoolType);
        AddField(builder, ReflectStorageKind::kBool, &DistanceCheckScriptNode::synchronized, &SetBoolFieldAccessors,
                 "Synchronized", kSynchronizedProperty, kDistanceBoolType);
        AddField(builder, ReflectStorageKind::kBool, &DistanceCheckScriptNode::usePhysics, &SetBoolFieldAccessors,
                 "UsePhysics", kUsePhysicsProperty, kDistanceBoolType);
        builder.Finish();
    }
    return &description;
}

// Switching one flag on clears the other, while switching it off leaves the other as it was, so
// both can be false. The fields are public, and a direct write to them bypasses this exclusion.
void DistanceCheckScriptNode::SetPersistent(bool on)
{
    persistent = on;
    if (on) synchronized = false;
}

void DistanceCheckScriptNode::SetSynchronized(bool on)
{
    synchronized = on;
    if (on) persistent = false;
}

void DistanceCheckScriptNode::GetDisplayText(RefString& out) const
{
    RangeCheckText(*this, persistent, synchronized, out);
}

const Buffer<ScriptPortSlot>* DistanceCheckScriptNode::GetPortSlots() const
{
    // Built on the first call and kept for the life of the process, so the returned pointer is
    // shared and is not the caller's to free.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, -1},
        {ScriptPortSlot::kTransition, kNoMatchPort, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

// The return value is true for an unknown type and for a failed allocation too; in both cases out
// is null, so out is what tells whether a port was made. Flow ports get the class that carries min
// and max, which PortMatches later looks for.
bool DistanceCheckScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = nullptr;
    if (type == kScriptPortFlow)
        out = new (std::nothrow) DistanceCheckScriptPort();
    else if (type == kNoMatchPort)
        out = new (std::nothrow) ScriptPort(kNoMatchPort);
    return true;
}

bool DistanceCheckScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    // Any type is accepted here, without a look at the slots listed in GetPortSlots.
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

namespace {

// Shared activation of both checks. On success the reference held here passes to the caller
// through instance; on every other path instance stays null.
template <class Instance>
void ActivateRangeCheck(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                        ScriptNodeInstance*& instance)
{
    instance = nullptr;
    // The run's object has to exist at this moment, and the tree node is needed because
    // EvaluatePorts reads the child ports from it.
    if (!run || context.host == nullptr || GetEntityByInstanceID(run->GetEntity()) == nullptr ||
        GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* check = new (std::nothrow) Instance(run, context);
    if (check == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = check->Start();
    if (FAILED(result)) {
        StopAndReleaseInstance(check);
        return;
    }
    // Start also returns S_OK when the check was stopped during its first measurement. The caller
    // then gets a success result with no instance, and the reference is dropped here.
    if (check->IsStopped()) {
        check->Release();
        return;
    }
    instance = check;
}

} // namespace

void DistanceCheckScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                       ScriptNodeInstance*& instance)
{
    ActivateRangeCheck<DistanceCheckScriptInstance>(result, run, context, instance);
}

ReflectedClass* HeadingCheckScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "HeadingCheckScriptNode");
        scriptnode::AddNodeBase<HeadingCheckScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &HeadingCheckScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kDistanceBoolType);
        AddField(builder, ReflectStorageKind::kBool, &HeadingCheckScriptNode::synchronized, &SetBoolFieldAccessors,
                 "Synchronized", kSynchronizedProperty, kDistanceBoolType);
        builder.Finish();
    }
    return &description;
}

void HeadingCheckScriptNode::SetPersistent(bool on)
{
    persistent = on;
    if (on) synchronized = false;
}

void HeadingCheckScriptNode::SetSynchronized(bool on)
{
    synchronized = on;
    if (on) persistent = false;
}

void HeadingCheckScriptNode::GetDisplayText(RefString& out) const
{
    RangeCheckText(*this, persistent, synchronized, out);
}

const Buffer<ScriptPortSlot>* HeadingCheckScriptNode::GetPortSlots() const
{
    // Adds a source port to the distance check's slots. The no-match kind is the distance node's
    // constant because EvaluatePorts compares against that one for both checks.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, -1},
        {ScriptPortSlot::kTransition, DistanceCheckScriptNode::kNoMatchPort, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
        {ScriptPortSlot::kTarget, kScriptPortSource, 1},
    });
    return &slots;
}

bool HeadingCheckScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = nullptr;
    if (type == kScriptPortFlow)
        out = new (std::nothrow) HeadingCheckScriptPort();
    else if (type == DistanceCheckScriptNode::kNoMatchPort)
        out = new (std::nothrow) ScriptPort(DistanceCheckScriptNode::kNoMatchPort);
    return true;
}

bool HeadingCheckScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

void HeadingCheckScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                      ScriptNodeInstance*& instance)
{
    ActivateRangeCheck<HeadingCheckScriptInstance>(result, run, context, instance);
}

// ---- the instance

RangeCheckScriptInstance::RangeCheckScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

RangeCheckScriptInstance::~RangeCheckScriptInstance()
{
    // Covers an instance destroyed without OnStop, whose timer would otherwise still point at it.
    // After OnStop the slot is already the invalid one.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
}

HRESULT RangeCheckScriptInstance::Start()
{
    const ScriptNodeDefinition* node = GetDescription();
    if (node == nullptr) return E_FAIL;
    // The type id matters here only for the statistics, which are kept for distance checks and not
    // for heading checks.
    const bool distance = node->GetTypeId() == DistanceCheckScriptNode::kTypeId;
    if (distance) ++GetScriptLogicNodeCounts().distanceStarts;
    InstanceID target = kInvalidEntityInstanceID;
    // A missing port and a port that names no object are separate failures with their own
    // messages. Both are found before anything is measured or started, so no child needs to be
    // undone.
    if (!ResolveExistingPort(kScriptPortTarget, target)) {
        ReportScriptNodeProblem("Target object was not specified!");
        if (distance) ++GetScriptLogicNodeCounts().distanceRefused;
        return E_FAIL;
    }
    if (target == kInvalidEntityInstanceID) {
        ReportScriptNodeProblem("Target did not return any objects!");
        if (distance) ++GetScriptLogicNodeCounts().distanceRefused;
        return E_FAIL;
    }
    m_target = target;
    if (const HRESULT source = ResolveSource(); FAILED(source)) return source;
    // The first measurement starts children, and one of them may stop this check and release it.
    // The reference keeps the members readable for the rest of the function.
    ScriptRef<ScriptNodeInstance> hold(this);
    const double now = GetTime();
    Tick(now);
    if (IsStopped()) return S_OK;
    if (node->IsPersistent()) {
        if (distance) ++GetScriptLogicNodeCounts().distanceTickers;
        // With a check made at 10.0 the timer is due at about 11.033. Tick demands more than 1.0
        // second of distance, so a wake at exactly 11.0 would measure nothing.
        ArmTicker(m_lastCheck + DistanceCheckScriptNode::kMeasureInterval + kTickStep);
    } else {
        // One measurement; the check ends with the children it started.
        MarkActivationFinished(true);
    }
    return S_OK;
}

void RangeCheckScriptInstance::Tick(double now)
{
    if (m_pending || IsStopped()) return;
    // The value -1.0 marks a check that has not measured yet, so the first tick passes whatever
    // the clock says. With a last check at 10.0, a tick at 10.5 returns here and leaves
    // m_lastCheck unchanged.
    if (m_lastCheck != -1.0 && now - m_lastCheck <= DistanceCheckScriptNode::kMeasureInterval) return;
    m_lastCheck = now;
    // A child started by the measurement may tick its parent again: that one is skipped.
    m_pending = true;
    Measure(now);
    m_pending = false;
}

void RangeCheckScriptInstance::Measure(double now)
{
    const ScriptNodeDefinition* node = GetDescription();
    if (node == nullptr || !GetRunContext()) return;
    ++m_measurements;
    const bool distance = node->GetTypeId() == DistanceCheckScriptNode::kTypeId;
    if (distance) ++GetScriptLogicNodeCounts().distanceMeasurements;
    // The objects on this client give their positions at once, so the measurement completes
    // within the call that asked for it.
    float value = 0.0f;
    // A synchronized check measures at the tick's own time. The finite test matters because an
    // infinite distance would otherwise match a port without an upper bound.
    const bool valid = MeasureValue(node->IsSynchronized() ? now : -1.0, value) && std::isfinite(value);
    if (!valid && distance) ++GetScriptLogicNodeCounts().invalidDistances;
    // Called for a failed measurement as well, so that running range ports are stopped and port 30
    // can start. The value may still be 0 then, and valid is what keeps a range of 0 to 5 from
    // matching it.
    EvaluatePorts(value, valid);
}

bool DistanceCheckScriptInstance::MeasureValue(double when, float& out)
{
    const auto* node = dynamic_cast<const DistanceCheckScriptNode*>(GetDescription());
    // Both objects are looked up by id for each measurement and not kept as pointers, so one that
    // has gone between ticks gives an invalid measurement.
    WorldEntity* self = GetRunContext() ? GetEntityByInstanceID(GetRunContext()->GetEntity()) : nullptr;
    WorldEntity* target = GetEntityByInstanceID(GetTarget());
    if (node == nullptr || self == nullptr || target == nullptr) return false;
    const PlacedObject a = PlacedObject::FromEntity(self, false, when);
    const PlacedObject b = PlacedObject::FromEntity(target, false, when);
    return a.position.IsValid() && b.position.IsValid() && ComputeObjectDistance(a, b, node->usePhysics, out);
}

bool DistanceCheckScriptInstance::PortMatches(const ScriptPort& port, float value) const
{
    const auto* range = dynamic_cast<const DistanceCheckScriptPort*>(&port);
    // A port of another class fails the cast and counts as not matching.
    return range != nullptr && DistanceInRange(value, range->min, range->max);
}

HRESULT HeadingCheckScriptInstance::ResolveSource()
{
    // The run's own object is the source unless a source port exists. A port that exists but
    // yields no object is an error and does not fall back to the run's object.
    m_source = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    InstanceID source = kInvalidEntityInstanceID;
    if (ResolveExistingPort(kScriptPortSource, source)) {
        if (source == kInvalidEntityInstanceID) {
            ReportScriptNodeProblem("Source did not return any objects!");
            return E_FAIL;
        }
        m_source = source;
    }
    return S_OK;
}

void HeadingCheckScriptInstance::Serialize(Archive& archive)
{
    RangeCheckScriptInstance::Serialize(archive);
    if (archive.IsInError()) return;
    std::uint64_t source = m_source;
    // The member is changed only by a successful read. The source follows the shared state in the
    // archive, so this order must be the same for writing and reading.
    if (SerializeUInt64Field(archive, source) && archive.IsReading()) m_source = source;
}

bool HeadingCheckScriptInstance::MeasureValue(double when, float& out)
{
    WorldEntity* source = GetEntityByInstanceID(m_source);
    WorldEntity* target = GetEntityByInstanceID(GetTarget());
    if (source == nullptr || target == nullptr) return false;
    return MeasureScriptHeading(PlacedObject::FromEntity(source, false, when).position,
                                PlacedObject::FromEntity(target, false, when).position, out);
}

bool HeadingCheckScriptInstance::PortMatches(const ScriptPort& port, float value) const
{
    const auto* range = dynamic_cast<const HeadingCheckScriptPort*>(&port);
    return range != nullptr && HeadingInRange(value, range->min, range->max);
}

// Changes only what differs from the last measurement. Take port 0 with 0 to 5 and port 1 with 3
// to 10: a distance of 4 starts both, 7 stops port 0 and leaves port 1 running without a restart,
// and 12 stops port 1 and starts port 30.
void RangeCheckScriptInstance::EvaluatePorts(float distance, bool valid)
{
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr || IsStopped()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    bool anyMatched = false;
    const ScriptTreeNode::ChildPort* noMatchPort = nullptr;
    const std::vector<ScriptTreeNode::ChildPort>& ports = tree->GetChildPorts();
    for (std::size_t i = 0; i < ports.size() && !IsStopped(); ++i) {
        const ScriptTreeNode::ChildPort& record = ports[i];
        const auto index = static_cast<std::int32_t>(i);
        if (record.port != nullptr && record.port->GetType() == DistanceCheckScriptNode::kNoMatchPort) {
            // The first port of this kind is remembered and later ones are ignored. It has to wait
            // until the loop is over, since only then is it known whether any range matched.
            if (noMatchPort == nullptr) noMatchPort = &record;
            continue;
        }
        if (record.port == nullptr || record.port->GetType() != kScriptPortFlow) continue;
        const bool matches = valid && PortMatches(*record.port, distance);
        anyMatched = anyMatched || matches;
        const auto entry = m_running.find(index);
        // An entry stays in m_running after its children have finished, so a port does not start
        // again while the measurement stays in its range. It must leave the range and come back
        // first.
        if (matches && entry == m_running.end()) {
            ScriptChangeCounter counter;
            HRESULT result = S_OK;
            StartPortChildren(record, result, GetRunContext(), *this, &counter, false);
            // The entry is made even if no child was started, which marks the port as handled for
            // as long as it matches.
            ScriptNodeGroup& group = m_running[index];
            for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
                group.Add(started.Get());
        } else if (!matches && entry != m_running.end()) {
            // The group is copied and its entry erased before the children are stopped. Stopping
            // them can reach OnStop, which clears m_running and would leave the iterator and the
            // group dangling.
            ScriptNodeGroup leaving = entry->second;
            m_running.erase(entry);
            leaving.StopAll(kReasonStop);
        }
    }
    if (IsStopped()) return;
    std::uint32_t running = 0;
    if (anyMatched) {
        if (m_noMatch.FindRunning(running)) m_noMatch.StopAll(kReasonStop);
        m_noMatch.Clear();
    } else if (!m_noMatch.FindRunning(running) && noMatchPort != nullptr) {
        // Unlike a range port, port 30 is judged by whether its children still run: once they have
        // finished, the next measurement without a match starts them again. Clearing first drops
        // the finished members.
        m_noMatch.Clear();
        ScriptChangeCounter counter;
        HRESULT result = S_OK;
        StartPortChildren(*noMatchPort, result, GetRunContext(), *this, &counter, false);
        for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
            m_noMatch.Add(started.Get());
    }
}

void RangeCheckScriptInstance::ArmTicker(double due)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr || IsStopped()) return;
    // A slot still in use is rescheduled and not added again, so the check keeps a single timer.
    if (queue->IsInUse(m_slot))
        queue->Schedule(m_slot, this, due, 0);
    else
        queue->AddTimer(m_slot, this, due, 0);
}

void RangeCheckScriptInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    // A call for a slot other than the current one is ignored.
    if (IsStopped() || info.slot != m_slot) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    Tick(info.currentTime);
    // The next due time counts from the last measurement. If a call arrives late at 12.5, the next
    // is due at about 13.533, and missed seconds are not made up.
    if (!IsStopped()) ArmTicker(m_lastCheck + DistanceCheckScriptNode::kMeasureInterval + kTickStep);
}

bool RangeCheckScriptInstance::IsTicking() const
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    return queue != nullptr && queue->IsQueued(m_slot);
}

std::vector<std::int32_t> RangeCheckScriptInstance::RunningPorts() const
{
    std::vector<std::int32_t> out;
    std::uint32_t running = 0;
    // Ports that still match but whose children have all finished are left out, though they keep
    // their entry. The indexes come out in ascending order, as the map holds them.
    for (const auto& [index, group] : m_running)
        if (group.FindRunning(running)) out.push_back(index);
    return out;
}

bool RangeCheckScriptInstance::NoMatchRuns() const
{
    std::uint32_t running = 0;
    return m_noMatch.FindRunning(running);
}

void RangeCheckScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // The timer goes first, so it cannot call a stopped check. The groups are merely emptied here,
    // without StopAll, before the base class does its part.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    m_slot = kInvalidScriptTimerSlot;
    m_running.clear();
    m_noMatch.Clear();
    ScriptParentInstance::OnStop(result, reason);
}

void RangeCheckScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    // Local copies take the values read, so a failure part way leaves these members as they were.
    // The timer slot and the measurement count are not saved.
    bool pending = m_pending;
    std::uint64_t target = m_target;
    double last = m_lastCheck;
    // The time keeps its distance from now, so a check read back later waits out the rest of
    // its interval.
    if (archive.SerializeBool(pending) == nullptr || !SerializeUInt64Field(archive, target) ||
        !SerializeRelativeTimeField(archive, last, GetTime()))
        return;
    // The ports that run, by index, then port 30's group.
    scriptnode::SerializeGroupsByIndex(archive, m_running);
    m_noMatch.SerializeRecord(archive);
    if (!archive.IsReading() || archive.IsInError()) return;
    // A time that is not a number is no saved check.
    if (!std::isfinite(last)) {
        archive.SetError(E_FAIL);
        return;
    }
    // Measurements complete within their call, so none is pending after a restore.
    m_pending = false;
    (void)pending;
    m_target = target;
    m_lastCheck = last;
}

// Second half of a restore: the groups read by Serialize get their members back, then the ticker
// is armed, which Serialize leaves undone. A last check 0.4 seconds old when saved and read back
// at 500.0 counts as 499.6, so the next measurement is due at about 500.633.
void RangeCheckScriptInstance::OnTreeEntryBound()
{
    for (auto& [index, group] : m_running)
        group.RestoreMembers(*this);
    m_noMatch.RestoreMembers(*this);
    const ScriptNodeDefinition* node = GetDescription();
    if (node != nullptr && node->IsPersistent() && !IsStopped())
        ArmTicker(m_lastCheck + DistanceCheckScriptNode::kMeasureInterval + kTickStep);
}
