/*
 * Plays a node's flow ports along a time line, one pass after another. Activation makes an
 * instance that keeps a single event in the shared timer queue: either the next port in time order
 * or the end of the pass. When the event fires, the port's children start or the pass is counted,
 * and the following event is armed from the pass's base time. Stopping gives the queue slot back,
 * while resuming and definition changes cancel the event and arm it again. The definition caches
 * its sorted ports for the scheduling code.
 */
#include "engine/shared/script/node/control/ScriptTimerNode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;

// Serves as the intensity at or below which ports are no longer scheduled, and as the pass length
// at or below which nothing is divided by it.
constexpr double kStoppedSpeed = 0.0002;
// A time line that fell this far behind skips whole passes instead of replaying them.
constexpr double kCatchUpLimit = 1.1111;
constexpr double kMinimumLoopingPass = 0.1;

ScriptTimerNodeCounts g_counts;

} // namespace

const ScriptTimerNodeCounts& GetScriptTimerNodeCounts()
{
    return g_counts;
}

void ResetScriptTimerNodeCounts()
{
    g_counts = ScriptTimerNodeCounts();
}

// ---- the definition

ReflectedClass* TimerScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        constexpr auto kBool = static_cast<std::uint32_t>(PropertyType::Bool);
        constexpr auto kFloat = static_cast<std::uint32_t>(PropertyType::Float);
        DescribedClassBuilder builder(description, "TimerScriptNode");
        AddNodeBase<TimerScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &TimerScriptNode::loopForever, &SetBoolFieldAccessors,
                 "LoopForever", kLoopForeverProperty, kBool);
        AddField(builder, ReflectStorageKind::kFloat, &TimerScriptNode::duration, &SetFloatFieldAccessors, "Duration",
                 kDurationProperty, kFloat);
        AddField(builder, ReflectStorageKind::kInt, &TimerScriptNode::loopCount, &SetSignedIntFieldAccessors,
                 "LoopCount", kLoopCountProperty, static_cast<std::uint32_t>(PropertyType::Int));
        AddField(builder, ReflectStorageKind::kBool, &TimerScriptNode::autonomous, &SetBoolFieldAccessors, "Autonomous",
                 kAutonomousProperty, kBool);
        AddField(builder, ReflectStorageKind::kFloat, &TimerScriptNode::speed, &SetFloatFieldAccessors, "Speed",
                 kSpeedProperty, kFloat);
        AddField(builder, ReflectStorageKind::kFloat, &TimerScriptNode::speedMultiplier, &SetFloatFieldAccessors,
                 "SpeedMultiplier", kSpeedMultiplierProperty, kFloat);
        AddField(builder, ReflectStorageKind::kDataId, &TimerScriptNode::animationOverride, &SetNoTextFieldAccessors,
                 "AnimationOverride", kAnimationOverrideProperty, static_cast<std::uint32_t>(PropertyType::UInt32));
        builder.Finish();
    }
    return &description;
}

// A looping timer of 1.5 seconds reads "[P] Duration [1.50s]"; a counted one starts with [L].
void TimerScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString::FromFormat(loopForever ? "[P] Duration [%.2fs]" : "[L] Duration [%.2fs]",
                                static_cast<double>(duration));
}

const Buffer<ScriptPortSlot>* TimerScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::FlowSlots(1, 0);
    return &slots;
}

bool TimerScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    return scriptnode::MakeFlowPort<TimerScriptPort>(type, out);
}

// A port that is not a timer port, or a null one, counts as time 0 and so falls at the start of
// the pass.
double TimerScriptNode::GetPortTime(const ScriptTreeNode::ChildPort& port)
{
    const auto* timed = dynamic_cast<const TimerScriptPort*>(port.port);
    return timed != nullptr ? static_cast<double>(timed->time) : 0.0;
}

