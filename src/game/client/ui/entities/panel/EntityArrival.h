// Waiting for an entity that is named before it is in the world: the element keeps the id as its
// pending entity and hears the world's arrival notice (0x1C) until the entity comes or another id
// replaces it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

// True when the id can be taken now (the invalid id, or an entity that is live): the wait, if
// any, is over. Otherwise the id becomes the pending one and the listener hears arrivals.
bool TakeOrAwaitEntity(InstanceID id, InstanceID& pending, ECM_Physics* listener);
// Whether an arrival notice (the id's low and high words) brings the awaited entity.
bool IsAwaitedArrival(InstanceID pending, std::uint32_t low, std::uint32_t high);
