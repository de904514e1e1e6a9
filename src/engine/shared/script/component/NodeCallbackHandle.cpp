/*
 * Finds a script node instance again for a game callback and moves it on when the callback
 * completes. A handle is made from a live instance or read from an archive; Wait and Complete both
 * go through Resolve, which finds the script component by entity or shared description and then
 * the instance by key. Wait stores the waiter on the instance, and Complete acts only when its own
 * waiter matches the stored one.
 */
#include "engine/shared/script/component/NodeCallbackHandle.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/component/ScriptRequestDelivery.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

// The script component the handle's instance lives in: the entity's own, or for a run without
// an entity the shared one of the description.
ScriptComponent* FindComponent(InstanceID target, std::uint32_t dataId)
{
    if (target != kInvalidEntityInstanceID) return GetEntityScriptComponent(GetEntityByInstanceID(target));
    if (dataId == NodeCallbackHandle::kInvalidDataId) return nullptr;
    return dynamic_cast<ScriptComponent*>(SharedComponentObjects::Find({ScriptComponent::kComponentType, dataId}));
}

std::uint32_t SharedDataIdOf(const ScriptNodeInstance& instance)
{
    // Walks from the instance to its run and on to the run's owner. A host that is no
    // RunningScript, or an owner that is no ScriptComponent, gives kInvalidDataId.
    const auto* run = dynamic_cast<const RunningScript*>(instance.GetNodeContext().host);
    const auto* component = run != nullptr ? dynamic_cast<const ScriptComponent*>(run->GetOwner()) : nullptr;
    if (component == nullptr || !component->IsShared() || component->GetSharedDescriptionId() == 0xFFFFFFFFu)
        return NodeCallbackHandle::kInvalidDataId;
    return component->GetSharedDescriptionId();
}

} // namespace

NodeCallbackHandle::NodeCallbackHandle(ScriptNodeInstance& instance) : key{instance.id, instance.idWord}
{
    m_cached = ScriptRef<ScriptNodeInstance>(&instance);
    if (instance.GetRunContext()) target = instance.GetRunContext()->GetEntity();
    if (target == kInvalidEntityInstanceID) dataId = SharedDataIdOf(instance);
}

void NodeCallbackHandle::Serialize(Archive& archive)
{
    SerializeScriptInstanceId(archive, target);
    archive.SerializeUInt32(dataId);
    key.Serialize(archive);
    if (archive.IsReading()) m_cached.Reset();
}

ScriptNodeInstance* NodeCallbackHandle::Resolve()
{
    if (m_cached) return m_cached.Get();
    const ScriptComponent* component = FindComponent(target, dataId);
    ScriptNodeInstance* found = component != nullptr ? component->FindNodeInstance(key.first, key.second) : nullptr;
    // A failed lookup is not cached, so a later call searches again.
    if (found == nullptr) return nullptr;
    m_cached = ScriptRef<ScriptNodeInstance>(found);
    return found;
}

void NodeCallbackHandle::Wait(const void* waiter, bool resume)
{
    ScriptNodeInstance* instance = Resolve();
    if (instance == nullptr) return;
    instance->pendingCallback = 0;
    // The pending byte is already cleared here, but a stopping instance gets no waiter and is not
    // resumed.
    if ((instance->GetFlags() & (ScriptNodeInstance::kStopRequested | ScriptNodeInstance::kStopped)) != 0) return;
    instance->callbackWaiter = waiter;
    if (resume) instance->Resume();
}

void NodeCallbackHandle::Complete(const void* waiter)
{
    ScriptNodeInstance* instance = Resolve();
    if (instance == nullptr || instance->callbackWaiter != waiter) return;
    // The step may stop the instance and let its last other reference go.
    instance->AddRef();
    // Forgotten before the step runs: a second Complete with the same non-null waiter, even one
    // made from inside the step, is turned away, and a waiter stored during the step is not wiped.
    instance->callbackWaiter = nullptr;
    if (!instance->IsStopped()) {
        if (!instance->SkipsPostCallbackStep()) instance->RunPostCallbackStep();
        instance->AdvanceStep();
    }
    instance->Release();
}

void RegisterNodeCallbackHandleClass()
{
    RegisterClassFactoryOnce<NodeCallbackHandle>(NodeCallbackHandle::ClassId);
    SerializableClassRegistry::RegisterFor(ScriptStateObject::InterfaceId, NodeCallbackHandle::ClassId);
}

bool IsNodeCallbackHandleClassRegistered()
{
    return SerializableClassRegistry::IsRegisteredFor(ScriptStateObject::InterfaceId, NodeCallbackHandle::ClassId);
}
