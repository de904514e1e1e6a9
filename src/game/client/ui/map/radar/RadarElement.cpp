/*
 * Keeps the player in the middle of a scrolling map and lays markers for notes, tracked entities
 * and noted entities over it, with an arrow or marker for the nearest destination. Nearly all
 * placing goes through m_frame, which turns world positions into map pixels and is set from a
 * landblock tile outdoors or an area record indoors. Notices mostly change a list or set m_dirty,
 * and FrameUpdate does the placing while the radar is shown. Markers come from one pool, so a
 * record must leave the icon layers and give its markers back before it is dropped.
 */
#include "game/client/ui/map/radar/RadarElement.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "core/math/Heading.h"
#include "core/serialize/ArchiveBlob.h"
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/map/radar/RadarMapFogOverlay.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

RadarServices g_defaultServices;
RadarServices* g_services = &g_defaultServices;

// Tracked entities of these kinds never show on the radar.
bool IsHiddenKind(std::int32_t kind)
{
    // Kind 6 is not in this list because a player setting decides it: both callers test it against
    // m_showKind6 beside this call.
    return kind == 0 || kind == 3 || kind == 8 || kind == 9 || kind == 16 || kind == 18;
}

// Note types the filter menu never lists.
constexpr std::uint64_t kHideAllFilter = std::uint64_t{0x2000} << 32; // only type bit 45
// The note types the icon layers put first on a shared spot.
constexpr std::uint64_t kLayerPriorityTypes = 0x3;
// Bit 0 has no row of its own, since the filter menu lists bits from 1 up; it follows the row of
// bit 1, and IsNoteTypeShown lets a note of type 1 through only while bit 1 is on.
constexpr std::uint64_t kPairLinked = 2;                              // (2, 0) toggles bit 0 too

bool UsablePosition(const Position& p)
{
    return p.IsLocationValid();
}

void CopyPosition(Position& to, const Position& from)
{
    to.CopyLocation(from);
    to.frame = from.frame;
}

// An element's top-left corner in the pixels of one of its ancestors (the layout places, as the
// radar moves its map children by them; the fog's own drawing surface plays no part).
void OriginWithin(const UIElement* element, const UIElement* ancestor, std::int32_t& x, std::int32_t& y)
{
    // The ancestor's own corner is not added, so the result is relative to it. A marker at (30,
    // 40) in a map image that stands at (-100, -50) gives (-70, -10). If the ancestor is not above
    // the element, the walk runs to the root and the result is relative to that.
    x = y = 0;
    for (const UIElement* e = element; e != nullptr && e != ancestor; e = e->GetParent()) {
        x += e->GetRect().left;
        y += e->GetRect().top;
    }
}

// An indoor point counts at the outdoor position of its area, when the game gives one.
void MoveIndoorPointsOutdoors(RadarServices& services, RadarDestination& destination)
{
    // The nearest search runs from an outdoor place, so points inside a building are swapped for
    // the spot outside it. A point for which no outdoor place is given keeps its indoor position.
    for (DestinationPoint& point : destination.points) {
        Position outdoor;
        if (point.position.IsLocationValid() && point.position.IsInside() &&
            services.OutdoorPosition(point.position, outdoor))
            CopyPosition(point.position, outdoor);
    }
}

} // namespace

void SetRadarServices(RadarServices* services)
{
    // Null brings the default services back, so g_services is never null. A radar takes its
    // services in its constructor, so a replacement has to be set before the radar is made.
    g_services = services != nullptr ? services : &g_defaultServices;
}

UIElement* RadarServices::CreateFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, std::uint32_t id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(parent, layoutKey, id) : nullptr;
}

MapNoteManager* RadarServices::GetMapNoteManager()
{
    return MapNoteManager::GetInstance();
}

bool RadarServices::IsRadarEntity(std::uint64_t id)
{
    // The two marks count by being present; their value is not looked at. Without either, the
    // entity counts only when its kind property equals the DataID that the mapping gives for the
    // key pair below.
    constexpr PropertyID kMarkedA = 0x10000B1A, kMarkedB = 0x10001270, kEntityKind = 0x1000065C;
    constexpr std::uint32_t kRadarKindKey = 0x10000042, kRadarKindMap = 10;
    WorldEntity* entity = GetEntityByInstanceID(id);
    if (entity == nullptr) return false;
    PropertyValue value;
    // The marks usually come with the entity's description.
    if (EntityProperties::InqWithClassFallback(entity, kMarkedA, value) ||
        EntityProperties::InqWithClassFallback(entity, kMarkedB, value))
        return true;
    std::uint32_t kind = InvalidDID;
    if (!EntityProperties::InqWithClassFallback(entity, kEntityKind, value) || !value.GetUInt(kind) || kind == InvalidDID)
        return false;
    DID mapped = InvalidDID;
    return LookupMappedDID(mapped, kRadarKindKey, kRadarKindMap) != InvalidDID && mapped == kind;
}

bool RadarServices::IsDestinationTrackingEnabled()
{
    return IsLocalPlayerFlagA();
}

bool RadarServices::ShowContextMenu(const ContextMenu& menu)
{
    return ::ShowContextMenu(menu);
}

bool RadarServices::ComposeNoteTooltip(const RadarNote& note, StringInfo& out)
{
    // With a note store its answer is final, even when it is false. The note's own title serves
    // only when there is no store at all.
    if (MapNoteManager* manager = GetMapNoteManager())
        return manager->ComposeNoteTooltip(note.title, note.properties, out);
    if (note.title.IsEmpty()) return false;
    out = note.title;
    return true;
}

bool RadarServices::ApplyNoteIcon(const RadarNote& note, UIElement& marker, std::int32_t baseDrawOrder)
{
    MapNoteManager* manager = GetMapNoteManager();
    return manager != nullptr && manager->ApplyNoteTypeIcon(note.type, &marker, baseDrawOrder);
}

RadarFogOverlay* RadarServices::GetFogOverlay(RadarElement& radar)
{
    return radar.GetBoundFogOverlay();
}

RadarServices& GetRadarServices()
{
    return *g_services;
}

bool RadarMapFrame::Setup(const CellLocation& block, std::int32_t originX, std::int32_t originY,
                          const LandblockMapRecord& record)
{
    // Marked invalid before the checks, so a refused setup leaves no frame rather than the numbers
    // of the previous map.
    m_valid = false;
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones; the scale is later used as a divisor for the range.
    if (!(record.scale > 0.0f) || !block.IsLocationValid()) return false;
    m_block.CopyLocation(block);
    m_originX = originX;
    m_originY = originY;
    m_scale = record.scale;
    m_valid = true;
    return true;
}

bool RadarMapFrame::SetupArea(RadarDID areaMap, const CellLocation& where, const AreaMapRecord& record)
{
    // Same rule as Setup: the old frame stops counting before the new record is checked.
    m_valid = false;
    if (areaMap == 0 || record.image == 0 || !(record.scale > 0.0f) || !where.IsLocationValid()) return false;
    if (record.blockX < 0 || record.blockX > 254 || record.blockY < 0 || record.blockY > 254) return false;
    // Region and instance come from where the player stands, the block from the record. Distances
    // are therefore measured from the area's reference block, while WorldToMap still refuses
    // positions of another region or instance.
    m_block.CopyLocation(where);
    m_block.blockX = static_cast<std::uint8_t>(record.blockX);
    m_block.blockY = static_cast<std::uint8_t>(record.blockY);
    m_originX = 0;
    // The reference block's corner lies at the bottom left of the image, because map y counts down
    // from the top. With a height of 512 and a scale of 2, a point 100 units north of that corner
    // lands at y = 512 - 200 = 312.
    m_originY = record.height;
    m_scale = record.scale;
    m_mapId = areaMap;
    m_valid = true;
    return true;
}

bool RadarMapFrame::WorldToMap(const Position& position, std::int32_t& x, std::int32_t& y) const
{
    if (!m_valid || !position.IsLocationValid()) return false;
    // Equal block numbers in another region or instance are another place, so such a position has
    // no pixel on this map.
    if (position.region != m_block.region || position.instance != m_block.instance) return false;
    // The subtraction is done in float, so a block west of the frame's block gives a negative
    // distance instead of wrapping. A position one block east with an offset of 10 gives
    // kBlockSize + 10.
    const float wx = (static_cast<float>(position.blockX) - m_block.blockX) * kBlockSize + position.GetOffset().x;
    const float wy = (static_cast<float>(position.blockY) - m_block.blockY) * kBlockSize + position.GetOffset().y;
    // Map y grows downward; world y grows north.
    x = m_originX + static_cast<std::int32_t>(wx * m_scale);
    // The cast cuts toward zero, not down: 3.7 and -3.7 become 3 and -3. Callers compare these
    // whole pixels to tell whether something moved.
    y = m_originY - static_cast<std::int32_t>(wy * m_scale);
    return true;
}

RadarElement::RadarElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc), m_services(GetRadarServices())
{
    std::int32_t radius = 0;
    if (GetIntProperty(kRangeRadius, radius)) m_rangeRadius = radius;
    std::uint64_t allowed = 0;
    if (GetBitfield64Property(kAllowedNoteTypes, allowed)) m_allowedNoteTypes = allowed;
    // The filter starts with every allowed type on; RestoreNoteFilter replaces it when the
    // player's saved filter can be read.
    m_noteFilter = m_allowedNoteTypes;
    m_iconLayers.SetPriorityMask(kLayerPriorityTypes);
    SetLayerFilter();
    // The radar answers the pointer over its markers.
    SetMouseEnabled(true);
    WorldProperties::AddListener(kWorldDestinationsOff, &m_worldNotices);
    // A radar made while the player is already in the world attaches here. Otherwise
    // OnSessionAttached does it later, through the same calls.
    if (m_services.HasLocalPlayer()) {
        AttachToLocalPlayer();
        Refresh();
    }
}

RadarElement::~RadarElement()
{
    WorldProperties::RemoveListener(kWorldDestinationsOff, &m_worldNotices);
    m_services.ForgetRadar(*this);
    // The remembered pointer is compared with the present store before it is used. A store that
    // has been destroyed or replaced in the meantime must not be called.
    if (m_observedNotes != nullptr && m_observedNotes == m_services.GetMapNoteManager())
        m_observedNotes->RemoveObserver(this);
    // The observers and update requests exist only after AttachToLocalPlayer has run, so they are
    // undone only then.
    if (m_attached) {
        m_services.StopObservingPlayer(m_playerNotices);
        RemoveUpdateRequest(kUpdateKindFrame);
        RemoveUpdateRequest(kUpdateKindToggle);
    }
    m_highlightedChild = nullptr;
    // Markers (pooled or in use) are descendants of the radar and go with it; they may already
    // be on their way when the element tree is torn down, so none is touched here.
    m_tracked.clear();
    m_pool.clear();
}

void RadarElement::UpdateChildren()
{
    // The base class goes first, so that the lookups in BindChildren search the child tree as it
    // stands after the update.
    UIElement::UpdateChildren();
    BindChildren();
}

void RadarElement::BindChildren()
{
    // All pointers are cleared before the first lookup. When binding stops early, the children
    // after that point read as null instead of pointing into the former tree.
    m_canvas = m_dungeonMap = m_tileGrid = m_playerArrow = m_zoneLabel = m_coordinatesLabel = m_areaPanel =
        m_areaImage = m_fogElement = m_destinationArrow = m_destinationMarker = nullptr;
    m_boundFog.reset();
    // Binding stops at the first missing child; every use checks for null.
    m_canvas = FindDescendant(kCanvas);
    if (m_canvas == nullptr) return;
    // The canvas centre is the player's spot: ScrollMap moves the map until the player's pixel
    // lies on it, and PlaceRimArrow measures the rim from it. It must be known before the arrow is
    // placed below.
    m_centreX = m_canvas->GetWidth() / 2;
    m_centreY = m_canvas->GetHeight() / 2;
    if ((m_dungeonMap = FindDescendant(kDungeonMap)) == nullptr) return;
    if ((m_tileGrid = FindDescendant(kTileGrid)) == nullptr) return;
    if ((m_playerArrow = FindDescendant(kPlayerArrow)) == nullptr) return;
    m_playerArrow->SetEnumProperty(uiprop::kObjectMode, 1);
    m_playerArrow->SetFlags1(kF1KeepSurfaceHidden, true);
    m_playerArrow->SetSurfaceMode(true);
    // Placed once per binding. The arrow stays in the middle and the map moves beneath it.
    m_playerArrow->SetPosition(m_centreX - m_playerArrow->GetWidth() / 2, m_centreY - m_playerArrow->GetHeight() / 2);
    if ((m_zoneLabel = FindDescendant(kZoneLabel)) == nullptr) return;
    if ((m_coordinatesLabel = FindDescendant(kCoordinatesLabel)) == nullptr) return;
    if ((m_areaPanel = FindDescendant(kAreaPanel)) == nullptr) return;
    m_areaPanel->SetVisible(true);
    if ((m_areaImage = m_areaPanel->FindDescendant(kAreaImage)) == nullptr) return;
    if ((m_fogElement = m_areaPanel->FindDescendant(kFogOverlay)) == nullptr) return;
    // If the element is not a map fog, m_boundFog stays null. GetFogOverlay then has nothing to
    // give by default, which is why its callers test the result.
    if (UIElement_MapFog* fog = RadarMapFogOverlay::FogOf(m_fogElement))
        m_boundFog = std::make_unique<RadarMapFogOverlay>(*fog);
    if ((m_destinationArrow = FindDescendant(kDestinationArrow)) == nullptr) return;
    m_destinationArrow->SetVisible(false);
    if ((m_destinationMarker = FindDescendant(kDestinationMarker)) == nullptr) return;
    m_destinationMarker->SetVisible(false);
}

