/*
 * Gives script components the contact and volume triggers that run scripts from physics events,
 * through one file-wide object that InstallScriptTriggerAttachments registers. A helper made by
 * AttachHelper comes back later through DetachHelper, which unfiles it from the entity's contact
 * listeners. Volume triggers have no such way back here: once filed, they belong to the monitor
 * component.
 */
#include "engine/shared/script/component/ScriptTriggerAttachments.h"

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/component/monitor/ContactScriptTrigger.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"

namespace {

ScriptTriggerAttachments g_triggerAttachments;

} // namespace

IUnknown* ScriptTriggerAttachments::AttachHelper(WorldEntity* entity)
{
    ContactScriptTrigger* trigger = AttachContactScriptTrigger(entity);
    if (trigger == nullptr) return nullptr;
    ++m_counts.contactTriggers;
    // The listener set holds the trigger; the component keeps a reference of its own.
    trigger->AddRef();
    // The conversion goes through ContactListener, which fixes the base whose IUnknown the caller
    // gets.
    return static_cast<ContactListener*>(trigger);
}

void ScriptTriggerAttachments::DetachHelper(WorldEntity* entity, IUnknown* helper)
{
    if (entity == nullptr || helper == nullptr) return;
    ContactListener* listener = nullptr;
    // A successful query adds a reference, which the Release after the removal gives back; a
    // helper of another kind fails here and nothing is unfiled.
    if (FAILED(helper->QueryInterface(ContactScriptTrigger::TriggerInterfaceId, reinterpret_cast<void**>(&listener))))
        return;
    RemoveEntityContactListenerByValue(entity, listener);
    listener->Release();
}

void ScriptTriggerAttachments::LinkEntity(WorldEntity* entity, const EntityLinkRecord& link, std::uint32_t kind)
{
    auto* monitors = entity != nullptr ? dynamic_cast<MonitorComponent*>(entity->GetComponent(MonitorComponent::kComponentType))
                                       : nullptr;
    if (monitors == nullptr) {
        // A null entity is counted as refused too.
        ++m_counts.volumeTriggersRefused;
        return;
    }
    // Script keys are 32-bit; an entry that gives none (0) leaves that event without a script.
    auto* trigger = new VolumeScriptTrigger(link.entity, static_cast<std::uint32_t>(link.first),
                                            static_cast<std::uint32_t>(link.second));
    monitors->Contacts().AddMonitorListener(kind, trigger, false);
    // Drops the creating reference; the trigger must not be touched after this.
    trigger->Release();
    ++m_counts.volumeTriggers;
}

void InstallScriptTriggerAttachments()
{
    SetScriptEntityAttachments(&g_triggerAttachments);
}

ScriptTriggerCounts GetScriptTriggerCounts() noexcept
{
    return g_triggerAttachments.Counts();
}
