/*
 * Drives the null Direct3D 9 runtime through its COM-style interfaces and checks return codes,
 * pixels, the call log and the change stamps. The fixture registers the module, loads it by name
 * and takes the factory function from it; a test body then makes a device and works on that. Tests
 * steer the runtime through the shared objects behind GetNullConfig and GetNullFaults, and read
 * the results back through helpers such as GetNullDeviceState and GetCpuSurfaceView. Because that
 * state outlives a single test, the fixture resets it before and after each one. The stamp
 * uniqueness test at the end needs neither module nor device and runs without the fixture.
 */
#include "platform/d9/NullRuntime.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d9/Formats.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/ModuleRegistry.h"
#include "support/FakeClock.h"
#include "support/ShaderAssembler.h"

namespace {

using namespace platform::d9;

// Owns one COM reference and gives it back when the scope ends, also when an ASSERT leaves the
// test early. It adds no reference of its own, so a copy would release the same one twice; pass it
// by address or as the raw pointer.
template <typename T> struct Released {
    T* p = nullptr;
    ~Released()
    {
        if (p) p->Release();
    }
    // Hands out the inner pointer's address so the wrapper fits the create and get calls' out
    // parameters. It does not release what p already holds: reuse a wrapper this way only while p
    // is null, for instance after a refused creation.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    // Lets a wrapper go straight into calls that take the raw pointer, such as
    // GetNullDeviceState(device). The reference count stays as it is, so the pointer is good only
    // as long as the wrapper lives.
    operator T*() const { return p; }
};

// Objects held by a test body are released before TearDown, while d3d is a member and is released
// after it, when the fixture is destroyed. The IDirect3D9 object therefore outlives the devices
// made from it, and also both resets in TearDown.
class NullRuntimeTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so tests can use module and d3d
    // without checking them again.
    void SetUp() override
    {
        // The resets come before the registration because clearing the registry also drops a
        // registered d3d9.dll, after which LoadLibrary returns null.
        platform::ResetModuleRegistry();
        ResetNullRuntime();
        ASSERT_TRUE(RegisterD3D9Module());
        module = platform::LoadLibrary("d3d9.dll");
        ASSERT_NE(module, nullptr);
        auto create = platform::ProcAs<Direct3DCreate9Function>(platform::GetProcAddress(module, "Direct3DCreate9"));
        ASSERT_NE(create, nullptr);
        // The factory returns its object instead of filling an out parameter, so the pointer is
        // stored in p directly and the wrapper takes over that one reference.
        d3d.p = create(D3D_SDK_VERSION);
        ASSERT_NE(d3d.p, nullptr);
    }
    // Leaves no faults, configuration changes or registration behind for tests that run later in
    // the same process.
    void TearDown() override
    {
        platform::ResetModuleRegistry();
        ResetNullRuntime();
    }

    // Returned by value so a test can alter single fields before use. The automatic D24S8 buffer
    // is what lets tests call GetDepthStencilSurface or clear depth without first creating a depth
    // surface.
    D3DPRESENT_PARAMETERS Windowed(UINT width = 64, UINT height = 32)
    {
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        return pp;
    }

    // Takes the parameters by value, so anything CreateDevice writes into them stays in this copy.
    // Tests that want the values really used ask GetNullPresentParameters. It asks for hardware
    // vertex processing, so it does not suit an adapter whose caps lack that.
    HRESULT MakeDevice(IDirect3DDevice9** device, D3DPRESENT_PARAMETERS pp)
    {
        return d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                 &pp, device);
    }

    // Kept from SetUp so a test can compare a later load of the same library with it.
    HMODULE module = nullptr;
    Released<IDirect3D9> d3d;
};

TEST_F(NullRuntimeTest, runtimeIsReachedOnlyThroughTheRegisteredModule)
{
    // The same handle must come back for a name in another case, so the lookup ignores case.
    EXPECT_EQ(platform::LoadLibrary("D3D9.DLL"), module);
    auto create = platform::ProcAs<Direct3DCreate9Function>(platform::GetProcAddress(module, "Direct3DCreate9"));
    EXPECT_EQ(create(31), nullptr) << "another SDK version is refused";
    EXPECT_EQ(platform::GetProcAddress(module, "Direct3DCreate9Ex"), nullptr);

    platform::ResetModuleRegistry();
    // Cleared first so the error read below can only stem from the LoadLibrary call in between.
    platform::SetLastError(0);
    EXPECT_EQ(platform::LoadLibrary("d3d9.dll"), nullptr) << "without registration the library is missing";
    EXPECT_EQ(platform::GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The configuration is changed after SetUp has already created d3d, so these answers are right
// only if the object consults it when asked and not once at creation.
TEST_F(NullRuntimeTest, adaptersModesAndFormatChecksComeFromTheConfiguration)
{
    NullConfig& config = GetNullConfig();
    // The second adapter begins as a copy of the first; the differences checked below come from
    // the three fields changed next.
    config.adapters.push_back(config.adapters[0]);
    config.adapters[1].caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    config.adapters[1].identifier.VendorId = 0x1002;
    config.adapters[1].monitor = 7;
    config.surfaceFormats.push_back(D3DFMT_ATOC);

    EXPECT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
    EXPECT_EQ(id.VendorId, 0x1002u);
    // With two adapters the valid indices are 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), D3DERR_INVALIDCALL);
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // D3DPS_VERSION(2, 0) is 0xFFFF0000 with the major version in bits 8 to 15 and the minor below
    // it, which gives 0xFFFF0200.
    EXPECT_EQ(caps.PixelShaderVersion, 0xFFFF0200u);
    // The test does not set the ordinal in the copied entry; the answer is expected to match the
    // index passed in.
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    EXPECT_EQ(d3d->GetAdapterMonitor(1), 7u);

    const UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_EQ(modes, 12u);
    D3DDISPLAYMODE mode;
    // Mode indices start at 0: of 12 modes the last is number 11, and asking for number 12 is
    // refused below.
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes - 1, &mode), D3D_OK);
    EXPECT_EQ(mode, (D3DDISPLAYMODE{1920, 1080, 75, D3DFMT_X8R8G8B8}));
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
    // A format with alpha is not a display format and so has no modes, yet the next check accepts
    // it as a back buffer on an X8R8G8B8 display.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);

    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R8G8B8, D3DFMT_R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
    // D3DFMT_ATOC passes because it was added to surfaceFormats above. The same question about
    // D3DFMT_SSAA, which was not added, is answered with not available.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_ATOC), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_SSAA),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
    DWORD quality = 0;
    EXPECT_EQ(
        d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONMASKABLE, &quality),
        D3D_OK);
    // The call reports a count of quality levels, so by Direct3D's convention the values usable at
    // creation are 0 to 3.
    EXPECT_EQ(quality, 4u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              static_cast<D3DMULTISAMPLE_TYPE>(8), &quality),
              D3DERR_NOTAVAILABLE);
}

