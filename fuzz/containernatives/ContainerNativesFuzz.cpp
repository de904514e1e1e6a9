// Container and property natives called the way compiled scripts call them, with the argument
// slots taken from the input: indices, bit numbers, sizes, capacities, weights, property ids,
// handles of live objects of every class the rows serve (or of the wrong class) and references
// to the caller's locals.
// The calls' form is NativeRowCalls.h's.
#include <cstdint>
#include <vector>

#include "fuzz/containernatives/ContainerNativeRows.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeRowCalls.h"

extern "C" int QORIN_FUZZ_ENTRY(containernatives)(const uint8_t* data, size_t size)
{
    fuzzsupport::RunNativeRowsInput(containernatives::Rows(), data, size);
    return 0;
}
