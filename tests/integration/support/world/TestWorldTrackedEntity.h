// The test world's tracked entity panel: the panel manager's panel of command 0x1000018E (window
// 0x10001EE8 of layout key 0x100000C0), which F9 opens and closes. Its window shows the feature's
// available look (the test world's data names no gate), the count line, and the entity section
// with its name line and rename button, whose click shows the rename editor.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kTrackedEntityLayoutKey = 0x100000C0;
inline constexpr std::uint32_t kTrackedEntityLayout = 0x22000CA0;
inline constexpr std::uint32_t kTrackedEntityAction = 0x1000018E;
inline constexpr std::uint32_t kTrackedEntityKeyCode = 0x43; // F9
inline constexpr unsigned long kTrackedEntityKeySym = 0xFFC6;
// The panel opens while the world's bool 0x10002EC8 is set and the game scripts' 0x0A52000B
// agrees: the test world sets the one and answers yes to the other.
inline constexpr std::uint32_t kTrackedEntityWorldFlag = 0x10002EC8;
inline constexpr std::uint32_t kTrackedEntityPackage = 0x0A52, kTrackedEntityGateFunction = 0x0B;

struct TrackedEntityFrame {
    static constexpr std::uint32_t kWindow = 0x10001EE8, kUnavailable = 0x100021D1, kAvailable = 0x10001EEE,
                                   kCountText = 0x10001F35, kSection = 0x10002150, kRename = 0x10002151,
                                   kEditGroup = 0x10002153, kNameText = 0x10002156, kEditField = 0x10002155,
                                   kClose = 0x10001EEC, kCancel = 0x10002152, kAccept = 0x10002154;
    static constexpr int kX = 420, kY = 440, kWidth = 220, kHeight = 120;
    static constexpr std::uint32_t kColour = 0xF0285A3C; // a pine green, mostly opaque
    static constexpr int kAvailableX = 10, kAvailableY = 34, kAvailableWidth = 200, kAvailableHeight = 20;
    static constexpr std::uint32_t kAvailableColour = 0xFF50D0A0; // a mint bar
    static constexpr int kRenameX = 134, kRenameY = 70, kRenameWidth = 76, kRenameHeight = 20;
    static constexpr int kEditX = 10, kEditY = 94, kEditWidth = 200, kEditHeight = 20;
    static constexpr std::uint32_t kEditColour = 0xFFE0E070; // a pale yellow editor
};

void AddTestWorldTrackedEntity(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
