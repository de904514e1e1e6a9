// The entity property source: instance values over the placement and class stores, change
// notification, hand-down to attached entities, component hooks and the archive forms.
#include "engine/shared/entity/property/EntityPropertySource.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace entity_property_source_test {

using namespace entitytest;

// Tests the entity's own property source on top of two shared stores: a value set on the entity
// hides the placement value, which hides the class value. The fixture creates both stores once and
// its factory hands them to the source of each entity made. Observers and hook components write
// into one Log, so the tests check who was told, with which old and new value, and in what order.
// The archive tests write a source to memory and read the bytes back.
constexpr DID kDesc = 0x47000001;
constexpr PropertyID kX = proptest::kCount;
constexpr PropertyID kY = proptest::kHealth;

PropertyValue Int(PropertyID id, std::int32_t v)
{
    return proptest::IntValue(id, v);
}

// Gives 0 when the value is not an int, unlike Read in the fixture, which gives -1 when the entity
// has no value at all.
std::int32_t IntOf(const PropertyValue& value)
{
    std::int32_t v = 0;
    value.GetInt(v);
    return v;
}

// The name in front of each line lets several observers share one log, so their order can be
// compared in a single check.
class RecordingObserver final : public PropertyObserver {
public:
    explicit RecordingObserver(Log* log, const char* name = "o") : m_log(log), m_name(name) {}
    void OnPropertyAdded(void*, const PropertyValue& v) override { Note("added", v); }
    void OnPropertyChanged(void*, const PropertyValue& a, const PropertyValue& b) override
    {
        // Logs before running onChange, so a change made from inside the callback appears after
        // the one that caused it.
        m_log->push_back(m_name + " changed " + std::to_string(IntOf(a)) + "->" + std::to_string(IntOf(b)));
        if (onChange) onChange();
    }
    void OnPropertyRemoved(void*, const PropertyValue& v) override { Note("removed", v); }
    std::function<void()> onChange;

private:
    void Note(const char* what, const PropertyValue& v)
    {
        m_log->push_back(m_name + " " + what + " " + std::to_string(IntOf(v)));
    }
    Log* m_log;
    std::string m_name;
};

// A component whose hook observer records what it hears.
class HookedComponent final : public EntityComponentBase {
public:
    HookedComponent(std::uint32_t type, Log* log) : m_type(type), observer(log, "hook") {}
    std::uint32_t GetComponentType() override { return m_type; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    // Leads from a component to its observer for the hook table. The cast is unchecked, so this
    // may be registered just for component types that are built as HookedComponent, which here is
    // type 7.
    static PropertyObserver* Hook(EntityComponent* c) { return &static_cast<HookedComponent*>(c)->observer; }

private:
    std::uint32_t m_type;
    GUID m_id{};

public:
    RecordingObserver observer;
};

// The class store holds 10 for X and 20 for Y, and the placement store holds 30 for Y. An
// untouched entity therefore shows 10 and 30, the starting numbers in the logs below.
class PropertySourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEntityGlobals();
        // The hook table is shared by the whole process, so it is emptied here and again in
        // TearDown to keep one test's registrations out of the next.
        ResetComponentPropertyHooksForTesting();
        RegisterEntityCreationInfoClass();
        RegisterHierarchyComponentClass();
        EntityDesc desc(0, 0x1F000001);
        desc.SetDID(kDesc);
        world.PutDesc(desc);
        factory = new FakeFactory();
        factory->types = {17, 9, 24, 7};
        // Asks for a working hierarchy component, which the attachment test needs in order to
        // attach one entity to another.
        factory->realHierarchy = true;
        // Captures this and not the stores: both pointers are still null when the callback is
        // assigned and are filled in at the end of SetUp. Entities must therefore not be made
        // before SetUp has finished.
        factory->makeComponent = [this](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type == 24) {
                auto* source = new EntityPropertySource();
                source->SetStores(lbi, classStore);
                return source;
            }
            if (type == 7) return new HookedComponent(7, &log);
            return nullptr;
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        PropertyCollection classValues;
        classValues.Set(Int(kX, 10));
        classValues.Set(Int(kY, 20));
        classStore = new ClassPropertySource(kDesc, classValues);
        PropertyCollection placement;
        placement.Set(Int(kY, 30));
        lbi = new LBIPropertySource(placement);
    }
    void TearDown() override
    {
        // The entities go first because their sources were given the two stores; the fixture's own
        // references to the stores are released after that.
        factory->DestroyAll(1);
        factory->Release();
        classStore->Release();
        lbi->Release();
        ResetComponentPropertyHooksForTesting();
        ResetEntityGlobals();
    }
    WorldEntity* Make(std::uint8_t n)
    {
        WorldEntity* entity = nullptr;
        EXPECT_EQ(factory->Construct(MakeRequest(kDesc, 0x0300000000000000ull | n, 3), nullptr, &entity, 1), S_OK);
        return entity;
    }
    // Assumes an entity from this fixture: the component of type 24 must exist, since neither the
    // lookup nor the cast is checked.
    static EntityPropertySource& S(WorldEntity* e) { return *static_cast<EntityPropertySource*>(e->GetComponent(24)); }
    static std::int32_t Read(WorldEntity* e, PropertyID id)
    {
        PropertyValue v;
        return S(e).Inq(id, v) ? IntOf(v) : -1;
    }

    EntityTestWorld world;
    FakeFactory* factory = nullptr;
    ClassPropertySource* classStore = nullptr;
    LBIPropertySource* lbi = nullptr;
    Log log;
};

