// The account property provider: storing, notifying, the account name and the two account
// questions.
#include "game/client/eventmsg/AccountPropertyProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "EventMessageTestSupport.h"

namespace {

using namespace eventmsgtest;

// Writes each callback down as a short text, so a test can compare the kind, order and number of
// notifications in one step. Old values are kept only for changes, in a separate list.
class RecordingObserver final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue& value) override { Note("added", value); }
    void OnPropertyChanged(void*, const PropertyValue& old, const PropertyValue& value) override
    {
        Note("changed", value);
        std::int32_t before = 0;
        // Stays 0 when the old value is not an Int, so olds gains one entry for each change
        // whatever the type.
        old.GetInt(before);
        olds.push_back(before);
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { Note("removed", value); }
    void Note(const char* what, const PropertyValue& value)
    {
        char text[48];
        // Produces texts such as "added 10000002". The longest, "changed" or "removed" with eight
        // hex digits, needs 17 characters including the terminator.
        std::snprintf(text, sizeof text, "%s %X", what, value.GetPropertyID());
        calls.emplace_back(text);
    }
    std::vector<std::string> calls;
    std::vector<std::int32_t> olds;
};

PropertyValue NameValue(const char* name)
{
    PropertyValue value(PropertyScope::kAccountName);
    StringInfo text;
    text.SetLiteral(RefWString::FromNarrowCString(name, 0), false);
    value.SetStringInfo(text);
    return value;
}

// Creates the provider through its service for each test and exposes it twice: as the store
// interface and as the concrete class, whose listener and name calls the store pointer is not used
// for.
class AccountPropertyProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty registry, so a service registered by an earlier test cannot answer
        // in place of the one created next.
        ServiceRegistry::ResetForTesting();
        ASSERT_TRUE(CreateAccountPropertyProvider());
        store = GetAccountPropertyStore();
        ASSERT_TRUE(store);
        // Borrowed without a reference of its own: store keeps the object alive, so this pointer
        // is only usable until TearDown resets the holder.
        provider = static_cast<AccountPropertyProvider*>(store.Get());
    }
    void TearDown() override
    {
        // The holder's reference has to be gone before the provider is released and the registry
        // is cleared.
        store.Reset();
        ReleaseAccountPropertyProvider();
        ServiceRegistry::ResetForTesting();
    }

    PropertyScope properties;
    InterfaceHolder<IAccountPropertyStore> store;
    AccountPropertyProvider* provider = nullptr;
    // Part of the fixture, so registrations that a test leaves behind still point at a live object
    // while TearDown releases the provider.
    RecordingObserver observer;
};

TEST_F(AccountPropertyProviderTest, answersItsInterfacesAndNothingElse)
{
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, CAccountPropertyProvider::ClassId);
    ASSERT_TRUE(service);
    void* out = nullptr;
    for (const IID& iid : {CAccountPropertyProvider::InterfaceId, IID_AccountPropertyHandler,
                           IAccountPropertyStore::StoreInterfaceId, IID_Base}) {
        EXPECT_EQ(S_OK, service->QueryInterface(iid, &out));
        // A successful QueryInterface hands over a reference, which must be released on each turn
        // or the provider would outlive the test.
        static_cast<IUnknown*>(out)->Release();
    }
    EXPECT_EQ(E_NOINTERFACE, service->QueryInterface(IID_ClassFactory, &out));
    // The last turn of the loop left a pointer in out, so null here shows that a failing query
    // clears its output.
    EXPECT_EQ(nullptr, out);
}

TEST_F(AccountPropertyProviderTest, settingTheSameValueTwiceNotifiesOnce)
{
    // A null owner is accepted; compare the test below, where an unrelated entity is refused.
    ASSERT_TRUE(provider->AddListener(nullptr, proptest::kCount, &observer, false));
    EXPECT_TRUE(store->SetProperty(proptest::IntValue(proptest::kCount, 4)));
    EXPECT_TRUE(store->SetProperty(proptest::IntValue(proptest::kCount, 4)));
    EXPECT_TRUE(store->SetProperty(proptest::IntValue(proptest::kCount, 5)));
    // The first 4 is an addition, the repeated 4 is silent and the 5 is a change, whose old value
    // of 4 is recorded in olds.
    EXPECT_EQ((std::vector<std::string>{"added 10000002", "changed 10000002"}), observer.calls);
    EXPECT_EQ(std::vector<std::int32_t>{4}, observer.olds);
    PropertyValue read;
    std::int32_t value = 0;
    EXPECT_TRUE(store->Inq(proptest::kCount, read));
    EXPECT_TRUE(read.GetInt(value));
    EXPECT_EQ(5, value);
}

