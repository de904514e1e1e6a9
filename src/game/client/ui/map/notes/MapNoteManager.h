// MapNoteManager: the client's one store of map notes. Built once from the note rows and plain
// notes the database holds, it indexes notes by indoor map, by outdoor block and by the player
// properties that decide whether they show; it keeps the server's markers by InstanceID and tells
// the map panels that registered with it when a marker or a note's visibility changes.
// Notes are shared between indexes and handed to panels as counted references. Observers leave
// the lists through RemoveObserver (their destructor calls it), so no list ever names a freed
// panel. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/map/notes/MapSetTable.h"

// A note the manager holds (shared: the quest points made from it keep a weak reference).
struct MapNoteHolder : std::enable_shared_from_this<MapNoteHolder> {
    CMapNoteRow note;
    std::uint32_t index = 0;
    bool IsLink() const { return (note.kind & 1) != 0; }
    DID Map() const { return note.dungeon; }
    DID LinkTarget() const { return note.link.did; }
    std::uint32_t Condition() const { return note.extra; }
};
using MapNoteRef = std::shared_ptr<const MapNoteHolder>;
using MapNoteRefs = std::vector<MapNoteRef>;

struct MapLinkEntry {
    MapNoteRef note;
    Position linkPosition;
};

struct MapNoteMapEntry {
    MapNoteRefs notes;
    std::vector<MapNoteWithProperties> plainNotes;
    std::vector<MapLinkEntry> links;
};

struct MapMarker {
    std::uint64_t id = 0;
    std::string name;
    std::uint32_t valueLow = 0, valueHigh = 0;
    Position position;
    DID did = InvalidDID;
    std::uint64_t Type() const { return (static_cast<std::uint64_t>(valueHigh) << 32) | valueLow; }
};

class MapNoteObserver {
public:
    virtual ~MapNoteObserver() = default;
    virtual void OnMarkerChanged(const MapMarker&) {}
    virtual void OnMarkerRemoved(std::uint64_t) {}
    virtual void OnEntityStateChanged(std::uint64_t, std::uint32_t) {}
    virtual void OnNoteConditionChanged(const MapNoteHolder&) {}
    virtual void OnAllConditionsChanged() {}
    virtual void OnNoteWatchedPropertyChanged(const MapNoteHolder&) {}
};

// What the manager needs of the world, the scripts and the notices.
class MapNoteServices {
public:
    virtual ~MapNoteServices() = default;
    // 0 without a local player.
    virtual std::uint64_t GetLocalPlayer() = 0;
    virtual bool IsConditionMet(std::uint32_t condition) = 0;
    // The player property ids a note's watch list names.
    virtual std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow& note) = 0;
    // Subscribes the player's notices and property listeners for the ids; the detach undoes it.
    virtual void AttachToPlayer(std::uint64_t player, const std::vector<PropertyID>& properties) = 0;
    virtual void DetachFromPlayer(std::uint64_t player) = 0;
    virtual bool GetPlayerPosition(Position& out) = 0;
    virtual DID GetPlayerMap() = 0;
    // Whether the condition of a note's conditional entry holds (the game's script); none holds
    // without the game.
    virtual bool IsEntryConditionHeld(const PropertyValue&) { return false; }
};

// The manager hears the session's login, the note conditions, the entity states the player
// raises and the server's markers through the notice system from its construction on; the
// player's own notices once it attaches to the player.
class MapNoteManager : public ECM_Session, public ECM_Game60, public ECM_Game11, public ECM_Game96 {
public:
    // The observer lists.
    enum ObserverList : unsigned { kMarkers = 0, kEntityState = 1, kConditions = 2, kWatchedProperties = 3 };
    static constexpr float kRangeEpsilon = 0.0002f;
    // Outdoor blocks run 0 to 254 in either direction.
    static constexpr std::uint32_t kLastBlock = 254;

    MapNoteManager(MapNoteServices& services, const std::vector<CMapNoteRow>& rows,
                   const std::vector<MapNoteWithProperties>& plainNotes);
    ~MapNoteManager();
    MapNoteManager(const MapNoteManager&) = delete;
    MapNoteManager& operator=(const MapNoteManager&) = delete;

    static MapNoteManager* GetInstance();

    std::size_t GetNoteCount() const { return m_noteCount; }
    std::size_t GetMarkerCount() const { return m_markers.size(); }
    const MapMarker* FindMarker(std::uint64_t id) const;
    // Copies of the markers held, in InstanceID order: a caller may change the markers while it
    // walks them.
    std::vector<MapMarker> Markers() const;
    const MapNoteMapEntry* FindMapEntry(DID map) const;
    std::size_t GetWatchCount(PropertyID id) const;

    void AddObserver(ObserverList list, MapNoteObserver* observer);
    void RemoveObserver(ObserverList list, MapNoteObserver* observer);
    void RemoveObserver(MapNoteObserver* observer);

    // Notices.
    void OnSessionAttach();
    void OnConditionsRecheck();
    void OnConditionChanged(std::uint32_t condition);
    void OnAllConditionsChanged();
    void OnEntityState(std::uint64_t entity, std::uint32_t value);
    void OnWatchedPropertyChanged(PropertyID id);
    void AddMarker(std::uint64_t id, const std::string& name, const Position& position, DID did, std::uint32_t low,
                   std::uint32_t high);
    void RemoveMarker(std::uint64_t id);
    void SetMarkerValues(std::uint64_t id, std::uint32_t low, std::uint32_t high);
    void RenameMarker(std::uint64_t id, const std::string& name);
    void MoveMarker(std::uint64_t id, const Position& position, DID did);
    // Tells the observer of every marker held, as if each had just changed.
    void AnnounceMarkers(MapNoteObserver& observer) const;

