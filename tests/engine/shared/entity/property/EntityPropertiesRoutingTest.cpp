// Routing of entity property operations by the definition's source kind.
#include "engine/shared/entity/EntityProperties.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace entity_properties_routing_test {

using namespace entitytest;

// Drives EntityProperties against fakes that write the calls they get into one shared Log, so a
// test learns from the log which place an operation reached. Entities made by the fake factory
// carry a FakeSource for types 24, 25 and 26, FakeAccounts plays the account provider, and
// RecordingSink catches what is posted for entities that are not there. A typical test makes an
// entity, sets the source kind on the shared definition with KindOf, calls one operation and
// compares the log. The provider is a fixture member, so a test that registers it must unregister
// it before it ends.
constexpr DID kDesc = 0x47000001;
constexpr PropertyID kP = proptest::kCount;

// A property source component of any of the three types that records what it was asked.
class FakeSource final : public EntityComponentBase, public PropertySource {
public:
    // The log is borrowed from the fixture and must outlive the component.
    FakeSource(std::uint32_t type, Log* log) : m_type(type), m_log(log) {}
    std::uint32_t GetComponentType() override { return m_type; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    // The component is its own source. Returning this converts to the second base class, which is
    // how a caller holding just an EntityComponent gets to the property calls.
    PropertySource* GetPropertySource() override { return this; }

    bool IsWritable() override { return true; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override { return out; }
    // The argument is evaluated before Note runs, so the collection is asked first and the call is
    // logged whatever the answer is.
    bool Has(PropertyID id) override { return Note("has", values.Contains(id)); }
    bool Remove(PropertyID id) override { return Note("remove", values.Remove(id)); }
    bool Inq(PropertyID id, PropertyValue& out) override { return Note("inq", values.Get(id, out)); }
    bool InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition* d) override
    {
        // The suffix shows whether the caller handed over the definition. Kind 4 is expected to
        // log "24 inqProperty+def", while the reads of kinds 8 and 3 arrive through the plain Inq.
        return Note(d != nullptr ? "inqProperty+def" : "inqProperty", values.Get(id, out));
    }
    bool GetAll(PropertyCollection& out) override { return out.CopyValuesFrom(values, true); }
    bool Set(const PropertyValue& v) override { return Note("set", values.Set(v)); }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return 0; }
    bool AddListener(PropertyID, PropertyObserver*, bool) override { return Note("add", true); }
    bool RemoveListener(PropertyID, PropertyObserver*) override { return Note("removeListener", true); }
    bool RemoveAllListeners(PropertyObserver*) override { return Note("removeAll", removeAllAnswer); }
    bool GetListenedIDs(PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(PropertyObserver*, PropertyID) override { return Note("isListening", false); }

    PropertyCollection values;
    // A test sets this to false on one component to make a single source refuse.
    bool removeAllAnswer = true;

private:
    // Joins the component type and the operation, for example "24 set", and passes the answer
    // through so callers can log and return in one expression.
    bool Note(const char* what, bool answer)
    {
        m_log->push_back(std::to_string(m_type) + " " + what);
        return answer;
    }
    std::uint32_t m_type;
    Log* m_log;
    GUID m_id{};
};

// Counts references without ever deleting itself, since it lives inside the fixture. The count
// starts at 1 for the fixture, so a value of 1 after a test means that each AddRef was matched by
// a Release.
class FakeAccounts final : public CAccountPropertyProvider {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // A known interface is returned with a reference added, which the caller has to give back;
        // the count in refs shows whether it did.
        if (iid == CAccountPropertyProvider::InterfaceId || iid == IID_Base) {
            *out = static_cast<CAccountPropertyProvider*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    bool GetAccountKey(WorldEntity*, RefString& key) override
    {
        // Without a key the output is left untouched and false is returned. This call is not
        // logged, so an empty log can still follow a key lookup.
        if (!hasKey) return false;
        key.Assign("acct");
        return true;
    }
    bool Has(const RefString&, PropertyID, std::uint32_t mask) override { return Note("has " + std::to_string(mask)); }
    bool Inq(const RefString& key, PropertyID, PropertyValue&, std::uint32_t mask) override
    {
        // Logs the key and the mask as well, for example "account inq acct 255", which proves that
        // the key from GetAccountKey is the one passed on to the read.
        return Note(std::string("inq ") + key.CStr() + " " + std::to_string(mask));
    }
    bool Remove(const RefString&, PropertyID, std::uint32_t) override { return Note("remove"); }
    bool Set(const RefString&, const PropertyValue&, std::uint32_t) override { return Note("set"); }
    bool AddListener(WorldEntity*, PropertyID, PropertyObserver*, bool) override { return Note("add"); }
    bool RemoveListener(WorldEntity*, PropertyID, PropertyObserver*) override { return Note("removeListener"); }
    bool RemoveAllListeners(WorldEntity*, PropertyObserver*) override { return Note("removeAll"); }
    bool GetListenedIDs(WorldEntity*, PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(WorldEntity*, PropertyObserver*, PropertyID) override { return false; }

    bool hasKey = true;
    std::uint32_t refs = 1;
    Log* log = nullptr;

private:
    // Answers true throughout, so a false result from EntityProperties on an account property
    // comes from the routing and not from this fake.
    bool Note(const std::string& what)
    {
        log->push_back("account " + what);
        return true;
    }
};

// Keeps one text line for each post. The prefix tells a removal (0xAD) from a set (0xF1); the
// instance id and the property id follow. Both posts report success.
class RecordingSink final : public EntityPropertyMessageSink {
public:
    bool PostPropertyRemoval(InstanceID id, PropertyID p) override
    {
        posts.push_back("0xAD " + std::to_string(id) + " " + std::to_string(p));
        return true;
    }
    bool PostPropertySet(InstanceID id, const PropertyValue& v) override
    {
        posts.push_back("0xF1 " + std::to_string(id) + " " + std::to_string(v.GetPropertyID()));
        return true;
    }
    std::vector<std::string> posts;
};

// Serves where an operation needs an observer that is not null but no notice is expected to
// matter.
class NullObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
};

// Gives each test a fresh log, sink and provider. The sink is installed for all tests, while the
// provider is registered by the tests that need it.
class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEntityGlobals();
        RegisterEntityCreationInfoClass();
        factory = new FakeFactory();
        factory->types = {17, 24, 25, 26};
        // Runs when an entity is constructed and reads withFirstSource at that moment, so a test
        // that wants no component of type 24 must clear the flag before Make.
        factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type < 24 || type > 26 || (type == 24 && !withFirstSource)) return nullptr;
            return new FakeSource(type, &log);
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        accounts.log = &log;
        SetEntityPropertyMessageSink(&sink);
    }
    void TearDown() override
    {
        // The sources hold a pointer to the log, so they are destroyed here, while the fixture's
        // members still exist.
        factory->DestroyAll(1);
        factory->Release();
        SetEntityPropertyMessageSink(nullptr);
        ResetEntityGlobals();
    }
    WorldEntity* Make(std::uint8_t n)
    {
        WorldEntity* entity = nullptr;
        EXPECT_EQ(factory->Construct(MakeRequest(kDesc, 0x0300000000000000ull | n, 3), nullptr, &entity, 1), S_OK);
        return entity;
    }
    // Changes the shared definition and so affects later calls for that id on any entity. The id
    // must be in the table, because the result is dereferenced.
    void KindOf(PropertyID id, std::uint32_t kind) { MasterProperty::Get()->FindDefinition(id)->sourceKind = kind; }

    EntityTestWorld world;
    FakeFactory* factory = nullptr;
    FakeAccounts accounts;
    RecordingSink sink;
    bool withFirstSource = true;
    Log log;
};