void RadarElement::OnSessionAttached()
{
    // Again here: the world's property source may have come after the radar.
    WorldProperties::RemoveListener(kWorldDestinationsOff, &m_worldNotices);
    WorldProperties::AddListener(kWorldDestinationsOff, &m_worldNotices);
    AttachToLocalPlayer();
    Refresh();
    // A player whose id carries one of the flags 0, 2 or 3 has no use for this child.
    if (!InstanceIDHasAnyFlag(m_services.GetPlayerId())) return;
    if (UIElement* child = FindChild(kFlaggedPlayerChild)) {
        // Taken out of the tree at once, so later lookups in the radar do not find it, while the
        // object itself is destroyed later.
        child->SetParent(nullptr);
        child->DestroyLater();
    }
}

void RadarElement::AttachToLocalPlayer()
{
    // Both the constructor and OnSessionAttached come here; m_attached lets the first call with a
    // local player do the work and makes a repeated one do nothing, so requests and observers are
    // not registered twice.
    if (!m_services.HasLocalPlayer() || m_attached) return;
    AddUpdateRequest(kUpdateKindFrame);
    AddUpdateRequest(kUpdateKindToggle);
    m_attached = true;
    HighlightEntity(m_services.GetPlayerTarget());
    bool show = false;
    // Taken over without the script call that OnShowKind6Changed makes. If the player has no such
    // property, the member keeps its value.
    if (m_services.GetPlayerBool(kShowKind6, show)) m_showKind6 = show;
    m_services.ObservePlayerProperties(m_playerNotices,
                                       std::vector<PropertyID>(kObservedProperties.begin(), kObservedProperties.end()));
    m_services.HearPlayerNotices(*this);
}

void RadarElement::OnPlayerEntityGone()
{
    m_services.StopObservingPlayer(m_playerNotices);
}

// The order matters: the first step fills m_destinations, the second picks the nearest from that
// list into the m_destination members, and the third draws from those members.
void RadarElement::RefreshDestination()
{
    RebuildDestinations();
    UpdateNearestDestination();
    ShowDestination();
}

void RadarElement::OnAreaEntered(RadarDID area)
{
    LogNoticeHeard("RadarElement", *this, "the player enters an area");
    m_currentArea = area;
    // Nothing is searched here. The flag is read in OnPlayerPositionChanged, so the change of area
    // takes effect with the next frame in which the radar is shown.
    m_destinationsDirty = true;
}

void RadarElement::OnAreaLeft()
{
    LogNoticeHeard("RadarElement", *this, "the player leaves its area");
    m_currentArea = 0;
    m_destinationsDirty = true;
}

std::uint64_t RadarElement::AllowedNoteTypes() const
{
    // The area's exclusions are worked out on each call and never written into m_allowedNoteTypes,
    // so leaving the area needs no undo. Allowed types 0xE with 0x4 excluded give 0xA.
    std::uint64_t excluded = 0;
    if (m_currentArea != 0 && m_services.GetDataBits64(m_currentArea, kAreaExcludedNoteTypes, excluded))
        return m_allowedNoteTypes & ~excluded;
    return m_allowedNoteTypes;
}

void RadarElement::OnPlayerProperty(const PropertyValue& value, PropertyEvent event)
{
    const PropertyID id = value.GetPropertyID();
    // On removal the value is not read, so a removed standing or setting leaves the radar as it
    // is.
    const bool present = event != PropertyEvent::Removed;
    switch (id) {
    case kStanding: {
        std::int32_t standing = 0;
        if (present && value.GetInt(standing)) OnStandingChanged(standing);
        return;
    }
    case kShowKind6: {
        bool shown = false;
        if (present && value.GetBool(shown)) OnShowKind6Changed(shown);
        return;
    }
    case kCoordinatesSource:
        if (present) UpdateCoordinatesLabel();
        return;
    case kZoneSource:
        // Unlike the coordinates, the zone text is asked for again even when the property was
        // removed, because the text comes from the services and not from this value.
        UpdateZoneLabel();
        return;
    case kMapVariant:
    case 0x10000B92:
    case 0x10003A82:
        RefreshDestination();
        return;
    case kDestinationListA:
    case kDestinationListB:
        // A list that just arrived is read with the next position update.
        if (event == PropertyEvent::Added)
            m_destinationListDirty = true;
        else
            RefreshDestination();
        return;
    case kTrackingOn:
        if (event == PropertyEvent::Changed) OnTrackingSwitched();
        return;
    default:
        // The observed properties without a case of their own matter to the radar only through the
        // marked look of its two labels.
        if (present && std::find(kObservedProperties.begin(), kObservedProperties.end(), id) != kObservedProperties.end())
            UpdateLabelState();
        return;
    }
}

void RadarElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kUpdateKindToggle) {
        // The toggle goes by what is on screen, not by the radar's own flag: a radar whose parent
        // is hidden counts as hidden and is asked to show.
        if (argument == kToggleValue) SetVisible(!IsVisibleOnScreen());
        return;
    }
    if (kind == kUpdateKindFrame) {
        FrameUpdate();
        // Stamped after the frame's work, because FrameUpdate subtracts the old stamp from the
        // current time to add up the time spent indoors.
        m_lastUpdate = m_services.Now();
    }
}

void RadarElement::Refresh()
{
    Position position;
    // Without a usable player position nothing is touched, so the previous map stays until a later
    // call succeeds.
    if (!m_services.GetPlayerPosition(position) || !UsablePosition(position)) return;
    if (m_dungeonMap == nullptr || m_areaPanel == nullptr || m_tileGrid == nullptr) return;
    // Stored before anything below is built: RebuildNotes and the marker code choose the indoor or
    // the outdoor map by m_playerPosition.
    CopyPosition(m_playerPosition, position);
    const bool inside = position.IsInside();
    m_dungeonMap->SetVisible(inside);
    m_areaPanel->SetVisible(inside);
    m_tileGrid->SetVisible(!inside);
    // This only asks for the landblocks. Tiles, frame and outdoor notes follow in
    // OnLandblocksLoaded, so right after entering the world the calls below may still find no
    // valid frame.
    if (!inside) LoadLandblockWindow(position);
    ScrollMap(position);
    UpdatePlayerArrow(position);
    if (IsVisibleOnScreen()) AnnounceNotedEntities();
    RebuildNotes();
    m_services.CallScript(kGameStateRefreshScript, 0);
    UpdateZoneLabel();
    RefreshDestination();
    // Makes the next shown frame place everything even if the player has not moved a pixel.
    m_dirty = true;
}

void RadarElement::FrameUpdate()
{
    Position position;
    if (!m_services.GetPlayerPosition(position) || !UsablePosition(position)) return;
    // The player's first placement after attaching (the physics notice of a placed player):
    // the radar takes its map from there.
    if (m_attached && !m_currentLandblock.IsLocationValid() && m_frame.IsValid() == false && !m_placed) {
        // Indoors, Refresh sets neither m_currentLandblock nor the frame, so the condition above
        // would hold again on each frame until an area map is set up. This flag stops that.
        m_placed = true;
        Refresh();
    }
    // Exploring, the reveal of group entries and the indoor timer come before the visibility test
    // below, so they go on while the radar is hidden.
    UpdateExploredArea(position, false);
    const double now = m_services.Now();
    // A negative due time means that no reveal is pending; RevealNextNote sets it to -1 before it
    // decides whether to schedule another.
    if (m_revealDue >= 0.0 && now >= m_revealDue) RevealNextNote();
    if (position.IsInside()) {
        // Counts seconds spent indoors, not frames. SaveExploredArea sets the sum back to 0, which
        // starts the next interval.
        m_indoorTime += now - m_lastUpdate;
        if (m_indoorTime > kExploredSaveSeconds) SaveExploredArea();
    }
    if (!IsVisibleOnScreen()) return;
    OnPlayerPositionChanged(position);
    UpdatePlayerArrow(position);
    if (IsVisibleOnScreen()) AnnounceNotedEntities();
    // Dots of entities that stand still are skipped here. If the player moved,
    // OnPlayerPositionChanged has already placed every dot through PlaceAllNotes.
    PlaceEntityMarkers(true);
}

void RadarElement::AnnounceNotedEntities()
{
    // The store answers by calling OnMarkerChanged for each marker it holds, which creates missing
    // records and updates the others. Without a store, the records already held are merely placed
    // again.
    if (MapNoteManager* manager = m_services.GetMapNoteManager()) {
        manager->AnnounceMarkers(*this);
        return;
    }
    for (auto& [id, record] : m_noted)
        UpdateGroupMarker(id);
}

void RadarElement::OnPlayerPositionChanged(const Position& position)
{
    if (!m_frame.IsValid()) return;
    // Crossing a landblock border asks for the window around the new block. The old frame stays in
    // use until those landblocks arrive, so the map keeps scrolling in between.
    if (position.IsOutside() && (position.region != m_currentLandblock.region ||
                                 position.blockX != m_currentLandblock.blockX ||
                                 position.blockY != m_currentLandblock.blockY))
        LoadLandblockWindow(position);
    if (!m_frame.IsValid()) return;
    std::int32_t ox = 0, oy = 0, nx = 0, ny = 0;
    // Movement is judged in map pixels, so steps too small to see cost nothing. At scale 0.5 a
    // walk from 10 to 11.5 units stays on pixel 5. A position without a place on the map counts as
    // moved.
    const bool moved = !m_frame.WorldToMap(m_playerPosition, ox, oy) || !m_frame.WorldToMap(position, nx, ny) ||
                       ox != nx || oy != ny;
    if (m_dirty || moved) {
        const bool wasDirty = m_dirty;
        // The flag is cleared before the placing and kept in wasDirty, so one that is set again
        // later asks for another pass.
        m_dirty = false;
        CopyPosition(m_playerPosition, position);
        ScrollMap(position);
        // Every note is placed again, not only the entity dots: a walk moves notes into and out
        // of range and turns the banded notes' rim arrows.
        PlaceAllNotes();
        // Overlaps are sorted out again only after a change that set m_dirty, not with each step
        // of a walk.
        if (wasDirty) ResolveOverlaps();
        UpdateCoordinatesLabel();
        const double now = m_services.Now();
        // The search through all destinations runs at most once in five seconds of walking, while
        // the arrow or marker is drawn anew with each move by ShowDestination below.
        if (now - m_destinationTime > 5.0) {
            UpdateNearestDestination();
            m_destinationTime = now;
        }
        ShowDestination();
    }
    // A changed list needs the full rebuild, which includes the search and the drawing; that is
    // why the weaker m_destinationsDirty is looked at only otherwise, and is cleared in both
    // cases.
    if (m_destinationListDirty) {
        RefreshDestination();
        m_destinationListDirty = false;
    } else if (m_destinationsDirty) {
        UpdateNearestDestination();
        ShowDestination();
    }
    m_destinationsDirty = false;
}

