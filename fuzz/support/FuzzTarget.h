#pragma once
// The name of a fuzz target's entry point: extern "C" int QORIN_FUZZ_ENTRY(name)(data, size).
// Built alone (a libFuzzer binary, or one replay program per target) it is libFuzzer's
// LLVMFuzzerTestOneInput. In the one replay program every target's sources are compiled
// together in a few batches, so each entry is named after its target there; the build's table
// of targets (cmake/Qorin.cmake) names the same function, so a mismatch fails the link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(QORIN_FUZZ_TARGET_ALONE)
#define QORIN_FUZZ_ENTRY(name) LLVMFuzzerTestOneInput
#else
#define QORIN_FUZZ_ENTRY(name) QorinFuzzReplay_##name
#endif

namespace fuzzsupport {

// A property every input must keep: a broken one stops the run where the fuzzer sees it.
inline void Check(bool condition)
{
    if (!condition) std::abort();
}

} // namespace fuzzsupport
