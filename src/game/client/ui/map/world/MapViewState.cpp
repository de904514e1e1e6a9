/*
 * Keeps the pointers of the shown map in step with the element tree. Show starts from Reset, so
 * one map's elements are gone before the next is recorded, and quest points and areas are then
 * kept against the new map.
 */
#include "game/client/ui/map/world/MapViewState.h"

#include "engine/client/ui/uielement/system/UIElement.h"

void MapViewState::Reset()
{
    active = false;
    shown.Reset();
    if (mapElement != nullptr) {
        mapElement->SetVisible(false);
        mapElement->DestroyLater();
        mapElement = nullptr;
        // The markers and area pieces are the map element's children: they go with it. The quest
        // points are shared with the note manager: none may keep naming its gone marker.
        questAreas.clear();
        // The list itself stays filled here; Show empties it.
        for (const WorldMapQuestPointRef& point : questPoints) point->marker = nullptr;
    }
    playerMarker = nullptr;
    noteMarkers.clear();
    questPointsById.clear();
    // Still has work when there was no map element: the areas are then destroyed one by one, as no
    // parent takes them along.
    ClearQuestAreas();
}

void MapViewState::Show(UIElement* element, const MapDescription& description)
{
    Reset();
    mapElement = element;
    shown = description;
    playerMarker = nullptr;
    noteMarkers.clear();
    questPoints.clear();
    active = true;
}

void MapViewState::AddQuestPoint(const WorldMapQuestPointRef& point)
{
    if (point == nullptr) return;
    questPoints.push_back(point);
    // A point without a quest is listed but not indexed; a second point for the same quest
    // replaces the first in the index, while the list keeps both.
    if (point->quest != 0) questPointsById[point->quest] = point;
}

void MapViewState::RemoveQuestArea(std::uint32_t quest)
{
    auto found = questAreas.find(quest);
    if (found == questAreas.end()) return;
    for (auto& [block, area] : found->second)
        for (UIElement* element : area.elements) {
            element->SetVisible(false);
            element->DestroyLater();
        }
    questAreas.erase(found);
}

void MapViewState::ClearQuestAreas()
{
    while (!questAreas.empty()) RemoveQuestArea(questAreas.begin()->first);
}

std::size_t MapViewState::AreaElementCount() const
{
    std::size_t count = 0;
    for (const auto& [quest, set] : questAreas)
        for (const auto& [block, area] : set) count += area.elements.size();
    return count;
}
