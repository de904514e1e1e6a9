/*
 * Runs the world map window: it finds the controls, picks the map to show and keeps markers, quest
 * areas and fog up to date. Bind must come first; it looks up the controls, subscribes to global
 * notices and hides the window, and AttachToPlayer adds the listeners that need a player. After
 * that, notices, property changes and UI messages change m_view or leave flags such as
 * m_markersDirty for Update to work off. Handlers can run before a window or a map exists, which
 * is why m_root, m_view.active and control pointers are tested so often.
 */
#include "game/client/ui/map/world/WorldMapPanel.h"

#include <algorithm>
#include <cmath>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/serialize/ArchiveBlob.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

// The panel made last; a panel that goes clears it only while it is still the one named here.
WorldMapPanel* g_instance = nullptr;

constexpr char kQuestListXName[] = "UI.MapQuestListXScreenPercentage";
constexpr char kQuestListYName[] = "UI.MapQuestListYScreenPercentage";
constexpr std::uint32_t kMenuClass = 4, kButtonClass = 9, kTextClass = 16, kPanelClass = 14, kListClass = 7;

UIElement* Descendant(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* element = FindChildElement(root, id);
    return element != nullptr ? element->IsA(classNumber) : nullptr;
}

double Now() { return Clock::ReadyFrameTime(); }

// Region 0, block 0xFF and cell 0xFFFF each mark a position as no place on a map; Update leaves
// the markers as they are for one.
bool IsUsablePosition(const Position& position)
{
    return position.region != 0 && position.blockX != 0xFF && position.blockY != 0xFF && position.cell != 0xFFFF;
}

} // namespace

WorldMapPanel::WorldMapPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Off from the start: binding hides the window without a closing sound.
    UIMessageHandler::SetState(false);
    m_lastPlayerPosition.region = 0;
    m_lastPlayerPosition.cell = 0xFFFF;
    // The console is given the addresses of these members, so the destructor has to unregister
    // both before the panel's memory goes.
    Console::RegisterVariable(&m_questListX, ConsoleValueType::Float, RefString(kQuestListXName), RefString(),
                              nullptr, 0, nullptr, nullptr, true);
    Console::RegisterVariable(&m_questListY, ConsoleValueType::Float, RefString(kQuestListYName), RefString(),
                              nullptr, 0, nullptr, nullptr, true);
    g_instance = this;
    m_selectorTime = Now();
}

WorldMapPanel::~WorldMapPanel()
{
    StopObservingNotes();
    if (m_worldListener) WorldProperties::RemoveListener(kWorldQuestView, this);
    ECM_Session::DetachAll();
    StopListeningToAllEntities(this);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
    m_catalogue.clear();
    m_areaMaps.clear();
    Console::UnregisterVariable(RefString(kQuestListXName));
    Console::UnregisterVariable(RefString(kQuestListYName));
    m_view.Reset();
    if (m_root != nullptr) NotifyHost(m_root);
    if (g_instance == this) g_instance = nullptr;
}

WorldMapPanel* WorldMapPanel::GetInstance() { return g_instance; }

// The caller owns the panel through out. kRoot is returned even if Bind found no window; such a
// panel has no subscriptions and ignores requests to open or close.
std::uint32_t WorldMapPanel::CreateWorldMapPanel(UIMessageHandlerBase* host, std::unique_ptr<WorldMapPanel>& out)
{
    out = std::make_unique<WorldMapPanel>(host);
    out->Bind(kLayoutKey, kRoot);
    return kRoot;
}

void WorldMapPanel::Bind(std::uint32_t layoutKey, UIElementID rootId)
{
    m_layoutKey = layoutKey;
    m_root = QueryHost(layoutKey, rootId);
    if (m_root == nullptr) return;
    m_root->SetFlags1(0x400, true);
    // Missing controls are logged but do not stop the binding, so code that uses a control has to
    // allow for null.
    const bool bound = BindChildren();
    Subscribe();
    SetState(false);
    ObserveNotes();
    m_worldListener = WorldProperties::AddListener(kWorldQuestView, this);
    // A panel made after the log-on finished attaches to the player at once.
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: bound to its window, %u maps in the catalogue%s\n",
                     static_cast<unsigned>(m_catalogue.size()), bound ? "" : ", controls missing");
}

