// The world property source under the server's six messages: updates held until the first
// snapshot, notice 0x2b once per snapshot, instance-scoped updates gated by the local player's
// entry, instance number and teleport stamp, and the purge of sharing mode 8 on leaving.
#include "engine/client/entity/CWorldPropertySource.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "net/message/MessageDispatcher.h"

namespace cworld_property_updates_test {

using proptest::IntValue;
constexpr PropertyID kShared = proptest::kCount;   // sharing mode 8
constexpr PropertyID kKept = proptest::kHealth;    // sharing mode 7
constexpr PropertyID kPlain = proptest::kSmall;    // sharing mode 5
constexpr InstanceID kPlayer = 0x5000000000000001ull;

// The teleport stamp the source sees through FakeStamp. A test changes it to decide which instance
// collections count as current.
std::uint8_t g_stamp = 0;
bool FakeStamp(std::uint8_t& out)
{
    out = g_stamp;
    return true;
}

// Hears notice 0x2b and what the source held at that moment.
class SnapshotProbe final : public ECM_World {
public:
    explicit SnapshotProbe(WorldPropertySource* s) : source(s) {}
    // Reads the source while the notice is being delivered, so the recorded value shows whether
    // held updates were applied before or after it. A missing value is recorded as -1.
    void RecvNotice_0000002B(std::uint32_t count) override
    {
        PropertyValue v;
        std::int32_t shared = -1;
        if (source->Inq(kShared, v)) v.GetInt(shared);
        heard.push_back({count, shared});
    }
    struct Heard {
        std::uint32_t count;
        std::int32_t shared;
    };
    WorldPropertySource* source;
    std::vector<Heard> heard;
};

// Keeps the ids of removed properties and ignores additions and changes, so a test can compare
// exactly what a purge announced.
class RemovalCounter final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue& v) override { removed.push_back(v.GetPropertyID()); }
    std::vector<PropertyID> removed;
};

// Locations that differ in nothing but the instance number, so a match or a mismatch in the tests
// comes from that number alone.
CellLocation InInstance(std::uint16_t instance)
{
    CellLocation l;
    l.region = 1;
    l.blockX = 3;
    l.blockY = 4;
    l.cell = CellOutside;
    l.instance = instance;
    return l;
}

class CWorldPropertySourceUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is emptied first so that the registration below makes a new source, still
        // waiting for its first snapshot and not placed in any instance.
        ServiceRegistry::ResetForTesting();
        Mode(kShared, 8);
        Mode(kKept, 7);
        Mode(kPlain, 5);
        ASSERT_TRUE(RegisterClientWorldPropertySource());
        // The lookup hands out a reference, which the fixture keeps for the whole test and gives
        // back in TearDown.
        WorldPropertySource* found = GetWorldPropertySource();
        source = dynamic_cast<CWorldPropertySource*>(found);
        ASSERT_NE(source, nullptr);
        CWorldPropertySource::SetTeleportStampReader(&FakeStamp);
        g_stamp = 0;
        SetLocalPlayerID(kPlayer);
        player.instanceID = kPlayer;
        // Differs from the local player's id by one, so the entity is an ordinary one whose coming
        // and going must not move the source.
        other.instanceID = kPlayer + 1;
    }
    void TearDown() override
    {
        // The stamp reader is static and the local player's id is kept outside the fixture, so
        // both are reset here. The fixture's reference to the source goes before the registry is
        // emptied.
        CWorldPropertySource::SetTeleportStampReader(nullptr);
        ResetEntityLookupForTesting();
        source->Release();
        ServiceRegistry::ResetForTesting();
    }
    // In this file trait3 carries the sharing mode. The definition is shared, so SetUp writes the
    // modes anew before every test.
    void Mode(PropertyID id, std::uint32_t mode)
    {
        PropertyDefinition* d = MasterProperty::Get()->FindDefinition(id);
        d->sourceKind = 3;
        d->trait3 = mode;
    }
    // Hands the message straight to the source's recipient, without a dispatcher. It uses up the
    // caller's reference: each message comes from new and must not be touched after the call. The
    // sequence number grows by one per delivery.
    void Deliver(NetMessage* message)
    {
        auto* record = new DeliveryRecord(message, MessageSendOptions{}, source->GetRecipient(), ++sequence);
        source->GetRecipient()->Receive(*record);
        record->Release();
        message->Release();
    }
    void Set(PropertyID id, std::int32_t v) { Deliver(new WorldPropertySetMessage(IntValue(id, v))); }
    void Snapshot(std::initializer_list<std::pair<PropertyID, std::int32_t>> values)
    {
        auto* m = new WorldPropertiesSnapshotMessage();
        for (const auto& [id, v] : values)
            m->properties.Set(IntValue(id, v));
        Deliver(m);
    }
    void InstanceSet(std::uint16_t instance, PropertyID id, std::int32_t v)
    {
        auto* m = new InstancePropertySetMessage();
        m->location = InInstance(instance);
        m->value.Assign(IntValue(id, v));
        Deliver(m);
    }
    // What the source holds now, or -1 for nothing; the tests use positive values only.
    std::int32_t Stored(PropertyID id)
    {
        PropertyValue v;
        std::int32_t i = -1;
        if (source->Inq(id, v)) v.GetInt(i);
        return i;
    }
    void Enter(WorldEntity& entity, std::uint16_t instance)
    {
        EntityBlockState state;
        state.origin = InInstance(instance);
        source->OnEntityAdded(&entity, state);
    }

    proptest::PropertyTestWorld world;
    NoticeTestSources notices;
    CWorldPropertySource* source = nullptr;
    WorldEntity player;
    WorldEntity other;
    std::uint32_t sequence = 0;
};

