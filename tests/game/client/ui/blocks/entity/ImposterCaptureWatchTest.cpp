// The imposter manager's captured world objects as the program's entity factory keeps them: a
// late creation reaches its slot at the next capture preparation and is watched from then on,
// and an entity the factory destroys leaves its slot; one no slot takes goes back.
#include <gtest/gtest.h>

#include <bit>

#include "EntityUITestWorld.h"
#include "engine/client/entity/component/render/ImposterCaptureEntities.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace imposter_capture_watch_test {

class ImposterCaptureWatch : public entityuitest::EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        ASSERT_EQ(ImposterManager::Create(manager), 0);
        ImposterManager::Install(manager);
        manager->SetEntityService(&service);
    }
    void TearDown() override
    {
        delete manager;
        EntityUIWorld::TearDown();
    }
    // A group source of one slot pair, asked of the factory in the background.
    std::int32_t AskForOneCapture()
    {
        ImposterSourceDescriptor descriptor;
        descriptor.id = 0x20006;
        manager->AddGroupSource(descriptor, 1, true);
        return manager->groupSources[0].slots[0][0].requestId;
    }
    ImposterCaptureEntities service;
    ImposterManager* manager = nullptr;
};

TEST_F(ImposterCaptureWatch, aLateCaptureIsWatchedUntilTheFactoryDestroysIt)
{
    const std::int32_t request = AskForOneCapture();
    ASSERT_GT(request, 0) << "the factory took the request";
    WorldEntity* captured = entities->Make(0x0300000000000093ull);
    ASSERT_NE(captured, nullptr);
    service.OnCreated(captured, static_cast<std::uint32_t>(request), nullptr);
    EXPECT_EQ(manager->groupSources[0].slots[0][0].entity, nullptr) << "not before the next preparation";
    manager->PrepareCaptures(1);
    ImposterEntity* held = manager->groupSources[0].slots[0][0].entity;
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(service.IsWatching(captured));

    entities->Destroy(captured);
    EXPECT_EQ(manager->groupSources[0].slots[0][0].entity, nullptr) << "the slot let go of the destroyed entity";
    EXPECT_EQ(service.HeldCount(), 0u);
    manager->Reset(); // nothing is handed back twice
}

TEST_F(ImposterCaptureWatch, aCaptureNoSlotAskedForGoesBackToTheFactory)
{
    AskForOneCapture();
    constexpr InstanceID kStray = 0x0300000000000094ull;
    WorldEntity* stray = entities->Make(kStray);
    ASSERT_NE(stray, nullptr);
    service.OnCreated(stray, 0x7000u, nullptr);
    manager->PrepareCaptures(1);
    EXPECT_EQ(manager->groupSources[0].slots[0][0].entity, nullptr);
    EXPECT_EQ(service.HeldCount(), 0u);
    EXPECT_EQ(GetEntityFactory()->Find(kStray), nullptr) << "the stray entity was destroyed";
}

// A source's entries reach the created capture as its appearance list: the factory's request
// for the capture holds 1731 with one visual part per entry, which the render component reads
// as the capture's parts. No entries, or a property table without a part collection, add none.
TEST_F(ImposterCaptureWatch, aSourcesEntriesBecomeTheCapturesVisualParts)
{
    constexpr PropertyID kPartElement = 0x70000031;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    entityuitest::DefineProperty(164, PropertyType::UInt32);
    entityuitest::DefineProperty(10, PropertyType::Enum);
    entityuitest::DefineProperty(649, PropertyType::Float);
    entityuitest::DefineProperty(kImposterSourceProperty, PropertyType::Array);
    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x20006;
    descriptor.entries.push_back({{0x78000001u, 3u, std::bit_cast<std::uint32_t>(0.5f), 0u}});
    descriptor.entries.push_back({{0x78000002u, 4u, std::bit_cast<std::uint32_t>(1.0f), 0u}});
    // What the manager asks of its entity service for the source's capture.
    struct Recording final : ImposterEntityServicePort {
        std::int32_t CreateAsync(const ImposterCreationRecord&) override { return -1; }
        ImposterEntity* Create(const ImposterCreationRecord& asked) override
        {
            record = asked;
            return nullptr;
        }
        ImposterCreationRecord record;
    } recording;
    manager->SetEntityService(&recording);
    manager->AddSingleSource(descriptor, false);
    const ImposterCreationRecord record = recording.record;
    manager->SetEntityService(&service);
    EXPECT_EQ(record.dataId, 0x20006u);
    PropertyValue unused;
    EXPECT_FALSE(ImposterCaptureEntities::MakeSourceProperty(record.sourceProperty, unused))
        << "no part collection in the table yet";

    PropertyDefinition* element = proptest::MakeDefinition(kPartElement, PropertyType::Struct);
    for (PropertyID id : {164u, 10u, 649u})
        element->memberList.Add(id);
    table->AddDefinition(element);
    EntityCreationInfo* info = ImposterCaptureEntities::MakeCreationInfo(record);
    ASSERT_NE(info, nullptr);
    EntityConstructionRequest request;
    GetEntityFactory()->BuildRequestFromCreationInfo(info, request);
    PropertyValue parts;
    ASSERT_TRUE(request.initialProperties.Get(kImposterSourceProperty, parts));
    std::vector<AppearanceChange> changes;
    std::set<PropertyID> conditions;
    ASSERT_EQ(RenderComponent::CollectVisualParts(&parts, nullptr, {}, changes, conditions), S_OK);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].appearance, 0x78000001u);
    EXPECT_EQ(changes[0].key, 3u);
    EXPECT_FLOAT_EQ(changes[0].value, 0.5f);
    EXPECT_EQ(changes[1].appearance, 0x78000002u);
    EXPECT_FLOAT_EQ(changes[1].value, 1.0f);
    info->Release();

    ImposterCreationRecord bare = record;
    bare.sourceProperty.clear();
    EntityCreationInfo* plain = ImposterCaptureEntities::MakeCreationInfo(bare);
    EXPECT_FALSE(plain->initialProperties.Get(kImposterSourceProperty, parts));
    plain->Release();
    table->RemoveDefinition(kPartElement);
}

} // namespace imposter_capture_watch_test
