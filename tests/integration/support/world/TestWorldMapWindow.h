// The test world's map window: the layout of the world map window (layout key 0x10000041) with
// its frame, title and controls, and the map of the player's instance: an element with the map's
// picture and, over it, the exploration fog. The player's script at world entry announces the
// instance (the region notice with kInstanceMapId and kInstanceRecord), whose record describes the
// map with fog, placed so the player stands at its centre: the fog clears where the player goes. The panel manager
// opens and closes the window on its command, which the key map binds to M.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyType.h"
#include "integration/support/panels/TestWorldPanel.h"

namespace testworld {

inline constexpr std::uint32_t kWorldMapLayoutKey = 0x10000041;
inline constexpr std::uint32_t kWorldMapLayout = 0x220001E0;
inline constexpr std::uint32_t kWorldMapAction = 0x10000041;
inline constexpr std::uint32_t kWorldMapKeyCode = 0x32; // M
inline constexpr std::uint32_t kInstanceMapId = 0xE1;
inline constexpr DID kInstanceRecord = 0x790001E0;

struct WorldMapFrame {
    static constexpr std::uint32_t kWindow = 0x10000827, kTitle = 0x100001E1;
    static constexpr int kX = 60, kY = 440, kWidth = 300, kHeight = 230;
    static constexpr std::uint32_t kColour = 0xF0285078; // a dark steel blue, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // The instance map inside the frame: its picture's side, and the fog over it.
    static constexpr int kMapX = 16, kMapY = 36, kMapSide = 128;
    static constexpr std::uint32_t kMapColour = 0xFF40A040; // a bright green: seen only where explored
    // The player's marker on the map: a small bright square where the player stands.
    static constexpr std::uint32_t kPlayerMarker = 0x1000082C;
    static constexpr int kPlayerMarkerSide = 8;
    static constexpr std::uint32_t kPlayerMarkerColour = 0xFF40F0F0; // a bright cyan, apart from the notes' yellow
    // Cells of 16 pixels over the map's picture.
    static constexpr unsigned kFogCells = (kMapSide / 16) * (kMapSide / 16);
};

// The notes on the instance's map and the legend that filters them. Two notes of the player's
// instance stand either side of the player, near enough to show where the fog cleared first: a
// camp to the west and a shrine to the east, each of its own category (a bit of the legend's
// category enumeration 0x72, named there). The player's map filter (its property 0x1000011D,
// which the server sends at entry) shows both. The legend is a drop-down beside the map: its
// pop-up lists "All", "None" and the two categories by name, and a choice switches a category.
struct MapNotePlace {
    // The marker is the radar's dot (one element of the layout key serves both).
    static constexpr std::uint32_t kMarker = RadarPlace::kMarker;
    static constexpr int kMarkerSide = 6;
    static constexpr std::uint32_t kMarkerColour = RadarPlace::kMarkerColour;
    static constexpr std::uint32_t kCampCategory = 0x02000000, kShrineCategory = 0x04000000;
    static constexpr const char16_t* kCampName = u"Camp";
    static constexpr const char16_t* kShrineName = u"Shrine";
    // World units west and east of the player's spot; the map draws one pixel a unit, and the
    // fog is clear 12 pixels round the player.
    static constexpr int kOffset = 12;
    static constexpr std::uint32_t kCategoryEnumerationKey = 0x72;
    static constexpr DID kCategoryEnumeration = 0x230001E0;
    static constexpr PropertyID kFilterProperty = 0x1000011D;
    static constexpr std::uint64_t kFilterValue = kCampCategory | kShrineCategory;
    // The legend's head beside the map (in the window), its pop-up below it on the screen, the
    // list inside the pop-up and the list's text rows.
    static constexpr std::uint32_t kLegend = 0x10000828, kLegendLabel = 0x100001E2, kPopup = 0x100001E3,
                                   kList = 0x100001E4, kItem = 0x100001E5;
    static constexpr int kLegendX = WorldMapFrame::kMapX + WorldMapFrame::kMapSide + 16, kLegendY = WorldMapFrame::kMapY,
                         kLegendWidth = 120, kLegendHeight = 20;
    static constexpr int kPopupWidth = 120, kPopupHeight = 100;
    static constexpr std::uint32_t kLegendColour = 0xFF806020; // a brown head
    static constexpr std::uint32_t kPopupColour = 0xFF602040;  // a dark purple pop-up
    static constexpr const char16_t* kLegendTitle = u"Legend";
    // The server's marker on the instance's map: a banner kOffset north of the player, of the
    // shrine's category, announced by the player's script at world entry (notice 0x10000200).
    // The window draws it as a note marker; the two notes are its quest points.
    static constexpr std::uint64_t kBannerMarker = 0x7A0001E0;
    static constexpr const char16_t* kBannerName = u"Banner";
    static constexpr std::uint32_t kBannerCategory = kShrineCategory;
};

// The quest list below the legend's pop-up: a teal panel whose list holds one entry for each of
// the player's tracked records, named by the record ("Lost Lantern"). An entry is a toggle: gold
// while its quest's area is asked for (state 7), grey once a click takes it away (state 11); its
// name leaves its right end free for the click.
struct MapQuestListPlace {
    static constexpr std::uint32_t kPanel = 0x10001E3E, kFrame = 0x10001E30, kList = 0x10001E34, kEntry = 0x10001E3F,
                                   kEntryName = 0x10001E3B;
    // An entry has two lines' room: a quest's name ("Lost Lantern") is wider than the list.
    static constexpr int kX = MapNotePlace::kLegendX, kY = 160, kWidth = 120, kHeight = 40;
    static constexpr int kNameWidth = 90;
    static constexpr std::uint32_t kColour = 0xFF20A0A0;
    static constexpr std::uint32_t kShownColour = 0xFFC0A020, kPlainColour = 0xFF707070;
};

// Outside any instance ("/outside") the window shows the map of the player's area: a sandy map
// of the window's catalogue (its root's map list) whose record covers the test world's area, at
// a quarter pixel a world unit, without fog, in the instance map's place. The tracked record's
// area (the record scripts' one landblock, the camp fire's, radius below 0) is drawn on it as an
// area tile, a magenta square one landblock (40 pixels) wide reaching north-east from the camp
// fire's spot, which the quest list's entry takes away.
struct OutdoorMapPlace {
    static constexpr std::uint32_t kMap = 0x7E001F00, kAreaPart = 0x7E001F01, kAreaFace = 0x7E001F02;
    static constexpr float kScale = 0.25f;
    static constexpr std::int32_t kOriginPixelX = 21, kOriginPixelY = 109;
    static constexpr std::uint32_t kColour = 0xFFC0A060;     // sand
    static constexpr std::uint32_t kAreaColour = 0xFFE040E0; // magenta
    // The square in the map (the camp fire 92.5 east and 103 north into the origin block).
    static constexpr int kAreaX = 44, kAreaY = 44, kAreaSide = 40;
};

// Adds the layout, its pictures and the instance's record; call while the layout's master
// property table is installed. The layout map (written by the game panel) names the layout
// under the window's key.
void AddTestWorldMapWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The map notes of the player's instance: note rows (data type 68) and one plain note (45), in the
// mapped-object map under the keys the client asks for them by, and the enumeration that names
// their categories. Added by AddTestWorldMapWindow.
inline constexpr DID kMapNoteRows = 0x0E0001E0, kMapNotePlain = 0x0E4001E0;
inline constexpr std::uint32_t kMapNoteRowsKey = 0x1000001f, kMapNotePlainKey = 0x1000000f;
inline constexpr std::uint32_t kMapNoteRowCount = 2;
void AddTestWorldMapNotes(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
