// The client's entity property source: the network rules by replication class, the counted
// prediction overlay with its notices to the server, the acknowledgement by count and the
// server's received sets.
#include "engine/client/entity/CEntityPropertySource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace centity_property_source_test {

using namespace entitytest;

constexpr DID kDesc = 0x47000001;
constexpr PropertyID kStored = proptest::kCount; // class store holds 10
constexpr PropertyID kFresh = proptest::kSmall;  // no stored value
constexpr InstanceID kPlayer = 0x0300000000000001ull;
constexpr InstanceID kOther = 0x0300000000000002ull;

// One call of the prediction sender, field for field. The tests read the list by position, so its
// order is the order in which the predictions were announced.
struct Notice {
    InstanceID recipient;
    PropertyID id;
    std::uint32_t count;
    double timeout;
};
std::vector<Notice> g_notices;
void RecordNotice(InstanceID recipient, PropertyID id, std::uint32_t count, double timeout)
{
    g_notices.push_back({recipient, id, count, timeout});
}
// The answer KeepAll gives for whatever entity and value it is asked about, so one flag turns the
// kept rule on for a whole case.
bool g_keepAll = false;
bool KeepAll(WorldEntity*, const PropertyValue&)
{
    return g_keepAll;
}

std::int32_t IntOf(const PropertyValue& value)
{
    std::int32_t v = 0;
    value.GetInt(v);
    return v;
}

// Writes each callback down as text. A single comparison with the log then checks the kind of
// change, the values and their order, and also fails on a callback that should not have come.
class Observer final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue& v) override { log.push_back("added " + std::to_string(IntOf(v))); }
    void OnPropertyChanged(void*, const PropertyValue& a, const PropertyValue& b) override
    {
        log.push_back("changed " + std::to_string(IntOf(a)) + "->" + std::to_string(IntOf(b)));
    }
    void OnPropertyRemoved(void*, const PropertyValue& v) override
    {
        log.push_back("removed " + std::to_string(IntOf(v)));
    }
    Log log;
};

class ClientSourceTest : public ::testing::Test {
protected:
    // Builds a world in which an entity gets the client source as its component 24, backed by a
    // class store holding kStored = 10. Both test properties start in replication class 0, the
    // predicted and visible one, so a test that needs another class sets it itself.
    void SetUp() override
    {
        ResetEntityGlobals();
        ResetComponentPropertyHooksForTesting();
        RegisterEntityCreationInfoClass();
        RegisterHierarchyComponentClass();
        EntityDesc desc(0, 0x1F000001);
        desc.SetDID(kDesc);
        world.PutDesc(desc);
        PropertyCollection classValues;
        classValues.Set(proptest::IntValue(kStored, 10));
        classStore = new ClassPropertySource(kDesc, classValues);
        factory = new FakeFactory();
        factory->types = {17, 9, 24};
        factory->realHierarchy = true;
        // Returns null for every type but 24. The source it makes starts with the class store
        // alone, which is why kStored reads 10 at first while HasInstanceProperty says false.
        factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type != 24) return nullptr;
            auto* source = new CEntityPropertySource();
            source->SetStores(nullptr, classStore);
            return source;
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        g_notices.clear();
        g_keepAll = false;
        SetPredictionNoticeSender(&RecordNotice);
        SetClientKeptPropertyTest(&KeepAll);
        SetReplication(kStored, 0);
        SetReplication(kFresh, 0);
        // The parameter comes back as the timeout of the prediction notice. 2.5 has an exact float
        // form, so widening it to double for the comparison loses nothing.
        MasterProperty::Get()->FindDefinition(kStored)->floatParameter = 2.5f;
        SetLocalPlayerID(kPlayer);
    }
    // The definitions, the notice sender and the kept test live outside the fixture, so they have
    // to be put back here or the next test would run under this one's rules. The entities go
    // before the class store because their sources were given a pointer to it; the last Release
    // drops the reference from the new in SetUp.
    void TearDown() override
    {
        SetReplication(kStored, 4);
        SetReplication(kFresh, 4);
        SetPredictionNoticeSender(nullptr);
        SetClientKeptPropertyTest(nullptr);
        factory->DestroyAll(1);
        factory->Release();
        classStore->Release();
        ResetComponentPropertyHooksForTesting();
        ResetEntityGlobals();
    }
    // Writes the class into the shared definition, so it holds for all entities at once. TearDown
    // puts back only kStored and kFresh; a test that changes another property has to reset it
    // itself, as the received-set test does with its private one.
    static void SetReplication(PropertyID id, std::uint32_t c)
    {
        MasterProperty::Get()->FindDefinition(id)->trait3 = c;
    }
    // The rules take an entity as networked when it carries kEntityLiveOnlyInArea, so the flag is
    // added after construction and only on request. When construction fails the expectation is
    // recorded and null is returned.
    WorldEntity* Make(InstanceID id, bool networked)
    {
        WorldEntity* entity = nullptr;
        EXPECT_EQ(factory->Construct(MakeRequest(kDesc, id, 3), nullptr, &entity, 1), S_OK);
        if (entity != nullptr && networked) entity->stateFlags |= kEntityLiveOnlyInArea;
        return entity;
    }
    static CEntityPropertySource& S(WorldEntity* e) { return *GetClientPropertySource(e); }
    // Returns what a reader would see, overlay included, with -1 standing for no value. That works
    // because no test stores a negative number.
    static std::int32_t Read(WorldEntity* e, PropertyID id)
    {
        PropertyValue v;
        return S(e).Inq(id, v) ? IntOf(v) : -1;
    }
    static PropertyValue Int(PropertyID id, std::int32_t v) { return proptest::IntValue(id, v); }

    EntityTestWorld world;
    FakeFactory* factory = nullptr;
    ClassPropertySource* classStore = nullptr;
};