// Object maintenance's dispatcher comes after the source: the recipient joins it as it starts
// and leaves it as it stops.
TEST_F(CWorldPropertySourceUpdates, theRecipientJoinsADispatcherMadeAfterTheSourceAndLeavesItAgain)
{
    // The sink is kept outside the test, so the earlier one is remembered and put back before the
    // test's dispatcher is released.
    MessageDispatcher* before = GetMessageSink();
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    AttachClientWorldPropertyRecipient(true);
    // RegisterTarget doubles as the question. S_FALSE means the recipient was already there, S_OK
    // that it was not. The second call therefore really registers it, and that has to be undone by
    // hand.
    EXPECT_EQ(dispatcher->RegisterTarget(source->GetRecipient()), S_FALSE) << "registered by the attach";
    AttachClientWorldPropertyRecipient(false);
    EXPECT_EQ(dispatcher->RegisterTarget(source->GetRecipient()), S_OK) << "gone after the detach";
    dispatcher->UnregisterTarget(source->GetRecipient());
    SetMessageSink(before);
    dispatcher->Release();
}

// The snapshot replaces everything, so a set applied on arrival would be lost. Held back, it goes
// on top: the snapshot brings kShared = 1, the held set then makes it 5, and kKept stays at 2.
TEST_F(CWorldPropertySourceUpdates, aSetBeforeTheSnapshotIsAppliedAfterItsReplacement)
{
    SnapshotProbe probe(source);
    ASSERT_TRUE(NoticeSubscribe(ECM_World::kTable, ECM_World::kId_0000002B, &probe));
    Set(kShared, 5);
    EXPECT_EQ(Stored(kShared), -1);
    EXPECT_EQ(source->GetHeldCount(), 1u);
    Snapshot({{kShared, 1}, {kKept, 2}});
    EXPECT_EQ(Stored(kShared), 5);
    EXPECT_EQ(Stored(kKept), 2);
    EXPECT_FALSE(source->IsHolding());
    EXPECT_EQ(source->GetHeldCount(), 0u);
    // The notice comes once, after the held update was applied.
    ASSERT_EQ(probe.heard.size(), 1u);
    // The snapshot carried two properties. The held set changed one of them and added none, so the
    // count is 2.
    EXPECT_EQ(probe.heard[0].count, 2u);
    EXPECT_EQ(probe.heard[0].shared, 5);
    // Later updates apply at once; a second snapshot gives a second notice.
    Set(kShared, 6);
    EXPECT_EQ(Stored(kShared), 6);
    Snapshot({});
    EXPECT_EQ(probe.heard.size(), 2u);
    // The probe is a local of the test and must be out of the notice table before it goes.
    NoticeUnsubscribe(ECM_World::kTable, ECM_World::kId_0000002B, &probe);
}

