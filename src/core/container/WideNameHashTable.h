// Names looked up ignoring case ("name" finds "NAME"), owning its nodes.
#pragma once

#include "core/container/StringKeys.h"

template <class Value> using WideNameHashTable = HashTable<HashMapNode<RefWString, Value>, NoCaseWStringKeyTraits>;
