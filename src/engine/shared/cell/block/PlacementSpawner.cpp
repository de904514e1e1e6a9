/*
 * Rebuilds the spawned entities of one landblock from its placement records, and carries those
 * records through an archive. RespawnBlock first clears what an earlier pass left, then asks the
 * installed source for records and hands the matching ones to SpawnPlacement. The kind that
 * SpawnPlacement stamps on an entity is what lets the next RespawnBlock find it, so the two must
 * agree on that property.
 */
#include "engine/shared/cell/block/PlacementSpawner.h"

#include "core/serialize/SerializeWords.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"

namespace placement_spawner_detail {

PlacementRecordSource* g_recordSource = nullptr;

// kind, id, template id, description id, three words, location flags byte, frame.
constexpr std::uint32_t kMinRecordBytes = 4 + 8 + 8 + 4 + 12 + 1 + 28;

} // namespace placement_spawner_detail

using namespace placement_spawner_detail;

void PlacementRecord::Serialize(Archive& archive)
{
    archive.SerializeUInt32(kind);
    SerializeUInt64Field(archive, instanceID);
    SerializeUInt64Field(archive, templateID);
    archive.SerializeUInt32(descriptionID);
    for (std::uint32_t& w : value)
        archive.SerializeUInt32(w);
    location.SerializeCompact(archive);
    frame.Serialize(archive);
}

void SerializePlacementRecords(Archive& archive, std::vector<PlacementRecord>& records)
{
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        records.clear();
        // The least a record can take is 65 bytes, so a count of 3 needs 195 bytes left. The
        // 64-bit product keeps a huge count from wrapping, passing the test and reaching reserve.
        if (std::uint64_t{count} * kMinRecordBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        records.reserve(count);
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            PlacementRecord record;
            record.Serialize(archive);
            // A record cut short is dropped, while the complete ones read before it stay in the
            // vector.
            if (!archive.IsInError()) records.push_back(record);
        }
        return;
    }
    for (PlacementRecord& record : records)
        record.Serialize(archive);
}

void SetPlacementRecordSource(PlacementRecordSource* source)
{
    g_recordSource = source;
}

PlacementRecordSource* GetPlacementRecordSource()
{
    return g_recordSource;
}

void PlacementSpawner::RespawnBlock(const CellLocation& block, LandBlockData* data)
{
    BlockEntityHost& host = GetBlockEntityHost();
    std::vector<WorldEntity*> present;
    present.reserve(1024);
    host.GetEntitiesInBlock(block, present);
    for (auto it = present.rbegin(); it != present.rend(); ++it) {
        std::uint32_t kind = 0;
        if (host.GetEnumProperty(*it, kPlacementKindProperty, kind) && kind == kSpawnedPlacementKind)
            host.DestroyEntity(*it, 1);
    }
    std::vector<PlacementRecord> records;
    if (g_recordSource != nullptr) g_recordSource->GetPlacementRecords(block, data, records);
    // Runs last to first: if two records share an id, the later one is tried first and, once
    // placed, makes SpawnPlacement skip the earlier one.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->kind == kSpawnedPlacementKind) SpawnPlacement(*it);
}

void PlacementSpawner::SpawnPlacement(const PlacementRecord& record)
{
    BlockEntityHost& host = GetBlockEntityHost();
    if (host.FindEntity(record.instanceID) != nullptr) return;
    EntityCreationInfo* info = new EntityCreationInfo();
    info->dataID = record.descriptionID;
    info->instanceID = record.instanceID;
    info->templateInstanceID = record.templateID;
    WorldEntity* entity = host.CreateEntity(info);
    // Gives up the reference held since new. This comes before the null test so that a refused
    // creation gives it up too.
    info->Release();
    if (entity == nullptr) return;
    host.SetEnumProperty(entity, kPlacementKindProperty, record.kind);
    Position where;
    where.CopyLocation(record.location);
    where.frame = record.frame;
    ResolvedPosition resolved(where);
    // Clears bits 0 and 2, sets bit 1 and keeps the rest: 0xD becomes 0xA.
    resolved.flags = (resolved.flags & ~0x5u) | 0x2u;
    if (host.PlaceEntity(entity, resolved) != 0) host.DestroyEntity(entity, 1);
}
