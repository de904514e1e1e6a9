// The saved and sent state of the volume monitors: the monitor component's archive (departure
// timeline, records, contact table, handle index, listeners), a parked monitor snapshot, the
// membership message, the event message of an owner elsewhere and the volume property source's
// saved sub-sources, a monitor's record and one shadow's placement, and the operation and purge
// messages a monitor's owner sends. The first input byte picks the reader (0x40 the volume
// source, 0x20 the record or, with bit 0, the placement, 0x10 an operation of the kind its low
// bits pick or, with bit 2, the purge).
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(monitorstate)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    static const bool registered = (RegisterMonitorCallbackClasses(), true);
    (void)registered;
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if ((data[0] & 0x80) != 0) archive.SetFlags(Archive::kFlagCompact);
    if ((data[0] & 0x40) != 0) {
        auto* volume = new VolumePropertySource();
        volume->Serialize(archive);
        volume->Release();
        return 0;
    }
    if ((data[0] & 0x20) != 0) {
        if ((data[0] & 1) == 0) {
            MonitorRecord record;
            record.Serialize(archive);
        } else {
            ShadowPlacement placement;
            placement.Serialize(archive);
        }
        return 0;
    }
    if ((data[0] & 0x10) != 0) {
        constexpr MonitorOperationMessage::Kind kKinds[] = {
            MonitorOperationMessage::kSetBox, MonitorOperationMessage::kReevaluate, MonitorOperationMessage::kRemove,
            MonitorOperationMessage::kMove};
        NetMessage* message = (data[0] & 4) != 0 ? static_cast<NetMessage*>(new MonitorPurgeMessage())
                                                 : new MonitorOperationMessage(kKinds[data[0] & 3]);
        message->Serialize(archive);
        if (!archive.IsInError()) {
            MemoryArchive out;
            out.InitForWrite();
            message->Serialize(out);
        }
        message->Release();
        return 0;
    }
    switch (data[0] & 3) {
    case 0: {
        auto* component = new MonitorComponent();
        component->Serialize(archive);
        component->Release();
        break;
    }
    case 1: {
        MonitorSnapshot snapshot;
        snapshot.Serialize(archive);
        break;
    }
    case 2: {
        auto* message = new MonitorMembershipMsg();
        message->Serialize(archive);
        message->Release();
        break;
    }
    default: {
        auto* message = new MonitorEventMessage();
        message->Serialize(archive);
        message->Release();
        break;
    }
    }
    return 0;
}
