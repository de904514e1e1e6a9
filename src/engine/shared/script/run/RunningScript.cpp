/*
 * Carries one script from start to stop. A run finds its definition through its owner, asks the
 * channel manager for admission, starts the definition's root entries as node instances, and ends
 * in Stop, which gives back channel, definition, listener and owner. Update drives tickers and
 * scheduled instances, and UpdateRegistration keeps the run on the owner's update list while it
 * has such work. The flags and the state tie the methods together: a stop asked for during an
 * update waits until that update ends. Calls that leave the run may end it, so many methods hold a
 * reference meanwhile.
 */
#include "engine/shared/script/run/RunningScript.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/run/ScriptChannelManager.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

// The free list of run blocks; each free block stores the next one in its first bytes.
struct FreeBlock {
    FreeBlock* next;
};
// The pool is plain global data without a lock, so creating, last releases and draining must not
// run on two threads at once.
FreeBlock* g_freeBlocks = nullptr;
std::uint32_t g_freeCount = 0;
std::uint64_t g_allocations = 0;

std::uint64_t DefaultStamp()
{
    static std::uint64_t stamp = 0;
    return ++stamp;
}
// Never null, because SetStampSource puts the default back for a null source; Run calls it without
// a test.
std::uint64_t (*g_stampSource)() = &DefaultStamp;

// A freed run's memory is reused as a FreeBlock, so the link has to fit into it.
static_assert(sizeof(RunningScript) >= sizeof(FreeBlock));

// A walk visits at most this many entries, so links that lead back into their own subtree
// cannot make it run away.
constexpr std::uint32_t kMaxWalkedEntries = 1u << 16;

template <class Visit> void WalkEntry(ScriptTreeNode& entry, Visit& visit, std::uint32_t depth, std::uint32_t& budget)
{
    // The depth limit alone would not be enough: an entry with two links back to itself doubles
    // the calls at each level. The budget bounds the total.
    if (depth >= kMaxScriptTreeDepth || budget == 0) return;
    --budget;
    visit(entry);
    for (const ScriptTreeNode::ChildPort& port : entry.GetChildPorts())
        for (ScriptTreeNode* child : port.children)
            if (child != nullptr) WalkEntry(*child, visit, depth + 1, budget);
    if (const std::vector<ScriptTreeNode*>* links = LinkedScriptEntries(entry))
        for (ScriptTreeNode* link : *links)
            if (link != nullptr) WalkEntry(*link, visit, depth + 1, budget);
}

// The entries of the script's three root lists in walk order.
std::vector<ScriptTreeNode*> NumberedEntries(const MergedScriptRecord& record)
{
    std::vector<ScriptTreeNode*> entries;
    auto add = [&entries](ScriptTreeNode& entry) { entries.push_back(&entry); };
    // One budget covers all three lists. An entry's number is its position in the result, so the
    // order of the lists, and of ports before links in WalkEntry, is part of what a saved number
    // means.
    std::uint32_t budget = kMaxWalkedEntries;
    for (const std::vector<ScriptTreeNode*>* list : {&record.kind1, &record.kind2, &record.kind4})
        for (ScriptTreeNode* root : *list)
            if (root != nullptr) WalkEntry(*root, add, 0, budget);
    return entries;
}

template <class Visit> void ForEachInstance(ScriptNodeInstance& instance, Visit& visit, std::uint32_t depth = 0)
{
    if (depth >= kMaxScriptTreeDepth) return;
    visit(instance);
    // The count is read again on each pass, so a visit that changes the children does not leave
    // the loop with an old bound.
    for (std::uint32_t i = 0; i < instance.ChildCount(); ++i)
        if (ScriptNodeInstance* child = instance.ChildAt(i)) ForEachInstance(*child, visit, depth + 1);
}

} // namespace

const std::vector<ScriptTreeNode*>* LinkedScriptEntries(const ScriptTreeNode& entry)
{
    // The cast gives null for an entry without a definition as well as for a definition of another
    // kind; both count as having no links.
    auto* node = dynamic_cast<ScriptNode*>(entry.GetDefinition());
    return node != nullptr ? node->ResolveLinks() : nullptr;
}

void RunningScript::StampSavedEntries()
{
    if (m_definition == nullptr || m_scriptId == ScriptNodeContext::kInvalidDataId) return;
    const std::vector<ScriptTreeNode*> entries = NumberedEntries(*m_definition);
    std::unordered_map<const ScriptTreeNode*, std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        numbers.emplace(entries[i], i);
    auto stamp = [&](ScriptNodeInstance& instance) {
        const ScriptTreeNode* node = GetContextTreeNode(instance.GetNodeContext());
        auto found = node != nullptr ? numbers.find(node) : numbers.end();
        // A fresh copy of an entry is named by the entry it was copied from.
        if (found == numbers.end() && node != nullptr && node->GetOrigin() != nullptr)
            found = numbers.find(node->GetOrigin());
        // BindRestoredInstances builds the same list to turn a number back into an entry. An
        // instance whose entry is not in the list is left unstamped.
        if (found != numbers.end()) instance.SetSavedEntry(m_scriptId, found->second);
    };
    for (ScriptNodeInstance* instance : m_instances)
        ForEachInstance(*instance, stamp);
}

