/*
 * Decides which child ports of a flow node start and when the next ones follow. Collection and
 * random nodes do all their work at activation, while a sequence lives on in a SequenceInstance.
 * There everything meets in Step: activation, the end of a child and the pass timer each call it,
 * and it returns at once while a started child, a restored object or a timer is still pending. A
 * sequence read from saved state first keeps plain handles and turns them into held objects once
 * its tree entry is bound, then goes on from a timer. RegisterScriptFlowNodeTypes makes the types
 * and the sequence's instance factory known.
 */
#include "engine/shared/script/node/control/ScriptFlowNodes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/control/ScriptJumpNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;
using scriptnode::FlowSlots;
using scriptnode::MakeFlowPort;

constexpr auto kFlowBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kFlowIntType = static_cast<std::uint32_t>(PropertyType::Int);
using scriptnode::kRunFlagNoPersistentSubtrees;
// How far the timer service may run ahead of the instance's clock before a deferred pass
// is timed by the service instead (ten ticks of 1/9 s).
constexpr double kServiceLead = 10.0 / 9.0;

// A record without a port object, or with a port of another class, weighs 0 and so cannot win a
// draw among several ports.
std::uint32_t WeightOf(const ScriptTreeNode::ChildPort& record)
{
    const auto* port = dynamic_cast<const RandomScriptPort*>(record.port);
    return port != nullptr ? port->weight : 0u;
}

} // namespace

// ---- collection

ReflectedClass* CollectionScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "CollectionScriptNode");
        AddNodeBase<CollectionScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* CollectionScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = FlowSlots(1, 1);
    return &slots;
}

bool CollectionScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    return MakeFlowPort<SequenceScriptPort>(type, out);
}

// ---- random

ReflectedClass* RandomScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RandomScriptNode");
        AddNodeBase<RandomScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &RandomScriptNode::noRepeats, &SetBoolFieldAccessors, "NoRepeats",
                 kNoRepeatsProperty, kFlowBoolType);
        AddField(builder, ReflectStorageKind::kBool, &RandomScriptNode::autonomous, &SetBoolFieldAccessors,
                 "Autonomous", kAutonomousProperty, kFlowBoolType);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* RandomScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = FlowSlots(0, 0);
    return &slots;
}

bool RandomScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    return MakeFlowPort<RandomScriptPort>(type, out);
}

// Draws a number below the sum of the eligible weights and walks the ports until the running sum
// passes it. With weights 1, 3 and 2, noRepeats set and port 1 chosen last, the sum is 3: a draw
// of 0 gives port 0, a draw of 1 or 2 gives port 2. The choice is remembered in the node itself,
// so it also affects the next run of the same definition.
const ScriptTreeNode::ChildPort* RandomScriptNode::ChoosePort(const ScriptTreeNode& node)
{
    const std::vector<ScriptTreeNode::ChildPort>& ports = node.GetChildPorts();
    // A single port is taken whatever its weight, even with noRepeats, which would otherwise
    // exclude it every second time.
    if (ports.size() == 1) return &ports[0];
    const auto excluded = [&](std::size_t i) { return noRepeats && static_cast<std::int32_t>(i) == lastChosen; };
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (!excluded(i)) sum += WeightOf(ports[i]);
    // Clearing lastChosen lifts the exclusion for the next call. With weights 5 and 0 and
    // noRepeats, port 0 is chosen, then nothing, then port 0 again.
    if (sum == 0) {
        lastChosen = -1;
        return nullptr;
    }
    // Weights are unsigned words; a sum past the draw's range is drawn within that range.
    const auto top = static_cast<std::int32_t>(std::min<std::uint64_t>(sum, 0x7FFFFFFF) - 1);
    const auto drawn = static_cast<std::uint64_t>(RandomIntInRange(0, top));
    std::uint64_t running = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (excluded(i)) continue;
        running += WeightOf(ports[i]);
        // The comparison is strict, so a port of weight 0 adds nothing to the running sum and is
        // passed over.
        if (drawn < running) {
            lastChosen = static_cast<std::int32_t>(i);
            return &ports[i];
        }
    }
    return nullptr;
}

void RandomScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    instance = nullptr;
    const ScriptTreeNode* treeNode = GetContextTreeNode(context);
    if (context.host == nullptr || treeNode == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    result = S_OK;
    const ScriptTreeNode::ChildPort* chosen = ChoosePort(*treeNode);
    // Having no port to run counts as success: result is already S_OK and instance stays null.
    if (chosen == nullptr) return;
    auto* parent = new (std::nothrow) ScriptParentInstance(run, context);
    if (parent == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    HRESULT portResult = S_OK;
    StartPortChildren(*chosen, portResult, run, *parent, nullptr, false);
    FinishParentActivation(parent, instance);
}

// ---- sequence

ReflectedClass* SequenceScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SequenceScriptNode");
        AddNodeBase<SequenceScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &SequenceScriptNode::loopForever, &SetBoolFieldAccessors,
                 "LoopForever", kLoopForeverProperty, kFlowBoolType);
        AddField(builder, ReflectStorageKind::kInt, &SequenceScriptNode::loopCount, &SetSignedIntFieldAccessors,
                 "LoopCount", kLoopCountProperty, kFlowIntType);
        builder.Finish();
    }
    return &description;
}

void SequenceScriptNode::GetDisplayText(RefString& out) const
{
    // A loopCount of 3 shows as "[L] Sequence (3x)". The count is left out for a single pass and
    // for an endless sequence, which ignores it.
    if (loopForever)
        out = RefString("[P] Sequence");
    else if (loopCount == 1)
        out = RefString("[L] Sequence");
    else
        out = RefString::FromFormat("[L] Sequence (%dx)", loopCount);
}

const Buffer<ScriptPortSlot>* SequenceScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = FlowSlots(1, 0);
    return &slots;
}

bool SequenceScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    return MakeFlowPort<SequenceScriptPort>(type, out);
}

void SequenceScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                  ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (context.host == nullptr || GetContextTreeNode(context) == nullptr || !run) {
        result = E_INVALIDARG;
        return;
    }
    ScriptRunContext::Holder own = run;
    // The flag is cleared for an endless sequence's own children only. Holders share one context,
    // so it must be made unique first, or the caller's run would lose the flag too.
    if (loopForever && (run->GetParams().flags & kRunFlagNoPersistentSubtrees) != 0) {
        ScriptRunContext::MakeUnique(own);
        if (!own) {
            result = E_OUTOFMEMORY;
            return;
        }
        own->GetParams().flags &= ~kRunFlagNoPersistentSubtrees;
    }
    auto* sequence = new (std::nothrow) SequenceInstance(own, context, *this);
    if (sequence == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // The first step runs before the instance is handed out, so a sequence with nothing to wait
    // for can already be finished when the caller receives it.
    sequence->Step(nullptr, 0);
    instance = sequence;
    result = S_OK;
}

SequenceInstance::SequenceInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                   const SequenceScriptNode& owner)
    : ScriptParentInstance(run, node), m_loopForever(owner.loopForever), m_loopCount(owner.loopCount)
{
    // The list holds pointers to the tree's port records, not copies, so those records must stay
    // in place while the sequence runs.
    if (const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext())) m_ports = SortedFlowPorts(*tree);
}

SequenceInstance::SequenceInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
    TakeSettings();
}

void SequenceInstance::TakeSettings()
{
    // When the description is not a SequenceScriptNode, the settings keep their previous values,
    // which start out as one pass that does not loop forever.
    if (const auto* owner = dynamic_cast<const SequenceScriptNode*>(GetDescription())) {
        m_loopForever = owner->loopForever;
        m_loopCount = owner->loopCount;
    }
    if (const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext())) m_ports = SortedFlowPorts(*tree);
}

