/*
 * Gives the container templates their untemplated end: iterators built in the header's makers
 * become reference-table objects here, and the container and iterator classes are tied to their
 * numeric type ids. Those ids must agree with the ones in the iterator aliases, because an
 * iterator that has been read back finds its container again by comparing the object's type id.
 */
#include "engine/shared/interp/containers/InterpContainerTypes.h"

#include "engine/shared/interp/ValueTypeTable.h"

// The iterator arrives untyped, so iteratorType must be the id of the class it really points to.
// MakeIteratorAt passes the address of a local, which is gone once the maker returns; only the
// object's own copy lives on.
ScriptHandle EnterIteratorObject(std::uint32_t iteratorType, const void* iterator)
{
    return ReferenceTable::Instance().Add(InterpCreateObject(iteratorType, iterator));
}

// An iterator's id is its container's id plus one: map 11 has iterator 12, list 182 has iterator
// 183.
void RegisterContainerValueDescriptors()
{
    // The compiler does not tie the number to the class name. InterpHashMap11 and InterpHashMap13
    // are even one C++ type, told apart only by id, while their iterators differ through the
    // container id in their template arguments.
    const ValueTypeDescriptor descriptors[] = {
        MakeByValueDescriptor<InterpHashMap11>(11),        MakeByValueDescriptor<InterpHashMap13>(13),
        MakeByValueDescriptor<InterpHashSet18>(18),        MakeByValueDescriptor<InterpHashMap23>(23),
        MakeByValueDescriptor<InterpHashMap28>(28),        MakeByValueDescriptor<InterpHashMap35>(35),
        MakeByValueDescriptor<InterpHashMap37>(37),        MakeByValueDescriptor<InterpHashMap97>(97),
        MakeByValueDescriptor<InterpHashMap99>(99),        MakeByValueDescriptor<InterpHashSet105>(105),
        MakeByValueDescriptor<InterpHashMap109>(109),      MakeByValueDescriptor<InterpHashMap113>(113),
        MakeByValueDescriptor<InterpHashMap117>(117),      MakeByValueDescriptor<InterpHashMap119>(119),
        MakeByValueDescriptor<InterpHashMap131>(131),      MakeByValueDescriptor<InterpHashSet134>(134),
        MakeByValueDescriptor<InterpHashMap136>(136),      MakeByValueDescriptor<InterpHashMap138>(138),
        MakeByValueDescriptor<InterpHashMap140>(140),      MakeByValueDescriptor<InterpHashMap3261>(3261),
        MakeByValueDescriptor<InterpWordList>(25),         MakeByValueDescriptor<InterpLongWordList>(111),
        MakeByValueDescriptor<InterpHandleList>(182),      MakeByValueDescriptor<InterpMapIterator12>(12),
        MakeByValueDescriptor<InterpMapIterator14>(14),    MakeByValueDescriptor<InterpMapIterator24>(24),
        MakeByValueDescriptor<InterpMapIterator29>(29),    MakeByValueDescriptor<InterpMapIterator36>(36),
        MakeByValueDescriptor<InterpMapIterator38>(38),    MakeByValueDescriptor<InterpMapIterator98>(98),
        MakeByValueDescriptor<InterpMapIterator100>(100),  MakeByValueDescriptor<InterpMapIterator110>(110),
        MakeByValueDescriptor<InterpMapIterator114>(114),  MakeByValueDescriptor<InterpMapIterator118>(118),
        MakeByValueDescriptor<InterpMapIterator120>(120),  MakeByValueDescriptor<InterpMapIterator132>(132),
        MakeByValueDescriptor<InterpMapIterator137>(137),  MakeByValueDescriptor<InterpMapIterator139>(139),
        MakeByValueDescriptor<InterpMapIterator141>(141),  MakeByValueDescriptor<InterpMapIterator3262>(3262),
        MakeByValueDescriptor<InterpListIterator26>(26),   MakeByValueDescriptor<InterpListIterator112>(112),
        MakeByValueDescriptor<InterpListIterator183>(183), MakeByValueDescriptor<InterpSetIterator19>(19),
        MakeByValueDescriptor<InterpSetIterator106>(106),  MakeByValueDescriptor<InterpSetIterator135>(135),
    };
    // The loop takes its length from the array, so a further type needs only a row above.
    for (const ValueTypeDescriptor& d : descriptors)
        ContributeEngineValueType(d);
}
