/*
 * Starts placements that carry a callback and deals with the outcome once it is reported. Both
 * entry functions build a PlacementCallback and go through PlaceWithCallback, which hangs it on a
 * copy of the position. OnPlacementDone then either queues another attempt as a timed message, or
 * tells the owner and, on failure, asks for the entity's removal. The two endings exclude each
 * other: while a retry is pending, neither the report nor the removal happens.
 */
#include "engine/shared/entity/access/PlacementRequests.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/NetMessage.h"

namespace {

constexpr std::uint32_t kPlacementFlagCallback = 0x10;

std::uint32_t PlaceWithCallback(WorldEntity* entity, const ResolvedPosition& position, PlacementCallback* callback)
{
    // Flag and callback go on a copy, since the caller's position is const and may be used again
    // for another placement.
    ResolvedPosition rp(position);
    rp.flags |= kPlacementFlagCallback;
    rp.attachment.Attach(callback);
    return SetEntityPosition(entity, rp, 0);
}

} // namespace

void PlacementCallback::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, owner);
    waitRecord.Serialize(archive);
    archive.SerializeBool(removeOnFailure);
    // The archive call takes an unsigned word by reference, so the signed count passes through a
    // temporary and is stored back, which also serves reading.
    std::uint32_t retries = static_cast<std::uint32_t>(retriesLeft);
    archive.SerializeUInt32(retries);
    retriesLeft = static_cast<std::int32_t>(retries);
}

void PlacementCallback::OnPlacementDone(WorldEntity* entity, const ResolvedPosition& position, std::uint32_t result)
{
    if (entity == nullptr) return;
    const MoveRequestSettings& settings = GetMoveRequestSettings();
    // Only result 2 can be retried. Once the budget is spent or retries are disabled, it falls
    // through and counts as a failure like other non-zero results. With retriesLeft at 30, thirty
    // such reports queue a retry and the next one is final.
    if (result == 2 && settings.enabled && retriesLeft > 0) {
        auto* message = new DeferredPlacementMessage();
        message->position = position;
        message->mode = 0;
        MessageSendOptions options;
        options.flags = MessageSendOptions::kFlagTimed;
        options.dueTime = GetEntityTime(nullptr) + settings.value;
        options.destination = MessageAddress::Single(entity->instanceID);
        SendNetMessage(message, options); // takes over our reference
        --retriesLeft;
        return;
    }
    // The invalid owner marks a placement nobody waits on, so the message is skipped but
    // removeOnFailure still applies. The report is sent before the removal request.
    if (owner != kInvalidEntityInstanceID) {
        MessageSendOptions options;
        options.flags = MessageSendOptions::kFlagImmediate;
        options.destination = MessageAddress::Single(owner);
        SendNetMessage(new PlacementDoneMessage(waitRecord, owner, static_cast<std::int32_t>(result)), options);
    }
    // Posted, not removed here: this runs inside the placement, often under a native of the
    // very script the entity runs, and removing the entity now would free that script and the
    // physics component while both are still on the stack.
    if (result != 0 && removeOnFailure) RequestEntityRemoval(entity);
}

std::uint32_t SetEntityPositionWithCallback(WorldEntity* entity, const ResolvedPosition& position,
                                            bool removeOnFailure)
{
    // The invalid owner id is what switches off the report in OnPlacementDone; the empty wait
    // record is then never sent.
    return PlaceWithCallback(entity, position,
                             new PlacementCallback(kInvalidEntityInstanceID, ScriptWaitRecord(), removeOnFailure));
}

std::uint32_t SetEntityPositionFromScript(const ScriptWaitRecord& caller, InstanceID callerOwner, WorldEntity* entity,
                                          const ResolvedPosition& position, bool removeOnFailure)
{
    return PlaceWithCallback(entity, position, new PlacementCallback(callerOwner, caller, removeOnFailure));
}

void RegisterPlacementRequests()
{
    RegisterClassFactoryOnce<PlacementCallback>(PlacementCallback::ClassId);
    SerializableClassRegistry::RegisterFor(PositionAttachment::InterfaceId, PlacementCallback::ClassId);
}