std::uint32_t RunningScript::BindRestoredInstances()
{
    if (m_definition == nullptr) return 0;
    const std::vector<ScriptTreeNode*> entries = NumberedEntries(*m_definition);
    std::uint32_t bound = 0;
    auto bind = [&](ScriptNodeInstance& instance) {
        const ScriptNodeContext& node = instance.GetNodeContext();
        // Passes over an instance that already has its description, one that belongs to another
        // script, and one whose number lies beyond the list, as when the script now has fewer
        // entries.
        if (instance.GetDescription() != nullptr || node.ownDataId != m_scriptId || node.ownWord >= entries.size())
            return;
        ScriptTreeNode* entry = entries[node.ownWord];
        if (!instance.BindTreeEntry(this, entry, entry->GetDefinition())) return;
        ++bound;
        // ForEachInstance visits a parent before its children, so the parent has had its own turn
        // at binding by now. Roots have no parent and skip this.
        if (ScriptNodeInstance* parent = instance.GetParent()) ListenForRestoredChildEnd(*parent, instance);
    };
    // Binding may stop nothing, but hold the list while it runs.
    std::vector<ScriptNodeInstance*> roots = m_instances;
    for (ScriptNodeInstance* instance : roots) {
        instance->AddRef();
        ForEachInstance(*instance, bind);
        instance->Release();
    }
    return bound;
}

RunningScript* RunningScript::Create(RunningScriptOwner* owner, std::uint32_t key)
{
    void* block = nullptr;
    if (g_freeBlocks != nullptr) {
        block = g_freeBlocks;
        g_freeBlocks = g_freeBlocks->next;
        --g_freeCount;
    } else {
        block = ::operator new(sizeof(RunningScript), std::nothrow);
        if (block == nullptr) return nullptr;
        // Counts blocks taken from the heap only; a block reused from the free list does not raise
        // it.
        ++g_allocations;
    }
    // The constructor runs in place for both kinds of block, since a pooled one holds no live
    // object.
    return new (block) RunningScript(owner, key);
}

std::uint64_t RunningScript::PoolAllocations()
{
    return g_allocations;
}

std::uint32_t RunningScript::PoolFreeBlocks()
{
    return g_freeCount;
}

void RunningScript::DrainPool()
{
    while (g_freeBlocks != nullptr) {
        // Read before the block goes, as the link is stored inside it. Runs still alive are not
        // affected; their blocks join the list when they are released.
        FreeBlock* next = g_freeBlocks->next;
        ::operator delete(static_cast<void*>(g_freeBlocks));
        g_freeBlocks = next;
    }
    g_freeCount = 0;
}

void RunningScript::SetStampSource(std::uint64_t (*source)())
{
    g_stampSource = source != nullptr ? source : &DefaultStamp;
}

RunningScript::RunningScript(RunningScriptOwner* owner, std::uint32_t key) : m_key(key), m_owner(owner)
{
    m_tickers.reserve(32);
}

RunningScript::~RunningScript()
{
    // The timer queue was given this run's address, so its timers are released before anything
    // else goes.
    CancelTriggers();
    for (ScriptNodeInstance* instance : m_instances)
        instance->Release();
    for (RunningScriptTicker* ticker : m_tickers)
        ticker->Release();
    ReleaseScheduled();
    for (SimpleRefCounted* object : m_deferred)
        object->Release();
    // Has to come before the definition is released, because the running count lives there.
    Uncount();
    if (m_definition != nullptr) m_definition->Release();
    if (m_listener != nullptr) m_listener->Release();
}

std::int32_t RunningScript::Release()
{
    // The count is copied because the member is gone once the destructor has run.
    const std::int32_t count = --m_refCount;
    if (count == 0) {
        // Only the object ends here; its memory stays allocated and becomes the head of the free
        // list.
        this->~RunningScript();
        auto* block = reinterpret_cast<FreeBlock*>(this);
        block->next = g_freeBlocks;
        g_freeBlocks = block;
        ++g_freeCount;
    }
    return count;
}

InstanceID RunningScript::GetObject() const
{
    return m_context ? m_context->GetEntity() : kInvalidEntityInstanceID;
}

void RunningScript::Uncount()
{
    // The flag makes this harmless to repeat: Run, Stop and the destructor can all call it, and
    // the count drops once.
    if ((m_flags & kCounted) == 0) return;
    m_flags &= ~kCounted;
    if (m_definition != nullptr && m_definition->runningCount > 0) --m_definition->runningCount;
}

HRESULT RunningScript::Run(std::uint32_t scriptId, const ScriptRunContext::Holder& context,
                           RunningScriptListener* listener, bool immediate)
{
    if (m_owner == nullptr) return E_FAIL;
    m_scriptId = scriptId;
    m_context = context;
    // The new listener is held before the old one is released, so passing the same listener again
    // cannot destroy it.
    if (listener != nullptr) listener->AddRef();
    if (m_listener != nullptr) m_listener->Release();
    m_listener = listener;
    m_listenerStatus = 0;
    if (immediate)
        m_flags |= kImmediate;
    else
        m_flags &= ~kImmediate;
    m_startStamp = g_stampSource();

    // The run may have been started before: its count is given back to the old definition before
    // that pointer is replaced.
    Uncount();
    if (m_definition != nullptr) m_definition->Release();
    m_definition = m_owner->FindScriptDefinition(scriptId);
    // The script was not found. The context and the listener stay stored, but nothing starts and
    // the owner is not told of an end.
    if (m_definition == nullptr) return S_FALSE;

    const HRESULT result = Execute();
    // Covers a run that was over before Execute returned. If Stop has already told the owner, the
    // kOwnerTold flag keeps this from being a second report.
    if (!IsActive()) TellOwnerEnded();
    return result;
}

