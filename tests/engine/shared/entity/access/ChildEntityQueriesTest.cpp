/*
 * Checks the queries that list, count, filter and sort the children of an entity, against a real
 * hierarchy in a physics test world. The fixture makes one parent, and its Child helper builds
 * each child in a set sequence: script host, key bits, then attachment. The tests call the free
 * query functions on that parent and read the answer from a shared output list, which the queries
 * overwrite. Lists of several IDs are sorted before comparing because their order is not part of
 * the contract tested, whereas lists of keys are compared as they come.
 */
#include "engine/shared/entity/access/ChildEntityQueries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

// A script host in slot 18: the children that carry one count.
class KeyedScriptHost final : public EntityComponentBase, public ScriptCallHost {
public:
    explicit KeyedScriptHost(ScriptHandle handle) : m_handle(handle) {}
    // This type decides the slot, and with it whether the owning entity counts as a child that
    // hosts scripts.
    std::uint32_t GetComponentType() override { return kGameComponentType; }
    const GUID* GetClassID() override { return nullptr; }
    void Serialize(Archive&) override {}
    InterpRuntime* GetScriptRuntime() override { return nullptr; }
    ScriptHandle GetScriptHandle() override { return m_handle; }
    void EndScriptCall(RunStatus, InterpCallContext*) override {}

private:
    ScriptHandle m_handle;
};

class ChildEntityQueriesTest : public testing::Test {
protected:
    ChildEntityQueriesTest()
    {
        // Members are constructed before this body, so world already exists here. The definition
        // has to be in the table before any child is given key bits.
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(kPropertyContainerKey, PropertyType::Bitfield32));
        parent = world.Make(0x100);
    }
    // A key of 0 means that the property is not set at all. Without a host the child is attached
    // all the same, but most queries pass over it.
    WorldEntity* Child(InstanceID id, std::uint32_t key, bool hosted, std::int32_t mode = 0x1000)
    {
        WorldEntity* child = world.Make(id);
        if (hosted) {
            // The handle equals the child's ID, so a handle returned by a query tells which child
            // was found.
            auto* host = new KeyedScriptHost(static_cast<ScriptHandle>(id));
            child->AttachComponent(host);
            host->Release();
        }
        if (key != 0) world.properties.SetBits(child, kPropertyContainerKey, key);
        EXPECT_TRUE(AttachChild(parent, child, mode, nullptr));
        return child;
    }
    // Takes the list by value, so the caller's list keeps its order.
    static std::vector<InstanceID> Sorted(std::vector<InstanceID> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    PhysicsTestWorld world;
    WorldEntity* parent = nullptr;
    InstanceIDList out;
};

TEST_F(ChildEntityQueriesTest, OnlyChildrenThatHostScriptsCount)
{
    Child(0x101, 0x1, true);
    Child(0x102, 0x1, false);
    GetChildIDs(parent, out);
    EXPECT_EQ(out, InstanceIDList{0x101});
    EXPECT_EQ(GetChildKey(world.Make(0x1FF)), 0u);
    // Both are filed under key 0 in the index (the container's own routing has no key for them).
    EXPECT_TRUE(GetChildIDsInKeyRange(parent, 0, 0, 0, out));
    EXPECT_EQ(Sorted(out), (InstanceIDList{0x101, 0x102})) << "equal bounds read the key index";
}

TEST_F(ChildEntityQueriesTest, KeysSelectByValueBitsAndRangeInEitherOrder)
{
    Child(0x101, 0x3, true);
    Child(0x102, 0x9, true);
    Child(0x103, 0x4, true);
    // The whole key must match here: 0x7 shares bits with all three keys and still finds nothing.
    EXPECT_TRUE(GetChildIDsWithKey(parent, 0x9, out));
    EXPECT_EQ(out, InstanceIDList{0x102});
    EXPECT_FALSE(GetChildIDsWithKey(parent, 0x7, out));
    EXPECT_TRUE(out.empty());

    // Bit 0 is set in 0x3 and 0x9 but not in 0x4, so 0x103 is left out.
    EXPECT_TRUE(GetChildIDsWithAnyBits(parent, 0x1, out));
    EXPECT_EQ(Sorted(out), (InstanceIDList{0x101, 0x102}));
    // A mask of 0 matches no child, and the two IDs from the previous query are cleared.
    EXPECT_FALSE(GetChildIDsWithAnyBits(parent, 0, out));
    EXPECT_TRUE(out.empty());

    InstanceIDList reversed;
    // Both bounds are included, and swapping them gives the same range: 3, 4 and 9 all lie in 3 to
    // 9.
    EXPECT_TRUE(GetChildIDsInKeyRange(parent, 0xF, 3, 9, out));
    EXPECT_TRUE(GetChildIDsInKeyRange(parent, 0xF, 9, 3, reversed));
    EXPECT_EQ(Sorted(out), Sorted(reversed));
    EXPECT_EQ(Sorted(out), (InstanceIDList{0x101, 0x102, 0x103}));
    EXPECT_TRUE(GetChildIDsInKeyRange(parent, 0x8, 3, 9, out));
    EXPECT_EQ(out, InstanceIDList{0x102}) << "the mask still applies";

    EXPECT_FALSE(NoChildHasAnyBits(parent, 0x4));
    EXPECT_TRUE(NoChildHasAnyBits(parent, 0x10));
    EXPECT_EQ(CountChildrenWithAnyBits(parent, 0x1), 2u);
    EXPECT_EQ(GetChildScriptHandleWithKey(parent, 0x4), 0x103);
    // No child has exactly the key 0x5, and -1 stands for no handle.
    EXPECT_EQ(GetChildScriptHandleWithKey(parent, 0x5), -1);
}

