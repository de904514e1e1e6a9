// LocatedEntryListPanel (0x10000239): a grid of entry buttons (laid out by the layout), each
// naming game data that places it in the world. The panel marks the entries a game script
// reports done, counts them, filters them by a search text against the caption and the two texts
// of the entry's place, shows the selected entry's details (place texts, rewards, an action
// button with the reason it is unavailable) and offers two actions: its place on the map, and an
// action on its place that the game handles through a notice. The entries' data, the scripts and
// the map are reached through LocatedEntryServices. Its listeners on the local player's
// properties belong to a registration holder and go with the panel; it takes the player at its
// layout update or at login, and lets it go on the player's own going notice. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/PropertyListenerRegistrations.h"

class Position;
class WorldEntity;

// Where a place lies for the map: the location value of a position (which the place-text
// scripts take) and the map owner's map value for a location (which the map window opens on).
// The program's answers through the world map's area table and its panel; none when no map
// window exists (map value 0).
class MapLocationLookup {
public:
    virtual ~MapLocationLookup() = default;
    virtual std::uint32_t LocationOf(const Position& position);
    virtual std::uint32_t MapValueOf(std::uint32_t location);
};
MapLocationLookup& GetMapLocationLookup();
// Null restores the program's.
MapLocationLookup* SetMapLocationLookup(MapLocationLookup* lookup);

// What an entry button's entry object and its detail object say.
struct LocatedEntryFacts {
    RefWString place;       // RefString 0x100000B9
    bool needsDone = false; // bool 0x10006412
    DID detail = InvalidDID;
    DID key = InvalidDID; // the detail object's 0x10001502
};

class LocatedEntryServices {
public:
    virtual ~LocatedEntryServices() = default;
    // The entry object's and its detail object's facts; false when either cannot be opened.
    virtual bool OpenEntry(DID entry, LocatedEntryFacts& out);
    // The keys the game reports done (script 0x01CC002B).
    virtual std::vector<DID> DoneKeys();
    virtual bool IsDone(DID key); // script 0x01CC002D
    // A place name's position from the places table; false when it names no valid position.
    virtual bool ResolvePlace(const RefWString& place, Position& out);
    // The place's two texts; false when the place does not resolve to a valid position.
    virtual bool PlaceTexts(const RefWString& place, StringInfo& first, StringInfo& second);
    virtual bool PlayerBusy();    // the local player's bool 0x10000C6E
    virtual bool ActionBlocked(); // script 0x011F00D8
    virtual std::vector<StringInfo> RewardNames(DID detail);
    // Opens the map window (0x10000827) on the map that shows the place.
    virtual void ShowOnMap(const RefWString& place);
    // Tells the game of an action on the place (notice 0x100004D4: kind 27 when done, else 28,
    // with the place's position as 0x10000E21).
    virtual void PlaceAction(const RefWString& place, bool done);
    virtual WorldEntity* LocalPlayer();
};
LocatedEntryServices& GetLocatedEntryServices();
LocatedEntryServices* SetLocatedEntryServices(LocatedEntryServices* services);

class LocatedEntryListPanel : public UIElement, public PropertyObserver, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000239;
    static constexpr UIElementID kGrid = 0x10003E26, kSearch = 0x10003E17, kProgress = 0x10003E19,
                                 kCountText = 0x10003E1A, kCaption = 0x10003EF9, kPlaceA = 0x10003EF2,
                                 kPlaceB = 0x10003EF0, kPlaceMark = 0x10003F0D, kMapButton = 0x10003EF4,
                                 kActionButton = 0x10003EE2, kStatus = 0x10004081, kRewards = 0x10003F15,
                                 kRewardHeading = 0x10003F1A;
    // The reward list's template of a reward's line.
    static constexpr std::uint32_t kRewardTemplate = 0x10003F0F;
    static constexpr PropertyID kButtonEntry = 0x100063C6, kCaptionText = 1537, kChecked = 1066,
                                kPlayerBusy = 0x10000C6E, kPlayerWatched = 0x100007AB;
    static constexpr StateID kDoneState = 11, kOpenState = 18;

    LocatedEntryListPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~LocatedEntryListPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetShownOnScreen(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void OnPlayerAvailable(WorldEntity* player);
    void OnPlayerGone(WorldEntity* player);
    void OnEntryState(DID key, bool done);
    void Populate();
    void UpdateCount();
    void ApplySearch();
    void ShowEntryDetails(UIElementID button);
    void OnEntryPressed(UIElementID id);

    std::size_t GetEntryCount() const { return m_entries.size(); }
    UIElementID GetSelected() const { return m_selected; }
    std::uint32_t GetDoneCount() const { return m_doneCount; }
    std::size_t GetListenerCount() const { return m_listeners.Count(); }
    const StringInfo& GetReason() const { return m_reason; }

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

private:
    void HideDetails();
    void OnPlayerProperty(PropertyID id);
    UIElement* Child(UIElementID id) const { return FindDescendant(id); }

    std::map<DID, UIElement*> m_entries;
    std::map<DID, StringInfo> m_placeA, m_placeB;
    std::map<DID, RefWString> m_places;
    UIElementID m_selected = 0;
    bool m_shown = false;
    std::uint32_t m_doneCount = 0;
    StringInfo m_reason;
    PropertyListenerRegistrations m_listeners{this};
};