HRESULT RunningScript::RunWithSavedState(std::uint32_t scriptId, const ScriptRunContext::Holder& context,
                                         const BitSet& states)
{
    if (m_owner == nullptr) return E_FAIL;
    // Unlike Run, this leaves the listener, the immediate flag and the start stamp as they are.
    m_scriptId = scriptId;
    m_context = context;
    Uncount();
    if (m_definition != nullptr) m_definition->Release();
    m_definition = m_owner->FindScriptDefinition(scriptId);
    if (m_definition == nullptr) return S_FALSE;
    // Kept until StartRoots takes them, which may be later if the channel queues the run.
    m_savedStates = states;
    m_hasSavedStates = true;
    const HRESULT result = Execute();
    if (!IsActive()) TellOwnerEnded();
    return result;
}

HRESULT RunningScript::ApplySavedStateAt(const BitSet& states, double offset)
{
    InstanceID localPlayer = kInvalidEntityInstanceID;
    // A run whose target is the local player declines the states and answers S_FALSE.
    GetLocalPlayerID(localPlayer);
    if (m_context && localPlayer != kInvalidEntityInstanceID && m_context->GetParams().target == localPlayer)
        return S_FALSE;
    // Only a run that follows another authority's timeline waits for the states' time.
    if (m_context && m_context->IsFollower() && m_owner != nullptr) {
        // With script time 10.0 and an offset of 0.5 the states are due at 10.5: a queue at 10.2
        // makes them wait for a timer, while one at 10.6 lets them apply at once.
        const double due = m_owner->GetScriptTime() + offset;
        ScriptTimerQueue* queue = GetScriptTimerQueue();
        if (queue != nullptr && due > queue->CurrentTime()) {
            const std::uint32_t slot = ScheduleTrigger(kTriggerApplyStates, due);
            if (slot == kInvalidScriptTimerSlot) return E_FAIL;
            // Filed under the timer's slot, where OnScriptTimer looks for them. S_FALSE here means
            // postponed.
            m_triggerStates[slot] = states;
            return S_FALSE;
        }
    }
    return ApplySavedState(states);
}

HRESULT RunningScript::ApplySavedState(const BitSet& states)
{
    m_flags &= ~kSavedStatesPending;
    // There are no running roots to adjust yet, so the states are stored for StartRoots. A later
    // set replaces one still waiting.
    if ((m_flags & (kExecuteWhenLoaded | kWaitingForStart)) != 0 || m_state != kRunning) {
        m_savedStates = states;
        m_hasSavedStates = true;
        UpdateRegistration();
        return S_OK;
    }
    if (m_owner == nullptr) return E_FAIL;
    // Adjusting the roots can stop instances and with them the run, so it is held until the
    // registration has been settled.
    AddRef();
    ReattachRoots(states, true);
    UpdateRegistration();
    Release();
    return S_OK;
}

void RunningScript::ReattachRoots(const BitSet& states, bool resume)
{
    if (m_definition == nullptr || !m_context) return;
    // The phase is set on a copy, so the run's own context keeps the phase it had.
    ScriptRunContext::Holder run = m_context;
    ScriptRunContext::MakeUnique(run);
    if (!run) return;
    run->SetPhase(2);
    // One counter runs through all roots, so each visited entry takes the next bit of the set.
    std::uint32_t bit = 0;
    // The roots may change the list while they start: walk a held copy.
    std::vector<ScriptTreeNode*> roots = m_definition->kind2;
    for (ScriptTreeNode* root : roots) {
        if (root == nullptr || m_state != kRunning) continue;
        ReattachEntry(*root, nullptr, states, bit, run, resume, 0);
    }
}