// Follows one property through two predictions, 10 to 11 to 12, numbered 0 and 1. Only an
// acknowledgement carrying the latest number ends the overlay, so an answer to the first
// prediction cannot undo the second while that one is still on its way.
TEST_F(ClientSourceTest, predictionsAreCountedAnnouncedAndClearedByTheLatestAcknowledgement)
{
    WorldEntity* e = Make(kOther, true);
    Observer observer;
    S(e).AddListener(kStored, &observer, false);
    ASSERT_TRUE(S(e).Set(Int(kStored, 11)));
    ASSERT_TRUE(S(e).Set(Int(kStored, 12)));
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[0].recipient, kOther);
    EXPECT_EQ(g_notices[0].id, kStored);
    EXPECT_EQ(g_notices[0].count, 0u);
    EXPECT_EQ(g_notices[1].count, 1u);
    EXPECT_DOUBLE_EQ(g_notices[1].timeout, 2.5);
    EXPECT_EQ(observer.log, (Log{"changed 10->11", "changed 11->12"}));
    EXPECT_EQ(Read(e, kStored), 12);
    // The stored value never changed: only the overlay did.
    EXPECT_FALSE(S(e).HasInstanceProperty(kStored));

    observer.log.clear();
    // The latest prediction is number 1, so an answer for 0 leaves the overlay active and 12
    // visible.
    S(e).ConfirmPrediction(kStored, 0); // an older answer
    EXPECT_TRUE(S(e).FindPrediction(kStored)->active);
    EXPECT_EQ(Read(e, kStored), 12);
    // Number 1 is the latest. The overlay ends, the read falls through to the class value 10, and
    // the observer hears that step as 12->10.
    S(e).ConfirmPrediction(kStored, 1);
    EXPECT_FALSE(S(e).FindPrediction(kStored)->active);
    EXPECT_EQ(Read(e, kStored), 10);
    EXPECT_EQ(observer.log, (Log{"changed 12->10"}));

    // The next prediction counts from 0 again; one equal to the visible value is announced
    // but not told.
    observer.log.clear();
    ASSERT_TRUE(S(e).Set(Int(kStored, 10)));
    EXPECT_EQ(g_notices.back().count, 0u);
    EXPECT_TRUE(observer.log.empty());
    // The observer is a local of the test while the entity lives until TearDown, so it must leave
    // the listener list before it goes out of scope.
    S(e).RemoveAllListeners(&observer);
}

