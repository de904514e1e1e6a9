// The listeners of script-placed monitors: forwarding to an owner here (its contacts, its
// callback and the inner listener, numbered by the object's monitor list) or elsewhere (a 0x7B
// message to the owner or to the monitor's landblock, or nothing), the message's stored form,
// the saved forms of the listeners and the landblock hold, and the script call of AddMonitor.
#include "engine/shared/entity/component/monitor/MonitorCallbacks.h"

#include <cfloat>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/physics/monitor/RecordingMonitorListener.h"
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "net/message/MessageDispatcher.h"

namespace {

using physicstest::PhysicsTestWorld;

// Takes the place of the network. It notes the destination and a few fields of each monitor event
// as plain values, so the tests need not hold on to the messages; other messages are accepted and
// not recorded.
class SentMessages final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        // The type id is checked first because the static cast does no checking of its own.
        if (message->GetTypeId() == MonitorEventMessage::kTypeId) {
            auto* event = static_cast<MonitorEventMessage*>(message);
            sent.push_back({options.destination.address, event->entered, event->sequence, event->reason});
        }
        return S_OK;
    }
    struct Sent {
        InstanceID to;
        bool entered;
        std::uint32_t sequence;
        std::uint32_t reason;
    };
    std::vector<Sent> sent;
};

// Returns a copy of the bytes, because the archive that holds them ends with this function.
std::vector<std::uint8_t> WrittenMonitor(SerializableObject& object)
{
    MemoryArchive out;
    out.InitForWrite();
    object.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

class MonitorCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The monitor state outlives a test, so it is cleared both before and after each one.
        ResetVolumeMonitorsForTesting();
        RegisterMonitorCallbackClasses();
        MonitorSystem::SetService(&system);
        SetMessageSink(sink);
    }
    void TearDown() override
    {
        // The sink is uninstalled before its reference is given up, and the service is cleared
        // while the member it points to still exists. In the other order the global pointers would
        // for a moment refer to objects already gone.
        SetMessageSink(nullptr);
        sink->Release();
        MonitorSystem::SetService(nullptr);
        SetMonitorListenerWrapper(nullptr);
        ResetVolumeMonitorsForTesting();
    }

    // Sets the physics position directly, without any movement. The entity is of the immobile
    // kind, which is why the contact lookups below ask for kWotImmobileEntity.
    WorldEntity* Place(InstanceID id, const Position& where)
    {
        WorldEntity* entity = world.Make(id, kPhysicsKindImmobile);
        PhysicsTestWorld::Physics(entity)->currentPosition = where;
        return entity;
    }
    MonitorDesc Desc()
    {
        MonitorDesc desc;
        desc.filter.Attach(new EntityMonitorFilter(false, false, 0));
        desc.listener = &recorder;
        // Five units to each side of the centre, which takes in an object one unit away from the
        // placer.
        desc.SetBox({Vec3(-5, -5, -5), Vec3(5, 5, 5)});
        return desc;
    }

    RecordingMonitorListener recorder;
    RecordingMonitorListener callback{'c'};
    RecordingMonitorListener inner{'i'};
    PhysicsTestWorld world;
    MonitorSystem system;
    SentMessages* sink = new SentMessages();
};

TEST_F(MonitorCallbacksTest, anOwnerHereHearsTheEventThroughItsContactsNumberedByTheObjectsList)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    auto* component = new ClientMonitorComponent();
    ASSERT_TRUE(owner->AttachComponent(component));
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    // Each event takes the next number from the object's own list. Starting from 41, the enter
    // below gets 42 and the leave 43.
    system.ListOf(object->instanceID).version = 41;

    auto* forwarder = new ForwardingListener(owner->instanceID, 6, &callback, &inner);
    const MonitorID monitor = MonitorID::Make(owner->instanceID, 0);
    const WorldObjectRef ref = WorldObjectRef::FromEntity(object);
    forwarder->EnterMonitor(monitor, ref, 1);
    // 8589934594 is 0x200000002, the object's id in decimal. The last word is the recorder's
    // letter followed by the reason, so c1 means that the callback heard an enter with reason 1.
    EXPECT_EQ(callback.log, std::vector<std::string>{"enter 8589934594 c1"}) << "the callback is the direct listener";
    EXPECT_EQ(inner.log, std::vector<std::string>{"enter 8589934594 i1"});
    EXPECT_EQ(system.FindList(object->instanceID)->version, 42u);
    const auto* contact = component->Contacts().FindContact(monitor.guid, {kWotImmobileEntity, object->instanceID});
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->inside);
    // The owner's contact carries the same number as the object's list, so the event's place in
    // the order is kept with it.
    EXPECT_EQ(contact->sequence, 42u);

    forwarder->LeaveMonitor(monitor, ref, 3);
    EXPECT_EQ(callback.log.back(), "leave 8589934594 c3");
    EXPECT_EQ(component->Contacts().FindContact(monitor.guid, {kWotImmobileEntity, object->instanceID})->sequence, 43u);
    // The owner was found here, so the event must not go out as a message too.
    EXPECT_TRUE(sink->sent.empty());
    forwarder->Release();
    owner->DetachComponent(MonitorComponent::kComponentType);
    component->Release();
}