void RadarElement::SetVisible(bool visible)
{
    UIElement::SetVisible(visible);
    // Hidden on its way out: when the element tree is torn down one element at a time, its
    // markers and arrows may already be gone, so none is touched.
    if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && manager->IsDestroyPending(this))
        return;
    // The radar counts as shown only if its parent is visible too. Shown under a hidden parent, it
    // takes the hiding path below.
    const bool shown = visible && GetParent() != nullptr && GetParent()->IsVisible();
    if (shown) {
        // Placing brings the right markers back by itself, since each one's visibility is decided
        // again from filter and range.
        PlaceAllNotes();
        if (!m_services.HasLocalPlayer()) return;
        if (m_services.IsDestinationTrackingEnabled()) {
            UpdateNearestDestination();
            ShowDestination();
        }
        ShowPlayerArrow(true);
        return;
    }
    for (auto& [id, record] : m_tracked)
        if (record.marker != nullptr) record.marker->SetVisible(false);
    for (auto& [id, record] : m_noted)
        for (UIElement* marker : {record.dot, record.rim})
            if (marker != nullptr) marker->SetVisible(false);
    // A banded note's marker is a rim arrow on the canvas, which the hidden radar no longer covers.
    for (const RadarNoteRef& note : m_notes)
        if (note->HasBand() && note->marker != nullptr) note->marker->SetVisible(false);
    if (m_destinationArrow != nullptr) m_destinationArrow->SetVisible(false);
    ShowPlayerArrow(false);
}

void RadarElement::ShowPlayerArrow(bool show)
{
    if (m_playerArrow != nullptr) m_playerArrow->SetVisible(show);
}

// Turns the standing into one of a row of states. Standings of 10 and more all end at 0x10000068,
// those of -10 and less at 0x10000067, and 0 has a state to itself. The child may be absent; the
// script calls at the end are made regardless.
void RadarElement::OnStandingChanged(std::int32_t value)
{
    UIElement* child = FindDescendant(kReputationState);
    if (child != nullptr) {
        StateID state = 0;
        if (value == 0)
            state = 0x1000005D;
        else if (value > 10)
            state = 0x10000068;
        else if (value < -10)
            state = 0x10000067;
        else if (value > 0)
            state = 0x10000072 - static_cast<StateID>(value); // 1 -> 0x10000071 ... 9 -> 0x10000069
        else
            state = 0x1000005D + static_cast<StateID>(-value); // -1 -> 0x1000005E ... -10 -> 0x10000067
        child->SetState(state);
    }
    if (value < 0) m_services.CallScript(0x01260001, 149);
    if (value > 0) m_services.CallScript(0x01260001, 150);
}

void RadarElement::OnShowKind6Changed(bool value)
{
    // The value is stored before the script runs, so anything that reads it during the refresh
    // sees the new setting. A notice that repeats the old value calls nothing.
    const bool changed = value != m_showKind6;
    m_showKind6 = value;
    if (changed) m_services.CallScript(kGameStateRefreshScript, 0);
}

// --- Note filter --------------------------------------------------------------------------------

bool RadarElement::TypeShown(std::uint32_t low, std::uint32_t high) const
{
    // One common bit is enough. The pair (0, 8) that kind 7 entities carry is bit 35, and the pair
    // (2, 0) of the other tracked kinds is bit 1.
    const std::uint64_t pair = (static_cast<std::uint64_t>(high) << 32) | low;
    return (pair & m_noteFilter) != 0;
}

void RadarElement::RestoreNoteFilter()
{
    LogNoticeHeard("RadarElement", *this, "the player's notice restores its saved note filter");
    std::uint64_t saved = 0;
    // A saved value of 0 counts as nothing saved, and the present filter stays.
    if (!m_services.GetPlayerBits64(kSavedFilter, saved) || saved == 0) return;
    // Cut down to the types this radar allows, since the saved value may hold others. The result
    // is not written back to the player here; m_dirty leaves the placing to the next shown frame.
    m_noteFilter = saved & m_allowedNoteTypes;
    SetLayerFilter();
    m_dirty = true;
}

namespace {

// Shows or hides the check mark of every row of the open menu that holds sendingRow. The menu
// flips the chosen row's own mark after the owner answers, so that row's mark is set to the
// opposite: show all and hide all are commands, never checked themselves.
void SetMenuChecks(UIElement* sendingRow, bool checked)
{
    if (sendingRow == nullptr || sendingRow->GetParent() == nullptr) return;
    for (UIElement* row = sendingRow->GetParent()->GetFirstChild(); row != nullptr; row = row->GetNextSibling())
        if (UIElement* mark = row->FindDescendant(ctxmenu::kCheckMark)) mark->SetVisible(row == sendingRow || checked);
}

} // namespace

bool RadarElement::OnCommand(std::uint32_t command, UIElement* sendingRow)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: menu command 0x%08X\n", static_cast<unsigned>(command));
    const std::uint64_t before = m_noteFilter;
    switch (command) {
    case kCommandNothing:
        return true;
    case kCommandHideAll:
        // Not zero: bit 45 is the type AddNote gives to banded notes, so this filter still lets
        // them pass. A filter of 0 would also be taken by RestoreNoteFilter for one that was never
        // saved.
        m_noteFilter = kHideAllFilter;
        m_dirty = true;
        SetMenuChecks(sendingRow, false);
        break;
    case kCommandShowAll:
        m_noteFilter = m_allowedNoteTypes;
        m_dirty = true;
        SetMenuChecks(sendingRow, true);
        break;
    case kCommandMapNotice:
        ECM_Game60::SendNotice_100000CF();
        return true;
    case kCommandTrackNearest:
        TrackNearestDestinations();
        return true;
    default: {
        // The filter menu's entries: the command is the entry's index in the menu commands.
        if (command >= m_menuCommands.size()) return false;
        std::uint64_t mask = m_menuCommands[command];
        if (mask == kPairLinked) mask |= 1;
        // The XOR makes each choice a switch: with filter 0xC, choosing type 0x4 gives 0x8, and
        // choosing it again gives 0xC.
        m_noteFilter ^= mask;
        m_dirty = true;
        break;
    }
    }
    // The commands that leave the filter alone have returned by now; the others hand over the old
    // value so that an unchanged filter can be told apart.
    ApplyFilterChange(before);
    return true;
}

void RadarElement::ApplyFilterChange(std::uint64_t before)
{
    // A choice without effect, such as show all when all are shown, must not write the player's
    // property again. When there is a change, the layers get the new filter before the notes are
    // placed into them.
    if (m_noteFilter == before) return;
    SetLayerFilter();
    m_services.SetPlayerBits64(kSavedFilter, m_noteFilter);
    PlaceAllNotes();
}

// --- Tiles --------------------------------------------------------------------------------------

void RadarElement::LoadLandblockWindow(const Position& position)
{
    if (!position.IsLocationValid() || !position.IsOutside()) return;
    std::int32_t variant = 0;
    if (!m_services.GetPlayerInt(kMapVariant, variant)) variant = 0;
    const bool sameBlock = m_currentLandblock.region == position.region &&
                           m_currentLandblock.blockX == position.blockX && m_currentLandblock.blockY == position.blockY;
    if (sameBlock && variant == m_mapVariant) return;
    // Remembered when the request is made, not when it is answered, so the following frames on the
    // same block do not ask again.
    m_currentLandblock.CopyLocation(position);
    m_mapVariant = variant;
    if (sameBlock) return;
    const LandblockWindow window = ComputeLandblockWindow(position.blockX, position.blockY);
    std::vector<CellLocation> blocks;
    for (std::uint32_t x = window.minX; x <= window.maxX; ++x)
        for (std::uint32_t y = window.minY; y <= window.maxY; ++y) {
            // Each block takes region and the rest of the location from the player's position;
            // only the two block numbers differ.
            blocks.emplace_back();
            blocks.back().CopyLocation(position);
            blocks.back().blockX = static_cast<std::uint8_t>(x);
            blocks.back().blockY = static_cast<std::uint8_t>(y);
        }
    // The number replaces that of an earlier request still under way, so when the player crosses
    // two borders quickly only the last window is built.
    m_pendingRequest = m_services.RequestLandblocks(*this, blocks);
    ++m_requestCount;
}

void RadarElement::OnLandblocksLoaded(std::uint32_t request)
{
    // Only the latest request counts; an older completion is stale.
    if (request == 0 || request != m_pendingRequest) return;
    if (!m_currentLandblock.IsLocationValid()) return;
    // Tiles come first because building them calibrates m_frame, and RebuildNotes collects outdoor
    // notes only with a valid frame.
    RebuildTiles();
    // The outdoor notes are those of the window just loaded.
    RebuildNotes();
    m_pendingRequest = 0;
}

bool RadarElement::RebuildTiles()
{
    const LandblockWindow window = ComputeLandblockWindow(m_currentLandblock.blockX, m_currentLandblock.blockY);
    SyncLandblockRecords(m_currentLandblock, window);
    // A variant of -1 means it is not known yet and is read as 0 here, since the image choice
    // takes an unsigned number.
    if (!BuildTileGrid(m_currentLandblock, m_mapVariant < 0 ? 0u : static_cast<std::uint32_t>(m_mapVariant), window))
        return false;
    m_dirty = true;
    return true;
}

bool RadarElement::SyncLandblockRecords(const CellLocation& location, const LandblockWindow& window)
{
    // All held records start out as stale, and those found in the new window are struck off; what
    // is left is dropped. Away from the world's edge, one step east keeps six of nine records,
    // drops three and loads three.
    std::vector<CellLocation> stale = m_records.Keys();
    std::vector<CellLocation> toLoad;
    for (std::uint32_t x = window.minX; x <= window.maxX; ++x)
        for (std::uint32_t y = window.minY; y <= window.maxY; ++y) {
            CellLocation key;
            key.CopyLocation(location);
            key.blockX = static_cast<std::uint8_t>(x);
            key.blockY = static_cast<std::uint8_t>(y);
            if (m_records.Find(key) != nullptr) {
                auto it = std::find_if(stale.begin(), stale.end(), [&](const CellLocation& k) {
                    return k.region == key.region && k.blockX == key.blockX && k.blockY == key.blockY &&
                           k.cell == key.cell && k.instance == key.instance;
                });
                if (it != stale.end()) stale.erase(it);
            } else {
                toLoad.push_back(key);
            }
        }
    for (const CellLocation& key : stale)
        m_records.Remove(key);
    for (const CellLocation& key : toLoad) {
        LandblockMapRecord record;
        // A landblock without a record leaves its tile empty.
        if (m_services.GetLandblockRecord(key, record)) m_records.Insert(key, record);
    }
    return true;
}

bool RadarElement::BuildTileGrid(const CellLocation& location, std::uint32_t variant, const LandblockWindow& window)
{
    if (m_tileGrid == nullptr) return false;
    // The frame goes first. If the grid cannot be built, the radar is left without a frame instead
    // of one that belongs to other tiles.
    m_frame.Reset();
    m_range = 0.0f;
    m_scale = 1.0f;
    if (m_records.Empty()) return false;
    std::size_t index = 0;
    m_tileImages.assign(9, 0);
    // Rows run from north to south and columns from west to east, because map y grows downward.
    // Tile 0 is the north-west corner, and CalibrateFromTile relies on this numbering.
    for (std::int32_t y = window.maxY; y >= window.minY; --y)
        for (std::int32_t x = window.minX; x <= window.maxX; ++x, ++index) {
            // Tile elements are made once and used again by later windows; afterwards only their
            // images change. A tile that cannot be made ends the build before the frame is
            // calibrated.
            if (index >= m_tiles.size()) {
                UIElement* tile = m_services.CreateFromMappedLayout(m_tileGrid, kTileLayoutKey, kTileItem);
                if (tile == nullptr) return false;
                m_tiles.push_back(tile);
            }
            CellLocation key;
            key.CopyLocation(location);
            key.blockX = static_cast<std::uint8_t>(x);
            key.blockY = static_cast<std::uint8_t>(y);
            UIElement* tile = m_tiles[index];
            const LandblockMapRecord* record = m_records.Find(key);
            const RadarDID image = record != nullptr ? ChooseTileImage(*record, variant) : 0;
            if (index < m_tileImages.size()) m_tileImages[index] = image;
            // A reused tile still shows the image of its last block, so one without an image must
            // be cleared.
            if (image != 0) tile->SetImageWithMode(image, kMapImageDrawMode);
            else tile->SetImage(0);
        }
    CalibrateFromTile(location);
    return true;
}

