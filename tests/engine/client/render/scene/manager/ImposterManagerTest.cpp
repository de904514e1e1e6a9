/*
 * Exercises ImposterManager against a fake render port and a fake entity service, reading the
 * manager's own tables, batches and slots after each step. The first fixture builds one manager
 * per test and feeds it instance records, which AssignPending or FillTextureBatch places in atlas
 * cells. Other tests grow group sources, whose slots can wait for an entity until a notice with
 * their request number arrives. The second fixture starts from two placed instances with a
 * captured object and takes them through preparing, drawing and releasing captures. The manager
 * works through pointers to the fakes, so it is deleted while they still exist.
 */
#include <gtest/gtest.h>

#include "ImposterDoubles.h"
#include "core/console/Console.h"
#include "core/log/CapturingLogSink.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/shared/random/Random.h"

namespace {

// The fakes are members and the manager is a raw pointer: gtest runs TearDown, which deletes the
// manager, before it destroys the fixture and the fakes with it.
class ImposterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Create reports success as 0 and hands the manager back through its argument. The ports
        // are set straight after, before a test can make it draw or ask for entities.
        ASSERT_EQ(ImposterManager::Create(manager), 0);
        manager->SetRenderPort(&render);
        manager->SetEntityService(&service);
        ImposterManager::Install(manager);
        // The cull stamps outlive a single test, so they go back to their defaults here; otherwise
        // values from one test would reach the next.
        GetSceneCullStamps() = SceneCullStamps{};
    }
    void TearDown() override { delete manager; }

    // An instance record with imposter data of its own, in the manager's instance list.
    std::uint32_t AddInstance(std::uint32_t row = 0, std::uint32_t column = 0, std::int32_t level = -1)
    {
        ImposterInstance record;
        record.source = new ImposterData();
        record.source->row = row;
        record.source->column = column;
        record.source->level = level;
        // The size is read before push_back, so the stored index is the position the record is
        // about to take: 0 for the first record, 1 for the second. The return value below is the
        // same number, taken after the push.
        record.source->instanceIndex = static_cast<std::int32_t>(manager->instances.size());
        manager->instances.push_back(record);
        return static_cast<std::uint32_t>(manager->instances.size() - 1);
    }
    // Adds new records and puts their indices in the pending list. The level is one value for the
    // whole list, not one per record, so a second call before AssignPending would also change the
    // level of what is already waiting.
    void QueuePending(std::uint32_t count, std::int32_t level)
    {
        for (std::uint32_t i = 0; i < count; ++i) manager->pending.Add(AddInstance());
        manager->pendingLevel = level;
    }

    FakeImposterRender render;
    FakeEntityService service;
    ImposterManager* manager = nullptr;
};

// The cell count falls by four each time the cell edge doubles. For a square atlas, four cells of
// 512 give an edge of 1024, and 1024 / 64 = 16 cells a side gives the 256 of level 0.
TEST_F(ImposterManagerTest, cellTablesFollowTheAtlasSize)
{
    EXPECT_EQ(manager->cellSize[0], 64u);
    EXPECT_EQ(manager->cellSize[3], 512u);
    EXPECT_EQ(manager->cellsPerAtlas[0], 256u);
    EXPECT_EQ(manager->cellsPerAtlas[2], 16u);
    EXPECT_EQ(manager->cellsPerAtlas[3], 4u);
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable("DynamicImposters.DebugCapture", entry));
}

// A level 3 atlas has 4 cells, so five instances do not fit together. They move as a group to
// level 2 with its 16 cells, and the data of each placed record has to carry the level it ended up
// at, not the one requested.
TEST_F(ImposterManagerTest, fivePendingAtLevelThreeGoToLevelTwo)
{
    QueuePending(5, 3);
    manager->AssignPending();
    EXPECT_TRUE(manager->batches[3].empty());
    ASSERT_EQ(manager->batches[2].size(), 1u);
    EXPECT_EQ(manager->batches[2][0].indices.Count(), 5u);
    EXPECT_EQ(manager->instances[4].source->level, 2);
    EXPECT_TRUE(manager->pending.IsEmpty());
}