bool WorldMapPanel::BindChildren()
{
    PropertyValue catalogue;
    // Comes before the control lookups: the maps are loaded even when a control is missing.
    if (m_root->GetProperty(kCatalogueProperty, catalogue)) LoadMapCatalogue(0, catalogue);
    m_legendMenu = Descendant(m_root, kLegendMenu, kMenuClass);
    m_mapSelector = Descendant(m_root, kMapSelector, kButtonClass);
    m_switchButton = Descendant(m_root, kSwitchButton, kButtonClass);
    m_coordinates = Descendant(m_root, kCoordinates, kTextClass);
    // These four are required. Without one of them the quest controls, the area table and the tile
    // and edge images below are left unset as well.
    if (m_legendMenu == nullptr || m_mapSelector == nullptr || m_switchButton == nullptr || m_coordinates == nullptr)
        return false;
    m_questToggle = Descendant(m_root, kQuestToggle, kButtonClass);
    m_questListPanel = Descendant(m_root, kQuestListPanel, kPanelClass);
    m_questList = Descendant(m_root, kQuestList, kListClass);
    m_questListFrame = Descendant(m_root, kQuestListFrame, kPanelClass);
    BuildAreaMapTable();
    PropertyValue tiles;
    std::uint32_t count = 0;
    if (m_root->GetProperty(kTileImages, tiles) && tiles.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            std::uint32_t image = 0;
            if (tiles.GetArrayElement(i, element) && element.GetUInt(image)) m_tileImages.push_back(image);
        }
    for (int i = 0; i < 4; ++i) {
        DataID image;
        if (m_root->GetDataIDProperty(kEdgeImageProperties[i], image)) m_edgeImages[i] = image.did;
    }
    return true;
}

void WorldMapPanel::Subscribe()
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_1000020C, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_100001D8, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_100000D5, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_100000CF, this);
}

void WorldMapPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
    UpdatePlayerMarker();
}

void WorldMapPanel::ObserveNotes()
{
    // Called from several places because the store can appear or be replaced after the panel was
    // made. The same store again costs nothing, a new one replaces the old, and no store leaves
    // the panel observing none.
    MapNoteManager* manager = MapNoteManager::GetInstance();
    if (manager == m_observedNotes) return;
    StopObservingNotes();
    if (manager == nullptr) return;
    manager->AddObserver(MapNoteManager::kMarkers, this);
    manager->AddObserver(MapNoteManager::kEntityState, this);
    manager->AddObserver(MapNoteManager::kConditions, this);
    m_observedNotes = manager;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: listening to the note store (%u notes)\n",
                     static_cast<unsigned>(manager->GetNoteCount()));
}

void WorldMapPanel::StopObservingNotes()
{
    // A store that went with its player took its lists along.
    if (m_observedNotes != nullptr && m_observedNotes == MapNoteManager::GetInstance())
        m_observedNotes->RemoveObserver(this);
    // Cleared even when the old store was not told: its pointer is compared above but not followed
    // once another store stands.
    m_observedNotes = nullptr;
}

void WorldMapPanel::AttachToPlayer(WorldEntity* player)
{
    // Stands before the m_attached test, so a later call still joins a new store.
    ObserveNotes();
    if (m_attached) return;
    // Bind and the log-on notice both lead here; the flag keeps the second call from subscribing
    // again.
    m_attached = true;
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    Entity* source = AsNoticeEntity(player);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
    for (PropertyID id : {kCloseProperty, kRevealWholeMap, kCoordinatesProperty, kQuestViewA, kQuestOverlay,
                          kTrackedSlots[0], kTrackedSlots[1], kTrackedSlots[2], kTrackedSlots[3], kTrackedSlots[4]})
        EntityProperties::AddListener(player, id, this, true);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000210, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
    for (PropertyID id : {kQuestDataA, kQuestDataB, kLevelProperty, kQuestDataC, kTrackedData})
        EntityProperties::AddListener(player, id, this, true);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_10000301, this);
}

void WorldMapPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kUpdateKind) Update();
}

std::uint32_t WorldMapPanel::ShownMapId() const
{
    return m_view.active && m_view.mapElement != nullptr ? m_view.mapElement->GetElementID() : 0;
}

