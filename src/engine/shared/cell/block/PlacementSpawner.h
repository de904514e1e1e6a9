// PlacementSpawner: re-creates the client-side entities that a landblock's placement records
// name. A respawn removes the entities this spawner made earlier in the block (they carry
// enumeration property 39 = 4) and creates one entity per kind-4 record, so respawning twice
// leaves one entity per record; a record whose id is taken creates nothing, and an entity
// that cannot be placed is removed again.
//
// The records come from outside (landblock data): ReadPlacementRecords checks the count
// against the bytes left before anything is allocated and records E_FAIL on a short record.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"

class Archive;
class LandBlockData;

inline constexpr std::uint32_t kSpawnedPlacementKind = 4;
inline constexpr std::uint32_t kPlacementKindProperty = 39;

struct PlacementRecord {
    std::uint32_t kind = 0;
    InstanceID instanceID = kInvalidEntityInstanceID;
    InstanceID templateID = kInvalidEntityInstanceID;
    DID descriptionID = InvalidDID;
    std::uint32_t value[3] = {0, 0, 0};
    CellLocation location;
    Frame frame;

    void Serialize(Archive& archive);
};

// A 32-bit count, then the records.
void SerializePlacementRecords(Archive& archive, std::vector<PlacementRecord>& records);

// Where the placement records of a landblock come from (the landblock data's owner installs
// it; without one a block has none).
class PlacementRecordSource {
public:
    virtual ~PlacementRecordSource() = default;
    virtual void GetPlacementRecords(const CellLocation& block, LandBlockData* data,
                                     std::vector<PlacementRecord>& out) = 0;
};
void SetPlacementRecordSource(PlacementRecordSource* source);
PlacementRecordSource* GetPlacementRecordSource();

class PlacementSpawner {
public:
    virtual ~PlacementSpawner() = default;
    void RespawnBlock(const CellLocation& block, LandBlockData* data);
    virtual void SpawnPlacement(const PlacementRecord& record);
};