// Level 0 has the most cells, 256, so there is no lower level to fall back to. The 300 still go
// into one batch with a texture, which means a batch's index count can exceed its number of cells.
TEST_F(ImposterManagerTest, threeHundredAtLevelZeroMakeABatchAnyway)
{
    QueuePending(300, 0);
    manager->AssignPending();
    ASSERT_EQ(manager->batches[0].size(), 1u);
    EXPECT_EQ(manager->batches[0][0].indices.Count(), 300u);
    EXPECT_NE(manager->batches[0][0].texture, nullptr);
}

// A group joins an existing batch only if all of it fits: 250 + 7 = 257 is over 256, so the seven
// open a second batch instead of being split.
TEST_F(ImposterManagerTest, aBatchHolding250Of256RefusesSeven)
{
    QueuePending(250, 0);
    manager->AssignPending();
    QueuePending(7, 0);
    manager->AssignPending();
    ASSERT_EQ(manager->batches[0].size(), 2u);
    EXPECT_EQ(manager->batches[0][0].indices.Count(), 250u);
    EXPECT_EQ(manager->batches[0][1].indices.Count(), 7u);
    // 250 + 6 = 256 fits exactly, so the limit is inclusive. The first batch is filled although a
    // newer one also has room.
    QueuePending(6, 0);
    manager->AssignPending();
    EXPECT_EQ(manager->batches[0][0].indices.Count(), 256u);
}

// At level 3 the atlas is two cells wide, and a cell's number is row * 2 + column. The batch
// already uses cells 0 and 3, so the new records get 1 (row 0, column 1) and then 2 (row 1, column
// 0).
TEST_F(ImposterManagerTest, freeCellsAreTakenInAscendingOrder)
{
    ImposterTextureBatch batch;
    batch.indices.Add(AddInstance(0, 0, 3));
    batch.indices.Add(AddInstance(1, 1, 3));
    Buffer<std::uint32_t> fresh;
    fresh.Add(AddInstance());
    fresh.Add(AddInstance());
    // The batch starts with only the two placed indices; FillTextureBatch appends the fresh ones
    // itself, which brings the count to 4.
    manager->FillTextureBatch(batch, 3, manager->instances, fresh);
    EXPECT_EQ(batch.indices.Count(), 4u);
    const ImposterData& first = *manager->instances[fresh[0]].source;
    const ImposterData& second = *manager->instances[fresh[1]].source;
    EXPECT_EQ(first.row, 0u);
    EXPECT_EQ(first.column, 1u);
    EXPECT_EQ(second.row, 1u);
    EXPECT_EQ(second.column, 0u);
    EXPECT_EQ(second.level, 3);
}

// Row 7, column 9 at level 3 gives cell 7 * 2 + 9 = 23, outside the 4 cells. The bad entry must
// not mark anything as used, so the fresh record still gets cell 0.
TEST_F(ImposterManagerTest, aCellBeyondTheAtlasIsReportedAndLeavesEveryCellFree)
{
    // The log system is rebuilt empty and given just the capturing sink, so the exact count of one
    // text below depends on nothing set up elsewhere.
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    testsupport::SinkRef<testsupport::CapturingLogSink> sink{new testsupport::CapturingLogSink()};
    LogAddSink(kLogChannelDefault, sink.get());
    ImposterTextureBatch batch;
    batch.indices.Add(AddInstance(7, 9, 3));
    Buffer<std::uint32_t> fresh;
    fresh.Add(AddInstance());
    manager->FillTextureBatch(batch, 3, manager->instances, fresh);
    const ImposterData& data = *manager->instances[fresh[0]].source;
    EXPECT_EQ(data.row, 0u);
    EXPECT_EQ(data.column, 0u);
    ASSERT_EQ(sink->Texts().size(), 1u);
    EXPECT_NE(sink->Texts()[0].find("attempt to index cell 23 of 4"), std::string::npos);
    LogSystem::Destroy();
}