TEST_F(PropertySourceTest, instanceValuesShowOverPlacementOverClass)
{
    WorldEntity* e = Make(1);
    EXPECT_EQ(Read(e, kX), 10);
    EXPECT_EQ(Read(e, kY), 30);
    S(e).Set(Int(kX, 1));
    EXPECT_EQ(Read(e, kX), 1);
    PropertyValue inherited;
    // Asks beneath the instance value, so it still finds the class's 10 while the entity itself
    // reads 1.
    ASSERT_TRUE(EntityProperties::InqFromFirstSource(e, kX, inherited));
    EXPECT_EQ(IntOf(inherited), 10);
    PropertyCollection all;
    // Collects the visible value for each id: X from the instance (1) and Y from the placement
    // (30), not the class's 20.
    ASSERT_TRUE(S(e).GetAll(all));
    std::int32_t x = 0, y = 0;
    all.GetInt(kX, x);
    all.GetInt(kY, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 30);
    EXPECT_FALSE(S(e).Has(proptest::kSmall));
    EXPECT_TRUE(S(e).Has(kY));
    // Y is visible through the placement store but was not set on the entity, so Has and
    // HasInstanceProperty differ.
    EXPECT_FALSE(S(e).HasInstanceProperty(kY));
}

TEST_F(PropertySourceTest, onlyVisibleChangesAreTold)
{
    WorldEntity* e = Make(1);
    RecordingObserver observer(&log);
    ASSERT_TRUE(S(e).AddListener(kX, &observer, false));
    // The first call creates an instance value and the second repeats it. Neither changes what a
    // reader sees, which was 10 from the class all along.
    S(e).Set(Int(kX, 10)); // equals the class value: nothing visible changed
    S(e).Set(Int(kX, 10));
    EXPECT_TRUE(log.empty());
    S(e).Set(Int(kX, 11));
    S(e).Set(Int(kX, 11));
    EXPECT_EQ(log, (Log{"o changed 10->11"}));
    log.clear();
    // Removing over an inherited value is a change, told even when the two are equal.
    S(e).Set(Int(kX, 10));
    // Drops the notice for going from 11 back to 10, so the log holds just what the removal says.
    log.clear();
    EXPECT_TRUE(S(e).Remove(kX));
    EXPECT_EQ(log, (Log{"o changed 10->10"}));
    // No instance value is left to remove. The class value stays visible but cannot be removed
    // from here.
    EXPECT_FALSE(S(e).Remove(kX));
    // The observer is a local of the test, while the entity lives on until TearDown, so it has to
    // be unsubscribed first.
    S(e).RemoveAllListeners(&observer);
}