// One tile with a usable record is enough to place the whole map, because WorldToMap works for any
// block relative to the frame's. The loop therefore stops at the first success and goes on past
// tiles whose record is missing or refused.
bool RadarElement::CalibrateFromTile(const CellLocation& location)
{
    if (m_tileGrid == nullptr) return false;
    const LandblockWindow window = ComputeLandblockWindow(location.blockX, location.blockY);
    for (std::int32_t i : CalibrationOrder(static_cast<std::int32_t>(m_tiles.size()))) {
        if (i >= static_cast<std::int32_t>(m_tiles.size())) continue;
        std::int32_t x = 0, y = 0;
        if (!TileOrigin(i, m_tileGrid->GetWidth(), m_tileGrid->GetHeight(), x, y)) continue;
        CellLocation block;
        block.CopyLocation(location);
        // Undoes the numbering of BuildTileGrid: tile 5 is column 2 of row 1, so its block is minX
        // + 2, maxY - 1.
        block.blockX = static_cast<std::uint8_t>(window.minX + i % 3);
        block.blockY = static_cast<std::uint8_t>(window.maxY - i / 3);
        const LandblockMapRecord* record = m_records.Find(block);
        if (record == nullptr) continue;
        if (m_frame.Setup(block, x, y, *record)) {
            m_scale = m_frame.GetScale();
            // The radius is in pixels and the scale in pixels per world unit, so this is the range
            // in world units: 60 pixels at scale 0.5 reach 120 units.
            m_range = m_rangeRadius / m_scale;
            return true;
        }
    }
    // Without a frame nothing counts as in range, and the scale stays a number that can be divided
    // by.
    m_range = 0.0f;
    m_scale = 1.0f;
    return false;
}

void RadarElement::ScrollMap(const Position& position)
{
    if (m_tileGrid == nullptr || m_dungeonMap == nullptr || !m_frame.IsValid()) return;
    std::int32_t mx = 0, my = 0;
    if (!m_frame.WorldToMap(position, mx, my)) return;
    if (position.IsInside()) {
        // Moves the map so that the player's pixel falls on the centre: with the centre at 80 and
        // the player at map pixel 300, the image starts at -220.
        m_dungeonMap->SetPosition(m_centreX - mx, m_centreY - my);
        // The area image carries the indoor markers, so it has to move by the same amount as the
        // map picture or they would drift from it.
        if (m_areaImage != nullptr) m_areaImage->SetPosition(m_centreX - mx, m_centreY - my);
    } else {
        m_tileGrid->SetPosition(m_centreX - mx, m_centreY - my);
    }
}

// Only works out and stores the rotation; GetMarkerRotation hands it out from the same table that
// holds the rim arrows' rotations.
void RadarElement::UpdatePlayerArrow(const Position& position)
{
    const float heading = position.frame.GetHeading().GetDegrees();
    m_arrowRotation = ArrowRotation(heading);
    if (m_playerArrow != nullptr) m_rotations[m_playerArrow] = m_arrowRotation;
}

void RadarElement::UpdateExploredArea(const Position& position, bool force)
{
    if (!position.IsInside() || !m_frame.IsValid()) return;
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    if (fog == nullptr) return;
    std::int32_t ox = 0, oy = 0, nx = 0, ny = 0;
    // Measured against m_framePosition, not m_playerPosition: this runs while the radar is hidden
    // too, when m_playerPosition is not kept up to date.
    const bool moved = !m_frame.WorldToMap(m_framePosition, ox, oy) || !m_frame.WorldToMap(position, nx, ny) ||
                       ox != nx || oy != ny;
    // Forced after a new area map is set up, so that the spot where the player stands is recorded
    // before the first step.
    if (!moved && !force) return;
    CopyPosition(m_framePosition, position);
    if (m_frame.WorldToMap(position, nx, ny)) fog->MarkExplored(nx, ny);
    // While hidden, the markers are not moved. The flag makes the first shown frame catch up.
    if (!IsVisibleOnScreen()) m_dirty = true;
}

void RadarElement::SaveExploredArea()
{
    // Set back even when nothing can be saved below, so a failed try is repeated after a full
    // interval and not on the next frame.
    m_indoorTime = 0.0;
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    if (!m_services.HasLocalPlayer() || fog == nullptr || m_areaMapId == 0 || !fog->IsLive()) return;
    ArchiveBlob data;
    if (!fog->WriteExplored(data)) return;
    m_services.SaveExploredArea(data, m_areaMapId);
    ++m_saveCount;
}

void RadarElement::OnWorldLeft()
{
    // ClearNotes empties the icon layers and marks the tracked dots as out of them, so
    // ClearEntityMarkers then only has to give the markers back.
    ClearNotes();
    ClearEntityMarkers();
    HighlightEntity(kInvalidEntity);
    // The explored area is saved before the frame forgets which map it belongs to.
    SaveExploredArea();
    m_frame.Reset();
    m_areaMapId = 0;
    const Position none;
    CopyPosition(m_playerPosition, none);
    CopyPosition(m_framePosition, none);
    // An invalid landblock matches no position, so the next outdoor position asks for its window
    // again.
    m_currentLandblock = CellLocation();
    // -1 stands for not known; RebuildNotes then asks the player for the variant.
    m_mapVariant = -1;
    for (UIElement* child : {m_dungeonMap, m_areaPanel, m_tileGrid, m_destinationArrow})
        if (child != nullptr) child->SetVisible(false);
}

void RadarElement::UpdateZoneLabel()
{
    if (m_zoneLabel == nullptr) return;
    StringInfo text;
    // Without a text the label keeps what it shows. The coordinates label is treated differently
    // and is hidden in that case.
    if (!m_services.GetZoneText(text)) return;
    ShowElementText(m_zoneLabel, text);
    UpdateLabelState();
}

void RadarElement::UpdateCoordinatesLabel()
{
    if (m_coordinatesLabel == nullptr) return;
    StringInfo text;
    const bool given = m_services.GetCoordinatesText(text);
    if (given) ShowElementText(m_coordinatesLabel, text);
    m_coordinatesLabel->SetVisible(given);
}

void RadarElement::UpdateLabelState()
{
    if (m_zoneLabel == nullptr || m_coordinatesLabel == nullptr) return;
    // Both labels get their state from the one answer, so they do not disagree.
    const StateID state = m_services.IsLabelMarked() ? kLabelMarkedState : StateID{0};
    m_zoneLabel->SetState(state);
    m_coordinatesLabel->SetState(state);
}

bool RadarElement::OnExploredAreaAsked(RadarDID mapId)
{
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    // Answers only for the map that is being recorded now. The id 0 is refused apart, because
    // m_areaMapId is 0 when there is no such map.
    if (fog == nullptr || !fog->IsLive() || !m_frame.IsValid() || mapId == 0 || mapId != m_areaMapId) return false;
    ArchiveBlob data;
    if (!fog->WriteExplored(data)) return false;
    // The announcement may come straight back to OnExploredAreaData of this same radar. While the
    // flag is set, that method turns the data away instead of reading back what was just written.
    m_announcingExplored = true;
    m_services.AnnounceExploredArea(mapId, data);
    m_announcingExplored = false;
    return true;
}

bool RadarElement::OnExploredAreaData(RadarDID mapId, ArchiveBlob& data)
{
    if (m_announcingExplored) return false;
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    // Data for another area would mark the wrong parts of this map, so the id has to be the one
    // the grid was set up for.
    if (fog == nullptr || !m_frame.IsValid() || mapId == 0 || mapId != m_areaMapId) return false;
    return fog->ReadExplored(data);
}

// The area's name is the frame's; the zone label shows the game's zone text.
bool RadarElement::SetupAreaMap(RadarDID areaMap, const std::string& /*name*/, RadarDID record)
{
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    const auto noArea = [&] {
        m_areaMapId = 0;
        if (fog != nullptr) fog->SetLive(false);
    };
    // Area 0 means that there is no area map: the recording stops and its map id is forgotten, so
    // that nothing further is saved under it.
    if (areaMap == 0) {
        UpdateZoneLabel();
        noArea();
        return false;
    }
    m_frame.Reset();
    AreaMapRecord area;
    if (!m_services.GetAreaMapRecord(record, area)) return false;
    Position player;
    // If the position cannot be had at the moment, the last one the radar knew supplies region and
    // instance for the frame.
    if (!m_services.GetPlayerPosition(player)) player = m_playerPosition;
    // On failure the radar must not go on showing the former area, so its picture, label and panel
    // are cleared along with the recording.
    if (!m_frame.SetupArea(areaMap, player, area)) {
        m_frame.Reset();
        noArea();
        if (m_zoneLabel != nullptr) m_zoneLabel->ClearText();
        if (m_dungeonMap != nullptr) {
            m_dungeonMap->ClearImage();
            m_dungeonMap->SetVisible(false);
        }
        if (m_areaPanel != nullptr) m_areaPanel->SetVisible(false);
        return false;
    }
    // The same conversion as for a tile: pixels of radius to world units.
    m_scale = m_frame.GetScale();
    m_range = m_rangeRadius / m_scale;
    if (m_dungeonMap != nullptr) {
        m_dungeonMap->SetImageWithMode(area.image, kMapImageDrawMode);
        // The image's own size when the loader knows it, else the size the record gives.
        std::uint32_t width = 0, height = 0;
        if (m_dungeonMap->GetImageSize(width, height) && width > 0 && height > 0)
            m_dungeonMap->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        else if (area.width > 0 && area.height > 0)
            m_dungeonMap->SetSize(area.width, area.height);
    }
    // Must come before Refresh: it sets m_areaMapId, by which RebuildNotes collects the area's
    // notes.
    SetUpExploredArea(areaMap, area.width, area.height);
    UpdateZoneLabel();
    Refresh();
    // After Refresh, with force, so that the starting spot is recorded on the grid just set up.
    if (player.IsLocationValid()) UpdateExploredArea(player, true);
    return true;
}

bool RadarElement::SetUpExploredArea(RadarDID mapId, std::int32_t imageWidth, std::int32_t imageHeight)
{
    RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
    if (fog == nullptr) return false;
    const bool live = m_frame.IsValid() && mapId != 0;
    // The id is set only once the grid has accepted the image size. Until then it is 0, which
    // SaveExploredArea and both handlers of explored data refuse, so no unusable grid is saved or
    // filled.
    m_areaMapId = 0;
    fog->SetLive(live);
    if (!live) return false;
    if (fog->ResetGrid(imageWidth, imageHeight)) {
        m_areaMapId = mapId;
        return true;
    }
    // A map image without a usable size records nothing.
    fog->SetLive(false);
    return false;
}

// --- Markers ------------------------------------------------------------------------------------

UIElement* RadarElement::AcquireMarker(bool rim)
{
    UIElement* marker = nullptr;
    if (!m_pool.empty()) {
        // A marker last used for the same purpose is preferred, rim arrow or dot.
        auto it = std::find_if(m_pool.begin(), m_pool.end(), [&](UIElement* e) { return IsRimMarker(e) == rim; });
        // With no pooled marker of the wanted kind the last one is taken; it is reset all the
        // same, so it never carries the entity of its previous use.
        if (it == m_pool.end()) it = m_pool.end() - 1;
        marker = *it;
        *it = m_pool.back();
        // The last entry has filled the gap left by the taken one, so nothing is shifted; the
        // pool's order carries no meaning.
        m_pool.pop_back();
        // Everything the last user left on the marker is undone here, not in ReleaseMarker, so a
        // waiting marker may still carry old values.
        marker->SetInstanceIDProperty(kMarkerEntity, kInvalidEntity);
        marker->SetBoolProperty(kMarkerHighlight, false);
        marker->SetPosition(0, 0);
        // A reused marker never shows the tooltip of its previous use.
        StringInfo empty;
        empty.SetLiteral(RefWString(u""), false);
        SetMarkerTooltip(marker, empty);
        m_rimMarkers[marker] = rim;
        m_rotations.erase(marker);
    } else {
        // New markers start out under the radar itself; the callers move them to the map or to the
        // canvas.
        marker = m_services.CreateFromMappedLayout(this, kMarkerLayoutKey, kMarkerElement);
        if (marker == nullptr) return nullptr;
        marker->SetEnumProperty(0x203, 1);
        m_rimMarkers[marker] = rim;
    }
    marker->SetVisible(true);
    return marker;
}

void RadarElement::ReleaseMarker(UIElement* element)
{
    if (element == nullptr) return;
    // The highlighted element is the marker's child, so both are compared. A pointer left behind
    // would later switch off the highlight on a marker that serves another entity.
    if (element == m_highlightedChild || (m_highlightedChild != nullptr && m_highlightedChild->GetParent() == element))
        m_highlightedChild = nullptr;
    if (m_pool.size() < kPoolLimit) {
        element->SetVisible(false);
        // Waiting markers go back under the radar, so that they hang neither on a map image nor on
        // the canvas until they are used again.
        if (element->GetParent() != this) element->SetParent(this);
        m_pool.push_back(element);
        return;
    }
    // Both tables are keyed by address. An entry left in them would be taken for that of a later
    // element made at the same address.
    m_rimMarkers.erase(element);
    m_rotations.erase(element);
    element->DestroyLater();
}