// Index 12345 lies far beyond the empty instance list. The batch still counts it, but no record
// may be read or written for it.
TEST_F(ImposterManagerTest, pendingIndexWithoutDataIsSkipped)
{
    ImposterTextureBatch batch;
    Buffer<std::uint32_t> fresh;
    fresh.Add(12345);
    manager->FillTextureBatch(batch, 1, manager->instances, fresh);
    EXPECT_EQ(batch.indices.Count(), 1u);
}

// RemoveImposter has to leave a record alone when its data carries level 5, and must not drop a
// reference on that path either. The 2 references are the one the data starts with and the one
// taken by the test, which gives its own back at the end.
TEST_F(ImposterManagerTest, removingLevelFiveDataChangesNothing)
{
    const std::uint32_t index = AddInstance(0, 0, 5);
    ImposterData* data = manager->instances[index].source;
    data->AddRef();
    manager->RemoveImposter(data);
    EXPECT_EQ(manager->instances[index].source, data);
    EXPECT_EQ(data->references, 2u);
    data->Release();
}

// Three instances fit level 3, so they share one batch there. Removing the middle one marks its
// record free in place instead of erasing it, since erasing would shift the later records and make
// the indices stored in batches point at the wrong ones.
TEST_F(ImposterManagerTest, removeImposterFreesItsCellAndRecord)
{
    QueuePending(3, 3);
    manager->AssignPending();
    ImposterData* data = manager->instances[1].source;
    data->AddRef();
    manager->RemoveImposter(data);
    EXPECT_TRUE(manager->instances[1].IsFree());
    EXPECT_EQ(manager->instances[1].slot, -1);
    EXPECT_EQ(manager->instances[1].value, 3u);
    EXPECT_EQ(manager->batches[3][0].indices.Count(), 2u);
}

// The entry to remove is found through the data its index leads to, not by the index value.
// Removing a from {a, b} leaves {b} whether the last entry fills the gap or the rest shift down,
// so this test does not fix the order for longer lists.
TEST_F(ImposterManagerTest, removeInstanceIndexOfTheLastOnlyShortens)
{
    const std::uint32_t a = AddInstance(), b = AddInstance(), c = AddInstance();
    Buffer<std::uint32_t> indices;
    indices.Add(a);
    indices.Add(b);
    indices.Add(c);
    ImposterManager::RemoveInstanceIndex(indices, manager->instances, manager->instances[c].source);
    ASSERT_EQ(indices.Count(), 2u);
    EXPECT_EQ(indices[0], a);
    EXPECT_EQ(indices[1], b);
    ImposterManager::RemoveInstanceIndex(indices, manager->instances, manager->instances[a].source);
    ASSERT_EQ(indices.Count(), 1u);
    EXPECT_EQ(indices[0], b);
}

// Fills both the batches and a requested group first, so that Reset has something of each kind to
// let go. The live texture count of 0 shows that the textures made were released once each, even
// though Reset runs twice.
TEST_F(ImposterManagerTest, resetTwiceIsHarmlessAndEmptiesEverything)
{
    QueuePending(20, 1);
    manager->AssignPending();
    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x20001;
    Buffer<std::uint32_t> immediate;
    ASSERT_TRUE(manager->RequestImposters(descriptor, 2, 0, nullptr, immediate));
    manager->Reset();
    manager->Reset();
    for (std::uint32_t level = 0; level < ImposterManager::kLevels; ++level) {
        EXPECT_TRUE(manager->batches[level].empty());
        EXPECT_TRUE(manager->levelTargets[level].indices.IsEmpty());
    }
    EXPECT_TRUE(manager->instances.empty());
    EXPECT_TRUE(manager->secondaryInstances.empty());
    EXPECT_EQ(render.liveTextures, 0);
}