void WorldMapPanel::SetState(bool shown)
{
    // Read through IsShown before and after, so the sound marks a real change: hiding a panel that
    // is already off, as Bind does, is silent.
    const bool wasActive = IsShown();
    UIMessageHandler::SetState(shown);
    if (m_root == nullptr) return;
    const bool active = IsShown();
    m_root->SetVisible(active);
    if (active) {
        RescaleAreaMarkers();
        if (m_questListPanel != nullptr && m_questListX >= 0.0f) {
            // The fractions are the console's: whatever they hold, the list stays inside the window.
            const std::int32_t maxX = std::max(0, m_root->GetWidth() - m_questListPanel->GetWidth());
            const std::int32_t maxY = std::max(0, m_root->GetHeight() - m_questListPanel->GetHeight());
            const double fx = std::isfinite(m_questListX) ? m_questListX : 0.0;
            const double fy = std::isfinite(m_questListY) ? std::max(0.0f, m_questListY) : 0.0;
            // In a 1000-wide window a 200-wide list at 0.9 would start at 900 and is held at 800.
            // The maximum is never below 0, as std::clamp needs its bounds in order.
            const auto x = static_cast<std::int32_t>(std::clamp(m_root->GetWidth() * fx, 0.0, double(maxX)));
            const auto y = static_cast<std::int32_t>(std::clamp(m_root->GetHeight() * fy, 0.0, double(maxY)));
            m_questListPanel->SetPosition(x, y);
        }
    } else if (m_view.active && m_questListPanel != nullptr && m_root->GetWidth() > 0 && m_root->GetHeight() > 0) {
        // Stored as a fraction so the place follows the window's size: left 250 of 1000 is 0.25
        // and becomes 400 in a window 1600 wide. With no active map the stored values stay.
        m_questListX = static_cast<float>(m_questListPanel->GetLayoutRect().left) / m_root->GetWidth();
        m_questListY = static_cast<float>(m_questListPanel->GetLayoutRect().top) / m_root->GetHeight();
    }
    if (active != wasActive) GetWorldMapServices().PlaySound(active ? kOpenSound : kCloseSound);
}

int WorldMapPanel::HandleMessage(UIMessage& message)
{
    UIElement* source = message.target;
    const bool inside = source != nullptr && m_root != nullptr && (source == m_root || source->IsDescendantOf(m_root));
    switch (message.type) {
    case 19: RescaleAreaMarkers(); break;
    case 28:
        if (message.targetId == kLegendMenu && message.param2 != 0)
            OnLegendItem(reinterpret_cast<UIElement*>(message.param2));
        else if (message.targetId == kMapSelector && message.param2 != 0)
            OnMapElementClicked(reinterpret_cast<UIElement*>(message.param2));
        break;
    case 30:
        if (inside && (message.param1 == 0x4C || message.param1 == 0x2E)) NavigateUp();
        break;
    case 37:
        if (message.targetId == kQuestEntry && source != nullptr) {
            DataID quest;
            HighlightQuest(source->GetDataIDProperty(kQuestIdProperty, quest) ? quest.did : 0);
        } else {
            ClearHighlight();
        }
        UpdateCoordinates(message);
        break;
    case 53:
        if (source != nullptr && source == m_questToggle) {
            if (QuestViewsAllowed()) {
                // The toggle's state asks for the overlay; the game answers with the property.
                if (WorldEntity* player = GetLocalPlayerEntity()) {
                    PropertyValue wanted(kQuestOverlay);
                    wanted.SetBool(m_questToggle->GetState() == kShownState);
                    RequestEntityPropertyChange(player, wanted);
                    RefWString empty;
                    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kQuestOverlay), &empty, 0, false);
                }
            }
        } else if (message.targetId == kSwitchButton) {
            ECM_Game06::SendNotice_10000065(0x10003B78, 0x10003DF5);
            SetState(false);
        } else if (message.targetId == kQuestEntry) {
            OnQuestListEntry(source);
        } else if (message.targetId == 0x1000238A) {
        } else if (inside && (message.param1 == 0x56 || message.param1 == 0x33)) {
            // Element 0x1000238A is caught by the empty branch above, so its messages do not reach
            // the map handling here.
            OnMapElementClicked(source);
        }
        break;
    case 56:
        if (source != nullptr && source == m_mapSelector) {
            if (m_view.active && static_cast<std::uint32_t>(message.param2) != ShownMapId())
                SelectMap(static_cast<std::uint32_t>(message.param2));
            m_mapSelector->SetBoolProperty(kSelectorOpen, false);
        }
        break;
    case 70:
        if (source != nullptr && source == m_mapSelector) {
            m_selectorOpen = true;
            m_selectorTime = Now();
        }
        break;
    default: break;
    }
    // The base handler gets every message, also those handled above, as no case returns early.
    return UIMessageHandler::HandleMessage(message);
}

