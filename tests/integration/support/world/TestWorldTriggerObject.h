// The test world's trigger object: it watches a box around itself with a volume monitor, and
// its entry of property 1693 names that monitor with an enter script, so the player and the
// other objects standing in the box run that script on it (a story hook the client logs).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyType.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

inline constexpr std::uint64_t kTriggerObject = 0x5000000000000080ull;
// The story hook the enter script tells, and the monitor the trigger listens to.
inline constexpr std::uint32_t kTriggerHookType = 7;
inline constexpr std::uint32_t kTriggerMonitor = 0x17;

// Adds property definitions to the installed master property table and writes the layout's
// table file again with them (the test world's additions each bring the ones they use).
void AddMasterDefinitions(clcachetest::ClientSetLayout& layout,
                          std::initializer_list<std::pair<PropertyID, PropertyType>> definitions);

// The object's description, its script table and the properties they carry, added to the
// layout; call while the layout's master property table is installed.
void AddTriggerObject(clcachetest::ClientSetLayout& layout);
// Its creation and place, sent when the player enters the world.
void QueueTriggerObject(testsupport::TestWorldServer& server);

} // namespace testworld
