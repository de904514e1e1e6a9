// The test world's map window: the layout of the world map window (layout key 0x10000041) with
// its frame, title and controls, and the map of the player's instance: an element with the map's
// picture and, over it, the exploration fog. The player's script at world entry announces the
// instance (the region notice with kInstanceMapId and kInstanceRecord), whose record describes the
// map with fog, placed so the player stands at its centre: the fog clears where the player goes. The panel manager
// opens and closes the window on its command, which the key map binds to M.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kWorldMapLayoutKey = 0x10000041;
inline constexpr std::uint32_t kWorldMapLayout = 0x220001E0;
inline constexpr std::uint32_t kWorldMapAction = 0x10000041;
inline constexpr std::uint32_t kWorldMapKeyCode = 0x32; // M
inline constexpr std::uint32_t kInstanceMapId = 0xE1;
inline constexpr DID kInstanceRecord = 0x790001E0;

struct WorldMapFrame {
    static constexpr std::uint32_t kWindow = 0x10000827, kTitle = 0x100001E1;
    static constexpr int kX = 60, kY = 440, kWidth = 300, kHeight = 200;
    static constexpr std::uint32_t kColour = 0xF0285078; // a dark steel blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The instance map inside the frame: its picture's side, and the fog over it.
    static constexpr int kMapX = 16, kMapY = 36, kMapSide = 128;
    static constexpr std::uint32_t kMapColour = 0xFF40A040; // a bright green: seen only where explored
    // The player's marker on the map: a small bright yellow square where the player stands.
    static constexpr std::uint32_t kPlayerMarker = 0x1000082C;
    static constexpr int kPlayerMarkerSide = 8;
    static constexpr std::uint32_t kPlayerMarkerColour = 0xFFFFE040;
    // Cells of 16 pixels over the map's picture.
    static constexpr unsigned kFogCells = (kMapSide / 16) * (kMapSide / 16);
};

// Adds the layout, its pictures and the instance's record; call while the layout's master
// property table is installed. The layout map (written by the game panel) names the layout
// under the window's key.
void AddTestWorldMapWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The map notes of the player's block: note rows (data type 68) and one plain note (45), in the
// mapped-object map under the keys the client asks for them by. Added by AddTestWorldMapWindow.
inline constexpr DID kMapNoteRows = 0x0E0001E0, kMapNotePlain = 0x0E4001E0;
inline constexpr std::uint32_t kMapNoteRowsKey = 0x1000001f, kMapNotePlainKey = 0x1000000f;
inline constexpr std::uint32_t kMapNoteRowCount = 2;
void AddTestWorldMapNotes(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
