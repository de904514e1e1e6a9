// The interfaces through which saved entity, physics and script state names its objects by class
// id (a present byte, the class id, the object's own data), and the classes the program lets such
// data create through each. The fuzz target reads holders of these interfaces; the seed writer
// writes one seed for every class entered for each, so the corpus starts from every reader.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/PlacementRequests.h"
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementMode.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/script/component/NodeCallbackHandle.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

namespace savedobjects {

using Bytes = std::vector<std::uint8_t>;

// The class families the client registers at start-up for saved and sent state (the
// services these calls also install are left out: nothing here runs a world).
inline void RegisterSavedObjectClasses()
{
    RegisterObjectFilterClasses();
    RegisterShapeDescriptionClasses();
    RegisterQueryHandlerClasses();
    RegisterEntityPositionAttachmentClass();
    RegisterPlacementRequests();
    RegisterMovementControllerClasses();
    RegisterMoveCallbackClasses();
    RegisterPathFollowingComponentClass();
    RegisterProjectileClasses();
    RegisterScriptRunCallbackClasses();
    RegisterMonitorComponentClass();
    RegisterMonitorCallbackClasses();
    RegisterMonitorListenerClasses();
    RegisterScriptStateClasses();
    RegisterScriptRequestClasses();
    RegisterNodeCallbackHandleClass();
}

// Reads holders of one interface one after another, as a saved state holds several, until the
// data ends or fails. Each object read whole is written back and read again: what the program
// writes of an object read from data must read back.
template <class T> void ReadHolders(Archive& in)
{
    constexpr int kMostObjects = 8;
    for (int i = 0; i < kMostObjects && !in.IsInError() && in.GetBytesLeft() > 0; ++i) {
        InterfaceHolder<T> holder;
        SerializeInterface(in, holder);
        if (in.IsInError() || !holder) continue;
        MemoryArchive out;
        out.InitForWrite();
        SerializeInterface(out, holder);
        if (out.IsInError()) continue;
        MemoryArchive back(out.GetWrittenSlice());
        InterfaceHolder<T> again;
        SerializeInterface(back, again);
    }
}

// A new object of the class, as its factory makes it, written as a holder of the interface.
template <class T> Bytes WriteNew(REFCLSID classId)
{
    InterfaceHolder<T> holder;
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr || FAILED(registry->CreateInstance(classId, T::InterfaceId, nullptr, holder.ReceiveVoid())))
        return {};
    MemoryArchive out;
    out.InitForWrite();
    SerializeInterface(out, holder);
    if (out.IsInError()) return {};
    const BufferSlice slice = out.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

struct SavedObjectInterface {
    const char* name;
    const IID& interfaceId;
    void (*read)(Archive&);
    Bytes (*writeNew)(REFCLSID);
};

template <class T> constexpr SavedObjectInterface Family(const char* name)
{
    return {name, T::InterfaceId, &ReadHolders<T>, &WriteNew<T>};
}

// The input's first byte picks one of these: keep the order, append new ones.
inline constexpr SavedObjectInterface kInterfaces[] = {
    Family<ObjectFilter>("filter"),
    Family<ShapeDescription>("shape"),
    Family<RaycastHandlerObject>("raycast-handler"),
    Family<DetectHandlerObject>("detect-handler"),
    Family<PositionAttachment>("position-attachment"),
    Family<MovementController>("movement-controller"),
    Family<MovementEventHandler>("movement-event-handler"),
    Family<MoveCallback>("move-callback"),
    Family<ContactListener>("contact-listener"),
    Family<ScriptRunCallbackInterface>("script-run-callback"),
    Family<DeferredCall>("deferred-call"),
    Family<MonitorListener>("monitor-listener"),
    Family<ILandblockHold>("landblock-hold"),
    Family<BlockAttachment>("block-attachment"),
    Family<ScriptStateObject>("script-state-object"),
};

} // namespace savedobjects
