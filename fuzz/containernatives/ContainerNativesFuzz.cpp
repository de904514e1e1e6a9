// Container and property natives called the way compiled scripts call them, with the argument
// slots taken from the input: indices, bit numbers, sizes, capacities, weights, property ids,
// handles of live objects of every class the rows serve (or of the wrong class) and references
// to the caller's locals.
// Each call is 1 byte of flags, 2 bytes choosing the row (an index into the rows in
// registration order), then six little-endian argument words. Flag bit i (0..5) makes word i
// name one of the containers instead; bits 4..6 also take that many slots off the seven
// passed; bit 7 passes any container (of any class) as the receiver. A word 0xFFFEnnnn is a
// reference to local nnnn % 8. Plain words are sign-extended
// from 16 bits, so negative sizes and indices occur while no request is large enough to make
// the harness measure the allocator rather than the natives.
#include <cstdint>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/support/ScriptHost.h"

namespace {

constexpr std::uint32_t kLocals = 8;
constexpr std::uint32_t kMaxCalls = 64;
constexpr std::uint32_t kReturn[2] = {0, 0};

const std::vector<interp_natives::NativeRow>& Rows()
{
    static const std::vector<interp_natives::NativeRow> rows = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterContainerNatives();
        interp_natives::RegisterPropertyNatives();
        std::vector<interp_natives::NativeRow> all = interp_natives::ContainerNativeRows();
        const std::vector<interp_natives::NativeRow> property = interp_natives::PropertyNativeRows();
        all.insert(all.end(), property.begin(), property.end());
        return all;
    }();
    return rows;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(containernatives)(const uint8_t* data, size_t size)
{
    const std::vector<interp_natives::NativeRow>& rows = Rows();
    ScriptImage image;
    if (!fuzzsupport::LoadMinimalScriptImage(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 4096);
    if (!interpreter.Started()) return 0;
    InterpCallContext* context = InterpOpenDetachedCall();
    if (context == nullptr) return 0;

    // One object of every class the rows serve (rooted): containers, a bit array, a stamp,
    // a property value, a property collection and an empty property object reference.
    std::vector<ScriptHandle> objects;
    for (const interp_natives::NativeRow& row : rows) {
        const std::uint32_t cls = NativeClassOf(row.id);
        bool seen = false;
        for (ScriptHandle h : objects)
            seen = seen || ReferenceTable::Instance().Lookup(h)->typeId == cls;
        if (seen) continue;
        ScriptObject* object = InterpCreateEmptyObject(cls);
        if (object == nullptr) continue;
        const ScriptHandle handle = ReferenceTable::Instance().Add(object);
        if (handle == kNullScriptHandle) continue;
        ReferenceTable::Instance().AddGlobalRoot(handle);
        objects.push_back(handle);
    }

    InterpValue* const base = context->base->values;
    fuzzsupport::FuzzInput input(data, size);
    for (std::uint32_t call = 0; call < kMaxCalls && input.Remaining() >= 3; ++call) {
        const std::uint8_t flags = input.Byte();
        const interp_natives::NativeRow& row = rows[input.U16() % rows.size()];
        InterpValue slots[7];
        // Slot 1: a container of the row's own class unless the top flag asks for any one.
        slots[0] = InterpValue::MakeHandle(kNullScriptHandle);
        for (ScriptHandle h : objects)
            if ((flags & 0x80) == 0 && ReferenceTable::Instance().Lookup(h)->typeId == NativeClassOf(row.id))
                slots[0] = InterpValue::MakeHandle(h);
        if (flags & 0x80) slots[0] = InterpValue::MakeHandle(objects[flags % objects.size()]);
        for (std::uint32_t i = 1; i < 7; ++i) {
            const std::uint32_t word = input.U32();
            if (flags & (1u << (i - 1))) {
                slots[i] = InterpValue::MakeHandle(objects[word % objects.size()]);
            } else if ((word >> 16) == 0xFFFE && i + 1 < 7) { // a reference to a local
                slots[i] = InterpValue::Make(word % kLocals, InterpTag::Int);
                slots[++i] = InterpValue::MakeHandle(kNullScriptHandle);
            } else {
                slots[i] = InterpValue::MakeInt(static_cast<std::int16_t>(word));
            }
        }
        // Locals, then the arguments (slot 1 last), then a native frame, as the loop makes it.
        context->sp = base;
        for (std::uint32_t i = 0; i < kLocals; ++i)
            *context->sp++ = InterpValue::MakeInt(0);
        const std::uint32_t passed = 7 - ((flags >> 4) & 0x7); // fewer slots than a native reads, at times
        for (std::uint32_t i = 7; i-- > 0;)
            *context->sp++ = slots[i];
        context->fp = base;
        context->rec = context->base->records;
        context->rec->savedIp = kReturn + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, passed * 8u};
        context->fp = context->sp;
        row.handler(context);
    }
    InterpCloseCall(RunStatus::Finished, context);
    for (ScriptHandle h : objects)
        ReferenceTable::Instance().ReleaseGlobalRoot(h);
    return 0;
}