namespace {

constexpr std::uint64_t HandleReference(std::uint32_t id, std::uint32_t idWord)
{
    // The id fills the low half and idWord the high half: id 5 with idWord 2 gives 0x200000005.
    // Serialize and FindInstance must both use this layout for a stored handle to match its child.
    return (std::uint64_t{idWord} << 32) | id;
}

// The instances a restored sequence's references name are its own restored children.
class RestoredSequenceChildren final : public ScriptStateReadContext {
public:
    explicit RestoredSequenceChildren(const ScriptNodeInstance& parent) : m_parent(parent) {}
    ScriptNodeInstance* FindInstance(std::uint64_t reference) override
    {
        for (std::uint32_t i = 0; i < m_parent.ChildCount(); ++i) {
            ScriptNodeInstance* child = m_parent.ChildAt(i);
            if (child != nullptr && HandleReference(child->id, child->idWord) == reference) return child;
        }
        return nullptr;
    }
    ScriptGraphNode* GetGraphNode() override { return nullptr; }

private:
    const ScriptNodeInstance& m_parent;
};

} // namespace

void SequenceInstance::OnTreeEntryBound()
{
    TakeSettings();
    // Binding may happen more than once, but the restore must not, since it adds references to the
    // held objects. The flag is therefore cleared before the work starts.
    if (!m_readFromState || IsStopped()) return;
    m_readFromState = false;
    RestoredSequenceChildren children(*this);
    RestoreAfterRead(children);
}

void SequenceInstance::Serialize(Archive& archive)
{
    ScriptParentInstance::Serialize(archive);
    if (archive.IsInError()) return;
    const bool reading = archive.IsReading();
    std::vector<const ScriptNodeInstance*> running;
    // Instances that have already ended are left out, because a restored sequence would wait for
    // an end that never comes.
    if (!reading)
        for (const ScriptRef<ScriptNodeInstance>& step : m_current)
            if (step && !step->IsStopped()) running.push_back(step.Get());
    // When reading, this starts at 0 and takes the stored count, which is checked against the
    // bytes left before the loop. Three handles need 24 bytes; the product is formed in 64 bits,
    // so a huge count cannot wrap round to a small one.
    std::uint32_t count = static_cast<std::uint32_t>(running.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    // A handle takes two words.
    if (reading && std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    Buffer<std::uint64_t> references;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = reading ? 0 : running[i]->id;
        std::uint32_t idWord = reading ? 0 : running[i]->idWord;
        if (archive.SerializeUInt32(id) == nullptr || archive.SerializeUInt32(idWord) == nullptr) return;
        if (reading && !references.Add(HandleReference(id, idWord))) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
    }
    double passStart = m_passStart;
    if (!SerializeDoubleField(archive, passStart)) return;
    // A start time that is not a number would time the next pass at no time at all.
    if (reading && !std::isfinite(passStart)) {
        archive.SetError(E_FAIL);
        return;
    }
    // A restored sequence takes its timer whether or not a pass was waiting for one: the step
    // it makes waits for the restored steps either way.
    bool waiting = m_timer != kInvalidScriptTimerSlot;
    if (archive.SerializeBool(waiting) == nullptr || archive.IsInError() || !reading) return;
    // The members are set only after the whole record has been read without error. The handles
    // stay unresolved until OnTreeEntryBound, and time later gives the restore timer its due
    // moment.
    storedReferences = references;
    time = passStart;
    m_passStart = passStart;
    m_readFromState = true;
}

SequenceInstance::~SequenceInstance()
{
    // The queue was given a pointer to this sequence, so the slot has to go before the object
    // does.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_timer);
    for (std::uint32_t i = objects.Count(); i-- > 0;)
        if (objects[i] != nullptr) objects[i]->Release();
    objects.Clear();
}

void SequenceInstance::RestoreAfterRead(ScriptStateReadContext& context)
{
    for (const std::uint64_t reference : storedReferences) {
        ScriptNodeInstance* object = context.FindInstance(reference);
        // A reference is taken only for an object that was really added, so each entry owns
        // exactly one. Step gives it back when the object ends, the destructor otherwise. Handles
        // that match no child are skipped, so the sequence does not wait for them.
        if (object != nullptr && objects.Add(object)) object->AddRef();
    }
    storedReferences.Clear();
    CollectFlowPorts();
    if (m_timer != kInvalidScriptTimerSlot) return;
    // With a saved pass start of 12.0 the timer is due at 12.1. The step it makes still returns
    // early while restored objects are held; their ends then call Step themselves.
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->AddTimer(m_timer, this, time + 0.1, 0);
}

namespace {
// Never destroyed: blocks parked after the list's own end would be lost to the leak checker (and
// to anything freed during static destruction); the client's shutdown empties it.
std::vector<void*>& SequenceBlocks()
{
    static auto* blocks = new std::vector<void*>();
    return *blocks;
}
} // namespace

void* SequenceInstance::operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* SequenceInstance::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Only a request of exactly this size takes a parked block, since the parked blocks were all
    // allocated with sizeof(SequenceInstance). The last one parked is reused first.
    if (size == sizeof(SequenceInstance) && !SequenceBlocks().empty()) {
        void* block = SequenceBlocks().back();
        SequenceBlocks().pop_back();
        return block;
    }
    return ::operator new(sizeof(SequenceInstance), std::nothrow);
}

