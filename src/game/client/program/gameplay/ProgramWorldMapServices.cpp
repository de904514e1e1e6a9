/*
 * Answers the world map's questions from the note manager, the player entity and the database
 * records. Markers and positions are placed by asking the manager for a route to the shown map,
 * where InvalidDID as the goal stands for the outside world. Quest points are copies of notes that
 * keep a weak link back, so they can later be matched with a note or flagged as removed.
 * InstanceRecord turns an instance into its record, using the pair remembered from the last notice
 * when the player's own instance map gives no answer. Without a note manager the lists come back
 * empty and the placements fail.
 */
#include "game/client/program/gameplay/ProgramWorldMapServices.h"

#include <cmath>

#include "core/math/Heading.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/ui/map/notes/MapNoteManager.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {
// The store keeps a marker's name as UTF-8.
constexpr std::uint16_t kUtf8CodePage = 65001;

// Both ends of a display range count once they are off zero, as the store reads them.
bool HasRange(float value) { return std::fabs(value) > MapNoteManager::kRangeEpsilon; }

// A quest point made from a note: it keeps the note weakly, so that the manager's later notices
// find it again and tell whether its condition still holds.
struct NoteQuestPoint final : WorldMapQuestPoint {
    // Weak, so a point held by the map does not keep a note alive that the manager has dropped.
    std::weak_ptr<const MapNoteHolder> note;
    // Used only to compare addresses and not dereferenced. StandsFor also asks that the weak link
    // still lives, because a dead holder's address says nothing about a new one.
    const MapNoteHolder* made = nullptr;
    bool StandsFor(const MapNoteHolder& other) const override { return made == &other && !note.expired(); }
};

// The holder must be owned by a shared pointer. Otherwise weak_from_this gives an empty link,
// StandsFor is false from the start and FlagRemovedQuestPoints flags the point.
WorldMapQuestPointRef QuestPointOf(const MapNoteHolder& holder)
{
    const CMapNoteRow& note = holder.note;
    auto point = std::make_shared<NoteQuestPoint>();
    point->note = holder.weak_from_this();
    point->made = &holder;
    // The 64-bit kind is split into halves: 0x0000000500000002 gives low 2 and high 5. CategoryKey
    // joins such halves again.
    point->low = static_cast<std::uint32_t>(note.kind);
    point->high = static_cast<std::uint32_t>(note.kind >> 32);
    // The names cross over here: the point's area is the note's dungeon, and its reference is the
    // note's area.
    point->area = note.dungeon;
    point->reference = note.area;
    point->position = note.position;
    // Both ends must be off zero. A note with minimum 0 and maximum 50 gets no radii at all.
    point->hasRadii = HasRange(note.minimum) && HasRange(note.maximum);
    if (point->hasRadii) {
        point->radii[0] = note.minimum;
        point->radii[1] = note.maximum;
    }
    const RefWString name = note.description.GetText(false);
    // A string must not be assigned from a null pointer, so a note without text keeps the empty
    // name.
    if (name.CStr() != nullptr) point->name = name.CStr();
    return point;
}

std::vector<WorldMapQuestPointRef> QuestPointsOf(const MapNoteRefs& notes)
{
    std::vector<WorldMapQuestPointRef> points;
    points.reserve(notes.size());
    // Null holders are skipped, so the result can be shorter than the input.
    for (const MapNoteRef& holder : notes)
        if (holder != nullptr) points.push_back(QuestPointOf(*holder));
    return points;
}

} // namespace

ProgramWorldMapServices::ProgramWorldMapServices() { ECM_Game60::Subscribe(ECM_Game60::kId_100001D8, this); }

ProgramWorldMapServices::~ProgramWorldMapServices() { ECM_Game60::Unsubscribe(ECM_Game60::kId_100001D8, this); }

void ProgramWorldMapServices::RecvNotice_100001D8(std::int32_t instanceMap, std::int32_t record)
{
    // Instance and record are stored together, as InstanceRecord hands out the record only for
    // this very instance. Each notice replaces the pair before it.
    m_noticedInstance = static_cast<std::uint32_t>(instanceMap);
    m_noticedRecord = static_cast<DID>(record);
}

float ProgramWorldMapServices::PlayerHeading()
{
    Heading heading;
    WorldEntity* player = GetLocalPlayerEntity();
    // 0 degrees also stands for a missing player or heading, so callers cannot tell that from a
    // true heading of 0.
    return player != nullptr && GetEntityHeading(player, heading) ? heading.GetDegrees() : 0.0f;
}

