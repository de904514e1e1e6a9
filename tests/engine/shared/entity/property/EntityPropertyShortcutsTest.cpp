// Typed single-property readers and writers, fixed-id shortcuts, entity names, account calls
// and the nested-list append.
#include "engine/shared/entity/EntityPropertyShortcuts.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace entity_property_shortcuts_test {

using namespace entitytest;

// Tests the typed helpers around single properties on an entity with a real EntityPropertySource,
// so values are written through one call and read back through another. The fixture builds that
// one entity in SetUp, and Stored fetches the raw value when a test wants to look past the typed
// reader. This provider counts account calls instead of storing anything, which lets a test tell a
// refusal made before the provider from an answer given by it. The provider and the scriptlet
// runner are set globally, so the tests that install them take them out again at the end.
class CountingAccounts final : public CAccountPropertyProvider {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = static_cast<CAccountPropertyProvider*>(this);
        AddRef();
        return iid == CAccountPropertyProvider::InterfaceId || iid == IID_Base ? S_OK : E_NOINTERFACE;
    }
    // Fixed numbers are enough, because the object is a local of the test and is not freed through
    // its count.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    bool GetAccountKey(WorldEntity*, RefString&) override { return true; }
    // Counts the call and answers true in one expression. The four property operations do this;
    // the listener calls leave the counter alone.
    bool Has(const RefString&, PropertyID, std::uint32_t) override { return ++calls > 0; }
    bool Inq(const RefString&, PropertyID, PropertyValue&, std::uint32_t) override { return ++calls > 0; }
    bool Remove(const RefString&, PropertyID, std::uint32_t) override { return ++calls > 0; }
    bool Set(const RefString&, const PropertyValue&, std::uint32_t) override { return ++calls > 0; }
    bool AddListener(WorldEntity*, PropertyID, PropertyObserver*, bool) override { return true; }
    bool RemoveListener(WorldEntity*, PropertyID, PropertyObserver*) override { return true; }
    bool RemoveAllListeners(WorldEntity*, PropertyObserver*) override { return true; }
    bool GetListenedIDs(WorldEntity*, PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(WorldEntity*, PropertyObserver*, PropertyID) override { return false; }
    int calls = 0;
};

class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEntityGlobals();
        RegisterEntityCreationInfoClass();
        RegisterEntityPropertyRouting();
        factory = new FakeFactory();
        factory->types = {17, 24};
        factory->makeComponent = [](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            return type == 24 ? new EntityPropertySource() : nullptr;
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        // A failure here is recorded but does not stop SetUp, and entity would then stay null for
        // the test body.
        EXPECT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull, 3), nullptr, &entity, 1), S_OK);
    }
    void TearDown() override
    {
        factory->DestroyAll(1);
        factory->Release();
        ResetEntityGlobals();
    }
    // The result of the read is not checked: when there is no value, the returned PropertyValue is
    // simply the one constructed here.
    PropertyValue Stored(PropertyID id)
    {
        PropertyValue v;
        EntityProperties::Inq(entity, id, v);
        return v;
    }

    EntityTestWorld world;
    FakeFactory* factory = nullptr;
    WorldEntity* entity = nullptr;
};

TEST_F(ShortcutsTest, readersLeaveTheOutputAloneOnAnotherType)
{
    EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 5));
    std::uint32_t u = 77;
    // The property holds an int, and the unsigned reader does not convert it. The 77 put in
    // beforehand shows that the output was not touched.
    EXPECT_FALSE(EntityProperties::InqUInt(entity, proptest::kCount, u));
    EXPECT_EQ(u, 77u);
    float v[3] = {1, 1, 1};
    // Nothing has been stored for the offset yet, so the reader fails and the ones remain. After
    // the write below, the same call succeeds and the third component is 3.
    EXPECT_FALSE(EntityProperties::InqVector(entity, proptest::kOffset, v));
    EXPECT_EQ(v[0], 1.0f);
    ASSERT_TRUE(SetVectorProperty(entity, proptest::kOffset, 1, 2, 3, 0));
    ASSERT_TRUE(EntityProperties::InqVector(entity, proptest::kOffset, v));
    EXPECT_EQ(v[2], 3.0f);
    PropertyValue file;
    file.InitForProperty(proptest::kFile);
    // Writes the raw word of a value bound to the file property. The read that follows shows that
    // InqUInt takes this type as well as plain unsigned ones.
    file.SetInlineWord(9);
    EntityProperties::Set(entity, file);
    EXPECT_TRUE(EntityProperties::InqUInt(entity, proptest::kFile, u));
    EXPECT_EQ(u, 9u);
}

