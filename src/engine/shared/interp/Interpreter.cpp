/*
 * Keeps the process-wide interpreter state in one function-local static and moves it between
 * stopped and running. Start-up builds the program from an image, sets up the type registry when
 * given a registrar, creates the reference table and the first runtime, then links the code,
 * storing each resolved operand in a side table and leaving its index in the instruction. Shutdown
 * ends the runtimes and open calls before it drops the table, the registrars and the program they
 * could still refer to. The class and runtime queries read the same state.
 */
#include "engine/shared/interp/Interpreter.h"

#include <memory>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/DBResolver.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/ResumeMessage.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"

namespace {

struct InterpreterState {
    bool running = false;
    std::unique_ptr<ScriptProgram> program;
    // Each runtime's m_index is its position here; Create and Destroy keep the two in step.
    std::vector<InterpRuntime*> runtimes;
    // The registrars start-up created through the ServiceRegistry (released at shutdown).
    NativeBindingRegistrar* heldNatives = nullptr;
    ValueTypeRegistrar* heldValueTypes = nullptr;
};

// The result arrives as void*, so the cast relies on asking for T's own InterfaceId. The caller
// owns the returned reference and must Release it; null means no registry or a failed creation.
template <class T> T* CreateRegistrar(REFCLSID classId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* created = nullptr;
    if (registry == nullptr || FAILED(registry->CreateInstance(classId, T::InterfaceId, nullptr, &created))) {
        return nullptr;
    }
    return static_cast<T*>(created);
}

InterpreterState& State()
{
    static InterpreterState state;
    return state;
}

// Only a reservation: the list can grow past it.
constexpr std::uint32_t kRuntimeListCapacity = 128;
constexpr std::uint32_t kProgramKindLargeTables = 0x40000000u;
constexpr std::uint32_t kProgramKindClient = 0x1u;

// Entries are only appended, so an index already written into the code stays valid while the table
// grows.
std::uint32_t LinkOperand(ScriptProgram& program, LinkedOperand operand)
{
    program.Links().push_back(operand);
    return static_cast<std::uint32_t>(program.Links().size() - 1);
}

// Rewrites the operand words of opcodes 12, 14, 21 and 22 as indices into the side table.
void LinkProgram(ScriptProgram& program, NativeBindingRegistrar* natives)
{
    // Must precede the walk: FindNativeHandler answers null until the table exists.
    if (natives != nullptr) {
        natives->RegisterNativeBindings();
    }
    std::uint32_t* code = program.CodeWords();
    const std::uint32_t length = program.CodeBytes();
    for (std::uint32_t offset = 0; offset < length;) {
        // Taken before the operand word is overwritten, so the step is computed from the
        // instruction as it was built.
        const std::uint32_t next = program.NextInstruction(offset);
        const std::uint32_t op = code[offset / 4] & 0xFFu;
        // Offsets count bytes: the instruction word and its operand word, 8 bytes together, must
        // both lie inside the code.
        if ((op == 12 || op == 14 || op == 21 || op == 22) && offset + 8 <= length) {
            std::uint32_t& word = code[offset / 4 + 1];
            LinkedOperand resolved{};
            switch (op) {
            case 12: resolved.scriptClass = program.GetClass(word); break;
            case 14: resolved.descriptor = TypeRegistry::Get(word); break;
            case 21: resolved.native = natives != nullptr ? natives->FindNativeHandler(word) : nullptr; break;
            default: resolved.code = program.CodeAt(word); break;
            }
            // The argument count a leaf body reads is checked here, once for the call site: the
            // instruction's immediate is its argument size in bytes.
            const std::uint32_t argumentBytes = code[offset / 4] >> 16;
            // Example: the word 0x00100015 is opcode 21 with 16 argument bytes, or two slots. A
            // leaf form needing two slots or fewer is accepted; one needing three keeps the
            // ordinary handler.
            const NativeLeafForm* leaf = op == 21 ? FindLeafNative(resolved.native) : nullptr;
            const bool leafCall = leaf != nullptr && (argumentBytes & 7u) == 0 &&
                                  argumentBytes / sizeof(InterpValue) >= leaf->argumentSlots;
            // A leaf call takes two adjacent entries: the flagged index i names the body, and i +
            // 1 holds the argument bytes and result slots. Nothing may be appended between them.
            if (leafCall) {
                resolved.native = leaf->body;
                word = LinkOperand(program, resolved) | kLeafNativeCall;
                LinkedOperand checked{};
                checked.leafCall = {argumentBytes, leaf->resultSlots};
                LinkOperand(program, checked);
            } else {
                word = LinkOperand(program, resolved);
            }
        }
        // An instruction that does not advance would loop forever, so linking stops there.
        if (next <= offset) {
            break;
        }
        offset = next;
    }
    // The handlers found are already copied into the side table, so running code no longer needs
    // the lookup table.
    if (natives != nullptr) {
        natives->ReleaseNativeTable();
    }
    program.SetLinked();
}

} // namespace

