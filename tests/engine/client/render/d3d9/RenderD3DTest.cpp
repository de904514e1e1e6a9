/*
 * Runs the Direct3D 9 renderer against the null runtime, from choosing a graphics core through
 * device creation, frames, loss and reset to shutdown. A test first bends the null config, the
 * fault queues or the neighbours, then starts the core or the whole engine, and reads the outcome
 * from return values, message ids, the log and the recorded runtime calls. Core, options, console
 * and null config are shared state, so the bending has to come before the start. A test that
 * starts more than once must tear down the active core and set the neighbours again in between.
 */
#include <functional>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/core/corelib/CoreLibBuffers.h"
#include "platform/window/WindowSystem.h"

using namespace rendertest;
using namespace platform::d9;

// ---------------------------------------------------------------- core start-up

struct StartupFailure {
    const char* name;
    // Runs inside the test body, after the fixture is set up and before the core is created, so it
    // may change the null config or the registered modules.
    std::function<void()> arrange;
    const char* logLine;
    std::uint32_t message;
};

// WithParamInterface adds just the parameter, because RenderFixture already brings the gtest Test
// base; TestWithParam would bring it a second time.
class RenderD3DStartup : public RenderFixture, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(RenderD3DStartup, shouldFailWithItsLogLineAndMessage)
{
    CapturedLog log;
    GetParam().arrange();
    EXPECT_FALSE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetActiveGraphicsCore(), nullptr);
    EXPECT_EQ(GetGraphicsCoreType(), 0);
    EXPECT_NE(log.text.find(GetParam().logLine), std::string::npos) << log.text;
    // Comparing the whole vector also proves that no second message follows the first.
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{GetParam().message});
}

// Both missing libraries end in message 105, so the log line is what tells them apart. The two
// unsuitable adapters share log line and message 122: one is limited to 1024 texels of width, the
// other has the square-only texture bit 0x20 set.
INSTANTIATE_TEST_SUITE_P(
    RenderD3D, RenderD3DStartup,
    ::testing::Values(StartupFailure{"withoutTheRuntime", [] { platform::UnregisterModule("d3d9.dll"); },
                                     "RENDER|  failed to load D3D9.dll.\n", 105},
                      StartupFailure{"withoutD3DX", [] { platform::UnregisterModule("d3dx9_42.dll"); },
                                     "RENDER|  failed to initialize Direct3D - wrong D3XD DLL.\n", 105},
                      StartupFailure{"withoutASuitableAdapter",
                                     [] { GetNullConfig().adapters[0].caps.MaxTextureWidth = 1024; },
                                     "RENDER|  failed to find a suitable graphics device.\n", 122},
                      StartupFailure{"withSquareOnlyTextures",
                                     [] { GetNullConfig().adapters[0].caps.TextureCaps |= 0x20; },
                                     "RENDER|  failed to find a suitable graphics device.\n", 122}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, theDirect3D9CoreShouldStartWithTheAdapterItsModesAndItsMonitor)
{
    CapturedLog log;
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    GraphicsCore* core = GetActiveGraphicsCore();
    EXPECT_EQ(GetGraphicsCoreType(), 1);
    EXPECT_EQ(core->GetAdapterName(), "\\\\.\\DISPLAY1");
    EXPECT_EQ(core->GetDisplayModes().size(), 12u); // the X8R8G8B8 modes
    RECT bounds{};
    ASSERT_TRUE(platform::GetWindowSystem().GetDisplayBounds(0, bounds));
    // Right and bottom are compared with the width and height of the display, so the core's
    // rectangle counts from zero wherever the monitor lies on the desktop.
    EXPECT_EQ(core->GetMonitorRect().right, bounds.right - bounds.left);
    EXPECT_EQ(core->GetMonitorRect().bottom, bounds.bottom - bounds.top);
    EXPECT_FALSE(core->IsLowEndAdapter());
    EXPECT_TRUE(RenderOptions().NearFarSeamBlending);
    EXPECT_NE(log.text.find("RENDER|  Detected 1 display adapters:\n"), std::string::npos);
    EXPECT_NE(log.text.find("RENDER|  Detected 12 display modes:\n"), std::string::npos);
    // A second choice while a core is active is refused.
    EXPECT_FALSE(CreateGraphicsCore(GraphicsCoreStartup{}));
}

// An adapter without modes is still good enough for a core. The failure comes later, when a
// full-screen device finds no mode to match and message 128 is shown.
TEST_F(RenderFixture, emptyModeListsAndRefreshZeroShouldGiveNoMatchWithoutFailing)
{
    GetNullConfig().adapters[0].modes.clear();
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_TRUE(GetActiveGraphicsCore()->GetDisplayModes().empty());
    RenderDisplaySettings full = Windowed(800, 600);
    full.fullScreen = true;
    EXPECT_FALSE(StartRenderEngine(full, RenderCreationOptions{}, false));
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{128});
}