void RunningScript::ReattachEntry(ScriptTreeNode& entry, ScriptNodeInstance* parent, const BitSet& states,
                                  std::uint32_t& bit, ScriptRunContext::Holder& run, bool resume, std::uint32_t depth)
{
    if (depth >= kMaxScriptTreeDepth) return;
    // A short set reads as clear.
    const bool active = states.Test(bit++, false);
    const ScriptNodeDefinition* definition = entry.GetDefinition();
    const bool runsLocally = definition == nullptr || definition->RunsLocally();
    const bool autonomous = definition != nullptr && definition->IsAutonomous();

    // A root with own data runs as a fresh copy of its entry.
    const auto isOf = [&entry](const ScriptNodeInstance* instance) {
        const ScriptTreeNode* node = GetContextTreeNode(instance->GetNodeContext());
        return node == &entry || (node != nullptr && node->GetOrigin() == &entry);
    };
    // Gathered before anything is stopped, since a stop changes the lists searched here.
    std::vector<ScriptNodeInstance*> found;
    if (parent == nullptr) {
        for (ScriptNodeInstance* instance : m_instances)
            if (!instance->IsStopped() && isOf(instance)) found.push_back(instance);
    } else {
        for (std::uint32_t i = 0; i < parent->ChildCount(); ++i) {
            ScriptNodeInstance* child = parent->ChildAt(i);
            if (child != nullptr && !child->IsStopped() && isOf(child)) found.push_back(child);
        }
    }
    ScriptNodeInstance* instance = found.empty() ? nullptr : found.front();
    if (instance == nullptr) {
        // An active entry that does not run locally is created in either mode. A local one is
        // created only as a root on a first start, when its bit is set or it is autonomous; local
        // children are left to their parent.
        const bool create =
            (active && !runsLocally) || (!resume && parent == nullptr && runsLocally && (active || autonomous));
        if (create) {
            if (parent == nullptr) {
                StartRootEntry(this, run, entry, instance);
            } else {
                HRESULT result = S_OK;
                ActivateChild(entry, result, run, *parent, nullptr, true);
                // The new child is looked up by its entry among the parent's children; a later
                // match replaces an earlier one.
                for (std::uint32_t i = 0; i < parent->ChildCount(); ++i)
                    if (isOf(parent->ChildAt(i))) instance = parent->ChildAt(i);
            }
        }
    } else if (!active) {
        for (ScriptNodeInstance* stale : found) {
            stale->AddRef();
            std::int32_t ignored = 0;
            stale->Stop(&ignored, 0);
            stale->Release();
        }
        return;
    }
    // An autonomous root started with a clear bit ends here too: it runs, but the states below it
    // are not applied.
    if (!active || instance == nullptr) return;
    // Work on the children may stop this instance, so it is held to the end and its stopped state
    // is tested before each child.
    instance->AddRef();
    auto* asParent = dynamic_cast<ScriptParentInstance*>(instance);
    const bool wasFinished = asParent != nullptr && asParent->IsActivationFinished();
    // Cleared while the children are attached, so the parent does not count as finished between
    // two of them. The last step puts the earlier answer back.
    if (asParent != nullptr) asParent->MarkActivationFinished(false);
    for (const ScriptTreeNode::ChildPort& port : entry.GetChildPorts())
        for (ScriptTreeNode* child : port.children)
            if (child != nullptr && !instance->IsStopped())
                ReattachEntry(*child, instance, states, bit, run, resume, depth + 1);
    if (const std::vector<ScriptTreeNode*>* links = LinkedScriptEntries(entry))
        for (ScriptTreeNode* link : *links)
            if (link != nullptr && !instance->IsStopped())
                ReattachEntry(*link, instance, states, bit, run, resume, depth + 1);
    // A finished parent ends here when nothing runs below it and no work is pending.
    if (asParent != nullptr && !instance->IsStopped())
        asParent->MarkActivationFinished(wasFinished || (run->IsFollower() && !runsLocally));
    instance->Release();
}

std::uint32_t RunningScript::Reattach(RunningScriptOwner* owner)
{
    if (owner == nullptr) return 0;
    m_owner = owner;
    // A definition already held is kept, so no second reference is taken.
    if (m_definition == nullptr) m_definition = m_owner->FindScriptDefinition(m_scriptId);
    if (m_definition != nullptr && IsActive() && (m_flags & kCounted) == 0) {
        m_flags |= kCounted;
        ++m_definition->runningCount;
    }
    // Needs the definition found above; without one it binds nothing and answers 0.
    const std::uint32_t bound = BindRestoredInstances();
    UpdateRegistration();
    return bound;
}

HRESULT RunningScript::Execute()
{
    if (m_owner == nullptr) return E_UNEXPECTED;
    // This client never follows a remote timeline nor sequences runs across processes, so the
    // start time is now.
    if ((m_flags & kExecuteWhenLoaded) != 0) return S_FALSE;
    CancelLoad();
    if ((m_flags & kCounted) == 0 && m_definition != nullptr) {
        m_flags |= kCounted;
        ++m_definition->runningCount;
    }
    // The start time written next must not reach others that share this context, so the run takes
    // its own copy first.
    ScriptRunContext::MakeUnique(m_context);
    if (m_context) m_context->GetParams().startTime = m_owner->GetScriptTime();

    const std::int32_t mode = m_context ? m_context->GetParams().mode : ScriptRunParams::kDefaultMode;
    ScriptChannelManager* channels = m_owner->GetChannelManager();
    // Without a channel manager nothing limits the run and it is admitted.
    const ScriptChannelManager::Admission admission =
        channels != nullptr ? channels->Admit(*this, mode, false) : ScriptChannelManager::kAdmit;
    // Admission may have stopped this run while it interrupted another.
    if (m_state == kStopping || m_state == kStopped || m_state == kDetached) return S_FALSE;
    switch (admission) {
    // Refused: no root starts and OnRunStarted is not called. The callers of Execute report the
    // end to the owner afterwards.
    case ScriptChannelManager::kPrevent: m_state = kStopped; return S_FALSE;
    case ScriptChannelManager::kQueue:
        // A queued run is announced to the owner although none of its roots has started.
        m_state = kQueued;
        m_owner->OnRunStarted(this);
        return S_OK;
    case ScriptChannelManager::kAdmit: break;
    }
    const HRESULT started = StartRoots();
    // Tested again, because the roots may have stopped the run and Stop clears the owner.
    if (m_owner != nullptr) m_owner->OnRunStarted(this);
    return started;
}

