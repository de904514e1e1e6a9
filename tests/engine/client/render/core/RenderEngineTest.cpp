/*
 * Runs the started render engine through console commands and option steps, and watches the
 * effects in fake textures and recording neighbours. Most tests set up the neighbours, start the
 * engine, change an option and call ApplyChangedRenderOptions, which compares the options with
 * those of the previous step and acts on the differences. The first such step after a start sees
 * many differences at once, so several tests spend one step before the change they care about.
 * Neighbours local to a test are swapped back for the fixture's before they are destroyed.
 */
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"

using namespace rendertest;

namespace {

class RenderEngineFixture : public RenderFixture {
protected:
    std::string Run(const char* line)
    {
        // The history is one growing text, so its length before the command marks where the new
        // output starts. Should the history become shorter during the command, substr would throw.
        const std::size_t before = std::string(Console::GetHistory().CStr()).size();
        Console::ExecuteCommand(RefString(line));
        return std::string(Console::GetHistory().CStr()).substr(before);
    }
};

TEST_F(RenderEngineFixture, fakeTextureMemoryShouldAllocateMegabyteTexturesAndFreeThem)
{
    ASSERT_TRUE(StartEngine());
    const std::string out = Run("FakeTextureMemory 3");
    ASSERT_EQ(FakeTexture::Made().size(), 3u);
    for (FakeTexture* texture : FakeTexture::Made()) {
        // 512 * 512 texels at 4 bytes are 1048576 bytes, one megabyte, and the single level adds
        // no smaller mips on top. Three textures therefore make the 3145728 bytes reported below.
        EXPECT_EQ(texture->width, 512u);
        EXPECT_EQ(texture->height, 512u);
        EXPECT_EQ(texture->levels, 1u);
        EXPECT_FALSE(texture->keepAlive);
    }
    // The command first reports what is already allocated, then what it will do, then the result.
    EXPECT_NE(out.find("No fake textures are allocated.\n"), std::string::npos);
    EXPECT_NE(out.find("Faking 3 MBs of texture memory usage (3145728 bytes).\n"), std::string::npos);
    EXPECT_NE(out.find("3.0 MBs in 3 fake textures were allocated (3145728 bytes allocated)\n"), std::string::npos);
    EXPECT_EQ(FakeTexture::Live(), 3);
    const std::string cleared = Run("FakeTextureMemory 0");
    EXPECT_NE(cleared.find("Clearing all fake textures.\n"), std::string::npos);
    EXPECT_EQ(FakeTexture::Live(), 0);
    // A non-number is no megabytes.
    Run("FakeTextureMemory lots");
    EXPECT_EQ(FakeTexture::Live(), 0);
}

TEST_F(RenderEngineFixture, aFailingFakeTextureShouldEndTheAllocation)
{
    ASSERT_TRUE(StartEngine());
    FakeTexture::FailInit() = true;
    const std::string out = Run("FakeTextureMemory 2");
    EXPECT_NE(out.find("FakeTextureMemory: Failed to allocate a texture."), std::string::npos);
    // The texture whose initialisation failed must be released too, not just left out of the list.
    EXPECT_EQ(FakeTexture::Live(), 0);
}

TEST_F(RenderEngineFixture, stoppingTheDeviceShouldReleaseFakeTextures)
{
    ASSERT_TRUE(StartEngine());
    Run("FakeTextureMemory 1");
    EXPECT_EQ(FakeTexture::Live(), 1);
    // No console command clears the textures here; stopping the engine has to do it itself.
    ShutdownRenderEngine();
    EXPECT_EQ(FakeTexture::Live(), 0);
}

TEST_F(RenderEngineFixture, theFirstOptionStepShouldSeeEveryNonZeroOptionChanged)
{
    neighbours.displayInitialized = true;
    ASSERT_TRUE(StartEngine());
    // Static, so that a lambda without captures can count into it. It is set to 0 separately
    // because a static keeps its value if the test is repeated in one process.
    static int told = 0;
    told = 0;
    AddDeviceListener([] {
        ++told;
        return true;
    });
    // The console gets the address of this variable, not a copy, so it is static to outlive the
    // test body.
    static std::uint32_t screenMode = 1;
    Console::RegisterVariable(&screenMode, ConsoleValueType::UInt32, RefString("Display.ScreenMode"),
                              RefString("test"));
    ApplyChangedRenderOptions();
    EXPECT_EQ(neighbours.displayResets, 1);
    EXPECT_EQ(told, 0); // the display reset brings the resources back instead
    // Nothing changed since the last step, so the number of resets stays at 1.
    ApplyChangedRenderOptions();
    EXPECT_EQ(neighbours.displayResets, 1);
    // Texture detail changes without a display reset, so this time the listeners are told
    // directly.
    SetRenderOption("Render.TextureDetail", std::uint32_t{1});
    ApplyChangedRenderOptions();
    EXPECT_EQ(told, 1);
}

TEST_F(RenderEngineFixture, theFilterPulseShouldLastOneStep)
{
    ASSERT_TRUE(StartEngine());
    // Uses up the differences of the first step, so that the pulse below comes from the anisotropy
    // change alone.
    ApplyChangedRenderOptions();
    SetRenderOption("Render.AnisotropicQuality", std::int32_t{8});
    ApplyChangedRenderOptions();
    EXPECT_TRUE(TextureFilterChangedPulse());
    // A step without a filtering change drops the pulse again, so a reader must look at it between
    // two steps.
    ApplyChangedRenderOptions();
    EXPECT_FALSE(TextureFilterChangedPulse());
}

TEST_F(RenderEngineFixture, ambientBoostShouldBeScaledAndClamped)
{
    neighbours.world = true;
    ASSERT_TRUE(StartEngine());
    SetRenderOption("Render.AmbientLightBoost", 3.0f);
    ApplyChangedRenderOptions();
    // A boost of 3.0 reaches the world as 0.1 and -1.0 as 0, so an option outside the range can
    // neither over-brighten nor darken it.
    EXPECT_FLOAT_EQ(neighbours.ambientBoost, 0.1f);
    SetRenderOption("Render.AmbientLightBoost", -1.0f);
    ApplyChangedRenderOptions();
    EXPECT_FLOAT_EQ(neighbours.ambientBoost, 0.0f);
}

TEST_F(RenderEngineFixture, turningMeshCombiningOffShouldReleaseCombinedMeshes)
{
    ASSERT_TRUE(StartEngine());
    ApplyChangedRenderOptions();
    SetRenderOption("Render.MeshCombining", true);
    ApplyChangedRenderOptions();
    // Turning the option on releases nothing; only the change from on to off does.
    EXPECT_EQ(neighbours.meshReleases, 0);
    SetRenderOption("Render.MeshCombining", false);
    ApplyChangedRenderOptions();
    EXPECT_EQ(neighbours.meshReleases, 1);
}

TEST_F(RenderEngineFixture, aFailedUiStartShouldDestroyTheCore)
{
    struct FailingUi final : RecordingNeighbours {
        bool StartUIRenderObjects() override { return false; }
    } failing;
    SetRenderNeighbours(&failing);
    EXPECT_FALSE(StartEngine());
    // The UI starts after the core and the device exist, so its failure has to undo both.
    // Otherwise a half-started engine would still be found through the globals.
    EXPECT_EQ(GetActiveGraphicsCore(), nullptr);
    EXPECT_EQ(GetCurrentRenderDevice(), nullptr);
    SetRenderNeighbours(&neighbours);
}

TEST_F(RenderEngineFixture, deviceListenersShouldBeAddedOnce)
{
    auto listener = [] { return true; };
    EXPECT_TRUE(AddDeviceListener(listener));
    // Adding the same listener again reports success but keeps one entry, so a single removal is
    // enough and a second one does nothing.
    EXPECT_TRUE(AddDeviceListener(listener));
    EXPECT_EQ(DeviceListeners().size(), 1u);
    RemoveDeviceListener(listener);
    RemoveDeviceListener(listener);
    EXPECT_TRUE(DeviceListeners().empty());
}

// Entities with property 0xAE1 of a given type and word.
struct EntityNeighbours final : RecordingNeighbours {
    void SubscribePhysicsNotice3(bool subscribe) override { subscriptions.push_back(subscribe); }
    bool HasEntity(std::uint64_t instance) override { return instance == 1 || instance == 2; }
    bool ReadEntityProperty(std::uint64_t instance, std::uint32_t, std::uint32_t& type, std::uint32_t& word) override
    {
        if (instance == 2) return false;
        type = 21;
        word = 5;
        return true;
    }
    void WatchEntityProperty(std::uint64_t instance, std::uint32_t property, bool watch) override
    {
        watches.push_back({instance, property, watch});
        // Samples the option at the moment of detaching, which shows whether the listener detaches
        // before or after it changes the option.
        if (!watch) dialBackWhenDetached.push_back(RenderOptions().DialBackGraphics);
    }
    struct Watch {
        std::uint64_t instance;
        std::uint32_t property;
        bool watch;
    };
    std::vector<bool> subscriptions;
    std::vector<Watch> watches;
    std::vector<bool> dialBackWhenDetached;
};

TEST_F(RenderEngineFixture, dialBackGraphicsShouldFollowTheNamedEntitysProperty)
{
    EntityNeighbours entities;
    SetRenderNeighbours(&entities);
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(entities.subscriptions, std::vector<bool>{true});
    DialBackGraphicsListener& listener = GetActiveGraphicsCore()->DialBackListener();
    listener.OnPhysicsNotice3(1);
    // Instance 1 answers with type 21 and word 5; any non-zero word of that type turns the option
    // on.
    EXPECT_TRUE(RenderOptions().DialBackGraphics);
    ASSERT_EQ(entities.watches.size(), 1u);
    EXPECT_EQ(entities.watches[0].property, 0xAE1u);
    listener.OnPropertyValue(0xAE1, 20, 0); // another type: ignored
    EXPECT_TRUE(RenderOptions().DialBackGraphics);
    listener.OnPropertyValue(0xAE1, 21, 0);
    EXPECT_FALSE(RenderOptions().DialBackGraphics);
    // Turns the option on again, so that the sample taken at the detach and the value after the
    // next notice differ.
    listener.OnPropertyValue(0xAE1, 21, 1);
    // The next notice detaches first (option off), then reads the new entity, which has no value.
    listener.OnPhysicsNotice3(2);
    EXPECT_EQ(entities.dialBackWhenDetached, std::vector<bool>{true});
    EXPECT_FALSE(RenderOptions().DialBackGraphics);
    // Entity 2 has no value but does exist, so the listener stays attached and can still hear a
    // later one.
    EXPECT_TRUE(listener.IsAttached());
    listener.OnPhysicsNotice3(99); // no such entity
    EXPECT_FALSE(listener.IsAttached());
    // Shutdown ends the subscription through the current neighbours, so it must run before they
    // are replaced.
    GetActiveGraphicsCore()->Shutdown();
    EXPECT_EQ(entities.subscriptions, (std::vector<bool>{true, false}));
    SetRenderNeighbours(&neighbours);
}

} // namespace