void SequenceInstance::operator delete(void* block) noexcept
{
    if (block == nullptr) return;
    // Parking a block can itself need memory. This operator is noexcept, so an exception leaving
    // it would end the program; the block is freed instead.
    try {
        SequenceBlocks().push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

std::uint32_t SequenceInstance::FreeBlocks()
{
    return static_cast<std::uint32_t>(SequenceBlocks().size());
}

void SequenceInstance::ReleaseFreeBlocks()
{
    for (void* block : SequenceBlocks())
        ::operator delete(block);
    // Without this the list would keep pointers to freed blocks and hand them to the next
    // sequence.
    SequenceBlocks().clear();
}

void SequenceInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    if (m_timer != kInvalidScriptTimerSlot)
        if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_timer);
    // Resetting the slot keeps IsWaitingForTimer truthful and stops the destructor from releasing
    // the old slot number a second time.
    m_timer = kInvalidScriptTimerSlot;
    m_current.clear();
    ScriptParentInstance::OnStop(result, reason);
}

void SequenceInstance::OnScriptTimer(const ScriptTimerInfo&)
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_timer);
    // The slot must be empty before the call, because Step does nothing while a timer is set.
    m_timer = kInvalidScriptTimerSlot;
    Step(nullptr, 0);
}

void SequenceInstance::ScheduleNextPass(double due)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return;
    const double service = queue->CurrentTime();
    // For a pass due at 5.1 with the instance's clock at 5.0, a service time of 6.5 leads by 1.5
    // s, more than the limit of about 1.11 s, and moves the pass to 6.5. At a service time of 5.5
    // the lead is only 0.5 s and 5.1 stays.
    if (service > due && service - GetTime() > kServiceLead) due = service;
    if (m_timer == kInvalidScriptTimerSlot)
        queue->AddTimer(m_timer, this, due, 0);
    else
        queue->Reschedule(m_timer, this, due, 0);
}

void SequenceInstance::Finish()
{
    m_current.clear();
    MarkActivationFinished(true);
}

