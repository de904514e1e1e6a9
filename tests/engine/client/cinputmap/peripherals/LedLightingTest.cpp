// The LED lighting over a fake lighting module and a fake local player: no module, the option
// clear and turned on, the alert property, and the player's physics notice.
#include "engine/client/cinputmap/peripherals/LedLighting.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "platform/kernel/ModuleRegistry.h"

namespace {

// Runs LedLighting against plain functions registered under the lighting library's name and
// against a player host owned by the fixture. The functions write to g_module, from which the
// tests read call counts and the colours in the order they were set. The host and the property
// table are in place before a test calls Create, because Create already looks for the player and
// his option. Tests that need the module register it themselves before Create, and TearDown undoes
// everything with the lighting first.
struct FakeModule {
    std::uint32_t initializeResult = 0;
    int initializes = 0, releases = 0, resets = 0, updates = 0;
    std::vector<std::uint32_t> colours;
};
// Global because the exports are plain function pointers and carry no pointer to a fixture.
FakeModule g_module;

// Returns what the test has set: 0 counts as success, and 1 is used for a failed start.
std::uint32_t FakeInitialize()
{
    ++g_module.initializes;
    return g_module.initializeResult;
}
std::uint32_t FakeRelease()
{
    ++g_module.releases;
    return 0;
}
std::uint32_t FakeReset()
{
    ++g_module.resets;
    return 0;
}
std::uint32_t FakeUpdate()
{
    ++g_module.updates;
    return 0;
}
// The mask is checked on each call, so the tests compare only the colours.
std::uint32_t FakeLight(std::uint32_t mask, std::uint32_t colour)
{
    EXPECT_EQ(LedLighting::kAllLights, mask);
    g_module.colours.push_back(colour);
    return 0;
}

// A player that is only an address; its option is a flag of the test.
class FakePlayerHost final : public LedLighting::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return exists ? player : nullptr; }
    // The return value says that the option could be read, which is always so here; the option
    // itself goes out through the reference.
    bool ReadOption(WorldEntity*, bool& on) override
    {
        on = option;
        return true;
    }
    void AddAlertListener(WorldEntity*, PropertyObserver* observer) override { listener = observer; }
    // Clears the listener only for the observer that was added, so a null listener proves that the
    // lighting removed itself and not some other observer.
    void RemoveListeners(WorldEntity*, PropertyObserver* observer) override
    {
        if (listener == observer) listener = nullptr;
    }
    // Only counts the request. The test that needs the notice sends it by hand.
    void WatchPlayerGone(WorldEntity*, ECM_Physics*) override { ++watches; }

    // Only the address of storage is used and nothing here reads through it. Taking it before
    // storage is initialised is fine, as no value is needed.
    WorldEntity* player = reinterpret_cast<WorldEntity*>(&storage);
    int storage = 0;
    bool exists = true;
    bool option = true;
    PropertyObserver* listener = nullptr;
    int watches = 0;
};

class LedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_module = FakeModule();
        LedLighting::SetPlayerHost(&host);
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        // Gives up the test's own reference after Install; the next line reaches the table through
        // Get.
        table->Release();
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(LedLighting::kAlertProperty, PropertyType::Bool));
    }
    void TearDown() override
    {
        // Must come first: shutting down can remove the listener and call the module's release, so
        // the host and the module still have to be there.
        LedLighting::Destroy();
        LedLighting::SetPlayerHost(nullptr);
        platform::UnregisterModule(LedLighting::kLibraryName);
        MasterProperty::ResetGlobal();
    }
    // With complete set to false the module lacks LFX_Light and has the other four exports.
    static void RegisterFakeModule(bool complete = true)
    {
        platform::ModuleDefinition module;
        module.name = LedLighting::kLibraryName;
        module.exports = {{"LFX_Initialize", &FakeInitialize},
                          {"LFX_Release", &FakeRelease},
                          {"LFX_Reset", &FakeReset},
                          {"LFX_Update", &FakeUpdate}};
        if (complete) module.exports.push_back({"LFX_Light", &FakeLight});
        ASSERT_TRUE(platform::RegisterModule(module));
    }
    static PropertyValue Alert(bool on)
    {
        PropertyValue value(LedLighting::kAlertProperty);
        value.SetBool(on);
        return value;
    }

    FakePlayerHost host;
};

// Brightness and colour bits are joined with OR into the one value the module receives, so the
// expected colours are built in the same way.
constexpr std::uint32_t kWhite = LedLighting::kFullBrightness | LedLighting::kWhite;
constexpr std::uint32_t kLedRed = LedLighting::kFullBrightness | LedLighting::kRed;

// No module is registered here. Create still returns an object, and its calls report failure
// through their results instead of crashing the client.
TEST_F(LedTest, withoutTheModuleTheClientRunsAndTheOptionDoesNothing)
{
    EXPECT_FALSE(LedLighting::IsLibraryAvailable());
    LedLighting* lighting = LedLighting::Create();
    ASSERT_NE(nullptr, lighting);
    EXPECT_FALSE(lighting->IsLoaded());
    lighting->SetEnabled(true);
    EXPECT_FALSE(lighting->IsEnabled());
    EXPECT_FALSE(lighting->SetColor(LedLighting::kRed, LedLighting::kFullBrightness));
}

