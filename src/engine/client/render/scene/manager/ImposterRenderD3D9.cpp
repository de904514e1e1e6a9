/*
 * Draws objects into cells of atlas textures on a Direct3D 9 device and draws those cells back as
 * screen quads. The calls depend on their order: SaveState, BeginAtlas to bind an atlas, then per
 * cell SetViewport, FillTile, SetCaptureCamera and DrawCaptured, and RestoreState at the end. They
 * pass state through the device itself and through the remembered cell rectangle, the saved
 * surfaces and one depth surface used for every atlas. Card, debug and tile-fill drawing all end
 * in DrawQuad, which rewrites a single four-vertex buffer each time.
 */
#include "engine/client/render/scene/manager/ImposterRenderD3D9.h"

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/d3d9/D3D9StateCache.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/shared/database/DBAccess.h"

using namespace platform::d9;

namespace {

// Direct3D 9 needs a depth surface at least as large as the render target in both directions, so
// this is also the largest atlas size that can be drawn into.
constexpr std::uint32_t kSharedDepthSize = 1024;
constexpr std::uint32_t kImposterMaterialKey = 8;
constexpr std::uint32_t kImposterMaterialMap = 15;

// Takes over the reference that CreateTexture returned and drops it when its own count reaches
// zero. The private destructor makes Release the only way to destroy it. The count starts at 1 for
// the creator and is not atomic, so it belongs to one thread.
class D3D9ImposterTexture final : public ImposterTexture {
public:
    D3D9ImposterTexture(IDirect3DTexture9* texture, std::uint32_t size) : m_texture(texture), m_size(size) {}
    void AddRef() override { ++m_references; }
    void Release() override
    {
        if (--m_references == 0) delete this;
    }
    std::uint32_t Size() const override { return m_size; }
    IDirect3DTexture9* Texture() const { return m_texture; }

private:
    ~D3D9ImposterTexture() override
    {
        if (m_texture != nullptr) m_texture->Release();
    }
    IDirect3DTexture9* m_texture;
    std::uint32_t m_size;
    std::uint32_t m_references = 1;
};

// Input order is red, green, blue, alpha, while D3DCOLOR keeps alpha in the top byte. Channels are
// clamped, then rounded by adding 0.5: {1, 0.5, 0, 1} gives 255, 128, 0, 255 and packs to
// 0xFFFF8000.
D3DCOLOR PackColour(const float (&colour)[4])
{
    auto channel = [](float v) { return static_cast<D3DCOLOR>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (channel(colour[3]) << 24) | (channel(colour[0]) << 16) | (channel(colour[1]) << 8) | channel(colour[2]);
}

// Copies element for element without transposing, so the matrix must already follow Direct3D's
// row-vector layout, with translation in the fourth row.
D3DMATRIX ToDeviceMatrix(const Matrix4& m)
{
    D3DMATRIX out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[r][c];
    }
    return out;
}

void ReleaseSurface(IDirect3DSurface9*& surface)
{
    if (surface != nullptr) {
        surface->Release();
        surface = nullptr;
    }
}

// The field order is fixed by kCardFvf: transformed position, diffuse colour, one texture
// coordinate pair. Positions are in target pixels and bypass the world, view and projection
// transforms.
struct CardVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kCardFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT);

} // namespace

ImposterRenderD3D9::ImposterRenderD3D9(IDirect3DDevice9* device) : m_device(device)
{
    if (m_device != nullptr) m_device->AddRef();
}

ImposterRenderD3D9::~ImposterRenderD3D9()
{
    // Everything obtained from the device goes first; the device reference is dropped last.
    ReleaseImposterMaterial();
    ReleaseSurface(m_savedTarget);
    ReleaseSurface(m_savedDepth);
    ReleaseSurface(m_depth);
    if (m_quad != nullptr) m_quad->Release();
    if (m_device != nullptr) m_device->Release();
}