TEST_F(MonitorCallbacksTest, anOwnerElsewhereIsReachedByMessageOrNotAtAll)
{
    WorldEntity* object = Place(0x200000002, PhysicsTestWorld::Outdoor(1, 1, 81, 80));
    const WorldObjectRef ref = WorldObjectRef::FromEntity(object);

    // No entity exists for this owner. The kind of its id decides the route, and for this one the
    // message goes to the owner itself.
    auto* toPlayer = new ForwardingListener(0x0300000000000005ull, 1, nullptr, nullptr);
    toPlayer->EnterMonitor(MonitorID::Make(0x0300000000000005ull, 0), ref, 1);
    ASSERT_EQ(sink->sent.size(), 1u);
    EXPECT_EQ(sink->sent[0].to, 0x0300000000000005ull) << "creature owners are addressed directly";
    toPlayer->Release();

    const InstanceID landblockOwner = 0x0900000000000001ull;
    auto* toBlock = new ForwardingListener(landblockOwner, 1, nullptr, nullptr);
    // This monitor id was never placed, so no shadow gives a position from which a landblock could
    // be worked out. The count stays at 1.
    toBlock->EnterMonitor(MonitorID::Make(landblockOwner, 0), ref, 1);
    EXPECT_EQ(sink->sent.size(), 1u) << "without a shadow the event is lost";

    WorldEntity* placer = Place(0x200000003, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorID placed;
    ASSERT_EQ(system.AddMonitor(placer, Desc(), placed), MonitorSystem::kDone);
    // Now the id belongs to a placed monitor. The message goes to the landblock of its first
    // shadow, not to the owner, whose id the forwarder still holds.
    toBlock->LeaveMonitor(placed, ref, 4);
    ASSERT_EQ(sink->sent.size(), 2u);
    EXPECT_EQ(sink->sent[1].to, MakeLandblockInstanceID(FirstShadowOf(placed.guid)->GetMonitorPosition()));
    EXPECT_FALSE(sink->sent[1].entered);
    EXPECT_EQ(sink->sent[1].reason, 4u);
    toBlock->Release();
}

TEST_F(MonitorCallbacksTest, theEventMessageRoundTripsAndRefusesBadBytes)
{
    auto* sent = new MonitorEventMessage();
    sent->entered = true;
    // The fields get different values, so a reader that mixed up two of them would fail the checks
    // below.
    sent->monitor = MonitorID::Make(0x200000001, 7);
    sent->object = WorldObjectRef(nullptr, kWotImmobileEntity, 0x200000002);
    sent->sequence = 9;
    sent->reason = 3;
    sent->handlerID = 12;
    sent->callback.Attach(new OwnerScriptCallback(0x200000001));
    MemoryArchive out;
    out.InitForWrite();
    sent->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    sent->Release();

    // Hands back the archive's error and a new message in every case, so the caller must release
    // the message even if reading failed. The bytes must live as long as the call, as the archive
    // is given only a pointer and a length.
    auto read = [&](const std::vector<std::uint8_t>& data, std::uint32_t flags, MonitorEventMessage*& message) {
        MemoryArchive in(BufferSlice(data.data(), static_cast<std::uint32_t>(data.size())));
        in.SetFlags(flags);
        message = new MonitorEventMessage();
        message->Serialize(in);
        return in.GetError();
    };
    MonitorEventMessage* message = nullptr;
    ASSERT_EQ(read(bytes, 0, message), S_OK);
    EXPECT_TRUE(message->entered);
    EXPECT_EQ(message->monitor.key, 7u);
    EXPECT_EQ(message->object.instanceID, 0x200000002u);
    EXPECT_EQ(message->sequence, 9u);
    EXPECT_EQ(message->reason, 3u);
    EXPECT_EQ(message->handlerID, 12u);
    auto* owner = dynamic_cast<OwnerScriptCallback*>(message->callback.Get());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->owner, 0x200000001u);
    // Executing needs the owner's entity. This test makes none, and that is answered with S_FALSE,
    // which is not a failure code.
    EXPECT_EQ(message->Execute(nullptr), S_FALSE) << "no owner entity here";
    message->Release();

    // The compact form is refused with an error code of its own, even though the bytes are good.
    EXPECT_EQ(read(bytes, Archive::kFlagCompact, message), kMsgDecodeFailed);
    message->Release();
    std::vector<std::uint8_t> badFlag = bytes;
    // The flag may be only 0 or 1; a 2 is an error and is not taken as true.
    badFlag[1] = 2; // the enter byte follows the base byte
    EXPECT_EQ(read(badFlag, 0, message), E_FAIL);
    message->Release();
    // Five bytes are missing at the end, so the data runs out before the message is complete. The
    // reader must report it and leave the callback empty.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 5);
    EXPECT_NE(read(cut, 0, message), S_OK);
    EXPECT_FALSE(message->callback) << "a damaged callback is not kept";
    message->Release();
}