// Both pairs depend on the order. Set 3 and then remove leaves kShared without a value, the
// reverse would leave 3; 7 and then 8 leaves kKept at 8, the reverse would leave 7.
TEST_F(CWorldPropertySourceUpdates, heldUpdatesApplyInArrivalOrder)
{
    Set(kShared, 3);
    Deliver(new WorldPropertyRemoveMessage(kShared));
    Set(kKept, 7);
    Set(kKept, 8);
    Snapshot({{kShared, 1}});
    EXPECT_EQ(Stored(kShared), -1);
    EXPECT_EQ(Stored(kKept), 8);
}

// Instance updates have a gate of their own: no snapshot arrives in this test, and still 9 is
// applied as soon as the local player enters instance 4.
TEST_F(CWorldPropertySourceUpdates, instanceUpdatesWaitForTheLocalPlayersEntryWithTheirInstance)
{
    InstanceSet(4, kShared, 9);
    InstanceSet(5, kShared, 10);
    EXPECT_EQ(source->GetInstanceQueueCount(), 2u);
    // The entry carries the right instance number but belongs to another entity, so the source
    // stays unplaced and both updates wait.
    Enter(other, 4);
    EXPECT_FALSE(source->IsPlaced());
    Enter(player, 4);
    EXPECT_TRUE(source->IsPlaced());
    EXPECT_EQ(Stored(kShared), 9);
    // The update for another instance went back once and waits: the replay ends.
    EXPECT_EQ(source->GetInstanceQueueCount(), 1u);
    // A second entry without a leave changes nothing.
    Enter(player, 5);
    EXPECT_EQ(source->GetInstance(), 4u);
    EXPECT_EQ(Stored(kShared), 9);
}

// Here the instance matches and the player is placed, so the mode alone decides: 7 and 5 are
// passed over, 8 is set and can be removed again by an instance message.
TEST_F(CWorldPropertySourceUpdates, onlySharingMode8IsSetByInstanceUpdates)
{
    Enter(player, 2);
    InstanceSet(2, kKept, 1);
    InstanceSet(2, kPlain, 1);
    EXPECT_EQ(Stored(kKept), -1);
    EXPECT_EQ(Stored(kPlain), -1);
    InstanceSet(2, kShared, 1);
    EXPECT_EQ(Stored(kShared), 1);
    auto* remove = new InstancePropertyRemoveMessage(kShared);
    remove->location = InInstance(2);
    Deliver(remove);
    EXPECT_EQ(Stored(kShared), -1);
}

// A matching instance is not enough for a whole collection. With the current stamp at 7, the one
// stamped 6 stays in the queue and changes nothing; the one stamped 7 is applied, and even then
// only its mode 8 property is.
TEST_F(CWorldPropertySourceUpdates, anInstanceCollectionNeedsTheTeleportStamp)
{
    Enter(player, 2);
    g_stamp = 7;
    auto make = [](std::uint8_t stamp) {
        auto* m = new InstancePropertiesMessage();
        m->location = InInstance(2);
        m->teleportStamp = stamp;
        m->properties.Set(IntValue(kShared, 4));
        m->properties.Set(IntValue(kKept, 4));
        return m;
    };
    Deliver(make(6));
    EXPECT_EQ(Stored(kShared), -1);
    EXPECT_EQ(source->GetInstanceQueueCount(), 1u);
    Deliver(make(7));
    EXPECT_EQ(Stored(kShared), 4);
    EXPECT_EQ(Stored(kKept), -1);
}