// ---------------------------------------------------------------- adapter selection

D3DCAPS9 CapsWithShaders(std::uint32_t major)
{
    // Starts from the defaults and not from the live null config, so earlier changes made by a
    // test do not leak into the caps.
    D3DCAPS9 caps = DefaultNullConfig().adapters[0].caps;
    caps.PixelShaderVersion = D3DPS_VERSION(major, 0);
    caps.VertexShaderVersion = D3DVS_VERSION(major, 0);
    return caps;
}

// Replaces the adapter list of the null config, keeping the given order. Entries differ from the
// default adapter in device name and caps alone, and the device name is what GetAdapterName is
// compared with. Call it before CreateGraphicsCore, which picks from this list.
void SetAdapters(std::initializer_list<std::pair<const char*, D3DCAPS9>> adapters)
{
    NullAdapter base = DefaultNullConfig().adapters[0];
    GetNullConfig().adapters.clear();
    for (const auto& [name, caps] : adapters) {
        NullAdapter adapter = base;
        std::snprintf(adapter.identifier.DeviceName, sizeof adapter.identifier.DeviceName, "%s", name);
        adapter.caps = caps;
        GetNullConfig().adapters.push_back(adapter);
    }
}

// The scores are 2, 3 and 3: the second adapter beats the first, and the third only equals it and
// so does not replace it.
TEST_F(RenderFixture, aShader3AdapterListedSecondShouldBeChosenAndTiesKeepTheFirst)
{
    SetAdapters({{"two", CapsWithShaders(2)}, {"three", CapsWithShaders(3)}, {"three-b", CapsWithShaders(3)}});
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetActiveGraphicsCore()->GetAdapterName(), "three");
}

TEST_F(RenderFixture, thePreferredAdapterShouldWinWhenItQualifiesAndBeIgnoredOtherwise)
{
    D3DCAPS9 noCubes = CapsWithShaders(2);
    noCubes.TextureCaps &= ~0x800u; // meets the minimums all the same
    SetAdapters({{"three", CapsWithShaders(3)}, {"two", noCubes}});
    // The preference counts from 1, so 2 means the second entry. It wins here over an adapter with
    // a higher shader version.
    Console::ApplyPreference(RefString("Render.DisplayAdapter"), RefString("2"));
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetActiveGraphicsCore()->GetAdapterName(), "two");
    // A new core is refused while one is active, so the world is cleared before the adapters
    // change and the neighbours are set again for the next start.
    ClearRenderWorld();
    SetRenderNeighbours(&neighbours);

    D3DCAPS9 small = CapsWithShaders(2);
    // A width of 1024 is below the minimum, so the preferred adapter drops out and the normal
    // choice takes the first one.
    small.MaxTextureWidth = 1024;
    SetAdapters({{"three", CapsWithShaders(3)}, {"small", small}});
    Console::ApplyPreference(RefString("Render.DisplayAdapter"), RefString("2"));
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetActiveGraphicsCore()->GetAdapterName(), "three");
    ClearRenderWorld();
    SetRenderNeighbours(&neighbours);

    SetAdapters({{"one", CapsWithShaders(2)}});
    // Position 5 does not exist in a list of one; the preference is ignored and the start still
    // succeeds.
    Console::ApplyPreference(RefString("Render.DisplayAdapter"), RefString("5"));
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetActiveGraphicsCore()->GetAdapterName(), "one");
}

TEST_F(RenderFixture, aShader14AdapterShouldBeLowEnd)
{
    D3DCAPS9 caps = CapsWithShaders(1);
    // Overrides the 1.0 set by the helper; the vertex shader version stays at 1.0.
    caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    SetAdapters({{"old", caps}});
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_TRUE(GetActiveGraphicsCore()->IsLowEndAdapter());
}

// ---------------------------------------------------------------- device creation

