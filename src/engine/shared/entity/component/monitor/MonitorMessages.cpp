/*
 * Carries monitor work to entities as network messages: each Execute turns the message target into
 * an entity of this process and hands the call to its monitor component, its volume source or the
 * monitor system. The factory functions build blank messages for Serialize to fill, and
 * RegisterMonitorMessages ties them to their ids. MonitorEventForwarder is the sending end for
 * memberships: it calls the volume source directly when the entity is found here and otherwise may
 * post a MonitorMembershipMsg, whose Execute makes the same call at the destination.
 */
#include "engine/shared/entity/component/monitor/MonitorMessages.h"

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

WorldEntity* RecipientEntity(MessageTarget* target)
{
    if (target == nullptr) return nullptr;
    // The target's address is the fallback; a target that answers as an IWorldEntity replaces it
    // with its own InstanceID. The lookup can still find no entity, so callers must check the
    // result for null.
    InstanceID id = target->GetAddress();
    InterfaceHolder<IWorldEntity> recipient;
    if (auto* object = dynamic_cast<IUnknown*>(target)) recipient.QueryFromPointer(object);
    if (recipient) id = recipient->GetInstanceID();
    return GetEntityByInstanceID(id);
}

NetMessage* CreatePurge(MessageFactory&)
{
    return new MonitorPurgeMessage();
}
NetMessage* CreateMembership(MessageFactory&)
{
    return new MonitorMembershipMsg();
}
NetMessage* CreateSetBox(MessageFactory&)
{
    // The kind is fixed at construction because MonitorOperationMessage::Serialize uses it to
    // decide which fields follow and does not itself read or write it.
    return new MonitorOperationMessage(MonitorOperationMessage::kSetBox);
}
NetMessage* CreateReevaluate(MessageFactory&)
{
    return new MonitorOperationMessage(MonitorOperationMessage::kReevaluate);
}
NetMessage* CreateRemove(MessageFactory&)
{
    return new MonitorOperationMessage(MonitorOperationMessage::kRemove);
}
NetMessage* CreateMove(MessageFactory&)
{
    return new MonitorOperationMessage(MonitorOperationMessage::kMove);
}
NetMessage* CreateSetFilter(MessageFactory&)
{
    return new SetMonitorFilterMessage();
}

} // namespace

bool RefuseCompactMonitorArchive(Archive& archive)
{
    // Callers run this test before NetMessage::Serialize, so a refused archive carries the error
    // and none of its fields have been touched.
    if ((archive.GetFlags() & Archive::kFlagCompact) == 0) return false;
    archive.SetError(kMsgDecodeFailed);
    return true;
}

bool SerializeMonitorEnterFlag(Archive& archive, bool& entered)
{
    // Works in both directions: writing starts from 1 or 0, reading overwrites the byte. A byte of
    // 2 sets E_FAIL and returns before entered is assigned, so the caller's value survives.
    std::uint8_t flag = entered ? 1 : 0;
    if (!SerializeByteField(archive, flag)) return false;
    if (flag > 1) {
        archive.SetError(E_FAIL);
        return false;
    }
    entered = flag == 1;
    return true;
}

HRESULT MonitorPurgeMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = RecipientEntity(target);
    if (entity == nullptr) return E_FAIL;
    auto* component = dynamic_cast<MonitorComponent*>(entity->GetComponent(MonitorComponent::kComponentType));
    // An entity without a monitor component has no contacts to forget, which still counts as
    // success.
    if (component != nullptr) component->Contacts().PurgeContacts();
    return S_OK;
}

void MonitorPurgeMessage::Serialize(Archive& archive)
{
    if (RefuseCompactMonitorArchive(archive)) return;
    NetMessage::Serialize(archive);
}

HRESULT MonitorMembershipMsg::Execute(MessageTarget* target)
{
    WorldEntity* entity = RecipientEntity(target);
    if (entity == nullptr) return E_UNEXPECTED;
    auto* volume = dynamic_cast<VolumePropertySource*>(entity->GetComponent(VolumePropertySource::kComponentType));
    if (volume == nullptr || volume->GetMonitorSource() == nullptr) return E_FAIL;
    // Leaving needs just the monitor key, so lentDataID is ignored then.
    if (entered)
        volume->GetMonitorSource()->EnterMonitor(monitor, lentDataID);
    else
        volume->GetMonitorSource()->LeaveMonitor(monitor);
    return S_OK;
}