void WorldMapPanel::Update()
{
    if (m_menuRebuild) {
        // Cleared before the rebuild, so a request made during it is kept for the next call.
        m_menuRebuild = false;
        ShowMapMenu();
    }
    const double now = Now();
    // A start time ahead of now means the clock went back; without that test the difference would
    // be negative and the selector would stay open until the clock caught up.
    if (m_selectorOpen && (m_selectorTime > now || now - m_selectorTime > kSelectorHold)) {
        if (m_mapSelector != nullptr) m_mapSelector->SetBoolProperty(kSelectorOpen, false);
        m_selectorOpen = false;
    }
    if (!IsShown()) {
        TrackPlayerWhileHidden();
        return;
    }
    const Position position = GetPlayerMapPosition();
    // Leaves m_markersDirty set, so the refresh is made up for once a usable position and a map
    // are there.
    if (!IsUsablePosition(position) || !m_view.active) return;
    // Markers are laid out again only after a real move or a request; a player standing still
    // costs just the arrow and the highlight.
    if (m_view.shown.HasMoved(m_lastPlayerPosition, position) || m_markersDirty) {
        UpdatePlayerMarker();
        RefreshMarkers();
        m_markersDirty = false;
    }
    TurnPlayerArrow();
    PulseHighlight(now);
}

void WorldMapPanel::ClosePanel(std::uint32_t elementId)
{
    if (m_root == nullptr) return;
    // 0 closes the panel whatever its id; any other id must be this window's. A locked panel stays
    // open.
    if (elementId != 0 && elementId != m_root->GetElementID()) return;
    if (!IsLocked() && GetShownByte()) SetState(false);
}

void WorldMapPanel::OpenPanel(std::uint32_t elementId, std::uint32_t mapId)
{
    if (m_root == nullptr || elementId != m_root->GetElementID()) return;
    // An open, unlocked panel ignores the request, even for another map.
    if (!IsLocked() && IsShown()) return;
    // A store that came after the player's arrival is joined before the notes are placed.
    ObserveNotes();
    // The map is chosen before the window appears. Id 0 asks for the player's own map, and if that
    // cannot be shown the window is left as it was.
    if (mapId != 0)
        SelectMap(mapId);
    else if (!SyncToPlayerMap())
        return;
    SetState(true);
    RefreshAllQuestPoints();
    LogShown();
}

void WorldMapPanel::LogShown() const
{
    std::size_t shownNotes = 0;
    for (const MapMarkerRecord& record : m_view.noteMarkers)
        if (record.element != nullptr && record.element->IsVisible()) ++shownNotes;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "World map: map 0x%08X shown, fog %u of %u cells explored, %zu of %zu note markers shown, "
                     "legend of %zu entries, %zu quest points\n",
                     ShownMapId(), m_fog != nullptr ? m_fog->GetExploredCellCount() : 0u,
                     m_fog != nullptr ? m_fog->GetCellCount() : 0u, shownNotes, m_view.noteMarkers.size(),
                     m_legend.size(), m_view.questPoints.size());
}

void WorldMapPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    ClosePanel(static_cast<std::uint32_t>(elementId));
}

void WorldMapPanel::RecvNotice_10000065(std::int32_t elementId, std::int32_t mapId)
{
    OpenPanel(static_cast<std::uint32_t>(elementId), static_cast<std::uint32_t>(mapId));
}

void WorldMapPanel::RecvNotice_1000020C()
{
    if (m_root != nullptr) OpenPanel(m_root->GetElementID(), 0);
}

void WorldMapPanel::RecvNotice_100000CF()
{
    // Goes past OpenPanel, so it also moves an open window to the player's map.
    if (SyncToPlayerMap()) SetState(true);
}