// The count passed to AddGroupSource is a total to reach, not a number to add. A group keeps two
// parallel slot lists, so a total of 5 makes 5 * 2 = 10 entity requests, a later 3 makes none, and
// 7 adds two slots to each list.
TEST_F(ImposterManagerTest, groupSourceGrowsOnlyByTheShortfall)
{
    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x20002;
    descriptor.entries.push_back(ImposterPropertyEntry{{1, 2, 3, 4}});
    // A fixed seed makes the random part of the keys repeatable from run to run.
    SeedRandom(77);
    EXPECT_EQ(manager->AddGroupSource(descriptor, 5, true), 0u);
    ASSERT_EQ(manager->groupSources[0].slots[0].size(), 5u);
    EXPECT_EQ(service.records.size(), 10u);
    EXPECT_EQ(service.records[0].kindWord, 0x81u);
    EXPECT_EQ(service.records[0].creationType, 6u);
    EXPECT_EQ(service.records[0].sourceProperty.size(), 1u);

    manager->AddGroupSource(descriptor, 3, true);
    EXPECT_EQ(manager->groupSources[0].slots[0].size(), 5u);
    EXPECT_EQ(service.records.size(), 10u);

    manager->AddGroupSource(descriptor, 7, true);
    ASSERT_EQ(manager->groupSources[0].slots[0].size(), 7u);
    ASSERT_EQ(manager->groupSources[0].slots[1].size(), 7u);
    // A slot's key is its index divided by the total, shifted by a random amount p from 0.01 to
    // 0.1. The sign alternates within one growth step: with p = 0.05, slot 5 gets 5/7 + 0.05 =
    // 0.764 and slot 6 gets 6/7 - 0.05 = 0.807.
    const float p = manager->groupSources[0].slots[0][5].key - 5.0f / 7.0f;
    EXPECT_GE(p, 0.01f - 1e-6f);
    EXPECT_LE(p, 0.1f + 1e-6f);
    EXPECT_NEAR(manager->groupSources[0].slots[0][6].key, -p + 6.0f / 7.0f, 1e-6f);
}

// With true as its last argument AddGroupSource leaves the slot without an entity, and the request
// number stored in it is the only link to the later notice. A notice with -1 matches no slot here
// and must change nothing.
TEST_F(ImposterManagerTest, capturedObjectArrivesByNotice)
{
    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x20003;
    manager->AddGroupSource(descriptor, 1, true);
    const std::int32_t request = manager->groupSources[0].slots[0][0].requestId;
    FakeImposterEntity entity;
    entity.hasCaptureValue = true;
    entity.captureValue = 0.75f;
    manager->OnCapturedObjectReady(&entity, -1);
    EXPECT_EQ(manager->groupSources[0].slots[0][0].entity, nullptr);
    manager->OnCapturedObjectReady(&entity, request);
    const ImposterSlot& slot = manager->groupSources[0].slots[0][0];
    EXPECT_EQ(slot.entity, &entity);
    ASSERT_NE(slot.captured, nullptr);
    EXPECT_TRUE(slot.captured->captured);
    EXPECT_EQ(entity.component.description.groupIndex, -2);
    EXPECT_FLOAT_EQ(slot.captureValue, 0.75f);
    EXPECT_EQ(service.subscriptions, 1);
    manager->Reset(); // releases the captured object before the entity goes
}

// The service reports a captured entity destroyed: its slot stops the reports and lets go of the
// entity and its scene object, so releasing the slot later hands nothing back to the service.
TEST_F(ImposterManagerTest, aCapturedEntityTheServiceDestroysLeavesItsSlot)
{
    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x20005;
    manager->AddGroupSource(descriptor, 1, true);
    const std::int32_t request = manager->groupSources[0].slots[0][0].requestId;
    // Both entities live on the stack and go before TearDown deletes the manager, so the manager
    // must have let go of them by the end of the body.
    FakeImposterEntity entity, other;
    manager->OnCapturedObjectReady(&entity, request);
    ASSERT_NE(manager->groupSources[0].slots[0][0].captured, nullptr);
    manager->ForgetCapturedEntity(&other);
    EXPECT_EQ(service.stopped, 0) << "an entity no slot holds changes nothing";
    manager->ForgetCapturedEntity(&entity);
    const ImposterSlot& slot = manager->groupSources[0].slots[0][0];
    EXPECT_EQ(slot.entity, nullptr);
    EXPECT_EQ(slot.captured, nullptr);
    EXPECT_EQ(service.stopped, 1);
    manager->Reset();
    EXPECT_EQ(service.released, 0) << "the destroyed entity is not handed back";
}

