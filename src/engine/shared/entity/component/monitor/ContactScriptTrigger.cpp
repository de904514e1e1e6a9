/*
 * Runs scripts on an entity when it starts or stops touching something. AttachContactScriptTrigger
 * reads the two script keys from the entity's properties and files a trigger as a contact
 * listener; OnContact and OnContactEnd then pack the contact into script parameters and pass them
 * to Run. The trigger is reference counted and remembers its entity by instance id.
 */
#include "engine/shared/entity/component/monitor/ContactScriptTrigger.h"

#include <cmath>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"

HRESULT ContactScriptTrigger::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // All three accepted ids yield the same ContactListener pointer, including the trigger's own
    // id.
    if (iid != TriggerInterfaceId && iid != ContactListener::InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<ContactListener*>(this);
    AddRef();
    return S_OK;
}

std::uint32_t ContactScriptTrigger::Release()
{
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

// Gives the part of the velocity along the normal, without sign, so sideways motion does not count
// and the normal may point either way: normal (0, 0, 2) and velocity (3, 0, -4) give 4.
float ContactScriptTrigger::ImpactSpeed(const Vec3& normal, const Vec3& velocity)
{
    if (velocity.Length() < kShortestVelocity) return 0.0f;
    const Vec3 unit = normal.Normalized();
    return std::fabs(unit.Dot(velocity));
}

void ContactScriptTrigger::OnContact(const PhysicsContact& contact)
{
    if (contactScriptKey == 0) return;
    ScriptRunParams params;
    // The property stays unset when the other object is no entity.
    if (contact.object.IsEntityType()) params.properties.SetInstanceID(kOtherEntityProperty, contact.object.instanceID);
    // For a unit normal, z is the cosine of its angle to the z axis: 1 for a level floor, 0 for an
    // upright wall.
    params.properties.SetBool(kGroundContactProperty, contact.normal.z >= kGroundCosine);
    params.properties.SetFloat(kImpactSpeedProperty, ImpactSpeed(contact.normal, contact.velocity));
    Run(contactScriptKey, params);
}

void ContactScriptTrigger::OnContactEnd(const PhysicsContact& contact)
{
    if (contactEndScriptKey == 0) return;
    ScriptRunParams params;
    if (contact.object.IsEntityType()) params.properties.SetInstanceID(kOtherEntityProperty, contact.object.instanceID);
    Run(contactEndScriptKey, params);
}

ContactScriptTrigger* AttachContactScriptTrigger(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    // Both properties are enumerations or DataIDs, the two types this accessor reads.
    std::uint32_t contactKey = 0;
    std::uint32_t endKey = 0;
    // A key whose property is missing is expected to stay 0, which the contact handlers treat as
    // having no script.
    const bool hasContact = GetIntPropertyEnum(entity, ContactScriptTrigger::kContactScriptProperty, contactKey);
    const bool hasEnd = GetIntPropertyEnum(entity, ContactScriptTrigger::kContactEndScriptProperty, endKey);
    if (!hasContact && !hasEnd) return nullptr;
    auto* trigger = new ContactScriptTrigger(entity->instanceID, contactKey, endKey);
    const bool filed = !AddEntityContactListener(entity, trigger, nullptr).IsNull();
    // The listener set holds its own reference.
    trigger->Release();
    // The caller gets a borrowed pointer without a reference of its own, and null when the
    // listener was not filed.
    return filed ? trigger : nullptr;
}

void ContactScriptTrigger::Run(std::uint32_t key, ScriptRunParams& params) const
{
    // A contact is no autonomous start.
    params.flags &= ~0x2u;
    // Looking the owner up on each run means a contact reported after the entity is gone simply
    // does nothing.
    if (WorldEntity* owner = GetEntityByInstanceID(ownerInstance)) RunEntityScript(owner, key, params);
}
