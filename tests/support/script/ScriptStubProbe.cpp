/*
 * Checks script-call stubs by putting a recording backend in place of the one they call through.
 * CheckStubRow invokes a probe without a runtime, then once for each run status, and compares what
 * the stub pushed, returned and closed with values worked out from the probe's kind strings. The
 * recorder's CallById plays the callee and changes the by-reference variables. Its changes, the
 * samples and the expected results are written separately and must agree, so a change to one needs
 * the others changed too. The backend's functions find their recorder through one global, so only
 * one recorder may live at a time.
 */
#include "support/script/ScriptStubProbe.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"

namespace {

// Set by the recorder's constructor and cleared by its destructor; the static backend functions
// dereference it without a check, so they may run only in between.
ScriptCallRecorder* g_recorder = nullptr;
// Any non-null address serves: the recorder never dereferences its runtime.
alignas(8) char g_runtimeToken;

// Kinds that take two stack slots, both carrying the same tag.
bool IsWide(const std::string& kind)
{
    return kind == "int64" || kind == "tag195" || kind == "double";
}

std::uint32_t TagOf(const std::string& kind)
{
    if (kind == "float") return static_cast<std::uint32_t>(InterpTag::Float);
    if (kind == "int64") return static_cast<std::uint32_t>(InterpTag::Int64);
    if (kind == "tag195") return static_cast<std::uint32_t>(InterpTag::Time);
    if (kind == "double") return static_cast<std::uint32_t>(InterpTag::Double);
    if (kind == "int" || kind == "word" || kind == "byte" || kind == "bool" || kind == "u16")
        return static_cast<std::uint32_t>(InterpTag::Int);
    // Every kind not named above counts as an object handle, "self" and "other" included, and so
    // would a misspelled kind.
    return static_cast<std::uint32_t>(InterpTag::Handle);
}

// Appends in push order, a wide value's low half first. "self" and "other" both expect the handle
// passed in, while any other object sets anyValue, so only its tag is compared.
void AppendValue(std::vector<ExpectedSlot>& slots, const StubParameter& p, ScriptHandle self)
{
    const std::uint32_t tag = TagOf(p.kind);
    if (p.kind == "self" || p.kind == "other") {
        slots.push_back({static_cast<std::uint32_t>(self), tag});
    } else if (IsWide(p.kind)) {
        const std::uint64_t v = StubSample(p);
        slots.push_back({static_cast<std::uint32_t>(v), tag});
        slots.push_back({static_cast<std::uint32_t>(v >> 32), tag});
    } else if (tag == static_cast<std::uint32_t>(InterpTag::Handle)) {
        slots.push_back({0, tag, true});
    } else {
        slots.push_back({static_cast<std::uint32_t>(StubSample(p)), tag});
    }
}

} // namespace

// Numbers start at 1: "int,&byte" gives an int numbered 1 and an in-out byte numbered 2. An empty
// string gives no parameters, since the first getline already fails.
std::vector<StubParameter> ParseStubParameters(const char* parameters)
{
    std::vector<StubParameter> out;
    std::stringstream in(parameters);
    std::string token;
    std::uint32_t n = 0;
    while (std::getline(in, token, ',')) {
        ++n;
        StubParameter p;
        p.number = n;
        p.inout = !token.empty() && token[0] == '&';
        p.kind = p.inout ? token.substr(1) : token;
        out.push_back(p);
    }
    return out;
}

// Values depend on the position, so swapped arguments show up: the third int is 0x103, the third
// float holds the bits of 3.5. The halves of a wide value differ as well; the second is
// 0xA000000200000102.
std::uint64_t StubSample(const StubParameter& p)
{
    if (p.kind == "int" || p.kind == "word" || p.kind == "u16") return 0x100u + p.number;
    if (p.kind == "byte") return p.number;
    if (p.kind == "bool") return 0; // false, so that the callee's change shows as true
    if (p.kind == "float") return std::bit_cast<std::uint32_t>(static_cast<float>(p.number) + 0.5f);
    if (IsWide(p.kind)) return (std::uint64_t{0xA0000000u + p.number} << 32) | (0x100u + p.number);
    return 0;
}