TEST_F(ChildEntityQueriesTest, DistinctKeysOfCountingChildrenAscending)
{
    Child(0x101, 0x9, true);
    Child(0x102, 0x3, true);
    Child(0x103, 0x9, true);
    Child(0x104, 0x5, false);
    std::vector<std::uint32_t> keys;
    EXPECT_TRUE(GetChildKeysWithAnyBits(parent, 0x1, keys));
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{0x3, 0x9})) << "each key once, a child without scripts left out";
    EXPECT_FALSE(GetChildKeysWithAnyBits(parent, 0x20, keys));
    EXPECT_TRUE(keys.empty());

    // 0x5 belongs only to a child without scripts and 0x7 to none, so both are dropped; the second
    // 0x9 is removed and the rest sorted, in place.
    std::vector<std::uint32_t> values = {0x9, 0x5, 0x7, 0x3, 0x9};
    EXPECT_TRUE(KeepChildKeys(parent, values));
    EXPECT_EQ(values, (std::vector<std::uint32_t>{0x3, 0x9}));
    values = {0x5};
    EXPECT_FALSE(KeepChildKeys(parent, values));
    EXPECT_TRUE(values.empty());
}

TEST_F(ChildEntityQueriesTest, AnEntityWithoutChildrenOrHierarchyAnswersEmpty)
{
    EXPECT_TRUE(NoChildHasAnyBits(parent, 0xFFFFFFFFu));
    EXPECT_EQ(CountChildrenWithAnyBits(parent, 0xFFFFFFFFu), 0u);
    WorldEntity bare;
    // Filled beforehand to show that the query empties the list even when there is no hierarchy to
    // ask.
    out = {1, 2};
    GetChildIDs(&bare, out);
    EXPECT_TRUE(out.empty());
    InstanceIDList ids = {7};
    // On failure this one leaves its list as it was, unlike the queries above.
    EXPECT_FALSE(SortChildIDsByKey(&bare, ids));
    EXPECT_EQ(ids, InstanceIDList{7});
    EXPECT_TRUE(NoChildHasAnyBits(&bare, 1));
}

TEST_F(ChildEntityQueriesTest, SortingByKeyReturnsEveryChildOfTheKeysGiven)
{
    Child(0x101, 0, true);
    Child(0x102, 0, false);
    Child(0x103, 0, true);
    // One ID goes in and three come out: the call looks up the key of 0x101, which is 0, and
    // returns each child filed under it, even 0x102, which hosts no scripts.
    InstanceIDList ids = {0x101};
    EXPECT_TRUE(SortChildIDsByKey(parent, ids));
    EXPECT_EQ(Sorted(ids), (InstanceIDList{0x101, 0x102, 0x103}));
}

TEST_F(ChildEntityQueriesTest, DescendantsAndMode256Children)
{
    WorldEntity* a = Child(0x101, 0, true, 256);
    Child(0x102, 0, true);
    // Built by hand because the Child helper always attaches to the fixture's parent.
    WorldEntity* grandchild = world.Make(0x201);
    auto* host = new KeyedScriptHost(1);
    grandchild->AttachComponent(host);
    host->Release();
    ASSERT_TRUE(AttachChild(a, grandchild, 0x1000, nullptr));
    // Descends through 0x101 to reach 0x201, while the mode query below looks for mode 256 and so
    // leaves out 0x102, attached with the default 0x1000.
    GetDescendantIDs(parent, out);
    EXPECT_EQ(Sorted(out), (InstanceIDList{0x101, 0x102, 0x201}));
    GetChildIDsWithMode256(parent, out);
    EXPECT_EQ(out, InstanceIDList{0x101});
}

} // namespace
