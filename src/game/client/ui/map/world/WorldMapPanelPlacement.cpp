// The world map panel's choice of map and the player's place on it.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/log/LogSystem.h"
#include "core/math/Vec3.h"
#include "core/serialize/ArchiveBlob.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/position/CoordinateText.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/views/PixelRectElement.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// A call at depth 16 is still read and one at depth 17 is refused, so the limit also bounds the
// recursion of LoadMapCatalogue.
constexpr int kMaxCatalogueDepth = 16;
constexpr std::uint32_t kMapImageDrawMode = 2;
constexpr std::uint32_t kCoordinatesToken = 0x053B8BB3, kCoordinatesTable = 0x10000039, kCoordinatesFirst = 0x753,
                        kCoordinatesSecond = 0x6C7;

// Tells whether a position can be looked up or projected. One bad field is enough to fail it,
// which is how the empty position of GetPlayerMapPosition, with region 0 and cell 0xFFFF, is
// turned away by the callers.
bool IsUsablePlace(const Position& position)
{
    return position.region != 0 && position.blockX != 0xFF && position.blockY != 0xFF && position.cell != 0xFFFF;
}

} // namespace

// Walks the nested map data parent first and files each description under its map element id.
// False means that some entry was not read, but everything read up to then and after it stays in
// the catalogue: a failed child loses its own subtree while its siblings are still loaded.
bool WorldMapPanel::LoadMapCatalogue(std::uint32_t parent, const PropertyValue& value, int depth)
{
    // Nested maps come from data: a chain deeper than any catalogue needs is refused.
    if (depth > kMaxCatalogueDepth) return false;
    MapDescription description;
    if (!description.Load(parent, value)) return false;
    const std::uint32_t id = description.mapElement;
    // The first description of an id wins. The order list grows only when the map does, so it
    // holds each id once and each id in it has an entry in m_catalogue. The children of a
    // duplicate are still walked.
    if (m_catalogue.emplace(id, description).second) m_catalogueOrder.push_back(id);
    bool all = true;
    const PropertyCollection* properties = value.GetSubCollection();
    PropertyValue children;
    std::uint32_t count = 0;
    if (properties != nullptr && properties->Get(kChildMaps, children) && children.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue child;
            if (!children.GetArrayElement(i, child) || !LoadMapCatalogue(id, child, depth + 1)) all = false;
        }
    return all;
}

// Inverts the catalogue from map to areas into area to map. Since emplace keeps the first entry,
// the catalogue order decides: an area listed by both a parent and its child goes to the parent,
// which LoadMapCatalogue put first. The order list is walked instead of m_catalogue to keep that
// rule.
void WorldMapPanel::BuildAreaMapTable()
{
    for (std::uint32_t key : m_catalogueOrder) {
        const MapDescription& description = m_catalogue.at(key);
        const std::uint32_t map = description.mapElement != 0 ? description.mapElement : kDefaultMap;
        for (std::uint32_t area : description.areas)
            if (area != 0) m_areaMaps.emplace(area, map);
    }
}

// An area without an entry, area 0 included, falls back to kDefaultMap.
std::uint32_t WorldMapPanel::MapForArea(std::uint32_t area) const
{
    auto found = m_areaMaps.find(area);
    return found != m_areaMaps.end() && found->second != 0 ? found->second : kDefaultMap;
}

std::uint32_t WorldMapPanel::MapForPosition(const Position& position) const
{
    return MapForArea(GetWorldMapServices().AreaOfPosition(position));
}

// Climbs the parent links from b until it meets a. With map 3 under 2 and 2 under 1, asking for
// (1, 3) visits 3, 2, 1 and gives true, while (3, 1) gives false. The comparison comes before the
// lookup, so a nonzero map counts as its own ancestor even when the catalogue lacks it.
bool WorldMapPanel::IsMapOrAncestor(std::uint32_t a, std::uint32_t b) const
{
    if (a == 0) return false;
    // Parent links come from data: each map is visited once.
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t map = b; map != 0 && seen.insert(map).second;) {
        if (map == a) return true;
        auto found = m_catalogue.find(map);
        if (found == m_catalogue.end()) return false;
        map = found->second.parent;
    }
    return false;
}

