// The execution loop without the bounds checks it adds for outside input, built only to
// measure what those checks cost.
#define QORIN_INTERP_UNCHECKED
#define QORIN_INTERP_LOOP_NAME InterpRunLoopUnchecked
#include "engine/shared/interp/InterpExecute.cpp"
