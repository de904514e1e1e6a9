// The timed watches game panels start on the trigger scheduler: whether the local player stays
// within use range of a panel's target (checked every 2 seconds; out of range, the listener
// hears notice 0x100001A0 with the target), and the distance to an entity at a steady rate.
// Each helper first cancels what the client has scheduled, so a client has at most one watch
// of each kind; destroying the client cancels the rest, so a closed panel is never called
// back. Main thread only.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

// Nothing for a null listener, the invalid id, the local player, or a target of type flags
// 0x81 that game script 0x0AF40003 keeps in range.
void ScheduleUseRangeCheck(TriggerClient* client, ECM_Game15* listener, InstanceID target);
// Nothing for the invalid id, the local player or an interval not above 0; the first report
// comes at the scheduler's next pass.
void ScheduleDistanceReports(DistanceTriggerClient* client, InstanceID target, double interval);