HRESULT RunningScript::StartRoots()
{
    m_state = kRunning;
    AddRef();
    if (m_owner != nullptr) m_owner->OnRunRunning(this);
    // The owner's callback may have stopped the run, which also drops the definition, so both are
    // tested after it.
    if (m_definition == nullptr || !m_context || m_state != kRunning) {
        Release();
        return S_OK;
    }
    HRESULT result = S_OK;
    // Saved node states take the second root list over before the other lists run.
    const bool restored = m_hasSavedStates;
    if (restored) {
        // Flag and states are taken off the run before the roots start, so states stored by a
        // callback meanwhile are not lost or applied twice.
        m_hasSavedStates = false;
        const BitSet states = std::move(m_savedStates);
        m_savedStates = BitSet();
        ReattachRoots(states, false);
    }
    const std::pair<std::uint32_t, const std::vector<ScriptTreeNode*>*> lists[] = {
        {1, &m_definition->kind1}, {2, &m_definition->kind2}, {4, &m_definition->kind4}};
    for (const auto& [phase, roots] : lists) {
        // Phase 2 is passed over after a restore because ReattachRoots has already dealt with that
        // list. The state is tested each time, as an earlier list may have stopped the run.
        if (roots->empty() || m_state != kRunning || (restored && phase == 2)) continue;
        // A list that fails does not keep the next from running; the last failure is what the
        // caller gets.
        const HRESULT one = RunRootList(this, m_context, phase, *roots);
        if (FAILED(one)) result = one;
    }
    // A script whose roots all finished at once has nothing left to wait for.
    if (m_state == kRunning && m_instances.empty() && !HasTickers() && m_triggers.empty()) m_flags |= kEnded;
    // The kEnded flag alone is enough to register the run. If nothing was added by the next
    // update, that update finds no instances and calls Stop.
    UpdateRegistration();
    Release();
    return result;
}

bool RunningScript::Update(double time)
{
    m_flags |= kInUpdate;
    if ((m_flags & kWaitingForStart) != 0) {
        m_flags &= ~kInUpdate;
        return true;
    }
    AddRef();
    // The flag asks for one update, and this is it.
    m_flags &= ~kEnded;
    // Objects queued for this frame are let go now.
    std::vector<SimpleRefCounted*> deferred;
    // Swapped out first, so an object queued by one of these releases goes into the new list and
    // is not released in this pass.
    deferred.swap(m_deferred);
    for (SimpleRefCounted* object : deferred)
        object->Release();
    // Tickers may be added while the loop runs; each is held for its call.
    for (std::size_t i = 0; i < m_tickers.size() && m_state != kDetached; ++i) {
        RunningScriptTicker* ticker = m_tickers[i];
        ticker->AddRef();
        ticker->Tick(time);
        ticker->Release();
    }
    // Then the scheduled instances: those the ticks or earlier updates unscheduled or stopped
    // are passed over, and instances scheduled meanwhile wait for the next update.
    if (!m_scheduled.empty() && m_state != kDetached) {
        std::vector<ScriptNodeInstance*> scheduled(m_scheduled);
        for (ScriptNodeInstance* instance : scheduled)
            instance->AddRef();
        for (ScriptNodeInstance* instance : scheduled) {
            if (m_state != kDetached && !instance->IsStopped() &&
                std::find(m_scheduled.begin(), m_scheduled.end(), instance) != m_scheduled.end())
                instance->Update(time);
            instance->Release();
        }
    }
    // Has to be cleared before the Stop calls below, which would otherwise only postpone
    // themselves again.
    m_flags &= ~kInUpdate;
    bool wanted = true;
    if ((m_flags & kStopRequested) != 0) {
        // The stop asked for during the update.
        m_flags &= ~kStopRequested;
        Stop(0);
        wanted = false;
    } else if (m_owner == nullptr || !HasTickers()) {
        // Without tickers a run with no instances is over. One that still has instances only
        // leaves the update list and goes on running; UpdateRegistration can bring it back.
        if (m_instances.empty() && m_state == kRunning) {
            // Nothing left to run: the script has ended.
            Stop(0);
        } else if ((m_flags & kRegistered) != 0 && m_owner != nullptr) {
            m_flags &= ~kRegistered;
            m_owner->UnregisterFromUpdates(this);
        }
        wanted = false;
    }
    Release();
    return wanted;
}

void RunningScript::UpdateRegistration()
{
    // During an update the list is left alone; Update settles the registration itself when it
    // ends.
    if ((m_flags & kInUpdate) != 0 || m_owner == nullptr) return;
    const bool wants =
        (m_flags & kWaitingForStart) == 0 &&
        ((m_flags & (kWaitingForSlot | kEnded | kStopRequested)) != 0 || HasTickers() || !m_deferred.empty());
    // The flag mirrors the owner's list, so the owner gets a call only when the answer changes. It
    // is set before the call, so a nested call does not register the run twice.
    if (wants && (m_flags & kRegistered) == 0) {
        m_flags |= kRegistered;
        m_owner->RegisterForUpdates(this);
    } else if (!wants && (m_flags & kRegistered) != 0) {
        m_flags &= ~kRegistered;
        m_owner->UnregisterFromUpdates(this);
    }
}

