// The test world's target action panel: it stands at the right edge below the middle, hidden while the player has
// no group to act in. "/targets" tells the player's group changed; the group query (package
// 0x019D, function 0x55) names the walking character as the group's target and the walker and the
// player as its members, all of whom count (function 0x3C). Once the server has put the player in
// the ready mode, with a target kind that keeps both kinds of action and the walker as the
// player's own target, the panel shows its next-target button (the player is the one who took the
// walker). The full stop, the next-target key, selects the player through the targeting package;
// when the group is told again the panel shows its one action slot, the test world's action, in
// place of the button, which has no further candidate to offer.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

struct TargetActionPlace {
    static constexpr int kX = 1000, kY = 550, kWidth = 20, kHeight = 60;
    static constexpr std::uint32_t kColour = 0xFF602060; // a dark purple frame
    // The next-target button over the top half, the action container with its one slot host
    // over the bottom half.
    static constexpr int kButtonX = 2, kButtonY = 2, kButtonSize = 16;
    static constexpr std::uint32_t kButtonColour = 0xFFE0E040; // a bright yellow
    static constexpr int kHostX = 2, kHostY = 40, kHostSize = 16;
    static constexpr std::uint32_t kHostColour = 0xFF4040E0; // a strong blue
    // The action slot sits in the host's top left corner; the rest of the host takes the clicks.
    static constexpr int kSlotSize = 8;
    // The next-target command (0x100000E6) and its key, the full stop.
    static constexpr std::uint32_t kNextAction = 0x100000E6, kNextKeyCode = 0x34;
    static constexpr unsigned long kNextKeySym = 0x002E;
};

// The panel with its button, its action container and the slot host, for the first screen's panel.
ElementDesc TargetActionElement(clcachetest::ClientSetLayout& layout);
// Its pictures, its slot layout (layout key 0x10000342) and the definitions the server's
// properties use.
void AddTestWorldTargetActions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The slot layout's key and its layout, for the test world's layout map.
inline constexpr std::uint32_t kTargetActionSlotLayoutKey = 0x10000342;
inline constexpr DID kTargetActionSlotLayout = 0x22000F60;
// The server puts the player in the ready mode (0x100005D6 = 4) with target kind 2 (0x10000DCC)
// and the walking character as the player's own target (0x10000FC1).
void SendTargetActionProperties(testsupport::TestWorldServer& server);
// Only the ready mode and the walker as the player's own target, the target kind left as it is:
// the panel then offers its next target and no action slot.
void SendTargetActionReadiness(testsupport::TestWorldServer& server);
// The same, queued for a moment after the world entry: the test world a player starts is in the
// ready mode by then, so "/targets" has a group to show.
void QueueTestWorldTargetActions(testsupport::TestWorldServer& server, std::chrono::milliseconds after);
// Another object's own choice of target (its 0x10000FC1), which the player's assist takes on.
void SendOwnTarget(testsupport::TestWorldServer& server, std::uint64_t object, std::uint64_t target);

} // namespace testworld