// One source kind with the exact log line that a read of such a property must leave.
struct KindCase {
    std::uint32_t kind;
    const char* inq; // what the read reaches, "" for nothing
};

class RoutingByKind : public RoutingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RoutingByKind, everyOperationGoesWhereTheKindSays)
{
    WorldEntity* e = Make(1);
    // Registered for all kinds, not just 7, so the log also shows that the other kinds leave the
    // provider alone.
    ServiceRegistry::Get()->Register(CAccountPropertyProvider::ClassId, &accounts);
    KindOf(kP, GetParam().kind);
    PropertyValue value;
    EntityProperties::Inq(e, kP, value);
    // For a kind that leads nowhere the remaining operations are tried too. Each must answer false
    // and leave the log empty, although all three sources and the provider are there to be asked.
    if (*GetParam().inq == '\0') {
        EXPECT_TRUE(log.empty());
        NullObserver observer;
        EXPECT_FALSE(EntityProperties::Has(e, kP));
        EXPECT_FALSE(EntityProperties::Remove(e, kP));
        EXPECT_FALSE(EntityProperties::AddListener(e, kP, &observer, false));
        // Differs from a known kind whose component is missing, where removing a listener answers
        // true.
        EXPECT_FALSE(EntityProperties::RemoveListener(e, kP, &observer));
        EXPECT_FALSE(EntityProperties::Set(e, proptest::IntValue(kP, 1)));
        EXPECT_TRUE(log.empty());
    } else {
        // Compares the whole log, so a second source being asked would fail the test as surely as
        // the wrong one.
        EXPECT_EQ(log, Log{GetParam().inq});
    }
    ServiceRegistry::Get()->Unregister(CAccountPropertyProvider::ClassId);
}

// Kind 4 goes to component 24, 8 to 25, 3 to 26, and 7 to the account provider with mask 255.
// Kinds 5, 6 and 0 reach nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, RoutingByKind,
                         ::testing::Values(KindCase{4, "24 inqProperty+def"}, KindCase{8, "25 inq"},
                                           KindCase{3, "26 inq"}, KindCase{7, "account inq acct 255"}, KindCase{5, ""},
                                           KindCase{6, ""}, KindCase{0, ""}));

