// The test world's developer panels: the frame rate, the world event list above it, the web
// request panel above that and the entity inspector on top, in a
// window of its own that the panel manager opens and closes on its command like any game window
// (made from layout key 0x100000D2), bound to F12. It is off when the player enters the world;
// Escape closes it with the other windows.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"

namespace testworld {

inline constexpr std::uint32_t kDeveloperPanelLayoutKey = 0x100000D2;
inline constexpr std::uint32_t kDeveloperPanelLayout = 0x220000D2;
inline constexpr std::uint32_t kDeveloperPanelAction = 0x100000F0;
inline constexpr std::uint32_t kDeveloperPanelKeyCode = 0x58; // F12
// The world event panel (class 0x100000D1): its filter line, then its list of the world's
// events, one row (a strip of kRowColour with the row's text) each, sorted by their text. The
// scripts' "worldevents" command sends the list (notice 0x10000232) in the order kEvents, with
// kInactiveEvent also inactive and kExtraEvent as the extra one; sorted, the inactive row
// ("0x45000001 (Inactive)") comes first.
struct WorldEventPanelPlace {
    static constexpr std::uint32_t kClass = 0x100000D1;
    // Wide enough for the longest row's text, ending where the frame rate ends.
    static constexpr int kWidth = 250, kX = FrameRatePlace::kX + FrameRatePlace::kWidth - kWidth, kFilterHeight = 18,
                         kRowHeight = 18, kRows = 3, kHeight = kFilterHeight + kRows * kRowHeight,
                         kY = FrameRatePlace::kY - kHeight - 4;
    static constexpr std::uint32_t kEvents[] = {0x45000003, 0x45000001};
    static constexpr std::uint32_t kInactiveEvent = 0x45000001, kExtraEvent = 0x45000002;
    static constexpr std::uint32_t kRowColour = 0xFF905030; // an opaque brown
    // The rows' mapped layout.
    static constexpr std::uint32_t kRowLayoutKey = 0x1000007C, kRowLayout = 0x2200007C;
};
// The web request panel (class 0x10000198) above the world event panel: its status line (the
// game reports no status: "Unknown") over its token button, a strip of kButtonColour. The game's
// scripts allow web requests (0x09E7000C answers true), so a click on the button sends the token
// request (message 0x3000001C) to the server.
struct WebRequestPanelPlace {
    static constexpr std::uint32_t kClass = 0x10000198;
    static constexpr int kWidth = WorldEventPanelPlace::kWidth, kX = WorldEventPanelPlace::kX, kRowHeight = 18,
                         kRows = 2, kHeight = kRows * kRowHeight, kY = WorldEventPanelPlace::kY - kHeight - 4;
    static constexpr int kStatusRow = 0, kButtonRow = 1;
    static constexpr std::uint32_t kButtonColour = 0xFF3070A0; // an opaque steel blue
    static constexpr std::uint32_t kTokenRequest = 0x3000001C;
    static constexpr std::uint32_t kAllowedPackage = 0x09E7, kAllowedFunction = 0x0C;
};
// The entity inspector (class 0x1000007C) above the web request panel: its query line (the input,
// then the query button, a strip of kButtonColour), the answer's id, name and description lines,
// the filter line and the result list. A query runs the game's inspection script (package
// kQueryPackage, function kQueryFunction), which answers with the inspection notice: the local
// player's id and, for each of the eight property sets, one set holding a bool (kFlagProperty)
// and an enumeration (kKindProperty). The rows (a header strip of kHeaderColour, a value strip of
// kValueColour, each with its text) come from the mapped layout under kRowLayoutKey.
struct EntityInspectorPlace {
    static constexpr std::uint32_t kClass = 0x1000007C;
    static constexpr int kWidth = WorldEventPanelPlace::kWidth, kX = WorldEventPanelPlace::kX, kRowHeight = 18,
                         kButtonWidth = 60, kListRows = 6, kLines = 5, kHeight = kLines * kRowHeight + kListRows * kRowHeight,
                         kY = WebRequestPanelPlace::kY - kHeight - 4;
    static constexpr int kQueryRow = 0, kIdRow = 1, kNameRow = 2, kDescriptionRow = 3, kFilterRow = 4, kListRow = 5;
    static constexpr std::uint32_t kButtonColour = 0xFF30A070; // an opaque sea green
    static constexpr std::uint32_t kHeaderColour = 0xFF6A4C9C, kValueColour = 0xFF3C6E8C;
    static constexpr std::uint32_t kQueryPackage = 0x00F6, kQueryFunction = 0x01;
    static constexpr std::uint32_t kFlagProperty = 0x1000FC01, kKindProperty = 0x1000FC02, kKindValue = 7;
    static constexpr std::uint32_t kRowLayoutKey = 0x10000020, kRowLayout = 0x2200F020;
    static constexpr std::uint32_t kAnswerNotice = 0x012F0001;
};
// The window spans the inspector, the web request panel, the world event panel and the frame rate
// below them, their texts over its own backing of kColour (a dark plum), so a look at the screen
// tells the window from the world behind it.
struct DeveloperPanelFrame {
    static constexpr std::uint32_t kWindow = 0x10002836;
    static constexpr std::uint32_t kColour = 0xFF5A2448;
    static constexpr int kX = WorldEventPanelPlace::kX, kY = EntityInspectorPlace::kY, kWidth = WorldEventPanelPlace::kWidth,
                         kHeight = FrameRatePlace::kY + FrameRatePlace::kHeight - EntityInspectorPlace::kY;
};
// The window keeps its distance from the screen's bottom right corner as the world event panel's
// place asks (the web request panel above it reaches past the bottom quarter), so each panel
// moves by the anchors of that place.
constexpr HudAnchors DeveloperPanelAnchors()
{
    using W = WorldEventPanelPlace;
    return EdgeAnchorsFor({W::kX, W::kY, W::kWidth, W::kHeight});
}
// X's key symbol of F12.
inline constexpr unsigned long kDeveloperPanelKeySym = 0xFFC9;

// Adds the window's layout; call while the layout's master property table is
// installed. The layout map (written by the game panel) names the layout under the window's key.
void AddTestWorldDeveloperPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