TEST_F(AccountPropertyProviderTest, removingAnAbsentIdAnswersFalseAndTellsNobody)
{
    provider->AddListener(nullptr, proptest::kCount, &observer, false);
    // Listening to an id does not create a value for it, so there is nothing to remove yet.
    EXPECT_FALSE(store->RemoveProperty(proptest::kCount));
    EXPECT_TRUE(observer.calls.empty());
    store->SetProperty(proptest::IntValue(proptest::kCount, 1));
    EXPECT_TRUE(store->RemoveProperty(proptest::kCount));
    EXPECT_EQ((std::vector<std::string>{"added 10000002", "removed 10000002"}), observer.calls);
    EXPECT_EQ(nullptr, store->FindProperty(proptest::kCount));
}

TEST_F(AccountPropertyProviderTest, notifyNowCallsTheObserverOnlyForAStoredValue)
{
    // Asking for an immediate call while nothing is stored still registers the observer; it just
    // hears nothing yet.
    EXPECT_TRUE(provider->AddListener(nullptr, proptest::kCount, &observer, true));
    EXPECT_TRUE(observer.calls.empty());
    store->SetProperty(proptest::IntValue(proptest::kCount, 1));
    RecordingObserver second;
    // The value now exists, so the second observer hears "added" during registration, although the
    // value was stored earlier.
    EXPECT_TRUE(provider->AddListener(nullptr, proptest::kCount, &second, true));
    EXPECT_EQ(std::vector<std::string>{"added 10000002"}, second.calls);
    EXPECT_TRUE(provider->IsListening(nullptr, &second, proptest::kCount));
    // This observer is a local variable, so it has to be unregistered before the test ends and
    // destroys it.
    EXPECT_TRUE(provider->RemoveAllListeners(nullptr, &second));
    EXPECT_FALSE(provider->IsListening(nullptr, &second, proptest::kCount));
}

TEST_F(AccountPropertyProviderTest, ownersOtherThanTheLocalPlayerAreRefused)
{
    // Any entity that is not the local player will do; all three calls must turn it down.
    WorldEntity stranger;
    EXPECT_FALSE(provider->AddListener(&stranger, proptest::kCount, &observer, false));
    RefWString name;
    EXPECT_FALSE(provider->GetAccountName(&stranger, name));
    RefString key;
    EXPECT_FALSE(provider->GetAccountKey(&stranger, key));
}

TEST_F(AccountPropertyProviderTest, theAccountNameFollowsPropertyAndIsAccepted)
{
    PropertyCollection all;
    all.Set(NameValue("Morgan"));
    all.Set(proptest::IntValue(proptest::kCount, 2));
    // The name arrives inside a whole collection here, which must update the account name just as
    // the single SetProperty further down does.
    EXPECT_TRUE(store->SetProperties(all));
    EXPECT_EQ(std::u16string(u"Morgan"), std::u16string(provider->GetAccountName().CStr()));
    EXPECT_TRUE(provider->IsAccountName(RefWString::FromNarrowCString("Morgan", 0)));
    EXPECT_TRUE(provider->IsAccountName(RefWString()));
    EXPECT_FALSE(provider->IsAccountName(RefWString::FromNarrowCString("Other", 0)));
    RefWString byId;
    EXPECT_TRUE(provider->GetAccountName(0x0800000000000001ull, byId)) << "ids of kind 8 are the account's";
    EXPECT_EQ(std::u16string(u"Morgan"), std::u16string(byId.CStr()));
    // The top byte of the id decides: 0x08 is answered with the account name and 0x01 is refused.
    EXPECT_FALSE(provider->GetAccountName(0x0100000000000001ull, byId));

    EXPECT_TRUE(store->SetProperty(NameValue("Riley")));
    EXPECT_EQ(std::u16string(u"Riley"), std::u16string(provider->GetAccountName().CStr()));
    // The name is next read after Load, so this test does not pin down what the removal alone does
    // to it.
    store->RemoveProperty(PropertyScope::kAccountName);
    MemoryArchive empty;
    empty.InitForWrite();
    // Serializing an empty collection gives Load a well-formed input that simply has no name in
    // it.
    PropertyCollection none;
    none.Serialize(empty);
    MemoryArchive reader(empty.GetWrittenSlice());
    reader.InitForRead(empty.GetWrittenSlice());
    store->Load(reader);
    EXPECT_EQ(std::u16string(u""), std::u16string(provider->GetAccountName().CStr())) << "an absent name reads as the empty one";
}

TEST_F(AccountPropertyProviderTest, theWholeCollectionIsCopiedOut)
{
    store->SetProperty(proptest::IntValue(proptest::kCount, 2));
    PropertyCollection out;
    store->GetAll(out);
    // GetAll returns nothing through its result here, so the copy is judged by the one value
    // stored before the call.
    EXPECT_EQ(1u, out.Count());
    EXPECT_TRUE(provider->Has(RefString(), proptest::kCount, 0));
}

TEST_F(AccountPropertyProviderTest, accountQueriesReadTheValueAndTheCountTableWithoutAWorld)
{
    // No world is set up, so both questions have to fall back to 0 instead of depending on an
    // entity being there.
    AccountQueries queries;
    EXPECT_EQ(0u, queries.GetValue());
    EXPECT_EQ(0, queries.GetCount(1)) << "nothing answers";
}

} // namespace