void RunningScript::SetHold(bool on)
{
    if (on) {
        m_flags |= kHold | kHoldBoth;
        // With nothing to tick or let go, kEnded is used to get the run one more update.
        if (!HasTickers() && m_deferred.empty()) m_flags |= kEnded;
        UpdateRegistration();
    } else if ((m_flags & kHold) != 0) {
        // Only kHold is cleared; kHoldBoth stays set once a hold has been asked for.
        m_flags &= ~kHold;
    }
}

void RunningScript::CancelLoad()
{
    if ((m_flags & kLoadPending) == 0) return;
    // Clearing kExecuteWhenLoaded as well means a load that still completes later does not start
    // the run, since OnLoaded returns without it.
    m_flags &= ~(kLoadPending | kExecuteWhenLoaded);
    m_loadHandle = 0;
}

void RunningScript::SetLoadPending(std::uint32_t handle)
{
    m_loadHandle = handle;
    m_flags |= kLoadPending | kExecuteWhenLoaded;
}

void RunningScript::OnLoaded()
{
    m_flags &= ~kLoadPending;
    m_loadHandle = 0;
    if ((m_flags & kExecuteWhenLoaded) == 0) return;
    // Cleared before Execute, which would otherwise return S_FALSE. It is cleared for a run
    // waiting for its start timer too, so that timer can start it.
    m_flags &= ~kExecuteWhenLoaded;
    if ((m_flags & kWaitingForStart) != 0 || m_state == kStopped || m_state == kDetached) return;
    Execute();
    if (!IsActive()) TellOwnerEnded();
}

void RunningScript::TellOwnerEnded()
{
    if (m_owner == nullptr || (m_flags & kOwnerTold) != 0) return;
    // Set before the call, so an end reported again from inside the callback is not passed on
    // twice.
    m_flags |= kOwnerTold;
    m_owner->OnRunEnded(this);
}

void RunningScript::StopAllInstances(std::uint32_t reason)
{
    // While this is set, a nested Stop returns at once and OnInstanceStopped does not mark the run
    // as ended.
    m_flags |= kStoppingInstances;
    ScriptNodeInstance* previous = nullptr;
    // The front is read anew each time, since a stopped root is taken off the list by
    // OnInstanceStopped.
    while (!m_instances.empty()) {
        ScriptNodeInstance* first = m_instances.front();
        // An instance that stays first after its stop ends the loop.
        if (first == previous) break;
        previous = first;
        first->AddRef();
        std::int32_t ignored = 0;
        first->Stop(&ignored, reason);
        first->Release();
    }
    m_flags &= ~kStoppingInstances;
}

std::int32_t RunningScript::Stop(std::uint32_t reason)
{
    // An answer of 1 means this call did not carry out the stop, because it is under way, already
    // done or postponed; 0 means the run was stopped here.
    if ((m_flags & kStoppingInstances) != 0) return 1;
    if (m_state == kStopped || m_state == kDetached) {
        // A run its channel turned away after an earlier start may still hold that start's
        // instances (a shared component's run for another object): they stop with it.
        if (!m_instances.empty()) StopAllInstances(reason);
        return 1;
    }
    if ((m_flags & kInUpdate) != 0) {
        // The run finishes its update first and stops when it returns.
        m_state = kStopping;
        m_flags |= kStopRequested;
        return 1;
    }
    AddRef();
    m_stopReason = reason;
    const bool wasPrevented = m_state == kStopped;
    // A run that never got past creation was not announced as started, so its end is not reported
    // to the owner either.
    const bool wasCreated = m_state == kCreated;
    // Read before CancelLoad and the flag change below, which wipe these bits. Such a run skips
    // the stopping of instances.
    const bool wasLoading = (m_flags & (kLoadPending | kWaitingForStart)) != 0;
    if (IsScriptDebugEnabled())
        ReportScriptNodeProblem((m_flags & kLoadPending) != 0       ? "Stopping script before it finished loading."
                                : (m_flags & kWaitingForStart) != 0 ? "Stopping script before it was scheduled to run."
                                                                    : "Stopping script.");
    m_state = kStopping;
    CancelLoad();
    m_flags &= ~(kWaitingForStart | kEnded | kStopRequested);
    CancelTriggers();
    if (!wasLoading) {
        // A crash while the instances stop names this run.
        const ScriptActivityFrame frame(ScriptActivityKind::Stop, m_context.Get(), nullptr);
        StopAllInstances(reason);
    }
    // From here on a nested Stop returns at its first checks, whatever the calls below set off.
    m_state = kDetached;
    ReleaseScheduled();
    // The channel is given up only after the instances have been stopped.
    if (m_owner != nullptr)
        if (ScriptChannelManager* channels = m_owner->GetChannelManager()) channels->Release(*this);
    if (!wasCreated) TellOwnerEnded();
    // Needs the definition, which is released next.
    Uncount();
    if (m_definition != nullptr) {
        m_definition->Release();
        m_definition = nullptr;
    }
    // The run is over either way, so the listener is let go even when it is not told.
    if (RunningScriptListener* listener = std::exchange(m_listener, nullptr)) {
        // A negative listener status or the reason kReasonNoListener keeps the listener from being
        // told.
        if (m_listenerStatus >= 0 && reason != kReasonNoListener)
            listener->OnRunDone(this, m_scriptId, reason, wasPrevented);
        listener->Release();
    }
    m_listenerStatus = 0;
    if ((m_flags & kRegistered) != 0 && m_owner != nullptr) {
        m_flags &= ~kRegistered;
        m_owner->UnregisterFromUpdates(this);
    }
    // Cleared late because the channel, the report and the update list above all go through the
    // owner.
    m_owner = nullptr;
    // This may be the last reference, so nothing of the run is touched after it.
    Release();
    return 0;
}

