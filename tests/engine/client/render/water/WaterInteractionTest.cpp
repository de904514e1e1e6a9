/*
 * Tests a water ripple simulation through two fakes, one for the graphics device and one for the
 * world, and then the contact listener it relies on. Initialising loads shaders and makes
 * textures; each update follows the player, runs a limited number of fixed time steps and chooses
 * the texture to display. The listener gathers the ids of touching entities, which are turned into
 * disturbances and splatted onto the field. The last tests treat the listener as a
 * reference-counted object: its interfaces, its registered factory and its stored contact list.
 */
#include "engine/client/render/water/WaterInteraction.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"

namespace {

// Resources are plain numbers and 0 means failure. Draw calls do nothing but log their constants,
// so the tests can check what would have been dispatched.
class FakeWaterDevice : public WaterDevicePort {
public:
    bool HasCompute() override { return compute; }
    // A shader's handle is its own id. The default missingShader of 0 makes no real id fail.
    WaterResource GetShader(std::uint32_t id) override { return id == missingShader ? 0 : id; }
    WaterResource GetFlatTexture() override { return 454; }
    WaterResource CreateTexture(std::uint32_t side, std::uint32_t format) override
    {
        if (failTextures) return 0;
        sides.push_back(side);
        formats.push_back(format);
        ++live;
        return 1000 + ++made;
    }
    // Any handle lowers the count, so live shows whether creations and releases balance, not which
    // texture is left.
    void ReleaseResource(WaterResource) override { --live; }
    void SetWaterExtent(float side) override { extent = side; }
    void SetWaterStart(float x, float y) override
    {
        startX = x;
        startY = y;
    }
    void Splat(WaterResource, WaterResource, const WaterSplatConstants& constants, std::uint32_t groups) override
    {
        splats.push_back(constants);
        splatGroups.push_back(groups);
    }
    // Source and target are kept apart in the log so that a test can follow how the states
    // alternate between steps.
    void Step(WaterResource, WaterResource from, WaterResource to, WaterResource, const WaterStepConstants& constants,
              std::uint32_t groupsX, std::uint32_t) override
    {
        steps.push_back(constants);
        froms.push_back(from);
        tos.push_back(to);
        groups = groupsX;
    }
    bool compute = true;
    bool failTextures = false;
    std::uint32_t missingShader = 0;
    int live = 0;
    std::uint32_t made = 0;
    std::vector<std::uint32_t> sides, formats;
    float extent = 0.0f, startX = 0.0f, startY = 0.0f;
    std::vector<WaterSplatConstants> splats;
    std::vector<std::uint32_t> splatGroups;
    std::vector<WaterStepConstants> steps;
    std::vector<WaterResource> froms, tos;
    std::uint32_t groups = 0;
};

// Stands for the physics side. It keeps one listener for its whole life, with a reference of its
// own that the destructor gives back, so tests can still add contacts to it after the simulation
// has let go.
class FakeWaterWorld : public WaterWorldPort {
public:
    ~FakeWaterWorld() override
    {
        if (listener != nullptr) listener->Release();
    }
    WaterContactListener* AttachPhantom(float half) override
    {
        halfSizes.push_back(half);
        // The new listener's first reference stays with the fake; the AddRef below is the
        // caller's, and the caller has to release it.
        if (listener == nullptr) listener = new WaterContactListener();
        listener->AddRef();
        return listener;
    }
    bool FindEntity(WaterInstanceId id, WaterEntityState& out) override
    {
        const auto it = entities.find(id);
        // Ids without an entry report false and leave the output alone, like a contact whose
        // entity has gone.
        if (it == entities.end()) return false;
        out = it->second;
        return true;
    }
    WaterContactListener* listener = nullptr;
    std::vector<float> halfSizes;
    std::map<WaterInstanceId, WaterEntityState> entities;
};

// All points share one region and block, so the difference between two of them is simply the
// difference of their coordinates.
Position WaterPoint(float x, float y)
{
    Position p;
    p.region = 1;
    p.blockX = 20;
    p.blockY = 20;
    p.cell = CellOutside;
    p.frame.origin = {x, y, 0.0f};
    return p;
}

class Water : public testing::Test {
protected:
    Water() : water(&device, &world) {}
    // Device and world are declared before the simulation, which holds pointers to both, so they
    // are built first and destroyed last.
    FakeWaterDevice device;
    FakeWaterWorld world;
    WaterInteraction water;
    const Position camera = WaterPoint(50.0f, 50.0f);
};

TEST_F(Water, withoutComputeItStartsEmptyAndStaysDisabled)
{
    device.compute = false;
    // A device without compute is no error: the call succeeds, yet nothing is created and later
    // updates do nothing. A missing shader, in contrast, makes the call fail.
    EXPECT_TRUE(water.Initialize(1));
    EXPECT_FALSE(water.initialised);
    EXPECT_FALSE(water.enabled);
    const Position player = WaterPoint(60.0f, 60.0f);
    water.Update(1.0, camera, &player);
    EXPECT_EQ(water.displayed, 0u);
    EXPECT_TRUE(device.sides.empty());
    EXPECT_TRUE(world.halfSizes.empty());
}

TEST_F(Water, missingShaderFailsInitialisation)
{
    device.missingShader = 452;
    EXPECT_FALSE(water.Initialize(1));
    EXPECT_FALSE(water.initialised);
}

TEST_F(Water, qualityThreeCoversEightyUnitsWithLargeTextures)
{
    ASSERT_TRUE(water.Initialize(3));
    EXPECT_TRUE(water.enabled);
    EXPECT_EQ(device.sides, (std::vector<std::uint32_t>{2048, 2048, 2048}));
    EXPECT_EQ(device.formats, (std::vector<std::uint32_t>{32, 1013, 1013}));
    EXPECT_FLOAT_EQ(device.extent, 80.0f);
    const Position player = WaterPoint(60.0f, 60.0f);
    water.Update(1.0, camera, &player);
    ASSERT_EQ(world.halfSizes.size(), 1u);
    // The phantom is given half the covered side: 80 / 2 = 40.
    EXPECT_FLOAT_EQ(world.halfSizes[0], 40.0f);
}

TEST_F(Water, dialBackSwitchesTheSimulationOffAndBack)
{
    ASSERT_TRUE(water.Initialize(2));
    water.OnOptionChanged("Render.DialBackGraphics", 2, true, true);
    EXPECT_FALSE(water.enabled);
    // Switching off gives all three textures back and does not merely pause the steps.
    EXPECT_EQ(device.live, 0);
    // The value false would switch the simulation on again, so this shows that the name of the
    // option is checked first.
    water.OnOptionChanged("Render.Brightness", 2, false, true);
    EXPECT_FALSE(water.enabled);
    water.OnOptionChanged("Render.DialBackGraphics", 2, false, true);
    EXPECT_TRUE(water.enabled);
    // The quality chosen at the start survives the switch: 2 brings back a side of 1024 and three
    // new textures.
    EXPECT_EQ(water.textureSide, 1024u);
    EXPECT_EQ(device.live, 3);
}

TEST_F(Water, textureFailureLeavesItDisabled)
{
    device.failTextures = true;
    // Unlike a missing shader, failed textures leave the call successful and only keep the
    // simulation disabled.
    EXPECT_TRUE(water.Initialize(1));
    EXPECT_FALSE(water.enabled);
    EXPECT_EQ(water.displayed, 0u);
}

TEST_F(Water, stepsFollowTheTimestepAndAtMostFourRun)
{
    ASSERT_TRUE(water.Initialize(1));
    const Position player = WaterPoint(60.0f, 60.0f);
    water.Update(100.0, camera, &player); // a long first gap: capped
    EXPECT_EQ(water.lastSteps, 4u);
    // The accumulator counts in time steps. 2.5 runs 2 and leaves 0.5; 0.25 more makes 0.75 and
    // runs none; 12.25 more makes 13, of which 4 run and the other 9 are dropped, so a long gap is
    // not caught up in later frames.
    struct Case {
        float timesteps;
        std::uint32_t steps;
        float left;
    } cases[] = {{2.5f, 2, 0.5f}, {0.25f, 0, 0.75f}, {12.25f, 4, 0.0f}};
    double now = 100.0;
    // Clears whatever the capped first update left, so that the first row starts from zero.
    water.stepAccumulator = 0.0f;
    for (const Case& c : cases) {
        now += static_cast<double>(c.timesteps) * static_cast<double>(water.timestep);
        water.Update(now, camera, &player);
        EXPECT_EQ(water.lastSteps, c.steps) << c.timesteps;
        EXPECT_NEAR(water.stepAccumulator, c.left, 1e-3) << c.timesteps;
    }
    EXPECT_EQ(water.displayed, water.normalMap);
}

TEST_F(Water, gridScrollsInWholeTexelsOnce)
{
    ASSERT_TRUE(water.Initialize(1));
    const Position first = WaterPoint(60.0f, 60.0f);
    water.Update(1.0, camera, &first);
    // Drops the first update's log so that index 0 below is the first step of the second update.
    device.steps.clear();
    device.froms.clear();
    device.tos.clear();
    water.stepAccumulator = 0.0f;
    // Ten texels east and three north, then three steps this frame.
    const Position moved =
        WaterPoint(60.0f + 10.0f * WaterInteraction::kTexelSize, 60.0f + 3.0f * WaterInteraction::kTexelSize);
    // The extra millisecond keeps rounding from leaving the sum just short of three whole steps.
    water.Update(1.0 + 3.0 * water.timestep + 0.001, camera, &moved);
    ASSERT_EQ(device.steps.size(), 3u);
    // The first step carries the whole scroll of 10 by 3 texels. Repeating it in the other two
    // would move the ripples three times as far as the player.
    EXPECT_EQ(device.steps[0].shiftX, 10);
    EXPECT_EQ(device.steps[0].shiftY, 3);
    EXPECT_EQ(device.steps[1].shiftX, 0);
    EXPECT_EQ(device.steps[2].shiftY, 0);
    EXPECT_FLOAT_EQ(device.steps[0].keep, 0.98f);
    EXPECT_EQ(device.groups, 16u);
    // The states ping-pong.
    EXPECT_EQ(device.froms[1], device.tos[0]);
    // The area's corner relative to the camera's block, snapped to texels.
    EXPECT_NEAR(device.startX, 60.0f + 10.0f * WaterInteraction::kTexelSize - 10.0f, 1e-4);
}

TEST_F(Water, onlyWadingMovingEntitiesDisturbTheWater)
{
    ASSERT_TRUE(water.Initialize(1));
    const Position player = WaterPoint(60.0f, 60.0f);
    water.Update(1.0, camera, &player);
    // Each entity fails or passes for its own reason: the first is fast but dry, the second is wet
    // but almost still, the third is as slow but marked to splash, and the fourth wades fast
    // enough.
    WaterEntityState dry;
    dry.position = WaterPoint(61.0f, 60.0f);
    dry.velocity = {3.0f, 0.0f, 0.0f};
    WaterEntityState still = dry;
    still.inWater = true;
    still.velocity = {0.1f, 0.0f, 0.0f};
    WaterEntityState splashy = still;
    splashy.alwaysSplash = true;
    splashy.halfExtent = {0.5f, 0.3f, 1.0f};
    WaterEntityState wading = still;
    wading.velocity = {2.55f, 0.0f, 0.0f};
    wading.halfExtent = {1.0f, 1.0f, 1.0f};
    world.entities = {{1, dry}, {2, still}, {3, splashy}, {4, wading}};
    // Six calls give five contacts, because the second 4 is a duplicate. Id 9 has no entity; it
    // stays in the contact list but yields no disturbance.
    for (WaterInstanceId id : {1, 2, 3, 4, 4, 9})
        world.listener->OnContactAdded(id);
    EXPECT_EQ(world.listener->Contacts().size(), 5u);
    water.CollectDisturbances();
    ASSERT_EQ(water.disturbances.size(), 2u);
    // The marked entity gets full strength in spite of its speed of 0.1. Its radius is the mean of
    // the horizontal half extents, (0.5 + 0.3) / 2 = 0.4; the height of 1.0 plays no part.
    EXPECT_FLOAT_EQ(water.disturbances[0].strength, 1.0f);
    EXPECT_FLOAT_EQ(water.disturbances[0].radius, 0.4f);
    EXPECT_NEAR(water.disturbances[1].strength, 0.5f, 1e-5);
    water.SplatDisturbances();
    ASSERT_EQ(device.splats.size(), 2u);
    // Splatting uses the queue up, so a disturbance is drawn once.
    EXPECT_TRUE(water.disturbances.empty());
    // One unit east of the grid centre on a 512-texel field.
    EXPECT_NEAR(device.splats[0].centreX, 256.0f + 1.0f / WaterInteraction::kTexelSize, 1.0f);
    world.listener->OnContactRemoved(3);
    EXPECT_EQ(world.listener->Contacts().size(), 4u);
}

TEST_F(Water, resetDropsTheListenerSoTheNextUpdateAttachesAgain)
{
    ASSERT_TRUE(water.Initialize(1));
    const Position player = WaterPoint(60.0f, 60.0f);
    water.Update(1.0, camera, &player);
    water.Reset();
    EXPECT_EQ(water.lastStepTime, 0.0);
    water.Update(2.0, camera, &player);
    // The second attachment shows that the reset dropped the listener; otherwise the update would
    // have kept the first one.
    EXPECT_EQ(world.halfSizes.size(), 2u);
    // Without a player there is nothing to centre the field on, so the flat texture is shown in
    // place of the simulated one.
    water.Update(3.0, camera, nullptr);
    EXPECT_EQ(water.displayed, 454u);
}

} // namespace