// The creation loop callers run: retry every 200 ms while the device is lost, for at most
// 10 whole seconds. The fake clock makes the waits free.
TEST_F(NullRuntimeTest, injectedDeviceLossAtCreationComesBackTheConfiguredNumberOfTimes)
{
    // The clock counts in nanoseconds and starts at one second. Sleep and GetTickCount64 run on
    // it, so four sleeps of 200 ms end at 1,000,000,000 + 4 × 200,000,000 = 1,800,000,000 without
    // real waiting.
    testsupport::FakeClock clock(1'000'000'000);
    // Each refused creation uses up one of the four, so the fifth call gets the device.
    GetNullFaults().createDeviceLost = 4;
    D3DPRESENT_PARAMETERS pp = Windowed();
    Released<IDirect3DDevice9> device;
    int lost = 0;
    // Whole seconds are compared, not milliseconds. Starting at tick 1000 gives 1, and the
    // difference stays within 10 until the tick count reaches 12000.
    const std::uint64_t started = platform::GetTickCount64() / 1000;
    HRESULT hr;
    // The result is tested before the clock, so success or another error ends the loop at once and
    // only a lost device leads to a sleep.
    while ((hr = MakeDevice(&device, pp)) == D3DERR_DEVICELOST && platform::GetTickCount64() / 1000 - started <= 10) {
        ++lost;
        platform::Sleep(200);
    }
    EXPECT_EQ(hr, D3D_OK);
    EXPECT_EQ(lost, 4);
    EXPECT_EQ(clock.SleepCount(), 4u);
    EXPECT_EQ(clock.NowNanoseconds(), 1'800'000'000u);
    EXPECT_NE(device.p, nullptr);
}

// Injected faults are used up one per call, in order, and then the calls succeed again. The test
// walks through creation, cooperative level, present and reset on the same device.
TEST_F(NullRuntimeTest, injectedFailuresOfCreateResetPresentAndCooperativeLevel)
{
    NullFaults& faults = GetNullFaults();
    faults.createDeviceFailures = 1;
    Released<IDirect3DDevice9> device;
    EXPECT_EQ(MakeDevice(&device, Windowed()), D3DERR_OUTOFVIDEOMEMORY);
    // The refused creation must leave the pointer null; that is also what allows the same wrapper
    // to be passed in again on the next line.
    EXPECT_EQ(device.p, nullptr);
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);

    // A list is answered from the front: the first call gets the first entry, and the third call
    // finds the list empty and returns D3D_OK.
    faults.cooperativeLevel = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    Released<IDirect3DSwapChain9> chain;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    faults.present = {D3DERR_WASSTILLDRAWING, D3DERR_WASSTILLDRAWING, D3DERR_DEVICELOST};
    int stillDrawing = 0;
    HRESULT hr;
    // The retry loop of a caller: it repeats on WASSTILLDRAWING and stops at the third entry, the
    // lost device. The fourth Present finds the list empty and succeeds.
    while ((hr = chain->Present(nullptr, nullptr, 0, nullptr, 0)) == D3DERR_WASSTILLDRAWING)
        ++stillDrawing;
    EXPECT_EQ(stillDrawing, 2);
    EXPECT_EQ(hr, D3DERR_DEVICELOST);
    EXPECT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
    // Four calls to Present were made, but the three that failed are not counted.
    EXPECT_EQ(GetNullDeviceState(device)->presentCount, 1u);

    // The lost results come first and the other failure after them: two DEVICELOST, one
    // OUTOFVIDEOMEMORY, then success. The swap chain is still held at that point, and that
    // reference must not block the reset.
    faults.resetLost = 2;
    faults.resetFailures = 1;
    faults.resetFailure = D3DERR_OUTOFVIDEOMEMORY;
    D3DPRESENT_PARAMETERS pp = Windowed(128, 96);
    EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&pp), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    // The device began with a width of 64, so 128 shows that the successful reset took over the
    // new parameters.
    EXPECT_EQ(GetNullPresentParameters(device)->BackBufferWidth, 128u);
}

TEST_F(NullRuntimeTest, resetIsRefusedWhileDefaultPoolResourcesLive)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    D3DPRESENT_PARAMETERS pp = Windowed();
    {
        // The inner scope releases this default-pool texture before the second Reset, which would
        // otherwise be refused like the first.
        Released<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
        EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    }
    // Stays alive across the reset on purpose: a system memory resource does not stand in its way.
    Released<IDirect3DTexture9> system;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
}

// The size and refresh rate are matched against the adapter's modes: 1280 × 720 at 75 Hz is among
// them, a width of 1000 is not.
TEST_F(NullRuntimeTest, fullScreenNeedsAModeOfThatSize)
{
    D3DPRESENT_PARAMETERS pp = Windowed(1280, 720);
    pp.Windowed = FALSE;
    pp.FullScreen_RefreshRateInHz = 75;
    Released<IDirect3DDevice9> device;
    EXPECT_EQ(MakeDevice(&device, pp), D3D_OK);
    pp.BackBufferWidth = 1000;
    // A second wrapper, because the first already holds a device and taking its address again
    // would overwrite that pointer without releasing it.
    Released<IDirect3DDevice9> other;
    EXPECT_EQ(MakeDevice(&other, pp), D3DERR_INVALIDCALL);
}

