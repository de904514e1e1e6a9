/*
 * Carries changes to a monitor's shadow from the monitor's side to the cell that holds the shadow.
 * SendShadowMessage either hands a message to the dispatcher, when the landblock's address has a
 * target, or runs it against the sending MonitorSystem. A dispatched message reaches ExecuteIn
 * through Execute, which looks up the process's service, so both routes end in the same code.
 * ExecuteIn finds the cell's world, compares stamps where the message type calls for it, and
 * applies the change. Registering a landblock target is what switches a landblock from the local
 * route to the dispatched one.
 */
#include "engine/shared/physics/monitor/ShadowMessages.h"

#include <memory>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

// True means refused: the archive is already in error and the caller must return at once. Each
// Serialize asks this before touching a field, so a refused archive has nothing read from it or
// written to it.
bool RefuseCompactShadowArchive(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) == 0) return false;
    archive.SetError(kMsgDecodeFailed);
    return true;
}

// Null covers two cases that callers treat alike: the cell has no world here, or its world has no
// shadow of this monitor.
ShadowMonitor* ShadowIn(MonitorSystem& system, const CellLocation& cell, const GUID& monitor)
{
    MonitorCellWorld* world = system.GetCellWorld(cell);
    return world != nullptr ? world->FindShadow(monitor) : nullptr;
}

// Gives the factory one plain function per message type. The new message holds only default values
// until Serialize reads into it.
template <class T> NetMessage* Create(MessageFactory&)
{
    return new T();
}

} // namespace

namespace {
LandblockShadowMessageCounts g_landblockCounts;
} // namespace

LandblockShadowMessageCounts GetLandblockShadowMessageCounts()
{
    return g_landblockCounts;
}

// Counts shadow messages on arrival and leaves the handling to the base class. The count goes up
// before the message runs, so it includes messages that are later dropped as outdated or fail.
// Messages that SendShadowMessage runs locally do not pass through here and are not counted.
class LandblockMessageTarget final : public MessageTarget {
public:
    explicit LandblockMessageTarget(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        if (NetMessage* message = record.GetMessage()) {
            switch (message->GetTypeId()) {
            case AddShadowMessage::kTypeId: ++g_landblockCounts.added; break;
            case RemoveShadowMessage::kTypeId: ++g_landblockCounts.removed; break;
            case UpdateShadowMessage::kTypeId: ++g_landblockCounts.updated; break;
            case UpdateShadowListenerMessage::kTypeId: ++g_landblockCounts.refiltered; break;
            default: break;
            }
        }
        return MessageTarget::Receive(record);
    }
    // The dispatcher this target was registered with, set only after registration succeeded.
    MessageDispatcher* sink = nullptr;
};

// The target is ignored because the message names its own cell, which ExecuteIn resolves through
// the service.
HRESULT ShadowMessage::Execute(MessageTarget*)
{
    MonitorSystem* system = MonitorSystem::GetService();
    return system != nullptr ? ExecuteIn(*system) : E_FAIL;
}

HRESULT AddShadowMessage::ExecuteIn(MonitorSystem& system)
{
    MonitorCellWorld* world = system.GetCellWorld(placement.cellPosition);
    if (world == nullptr) return E_FAIL;
    // No stamp is compared here; it goes to the world together with the placement.
    world->AddShadow(placement.id, placement.desc, placement.monitorPosition, placement.stamp);
    return S_OK;
}

void AddShadowMessage::Serialize(Archive& archive)
{
    if (RefuseCompactShadowArchive(archive)) return;
    NetMessage::Serialize(archive);
    placement.Serialize(archive);
}

RemoveShadowMessage::RemoveShadowMessage(const MonitorID& id, std::uint32_t stamp, const CellLocation& cell,
                                         std::uint32_t mode)
    : ShadowMessage(kTypeId), monitor(id), mode(mode), stamp(stamp)
{
    this->cell.CopyLocation(cell);
}

HRESULT RemoveShadowMessage::ExecuteIn(MonitorSystem& system)
{
    MonitorCellWorld* world = system.GetCellWorld(cell);
    if (world == nullptr) return E_FAIL;
    // The stamp is checked against the world rather than a shadow, so the check needs no shadow to
    // exist. An outdated removal returns S_OK: dropping it is the expected result, not a failure.
    if (!skipStampCheck && world->IsStampNewer(monitor.guid, stamp)) return S_OK;
    world->RemoveShadow(monitor.guid, stamp);
    return S_OK;
}

void RemoveShadowMessage::Serialize(Archive& archive)
{
    if (RefuseCompactShadowArchive(archive)) return;
    NetMessage::Serialize(archive);
    monitor.Serialize(archive);
    cell.SerializeCompact(archive);
    // The mode and the flag go through locals, so a read that fails leaves both members as they
    // were. The flag travels as one byte, 0 or 1 when written, and any nonzero byte reads as true.
    std::uint32_t readMode = mode;
    archive.SerializeUInt32(readMode);
    archive.SerializeUInt32(stamp);
    std::uint8_t skip = skipStampCheck ? 1 : 0;
    SerializeByteField(archive, skip);
    if (archive.IsReading() && !archive.IsInError()) {
        mode = readMode;
        skipStampCheck = skip != 0;
    }
}

