// The collection a monitor lends, or a surface names, comes from the database's property
// collections unless a test installs its own loader.
#include <gtest/gtest.h>

#include "engine/shared/entity/component/monitor/VolumePropertySource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace proptest;

constexpr DID kLent = 0x78000020;

TEST(LentPropertyLoad, aStoredCollectionLoadsAndAnUnknownOrInvalidIdDoesNot)
{
    PropertyTestWorld world;
    // The loader is shared by the whole process. Clearing it first keeps one installed by another
    // test from answering in place of the database.
    SetLentPropertyLoader(nullptr);
    PropertyCollection stored;
    stored.Set(IntValue(kCount, 7));
    world.store.Put(kLent, WriteDBProperties(kLent, stored));

    PropertyCollection out;
    ASSERT_TRUE(LoadPropertyCollectionByID(kLent, out));
    PropertyValue value;
    ASSERT_TRUE(out.Get(kCount, value));
    std::int32_t count = 0;
    ASSERT_TRUE(value.GetInt(count));
    EXPECT_EQ(7, count);

    PropertyCollection none;
    // The id is in the same range as the stored one but has no entry, which separates a missing
    // collection from the invalid id below.
    EXPECT_FALSE(LoadPropertyCollectionByID(kLent + 1, none)) << "no such collection is stored";
    EXPECT_FALSE(LoadPropertyCollectionByID(MonitorVolumePropertySource::kInvalidDataID, none));
}

TEST(LentPropertyLoad, anInstalledLoaderWinsAndNullPutsTheDatabaseBack)
{
    PropertyTestWorld world;
    PropertyCollection stored;
    stored.Set(IntValue(kCount, 3));
    world.store.Put(kLent, WriteDBProperties(kLent, stored));
    // This loader refuses everything although the collection is stored. The false below shows that
    // the database is not tried as a second choice.
    SetLentPropertyLoader([](std::uint32_t, PropertyCollection&) { return false; });
    PropertyCollection out;
    EXPECT_FALSE(LoadPropertyCollectionByID(kLent, out));
    // Null brings the database back and also leaves nothing installed for the tests that follow.
    SetLentPropertyLoader(nullptr);
    EXPECT_TRUE(LoadPropertyCollectionByID(kLent, out));
}

} // namespace
