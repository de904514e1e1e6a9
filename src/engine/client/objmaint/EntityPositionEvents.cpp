/*
 * Applies the server's position events to entities. An event finds the installed instance, which
 * looks up the target; Apply then either attaches the entity to the parent the event names or
 * treats it as a world position, with a teleport stamp check and a direct placement for entities
 * without a physics shape. Either way the event becomes the entity's record, from which
 * OnObjectReentered places it again. An attachment whose parent is not found is handed to
 * CObjectMaint to wait.
 */
#include "engine/client/objmaint/EntityPositionEvents.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

EntityPositionEvents* g_positionEvents = nullptr;

} // namespace

namespace entityops {

bool GetEntityScale(WorldEntity* entity, Vec3& out)
{
    PropertyValue value;
    if (entity != nullptr && EntityProperties::Inq(entity, kScalePropertyID, value) && value.GetVector3(out)) {
        return true;
    }
    out = Vec3(1.0f, 1.0f, 1.0f);
    return false;
}

bool SetEntityScale(WorldEntity* entity, const Vec3& scale)
{
    if (entity == nullptr) return false;
    Vec3 current;
    GetEntityScale(entity, current);
    // Differences up to 0.0002 on each axis count as no change: from 1.0, a request for 1.0001
    // returns true without a write, while 1.001 is written. Since a missing scale reads as 1,
    // setting (1, 1, 1) on such an entity stores nothing either.
    if (std::fabs(current.x - scale.x) <= 0.0002f && std::fabs(current.y - scale.y) <= 0.0002f &&
        std::fabs(current.z - scale.z) <= 0.0002f) {
        return true;
    }
    PropertyValue value(kScalePropertyID);
    value.SetVector3(scale);
    return EntityProperties::Set(entity, value, 0);
}

} // namespace entityops

EntityPositionEvents::~EntityPositionEvents()
{
    // Another instance may have been installed since, and its pointer must stay. If this one is
    // still current, clearing it keeps later events from reaching a destroyed object.
    if (g_positionEvents == this) g_positionEvents = nullptr;
    if (m_applied != 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Entity position events: %u applied (%u placed directly, %u to other entities than the "
                         "player)\n",
                         m_applied, m_placedDirectly, m_toOthers);
}

EntityPositionEvents* EntityPositionEvents::Get()
{
    return g_positionEvents;
}

void EntityPositionEvents::Install()
{
    g_positionEvents = this;
}

HRESULT EntityPositionEvents::Execute(MessageTarget* target, EntityPositionEvent* event)
{
    if (target == nullptr || event == nullptr) return S_OK;
    if (WorldEntity* entity = m_world.FindEntity(target->GetAddress())) Apply(entity, event);
    return S_OK;
}

void EntityPositionEvents::Apply(WorldEntity* entity, EntityPositionEvent* event)
{
    if (entity == nullptr || event == nullptr) return;
    ++m_applied;
    if (!m_world.IsLocalPlayer(entity)) ++m_toOthers;
    if (event->relativeTo != kInvalidEntityInstanceID) {
        AttachToParent(entity, event);
    } else {
        // An absolute position replaces an attachment still waiting for its parent, so the waiting
        // entry has to go.
        if (CObjectMaint* maint = CObjectMaint::Get()) maint->CancelAttachment(entity->instanceID);
        const std::uint8_t stored = m_world.GetTeleportStamp(entity);
        // Zero means no stamp is stored yet: the first one is only recorded, without a teleport.
        // After that a newer stamp triggers the teleport steps, and one that is not newer leaves
        // the stored stamp alone; the position is passed on below in each case.
        if (stored != 0) {
            if (entityops::IsNewerStamp(event->stamp, stored)) OnTeleportStamp(entity, event->stamp);
        } else {
            m_world.SetTeleportStamp(entity, event->stamp);
        }
        if (!m_world.HasPhysicsShape(entity)) {
            ++m_placedDirectly;
            m_world.PlaceDirectly(entity, event->position);
            if (m_world.IsLocalPlayer(entity)) {
                m_world.SetWorldTrackerPlayer(event->worldWord, event->position);
                m_world.SetCameraHeading(event->position);
            }
        }
        m_world.GiveToComponents(entity, event);
    }
    SetAttachmentRecord(entity, event);
}

bool EntityPositionEvents::AttachToParent(WorldEntity* entity, EntityPositionEvent* event)
{
    WorldEntity* parent = m_world.FindEntity(event->relativeTo);
    if (parent == nullptr) {
        if (CObjectMaint* maint = CObjectMaint::Get()) maint->DeferAttachment(entity->instanceID, event);
        return false;
    }
    m_world.AttachRelative(entity, parent, event);
    return true;
}

void EntityPositionEvents::OnTeleportStamp(WorldEntity* entity, std::uint8_t stamp)
{
    // The order matters to whatever reads the stamp: the leaving step runs under the old one, the
    // teleport notices under the new one.
    m_world.OnObjectLeaving(entity);
    m_world.SetTeleportStamp(entity, stamp);
    m_world.NotifyTeleport(entity);
    if (m_world.IsLocalPlayer(entity)) m_world.PlayerTeleported(stamp);
}

void EntityPositionEvents::OnObjectReentered(InstanceID id)
{
    WorldEntity* entity = m_world.FindEntity(id);
    if (entity == nullptr) return;
    const MsgRef<EntityPositionEvent>* stored = m_records.FindValue(id);
    if (stored == nullptr || !*stored) return;
    m_world.PlaceResolved(entity, (*stored)->position, 2048);
}

EntityPositionEvent* EntityPositionEvents::GetAttachmentRecord(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    const MsgRef<EntityPositionEvent>* stored = m_records.FindValue(entity->instanceID);
    if (stored == nullptr || !*stored) return nullptr;
    EntityPositionEvent* event = stored->Get();
    // This reference belongs to the caller, who must release it; it keeps the event valid even if
    // the record is replaced meanwhile.
    event->AddRef();
    return event;
}

void EntityPositionEvents::SetAttachmentRecord(WorldEntity* entity, EntityPositionEvent* event)
{
    if (entity == nullptr) return;
    const MsgRef<EntityPositionEvent>* stored = m_records.FindValue(entity->instanceID);
    if (stored != nullptr && stored->Get() == event) return;
    if (event == nullptr) {
        m_records.RemoveAndDelete(entity->instanceID);
    } else {
        m_records.Set(entity->instanceID, MsgRef<EntityPositionEvent>(event));
    }
}

void EntityPositionEvents::StorePendingPosition(InstanceID id, EntityPositionEvent* event)
{
    // Needs an existing entity: for an unknown id nothing is recorded. A null event removes the
    // record.
    if (WorldEntity* entity = m_world.FindEntity(id)) SetAttachmentRecord(entity, event);
}

HRESULT EntityPositionEvent::Execute(MessageTarget* target)
{
    if (EntityPositionEvents* events = EntityPositionEvents::Get()) return events->Execute(target, this);
    return S_OK;
}
