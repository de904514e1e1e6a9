// The property watch protocol: publishers sending updates to their watchers, subscribers
// handing received updates to watcher objects, the six messages' forms, and the watch tables
// carried in entity archives.
#include "engine/shared/entity/property/PropertyWatch.h"

#include <string>

#include "EntityMessageWorld.h"
#include "core/object/ClassFactory.h"
#include "support/Bytes.h"
#include "engine/shared/entity/EntityProperties.h"

namespace property_watch_test {

using namespace entitymsgtest;

// Keeps every message delivered to its address.
class Inbox final : public MessageTarget {
public:
    explicit Inbox(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        // The inbox keeps the message beyond its delivery, so it takes a reference; the destructor
        // releases it.
        record.GetMessage()->AddRef();
        got.push_back({record.GetMessage(), record.GetOptions().source, record.GetOptions().flags});
        return S_OK;
    }
    // Holds a counted message pointer that the struct itself does not manage, so copies of it must
    // not be released separately.
    struct Got {
        NetMessage* message;
        MessageAddressValue source;
        std::uint32_t flags;
    };
    std::vector<Got> got;
    std::vector<std::uint32_t> Types() const
    {
        std::vector<std::uint32_t> types;
        for (const Got& g : got)
            types.push_back(g.message->GetTypeId());
        return types;
    }

private:
    // Gives back the one reference taken per received message.
    ~Inbox() override
    {
        for (Got& g : got)
            g.message->Release();
    }
};

// {7A3C0001-0000-4000-8000-00000000A7C4}
constexpr CLSID kWatcherClass = MakeGuid(0x7A3C0001, 0x0000, 0x4000, 0x8000, 0x00000000A7C4ull);

// Turns each callback into a line of text, so that a test can compare kind, watched entity, values
// and order in one step.
class RecordingWatcher final : public PropertyWatcher {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_Base || iid == SerializableObject::InterfaceId) {
            *out = static_cast<SerializableObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override
    {
        // Kept in a local because the members are gone after the delete.
        const std::uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    const GUID* GetClassID() override { return &kWatcherClass; }
    void Serialize(Archive& archive) override { archive.SerializeUInt32(tag); }
    bool CanSerialize(Archive&) override { return true; }
    void OnWatchedPropertyAdded(InstanceID watched, const PropertyValue& v) override { Note("added", watched, v); }
    void OnWatchedPropertyChanged(InstanceID watched, const PropertyValue& a, const PropertyValue& b) override
    {
        // Note has just appended the line with the old value, so log.back() is that line and the
        // new value goes on its end, as in "changed 1 3->4".
        Note("changed", watched, a);
        log.back() += "->" + Text(b);
    }
    void OnWatchedPropertyRemoved(InstanceID watched, const PropertyValue& v) override { Note("removed", watched, v); }

    std::uint32_t tag = 0;
    std::uint32_t refs = 1;
    std::vector<std::string> log;

private:
    ~RecordingWatcher() override = default;
    void Note(const char* what, InstanceID watched, const PropertyValue& v)
    {
        // Only the low byte of the id is written, so 0x0300000000000001 shows as 1. Entities that
        // share a low byte look alike in the log.
        log.push_back(std::string(what) + " " + std::to_string(watched & 0xFF) + " " + Text(v));
    }
    static std::string Text(const PropertyValue& v)
    {
        RefString t;
        v.GetValueText(t, true);
        return t.CStr();
    }
};

constexpr InstanceID kW1 = 0x0200000000000001ull, kW2 = 0x0200000000000002ull;

class PropertyWatchTest : public EntityMessageWorld {
protected:
    // Sets up one owner entity reachable at its own address, and two inboxes that stand at the
    // watcher addresses and record what the owner's publisher sends.
    void SetUp() override
    {
        EntityMessageWorld::SetUp();
        // The reset must come before the registration, or it would drop the watch messages again.
        MessageFactory::Instance().ResetForTesting();
        RegisterPropertyWatchMessages();
        owner = Make(1);
        Target(owner->instanceID, owner);
        for (InstanceID w : {kW1, kW2}) {
            inbox[w == kW1 ? 0 : 1] = new Inbox(w);
            dispatcher->RegisterTarget(inbox[w == kW1 ? 0 : 1]);
            // The list belongs to the base fixture; no test here releases an inbox itself.
            targets.push_back(inbox[w == kW1 ? 0 : 1]);
        }
    }
    void TearDown() override
    {
        // The allow-list and the table factory are shared by all tests, so both are cleared before
        // the base fixture is taken down.
        PropertyWatcherClasses::ResetForTesting();
        SetEntityPropertyWatchTableFactory(nullptr);
        EntityMessageWorld::TearDown();
    }
    // Sends a request from the watcher to the owner through the dispatcher and delivers it.
    void Request(NetMessage* message, InstanceID from, InstanceID to = 0)
    {
        MessageSendOptions options;
        // The source counts only with this flag. The owner learns from it which watcher is asking
        // and where updates must go.
        options.flags = MessageSendOptions::kFlagHasSource;
        options.source = from;
        options.destination = MessageAddress::Single(to != 0 ? to : owner->instanceID);
        SendNetMessage(message, options);
        // One run is enough for the request and for any update it causes: a first watch finds its
        // answer in the inbox when this returns.
        dispatcher->ProcessQueue(0);
    }
    // Sends one message carrying all the ids, to watch them or, with unwatch set, to stop watching
    // them.
    void Watch(InstanceID from, std::initializer_list<PropertyID> ids, bool unwatch = false)
    {
        if (unwatch) {
            auto* m = new UnwatchPropertiesMsg();
            for (PropertyID id : ids)
                m->ids.Add(id);
            Request(m, from);
            return;
        }
        auto* m = new WatchPropertiesMsg();
        for (PropertyID id : ids)
            m->ids.Add(id);
        Request(m, from);
    }
    // The cast is unchecked, so component 24 must exist and be an EntityPropertySource.
    EntityPropertySource& Source(WorldEntity* e) { return *static_cast<EntityPropertySource*>(e->GetComponent(24)); }
    // Changes the owner's count and delivers the resulting updates before it returns.
    void SetCount(std::int32_t v)
    {
        EntityProperties::Set(owner, proptest::IntValue(proptest::kCount, v));
        dispatcher->ProcessQueue(0);
    }