// A captured object in slot 0 of a group source and an instance drawn from it.
class ImposterCaptureTest : public ImposterManagerTest {
protected:
    void SetUp() override
    {
        ImposterManagerTest::SetUp();
        descriptor.id = 0x20004;
        // Passing the pending list makes the new records wait there for AssignPending, which gives
        // them cells at level 1. The captured object is expected right away, with no notice sent.
        manager->AllocateInstances(manager->instances, descriptor, 2, nullptr, false, nullptr, &manager->pending);
        manager->pendingLevel = 1;
        manager->AssignPending();
        slot = manager->FindSlot(manager->instances[0]);
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->captured, nullptr);
    }
    void TearDown() override
    {
        // The captured objects are released first, because the base TearDown deletes the manager.
        manager->Reset();
        ImposterManagerTest::TearDown();
    }
    ImposterSourceDescriptor descriptor;
    ImposterSlot* slot = nullptr;
};

// The fade limit is inclusive: 0.49 draws nothing, 0.5 draws one pass. The viewport comes from the
// instance's cell, 128 being the cell edge at level 1, so column 1 would start at x = 128.
TEST_F(ImposterCaptureTest, anObjectFadedBelowHalfIsNotCaptured)
{
    Buffer<ImposterInstance*> list;
    list.Add(&manager->instances[0]);
    slot->captured->views[0].fade = 0.49f;
    manager->RenderCaptures(list, 0, Vec3{0.0f, -50.0f, 0.0f});
    EXPECT_TRUE(render.passes.empty());
    slot->captured->views[0].fade = 0.5f;
    manager->RenderCaptures(list, 0, Vec3{0.0f, -50.0f, 0.0f});
    ASSERT_EQ(render.passes.size(), 1u);
    const ImposterData& data = *manager->instances[0].source;
    ASSERT_EQ(render.viewports.size(), 1u);
    EXPECT_EQ(render.viewports[0][0], data.column * 128u);
    EXPECT_EQ(render.viewports[0][2], 128u);
}

// Both instances sit in the same batch texture, so the atlas is begun once for the two of them;
// beginning it again would clear what the first one drew. A box whose corners coincide has no
// extent, and 0.5 takes the place of a half size of 0.
TEST_F(ImposterCaptureTest, oneAtlasClearsDepthOnceAndZeroBoundsUseHalfSizeOneHalf)
{
    for (ImposterInstance& record : manager->instances) {
        record.source->captureBounds = BoundingBox(Vec3{1.0f, 1.0f, 1.0f}, Vec3{1.0f, 1.0f, 1.0f});
    }
    Buffer<ImposterInstance*> list;
    list.Add(&manager->instances[0]);
    list.Add(&manager->instances[1]);
    manager->RenderCaptures(list, 3, Vec3{});
    EXPECT_EQ(render.atlasBegins, 1);
    ASSERT_EQ(render.halfSizes.size(), 2u);
    EXPECT_FLOAT_EQ(render.halfSizes[0], 0.5f);
}

TEST_F(ImposterCaptureTest, debugCaptureTintsTheTile)
{
    Buffer<ImposterInstance*> list;
    list.Add(&manager->instances[0]);
    manager->debugCapture = true;
    manager->RenderCaptures(list, 0, Vec3{});
    EXPECT_FLOAT_EQ(render.lastTile[0], 1.0f);
    EXPECT_FLOAT_EQ(render.lastTile[3], 0.2f);
}

TEST_F(ImposterCaptureTest, captureValueBelowToleranceOnlySetsVariantZero)
{
    ImposterData* data = manager->instances[0].source;
    // The variant starts at 1 so that the change to 0 can be seen.
    manager->instances[0].variant = 1;
    manager->SetCaptureValue(data, 0.0001f);
    EXPECT_EQ(manager->instances[0].variant, 0u);
    auto* entity = static_cast<FakeImposterEntity*>(slot->entity);
    EXPECT_TRUE(entity->floats.empty());
}