std::int32_t RunningScript::StopAfter(bool immediate, double delay)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (!immediate && m_owner != nullptr && queue != nullptr) {
        // With a base of 20 and a delay of 3 the stop is due at 23: a queue at 21 gets a timer and
        // the answer is 1, while one at 25 stops the run now with reason 0. An immediate stop uses
        // reason 1.
        const double stopTime = m_owner->GetStopTimeBase() + delay;
        if (stopTime > queue->CurrentTime()) {
            ScheduleTrigger(kTriggerStop, stopTime);
            return 1;
        }
    }
    return Stop(immediate ? 1u : 0u);
}

std::uint32_t RunningScript::ScheduleTrigger(std::int32_t code, double time)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    std::uint32_t slot = kInvalidScriptTimerSlot;
    if (queue == nullptr) return slot;
    queue->AddTimer(slot, this, time, static_cast<std::uint32_t>(code));
    // The slot still holds the invalid value when the queue gave out no timer, and then nothing is
    // recorded.
    if (slot == kInvalidScriptTimerSlot) return slot;
    m_triggers[slot] = code;
    // Only a start trigger sets this; until it is cleared, the run neither updates nor registers.
    if (code == kTriggerStart) m_flags |= kWaitingForStart;
    return slot;
}

void RunningScript::CancelTriggers()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    for (const auto& [slot, code] : m_triggers)
        if (queue != nullptr) queue->Release(slot);
    // Both tables are emptied even without a queue, so a late timer finds no entry and is ignored.
    m_triggers.clear();
    m_triggerStates.clear();
}

void RunningScript::OnScriptTimer(const ScriptTimerInfo& info)
{
    const auto it = m_triggers.find(info.slot);
    if (it == m_triggers.end()) return;
    const std::int32_t code = it->second;
    // Removed before the action runs: a Stop below calls CancelTriggers, which must not release
    // the slot freed here.
    m_triggers.erase(it);
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->FreeSlot(info.slot);
    AddRef();
    switch (code) {
    case kTriggerStart:
        m_flags &= ~kWaitingForStart;
        // A run stopped or started in the meantime is not started again by its timer.
        if (m_state == kCreated) {
            Execute();
            if (!IsActive()) TellOwnerEnded();
        }
        UpdateRegistration();
        break;
    case kTriggerStop: Stop(0); break;
    case kTriggerApplyStates: {
        const auto states = m_triggerStates.find(info.slot);
        if (states != m_triggerStates.end()) {
            // Moved out first, since applying the states may stop the run, and that clears the
            // table they came from.
            const BitSet copy = std::move(states->second);
            m_triggerStates.erase(states);
            ApplySavedState(copy);
        }
        break;
    }
    default: break;
    }
    Release();
}

HRESULT RunningScript::SetIntensity(float intensity, InstanceFilter accepts)
{
    // An instance that stops or ends the run while it takes the change must not stop the run
    // under this loop: the stop waits, as it does during an update.
    const std::uint32_t wasInUpdate = m_flags & kInUpdate;
    m_flags |= kInUpdate;
    AddRef();
    // The run's data is shared with its instances: the run takes its own copy before the new
    // value goes in, so each instance still compares against the intensity it ran with and
    // hands the change on to its effects and children.
    if (m_context && m_context->GetIntensity() != intensity) {
        ScriptRunContext::MakeUnique(m_context);
        m_context->SetIntensity(intensity);
    }
    // Only a running script's instances take the change; one that is loading, queued or
    // stopping keeps what it has. An instance that declines the change (it does not follow its
    // parent's intensity) is no failure of the run's: the run answers 0 whatever they say.
    if (m_state == kRunning) {
        std::vector<ScriptNodeInstance*> copy = m_instances;
        for (ScriptNodeInstance* instance : copy)
            instance->AddRef();
        for (ScriptNodeInstance* instance : copy) {
            // No filter means every root that has not stopped takes the change.
            if (!instance->IsStopped() && (accepts == nullptr || accepts(*instance)))
                instance->SetIntensity(intensity);
            instance->Release();
        }
    }
    // Puts the flag back as it was found: a call made during an update leaves it set, any other
    // call leaves it clear.
    m_flags = (m_flags & ~kInUpdate) | wasInUpdate;
    // A stop asked for meanwhile is carried out by the next update.
    UpdateRegistration();
    Release();
    return S_OK;
}

HRESULT RunningScript::Resynchronise(double, double startTime)
{
    if (!IsActive()) return S_FALSE;
    // Only the recorded start time changes; nothing is restarted, and the first argument is not
    // used.
    if (m_context) m_context->GetParams().startTime = startTime;
    return S_OK;
}