// Covers a full cycle. Turning on loads the module, initialises and resets it once and sets one
// colour; turning off releases it, removes the listener and brings the load count back to 0.
TEST_F(LedTest, withTheOptionClearNothingLoadsUntilItIsTurnedOnThenEverythingIsWhite)
{
    RegisterFakeModule();
    host.option = false;
    LedLighting* lighting = LedLighting::Create();
    EXPECT_FALSE(lighting->IsLoaded());
    EXPECT_EQ(0u, platform::GetModuleLoadCount(LedLighting::kLibraryName));
    host.option = true;
    lighting->SetEnabled(true);
    EXPECT_TRUE(lighting->IsEnabled());
    EXPECT_EQ(1, g_module.initializes);
    EXPECT_EQ(1, g_module.resets);
    EXPECT_EQ((std::vector<std::uint32_t>{kWhite}), g_module.colours);
    EXPECT_EQ(1, host.watches);
    EXPECT_NE(nullptr, host.listener);
    lighting->SetEnabled(false);
    EXPECT_FALSE(lighting->IsLoaded());
    EXPECT_EQ(1, g_module.releases);
    EXPECT_EQ(nullptr, host.listener);
    EXPECT_EQ(0u, platform::GetModuleLoadCount(LedLighting::kLibraryName));
}

// The second value passed is the new one and decides the colour. The first white in the list comes
// from Create, before either change.
TEST_F(LedTest, theAlertPropertyTurnsTheLightsRedAndBackToWhite)
{
    RegisterFakeModule();
    LedLighting* lighting = LedLighting::Create();
    ASSERT_TRUE(lighting->IsEnabled());
    ASSERT_NE(nullptr, host.listener);
    host.listener->OnPropertyChanged(host.player, Alert(false), Alert(true));
    host.listener->OnPropertyChanged(host.player, Alert(true), Alert(false));
    EXPECT_EQ((std::vector<std::uint32_t>{kWhite, kLedRed, kWhite}), g_module.colours);
    // The value 1 would read as on, so this shows that the property's id is checked before its
    // value.
    PropertyValue other(proptest::kCount);
    other.SetInt(1);
    host.listener->OnPropertyChanged(host.player, other, other);
    EXPECT_EQ(3u, g_module.colours.size()) << "another property changes nothing";
}

TEST_F(LedTest, thePlayersPhysicsNoticeResetsTheLightsAndReleasesTheModule)
{
    RegisterFakeModule();
    LedLighting* lighting = LedLighting::Create();
    ASSERT_TRUE(lighting->IsEnabled());
    // Read after Create, because turning the lights on has already reset them once.
    const int resets = g_module.resets;
    lighting->RecvNotice_0000001F(reinterpret_cast<Entity*>(host.player), 0);
    EXPECT_FALSE(lighting->IsEnabled());
    EXPECT_FALSE(lighting->IsLoaded());
    EXPECT_EQ(resets + 1, g_module.resets);
    EXPECT_EQ(1, g_module.releases);
    EXPECT_EQ(nullptr, host.listener);
}

TEST_F(LedTest, aFailedInitialisationKeepsTheModuleLoadedAndTheLightsOff)
{
    RegisterFakeModule();
    // Has to stand between SetUp, which clears g_module, and Create, which calls the initialise
    // function.
    g_module.initializeResult = 1;
    LedLighting* lighting = LedLighting::Create();
    EXPECT_TRUE(lighting->IsLoaded());
    EXPECT_FALSE(lighting->IsEnabled());
    EXPECT_TRUE(g_module.colours.empty());
    // Destroyed here and not left to TearDown, so that the release count can still be checked.
    LedLighting::Destroy();
    EXPECT_EQ(0, g_module.releases) << "never initialised, never released";
}

// The entry points are checked as a set before any is called: with one absent, even the initialise
// function is not run, and the module is unloaded again.
TEST_F(LedTest, aModuleWithoutAllItsEntryPointsIsNotCalled)
{
    RegisterFakeModule(false);
    LedLighting* lighting = LedLighting::Create();
    EXPECT_FALSE(lighting->IsLoaded());
    EXPECT_EQ(0, g_module.initializes);
    EXPECT_EQ(0u, platform::GetModuleLoadCount(LedLighting::kLibraryName));
}

TEST_F(LedTest, beforeThePlayerExistsTheLightingWaitsForTheLogin)
{
    RegisterFakeModule();
    host.exists = false;
    LedLighting* lighting = LedLighting::Create();
    EXPECT_TRUE(lighting->IsWaitingForPlayer());
    EXPECT_FALSE(lighting->IsLoaded());
    // The first notice finds no player and leaves the lighting waiting, so a later one can still
    // complete the start.
    lighting->RecvNotice_LoginFinished();
    EXPECT_TRUE(lighting->IsWaitingForPlayer()) << "no player yet";
    host.exists = true;
    lighting->RecvNotice_LoginFinished();
    EXPECT_FALSE(lighting->IsWaitingForPlayer());
    EXPECT_TRUE(lighting->IsEnabled());
}

} // namespace
