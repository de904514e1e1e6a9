// Placements that report their outcome: the callback a placement carries retries a placement
// the placement service put off (result 2), then tells the waiting script through message
// 0x3E and removes the entity when asked to and the placement failed.
//
// Retries are bounded by the world's move request settings (world properties 2744 to 2746:
// count 30, enabled, 2 seconds apart by default; GetMoveRequestSettings), so a placement that is never accepted ends with its
// refusal instead of retrying for ever. The callback is archived by class id (allow-listed
// for the placement callback interface). Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/ScriptWaitRecord.h"
#include "engine/shared/entity/access/PlainCallbackObject.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/world/PhysicsClock.h"

class WorldEntity;

class PlacementCallback final : public PlainCallbackObject<PositionAttachment> {
public:
    // {28D73E31-8820-41A3-9341-7861DD103FF0}
    static constexpr CLSID ClassId = MakeGuid(0x28D73E31, 0x8820, 0x41A3, 0x9341, 0x7861DD103FF0ull);

    PlacementCallback() = default;
    PlacementCallback(InstanceID owner, const ScriptWaitRecord& record, bool removeOnFailure)
        : owner(owner), waitRecord(record), removeOnFailure(removeOnFailure)
    {
    }

    const GUID* GetClassID() override { return &ClassId; }
    // Owner (8 bytes), wait record (32), removeOnFailure (bool byte), retries left (4).
    void Serialize(Archive& archive) override;
    void OnPlacementDone(WorldEntity* entity, const ResolvedPosition& position, std::uint32_t result) override;

    InstanceID owner = kInvalidEntityInstanceID;
    ScriptWaitRecord waitRecord;
    bool removeOnFailure = false;
    std::int32_t retriesLeft = GetMoveRequestSettings().count;

private:
    ~PlacementCallback() override = default;
};

// The placement result of SetEntityPosition (mode 0) with a callback that nobody waits on.
std::uint32_t SetEntityPositionWithCallback(WorldEntity* entity, const ResolvedPosition& position,
                                            bool removeOnFailure);
// The same for a script: the callback wakes the caller (owned by the entity running it).
std::uint32_t SetEntityPositionFromScript(const ScriptWaitRecord& caller, InstanceID callerOwner, WorldEntity* entity,
                                          const ResolvedPosition& position, bool removeOnFailure);

// Files the callback factory and allow-lists it for the placement callback interface.
void RegisterPlacementRequests();
