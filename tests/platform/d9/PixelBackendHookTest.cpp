// The CPU objects with a pixel back end joined: what they hand over and when they ask for
// pixels back. A recording back end stands in for OpenGL.
#include <gtest/gtest.h>

#include "platform/d9/CpuRuntime.h"
#include "support/ShaderAssembler.h"

using namespace platform::d9;
using namespace platform::d9::cpu;

namespace {

// Plays the GPU's side of the surface flags without drawing anything. Clear marks render target 0
// as newer on the GPU; Download fills the CPU copy with 0xAB and takes the mark away, so a test
// that finds 0xAB knows the byte came through Download. Draw leaves gpuNewer alone, so a test that
// wants a read-back has to Clear first.
class RecordingBackend final : public GpuBackend {
public:
    void Download(NullSurface& surface) override
    {
        ++downloads;
        // What the "GPU" drew: every byte 0xAB.
        std::memset(surface.Bits(), 0xAB, surface.Pitch() * StorageRows(surface.Desc().Format, surface.Desc().Height));
        // Marks the CPU copy as current. The read-back test counts on this when it reads the same
        // target twice and expects one download.
        surface.gpuNewer = false;
    }
    void Clear(NullDevice& device, const std::vector<RECT>& areas, DWORD, D3DCOLOR, float, DWORD) override
    {
        ++clears;
        clearedAreas = areas;
        if (device.RenderTarget(0)) device.RenderTarget(0)->gpuNewer = true;
    }
    HRESULT Draw(NullDevice&, const DrawCall& call) override
    {
        lastDraw = call;
        ++draws;
        return D3D_OK;
    }
    HRESULT Present(NullSwapChain&, NullSurface&, const D3DGAMMARAMP& gamma) override
    {
        ++presents;
        lastGammaRed = gamma.red[255];
        return D3D_OK;
    }
    HRESULT GetFrontBufferData(NullSwapChain&, NullSurface&) override { return D3D_OK; }
    IDirect3DQuery9* CreateQuery(D3DQUERYTYPE) override { return nullptr; }
    bool AcceptShader(SerialTag&, const std::vector<DWORD>& tokens, platform::d9shader::ShaderType) override
    {
        // Counted before the verdict, so a refused shader shows up in shadersOffered too.
        ++shadersOffered;
        // A version token followed by the end token makes two tokens, which is refused; one mov
        // adds its instruction token and operands and passes.
        return tokens.size() > 2; // refuses shaders with no instruction
    }

    int downloads = 0, clears = 0, draws = 0, presents = 0, shadersOffered = 0;
    WORD lastGammaRed = 0;
    std::vector<RECT> clearedAreas;
    DrawCall lastDraw;
};

class PixelBackendHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetNullRuntime();
        m_backend = std::make_shared<RecordingBackend>();
        auto config = std::make_shared<NullConfig>(DefaultNullConfig());
        // The factory builds the core of a device when CreateDevice asks for one. The core gets a
        // bare pointer to the config, so the lambda's own copy of the shared pointer keeps it
        // alive; m_noFaults likewise has to outlive the device, which TearDown releases while the
        // fixture still stands. With record off, calls leave no trace in the call log.
        m_d3d = new NullDirect3D(config, [this, config](const D3DPRESENT_PARAMETERS&, HWND) {
            auto core = std::make_shared<DeviceCore>();
            core->config = config.get();
            core->faults = &m_noFaults;
            core->record = false;
            core->backend = m_backend;
            return core;
        });
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 8;
        params.BackBufferHeight = 8;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device),
                  D3D_OK);
    }
    void TearDown() override
    {
        // m_device is still null when CreateDevice failed, because GoogleTest runs TearDown even
        // after a fatal failure in SetUp. The device goes before the object that made it.
        if (m_device) m_device->Release();
        m_d3d->Release();
        ResetNullRuntime();
    }
    NullDevice& Device() { return *dynamic_cast<NullDevice*>(m_device); }

    NullFaults m_noFaults;
    std::shared_ptr<RecordingBackend> m_backend;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(PixelBackendHookTest, devicesShouldStartWithDirect3DsDefaultsAndNoCallLog)
{
    const NullDeviceState& s = Device().State();
    EXPECT_EQ(s.renderStates[D3DRS_ZENABLE], static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(s.renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(s.renderStates[D3DRS_COLORWRITEENABLE], 0xFu);
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(s.stageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(s.world.m[3][3], 1.0f);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_TRUE(GetCallLog().empty());
    // These parameters do not ask for an automatic depth buffer as SetUp's did. After the Reset,
    // lighting, switched off above, is back at its default TRUE, while the depth test's default
    // has turned from TRUE to FALSE.
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 8;
    params.BackBufferHeight = 8;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    EXPECT_EQ(Device().State().renderStates[D3DRS_LIGHTING], TRUE);
    EXPECT_EQ(Device().State().renderStates[D3DRS_ZENABLE], static_cast<DWORD>(D3DZB_FALSE)); // no depth now
}

TEST_F(PixelBackendHookTest, clearsDrawsAndPresentsShouldGoToTheBackEnd)
{
    // The right edge, 20, lies beyond the 8-pixel target, so the area handed over must end at 8.
    const D3DRECT rect{2, 2, 20, 4};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_backend->clears, 1);
    ASSERT_EQ(m_backend->clearedAreas.size(), 1u);
    EXPECT_EQ(m_backend->clearedAreas[0].right, 8); // clipped to the viewport
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    m_device->SetStreamSource(0, buffer, 0, 16);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3D_OK);
    EXPECT_EQ(m_backend->lastDraw.startVertex, 1u);
    EXPECT_FALSE(m_backend->lastDraw.indexed);
    D3DGAMMARAMP ramp;
    // RecordingBackend::Present keeps just red[255], so this one entry is enough to show that the
    // ramp set on the device travels with the next Present.
    ramp.red[255] = 1234;
    m_device->SetGammaRamp(0, 0, &ramp);
    IDirect3DSwapChain9* chain = nullptr;
    m_device->GetSwapChain(0, &chain);
    ASSERT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
    EXPECT_EQ(m_backend->presents, 1);
    EXPECT_EQ(m_backend->lastGammaRed, 1234);
    chain->Release();
    buffer->Release();
}

TEST_F(PixelBackendHookTest, cpuReadsOfDrawnSurfacesShouldReadBackFirstAndOnce)
{
    IDirect3DSurface9* back = nullptr;
    m_device->GetRenderTarget(0, &back);
    // Raises gpuNewer through RecordingBackend::Clear. The clear value is 0, so the 0xAB found in
    // the copy further down cannot come from a clear carried out on the CPU.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(back, copy), D3D_OK);
    EXPECT_EQ(m_backend->downloads, 1);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits)[0], 0xAB);
    copy->UnlockRect();
    ASSERT_EQ(m_device->GetRenderTargetData(back, copy), D3D_OK);
    EXPECT_EQ(m_backend->downloads, 1); // nothing drawn since
    copy->Release();
    back->Release();
}