    WorldEntity* owner = nullptr;
    Inbox* inbox[2] = {nullptr, nullptr};
};

TEST_F(PropertyWatchTest, aNewWatchGetsThePresentValueAndALaterWatcherOnlyTheNextChange)
{
    // Set before anybody watches, so this change sends nothing; the value 4 reaches the first
    // watcher only through its new watch.
    SetCount(4);
    Watch(kW1, {proptest::kCount});
    ASSERT_EQ(inbox[0]->Types(), (std::vector<std::uint32_t>{0xD3}));
    EXPECT_EQ(inbox[0]->got[0].source, owner->instanceID);
    // Both bits of the mask must be set; the other flags are not checked.
    EXPECT_EQ(inbox[0]->got[0].flags & 0xC00u, 0xC00u);
    // The property already has a subscription, so the second watcher gets no present value and
    // must wait for a change.
    Watch(kW2, {proptest::kCount});
    EXPECT_TRUE(inbox[1]->got.empty());

    // One change: one message object, sent to each watcher.
    SetCount(5);
    ASSERT_EQ(inbox[0]->got.size(), 2u);
    ASSERT_EQ(inbox[1]->got.size(), 1u);
    // The same pointer is in both inboxes, so a receiver that altered the message would alter it
    // for the other too.
    EXPECT_EQ(inbox[0]->got[1].message, inbox[1]->got[0].message);
    auto* changed = static_cast<WatchedPropertyChangedMsg*>(inbox[1]->got[0].message);
    // The type is asserted before the fields are read, because the cast above does not check it.
    ASSERT_EQ(changed->GetTypeId(), 0x58u);
    std::int32_t oldValue = 0, newValue = 0;
    changed->oldValue.GetInt(oldValue);
    changed->newValue.GetInt(newValue);
    EXPECT_EQ(oldValue, 4);
    EXPECT_EQ(newValue, 5);
    EntityProperties::Remove(owner, proptest::kCount);
    dispatcher->ProcessQueue(0);
    // The second watcher saw the change and the removal, but was never sent the value that stood
    // when it joined.
    EXPECT_EQ(inbox[1]->Types(), (std::vector<std::uint32_t>{0x58, 0x3A}));
}

// Follows the publisher's two tables, watchers by property and properties by watcher, beside its
// subscriptions at the source. A property stays subscribed as long as one watcher is left.
TEST_F(PropertyWatchTest, theLastUnwatchEndsTheSubscriptionAndUnwatchAllOfAStrangerChangesNothing)
{
    Watch(kW1, {proptest::kCount, proptest::kHealth});
    Watch(kW2, {proptest::kCount});
    // True selects the publisher's table and false the subscriber's. Nothing in the test creates
    // the publisher directly; it is there once watch requests have been handled.
    auto* publisher = dynamic_cast<PropertyWatchPublisher*>(Source(owner).GetWatchTable(true));
    ASSERT_NE(publisher, nullptr);
    EXPECT_TRUE(publisher->IsAttached());

    Watch(kW1, {proptest::kCount}, true);
    // The second watcher still wants kCount, so the subscription survives the first one's leaving.
    EXPECT_TRUE(Source(owner).HasListeners(proptest::kCount));
    Request(new UnwatchAllPropertiesMsg(), 0x0200000000000077ull);
    // The two entries are kW1 with kHealth and kW2 with kCount. The stranger had none to lose.
    EXPECT_EQ(publisher->GetPropertiesByWatcher().Count(), 2u);
    Request(new UnwatchAllPropertiesMsg(), kW2);
    // kW2 was the last watcher of kCount, so that subscription ends while kHealth stays for kW1.
    EXPECT_FALSE(Source(owner).IsListening(publisher, proptest::kCount));
    EXPECT_TRUE(Source(owner).IsListening(publisher, proptest::kHealth));
    Watch(kW1, {proptest::kHealth}, true);
    EXPECT_FALSE(Source(owner).IsListening(publisher, proptest::kHealth));
    EXPECT_TRUE(publisher->GetWatchersByProperty().IsEmpty());
    EXPECT_TRUE(publisher->GetPropertiesByWatcher().IsEmpty());
    SetCount(1);
    // Nothing arrived during the whole test: the properties had no value when the watches began,
    // and the change to 1 comes after the last one ended.
    EXPECT_TRUE(inbox[0]->got.empty());
    EXPECT_TRUE(inbox[1]->got.empty());
}

TEST_F(PropertyWatchTest, updatesReachTheWatcherObjectsOfKnownWatchesOnly)
{
    WorldEntity* watching = Make(2);
    HolderTarget* target = Target(watching->instanceID, watching);
    auto* subscriber = new PropertyWatchSubscriber();
    // The subscriber must be in place at the watching entity, since received updates look for it
    // there.
    Source(watching).SetWatchTable(false, subscriber);
    auto* watcher = new RecordingWatcher();
    Buffer<PropertyID> ids;
    ids.Add(proptest::kCount);
    EXPECT_EQ(subscriber->AddWatcher(owner->instanceID, ids, watcher), 1u);
    // The same watcher object may serve several watched entities; each call makes its own entry.
    EXPECT_EQ(subscriber->AddWatcher(0x0300000000000009ull, ids, watcher), 2u);

    auto* added = new WatchedPropertyAddedMsg();
    added->value = proptest::IntValue(proptest::kCount, 3);
    // Calls the message directly with the sender's id, without the dispatcher. The subscriber uses
    // that id and the property to pick the watchers.
    EXPECT_EQ(added->ExecuteFrom(target, owner->instanceID), S_OK);
    auto* other = new WatchedPropertyAddedMsg();
    other->value = proptest::IntValue(proptest::kHealth, 3);
    EXPECT_EQ(other->ExecuteFrom(target, owner->instanceID), S_OK);      // unknown property
    EXPECT_EQ(added->ExecuteFrom(target, 0x0300000000000055ull), S_OK); // unknown entity
    auto* changed = new WatchedPropertyChangedMsg();
    changed->oldValue = proptest::IntValue(proptest::kCount, 3);
    changed->newValue = proptest::IntValue(proptest::kCount, 4);
    changed->ExecuteFrom(target, owner->instanceID);
    auto* removed = new WatchedPropertyRemovedMsg();
    removed->value = proptest::IntValue(proptest::kCount, 4);
    removed->ExecuteFrom(target, owner->instanceID);
    // Five messages ran but three lines were logged: the unknown property and the unknown entity
    // were answered with S_OK and reached no watcher.
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"added 1 3", "changed 1 3->4", "removed 1 4"}));
    auto* bare = new BareTarget(5);
    EXPECT_EQ(added->ExecuteFrom(bare, owner->instanceID), E_FAIL);

    // Stopping tells each watched entity once.
    Inbox* ownerInbox = new Inbox(0x0300000000000009ull);
    dispatcher->RegisterTarget(ownerInbox);
    targets.push_back(ownerInbox);
    // The id passed is the watching entity's own; it appears as the source of the message that
    // arrives.
    subscriber->StopAll(watching->instanceID);
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(ownerInbox->Types(), (std::vector<std::uint32_t>{0x96}));
    EXPECT_EQ(ownerInbox->got[0].source, watching->instanceID);
    EXPECT_TRUE(subscriber->GetWatchers().IsEmpty());
    for (NetMessage* m : std::initializer_list<NetMessage*>{added, other, changed, removed})
        m->Release();
    bare->Release();
    // The test's own reference, which lets the log be read whatever the subscriber has released.
    watcher->Release();
}