// Lays out the stack from the bottom: first the variables behind the in-out parameters, then the
// arguments, both from last parameter to first. For "int,&word" that is the word 0x102 at index 0,
// then a null handle and the index 0 that refer to it, then the int 0x101: four slots in all.
std::vector<ExpectedSlot> ExpectedStubSlots(const ScriptStubProbe& probe, ScriptHandle selfHandle)
{
    const std::vector<StubParameter> params = ParseStubParameters(probe.parameters);
    std::vector<ExpectedSlot> slots;
    // Indexed by parameter number, which starts at 1, so element 0 stays unused.
    std::vector<std::uint32_t> variableIndex(params.size() + 1, 0);
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (!it->inout) continue;
        variableIndex[it->number] = static_cast<std::uint32_t>(slots.size());
        AppendValue(slots, *it, selfHandle);
    }
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (it->inout) {
            slots.push_back(
                {static_cast<std::uint32_t>(kNullScriptHandle), static_cast<std::uint32_t>(InterpTag::Handle)});
            slots.push_back({variableIndex[it->number], static_cast<std::uint32_t>(InterpTag::Int)});
        } else {
            AppendValue(slots, *it, selfHandle);
        }
    }
    return slots;
}

// Tells the recorder where the variables end and the arguments begin; a wide variable counts
// twice.
std::uint32_t StubVariableSlots(const ScriptStubProbe& probe)
{
    std::uint32_t slots = 0;
    for (const StubParameter& p : ParseStubParameters(probe.parameters))
        if (p.inout) slots += IsWide(p.kind) ? 2 : 1;
    return slots;
}

ScriptCallRecorder::ScriptCallRecorder()
{
    g_recorder = this;
    ScriptCallBackend& backend = GetScriptCallBackend();
    backend.currentRuntime = &CurrentRuntime;
    backend.open = &Open;
    backend.callById = &CallById;
    backend.close = &Close;
}

// Puts a default-constructed backend in place, not the one found at construction. Contexts and
// blocks are freed here and not in Close, so they stay readable for as long as the recorder lives.
ScriptCallRecorder::~ScriptCallRecorder()
{
    GetScriptCallBackend() = ScriptCallBackend();
    g_recorder = nullptr;
    for (InterpCallContext* c : m_contexts)
        delete c;
    for (InterpStackBlock* b : m_blocks)
        delete b;
}

InterpRuntime* ScriptCallRecorder::Runtime() const noexcept
{
    return hasRuntime ? reinterpret_cast<InterpRuntime*>(&g_runtimeToken) : nullptr;
}

InterpRuntime* ScriptCallRecorder::CurrentRuntime()
{
    return g_recorder->Runtime();
}

// A null runtime returns before the count, so opens tells how many contexts were really handed
// out.
InterpCallContext* ScriptCallRecorder::Open(InterpRuntime* runtime)
{
    if (runtime == nullptr) return nullptr;
    ScriptCallRecorder& r = *g_recorder;
    ++r.opens;
    auto* block = new InterpStackBlock();
    auto* context = new InterpCallContext();
    context->base = block;
    context->sp = block->values;
    context->fp = block->values;
    r.m_blocks.push_back(block);
    r.m_contexts.push_back(context);
    return context;
}

// Plays the callee. A status other than Finished returns with the stack as the stub left it;
// otherwise the variables are changed, the arguments dropped and the results pushed.
RunStatus ScriptCallRecorder::CallById(InterpCallContext* context, ScriptCallId id)
{
    ScriptCallRecorder& r = *g_recorder;
    ++r.calls;
    r.calledId = id;
    // Copied before anything is changed, so the checks see the slots exactly as the stub pushed
    // them.
    r.pushed.assign(context->base->values, context->sp);
    if (r.duringCall) r.duringCall();
    if (r.status != RunStatus::Finished) return r.status;
    InterpValue* vars = context->base->values;
    if (r.editVariables) r.editVariables(vars);
    // A test's own editVariables replaces this default change entirely, as the loop condition then
    // fails at once.
    for (std::uint32_t i = 0; i < r.variableSlots && !r.editVariables;) {
        if (vars[i].tag == static_cast<std::uint32_t>(InterpTag::Handle)) {
            vars[i] = InterpValue::MakeHandle(kNullScriptHandle);
            ++i;
        } else if (InterpTagIsTwoSlots(static_cast<InterpTag>(vars[i].tag))) {
            // Adds one to the low half only. The samples' low halves are small, so nothing carries
            // and the whole value grows by one, as Inouts expects.
            vars[i].value += 1;
            i += 2;
        } else {
            vars[i].value += 1;
            ++i;
        }
    }
    // The results land directly above the variables, over the old arguments. For one "&int" and a
    // bool result, three used slots become two.
    context->sp = vars + r.variableSlots;
    for (const InterpValue& v : r.results)
        *context->sp++ = v;
    return RunStatus::Finished;
}

