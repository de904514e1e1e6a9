// Call contexts: the stack-block pool, the map of open calls, the running stack, opening,
// closing, running, suspending and resuming calls.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "core/container/HashMap.h"
#include "core/memory/FixedSizePool.h"
#include "core/object/GuidSequence.h"
#include "core/time/Clock.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ScriptProgram.h"

RunStatus InterpRunLoop(InterpCallContext* work); // InterpExecute.cpp

namespace {
interp_internal::RunLoopFunction g_runLoop = &InterpRunLoop;
} // namespace

void interp_internal::SetRunLoop(RunLoopFunction loop)
{
    g_runLoop = loop != nullptr ? loop : &InterpRunLoop;
}

namespace {
std::uint64_t g_instructionBudget = 0; // 0: no limit
bool g_budgetExhausted = false;
} // namespace

void InterpSetInstructionBudget(std::uint64_t instructions) noexcept
{
    g_instructionBudget = instructions;
}

std::uint64_t InterpInstructionBudget() noexcept
{
    return g_instructionBudget;
}

bool InterpBudgetExhausted() noexcept
{
    return g_budgetExhausted;
}

std::uint64_t interp_internal::RunAllowance() noexcept
{
    return g_instructionBudget == 0 ? ~std::uint64_t{0} : g_instructionBudget;
}

void interp_internal::SetBudgetExhausted(bool exhausted) noexcept
{
    g_budgetExhausted = exhausted;
}

namespace {

constexpr std::uint32_t kBlocksPerChunk = 4;

// Hashes the call id by 64-bit words: the last two are random (GuidSequence), the first two
// name the runtime.
struct CallIdKeyTraits {
    static std::uint32_t Hash(const InterpCallId& id) noexcept
    {
        std::uint64_t w[4];
        std::memcpy(w, id.bytes.data(), sizeof w);
        std::uint64_t h = (w[0] ^ (w[1] << 1)) * 0x9E3779B97F4A7C15ull;
        h ^= w[2] ^ (w[3] * 0xBF58476D1CE4E5B9ull);
        return static_cast<std::uint32_t>(h ^ (h >> 29) ^ (h >> 32));
    }
    static bool Equal(const InterpCallId& a, const InterpCallId& b) noexcept { return a == b; }
};

using OpenCallNode = HashMapNode<InterpCallId, InterpCallContext*>;
using OpenCallMap = HashMap<OpenCallNode, CallIdKeyTraits>;

// The window of recent calls: the latest opens, by the counter of their ids.
constexpr std::uint32_t kRecentCalls = 64;

// One pool item per open call: its block, the context that owns the block and its node in
// the map by id, so opening a call takes one item from the pool and nothing from the heap.
// The block comes first: a context's `base` is its record. The context's `base` and
// `ownsBlock` belong to the record, not to a call: they are set when the record is made.
//
// Most calls open, run and close within a few other opens and nobody asks for them by id
// meanwhile. A new call therefore only takes the slot of its id's counter in the window of
// recent calls: a lookup by id finds it there from the counter, which the id gives back. The
// call enters the map by id when a later open needs its slot.
struct OpenCallRecord {
    OpenCallRecord() noexcept {} // the node is made when the call is mapped
    InterpStackBlock block;
    InterpCallContext context;
    union {
        OpenCallNode node;
    };
    std::uint64_t counter; // of the id: its slot in the window while not mapped
    std::uint32_t hash;    // of node.key once mapped, kept for the unlink
};
static_assert(std::is_standard_layout_v<OpenCallRecord>);
static_assert(std::is_trivially_destructible_v<OpenCallNode>);

OpenCallRecord* RecordOf(InterpStackBlock* block) noexcept
{
    return reinterpret_cast<OpenCallRecord*>(block);
}

// The record of a record's own context, by its address: closing a call then needs no load
// before the record can go back, so the next open does not wait on one.
OpenCallRecord* RecordOfOwnContext(InterpCallContext* context) noexcept
{
    return reinterpret_cast<OpenCallRecord*>(reinterpret_cast<std::uint8_t*>(context) -
                                             offsetof(OpenCallRecord, context));
}

struct CallState {
    // Records are never returned to the heap while the process runs.
    FixedSizePool blocks{sizeof(OpenCallRecord), kBlocksPerChunk};
    // The record the latest close gave back, kept out of the pool: a call that opens and
    // closes over and over takes it without the free list's chain of loads and stores.
    OpenCallRecord* spare = nullptr;
    // The map of open calls by id, linking the records' nodes: the first prime bucket count,
    // no bucket array until used.
    OpenCallMap open{PrimeTable[0]};
    OpenCallRecord* recent[kRecentCalls] = {}; // unmapped open calls, at counter % kRecentCalls
    GuidSequence callIds;                      // seeded once from the system's random source
    std::vector<InterpCallContext*> running;   // working copies, innermost last
    InterpResumeScheduler scheduler = nullptr;
    InterpResumedCallCloser closer = nullptr;
};

CallState* g_calls = nullptr; // made at first use; lives for the process, as the pool's blocks do

[[gnu::noinline]] CallState& MakeCalls()
{
    g_calls = new CallState();
    return *g_calls;
}

[[gnu::always_inline]] inline CallState& Calls()
{
    CallState* const calls = g_calls;
    return calls != nullptr ? *calls : MakeCalls();
}

void StoreWord(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t LoadWord(const std::uint8_t* p) noexcept
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

OpenCallRecord*& RecentSlot(CallState& calls, std::uint64_t counter) noexcept
{
    return calls.recent[counter % kRecentCalls];
}

// An open call is in its slot of the window until a later open moves it into the map.
bool IsMapped(CallState& calls, const OpenCallRecord* record) noexcept
{
    return RecentSlot(calls, record->counter) != record;
}

// A record made in pool memory, with what stays the same for every call it carries.
OpenCallRecord* MakeRecord(void* memory) noexcept
{
    auto* record = new (memory) OpenCallRecord; // the stack slots stay unwritten
    record->context.base = &record->block;
    record->context.ownsBlock = true;
    return record;
}

// The GUID an id was made from (its last 16 bytes, as OpenCall wrote them).
GUID GuidOfId(const InterpCallId& callId) noexcept
{
    const std::uint8_t* const g = callId.bytes.data() + 16;
    GUID guid;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&guid, g, sizeof guid);
    } else {
        guid.Data1 = LoadWord(g);
        guid.Data2 = static_cast<std::uint16_t>(g[4] | (g[5] << 8));
        guid.Data3 = static_cast<std::uint16_t>(g[6] | (g[7] << 8));
        std::memcpy(guid.Data4, g + 8, 8);
    }
    return guid;
}

