// The imposter manager's captured world objects as the program's entity factory keeps them: a
// late creation reaches its slot at the next capture preparation and is watched from then on,
// and an entity the factory destroys leaves its slot; one no slot takes goes back.
#include <gtest/gtest.h>

#include "EntityUITestWorld.h"
#include "engine/client/entity/component/render/ImposterCaptureEntities.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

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

} // namespace imposter_capture_watch_test
