// A Direct3D 9 device of the OpenGL back end on a hidden context, for image tests. Without a
// context the tests skip — unless QORIN_REQUIRE_GL is set (CI sets it), when they fail. The
// headless pass (QORIN_NO_XVFB) skips them. Tests that start the render engine over the
// OpenGL runtime take only the context (GlTestContext) and read back through the engine's device.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d9/D3D9.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9gl/GlRuntime.h"
#include "platform/window/GlContext.h"

namespace qorin_test {

using namespace platform::d9;

inline bool GlRequired()
{
    const char* value = std::getenv("QORIN_REQUIRE_GL");
    return value != nullptr && *value != '\0' && *value != '0';
}

struct ColourVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT);

inline D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// A surface's pixels, top row first, as A8R8G8B8 (copied through a system-memory surface).
inline std::vector<D3DCOLOR> ReadSurfacePixels(IDirect3DDevice9* device, IDirect3DSurface9* target)
{
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                  nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    std::vector<D3DCOLOR> pixels(std::size_t{desc.Width} * desc.Height);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[std::size_t{y} * desc.Width], static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    std::size_t{desc.Width} * 4);
    copy->UnlockRect();
    copy->Release();
    return pixels;
}

// The pixels of the device's render target 0.
inline std::vector<D3DCOLOR> ReadBackBuffer(IDirect3DDevice9* device)
{
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    if (back == nullptr) return {};
    std::vector<D3DCOLOR> pixels = ReadSurfacePixels(device, back);
    back->Release();
    return pixels;
}

// The hidden context an image test draws on, or why there is none and whether that fails the
// test (QORIN_REQUIRE_GL) or skips it.
struct GlTestContext {
    static constexpr int kSize = 64;

    std::shared_ptr<platform::GlContext> context;
    std::string reason;
    bool mustFail = false;

    static GlTestContext Get()
    {
        // The headless (sanitizer) pass keeps away from the drivers: they keep allocations to
        // the end of the process, which the leak checker reports.
        const char* headless = std::getenv("QORIN_NO_XVFB");
        if (headless != nullptr && *headless != '\0' && !GlRequired()) return {nullptr, "headless pass", false};
        // One context for the whole test program: making one costs most of a second.
        static std::string contextError;
        static std::shared_ptr<platform::GlContext> shared(platform::CreateHiddenGlContext(kSize, kSize, &contextError));
        if (!shared) return {nullptr, "no OpenGL context: " + contextError, GlRequired()};
        return {shared, {}, false};
    }
};

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kSize = GlTestContext::kSize;

    void SetUp() override
    {
        GlTestContext gl = GlTestContext::Get();
        m_context = gl.context;
        if (!m_context) {
            if (gl.mustFail) FAIL() << gl.reason;
            GTEST_SKIP() << gl.reason;
        }
        std::string error;
        m_d3d = platform::d9gl::CreateGlDirect3D9(m_context, {}, &error);
        if (!m_d3d) {
            if (GlRequired()) FAIL() << "OpenGL runtime: " << error;
            GTEST_SKIP() << "OpenGL runtime: " << error;
        }
        D3DPRESENT_PARAMETERS params = TestParams();
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device),
                  D3D_OK);
    }

    // A windowed kSize × kSize A8R8G8B8 back buffer with a D24S8 depth buffer.
    static D3DPRESENT_PARAMETERS TestParams()
    {
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = kSize;
        params.BackBufferHeight = kSize;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.BackBufferCount = 1;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return params;
    }

    void TearDown() override
    {
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
    }

    // The back buffer's pixels, top row first, as A8R8G8B8.
    std::vector<D3DCOLOR> ReadBack() { return ReadBackBuffer(m_device); }
    std::vector<D3DCOLOR> ReadSurface(IDirect3DSurface9* target) { return ReadSurfacePixels(m_device, target); }

    D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, UINT x, UINT y) const { return pixels[std::size_t{y} * kSize + x]; }

    // A vertex buffer holding `vertices`.
    template <typename Vertex> IDirect3DVertexBuffer9* Buffer(const std::vector<Vertex>& vertices)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
        EXPECT_EQ(m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        m_buffers.push_back(buffer);
        return buffer;
    }

    template <typename Vertex> HRESULT DrawList(const std::vector<Vertex>& vertices, DWORD fvf, D3DPRIMITIVETYPE type)
    {
        IDirect3DVertexBuffer9* buffer = Buffer(vertices);
        m_device->SetFVF(fvf);
        m_device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        const UINT count = static_cast<UINT>(vertices.size());
        UINT primitives = type == D3DPT_TRIANGLELIST ? count / 3 : type == D3DPT_TRIANGLESTRIP ? count - 2 : count;
        return m_device->DrawPrimitive(type, 0, primitives);
    }

    // A screen-space rectangle [x0, x1) × [y0, y1) in one colour, as a strip.
    HRESULT Rect(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f)
    {
        return DrawList(std::vector<ColourVertex>{{x0, y0, z, 1, colour},
                                                  {x1, y0, z, 1, colour},
                                                  {x0, y1, z, 1, colour},
                                                  {x1, y1, z, 1, colour}},
                        kColourFvf, D3DPT_TRIANGLESTRIP);
    }

    void Lighting(bool on) { m_device->SetRenderState(D3DRS_LIGHTING, on); }

    std::shared_ptr<platform::GlContext> m_context;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> m_buffers;

public:
    ~GlDeviceTest() override
    {
        for (auto* b : m_buffers)
            b->Release();
    }
};

// Channel-wise comparison with a tolerance of a few levels.
inline ::testing::AssertionResult Near(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 3, bool alpha = false)
{
    for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace qorin_test
