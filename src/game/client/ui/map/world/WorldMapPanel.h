// WorldMapPanel: the handler of the map window. It binds to the window's layout (root 0x10000827
// of layout key 0x10000041), keeps a catalogue of the maps the layout describes, shows one map at
// a time (an element made from the layout per map) with the player's arrow, note markers and
// quest areas on it, lays the exploration fog (UIElement_MapFog) over the map of the player's
// instance, offers a legend of marker categories and a list of tracked quests, and remembers
// where the quest list sits as fractions of the window. It opens and closes by the window
// notices (0x10000065, 0x1000004D) and by the game's map notices. While hidden it keeps
// revealing fog where the player goes. There is at most one panel (GetInstance).
// The quest list's stored fractions come from the console and are outside input: the position
// made from them is clamped inside the window on both sides. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"
#include "game/client/ui/map/notes/MapNoteManager.h"
#include "game/client/ui/map/world/MapViewState.h"
#include "game/client/ui/map/world/WorldMapServices.h"

class ArchiveBlob;
class PixelRectElement;
class UIElement_MapFog;
class WorldEntity;

class WorldMapPanel : public UIMessageHandler,
                      public ECM_Session,
                      public ECM_Physics,
                      public ECM_Game60,
                      public ECM_Game06,
                      public ECM_Game02,
                      public ECM_Game10,
                      public ECM_Game11,
                      public PropertyObserver,
                      public MapNoteObserver {
public:
    const MapNoteIconGroups& GetNoteGroups() const { return m_noteGroups; }
    static constexpr std::uint32_t kLayoutKey = 0x10000041;
    static constexpr UIElementID kRoot = 0x10000827, kLegendMenu = 0x10000828, kMapSelector = 0x1000082A,
                                 kSwitchButton = 0x10003F02, kCoordinates = 0x10001DE9, kQuestToggle = 0x10001E31,
                                 kQuestListPanel = 0x10001E3E, kQuestList = 0x10001E34, kQuestListFrame = 0x10001E30,
                                 kFogContainer = 0x1000082F, kFogElement = 0x10000847, kImageHolder = 0x1000082E,
                                 kInstanceControls = 0x10000830, kPlayerMarker = 0x1000082C, kNoteMarker = 0x10000842,
                                 kMarkerLabel = 0x10000843, kAreaTile = 0x10001E01, kAreaCircle = 0x10001E02,
                                 kAreaPoint = 0x10001E03, kQuestEntry = 0x10001E3F, kQuestEntryName = 0x10001E3B;
    static constexpr std::uint32_t kInstanceMap = 0x1000082D, kDefaultMap = 0x10000832;
    static constexpr PropertyID kCatalogueProperty = 0x1000014D, kChildMaps = 0x100008B0,
                                kTileImages = 0x10002B94, kEdgeImageProperties[4] = {0x10002BB0, 0x10002BAB,
                                                                                    0x10002BA9, 0x10002BAA},
                                kMapLinkProperty = 0x100012BF, kSelectorOpen = 0x42A, kQuestIdProperty = 0x100010E5,
                                kQuestTooltipProperty = 0x10000D18,
                                kOpacityProperty = 0x10003ABB, kTileOffsetProperty = 0x10002BC2,
                                kCircleRadiusProperty = 0x10002B73, kPlayerMarkerOff = 0x1000605A,
                                kInstanceRecordProperty = 0x2CF, kAreaTintProperty = 0x10000D8B;
    // The local player's properties the panel follows.
    static constexpr PropertyID kRevealWholeMap = 0x100019A4, kCloseProperty = 0x100005D6,
                                kCoordinatesProperty = 0x100029C9, kQuestViewA = 0x10002A3B,
                                kQuestOverlay = 0x10002B8E, kLevelProperty = 0x621, kTrackedData = 0x10003A82,
                                kQuestDataA = 0x10000E6B, kQuestDataB = 0x10000291, kQuestDataC = 0x10000B92,
                                kWorldQuestView = 0x10002C0D, kDefaultFilterProperty = 0x1000011D;
    static constexpr PropertyID kTrackedSlots[5] = {0x10003A20, 0x10003A21, 0x10003A22, 0x10003A23, 0x10003A24};
    static constexpr std::uint32_t kUpdateKind = 7, kOpenSound = 19, kCloseSound = 20;
    static constexpr std::uint32_t kShownState = 7, kPlainState = 11;
    static constexpr std::uint32_t kValidLowBits = 0xFE000002, kValidHighBits = 0x9B7C7FFF;
    static constexpr double kSelectorHold = 0.2;

    explicit WorldMapPanel(UIMessageHandlerBase* host);
    ~WorldMapPanel() override;
    WorldMapPanel(const WorldMapPanel&) = delete;
    WorldMapPanel& operator=(const WorldMapPanel&) = delete;

    static WorldMapPanel* GetInstance();
    // The panel host's entry for panel id 0x10000041: makes and binds a panel; the root's id.
    static std::uint32_t CreateWorldMapPanel(UIMessageHandlerBase* host, std::unique_ptr<WorldMapPanel>& out);

    void Bind(std::uint32_t layoutKey, UIElementID rootId);
    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Update();

    // Notices.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_PlayerReadyToEnterWorld() override { UpdatePlayerMarker(); }
    void RecvNotice_100001D8(std::int32_t instanceMap, std::int32_t record) override;
    void RecvNotice_1000020C() override;
    void RecvNotice_100000CF() override;
    void RecvNotice_100000D5(std::int32_t instanceMap, NoticeObject* blob) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t mapId) override;
    void RecvNotice_100000B8(Entity*) override;
    void RecvNotice_10000210(Entity*, std::int32_t object) override;
    void RecvNotice_10000125(Entity*) override;
    void RecvNotice_10000301(Entity*, std::int32_t quest) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    // Map selection and placement.
    bool LoadMapCatalogue(std::uint32_t parent, const PropertyValue& value, int depth = 0);
    void BuildAreaMapTable();
    std::uint32_t MapForArea(std::uint32_t area) const;
    std::uint32_t MapForPosition(const Position& position) const;
    bool IsMapOrAncestor(std::uint32_t a, std::uint32_t b) const;
    bool SelectMap(std::uint32_t id);
    void OnMapElementClicked(UIElement* element);
    std::array<float, 2> GetInstanceImageScale() const { return m_instanceImageScale; }
    void NavigateUp();
    void OnRegionChanged(std::uint32_t instanceMap, DID record);
    bool SyncToPlayerMap();
    Position GetPlayerMapPosition() const;
    void UpdatePlayerMarker();
    void PlacePlayerMarker(const Position& position);
    void TurnPlayerArrow();
    void CreatePlayerMarker();
    void AttachToMap(UIElement* element);
    void TrackPlayerWhileHidden();
    void UpdateCoordinates(const UIMessage& message);
    bool GetCellRect(const Position& position, std::uint8_t dx, std::uint8_t dy, std::int32_t& x,
                     std::int32_t& y) const;
    void PlaceCellElement(const Position& position, PixelRectElement* element, std::uint8_t column);

    // Markers and quest areas.
    void CreateNoteMarkers();
    bool CreateNoteMarker(const WorldMapNote& note, const Position& position);
    void DestroyNoteMarkers();
    void RefreshMarkers();
    void BuildQuestArea(std::uint32_t quest);
    void RebuildQuestAreas();
    void HighlightQuest(std::uint32_t quest);
    void ClearHighlight();
    void PulseHighlight(double now);
    void RescaleAreaMarkers();
    void OnQuestListEntry(UIElement* entry);
    // An inside position stands for the object attached to it, when that object stands outside.
    Position ResolveAreaPosition(const Position& position) const;

    // Quest points.
    // The player's level the quest points are chosen for (0 without a player).
    std::int32_t PlayerLevel() const;
    void PlaceQuestPoints();
    bool AddQuestPoint(const WorldMapQuestPointRef& point);
    bool CreateQuestPointMarker(WorldMapQuestPoint& point);
    void UpdateQuestPointMarker(const WorldMapQuestPointRef& point);
    void SetMarkerTooltip(WorldMapQuestPoint& point, const Position& position);
    StringInfo BuildMarkerTooltip(const WorldMapQuestPoint& point, const Position& position) const;
    void OnQuestPointNoteChanged(std::uint32_t quest, const std::u16string& text);
    void RefreshAllQuestPoints();
    // What the note manager tells the window: its notes changed, a quest point came or some went.
    void OnNotesReset();
    void OnQuestPointAdded(const WorldMapQuestPointRef& point);
    void OnQuestPointsRemoved();
    // The note store's changes: a server marker that came, changed or went makes the shown notes
    // anew; an entity's state is not the window's; a note whose condition turned is a quest point
    // that may come; all conditions turning takes off the points the manager flagged removed; a
    // watched property names a quest whose point takes its note anew.
    void OnMarkerChanged(const MapMarker&) override { OnNotesReset(); }
    void OnMarkerRemoved(std::uint64_t) override { OnNotesReset(); }
    void OnEntityStateChanged(std::uint64_t, std::uint32_t) override {}
    void OnNoteConditionChanged(const MapNoteHolder& note) override;
    void OnAllConditionsChanged() override;
    void OnNoteWatchedPropertyChanged(const MapNoteHolder& note) override;
    // The note store the panel listens to (null when none); the store comes with the player, so
    // a panel made before it joins it when the player is ready.
    const MapNoteManager* GetObservedNotes() const { return m_observedNotes; }

    // Legend, quest list and menu.
    bool IsCategoryShown(std::uint32_t low, std::uint32_t high) const;
    std::uint64_t ReadFilterMask() const;
    void SetAllCategories(bool on);
    void OnLegendItem(UIElement* item);
    void BuildLegend();
    void ShowMapMenu();
    bool QuestViewsAllowed() const;
    void RefreshQuestViews();
    void FillQuestList();
    // Sets or clears the quest list's flag 0x2000 on an element and everything below it.
    static void SetSubtreeFlag(UIElement* element, bool on);
    // The player tracks an object whose bool 0x10003A82 lets its own quests show.
    bool TracksQuestObject() const;
    static constexpr std::uint32_t kSubtreeFlag = 0x2000;
    std::uint32_t GetTrackedObject() const { return m_trackedObject; }

    // Fog.
    void RefreshFog();
    void OnRevealWholeMapChanged(const PropertyValue& value);

    UIElement* GetRoot() const { return m_root; }
    const MapViewState& GetView() const { return m_view; }
    UIElement_MapFog* GetFog() const { return m_fog; }
    std::uint32_t GetInstanceMapId() const { return m_instanceMapId; }
    const MapDescription& GetInstanceMap() const { return m_instanceMap; }
    std::size_t GetCatalogueSize() const { return m_catalogue.size(); }
    const ArchiveBlob* GetPendingFog() const { return m_pendingFog.get(); }
    std::uint32_t GetFilterLow() const { return m_filterLow; }
    std::uint32_t GetFilterHigh() const { return m_filterHigh; }
    void SetFilterMask(std::uint32_t low, std::uint32_t high) { m_filterLow = low, m_filterHigh = high; }
    float GetQuestListX() const { return m_questListX; }
    float GetQuestListY() const { return m_questListY; }
    void SetQuestListFractions(float x, float y) { m_questListX = x, m_questListY = y; }
    bool AreMarkersDirty() const { return m_markersDirty; }
    std::uint32_t GetHighlightedQuest() const { return m_highlighted; }
    std::size_t GetLegendEntryCount() const { return m_legend.size(); }
    const std::unordered_map<PropertyID, std::uint32_t>& GetTrackedSlots() const { return m_slotQuest; }