// Zero and unknown stand for values the runtime picks itself: here a size of 1024 × 768, the
// X8R8G8B8 format and one back buffer in place of the count of 0.
TEST_F(NullRuntimeTest, windowedBackBufferOfSizeZeroTakesTheClientAreaAndTheDesktopFormat)
{
    D3DPRESENT_PARAMETERS pp = Windowed(0, 0);
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.BackBufferCount = 0;
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, pp), D3D_OK);
    // The filled-in values have to be read from the device, since MakeDevice passed on a copy and
    // pp still holds the zeros.
    const D3DPRESENT_PARAMETERS* used = GetNullPresentParameters(device);
    EXPECT_EQ(used->BackBufferWidth, 1024u);
    EXPECT_EQ(used->BackBufferHeight, 768u);
    EXPECT_EQ(used->BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(used->BackBufferCount, 1u);
}

TEST_F(NullRuntimeTest, hardwareVertexProcessingNeedsTheCapability)
{
    // Clearing the device capability bits removes hardware transform and lighting. The calls below
    // go to CreateDevice directly because MakeDevice would ask for hardware processing both times.
    GetNullConfig().adapters[0].caps.DevCaps = 0;
    D3DPRESENT_PARAMETERS pp = Windowed();
    Released<IDirect3DDevice9> device;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    EXPECT_TRUE(GetNullDeviceState(device)->softwareVertexProcessing);
}

// ---- locking ----------------------------------------------------------------------------

struct LockCase {
    D3DFORMAT format;
    INT pitch;          // of a 5 × 6 surface
    std::uint32_t rows; // storage rows of it
};

// Inherits SetUp and TearDown, so each format runs against a freshly reset runtime.
class LockRoundTrip : public NullRuntimeTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockRoundTrip, writtenBytesReadBackWithTheFormatsPitch)
{
    const LockCase c = GetParam();
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(5, 6, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Traced for a width of 5: R8G8B8 has 15 bytes, padded to 16; A8 has 5, padded to 8. DXT1
    // needs two blocks of 8 bytes, so 16, and DXT5 two blocks of 16, so 32.
    EXPECT_EQ(locked.Pitch, c.pitch);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "a locked level cannot be locked again";
    // The refused second lock was given the same struct, so this relies on it leaving Pitch and
    // pBits as the first lock set them.
    auto* bytes = static_cast<std::uint8_t*>(locked.pBits);
    // Covers the padding at the row ends too. The value repeats only after 256 bytes because 7 is
    // odd, and the largest surface here has 6 × 20 = 120 bytes, so no two bytes are equal and a
    // shifted row or byte shows up.
    for (std::uint32_t i = 0; i < c.rows * static_cast<std::uint32_t>(c.pitch); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    // Reads back through the level's surface and not through the texture, which shows that both
    // reach the same storage.
    Released<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(level->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    bytes = static_cast<std::uint8_t*>(locked.pBits);
    // ASSERT stops at the first wrong byte, so a wrong pitch gives one message and not one for
    // each byte.
    for (std::uint32_t i = 0; i < c.rows * static_cast<std::uint32_t>(c.pitch); ++i)
        ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(i * 7 + 1)) << "byte " << i;
    EXPECT_EQ(level->UnlockRect(), D3D_OK);
    // Ties the table to the helper: a height of 6 means 6 rows for plain formats but 2 rows of
    // blocks for the DXT ones, with the second block row only half used.
    EXPECT_EQ(StorageRows(c.format, 6), c.rows);
}

// Rows pad to 4 bytes; block-compressed levels are rows of 4×4 blocks (2 × 2 blocks here).
INSTANTIATE_TEST_SUITE_P(EveryFormatTheRendererUses, LockRoundTrip,
                         ::testing::Values(LockCase{D3DFMT_R8G8B8, 16, 6}, LockCase{D3DFMT_A8R8G8B8, 20, 6},
                                           LockCase{D3DFMT_X8R8G8B8, 20, 6}, LockCase{D3DFMT_R5G6B5, 12, 6},
                                           LockCase{D3DFMT_X1R5G5B5, 12, 6}, LockCase{D3DFMT_A1R5G5B5, 12, 6},
                                           LockCase{D3DFMT_A4R4G4B4, 12, 6}, LockCase{D3DFMT_X4R4G4B4, 12, 6},
                                           LockCase{D3DFMT_A8R3G3B2, 12, 6}, LockCase{D3DFMT_A8, 8, 6},
                                           LockCase{D3DFMT_L8, 8, 6}, LockCase{D3DFMT_A8L8, 12, 6},
                                           LockCase{D3DFMT_V8U8, 12, 6}, LockCase{D3DFMT_A8B8G8R8, 20, 6},
                                           LockCase{D3DFMT_X8B8G8R8, 20, 6}, LockCase{D3DFMT_A2R10G10B10, 20, 6},
                                           LockCase{D3DFMT_A2B10G10R10, 20, 6}, LockCase{D3DFMT_DXT1, 16, 2},
                                           LockCase{D3DFMT_DXT2, 32, 2}, LockCase{D3DFMT_DXT3, 32, 2},
                                           LockCase{D3DFMT_DXT4, 32, 2}, LockCase{D3DFMT_DXT5, 32, 2}));

// A DXT5 block takes 16 bytes, so a width of 16 pixels is four blocks and a pitch of 64.
// Rectangles are checked for block alignment as well as for the surface's bounds.
TEST_F(NullRuntimeTest, blockCompressedRectanglesLockWholeBlocks)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DSurface9> surface;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
    D3DLOCKED_RECT whole, part;
    // Locked only to learn where the surface starts, then unlocked because a second lock would be
    // refused. The comparison below needs the storage to stay in place between the two locks.
    ASSERT_EQ(surface->LockRect(&whole, nullptr, 0), D3D_OK);
    surface->UnlockRect();
    // Left 4 is block column 1 and top 8 is block row 2, so the pointer lies 2 × 64 + 16 = 144
    // bytes past the start.
    const RECT inner{4, 8, 12, 16};
    ASSERT_EQ(surface->LockRect(&part, &inner, 0), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(part.pBits) - static_cast<std::uint8_t*>(whole.pBits), 2 * 64 + 16);
    surface->UnlockRect();
    // Lies inside the surface, but its edges at 2 and 6 cut through blocks.
    const RECT misaligned{2, 0, 6, 4};
    EXPECT_EQ(surface->LockRect(&part, &misaligned, 0), D3DERR_INVALIDCALL);
    // Aligned to blocks but reaching to 20 in a surface 16 wide, so only the bounds can be the
    // reason to refuse it.
    const RECT outside{0, 0, 20, 4};
    EXPECT_EQ(surface->LockRect(&part, &outside, 0), D3DERR_INVALIDCALL);
}

TEST_F(NullRuntimeTest, defaultPoolTexturesLockOnlyWhenDynamicAndRenderTargetsNever)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    // Three textures of the same size, format and pool that differ only in usage, so the usage
    // alone decides whether the lock works.
    Released<IDirect3DTexture9> plain, dynamic, target;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(plain->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    // Despite the variable's name the pool passed is system memory: a render target is refused
    // there already at creation.
    Released<IDirect3DTexture9> managedTarget;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &managedTarget,
                                    nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(NullRuntimeTest, mipChainsAndAutomaticMipsHaveDirect3DsLevelCounts)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DTexture9> full, autoMips;
    // A level count of 0 asks for the full chain, counted along the longer side: 256, 128, 64, 32,
    // 16, 8, 4, 2, 1 makes nine levels.
    ASSERT_EQ(device->CreateTexture(256, 64, 0, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &full, nullptr), D3D_OK);
    EXPECT_EQ(full->GetLevelCount(), 9u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(full->GetLevelDesc(8, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    // The height reaches 1 at level 6 already and is held there; halving 64 eight times would
    // otherwise give 0.
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(full->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);
    // Seven levels are requested, but with automatic mipmaps the texture shows only its top level.
    ASSERT_EQ(
        device->CreateTexture(64, 64, 7, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &autoMips, nullptr),
        D3D_OK);
    EXPECT_EQ(autoMips->GetLevelCount(), 1u);
    Released<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(device->CreateCubeTexture(32, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &cube, nullptr), D3D_OK);
    Released<IDirect3DSurface9> face;
    // Level 1 is the last of the two, and NEGATIVE_Z is face 5, the last of the six. The call
    // below uses 6, one past it.
    EXPECT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &face), D3D_OK);
    Released<IDirect3DSurface9> none;
    EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &none), D3DERR_INVALIDCALL);
}

