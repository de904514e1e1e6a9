/*
 * Keeps a MapNoteManager alive while the local player is attached and answers what that manager
 * asks about the game. Watcher hears the player arrive, loads the note rows, plain notes and icon
 * sets from the database, and builds the manager over its services member. From then on calls run
 * both ways: the manager asks the services for the player, the scripts and the listeners, and the
 * services hand property changes back to the manager. Both directions rest on two raw pointers,
 * player and manager, which Watcher sets on attach and clears on detach.
 */
#include "game/client/program/gameplay/ProgramMapNotes.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/map/notes/MapNoteManager.h"

namespace programmapnotes {
// Where the database keeps the note rows and the plain notes (DID map 15).
constexpr std::uint32_t kNoteRowsKey = 0x1000001f, kPlainNotesKey = 0x1000000f, kNoteMap = 15;
constexpr std::uint32_t kNoteRowsType = 68, kPlainNotesType = 45;
// The two icon-set tables (data type 50, property collections).
constexpr std::uint32_t kMapSetsAKey = 0x1000001b, kMapSetsBKey = 0x10000013, kMapSetsType = 50;

// The database object of the key as a property collection; null when absent. The caller releases it.
DBObject* MapSetSource(std::uint32_t key, const PropertyCollection*& out)
{
    // The collection is part of the returned object, so out may be used only until that object is
    // released.
    out = nullptr;
    DBObject* object = GetMappedDBObject(key, kNoteMap, kMapSetsType);
    // An object of another type leaves out null but is still returned, so the caller decides on
    // Release by the object and not by out.
    if (object != nullptr) out = dynamic_cast<const DBProperties*>(object);
    return object;
}

// Reads one note list from the database. An absent object, or one that is not a List, gives an
// empty vector, so the manager can be built without data.
template <class List, class Note> std::vector<Note> LoadNotes(std::uint32_t key, std::uint32_t type)
{
    std::vector<Note> notes;
    DBObject* object = GetMappedDBObject(key, kNoteMap, type);
    if (object == nullptr) return notes;
    // The notes are copied, because the object that owns them is released right after.
    if (const List* list = dynamic_cast<const List*>(object)) notes = list->notes;
    object->Release();
    return notes;
}

// A note's watch list: property 1879, a collection whose member 0x10001843 lists entries that
// each name exactly one of three members; a script turns the member's value into data ids.
constexpr PropertyID kWatchList = 1879, kWatchEntries = 0x10001843;
constexpr PropertyID kWatchMembers[3] = {0x1000168F, 0x10001691, 0x10001693};
// A type-69 data id names its property through the type-50 object at the same offset.
constexpr std::uint32_t kWatchedIdType = 69, kWatchedPropertyType = 50;
constexpr DID kWatchedObjectOffset = 0x1000000;
constexpr PropertyID kWatchedPropertyId = 0x10001655;
// The player's current indoor map.
constexpr PropertyID kPlayerMap = 0x100007AC;

// The player property a watched data id stands for; 0 when it names none.
PropertyID WatchedPropertyOf(DID did)
{
    // The address sum below holds only for ids of this type, so others are turned away first.
    if (DataTypeRegistry::GetTypeOfDID(did) != kWatchedIdType) return 0;
    const DID base = DataTypeRegistry::GetBaseDID(kWatchedPropertyType);
    if (base == InvalidDID) return 0;
    // The mask keeps the low 28 bits and drops the top four: a data id whose low bits are
    // 0x0000012 leads to base + 0x1000012.
    DBObject* object = GetDBObject(base + (did & 0x0FFFFFFFu) + kWatchedObjectOffset, kWatchedPropertyType);
    if (object == nullptr) return 0;
    PropertyID id = 0;
    PropertyValue value;
    if (const auto* properties = dynamic_cast<const DBProperties*>(object);
        properties != nullptr && properties->Get(kWatchedPropertyId, value)) {
        std::uint32_t word = 0;
        // The word may be stored as an enum or as a property name; a value of another type leaves
        // id at 0.
        if ((value.GetType() == PropertyType::Enum && value.GetEnum(word)) ||
            (value.GetType() == PropertyType::PropertyName && value.GetNameWord(word)))
            id = word;
    }
    object->Release();
    return id;
}

// The program's answers to the note store: the local player, the condition script, the watch
// lists through their script and the data, the player's property listeners, its position and
// the indoor map it stands in. The watched values go back to the store.
class ProgramMapNoteServices final : public MapNoteServices, public PropertyObserver {
public:
    std::uint64_t GetLocalPlayer() override { return player != nullptr ? player->instanceID : 0; }
    bool IsConditionMet(std::uint32_t condition) override
    {
        // The player is tested first, so without one no script runs and the condition counts as
        // not met.
        return player != nullptr && InvokeScript_0110_0001(static_cast<std::int32_t>(condition));
    }
    // Goes from the note to its watch collection, to the entries, to data ids and at last to
    // player properties. Missing data at the top gives an empty list, while a bad entry is skipped
    // and the others still count.
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow& note) override
    {
        std::vector<PropertyID> ids;
        PropertyValue list, entries;
        const PropertyCollection* watch = note.properties.Get(kWatchList, list) ? list.GetSubCollection() : nullptr;
        std::uint32_t count = 0;
        if (watch == nullptr || !watch->Get(kWatchEntries, entries) || entries.GetType() != PropertyType::Array ||
            !entries.GetArraySize(count))
            return ids;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry, member;
            const PropertyCollection* fields = entries.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
            if (fields == nullptr) continue;
            int present = 0;
            // Counts before choosing: an entry holding the first and third members gives 2 and is
            // skipped, as is one holding none.
            for (PropertyID id : kWatchMembers)
                if (fields->Get(id, member)) ++present;
            if (present != 1) continue;
            // Looks the single member up again, so that the last lookup made into member is the
            // one that succeeded.
            for (PropertyID id : kWatchMembers)
                if (fields->Get(id, member)) break;
            Buffer<std::uint32_t> dids;
            if (InvokeScript_071D_000C(member, dids) != RunStatus::Finished) continue;
            // Each data id adds one element, so one that names no property is listed as 0.
            for (std::uint32_t did : dids) ids.push_back(WatchedPropertyOf(did));
        }
        return ids;
    }
    void AttachToPlayer(std::uint64_t id, const std::vector<PropertyID>& properties) override
    {
        // The entity is looked up by id and not taken from player, so an id that is no longer
        // known does nothing.
        WorldEntity* entity = GetEntityByInstanceID(id);
        if (entity == nullptr) return;
        for (PropertyID property : properties) EntityProperties::AddListener(entity, property, this, true);
    }
    void DetachFromPlayer(std::uint64_t id) override
    {
        // Drops all this observer's listeners on the entity at once, so the caller need not repeat
        // the property list.
        if (WorldEntity* entity = GetEntityByInstanceID(id)) EntityProperties::RemoveAllListeners(entity, this);
    }
    bool GetPlayerPosition(Position& out) override
    {
        if (player == nullptr) return false;
        out = GetEntityPosition(player);
        return true;
    }
    DID GetPlayerMap() override
    {
        PropertyValue value;
        std::uint32_t map = InvalidDID;
        // A value of any type but UInt32 is treated like a missing one, so the caller has just
        // InvalidDID to test for.
        if (player == nullptr || !EntityProperties::Inq(player, kPlayerMap, value) ||
            value.GetType() != PropertyType::UInt32 || !value.GetUInt(map))
            return InvalidDID;
        return map;
    }
    bool IsEntryConditionHeld(const PropertyValue& condition) override
    {
        return player != nullptr && InvokeScript_071D_000B(condition);
    }

    // Added, changed and removed values are reported alike, by property id alone.
    void OnPropertyAdded(void*, const PropertyValue& value) override { Changed(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        Changed(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { Changed(value.GetPropertyID()); }

    WorldEntity* player = nullptr;
    MapNoteManager* manager = nullptr;

private:
    void Changed(PropertyID id)
    {
        // Null before the manager is built and once detaching has begun; changes heard then are
        // dropped.
        if (manager != nullptr) manager->OnWatchedPropertyChanged(id);
    }
};
} // namespace programmapnotes

class ProgramMapNotes::Watcher final : public EntityWatcher {
public:
    // The members are already constructed when this body runs, so the watcher is bound with its
    // state in place.
    Watcher() { BindWatcher(); }
    // Unbinds before the members are destroyed, so no entity call can reach a manager that is
    // gone.
    ~Watcher() override { UnbindWatcher(); }
    void OnEntityAttached(WorldEntity* entity) override
    {
        if (entity == nullptr) return;
        // Set before the manager is built, since the manager is given these services and may ask
        // for the player.
        m_services.player = entity;
        // The lists are loaded once per manager: a further attach without a detach between keeps
        // the store and just starts a new session on it.
        if (m_manager == nullptr) {
            m_manager = std::make_unique<MapNoteManager>(
                m_services,
                programmapnotes::LoadNotes<MapNoteRowList, CMapNoteRow>(programmapnotes::kNoteRowsKey,
                                                                        programmapnotes::kNoteRowsType),
                programmapnotes::LoadNotes<MapNoteList, MapNoteWithProperties>(programmapnotes::kPlainNotesKey,
                                                                               programmapnotes::kPlainNotesType));
            m_services.manager = m_manager.get();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MapNoteManager: %u notes indexed\n",
                             static_cast<unsigned>(m_manager->GetNoteCount()));
            const PropertyCollection* a = nullptr;
            const PropertyCollection* b = nullptr;
            // Both objects are held until LoadMapSets has read a and b, which point into them.
            // Either may be null.
            DBObject* sourceA = programmapnotes::MapSetSource(programmapnotes::kMapSetsAKey, a);
            DBObject* sourceB = programmapnotes::MapSetSource(programmapnotes::kMapSetsBKey, b);
            m_manager->LoadMapSets(a, b);
            if (sourceA != nullptr) sourceA->Release();
            if (sourceB != nullptr) sourceB->Release();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MapNoteManager: %u map icon sets read\n",
                             static_cast<unsigned>(m_manager->GetMapSetCount()));
        }
        m_manager->OnSessionAttach();
    }
    void OnEntityDetached(WorldEntity* entity) override
    {
        // Other entities leaving must not take the store down.
        if (entity != m_services.player) return;
        // The order matters: changes are cut off first, then the manager goes while the services
        // still know the player, and the player is cleared last.
        m_services.manager = nullptr;
        m_manager.reset();
        m_services.player = nullptr;
    }

private:
    // Declared before m_manager, so it is destroyed after the manager that was built on it.
    programmapnotes::ProgramMapNoteServices m_services;
    std::unique_ptr<MapNoteManager> m_manager;
};

ProgramMapNotes::ProgramMapNotes() : m_watcher(std::make_unique<Watcher>()) {}
// Defined here because unique_ptr needs the complete Watcher to delete it, and the header only
// declares that class.
ProgramMapNotes::~ProgramMapNotes() = default;