private:
    void Subscribe();
    bool BindChildren();
    void AttachToPlayer(WorldEntity* player);
    void ObserveNotes();
    void StopObservingNotes();
    void ClosePanel(std::uint32_t elementId);
    void OpenPanel(std::uint32_t elementId, std::uint32_t mapId);
    bool IsLocked() const { return false; }
    void CreateAreaMarker(std::uint32_t quest, float radius, const Position& position,
                          const std::vector<WorldMapAreaBlock>& blocks, MapAreaSet& set);
    UIElement* CreateEdgePiece(DID image, std::uint32_t state, const Position& position, std::uint8_t column,
                               MapAreaSet& set, std::uint32_t quest);
    void StyleAreaElement(UIElement* element, std::uint32_t state, std::uint32_t quest);
    float RootOpacity() const;
    void UpdateCoordinatesVisibility();
    void SaveFilterMask();
    void DropPendingFog();
    std::uint32_t ShownMapId() const;
    void LogShown() const;

    std::uint32_t m_layoutKey = 0;
    UIElement* m_root = nullptr;
    UIElement* m_legendMenu = nullptr;
    // The legend pop-up's height around its list, -1 until the legend is first built.
    std::int32_t m_legendFrame = -1;
    UIElement* m_mapSelector = nullptr;
    UIElement* m_switchButton = nullptr;
    UIElement* m_coordinates = nullptr;
    UIElement* m_questToggle = nullptr;
    UIElement* m_questListPanel = nullptr;
    UIElement* m_questList = nullptr;
    UIElement* m_questListFrame = nullptr;
    UIElement* m_fogContainer = nullptr;
    UIElement_MapFog* m_fog = nullptr;
    std::unique_ptr<ArchiveBlob> m_pendingFog;
    bool m_revealWholeMap = false;
    Position m_lastPlayerPosition;
    MapViewState m_view;
    std::uint32_t m_instanceMapId = 0;
    MapDescription m_instanceMap;
    std::unordered_map<std::uint32_t, MapDescription> m_catalogue;
    std::vector<std::uint32_t> m_catalogueOrder;
    std::unordered_map<std::uint32_t, std::uint32_t> m_areaMaps;
    bool m_markersDirty = false;
    std::uint32_t m_filterLow = 0, m_filterHigh = 0;
    // The note markers by the spot they stand on: one of a stack shows, the stack's texts combined.
    MapNoteIconGroups m_noteGroups;
    std::unordered_map<UIElement*, std::pair<std::uint32_t, std::uint32_t>> m_legend;
    bool m_menuRebuild = false;
    double m_selectorTime = 0.0;
    // The instance map image's scale (x, y), stored whenever the instance map is shown.
    std::array<float, 2> m_instanceImageScale{1.0f, 1.0f};
    bool m_selectorOpen = false;
    std::uint32_t m_highlighted = 0;
    std::vector<DID> m_tileImages;
    DID m_edgeImages[4] = {InvalidDID, InvalidDID, InvalidDID, InvalidDID};
    std::uint32_t m_trackedObject = 0;
    float m_questListX = -1.0f, m_questListY = -1.0f;
    std::unordered_map<PropertyID, std::uint32_t> m_slotQuest;
    std::unordered_map<std::uint32_t, PropertyID> m_questSlot;
    bool m_attached = false;
    MapNoteManager* m_observedNotes = nullptr;
    bool m_worldListener = false;
};
