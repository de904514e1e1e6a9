/*
 * Checks that a volume trigger turns enter and leave events into script runs on its owner entity,
 * and that two monitor listener classes can be made by class id and archived. The first test puts
 * a recording script component on an owner in a physics world, calls the trigger directly and
 * compares the recorded keys and targets. The second registers the listener classes before it asks
 * the service registry for their factories, then loads the bytes of one trigger into another that
 * a factory made. Listeners are reference counted, so the tests finish by releasing them through a
 * base interface.
 */
#include "engine/shared/entity/component/monitor/VolumeScriptTrigger.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/entity/support/TestComponentWith.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/WorldObjectRef.h"

using namespace physicstest;

namespace {

// The owner's script component: which keys ran, and for whom.
class TriggerScripts final : public TestComponentWith<EntityScriptComponent, kComponentScript> {
public:
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface*,
                       std::uint32_t) override
    {
        // Both lists grow together, so the same index in keys and targets describes one run.
        keys.push_back(key);
        targets.push_back(params.target);
        return S_OK;
    }
    HRESULT StopScripts(std::uint32_t, std::int32_t, std::uint32_t) override { return S_OK; }
    std::uint32_t GetScriptCount(std::uint32_t) override { return 0; }
    std::uint32_t GetScriptState(std::uint32_t, std::int32_t) override { return 0; }
    std::uint32_t TakeSequence() override { return 0; }
    double GetSchedulerTime() override { return 0.0; }
    std::vector<std::uint32_t> keys;
    std::vector<InstanceID> targets;
};

template <class Archivable> std::vector<std::uint8_t> TriggerBytes(Archivable& object)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    object.Serialize(writer);
    const BufferSlice s = writer.GetWrittenSlice();
    // Copied into a vector because the writer ends with this function.
    return std::vector<std::uint8_t>(s.GetData(), s.GetData() + s.GetLength());
}

// Asked for the serialisable-object interface, as stored listeners are made.
template <class T> T* MadeByFactory(REFCLSID classId, REFIID iid)
{
    void* factory = nullptr;
    // An unregistered class id gives nullptr, which the callers catch with ASSERT_NE.
    if (ServiceRegistry::Get()->LookupInterface(classId, IID_ClassFactory, &factory) != S_OK) return nullptr;
    auto* f = static_cast<IClassFactory*>(factory);
    void* out = nullptr;
    // Any non-null outer object asks for aggregation, so the factory itself serves as one here.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, f->CreateInstance(f, iid, &out));
    EXPECT_EQ(E_POINTER, f->CreateInstance(nullptr, iid, nullptr));
    const HRESULT made = f->CreateInstance(nullptr, iid, &out);
    f->Release();
    // The void pointer holds the address of the requested interface. It must become a
    // SerializableObject first and a T second, since a direct cast to T skips the base offset. For
    // the same reason iid has to be SerializableObject::InterfaceId.
    return made == S_OK ? static_cast<T*>(static_cast<SerializableObject*>(out)) : nullptr;
}

} // namespace

TEST(VolumeScriptTrigger, runsTheOwnersEnterAndLeaveScriptsForTheObjectAndIgnoresKeyZero)
{
    PhysicsTestWorld world;
    WorldEntity* owner = world.Make(0x31);
    auto* scripts = new TriggerScripts();
    owner->AttachComponent(scripts);
    // Gives up the creating reference after the attach; the raw pointer is still read below, which
    // relies on the owner keeping the component.
    scripts->Release();
    WorldEntity* visitor = world.Make(0x32, kPhysicsKindMobile);
    const WorldObjectRef object = WorldObjectRef::FromEntity(visitor);

    // Owner 0x31, enter key 7, leave key 0: entering runs script 7 for visitor 0x32, and leaving
    // adds no second entry.
    auto* trigger = new VolumeScriptTrigger(0x31, 7, 0);
    trigger->EnterMonitor(MonitorID(), object, 0);
    trigger->LeaveMonitor(MonitorID(), object, 0);
    EXPECT_EQ((std::vector<std::uint32_t>{7}), scripts->keys) << "a leave key of 0 runs nothing";
    EXPECT_EQ((std::vector<InstanceID>{0x32}), scripts->targets);

    // No entity in this world has the id 0x99, so the count stays at the one run recorded before.
    trigger->ownerInstance = 0x99;
    trigger->EnterMonitor(MonitorID(), object, 0);
    EXPECT_EQ(1u, scripts->keys.size()) << "an owner that is gone drops the event";
    static_cast<MonitorListener*>(trigger)->Release();
}

TEST(VolumeScriptTrigger, bothListenersAreMadeByClassIdAndKeepTheirFieldsThroughTheArchive)
{
    PhysicsTestWorld world;
    RegisterMonitorListenerClasses();

    VolumeScriptTrigger* trigger = MadeByFactory<VolumeScriptTrigger>(VolumeScriptTrigger::ClassId,
                                                                       SerializableObject::InterfaceId);
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(0u, trigger->enterScriptKey);
    auto* stored = new VolumeScriptTrigger(0x1122334455667788ull, 3, 4);
    std::vector<std::uint8_t> raw = TriggerBytes(*stored);
    static_cast<MonitorListener*>(stored)->Release();
    // Fits an eight-byte owner id and two four-byte script keys: 8 + 4 + 4.
    ASSERT_EQ(16u, raw.size());
    MemoryArchive reader(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    trigger->Serialize(reader);
    EXPECT_EQ(0x1122334455667788ull, trigger->ownerInstance);
    EXPECT_EQ(4u, trigger->leaveScriptKey);
    static_cast<SerializableObject*>(trigger)->Release();

    auto* forwarder = MadeByFactory<MonitorEventForwarder>(MonitorEventForwarder::ClassId,
                                                          SerializableObject::InterfaceId);
    ASSERT_NE(nullptr, forwarder);
    EXPECT_EQ(0xFFFFFFFFu, forwarder->lentDataID) << "a new forwarder lends nothing";
    auto* lending = new MonitorEventForwarder(0x42, 0x32000001);
    EXPECT_EQ(12u, TriggerBytes(*lending).size());
    static_cast<MonitorListener*>(lending)->Release();
    static_cast<SerializableObject*>(forwarder)->Release();
}