// The cache holds pointers into the node's child ports and does not record which node it was built
// from, so m_portsCacheValid must be cleared whenever those ports change.
const std::vector<const ScriptTreeNode::ChildPort*>& TimerScriptNode::GetSortedPorts(const ScriptTreeNode& node)
{
    // This client's process role never leaves ports out (only a server's does).
    if (!m_portsCacheValid) {
        m_sortedPorts = SortedFlowPorts(node);
        m_portsCacheValid = true;
    }
    return m_sortedPorts;
}

// Relies on the ports being sorted by time, so that the last one is the latest. A null pointer
// tells GetDuration that there are no ports, which differs from a last port at time 0.
double TimerScriptNode::GetPassLength(const ScriptTreeNode& node)
{
    const std::vector<const ScriptTreeNode::ChildPort*>& ports = GetSortedPorts(node);
    const float last = ports.empty() ? 0.0f : static_cast<float>(GetPortTime(*ports.back()));
    return TimerNodeInstance::GetDuration(GetTimerDuration(), GetSpeed(), loopForever, ports.empty() ? nullptr : &last);
}

TimerScriptInstance* TimerScriptNode::CreateTimerInstance(const ScriptRunContext::Holder& run,
                                                          const ScriptNodeContext& context)
{
    return new (std::nothrow) TimerScriptInstance(run, context);
}

void TimerScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (context.host == nullptr || GetContextTreeNode(context) == nullptr || !run) {
        result = E_INVALIDARG;
        return;
    }
    ScriptRunContext::Holder own = run;
    // A timer that loops forever clears the flag for the subtrees it starts. It does so on a
    // context of its own, because the caller's context is shared with the rest of the script;
    // other timers use the caller's context as it is.
    if (loopForever && (run->GetParams().flags & scriptnode::kRunFlagNoPersistentSubtrees) != 0) {
        ScriptRunContext::MakeUnique(own);
        if (!own) {
            result = E_OUTOFMEMORY;
            return;
        }
        own->GetParams().flags &= ~scriptnode::kRunFlagNoPersistentSubtrees;
    }
    TimerScriptInstance* timer = CreateTimerInstance(own, context);
    if (timer == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = timer->Start();
    // A timer that fails to start is stopped and released here, and instance stays null, so the
    // caller has nothing to clean up.
    if (FAILED(result)) {
        StopAndReleaseInstance(timer);
        return;
    }
    instance = timer;
}

// ---- the instance

TimerScriptInstance::TimerScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

// The queue may already be gone. After OnStop the slot is kInvalidScriptTimerSlot, which Release
// therefore has to accept.
TimerScriptInstance::~TimerScriptInstance()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
}

TimerScriptNode* TimerScriptInstance::Node() const
{
    return dynamic_cast<TimerScriptNode*>(GetDescription());
}

const ScriptTreeNode* TimerScriptInstance::Tree() const
{
    return GetContextTreeNode(GetNodeContext());
}

// m_start has to be set before OnSpeedChange, which takes the base time from it. If
// OnTimeLineStarted fails, no event has been armed yet.
HRESULT TimerScriptInstance::Start()
{
    ++g_counts.started;
    m_start = GetTime();
    const HRESULT started = OnTimeLineStarted();
    if (FAILED(started)) return started;
    OnSpeedChange();
    return S_OK;
}

// Rewinds the time line to m_start, not to the present, and makes the first port the next one. The
// count of passes is kept.
void TimerScriptInstance::OnSpeedChange()
{
    m_index = kEndOfPass;
    m_base = m_start;
    ScheduleNext();
}

// True only when both the node and its tree entry exist; ScheduleNext and Resynchronise
// dereference them on the strength of that. Without a run context the intensity counts as 1.
bool TimerScriptInstance::CanSchedule() const
{
    TimerScriptNode* node = Node();
    const ScriptTreeNode* tree = Tree();
    if (node == nullptr || tree == nullptr) return false;
    const std::uint32_t ports = static_cast<std::uint32_t>(node->GetSortedPorts(*tree).size());
    const float intensity = GetRunContext() ? GetRunContext()->GetIntensity() : 1.0f;
    return TimerNodeInstance::IsActive(node->GetSpeed(), node->loopForever, intensity, ports);
}