struct DeviceFailure {
    const char* name;
    // Receives the settings by reference, so a case can change the request itself or ignore it and
    // change the null config or faults instead.
    std::function<void(RenderDisplaySettings&)> arrange;
    // Passed on to StartEngine. The oversized window needs it true; without the check such a
    // window is accepted, as a later test shows.
    bool checkFit;
    std::uint32_t message;
};

class RenderDeviceD3D9Init : public RenderFixture, public ::testing::WithParamInterface<DeviceFailure> {};

TEST_P(RenderDeviceD3D9Init, shouldShowItsMessageAndCreateNoDevice)
{
    RenderDisplaySettings settings = Windowed(800, 600);
    GetParam().arrange(settings);
    EXPECT_FALSE(StartEngine(settings, GetParam().checkFit));
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{GetParam().message});
    EXPECT_EQ(GetActiveGraphicsCore(), nullptr); // a failed engine start destroys the core
    EXPECT_EQ(GetCurrentRenderDevice(), nullptr);
    EXPECT_TRUE(CallsNamed("Present").empty());
}

// The message depends on what is missing: 124 and 126 for the desktop format, 108 for the size,
// 129 for a compressed texture format, 128 when no depth or back buffer format fits, 122 for too
// few lights. Failures of the creation call itself give 121 when video memory runs out and 105
// otherwise.
INSTANTIATE_TEST_SUITE_P(
    RenderD3D, RenderDeviceD3D9Init,
    ::testing::Values(
        DeviceFailure{"aPalettisedDesktopInAWindow",
                      [](RenderDisplaySettings&) { GetNullConfig().adapters[0].desktopMode.Format = D3DFMT_P8; }, false,
                      124},
        DeviceFailure{"aDesktopWithoutFormat",
                      [](RenderDisplaySettings&) { GetNullConfig().adapters[0].desktopMode.Format = D3DFMT_UNKNOWN; },
                      false, 126},
        DeviceFailure{"aWindowLargerThanTheMonitor", [](RenderDisplaySettings& s) { s.width = 2000, s.height = 1500; },
                      true, 108},
        DeviceFailure{"aMissingCompressedFormat",
                      [](RenderDisplaySettings&) { std::erase(GetNullConfig().textureFormats, D3DFMT_DXT3); }, false,
                      129},
        DeviceFailure{"noDepthFormat", [](RenderDisplaySettings&) { GetNullConfig().depthFormats.clear(); }, false,
                      128},
        DeviceFailure{"noBackBufferPair", [](RenderDisplaySettings&) { GetNullConfig().displayFormats.clear(); }, false,
                      128},
        DeviceFailure{"noShaderTier",
                      [](RenderDisplaySettings&) { GetNullConfig().adapters[0].caps.MaxActiveLights = 4; }, false, 122},
        DeviceFailure{"outOfVideoMemory",
                      [](RenderDisplaySettings&) {
                          // A count well above a handful of tries, because creation would succeed
                          // once the queued failures were used up.
                          GetNullFaults().createDeviceFailures = 100;
                          GetNullFaults().createDeviceFailure = D3DERR_OUTOFVIDEOMEMORY;
                      },
                      false, 121},
        DeviceFailure{"anotherCreationFailure",
                      [](RenderDisplaySettings&) {
                          GetNullFaults().createDeviceFailures = 100;
                          GetNullFaults().createDeviceFailure = D3DERR_INVALIDCALL;
                      },
                      false, 105}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, theMessageOfAWindowLargerThanTheMonitorShouldNameItsSize)
{
    EXPECT_FALSE(StartEngine(Windowed(2000, 1500), true));
    ASSERT_EQ(neighbours.messages.size(), 1u);
    // The inserts carry width first, then height, as decimal text.
    EXPECT_EQ(neighbours.messages[0].insert1, "2000");
    EXPECT_EQ(neighbours.messages[0].insert2, "1500");
    EXPECT_EQ(neighbours.messages[0].caption, 0xFFFFu);
    // Without the check-fit flag the device is created.
    EXPECT_TRUE(StartEngine(Windowed(2000, 1500), false));
}

// A device that stays lost is retried for a little over 10 seconds per attempt, and six attempts
// give a total between 60 and 72 seconds on the fixture's clock. Only after the last one does a
// single message 105 appear.
TEST_F(RenderFixture, deviceLostDuringCreationShouldMakeSixAttemptsOfJustOverTenSeconds)
{
    // Must outlast all retries: at one try every 200 milliseconds, 60 seconds use about 300 of
    // these.
    GetNullFaults().createDeviceLost = 1'000'000;
    const std::uint64_t before = clock.NowNanoseconds();
    EXPECT_FALSE(StartEngine());
    const double seconds = static_cast<double>(clock.NowNanoseconds() - before) / 1e9;
    EXPECT_GT(seconds, 6 * 10.0);
    EXPECT_LT(seconds, 6 * 12.0);
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{105});
}