TEST_F(PixelBackendHookTest, locksShouldMarkWhatTheBackEndMustUpload)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    TextureStore& store = *StoreOf(texture);
    EXPECT_TRUE(store.dirty); // new levels have never been uploaded
    // Does by hand what an upload would do to the flags, since the recording back end uploads
    // nothing. Without it the flags would still be set from creation and the checks below would
    // prove nothing.
    store.dirty = false;
    store.Surface(0, 0)->cpuNewer = store.Surface(0, 1)->cpuNewer = false;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    texture->UnlockRect(1);
    EXPECT_FALSE(store.dirty); // read-only locks change nothing
    // A writable lock of level 1 has to set the flag of the whole texture and that of level 1, yet
    // leave level 0 clean, so that an upload can skip the levels nobody touched.
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    texture->UnlockRect(1);
    EXPECT_TRUE(store.dirty);
    EXPECT_FALSE(store.Surface(0, 0)->cpuNewer);
    EXPECT_TRUE(store.Surface(0, 1)->cpuNewer);

    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(100, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    auto& vb = *dynamic_cast<NullVertexBuffer*>(buffer);
    EXPECT_EQ(vb.dirtyBegin, 0u);
    EXPECT_EQ(vb.dirtyEnd, 100u);
    vb.ClearDirty();
    void* data = nullptr;
    // The buffer keeps one dirty interval, not a list. This lock gives [20, 30) and the next,
    // whose size 0 means up to the end, gives [60, 100); together they become [20, 100), including
    // the untouched bytes 30 to 59. Neither lock passes the discard flag, so discarded stays
    // false.
    buffer->Lock(20, 10, &data, D3DLOCK_NOOVERWRITE);
    buffer->Unlock();
    buffer->Lock(60, 0, &data, 0); // to the end
    buffer->Unlock();
    EXPECT_EQ(vb.dirtyBegin, 20u);
    EXPECT_EQ(vb.dirtyEnd, 100u);
    EXPECT_FALSE(vb.discarded);
    buffer->Release();
    texture->Release();
}

TEST_F(PixelBackendHookTest, levelsHeldPastTheirTextureShouldNotReachIt)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    // Gives up the test's reference to the texture while the level is still held, so the lock and
    // unlock below must work without reaching for the texture.
    texture->Release();
    D3DLOCKED_RECT locked;
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(level->UnlockRect(), D3D_OK); // marks only itself
    level->Release();
}

TEST_F(PixelBackendHookTest, shadersTheBackEndRefusesShouldFailCreation)
{
    // Two kinds of refusal: this code has a version the core knows but no instruction, so it
    // reaches AcceptShader and raises the count to 1. The malformed code starts with a bad version
    // token and leaves the count at 1; the good shader then makes it 2.
    const DWORD empty[] = {D3DVS_VERSION(2, 0), 0x0000FFFF};
    const std::vector<DWORD> move = testsupport::Asm("ps_2_0\nmov oC0, c0\n");
    const DWORD malformed[] = {0x12345678, 0x0000FFFF};
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(m_device->CreateVertexShader(empty, &vs), D3DERR_INVALIDCALL);
    EXPECT_EQ(vs, nullptr);
    EXPECT_EQ(m_device->CreatePixelShader(malformed, &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_backend->shadersOffered, 1); // code the core refuses never reaches the back end
    ASSERT_EQ(m_device->CreatePixelShader(move.data(), &ps), D3D_OK);
    EXPECT_EQ(m_backend->shadersOffered, 2);
    ps->Release();
}

} // namespace