// Covers three separate ways to run out: a size too large for 32 bits, a budget that is too small,
// and an injected failure.
TEST_F(NullRuntimeTest, sizesBeyond32BitsAndBeyondTextureMemoryRunOutOfVideoMemory)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DTexture9> huge;
    // 65536 × 65536 is 2^32 texels, or 2^34 bytes. A 32-bit product would wrap to 0 and look like
    // a tiny texture, so the size has to be computed in a wider type.
    EXPECT_EQ(device->CreateTexture(65536, 65536, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &huge, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(huge.p, nullptr);

    GetNullConfig().availableTextureMemory = 1u << 20;
    // Read after the limit is set and compared only by difference, so the test does not depend on
    // what the device's own surfaces take from the budget.
    const UINT before = device->GetAvailableTextureMem();
    Released<IDirect3DVertexBuffer9> big;
    EXPECT_EQ(device->CreateVertexBuffer(2u << 20, 0, 0, D3DPOOL_DEFAULT, &big, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    {
        // Its 4096 bytes count against the memory only inside this scope; the release at its end
        // must give them back.
        Released<IDirect3DVertexBuffer9> small;
        ASSERT_EQ(device->CreateVertexBuffer(4096, 0, 0, D3DPOOL_DEFAULT, &small, nullptr), D3D_OK);
        EXPECT_EQ(device->GetAvailableTextureMem(), before - 4096);
    }
    EXPECT_EQ(device->GetAvailableTextureMem(), before);

    // The 64 bytes asked for would fit, so the refusal can only come from the injected fault. It
    // is used up by that call, and the identical second call succeeds.
    GetNullFaults().outOfVideoMemory = 1;
    Released<IDirect3DIndexBuffer9> indices;
    EXPECT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr), D3D_OK);
}

TEST_F(NullRuntimeTest, dynamicVertexBufferLocksInsideItsLength)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(
        device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
        D3D_OK);
    void* whole = nullptr;
    void* part = nullptr;
    // An offset and size of 0 lock the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &whole, D3DLOCK_DISCARD), D3D_OK);
    std::memset(whole, 0xAB, 256);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Covers bytes 128 to 191. The distance checked next holds only if the two locks hand out the
    // same storage, and the 0xAB shows that the earlier contents survive a lock that promises not
    // to overwrite.
    ASSERT_EQ(buffer->Lock(128, 64, &part, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(part) - static_cast<std::uint8_t*>(whole), 128);
    EXPECT_EQ(*static_cast<std::uint8_t*>(part), 0xAB);
    buffer->Unlock();
    // 200 + 64 is 264, past the length of 256.
    EXPECT_EQ(buffer->Lock(200, 64, &part, 0), D3DERR_INVALIDCALL);
    // part still pointed into the buffer from the earlier lock, so the refused call has to set it
    // to null itself.
    EXPECT_EQ(part, nullptr);
    // The refused Lock left nothing locked, so there is nothing to unlock.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    // The format passed is neither D3DFMT_INDEX16 nor D3DFMT_INDEX32, the two an index buffer can
    // have.
    Released<IDirect3DIndexBuffer9> odd;
    EXPECT_EQ(device->CreateIndexBuffer(64, 0, static_cast<D3DFORMAT>(103), D3DPOOL_DEFAULT, &odd, nullptr),
              D3DERR_INVALIDCALL);
}

// ---- pixels -----------------------------------------------------------------------------

std::uint32_t Pixel32(IDirect3DSurface9* surface, std::uint32_t x, std::uint32_t y)
{
    // Reads one pixel of a surface with 4 bytes per pixel, without checking x and y against its
    // size. EXPECT is used because ASSERT cannot be used in a function that returns a value.
    CpuSurfaceView view;
    EXPECT_TRUE(GetCpuSurfaceView(surface, &view));
    std::uint32_t v;
    // The row offset is computed in 64 bits, and memcpy avoids reading through a cast pointer. On
    // a little-endian machine A8R8G8B8 comes out as 0xAARRGGBB, and D24S8 with depth in the upper
    // 24 bits and stencil in the low 8.
    std::memcpy(&v, view.bits + std::uint64_t{y} * view.pitch + 4 * x, 4);
    return v;
}

TEST_F(NullRuntimeTest, clearedColourComesBackThroughGetRenderTargetData)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed(64, 32)), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF336699u, 1.0f, 0),
              D3D_OK);
    // Right and bottom edges are exclusive: pixel (7, 3) is the last one cleared to red, and (8,
    // 3) keeps the first colour.
    const D3DRECT corner{0, 0, 8, 4};
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);

    Released<IDirect3DSurface9> back, copy;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
    // The mask drops the top byte, which carries no colour in an X8R8G8B8 surface.
    EXPECT_EQ(Pixel32(copy, 0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel32(copy, 7, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel32(copy, 8, 3) & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(Pixel32(copy, 63, 31) & 0xFFFFFF, 0x336699u);

    // The copy does not scale, so a destination of 32 × 32 for a target of 64 × 32 is refused.
    Released<IDirect3DSurface9> wrongSize;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &wrongSize, nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(back, wrongSize), D3DERR_INVALIDCALL);
}

// Frames that only clear and present (a headless client) hold and touch no pixels; what a
// reader asks for afterwards is still exactly what the clears and presents made.
TEST_F(NullRuntimeTest, wholeClearsAndPresentsKeepNoPixelsUntilSomeoneReadsThem)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed(1280, 720)), D3D_OK);
    Released<IDirect3DSurface9> back, depth;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    Released<IDirect3DSwapChain9> chain;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    // Each frame has its own colour, 0xFF102030 up to 0xFF102032, so a reader that got an older
    // frame would be noticed.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                                0xFF102030u + static_cast<D3DCOLOR>(frame), 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
    }
    // Without the depth flag the 0.0 is ignored: depth keeps the 1.0 of the frames and only the
    // stencil becomes 0x5A, which together read as 0xFFFFFF5A.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0x5A), D3D_OK);
    // Checked before the first read, because a read can give a surface its pixels, as the last
    // line of the test shows for the back buffer.
    EXPECT_EQ(GetNullSurfaceStorageBytes(back), 0u);
    EXPECT_EQ(GetNullSurfaceStorageBytes(depth), 0u);

    // The desktop (1024x768) is taller than the back buffer: its last rows keep black.
    Released<IDirect3DSurface9> screen;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &screen, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, screen), D3D_OK);
    EXPECT_EQ(Pixel32(screen, 0, 0), 0xFF102032u);
    // The screen's last column on the back buffer's last row. The back buffer is wider than the
    // desktop, 1280 against 1024, so the picture is cut on the right and ends at row 719.
    EXPECT_EQ(Pixel32(screen, 1023, 719), 0xFF102032u);
    EXPECT_EQ(Pixel32(screen, 5, 720), 0xFF000000u);
    EXPECT_EQ(Pixel32(depth, 1279, 719), 0xFFFFFF5Au) << "depth and stencil of the clears, in order";
    EXPECT_EQ(GetNullSurfaceStorageBytes(back), 0u) << "reading the front buffer leaves the back buffer alone";

    Released<IDirect3DSurface9> copy;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(1280, 720, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    // Nothing has cleared the colour since the last Present, so the back buffer is expected to
    // hold the third frame's colour still.
    ASSERT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
    EXPECT_EQ(Pixel32(copy, 640, 360) & 0xFFFFFF, 0x102032u);
    EXPECT_GT(GetNullSurfaceStorageBytes(back), 0u);
}