namespace {

// The listener as the physics side and the archives see it: its interfaces, the factory
// registered by class id, and its stored list.
TEST(WaterContactListenerObject, answersItsInterfacesAndCountsReferences)
{
    auto* listener = new WaterContactListener();
    for (const IID& iid : {WaterContactListener::ContactInterfaceId, WaterContactListener::ListenerInterfaceId,
                           SerializableObject::InterfaceId, IID_Base}) {
        void* out = nullptr;
        EXPECT_EQ(listener->QueryInterface(iid, &out), S_OK);
        // All four interfaces yield the same address. Code that receives a void pointer here may
        // therefore cast it to SerializableObject, as the factory test does.
        EXPECT_EQ(out, static_cast<SerializableObject*>(listener));
        // The query added a reference to the first one; releasing it brings the count back to 1.
        EXPECT_EQ(listener->Release(), 1u);
    }
    // Filled beforehand so that the null below must have been written by the refused query.
    void* out = listener;
    EXPECT_EQ(listener->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(listener->QueryInterface(IID_Base, nullptr), E_POINTER);
    EXPECT_EQ(*listener->GetClassID(), WaterContactListener::ClassId);
    EXPECT_EQ(listener->Release(), 0u);
}

TEST(WaterContactListenerObject, theRegisteredFactoryMakesListenersAndRefusesAggregation)
{
    // The registry is shared by the whole process, so it is emptied before and after to keep
    // registrations from leaking between tests.
    ServiceRegistry::ResetForTesting();
    ServiceRegistry& registry = *ServiceRegistry::Get();
    ASSERT_TRUE(RegisterWaterContactListenerClass());
    EXPECT_TRUE(RegisterWaterContactListenerClass()); // a second call keeps the first factory

    void* out = nullptr;
    ASSERT_EQ(
        registry.CreateInstance(WaterContactListener::ClassId, WaterContactListener::ContactInterfaceId, nullptr, &out),
        S_OK);
    auto* made = static_cast<SerializableObject*>(out);
    EXPECT_EQ(*made->GetClassID(), WaterContactListener::ClassId);
    made->Release();

    IUnknown* factoryObject = nullptr;
    ASSERT_GE(registry.Lookup(WaterContactListener::ClassId, &factoryObject), 0);
    void* factoryOut = nullptr;
    ASSERT_EQ(factoryObject->QueryInterface(IID_ClassFactory, &factoryOut), S_OK);
    auto* factory = static_cast<IClassFactory*>(factoryOut);
    out = &registry;
    // A non-null first argument asks for aggregation, which is refused; the factory itself merely
    // serves as a handy non-null pointer. The output is set to null even so.
    EXPECT_EQ(factory->CreateInstance(factory, IID_Base, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ClassFactory, &out), E_NOINTERFACE);
    // The query and the lookup each gave out a reference, so both are returned.
    factory->Release();
    factoryObject->Release();
    ServiceRegistry::ResetForTesting();
}

TEST(WaterContactListenerObject, theContactListRoundTripsAndADamagedCountKeepsIt)
{
    auto* listener = new WaterContactListener();
    // Both ids have bits above the lower 32, so a list stored with narrower values would not
    // compare equal.
    listener->OnContactAdded(0x0200000000000007ull);
    listener->OnContactAdded(0x80000000FFFFFFFFull);
    MemoryArchive writer;
    writer.InitForWrite();
    listener->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();

    auto* copy = new WaterContactListener();
    MemoryArchive reader(written);
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(copy->Contacts(), listener->Contacts());

    // A count of three with the bytes of two.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // The list starts with its count, low byte first, so this claims one id more than the data
    // holds.
    bytes[0] = 3;
    // Makes the copy differ from the stored list: it now has three ids, and all three must survive
    // the failed read, which shows that the old list is replaced only after a complete one was
    // read.
    copy->OnContactAdded(5);
    MemoryArchive damaged(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    copy->Serialize(damaged);
    EXPECT_TRUE(damaged.IsInError());
    EXPECT_EQ(copy->Contacts().size(), 3u);
    copy->Release();
    listener->Release();
}

} // namespace