bool ProgramWorldMapServices::HasNoteManager() { return MapNoteManager::GetInstance() != nullptr; }

bool ProgramWorldMapServices::PlayerPositionOnMap(DID map, Position& out)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    return manager != nullptr && manager->PositionForInstance(map, out);
}

// The outside world is the map without a record: the route ends at the link that leads out.
bool ProgramWorldMapServices::OutsidePosition(Position& out) { return PlayerPositionOnMap(InvalidDID, out); }

std::vector<WorldMapNote> ProgramWorldMapServices::NotesForMap(std::uint32_t, std::uint32_t instance, DID record,
                                                               const Position& player)
{
    std::vector<WorldMapNote> notes;
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    if (manager == nullptr) return notes;
    // An instance map shows what the links carry into the record it was read from; without one
    // (the region notice named none, nor do the scripts) nothing can be placed there.
    DID goal = InvalidDID;
    // Instance 0 skips the test and leaves the goal at InvalidDID, the outside world. For another
    // instance a record given by the caller wins over InstanceRecord, and if neither names one the
    // list is empty; going on would place the notes for the outside world instead.
    if (instance != 0 && (goal = record != InvalidDID ? record : InstanceRecord(instance)) == InvalidDID) return notes;
    for (const MapMarker& marker : manager->Markers()) {
        Position placed;
        // A marker that no route brings onto the shown map, or whose placed position is not valid,
        // is left out.
        if (!manager->FindRouteToMap(player, marker.did, marker.position, goal, placed) || !placed.IsValid()) continue;
        WorldMapNote note;
        note.key = marker.id;
        note.low = marker.valueLow;
        note.high = marker.valueHigh;
        // The position on the shown map, which need not be the marker's own.
        note.position = placed;
        const RefWString label = RefWString::FromNarrowCString(marker.name.c_str(), kUtf8CodePage);
        if (label.CStr() != nullptr) note.label = label.CStr();
        notes.push_back(std::move(note));
    }
    return notes;
}

bool ProgramWorldMapServices::CategoryName(std::uint64_t value, std::u16string& out)
{
    // The enumeration is looked up by 32 bits. A value such as 0x100000002 is refused, since
    // cutting it down would give the name of category 2.
    if (value == 0 || (value >> 32) != 0) return false;
    StringInfo name;
    if (!EnumMapper::LookupStringInfo(kCategoryEnumeration, static_cast<std::uint32_t>(value), name)) return false;
    const RefWString text = name.GetText(false);
    // An empty text counts as no name. The output is written only after this test, so it is
    // unchanged when the result is false.
    if (text.CStr() == nullptr || *text.CStr() == u'\0') return false;
    out = text.CStr();
    return true;
}

namespace {
std::uint64_t CategoryKey(std::uint32_t low, std::uint32_t high)
{
    // The cast must come before the shift, because shifting a 32-bit value by 32 is undefined. Low
    // 2 and high 5 give 0x500000002.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
} // namespace

DID ProgramWorldMapServices::CategoryIcon(std::uint32_t low, std::uint32_t high)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    return manager != nullptr ? manager->GetMapSetDataIDB(CategoryKey(low, high)) : InvalidDID;
}

void ProgramWorldMapServices::ConfigureMarker(std::uint32_t low, std::uint32_t high, UIElement* marker)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    if (manager != nullptr && marker != nullptr)
        manager->ApplyNoteTypeIcon(CategoryKey(low, high), marker, marker->GetDrawOrder());
}

bool ProgramWorldMapServices::QuestOverlayAllowed() { return IsPlayerFlag2A3BActive(); }

bool ProgramWorldMapServices::QuestOverlayOn() { return IsLocalPlayerFlagB(); }

std::vector<std::uint32_t> ProgramWorldMapServices::TrackedQuests(bool wanted)
{
    std::vector<DID> records;
    CollectPlayerDataIdsAB(records, wanted);
    // Copied element by element, since the collector fills a vector of DID and the interface hands
    // out plain integers.
    return std::vector<std::uint32_t>(records.begin(), records.end());
}

std::vector<std::uint32_t> ProgramWorldMapServices::TrackedObjectQuests(bool wanted)
{
    std::vector<DID> records;
    TrackedObjectQuestList(records, wanted);
    return std::vector<std::uint32_t>(records.begin(), records.end());
}

