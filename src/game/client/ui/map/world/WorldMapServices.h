// What the world map window asks beyond its own elements: the game scripts (instance map, areas,
// quest landblocks, the switch gate), the UI sounds and the map choice menu, which the default
// asks itself; the game UI's quest overlay and tracked-quest lists and the map notes and quest
// points of the note manager, in the form the window places them, for which the default answers
// "nothing there": no notes, no quests, overlays off, so the window still opens on the map of the
// player's place and keeps its fog. Tests install doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"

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

class ContextMenu;
class UIElement;
struct MapNoteHolder;

// A quest point as the note manager hands it to the window: its two category words, the id it
// takes from its quest beside its area, where it stands, its radii when it has them, its name and
// the marker the window made for it. The manager flags it removed before it tells the window.
struct WorldMapQuestPoint {
    virtual ~WorldMapQuestPoint() = default;
    std::uint32_t low = 0, high = 0;
    std::uint32_t quest = 0, reference = 0, area = 0;
    Position position;
    bool hasRadii = false;
    float radii[2] = {0.0f, 0.0f};
    std::u16string name;
    UIElement* marker = nullptr;
    bool removed = false;
    // The record places its marker at a pixel of the map (centred on it).
    virtual void PlaceMarker(std::int32_t x, std::int32_t y);
    // The record brings its marker up to date (shown, label); nothing by default.
    virtual void Refresh() {}
    // Whether the record takes the quest's new note text.
    virtual bool ApplyNote(const std::u16string& text)
    {
        name = text;
        return true;
    }
    // Whether the record is the one the manager made for this note (none by default).
    virtual bool StandsFor(const MapNoteHolder&) const { return false; }
};
using WorldMapQuestPointRef = std::shared_ptr<WorldMapQuestPoint>;

// The note manager's registry of the quest points placed on the shown map with radii: the window
// registers and unregisters them, hands it the category filter and brackets each marker refresh.
class QuestPointRegistry {
public:
    virtual ~QuestPointRegistry() = default;
    virtual void BeginRefresh() {}
    virtual void EndRefresh() {}
    virtual void Add(UIElement*, std::uint32_t, std::uint32_t, const float*, const WorldMapQuestPointRef&) {}
    virtual void Remove(UIElement*, std::uint32_t, std::uint32_t, const float*) {}
    virtual void SetFilter(std::uint32_t, std::uint32_t) {}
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
    // The note markers: the server's markers the manager keeps, placed on the shown map (from the
    // player's position): the map's element, its instance and the record the instance's map was
    // read from (invalid outside).
    virtual std::vector<WorldMapNote> NotesForMap(std::uint32_t, std::uint32_t, DID, const Position&) { return {}; }
    virtual bool HasNoteManager() { return false; }
    // The position of the outside world for an instance map left upwards.
    virtual bool OutsidePosition(Position&) { return false; }
    // The player's position carried onto a map (the record its notes stand under, invalid for
    // the outside world) through the map links that lead there; false when no route leads there.
    virtual bool PlayerPositionOnMap(DID, Position&) { return false; }
    // The game UI's quest overlays, the tracked quests (wanted: argument 1, full: 0).
    virtual bool QuestOverlayAllowed() { return false; }
    virtual bool QuestOverlayOn() { return false; }
    virtual std::vector<std::uint32_t> TrackedQuests(bool) { return {}; }
    // The tracked quests while the player tracks an object that lets quest views show: that
    // object's own list.
    virtual std::vector<std::uint32_t> TrackedObjectQuests(bool wanted) { return TrackedQuests(wanted); }
    // Whether the object the player tracks lets quest views show: its bool property 0x10003A82
    // (false when it is gone or lacks it).
    virtual bool TrackedObjectShowsQuests(std::uint32_t object);
    // A quest's landblocks (0x011F007D) and the report whether its area shows (0x011F0080).
    virtual bool QuestLandblocks(std::uint32_t quest, std::vector<WorldMapAreaBlock>& out);
    virtual bool QuestName(std::uint32_t, std::u16string&) { return false; }
    virtual void ReportQuestArea(std::uint32_t quest, bool shown);
    // The switch button shows when the game scripts allow it (0x0125003B for the data id that
    // key 0x100000D6 maps among the type 10 ids).
    virtual bool SwitchAllowed();
    // The UI sound stored under a key of the game UI's keyed table (19 open, 20 close).
    virtual void PlaySound(std::uint32_t key);
    // The map choice menu goes to the element manager's context menu.
    virtual bool ShowMapMenu(const ContextMenu& menu);
    // The legend's category names (enumeration 0x72) for one category value.
    virtual bool CategoryName(std::uint64_t, std::u16string&) { return false; }
    // The icon of a marker category (invalid when it has none).
    virtual DID CategoryIcon(std::uint32_t, std::uint32_t) { return InvalidDID; }
    // The object attached to a position (0x00F80003) and that object's position (0x00F8002E).
    virtual std::uint32_t ObjectOfPosition(const Position& position);
    virtual Position ObjectPosition(std::uint32_t object);
    // The quest points of a region's block range, or of an instance, for the player's level.
    virtual std::vector<WorldMapQuestPointRef> PointsInRange(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                             std::uint32_t, std::int32_t)
    {
        return {};
    }
    virtual std::vector<WorldMapQuestPointRef> PointsOfInstance(std::uint32_t, std::int32_t) { return {}; }
    // The quest point the manager makes for a note whose condition turned, for the player's
    // level; null while the condition does not hold or the note is not for the level.
    virtual WorldMapQuestPointRef QuestPointOfNote(const MapNoteHolder&, std::int32_t) { return nullptr; }
    // The manager flags removed the points whose notes' conditions no longer hold, before the
    // window takes them off.
    virtual void FlagRemovedQuestPoints(const std::vector<WorldMapQuestPointRef>&) {}
    // Where the manager places a point on the shown map; false when it does not.
    virtual bool PlaceOnMap(const Position&, std::uint32_t, const Position&, std::uint32_t, Position&) { return false; }
    // The manager dresses a marker element for its category words.
    virtual void ConfigureMarker(std::uint32_t, std::uint32_t, UIElement*) {}
    // A text for a quest point's reference id (0x01CC0023); false when the scripts give none.
    virtual bool ReferenceText(std::uint32_t reference, StringInfo& out);
    virtual QuestPointRegistry& QuestPoints();
};
// Null puts the default back.
void SetWorldMapServices(WorldMapServices* services);
WorldMapServices& GetWorldMapServices();
