#include "engine/shared/script/runtime/ScriptNodeKinds.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptActivity.h"

// ---------------------------------------------------------------- timer kind

TimerNodeInstance::TimerNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptNodeInstance(run, node)
{
}

TimerNodeInstance::~TimerNodeInstance()
{
    CancelTimer();
}

void TimerNodeInstance::ScheduleTimer(double dueTime, std::uint32_t ownerWord)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return;
    if (!queue->IsInUse(m_slot))
        queue->AddTimer(m_slot, this, dueTime, ownerWord);
    else
        queue->Schedule(m_slot, this, dueTime, ownerWord);
}

std::int32_t TimerNodeInstance::CancelTimer()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    m_slot = kInvalidScriptTimerSlot;
    return 0;
}

std::int32_t TimerNodeInstance::UnqueueTimer()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        if (m_slot != kInvalidScriptTimerSlot) queue->Unqueue(m_slot);
    return 0;
}

void TimerNodeInstance::FireQueuedTimer()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    while (queue != nullptr && (GetFlags() & (1u | kStopped)) == 0) {
        ScriptTimerInfo info;
        if (!queue->GetTimerInfo(m_slot, info) || info.ownerWord == 0xFFFFFFFFu) return;
        queue->Unqueue(m_slot);
        OnScriptTimer(info);
    }
}

void TimerNodeInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    ++m_fired;
    OnTimer(info);
}

void TimerNodeInstance::OnTimer(const ScriptTimerInfo&) {}

bool TimerNodeInstance::IsActive(float rate, bool loopsForever, float contextValue, std::uint32_t portCount)
{
    if (rate < 0.0002f) return false;
    if (!loopsForever) return true;
    if (std::abs(contextValue) <= 0.0002f) return false;
    return portCount > 0;
}

float TimerNodeInstance::GetDuration(float duration, float rate, bool loopsForever, const float* lastPortTime)
{
    float d = duration / rate;
    if (lastPortTime != nullptr) d = std::max(d, *lastPortTime / rate);
    if (loopsForever) {
        if (d < 0.1f) d = 0.1f;
    } else if (d < 0.0f) {
        d = 0.0f;
    }
    return d;
}

// ---------------------------------------------------------------- sequence kind

namespace {
std::vector<void*>& SequenceBlocks()
{
    static std::vector<void*> blocks;
    return blocks;
}
} // namespace

void* SequenceNodeInstance::operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* SequenceNodeInstance::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size == sizeof(SequenceNodeInstance) && !SequenceBlocks().empty()) {
        void* block = SequenceBlocks().back();
        SequenceBlocks().pop_back();
        return block;
    }
    return ::operator new(sizeof(SequenceNodeInstance), std::nothrow);
}

void SequenceNodeInstance::operator delete(void* block) noexcept
{
    if (block == nullptr) return;
    try {
        SequenceBlocks().push_back(block);
    } catch (...) {
        ::operator delete(block);
    }
}

std::uint32_t SequenceNodeInstance::FreeBlocks()
{
    return static_cast<std::uint32_t>(SequenceBlocks().size());
}

void SequenceNodeInstance::ReleaseFreeBlocks()
{
    for (void* block : SequenceBlocks())
        ::operator delete(block);
    SequenceBlocks().clear();
}

// ---------------------------------------------------------------- host callbacks

std::uint32_t ScriptHostCallbacks::ScheduleCallback(double dueTime, std::uint32_t ownerWord, std::uint32_t payload)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return kNoScriptTimerIndex;
    std::uint32_t slot = kNoScriptTimerIndex;
    queue->AddTimer(slot, this, dueTime, ownerWord);
    if (slot != kNoScriptTimerIndex) m_callbacks[slot] = payload;
    return slot;
}

void ScriptHostCallbacks::CancelCallbacks()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue())
        for (const auto& [slot, payload] : m_callbacks) {
            (void)payload;
            queue->Release(slot);
        }
    m_callbacks.clear();
}

void ScriptHostCallbacks::OnScriptTimer(const ScriptTimerInfo& info)
{
    const auto found = m_callbacks.find(info.slot);
    if (found == m_callbacks.end()) return;
    const std::uint32_t payload = found->second;
    // A fired callback is done: its slot goes back before the host runs it.
    m_callbacks.erase(found);
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->FreeSlot(info.slot);
    if (m_callback != nullptr) m_callback(m_host, payload, info);
}

// ---------------------------------------------------------------- maker

bool MakeScriptNodeInstance(std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out)
{
    // The instance is bound to its run when the host adopts it; until then it has a run
    // context of its own.
    ScriptRunContext::Holder run;
    ScriptRunContext::CreateDefault(run);
    const ScriptNodeContext node;
    if (typeId == kTimerNodeType) {
        out = new (std::nothrow) TimerNodeInstance(run, node);
        return true;
    }
    if (typeId == kSequenceNodeType) {
        out = new (std::nothrow) SequenceNodeInstance(run, node);
        return true;
    }
    if (kind == ScriptInstanceKind::Plain) {
        out = new (std::nothrow) ScriptNodeInstance();
        return true;
    }
    return false;
}

void InstallScriptNodeRuntime()
{
    ScriptDebug::RecordMainThread();
    SetScriptNodeInstanceMaker(&MakeScriptNodeInstance);
}
