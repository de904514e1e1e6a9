#include "game/client/program/gameplay/ProgramWorldMapServices.h"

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
// The player's level picks the notes of its variant.
constexpr PropertyID kNoteVariant = 0x621;

std::uint32_t PlayerNoteVariant()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::uint32_t variant = 0;
    if (player != nullptr && EntityProperties::Inq(player, kNoteVariant, value) && !value.GetEnum(variant))
        value.GetUInt(variant);
    return variant;
}
} // namespace

float ProgramWorldMapServices::PlayerHeading()
{
    Heading heading;
    WorldEntity* player = GetLocalPlayerEntity();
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
    const std::uint32_t variant = PlayerNoteVariant();
    MapNoteRefs found;
    if (instance != 0) {
        // An instance map's notes stand under the record of the player's instance: the one the
        // region notice named for the map, else the one the game's scripts name now.
        std::uint32_t id = 0;
        if (record == InvalidDID && (!PlayerInstanceMap(id, record) || id != instance)) record = InvalidDID;
        if (record != InvalidDID) manager->CollectMapAndLinkedNotes(record, variant, found);
    } else if (player.region != 0)
        manager->CollectOutdoorNotes(player.region, 0, MapNoteManager::kLastBlock, 0, MapNoteManager::kLastBlock,
                                     variant, found);
    notes.reserve(found.size());
    for (const MapNoteRef& note : found) {
        if (note == nullptr) continue;
        WorldMapNote out;
        out.key = (static_cast<std::uint64_t>(note->note.entity) << 32) | note->index;
        out.low = static_cast<std::uint32_t>(note->note.kind);
        out.high = static_cast<std::uint32_t>(note->note.kind >> 32);
        out.position = note->note.position;
        const RefWString label = note->note.description.GetText(false);
        if (label.CStr() != nullptr) out.label = label.CStr();
        notes.push_back(std::move(out));
    }
    return notes;
}

bool ProgramWorldMapServices::CategoryName(std::uint64_t value, std::u16string& out)
{
    if (value == 0 || (value >> 32) != 0) return false;
    StringInfo name;
    if (!EnumMapper::LookupStringInfo(kCategoryEnumeration, static_cast<std::uint32_t>(value), name)) return false;
    const RefWString text = name.GetText(false);
    if (text.CStr() == nullptr || *text.CStr() == u'\0') return false;
    out = text.CStr();
    return true;
}

namespace {
std::uint64_t CategoryKey(std::uint32_t low, std::uint32_t high)
{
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
    return true;
}