// Builds the map's element from the layout, makes it the shown map and fills it with fog, controls
// and markers. False does not mean that nothing changed: once Show has run, the new element is in
// place, and a later early return only leaves out the remaining steps.
bool WorldMapPanel::SelectMap(std::uint32_t id)
{
    if (m_view.active) {
        if (m_view.mapElement == nullptr) return false;
        // Asking for the map already shown costs nothing. The instance map is the exception: all
        // instances share the id kInstanceMap, so an equal id does not prove that the same
        // instance is shown, and it is built again.
        if (m_view.mapElement->GetElementID() == id && id != kInstanceMap) return true;
    }
    if (m_root == nullptr) return false;
    UIElement* element = CreateElementFromMappedLayout(m_layoutKey, id);
    if (element == nullptr) return false;
    element->SetParent(m_root);
    MapDescription description;
    if (id == kInstanceMap) {
        if (m_instanceMapId != 0) description = m_instanceMap;
    } else if (auto found = m_catalogue.find(id); found != m_catalogue.end()) {
        description = found->second;
    }
    // Both pointers were found inside the previous instance map's element. They are cleared before
    // the view changes, and an outdoor map leaves them null, which is what turns off fog work
    // elsewhere in the panel.
    m_fogContainer = nullptr;
    m_fog = nullptr;
    m_view.Show(element, description);
    element->SetVisible(true);
    // A map without a loaded description keeps its bare element on screen, with no image, controls
    // or markers set up for it.
    if (!description.loaded) return false;
    if (id == kInstanceMap) {
        if (UIElement* holder = element->FindChild(kImageHolder)) {
            // The image is taken at its natural size, then the holder goes back to the layout's
            // size; the scale between the two is the instance map image's.
            const std::int32_t width = holder->GetWidth(), height = holder->GetHeight();
            holder->SetImageWithMode(description.Image(), kMapImageDrawMode);
            std::uint32_t naturalWidth = 0, naturalHeight = 0;
            if (holder->GetImageSize(naturalWidth, naturalHeight) && naturalWidth != 0 && naturalHeight != 0) {
                holder->SetEnumProperty(0x203, 3);
                holder->SetSize(static_cast<std::int32_t>(naturalWidth), static_cast<std::int32_t>(naturalHeight));
            }
            holder->SetEnumProperty(0x203, 1);
            holder->SetSize(width, height);
            const std::array<float, 3> scale = holder->GetUIScale();
            m_instanceImageScale = {scale[0], scale[1]};
        }
        m_fogContainer = element->FindChild(kFogContainer);
        UIElement* fog = FindChildElement(element, kFogElement);
        m_fog = fog != nullptr ? static_cast<UIElement_MapFog*>(fog->IsA(UIElement_MapFog::kClassId)) : nullptr;
        RefreshFog();
        if (m_fogContainer != nullptr && m_fog != nullptr) {
            m_fogContainer->SetVisible(true);
            m_fog->SetVisible(true);
        }
    } else {
        element->SetImageWithMode(description.Image(), kMapImageDrawMode);
    }
    const std::uint64_t mask = ReadFilterMask();
    // The 64-bit mask is kept as two words: 0x0000000500000003 gives low 3 and high 5.
    m_filterLow = static_cast<std::uint32_t>(mask);
    m_filterHigh = static_cast<std::uint32_t>(mask >> 32);
    // The legend and the map's controls sit in the window, or in the instance map's own corner.
    if (m_legendMenu != nullptr && m_mapSelector != nullptr) {
        UIElement* parent = m_root;
        if (id == kInstanceMap) parent = m_root->FindChild(kInstanceControls);
        if (parent != nullptr)
            for (UIElement* control : {m_legendMenu, m_mapSelector, m_switchButton})
                if (control != nullptr) control->SetParent(parent);
    }
    BuildLegend();
    // The markers below are created only when all three controls exist.
    if (m_legendMenu == nullptr || m_mapSelector == nullptr || m_switchButton == nullptr) return false;
    if (description.NoControls()) {
        m_legendMenu->SetVisible(false);
        m_mapSelector->SetVisible(false);
        m_switchButton->SetVisible(false);
    } else {
        m_legendMenu->SetVisible(true);
        m_mapSelector->SetVisible(true);
        WorldEntity* player = GetLocalPlayerEntity();
        // The script gate is asked last, so it runs only for an existing player whose id passes
        // the flag test.
        m_switchButton->SetVisible(player != nullptr && !InstanceIDHasFlag0Or2(player->instanceID) &&
                                   GetWorldMapServices().SwitchAllowed());
    }
    // Populate the map.
    CreatePlayerMarker();
    PlaceQuestPoints();
    CreateNoteMarkers();
    // CreatePlayerMarker already updates the marker it makes, but it returns early when the map
    // switches the marker off or the layout lacks it. This call still records the player's
    // position and reveals fog in those cases.
    if (m_view.active && GetLocalPlayerEntity() != nullptr) {
        UpdatePlayerMarker();
        RefreshMarkers();
    }
    RefreshQuestViews();
    // Everything the window now holds, the new map and its markers among them, takes the flag.
    SetSubtreeFlag(m_root, true);
    UpdateCoordinatesVisibility();
    return true;
}

