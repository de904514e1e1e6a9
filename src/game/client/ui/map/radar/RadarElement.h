// RadarElement (0x10000061): the minimap that keeps the local player at its centre. Outdoors it
// scrolls a 3 by 3 grid of landblock map tiles under a fixed player arrow; on top it places dots
// for tracked entities (within range) and rim arrows (beyond it), filters note types through a
// context-menu filter saved on the player, and points at the nearest tracked destination.
// Markers come from one pool of at most 64 elements reused by kind. Everything outside the
// element (player, records, loads, scripts) goes through RadarServices. Main thread only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/map/radar/RadarMap.h"
#include "game/client/ui/map/radar/RadarServices.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"
#include "game/client/ui/map/notes/MapNoteManager.h"

class ContextMenu;

// One map note on the radar: a copy of the store's note with its marker. The marker shows exactly
// when all the visibility bits 0x1 (in range or band), 0x2, 0x4 (type shown) and 0x10 are set
// and, while the note stands in the icon layers, the layers make it the head of its spot.
struct RadarNote {
    static constexpr std::uint32_t kInRange = 0x1, kRevealed = 0x2, kTypeShown = 0x4, kAllBits = 0x17;
    Position position;
    RadarDID noteId = 0, area = 0;
    std::uint64_t type = 0;
    std::string name;
    // The note's own name from the store (empty for group entries).
    StringInfo title;
    float minDistance = 0.0f, maxDistance = 0.0f;
    std::uint32_t id = 0;
    PropertyCollection properties;
    UIElement* marker = nullptr;
    // The marker's draw order when it was made, before a type's offset applies.
    std::int32_t baseDrawOrder = 0;
    std::uint32_t visibility = kAllBits;
    // The note's entry in the icon layers: its head bit is the layers', its other bits follow the
    // note's own; the spot it stands at while it is in them.
    std::shared_ptr<MapNoteIcon> layer =
        std::make_shared<MapNoteIcon>(MapNoteIcon{{}, nullptr, MapNoteIcon::kShownBits});
    bool layered = false;
    std::uint32_t layerX = 0, layerY = 0;
    bool HasBand() const { return std::fabs(minDistance) > 0.0002f && std::fabs(maxDistance) > 0.0002f; }
    void ApplyVisibility() const
    {
        const std::uint32_t head = layer->flags & MapNoteIcon::kGroupHead;
        layer->flags = head | (visibility & kAllBits & ~MapNoteIcon::kGroupHead);
        if (marker != nullptr) marker->SetVisible((visibility & kAllBits) == kAllBits && (!layered || head != 0));
    }
};
using RadarNoteRef = std::shared_ptr<RadarNote>;

// The radar's map calibration: a reference landblock, the pixel origin of its lower-left corner
// and the scale in pixels per world unit, set up from a tile's record.
class RadarMapFrame {
public:
    void Reset() { m_valid = false; }
    bool Setup(const CellLocation& block, std::int32_t originX, std::int32_t originY, const LandblockMapRecord& record);
    // An area map: the image's lower-left corner lies at the record's landblock in the region of
    // the given position; false (and invalid) without a map id, an image or a scale.
    bool SetupArea(RadarDID areaMap, const CellLocation& where, const AreaMapRecord& record);
    RadarDID GetMapId() const { return m_valid ? m_mapId : 0; }
    bool IsValid() const { return m_valid; }
    float GetScale() const { return m_scale; }
    // Pixels within the tile grid; false while invalid or in another region or instance.
    bool WorldToMap(const Position& position, std::int32_t& x, std::int32_t& y) const;

private:
    CellLocation m_block;
    RadarDID m_mapId = 0;
    std::int32_t m_originX = 0, m_originY = 0;
    float m_scale = 1.0f;
    bool m_valid = false;
};

