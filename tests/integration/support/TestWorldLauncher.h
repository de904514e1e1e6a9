// The test world's launcher: the walker the player operates (QueueTestWorldOperateStart) throws
// projectiles. The server gives it a launcher's aim (elevation, power, the speeds at power 0 and
// 1, the launch point's offset) and its loaded ammunition, a record of three projectiles spread
// by heading and power whose marker object is a small bright orange pin on the ground. While
// the controlled entity panel holds the walker, one pin stands where each projectile would
// land; kLauncherAimChangeAfter after the entry the server lowers the power, and the pins move
// nearer the walker. While a pin aims, pink sparks rise from its tip (the ammunition's running
// effect, the default script key); when the launcher shoots, each pin's sparks stop and a blue
// flare (its end effect, a key of the ammunition record's) rises from it until the server says
// that pin is done and it goes.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBObject.h"
#include "integration/support/TestWorldServer.h"

namespace testworld {

// The ammunition record (a property object: its collection is file kLauncherAmmunitionFile),
// and the marker object it names (a type-69 object whose collection names the pin's
// description).
inline constexpr DID kLauncherAmmunition = 0x70000440, kLauncherAmmunitionFile = 0x79000440;
inline constexpr DID kAimMarkerObject = 0x70000441, kAimMarkerProperties = 0x79000441;
inline constexpr DID kAimMarkerDescription = 0x47000440;
// The pin's script table (its running and end effects) and the two particle systems they start.
inline constexpr DID kAimMarkerScripts = 0x07000440;
inline constexpr DID kAimMarkerSparks = 0x39000440, kAimMarkerFlare = 0x39000441;
// The ammunition's end effect's script key; its running effect keeps the default key.
inline constexpr std::uint32_t kAimMarkerEndEffect = 0x7E0C0443;

struct LauncherAimValues {
    static constexpr std::int32_t kElevation = 45; // degrees
    static constexpr float kPower = 0.5f, kLowerPower = 0.1f;
    static constexpr float kSpeedAtZero = 6.0f, kSpeedAtOne = 14.0f;
    // The launch point: a little ahead of the walker and above its feet.
    static constexpr float kOffsetForward = 0.5f, kOffsetUp = 1.5f;
    static constexpr std::int32_t kProjectiles = 3;
    static constexpr float kHeadingSpread = 10.0f, kPowerSpread = 0.1f;
};

// The pin: a cone on a flat disc, of one solid bright orange, lit as the ground is.
struct AimMarkerLook {
    static constexpr float kDiscRadius = 1.0f, kDiscHeight = 0.1f, kConeRadius = 0.6f, kConeHeight = 1.6f;
    static constexpr std::uint8_t kRed = 0xFF, kGreen = 0x78, kBlue = 0x00;
};

// Late enough for a loaded machine's picture of the first aim, and when the walker is on its
// way back west, so the nearer pins stand clear of the boulder and the house.
inline constexpr auto kLauncherAimChangeAfter = std::chrono::milliseconds(14000);

// The launcher's notices (raised on the walker by the role list's ids, QueueTestWorldLauncherNotices):
// the walker has walked five metres east since the bind when the moved notice comes, and the
// pins follow; the shot retires them (sparks stop, flares start) and leaves the launcher empty;
// each pin's done notice removes it; the reload makes three new pins where the walker now aims.
struct LauncherNoticeTimes {
    static constexpr auto kMoved = std::chrono::milliseconds(7000), kShot = std::chrono::milliseconds(9000),
                          kDone = std::chrono::milliseconds(10500), kReload = std::chrono::milliseconds(12500);
};
// The faults (QueueTestWorldLauncherFaults): a power that is not a number, a moved notice while it
// holds, a done notice for a marker that does not exist, then the good power again.
struct LauncherFaultTimes {
    static constexpr auto kBadPower = std::chrono::milliseconds(6000), kMoved = std::chrono::milliseconds(6500),
                          kNoSuchMarker = std::chrono::milliseconds(7000), kGoodPower = std::chrono::milliseconds(8000);
    static constexpr std::uint32_t kMarkerIndex = 0xFFFFFFFFu;
};

// The records, the marker object, the pin's look and the properties' definitions; call while
// the layout's master property table is installed.
void AddTestWorldLauncher(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The walker's launcher properties, sent before the operate start, and the lower power sent
// kLauncherAimChangeAfter after the entry.
void QueueTestWorldLauncher(testsupport::TestWorldServer& server);
// The launcher's moved, shot, done and reload at LauncherNoticeTimes.
void QueueTestWorldLauncherNotices(testsupport::TestWorldServer& server);
// The faults at LauncherFaultTimes.
void QueueTestWorldLauncherFaults(testsupport::TestWorldServer& server);

} // namespace testworld