void WorldMapPanel::OnMapElementClicked(UIElement* element)
{
    if (element == nullptr) return;
    if (element == m_mapSelector) {
        const double now = Clock::ReadyFrameTime();
        // Clicks on the selector within kSelectorHold of m_selectorTime are dropped. A stored time
        // ahead of the clock would give a negative difference and block the selector until the
        // clock caught up, so it counts as expired.
        if (m_selectorTime > now || now - m_selectorTime > kSelectorHold) {
            // An opened selector only raises a flag here; the menu is not built inside the click.
            if (m_mapSelector->IsPropertyTrue(kSelectorOpen)) m_menuRebuild = true;
            else HideContextMenu();
        }
        return;
    }
    if (element->GetElementID() == kPlayerMarker) {
        // The player marker leads from an outdoor map into the instance the player is in; on an
        // instance map the click does nothing.
        if (m_view.shown.instance == 0 && m_instanceMapId != 0) SelectMap(kInstanceMap);
        return;
    }
    std::uint32_t target = 0;
    // The current map is ruled out here because SelectMap would rebuild the instance map even when
    // it is already shown.
    if (element->GetEnumProperty(kMapLinkProperty, target) && target != 0 && m_view.mapElement != nullptr &&
        target != m_view.mapElement->GetElementID())
        SelectMap(target);
}

// Tries the ways up in order: the shown map's parent, then the outdoor map around the instance,
// and last closing the panel.
void WorldMapPanel::NavigateUp()
{
    // Matters only on the last path, since both branches that change the map play the sound
    // themselves.
    bool sound = false;
    if (m_view.shown.CloseOnUp()) {
        if (m_root != nullptr) ClosePanel(m_root->GetElementID());
        sound = true;
    }
    WorldMapServices& services = GetWorldMapServices();
    if (m_view.shown.parent != 0) {
        SelectMap(m_view.shown.parent);
        services.PlaySound(kOpenSound);
        return;
    }
    Position outside;
    if (m_view.shown.instance != 0 && m_instanceMapId != 0 && services.HasNoteManager() &&
        services.OutsidePosition(outside)) {
        const std::uint32_t map = MapForPosition(outside);
        if (map != 0) {
            // The fog has to be saved before SelectMap, which clears m_fog. A blob that is already
            // pending is kept, and a failed save leaves none.
            if (m_fog != nullptr && m_pendingFog == nullptr) {
                auto blob = std::make_unique<ArchiveBlob>();
                if (m_fog->SaveToBlob(*blob)) m_pendingFog = std::move(blob);
            }
            SelectMap(map);
            services.PlaySound(kOpenSound);
            return;
        }
    }
    if (m_root != nullptr) ClosePanel(m_root->GetElementID());
    if (sound) services.PlaySound(kOpenSound);
}

// Takes over the player's new instance, or 0 for the outside. The old description and the pending
// fog belong to the former instance, so they are dropped before anything else. Going outside does
// not change the shown map; SyncToPlayerMap does that.
void WorldMapPanel::OnRegionChanged(std::uint32_t instanceMap, DID record)
{
    m_instanceMapId = instanceMap;
    m_instanceMap.Reset();
    DropPendingFog();
    if (instanceMap == 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: outside any instance\n");
        return;
    }
    DBPropertiesRef object(record);
    PropertyValue value;
    if (object && object.Get() != nullptr && object.Inq(kInstanceRecordProperty, value) &&
        m_instanceMap.Load(0, value)) {
        // These fields must be set before SelectMap, which copies m_instanceMap into the view. The
        // record is what GetPlayerMapPosition later uses to route the player onto this map.
        m_instanceMap.instance = instanceMap;
        m_instanceMap.record = record;
        m_instanceMap.mapElement = kInstanceMap;
        SelectMap(kInstanceMap);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: instance 0x%X entered, fog %u of %u cells explored\n",
                         instanceMap, m_fog != nullptr ? m_fog->GetExploredCellCount() : 0u,
                         m_fog != nullptr ? m_fog->GetCellCount() : 0u);
    }
}