bool RadarElement::IsRimMarker(const UIElement* marker) const
{
    auto it = m_rimMarkers.find(marker);
    return it != m_rimMarkers.end() && it->second;
}

float RadarElement::GetMarkerRotation(const UIElement* marker) const
{
    auto it = m_rotations.find(marker);
    return it != m_rotations.end() ? it->second : 0.0f;
}

UIElement* RadarElement::GetTrackedMarker(std::uint64_t entity) const
{
    auto it = m_tracked.find(entity);
    return it != m_tracked.end() ? it->second.marker : nullptr;
}

bool RadarElement::IsInRange(const Position& position) const
{
    if (!m_frame.IsValid()) return false;
    const float d = m_playerPosition.HorizontalDistanceTo(position);
    // The range gets a margin of five pixels, turned into world units. With a radius of 60 and a
    // scale of 0.5 that is 120 + 10 = 130 units, so an icon does not vanish while part of it can
    // still be seen at the rim.
    return m_scale > 0.0f && !(d > 5.0f / m_scale + m_range);
}

StringInfo RadarElement::DistanceText(float distance, const std::string& name)
{
    StringInfo label;
    label.SetLiteral(RefWString::FromNarrowCString(name.c_str(), 65001), false);
    return DistanceText(distance, label);
}

StringInfo RadarElement::DistanceText(float distance, const StringInfo& name)
{
    StringInfo text;
    text.SetTokenAndTable(kDistanceToken, kRadarTable);
    text.SetFloatVariable(kDistanceVariable, distance, 0);
    // The name goes in as a text of its own and not as characters, so it may itself be a token
    // with variables, such as the joined destination names.
    text.SetVariableStringInfo(kNameVariable, name);
    return text;
}

bool RadarElement::PlaceRimArrow(UIElement* marker, const Position& from, const Position& to, const std::string& name)
{
    StringInfo label;
    label.SetLiteral(RefWString::FromNarrowCString(name.c_str(), 65001), false);
    return PlaceRimArrow(marker, from, to, label);
}

bool RadarElement::PlaceRimArrow(UIElement* marker, const Position& from, const Position& to, const StringInfo& name)
{
    // A position without a cell says nothing of where the entity stands.
    if (marker == nullptr || !from.IsLocationValid() || !to.IsLocationValid()) return false;
    // A direction between two regions or instances means nothing. On false, neither place nor
    // tooltip of the marker has been changed, and most callers hide it.
    if (from.region != to.region || from.instance != to.instance) return false;
    const Vec3 v3 = from.VectorTo(to);
    float vx = v3.x, vy = v3.y;
    const float len = std::sqrt(vx * vx + vy * vy);
    float angle = 0.0f;
    // The angle is 0 due north and grows counter-clockwise. Due east gives -90 degrees, heading 90
    // and a rotation of 0; due north gives heading 0 and a rotation of 90.
    if (len > 0.000001f) angle = std::atan2(-(vx / len), vy / len);
    const float h = Heading(-angle * 57.29578f).GetSigned();
    const float rotation = 90.0f - h;
    // The text needs the true distance, so it is made before the vector is stretched to the rim.
    SetMarkerTooltip(marker, DistanceText(len, name));
    // Stretches the vector to the radar's radius: (30, 40) has length 50 and becomes (60, 80) at
    // radius 100. A vector of almost no length is left alone, as dividing by it would be
    // meaningless; the arrow then stands at the centre.
    if (!(len < 0.0002f)) {
        vx = vx * (static_cast<float>(m_rangeRadius) / len);
        vy = vy * (static_cast<float>(m_rangeRadius) / len);
    }
    // World y points north and screen y down, hence the minus. Half the marker's size is taken off
    // so that its middle lies on the rim point, not its corner.
    marker->SetPosition(static_cast<std::int32_t>(m_centreX + vx - marker->GetWidth() * 0.5f),
                        static_cast<std::int32_t>(m_centreY - vy - marker->GetHeight() * 0.5f));
    m_rotations[marker] = rotation;
    return true;
}

bool RadarElement::OnEntityKind(std::uint64_t entity, std::int32_t kind)
{
    if (!m_services.IsRadarEntity(entity)) return false;
    // An entity may be reported before the first Refresh. AddEntityMarker needs the player's
    // position to choose between the indoor and the outdoor map as the dot's parent.
    if (!m_playerPosition.IsLocationValid()) {
        Position p;
        if (m_services.GetPlayerPosition(p)) CopyPosition(m_playerPosition, p);
    }
    // A report with a hidden kind is also how a dot goes away: the entity changed to such a kind.
    // The result tells whether anything was added, updated or removed.
    const bool result = (IsHiddenKind(kind) || (kind == 6 && !m_showKind6)) ? RemoveEntityMarker(entity)
                                                                           : AddEntityMarker(entity, kind);
    if (result) m_dirty = true;
    return result;
}

bool RadarElement::AddEntityMarker(std::uint64_t entity, std::int32_t kind)
{
    // An entity with either of these two flag bits gets no dot.
    if ((m_services.GetEntityFlags(entity) & 0x4000002u) != 0) return false;
    // A second report of a known entity keeps its dot and only sets its type again below.
    auto it = m_tracked.find(entity);
    if (it == m_tracked.end()) {
        UIElement* dot = AcquireMarker(false);
        if (dot == nullptr) return false;
        dot->SetDrawOrder(dot->GetDrawOrder() - 1);
        UIElement* parent = m_playerPosition.IsInside() ? m_areaImage : m_tileGrid;
        if (parent != nullptr && dot->GetParent() != parent) dot->SetParent(parent);
        // The click handler reads the entity to select from this property.
        dot->SetInstanceIDProperty(kMarkerEntity, entity);
        if (const std::string name = m_services.GetEntityName(entity); !name.empty()) {
            StringInfo label;
            label.SetLiteral(RefWString::FromNarrowCString(name.c_str(), 65001), false);
            SetMarkerTooltip(dot, label);
        }
        // Hidden until PlaceEntityMarkers has given it a place; otherwise it would show at the
        // map's corner.
        dot->SetVisible(false);
        TrackedRecord record;
        record.marker = dot;
        record.id = entity;
        it = m_tracked.emplace(entity, record).first;
    }
    // Kind 7 gets type bit 35 and all other kinds type bit 1, so the note filter switches the two
    // groups separately.
    if (kind == 7) {
        it->second.low = 0;
        it->second.high = 8;
    } else {
        it->second.low = 2;
        it->second.high = 0;
    }
    return true;
}

bool RadarElement::RemoveEntityMarker(std::uint64_t entity)
{
    auto it = m_tracked.find(entity);
    if (it == m_tracked.end()) return false;
    // Read beforehand, because TakeOutOfLayers clears it. If the dot shared its spot, another icon
    // there may have to show now, which ResolveOverlaps settles.
    const bool layered = it->second.layered;
    TakeOutOfLayers(it->second);
    ReleaseMarker(it->second.marker);
    m_tracked.erase(it);
    if (layered) ResolveOverlaps();
    if (entity == m_highlighted) m_highlighted = kInvalidEntity;
    return true;
}

void RadarElement::PlaceEntityMarkers(bool onlyIfMoved)
{
    for (auto& [id, record] : m_tracked) {
        if (record.marker == nullptr) continue;
        Position p;
        // Filtered out or without a known position, the dot is hidden but its record stays, so it
        // returns as soon as both hold again.
        if (!TypeShown(record.low, record.high) || !m_services.GetEntityPosition(id, p)) {
            record.inRange = false;
            record.marker->SetVisible(false);
            continue;
        }
        // Good enough for the pass of each frame. PlaceAllNotes passes false, because a moved
        // player or a changed filter can alter a dot whose entity stands still.
        if (onlyIfMoved && p == record.last) continue;
        CopyPosition(record.last, p);
        std::int32_t mx = 0, my = 0;
        if (!m_frame.WorldToMap(p, mx, my)) {
            record.inRange = false;
            record.marker->SetVisible(false);
            continue;
        }
        // Has to come before layerX and layerY are overwritten below, as the layers find the icon
        // by the spot it was added at.
        TakeOutOfLayers(record);
        record.marker->SetPosition(mx - static_cast<std::int32_t>(record.marker->GetWidth() * 0.5f),
                                   my - static_cast<std::int32_t>(record.marker->GetHeight() * 0.5f));
        record.inRange = IsInRange(p);
        // The layers see whether the dot shows; alone on its spot it is its head.
        record.layer->flags =
            record.inRange ? MapNoteIcon::kShownBits : (MapNoteIcon::kShownBits & ~RadarNote::kInRange);
        record.layerX = static_cast<std::uint32_t>(mx);
        record.layerY = static_cast<std::uint32_t>(my);
        m_iconLayers.AddIcon(record.marker, record.low, record.high, record.layerX, record.layerY, record.layer);
        record.layered = true;
        record.ApplyVisibility();
    }
}

void RadarElement::TakeOutOfLayers(TrackedRecord& record)
{
    if (!record.layered) return;
    m_iconLayers.RemoveIcon(record.marker, record.low, record.high, record.layerX, record.layerY);
    record.layered = false;
    // Outside the layers a dot has no group to hide behind, so it counts as its own head again.
    record.layer->flags |= MapNoteIcon::kGroupHead;
}

void RadarElement::ClearEntityMarkers()
{
    for (auto& [id, record] : m_tracked) {
        TakeOutOfLayers(record);
        ReleaseMarker(record.marker);
    }
    m_tracked.clear();
}

void RadarElement::HighlightEntity(std::uint64_t entity)
{
    if (entity == m_highlighted) return;
    // The old highlight is switched off first, so at most one marker child has it.
    if (m_highlightedChild != nullptr) m_highlightedChild->SetBoolProperty(kMarkerHighlight, false);
    m_highlightedChild = nullptr;
    m_highlighted = entity;
    if (entity == kInvalidEntity) return;
    // An entity without a dot is remembered as the target all the same, but nothing is
    // highlighted.
    UIElement* marker = GetTrackedMarker(entity);
    UIElement* child = marker != nullptr ? marker->FindDescendant(kMarkerChild) : nullptr;
    if (child == nullptr) return;
    child->SetBoolProperty(kMarkerHighlight, true);
    m_highlightedChild = child;
}

// --- Destinations -------------------------------------------------------------------------------

void RadarElement::RebuildDestinations()
{
    // While tracking is off the list is left as it was; nothing reads it for display until
    // tracking is on.
    if (!m_services.IsDestinationTrackingEnabled()) return;
    m_destinations.clear();
    bool focused = false;
    const bool focusedFirst = m_currentArea != 0 &&
                              m_services.GetDataBool(m_currentArea, kAreaFocusesDestinations, focused) && focused;
    for (RadarDID id : m_services.GetDestinationCandidates(focusedFirst)) {
        // An id listed twice keeps its first table.
        if (std::any_of(m_destinations.begin(), m_destinations.end(), [id](const auto& d) { return d.id == id; }))
            continue;
        RadarDestination destination;
        destination.id = id;
        // Candidates for which no table can be filled are left out, so every entry in the list has
        // been filled.
        if (!m_services.FillDestination(id, destination)) continue;
        MoveIndoorPointsOutdoors(m_services, destination);
        m_destinations.push_back(std::move(destination));
    }
}

void RadarElement::OnDestinationChanged(RadarDID id)
{
    if (m_services.IsDestinationTrackingEnabled()) {
        auto it = std::find_if(m_destinations.begin(), m_destinations.end(), [id](const auto& d) { return d.id == id; });
        // Only a destination already in the list is filled again; if that fails, it is removed. A
        // new id is not added here, that takes RebuildDestinations.
        if (it != m_destinations.end()) {
            RadarDestination refilled;
            refilled.id = id;
            if (m_services.FillDestination(id, refilled)) {
                MoveIndoorPointsOutdoors(m_services, refilled);
                *it = std::move(refilled);
            } else
                m_destinations.erase(it);
        }
    }
    UpdateNearestDestination();
    ShowDestination();
}

void RadarElement::OnTrackingSwitched()
{
    if (m_services.IsDestinationTrackingEnabled()) {
        m_services.CallScript(0x01260001, 124);
        RefreshDestination();
        return;
    }
    for (UIElement* shown : {m_destinationArrow, m_destinationMarker})
        if (shown != nullptr) shown->SetVisible(false);
    // With nothing found, ShowDestination keeps arrow and marker hidden. Forgetting the tracked id
    // means that tracking, once on again, considers all destinations.
    m_destinationFound = false;
    m_trackedDestination = 0;
}