TEST_F(ShortcutsTest, writersOfAnotherTypeSetTheBoundDefault)
{
    // The float does not fit an enum property, yet the call reports success: what gets stored is
    // the property's default, 0, and not a rounded 2.5. The matching writer below stores its 2.
    ASSERT_TRUE(EntityProperties::SetFloat(entity, proptest::kMode, 2.5f, 0));
    EXPECT_EQ(Stored(proptest::kMode).GetWord32(), 0u);
    ASSERT_TRUE(EntityProperties::SetEnum(entity, proptest::kMode, 2, 0));
    EXPECT_EQ(Stored(proptest::kMode).GetWord32(), 2u);
    // The same rule for a bitfield written to an int property: 0xFF is dropped and the default 0
    // is stored. Starting count at -1 proves that the 0 was really read.
    ASSERT_TRUE(SetBitfieldProperty(entity, proptest::kCount, 0xFF, 0));
    std::int32_t count = -1;
    Stored(proptest::kCount).GetInt(count);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(SetBitfieldProperty(entity, proptest::kFlags, 0x5, 0));
    EXPECT_EQ(Stored(proptest::kFlags).GetWord32(), 0x5u);
}

// The string object is stored into a copy of the bound default, which the definition keeps.
TEST_F(ShortcutsTest, theObjectWriterStoresAStringAndLeavesTheDefaultShared)
{
    // Takes a narrow string, while the stored value is read back as 16-bit text.
    ASSERT_TRUE(EntityProperties::SetObject(entity, proptest::kMotto, RefString("farewell"), 0));
    RefWString text;
    ASSERT_TRUE(Stored(proptest::kMotto).GetText(text));
    EXPECT_EQ(std::u16string(text.CStr()), u"farewell");
    PropertyValue fresh;
    // Binds a new value after the write. It would show "farewell" if the write had changed the
    // default's own text instead of a copy.
    fresh.InitForProperty(proptest::kMotto);
    ASSERT_TRUE(fresh.GetText(text));
    EXPECT_EQ(std::u16string(text.CStr()), u"hello");

    // A string object for an int property is not parsed: "7" ends up as the default 0, and the
    // call still succeeds.
    ASSERT_TRUE(EntityProperties::SetObject(entity, proptest::kCount, RefString("7"), 0));
    std::int32_t count = -1;
    Stored(proptest::kCount).GetInt(count);
    EXPECT_EQ(count, 0);
}

TEST_F(ShortcutsTest, fixedIdsFallBackToTheirDefaults)
{
    // The test stores none of these three properties, so the numbers come from the getters'
    // fallbacks and not from the entity.
    EXPECT_EQ(GetProperty2717(entity), 12u);
    EXPECT_EQ(GetProperty1440(entity), 1.0f);
    EXPECT_EQ(GetProperty274(entity), 1.0f);
}

TEST_F(ShortcutsTest, entitiesWithoutANameAreNamedSo)
{
    RefWString text;
    GetEntityNameText(text, entity);
    EXPECT_EQ(std::u16string(text.CStr()), u"I have no name!");
    StringInfo name;
    // The fixture sets up no local player, so there is nobody to name and the call answers false.
    EXPECT_FALSE(GetLocalPlayerName(name));
}

