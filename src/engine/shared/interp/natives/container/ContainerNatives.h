// The natives of the script containers and small value records: hash maps, multimaps and
// sets with their iterators, lists and list iterators, arrays, priority queues, weighted
// bags, bit arrays and data stamps.
//
// Every handler is an instance of a template over the container's key kind, value kind and
// multimap-ness (or element kind), and each class's rows are made from a table of member
// numbers, so classes of one layout share one body. A receiver, handle argument or reference
// argument that does not resolve, a call with fewer argument slots than the native reads, and
// an index or bit number that would reach outside a container all give status 3 with nothing
// changed; sizes and capacities from scripts are signed, and a negative one is refused.
#pragma once

#include <vector>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace interp_natives {

std::vector<NativeRow> HashContainerNativeRows();
std::vector<NativeRow> SequenceNativeRows();
std::vector<NativeRow> QueueAndBagNativeRows();
std::vector<NativeRow> ValueRecordNativeRows();
// Every row above.
std::vector<NativeRow> ContainerNativeRows();

} // namespace interp_natives

// Contributes every container native to the engine table (start-up list); the number of rows
// the table refused.
std::uint32_t RegisterContainerNatives();