void RadarElement::TrackOnly(RadarDID id)
{
    // 0 stands for no single destination: the search then takes all of them into account.
    m_trackedDestination = id;
    UpdateNearestDestination();
    ShowDestination();
}

StringInfo RadarElement::JoinDestinationNames(const std::vector<StringInfo>& names)
{
    if (names.empty()) return {};
    // Builds the text from the front: three names A, B and C become join(join(A, B), C). One name
    // is returned unchanged and none gives an empty text.
    StringInfo joined = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        StringInfo next;
        next.SetTokenAndTable(kNameJoinToken, kNameJoinTable);
        next.SetVariableStringInfo(kNameJoinSoFar, joined);
        next.SetVariableStringInfo(kNameJoinNext, names[i]);
        joined = next;
    }
    return joined;
}

Position RadarElement::PlayerReferencePosition()
{
    Position from;
    // Callers test the result with IsLocationValid, so a missing player needs no separate sign.
    if (!m_services.GetPlayerPosition(from)) return Position();
    if (MapNoteManager* manager = m_services.GetMapNoteManager()) {
        // The note store knows the outside world by the invalid DataID, whereas the radar writes 0
        // for no map; the two are translated here.
        const auto orNone = [](RadarDID id) { return id != 0 ? static_cast<DID>(id) : InvalidDID; };
        const DID here = orNone(m_frame.IsValid() ? m_frame.GetMapId() : 0);
        Position routed;
        // Asks where the player shows on the map the radar has up. If there is no route, the
        // player's own position is used.
        if (manager->FindRouteToMap(from, orNone(m_services.GetPlayerDataId(kPlayerMap)), from, here, routed)) {
            // The route moves the player's place, not the way the player faces.
            routed.frame.rotation = from.frame.rotation;
            CopyPosition(from, routed);
        }
    }
    // PlaceRimArrow refuses positions of different instances, so a destination point needs
    // instance 0 to get an arrow from here.
    from.instance = 0;
    return from;
}

void RadarElement::UpdateNearestDestination()
{
    if (!m_services.IsDestinationTrackingEnabled()) return;
    const Position from = PlayerReferencePosition();
    // Without a valid outdoor place no search is possible, and the last result is kept.
    // ShowDestination makes the same test and hides both elements.
    if (!from.IsLocationValid() || from.IsInside()) return;
    std::vector<RadarDID> nearest;
    std::vector<StringInfo> names;
    bool found = false;
    float best = 0.0f;
    Position bestPosition;
    float bestRadius = 0.0f;
    // An area searches for destinations only when it asks for its focused record first.
    bool searched = true;
    if (m_currentArea != 0 && !(m_services.GetDataBool(m_currentArea, kAreaFocusesDestinations, searched) && searched))
        searched = false;
    for (const RadarDestination& destination : m_destinations) {
        if (!searched) break;
        if (m_trackedDestination != 0 && destination.id != m_trackedDestination) continue;
        Position p;
        float d = 0.0f, r = 0.0f;
        if (!NearestDestinationPoint(destination.points, from, p, d, r)) continue;
        // Destinations can share one point, in which case all of them are named. If ids 7 and 9
        // both lie at the same spot, 120 units away, the first sets the best distance and the
        // second is added to its lists.
        const bool samePlace = found && p == bestPosition;
        // A strictly nearer point starts both lists afresh. At equal distance but another place,
        // the first one found stays.
        if (!found || d < best) {
            found = true;
            best = d;
            CopyPosition(bestPosition, p);
            bestRadius = r;
            nearest.assign(1, destination.id);
            names.assign(1, destination.name);
        } else if (samePlace) {
            nearest.push_back(destination.id);
            names.push_back(destination.name);
        }
    }
    // Announced even when the list is empty, so that an earlier nearest destination does not
    // remain announced.
    m_services.AnnounceNearest(nearest);
    m_destinationFound = found;
    if (!found) return;
    CopyPosition(m_destination, bestPosition);
    m_destinationRadius = bestRadius;
    m_destinationName = JoinDestinationNames(names);
}

void RadarElement::ShowDestination()
{
    if (m_destinationArrow == nullptr || m_destinationMarker == nullptr) return;
    const Position from = PlayerReferencePosition();
    if (!m_services.IsDestinationTrackingEnabled() || !from.IsLocationValid() || from.IsInside() ||
        !m_destinationFound) {
        m_destinationArrow->SetVisible(false);
        m_destinationMarker->SetVisible(false);
        return;
    }
    const float d = from.HorizontalDistanceTo(m_destination);
    // Near means inside the radar's range or inside the destination's own radius; a negative
    // radius stands for 80 units. With a range of 60 and a distance of 75, a radius of 100 or -1
    // counts as near, a radius of 0 does not.
    const bool near = m_range > d || (m_destinationRadius > 0.0f && m_destinationRadius > d) ||
                      (m_destinationRadius < 0.0f && d < 80.0f);
    if (near) {
        m_destinationArrow->SetVisible(false);
        // Near the destination the marker names it.
        StringInfo tooltip;
        tooltip.SetTokenAndTable(kDestinationToken, kRadarTable);
        tooltip.SetVariableStringInfo(kDestinationNameVariable, m_destinationName);
        m_destinationMarker->SetStringInfoProperty(uiprop::kTooltipText, tooltip);
        m_destinationMarker->SetVisible(true);
        return;
    }
    // Beyond range the arrow turns on the canvas's rim toward it, drawn through a render object of
    // its own so that it can rotate.
    if (m_canvas != nullptr && m_destinationArrow->GetParent() != m_canvas) m_destinationArrow->SetParent(m_canvas);
    m_destinationArrow->SetInstanceIDProperty(kMarkerEntity, kInvalidEntity);
    m_destinationArrow->SetVisible(true);
    m_destinationArrow->SetSurfaceMode(true);
    m_destinationArrow->SetEnumProperty(uiprop::kObjectMode, 1);
    m_destinationArrow->SetFlags1(kF1KeepSurfaceHidden, true);
    m_destinationArrow->SetFlags2(kF2AlwaysHit, true);
    m_destinationMarker->SetVisible(false);
    // Measured from the routed reference position, not from m_playerPosition, so that the arrow
    // agrees with the search.
    PlaceRimArrow(m_destinationArrow, from, m_destination, m_destinationName);
}

std::int32_t RadarElement::TrackNearestDestinations()
{
    if (!m_services.HasLocalPlayer()) return 0;
    Position from = PlayerReferencePosition();
    // 0 means that tracking is possible; anything else is the reason why not and is handed to the
    // script at the end.
    std::int32_t status = m_services.TrackingStatus();
    // Inside, the candidates are measured from the outdoor position of the player's area.
    if (Position outdoor; status == 0 && from.IsLocationValid() && from.IsInside() &&
                          m_services.OutdoorPosition(from, outdoor)) {
        CopyPosition(from, outdoor);
        // PlayerReferencePosition had cleared the instance, and copying the outdoor position may
        // have brought another one in.
        from.instance = 0;
    }
    if (status == 0 && from.IsLocationValid() && from.IsOutside()) {
        DestinationHeap heap;
        for (RadarDID candidate : m_services.TrackingCandidates(m_showKind6)) {
            // A candidate whose points the game does not fill comes last.
            float distance = 1000000.0f;
            RadarDestination table;
            Position p;
            float d = 0.0f, r = 0.0f;
            if (m_services.FillDestination(candidate, table)) {
                MoveIndoorPointsOutdoors(m_services, table);
                if (NearestDestinationPoint(table.points, from, p, d, r)) distance = d;
            }
            heap.Push(distance, candidate);
        }
        // At most this many are handed over, and fewer when the heap runs empty first.
        const std::int32_t n = m_services.TrackingCount();
        std::vector<RadarDID> out;
        DestinationHeap::Entry e;
        while (static_cast<std::int32_t>(out.size()) < n && heap.Pop(e))
            out.push_back(e.value);
        m_services.HandOverTracked(out);
        return status;
    }
    // A status still 0 here means that the player has no usable outdoor position, so a status of
    // its own is reported for that.
    if (status == 0) status = 0x1000055E;
    m_services.CallScript(0x010C0001, status);
    return status;
}

// --- Messages -----------------------------------------------------------------------------------

int RadarElement::HandleMessage(UIMessage& message)
{
    if (message.type == kMessageInput && message.param1 == kInputMenuKey) {
        // The menu key is turned into the same menu request that the test further down answers,
        // addressed to the radar and sent through the manager. The key itself goes no further.
        UIMessage request = message;
        request.type = kMessageMenuRequest;
        request.target = this;
        request.targetId = GetElementID();
        if (UIElementManager* manager = GetUIElementManager()) manager->DispatchMessage(request);
        return kUIHandledStop;
    }
    if (message.type == kMessageMenuRequest && message.target == this) ShowContextMenu();
    // The window stack restored the radar's saved place and visibility: markers, notes and
    // arrows follow the visibility it now has.
    if (message.type == kMessagePlacementRestored && message.target == this) SetVisible(IsVisible());
    // The context menu's choices: a row of the filter menu keeps the menu open and names itself
    // (message 2); the other entries close it (message 56).
    if (message.type == kMessageCommand && message.target == this)
        OnCommand(static_cast<std::uint32_t>(message.param1), reinterpret_cast<UIElement*>(message.param2));
    if (message.type == kMessageChosen && message.target == this) OnCommand(static_cast<std::uint32_t>(message.param1));
    if (message.type == kMessageClick && message.targetId == kMarkerChild && message.target != nullptr &&
        message.target->IsDescendantOf(this)) {
        // The click lands on the marker's child, while the entity id is kept on the marker above
        // it.
        UIElement* marker = message.target->GetParent();
        std::uint64_t entity = kInvalidEntity;
        if (marker != nullptr) marker->GetInstanceIDProperty(kMarkerEntity, entity);
        RadarFogOverlay* fog = m_services.GetFogOverlay(*this);
        // The marker's place in the overlay's own pixels (the overlay lies over the map image).
        bool hidden = false;
        if (fog != nullptr && marker != nullptr) {
            std::int32_t x = 0, y = 0, fx = 0, fy = 0;
            OriginWithin(marker, this, x, y);
            if (m_fogElement != nullptr) OriginWithin(m_fogElement, this, fx, fy);
            // Both corners are measured from the radar, and their difference is the marker's place
            // in the fog's pixels: a marker at (90, 70) and fog at (-30, -50) give (120, 120). A
            // marker on unexplored ground cannot be selected.
            hidden = fog->IsUnexplored(x - fx, y - fy);
        }
        if (!hidden) m_services.SelectEntity(entity);
    }
    // The radar's buttons: one shows the player's map in the world map window, the other opens
    // the window that the map's switch button opens.
    if (message.type == kMessageClick && message.targetId == kShowMapButton) ECM_Game60::SendNotice_100000CF();
    if (message.type == kMessageClick && message.targetId == kSwitchWindowButton)
        ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(kSwitchWindow), static_cast<std::int32_t>(kSwitchWindowPage));
    return UIElement::HandleMessage(message);
}

// --- Notes --------------------------------------------------------------------------------------

bool RadarElement::IsNoteTypeShown(std::uint64_t type) const
{
    // Two masks have to agree: what radar and area allow, and what the player has switched on. A
    // type with several bits needs just one in each.
    if ((type & AllowedNoteTypes()) == 0 || (type & m_noteFilter) == 0) return false;
    if (type == 1) return (m_noteFilter & kPairLinked) != 0;
    return true;
}

void RadarElement::ObserveNotes(MapNoteManager* manager)
{
    // RebuildNotes calls this each time, and the early return keeps the radar from being entered
    // in the store's lists again and again. The manager must not be null; RebuildNotes has tested
    // it.
    if (m_observedNotes == manager) return;
    if (m_observedNotes != nullptr) m_observedNotes->RemoveObserver(this);
    manager->AddObserver(MapNoteManager::kConditions, this);
    manager->AddObserver(MapNoteManager::kMarkers, this);
    manager->AddObserver(MapNoteManager::kEntityState, this);
    manager->AddObserver(MapNoteManager::kWatchedProperties, this);
    m_observedNotes = manager;
}