TEST_F(MonitorCallbacksTest, onlyListenerClassesAreReadBackAsListeners)
{
    auto* forwarder = new ForwardingListener(0x200000001, 5, new OwnerScriptCallback(0x200000001), nullptr);
    // The new object comes with one reference and the holder added a second. Dropping the first
    // leaves the forwarder as the only owner.
    forwarder->callback.Get()->Release(); // the holder keeps its own reference
    InterfaceHolder<MonitorListener> holder;
    holder.Attach(forwarder);
    MemoryArchive out;
    out.InitForWrite();
    SerializeInterface(out, holder);
    ASSERT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    InterfaceHolder<MonitorListener> back;
    SerializeInterface(in, back);
    ASSERT_FALSE(in.IsInError());
    // Reading builds a new object from the stored class id, so the cast checks that the same class
    // came back, with its owner, handler and callback.
    auto* copy = dynamic_cast<ForwardingListener*>(back.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, 0x200000001u);
    EXPECT_EQ(copy->handlerID, 5u);
    EXPECT_NE(dynamic_cast<OwnerScriptCallback*>(copy->callback.Get()), nullptr);
    EXPECT_FALSE(copy->inner);

    // The class id of a filter in the listener's place is refused.
    std::vector<std::uint8_t> swapped = bytes;
    const GUID filter = EntityMonitorFilter::ClassId;
    // The class id starts after one leading byte. Only the id is replaced and the rest of the
    // bytes stay, so the refusal comes from the class not being a listener.
    std::memcpy(swapped.data() + 1, &filter, sizeof filter);
    MemoryArchive bad(BufferSlice(swapped.data(), static_cast<std::uint32_t>(swapped.size())));
    InterfaceHolder<MonitorListener> refused;
    SerializeInterface(bad, refused);
    EXPECT_TRUE(bad.IsInError());
    EXPECT_FALSE(refused);
}

