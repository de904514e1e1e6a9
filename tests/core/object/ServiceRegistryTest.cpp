/*
 * Tests the registry that maps class ids to objects, covering reference ownership, bucket growth,
 * replacement, removal, creation through factories and shutdown. The tests read the objects'
 * reference counts to prove who owns what: the creator holds one reference, the registry one per
 * entry, and a successful lookup adds one that the caller must release. The registry is a single
 * shared instance, so the fixture resets it around each test. Where a call must clear or preserve
 * an output pointer, the test fills that pointer with a non-null value first.
 */
#include "core/object/ServiceRegistry.h"

#include <gtest/gtest.h>

#include "TestObjects.h"

using objecttest::ITestOther;
using objecttest::ITestWidget;
using objecttest::TestWidget;
using objecttest::TestWidgetFactory;

namespace registrytest {

// Only Data1 varies, so a test chooses an entry's bucket through n alone: with 11 buckets, ids 1
// and 12 collide.
GUID ClassId(std::uint32_t n) { return MakeGuid(n, 0x1234, 0x4000, 0x8000, 0x0000000000ABull); }

class ServiceRegistryTest : public ::testing::Test {
protected:
    // Also brings the registry back after a test that called Destroy, since Get returns null from
    // then on.
    void SetUp() override { ServiceRegistry::ResetForTesting(); }
    void TearDown() override { ServiceRegistry::ResetForTesting(); }

    // Dereferences without a check, so a test must not use it after Destroy.
    ServiceRegistry& Registry() { return *ServiceRegistry::Get(); }
};

} // namespace registrytest

using registrytest::ClassId;
using registrytest::ServiceRegistryTest;

TEST_F(ServiceRegistryTest, registeredObjectIsFoundWithAReferenceForTheCaller)
{
    auto* widget = new TestWidget(5);
    ASSERT_EQ(Registry().Register(ClassId(1), widget), S_OK);
    // One reference from creation and one taken by the registry.
    EXPECT_EQ(widget->Refs(), 2u);

    IUnknown* found = nullptr;
    EXPECT_EQ(Registry().Lookup(ClassId(1), &found), S_OK);
    EXPECT_EQ(found, widget);
    EXPECT_EQ(widget->Refs(), 3u);
    found->Release();

    EXPECT_EQ(Registry().Unregister(ClassId(1)), S_OK);
    EXPECT_EQ(widget->Refs(), 1u);
    // Set to a non-null value so that the null check below proves that a failed Lookup clears its
    // output.
    found = widget;
    EXPECT_EQ(Registry().Lookup(ClassId(1), &found), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(found, nullptr);
    widget->Release();
}

TEST_F(ServiceRegistryTest, registeringNullFailsAndChangesNothing)
{
    EXPECT_EQ(Registry().Register(ClassId(1), nullptr), E_FAIL);
    EXPECT_EQ(Registry().GetCount(), 0u);
    EXPECT_EQ(Registry().GetBucketCount(), 0u); // the buckets come with the first entry
}

TEST_F(ServiceRegistryTest, twentyThirdRegistrationRehashesElevenBucketsToTwentyThree)
{
    std::vector<TestWidget*> widgets;
    for (std::uint32_t i = 0; i < 23; ++i) {
        widgets.push_back(new TestWidget(static_cast<int>(i)));
        ASSERT_EQ(Registry().Register(ClassId(i * 7), widgets.back()), S_OK);
        // With i = 21 the table holds 22 entries, two per bucket on average, and stays at 11; the
        // next one, i = 22, makes it grow to 23.
        EXPECT_EQ(Registry().GetBucketCount(), i < 22 ? 11u : 23u) << "after registration " << i + 1;
    }
    // Growth moves entries to other buckets, so each id is looked up again and matched with its
    // own value.
    for (std::uint32_t i = 0; i < 23; ++i) {
        InterfaceHolder<ITestWidget> found;
        GetServiceByGuid(found, ClassId(i * 7));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->GetValue(), static_cast<int>(i));
    }
    // Drops the creator's references only; the registry keeps its own until TearDown.
    for (TestWidget* w : widgets)
        w->Release();
}