void ScriptCallRecorder::Close(RunStatus status, InterpCallContext* context)
{
    ScriptCallRecorder& r = *g_recorder;
    r.closes.push_back(status);
    // Counts the slots still on the stack; after a finished call the stub should have popped them
    // all, which CheckStubRow checks.
    r.stackLeftAtClose = static_cast<std::uint32_t>(context->sp - context->base->values);
}

HostedEntity::HostedEntity(InterpRuntime* runtime) : entity(std::make_unique<WorldEntity>()), host(new FakeScriptHost)
{
    host->runtime = runtime;
    entity->AttachComponent(host);
    // The host is still used after this release, so it relies on the attachment to keep the
    // component alive.
    host->Release();
}

HostedEntity::~HostedEntity() = default;

// Passes the status on to the backend, so one call shows up both in this host's list and in the
// recorder's closes.
void FakeScriptHost::EndScriptCall(RunStatus status, InterpCallContext* context)
{
    ended.push_back(status);
    GetScriptCallBackend().close(status, context);
}

namespace {

constexpr std::uint32_t kWordResult = 0xBEEF;
constexpr float kFloatResult = 2.5f;
constexpr std::uint64_t kWideResult = 0x123456789ABCDEF0ull;

// "status>bool" splits into the result kind "status" here and the out kind "bool" in OutKind; a
// plain "status" has no out value.
std::string ResultKind(const ScriptStubProbe& probe)
{
    const std::string result = probe.result;
    return result.rfind("status>", 0) == 0 ? "status" : result;
}

std::string OutKind(const ScriptStubProbe& probe)
{
    const std::string result = probe.result;
    return result.rfind("status>", 0) == 0 ? result.substr(7) : "";
}

// The slots the callee leaves as its result.
std::vector<InterpValue> CalleeResult(const ScriptStubProbe& probe)
{
    const std::string kind = ResultKind(probe) == "status" ? OutKind(probe) : ResultKind(probe);
    if (kind.empty()) return {};
    if (kind == "bool") return {InterpValue::MakeInt(1)};
    if (kind == "word") return {InterpValue::Make(kWordResult, InterpTag::Int)};
    if (kind == "float") return {InterpValue::MakeFloat(kFloatResult)};
    if (kind == "int64" || kind == "double") {
        const InterpTag tag = kind == "double" ? InterpTag::Double : InterpTag::Int64;
        // Low half in the lower slot, the same order in which AppendValue expects wide arguments.
        return {InterpValue::Make(static_cast<std::uint32_t>(kWideResult), tag),
                InterpValue::Make(static_cast<std::uint32_t>(kWideResult >> 32), tag)};
    }
    if (kind == "none") return {};
    return {InterpValue::MakeHandle(kNullScriptHandle)}; // an object: the null handle
}

// What a stub returns when the call yields no result: Failed for status stubs, otherwise the value
// the probe names, or 0.
std::uint64_t DefaultResult(const ScriptStubProbe& probe, std::uint64_t invalidInstance, std::uint32_t defaultWord)
{
    const std::string kind = ResultKind(probe);
    if (kind == "status") return static_cast<std::uint64_t>(RunStatus::Failed);
    const std::string named = probe.defaultName;
    if (named == "invalid_instance") return invalidInstance;
    if (named == "default_word") return defaultWord;
    return 0;
}

std::uint64_t FinishedResult(const ScriptStubProbe& probe)
{
    const std::string kind = ResultKind(probe);
    if (kind == "status") return static_cast<std::uint64_t>(RunStatus::Finished);
    if (kind == "bool") return 1;
    if (kind == "word") return kWordResult;
    if (kind == "float") return std::bit_cast<std::uint32_t>(kFloatResult);
    if (kind == "int64" || kind == "double") return kWideResult;
    return 0;
}

std::uint64_t FinishedOut(const ScriptStubProbe& probe)
{
    const std::string kind = OutKind(probe);
    return kind == "bool" ? 1 : kind == "word" ? kWordResult : 0;
}

// The by-reference values as the probe reports them, before (bumped = false) or after the
// recorder's callee changed them.
std::vector<std::uint64_t> Inouts(const ScriptStubProbe& probe, bool bumped)
{
    std::vector<std::uint64_t> out;
    for (const StubParameter& p : ParseStubParameters(probe.parameters)) {
        if (!p.inout) continue;
        std::uint64_t v = StubSample(p);
        // In-out ints are compared sign-extended to 64 bits, the other kinds as plain unsigned
        // bits.
        if (p.kind == "int") v = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)));
        // Bytes and bools are expected back as 1, not one higher: the byte of parameter 2 starts
        // as 2 and the recorder makes it 3, but the row expects 1. A float gains one in its bits,
        // not in its value.
        if (bumped && (p.kind == "byte" || p.kind == "bool"))
            v = 1;
        else if (bumped && (p.kind == "int" || p.kind == "word" || p.kind == "float" || IsWide(p.kind)))
            v += 1;
        out.push_back(v);
    }
    return out;
}

} // namespace

