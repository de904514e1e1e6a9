// ScriptState: one Lua 5.1 state of one plug-in. It creates its lua_State with a counting
// allocator (with an optional memory limit), opens the libraries plug-ins may use (base, table,
// string, math; debug is opened and then moved out of the scripts' reach; no io, os or package),
// registers itself so native code finds it from a bare lua_State, reports script errors to its
// engine's and then its own subscribers, raises errors into scripts, loads files and runs
// protected calls through its LuaStack. ScriptEngine creates the states and fans their errors
// out to engine-wide subscribers.
//
// Plug-in code is outside input. Chunks are loaded as source text only: a chunk that starts with
// the precompiled signature is refused by every loader (LoadFile, the globals load, loadstring,
// loadfile and dofile, and the package loader, which uses LoadFile). A budget, when set, ends
// a protected call that runs too long with a script error: it counts virtual-machine
// instructions, the work the checked library functions do on script input (pattern steps,
// repeated text, collections, sorts, joined and formatted text, the source load and loadstring
// compile) and the processor time the call takes, so a native loop that runs
// script handlers again and again is stopped too. The per-frame collector step and the closing
// of the state run under the same budget, and so do finalizers, which run protected: an error
// in one is reported, never left to end the process. While the state closes no new native
// object block can be made. The engine may also hold the outermost calls of all its states in
// one frame to a share of the frame's processor time: a call starts only while the share lasts and runs no
// longer than what is left of it, so many handlers that each keep within their own budget
// cannot add up to a lost frame; a state whose calls are cut is told. A shrinking reallocation
// never fails. Work the host does for an event in the state outside any script call (the event's
// argument table, the handler's look-up and call) runs protected through RunEventWork: a memory
// error there drops the event for this state and the plug-in is told; after a few such drops in
// a row the state's events stop. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

struct lua_State;
struct lua_Debug;
class PackageResolver;
class ScriptEngine;
class ScriptState;

struct ScriptErrorInfo {
    ScriptState* state = nullptr;
    RefString message;
};

class ScriptErrorHandler {
public:
    virtual void OnScriptError(const ScriptErrorInfo& info) = 0;
    virtual void OnScriptOutOfMemory(const ScriptErrorInfo& info) = 0;

protected:
    ~ScriptErrorHandler() = default;
};

// The native side's list of subscribers; it does not own them.
class NativeDelegate {
public:
    void Add(ScriptErrorHandler* handler);
    void Remove(ScriptErrorHandler* handler);
    std::uint32_t GetCount() const noexcept { return static_cast<std::uint32_t>(m_handlers.size()); }
    void InvokeOnScriptError(const ScriptErrorInfo& info) const;
    void InvokeOnScriptOutOfMemory(const ScriptErrorInfo& info) const;

private:
    std::vector<ScriptErrorHandler*> m_handlers;
};

class LuaStack {
public:
    LuaStack(ScriptState* owner, lua_State* L) : m_owner(owner), m_state(L) {}

    ScriptState* GetOwner() const noexcept { return m_owner; }
    lua_State* GetState() const noexcept { return m_state; }

    // With the function and its arguments on the stack. On failure the error value is removed
    // (the stack then holds what it held below the function).
    bool ProtectedCall(int args, int results, bool quiet) const;
    LuaRef RefAt(int i) const { return LuaRef::FromStack(m_state, i); }
    LuaRef PopRef() const;
    LuaValue ValueAt(int i) const { return LuaValue::FromState(m_state, i); }
    LuaValueArray CollectResults(int n) const;
    LuaValueArray PopResults(int n) const;
    // The top value, then popped.
    LuaValue PopValue() const;
    // The values from the negative index up to the top, in stack order; none for 0 or above.
    LuaValueArray GetValues(int index) const;

private:
    ScriptState* m_owner;
    lua_State* m_state;
};