TEST_F(ServiceRegistryTest, registeringBOverAHandsABackWithItsOwnReference)
{
    auto* a = new TestWidget(1);
    auto* b = new TestWidget(2);
    ASSERT_EQ(Registry().Register(ClassId(9), a), S_OK);
    ASSERT_EQ(a->Refs(), 2u);

    IUnknown* previous = nullptr;
    EXPECT_EQ(Registry().Register(ClassId(9), b, &previous), S_OK);
    EXPECT_EQ(previous, a);
    EXPECT_EQ(a->Refs(), 2u); // lost the registry's reference, gained the caller's
    EXPECT_EQ(b->Refs(), 2u);
    // The reference handed back through previous belongs to the caller, so a would leak without
    // this release.
    previous->Release();

    InterfaceHolder<ITestWidget> found;
    GetServiceByGuid(found, ClassId(9));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetValue(), 2);
    EXPECT_EQ(Registry().GetCount(), 1u);
    found.Reset();
    a->Release();
    b->Release();
}

TEST_F(ServiceRegistryTest, registeringTheSameObjectTwiceKeepsItsCount)
{
    auto* a = new TestWidget();
    ASSERT_EQ(Registry().Register(ClassId(3), a), S_OK);
    IUnknown* previous = nullptr;
    // The count is briefly 3 (creator, registry, previous) and falls to 2 with the release below.
    // A registry that dropped its old reference without taking a new one would leave 1.
    EXPECT_EQ(Registry().Register(ClassId(3), a, &previous), S_OK);
    EXPECT_EQ(previous, a);
    previous->Release();
    EXPECT_EQ(a->Refs(), 2u);
    a->Release();
}

TEST_F(ServiceRegistryTest, unregisterWithAnotherExpectedObjectRemovesNothing)
{
    auto* a = new TestWidget();
    auto* other = new TestWidget();
    ASSERT_EQ(Registry().Register(ClassId(4), a), S_OK);

    IUnknown* previous = nullptr;
    // A mismatch is still S_OK and hands back the current entry with a reference. Success
    // therefore does not mean removal; a caller has to compare previous with the object it
    // expected.
    EXPECT_EQ(Registry().Unregister(ClassId(4), other, &previous), S_OK);
    EXPECT_EQ(previous, a);
    previous->Release();
    EXPECT_EQ(Registry().GetCount(), 1u);
    EXPECT_EQ(a->Refs(), 2u);

    // Now the expected object matches: the registry gives up its reference, and releasing previous
    // leaves the creator's alone.
    EXPECT_EQ(Registry().Unregister(ClassId(4), a, &previous), S_OK);
    EXPECT_EQ(previous, a);
    previous->Release();
    EXPECT_EQ(Registry().GetCount(), 0u);
    EXPECT_EQ(a->Refs(), 1u);

    // Non-null beforehand, to show that unregistering an absent id succeeds and still clears the
    // output.
    previous = a;
    EXPECT_EQ(Registry().Unregister(ClassId(4), nullptr, &previous), S_OK);
    EXPECT_EQ(previous, nullptr);
    a->Release();
    other->Release();
}

TEST_F(ServiceRegistryTest, unregisteredEntriesLeaveTheOthersFindable)
{
    std::vector<TestWidget*> widgets;
    // Ids 0, 11, 22, ... share bucket 0: removal from the middle and the head of a chain.
    for (std::uint32_t i = 0; i < 5; ++i) {
        widgets.push_back(new TestWidget(static_cast<int>(i)));
        Registry().Register(ClassId(i * 11), widgets.back());
    }
    // New entries go to the front, so the chain runs 44, 33, 22, 11, 0. Removing 22 relinks the
    // middle and removing 44 then replaces the head; 33, 11 and 0 must stay reachable.
    Registry().Unregister(ClassId(22));
    Registry().Unregister(ClassId(44));
    for (std::uint32_t i : {0u, 1u, 3u}) {
        InterfaceHolder<ITestWidget> found;
        GetServiceByGuid(found, ClassId(i * 11));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->GetValue(), static_cast<int>(i));
    }
    EXPECT_EQ(Registry().GetCount(), 3u);
    for (TestWidget* w : widgets)
        w->Release();
}