TEST_F(PropertySourceTest, addedAndRemovedWithoutInheritedValues)
{
    WorldEntity* e = Make(1);
    RecordingObserver observer(&log);
    S(e).AddListener(proptest::kSmall, &observer, true); // no value: no call
    EXPECT_TRUE(log.empty());
    // No layer beneath holds this property, so the first value is told as added and its removal as
    // removed, not as changes.
    S(e).Set(Int(proptest::kSmall, 5));
    S(e).Remove(proptest::kSmall);
    EXPECT_EQ(log, (Log{"o added 5", "o removed 5"}));
    // Twice subscribed, once removed: still subscribed.
    S(e).AddListener(proptest::kSmall, &observer, false);
    // Subscriptions are counted: two minus one leaves one. RemoveAllListeners then drops whatever
    // is left in one call.
    S(e).RemoveListener(proptest::kSmall, &observer);
    EXPECT_TRUE(S(e).IsListening(&observer, proptest::kSmall));
    S(e).RemoveAllListeners(&observer);
    EXPECT_FALSE(S(e).IsListening(&observer, proptest::kSmall));
}

TEST_F(PropertySourceTest, aListenerOnAllEntitiesHearsEveryEntityAfterItsOwnObservers)
{
    RecordingObserver everyone(&log, "all");
    ASSERT_TRUE(EntityProperties::AddListenerOnAllEntities(kX, &everyone));
    // A null observer is refused.
    EXPECT_FALSE(EntityProperties::AddListenerOnAllEntities(kX, nullptr));
    WorldEntity* first = Make(1);
    RecordingObserver own(&log, "own");
    S(first).AddListener(kX, &own, false);
    // The entity's own observer is told before the one listening on all entities, which the
    // expected log fixes.
    S(first).Set(Int(kX, 11));
    // An entity made after the subscription is heard as well; other properties are not.
    WorldEntity* later = Make(2);
    S(later).Set(Int(kX, 12));
    S(later).Set(Int(proptest::kSmall, 3));
    S(later).Remove(kX);
    // Removing X from the second entity uncovers the class value, hence 12->10. The set of the
    // other property leaves no line, since the subscription was for X.
    EXPECT_EQ(log, (Log{"own changed 10->11", "all changed 10->11", "all changed 10->12", "all changed 12->10"}));
    log.clear();
    ASSERT_TRUE(EntityProperties::RemoveListenerOnAllEntities(kX, &everyone));
    // The first entity still holds 11, so its own observer hears 11->13 while the removed one
    // stays silent.
    S(first).Set(Int(kX, 13));
    EXPECT_EQ(log, (Log{"own changed 11->13"}));
    S(first).RemoveAllListeners(&own);
}