// A world viewport smaller than the buffers, cleared each frame to what its pixels already hold,
// still needs no pixels; a part cleared to something else gets them, and only that part changes.
TEST_F(NullRuntimeTest, clearsOfAViewportKeepNoPixelsWhileTheyWriteWhatEveryPixelHolds)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed(64, 32)), D3D_OK);
    Released<IDirect3DSurface9> back, depth;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    // Clears the whole surfaces before the viewport is narrowed, so all their pixels hold one
    // known value for the partial clears to match.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0), D3D_OK);
    // Starts at (8, 4) with 32 × 16 pixels and so covers columns 8 to 39 and rows 4 to 19. A Clear
    // without rectangles stays inside it.
    D3DVIEWPORT9 part{8, 4, 32, 16, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&part), D3D_OK);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(GetNullSurfaceStorageBytes(back), 0u);
    EXPECT_EQ(GetNullSurfaceStorageBytes(depth), 0u);

    // Depth 0.0 differs from the 1.0 around it, so one value can no longer describe the surface
    // and it has to get real pixels.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    EXPECT_GT(GetNullSurfaceStorageBytes(depth), 0u);
    // The mask leaves out the stencil byte, which no clear in this test sets.
    EXPECT_EQ(Pixel32(depth, 8, 4) & 0xFFFFFF00u, 0u) << "inside the viewport";
    EXPECT_EQ(Pixel32(depth, 7, 4) & 0xFFFFFF00u, 0xFFFFFF00u) << "left of it";
    EXPECT_EQ(Pixel32(depth, 39, 19) & 0xFFFFFF00u, 0u);
    EXPECT_EQ(Pixel32(depth, 40, 20) & 0xFFFFFF00u, 0xFFFFFF00u) << "past its corner";
    EXPECT_EQ(GetNullSurfaceStorageBytes(back), 0u) << "the target's clear wrote what it held";
}