class RadarElement : public UIElement, public MapNoteObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000061;
    // Children.
    static constexpr UIElementID kCanvas = 0x10001E14, kDungeonMap = 0x100001F1, kTileGrid = 0x100001F2,
                                 kPlayerArrow = 0x100001F3, kZoneLabel = 0x100001F5, kCoordinatesLabel = 0x10001DE4,
                                 kAreaPanel = 0x100001F0, kAreaImage = 0x100010AC, kFogOverlay = 0x100001FA,
                                 kDestinationArrow = 0x10001DFC, kDestinationMarker = 0x10001E10,
                                 kReputationState = 0x100001F4, kMarkerChild = 0x10000843, kTileItem = 0x100001FB,
                                 kMarkerElement = 0x10000842, kFlaggedPlayerChild = 0x100001F6;
    static constexpr std::uint32_t kTileLayoutKey = 0x1000003C, kMarkerLayoutKey = 0x10000041;
    // Properties.
    static constexpr PropertyID kRangeRadius = 0x10000F17, kAllowedNoteTypes = 0x10000240,
                                kMarkerEntity = 0x1000023A, kMarkerHighlight = 0x42A, kSavedFilter = 0x1000087B,
                                kStanding = 0x10000B60, kShowKind6 = 0x1000173E, kMapVariant = 0x621,
                                kEntityFlags = 648;
    // Update kinds, the toggle value, messages and menu commands.
    static constexpr std::uint32_t kUpdateKindToggle = 6, kUpdateKindFrame = 7, kToggleValue = 0x10000014;
    // The radar's two buttons and the window (and its page) the second opens.
    static constexpr UIElementID kShowMapButton = 0x100001F7, kSwitchWindowButton = 0x100040BF;
    static constexpr std::uint32_t kSwitchWindow = 0x10003B78, kSwitchWindowPage = 0x10003DF5;
    static constexpr std::uint32_t kMessageCommand = 2, kMessageChosen = 56, kMessageClick = 53, kMessageInput = 30,
                                   kInputMenuKey = 76, kMessageMenuRequest = 43, kMessagePlacementRestored = 46;
    // Context-menu entries: the map notice (table 0x1000003E) and tracking (table 0x10000001).
    static constexpr std::uint32_t kMapNoticeToken = 0x06382CB0, kTrackNearestToken = 0x0E16800C,
                                   kTrackNearestTable = 0x10000001;
    static constexpr std::uint32_t kCommandNothing = 0x1000001C, kCommandHideAll = 0x1000002E,
                                   kCommandShowAll = 0x1000004E, kCommandTrackNearest = 0x100000CA,
                                   kCommandMapNotice = 0x1000003B;
    // Filter menu texts (table 0x1000003E): the sub-menu's entry, show all, hide all.
    static constexpr std::uint32_t kFilterMenuToken = 0x06293B12, kShowAllToken = 0x01B5BD3C,
                                   kHideAllToken = 0x0B8378EC;
    // Tooltip of a group entry (table 0x1000003E); a marker's child keeps its tooltip in 0x100010E7.
    static constexpr std::uint32_t kGroupEntryToken = 0x0E0C4B60, kRadarTable = 0x1000003E;
    // A marker's distance tooltip: the distance in whole units and the name.
    static constexpr std::uint32_t kDistanceToken = 0x0B8B58E0, kDistanceVariable = 0x00E7E725,
                                   kNameVariable = 0x0DA44875;
    // The destination marker's tooltip, naming the destination.
    static constexpr std::uint32_t kDestinationToken = 0x0E15FD74, kDestinationNameVariable = 0x08A74DB5;
    static StringInfo DistanceText(float distance, const std::string& name);
    static constexpr PropertyID kMarkerTooltip = 0x100010E7, kNoteTraits = 0x757, kNoteTextTrait = 0x10001843;
    static constexpr double kRevealSeconds = 0.1;
    // The game scripts' refresh of the game state the radar shows.
    static constexpr std::uint32_t kGameStateRefreshScript = 0x011F0023;
    // The draw mode the tiles and the dungeon map show their map images with.
    static constexpr std::uint32_t kMapImageDrawMode = 5;
    static constexpr std::size_t kPoolLimit = 64;
    static constexpr double kExploredSaveSeconds = 90.0;
    static constexpr std::uint64_t kInvalidEntity = 0;
    // Note types as (low word, high word): a group's entries are (1, 0); a revealed entry is drawn
    // as (0, 8) when its entity kind is 7, else as (2, 0).
    static constexpr std::uint64_t kGroupEntryType = 1, kRevealedEntryType = 2,
                                   kRevealedKind7Type = std::uint64_t{8} << 32;

    RadarElement(LayoutDesc* layout, const ElementDesc& desc);
    ~RadarElement() override;

    UIElement* IsA(std::uint32_t id) override { return id == kClassId ? this : UIElement::IsA(id); }
    std::uint32_t GetClassNumber() const override { return kClassId; }
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetVisible(bool visible) override;
    // The radar shows the tooltips of what lies under the pointer, so it always stays a hit target.
    bool HasTooltip() const override { return true; }
    void UpdateChildren() override;

    // Session notice 0xF: attach to the player and refresh.
    void OnSessionAttached();
    void AttachToLocalPlayer();
    void Refresh();
    void FrameUpdate();
    // The player properties the radar observes while attached, in this order.
    static constexpr std::array<PropertyID, 13> kObservedProperties = {
        0x10000B60, 0x1000173E, 0x100029C4, 0x10001011, 0x1000195C, 0x1000060B, 0x100018EA,
        0x10000E6B, 0x10000291, 0x10002B8F, 0x621,        0x10000B92, 0x10003A82};
    static constexpr PropertyID kCoordinatesSource = 0x100029C4, kZoneSource = 0x100018EA,
                                kTrackingOn = 0x10002B8F, kDestinationListA = 0x10000E6B,
                                kDestinationListB = 0x10000291;
    // The world property that, when true, turns destination tracking off.
    static constexpr PropertyID kWorldDestinationsOff = 0x10002C0D;
    enum class PropertyEvent { Added, Changed, Removed };
    // One observed player property was added, changed or removed: the radar's row for it runs;
    // any other observed property added or changed updates the labels' state.
    void OnPlayerProperty(const PropertyValue& value, PropertyEvent event);
    // Player property handlers.
    void OnStandingChanged(std::int32_t value);
    void OnShowKind6Changed(bool value);
    // Restores the saved note filter (notice 0x100000B8).
    void RestoreNoteFilter();
    // A menu command; sendingRow is the chosen row of a menu that stays open (message 2), whose
    // sibling rows the show-all and hide-all commands check or uncheck.
    bool OnCommand(std::uint32_t command, UIElement* sendingRow = nullptr);

    // Tiles.
    void LoadLandblockWindow(const Position& position);
    void OnLandblocksLoaded(std::uint32_t request);
    bool RebuildTiles();
    bool SyncLandblockRecords(const CellLocation& location, const LandblockWindow& window);
    bool BuildTileGrid(const CellLocation& location, std::uint32_t variant, const LandblockWindow& window);
    bool CalibrateFromTile(const CellLocation& location);
    void ScrollMap(const Position& position);
    void UpdatePlayerArrow(const Position& position);
    void UpdateExploredArea(const Position& position, bool force);
    void SaveExploredArea();
    // Notice 0x10000123: the world the radar showed is left. Notes, markers and the highlight go,
    // the explored area is saved at once, and the frame, positions, landblock and map variant
    // start over with the maps hidden.
    void OnWorldLeft();
    // The zone label takes the game's zone text when the game gives one.
    void UpdateZoneLabel();
    // The coordinates label takes the game's coordinates text and shows only while there is one.
    void UpdateCoordinatesLabel();
    // Both labels take the marked state while the game marks the player's labels, else state 0.
    void UpdateLabelState();
    static constexpr StateID kLabelMarkedState = 0x10000162;
    // The overlay set-up of an area map: live with a valid frame and a map id, then its grid takes
    // the map image's size (all unexplored); not live, it shows everything. False when not live.
    bool SetUpExploredArea(RadarDID mapId, std::int32_t imageWidth, std::int32_t imageHeight);
    // Notice 0x1000001A: an area map for the area the player entered (null: none). The frame
    // takes the record's calibration, the dungeon map its image and the overlay its size. True
    // when the frame was set up.
    bool SetupAreaMap(RadarDID areaMap, const std::string& name, RadarDID record);
    // Notice 0x1000023F: the explored area of the map asked for is written into a data object and
    // announced (notice 0x100000D5) when it is the live area map's. True when it was announced.
    bool OnExploredAreaAsked(RadarDID mapId);
    // Notice 0x100000D5: the live area map's overlay reads the data (the radar's own announcement
    // is not read back). True when the overlay took it.
    bool OnExploredAreaData(RadarDID mapId, ArchiveBlob& data);
    RadarDID GetAreaMapId() const { return m_areaMapId; }
    // The overlay over the bound map fog child (class 0x10000064), or null.
    RadarFogOverlay* GetBoundFogOverlay() const { return m_boundFog.get(); }

    // Markers.
    UIElement* AcquireMarker(bool rim);
    void ReleaseMarker(UIElement* element);
    bool IsInRange(const Position& position) const;
    bool PlaceRimArrow(UIElement* marker, const Position& from, const Position& to, const std::string& name);
    bool PlaceRimArrow(UIElement* marker, const Position& from, const Position& to, const StringInfo& name);
    // The game's classification of an entity for the radar.
    bool OnEntityKind(std::uint64_t entity, std::int32_t kind);
    bool AddEntityMarker(std::uint64_t entity, std::int32_t kind);
    bool RemoveEntityMarker(std::uint64_t entity);
    void PlaceEntityMarkers(bool onlyIfMoved);
    void ClearEntityMarkers();
    void HighlightEntity(std::uint64_t entity);
    // The player's entity is going (its physics notice 0x1F): the radar stops observing its properties.
    void OnPlayerEntityGone();
    std::uint64_t GetHighlightedEntity() const { return m_highlighted; }

    // The player's current area (notices 0x10000210 and 0x10000125; null when none). A change
    // makes the next position update look for the nearest destination again.
    static constexpr PropertyID kAreaExcludedNoteTypes = 0x1000525C, kAreaFocusesDestinations = 0x10003A82;
    void OnAreaEntered(RadarDID area);
    void OnAreaLeft();
    RadarDID GetCurrentArea() const { return m_currentArea; }

    // Notes.
    // The element's mask less the note types the current area excludes.
    std::uint64_t AllowedNoteTypes() const;
    bool IsNoteTypeShown(std::uint64_t type) const;
    void RebuildNotes();
    bool AddNote(const MapNoteHolder& note);
    void UpdateNote(RadarNote& note);
    void PlaceAllNotes();
    // The icon layers choose again which marker of each spot shows, and the notes follow.
    void ResolveOverlaps();
    void ClearNotes();
    void OnNoteChanged(const MapNoteHolder& note);
    void RestartReveal();
    void ScheduleReveal();
    void RevealNextNote();
    // Notices 0x100001B5 (notes ready) and 0x1000012C restart the reveal; the second only once the
    // notes are ready.
    void OnNotesReady();
    void OnRecordsChanged();
    void BuildFilterMenu(ContextMenu& menu);
    // Message 43: the note filter, the map notice and tracking (offered while the game's tracking
    // status is 0), opened at the pointer. True when the menu opened.
    bool ShowContextMenu();
    // The marker child's tooltip and its StringInfo property; false without the child.
    bool SetMarkerTooltip(UIElement* marker, const StringInfo& text);
    // The store composes the note's tooltip and its type's icon goes on the marker's child.
    void RefreshNoteTooltip(RadarNote& note);
    // A note's text changed in the store: an indexed note gets its tooltip again.
    bool OnNoteTextChanged(std::uint32_t noteId);
    // The store's listener calls: a note's condition changed, or all of them.
    void OnNoteConditionChanged(const MapNoteHolder& note) override { OnNoteChanged(note); }
    void OnAllConditionsChanged() override { RebuildNotes(); }
    // A watched player property may change which conditional text a note shows.
    void OnNoteWatchedPropertyChanged(const MapNoteHolder& note) override { OnNoteTextChanged(note.index); }
    // Noted entities (the store's markers): a dot within range, a rim arrow beyond it.
    void OnMarkerChanged(const MapMarker& marker) override;
    void OnMarkerRemoved(std::uint64_t id) override;
    bool AddGroupMarker(const MapMarker& marker);
    void UpdateGroupMarker(std::uint64_t id);
    std::size_t GetGroupMarkerCount() const { return m_noted.size(); }
    UIElement* GetGroupDot(std::uint64_t id) const;
    UIElement* GetGroupRim(std::uint64_t id) const;
    const std::vector<RadarNoteRef>& GetNotes() const { return m_notes; }
    const std::vector<RadarNoteRef>& GetSubNotes() const { return m_subNotes; }
    const std::vector<RadarNoteRef>& GetRevealedNotes() const { return m_revealed; }
    bool IsRevealScheduled() const { return m_revealDue >= 0.0; }
    const std::vector<std::uint64_t>& GetMenuCommands() const { return m_menuCommands; }

    // Destinations.
    void RebuildDestinations();
    // Notice 0x10000301: the game filled one destination's points again.
    void OnDestinationChanged(RadarDID id);
    // Notice 0x10000305: tracking switched on or off.
    void OnTrackingSwitched();
    // Notice 0x1000030A: only this destination is searched from now on (null: all of them).
    void TrackOnly(RadarDID id);
    // Where the destinations are measured from: the player's position, routed by the note store
    // onto the radar's map from the player's map (property 0x100007AC), with the instance 0.
    static constexpr PropertyID kPlayerMap = 0x100007AC;
    Position PlayerReferencePosition();
    void UpdateNearestDestination();
    void ShowDestination();
    std::int32_t TrackNearestDestinations();
    // Several nearest destinations at one place are named together, each further name joined
    // with the string table's text (table 0x10000053).
    static constexpr std::uint32_t kNameJoinToken = 0x02CA05E5, kNameJoinTable = 0x10000053,
                                   kNameJoinSoFar = 0x0896E2E1, kNameJoinNext = 0x0896E2E2;
    static StringInfo JoinDestinationNames(const std::vector<StringInfo>& names);
    static StringInfo DistanceText(float distance, const StringInfo& name);

    // State, for the program's log and the tests.
    const RadarMapFrame& GetFrame() const { return m_frame; }
    const LandblockRecordCache& GetRecords() const { return m_records; }
    const CellLocation& GetCurrentLandblock() const { return m_currentLandblock; }
    std::uint32_t GetPendingRequest() const { return m_pendingRequest; }
    std::uint32_t GetRequestCount() const { return m_requestCount; }
    const std::vector<RadarDID>& GetTileImages() const { return m_tileImages; }
    std::size_t GetPoolSize() const { return m_pool.size(); }
    std::size_t GetTrackedCount() const { return m_tracked.size(); }
    UIElement* GetTrackedMarker(std::uint64_t entity) const;
    bool IsRimMarker(const UIElement* marker) const;
    float GetMarkerRotation(const UIElement* marker) const;
    float GetArrowRotation() const { return m_arrowRotation; }
    std::uint64_t GetNoteFilter() const { return m_noteFilter; }
    std::uint64_t GetAllowedNoteTypes() const { return m_allowedNoteTypes; }
    bool IsBound() const { return m_canvas != nullptr; }
    bool HasDestination() const { return m_destinationFound; }
    const Position& GetDestination() const { return m_destination; }
    const StringInfo& GetDestinationName() const { return m_destinationName; }
    const std::vector<RadarDestination>& GetDestinationTable() const { return m_destinations; }
    RadarDID GetTrackedDestination() const { return m_trackedDestination; }
    float GetRange() const { return m_range; }
    std::int32_t GetSaveCount() const { return m_saveCount; }