TEST_F(RoutingTest, aMissingComponentFailsExceptForRemovingAListener)
{
    // Must come before Make, since the factory callback looks at the flag while building the
    // entity.
    withFirstSource = false;
    WorldEntity* e = Make(1);
    NullObserver observer;
    PropertyValue value;
    EXPECT_FALSE(EntityProperties::Inq(e, kP, value));
    EXPECT_FALSE(EntityProperties::Has(e, kP));
    EXPECT_FALSE(EntityProperties::Set(e, proptest::IntValue(kP, 1)));
    EXPECT_FALSE(EntityProperties::AddListener(e, kP, &observer, true));
    // With no source there is nothing left to unsubscribe from, and that counts as success; the
    // other operations have nothing to work on and answer false.
    EXPECT_TRUE(EntityProperties::RemoveListener(e, kP, &observer));
    EXPECT_FALSE(EntityProperties::InqFromFirstSource(e, kP, value));
    // A null entity is answered with false, as is an id without a definition in the next check.
    EXPECT_FALSE(EntityProperties::Inq(nullptr, kP, value));
    EXPECT_FALSE(EntityProperties::Inq(e, 0x7FFFFFF0, value)); // not in the table
}

TEST_F(RoutingTest, anEntityWithoutAnAccountKeyNeverReachesTheProvidersRead)
{
    WorldEntity* e = Make(1);
    ServiceRegistry::Get()->Register(CAccountPropertyProvider::ClassId, &accounts);
    accounts.hasKey = false;
    KindOf(kP, 7);
    PropertyValue value;
    EXPECT_FALSE(EntityProperties::Inq(e, kP, value));
    EXPECT_FALSE(EntityProperties::Has(e, kP));
    // The provider's own Has and Inq would have logged a line, so an empty log shows that both
    // calls stopped at the missing key.
    EXPECT_TRUE(log.empty());
    ServiceRegistry::Get()->Unregister(CAccountPropertyProvider::ClassId);
    EXPECT_EQ(accounts.refs, 1u); // every reference given back
}

TEST_F(RoutingTest, removeAllListenersAsksEverySourceAndTheProvider)
{
    WorldEntity* e = Make(1);
    ServiceRegistry::Get()->Register(CAccountPropertyProvider::ClassId, &accounts);
    NullObserver observer;
    EXPECT_TRUE(EntityProperties::RemoveAllListeners(e, &observer));
    // Fixes the order as well as the set: sources 24, 25 and 26 first, then the provider. No
    // source kind is involved, since no property id is given.
    EXPECT_EQ(log, (Log{"24 removeAll", "25 removeAll", "26 removeAll", "account removeAll"}));
    // One refusal from the middle source is enough to make the whole call answer false. The log
    // still holds the first round and is not compared again.
    static_cast<FakeSource*>(e->GetComponent(25))->removeAllAnswer = false;
    EXPECT_FALSE(EntityProperties::RemoveAllListeners(e, &observer));
    ServiceRegistry::Get()->Unregister(CAccountPropertyProvider::ClassId);
}

TEST_F(RoutingTest, setAllSetsEveryEntryAndAnEmptyMapSucceeds)
{
    WorldEntity* e = Make(1);
    // An empty map has nothing that could fail, so the answer is true and no source is asked.
    EXPECT_TRUE(EntityProperties::SetAll(e, EntityProperties::PropertyMap(11)));
    EXPECT_TRUE(log.empty());
    PropertyCollection values;
    values.Set(proptest::IntValue(kP, 1));
    values.Set(proptest::IntValue(proptest::kHealth, 2));
    EXPECT_TRUE(EntityProperties::SetAll(e, values));
    // The log lines carry no property id, so this proves two separate set calls but not the order
    // of the two entries.
    EXPECT_EQ(log, (Log{"24 set", "24 set"}));
}

TEST_F(RoutingTest, absentEntitiesGetMessagesInstead)
{
    WorldEntity* e = Make(1);
    // The id belongs to a living entity, so the value goes straight to its source and nothing is
    // posted.
    EXPECT_TRUE(EntityProperties::SetByInstanceID(e->instanceID, proptest::IntValue(kP, 3)));
    EXPECT_EQ(log, Log{"24 set"});
    EXPECT_TRUE(sink.posts.empty());
    // No entity has the ids 77 and 78. Here true means that the sink took the post, not that a
    // value was stored or removed.
    EXPECT_TRUE(EntityProperties::SetByInstanceID(77, proptest::IntValue(kP, 3)));
    EXPECT_TRUE(EntityProperties::RemoveByInstanceID(78, kP));
    EXPECT_EQ(sink.posts, (std::vector<std::string>{"0xF1 77 " + std::to_string(kP), "0xAD 78 " + std::to_string(kP)}));
}

TEST_F(RoutingTest, ownPropertiesAreAskedOnlyForTheFirstSourcesKind)
{
    WorldEntity* e = Make(1);
    // Kind 3 belongs to component 26, which this entity has. The question is still answered with
    // false, and the empty log shows that not even that source was asked.
    KindOf(kP, 3);
    EXPECT_FALSE(EntityProperties::HasOwnProperty(e, kP));
    EXPECT_TRUE(log.empty());
}

} // namespace entity_properties_routing_test