// Moves a call from the window into the map.
[[gnu::noinline]] void MapCall(CallState& calls, OpenCallRecord* record)
{
    InterpStackBlock* const block = &record->block;
    RecentSlot(calls, record->counter) = nullptr;
    new (&record->node) OpenCallNode(block->callId, &record->context);
    record->hash = CallIdKeyTraits::Hash(record->node.key);
    // Ids of one sequence never repeat; should an equal id be mapped all the same, count the
    // last word up until it is free, so that a lookup never finds the wrong call.
    while (!calls.open.InsertNodeUniqueHashed(&record->node, record->hash)) {
        std::uint8_t* const word = block->callId.bytes.data() + 28;
        StoreWord(word, LoadWord(word) + 1);
        record->node.key = block->callId;
        record->hash = CallIdKeyTraits::Hash(record->node.key);
    }
    if (InterpRuntime* runtime = block->runtime) {
        ++InterpRuntimeAccess::MappedCalls(runtime);
    }
}

void MapRecentCalls(CallState& calls)
{
    for (OpenCallRecord* record : calls.recent) {
        if (record != nullptr) {
            MapCall(calls, record);
        }
    }
}

// The owning context of the open call of this id; null when none is open.
InterpCallContext* FindOpenCall(CallState& calls, const InterpCallId& callId)
{
    if (const OpenCallRecord* recent = RecentSlot(calls, calls.callIds.CounterOf(GuidOfId(callId)));
        recent != nullptr && recent->block.callId == callId) {
        return const_cast<InterpCallContext*>(&recent->context);
    }
    InterpCallContext* const* entry = calls.open.FindValue(callId);
    return entry != nullptr ? *entry : nullptr;
}