TEST_F(MonitorCallbacksTest, aLandblockHoldExpiresWhenItsTimeComesAndSavesTheTimeLeft)
{
    // The clock is a global that the test sets by hand; it is put back to 0 at the end for the
    // tests that follow.
    FrameTimeSeconds = 100.0;
    auto* hold = new LandblockHold();
    EXPECT_TRUE(hold->IsExpired()) << "no time set";
    hold->time = 130.0;
    EXPECT_FALSE(hold->IsExpired());
    // What is saved is the time left, 130 - 100 = 30, as a single double and not the moment of
    // expiry.
    const std::vector<std::uint8_t> saved = WrittenMonitor(*hold);
    double left = 0;
    ASSERT_EQ(saved.size(), sizeof left);
    std::memcpy(&left, saved.data(), sizeof left);
    EXPECT_DOUBLE_EQ(left, 30.0);

    FrameTimeSeconds = 500.0;
    MemoryArchive in(BufferSlice(saved.data(), static_cast<std::uint32_t>(saved.size())));
    hold->Serialize(in);
    // 500 + 30 = 530. A hold saved under one clock keeps its remaining time under another.
    EXPECT_DOUBLE_EQ(hold->time, 530.0) << "the time left counts from the clock at reading";
    hold->time = LandblockHold::kNoTime;
    const std::vector<std::uint8_t> none = WrittenMonitor(*hold);
    std::memcpy(&left, none.data(), sizeof left);
    // A hold without a time is written as FLT_MAX itself; nothing is subtracted for the clock.
    EXPECT_EQ(left, static_cast<double>(FLT_MAX));
    FrameTimeSeconds = 531.0;
    hold->time = 530.0;
    EXPECT_TRUE(hold->IsExpired());
    hold->Release();
    FrameTimeSeconds = 0.0;
}

TEST_F(MonitorCallbacksTest, aScriptMonitorForwardsToItsOwnersScriptAndTheObjectsWhenAsked)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    // Both settings run against the same owner. The monitor is removed at the end of each pass, so
    // the second pass starts without the first one's.
    for (const bool scriptForward : {false, true}) {
        MonitorDesc desc = Desc();
        desc.scriptForward = scriptForward;
        desc.handlerID = 8;
        MonitorID id;
        ASSERT_EQ(monitor_script::AddMonitor(owner, desc, id), MonitorSystem::kDone);
        MonitorDesc placed;
        // The description is read back from the service, because the listener that was put in
        // place is not the one in the caller's desc.
        ASSERT_TRUE(system.FindMonitorByKey(owner, 0, id, placed));
        auto* forwarder = dynamic_cast<ForwardingListener*>(placed.listener.Get());
        ASSERT_NE(forwarder, nullptr);
        EXPECT_EQ(forwarder->handlerID, 8u);
        auto* ownerCallback = dynamic_cast<OwnerScriptCallback*>(forwarder->callback.Get());
        ASSERT_NE(ownerCallback, nullptr);
        EXPECT_EQ(ownerCallback->owner, owner->instanceID);
        // The inner listener, which calls the object's scripts, is there exactly when
        // scriptForward was set; the owner's callback is there in both cases.
        EXPECT_EQ(dynamic_cast<ObjectScriptCallback*>(forwarder->inner.Get()) != nullptr, scriptForward);
        ASSERT_EQ(system.RemoveMonitor(owner, id), MonitorSystem::kDone);
    }
}

TEST_F(MonitorCallbacksTest, theServiceWrapsTheListenerWhenTheDescriptionAsks)
{
    WorldEntity* owner = Place(0x200000001, PhysicsTestWorld::Outdoor(1, 1, 80, 80));
    MonitorDesc desc = Desc();
    desc.wrapListener = true;
    desc.handlerID = 4;
    MonitorID id;
    ASSERT_EQ(system.AddMonitor(owner, desc, id), MonitorSystem::kDone);
    MonitorDesc placed;
    ASSERT_TRUE(system.FindMonitorByKey(owner, 0, id, placed));
    auto* forwarder = dynamic_cast<ForwardingListener*>(placed.listener.Get());
    ASSERT_NE(forwarder, nullptr);
    EXPECT_EQ(forwarder->callback.Get(), &recorder) << "the old listener becomes the callback";
    EXPECT_FALSE(forwarder->inner);
    // The flag is cleared in the stored description. Left set, it would ask for a second wrapper
    // if the description were added again.
    EXPECT_FALSE(placed.wrapListener);
}

TEST(MonitorTraceListener, printsTheMonitorAndTheObject)
{
    const MonitorID id = MonitorID::Make(0x200000001, 2);
    const std::string enter = MonitorTraceListener::EventText(true, id, WorldObjectRef()).CStr();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the beginning of the text. The object's part follows on a new line after two spaces and is
    // not compared.
    EXPECT_EQ(enter.rfind("EnterMonitor " + std::string(id.Format().CStr()) + "\n  ", 0), 0u);
    const std::string leave = MonitorTraceListener::EventText(false, id, WorldObjectRef()).CStr();
    EXPECT_EQ(leave.rfind("LeaveMonitor ", 0), 0u);
}

} // namespace