// Bit 0 counts only when bit 30 is set: 0x00000001 takes the first branch, 0x40000001 the client
// sizes.
InterpStartupOptions InterpSizesForMode(std::uint32_t programKind)
{
    InterpStartupOptions options;
    if ((programKind & kProgramKindLargeTables) == 0) {
        options.tableEntries = 786432;
        options.cacheLimit = 2048;
    } else if ((programKind & kProgramKindClient) != 0) {
        options.tableEntries = 16384;
        options.cacheLimit = 1024;
    } else {
        options.tableEntries = 1048576;
        options.cacheLimit = 32768;
    }
    return options;
}

bool InterpStartup(const ScriptImage& image, const InterpStartupOptions& options)
{
    InterpreterState& state = State();
    if (state.running) {
        return true;
    }
    auto program = std::make_unique<ScriptProgram>();
    // Built into a local first, so a malformed image leaves the state untouched.
    if (!program->Build(image)) {
        return false;
    }
    // Comes before linking, because opcode 14 takes its descriptors from the TypeRegistry.
    if (options.valueTypes != nullptr) {
        TypeRegistry::Initialize(*options.valueTypes);
    }
    state.program = std::move(program);
    ReferenceTable::Instance().Create(options.tableEntries, options.cacheLimit);
    state.runtimes.clear();
    state.runtimes.reserve(kRuntimeListCapacity);
    // Set before the default runtime is made, since InterpRuntime::Create returns null while the
    // interpreter is stopped.
    state.running = true;
    InterpRuntime::Create(InterpRuntimeId{kRuntimeKindDefault, 0, 0, 0});
    InterpRegisterMessageTarget();
    LinkProgram(*state.program, options.natives);
    return true;
}

bool InterpStartup(const DBResolver& resolver, const InterpStartupOptions& options)
{
    InterpreterState& state = State();
    // Checked before the running test, so a resolver without an image gives false even while the
    // interpreter runs.
    const ScriptImage* image = resolver.GetImage();
    if (image == nullptr) {
        return false;
    }
    // Returning before any registrar is created keeps the held pointers of the running interpreter
    // from being overwritten.
    if (state.running) {
        return true;
    }
    // The registrars the caller does not supply come from their registered class factories;
    // without a factory that part stays unbound (natives link to null, the type registry is
    // used as it stands).
    InterpStartupOptions resolved = options;
    NativeBindingRegistrar* natives = nullptr;
    ValueTypeRegistrar* valueTypes = nullptr;
    if (resolved.natives == nullptr) {
        natives = CreateRegistrar<NativeBindingRegistrar>(CLSID_NativeBindingRegistrar);
        resolved.natives = natives;
    }
    if (resolved.valueTypes == nullptr) {
        valueTypes = CreateRegistrar<ValueTypeRegistrar>(CLSID_ValueTypeRegistrar);
        resolved.valueTypes = valueTypes;
    }
    // On failure only the registrars created here are released; those supplied by the caller stay
    // the caller's.
    if (!InterpStartup(*image, resolved)) {
        if (natives != nullptr) natives->Release();
        if (valueTypes != nullptr) valueTypes->Release();
        return false;
    }
    state.heldNatives = natives;
    state.heldValueTypes = valueTypes;
    return true;
}