// Gives null for a texture made by another implementation. The pointer is borrowed: no reference
// is added.
IDirect3DTexture9* ImposterRenderD3D9::TextureOf(const ImposterTexture& texture)
{
    const auto* own = dynamic_cast<const D3D9ImposterTexture*>(&texture);
    return own != nullptr ? own->Texture() : nullptr;
}

bool ImposterRenderD3D9::EnsureDepth()
{
    if (m_depth != nullptr) return true;
    return m_device != nullptr &&
           m_device->CreateDepthStencilSurface(kSharedDepthSize, kSharedDepthSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                               FALSE, &m_depth, nullptr) == D3D_OK;
}

// The caller owns the single reference of the returned atlas. Null means that there is no device,
// or that the depth surface or the texture could not be created.
ImposterTexture* ImposterRenderD3D9::CreateAtlasTexture(std::uint32_t size)
{
    if (m_device == nullptr || !EnsureDepth()) return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (m_device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                nullptr) != D3D_OK ||
        texture == nullptr)
        return nullptr;
    auto* atlas = new D3D9ImposterTexture(texture, size);
    // Uses the same saved surfaces as a capture, so creating an atlas between a caller's SaveState
    // and RestoreState would replace what that caller saved.
    SaveState();
    IDirect3DSurface9* surface = nullptr;
    if (texture->GetSurfaceLevel(0, &surface) == D3D_OK && surface != nullptr) {
        m_device->SetRenderTarget(0, surface);
        m_device->SetDepthStencilSurface(m_depth);
        D3DVIEWPORT9 whole{0, 0, size, size, 0.0f, 1.0f};
        m_device->SetViewport(&whole);
        // A new render target has undefined contents; clearing to transparent black makes cells
        // that are not yet captured read as empty.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x00000000, 1.0f, 1);
        surface->Release();
    }
    RestoreState();
    return atlas;
}

// Holds one level only: a second save releases the first. Both getters add a reference, which
// RestoreState gives back. Without a bound depth surface the saved pointer stays null.
void ImposterRenderD3D9::SaveState()
{
    if (m_device == nullptr) return;
    ReleaseSurface(m_savedTarget);
    ReleaseSurface(m_savedDepth);
    m_device->GetRenderTarget(0, &m_savedTarget);
    m_device->GetDepthStencilSurface(&m_savedDepth);
}

void ImposterRenderD3D9::RestoreState()
{
    if (m_device == nullptr) return;
    if (m_savedTarget != nullptr) {
        m_device->SetRenderTarget(0, m_savedTarget);
        D3DSURFACE_DESC desc;
        if (m_savedTarget->GetDesc(&desc) == D3D_OK) {
            // The viewport becomes the whole restored target, not the one in effect at SaveState,
            // so a caller drawing in a smaller area must set its viewport again.
            D3DVIEWPORT9 whole{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
            m_device->SetViewport(&whole);
        }
    }
    // A null pointer here unbinds the depth surface, which is right when none was bound at save
    // time.
    m_device->SetDepthStencilSurface(m_savedDepth);
    ReleaseSurface(m_savedTarget);
    ReleaseSurface(m_savedDepth);
}

void ImposterRenderD3D9::BeginAtlas(ImposterTexture& texture)
{
    IDirect3DTexture9* atlas = TextureOf(texture);
    if (m_device == nullptr || atlas == nullptr || !EnsureDepth()) return;
    IDirect3DSurface9* surface = nullptr;
    if (atlas->GetSurfaceLevel(0, &surface) != D3D_OK || surface == nullptr) return;
    m_device->SetRenderTarget(0, surface);
    m_device->SetDepthStencilSurface(m_depth);
    // Enables writes to all four channels; alpha is needed because it is stored in the atlas too.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    D3DVIEWPORT9 whole{0, 0, texture.Size(), texture.Size(), 0.0f, 1.0f};
    m_device->SetViewport(&whole);
    // Only depth and stencil are cleared. Clearing colour here would wipe the cells captured
    // earlier into the same atlas.
    m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    captureCalls += 5;
    surface->Release();
}

void ImposterRenderD3D9::SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    if (m_device == nullptr) return;
    D3DVIEWPORT9 viewport{x, y, width, height, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
    // Kept as left, top, right, bottom for FillTile: x 256, y 128 and a 128-pixel square give
    // {256, 128, 384, 256}.
    m_cell = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
              static_cast<float>(y + height)};
    ++captureCalls;
}