void SequenceInstance::Step(ScriptNodeInstance* finished, std::uint32_t reason)
{
    // An end with this reason leaves the child in the current step and starts nothing new.
    if (reason == ScriptNodeInstance::kReasonKeepChanges) return;
    if (finished != nullptr)
        m_current.erase(
            std::remove_if(m_current.begin(), m_current.end(),
                           [&](const ScriptRef<ScriptNodeInstance>& held) { return held.Get() == finished; }),
            m_current.end());
    // A restored step is held until it ends.
    if (finished != nullptr)
        for (std::uint32_t i = objects.Count(); i-- > 0;)
            if (objects[i] == finished) {
                objects.RemoveAt(i);
                finished->Release();
            }
    // A child ending while a step is starting others is seen by that step.
    if (!m_current.empty() || !objects.IsEmpty() || IsStopped() || m_stepping || m_timer != kInvalidScriptTimerSlot)
        return;
    // With no ports there is no pass to make: a counted sequence finishes at once, an endless one
    // stays idle until it is stopped.
    if (m_ports.empty()) {
        if (!m_loopForever) Finish();
        return;
    }
    // Children started or ended below may drop the last outside reference to this sequence, so it
    // holds itself until the function returns.
    ScriptRef<ScriptNodeInstance> hold(this);
    const auto count = static_cast<std::uint32_t>(m_ports.size());
    // Steps are counted over all passes. Three ports and a loopCount of 2 give a total of 6, and
    // after 4 steps the next port is 4 % 3 = 1, in the second pass. A loopCount of 0 or less gives
    // 0, so the sequence finishes without starting a port.
    const std::uint64_t total = m_loopCount > 0 ? std::uint64_t{count} * static_cast<std::uint64_t>(m_loopCount) : 0;
    std::uint32_t port = m_steps % count;
    bool finish = false;
    m_stepping = true;
    for (;;) {
        if (!m_loopForever && m_steps >= total) {
            finish = true;
            break;
        }
        // Port 0 opens a pass. If the last pass began at 12.0 and it is now 12.03, the next waits
        // for a timer at 12.1. This also keeps an endless sequence whose children all end at once
        // from spinning in this loop. A negative m_passStart means no pass has begun, so the first
        // one never waits.
        if (port == 0) {
            const double now = GetTime();
            if (m_passStart >= 0.0 && now < m_passStart + SequenceScriptNode::kPassInterval) {
                ScheduleNextPass(m_passStart + SequenceScriptNode::kPassInterval);
                break;
            }
            m_passStart = now;
        }
        ScriptChangeCounter counter;
        HRESULT result = S_OK;
        StartPortChildren(*m_ports[port], result, GetRunContext(), *this, &counter, false);
        ++m_steps;
        // A child may have stopped the sequence while it was being started. OnStop has then
        // emptied m_current, and nothing may be added to it again.
        if (IsStopped()) break;
        for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
            if (!started->IsStopped()) m_current.push_back(started);
        // If something still runs, its end will call Step again. If everything ended during the
        // start, the loop goes straight on to the next port.
        if (!m_current.empty()) break;
        port = (port + 1) % count;
    }
    m_stepping = false;
    // Finishing waits until the loop is left and m_stepping is cleared, so whatever it sets off
    // does not meet a sequence that is still stepping.
    if (finish && !IsStopped()) Finish();
}

// ---- registration

namespace {

const ScriptNodeTypeRow kFlowNodeRows[] = {
    {CollectionScriptNode::kTypeId, "CollectionScriptNode", ScriptInstanceKind::Plain, 7, 6,
     &CreateDescribed<CollectionScriptNode, ScriptNodeDefinition>},
    {SequenceScriptNode::kTypeId, "SequenceScriptNode", ScriptInstanceKind::Pooled, 7, 6,
     &CreateDescribed<SequenceScriptNode, ScriptNodeDefinition>},
    {RandomScriptNode::kTypeId, "RandomScriptNode", ScriptInstanceKind::Plain, 7, 6,
     &CreateDescribed<RandomScriptNode, ScriptNodeDefinition>},
};

} // namespace

std::uint32_t RegisterScriptFlowNodeTypes()
{
    // This factory has no owner node to pass, so it uses the constructor that reads its settings
    // from the description, and OnTreeEntryBound reads them again. It returns null when memory
    // runs out.
    SetScriptNodeInstanceFactory(
        SequenceScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            return new (std::nothrow) SequenceInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kFlowNodeRows) + RegisterScriptControlNodeTypes();
}

std::uint32_t CountBuiltScriptNodeTypes()
{
    return GetScriptNodeTypeRegistry().CountBuilt(GetScriptNodeTypeRowCount(), &GetScriptNodeTypeRow);
}