TEST_F(PropertySourceTest, inheritablePropertiesReachAttachedEntitiesOnce)
{
    // The flag is added to the definition's existing flags. It is what makes a value pass from an
    // entity to those attached to it.
    MasterProperty::Get()->FindDefinition(kX)->flags |= kPropertyFlagInheritedByAttached;
    MasterProperty::Get()->FindDefinition(kY)->flags |= kPropertyFlagInheritedByAttached;
    WorldEntity* mount = Make(1);
    WorldEntity* rider = Make(2);
    // Set before the two are joined, so the rider can get the 5 just through the act of attaching.
    S(mount).Set(Int(kX, 5));
    RecordingObserver riderObserver(&log, "rider");
    S(rider).AddListener(kX, &riderObserver, false);
    S(rider).AddListener(kY, &riderObserver, false);
    const AttachmentRecord record{1, 1, Frame(), false};
    ASSERT_TRUE(GetHierarchyComponent(mount)->AttachChild(rider, kAttachmentKindFrame, &record));
    // The instance value wins over the class value; the placement value of Y over the class's.
    EXPECT_EQ(Read(rider, kX), 5);
    // Both X and Y were written to the rider as instance values of its own.
    EXPECT_EQ(S(rider).GetInstanceCollection().Count(), 2u);
    // Y was handed down too, but the rider already showed 30 from the placement store, so nothing
    // visible changed and X alone is told.
    EXPECT_EQ(log, (Log{"rider changed 10->5"}));
    log.clear();
    // A change made after attaching is passed on as well, and the rider's observer hears it
    // exactly once.
    S(mount).Set(Int(kX, 6));
    EXPECT_EQ(Read(rider, kX), 6);
    EXPECT_EQ(log, (Log{"rider changed 5->6"}));
    S(rider).RemoveAllListeners(&riderObserver);
}

TEST_F(PropertySourceTest, theCompatibilityFormKeepsFlaggedPropertiesOnly)
{
    MasterProperty::Get()->FindDefinition(kY)->flags |= kPropertyFlagKeptInCompatArchives;
    WorldEntity* e = Make(1);
    S(e).Set(Int(kX, 1));
    S(e).Set(Int(kY, 2));
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    // Added to the flags the writer already has. The reader below needs the same flag, so that
    // both sides use one form of the collection.
    writer.SetFlags(writer.GetFlags() | Archive::kFlag4000);
    S(e).Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    PropertyCollection kept;
    const BufferSlice slice = writer.GetWrittenSlice();
    MemoryArchive reader(slice);
    reader.SetFlags(Archive::kFlag4000);
    // Reads the bytes as a bare collection, which works because this form has nothing around it.
    kept.Serialize(reader);
    // Two values were set, but X lacks the flag and is left out, so Y is the one that remains.
    EXPECT_EQ(kept.Count(), 1u);
    EXPECT_TRUE(kept.Contains(kY));
    // Nothing follows the collection: no watch tables.
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
}

TEST_F(PropertySourceTest, thePlainFormRoundTripsAndRefusesUnknownWatchTables)
{
    WorldEntity* e = Make(1);
    S(e).Set(Int(kX, 7));
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    S(e).Serialize(writer);
    // Copied into a vector so that the last byte can be changed further down.
    std::vector<std::uint8_t> bytes(writer.GetWrittenSlice().GetData(),
                                    writer.GetWrittenSlice().GetData() + writer.GetWrittenSlice().GetLength());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0); // no publisher
    EXPECT_EQ(bytes.back(), 0);            // no subscriber

    // Stands alone without an entity or stores, so the value found in it can have come just from
    // the archive. No factory owns it, and the test has to release it at the end.
    auto* copy = new EntityPropertySource();
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_TRUE(copy->HasInstanceProperty(kX));
    bytes.back() = 1; // a subscriber table nobody here can read
    MemoryArchive bad(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    auto* other = new EntityPropertySource();
    other->Serialize(bad);
    // The marker announces a table that cannot be read, so reading must end in an error and not
    // pass over it.
    EXPECT_TRUE(bad.IsInError());
    copy->Release();
    other->Release();
}

TEST_F(PropertySourceTest, describeListsTheLayers)
{
    WorldEntity* e = Make(1);
    RefString text;
    S(e).Describe(text);
    const std::string s = text.CStr();
    // Searching backwards from position 0 can match at the very start only, so this is a test of
    // how the text begins. It fixes the headings and shows that a layer without values says so.
    EXPECT_EQ(
        s.rfind("Entity instance properties:\n  No properties.\n\nEntity class properties:\nLBI properties:\n  ", 0),
        0u)
        << s;
    EXPECT_NE(s.find("Class properties:\n  "), std::string::npos);
}