bool ImposterRenderD3D9::LoadImposterMaterial()
{
    if (m_material != nullptr) return true;
    DBObject* object = GetMappedDBObject(kImposterMaterialKey, kImposterMaterialMap, RenderTexture::kDataType);
    m_material = dynamic_cast<RenderTexture*>(object);
    // An object of another type is given back here, since no member would hold its reference.
    if (m_material == nullptr && object != nullptr) object->Release();
    return m_material != nullptr;
}

void ImposterRenderD3D9::ReleaseImposterMaterial()
{
    if (m_material == nullptr) return;
    m_material->Release();
    m_material = nullptr;
}

// Needs SetViewport first, which supplies both the cleared area and the quad's rectangle. It
// resets view and projection to identity, so SetCaptureCamera has to come afterwards.
void ImposterRenderD3D9::FillTile(const float (&colour)[4])
{
    if (m_device == nullptr) return;
    const D3DMATRIX identity = ToDeviceMatrix(Matrix4::Identity());
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    // The clear covers the viewport only: the cell.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, PackColour(colour), 1.0f, 0);
    captureCalls += 4;
    // The cast yields null both when no material is loaded and when it has no Direct3D 9 texture;
    // the plain clear colour then remains as the fill.
    auto* bindable = dynamic_cast<D3D9BindableTexture*>(m_material);
    IDirect3DBaseTexture9* texture = bindable != nullptr ? bindable->GetBindableTexture() : nullptr;
    if (texture != nullptr && DrawQuad(texture, m_cell, {0.0f, 0.0f, 1.0f, 1.0f}, PackColour(colour), QuadMode::Tinted))
        ++captureCalls;
}

void ImposterRenderD3D9::SetCaptureCamera(const Matrix4& view, float halfSize)
{
    if (m_device == nullptr) return;
    // A zero, negative or NaN size falls back to 0.5, which keeps the divisions below finite.
    const float h = halfSize > 0.0f ? halfSize : 0.5f;
    Matrix4 projection = Matrix4::Identity();
    projection.m[0][0] = 1.0f / h;
    projection.m[1][1] = 1.0f / h;
    // Depth from -h to h maps to 0 to 1: with h = 2 the scale is 0.25, so z = -2 gives 0 and z = 2
    // gives 1. The view must therefore place the object's centre at the origin.
    projection.m[2][2] = 0.5f / h;
    projection.m[3][2] = 0.5f;
    const D3DMATRIX deviceView = ToDeviceMatrix(view);
    const D3DMATRIX deviceProjection = ToDeviceMatrix(projection);
    m_device->SetTransform(D3DTS_VIEW, &deviceView);
    m_device->SetTransform(D3DTS_PROJECTION, &deviceProjection);
    captureCalls += 2;
}

// Sets the world transform only; view and projection come from the preceding SetCaptureCamera.
// Device calls made inside the object's own Draw are not added to captureCalls.
void ImposterRenderD3D9::DrawCaptured(EntitySceneObject& object, std::uint32_t pass)
{
    if (m_device == nullptr) return;
    const D3DMATRIX world = ToDeviceMatrix(object.drawMatrix);
    m_device->SetTransform(D3DTS_WORLD, &world);
    ++captureCalls;
    object.Draw(0, pass);
    ++captures;
}