void CheckStubRow(const ScriptStubProbe& probe, std::uint64_t invalidInstance, std::uint32_t defaultWord)
{
    SCOPED_TRACE(probe.name);
    const std::uint64_t fallback = DefaultResult(probe, invalidInstance, defaultWord);
    const std::vector<std::uint64_t> untouched = Inouts(probe, false);

    // No runtime: nothing is opened, the default comes back, nothing is written.
    {
        // The block ends this recorder's life before the loop below creates the next one.
        ScriptCallRecorder recorder;
        recorder.hasRuntime = false;
        if (probe.entityBound) {
            // Three ways to lack a runtime: a host whose runtime is null, no entity at all, and an
            // entity without a host.
            HostedEntity withoutRuntime(nullptr);
            const ScriptStubOutcome a = probe.invoke(withoutRuntime.entity.get());
            const ScriptStubOutcome b = probe.invoke(nullptr);
            WorldEntity withoutHost;
            const ScriptStubOutcome c = probe.invoke(&withoutHost);
            for (const ScriptStubOutcome* o : {&a, &b, &c}) {
                EXPECT_EQ(fallback, o->result);
                EXPECT_EQ(untouched, o->inouts);
            }
        } else {
            const ScriptStubOutcome o = probe.invoke(nullptr);
            EXPECT_EQ(fallback, o.result);
            EXPECT_EQ(untouched, o.inouts);
        }
        EXPECT_EQ(0u, recorder.opens);
    }

    for (const RunStatus status : {RunStatus::Failed, RunStatus::Suspended, RunStatus::Finished}) {
        SCOPED_TRACE(static_cast<int>(status));
        ScriptCallRecorder recorder;
        recorder.status = status;
        recorder.variableSlots = StubVariableSlots(probe);
        recorder.results = CalleeResult(probe);
        HostedEntity hosted(recorder.Runtime());
        const ScriptStubOutcome o = probe.invoke(probe.entityBound ? hosted.entity.get() : nullptr);
        ASSERT_EQ(1u, recorder.calls);
        EXPECT_EQ(probe.id, recorder.calledId);
        RunStatus closedWith = status;
        // Unless the probe keeps suspended calls, a suspended run must be closed as Finished.
        if (status == RunStatus::Suspended && !probe.keepsSuspended) closedWith = RunStatus::Finished;
        EXPECT_EQ(std::vector<RunStatus>{closedWith}, recorder.closes);
        if (probe.entityBound) {
            EXPECT_EQ(std::vector<RunStatus>{closedWith}, hosted.host->ended);
        }
        if (status == RunStatus::Finished) {
            const std::vector<ExpectedSlot> expected = ExpectedStubSlots(probe, hosted.host->handle);
            // Must stop the test on a mismatch, since the loop indexes both lists by the expected
            // size.
            ASSERT_EQ(expected.size(), recorder.pushed.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(expected[i].tag, recorder.pushed[i].tag) << "slot " << i;
                if (!expected[i].anyValue) {
                    EXPECT_EQ(expected[i].value, recorder.pushed[i].value) << "slot " << i;
                }
            }
            EXPECT_EQ(FinishedResult(probe), o.result);
            EXPECT_EQ(FinishedOut(probe), o.out);
            EXPECT_EQ(Inouts(probe, true), o.inouts);
            EXPECT_EQ(0u, recorder.stackLeftAtClose); // the result and every variable were popped
        } else {
            const bool statusKind = ResultKind(probe) == "status";
            // For a suspended call a status stub reports the status it closed with: Suspended if
            // the probe keeps it, otherwise Finished. Every other case here gives the default.
            const std::uint64_t expected =
                statusKind && status == RunStatus::Suspended ? static_cast<std::uint64_t>(closedWith) : fallback;
            EXPECT_EQ(expected, o.result);
            EXPECT_EQ(0u, o.out);
            EXPECT_EQ(untouched, o.inouts);
        }
    }
}