void TimerScriptInstance::CancelEvent()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        if (queue->IsInUse(m_slot)) queue->Unqueue(m_slot);
}

bool TimerScriptInstance::IsArmed() const
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    return queue != nullptr && queue->IsQueued(m_slot);
}

// On false, time and index are left untouched. The index travels through the queue as an unsigned
// word and is cast back, so the negative end-of-pass mark survives.
bool TimerScriptInstance::GetArmedEvent(double& time, std::int32_t& index) const
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    ScriptTimerInfo info;
    if (queue == nullptr || !queue->IsQueued(m_slot) || !queue->GetTimerInfo(m_slot, info)) return false;
    time = info.dueTime;
    index = static_cast<std::int32_t>(info.ownerWord);
    return true;
}

// Arms the event after m_index. kEndOfPass lies one below the first port's index, so adding one to
// it gives port 0. When nothing can be scheduled, an event already queued stays queued, which is
// why OnDefinitionChanged and Resume cancel first.
void TimerScriptInstance::ScheduleNext()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr || !CanSchedule()) return;
    TimerScriptNode* node = Node();
    const ScriptTreeNode* tree = Tree();
    const std::vector<const ScriptTreeNode::ChildPort*>& ports = node->GetSortedPorts(*tree);
    const double speed = node->GetSpeed();
    const double pass = node->GetPassLength(*tree);
    const float intensity = GetRunContext() ? GetRunContext()->GetIntensity() : 1.0f;
    std::int32_t next = m_index + 1;
    double due = 0.0;
    // An intensity near zero skips the remaining ports and leaves only the end of the pass to wait
    // for.
    if (next >= static_cast<std::int32_t>(ports.size()) || std::abs(intensity) <= kStoppedSpeed) {
        next = kEndOfPass;
        due = m_base + pass;
        const double behind = queue->CurrentTime() - due;
        // With base 100, a pass of 2 and the clock at 107.5, the end was due at 102 and is 5.5
        // behind; two whole passes are added and it becomes 106. When it fires, it still counts as
        // one pass.
        if (behind > kCatchUpLimit && pass > kStoppedSpeed) due += pass * std::floor(behind / pass);
    } else {
        // Port times are divided by the speed: a port at 3 with speed 2 and base 10 is due at
        // 11.5. The pass length is not divided again, since GetPassLength already takes the speed
        // into account.
        due = m_base + TimerScriptNode::GetPortTime(*ports[static_cast<std::size_t>(next)]) / speed;
    }
    const auto word = static_cast<std::uint32_t>(next);
    if (queue->IsInUse(m_slot))
        queue->Schedule(m_slot, this, due, word);
    else
        queue->AddTimer(m_slot, this, due, word);
}

void TimerScriptInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    if (info.slot != m_slot || IsStopped()) return;
    TimerScriptNode* node = Node();
    const ScriptTreeNode* tree = Tree();
    if (node == nullptr || tree == nullptr) return;
    // The children started below may drop the last other reference to this instance, and its
    // members are still used afterwards.
    ScriptRef<ScriptNodeInstance> hold(this);
    const auto index = static_cast<std::int32_t>(info.ownerWord);
    const std::vector<const ScriptTreeNode::ChildPort*>& ports = node->GetSortedPorts(*tree);
    if (index == kEndOfPass) {
        ++m_passes;
        ++g_counts.passesEnded;
        // A loopCount of 3 goes on after passes 1 and 2 and finishes after the third; 0 and 1 both
        // finish after the first. Without the lower bound of 0, a negative count would turn into a
        // huge unsigned one.
        if (node->loopForever || m_passes < static_cast<std::uint32_t>(std::max(node->loopCount, 0))) {
            // The next pass starts from the time the event was due, not from the clock, so late
            // delivery does not add up over the passes.
            m_base = info.dueTime;
        } else {
            MarkActivationFinished(true);
        }
    } else if (index >= 0 && index < static_cast<std::int32_t>(ports.size())) {
        ++g_counts.portsReached;
        HRESULT result = S_OK;
        StartPortChildren(*ports[static_cast<std::size_t>(index)], result, GetRunContext(), *this, nullptr, false);
    }
    // The children may have stopped this timer, and a finished one must not arm again. An index
    // that no longer matches a port starts nothing but still moves the time line on.
    if (!IsStopped() && !IsActivationFinished()) {
        m_index = index;
        ScheduleNext();
    }
}

