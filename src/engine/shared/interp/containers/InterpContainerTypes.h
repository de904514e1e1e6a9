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

// An iterator of the type at a position (a core iterator, or a list node) of the container.
template <class Iterator, class Container, class Position>
ScriptHandle MakeIteratorAt(std::uint32_t iteratorType, Container& container, const Position& at, ScriptHandle handle)
{
    const Iterator it(container, at, handle);
    return EnterIteratorObject(iteratorType, &it);
}

template <class Iterator, class Container>
ScriptHandle MakeBeginIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle)
{
    return MakeIteratorAt<Iterator>(iteratorType, container, container.Begin(), handle);
}
template <class Iterator, class Container>
ScriptHandle MakeEndIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle)
{
    return MakeIteratorAt<Iterator>(iteratorType, container, container.End(), handle);
}
template <class Iterator, class Container, class Key>
ScriptHandle MakeFindIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle, const Key& key)
{
    return MakeIteratorAt<Iterator>(iteratorType, container, container.Find(key), handle);
}
template <class Iterator, class Container, class Key>
ScriptHandle MakeAfterIterator(std::uint32_t iteratorType, Container& container, ScriptHandle handle, const Key& key)
{
    return MakeIteratorAt<Iterator>(iteratorType, container, container.After(key), handle);
}
template <class Iterator, class ListValue>
ScriptHandle MakeHeadIterator(std::uint32_t iteratorType, ListValue& list, ScriptHandle handle)
{
    return MakeIteratorAt<Iterator>(iteratorType, list, list.Head(), handle);
}
template <class Iterator, class ListValue>
ScriptHandle MakeTailIterator(std::uint32_t iteratorType, ListValue& list, ScriptHandle handle)
{
    return MakeIteratorAt<Iterator>(iteratorType, list, list.Tail(), handle);
}
template <class Iterator, class ListValue>
ScriptHandle MakeListEndIterator(std::uint32_t iteratorType, ListValue& list, ScriptHandle handle)
{
    return MakeIteratorAt<Iterator>(iteratorType, list, static_cast<typename ListValue::Node*>(nullptr), handle);
}