TEST_F(RenderFixture, deviceLostAFewTimesShouldBeRetriedEvery200Milliseconds)
{
    GetNullFaults().createDeviceLost = 3;
    const std::uint64_t sleeps = clock.SleepCount();
    ASSERT_TRUE(StartEngine());
    // One sleep follows each lost answer, so 3 losses cost 3 sleeps and the fourth try succeeds
    // without a message.
    EXPECT_EQ(clock.SleepCount() - sleeps, 3u);
    EXPECT_TRUE(neighbours.messages.empty());
}

TEST_F(RenderFixture, aStartedDeviceShouldHaveItsFormatsFeaturesAndTargets)
{
    ASSERT_TRUE(StartEngine());
    // The accessors used below belong to the Direct3D 9 class, not to the general device, hence
    // the cast. The assertion stops the test before a null result is dereferenced.
    auto* device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsDeviceReady());
    const RenderCapabilityBlock& caps = device->Capabilities();
    EXPECT_EQ(caps.depthFormat, D3DFMT_D24S8);
    EXPECT_TRUE(caps.stencil);
    EXPECT_EQ(caps.translucentFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(caps.opaqueFormat, D3DFMT_A8R8G8B8); // X8R8G8B8 has the same channels
    EXPECT_EQ(caps.alphaFormat, D3DFMT_A8);
    EXPECT_EQ(caps.renderTargetFormat, D3DFMT_A8R8G8B8); // the back buffer's
    EXPECT_EQ(caps.multisample[0], 1);
    EXPECT_EQ(caps.multisample[1], 1);
    EXPECT_EQ(caps.multisample[2], 0);
    EXPECT_FALSE(caps.alphaToCoverage);
    EXPECT_EQ(device->Features().shaderTier, 4u);
    EXPECT_EQ(device->Features().hardwareClass, 6u);
    EXPECT_TRUE(device->Features().hardwareVertexProcessing);
    EXPECT_TRUE(device->Features().occlusionQueries);
    EXPECT_EQ(device->GetScreenWidth(), 800u);
    EXPECT_EQ(device->GetScreenHeight(), 600u);
    EXPECT_EQ(device->GetViewport().width, 800u);
    EXPECT_EQ(device->GetPresentParameters().BackBufferCount, 1u);
    EXPECT_EQ(device->GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(device->GetAvailableTextureMemory(), device->GetDevice()->GetAvailableTextureMem());
}

// The same start is made twice. The first leaves the switch true; with displayInitialized set, the
// second turns it false.
TEST_F(RenderFixture, theDeferredUploadSwitchShouldNeedAnInitialisedDisplayAndEnoughMemory)
{
    ASSERT_TRUE(StartEngine());
    EXPECT_TRUE(DeferredUploadSwitch());
    ShutdownRenderEngine();
    SetRenderNeighbours(&neighbours);
    // Has to be set before StartEngine, since the switch is read right after the start.
    neighbours.displayInitialized = true;
    ASSERT_TRUE(StartEngine());
    EXPECT_FALSE(DeferredUploadSwitch());
}

TEST_F(RenderFixture, onlyPresentIntervalTwoShouldPresentWithTwoUnderVerticalSync)
{
    // With two as the sole supported interval, vertical sync cannot fall back on one. Without sync
    // the interval is immediate, as the test of a started device shows.
    GetNullConfig().adapters[0].caps.PresentationIntervals = D3DPRESENT_INTERVAL_TWO;
    RenderDisplaySettings settings = Windowed(800, 600);
    settings.syncToRefresh = true;
    ASSERT_TRUE(StartEngine(settings));
    auto* device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
    EXPECT_EQ(device->GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_TWO);
}

// Each pair is a requested level and the sample count expected from it. Levels 1 and 3 give 2 and
// 4 samples; level 2 is not available here and 16 is out of range, and both fall back to 0 while
// the start still succeeds.
TEST_F(RenderFixture, multisampleLevelsShouldFollowTheTable)
{
    // The first element names std::pair so that the list's type can be deduced; the bare braces
    // after it convert to that type.
    for (auto [level, expected] : {std::pair{0u, 0u}, {16u, 0u}, {1u, 2u}, {3u, 4u}, {2u, 0u}}) {
        RenderDisplaySettings settings = Windowed(800, 600);
        settings.antialiasing = level;
        ASSERT_TRUE(StartEngine(settings)) << level;
        auto* device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
        EXPECT_EQ(static_cast<std::uint32_t>(device->GetPresentParameters().MultiSampleType), expected) << level;
        // The device reports the sample count minus one, so 2 samples read as 1 and 4 as 3; no
        // multisampling reads as 0.
        EXPECT_EQ(device->GetMultisampleLevel(), expected > 1 ? expected - 1 : 0) << level;
        ShutdownRenderEngine();
        SetRenderNeighbours(&neighbours);
    }
}

// Direct3D 9 accepts source and destination rectangles only with the copy swap effect, which
// allows a single back buffer. With two buffers the first two logged arguments are therefore 0,
// where the ordinary windowed frame logs 1 and 1.
TEST_F(RenderFixture, anExtraBackBufferShouldPresentWithoutRectangles)
{
    RenderDisplaySettings settings = Windowed(800, 600);
    settings.tripleBuffering = true;
    ASSERT_TRUE(StartEngine(settings));
    auto* device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
    EXPECT_EQ(device->GetPresentParameters().BackBufferCount, 2u);
    ClearCallLog();
    device->Present();
    EXPECT_EQ(CallsNamed("Present"), std::vector<std::string>{"Present(0, 0, 7, 0)"});
}

TEST_F(RenderFixture, fullScreenShouldTakeTheHighestRefreshNotAboveTheRequest)
{
    RenderDisplaySettings settings = Windowed(1280, 720);
    settings.fullScreen = true;
    // No mode runs at exactly 70, so the nearest one below, 60, is taken rather than failing or
    // going above the request.
    settings.refreshRate = 70;
    ASSERT_TRUE(StartEngine(settings, false));
    auto* device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
    EXPECT_EQ(device->GetPresentParameters().FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(device->GetPresentParameters().Windowed, FALSE);
}

// ---------------------------------------------------------------- frames, loss and reset

TEST_F(RenderFixture, aFrameShouldBeginEndAndPresentAndCountIt)
{
    ASSERT_TRUE(StartEngine());
    // Starting the engine logs calls of its own, so the log is emptied to count those of one
    // frame.
    ClearCallLog();
    ASSERT_EQ(DeviceFrameCounter(), 1u);
    EXPECT_TRUE(RenderEngineFrame());
    EXPECT_EQ(DeviceFrameCounter(), 2u);
    EXPECT_EQ(CallsNamed("BeginScene").size(), 1u);
    EXPECT_EQ(CallsNamed("EndScene").size(), 1u);
    EXPECT_EQ(CallsNamed("Present"), std::vector<std::string>{"Present(1, 1, 7, 0)"});
    // The cache reset already sent a mip bias of 0 to every sampler; the frame's bias of 0 is
    // redundant.
    EXPECT_TRUE(CallsNamed("SetSamplerState").empty());
}

// The skip flag works once: Present clears it, makes no runtime call and still moves the frame
// counter from 1 to 2.
TEST_F(RenderFixture, aSkippedPresentShouldStillEndTheFrame)
{
    ASSERT_TRUE(StartEngine());
    RenderDevice* device = GetCurrentRenderDevice();
    device->SetSkipPresent(true);
    ClearCallLog();
    device->Present();
    EXPECT_TRUE(CallsNamed("Present").empty());
    EXPECT_EQ(DeviceFrameCounter(), 2u);
    EXPECT_FALSE(device->GetSkipPresent());
}

TEST_F(RenderFixture, aLostDeviceShouldBeResetAndTellTheListeners)
{
    ASSERT_TRUE(StartEngine());
    // Static so that the listener below can change it without a capture.
    static int told = 0;
    // Queues one lost answer for the next Present; the frame's own result is ignored because the
    // lost flag is what counts.
    GetNullFaults().present.push_back(D3DERR_DEVICELOST);
    RenderEngineFrame();
    // A static keeps its value when the test is repeated in one process, so it is zeroed here.
    told = 0;
    AddDeviceListener([] {
        ++told;
        return true;
    });
    RenderDevice* device = GetCurrentRenderDevice();
    EXPECT_TRUE(device->IsDeviceLost());
    // Still lost: nothing is reset.
    GetNullFaults().cooperativeLevel.push_back(D3DERR_DEVICELOST);
    // The first call finds the device still lost and returns without a reset, so the listener is
    // not told. The second finds it ready to be reset, resets it once and tells the listener once.
    HandleLostDevice();
    EXPECT_TRUE(device->IsDeviceLost());
    EXPECT_EQ(told, 0);
    // DEVICENOTRESET does not count as lost: the reset runs.
    GetNullFaults().cooperativeLevel.push_back(D3DERR_DEVICENOTRESET);
    ClearCallLog();
    HandleLostDevice();
    EXPECT_FALSE(device->IsDeviceLost());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(CallsNamed("Reset").size(), 1u);
    EXPECT_TRUE(device->IsDeviceReady());
    EXPECT_TRUE(neighbours.exitCodes.empty());
}

// Both tries of the reset fail, the wanted settings and then the fallback, and each shows 105
// before the final 128. The exit code is recorded by the neighbours, so the test process goes on.
TEST_F(RenderFixture, aLostDeviceThatCannotBeResetShouldShowMessage128AndExitWithOne)
{
    ASSERT_TRUE(StartEngine());
    GetCurrentRenderDevice()->SetDeviceLost(true);
    GetNullFaults().resetFailures = 100;
    HandleLostDevice();
    EXPECT_EQ(MessageIds(), (std::vector<std::uint32_t>{105, 105, 128}));
    EXPECT_EQ(neighbours.exitCodes, std::vector<int>{1});
}

// ResetDevice takes the settings by reference and returns true even if it had to fall back. The
// caller learns which settings are in force from the argument: 2000 by 1500 fails the fit check,
// shows 108 and comes back as 800 by 600, while 1024 by 700 fits and stays as it was.
TEST_F(RenderFixture, aResetWhoseNewSettingsFailShouldFallBackAndWriteTheOldSettingsBack)
{
    ASSERT_TRUE(StartEngine());
    RenderDisplaySettings wanted = Windowed(2000, 1500);
    EXPECT_TRUE(ResetDevice(wanted));
    EXPECT_EQ(wanted, Windowed(800, 600));
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{108});
    EXPECT_EQ(GetCurrentRenderDevice()->GetScreenWidth(), 800u);

    RenderDisplaySettings larger = Windowed(1024, 700);
    EXPECT_TRUE(ResetDevice(larger));
    EXPECT_EQ(larger, Windowed(1024, 700));
    EXPECT_EQ(GetCurrentRenderDevice()->GetScreenWidth(), 1024u);
}

// When the fallback fails too, the result is false and the caller's settings are left as they
// were, not overwritten with the old ones.
TEST_F(RenderFixture, aResetThatFailsTwiceShouldReturnFalse)
{
    ASSERT_TRUE(StartEngine());
    GetNullFaults().resetFailures = 100;
    RenderDisplaySettings wanted = Windowed(640, 480);
    EXPECT_FALSE(ResetDevice(wanted));
    EXPECT_EQ(wanted, Windowed(640, 480));
}

TEST_F(RenderFixture, theProbeShouldStoreAFillRateAndLeaveTheCoreWithoutDevice)
{
    neighbours.noPreferences = true;
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    GraphicsCore* core = GetActiveGraphicsCore();
    // The null runtime answers no query kinds 4 and 5 as the measurement wants, so 0.1.
    const float rate = core->ProbeFillRate(3);
    EXPECT_FLOAT_EQ(rate, 0.1f);
    EXPECT_FLOAT_EQ(RenderOptions().MeasuredFillRate, 0.1f);
    // The probe's device is gone afterwards, but the core that made it is the same one and can
    // still start an engine.
    EXPECT_EQ(core->GetDevice(), nullptr);
    EXPECT_EQ(GetCurrentRenderDevice(), nullptr);
    EXPECT_EQ(GetActiveGraphicsCore(), core);
    EXPECT_FALSE(neighbours.notices.empty()); // detection ran
}

TEST_F(RenderFixture, shutdownShouldReleaseTheDeviceAndTheCore)
{
    CapturedLog log;
    ASSERT_TRUE(StartEngine());
    ShutdownRenderEngine();
    EXPECT_EQ(GetActiveGraphicsCore(), nullptr);
    EXPECT_EQ(GetCurrentRenderDevice(), nullptr);
    ConsoleEntry* entry = nullptr;
    // A command counts as present only if the lookup succeeds and yields an entry, so either a
    // false result or a null entry passes.
    EXPECT_FALSE(Console::FindCommand(RefString("DumpGraphicsResources"), entry) && entry != nullptr);
    EXPECT_FALSE(Console::FindCommand(RefString("SetGraphicsQuality"), entry) && entry != nullptr);
    EXPECT_NE(log.text.find("RenderD3D::Shutdown: called.\n"), std::string::npos);
}

// ---------------------------------------------------------------- core choice

TEST_F(RenderFixture, libraryCoresShouldFailAsMissingLibraries)
{
    // None of these libraries can be loaded here, so the choice fails with type 0 and does not
    // quietly fall back to Direct3D 9.
    for (const char* value : {"D3D10", "D3D11", "OpenGL"}) {
        Console::ApplyPreference(RefString("Render.GraphicsCore"), RefString(value));
        EXPECT_FALSE(CreateGraphicsCore(GraphicsCoreStartup{})) << value;
        EXPECT_EQ(GetGraphicsCoreType(), 0) << value;
        ClearRenderWorld();
        SetRenderNeighbours(&neighbours);
    }
}

TEST_F(RenderFixture, anOutOfRangeCoreOptionShouldFailTheChoice)
{
    // Written straight into the options, past the named values that the preference accepts in the
    // test above.
    RenderOptions().GraphicsCore = 7;
    Console::ResetForTesting();
    EXPECT_FALSE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetGraphicsCoreType(), 0);
}

