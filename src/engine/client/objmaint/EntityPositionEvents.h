// How the server's position event (type 206) moves a world object: absolute or relative to a
// parent (waiting in object maintenance while the parent is unknown), teleports detected by
// the 8-bit stamp, shape-less objects placed directly, the local player's location handed to
// the world manager, and the last event kept per entity so it can be replayed on re-entry. The
// log says at the end how many events were applied.
//
// The small entity operations the message handlers share live here too: the 8-bit stamp
// order, the scale property and the entity's stored attachment record. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/IdHashMap.h"
#include "core/math/Vec3.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"

class MessageTarget;
class WorldEntity;

namespace entityops {

// True when (incoming - current) mod 256 lies in 1..127.
constexpr bool IsNewerStamp(std::uint8_t incoming, std::uint8_t current) noexcept
{
    const auto d = static_cast<std::uint8_t>(incoming - current);
    return d >= 1 && d <= 127;
}

// PropertyID 827; (1, 1, 1) and false when the entity has no vector there.
inline constexpr std::uint32_t kScalePropertyID = 827;
bool GetEntityScale(WorldEntity* entity, Vec3& out);
// True at once when the scale is within 0.0002 on each axis; else the property's set result.
bool SetEntityScale(WorldEntity* entity, const Vec3& scale);

} // namespace entityops

// What a position event needs of the entity's components and the world manager.
class PositionEventWorld {
public:
    virtual WorldEntity* FindEntity(InstanceID id) = 0;
    virtual bool HasPhysicsShape(WorldEntity* entity) = 0;
    virtual std::uint8_t GetTeleportStamp(WorldEntity* entity) = 0;
    virtual void SetTeleportStamp(WorldEntity* entity, std::uint8_t stamp) = 0;
    // SetEntityPosition with flag bits 0 and 2 cleared and 1 and 6 set, mode 0.
    virtual void PlaceDirectly(WorldEntity* entity, const Position& position) = 0;
    // The position service with the resolve flags word given (re-entry uses 2048).
    virtual void PlaceResolved(WorldEntity* entity, const Position& position, std::uint32_t flags) = 0;
    virtual bool IsLocalPlayer(WorldEntity* entity) = 0;
    virtual void SetWorldTrackerPlayer(std::uint32_t word, const Position& position) = 0;
    virtual void SetCameraHeading(const Position& position) = 0;
    // Components 22 and 20 take the event.
    virtual void GiveToComponents(WorldEntity* entity, EntityPositionEvent* event) = 0;
    virtual void OnObjectLeaving(WorldEntity* entity) = 0;
    // Component 33's teleport notification.
    virtual void NotifyTeleport(WorldEntity* entity) = 0;
    virtual void PlayerTeleported(std::uint8_t stamp) = 0;
    virtual void AttachRelative(WorldEntity* entity, WorldEntity* parent, EntityPositionEvent* event) = 0;

protected:
    ~PositionEventWorld() = default;
};

class EntityPositionEvents {
public:
    explicit EntityPositionEvents(PositionEventWorld& world) : m_world(world) {}
    ~EntityPositionEvents();

    // The process's instance, used by EntityPositionEvent::Execute (null when none).
    static EntityPositionEvents* Get();
    void Install();

    // The Execute step for the entity at target's address.
    HRESULT Execute(MessageTarget* target, EntityPositionEvent* event);
    void Apply(WorldEntity* entity, EntityPositionEvent* event);
    bool AttachToParent(WorldEntity* entity, EntityPositionEvent* event);
    void OnTeleportStamp(WorldEntity* entity, std::uint8_t stamp);
    void OnObjectReentered(InstanceID id);

    // The stored event (a new reference) or null.
    EntityPositionEvent* GetAttachmentRecord(WorldEntity* entity);
    void SetAttachmentRecord(WorldEntity* entity, EntityPositionEvent* event);
    void StorePendingPosition(InstanceID id, EntityPositionEvent* event);
    // An entity that goes takes its record with it.
    void ForgetEntity(InstanceID id) { m_records.RemoveAndDelete(id); }

private:
    PositionEventWorld& m_world;
    // What the log says at the end: events applied, placed directly, addressed to others.
    std::uint32_t m_applied = 0;
    std::uint32_t m_placedDirectly = 0;
    std::uint32_t m_toOthers = 0;
    IdHashMap<MsgRef<EntityPositionEvent>> m_records{23, IdHashMap<MsgRef<EntityPositionEvent>>::Growth::Grows};
};
