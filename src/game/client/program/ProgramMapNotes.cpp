/*
 * Ties one MapNoteManager to the player entity that the watcher callbacks report. The first attach
 * loads both note lists and the two icon-set tables from the database; a further attach while the
 * manager exists only stores the entity and repeats OnSessionAttach. Detaching the stored player
 * drops the manager, so the next attach loads everything again. The manager asks about the player
 * through m_services, whose pointer the watcher keeps current.
 */
#include "game/client/program/ProgramMapNotes.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/EntityWatcher.h"
#include "game/client/ui/gameplay/map/MapNoteManager.h"

namespace programmapnotes {
// Where the database keeps the note rows and the plain notes (DID map 15).
constexpr std::uint32_t kNoteRowsKey = 0x1000001f, kPlainNotesKey = 0x1000000f, kNoteMap = 15;
constexpr std::uint32_t kNoteRowsType = 68, kPlainNotesType = 45;
// The two icon-set tables (data type 50, property collections).
constexpr std::uint32_t kMapSetsAKey = 0x1000001b, kMapSetsBKey = 0x10000013, kMapSetsType = 50;

// The database object of the key as a property collection; null when absent. The caller releases it.
DBObject* MapSetSource(std::uint32_t key, const PropertyCollection*& out)
{
    out = nullptr;
    DBObject* object = GetMappedDBObject(key, kNoteMap, kMapSetsType);
    // An object of another type leaves out null but is still returned, so the caller decides on
    // Release by the return value, not by out. out is the same object under another type and holds
    // no reference of its own.
    if (object != nullptr) out = dynamic_cast<const DBProperties*>(object);
    return object;
}

// List is the class the database object must have, Note its element. A missing object and one of
// another type both give an empty vector.
template <class List, class Note> std::vector<Note> LoadNotes(std::uint32_t key, std::uint32_t type)
{
    std::vector<Note> notes;
    DBObject* object = GetMappedDBObject(key, kNoteMap, type);
    if (object == nullptr) return notes;
    // The notes are copied before Release, because list is the object itself and must not be read
    // afterwards.
    if (const List* list = dynamic_cast<const List*>(object)) notes = list->notes;
    object->Release();
    return notes;
}

// The scripts that decide note conditions and watch lists are not reachable from the program yet
// (conditional notes count as hidden and no note watches a player property); a conditional
// entry of a note asks the game whether its condition holds.
class ProgramMapNoteServices final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return player != nullptr ? player->instanceID : 0; }
    bool IsConditionMet(std::uint32_t) override { return false; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
    bool IsEntryConditionHeld(const PropertyValue& condition) override
    {
        // The player test comes first, so the script is never invoked without a player.
        return player != nullptr && InvokeScript_071D_000B(condition);
    }

    // Borrowed: the watcher sets it on attach and clears it on detach.
    WorldEntity* player = nullptr;
};
} // namespace programmapnotes

class ProgramMapNotes::Watcher final : public EntityWatcher {
public:
    Watcher() { BindWatcher(); }
    ~Watcher() override { UnbindWatcher(); }
    void OnEntityAttached(WorldEntity* entity) override
    {
        if (entity == nullptr) return;
        // Stored before the manager is built and told of the session, so GetLocalPlayer already
        // answers with this entity's id.
        m_services.player = entity;
        if (m_manager == nullptr) {
            m_manager = std::make_unique<MapNoteManager>(
                m_services,
                programmapnotes::LoadNotes<MapNoteRowList, CMapNoteRow>(programmapnotes::kNoteRowsKey,
                                                                        programmapnotes::kNoteRowsType),
                programmapnotes::LoadNotes<MapNoteList, MapNoteWithProperties>(programmapnotes::kPlainNotesKey,
                                                                               programmapnotes::kPlainNotesType));
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MapNoteManager: %u notes indexed\n",
                             static_cast<unsigned>(m_manager->GetNoteCount()));
            const PropertyCollection* a = nullptr;
            const PropertyCollection* b = nullptr;
            DBObject* sourceA = programmapnotes::MapSetSource(programmapnotes::kMapSetsAKey, a);
            DBObject* sourceB = programmapnotes::MapSetSource(programmapnotes::kMapSetsBKey, b);
            // Both sources stay referenced until this call returns, since a and b point to them.
            // Either may be null here.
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
        // The detach of an entity other than the stored player must not drop the manager.
        if (entity != m_services.player) return;
        // The manager goes while the player pointer is still set, so its teardown can still ask
        // the services for the player.
        m_manager.reset();
        m_services.player = nullptr;
    }

private:
    // Declared before m_manager: members are destroyed in reverse order, so the services outlive
    // the manager that was given them.
    programmapnotes::ProgramMapNoteServices m_services;
    std::unique_ptr<MapNoteManager> m_manager;
};

ProgramMapNotes::ProgramMapNotes() : m_watcher(std::make_unique<Watcher>()) {}
ProgramMapNotes::~ProgramMapNotes() = default;