TEST_F(ImposterCaptureTest, captureValueReachesTheVariantSlotOnce)
{
    // Two slots are needed because the instance moves to variant 1. With false the entity is there
    // at once, without a notice.
    manager->AddGroupSource(descriptor, 2, false);
    ImposterData* data = manager->instances[0].source;
    manager->SetCaptureValue(data, 0.5f);
    EXPECT_EQ(manager->instances[0].variant, 1u);
    // The slot is looked up again, since the instance's new variant leads to a different slot from
    // the one the fixture found.
    ImposterSlot* variantSlot = manager->FindSlot(manager->instances[0]);
    ASSERT_NE(variantSlot, nullptr);
    auto* entity = static_cast<FakeImposterEntity*>(variantSlot->entity);
    ASSERT_EQ(entity->words.size(), 1u);
    EXPECT_EQ(entity->words[0][0], kImposterValueProperty);
    EXPECT_EQ(entity->ownerKeys.size(), 1u);
    EXPECT_FLOAT_EQ(variantSlot->accumulated, 0.5f);
    manager->SetCaptureValue(data, 0.25f); // not above the accumulated value
    EXPECT_EQ(entity->words.size(), 1u);
}

// Render state is saved and restored only around real work. PrepareCaptures collects the one
// instance marked as wanting a capture, and DrawQueued draws it, empties the list and sets
// capturePending. The recorded pass is 9, one less than the 10 passed in.
TEST_F(ImposterCaptureTest, drawQueuedWithNothingQueuedTouchesNoState)
{
    manager->DrawQueued(10, Vec3{});
    EXPECT_EQ(render.saves, 0);
    manager->instances[0].source->captureWanted = true;
    manager->PrepareCaptures(1);
    EXPECT_EQ(manager->captureList.Count(), 1u);
    manager->DrawQueued(10, Vec3{});
    EXPECT_EQ(render.saves, 1);
    EXPECT_EQ(render.restores, 1);
    EXPECT_TRUE(manager->capturePending);
    ASSERT_EQ(render.passes.size(), 1u);
    EXPECT_EQ(render.passes[0], 9u);
    EXPECT_TRUE(manager->captureList.IsEmpty());
}

// Both the request number and the owner must match. The two ints serve only as distinct addresses.
TEST_F(ImposterCaptureTest, ownerMarkIsClearedOnlyForItsOwner)
{
    slot->requestId = 42;
    int owner = 0, other = 0;
    slot->owner = &owner;
    manager->ClearOwnerMark(42, &other);
    EXPECT_EQ(slot->owner, &owner);
    EXPECT_EQ(manager->ClearOwnerMark(42, &owner), 0);
    EXPECT_EQ(slot->owner, nullptr);
}

TEST_F(ImposterCaptureTest, applyInstanceScalesTheModelBounds)
{
    auto* entity = static_cast<FakeImposterEntity*>(slot->entity);
    (void)entity;
    int called = 0;
    manager->instances[0].source->boundsCallback = [&called](ImposterData&) { ++called; };
    manager->ApplyInstance(manager->instances[0]);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(manager->instances[0].source->captureBounds.max.x, 0.5f);
}

// Releasing the resources also empties the group sources, so the fixture's slot pointer must not
// be used after this call. The Reset in TearDown then meets a manager that is already empty.
TEST_F(ImposterCaptureTest, releaseResourcesDropsTheCapturedObjects)
{
    ASSERT_TRUE(manager->CreateResources());
    EXPECT_NE(manager->imposterScene, nullptr);
    EXPECT_EQ(render.materialLoads, 1);
    manager->ReleaseResources();
    EXPECT_EQ(manager->imposterScene, nullptr);
    EXPECT_EQ(render.liveTextures, 0);
    EXPECT_TRUE(manager->groupSources.empty());
}

} // namespace
