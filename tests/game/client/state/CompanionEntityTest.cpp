// Companion entities over the entity system: the settings record's description and motion
// mode, and a companion made by the registered entity factory from its description.
#include <gtest/gtest.h>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/state/companions/CompanionManager.h"

namespace {

// Covers the steps from a settings record to a companion entity. Two readers take the entity
// description and the motion mode out of the record, and the creation function hands owner,
// description and settings to the registered factory. Failure has one form on each side: the
// readers answer 0, and creation answers the invalid instance id. The fixture defines both
// properties before a test stores values under them.
constexpr DID kSettings = 0x78000200;
constexpr PropertyID kModeProperty = 0x100053C1;
constexpr PropertyID kDescription = 0x100053C7;

class CompanionEntities : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kModeProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(kDescription, PropertyType::UInt32));
    }
    entitytest::ContainerWorld world;
};

TEST_F(CompanionEntities, theSettingsRecordNamesTheDescriptionAndTheMotionMode)
{
    PropertyCollection settings;
    // The mode is stored as an enum and the description as an unsigned integer, matching the types
    // defined in SetUp.
    settings.SetEnum(kModeProperty, 2);
    settings.SetUInt(kDescription, entitytest::ContainerWorld::kContainerDesc);
    world.world.PutProperties(kSettings, settings);
    EXPECT_EQ(ReadCompanionDescription(kSettings), entitytest::ContainerWorld::kContainerDesc);
    EXPECT_EQ(ReadCompanionMotionMode(kSettings), 2u);
    world.world.PutProperties(kSettings + 1, PropertyCollection());
    EXPECT_EQ(ReadCompanionDescription(kSettings + 1), 0u) << "a record without the values";
    EXPECT_EQ(ReadCompanionMotionMode(kSettings + 1), 0u);
    // An absent record and the id 0 end in the same 0 as an empty record, so callers need a single
    // check.
    EXPECT_EQ(ReadCompanionDescription(kSettings + 2), 0u) << "no record";
    EXPECT_EQ(ReadCompanionDescription(0), 0u);
}

TEST_F(CompanionEntities, theFactoryMakesAMarkedClientSideCompanion)
{
    WorldEntity* owner = world.Make(0x0300000000000010ull);
    ASSERT_NE(owner, nullptr);
    const InstanceID companion = CreateCompanionEntity(owner->instanceID, entitytest::ContainerWorld::kContainerDesc, kSettings);
    ASSERT_NE(companion, kInvalidEntityInstanceID);
    EXPECT_NE(companion, owner->instanceID);
    WorldEntity* made = GetEntityByInstanceID(companion);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->stateFlags & kCompanionEntityFlag, 0u);
    // A missing creation info counts as 0 here, which makes the comparison fail instead of reading
    // through null.
    EXPECT_EQ(made->creationInfo.Get() != nullptr ? made->creationInfo->dataID : 0u,
              entitytest::ContainerWorld::kContainerDesc);
}

TEST_F(CompanionEntities, aRefusedOrMissingFactoryGivesNoCompanion)
{
    EXPECT_EQ(CreateCompanionEntity(0x0300000000000010ull, 0, kSettings), kInvalidEntityInstanceID) << "no description";
    // The factory's failure code is not passed on; the caller sees the same invalid id as for a
    // missing description.
    world.factory->createResult = E_FAIL;
    EXPECT_EQ(CreateCompanionEntity(0x0300000000000010ull, entitytest::ContainerWorld::kContainerDesc, kSettings),
              kInvalidEntityInstanceID);
}

} // namespace