    void RecvNotice_LoginFinished() override { OnSessionAttach(); }
    void RecvNotice_10000161() override { OnConditionsRecheck(); }
    void RecvNotice_10000203(Entity*, std::int32_t condition) override
    {
        OnConditionChanged(static_cast<std::uint32_t>(condition));
    }
    void RecvNotice_100001B0(Entity*) override { OnAllConditionsChanged(); }
    void RecvNotice_10000052(Entity*, std::uint64_t entity, std::int32_t value) override
    {
        OnEntityState(entity, static_cast<std::uint32_t>(value));
    }
    // The server's markers: the name a StringInfo, the position a Position, the two values one
    // 64-bit word (the low value first).
    void RecvNotice_10000200(std::uint64_t id, NoticeObject* name, NoticeObject* position, std::int32_t did,
                             std::uint64_t values) override;
    void RecvNotice_100000AB(std::uint64_t id) override { RemoveMarker(id); }
    void RecvNotice_10000247(std::uint64_t id, std::uint64_t values) override;
    void RecvNotice_1000026A(std::uint64_t id, NoticeObject* name) override;
    void RecvNotice_100001E9(std::uint64_t id, NoticeObject* position, std::int32_t did) override;

    // Queries.
    // Whether a note shows now: it has no condition, or a local player meets it.
    bool PassesCondition(const MapNoteHolder& note) const;
    void CollectMapNotes(DID map, std::uint32_t context, MapNoteRefs& out) const;
    void CollectMapAndLinkedNotes(DID map, std::uint32_t context, MapNoteRefs& out) const;
    void CollectOutdoorNotes(std::int32_t region, std::uint32_t x0, std::uint32_t x1, std::uint32_t y0,
                             std::uint32_t y1, std::uint32_t context, MapNoteRefs& out) const;
    void CollectPlainNotes(DID map, std::uint32_t context, std::vector<MapNoteWithProperties>& out) const;
    bool FindRouteFromPlayer(DID goal, Position& out) const;
    // The player's position as an instance's map shows it, carried there through the map links.
    // An instance's map is known by the record its notes stand under; the invalid DataID is the
    // outside world, where the player shows at the way out.
    bool PositionForInstance(DID instanceMap, Position& out) const { return FindRouteFromPlayer(instanceMap, out); }
    bool FindRouteToMap(const Position& origin, DID current, const Position& pos, DID goal, Position& out) const;

    // The icon-set tables, from the database objects of keys 0x1000001B (A) and 0x10000013 (B); a
    // null source leaves its table empty. Loaded once, before the notes are read.
    void LoadMapSets(const PropertyCollection* a, const PropertyCollection* b);
    DID GetMapSetDataIDA(std::uint64_t key) const { return m_mapSetsA.GetDataID(key); }
    DID GetMapSetDataIDB(std::uint64_t key) const { return m_mapSetsB.GetDataID(key); }
    const MapSetRecord& GetMapSetRecordB(std::uint64_t key) const { return m_mapSetsB.GetRecord(key); }
    // The bases are the panels' own draw orders of the two icon elements.
    void ApplyMapSetA(std::uint64_t key, UIElement* first, std::int32_t firstBase, UIElement* second,
                      std::int32_t secondBase) const
    {
        m_mapSetsA.Apply(key, first, firstBase, second, secondBase);
    }
    void ApplyMapSetB(std::uint64_t key, UIElement* first, std::int32_t firstBase, UIElement* second,
                      std::int32_t secondBase) const
    {
        m_mapSetsB.Apply(key, first, firstBase, second, secondBase);
    }
    std::size_t GetMapSetCount() const { return m_mapSetsA.Size() + m_mapSetsB.Size(); }
    // A note's tooltip: the text of the first of its conditional entries (property 0x757) whose
    // condition holds, else the note's name; false when neither gives a text.
    bool ComposeNoteTooltip(const StringInfo& name, const PropertyCollection& properties, StringInfo& out) const;
    // A note type's information is its record in table B: its icon goes on the marker's icon child
    // and the marker's draw order becomes base + the record's offset. False, nothing touched, when
    // the table holds no record for the type.
    bool ApplyNoteTypeIcon(std::uint64_t type, UIElement* marker, std::int32_t base) const;

private:
    using BlockTable = std::unordered_map<std::uint32_t, MapNoteRefs>;

    void AddNote(const MapNoteRef& note);
    void SubscribePlayerNotices(std::uint64_t player, bool on);
    template <class Call> void Notify(ObserverList list, Call call);
    template <class Visit> void ForRangedAndOutdoor(Visit visit) const;
    bool RouteByDistance(DID current, const Position& pos, DID goal, Position& outPos, float& outDist, int depth) const;
    bool RouteByNearness(const Position& origin, DID current, const Position& pos, DID goal, Position& outPos,
                         int depth) const;

    MapNoteServices& m_services;
    MapNoteRefs m_rangedNotes;
    std::unordered_map<std::int32_t, BlockTable> m_outdoorIndex;
    std::unordered_map<DID, MapNoteMapEntry> m_mapEntries;
    std::unordered_map<PropertyID, MapNoteRefs> m_watchIndex;
    std::unordered_map<std::uint64_t, MapMarker> m_markers;
    MapSetTable m_mapSetsA, m_mapSetsB;
    std::vector<MapNoteObserver*> m_observers[4];
    std::uint64_t m_attachedPlayer = 0;
    std::size_t m_noteCount = 0;
};
