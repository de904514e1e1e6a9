// What object maintenance and the static object streamer use of their neighbours, as narrow
// interfaces: the frame clock and performance counter, the entity service and its
// components, the landblock service, the network peers and the notices. The program
// implements them over the real services; tests implement them with fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

class CellLocation;
class EntityPositionEvent;
class NetMessage;
class Position;
class PropertyCollection;
class WorldEntity;

// "Now" for one frame and the budget counter. The default reads the global clock's frame
// values and the kernel's performance counter.
class FrameTiming {
public:
    virtual ~FrameTiming() = default;
    // FrameClockSeconds: the frame's game-clock time.
    virtual double FrameClock() const;
    // FrameTimerSeconds: the frame's timer reading.
    virtual double FrameTimer() const;
    virtual std::uint64_t Counter() const;
    virtual std::uint64_t Frequency() const;
    // A uniform value in [low, high] from the program's generator.
    virtual float RandomInRange(float low, float high) const;

    // (microseconds x frequency + 500000) / 1000000 ticks, unsigned 64-bit.
    std::uint64_t MicrosecondsToTicks(std::uint64_t microseconds) const
    {
        return (microseconds * Frequency() + 500000) / 1000000;
    }

    static FrameTiming& Default();
};

// A network peer a route leads to.
class ObjectMaintPeer {
public:
    virtual void Service(std::uint32_t budgetMilliseconds) = 0;
    virtual void ResetSequence() = 0;
    virtual void ResetFirstSequence() = 0;
    virtual std::uint16_t GetRouteStamp() const = 0;

protected:
    ~ObjectMaintPeer() = default;
};

// Receives the entity service's answer for one creation.
class ObjectCreationSink {
public:
    virtual void OnCreationComplete(std::uint32_t key, std::int32_t hresult) = 0;

protected:
    ~ObjectCreationSink() = default;
};

// The world as object maintenance sees it.
class ObjectMaintWorld {
public:
    // --- Entity service -------------------------------------------------------------------
    virtual WorldEntity* FindEntity(InstanceID id) = 0;
    // Starts the creation of id from its create-object message (the service marks the
    // description with state flag 0x40 and the id; for the player it copies playerProperties
    // in and sets description flag 0x02). The creation key, or 0 when refused. The answer may
    // come before this returns.
    virtual std::uint32_t CreateEntity(InstanceID id, NetMessage* createMessage,
                                       const PropertyCollection* playerProperties, ObjectCreationSink& sink) = 0;
    virtual void CancelCreation(std::uint32_t key) = 0;
    virtual void DestroyEntity(WorldEntity* entity, std::int32_t reason) = 0;
    // The ids of every entity whose creation type classifies as dynamic.
    virtual void ListDynamicEntities(std::vector<InstanceID>& out) = 0;
    virtual void ListEntitiesInBlock(const CellLocation& block, std::vector<WorldEntity*>& out) = 0;
    virtual void ListAttachedChildren(WorldEntity* entity, std::vector<WorldEntity*>& out) = 0;

    // --- Local player ---------------------------------------------------------------------
    virtual InstanceID GetLocalPlayerID() = 0;
    virtual void SetLocalPlayerID(InstanceID id) = 0;
    virtual void StoreCharacterName() = 0;

    // --- Physics and positions ------------------------------------------------------------
    // Departure handling of the entity operations.
    virtual void OnObjectLeaving(WorldEntity* entity) = 0;
    // Replays the position kept for a departing object.
    virtual void OnObjectReentered(InstanceID id) = 0;
    virtual void StorePendingPosition(InstanceID id, EntityPositionEvent* event) = 0;
    // The entity's stored position event (a new reference) or null.
    virtual EntityPositionEvent* GetAttachmentRecord(WorldEntity* entity) = 0;
    virtual void AttachToParent(WorldEntity* entity, EntityPositionEvent* event) = 0;
    virtual void ResetEntityPhysics(WorldEntity* entity) = 0;
    // Places the entity again at its current position (resolve flags 0x02 | 0x40).
    virtual void ReplaceEntity(WorldEntity* entity) = 0;
    // The entity's current location; false when it has none.
    virtual bool GetEntityLocation(WorldEntity* entity, CellLocation& out) = 0;
    // The landblock of the position is loaded.
    virtual bool IsPositionLoaded(const Position& position) = 0;

    // --- Notices and requests -------------------------------------------------------------
    virtual void NoticePlayerObjectCreated(InstanceID id) = 0;
    virtual void NoticePlayerObjectReady() = 0;
    virtual void NoticeObjectEntered(InstanceID id) = 0;
    virtual void NoticeObjectLeft(WorldEntity* entity) = 0;
    // Session notice 0x0E, 0x10 or 0x26 for an arrived record of that kind (121, 108, 147).
    virtual void NoticeRecordKind(std::uint32_t notice, std::uint32_t kind) = 0;
    // Sends the type-208 request for the object's create message.
    virtual void RequestObject(InstanceID id) = 0;

protected:
    ~ObjectMaintWorld() = default;
};