UpdateShadowMessage::UpdateShadowMessage(const MonitorRecord& record, std::uint32_t stamp, const CellLocation& cell)
    : ShadowMessage(kTypeId), monitor(record.id), position(record.position), box(record.worldBox), stamp(stamp)
{
    this->cell.CopyLocation(cell);
}

HRESULT UpdateShadowMessage::ExecuteIn(MonitorSystem& system)
{
    ShadowMonitor* shadow = ShadowIn(system, cell, monitor.guid);
    if (shadow == nullptr) return E_FAIL;
    if (IsSerialNewer(shadow->GetStamp(), stamp)) return S_OK;
    // The stamp is stored before Replace, which can call listeners. A listener that looks at the
    // shadow, or causes another message to run, already meets the new stamp.
    shadow->SetStamp(stamp);
    shadow->Replace(box, position);
    return S_OK;
}

void UpdateShadowMessage::Serialize(Archive& archive)
{
    if (RefuseCompactShadowArchive(archive)) return;
    NetMessage::Serialize(archive);
    monitor.Serialize(archive);
    cell.SerializeCompact(archive);
    position.SerializeCompact(archive);
    // A box that fails to serialize ends the message here, leaving the stamp untouched.
    if (!SerializeMonitorBox(archive, box)) return;
    archive.SerializeUInt32(stamp);
}

UpdateShadowListenerMessage::UpdateShadowListenerMessage(const MonitorRecord& record, std::uint32_t stamp,
                                                         const CellLocation& cell)
    : ShadowMessage(kTypeId), monitor(record.id), filter(record.desc.filter), stamp(stamp)
{
    this->cell.CopyLocation(cell);
}

HRESULT UpdateShadowListenerMessage::ExecuteIn(MonitorSystem& system)
{
    ShadowMonitor* shadow = ShadowIn(system, cell, monitor.guid);
    if (shadow == nullptr) return E_FAIL;
    if (IsSerialNewer(shadow->GetStamp(), stamp)) return S_OK;
    shadow->SetStamp(stamp);
    // SetFilter can call listeners too, so the stamp is again stored first. It is the same stamp
    // that box updates use, so the two kinds of update are ordered against each other.
    shadow->SetFilter(filter.Get());
    return S_OK;
}

void UpdateShadowListenerMessage::Serialize(Archive& archive)
{
    if (RefuseCompactShadowArchive(archive)) return;
    NetMessage::Serialize(archive);
    monitor.Serialize(archive);
    cell.SerializeCompact(archive);
    SerializeInterface(archive, filter);
    archive.SerializeUInt32(stamp);
}

void SendShadowMessage(MonitorSystem& sender, ShadowMessage* message, const CellLocation& cell, bool immediate)
{
    if (message == nullptr) return;
    MessageSendOptions options;
    options.flags = immediate ? MessageSendOptions::kFlagImmediate : 0;
    options.destination = MessageAddress::Single(MakeLandblockInstanceID(cell));
    MessageDispatcher* sink = GetMessageSink();
    // Without a registered target nobody would receive the message, so the code below runs it in
    // this process instead.
    if (sink != nullptr && sink->FindTarget(options.destination.address) != nullptr) {
        SendNetMessage(message, options);
        return;
    }
    if (immediate) {
        // The result is dropped, so a sender does not learn that the cell had no world or shadow.
        // Release gives up the reference the caller handed over.
        message->ExecuteIn(sender);
        message->Release();
        return;
    }
    // Work dropped with the service still lets the message go.
    std::shared_ptr<ShadowMessage> held(message, [](ShadowMessage* m) { m->Release(); });
    // The message destructors are not public, so the shared pointer needs Release as its deleter.
    // It runs once, when the last copy of the closure is gone, whether or not the work ran.
    sender.Post([&sender, held]() { held->ExecuteIn(sender); });
}

// Returns null when there is no dispatcher, the landblock yields no valid address, or the
// dispatcher refuses the target. Otherwise the caller holds the reference from new and must hand
// it back through UnregisterLandblockMessageTarget.
LandblockMessageTarget* RegisterLandblockMessageTarget(const CellLocation& landblock)
{
    MessageDispatcher* sink = GetMessageSink();
    const InstanceID address = MakeLandblockInstanceID(landblock);
    if (sink == nullptr || address == kInvalidEntityInstanceID) return nullptr;
    auto* target = new LandblockMessageTarget(address);
    if (sink->RegisterTarget(target) != S_OK) {
        target->Release();
        return nullptr;
    }
    target->sink = sink;
    return target;
}

void UnregisterLandblockMessageTarget(LandblockMessageTarget* target)
{
    if (target == nullptr) return;
    // The stored dispatcher is only compared, not used, unless it is still the current one, since
    // it may have been replaced in the meantime. The caller's reference is released in either
    // case.
    if (target->sink != nullptr && target->sink == GetMessageSink()) target->sink->UnregisterTarget(target);
    target->Release();
}

void RegisterShadowMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(AddShadowMessage::kTypeId, &Create<AddShadowMessage>);
    factory.Register(RemoveShadowMessage::kTypeId, &Create<RemoveShadowMessage>);
    factory.Register(UpdateShadowMessage::kTypeId, &Create<UpdateShadowMessage>);
    factory.Register(UpdateShadowListenerMessage::kTypeId, &Create<UpdateShadowListenerMessage>);
}