class ScriptState {
public:
    static constexpr const char* kOutOfMemoryMessage = "LuaScript Error: Out of memory.\n";
    static constexpr const char* kBinaryChunkMessage = "Precompiled chunks are not accepted.";
    static constexpr const char* kRunTooLongMessage = "Script ran too long.";
    static constexpr const char* kClosingMessage = "The script state is closing.";
    static constexpr const char* kTooManyObjectsMessage = "Too many objects.";
    // A call ended because the plug-ins' calls of the frame have used the frame's share.
    static constexpr const char* kFrameSpentMessage = "The plug-ins' time of this frame is spent.";
    // What the state is told when its calls of a frame start to be cut or skipped.
    static constexpr const char* kFrameCutMessage =
        "Plug-in calls are cut short: the plug-ins have used their time of this frame.";
    static constexpr const char* kTextTooLongMessage = "The text is too long for a control.";
    static constexpr const char* kTooMuchTextMessage = "The plug-in's controls hold too much text.";
    static constexpr const char* kEventDroppedMessage = "An event was dropped: the plug-in's memory is spent.";
    static constexpr const char* kEventsStoppedMessage =
        "The plug-in's memory stayed spent for several events in a row: its events have been stopped.";
    // Events dropped for want of memory in a row before the state's events stop.
    static constexpr std::uint32_t kEventDropsBeforeStopped = 3;

    explicit ScriptState(ScriptEngine* engine);
    virtual ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    virtual bool Import(const RefString& name);
    virtual void ReportError(const RefString& message);
    virtual void ReportOutOfMemory();

    // Formats printf-style and raises the text as a Lua error; does not return.
    [[noreturn]] void RaiseError(const char* format, ...);
    [[noreturn]] void RaiseErrorText(const RefString& text);

    bool LoadFile(const RefString& path);
    // Text only; on success the chunk is on top of the stack.
    bool LoadText(const char* text, std::size_t size, const char* chunkName);

    LuaRef GetGlobals() const;
    LuaRef GetRegistry() const;
    // A new table; outside any script call it is made protected (the empty reference when the
    // state's memory is spent).
    LuaRef NewTable() const;
    // Runs body, the host's work for an event of this state. Outside any script call it runs in
    // a protected call: a script error there is reported, a memory error drops the event (see the
    // header); false when body did not run to its end. Inside a call errors reach that call.
    template <class Body> bool RunEventWork(Body&& body)
    {
        using Type = std::remove_reference_t<Body>;
        return RunEventWorkOf([](void* work) { (*static_cast<Type*>(work))(); }, &body);
    }
    // Whether native code runs inside a script call of the state (a protected call, native code a
    // script called, event work): an error raised now is caught there.
    bool IsInsideCall() const;
    // Whether the state's events have stopped for want of memory.
    bool AreEventsStopped() const noexcept { return m_eventsStopped; }
    bool SetGlobals(const LuaRef& table);
    // One collector step (true when it finished a cycle), or a full collection; each protected
    // and, outside a call, under a budget of its own.
    bool StepGarbageCollector(int steps);
    void CollectGarbage();

    void AddRef() noexcept { ++m_refCount; }
    // Deletes the state when the count reaches 0.
    void Release();