// Writes a new call into a record (a live one: the spare, or one just made in pool memory):
// registers at the stack base, the bottom frame record, the block's state as for a call that
// never ran, and the id.
[[gnu::always_inline]] inline InterpCallContext* SetUpCall(OpenCallRecord* record, InterpRuntime* runtime,
                                                          const InterpRuntimeId& runtimeWords, const GUID& guid,
                                                          std::uint64_t counter)
{
    InterpStackBlock* block = &record->block;
    InterpCallContext* context = &record->context;
    context->sp = block->values;
    context->fp = block->values;
    context->rec = block->records;
    context->ip = nullptr;
    block->records[0] = {nullptr, block->values, 0};
    block->runtime = runtime;
    block->startTime = -1.0;
    // No wait pending, not inside a native, no observer, not suspended: the fields from the
    // wait token to the block's end, cleared at once.
    static_assert(sizeof(InterpStackBlock) - offsetof(InterpStackBlock, suspended) <= alignof(InterpStackBlock),
                  "the flag of a suspended call ends the block");
    std::memset(reinterpret_cast<std::uint8_t*>(block) + offsetof(InterpStackBlock, waitToken), 0,
                sizeof(InterpStackBlock) - offsetof(InterpStackBlock, waitToken));
    std::uint8_t* const id = block->callId.bytes.data();
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t w[2] = {runtimeWords[0] | (std::uint64_t{runtimeWords[1]} << 32),
                                    runtimeWords[2] | (std::uint64_t{runtimeWords[3]} << 32)};
        static_assert(sizeof guid == 16);
        std::memcpy(id, w, sizeof w);
        std::memcpy(id + 16, &guid, sizeof guid);
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            StoreWord(id + 4 * i, runtimeWords[i]);
        }
        std::uint8_t* const g = id + 16;
        StoreWord(g, guid.Data1);
        g[4] = static_cast<std::uint8_t>(guid.Data2);
        g[5] = static_cast<std::uint8_t>(guid.Data2 >> 8);
        g[6] = static_cast<std::uint8_t>(guid.Data3);
        g[7] = static_cast<std::uint8_t>(guid.Data3 >> 8);
        std::memcpy(g + 8, guid.Data4, 8);
    }
    record->counter = counter;
    return context;
}

// The new call takes its counter's slot in the window; a call that still holds the slot has
// stayed open through a whole window of later calls and moves into the map.
[[gnu::always_inline]] inline InterpCallContext* EnterWindow(CallState& calls, OpenCallRecord* record)
{
    OpenCallRecord*& slot = RecentSlot(calls, record->counter);
    if (slot != nullptr) {
        MapCall(calls, slot);
    }
    slot = record;
    return &record->context;
}

[[gnu::noinline, gnu::cold]] InterpCallContext* EnterOccupiedWindow(CallState& calls, OpenCallRecord* record)
{
    return EnterWindow(calls, record);
}

// Every case: the state made first, a record from the pool, a batch of keyed words drawn.
[[gnu::noinline, gnu::cold]] InterpCallContext* OpenCallInFull(InterpRuntime* runtime, const InterpRuntimeId& runtimeId)
{
    CallState& calls = Calls();
    const GUID guid = calls.callIds.Next();
    const std::uint64_t counter = calls.callIds.CounterOf(guid);
    OpenCallRecord* record = calls.spare;
    if (record != nullptr) {
        calls.spare = nullptr;
    } else {
        record = MakeRecord(calls.blocks.Allocate());
    }
    SetUpCall(record, runtime, runtimeId, guid, counter);
    return EnterWindow(calls, record);
}

// The usual open: the spare record, a keyed word at hand, a free slot in the window. It makes
// no call but for the rare cases, which end it, so it needs no frame.
[[gnu::always_inline]] inline InterpCallContext* OpenCall(InterpRuntime* runtime, const InterpRuntimeId& runtimeId)
{
    CallState* const calls = g_calls;
    if (calls == nullptr || calls->spare == nullptr || !calls->callIds.HasKeyedWord()) [[unlikely]] {
        return OpenCallInFull(runtime, runtimeId);
    }
    // The id first: its words stay in registers while the record is set up around them.
    // The GUID part makes the id unique in the process and hard to guess.
    const GUID guid = calls->callIds.Next();
    const std::uint64_t counter = calls->callIds.CounterOf(guid);
    OpenCallRecord* const record = calls->spare;
    calls->spare = nullptr;
    InterpCallContext* const context = SetUpCall(record, runtime, runtimeId, guid, counter);
    OpenCallRecord*& slot = RecentSlot(*calls, counter);
    if (slot != nullptr) [[unlikely]] {
        return EnterOccupiedWindow(*calls, record);
    }
    slot = record;
    return context;
}