TEST_F(PropertyWatchTest, messageFormsCheckTheirCountsAndReadTheOldValueFirst)
{
    auto* watch = new WatchPropertiesMsg();
    watch->ids.Add(0x10000002);
    // The header is followed by a four-byte count and then four bytes for each id, all low byte
    // first, with no short form for ids.
    EXPECT_EQ(WriteMessage(*watch), testsupport::HexBytes("00 01000000 02000010"));
    // A count beyond the bytes left.
    EXPECT_EQ(ReadMessage(*watch, testsupport::HexBytes("00 02000000 02000010")), E_FAIL);
    std::uint32_t left = 0;
    EXPECT_EQ(ReadMessage(*watch, testsupport::HexBytes("00 01000000 02000010"), Archive::kFlagCompact, &left), kMsgDecodeFailed);
    // All nine bytes are left, 1 + 4 + 4, so the compact archive is refused before the header is
    // read.
    EXPECT_EQ(left, 9u);

    auto* changed = new WatchedPropertyChangedMsg();
    changed->oldValue = proptest::IntValue(proptest::kCount, 1);
    changed->newValue = proptest::IntValue(proptest::kCount, 2);
    const MessageBytes bytes = WriteMessage(*changed);
    auto* one = new WatchedPropertyAddedMsg();
    one->value = changed->oldValue;
    auto* two = new WatchedPropertyAddedMsg();
    two->value = changed->newValue;
    MessageBytes expected = WriteMessage(*one);
    const MessageBytes second = WriteMessage(*two);
    // A change is stored as the old value and then the new one, each in the form an added message
    // uses. The second message's header byte is skipped because a message has only one.
    expected.insert(expected.end(), second.begin() + 1, second.end());
    EXPECT_EQ(bytes, expected);
    auto* back = new WatchedPropertyChangedMsg();
    ASSERT_EQ(ReadMessage(*back, bytes), S_OK);
    std::int32_t a = 0, b = 0;
    back->oldValue.GetInt(a);
    back->newValue.GetInt(b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    for (NetMessage* m : std::initializer_list<NetMessage*>{watch, changed, one, two, back})
        m->Release();
}

// Writes a source that has both tables, reads it into a source without an entity, and then
// attaches the read publisher to a different entity.
TEST_F(PropertyWatchTest, watchTablesTravelWithTheEntitySourceAndOnlyAllowListedWatchersAreMade)
{
    Watch(kW1, {proptest::kCount});
    Watch(kW2, {proptest::kCount, proptest::kHealth});
    auto* subscriber = new PropertyWatchSubscriber();
    Source(owner).SetWatchTable(false, subscriber);
    auto* watcher = new RecordingWatcher();
    watcher->tag = 0x55;
    Buffer<PropertyID> ids;
    ids.Add(proptest::kName);
    subscriber->AddWatcher(0x0300000000000009ull, ids, watcher);
    // The subscriber keeps its own reference, which the later Serialize needs.
    watcher->Release();

    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    Source(owner).Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();

    // The watcher class is not allow-listed yet: the archive fails.
    RegisterClassFactoryOnce<RecordingWatcher>(kWatcherClass);
    // The same object is used for the refused read and the good one, so a failed read must leave
    // it fit to be read again.
    auto* copy = new EntityPropertySource();
    {
        MemoryArchive in(written);
        copy->Serialize(in);
        EXPECT_EQ(in.GetError(), E_FAIL);
    }
    PropertyWatcherClasses::Register(kWatcherClass);
    // A new archive over the same bytes starts at the beginning and carries no error from the
    // failed read.
    MemoryArchive in(written);
    copy->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    // Reading consumed exactly what was written, so the two directions agree on the length of both
    // tables.
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    auto* readSubscriber = dynamic_cast<PropertyWatchSubscriber*>(copy->GetWatchTable(false));
    ASSERT_NE(readSubscriber, nullptr);
    ASSERT_EQ(readSubscriber->GetWatchers().Count(), 1u);
    auto* readPublisher = dynamic_cast<PropertyWatchPublisher*>(copy->GetWatchTable(true));
    ASSERT_NE(readPublisher, nullptr);
    // The read publisher has no entity to subscribe to, so its watches wait and the live tables
    // stay empty.
    EXPECT_FALSE(readPublisher->IsAttached());
    EXPECT_TRUE(readPublisher->GetWatchersByProperty().IsEmpty()); // pending until attached

    // Attached to an entity, the pending watches become live subscriptions (no value sent).
    WorldEntity* second = Make(3);
    // The value is set before attaching, so a publisher that treated restored watches as new ones
    // would send it, and the empty inbox below would reveal that.
    EntityProperties::Set(second, proptest::IntValue(proptest::kCount, 8));
    readPublisher->Attach(second);
    EXPECT_TRUE(readPublisher->IsAttached());
    const Buffer<std::uint64_t>* watchers = readPublisher->GetWatchersByProperty().FindValue(proptest::kCount);
    ASSERT_NE(watchers, nullptr);
    // Both watchers, kW1 and kW2, had asked for kCount before the tables were written.
    EXPECT_EQ(watchers->Count(), 2u);
    EXPECT_EQ(readPublisher->GetPropertiesByWatcher().Count(), 2u);
    dispatcher->ProcessQueue(0);
    EXPECT_TRUE(inbox[0]->got.empty());
    // Must come before the release of copy: the publisher belongs to copy, while its subscriptions
    // are held at the second entity.
    readPublisher->Detach(second);
    copy->Release();
}

} // namespace property_watch_test
