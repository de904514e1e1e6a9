/*
 * Follows the reference counts that ObjectTable keeps, using an object that reports its own
 * destruction. A new object starts with its creator's single reference, and the table adds one per
 * entry. It gives that reference back on replacement, removal, Clear and its own destruction, so
 * the tests check a count or the destruction counter after each step.
 */
#include "core/util/ObjectTable.h"

#include <gtest/gtest.h>

namespace {

// The counter belongs to the test and must outlive every object that points to it.
class Counted : public RefCounted {
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(ObjectTable, theTableShouldHoldOneReferencePerEntry)
{
    int destroyed = 0;
    auto* a = new Counted(&destroyed);
    auto* b = new Counted(&destroyed);
    {
        ObjectTable table;
        EXPECT_EQ(table.Find(1), nullptr);
        EXPECT_TRUE(table.Insert(1, a));
        EXPECT_EQ(a->GetRefCount(), 2);
        EXPECT_EQ(table.Find(1), a);

        EXPECT_TRUE(table.Insert(1, b)); // replaced: a's reference goes back
        EXPECT_EQ(a->GetRefCount(), 1);
        EXPECT_EQ(table.Find(1), b);
        EXPECT_EQ(table.Count(), 1u);

        // a goes from 1 to 2 and back to 1. The second Remove finds no entry and must not release
        // again.
        EXPECT_TRUE(table.Insert(2, a));
        EXPECT_TRUE(table.Remove(2));
        EXPECT_FALSE(table.Remove(2));
        EXPECT_EQ(a->GetRefCount(), 1);
        EXPECT_EQ(b->GetRefCount(), 2);
    }
    EXPECT_EQ(b->GetRefCount(), 1); // released by the table's destructor
    EXPECT_EQ(destroyed, 0);
    a->Release();
    b->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST(ObjectTable, clearShouldReleaseEveryObject)
{
    int destroyed = 0;
    ObjectTable table;
    for (std::uint32_t key = 0; key < 100; ++key) {
        auto* object = new Counted(&destroyed);
        table.Insert(key, object);
        object->Release(); // the table's reference is the last
    }
    EXPECT_EQ(table.Count(), 100u);
    table.Clear();
    // Clear drops the last references, so all 100 objects die here and not when the table goes.
    EXPECT_EQ(destroyed, 100);
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Find(5), nullptr);
}

} // namespace