void RadarElement::RebuildNotes()
{
    // The old notes go even when there is no store to read new ones from.
    ClearNotes();
    MapNoteManager* manager = m_services.GetMapNoteManager();
    if (manager == nullptr) return;
    ObserveNotes(manager);
    std::int32_t variant = m_mapVariant;
    // The variant is -1 until a landblock window has been asked for, for example when the player
    // starts indoors; the player's property stands in for it then.
    if (variant == -1 && !m_services.GetPlayerInt(kMapVariant, variant)) variant = 0;
    const bool inside = m_playerPosition.IsInside();
    MapNoteRefs found;
    if (inside && m_areaMapId != 0) {
        manager->CollectMapNotes(m_areaMapId, static_cast<std::uint32_t>(variant), found);
    } else if (!inside && m_frame.IsValid() && m_currentLandblock.IsLocationValid()) {
        // The tile grid covers the landblock under the player and one on every side.
        const auto around = [](std::uint32_t block, std::int32_t step) {
            // Worked out in signed 64-bit, so that block 0 minus 1 is -1 and is clamped to 0
            // instead of wrapping to a huge number. At block 254 the upper side stays at 254.
            const std::int64_t v = static_cast<std::int64_t>(block) + step;
            return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, MapNoteManager::kLastBlock));
        };
        manager->CollectOutdoorNotes(m_currentLandblock.region, around(m_currentLandblock.blockX, -1),
                                     around(m_currentLandblock.blockX, 1), around(m_currentLandblock.blockY, -1),
                                     around(m_currentLandblock.blockY, 1), static_cast<std::uint32_t>(variant), found);
    }
    std::int32_t playerArea = 0;
    m_services.GetPlayerInt(0x625, playerArea);
    std::vector<DID> groups;
    for (const MapNoteRef& note : found) {
        if (note == nullptr) continue;
        if (!note->IsLink()) {
            // Types the radar or the area does not allow get no marker at all. The player's own
            // filter is not applied here, because it can change while the notes stay.
            if ((note->note.kind & AllowedNoteTypes()) != 0) AddNote(*note);
            continue;
        }
        // A link is not drawn itself: it names a map whose plain notes are shown in its stead.
        // Several links to one map count once, or its notes would appear twice.
        const DID group = note->LinkTarget();
        // Indoors, a link back to the area the player is in adds nothing.
        if (inside && group == static_cast<DID>(playerArea)) continue;
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    UIElement* parent = inside ? m_areaImage : m_tileGrid;
    for (DID group : groups) {
        std::vector<MapNoteWithProperties> entries;
        manager->CollectPlainNotes(group, static_cast<std::uint32_t>(variant), entries);
        for (const MapNoteWithProperties& entry : entries) {
            UIElement* dot = AcquireMarker(false);
            if (dot == nullptr) break;
            auto ref = std::make_shared<RadarNote>();
            ref->position = entry.position;
            ref->noteId = entry.entity;
            ref->area = entry.area;
            ref->properties = entry.properties;
            ref->type = kGroupEntryType;
            ref->marker = dot;
            ref->baseDrawOrder = dot->GetDrawOrder();
            // Group entries wait hidden for their turn in the reveal.
            ref->visibility &= ~RadarNote::kRevealed;
            if (parent != nullptr) dot->SetParent(parent);
            ref->ApplyVisibility();
            StringInfo entryText;
            entryText.SetTokenAndTable(kGroupEntryToken, kRadarTable);
            SetMarkerTooltip(dot, entryText);
            m_subNotes.push_back(std::move(ref));
        }
    }
    // Started after m_subNotes is full, because the reveal walks that list from its beginning.
    RestartReveal();
    PlaceAllNotes();
    // Placing comes first, since it sets the range bits and the spots by which the overlaps are
    // decided.
    ResolveOverlaps();
}

bool RadarElement::AddNote(const MapNoteHolder& holder)
{
    auto ref = std::make_shared<RadarNote>();
    const CMapNoteRow& row = holder.note;
    ref->position = row.position;
    ref->noteId = row.entity;
    ref->area = row.area;
    ref->type = row.kind;
    ref->minDistance = row.minimum;
    ref->maxDistance = row.maximum;
    ref->id = holder.index;
    ref->properties = row.properties;
    ref->title = row.description;
    // Type 0 has no bit that a filter could let through, so no marker is taken for it.
    if (ref->type == 0) return false;
    const bool banded = ref->HasBand();
    UIElement* marker = AcquireMarker(banded);
    if (marker == nullptr) return false;
    // A banded note gives up its own type for bit 45, which the filter menu does not list, so the
    // player cannot switch it off by its type.
    if (banded) ref->type = kHideAllFilter;
    ref->marker = marker;
    // Taken before any icon is applied, as ApplyNoteIcon adds the type's offset to this base.
    ref->baseDrawOrder = marker->GetDrawOrder();
    // A banded note's marker stands on the fixed canvas, as its arrow is placed at the rim. The
    // others hang on the map image and scroll with it.
    UIElement* parent = banded ? m_canvas : (m_playerPosition.IsInside() ? m_areaImage : m_tileGrid);
    if (parent != nullptr) marker->SetParent(parent);
    ref->ApplyVisibility();
    if (!ref->title.IsEmpty()) SetMarkerTooltip(marker, ref->title);
    // Notes with id 0 are not indexed, and the change handlers refuse that id.
    if (ref->id != 0) m_noteIndex[ref->id] = ref;
    // Only a note whose traits name a text of its own has its tooltip composed by the store.
    const PropertyValue* traits = ref->properties.Find(kNoteTraits);
    const PropertyCollection* bag = traits != nullptr ? traits->GetSubCollection() : nullptr;
    if (bag != nullptr && bag->Contains(kNoteTextTrait)) RefreshNoteTooltip(*ref);
    // Moves the reference away, so it must stay the last use of ref.
    m_notes.push_back(std::move(ref));
    return true;
}

bool RadarElement::SetMarkerTooltip(UIElement* marker, const StringInfo& text)
{
    UIElement* child = marker != nullptr ? marker->FindDescendant(kMarkerChild) : nullptr;
    if (child == nullptr) return false;
    // Two properties receive the same text; a reader of either must see the current one.
    child->SetStringInfoProperty(uiprop::kTooltipText, text);
    child->SetStringInfoProperty(kMarkerTooltip, text);
    return true;
}

void RadarElement::RefreshNoteTooltip(RadarNote& note)
{
    if (note.marker == nullptr) return;
    StringInfo text;
    // If no text can be composed, the tooltip given earlier stays.
    if (m_services.ComposeNoteTooltip(note, text)) SetMarkerTooltip(note.marker, text);
    // The offset applies to the marker's draw order as it was made, so a refresh never adds it twice.
    m_services.ApplyNoteIcon(note, *note.marker, note.baseDrawOrder);
}

bool RadarElement::OnNoteTextChanged(std::uint32_t noteId)
{
    auto it = m_noteIndex.find(noteId);
    if (noteId == 0 || it == m_noteIndex.end()) return false;
    RefreshNoteTooltip(*it->second);
    return true;
}

void RadarElement::UpdateNote(RadarNote& note)
{
    // Works out each visibility bit by itself: type shown, and in range. The third, revealed, is
    // left to the reveal code. ApplyVisibility then combines them, so each way out of this method
    // calls it.
    if (!m_playerPosition.IsLocationValid() || note.marker == nullptr) return;
    if (!IsNoteTypeShown(note.type)) {
        note.visibility &= ~RadarNote::kTypeShown;
        note.ApplyVisibility();
        return;
    }
    note.visibility |= RadarNote::kTypeShown;
    Position routed = note.position;
    MapNoteManager* manager = m_services.GetMapNoteManager();
    // A note of another map is shown where the way to it leaves this one.
    const DID here = m_playerPosition.IsInside() ? static_cast<DID>(m_areaMapId) : InvalidDID;
    // Only a note with an area other than the map shown needs a route. If there is none, the note
    // cannot be reached from here and counts as out of range.
    if (manager != nullptr && note.area != 0 && note.area != InvalidDID && note.area != here &&
        !manager->FindRouteToMap(m_playerPosition, note.area, note.position, here, routed)) {
        note.visibility &= ~RadarNote::kInRange;
        note.ApplyVisibility();
        return;
    }
    if (note.HasBand()) {
        const float d = m_playerPosition.HorizontalDistanceTo(routed);
        const float d2 = d * d;
        // Squares are compared, so no root is needed. A band from 50 to 200 shows the note at 120
        // units (2500 <= 14400 <= 40000) and hides it at 30. The arrow is placed after both limits
        // hold, so it does not move while the note is hidden.
        const bool inside = note.maxDistance * note.maxDistance >= d2 && d2 >= note.minDistance * note.minDistance &&
                            PlaceRimArrow(note.marker, m_playerPosition, routed, note.name) && m_frame.IsValid();
        note.visibility = inside ? (note.visibility | RadarNote::kInRange) : (note.visibility & ~RadarNote::kInRange);
    } else {
        std::int32_t mx = 0, my = 0;
        if (m_frame.WorldToMap(routed, mx, my)) {
            note.marker->SetPosition(mx - static_cast<std::int32_t>(note.marker->GetWidth() * 0.5f),
                                     my - static_cast<std::int32_t>(note.marker->GetHeight() * 0.5f));
            // Decided before PlaceInLayers, which copies the note's bits into the layers.
            note.visibility = IsInRange(routed) ? (note.visibility | RadarNote::kInRange)
                                                : (note.visibility & ~RadarNote::kInRange);
            PlaceInLayers(note, mx, my);
        } else {
            note.visibility &= ~RadarNote::kInRange;
        }
    }
    note.ApplyVisibility();
}

void RadarElement::PlaceAllNotes()
{
    // Group entries still waiting in m_subNotes are not placed; they come into m_revealed one at a
    // time.
    for (const RadarNoteRef& note : m_notes)
        UpdateNote(*note);
    for (const RadarNoteRef& note : m_revealed)
        UpdateNote(*note);
    PlaceEntityMarkers(false);
}

void RadarElement::PlaceInLayers(RadarNote& note, std::int32_t x, std::int32_t y)
{
    const auto spotX = static_cast<std::uint32_t>(x), spotY = static_cast<std::uint32_t>(y);
    // Most calls come from a walk, during which a note keeps its map pixel, so the layers are left
    // alone.
    if (note.layered && note.layerX == spotX && note.layerY == spotY) return;
    // Still uses the old layerX and layerY, so it must run before they are replaced below.
    TakeOutOfLayers(note);
    // The note's own bits as they are now, so that the layers see whether the spot's head shows;
    // a note alone on its spot is its head.
    note.layer->flags = MapNoteIcon::kGroupHead | (note.visibility & RadarNote::kAllBits & ~MapNoteIcon::kGroupHead);
    m_iconLayers.AddIcon(note.marker, static_cast<std::uint32_t>(note.type),
                         static_cast<std::uint32_t>(note.type >> 32), spotX, spotY, note.layer);
    note.layered = true;
    note.layerX = spotX;
    note.layerY = spotY;
}

void RadarElement::TakeOutOfLayers(RadarNote& note)
{
    if (!note.layered) return;
    // Type and spot have to be those the icon was added with. A note's type must therefore not
    // change while it is layered.
    m_iconLayers.RemoveIcon(note.marker, static_cast<std::uint32_t>(note.type),
                            static_cast<std::uint32_t>(note.type >> 32), note.layerX, note.layerY);
    note.layered = false;
    note.layer->flags |= MapNoteIcon::kGroupHead;
}

void RadarElement::SetLayerFilter()
{
    m_iconLayers.SetTypeFilter(static_cast<std::uint32_t>(m_noteFilter),
                               static_cast<std::uint32_t>(m_noteFilter >> 32));
}

void RadarElement::ResolveOverlaps()
{
    // The layers first decide which icon leads each spot; after that, each note turns the outcome
    // into its marker's visibility.
    m_iconLayers.ReapplyTypeFilter();
    for (const std::vector<RadarNoteRef>* list : {&m_notes, &m_revealed})
        for (const RadarNoteRef& note : *list)
            note->ApplyVisibility();
    // The dots stay hidden while the radar is (it hides them itself).
    if (!IsVisibleOnScreen()) return;
    for (auto& [id, record] : m_tracked)
        if (record.layered) record.ApplyVisibility();
}

void RadarElement::ClearNotes()
{
    // Empties all groups in one go, so no icon is removed singly. That is why the layered flags of
    // notes and dots are reset by hand below.
    m_iconLayers.ClearGroups();
    // The tracked dots live on, but their groups are gone too. The next PlaceEntityMarkers puts
    // back those that are in place to show.
    for (auto& [id, record] : m_tracked) {
        record.layered = false;
        record.layer->flags |= MapNoteIcon::kGroupHead;
    }
    // A note's marker leaves its type's draw-order offset behind before it goes back to the pool.
    for (const RadarNoteRef& note : m_notes)
        if (note->marker != nullptr) note->marker->SetDrawOrder(note->baseDrawOrder);
    for (std::vector<RadarNoteRef>* list : {&m_notes, &m_subNotes})
        for (const RadarNoteRef& note : *list) {
            note->layered = false;
            ReleaseMarker(note->marker);
            // Another holder of the note finds no marker, and UpdateNote does nothing then.
            note->marker = nullptr;
        }
    m_notes.clear();
    m_noteIndex.clear();
    m_subNotes.clear();
    // These are the same notes as in m_subNotes, whose markers were released above; releasing them
    // here as well would put them into the pool twice.
    m_revealed.clear();
    m_revealIndex = 0;
}

