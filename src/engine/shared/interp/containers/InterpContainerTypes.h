// Registration of the script hash maps, sets, lists and their iterators as value types, and
// the iterator makers the container natives call.
//
// A maker builds an iterator at a position of a container (first entry, end, first entry of
// a key, first entry after a key's run, list head, tail or end), with the container's own
// handle so the iterator keeps it alive, makes a new interpreter object of the iterator type
// holding a copy and enters it in the reference table. Every call makes a new object; -1
// when the object cannot be made or entered.
#pragma once

#include <cstdint>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpIterators.h"

// Contributes the 46 descriptors (20 hash containers, 3 lists, 23 iterators) to the engine's
// value-type table (start-up list).
void RegisterContainerValueDescriptors();

// Enters a new object of the iterator type holding a copy of the iterator.
ScriptHandle EnterIteratorObject(std::uint32_t iteratorType, const void* iterator);

template <class Iterator, class Container>
ScriptHandle MakeBeginIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle)
{
    const Iterator it(container, container.Begin(), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class Container>
ScriptHandle MakeEndIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle)
{
    const Iterator it(container, container.End(), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class Container, class Key>
ScriptHandle MakeFindIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle, const Key& key)
{
    const Iterator it(container, container.Find(key), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class Container, class Key>
ScriptHandle MakeAfterIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle, const Key& key)
{
    const Iterator it(container, container.After(key), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class List>
ScriptHandle MakeHeadIterator(std::uint32_t iteratorType, List& list, ScriptHandle handle)
{
    const Iterator it(list, list.Head(), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class List>
ScriptHandle MakeTailIterator(std::uint32_t iteratorType, List& list, ScriptHandle handle)
{
    const Iterator it(list, list.Tail(), handle);
    return EnterIteratorObject(iteratorType, &it);
}
template <class Iterator, class List>
ScriptHandle MakeListEndIterator(std::uint32_t iteratorType, List& list, ScriptHandle handle)
{
    const Iterator it(list, nullptr, handle);
    return EnterIteratorObject(iteratorType, &it);
}