TEST_F(ServiceRegistryTest, lookupInterfaceQueriesTheObjectAndHidesItsOwnCode)
{
    // The widget refuses unknown interfaces with E_UNEXPECTED, yet the caller is to see
    // E_NOINTERFACE, so the registry must replace the object's own code.
    auto* widget = new TestWidget(4, nullptr, E_UNEXPECTED);
    Registry().Register(ClassId(2), widget);

    void* out = nullptr;
    EXPECT_EQ(Registry().LookupInterface(ClassId(2), ITestWidget::InterfaceId, &out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<ITestWidget*>(out)->GetValue(), 4);
    static_cast<ITestWidget*>(out)->Release();

    // Its own address serves as a recognisable non-null value. TestWidget writes null to its
    // output when it refuses, so an unchanged pointer shows that this write does not reach the
    // caller. Lookup differs here: it clears its output on failure.
    void* untouched = &out;
    EXPECT_EQ(Registry().LookupInterface(ClassId(2), ITestOther::InterfaceId, &untouched), E_NOINTERFACE);
    EXPECT_EQ(untouched, &out);
    EXPECT_EQ(Registry().LookupInterface(ClassId(77), ITestWidget::InterfaceId, &untouched), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(untouched, &out);
    EXPECT_EQ(widget->Refs(), 2u);
    widget->Release();
}

TEST_F(ServiceRegistryTest, createInstanceGoesThroughTheRegisteredFactory)
{
    auto* factory = new TestWidgetFactory(42);
    auto* failing = new TestWidgetFactory(0, E_OUTOFMEMORY);
    // Registered like the factories but refuses IID_ClassFactory, which gives the E_NOINTERFACE
    // expected for class 3. It also serves as the non-null outer object in the aggregation case.
    auto* notAFactory = new TestWidget();
    Registry().Register(ClassId(1), factory);
    Registry().Register(ClassId(2), failing);
    Registry().Register(ClassId(3), notAFactory);

    struct Case {
        GUID classId;
        IID iid;
        bool withOuter;
        HRESULT expected;
    };
    const Case cases[] = {
        {ClassId(1), ITestWidget::InterfaceId, false, S_OK},
        {ClassId(1), IID_Base, false, S_OK},
        {ClassId(1), ITestOther::InterfaceId, false, E_NOINTERFACE},
        {ClassId(1), IID_Base, true, CLASS_E_NOAGGREGATION},
        {ClassId(2), IID_Base, false, E_OUTOFMEMORY},
        {ClassId(3), IID_Base, false, E_NOINTERFACE},
        {ClassId(4), IID_Base, false, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        // Non-null before each call, since CreateInstance must clear its output on failure, even
        // for class 4, where there is no factory to do it.
        void* out = &factory;
        const HRESULT hr = Registry().CreateInstance(c.classId, c.iid, c.withOuter ? notAFactory : nullptr, &out);
        EXPECT_EQ(hr, c.expected) << c.classId.Data1;
        if (SUCCEEDED(hr)) {
            ASSERT_NE(out, nullptr);
            auto* object = static_cast<IUnknown*>(out);
            InterfaceHolder<ITestWidget> widget(object);
            ASSERT_TRUE(widget);
            EXPECT_EQ(widget->GetValue(), 42);
            // Gives back the reference that CreateInstance returned.
            object->Release();
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(factory->Refs(), 2u); // the lookup's reference was dropped every time
    EXPECT_EQ(failing->Refs(), 2u);
    factory->Release();
    failing->Release();
    notAFactory->Release();
}

TEST_F(ServiceRegistryTest, destroyReleasesEveryObjectOnceAndGetStaysNull)
{
    bool gone[3] = {};
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto* widget = new TestWidget(0, &gone[i]);
        Registry().Register(ClassId(i), widget);
        widget->Release(); // the registry's reference is the last
    }
    ServiceRegistry::Destroy();
    EXPECT_TRUE(gone[0] && gone[1] && gone[2]);
    EXPECT_EQ(ServiceRegistry::Get(), nullptr);
    // Asked twice to show that Get does not build a new registry after Destroy.
    EXPECT_EQ(ServiceRegistry::Get(), nullptr);
    ServiceRegistry::Destroy(); // nothing left to do

    InterfaceHolder<IUnknown> found;
    // With no registry left, the helper has to cope with a null Get and leave the holder empty.
    GetServiceByGuid(found, ClassId(0));
    EXPECT_FALSE(found);
    EXPECT_EQ(found.GetResult(), 0);
}

TEST_F(ServiceRegistryTest, getServiceByGuidOfAnUnknownIdGivesAnEmptyHolderWithResultZero)
{
    auto* widget = new TestWidget();
    InterfaceHolder<ITestWidget> holder;
    // Attach takes over the creator's reference, so the test has no release of its own. The holder
    // is full on purpose: an unknown id must empty it, not leave the old widget in place.
    holder.Attach(widget);
    GetServiceByGuid(holder, ClassId(123));
    EXPECT_FALSE(holder);
    EXPECT_EQ(holder.GetResult(), 0);
}

TEST_F(ServiceRegistryTest, getServiceByGuidIntoAHolderOfAnotherTypeGivesNothing)
{
    auto* widget = new TestWidget();
    Registry().Register(ClassId(5), widget);
    InterfaceHolder<IClassFactory> holder;
    GetServiceByGuid(holder, ClassId(5));
    EXPECT_FALSE(holder);
    // The widget is found but does not answer IClassFactory; a count still at 2 shows that the
    // failed attempt kept no reference.
    EXPECT_EQ(widget->Refs(), 2u);
    InterfaceHolder<IUnknown> plain;
    GetServiceByGuid(plain, ClassId(5));
    EXPECT_EQ(plain.Get(), static_cast<IUnknown*>(widget));
    plain.Reset();
    widget->Release();
}

namespace registrytest {

// Notes the order in which the registry lets go of its objects.
class OrderedWidget final : public IUnknown {
public:
    OrderedWidget(int tag, std::vector<int>* order) : m_tag(tag), m_order(order) {}
    // Refuses every interface, even IID_Base, so registering and destroying must work without
    // querying the object.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        // Kept in a local because m_refs no longer exists once delete this has run.
        const std::uint32_t left = --m_refs;
        if (left == 0) {
            // Must come before the delete, which ends the lifetime of both members used here.
            m_order->push_back(m_tag);
            delete this;
        }
        return left;
    }

private:
    ~OrderedWidget() override = default;
    std::uint32_t m_refs = 1;
    int m_tag;
    std::vector<int>* m_order;
};

} // namespace registrytest

TEST_F(ServiceRegistryTest, destroyReleasesInBucketOrderNewestFirstWithinABucket)
{
    std::vector<int> order;
    // Data1 picks the bucket (of 11): 12 and 1 share bucket 1, 1 being the newer.
    for (std::uint32_t data1 : {5u, 12u, 0u, 1u}) {
        auto* widget = new registrytest::OrderedWidget(static_cast<int>(data1), &order);
        Registry().Register(ClassId(data1), widget);
        widget->Release();
    }
    ServiceRegistry::Destroy();
    // Bucket 0 gives 0, bucket 1 gives 1 and then the older 12, and bucket 5 gives 5; the order of
    // registration was 5, 12, 0, 1.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 12, 5}));
}