    lua_State* GetLuaState() const noexcept { return m_state; }
    // The thread a native called from runs on (the main thread outside natives): errors are
    // raised there. Answers the one before.
    lua_State* SetRunningThread(lua_State* L) noexcept { lua_State* before = m_running; m_running = L; return before; }
    LuaStack* GetStack() const noexcept { return m_stack; }
    ScriptEngine* GetEngine() const noexcept { return m_engine; }
    std::uint32_t GetBytesInUse() const noexcept { return m_bytesInUse; }
    std::uint32_t GetMemoryLimit() const noexcept { return m_memoryLimit; }
    // 0: no limit. Growth past the limit is refused and reported; a shrink never fails.
    void SetMemoryLimit(std::uint32_t bytes) noexcept { m_memoryLimit = bytes; }
    // Virtual machine instructions (and units of checked library work) an outermost protected
    // call may run (0: no limit).
    void SetInstructionLimit(std::uint64_t instructions);
    std::uint64_t GetInstructionLimit() const noexcept { return m_instructionLimit; }
    // Processor time an outermost protected call may take, in microseconds (0: no limit).
    void SetTimeLimit(std::uint32_t microseconds)
    {
        m_timeLimitMicros = microseconds;
        SetInstructionLimit(m_instructionLimit);
    }
    std::uint32_t GetTimeLimit() const noexcept { return m_timeLimitMicros; }
    // Counts work a C function does for the script running on L against the running call's
    // budget; raises kRunTooLongMessage on L once the budget is spent.
    static void ChargeWork(lua_State* L, std::uint64_t units);
    // Puts a thread the runtime made (not a coroutine, which takes its creator's hook) under the
    // budget of its state.
    static void WatchThread(lua_State* thread);
    // Whether the budget of the last (or the running) outermost call ran out.
    bool RanTooLong() const noexcept { return m_overrun; }
    // Whether the last outermost call was skipped or ended because the frame's time of every
    // plug-in was spent, and not for its own running long.
    bool WasCutByFrame() const noexcept { return m_cutByFrame; }
    // Whether the last outermost call did not run at all, the frame's time being spent.
    bool WasRefusedByFrame() const noexcept { return m_refusedByFrame; }
    // A call kept for a later frame was lost: true when the plug-in is to be told (once until
    // the kept calls run again).
    bool NoteDeferredLoss() noexcept { return !std::exchange(m_deferredLossTold, true); }
    void ForgetDeferredLoss() noexcept { m_deferredLossTold = false; }
    // Calls outside the frame's share (a load the player asked for): neither held to nor
    // counted in it.
    void SetFrameExempt(bool exempt) noexcept { m_frameExempt = exempt; }
    bool IsFrameExempt() const noexcept { return m_frameExempt; }
    // Native object blocks the state holds, and how many it may hold (0: no limit).
    std::uint32_t GetNativeObjectCount() const noexcept { return m_nativeObjects; }
    void SetNativeObjectLimit(std::uint32_t count) noexcept { m_nativeObjectLimit = count; }
    std::uint32_t GetNativeObjectLimit() const noexcept { return m_nativeObjectLimit; }
    // Null when the state may make one more native object, else the reason it may not.
    const char* RefuseNativeObject() const noexcept;
    void CountNativeObject(bool added) noexcept;
    // Characters of script text the state's natives may hold: in one text, and in all (0: no
    // limit), and how many they hold now.
    void SetNativeTextLimits(std::uint64_t perText, std::uint64_t total) noexcept
    {
        m_nativeTextPerText = perText;
        m_nativeTextTotal = total;
    }
    std::uint64_t GetNativeTextLength() const noexcept { return m_nativeText; }
    // Null when a native may hold `length` characters in place of the `held` ones it holds (the
    // change is counted then), else the reason it may not. A shrink is always counted.
    const char* ChargeNativeText(std::uint64_t held, std::uint64_t length) noexcept;
    // Tells states apart that one address held in turn.
    std::uint64_t GetSerial() const noexcept { return m_serial; }
    std::uint32_t GetCallDepth() const noexcept { return m_callDepth; }
    bool IsClosing() const noexcept { return m_closing; }
    NativeDelegate& GetErrorHandlers() noexcept { return m_errorHandlers; }
    PackageResolver* GetPackageResolver() const noexcept { return m_packageResolver; }
    void SetPackageResolver(PackageResolver* resolver) noexcept { m_packageResolver = resolver; }

private:
    friend class LuaStack;
    friend class ScriptEngine;
    friend void* ScriptAllocator(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
    friend int ScriptPanicHandler(lua_State* L);
    static void InstructionHook(lua_State* L, lua_Debug* ar);
    // A new budget for an outermost call, a collector step or the close; false when the
    // frame's time is spent and the call is not to run. EndBudget counts the call's time in
    // the frame's.
    bool BeginBudget();
    void EndBudget();
    // A call of this frame was skipped or ended for the frame's time: the state is told at the
    // first cut after a frame without one.
    void NoteFrameCut();
    bool RunCollector(int what, int steps);
    bool RunEventWorkOf(void (*run)(void*), void* work);
    // A refused allocation: reported once an outermost call, collector step, close or event.
    void NoteOutOfMemory();
    bool OverBudget() const;

    std::int32_t m_refCount = 1;
    ScriptEngine* m_engine;
    lua_State* m_state = nullptr;
    lua_State* m_running = nullptr;
    std::uint32_t m_bytesInUse = 0;
    std::uint32_t m_memoryLimit = 0;
    LuaStack* m_stack = nullptr;
    PackageResolver* m_packageResolver = nullptr;
    NativeDelegate m_errorHandlers;
    std::uint32_t m_callDepth = 0;
    bool m_closing = false;
    std::uint64_t m_instructionLimit = 0;
    std::uint64_t m_instructionsUsed = 0;
    std::uint32_t m_timeLimitMicros = 0;
    // Where the running call's budget began: the thread's processor time (what the budgets
    // count: on a loaded machine the time other processes are given is no plug-in's doing) and
    // the wall clock.
    std::uint64_t m_budgetStart = 0;
    std::uint64_t m_budgetWallStart = 0;
    // The running call's processor time: its own limit, or what is left of the frame's when less.
    std::uint64_t m_callLimitMicros = 0;
    bool m_frameBound = false;
    bool m_frameExempt = false;
    bool m_chargesFrame = false;
    bool m_cutByFrame = false;
    bool m_refusedByFrame = false;
    bool m_deferredLossTold = false;
    std::uint64_t m_lastCutFrame = 0;
    bool m_overrun = false;
    std::uint32_t m_nativeObjects = 0;
    std::uint32_t m_nativeObjectLimit = 0;
    std::uint64_t m_nativeText = 0;
    std::uint64_t m_nativeTextPerText = 0;
    std::uint64_t m_nativeTextTotal = 0;
    std::uint64_t m_serial = 0;
    std::uint32_t m_eventWork = 0;
    bool m_outOfMemoryTold = false;
    std::uint32_t m_eventDrops = 0;
    bool m_eventsStopped = false;
};

class ScriptEngine {
public:
    ScriptEngine() = default;
    virtual ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    virtual ScriptState* CreateState();
    virtual void OnStateClosed(ScriptState* state) { (void)state; }
    virtual void OnScriptError(const ScriptErrorInfo& info) { m_errorHandlers.InvokeOnScriptError(info); }
    virtual void OnScriptOutOfMemory(const ScriptErrorInfo& info) { m_errorHandlers.InvokeOnScriptOutOfMemory(info); }