void WorldMapPanel::RecvNotice_100001D8(std::int32_t instanceMap, std::int32_t record)
{
    OnRegionChanged(static_cast<std::uint32_t>(instanceMap), static_cast<DID>(record));
}

void WorldMapPanel::RecvNotice_100000D5(std::int32_t instanceMap, NoticeObject* blob)
{
    // Only fog of the instance whose map is loaded is taken; a blob for another instance, or for
    // none, is dropped.
    if (m_fog == nullptr || instanceMap == 0 || !m_instanceMap.loaded || blob == nullptr ||
        m_instanceMap.instance != static_cast<std::uint32_t>(instanceMap))
        return;
    // The cast is not checked at run time: whoever sends this notice must pass an ArchiveBlob.
    m_fog->LoadFromBlob(*static_cast<ArchiveBlob*>(blob));
    DropPendingFog();
}

void WorldMapPanel::RecvNotice_100000B8(Entity*)
{
    RebuildQuestAreas();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // A map may name its own filter property; 0 means the shared default one.
    const PropertyID id = m_view.active && m_view.shown.filterProperty != 0 ? m_view.shown.filterProperty
                                                                            : kDefaultFilterProperty;
    PropertyValue value;
    std::uint64_t bits = 0;
    if (!EntityProperties::Inq(player, id, value) || value.GetType() != PropertyType::Bitfield64 ||
        !value.GetBitfield64(bits) || bits == 0)
        return;
    // The 64-bit value holds both category words: 0x0000000500000003 gives 3 low and 5 high,
    // before each is cut to its valid bits. A missing, mistyped or zero value has already left the
    // method, keeping the old filter.
    m_filterLow = static_cast<std::uint32_t>(bits) & kValidLowBits;
    m_filterHigh = static_cast<std::uint32_t>(bits >> 32) & kValidHighBits;
    m_markersDirty = true;
    GetWorldMapServices().QuestPoints().SetFilter(m_filterLow, m_filterHigh);
}

void WorldMapPanel::RecvNotice_10000210(Entity*, std::int32_t object)
{
    m_trackedObject = static_cast<std::uint32_t>(object);
    RefreshQuestViews();
}

void WorldMapPanel::RecvNotice_10000125(Entity*)
{
    m_trackedObject = 0;
    RefreshQuestViews();
}

void WorldMapPanel::RecvNotice_10000301(Entity*, std::int32_t quest)
{
    const auto id = static_cast<std::uint32_t>(quest);
    if (!m_view.active || !QuestViewsAllowed() || !GetWorldMapServices().QuestOverlayOn()) return;
    // Only an area already drawn is redone, and maps of an instance take no part.
    if (m_view.questAreas.count(id) == 0 || m_view.shown.instance != 0) return;
    m_view.RemoveQuestArea(id);
    BuildQuestArea(id);
}

void WorldMapPanel::OnPropertyAdded(void* owner, const PropertyValue& value) { OnPropertyChanged(owner, value, value); }

void WorldMapPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kRevealWholeMap) {
        OnRevealWholeMapChanged(value);
    } else if (id == kCloseProperty) {
        std::uint32_t state = 0;
        // State 3 is the one that closes the window; it goes through ClosePanel, so a locked panel
        // is left open.
        if (m_root != nullptr && value.GetEnum(state) && state == 3 && IsShown()) ClosePanel(m_root->GetElementID());
    } else if (id == kQuestDataA || id == kQuestDataB || id == kQuestDataC) {
        // Quest data changes both the list and the areas; the level and kTrackedData below change
        // only the areas. The areas are cleared before they are built again, and without an active
        // map there is nothing to refresh.
        if (m_view.active) {
            FillQuestList();
            m_view.ClearQuestAreas();
            RebuildQuestAreas();
        }
    } else if (id == kLevelProperty || id == kTrackedData) {
        if (m_view.active) {
            m_view.ClearQuestAreas();
            RebuildQuestAreas();
        }
    } else if (id == kCoordinatesProperty) {
        UpdateCoordinatesVisibility();
    } else if (id == kQuestViewA || id == kQuestOverlay || id == kWorldQuestView) {
        if (m_questToggle != nullptr) RefreshQuestViews();
    } else {
        for (PropertyID slot : kTrackedSlots)
            if (id == slot) {
                // The slot property leads to its quest through m_slotQuest; just that quest's area
                // is redone, and only if it was drawn.
                auto found = m_slotQuest.find(id);
                if (found != m_slotQuest.end() && m_view.questAreas.count(found->second) != 0) {
                    m_view.RemoveQuestArea(found->second);
                    BuildQuestArea(found->second);
                }
            }
    }
}