void MonitorMembershipMsg::Serialize(Archive& archive)
{
    if (RefuseCompactMonitorArchive(archive)) return;
    NetMessage::Serialize(archive);
    // The fields go through local copies and are stored together once the whole read has
    // succeeded, so a truncated archive cannot leave a new monitor key beside an old data id.
    bool flag = entered;
    if (!SerializeMonitorEnterFlag(archive, flag)) return;
    MonitorID key = monitor;
    key.Serialize(archive);
    std::uint32_t dataID = lentDataID;
    archive.SerializeUInt32(dataID);
    if (archive.IsReading() && !archive.IsInError()) {
        entered = flag;
        monitor = key;
        lentDataID = dataID;
    }
}

HRESULT MonitorOperationMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = RecipientEntity(target);
    MonitorSystem* system = MonitorSystem::GetService();
    if (entity == nullptr || system == nullptr) return E_FAIL;
    switch (kind) {
    case kSetBox: system->SetMonitorBox(entity, monitor, box); break;
    // Here the recipient is itself the object to test again; monitor, box and position are unused,
    // and Serialize does not send them for this kind.
    case kReevaluate: system->ReevaluateObject(entity); break;
    case kRemove: system->RemoveMonitor(entity, monitor); break;
    case kMove: system->MoveMonitor(entity, monitor, position); break;
    }
    return S_OK;
}

void MonitorOperationMessage::Serialize(Archive& archive)
{
    // The order of the two tests matters: kReevaluate must stop the expression first, because the
    // helper sets an error on a compact archive as soon as it is called.
    if (kind != kReevaluate && RefuseCompactMonitorArchive(archive)) return;
    NetMessage::Serialize(archive);
    if (kind == kReevaluate) return;
    monitor.Serialize(archive);
    // After the key, kSetBox carries the box and kMove the position, while kRemove ends with the
    // key.
    if (kind == kSetBox) SerializeMonitorBox(archive, box);
    if (kind == kMove) position.SerializeCompact(archive);
}

HRESULT SetMonitorFilterMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = RecipientEntity(target);
    MonitorSystem* system = MonitorSystem::GetService();
    if (entity == nullptr || system == nullptr) return E_FAIL;
    system->SetMonitorFilter(entity, monitor, filter.Get());
    return S_OK;
}

void SetMonitorFilterMessage::Serialize(Archive& archive)
{
    if (RefuseCompactMonitorArchive(archive)) return;
    NetMessage::Serialize(archive);
    monitor.Serialize(archive);
    SerializeInterface(archive, filter);
}

void MonitorEventForwarder::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, owner);
    archive.SerializeUInt32(lentDataID);
}

void MonitorEventForwarder::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    Forward(true, monitor, object);
}

void MonitorEventForwarder::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    Forward(false, monitor, object);
}

void MonitorEventForwarder::Forward(bool entered, const MonitorID& monitor, const WorldObjectRef& object)
{
    if (monitor.owner != owner || (object.type & kWotSolidEntityMask) == 0) return;
    if (WorldEntity* entity = GetEntityByInstanceID(object.instanceID)) {
        // An entity found in this process is dealt with here for good: without a volume source it
        // gets nothing, and no message is sent for it.
        auto* volume = dynamic_cast<VolumePropertySource*>(entity->GetComponent(VolumePropertySource::kComponentType));
        if (volume == nullptr || volume->GetMonitorSource() == nullptr) return;
        if (entered)
            volume->GetMonitorSource()->EnterMonitor(monitor, lentDataID);
        else
            volume->GetMonitorSource()->LeaveMonitor(monitor);
        return;
    }
    // The id was not found here, so its kind decides: kind 3 gets a message, while kind 5 is
    // dropped silently.
    const std::uint8_t kind = InstanceIDKind(object.instanceID);
    if (kind != 2 && kind != 3 && kind != 4 && kind != 11) return;
    auto* message = new MonitorMembershipMsg();
    message->entered = entered;
    message->monitor = monitor;
    // A leave carries the invalid data id, since the receiving Execute passes no data id to
    // LeaveMonitor.
    message->lentDataID = entered ? lentDataID : MonitorVolumePropertySource::kInvalidDataID;
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagImmediate;
    options.destination = MessageAddress::Single(object.instanceID);
    SendNetMessage(message, options);
}

void RegisterMonitorMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(MonitorPurgeMessage::kTypeId, &CreatePurge);
    factory.Register(MonitorMembershipMsg::kTypeId, &CreateMembership);
    factory.Register(MonitorOperationMessage::kSetBox, &CreateSetBox);
    factory.Register(MonitorOperationMessage::kReevaluate, &CreateReevaluate);
    factory.Register(MonitorOperationMessage::kRemove, &CreateRemove);
    factory.Register(MonitorOperationMessage::kMove, &CreateMove);
    // Filed under 0x3C although the message's own type word is 0x29 (41), so kTypeId is not
    // interchangeable with kFactoryId here.
    factory.Register(SetMonitorFilterMessage::kFactoryId, &CreateSetFilter);
    RegisterShadowMessages();
}