void InterpShutdown()
{
    InterpreterState& state = State();
    if (!state.running) {
        return;
    }
    InterpUnregisterMessageTarget();
    // Runtimes of engine objects belong to their owners; whatever is left goes now, the
    // default runtime last.
    while (!state.runtimes.empty()) {
        // Destroy removes the entry from the list, which is what ends this loop. Taking the back
        // entry means no other runtime has to move.
        InterpRuntime::Destroy(state.runtimes.back());
    }
    interp_internal::CloseAllCalls();
    ReferenceTable::Instance().Destroy();
    if (state.heldValueTypes != nullptr) {
        state.heldValueTypes->Release();
        state.heldValueTypes = nullptr;
    }
    if (state.heldNatives != nullptr) {
        state.heldNatives->Release();
        state.heldNatives = nullptr;
    }
    state.program.reset();
    state.running = false;
}

bool InterpIsRunning() noexcept
{
    return State().running;
}

ScriptProgram* InterpProgram() noexcept
{
    return State().program.get();
}

ScriptProgram* interp_internal::Program() noexcept
{
    return State().program.get();
}

bool InterpClassExists(std::uint32_t classIndex)
{
    const ScriptProgram* program = InterpProgram();
    return program != nullptr && program->GetClass(classIndex) != nullptr;
}

// False also covers an unknown class or no program, so it does not prove that an initialiser
// exists.
bool InterpClassLacksInitialiser(std::uint32_t classIndex)
{
    const ScriptProgram* program = InterpProgram();
    const ScriptClass* cls = program != nullptr ? program->GetClass(classIndex) : nullptr;
    return cls != nullptr && cls->LacksInitialiser();
}

// --- Runtimes ------------------------------------------------------------------------------

InterpRuntime* InterpRuntime::Create(const InterpRuntimeId& id, ScriptHandle owner)
{
    InterpreterState& state = State();
    if (!state.running) {
        return nullptr;
    }
    InterpRuntime* runtime = InterpRuntimeAccess::Make();
    InterpRuntimeAccess::SetId(runtime, id);
    runtime->m_owner = owner;
    runtime->m_index = static_cast<std::uint32_t>(state.runtimes.size());
    state.runtimes.push_back(runtime);
    return runtime;
}

void InterpRuntime::Destroy(InterpRuntime* runtime)
{
    if (runtime == nullptr) {
        return;
    }
    // Calls are closed while their runtime still exists.
    interp_internal::CloseCallsOf(runtime);
    std::vector<InterpRuntime*>& list = State().runtimes;
    const std::uint32_t index = runtime->m_index;
    if (index < list.size() && list[index] == runtime) {
        InterpRuntime* last = list.back();
        // The last runtime fills the gap, so removal takes constant time but changes the order.
        // With four runtimes, destroying index 1 moves the one at 3 to 1. An index is therefore no
        // lasting name for a runtime.
        list[index] = last;
        last->m_index = index;
        list.pop_back();
    }
    delete runtime;
}

// The front entry is the default runtime until that one is destroyed; then whichever runtime was
// moved into its place is returned.
InterpRuntime* InterpCurrentRuntime()
{
    const InterpreterState& state = State();
    return state.running && !state.runtimes.empty() ? state.runtimes.front() : nullptr;
}

std::uint32_t InterpRuntimeCount()
{
    return static_cast<std::uint32_t>(State().runtimes.size());
}

InterpRuntime* InterpRuntimeAt(std::uint32_t index)
{
    const auto& list = State().runtimes;
    return index < list.size() ? list[index] : nullptr;
}

// The method list holds code offsets, so a valid index leads straight to InterpRunByOffset. An
// unknown class or method fails without touching the context.
RunStatus CallClassMethod(InterpCallContext* context, std::uint32_t classIndex, std::uint32_t methodIndex)
{
    const ScriptProgram* program = InterpProgram();
    const ScriptClass* cls = program != nullptr ? program->GetClass(classIndex) : nullptr;
    if (cls == nullptr || methodIndex >= cls->methods.size()) {
        return RunStatus::Failed;
    }
    return InterpRunByOffset(context, cls->methods[methodIndex]);
}