TEST_F(NullRuntimeTest, clearingOnlyStencilKeepsTheDepthBits)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed(8, 8)), D3D_OK);
    Released<IDirect3DSurface9> depth;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    // Depth 1.0 fills the upper 24 bits with ones; the stencil clear after it may change only the
    // low byte, giving 0xFFFFFF5A. The 0.0 passed there has no depth flag and must have no effect.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0x5A), D3D_OK);
    EXPECT_EQ(Pixel32(depth, 3, 3), 0xFFFFFF5Au);
    // With no depth surface bound, a depth clear has nothing to write to and is refused. The
    // wrapper still holds the surface that was unbound.
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(NullRuntimeTest, colorFillStretchRectAndFrontBufferCopyPixels)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed(16, 16)), D3D_OK);
    Released<IDirect3DTexture9> small;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &small, nullptr),
              D3D_OK);
    Released<IDirect3DSurface9> source;
    ASSERT_EQ(small->GetSurfaceLevel(0, &source), D3D_OK);
    // Makes a source of two texels, black on the left and magenta on the right, so the filter's
    // weights can be read off the result.
    const RECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
    ASSERT_EQ(device->ColorFill(source, &left, 0xFF000000u), D3D_OK);
    ASSERT_EQ(device->ColorFill(source, &right, 0xFFFF00FFu), D3D_OK);

    Released<IDirect3DSurface9> back;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    // Stretches the two texels over four pixels. Point filtering gives pixels 0 and 1 the left
    // texel and pixels 2 and 3 the right one.
    const RECT strip{0, 0, 4, 1};
    ASSERT_EQ(device->StretchRect(source, nullptr, back, &strip, D3DTEXF_POINT), D3D_OK);
    EXPECT_EQ(Pixel32(back, 0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(Pixel32(back, 1, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(Pixel32(back, 2, 0) & 0xFFFFFF, 0xFF00FFu);
    // Linear filtering samples at pixel centres: pixel 1 lands at 1.5 × 2 / 4 - 0.5 = 0.25, and a
    // quarter of 255 rounds to 64, or 0x40. Pixels 0 and 3 fall outside the texel centres and are
    // held at the edge colours.
    ASSERT_EQ(device->StretchRect(source, nullptr, back, &strip, D3DTEXF_LINEAR), D3D_OK);
    EXPECT_EQ(Pixel32(back, 0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(Pixel32(back, 1, 0) & 0xFFFFFF, 0x400040u) << "a quarter of the way between the two colours";
    EXPECT_EQ(Pixel32(back, 3, 0) & 0xFFFFFF, 0xFF00FFu);

    Released<IDirect3DSwapChain9> chain;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
    Released<IDirect3DSurface9> screen;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &screen, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, screen), D3D_OK);
    EXPECT_EQ(Pixel32(screen, 3, 0), 0xFFFF00FFu);
    // Pixel 2 samples at 0.75, and 0.75 × 255 is about 191, or 0xBF. The alpha reads as 0xFF
    // although the back buffer's format has none.
    EXPECT_EQ(Pixel32(screen, 2, 0), 0xFFBF00BFu);
    // Lies outside the 16 × 16 back buffer, where the presented frame leaves the desktop black.
    EXPECT_EQ(Pixel32(screen, 100, 100), 0xFF000000u);
    GetNullFaults().frontBuffer = {D3DERR_DEVICELOST};
    EXPECT_EQ(device->GetFrontBufferData(0, screen), D3DERR_DEVICELOST);
}

TEST_F(NullRuntimeTest, updateTextureCopiesMatchingLevelsFromSystemMemory)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DTexture9> system, video;
    // Full chains on both sides: 8, 4, 2, 1 here and 4, 2, 1 in the destination. Levels are
    // matched by size, so level 1 of this texture goes to level 0 of the other.
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &video, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(system->LockRect(1, &locked, nullptr, 0), D3D_OK);
    // A 4 × 4 level in DXT1 is a single block of 8 bytes, so this fills it completely.
    std::memset(locked.pBits, 0x3C, 8);
    system->UnlockRect(1);
    ASSERT_EQ(device->UpdateTexture(system, video), D3D_OK);
    Released<IDirect3DSurface9> top;
    ASSERT_EQ(video->GetSurfaceLevel(0, &top), D3D_OK);
    CpuSurfaceView view;
    ASSERT_TRUE(GetCpuSurfaceView(top, &view));
    EXPECT_EQ(view.bits[0], 0x3C);
    EXPECT_EQ(view.bits[7], 0x3C);
    // The opposite direction is refused: the copy goes from system memory to the default pool.
    EXPECT_EQ(device->UpdateTexture(video, system), D3DERR_INVALIDCALL);
}

// ---- call log and state -----------------------------------------------------------------

TEST_F(NullRuntimeTest, callLogOfAShortStateSequence)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(device->CreateVertexBuffer(96, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // The log prints a buffer as its serial, which the test asks for instead of assuming a number.
    const std::uint32_t buffer = GetObjectSerial(vb);
    // Comes after the setup so that the calls creating the device and the buffer are not part of
    // the comparison.
    ClearCallLog();

    device->BeginScene();
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_FOGEND, 0x447A0000u);
    device->SetSamplerState(3, D3DSAMP_MIPMAPLODBIAS, 0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, 1);
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb, 0, 24);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    device->EndScene();

    // Enums and flags are logged as decimal numbers: 0x447A0000, the bits of the float 1000,
    // prints as 1148846080, and the vertex format 0x142 as 322.
    const std::vector<std::string> expected = {"BeginScene()",
                                               "SetRenderState(7, 1)",
                                               "SetRenderState(37, 1148846080)",
                                               "SetSamplerState(3, 8, 0)",
                                               "SetTextureStageState(1, 1, 1)",
                                               "SetFVF(322)",
                                               "SetStreamSource(0, " + std::to_string(buffer) + ", 0, 24)",
                                               "DrawPrimitive(4, 0, 1)",
                                               "EndScene()"};
    EXPECT_EQ(FormatCallLog(), expected);
    const NullDeviceState& state = *GetNullDeviceState(device);
    EXPECT_EQ(state.renderStates[D3DRS_FOGEND], 0x447A0000u);
    EXPECT_EQ(state.stream0, buffer);
    EXPECT_EQ(state.drawCount, 1u);
    EXPECT_FALSE(state.inScene);
}

TEST_F(NullRuntimeTest, invalidStateIdsAndDrawsWithoutBuffersAreRefused)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    // The count is the first id past the end of the table.
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRenderStateCount), 0), D3DERR_INVALIDCALL);
    // Pixel samplers are numbered 0 to 15. The vertex samplers begin at a much higher id, so the
    // check cannot be a single upper limit.
    EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_ADDRESSU, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_ADDRESSU, 1), D3D_OK);
    EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
    // Neither a vertex stream nor an index buffer has been set on this device.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // Eight floats are two registers. Starting at 255 they would reach register 256, past the last
    // vertex constant; starting at 222 they end at 223, which still fits the pixel constants.
    const float constants[8] = {};
    EXPECT_EQ(device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetPixelShaderConstantF(222, constants, 2), D3D_OK);
    // Refused because no BeginScene came before it.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    // A pixel shader 3.0 version token followed directly by the end token. It is a valid, empty
    // pixel shader, so only the vertex shader call refuses it.
    const DWORD notAShader[] = {0xFFFF0300u, 0x0000FFFFu};
    Released<IDirect3DVertexShader9> vs;
    EXPECT_EQ(device->CreateVertexShader(notAShader, &vs), D3DERR_INVALIDCALL) << "a pixel shader's version token";
    Released<IDirect3DPixelShader9> ps;
    EXPECT_EQ(device->CreatePixelShader(notAShader, &ps), D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    Released<IDirect3DVertexDeclaration9> declaration;
    EXPECT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
}