    const std::vector<ScriptState*>& GetStates() const noexcept { return m_states; }
    PackageResolver* GetPackageResolver() const noexcept { return m_packageResolver; }
    void SetPackageResolver(PackageResolver* resolver) noexcept { m_packageResolver = resolver; }
    NativeDelegate& GetErrorHandlers() noexcept { return m_errorHandlers; }

    // The processor time every state's outermost calls of one frame may take together, in
    // microseconds (0: no such share). It holds once frames are marked with BeginFrame.
    void SetFrameTimeLimit(std::uint32_t microseconds) noexcept { m_frameLimitMicros = microseconds; }
    std::uint32_t GetFrameTimeLimit() const noexcept { return m_frameLimitMicros; }
    void BeginFrame() noexcept
    {
        ++m_frame;
        m_frameUsedMicros = 0;
    }
    std::uint64_t GetFrameNumber() const noexcept { return m_frame; }
    // The time the calls of this frame have taken (the running call's so far not counted).
    std::uint64_t GetFrameTimeUsed() const noexcept { return m_frameUsedMicros; }
    static constexpr std::uint64_t kNoFrameLimit = ~std::uint64_t{0};

private:
    friend class ScriptState;
    // What is left of the frame's time at now (kNoFrameLimit when there is no share).
    std::uint64_t FrameTimeLeft(std::uint64_t now) const noexcept;
    void EnterCall(std::uint64_t now) noexcept;
    void LeaveCall(std::uint64_t now) noexcept;