// A predicted removal is an overlay entry too: it takes number 0 and hides the class value from
// Inq, Has and GetAll without touching the store. The set after it takes number 1, so confirming 1
// ends both and 10 shows again.
TEST_F(ClientSourceTest, aPredictedRemovalHidesTheStoredValueUntilAcknowledged)
{
    WorldEntity* e = Make(kOther, true);
    Observer observer;
    S(e).AddListener(kStored, &observer, false);
    ASSERT_TRUE(S(e).Remove(kStored));
    EXPECT_EQ(observer.log, (Log{"removed 10"}));
    EXPECT_EQ(Read(e, kStored), -1);
    EXPECT_FALSE(S(e).Has(kStored));
    PropertyCollection all;
    S(e).GetAll(all);
    EXPECT_FALSE(all.Contains(kStored));
    // A prediction of a new value over the removal starts from the stored value.
    observer.log.clear();
    ASSERT_TRUE(S(e).Set(Int(kStored, 7)));
    EXPECT_EQ(g_notices.back().count, 1u);
    EXPECT_EQ(observer.log, (Log{"changed 10->7"}));
    S(e).ConfirmPrediction(kStored, 1);
    EXPECT_EQ(Read(e, kStored), 10);
    EXPECT_TRUE(S(e).Has(kStored));

    // Removing a value that only the overlay held, then the server agreeing: removed once.
    observer.log.clear();
    // The set takes number 0 and the removal number 1, so confirming 1 answers the latest. No
    // store holds kFresh, so nothing reappears once the overlay ends.
    ASSERT_TRUE(S(e).Set(Int(kFresh, 3)));
    ASSERT_TRUE(S(e).Remove(kFresh));
    S(e).ConfirmPrediction(kFresh, 1);
    EXPECT_FALSE(S(e).Has(kFresh));
    S(e).RemoveAllListeners(&observer);
}

// GetAll has to do two different things with the overlay: add kFresh, which no store holds, and
// put 20 in place of the class value 10 for kStored.
TEST_F(ClientSourceTest, collectPropertiesShowsTheOverlay)
{
    WorldEntity* e = Make(kOther, true);
    S(e).Set(Int(kFresh, 3));
    S(e).Set(Int(kStored, 20));
    PropertyCollection all;
    S(e).GetAll(all);
    std::int32_t fresh = 0, stored = 0;
    EXPECT_TRUE(all.GetInt(kFresh, fresh));
    EXPECT_TRUE(all.GetInt(kStored, stored));
    EXPECT_EQ(fresh, 3);
    EXPECT_EQ(stored, 20);
}

TEST_F(ClientSourceTest, theRulesByReplicationClassAndEntity)
{
    // One row of the rules. The field accepted is what Set must return; predicted says that the
    // value went into the overlay with a notice instead of into the instance store.
    struct Case {
        const char* name;
        std::uint32_t replication;
        bool networked;
        InstanceID id;
        bool kept;
        bool accepted;
        bool predicted;
    };
    const Case cases[] = {
        {"server visible, networked", 2, true, kOther, false, false, false},
        {"server private, networked", 3, true, kPlayer, false, false, false},
        {"server visible, not networked", 2, false, kOther, false, true, false},
        {"predicted private, other entity", 1, true, kOther, false, false, false},
        {"predicted private, local player", 1, true, kPlayer, false, true, true},
        {"predicted visible, other entity", 0, true, kOther, false, true, true},
        {"kept by the local player", 0, true, kPlayer, true, true, false},
        {"no network class", 5, true, kOther, false, true, false},
    };
    // Every row not using the local player gets an entity of its own, with ids ending in 0x0A,
    // 0x0B and so on, so nothing carries over between them. The local player's rows share one
    // entity, because the rules compare its id.
    std::uint8_t n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReplication(kFresh, c.replication);
        g_keepAll = c.kept;
        g_notices.clear();
        const InstanceID id = c.id == kPlayer ? kPlayer : (0x0300000000000000ull | n++);
        WorldEntity* e = GetEntityByInstanceID(id);
        if (e == nullptr) e = Make(id, c.networked);
        // A reused entity keeps the flag from its earlier row, and Make only ever adds it, so it
        // is set or cleared here for each row.
        if (!c.networked) e->stateFlags &= ~kEntityLiveOnlyInArea;
        if (c.networked) e->stateFlags |= kEntityLiveOnlyInArea;
        // Clears an instance value an earlier row may have left. The server's path is used because
        // the client's own Remove is bound by the rules under test.
        S(e).ApplyServerRemoval(kFresh);
        EXPECT_EQ(S(e).Set(Int(kFresh, 4)), c.accepted);
        EXPECT_EQ(Read(e, kFresh), c.accepted ? 4 : -1);
        // An accepted value lands in one of two places. Class 5 puts 4 into the instance store
        // with no notice; class 0 on another entity leaves the store empty and sends one.
        EXPECT_EQ(S(e).HasInstanceProperty(kFresh), c.accepted && !c.predicted);
        EXPECT_EQ(g_notices.size(), c.predicted ? 1u : 0u);
        // Removal follows the same classes (the kept list concerns only sets).
        if ((c.replication >= 2 && c.replication <= 3 && c.networked) || (c.replication == 1 && c.id != kPlayer)) {
            EXPECT_FALSE(S(e).Remove(kFresh));
        }
        // The row made a single prediction, number 0, so confirming 0 ends it. Without this the
        // overlay on the shared player entity would still be there for the kept row.
        if (c.predicted) S(e).ConfirmPrediction(kFresh, 0);
    }
}