// The create calls carry no size, so every case here ends inside its array; streams cut short
// or with a comment running past the blob are refused by the decoder given the blob's size.
TEST_F(NullRuntimeTest, malformedShaderCodeIsRefusedAtCreation)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    // A well-formed shader goes first, so the refusals below cannot be blamed on the device or on
    // the way the tokens are passed.
    const auto good = testsupport::Asm("vs_2_0\ndcl_position v0\nmov oPos, v0\n");
    Released<IDirect3DVertexShader9> vs;
    EXPECT_EQ(device->CreateVertexShader(good.data(), &vs), D3D_OK);
    // Each stream breaks one rule. In the last, the instruction token announces two parameter
    // tokens, but only one comes before the end token.
    const std::vector<std::vector<DWORD>> bad = {
        testsupport::Asm("vs_2_0\nmov r40, v0\n"),            // register out of range
        testsupport::Asm("vs_2_0\nrep i0\nmov r0, v0\n"),     // unbalanced rep
        {0xFFFE0200u, 0x000000C8u, 0x0000FFFFu},              // unknown opcode
        {0xFFFE0200u, 0x02000001u, 0x800F0000u, 0x0000FFFFu}, // instruction cut short
    };
    for (const auto& tokens : bad) {
        // A new wrapper for each stream, so an unexpected success is released at the end of its
        // round.
        Released<IDirect3DVertexShader9> refused;
        EXPECT_EQ(device->CreateVertexShader(tokens.data(), &refused), D3DERR_INVALIDCALL);
    }
}

TEST_F(NullRuntimeTest, gammaRampIsKeptPerSwapChain)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    Released<IDirect3DSwapChain9> chain;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    // Before a ramp is set the chain already has one that ends at full brightness.
    EXPECT_EQ(GetSwapChainGammaRamp(chain)->red[255], 65535);
    D3DGAMMARAMP ramp;
    ramp.green[10] = 1234;
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    EXPECT_EQ(GetSwapChainGammaRamp(chain)->green[10], 1234);
    // Falling from 65535 to 0 shows that the new ramp replaces the old one as a whole and is not
    // merged into it.
    EXPECT_EQ(GetSwapChainGammaRamp(chain)->red[255], 0);
}

TEST_F(NullRuntimeTest, queriesAnswerFromConfigurationAndInjection)
{
    testsupport::FakeClock clock(5000);
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    // A null out pointer asks only whether the type is supported, and no query object is made.
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK) << "a support test";
    GetNullConfig().queryTypes = {D3DQUERYTYPE_OCCLUSION, D3DQUERYTYPE_TIMESTAMP};
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, nullptr), D3DERR_NOTAVAILABLE);

    // The largest 32-bit count, so a result narrowed or treated as signed on the way would not
    // match.
    GetNullConfig().queries.occlusionPixels = 0xFFFFFFFFu;
    GetNullFaults().queryNotReady = 2;
    Released<IDirect3DQuery9> occlusion;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occlusion), D3D_OK);
    DWORD pixels = 0;
    // This early call must not use up one of the two injected delays: both are still there for the
    // two calls after the issue, and the answer comes once they are spent.
    EXPECT_EQ(occlusion->GetData(&pixels, 4, D3DGETDATA_FLUSH), S_FALSE) << "not issued yet";
    occlusion->Issue(D3DISSUE_BEGIN);
    occlusion->Issue(D3DISSUE_END);
    EXPECT_EQ(occlusion->GetData(&pixels, 4, 0), S_FALSE);
    EXPECT_EQ(occlusion->GetData(&pixels, 4, 0), S_FALSE);
    // An occlusion result is 4 bytes, so a size of 8 is refused although the result is ready by
    // now.
    EXPECT_EQ(occlusion->GetData(&pixels, 8, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(occlusion->GetData(&pixels, 4, 0), D3D_OK);
    EXPECT_EQ(pixels, 0xFFFFFFFFu);

    GetNullFaults().queryNotReady = 0;
    Released<IDirect3DQuery9> first, second;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &first), D3D_OK);
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &second), D3D_OK);
    // The time belongs to the moment of the issue, not of GetData: the clock moves 250 ns between
    // the two issues, and that is the difference read later.
    first->Issue(D3DISSUE_END);
    clock.AdvanceNanoseconds(250);
    second->Issue(D3DISSUE_END);
    std::uint64_t a = 0, b = 0;
    ASSERT_EQ(first->GetData(&a, 8, 0), D3D_OK);
    ASSERT_EQ(second->GetData(&b, 8, 0), D3D_OK);
    EXPECT_EQ(b - a, 250u);

    // Applies to queries that already exist, even to one that has delivered its result before.
    GetNullFaults().queriesLost = true;
    EXPECT_EQ(first->GetData(&a, 8, 0), D3DERR_DEVICELOST);
}

TEST_F(NullRuntimeTest, callLogStopsGrowingAtItsLimit)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    // Clears what creating the device may have logged, so that the limit of 3 counts from an empty
    // log. Of the five calls three are kept and two are counted as dropped.
    ClearCallLog();
    GetNullConfig().callLogLimit = 3;
    for (int i = 0; i < 5; ++i)
        device->SetRenderState(D3DRS_LIGHTING, 0);
    EXPECT_EQ(GetCallLog().size(), 3u);
    EXPECT_EQ(DroppedCallCount(), 2u);
    // With recording off a call is neither stored nor counted as dropped, so the count stays at 2.
    GetNullConfig().recordCalls = false;
    device->SetRenderState(D3DRS_LIGHTING, 0);
    EXPECT_EQ(DroppedCallCount(), 2u);
}


