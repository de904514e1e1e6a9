/*
 * Pairs sequence classes with their numeric value types and contributes a by-value descriptor for
 * each to the engine's table. Types 2238 and 3891 are the same class underneath, so only the
 * number passed in tells their two descriptors apart.
 */
#include "engine/shared/interp/containers/ValueSequences.h"

#include "engine/shared/interp/ValueTypeTable.h"

void RegisterSequenceValueDescriptors()
{
    const ValueTypeDescriptor descriptors[] = {
        MakeByValueDescriptor<PairQueue1971>(1971), MakeByValueDescriptor<PairQueue1972>(1972),
        MakeByValueDescriptor<PairQueue1974>(1974), MakeByValueDescriptor<PairQueue1975>(1975),
        MakeByValueDescriptor<PairQueue2238>(2238), MakeByValueDescriptor<PairQueue3309>(3309),
        MakeByValueDescriptor<PairQueue3891>(3891), MakeByValueDescriptor<WordBuffer>(17),
        MakeByValueDescriptor<LongWordBuffer>(104), MakeByValueDescriptor<HandleBuffer>(176),
        MakeByValueDescriptor<WeightedBag32>(175),  MakeByValueDescriptor<WeightedBag64>(2432),
    };
    for (const ValueTypeDescriptor& d : descriptors)
        ContributeEngineValueType(d);
}
