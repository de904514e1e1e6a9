// What the world map window asks beyond its own elements: game scripts the script glue does not
// bind yet, the game UI's quest overlay and tracked-quest lists, UI sounds, the map choice menu,
// and the map notes and quest points of the note manager, in the form the window places them.
// The default answers "nothing there": no instance map, no notes, no quests, overlays off, so the
// window still opens on the map of the player's place and keeps its fog. The program installs
// its own form; tests install doubles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"

// A note as the window draws it: a key, two category words, where it stands and its label.
struct WorldMapNote {
    std::uint64_t key = 0;
    std::uint32_t low = 0, high = 0;
    Position position;
    std::u16string label;
};

// A landblock of a quest's area with its radius (below 0: a tile, 0: a point, above: a circle).
struct WorldMapAreaBlock {
    Position position;
    float radius = -1.0f;
};

// One region's entry of the map choice menu: its name and (name, map element) of its maps.
struct WorldMapMenuRegion {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::uint32_t>> maps;
};

class WorldMapServices {
public:
    virtual ~WorldMapServices() = default;
    // The player's instance map id and its record (both invalid when the player is outside);
    // false when nobody answers, which leaves the window's instance map as the last region
    // notice set it.
    virtual bool PlayerInstanceMap(std::uint32_t& id, DID& record);
    // The area id of a position (0 when none).
    virtual std::uint32_t AreaOfPosition(const Position& position);
    virtual bool PlayerPosition(Position& out);
    virtual float PlayerHeading() { return 0.0f; }
    // The notes the manager places on the shown map (from the player's position).
    virtual std::vector<WorldMapNote> NotesForMap(std::uint32_t, std::uint32_t, const Position&) { return {}; }
    virtual bool HasNoteManager() { return false; }
    // The position of the outside world for an instance map left upwards.
    virtual bool OutsidePosition(Position&) { return false; }
    // The game UI's quest overlays, the tracked quests (wanted: argument 1, full: 0).
    virtual bool QuestOverlayAllowed() { return false; }
    virtual bool QuestOverlayOn() { return false; }
    virtual std::vector<std::uint32_t> TrackedQuests(bool) { return {}; }
    virtual bool QuestLandblocks(std::uint32_t, std::vector<WorldMapAreaBlock>&) { return false; }
    virtual bool QuestName(std::uint32_t, std::u16string&) { return false; }
    virtual void ReportQuestArea(std::uint32_t, bool) {}
    // The switch button shows when the game scripts allow it.
    virtual bool SwitchAllowed() { return false; }
    virtual void PlaySound(std::uint32_t) {}
    virtual void ShowMapMenu(const std::vector<WorldMapMenuRegion>&, std::int32_t, std::int32_t) {}
    // The legend's category names (enumeration 0x72) for one category value.
    virtual bool CategoryName(std::uint64_t, std::u16string&) { return false; }
};
// Null puts the default back.
void SetWorldMapServices(WorldMapServices* services);
WorldMapServices& GetWorldMapServices();