// Moves the time line to x without running the ports it passes. With base 100, a pass of 4 and x
// at 110, two passes are counted and the base becomes 108; at speed 1 a port at 1 (due 109) is
// skipped and one at 3 (due 111) comes next.
void TimerScriptInstance::Resynchronise(double x)
{
    if (CanSchedule()) {
        TimerScriptNode* node = Node();
        const ScriptTreeNode* tree = Tree();
        const double pass = node->GetPassLength(*tree);
        // A pass too short to divide by counts as none.
        const double n = pass > kStoppedSpeed ? std::trunc((x - m_base) / pass) : 0.0;
        if (n > 0.0) {
            // The cap keeps the conversion within the range of the unsigned type.
            m_passes += static_cast<std::uint32_t>(std::min(n, 4294967295.0));
            m_index = kEndOfPass;
            m_base += n * pass;
        }
        const std::vector<const ScriptTreeNode::ChildPort*>& ports = node->GetSortedPorts(*tree);
        const double speed = node->GetSpeed();
        // A port due exactly at x is not skipped and is still scheduled.
        while (m_index + 1 < static_cast<std::int32_t>(ports.size()) &&
               TimerScriptNode::GetPortTime(*ports[static_cast<std::size_t>(m_index + 1)]) / speed + m_base < x)
            ++m_index;
    }
    ScheduleNext();
}

// Position and base time are kept; only the due time of the next event is worked out again from
// the changed definition.
void TimerScriptInstance::OnDefinitionChanged()
{
    CancelEvent();
    ScheduleNext();
}

// Ports that came due while the timer was not running are passed over, not replayed. The old event
// is cancelled first because nothing may be armed in its place.
void TimerScriptInstance::Resume()
{
    CancelEvent();
    Resynchronise(GetTime());
}

void TimerScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    m_slot = kInvalidScriptTimerSlot;
    ScriptParentInstance::OnStop(result, reason);
}

void TimerScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    // A run on the shared timeline keeps its times relative to now, so they keep their distance
    // from the clock when read back later; other runs keep them as they are.
    const bool relative = GetRunContext() && (GetRunContext()->GetParams().flags & kRelativeTimesRunFlag) != 0;
    const double now = relative ? GetTime() : 0.0;
    const auto time = [&](double& value) {
        return relative ? SerializeRelativeTimeField(archive, value, now) : SerializeDoubleField(archive, value);
    };
    // Reading goes into locals, so an archive that breaks off or holds bad values leaves the
    // timer's members as they were.
    auto index = static_cast<std::uint32_t>(m_index);
    std::uint32_t passes = m_passes;
    double start = m_start;
    double base = m_base;
    // Passes, start, base and index are written and read in this one order, and saved data depends
    // on it.
    if (archive.SerializeUInt32(passes) == nullptr || !time(start) || !time(base)) return;
    if (archive.SerializeUInt32(index) == nullptr || archive.IsWriting()) return;
    const auto read = static_cast<std::int32_t>(index);
    // An index below the end-of-pass mark, or a time that is not a number, is no saved timer.
    if (read < kEndOfPass || !std::isfinite(start) || !std::isfinite(base)) {
        archive.SetError(E_FAIL);
        return;
    }
    // Reading only restores the position and arms no event; Resume is what brings the time line up
    // to the clock and schedules the next one.
    m_passes = passes;
    m_start = start;
    m_base = base;
    m_index = read;
}
