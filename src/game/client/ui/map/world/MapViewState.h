// MapViewState: the map the world map window shows now: its description, the element made for
// it, the player's arrow on it, the note markers and the quest areas (per quest, per landblock,
// the elements drawn for it) and the quest points placed on it. The elements belong to the element tree; the state only lists
// them and destroys them after the frame when they go. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "game/client/ui/map/world/MapDescription.h"
#include "game/client/ui/map/world/WorldMapServices.h"

class UIElement;

struct MapMarkerRecord {
    UIElement* element = nullptr;
    std::uint64_t key = 0;
    std::uint32_t low = 0, high = 0;
};

// One landblock of a quest's area: the place it was drawn for (a rescale places its tiles there
// again) and its elements.
struct MapAreaBlock {
    Position position;
    std::vector<UIElement*> elements;
};
// Landblocks of one quest's area, by (block x, block y).
using MapAreaSet = std::map<std::pair<std::uint8_t, std::uint8_t>, MapAreaBlock>;

class MapViewState {
public:
    MapViewState() = default;
    ~MapViewState() { Reset(); }
    MapViewState(const MapViewState&) = delete;
    MapViewState& operator=(const MapViewState&) = delete;

    // Inactive; the map element hidden and destroyed after the frame; quest areas cleared.
    void Reset();
    void Show(UIElement* element, const MapDescription& description);
    void ClearQuestAreas();
    void RemoveQuestArea(std::uint32_t quest);
    void AddQuestPoint(const WorldMapQuestPointRef& point);
    // Every element of every area set.
    std::size_t AreaElementCount() const;

    bool active = false;
    MapDescription shown;
    UIElement* mapElement = nullptr;
    UIElement* playerMarker = nullptr;
    std::vector<MapMarkerRecord> noteMarkers;
    // The quest points placed on the map (shared with the note manager) and those with a quest
    // id by that id.
    std::vector<WorldMapQuestPointRef> questPoints;
    std::unordered_map<std::uint32_t, WorldMapQuestPointRef> questPointsById;
    std::unordered_map<std::uint32_t, MapAreaSet> questAreas;
};