bool ProgramWorldMapServices::QuestName(std::uint32_t quest, std::u16string& out)
{
    // Cleared first, so a former name does not survive a quest that has none.
    out.clear();
    DBObjectRef holder;
    if (quest == InvalidDID || !GetLinkedDBObject(quest, holder)) return false;
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    if (data == nullptr) return false;
    PropertyValue value;
    StringInfo name;
    if (data->Get(kQuestNameProperty, value) && value.GetStringInfo(name)) {
        const RefWString text = name.GetText(false);
        if (text.CStr() != nullptr) out = text.CStr();
    }
    // True means that the quest's record was found and holds properties, not that it has a name:
    // the output may still be empty.
    return true;
}

std::vector<WorldMapQuestPointRef> ProgramWorldMapServices::PointsInRange(std::int32_t region, std::uint32_t x0,
                                                                          std::uint32_t x1, std::uint32_t y0,
                                                                          std::uint32_t y1, std::int32_t level)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    if (manager == nullptr) return {};
    MapNoteRefs found;
    // The level goes to the manager as unsigned, so -1 arrives as 0xFFFFFFFF.
    manager->CollectOutdoorNotes(region, x0, x1, y0, y1, static_cast<std::uint32_t>(level), found);
    return QuestPointsOf(found);
}

std::vector<WorldMapQuestPointRef> ProgramWorldMapServices::PointsOfInstance(std::uint32_t instance,
                                                                             std::int32_t level)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    // A missing manager is turned into InvalidDID, so the one test below covers both cases and the
    // manager can be used after it.
    const DID record = manager != nullptr ? InstanceRecord(instance) : InvalidDID;
    if (record == InvalidDID) return {};
    MapNoteRefs found;
    manager->CollectMapNotes(record, static_cast<std::uint32_t>(level), found);
    return QuestPointsOf(found);
}

WorldMapQuestPointRef ProgramWorldMapServices::QuestPointOfNote(const MapNoteHolder& note, std::int32_t level)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    // A single note has to pass its condition and match the level here before it becomes a point;
    // null tells the caller that it does not belong on the map.
    if (manager == nullptr || !manager->PassesCondition(note) || !note.note.MatchesMode(static_cast<std::uint32_t>(level)))
        return nullptr;
    return QuestPointOf(note);
}

void ProgramWorldMapServices::FlagRemovedQuestPoints(const std::vector<WorldMapQuestPointRef>& points)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    for (const WorldMapQuestPointRef& point : points) {
        const auto* made = dynamic_cast<const NoteQuestPoint*>(point.get());
        // Points of another make carry no note to ask about and are left as they are.
        if (made == nullptr) continue;
        const std::shared_ptr<const MapNoteHolder> note = made->note.lock();
        // A point is flagged when its note is gone, when there is no manager or when the condition
        // no longer holds. The flag is only ever set here, not cleared, and the level is not
        // tested again. The locked pointer keeps the note alive during the test.
        if (note == nullptr || manager == nullptr || !manager->PassesCondition(*note)) point->removed = true;
    }
}

bool ProgramWorldMapServices::PlaceOnMap(const Position& player, std::uint32_t area, const Position& position,
                                         std::uint32_t instance, Position& out)
{
    const MapNoteManager* manager = MapNoteManager::GetInstance();
    if (manager == nullptr) return false;
    DID goal = InvalidDID;
    // As in NotesForMap, instance 0 leaves the outside world as the goal, and an instance without
    // a known record fails instead of being placed outside.
    if (instance != 0 && (goal = InstanceRecord(instance)) == InvalidDID) return false;
    return manager->FindRouteToMap(player, static_cast<DID>(area), position, goal, out);
}

DID ProgramWorldMapServices::InstanceRecord(std::uint32_t instance)
{
    std::uint32_t id = 0;
    DID record = InvalidDID;
    // When the player's instance map is known its answer is final: with the player in instance 7,
    // asking for 9 gives InvalidDID even if the last notice named 9.
    if (PlayerInstanceMap(id, record)) return id == instance ? record : InvalidDID;
    // Otherwise only the instance of the last notice is known. Instance 0 is shut out, so it
    // cannot match a remembered 0.
    return instance != 0 && instance == m_noticedInstance ? m_noticedRecord : InvalidDID;
}