// ApplyServerProperty writes a class 2 property that the client itself may not touch, as the
// refused Remove right after it shows.
TEST_F(ClientSourceTest, theServerWritesPastTheRulesAndAReceivedSetReplacesTheVisibleProperties)
{
    WorldEntity* e = Make(kOther, true);
    SetReplication(kFresh, 2);
    EXPECT_TRUE(S(e).ApplyServerProperty(Int(kFresh, 5)));
    EXPECT_EQ(Read(e, kFresh), 5);
    EXPECT_FALSE(S(e).Remove(kFresh));
    EXPECT_EQ(Read(e, kFresh), 5);

    // kStored (class 0) is stored by the server too; a received set without either removes
    // both, a private property (class 3) stays.
    constexpr PropertyID kPrivate = proptest::kHealth;
    SetReplication(kPrivate, 3);
    S(e).ApplyServerProperty(Int(kStored, 30));
    S(e).ApplyServerProperty(Int(kPrivate, 40));
    PropertyCollection received;
    received.Set(Int(proptest::kMid, 1));
    // The received set holds only kMid. The instance values 5 and 30 go because their classes 2
    // and 0 are visible ones, while 40 stays: class 3 is private, and its absence from the set
    // says nothing about it.
    S(e).ApplyReceivedProperties(received);
    EXPECT_FALSE(S(e).HasInstanceProperty(kFresh));
    EXPECT_FALSE(S(e).HasInstanceProperty(kStored));
    EXPECT_TRUE(S(e).HasInstanceProperty(kPrivate));
    EXPECT_TRUE(S(e).HasInstanceProperty(proptest::kMid));
    SetReplication(kPrivate, 4);
}

// Both registrations use EntityPropertySource::ClassId, and the client's comes second, so it is
// the one CreateInstance reaches.
TEST_F(ClientSourceTest, theClientFactoryReplacesTheSharedOneUnderItsId)
{
    RegisterEntityPropertySourceClass();
    RegisterClientEntityPropertySourceClass();
    EntityComponent* made = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(EntityPropertySource::ClassId, EntityComponent::InterfaceId,
                                                     nullptr, reinterpret_cast<void**>(&made)),
              S_OK);
    EXPECT_NE(dynamic_cast<CEntityPropertySource*>(made), nullptr);
    EXPECT_EQ(made->GetComponentType(), 24u);
    made->Release();
    // A non-null outer is what asks for aggregation, and the factory must answer that with
    // CLASS_E_NOAGGREGATION.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    EXPECT_EQ(ServiceRegistry::Get()->CreateInstance(EntityPropertySource::ClassId, EntityComponent::InterfaceId, outer,
                                                     reinterpret_cast<void**>(&made)),
              CLASS_E_NOAGGREGATION);
}

} // namespace centity_property_source_test