void RunningScript::StopInstancesOnEntity(InstanceID entity)
{
    // Stopping a root takes it off the run's list, so a held copy is walked. Only roots are
    // compared; their children are not searched.
    std::vector<ScriptNodeInstance*> copy = m_instances;
    for (ScriptNodeInstance* instance : copy)
        instance->AddRef();
    for (ScriptNodeInstance* instance : copy) {
        if (instance->GetRunContext() && instance->GetRunContext()->GetEntity() == entity) {
            std::int32_t ignored = 0;
            instance->Stop(&ignored, 0);
        }
    }
    for (ScriptNodeInstance* instance : copy)
        instance->Release();
}

void RunningScript::QueueForNextFrame(SimpleRefCounted* object)
{
    if (object == nullptr) return;
    // The reference is given back by the next update, or by the destructor if no update comes.
    object->AddRef();
    m_deferred.push_back(object);
    UpdateRegistration();
}

void RunningScript::AddTicker(RunningScriptTicker* ticker)
{
    if (ticker == nullptr) return;
    ticker->AddRef();
    // Duplicates are not filtered: a ticker added twice ticks twice, and each removal takes off
    // one entry.
    m_tickers.push_back(ticker);
    UpdateRegistration();
}

void RunningScript::RemoveTicker(RunningScriptTicker* ticker)
{
    const auto it = std::find(m_tickers.begin(), m_tickers.end(), ticker);
    if (it == m_tickers.end()) return;
    // Taken off the list before the release, which may destroy the ticker.
    m_tickers.erase(it);
    ticker->Release();
    UpdateRegistration();
}

void RunningScript::Schedule(ScriptNodeInstance* instance)
{
    // A detached run has already released its scheduled instances, so it accepts no more.
    if (instance == nullptr || m_state == kDetached) return;
    // An instance is listed once, so one Unschedule is enough to take it off.
    if (std::find(m_scheduled.begin(), m_scheduled.end(), instance) != m_scheduled.end()) return;
    instance->AddRef();
    m_scheduled.push_back(instance);
    UpdateRegistration();
}

void RunningScript::ReleaseScheduled()
{
    // Taken off the list first: an instance that goes with its last reference unschedules itself.
    std::vector<ScriptNodeInstance*> scheduled;
    scheduled.swap(m_scheduled);
    for (ScriptNodeInstance* instance : scheduled)
        instance->Release();
}

void RunningScript::Unschedule(ScriptNodeInstance* instance)
{
    const auto it = std::find(m_scheduled.begin(), m_scheduled.end(), instance);
    if (it == m_scheduled.end()) return;
    // Off the list before the release, so if this was the last reference, a nested Unschedule
    // finds nothing more to release.
    m_scheduled.erase(it);
    instance->Release();
    UpdateRegistration();
}

void RunningScript::RegisterInstance(ScriptNodeInstance* instance)
{
    // The handle names the instance within its run: a number of the run, then the run's key.
    if (instance == nullptr || instance->id != 0xFFFFFFFFu) return;
    // The value 0xFFFFFFFF tested above marks an instance without a number; one that already has a
    // number keeps it.
    instance->id = m_nextInstance++;
    instance->idWord = m_key;
}

ScriptNodeInstance* RunningScript::FindInstance(std::uint32_t number) const
{
    // Every instance of the run is numbered, not only the roots: a listener or a callback
    // under another node is found by its number too.
    ScriptNodeInstance* found = nullptr;
    auto match = [&](ScriptNodeInstance& instance) {
        // The walk goes on to the end of the tree, so the test for null keeps the first match.
        if (found == nullptr && instance.id == number) found = &instance;
    };
    for (ScriptNodeInstance* instance : m_instances) {
        ForEachInstance(*instance, match);
        if (found != nullptr) return found;
    }
    return nullptr;
}

bool RunningScript::SetScriptResult(std::uint32_t result, std::uint32_t second)
{
    // Stored before the report, so the listener finds the result on the run when it is called.
    m_result = result;
    m_resultSecond = second;
    if (m_listener != nullptr) {
        // Whoever takes the report may stop this run or let the listener go meanwhile.
        AddRef();
        RunningScriptListener* listener = m_listener;
        listener->AddRef();
        listener->OnRunResult(this, result);
        listener->Release();
        Release();
    }
    return true;
}

void RunningScript::AddRootInstance(ScriptNodeInstance* instance)
{
    if (instance == nullptr) return;
    // This reference belongs to the list; OnInstanceStopped, or the destructor for roots still
    // listed, gives it back.
    instance->AddRef();
    m_instances.push_back(instance);
}

void RunningScript::OnInstanceStopped(std::int32_t& result, ScriptNodeInstance* instance, std::uint32_t)
{
    // Answered for every instance, also for one that is not a root of this run.
    result = 1;
    const auto it = std::find(m_instances.begin(), m_instances.end(), instance);
    if (it == m_instances.end()) return;
    // Erased before the release, which may destroy the instance.
    m_instances.erase(it);
    instance->Release();
    // The last root stopped by itself: the script has ended and finishes at the next update.
    if (m_instances.empty() && m_state == kRunning && (m_flags & kStoppingInstances) == 0) {
        m_flags |= kEnded;
        UpdateRegistration();
    }
}

void RunningScript::OnInstanceDestroyed(ScriptNodeInstance* instance)
{
    const auto it = std::find(m_instances.begin(), m_instances.end(), instance);
    // Only the pointer is removed: the instance is already going, so its reference is not released
    // again.
    if (it != m_instances.end()) m_instances.erase(it);
}