    std::uint32_t m_frameLimitMicros = 0;
    std::uint64_t m_frame = 0;
    std::uint64_t m_frameUsedMicros = 0;
    std::uint32_t m_activeCalls = 0;
    std::uint64_t m_outerStart = 0;
    std::vector<ScriptState*> m_states;
    PackageResolver* m_packageResolver = nullptr;
    NativeDelegate m_errorHandlers;
};

void* ScriptAllocator(void* ud, void* block, std::size_t oldSize, std::size_t newSize);
int ScriptPanicHandler(lua_State* L);

// Other limits for the calls made while it lives (a load, say); the state's own come back after.
class ScriptBudgetScope {
public:
    ScriptBudgetScope(ScriptState* state, std::uint64_t instructions, std::uint32_t microseconds)
        : m_state(state), m_instructions(state->GetInstructionLimit()), m_microseconds(state->GetTimeLimit()),
          m_exempt(state->IsFrameExempt())
    {
        m_state->SetInstructionLimit(instructions);
        m_state->SetTimeLimit(microseconds);
        m_state->SetFrameExempt(true);
    }
    ~ScriptBudgetScope()
    {
        m_state->SetInstructionLimit(m_instructions);
        m_state->SetTimeLimit(m_microseconds);
        m_state->SetFrameExempt(m_exempt);
    }
    ScriptBudgetScope(const ScriptBudgetScope&) = delete;
    ScriptBudgetScope& operator=(const ScriptBudgetScope&) = delete;

private:
    ScriptState* m_state;
    std::uint64_t m_instructions;
    std::uint32_t m_microseconds;
    bool m_exempt;
};

// The ScriptState that owns L (its main thread), or null.
ScriptState* GetScriptStateOf(lua_State* L);
ScriptState* GetScriptStateOf(const LuaRef& ref);
// The state a coroutine thread or the main thread of L belongs to (through the allocator).
ScriptState* GetOwningScriptState(lua_State* L);
// The states open now.
std::uint32_t GetOpenScriptStateCount();
// The state while it is open and still the one of that serial, else null.
ScriptState* FindOpenScriptState(ScriptState* state, std::uint64_t serial);

// The message of the last panic a LuaPanicFrame caught.
const RefString& GetLastPanicMessage();

// A recovery point for script errors raised outside any protected call: an error that reaches
// the panic handler while a frame is open unwinds to the innermost frame, which answers false.
class LuaPanicFrame {
public:
    template <class Body> static bool Run(Body&& body)
    {
        LuaPanicFrame frame;
        try {
            body();
        } catch (const Unwind&) {
            return false;
        }
        return true;
    }
    static bool IsActive() noexcept { return s_depth > 0; }

    struct Unwind {};

private:
    LuaPanicFrame() noexcept { ++s_depth; }
    ~LuaPanicFrame() { --s_depth; }
    static inline int s_depth = 0;
};

// Loads source text as a chunk: a chunk that begins with the precompiled signature is refused
// with ScriptState::kBinaryChunkMessage as a syntax error. The result codes are luaL_loadbuffer's.
int LoadTextChunk(lua_State* L, const char* text, std::size_t size, const char* chunkName);
// The same for a file ("cannot open <path>" as LUA_ERRFILE when it cannot be read). Only a
// regular file of at most kMaxScriptFileBytes is read, and it is opened without blocking.
inline constexpr std::size_t kMaxScriptFileBytes = 8u * 1024 * 1024;
int LoadTextFile(lua_State* L, const char* path);