private:
    struct TrackedRecord {
        UIElement* marker = nullptr;
        std::uint64_t id = 0;
        Position last;
        std::uint32_t low = 0, high = 0;
        // The dot's entry in the icon layers (only its head bit counts) and the spot it stands at.
        std::shared_ptr<MapNoteIcon> layer =
            std::make_shared<MapNoteIcon>(MapNoteIcon{{}, nullptr, MapNoteIcon::kShownBits});
        bool layered = false, inRange = false;
        std::uint32_t layerX = 0, layerY = 0;
        // The dot shows in range while the layers make it its spot's head.
        void ApplyVisibility() const
        {
            if (marker != nullptr)
                marker->SetVisible(inRange && (!layered || (layer->flags & MapNoteIcon::kGroupHead) != 0));
        }
    };
    void TakeOutOfLayers(TrackedRecord& record);

    class PlayerPropertyNotices final : public PropertyObserver {
    public:
        explicit PlayerPropertyNotices(RadarElement& radar) : m_radar(radar) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override
        {
            m_radar.OnPlayerProperty(value, PropertyEvent::Added);
        }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_radar.OnPlayerProperty(value, PropertyEvent::Changed);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override
        {
            m_radar.OnPlayerProperty(value, PropertyEvent::Removed);
        }

    private:
        RadarElement& m_radar;
    };

    // Any change of the watched world property sets the destinations up again.
    class WorldPropertyNotices final : public PropertyObserver {
    public:
        explicit WorldPropertyNotices(RadarElement& radar) : m_radar(radar) {}
        void OnPropertyAdded(void*, const PropertyValue&) override { m_radar.RefreshDestination(); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override
        {
            m_radar.RefreshDestination();
        }
        void OnPropertyRemoved(void*, const PropertyValue&) override { m_radar.RefreshDestination(); }

    private:
        RadarElement& m_radar;
    };

    void BindChildren();
    // The map note manager tells the radar again of every noted entity it holds.
    void AnnounceNotedEntities();
    void RefreshDestination();
    void ApplyFilterChange(std::uint64_t before);
    bool TypeShown(std::uint32_t low, std::uint32_t high) const;
    void ShowPlayerArrow(bool show);
    void OnPlayerPositionChanged(const Position& position);

    RadarServices& m_services;
    PlayerPropertyNotices m_playerNotices{*this};
    WorldPropertyNotices m_worldNotices{*this};
    // Children (null when missing).
    UIElement *m_canvas = nullptr, *m_dungeonMap = nullptr, *m_tileGrid = nullptr, *m_playerArrow = nullptr,
              *m_zoneLabel = nullptr, *m_coordinatesLabel = nullptr, *m_areaPanel = nullptr, *m_areaImage = nullptr,
              *m_fogElement = nullptr, *m_destinationArrow = nullptr, *m_destinationMarker = nullptr;
    std::unique_ptr<RadarFogOverlay> m_boundFog;
    LandblockRecordCache m_records{23};
    CellLocation m_currentLandblock;
    std::int32_t m_mapVariant = -1;
    std::uint32_t m_pendingRequest = 0, m_requestCount = 0;
    RadarMapFrame m_frame;
    // Markers of notes on one spot: only the head shows (notes of types 0x1 and 0x2 first).
    MapNoteIconGroups m_iconLayers;
    // Puts the note's marker into the icon layers at the spot, or moves it there.
    void PlaceInLayers(RadarNote& note, std::int32_t x, std::int32_t y);
    void TakeOutOfLayers(RadarNote& note);
    void SetLayerFilter();
    Position m_framePosition, m_playerPosition;
    std::uint64_t m_highlighted = kInvalidEntity;
    UIElement* m_highlightedChild = nullptr;
    std::int32_t m_rangeRadius = 0;
    float m_range = 0.0f, m_scale = 1.0f;
    std::uint64_t m_allowedNoteTypes = 0, m_noteFilter = 0;
    bool m_dirty = false;
    std::int32_t m_centreX = 0, m_centreY = 0;
    Position m_destination;
    float m_destinationRadius = 0.0f;
    bool m_destinationFound = false;
    StringInfo m_destinationName;
    std::vector<RadarDestination> m_destinations;
    RadarDID m_trackedDestination = 0, m_currentArea = 0;
    bool m_destinationsDirty = false, m_destinationListDirty = false;
    std::vector<UIElement*> m_pool;
    std::unordered_map<const UIElement*, bool> m_rimMarkers;
    std::unordered_map<const UIElement*, float> m_rotations;
    std::map<std::uint64_t, TrackedRecord> m_tracked;
    std::vector<UIElement*> m_tiles;
    std::vector<RadarDID> m_tileImages;
    double m_lastUpdate = 0.0, m_indoorTime = 0.0, m_destinationTime = 0.0;
    bool m_showKind6 = false, m_attached = false, m_placed = false;
    float m_arrowRotation = 0.0f;
    std::int32_t m_saveCount = 0;
    // The map id of the area map the overlay was set up for (0 outdoors or without exploration).
    RadarDID m_areaMapId = 0;
    bool m_announcingExplored = false;
    // Notes.
    std::vector<RadarNoteRef> m_notes, m_subNotes, m_revealed;
    std::unordered_map<std::uint32_t, RadarNoteRef> m_noteIndex;
    std::vector<std::uint64_t> m_menuCommands;
    std::size_t m_revealIndex = 0;
    bool m_revealedAny = false, m_notesReady = false;
    double m_revealDue = -1.0;
    MapNoteManager* m_observedNotes = nullptr;
    struct NotedRecord {
        Position position;
        UIElement *dot = nullptr, *rim = nullptr;
        std::uint64_t type = 0;
        std::string name;
    };
    std::map<std::uint64_t, NotedRecord> m_noted;
    void ObserveNotes(MapNoteManager* manager);
};