bool ImposterRenderD3D9::DrawCard(const ImposterData& data, float x0, float y0, float x1, float y1)
{
    if (data.texture == nullptr || data.level < 0) return false;
    // Cells per atlas side halve with each level: 16, 8, 4 and 2 for levels 0 to 3. Level 2,
    // column 1, row 3 gives u from 0.25 to 0.5 and v from 0.75 to 1.
    const float cells = static_cast<float>(1u << (4 - static_cast<std::uint32_t>(data.level)));
    const float u0 = static_cast<float>(data.column) / cells, u1 = static_cast<float>(data.column + 1) / cells;
    const float v0 = static_cast<float>(data.row) / cells, v1 = static_cast<float>(data.row + 1) / cells;
    return DrawTexturedRect(*data.texture, {x0, y0, x1, y1}, {u0, v0, u1, v1}, 0xFFFFFFFFu, false);
}

void ImposterRenderD3D9::DrawDebugTexture(ImposterTexture& texture, float x, float y, float size)
{
    // Slightly see-through so that the scene behind the atlases stays readable.
    constexpr D3DCOLOR kDebugAtlasColour = 0xD9FFFFFFu; // (1, 1, 1, 0.85)
    DrawTexturedRect(texture, {x, y, x + size, y + size}, {0.0f, 0.0f, 1.0f, 1.0f}, kDebugAtlasColour, true);
}

bool ImposterRenderD3D9::DrawTexturedRect(ImposterTexture& texture, const std::array<float, 4>& rect,
                                          const std::array<float, 4>& uvs, std::uint32_t colour, bool blend)
{
    IDirect3DTexture9* atlas = TextureOf(texture);
    if (atlas == nullptr) return false;
    return DrawQuad(atlas, rect, uvs, colour, blend ? QuadMode::FadedOver : QuadMode::Texture);
}

bool ImposterRenderD3D9::DrawQuad(IDirect3DBaseTexture9* texture, const std::array<float, 4>& rect,
                                  const std::array<float, 4>& uvs, std::uint32_t colour, QuadMode mode)
{
    if (m_device == nullptr || texture == nullptr) return false;
    const bool blend = mode == QuadMode::FadedOver;
    const bool tinted = mode == QuadMode::Tinted;
    // Created on first use and kept. The managed pool lets the buffer survive a device reset.
    if (m_quad == nullptr && m_device->CreateVertexBuffer(4 * sizeof(CardVertex), D3DUSAGE_WRITEONLY, kCardFvf,
                                                          D3DPOOL_MANAGED, &m_quad, nullptr) != D3D_OK)
        return false;
    const auto [x0, y0, x1, y1] = rect;
    const auto [u0, v0, u1, v1] = uvs;
    // Triangle strip order: top left, top right, bottom left, bottom right, which makes two
    // triangles.
    const CardVertex quad[4] = {{x0, y0, 0.5f, 1.0f, colour, u0, v0},
                                {x1, y0, 0.5f, 1.0f, colour, u1, v0},
                                {x0, y1, 0.5f, 1.0f, colour, u0, v1},
                                {x1, y1, 0.5f, 1.0f, colour, u1, v1}};
    void* bytes = nullptr;
    if (m_quad->Lock(0, 0, &bytes, 0) != D3D_OK || bytes == nullptr) return false;
    std::memcpy(bytes, quad, sizeof(quad));
    m_quad->Unlock();
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, blend || tinted ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Tinted multiplies texture and vertex alpha, and Texture keeps the texture's own. FadedOver
    // takes the vertex alpha alone, so transparent parts of an atlas are drawn at the same opacity
    // as the rest.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                   tinted ? D3DTOP_MODULATE : (blend ? D3DTOP_SELECTARG2 : D3DTOP_SELECTARG1));
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Point sampling keeps texels of neighbouring cells from bleeding in at a card's edges.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    if (blend) {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    m_device->SetFVF(kCardFvf);
    m_device->SetStreamSource(0, m_quad, 0, sizeof(CardVertex));
    const bool drawn = m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2) == D3D_OK;
    if (blend) m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Unbinds the atlas so that it is not still a texture source when BeginAtlas makes it the
    // render target.
    m_device->SetTexture(0, nullptr);
    return drawn;
}