InterpCallContext* RunningCopyIn(const std::vector<InterpCallContext*>& running, const InterpStackBlock* block)
{
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if ((*it)->base == block) {
            return *it;
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline InterpCallContext* RunningCopyOf(CallState& calls, const InterpStackBlock* block)
{
    return calls.running.empty() ? nullptr : RunningCopyIn(calls.running, block);
}

InterpCallContext* RunningCopyOf(const InterpStackBlock* block)
{
    return RunningCopyOf(Calls(), block);
}

[[gnu::noinline]] void UnmapCall(CallState& calls, OpenCallRecord* record) noexcept
{
    calls.open.UnlinkNodeHashed(&record->node, record->hash);
}

[[gnu::noinline]] void ReleaseObserver(InterpStackBlock* block)
{
    block->observer->Release();
    block->observer = nullptr;
}

[[gnu::always_inline]] inline void DestroyCall(CallState& calls, InterpCallContext* context)
{
    // Only a record's own context owns its block and is registered; a working copy frees
    // nothing. The call leaves the registry before its observer hears of it.
    if (!context->ownsBlock) {
        if (context->base->observer != nullptr) {
            ReleaseObserver(context->base);
        }
        return;
    }
    OpenCallRecord* const record = RecordOfOwnContext(context);
    InterpStackBlock* const block = &record->block;
    if (IsMapped(calls, record)) {
        if (InterpRuntime* runtime = block->runtime) {
            --InterpRuntimeAccess::MappedCalls(runtime);
        }
        UnmapCall(calls, record);
    } else {
        RecentSlot(calls, record->counter) = nullptr;
    }
    if (block->observer != nullptr) {
        ReleaseObserver(block);
    }
    // The latest closed record is the next to serve (its memory is the warmest); the one it
    // displaces goes to the pool, which hands out the latest released first in turn.
    if (OpenCallRecord* const displaced = calls.spare) {
        displaced->~OpenCallRecord();
        calls.blocks.Release(displaced);
    }
    calls.spare = record; // stays a record, for the next open to set up again
}

// Calls visit with the owning context of every open call: mapped ones in map order, then
// the rest by their slot in the window. visit must not open or close calls.
template <class Visit> void ForEachOpenCall(CallState& calls, Visit&& visit)
{
    for (const auto& node : calls.open) {
        visit(node.value);
    }
    for (OpenCallRecord* record : calls.recent) {
        if (record != nullptr) {
            visit(&record->context);
        }
    }
}

// The open calls of a runtime, oldest first; without the map, those in the window only.
std::vector<OpenCallRecord*> OpenCallsOf(CallState& calls, const InterpRuntime* runtime, bool withMap = true)
{
    std::vector<OpenCallRecord*> list;
    const auto add = [&](InterpCallContext* context) {
        if (context->base->runtime == runtime) {
            list.push_back(RecordOf(context->base));
        }
    };
    if (withMap) {
        ForEachOpenCall(calls, add);
    } else {
        for (OpenCallRecord* record : calls.recent) {
            if (record != nullptr) {
                add(&record->context);
            }
        }
    }
    std::sort(list.begin(), list.end(),
              [](const OpenCallRecord* a, const OpenCallRecord* b) { return a->counter < b->counter; });
    return list;
}

} // namespace

double interp_internal::Now()
{
    return GetCurrentTimeSeconds();
}

void interp_internal::ForEachStackRoot(const std::function<void(ScriptHandle)>& visit)
{
    for (std::uint32_t r = 0; r < InterpRuntimeCount(); ++r) {
        visit(InterpRuntimeAt(r)->GetOwner());
    }
    // Every open call, with or without a runtime; a running call through its live registers.
    ForEachOpenCall(Calls(), [&](const InterpCallContext* context) {
        const InterpCallContext* live = RunningCopyOf(context->base);
        const InterpCallContext* regs = live != nullptr ? live : context;
        const InterpValue* base = regs->base->values;
        const InterpValue* top = regs->sp;
        if (top < base || top > base + InterpStackBlock::kValueSlots) {
            return;
        }
        for (const InterpValue* slot = base; slot < top; ++slot) {
            if (slot->tag == static_cast<std::uint32_t>(InterpTag::Handle)) {
                visit(slot->AsInt());
            }
        }
    });
}

void interp_internal::CloseAllCalls()
{
    CallState& calls = Calls();
    while (!calls.open.IsEmpty()) {
        DestroyCall(calls, calls.open.Begin()->value);
    }
    for (OpenCallRecord* record : calls.recent) {
        if (record != nullptr) {
            DestroyCall(calls, &record->context);
        }
    }
}

void interp_internal::CloseCallsOf(InterpRuntime* runtime)
{
    if (g_calls == nullptr) {
        return; // no call was ever opened
    }
    CallState& calls = *g_calls;
    // The window is a few pointers to look through; the map only when it holds calls of the
    // runtime, which is rare (calls that stay open through a window of later ones).
    const std::vector<OpenCallRecord*> list =
        OpenCallsOf(calls, runtime, InterpRuntimeAccess::MappedCalls(runtime) != 0);
    for (auto it = list.rbegin(); it != list.rend(); ++it) { // newest first
        OpenCallRecord* const record = *it;
        if (RunningCopyOf(&record->block) != nullptr) {
            if (IsMapped(calls, record)) {
                --InterpRuntimeAccess::MappedCalls(runtime);
            }
            record->block.runtime = nullptr;
        } else {
            DestroyCall(calls, &record->context);
        }
    }
}

std::vector<InterpCallContext*> InterpRuntime::GetOpenCalls() const
{
    std::vector<InterpCallContext*> list;
    for (OpenCallRecord* record : OpenCallsOf(Calls(), this)) {
        list.push_back(&record->context);
    }
    return list;
}

InterpCallContext* InterpOpenCall(InterpRuntime* runtime)
{
    if (runtime == nullptr) {
        return nullptr;
    }
    return OpenCall(runtime, runtime->GetId());
}

InterpCallContext* InterpOpenDetachedCall()
{
    return OpenCall(nullptr, InterpRuntimeId{kRuntimeKindDefault, 0, 0, 0});
}

namespace {

[[gnu::noinline, gnu::cold]] void CloseCallInFull(InterpCallContext* context)
{
    // A call that is inside the loop right now cannot go away under it.
    CallState& calls = Calls();
    if (RunningCopyOf(calls, context->base) != nullptr) {
        return;
    }
    DestroyCall(calls, context);
}

} // namespace

namespace {
InterpFailedCallDescriber g_failedCallDescriber = nullptr;
} // namespace

void InterpSetFailedCallDescriber(InterpFailedCallDescriber describer) noexcept
{
    g_failedCallDescriber = describer;
}

InterpFailedCallDescriber InterpGetFailedCallDescriber() noexcept
{
    return g_failedCallDescriber;
}

void InterpCloseCall(RunStatus status, InterpCallContext* context)
{
    if (context == nullptr || (status != RunStatus::Finished && status != RunStatus::Failed)) {
        return;
    }
    if (status == RunStatus::Failed && g_failedCallDescriber != nullptr) [[unlikely]] {
        g_failedCallDescriber(context);
    }
    // The usual close: a call no loop is running, unmapped, without an observer, the spare
    // place free. It makes no call, so it needs no frame; anything else closes in full. It
    // asks the call's own record whether a loop runs it, not the list of running loops.
    CallState* const calls = g_calls;
    if (calls != nullptr && context->ownsBlock && calls->spare == nullptr) [[likely]] {
        OpenCallRecord* const record = RecordOfOwnContext(context);
        OpenCallRecord*& slot = RecentSlot(*calls, record->counter);
        if (slot == record && record->block.observer == nullptr && record->block.runs == 0) [[likely]] {
            slot = nullptr;
            calls->spare = record;
            return;
        }
    }
    CloseCallInFull(context);
}

RunStatus InterpRunByOffset(InterpCallContext* context, std::uint32_t codeOffset)
{
    const ScriptProgram* program = InterpProgram();
    const std::uint32_t* target = program != nullptr ? program->CodeAt(codeOffset) : nullptr;
    if (context == nullptr || target == nullptr) {
        return RunStatus::Failed;
    }
    InterpStackBlock* block = context->base;
    if (context->rec >= block->records + InterpStackBlock::kFrameRecords - 1 || context->rec < block->records) {
        return RunStatus::Failed;
    }
    context->rec->savedIp = context->ip;
    ++context->rec;
    *context->rec = {target, context->sp, 0};
    context->ip = target;
    context->fp = context->sp;
    return InterpExecute(context);
}

RunStatus InterpExecute(InterpCallContext* context)
{
    if (context == nullptr || context->ip == nullptr) {
        return RunStatus::Failed;
    }
    CallState& calls = Calls();
    InterpCallContext work = *context;
    work.ownsBlock = false;
    context->base->suspended = false;
    context->base->startTime = interp_internal::Now();
    calls.running.push_back(&work);
    ++context->base->runs;
    const RunStatus status = g_runLoop(&work);
    --context->base->runs;
    calls.running.pop_back();
    context->sp = work.sp;
    context->fp = work.fp;
    context->ip = work.ip;
    context->rec = work.rec;

    InterpStackBlock* block = context->base;
    if (status == RunStatus::Suspended) {
        block->suspended = true;
    } else if (block->observer != nullptr) {
        InterpCallObserver* observer = block->observer;
        block->observer = nullptr;
        block->observerWord = 0;
        if (status == RunStatus::Finished) {
            observer->OnCallFinished(context);
        } else {
            observer->OnCallFailed(context);
        }
        observer->Release();
    }
    return status;
}

void SetObserver(InterpCallContext* context, InterpCallObserver* observer)
{
    if (context == nullptr || context->base->observer == observer) {
        return;
    }
    if (observer != nullptr) {
        observer->AddRef();
    }
    if (context->base->observer != nullptr) {
        context->base->observer->Release();
    }
    context->base->observer = observer;
    context->base->observerWord = 0;
}

InterpCallContext* FindCallContext(const InterpCallId& callId)
{
    InterpCallContext* const context = FindOpenCall(Calls(), callId);
    if (context == nullptr) {
        return nullptr;
    }
    InterpCallContext* live = RunningCopyOf(context->base);
    return live != nullptr ? live : context;
}

RunStatus ResumeCall(const InterpCallId& callId)
{
    InterpCallContext* const context = FindOpenCall(Calls(), callId);
    if (context == nullptr) {
        return RunStatus::Failed;
    }
    InterpStackBlock* block = context->base;
    // Only a call that is suspended, not inside the loop and waiting for nothing goes on; a
    // resume from a peer for anything else is ignored.
    if (!block->suspended || block->waitToken != 0 || RunningCopyOf(block) != nullptr) {
        return RunStatus::Failed;
    }
    const RunStatus status = InterpExecute(context);
    if (InterpResumedCallCloser closer = Calls().closer) {
        closer(status, context);
    } else {
        InterpCloseCall(status, context);
    }
    return status;
}

void InterpSetResumedCallCloser(InterpResumedCallCloser closer)
{
    Calls().closer = closer;
}

bool InterpHasResumedCallCloser() noexcept
{
    return Calls().closer != nullptr;
}

std::uint64_t InterpResumeDestination(const InterpCallId& callId)
{
    const std::uint8_t* b = callId.bytes.data();
    if (LoadWord(b) != kRuntimeKindEntity) {
        return 0;
    }
    return std::uint64_t{LoadWord(b + 8)} | (std::uint64_t{LoadWord(b + 12)} << 32);
}

void InterpSetResumeScheduler(InterpResumeScheduler scheduler)
{
    Calls().scheduler = scheduler;
}

void InterpSendResumeMessage(const InterpCallId& callId, std::uint64_t destination); // ResumeMessage.cpp

void ScheduleResume(const InterpCallId& callId)
{
    const std::uint64_t destination = InterpResumeDestination(callId);
    if (InterpResumeScheduler scheduler = Calls().scheduler) {
        scheduler(callId, destination);
        return;
    }
    InterpSendResumeMessage(callId, destination);
}

double InterpElapsedTime()
{
    const auto& running = Calls().running;
    if (running.empty()) {
        return -1.0;
    }
    return interp_internal::Now() - running.back()->base->startTime;
}

ScriptHandle InterpRunningOwner()
{
    const auto& running = Calls().running;
    if (running.empty() || running.back()->base->runtime == nullptr) {
        return kNullScriptHandle;
    }
    return running.back()->base->runtime->GetOwner();
}

std::uint32_t InterpStackBlockChunks()
{
    return Calls().blocks.BlockCount();
}

std::uint32_t InterpOpenCallCount()
{
    std::uint32_t count = 0;
    ForEachOpenCall(Calls(), [&](const InterpCallContext*) { ++count; });
    return count;
}

std::uint32_t InterpOpenCallBucketCount()
{
    // Every open call counts: the recent ones join the map first.
    CallState& calls = Calls();
    MapRecentCalls(calls);
    return calls.open.BucketCount();
}
