// A map keyed by pointers (native objects to their script-side records and the like): pointer
// keys hash by the Jenkins hash of the address, buckets are pointer-sized chain heads, and the
// map grows to the next prime past two nodes per bucket.
#pragma once

#include <type_traits>
#include <utility>

#include "core/container/HashMap.h"

template <class Node>
    requires std::is_pointer_v<std::remove_cvref_t<decltype(std::declval<Node&>().key)>>
using PointerHashMap = HashMap<Node>;