void WorldMapPanel::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    // The branches for these ids look only at the id, so a value that is gone can be passed on.
    // Removal of any other property is ignored.
    const PropertyID id = value.GetPropertyID();
    if (id == kQuestDataA || id == kQuestDataB || id == kQuestDataC || id == kLevelProperty || id == kTrackedData ||
        id == kWorldQuestView)
        OnPropertyChanged(owner, value, value);
}

void WorldMapPanel::UpdateCoordinatesVisibility()
{
    if (m_coordinates == nullptr || !m_view.active) return;
    // The map's own flag outranks the player's setting.
    if (m_view.shown.NoControls()) {
        m_coordinates->SetVisible(false);
        return;
    }
    // Stays hidden when there is no player or no such property.
    bool shown = false;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        PropertyValue value;
        if (EntityProperties::Inq(player, kCoordinatesProperty, value)) value.GetBool(shown);
    }
    m_coordinates->SetVisible(shown);
}

// ---------------------------------------------------------------- fog

void WorldMapPanel::DropPendingFog() { m_pendingFog.reset(); }

void WorldMapPanel::RefreshFog()
{
    if (!m_instanceMap.loaded || m_fog == nullptr || m_fogContainer == nullptr) return;
    // Must come first: while disabled the fog ignores SetMaskSize, LoadFromBlob, HideAll and
    // RevealAll.
    m_fog->SetEnabled(m_instanceMap.HasFog());
    // The size of the map's picture, as its holder shows it.
    std::uint32_t width = 0, height = 0;
    UIElement* holder = m_view.mapElement != nullptr ? m_view.mapElement->FindChild(kImageHolder) : nullptr;
    if (holder == nullptr || !holder->GetImageSize(width, height) || width == 0 || height == 0) {
        if (m_view.mapElement == nullptr) return;
        // When the picture gives no size the container's own size serves; if that is 0 as well,
        // the fog is left for a later call.
        width = static_cast<std::uint32_t>(m_fogContainer->GetWidth());
        height = static_cast<std::uint32_t>(m_fogContainer->GetHeight());
        if (width == 0 || height == 0) return;
    }
    // Container, element and mask share one size, because Draw takes one texel per pixel.
    // SetMaskSize also clears an enabled fog, so the right state is restored below.
    m_fogContainer->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    m_fog->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    m_fog->SetMaskSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (m_pendingFog != nullptr) {
        // A kept blob is loaded onto the mask just cleared, so it alone decides what is explored,
        // and it is used once.
        m_fog->LoadFromBlob(*m_pendingFog);
        DropPendingFog();
    } else if (m_instanceMap.HasFog()) {
        // With no kept blob the map starts hidden and the notice names the instance;
        // RecvNotice_100000D5 fills the fog in when a blob arrives.
        m_fog->HideAll();
        ECM_Game60::SendNotice_1000023F(m_instanceMap.instance);
    } else {
        m_fog->RevealAll();
    }
    // Comes last so the setting wins over loaded or hidden fog.
    if (m_revealWholeMap) m_fog->RevealAll();
}

void WorldMapPanel::OnRevealWholeMapChanged(const PropertyValue& value)
{
    if (!m_view.active) return;
    bool flag = false;
    // A value that is not a Bool leaves the setting as it was.
    if (value.GetType() == PropertyType::Bool && value.GetBool(flag)) m_revealWholeMap = flag;
    if (m_view.shown.instance != 0 && m_fog != nullptr) {
        // RevealAll overwrites the explored bits, so turning the setting off cannot simply bring
        // the old fog back: RefreshFog clears it and then loads a kept blob or sends its notice
        // again.
        if (m_revealWholeMap)
            m_fog->RevealAll();
        else
            RefreshFog();
    }
}