TEST_F(CWorldPropertySourceUpdates, leavingPurgesSharingMode8AndKeepsMode7)
{
    Snapshot({{kShared, 1}, {kKept, 2}, {kPlain, 3}});
    RemovalCounter counter;
    ASSERT_TRUE(source->AddListener(kShared, &counter));
    ASSERT_TRUE(source->AddListener(kKept, &counter));
    Enter(player, 3);
    // Another entity leaving the same instance must not end the placement.
    source->OnEntityRemoved(&other, InInstance(3));
    EXPECT_TRUE(source->IsPlaced());
    source->OnEntityRemoved(&player, InInstance(3));
    EXPECT_FALSE(source->IsPlaced());
    EXPECT_EQ(source->GetInstance(), 0u);
    EXPECT_EQ(Stored(kShared), -1);
    EXPECT_EQ(Stored(kKept), 2);
    EXPECT_EQ(Stored(kPlain), 3);
    // The counter listens to both properties, so the single entry shows that the purge was
    // announced for kShared and that kKept was left alone.
    EXPECT_EQ(counter.removed, std::vector<PropertyID>{kShared});
    source->RemoveAllListeners(&counter);
}

// Attaching twice with a detach between checks that the source can rejoin the service. From there
// the entry and the leave come from AddEntity and RemoveEntity instead of direct calls.
TEST_F(CWorldPropertySourceUpdates, hearsThePlayerThroughTheBlockStateServiceAgainAfterADetach)
{
    RegisterBlockStateService();
    InterfaceHolder<BlockStateService> blocks;
    GetServiceByGuid(blocks, BlockStateService::ClassId);
    ASSERT_TRUE(blocks);
    source->Attach();
    source->Detach();
    source->Attach();
    EntityBlockState state;
    state.origin = InInstance(6);
    blocks->AddEntity(&player, state);
    EXPECT_TRUE(source->IsPlaced());
    EXPECT_EQ(source->GetInstance(), 6u);
    blocks->RemoveEntity(&player);
    EXPECT_FALSE(source->IsPlaced());
    source->Detach();
}

TEST_F(CWorldPropertySourceUpdates, answersItsFacesAndRefusesOthers)
{
    void* out = nullptr;
    ASSERT_EQ(source->QueryInterface(MakeGuid(0xDEADBEEF, 0, 0, 0, 0xABCDull), &out), S_OK);
    EXPECT_EQ(out, static_cast<WorldPropertySource*>(source));
    // The query added a third reference. Release drops it and returns the two that remain.
    EXPECT_EQ(source->Release(), 2u); // the registry's and the test's
    ASSERT_EQ(source->QueryInterface(IID_IWorldPropertyUpdateHandler, &out), S_OK);
    EXPECT_EQ(out, static_cast<IWorldPropertyUpdateHandler*>(source));
    source->Release();
    // A recognisable non-null value: the refused query is expected to leave the pointer as it was.
    out = &out;
    EXPECT_EQ(source->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
    EXPECT_EQ(out, &out);
}

TEST_F(CWorldPropertySourceUpdates, messagesRoundTripThroughTheirArchiveForm)
{
    auto* sent = new InstancePropertiesMessage();
    sent->location = InInstance(9);
    sent->teleportStamp = 3;
    sent->properties.Set(IntValue(kShared, 11));
    BufferSlice packed;
    ASSERT_TRUE(sent->GetPackedData(packed, false));
    auto* read = new InstancePropertiesMessage();
    // Starts as a failure, so S_OK can only come from the read. The loop below starts from S_OK
    // for the opposite reason: a read that reported nothing would not pass as a refusal.
    HRESULT status = E_FAIL;
    read->SetPackedData(&status, packed, false, true);
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(read->location.instance, 9u);
    EXPECT_EQ(read->teleportStamp, 3u);
    EXPECT_TRUE(read->properties.Contains(kShared));
    // Every shorter form fails cleanly.
    for (std::uint32_t n = 0; n < packed.GetLength(); ++n) {
        auto* cut = new InstancePropertiesMessage();
        HRESULT s = S_OK;
        cut->SetPackedData(&s, packed.SubSlice(0, n), false, true);
        EXPECT_NE(s, S_OK) << n;
        cut->Release();
    }
    sent->Release();
    read->Release();
}

} // namespace cworld_property_updates_test