TEST_F(PropertySourceTest, hooksRunBeforeObserversAndOnlyForEnabledTypes)
{
    const PropertyID ids[] = {kX};
    // Ties the hook to component type 7 and property X. Registering alone does not switch it on;
    // the first set below reaches just the plain observer.
    RegisterComponentPropertyHooks(7, ids, 1, &HookedComponent::Hook);
    WorldEntity* e = Make(1);
    RecordingObserver observer(&log);
    S(e).AddListener(kX, &observer, false);
    S(e).Set(Int(kX, 1)); // type 7 not enabled yet
    EXPECT_EQ(log, (Log{"o changed 10->1"}));
    log.clear();
    // Enabling reports the current value, 1, to the hook as if it had just been added. The
    // observer on the entity hears nothing, since the value did not change.
    S(e).EnableHooks(7); // fires added for the value the entity has, to type 7 only
    EXPECT_EQ(log, (Log{"hook added 1"}));
    log.clear();
    S(e).Set(Int(kX, 2));
    // The hook comes first, so a component can react before ordinary observers are told.
    EXPECT_EQ(log, (Log{"hook changed 1->2", "o changed 1->2"}));
    log.clear();
    S(e).DisableHooks(7);
    S(e).Set(Int(kX, 3));
    // After disabling, the observer is still told: hooks and subscriptions are independent of each
    // other.
    EXPECT_EQ(log, (Log{"o changed 2->3"}));
    S(e).RemoveAllListeners(&observer);
}

TEST_F(PropertySourceTest, aHookThatChangesTheSamePropertySuppressesTheOuterNotice)
{
    const PropertyID ids[] = {kX};
    RegisterComponentPropertyHooks(7, ids, 1, &HookedComponent::Hook);
    WorldEntity* e = Make(1);
    WorldEntity* other = Make(2);
    auto& hook = static_cast<HookedComponent*>(e->GetComponent(7))->observer;
    bool fired = false;
    hook.onChange = [&] {
        // The set of 99 below calls this hook again, and without the guard it would go on setting
        // values from inside itself.
        if (fired) return;
        fired = true;
        S(other).Set(Int(kX, 50)); // another entity: no effect on the outer run
        S(e).Set(Int(kX, 99));
    };
    S(e).EnableHooks(7);
    RecordingObserver observer(&log);
    S(e).AddListener(kX, &observer, false);
    // Drops whatever enabling the hooks has logged, so that the comparison starts at the set
    // below.
    log.clear();
    S(e).Set(Int(kX, 2));
    // The outer set runs the hook with 10->2. The hook sets 99, and that inner set runs to its
    // end, telling hook and observer 2->99. Back in the outer set the notice 10->2 is dropped,
    // because the observer already knows a newer value. The other entity leaves no line, as its
    // hooks are not enabled.
    EXPECT_EQ(log, (Log{"hook changed 10->2", "hook changed 2->99", "o changed 2->99"}));
    EXPECT_EQ(Read(e, kX), 99);
    EXPECT_EQ(Read(other, kX), 50);
    S(e).RemoveAllListeners(&observer);
}

TEST(ComponentPropertyHooks, withoutRegistrationsEveryRunMayNotify)
{
    ResetComponentPropertyHooksForTesting();
    // With an empty table the result is true, meaning that observers may be told. Neither the null
    // entity nor the mask with all bits set matters then.
    EXPECT_TRUE(RunComponentPropertyHooks(nullptr, ~0ull, HookEvent::Added, PropertyValue()));
}

TEST_F(PropertySourceTest, classStoresAreSharedAndRefuseOtherDataTypes)
{
    // Reset on both sides of the lookups, so that they neither see results of an earlier test nor
    // leave their own behind.
    ResetClassPropertySourcesForTesting();
    EXPECT_EQ(GetClassPropertySource(0x1F000001), nullptr); // data type 43
    EXPECT_EQ(GetClassPropertySource(kDesc), nullptr);      // the default collections are missing
    ResetClassPropertySourcesForTesting();
}

} // namespace entity_property_source_test
