// Running compiled scripts: the image (framed part 1) is read, linked and started; then the
// functions at up to four code offsets taken from the rest of the input run with two integer
// arguments each, under an instruction budget so that a program that never ends fails its
// run instead of hanging the fuzzer.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ScriptHost.h"

extern "C" int QORIN_FUZZ_ENTRY(scriptrun)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const auto stored = input.Part();
    ScriptImage image;
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    image.Read(archive);
    if (archive.IsInError()) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 256);
    if (!interpreter.Started()) return 0;
    InterpSetInstructionBudget(20000);
    const std::uint32_t codeBytes = InterpProgram()->CodeBytes();
    for (int run = 0; run < 4 && (run == 0 || !input.Empty()); ++run) {
        const std::uint32_t offset = codeBytes == 0 ? 0 : (input.U32() % codeBytes) & ~3u;
        InterpCallContext* call = InterpOpenCall(InterpCurrentRuntime());
        if (call == nullptr) break;
        *call->sp++ = InterpValue::MakeInt(static_cast<std::int32_t>(input.U32()));
        *call->sp++ = InterpValue::MakeInt(static_cast<std::int32_t>(input.U32()));
        const RunStatus status = InterpRunByOffset(call, offset);
        InterpCloseCall(status, call);
    }
    InterpSetInstructionBudget(0);
    return 0;
}