// The system class and the neighbours allow library cores, yet none can be loaded. The user is not
// asked, both availability flags stay false and the core option keeps 0.
TEST_F(RenderFixture, theProbeWithoutLibrariesShouldOfferNothingAndKeepDirect3D9)
{
    neighbours.osClass = 5;
    neighbours.libraryCores = true;
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_EQ(GetGraphicsCoreType(), 1);
    EXPECT_TRUE(neighbours.messages.empty());
    EXPECT_FALSE(Direct3D10Available());
    EXPECT_FALSE(Direct3D11Available());
    EXPECT_EQ(RenderOptions().GraphicsCore, 0u);
}

TEST_F(RenderFixture, aLibraryCoreShouldPassTheAdapterIndexAndNameItsLibrary)
{
    // The option counts from 1 and the index from 0, so option 2 becomes index 1, and option 0,
    // meaning no preference, becomes -1. Type 7 has no library and expects a null name.
    struct Case {
        std::uint32_t option;
        std::int32_t index;
        std::int32_t type;
        const char* library;
    } cases[] = {{0, -1, 2, "D3D10GraphicsCore.dll"},
                 {2, 1, 5, "D3D11GraphicsCore.dll"},
                 {1, 0, 6, "OpenGLGraphicsCore.dll"},
                 {0, -1, 7, nullptr}};
    for (const Case& c : cases) {
        RenderOptions().DisplayAdapter = c.option;
        // Used directly, without CreateGraphicsCore, and made anew for each case so that no index
        // or name is left from the one before.
        GraphicsCoreLib core;
        GraphicsCoreStartup record;
        record.type = c.type;
        EXPECT_FALSE(core.Startup(record));
        EXPECT_EQ(core.GetLastAdapterIndex(), c.index);
        // Startup fails in each case but still records what it tried, so this is read before
        // Shutdown. EXPECT_STREQ treats two null pointers as equal, which the last case relies on.
        EXPECT_STREQ(core.GetLastLibraryName(), c.library);
        core.Shutdown();
    }
}

