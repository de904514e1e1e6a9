#include "plugin/runtime/ScriptState.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include <lua.hpp>

#include "core/crash/CrashReporter.h"
#include "platform/crt/FloatControl.h"
#include "platform/fs/ContainedFile.h"
#include "platform/fs/Path.h"
#include "platform/kernel/Clock.h"
#include "plugin/runtime/CheckedLibrary.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptPackage.h"

namespace {

// Instructions between two looks at the budget of the running call.
constexpr int kHookGranularity = 1000;

std::unordered_map<lua_State*, ScriptState*>& StateMap()
{
    static std::unordered_map<lua_State*, ScriptState*> map;
    return map;
}

RefString& LastPanicMessage()
{
    static RefString message;
    return message;
}

// The globals load, loadstring, loadfile and dofile in their text-only forms.
int TextLoadString(lua_State* L)
{
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    ScriptState::ChargeWork(L, static_cast<std::uint64_t>(size) * kCompileUnitsPerByte);
    if (LoadTextChunk(L, text, size, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int TextLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
        std::size_t length = 0;
        lua_tolstring(L, -1, &length);
        if (length == 0) {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    std::size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    ScriptState::ChargeWork(L, static_cast<std::uint64_t>(size) * kCompileUnitsPerByte);
    if (LoadTextChunk(L, text, size, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int TextLoadFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    if (LoadTextFile(L, path) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int TextDoFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const int base = lua_gettop(L);
    if (LoadTextFile(L, path) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

void OpenLibraries(lua_State* L)
{
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_debug};
    for (lua_CFunction open : openers) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    lua_settop(L, 0);
    // The debug library can reach any value and change any metatable: native code keeps it in
    // the registry, scripts do not see it.
    lua_getglobal(L, "debug");
    lua_setfield(L, LUA_REGISTRYINDEX, "__debug");
    lua_pushnil(L);
    lua_setglobal(L, "debug");
    lua_register(L, "load", &TextLoad);
    lua_register(L, "loadstring", &TextLoadString);
    lua_register(L, "loadfile", &TextLoadFile);
    lua_register(L, "dofile", &TextDoFile);
    OpenCheckedLibrary(L);
    lua_settop(L, 0);
}

} // namespace

// --- Loaders --------------------------------------------------------------------------------

int LoadTextChunk(lua_State* L, const char* text, std::size_t size, const char* chunkName)
{
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushstring(L, ScriptState::kBinaryChunkMessage);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, text, size, chunkName);
}

int LoadTextFile(lua_State* L, const char* path)
{
    // Data names files with "\" and in any case: the file that exists is the one read.
    const std::string osPath = platform::ResolvePathCase(std::string_view(path));
    std::string text;
    switch (platform::ReadRegularFile(osPath, kMaxScriptFileBytes, text)) {
    case platform::FileReadResult::kRead: break;
    case platform::FileReadResult::kMissing: lua_pushfstring(L, "cannot open %s", path); return LUA_ERRFILE;
    case platform::FileReadResult::kNotRegular: lua_pushfstring(L, "cannot read %s: not a file", path); return LUA_ERRFILE;
    case platform::FileReadResult::kTooLarge:
        lua_pushfstring(L, "cannot read %s: larger than %d bytes", path, static_cast<int>(kMaxScriptFileBytes));
        return LUA_ERRFILE;
    case platform::FileReadResult::kFailed: lua_pushfstring(L, "cannot read %s", path); return LUA_ERRFILE;
    }
    // A first line starting with '#' is a comment, as the library's own file loader treats it.
    std::size_t start = 0;
    if (!text.empty() && text[0] == '#') {
        start = text.find('\n');
        start = start == std::string::npos ? text.size() : start;
    }
    lua_pushfstring(L, "@%s", path);
    const int code = LoadTextChunk(L, text.data() + start, text.size() - start, lua_tostring(L, -1));
    lua_remove(L, -2);
    return code;
}

// --- Allocator, panic and hook --------------------------------------------------------------

void* ScriptAllocator(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* state = static_cast<ScriptState*>(ud);
    if (block == nullptr) oldSize = 0;
    if (newSize == 0) {
        if (block != nullptr) ::operator delete(block);
        state->m_bytesInUse -= static_cast<std::uint32_t>(oldSize);
        return nullptr;
    }
    const bool growth = newSize > oldSize;
    if (growth && state->m_memoryLimit != 0 &&
        std::uint64_t{state->m_bytesInUse} - oldSize + newSize > state->m_memoryLimit) {
        state->NoteOutOfMemory();
        return nullptr;
    }
    void* fresh = ::operator new(newSize, std::nothrow);
    if (fresh == nullptr) {
        if (!growth) {
            // The library relies on a shrink never failing: the larger block serves.
            state->m_bytesInUse -= static_cast<std::uint32_t>(oldSize - newSize);
            return block;
        }
        state->NoteOutOfMemory();
        return nullptr;
    }
    if (block != nullptr) {
        std::memcpy(fresh, block, std::min(oldSize, newSize));
        ::operator delete(block);
    }
    state->m_bytesInUse += static_cast<std::uint32_t>(newSize);
    state->m_bytesInUse -= static_cast<std::uint32_t>(oldSize);
    return fresh;
}

int ScriptPanicHandler(lua_State* L)
{
    ScriptState* state = GetScriptStateOf(L);
    const char* text = lua_tolstring(L, -1, nullptr);
    const RefString message(text != nullptr ? text : "");
    if (state != nullptr) state->ReportError(message);
    if (!(LastPanicMessage() == message)) LastPanicMessage() = message;
    if (LuaPanicFrame::IsActive()) throw LuaPanicFrame::Unwind{};
    // No frame: native code called Lua outside a protected call without one. Lua would exit
    // with a plain failure code here; the crash reporter reports it and ends the process by
    // signal instead, so the fault is on record and the run never looks like a success.
    const RefString description = RefString::FromFormat("Lua panic outside a protected call: %s", message.CStr());
    RaiseProgramFault(kExceptionFatalAppExit, 0, nullptr, description.CStr());
    ExitAfterFault();
}

static std::uint64_t MonotonicMicros()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void ScriptState::InstructionHook(lua_State* L, lua_Debug* ar)
{
    (void)ar;
    ChargeWork(L, static_cast<std::uint64_t>(lua_gethookcount(L)));
}

bool ScriptState::OverBudget() const
{
    if (m_overrun) return true;
    if (m_instructionLimit != 0 && m_instructionsUsed > m_instructionLimit) return true;
    if (m_callLimitMicros == 0) return false;
    // A call cannot have used more of the processor than the time that passed: the cheap clock
    // first, the thread's own time only once that is past the limit.
    if (MonotonicMicros() - m_budgetWallStart <= m_callLimitMicros) return false;
    return platform::ThreadProcessorMicroseconds() - m_budgetStart > m_callLimitMicros;
}

void ScriptState::ChargeWork(lua_State* L, std::uint64_t units)
{
    ScriptState* state = GetOwningScriptState(L);
    if (state == nullptr || (state->m_instructionLimit == 0 && state->m_callLimitMicros == 0)) return;
    // The budget belongs to a protected call, a collector step or the close; Lua that native
    // code runs without one is not counted.
    if (state->m_callDepth == 0 && !state->m_closing) return;
    state->m_instructionsUsed += units;
    if (!state->OverBudget()) return;
    state->m_overrun = true;
    // Ended by what was left of the frame's time, after running a small part of the frame: the
    // others' calls spent the frame, not this one.
    const bool instructionsOver = state->m_instructionLimit != 0 && state->m_instructionsUsed > state->m_instructionLimit;
    if (state->m_frameBound && !instructionsOver && state->m_engine != nullptr &&
        platform::ThreadProcessorMicroseconds() - state->m_budgetStart < state->m_engine->GetFrameTimeLimit() / 2)
        state->m_cutByFrame = true;
    // From now on every instruction fails, so a script that catches the error with pcall cannot
    // go on running until the outermost call returns (a finalizer's thread shares the budget of
    // the call it interrupts).
    lua_sethook(L, &InstructionHook, LUA_MASKCOUNT, 1);
    if (L != state->m_state && state->m_state != nullptr) lua_sethook(state->m_state, &InstructionHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", state->m_cutByFrame ? kFrameSpentMessage : kRunTooLongMessage);
}

void ScriptState::WatchThread(lua_State* thread)
{
    ScriptState* state = GetOwningScriptState(thread);
    if (state == nullptr || (state->m_instructionLimit == 0 && state->m_callLimitMicros == 0)) return;
    lua_sethook(thread, &InstructionHook, LUA_MASKCOUNT, state->m_overrun ? 1 : kHookGranularity);
}

void ScriptState::NoteOutOfMemory()
{
    // Once a call: the finalizers of a full state closing may each fail, tens of thousands.
    if (m_outOfMemoryTold) return;
    m_outOfMemoryTold = true;
    ReportOutOfMemory();
}

bool ScriptState::BeginBudget()
{
    m_outOfMemoryTold = false;
    m_instructionsUsed = 0;
    m_overrun = false;
    m_cutByFrame = false;
    m_chargesFrame = false;
    m_frameBound = false;
    m_budgetWallStart = MonotonicMicros();
    m_budgetStart = platform::ThreadProcessorMicroseconds();
    m_callLimitMicros = m_timeLimitMicros;
    if (m_engine != nullptr && !m_frameExempt) {
        const std::uint64_t left = m_engine->FrameTimeLeft(m_budgetStart);
        if (left == 0) {
            m_cutByFrame = true;
            return false;
        }
        if (left != ScriptEngine::kNoFrameLimit && (m_callLimitMicros == 0 || left < m_callLimitMicros)) {
            m_callLimitMicros = left;
            m_frameBound = true;
        }
        m_engine->EnterCall(m_budgetStart);
        m_chargesFrame = true;
    }
    if (m_state != nullptr && (m_instructionLimit != 0 || m_callLimitMicros != 0))
        lua_sethook(m_state, &InstructionHook, LUA_MASKCOUNT, kHookGranularity);
    return true;
}

void ScriptState::EndBudget()
{
    if (m_chargesFrame && m_engine != nullptr) m_engine->LeaveCall(platform::ThreadProcessorMicroseconds());
    m_chargesFrame = false;
}

void ScriptState::NoteFrameCut()
{
    const std::uint64_t frame = m_engine != nullptr ? m_engine->GetFrameNumber() : 0;
    // Told once for a run of frames with cuts, not at every cut.
    const bool told = m_lastCutFrame != 0 && frame - m_lastCutFrame <= 1;
    m_lastCutFrame = frame;
    if (!told) ReportError(RefString(kFrameCutMessage));
}

const char* ScriptState::RefuseNativeObject() const noexcept
{
    if (m_closing) return kClosingMessage;
    if (m_nativeObjectLimit != 0 && m_nativeObjects >= m_nativeObjectLimit) return kTooManyObjectsMessage;
    return nullptr;
}

const char* ScriptState::ChargeNativeText(std::uint64_t held, std::uint64_t length) noexcept
{
    held = std::min(held, m_nativeText);
    if (length > held) {
        if (m_nativeTextPerText != 0 && length > m_nativeTextPerText) return kTextTooLongMessage;
        if (m_nativeTextTotal != 0 && m_nativeText - held + length > m_nativeTextTotal) return kTooMuchTextMessage;
    }
    m_nativeText = m_nativeText - held + length;
    return nullptr;
}

void ScriptState::CountNativeObject(bool added) noexcept
{
    if (added)
        ++m_nativeObjects;
    else if (m_nativeObjects > 0)
        --m_nativeObjects;
}

// --- ScriptState ----------------------------------------------------------------------------

ScriptState::ScriptState(ScriptEngine* engine) : m_engine(engine)
{
    static std::uint64_t serials = 0;
    m_serial = ++serials;
    m_state = lua_newstate(&ScriptAllocator, this);
    if (m_state == nullptr) return;
    lua_atpanic(m_state, &ScriptPanicHandler);
    m_stack = new LuaStack(this, m_state);
    OpenLibraries(m_state);
    StateMap()[m_state] = this;
    LuaValue(NativeClosure(&ScriptImport)).Push(m_state);
    lua_setglobal(m_state, "import");
}

ScriptState::~ScriptState()
{
    m_closing = true;
    // Unloading and the exit run the finalizers whatever the frame's time.
    m_frameExempt = true;
    if (m_state != nullptr) {
        // The finalizers lua_close runs share one budget.
        BeginBudget();
        lua_close(m_state);
        delete m_stack;
        m_stack = nullptr;
        StateMap().erase(m_state);
        m_state = nullptr;
    }
    if (m_engine != nullptr) {
        auto& states = m_engine->m_states;
        states.erase(std::remove(states.begin(), states.end(), this), states.end());
        m_engine->OnStateClosed(this);
    }
}

void ScriptState::Release()
{
    if (--m_refCount == 0) delete this;
}

void ScriptState::ReportError(const RefString& message)
{
    ScriptErrorInfo info{this, message};
    if (m_engine != nullptr) m_engine->OnScriptError(info);
    m_errorHandlers.InvokeOnScriptError(info);
}

void ScriptState::ReportOutOfMemory()
{
    ScriptErrorInfo info{this, RefString(kOutOfMemoryMessage)};
    if (m_engine != nullptr) m_engine->OnScriptOutOfMemory(info);
    m_errorHandlers.InvokeOnScriptOutOfMemory(info);
}

void ScriptState::RaiseError(const char* format, ...)
{
    RefString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    RaiseErrorText(text);
}

void ScriptState::RaiseErrorText(const RefString& text)
{
    if (m_state == nullptr) throw LuaPanicFrame::Unwind{};
    // Raised on the thread the native runs on: an error thrown on another thread would unwind
    // past the coroutine that is running.
    luaL_error(m_running != nullptr ? m_running : m_state, "%s", text.CStr());
    throw LuaPanicFrame::Unwind{}; // not reached: the error unwinds to the innermost call
}

bool ScriptState::LoadText(const char* text, std::size_t size, const char* chunkName)
{
    if (m_state == nullptr) return false;
    const int code = LoadTextChunk(m_state, text, size, chunkName);
    if (code == 0) return true;
    if (code != LUA_ERRMEM) {
        const char* message = lua_tolstring(m_state, -1, nullptr);
        ReportError(RefString(message != nullptr ? message : ""));
    }
    lua_pop(m_state, 1);
    return false;
}

bool ScriptState::LoadFile(const RefString& path)
{
    if (path.IsEmpty() || m_state == nullptr) return false;
    const int code = LoadTextFile(m_state, path.CStr());
    if (code == 0) return true;
    if (code == LUA_ERRRUN || code == LUA_ERRSYNTAX || code == LUA_ERRFILE) {
        const char* message = lua_tolstring(m_state, -1, nullptr);
        ReportError(RefString(message != nullptr ? message : ""));
    }
    lua_pop(m_state, 1);
    return false;
}

LuaRef ScriptState::GetGlobals() const
{
    if (m_state == nullptr) return LuaRef();
    return LuaRef::FromStack(m_state, LUA_GLOBALSINDEX);
}

LuaRef ScriptState::GetRegistry() const
{
    if (m_state == nullptr) return LuaRef();
    return LuaRef::FromStack(m_state, LUA_REGISTRYINDEX);
}

namespace {

int MakeTable(lua_State* L)
{
    auto* out = static_cast<LuaRef*>(lua_touserdata(L, 1));
    lua_createtable(L, 0, 0);
    *out = LuaRef::FromStack(L, -1);
    return 0;
}

struct EventWork {
    void (*run)(void*);
    void* work;
};

int RunEventWorkStep(lua_State* L)
{
    const auto* work = static_cast<EventWork*>(lua_touserdata(L, 1));
    work->run(work->work);
    return 0;
}

} // namespace

LuaRef ScriptState::NewTable() const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return LuaRef();
    LuaRef out;
    if (!IsInsideCall()) {
        // Outside a call nothing would catch the memory error of the allocation.
        const int top = lua_gettop(m_state);
        if (lua_cpcall(m_state, &MakeTable, &out) != 0) out = LuaRef();
        lua_settop(m_state, top);
        return out;
    }
    lua_createtable(m_state, 0, 0);
    out = LuaRef::FromStack(m_state, -1);
    lua_pop(m_state, 1);
    return out;
}

bool ScriptState::IsInsideCall() const
{
    // A function on the main thread's stack: native code called from a script (or a coroutine it
    // resumed), whose error reaches the call the script runs in.
    lua_Debug frame;
    return m_callDepth > 0 || m_eventWork > 0 || lua_getstack(m_state, 0, &frame) != 0;
}

bool ScriptState::RunEventWorkOf(void (*run)(void*), void* work)
{
    if (m_state == nullptr || m_eventsStopped) return false;
    // Within a call, or within event work already: an error reaches the protected call there.
    if (IsInsideCall()) {
        run(work);
        return true;
    }
    EventWork step{run, work};
    m_outOfMemoryTold = false;
    const int top = lua_gettop(m_state);
    ++m_eventWork;
    const int code = lua_cpcall(m_state, &RunEventWorkStep, &step);
    --m_eventWork;
    if (code == 0) {
        m_eventDrops = 0;
        return true;
    }
    if (code != LUA_ERRMEM) {
        const char* message = lua_tolstring(m_state, -1, nullptr);
        if (message != nullptr) ReportError(RefString(message));
        lua_settop(m_state, top);
        return false;
    }
    lua_settop(m_state, top);
    ReportError(RefString(kEventDroppedMessage));
    if (++m_eventDrops >= kEventDropsBeforeStopped) {
        m_eventsStopped = true;
        ReportError(RefString(kEventsStoppedMessage));
    }
    return false;
}

bool ScriptState::SetGlobals(const LuaRef& table)
{
    if (m_state == nullptr || table.GetState() != m_state || !table.IsTable()) return false;
    table.PushSelf();
    lua_replace(m_state, LUA_GLOBALSINDEX);
    return true;
}

namespace {

struct CollectorStep {
    int what;
    int steps;
    bool finished;
};

int RunCollectorStep(lua_State* L)
{
    auto* step = static_cast<CollectorStep*>(lua_touserdata(L, 1));
    step->finished = lua_gc(L, step->what, step->steps) == 1;
    return 0;
}

} // namespace

bool ScriptState::StepGarbageCollector(int steps)
{
    return RunCollector(LUA_GCSTEP, steps);
}

void ScriptState::CollectGarbage()
{
    RunCollector(LUA_GCCOLLECT, 0);
}

bool ScriptState::RunCollector(int what, int steps)
{
    if (m_state == nullptr) return false;
    // Outside every script call: the step runs protected and under a budget of its own, so
    // whatever a finalizer does cannot reach the panic handler.
    const bool outermost = m_callDepth == 0;
    // A step waits for a frame with time left: the collector's own steps in the calls and a
    // full collection's next try keep memory within the limit meanwhile.
    if (outermost && !BeginBudget()) return false;
    CollectorStep step{what, steps, false};
    ++m_callDepth;
    const int code = lua_cpcall(m_state, &RunCollectorStep, &step);
    --m_callDepth;
    if (outermost) EndBudget();
    if (code != 0) {
        if (code != LUA_ERRMEM) {
            const char* message = lua_tolstring(m_state, -1, nullptr);
            ReportError(RefString(message != nullptr ? message : ""));
        }
        lua_pop(m_state, 1);
    }
    return step.finished;
}

void ScriptState::SetInstructionLimit(std::uint64_t instructions)
{
    m_instructionLimit = instructions;
    if (m_state == nullptr) return;
    if (instructions == 0 && m_timeLimitMicros == 0)
        lua_sethook(m_state, nullptr, 0, 0);
    else
        lua_sethook(m_state, &InstructionHook, LUA_MASKCOUNT, kHookGranularity);
}

// --- LuaStack -------------------------------------------------------------------------------

bool LuaStack::ProtectedCall(int args, int results, bool quiet) const
{
    if (m_state == nullptr) return false;
    // Scripts divide by zero freely (1/0 is how they write an infinity): the trap is masked for
    // the call and the caller's setting comes back afterwards.
    const bool trapped = platform::SetDivideByZeroTrap(false);
    const bool outermost = m_owner->m_callDepth == 0;
    if (outermost) m_owner->m_refusedByFrame = false;
    if (outermost && !m_owner->BeginBudget()) {
        m_owner->m_refusedByFrame = true;
        // The frame's time is spent: the call does not run now (an event's handler call is
        // kept for the next frame by its caller).
        if (trapped) platform::SetDivideByZeroTrap(true);
        lua_pop(m_state, args + 1);
        m_owner->NoteFrameCut();
        return false;
    }
    ++m_owner->m_callDepth;
    const int code = lua_pcall(m_state, args, results, 0);
    if (m_owner->m_callDepth > 0) --m_owner->m_callDepth;
    if (outermost) m_owner->EndBudget();
    if (trapped) platform::SetDivideByZeroTrap(true);
    if (code == 0) return true;
    if (outermost && m_owner->m_cutByFrame) {
        // One notice for the frames the cuts go on, not one error a call.
        m_owner->NoteFrameCut();
        lua_pop(m_state, 1);
        return false;
    }
    if ((code == LUA_ERRRUN || code == LUA_ERRSYNTAX) && !quiet) {
        const char* message = lua_tolstring(m_state, -1, nullptr);
        m_owner->ReportError(RefString(message != nullptr ? message : ""));
    }
    lua_pop(m_state, 1);
    return false;
}

LuaRef LuaStack::PopRef() const
{
    LuaRef out = LuaRef::FromStack(m_state, -1);
    if (m_state != nullptr) lua_pop(m_state, 1);
    return out;
}

LuaValue LuaStack::PopValue() const
{
    LuaValue out = ValueAt(-1);
    if (m_state != nullptr && lua_gettop(m_state) > 0) lua_pop(m_state, 1);
    return out;
}

LuaValueArray LuaStack::GetValues(int index) const
{
    if (index >= 0 || m_state == nullptr) return LuaValueArray();
    const int available = lua_gettop(m_state);
    return CollectResults(-index <= available ? -index : available);
}

LuaValueArray LuaStack::CollectResults(int n) const
{
    LuaValueArray out;
    for (int i = -n; i <= -1; ++i) out.Append(ValueAt(i));
    return out;
}

LuaValueArray LuaStack::PopResults(int n) const
{
    LuaValueArray out = CollectResults(n);
    if (m_state != nullptr && n > 0) lua_pop(m_state, n);
    return out;
}

// --- NativeDelegate -------------------------------------------------------------------------

void NativeDelegate::Add(ScriptErrorHandler* handler)
{
    if (handler != nullptr) m_handlers.push_back(handler);
}

void NativeDelegate::Remove(ScriptErrorHandler* handler)
{
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

void NativeDelegate::InvokeOnScriptError(const ScriptErrorInfo& info) const
{
    // A copy: a subscriber may remove itself while it is told.
    const std::vector<ScriptErrorHandler*> handlers = m_handlers;
    for (ScriptErrorHandler* handler : handlers) handler->OnScriptError(info);
}

void NativeDelegate::InvokeOnScriptOutOfMemory(const ScriptErrorInfo& info) const
{
    const std::vector<ScriptErrorHandler*> handlers = m_handlers;
    for (ScriptErrorHandler* handler : handlers) handler->OnScriptOutOfMemory(info);
}

// --- ScriptEngine ---------------------------------------------------------------------------

std::uint64_t ScriptEngine::FrameTimeLeft(std::uint64_t now) const noexcept
{
    if (m_frameLimitMicros == 0 || m_frame == 0) return kNoFrameLimit;
    std::uint64_t used = m_frameUsedMicros;
    if (m_activeCalls > 0) used += now - m_outerStart;
    return used < m_frameLimitMicros ? m_frameLimitMicros - used : 0;
}

void ScriptEngine::EnterCall(std::uint64_t now) noexcept
{
    // A call that one of another state causes runs inside that call's time: counted once.
    if (m_activeCalls++ == 0) m_outerStart = now;
}

void ScriptEngine::LeaveCall(std::uint64_t now) noexcept
{
    if (m_activeCalls == 0 || --m_activeCalls > 0) return;
    if (m_frame != 0) m_frameUsedMicros += now - m_outerStart;
}

ScriptEngine::~ScriptEngine()
{
    for (ScriptState* state : m_states) state->m_engine = nullptr;
}

ScriptState* ScriptEngine::CreateState()
{
    auto* state = new (std::nothrow) ScriptState(this);
    if (state == nullptr) return nullptr;
    state->SetPackageResolver(m_packageResolver);
    m_states.push_back(state);
    return state;
}

// --- Look-ups -------------------------------------------------------------------------------

ScriptState* GetScriptStateOf(lua_State* L)
{
    if (L == nullptr) return nullptr;
    const auto& map = StateMap();
    const auto found = map.find(L);
    return found == map.end() ? nullptr : found->second;
}

ScriptState* GetScriptStateOf(const LuaRef& ref)
{
    return GetScriptStateOf(ref.GetState());
}

ScriptState* GetOwningScriptState(lua_State* L)
{
    if (L == nullptr) return nullptr;
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != &ScriptAllocator) return nullptr;
    return static_cast<ScriptState*>(ud);
}

ScriptState* FindOpenScriptState(ScriptState* state, std::uint64_t serial)
{
    for (const auto& [L, open] : StateMap())
        if (open == state) return open->GetSerial() == serial ? open : nullptr;
    return nullptr;
}

std::uint32_t GetOpenScriptStateCount()
{
    return static_cast<std::uint32_t>(StateMap().size());
}

const RefString& GetLastPanicMessage()
{
    return LastPanicMessage();
}
