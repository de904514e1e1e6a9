/*
 * Checks which world objects a collision filter ignores and which of its parts survive an archive.
 * An object is described by a pointer, a type and an instance id: the type is held against the
 * filter's mask, the id against its ignore list. Some tests use a bare filter, while others take
 * the one inside a physics component of a small test world, which is needed where two entities
 * must find each other's lists.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/CollisionIgnoreFilter.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

class CollisionIgnoreFilterTest : public testing::Test {
protected:
    PhysicsTestWorld world;
    WorldObjectRef RefOf(WorldEntity* entity) { return PhysicsTestWorld::Physics(entity)->GetSelfReference(); }
    // Returns a reference, so changes made through it act on the entity's own filter and not on a
    // copy.
    CollisionIgnoreFilter& FilterOf(WorldEntity* entity)
    {
        return PhysicsTestWorld::Physics(entity)->GetCollisionFilter();
    }
};

TEST_F(CollisionIgnoreFilterTest, withoutAFilterEverythingIsIgnored)
{
    CollisionIgnoreFilter filter;
    // With no filter the type mask is 0, so no type is left to collide with and even the landscape
    // is ignored.
    filter.SetFilter(nullptr);
    EXPECT_EQ(0u, filter.GetTypeMask());
    EXPECT_TRUE(filter.ShouldIgnore(WorldObjectRef(nullptr, kWotLandscape, 0)));
}

TEST_F(CollisionIgnoreFilterTest, aDefaultComponentCollidesOnlyWithItsTypeMask)
{
    WorldEntity* entity = world.Make(0x10, kPhysicsKindMobile);
    const CollisionIgnoreFilter& filter = FilterOf(entity);
    EXPECT_EQ(0x1001Bu, filter.GetTypeMask());
    EXPECT_FALSE(filter.ShouldIgnore(WorldObjectRef(nullptr, kWotLandscape, 0)));
    for (std::uint32_t type : {kWotRigidBodyEntity, kWotMobilePhantom, kWotAlternativeDetection, kWotMonitor})
        EXPECT_TRUE(filter.ShouldIgnore(WorldObjectRef(nullptr, type, 0))) << type;
    // The entity's own type is not the reason: another mobile entity is not ignored by default, as
    // the next test shows.
    EXPECT_TRUE(filter.ShouldIgnore(RefOf(entity))); // itself
}

TEST_F(CollisionIgnoreFilterTest, anIgnoreListEntryIgnoresThePairFromBothSides)
{
    WorldEntity* a = world.Make(0x20, kPhysicsKindMobile);
    WorldEntity* b = world.Make(0x21, kPhysicsKindMobile);
    EXPECT_FALSE(FilterOf(a).ShouldIgnore(RefOf(b)));
    // Only b's list changes. The filter of a still ignores b afterwards, because the check also
    // looks at the list of the other object.
    FilterOf(b).AddIgnored(RefOf(a));
    EXPECT_TRUE(FilterOf(a).ShouldIgnore(RefOf(b)));
    EXPECT_TRUE(FilterOf(b).ShouldIgnore(RefOf(a)));
    FilterOf(b).RemoveIgnored(RefOf(a));
    EXPECT_FALSE(FilterOf(a).ShouldIgnore(RefOf(b)));
}

TEST_F(CollisionIgnoreFilterTest, anInvalidIdCreatesNoList)
{
    CollisionIgnoreFilter filter;
    // The list is created on the first valid id, so an invalid one must leave the pointer null.
    filter.AddIgnored(WorldObjectRef(nullptr, kWotLandscape, kInvalidEntityInstanceID));
    EXPECT_EQ(nullptr, filter.GetIgnoreList());
    filter.AddIgnored(WorldObjectRef(nullptr, kWotMobileEntity, 5));
    // Adding the same id again changes nothing; the count below stays at 1.
    filter.AddIgnored(WorldObjectRef(nullptr, kWotMobileEntity, 5));
    ASSERT_NE(nullptr, filter.GetIgnoreList());
    EXPECT_EQ(1u, filter.GetIgnoreList()->Count());
}

TEST_F(CollisionIgnoreFilterTest, mayIgnoreOverlapOutsideTheOverlapMask)
{
    WorldEntity* entity = world.Make(0x30, kPhysicsKindMobile);
    const CollisionIgnoreFilter& filter = FilterOf(entity);
    // The entity itself and a monitor may be ignored as overlaps, but the landscape may not.
    EXPECT_TRUE(filter.MayIgnoreOverlap(RefOf(entity)));
    EXPECT_TRUE(filter.MayIgnoreOverlap(WorldObjectRef(nullptr, kWotMonitor, 0)));
    EXPECT_FALSE(filter.MayIgnoreOverlap(WorldObjectRef(nullptr, kWotLandscape, 0)));
}

TEST_F(CollisionIgnoreFilterTest, archiveRoundTripsFiltersAndList)
{
    CollisionIgnoreFilter filter;
    InterfaceHolder<ObjectFilter> ignore;
    ignore.Attach(NewListFilter(105));
    filter.SetFilter(ignore.Get());
    filter.AddIgnored(WorldObjectRef(nullptr, kWotMobileEntity, 9));
    MemoryArchive out;
    out.InitForWrite();
    filter.Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();

    CollisionIgnoreFilter read;
    MemoryArchive in(written);
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_NE(nullptr, read.GetIgnoreFilter());
    // A filter that was never set comes back as null, so its absence is archived as well.
    EXPECT_EQ(nullptr, read.GetOverlapFilter());
    ASSERT_NE(nullptr, read.GetIgnoreList());
    EXPECT_EQ(9u, (*read.GetIgnoreList())[0]);
}

TEST_F(CollisionIgnoreFilterTest, theCompatibilityFlagLeavesTheListAsItWas)
{
    CollisionIgnoreFilter source;
    MemoryArchive out;
    out.InitForWrite();
    // Both sides need the same flag setting: with it the writer leaves out the list byte, and a
    // reader without it would still expect one.
    out.SetFlag4000(true);
    source.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_EQ(2u, written.GetLength()); // two absent filters, no list byte

    CollisionIgnoreFilter target;
    // Gives the target a list of its own beforehand, to show that reading with the flag neither
    // clears nor replaces it.
    target.AddIgnored(WorldObjectRef(nullptr, kWotMobileEntity, 4));
    MemoryArchive in(written);
    in.SetFlag4000(true);
    target.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_NE(nullptr, target.GetIgnoreList());
    EXPECT_EQ(4u, (*target.GetIgnoreList())[0]);
}

} // namespace