TEST_F(ShortcutsTest, accountCallsCheckTheKindExceptThePlainRemove)
{
    CountingAccounts accounts;
    ServiceRegistry::Get()->Register(CAccountPropertyProvider::ClassId, &accounts);
    PropertyValue value;
    // The property's source kind is not 7 at this point, so the three calls are refused before
    // they reach the provider and its counter stays at 0.
    EXPECT_FALSE(AccountProperties::Inq(RefString("a"), proptest::kCount, value, 255));
    EXPECT_FALSE(AccountProperties::Has(RefString("a"), proptest::kCount, 255));
    EXPECT_FALSE(AccountProperties::Set(RefString("a"), proptest::IntValue(proptest::kCount, 1), 0));
    EXPECT_EQ(accounts.calls, 0);
    // The plain remove does not look at the kind and goes straight to the provider, which raises
    // the counter to 1.
    EXPECT_TRUE(AccountProperties::Remove(RefString("a"), proptest::kCount, 255));
    EXPECT_EQ(accounts.calls, 1);
    EXPECT_FALSE(AccountProperties::MarkFlagged(RefString("a"), proptest::kCount, 1)) << "the flagged removal checks";
    EXPECT_EQ(accounts.calls, 1);
    // Kind 7 marks an account property. The same calls now pass the check and each adds one to the
    // counter, taking it from 1 to 3.
    MasterProperty::Get()->FindDefinition(proptest::kCount)->sourceKind = 7;
    EXPECT_TRUE(AccountProperties::Inq(RefString("a"), proptest::kCount, value, 255));
    EXPECT_EQ(accounts.calls, 2);
    EXPECT_TRUE(AccountProperties::MarkFlagged(RefString("a"), proptest::kCount, 1));
    EXPECT_EQ(accounts.calls, 3);
    // The provider is a local variable, so the registry must let go of it before the test returns.
    ServiceRegistry::Get()->Unregister(CAccountPropertyProvider::ClassId);
}

TEST_F(ShortcutsTest, appendingToAMissingNestedListStillStoresTheSet)
{
    // The list is nested two levels deep: struct 1072 holds array 769, whose elements are enums of
    // id 603. All three definitions are added before the first append.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(1072, PropertyType::Struct));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(769, PropertyType::Array));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(603, PropertyType::Enum));
    PropertyCollection holder;
    // Starts from an empty holder, so the append has to create both the struct and the array
    // before it can add its element.
    AppendToNestedList(4, holder);
    ASSERT_TRUE(holder.Contains(1072));
    const PropertyCollection* nested = holder.Find(1072)->GetSubCollection();
    ASSERT_NE(nested, nullptr);
    PropertyValue appended;
    ASSERT_TRUE(nested->Get(769, appended)); // a fresh list holding the one element
    EXPECT_EQ(appended.GetPayload()->Count(), 1u);
    // The second append must extend the existing list. Building a new one again would leave a
    // count of 1 instead of 2.
    AppendToNestedList(5, holder);
    ASSERT_TRUE(holder.Find(1072)->GetSubCollection()->Get(769, appended));
    EXPECT_EQ(appended.GetPayload()->Count(), 2u);
}

// Needs definitions but no entity, so it sets up the property world alone and passes null for the
// entity.
TEST(PropertyCallbacks, theScriptletCallbackAnswersWithProperty403)
{
    proptest::PropertyTestWorld properties;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(403, PropertyType::Bool));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(798, PropertyType::Enum));
    PropertyCollection collection;
    PropertyValue out;
    ScriptRunParams run;
    // The collection has no property 798 yet, so there is no scriptlet to run and the callback
    // does not answer.
    EXPECT_FALSE(RunScriptletPropertyCallback(nullptr, collection, run, out));
    PropertyValue scriptlet;
    scriptlet.InitForProperty(798);
    collection.Set(scriptlet);
    // The return value says whether the callback answered; what the runner decided is put in out
    // as 403. A runner returning false therefore still gives true here, with 0 in out.
    SetEntityScriptletRunner([](WorldEntity*, const PropertyValue&) { return true; });
    EXPECT_TRUE(RunScriptletPropertyCallback(nullptr, collection, run, out));
    EXPECT_EQ(out.GetWord32(), 1u);
    SetEntityScriptletRunner([](WorldEntity*, const PropertyValue&) { return false; });
    EXPECT_TRUE(RunScriptletPropertyCallback(nullptr, collection, run, out)) << "answered, with false in 403";
    EXPECT_EQ(out.GetWord32(), 0u);
    // The runner is global, so it is taken out again for the tests that follow.
    SetEntityScriptletRunner(nullptr);
}

} // namespace entity_property_shortcuts_test