// Brings the shown map in line with the player's place. True means that a map was chosen or
// already fitted; the result of SelectMap is not passed on.
bool WorldMapPanel::SyncToPlayerMap()
{
    if (m_root == nullptr || GetLocalPlayerEntity() == nullptr) return false;
    std::uint32_t id = 0;
    DID record = InvalidDID;
    // Without an answer, or with an unchanged id, the instance map stays as the last region change
    // left it.
    if (GetWorldMapServices().PlayerInstanceMap(id, record) && id != m_instanceMapId) OnRegionChanged(id, record);
    // When the player has left instance 0x20, m_instanceMapId is 0 while the shown instance is
    // still 0x20. Neither branch returns then, and the outdoor map is chosen from the position
    // below.
    if (m_view.shown.instance == 0 || !m_view.active) {
        if (m_instanceMapId != 0) {
            SelectMap(kInstanceMap);
            return true;
        }
    } else if (m_view.shown.instance == m_instanceMapId) {
        return true;
    }
    const Position position = GetPlayerMapPosition();
    if (!IsUsablePlace(position)) return false;
    const std::uint32_t map = MapForPosition(position);
    if (map == 0) return false;
    SelectMap(map);
    return true;
}

// Gives the position to draw on the shown map, which need not be where the player stands. Without
// a player or a position the result fails IsUsablePlace.
Position WorldMapPanel::GetPlayerMapPosition() const
{
    Position position;
    position.region = 0;
    position.cell = 0xFFFF;
    WorldMapServices& services = GetWorldMapServices();
    if (GetLocalPlayerEntity() == nullptr || !services.PlayerPosition(position)) {
        Position none;
        none.region = 0;
        none.cell = 0xFFFF;
        return none;
    }
    // Inside an instance the outdoor map shows the player at the way out, and a linked map at
    // the way in; without a route the player's own position is projected as it is.
    if (m_view.active && services.HasNoteManager()) {
        const bool instance = m_view.shown.instance != MapDescription::kInvalidId;
        const DID map = instance ? m_view.shown.record : InvalidDID;
        Position routed;
        // An invalid record stands for the outside world, so an instance map lacking a record is
        // not asked about: the answer would be for the wrong map.
        if ((!instance || map != InvalidDID) && services.PlayerPositionOnMap(map, routed)) return routed;
    }
    return position;
}

void WorldMapPanel::UpdatePlayerMarker()
{
    // Recorded even while no map is active, as TrackPlayerWhileHidden measures movement from it.
    m_lastPlayerPosition = GetPlayerMapPosition();
    if (!m_view.active) return;
    PlacePlayerMarker(m_lastPlayerPosition);
    TurnPlayerArrow();
}

void WorldMapPanel::PlacePlayerMarker(const Position& position)
{
    if (!m_view.active || !IsUsablePlace(position)) return;
    if (UIElement* marker = m_view.playerMarker) {
        std::int32_t x = 0, y = 0;
        // Projection gives the centre, SetPosition takes the corner: a 24 by 24 marker at (200,
        // 120) goes to (188, 108).
        if (m_view.shown.Project(position, x, y))
            marker->SetPosition(x - marker->GetWidth() / 2, y - marker->GetHeight() / 2);
    }
    // Fog is revealed through the instance map's own projection and does not depend on a marker
    // being there.
    if (m_fog != nullptr && m_instanceMap.loaded) {
        std::int32_t x = 0, y = 0;
        if (m_instanceMap.Project(position, x, y)) m_fog->RevealAt(x, y);
    }
}

void WorldMapPanel::TurnPlayerArrow()
{
    if (!m_view.active || m_view.playerMarker == nullptr) return;
    // Heading 90 leaves the arrow unturned, heading 0 gives 90 degrees and heading 180 gives -90.
    const float angle = -(GetWorldMapServices().PlayerHeading() - 90.0f);
    UISurface* surface = m_view.playerMarker->GetDrawingSurface();
    if (surface != nullptr && surface->GetRenderObject() != nullptr)
        surface->GetRenderObject()->SetRotation(0.0f, 0.0f, angle);
}

void WorldMapPanel::CreatePlayerMarker()
{
    if (!m_view.active || m_view.mapElement == nullptr || m_view.mapElement->IsPropertyTrue(kPlayerMarkerOff)) return;
    UIElement* marker = CreateElementFromMappedLayout(m_layoutKey, kPlayerMarker);
    if (marker == nullptr) return;
    // The marker must be stored and attached before the update, which moves and turns whatever
    // m_view.playerMarker holds.
    m_view.playerMarker = marker;
    AttachToMap(marker);
    UpdatePlayerMarker();
}