// A back end uploads a group again only when its change stamp moved: a setter that changes a
// value stamps only its own group, setting what is already set stamps nothing, and a reset
// gives every group a stamp never seen before.
TEST_F(NullRuntimeTest, settersStampOnlyTheGroupTheyChange)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    const NullDeviceState* state = GetNullDeviceState(device);
    // Captures the state pointer by reference because it is fetched again after the reset. The
    // indices used below follow this order: 0 world, 1 view, 2 projection, 3 viewport, 4
    // environment.
    const auto stamps = [&state] {
        return std::vector<std::uint64_t>{state->worldSerial, state->viewSerial, state->projectionSerial,
                                          state->viewportSerial, state->environmentSerial};
    };
    // An identity matrix moved by 2 along x, so that it differs from the world matrix the device
    // starts with.
    D3DMATRIX moved{};
    for (int i = 0; i < 4; ++i) moved.m[i][i] = 1.0f;
    moved.m[3][0] = 2.0f;
    std::vector<std::uint64_t> before = stamps();
    ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &moved), D3D_OK);
    std::vector<std::uint64_t> after = stamps();
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(std::vector<std::uint64_t>(after.begin() + 1, after.end()),
              std::vector<std::uint64_t>(before.begin() + 1, before.end()));
    ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &moved), D3D_OK);
    // Writes back the value read from the state, so it is a repeat whatever the default may be.
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGEND, state->renderStates[D3DRS_FOGEND]), D3D_OK);
    EXPECT_EQ(stamps(), after) << "setting what is set";
    ASSERT_EQ(device->SetRenderState(D3DRS_FOGEND, 0x447A0000u), D3D_OK);
    EXPECT_NE(state->environmentSerial, after[4]);
    // Texture transforms belong to the environment group, together with render states such as the
    // fog end.
    ASSERT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + 3), &moved), D3D_OK);
    const std::uint64_t textured = state->environmentSerial;
    EXPECT_NE(textured, after[4]);
    D3DVIEWPORT9 viewport{0, 0, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    EXPECT_NE(state->viewportSerial, after[3]);
    EXPECT_EQ(state->environmentSerial, textured);
    before = stamps();
    D3DPRESENT_PARAMETERS pp = Windowed();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    // Fetched again so that the stamps are read from the state as it is after the reset.
    state = GetNullDeviceState(device);
    after = stamps();
    // Compares each new stamp with the old stamps of all five groups and not just its own, since a
    // stamp must not come back under another group either.
    for (std::size_t i = 0; i < after.size(); ++i)
        for (std::uint64_t seen : before) EXPECT_NE(after[i], seen) << "group " << i;
}

// A back end that repeats a draw while the stamps stand still must see every binding change:
// each binding setter stamps the binding group and none of the others, and a sampler state set
// to what it holds stamps nothing.
TEST_F(NullRuntimeTest, bindingSettersStampTheBindingGroup)
{
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(MakeDevice(&device, Windowed()), D3D_OK);
    const NullDeviceState* state = GetNullDeviceState(device);
    Released<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // A target as large as the back buffer: the viewport it sets is the one already set.
    Released<IDirect3DTexture9> targetTexture;
    ASSERT_EQ(device->CreateTexture(state->viewport.Width, state->viewport.Height, 1, D3DUSAGE_RENDERTARGET,
                                    D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &targetTexture, nullptr),
              D3D_OK);
    Released<IDirect3DSurface9> target, depth;
    ASSERT_EQ(targetTexture->GetSurfaceLevel(0, &target), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
              D3D_OK);
    Released<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    const RECT corner{0, 0, 8, 8};
    // The entries run in order on the same device and their effects add up. Both shader setters
    // pass null while no shader is bound and must stamp all the same; that differs from the
    // sampler state, where a repeated value stamps nothing.
    const struct {
        const char* what;
        std::function<HRESULT()> set;
    } setters[] = {
        {"texture", [&] { return device->SetTexture(0, texture); }},
        {"sampler state", [&] { return device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP); }},
        {"scissor", [&] { return device->SetScissorRect(&corner); }},
        {"render target", [&] { return device->SetRenderTarget(0, target); }},
        {"depth buffer", [&] { return device->SetDepthStencilSurface(depth); }},
        {"indices", [&] { return device->SetIndices(indices); }},
        {"vertex shader", [&] { return device->SetVertexShader(nullptr); }},
        {"pixel shader", [&] { return device->SetPixelShader(nullptr); }},
    };
    // The groups that must stand still, here with the stream stamp as well.
    const auto others = [&state] {
        return std::vector<std::uint64_t>{state->worldSerial,    state->viewSerial,        state->projectionSerial,
                                          state->viewportSerial, state->environmentSerial, state->streamSerial};
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.what);
        // Read anew in each round, so a setter is measured against the state its predecessor left.
        const std::uint64_t binding = state->bindingSerial;
        const std::vector<std::uint64_t> before = others();
        ASSERT_EQ(setter.set(), D3D_OK);
        EXPECT_NE(state->bindingSerial, binding);
        EXPECT_EQ(others(), before);
    }
    // The loop has already set clamp addressing, so this call repeats the value held.
    const std::uint64_t binding = state->bindingSerial;
    ASSERT_EQ(device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    EXPECT_EQ(state->bindingSerial, binding);
}

// Stamps are handed out by thread without a shared counter per stamp: across threads taking
// many blocks at once, none is zero and none repeats.
TEST(NullStateSerial, stampsFromManyThreadsNeverRepeatAndAreNeverZero)
{
    constexpr int kThreads = 4, kEach = 5000; // several blocks a thread
    // The outer vector has its full size before the threads start, and each thread appends only to
    // its own list, so no lock is needed.
    std::vector<std::vector<std::uint64_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < kEach; ++i)
                taken[static_cast<std::size_t>(t)].push_back(NextNullStateSerial());
        });
    // The lists may be read only after the threads have finished.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::uint64_t> all;
    for (const auto& list : taken)
        all.insert(all.end(), list.begin(), list.end());
    // Sorting the 20,000 stamps puts a zero, if there were one, at the front and equal stamps side
    // by side, so one look at the first element and one pass over neighbours are enough.
    std::sort(all.begin(), all.end());
    EXPECT_NE(all.front(), 0u);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

} // namespace
