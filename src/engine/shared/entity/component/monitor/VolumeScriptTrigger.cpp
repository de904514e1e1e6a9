/*
 * Turns a monitor's enter and leave events into script runs on the entity named by ownerInstance.
 * Both events meet in one routine that picks the key, fills the run's parameters, finds the owner
 * and counts the run. The counters are shared by all triggers of the process.
 */
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

void VolumeScriptTrigger::Serialize(Archive& archive)
{
    // The order of these three calls is the stored layout, the same for reading and writing, so
    // reordering them would misread existing data.
    SerializeUInt64Field(archive, ownerInstance);
    archive.SerializeUInt32(enterScriptKey);
    archive.SerializeUInt32(leaveScriptKey);
}

void VolumeScriptTrigger::EnterMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t)
{
    RunOwnerScript(true, object);
}

void VolumeScriptTrigger::LeaveMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t)
{
    RunOwnerScript(false, object);
}

namespace {

VolumeScriptTriggerCounts g_volumeTriggerCounts;

} // namespace

VolumeScriptTriggerCounts GetVolumeScriptTriggerCounts() noexcept
{
    return g_volumeTriggerCounts;
}

void VolumeScriptTrigger::RunOwnerScript(bool entered, const WorldObjectRef& object) const
{
    const std::uint32_t key = entered ? enterScriptKey : leaveScriptKey;
    if (key == 0) return;
    // An object that is not an entity still starts the script; target then stays at its default
    // and property 1175 is not set.
    ScriptRunParams params;
    // The script hears who came or went through property 1175, and as its run's target.
    if (object.IsEntityType()) {
        params.target = object.instanceID;
        params.properties.SetInstanceID(kOtherEntityProperty, object.instanceID);
    }
    WorldEntity* owner = GetEntityByInstanceID(ownerInstance);
    if (owner == nullptr) return;
    // Counted only once a nonzero key and a live owner are known, and before the run, so the count
    // says nothing about how the script ended.
    ++(entered ? g_volumeTriggerCounts.enterRuns : g_volumeTriggerCounts.leaveRuns);
    RunEntityScript(owner, key, params);
}

void RegisterMonitorListenerClasses()
{
    RegisterClassFactoryOnce<MonitorEventForwarder>(MonitorEventForwarder::ClassId);
    RegisterClassFactoryOnce<VolumeScriptTrigger>(VolumeScriptTrigger::ClassId);
    SerializableClassRegistry::RegisterFor(MonitorListener::InterfaceId, MonitorEventForwarder::ClassId);
    SerializableClassRegistry::RegisterFor(MonitorListener::InterfaceId, VolumeScriptTrigger::ClassId);
}
