// The client's volume property source: filed under the shared class id, made by the component
// creator, and asking for the landblock of the cell an entity is created in.
#include "engine/client/entity/CVolumePropertySource.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace cvolume_property_source_test {

// Only the cell varies. Region and block stay the same, so every position made here lies in the
// same landblock.
Position InCell(std::uint16_t cell)
{
    Position at;
    at.region = 1;
    at.blockX = 2;
    at.blockY = 3;
    at.cell = cell;
    at.instance = 0;
    return at;
}

TEST(ClientVolumeSource, theFactoryUnderTheSharedIdMakesTheClientClass)
{
    // The shared class is registered first and the client's second under the same id; the type
    // check below shows that the later one answers.
    RegisterVolumePropertySource();
    RegisterClientVolumePropertySourceClass();
    EXPECT_TRUE(GetClientVolumeSourceCounts().classFiled);
    EntityComponent* made = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(VolumePropertySource::ClassId, EntityComponent::InterfaceId,
                                                     nullptr, reinterpret_cast<void**>(&made)),
              S_OK);
    EXPECT_NE(dynamic_cast<CVolumePropertySource*>(made), nullptr);
    EXPECT_EQ(made->GetComponentType(), 26u);
    // The property face the entity's properties route kind-3 properties to.
    void* face = nullptr;
    ASSERT_EQ(made->QueryInterface(PropertySource::InterfaceId, &face), S_OK);
    // The face must be the address of the PropertySource base inside the object, which need not
    // equal the EntityComponent pointer. Hence the cast to the full class first and to the base
    // after it.
    EXPECT_EQ(face, static_cast<PropertySource*>(dynamic_cast<CVolumePropertySource*>(made)));
    made->Release(); // the query's reference
    made->Release();

    IUnknown* outer = reinterpret_cast<IUnknown*>(&made);
    EXPECT_EQ(ServiceRegistry::Get()->CreateInstance(VolumePropertySource::ClassId, EntityComponent::InterfaceId, outer,
                                                     reinterpret_cast<void**>(&made)),
              CLASS_E_NOAGGREGATION);
    // The registry outlives the test, so the client's factory is taken out again.
    ServiceRegistry::Get()->Unregister(VolumePropertySource::ClassId);
}

TEST(ClientVolumeSource, theCreatorHandsOverOneReference)
{
    EntityComponent* made = nullptr;
    ASSERT_EQ(CreateClientVolumePropertySource(&made), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponentType(), 26u);
    // A count of 0 shows that the creator kept no reference of its own: the caller's was the only
    // one.
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_EQ(CreateClientVolumePropertySource(nullptr), E_POINTER);
}

TEST(ClientVolumeSource, aPlacedCreationAsksForItsLandblockOnly)
{
    dbtest::EnsureEngineRegistry();
    DID expected = InvalidDID;
    // The expected id is built from the block's outside cell, so the interior cell used later has
    // to be mapped to it.
    ASSERT_TRUE(WorldCell::MakeCellDataID(LBI::kDataType, InCell(CellOutside), expected));
    // The count runs on across tests, so only the difference is checked.
    const std::uint32_t before = GetClientVolumeSourceCounts().landblockDependencies;

    DataIDSet set;
    // Three inputs succeed without adding anything: no position at all, a position whose cell is
    // CellInvalid, and a default-made one. The set must still be empty after all three.
    EXPECT_EQ(CVolumePropertySource::CollectDataDependencies(nullptr, set), S_OK);
    const Position unplaced = InCell(CellInvalid);
    EXPECT_EQ(CVolumePropertySource::CollectDataDependencies(&unplaced, set), S_OK);
    Position nowhere;
    EXPECT_EQ(CVolumePropertySource::CollectDataDependencies(&nowhere, set), S_OK);
    EXPECT_EQ(set.Count(), 0u);

    // An interior cell of the block needs the same landblock.
    const Position inside = InCell(0x100);
    EXPECT_EQ(CVolumePropertySource::CollectDataDependencies(&inside, set), S_OK);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_TRUE(set.Contains(DataID(expected, 0)));
    // Four calls, one request: the calls without a usable cell do not count.
    EXPECT_EQ(GetClientVolumeSourceCounts().landblockDependencies, before + 1);
}

} // namespace cvolume_property_source_test
