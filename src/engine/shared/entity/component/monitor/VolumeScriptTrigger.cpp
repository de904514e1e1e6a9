#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

void VolumeScriptTrigger::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, ownerInstance);
    archive.SerializeUInt32(enterScriptKey);
    archive.SerializeUInt32(leaveScriptKey);
}

void VolumeScriptTrigger::EnterMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t)
{
    RunOwnerScript(enterScriptKey, object);
}

void VolumeScriptTrigger::LeaveMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t)
{
    RunOwnerScript(leaveScriptKey, object);
}

void VolumeScriptTrigger::RunOwnerScript(std::uint32_t key, const WorldObjectRef& object) const
{
    if (key == 0) return;
    ScriptRunParams params;
    if (object.IsEntityType()) params.target = object.instanceID;
    if (WorldEntity* owner = GetEntityByInstanceID(ownerInstance)) RunEntityScript(owner, key, params);
}

void RegisterMonitorListenerClasses()
{
    RegisterClassFactoryOnce<MonitorEventForwarder>(MonitorEventForwarder::ClassId);
    RegisterClassFactoryOnce<VolumeScriptTrigger>(VolumeScriptTrigger::ClassId);
    SerializableClassRegistry::RegisterFor(MonitorListener::InterfaceId, MonitorEventForwarder::ClassId);
    SerializableClassRegistry::RegisterFor(MonitorListener::InterfaceId, VolumeScriptTrigger::ClassId);
}