void WorldMapPanel::AttachToMap(UIElement* element)
{
    if (!m_view.active || element == nullptr) return;
    UIElement* parent = m_view.mapElement;
    // On the instance map, elements hang under the image holder; if it is not found they go to the
    // map element itself.
    if (parent != nullptr && parent->GetElementID() == kInstanceMap)
        if (UIElement* holder = m_root != nullptr ? FindChildElement(m_root, kImageHolder) : nullptr) parent = holder;
    if (parent != nullptr) element->SetParent(parent);
}

// Keeps the fog growing without touching the marker, and leaves the marker refresh for later
// through m_markersDirty.
void WorldMapPanel::TrackPlayerWhileHidden()
{
    const Position position = GetPlayerMapPosition();
    if (!IsUsablePlace(position) || !m_view.active || !m_view.shown.loaded || m_fog == nullptr) return;
    // The remembered position changes only when a move is accepted, so small steps are measured
    // from the same point and can add up.
    if (!m_view.shown.HasMoved(m_lastPlayerPosition, position)) return;
    m_lastPlayerPosition = position;
    std::int32_t x = 0, y = 0;
    if (m_view.shown.Project(position, x, y)) m_fog->RevealAt(x, y);
    m_markersDirty = true;
}

// Turns the pointer's place into map pixels, then into a world position and its text. If a step
// fails, the label keeps its last text.
void WorldMapPanel::UpdateCoordinates(const UIMessage& message)
{
    if (!m_view.active || m_root == nullptr || m_coordinates == nullptr) return;
    const IntRect screen = m_root->GetVisibleScreenRect();
    // The edges are inclusive: 100 to 899 is 800 pixels wide.
    const std::int32_t width = screen.right - screen.left + 1, height = screen.bottom - screen.top + 1;
    if (width <= 0 || height <= 0) return;
    // Scales from screen pixels to the window's own units: with a width of 1024 drawn over 512
    // pixels, localX 100 becomes 200. Multiplying first keeps the precision, and 64 bits keep the
    // product from overflowing.
    const std::int64_t x = std::int64_t{m_root->GetWidth()} * message.localX / width;
    const std::int64_t y = std::int64_t{m_root->GetHeight()} * message.localY / height;
    Position where;
    if (!m_view.shown.Unproject(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), where)) return;
    StringInfo first, second;
    if (!PositionToCoordinateText(where, first, second)) return;
    StringInfo coordinates;
    coordinates.SetTokenAndTable(kCoordinatesToken, kCoordinatesTable);
    coordinates.SetVariableStringInfo(kCoordinatesFirst, first);
    coordinates.SetVariableStringInfo(kCoordinatesSecond, second);
    if (auto* label = static_cast<UIElement_Text*>(m_coordinates->IsA(UIElement_Text::kClassNumber)))
        label->SetTextContent(coordinates);
}

// Gives one point, not a rectangle: the projection of the position moved by dx and dy blocks, in
// the map element's drawn scale. On false, nothing is scaled.
bool WorldMapPanel::GetCellRect(const Position& position, std::uint8_t dx, std::uint8_t dy, std::int32_t& x,
                                std::int32_t& y) const
{
    Position moved = position;
    moved.blockX = static_cast<std::uint8_t>(moved.blockX + dx);
    moved.blockY = static_cast<std::uint8_t>(moved.blockY + dy);
    if (!m_view.shown.Project(moved, x, y)) return false;
    if (m_view.mapElement != nullptr) {
        // An element without a scale of its own draws at one.
        const auto scale = m_view.mapElement->GetUIScale();
        // The cast cuts off the fraction: 101 at scale 0.5 becomes 50.
        if (scale[0] != 0.0f) x = static_cast<std::int32_t>(static_cast<float>(x) * scale[0]);
        if (scale[1] != 0.0f) y = static_cast<std::int32_t>(static_cast<float>(y) * scale[1]);
    }
    return true;
}

void WorldMapPanel::PlaceCellElement(const Position& position, PixelRectElement* element, std::uint8_t column)
{
    if (element == nullptr) return;
    std::int32_t ax = 0, ay = 0, bx = 0, by = 0;
    // The two points are opposite corners, one block apart in both directions. If either cannot be
    // projected, the element keeps its old rectangle.
    if (!GetCellRect(position, column, 0, ax, ay) ||
        !GetCellRect(position, static_cast<std::uint8_t>(column + 1), 1, bx, by))
        return;
    // The part ignores the framework's setters: only its pixel rectangle places it.
    element->SetPixelRect(ax, by, bx - ax, ay - by);
}