void RadarElement::OnNoteChanged(const MapNoteHolder& note)
{
    // A note with index 0 could not be found again and would get a new marker with each change.
    if ((note.note.kind & AllowedNoteTypes()) == 0 || note.index == 0) return;
    auto it = m_noteIndex.find(note.index);
    if (it != m_noteIndex.end()) {
        UpdateNote(*it->second);
        return;
    }
    // On success AddNote has put the new note at the end of m_notes. It is placed at once, without
    // waiting for the next pass.
    if (AddNote(note)) UpdateNote(*m_notes.back());
}

void RadarElement::OnNotesReady()
{
    // Entries passed over before this moment were not revealed, so the reveal starts again from
    // the first.
    m_notesReady = true;
    RestartReveal();
    RefreshDestination();
}

void RadarElement::OnRecordsChanged()
{
    if (m_notesReady) RestartReveal();
}

void RadarElement::RestartReveal()
{
    for (const RadarNoteRef& note : m_revealed) {
        note->visibility &= ~RadarNote::kRevealed;
        TakeOutOfLayers(*note);
        note->ApplyVisibility();
    }
    // Kept so that a new pass which reveals nothing still sets m_dirty at its end: the icons just
    // hidden may have led spots where others now have to show.
    m_revealedAny = !m_revealed.empty();
    m_revealed.clear();
    m_revealIndex = 0;
    ScheduleReveal();
}

void RadarElement::ScheduleReveal()
{
    // One pending reveal at a time: a new one replaces it.
    m_revealDue = m_services.Now() + kRevealSeconds;
}

void RadarElement::RevealNextNote()
{
    // Nothing is pending from here on. Only the last line schedules again, so the early returns
    // end the chain.
    m_revealDue = -1.0;
    if (!m_services.HasLocalPlayer()) return;
    // One step after the last entry the pass is over, and one dirty frame sorts out the overlaps.
    if (m_revealIndex >= m_subNotes.size()) {
        if (m_revealedAny || !m_revealed.empty()) m_dirty = true;
        m_revealedAny = false;
        return;
    }
    // A reference into m_subNotes is enough: the code below adds to m_revealed, which is another
    // list.
    const RadarNoteRef& note = m_subNotes[m_revealIndex];
    // An entry that cannot be judged yet is passed over and the index moves on; RestartReveal is
    // what brings it up again.
    if (m_notesReady && note->marker != nullptr && !note->properties.IsEmpty()) {
        const std::int32_t kind = m_services.GetNoteEntityKind(note->noteId, note->properties);
        const bool shown = !IsHiddenKind(kind) && (kind != 6 || m_showKind6);
        if (shown) {
            // The store draws a revealed entry with the icon of the type its kind stands for; the
            // note keeps its own type.
            const std::uint64_t drawnAs =
                kind == 7 ? kRevealedKind7Type : (note->type == kGroupEntryType ? kRevealedEntryType : note->type);
            if (drawnAs != note->type) {
                // A copy carries the other type for the drawing, because the note's own type
                // decides its filter and its place in the layers.
                RadarNote drawn = *note;
                drawn.type = drawnAs;
                m_services.ApplyNoteIcon(drawn, *note->marker, note->baseDrawOrder);
            }
            // The bit must be set before UpdateNote, which applies the visibility.
            note->visibility |= RadarNote::kRevealed;
            m_revealed.push_back(note);
            UpdateNote(*note);
        }
    }
    ++m_revealIndex;
    ScheduleReveal();
}

void RadarElement::BuildFilterMenu(ContextMenu& menu)
{
    // A row's command number is its index in this list, so the list has to be built afresh
    // together with the menu.
    m_menuCommands.clear();
    MapNoteManager* manager = m_services.GetMapNoteManager();
    if (manager == nullptr) return;
    std::vector<std::pair<std::u16string, std::uint64_t>> names;
    if (!m_services.GetNoteTypeNames(names)) return;
    ContextMenu sub;
    ContextMenuItem showAll;
    showAll.kind = ContextMenuItem::kAction;
    showAll.label = StringInfo(kShowAllToken);
    showAll.commandId = kCommandShowAll;
    showAll.marker = 0;
    ContextMenuItem hideAll = showAll;
    hideAll.label = StringInfo(kHideAllToken);
    hideAll.commandId = kCommandHideAll;
    sub.AddItem(showAll);
    sub.AddItem(hideAll);
    std::vector<std::pair<std::u16string, std::uint64_t>> listed;
    for (unsigned bit = 1; bit < 64; ++bit) {
        // Bit 45 is the type of the banded notes and bit 48 that of the noted entities that are
        // always shown, so neither has a row to switch it. Bit 0 is left out by the loop's start,
        // since it follows bit 1.
        if (bit == 38 || bit == 45 || bit == 46 || bit == 48) continue;
        const std::uint64_t mask = std::uint64_t{1} << bit;
        if ((mask & AllowedNoteTypes()) == 0) continue;
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.second == mask; });
        // An allowed type without a name gets no row.
        if (it != names.end()) listed.push_back(*it);
    }
    // u16string compares code unit by code unit.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, mask] : listed) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.label.SetLiteral(RefWString(text.c_str()), false);
        // Taken before the mask is added, so the first row has command 0. There are at most 59
        // rows (63 bits less the four left out), and the fixed commands must not fall among their
        // numbers, as OnCommand tests those first.
        item.commandId = static_cast<std::uint32_t>(m_menuCommands.size());
        item.marker = 0;
        // The check mark shows the filter as it is when the menu opens.
        item.SetActionState((mask & m_noteFilter) != 0);
        // The type's icon, when the note store has information for the type.
        const DID icon = manager->GetMapSetDataIDB(mask);
        if (icon != InvalidDID) item.icon = icon;
        sub.AddItem(item);
        m_menuCommands.push_back(mask);
    }
    ContextMenuItem entry;
    entry.label = StringInfo(kFilterMenuToken);
    entry.SetSubMenu(sub);
    entry.kind = ContextMenuItem::kSubMenu;
    menu.AddItem(entry);
}

bool RadarElement::ShowContextMenu()
{
    m_menuCommands.clear();
    ContextMenu menu;
    // The choices come back to the radar as messages.
    menu.owner = static_cast<UIElement*>(this);
    BuildFilterMenu(menu);
    ContextMenuItem notice;
    notice.kind = ContextMenuItem::kAction;
    notice.label.SetTokenAndTable(kMapNoticeToken, kRadarTable);
    notice.commandId = kCommandMapNotice;
    notice.enabled = 1;
    menu.AddItem(notice);
    ContextMenuItem track;
    track.kind = ContextMenuItem::kAction;
    track.label.SetTokenAndTable(kTrackNearestToken, kTrackNearestTable);
    track.commandId = kCommandTrackNearest;
    // The entry is greyed out when tracking is not possible at this moment.
    // TrackNearestDestinations asks for the status again, as it may have changed by the time the
    // row is chosen.
    track.enabled = m_services.TrackingStatus() == 0 ? 1 : 0;
    menu.AddItem(track);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Radar: context menu of %zu entries shown\n",
                     menu.items.size());
    return m_services.ShowContextMenu(menu);
}

// --- Noted entities -----------------------------------------------------------------------------

void RadarElement::OnMarkerChanged(const MapMarker& marker)
{
    // The player is the arrow in the middle, never a noted dot.
    if (marker.id == m_services.GetPlayerId() && marker.id != 0) return;
    // AddGroupMarker stores what the store reported, for new and known ids alike; placing and
    // showing are left to UpdateGroupMarker.
    if (AddGroupMarker(marker)) UpdateGroupMarker(marker.id);
}

void RadarElement::OnMarkerRemoved(std::uint64_t id)
{
    auto it = m_noted.find(id);
    if (it == m_noted.end()) return;
    // Noted markers are never put into the icon layers, so they can go straight back to the pool.
    ReleaseMarker(it->second.dot);
    ReleaseMarker(it->second.rim);
    m_noted.erase(it);
}

UIElement* RadarElement::GetGroupDot(std::uint64_t id) const
{
    auto it = m_noted.find(id);
    return it != m_noted.end() ? it->second.dot : nullptr;
}

UIElement* RadarElement::GetGroupRim(std::uint64_t id) const
{
    auto it = m_noted.find(id);
    return it != m_noted.end() ? it->second.rim : nullptr;
}

bool RadarElement::AddGroupMarker(const MapMarker& marker)
{
    if (marker.id == kInvalidEntity) return false;
    auto it = m_noted.find(marker.id);
    if (it != m_noted.end()) {
        // A known id keeps its two markers and only takes over the new data.
        it->second.position = marker.position;
        it->second.type = marker.Type();
        it->second.name = marker.name;
        return true;
    }
    // Each noted entity has two markers: a dot on the map for near, and an arrow on the rim for
    // far. UpdateGroupMarker shows at most one of them.
    UIElement* dot = AcquireMarker(false);
    if (dot == nullptr) return false;
    UIElement* rim = AcquireMarker(true);
    if (rim == nullptr) {
        // Both markers or none: the dot goes back to the pool, or nobody would hold it any longer.
        ReleaseMarker(dot);
        return false;
    }
    // The dot scrolls with the map, while the rim arrow belongs on the canvas, which stands still.
    UIElement* parent = m_playerPosition.IsInside() ? m_areaImage : m_tileGrid;
    if (parent != nullptr) dot->SetParent(parent);
    if (m_canvas != nullptr) rim->SetParent(m_canvas);
    for (UIElement* e : {dot, rim}) {
        e->SetInstanceIDProperty(kMarkerEntity, marker.id);
        e->SetVisible(false);
    }
    m_noted[marker.id] = NotedRecord{marker.position, dot, rim, marker.Type(), marker.name};
    return true;
}

void RadarElement::UpdateGroupMarker(std::uint64_t id)
{
    auto it = m_noted.find(id);
    if (it == m_noted.end() || it->second.dot == nullptr) return;
    NotedRecord& record = it->second;
    const auto hideBoth = [&] {
        record.dot->SetVisible(false);
        if (record.rim != nullptr) record.rim->SetVisible(false);
    };
    constexpr std::uint64_t kAlwaysShown = std::uint64_t{0x10000} << 32;
    // The whole type is compared with the one always-shown bit, 48. A type that carries it
    // together with others goes through the player's filter.
    if (!(record.type == kAlwaysShown || (record.type & m_noteFilter) != 0)) return hideBoth();
    Position live;
    // An entity the client can see gives its own position, which is newer than the reported one.
    // Otherwise the reported one stays.
    if (m_services.GetEntityPosition(id, live) && live.IsLocationValid() && !(live == record.position))
        CopyPosition(record.position, live);
    const Position& p = record.position;
    // An entity in another instance or region has neither a pixel nor a direction here.
    if (!p.IsLocationValid() || p.instance != m_playerPosition.instance || p.region != m_playerPosition.region)
        return hideBoth();
    const float d = m_playerPosition.HorizontalDistanceTo(p);
    // The markers are placed even while the radar is hidden; this only decides whether they show.
    const bool shown = m_frame.IsValid() && IsVisibleOnScreen();
    // Inside the range the dot is wanted, beyond it the arrow. A record without an arrow makes do
    // with its dot.
    const bool wantDot = m_range > d || record.rim == nullptr;
    UIElement* wanted = wantDot ? record.dot : record.rim;
    UIElement* other = wantDot ? record.rim : record.dot;
    if (other != nullptr) other->SetVisible(false);
    if (wantDot) {
        std::int32_t mx = 0, my = 0;
        if (!m_frame.WorldToMap(p, mx, my)) return hideBoth();
        wanted->SetPosition(mx - static_cast<std::int32_t>(wanted->GetWidth() * 0.5f),
                            my - static_cast<std::int32_t>(wanted->GetHeight() * 0.5f));
        // The dot's text is set here with the current distance; for the arrow, PlaceRimArrow does
        // the same.
        if (!record.name.empty()) SetMarkerTooltip(wanted, DistanceText(d, record.name));
    } else if (!PlaceRimArrow(wanted, m_playerPosition, p, record.name)) {
        return hideBoth();
    }
    wanted->SetVisible(shown);
}