TEST_F(RenderFixture, windowsXpShouldNeitherProbeNorAsk)
{
    neighbours.osClass = 3;
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    EXPECT_TRUE(neighbours.messages.empty());
    EXPECT_FALSE(Direct3D10Available());
    EXPECT_FALSE(Direct3D11Available());
}

// ---------------------------------------------------------------- draws from memory

TEST_F(RenderFixture, thirtyThousandTrianglesShouldGoOutInTwoChunks)
{
    ASSERT_TRUE(StartEngine());
    std::vector<float> vertices(90'000 * 3, 0.0f);
    ClearCallLog();
    // A chunk holds at most 65535 vertices, which makes 21845 triangles; the remaining 8155 follow
    // in a second draw. Both start at vertex 0. The stride of 12 bytes matches three floats per
    // vertex.
    EXPECT_TRUE(GetCurrentRenderDevice()->DrawFromMemory(4, 30'000, vertices.data(), 0x2, 12));
    EXPECT_EQ(CallsNamed("DrawPrimitive"),
              (std::vector<std::string>{"DrawPrimitive(4, 0, 21845)", "DrawPrimitive(4, 0, 8155)"}));
}

TEST_F(RenderFixture, aLineListOf40000LinesShouldGoOutAs32767And7233)
{
    ASSERT_TRUE(StartEngine());
    std::vector<float> vertices(80'000 * 3, 0.0f);
    ClearCallLog();
    // Half of 65535 rounds down to 32767 lines, so a line is not split between chunks, and 7233
    // are left for the second draw.
    EXPECT_TRUE(GetCurrentRenderDevice()->DrawFromMemory(2, 40'000, vertices.data(), 0x2, 12));
    EXPECT_EQ(CallsNamed("DrawPrimitive"),
              (std::vector<std::string>{"DrawPrimitive(2, 0, 32767)", "DrawPrimitive(2, 0, 7233)"}));
}

// The buffer keeps its size during a frame and is resized by EndFrame from the amount appended.
// Five appends make 10000 vertices, more than the 8192 it holds, and the new capacity is 14096,
// which is 10000 plus 4096. Then 35 appends make 70000, and the capacity stops at 65535.
TEST_F(RenderFixture, sharedVertexBuffersShouldGrowAtTheEndOfTheFrameAndStopAt65535)
{
    ASSERT_TRUE(StartEngine());
    GraphicsCore* core = GetActiveGraphicsCore();
    std::vector<float> vertices(2000 * 3, 0.0f);
    VertexBuffer* buffer = core->GetSharedVertexBuffer(0x2, 2000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetCapacity(), 8192u);
    std::uint32_t start = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(buffer->Append(vertices.data(), 2000, 12, start));
    ASSERT_TRUE(core->EndFrame());
    EXPECT_EQ(buffer->GetCapacity(), 14096u);
    EXPECT_EQ(buffer->GetAppendedThisFrame(), 0u);
    for (int i = 0; i < 35; ++i)
        ASSERT_TRUE(buffer->Append(vertices.data(), 2000, 12, start));
    ASSERT_TRUE(core->EndFrame());
    EXPECT_EQ(buffer->GetCapacity(), 65535u);
}

TEST_F(RenderFixture, aDrawWithoutBufferSpaceShouldSkipThePresent)
{
    ASSERT_TRUE(StartEngine());
    RenderDevice* device = GetCurrentRenderDevice();
    // 210000 indices are too many for the index space, and unlike the draws above this one is not
    // split. Three vertices are enough, since all indices are 0.
    std::vector<std::uint16_t> indices(70'000 * 3, 0);
    std::vector<float> vertices(3 * 3, 0.0f);
    EXPECT_FALSE(device->DrawIndexedFromMemory(4, 70'000, indices.data(), vertices.data(), 3, 0x2, 12));
    // The failed draw sets the skip flag itself, so the next Present will not show a frame with a
    // missing part.
    EXPECT_TRUE(device->GetSkipPresent());
}

// ---------------------------------------------------------------- factories

TEST_F(RenderFixture, theDirect3D9DeviceShouldMakeNoLibraryObjects)
{
    ASSERT_TRUE(StartEngine());
    RenderDevice* device = GetCurrentRenderDevice();
    // A null result is the normal answer of this device, so callers of these factories have to
    // check for it.
    EXPECT_EQ(device->CreateLibraryBuffer(LibraryBufferDescription{}), nullptr);
    EXPECT_EQ(device->CreateShaderDataBlock(), nullptr);
    EXPECT_FALSE(device->IsDirect3D10Or11());
    EXPECT_EQ(device->GetCoreType(), 1);
}

TEST_F(RenderFixture, theDirect3D9DeviceShouldNameItsAdaptersMonitor)
{
    ASSERT_TRUE(StartEngine());
    std::uintptr_t monitor = 0;
    const std::uintptr_t expected = GetActiveGraphicsCore()->GetAdapterMonitor();
    // The expectation follows the core's monitor handle, so the test holds with or without one: a
    // handle gives S_OK, zero gives E_FAIL and leaves the output at zero.
    EXPECT_EQ(GetCurrentRenderDevice()->GetAdapterMonitor(monitor), expected != 0 ? S_OK : E_FAIL);
    EXPECT_EQ(monitor, expected);
}
