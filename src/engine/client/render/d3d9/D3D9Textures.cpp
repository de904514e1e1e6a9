/*
 * Wraps Direct3D 9 surfaces and textures in the engine's Surface and RenderTexture types, and adds
 * the device copies that work on them. Device objects are created on demand: a surface recreates
 * itself through GetDeviceSurface once its contents are marked lost, a texture uploads in
 * GetBindableTexture. Creation and release are paired with memory counting, so a release has to
 * come before the size or the count flags change. Copies resolve both sides to Direct3D surfaces
 * and hand them to the device; texture copies first wrap single levels through GetSurfaceLevel.
 * Screen capture builds on the same readback.
 */
#include "engine/client/render/d3d9/D3D9Textures.h"

#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/format/PixelFormatDescriptor.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9x/D3DX9.h"

using namespace platform::d9;

namespace d3d9textures_detail {

// Either bit makes D3D9Surface::Init choose the system memory pool, which the device can copy
// into; with neither bit the surface goes to the scratch pool.
constexpr std::uint32_t kKeepUsage = Surface::kUsageKeepA | Surface::kUsageKeepB;

// The device of the running Direct3D 9 core, or null.
IDirect3DDevice9* CurrentD3DDevice()
{
    // Looked up on every call and not stored, so callers have to handle null whenever no Direct3D
    // 9 device is current.
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    return device != nullptr ? device->GetDevice() : nullptr;
}

bool IsBlockFormat(std::uint32_t format)
{
    return PixelFormatDescriptor(format).IsBlockCompressed();
}

} // namespace d3d9textures_detail

using namespace d3d9textures_detail;

// ---------------------------------------------------------------- D3D9Surface

D3D9Surface::~D3D9Surface()
{
    // The base part still exists here, so the byte size that the counting takes back can still be
    // read.
    ReleaseDeviceSurface();
}

// The Direct3D surface's bytes, under the categories its two count bytes name.
void D3D9Surface::CountDeviceBytes(bool add)
{
    // The size is read afresh on adding and on removing, so the two only cancel out if dimensions,
    // format and both flags are unchanged in between. With both flags set the bytes count in both
    // categories; with neither, nothing is counted.
    const std::uint32_t bytes = GetByteSize();
    if (m_countVideo) {
        if (add) {
            GraphicsMemoryStats::Add(GraphicsMemoryStats::TargetSurfaces, bytes);
            AddVideoBytes(bytes);
        } else {
            GraphicsMemoryStats::Remove(GraphicsMemoryStats::TargetSurfaces, bytes);
            SubtractVideoBytes(bytes);
        }
    }
    if (m_countSystem) {
        if (add) {
            GraphicsMemoryStats::Add(GraphicsMemoryStats::SystemSurfaces, bytes);
            AddSystemBytes(bytes);
        } else {
            GraphicsMemoryStats::Remove(GraphicsMemoryStats::SystemSurfaces, bytes);
            SubtractSystemBytes(bytes);
        }
    }
}

// Drops the device object but keeps size, pool, origin and count flags, which is what Restore
// needs to build an equal one later. Repeated calls do nothing.
void D3D9Surface::ReleaseDeviceSurface()
{
    if (m_surface == nullptr) return;
    m_surface->Release();
    m_surface = nullptr;
    CountDeviceBytes(false);
}

// Takes over the caller's reference on success only. After false the caller still owns the surface
// and must release it, as InitRenderTarget, GetSurfaceLevel and CaptureScreen do.
bool D3D9Surface::AttachSurface(IDirect3DSurface9* surface, bool countSystem, bool countVideo)
{
    if (surface == nullptr) return false;
    D3DSURFACE_DESC desc;
    if (surface->GetDesc(&desc) != D3D_OK) return false;
    std::uint32_t usage = desc.Pool == D3DPOOL_SCRATCH ? 1u : 7u;
    // Depth-stencil surfaces, the kind InitRenderTarget creates, carry the engine's render target
    // usage.
    if ((desc.Usage & D3DUSAGE_DEPTHSTENCIL) != 0) usage |= kUsageRenderTarget;
    // Comes after the description was read, so a surface that can't be described leaves the old
    // one in place, and before Surface::Init, which replaces the size the old bytes were counted
    // with.
    ReleaseDeviceSurface();
    if (!Surface::Init(desc.Width, desc.Height, desc.Format, usage)) return false;
    m_pool = desc.Pool;
    m_surface = surface;
    // An adopted surface has no recipe for making it again: with origin 0, Restore fails once the
    // surface is gone.
    m_origin = 0;
    m_countSystem = countSystem;
    m_countVideo = countVideo;
    CountDeviceBytes(true);
    contentsLost = false;
    return true;
}

// Makes a plain surface. If the base class keeps the pixels in a CPU copy, no device object is
// created and the origin stays 0.
bool D3D9Surface::Init(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t usage)
{
    ReleaseDeviceSurface();
    m_origin = 0;
    if (!Surface::Init(width, height, format, usage)) return false;
    if (HasCpuCopy()) return true;
    // Flags, pool and origin are set before CreatePlain because it reads the pool and counts by
    // the flags. Origin 1 also stays set if creation fails, so a later Restore can try again.
    m_countSystem = true;
    m_countVideo = false;
    m_pool = (usage & kKeepUsage) != 0 ? D3DPOOL_SYSTEMMEM : D3DPOOL_SCRATCH;
    m_origin = 1;
    return CreatePlain();
}

// Creates the surface from the stored size, format and pool, for Init as well as Restore. It
// overwrites m_surface without releasing it, so callers make sure that it is null.
bool D3D9Surface::CreatePlain()
{
    IDirect3DDevice9* device = CurrentD3DDevice();
    IDirect3DSurface9* surface = nullptr;
    if (device == nullptr ||
        device->CreateOffscreenPlainSurface(GetWidth(), GetHeight(), static_cast<D3DFORMAT>(GetFormat()), m_pool,
                                            &surface, nullptr) != D3D_OK)
        return false;
    m_surface = surface;
    CountDeviceBytes(true);
    contentsLost = false;
    return true;
}

// Creates a depth-stencil surface in the device's depth format, counted as video memory. Zero
// width or height fails.
bool D3D9Surface::InitRenderTarget(std::uint32_t width, std::uint32_t height, bool multisample)
{
    ReleaseDeviceSurface();
    if (!Surface::InitRenderTarget(width, height, multisample) || width == 0 || height == 0) return false;
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    IDirect3DSurface9* surface =
        device != nullptr ? device->CreateDepthStencilSurface(width, height, multisample) : nullptr;
    // A null surface is refused here too, so a failed creation needs no test of its own. The
    // reference is still ours after a failure.
    if (!AttachSurface(surface, false, true)) {
        if (surface != nullptr) surface->Release();
        return false;
    }
    // Set after AttachSurface, which resets the origin to 0. Origin 2 lets Restore create the
    // depth surface again with the same multisample choice.
    m_origin = 2;
    m_multisample = multisample;
    return true;
}

// Brings back the object, not its pixels: a recreated surface has undefined contents. The origin
// decides how: 1 plain, 2 depth-stencil, 0 not at all. The count flags from the first creation
// still apply.
bool D3D9Surface::Restore(std::uint32_t)
{
    if (m_surface != nullptr || HasCpuCopy()) {
        contentsLost = false;
        return true;
    }
    if (m_origin == 1) return CreatePlain();
    if (m_origin == 2) {
        RenderDeviceD3D9* device = GetCurrentD3D9Device();
        IDirect3DSurface9* surface =
            device != nullptr ? device->CreateDepthStencilSurface(GetWidth(), GetHeight(), m_multisample) : nullptr;
        if (surface == nullptr) return false;
        m_surface = surface;
        CountDeviceBytes(true);
        contentsLost = false;
        return true;
    }
    return false;
}

IDirect3DSurface9* D3D9Surface::GetDeviceSurface()
{
    // Only a surface marked as lost is recreated. One that is merely absent yields null, so
    // callers must test the result.
    if (m_surface == nullptr && contentsLost) Restore(0);
    Touch();
    return m_surface;
}

// Locks the CPU copy if there is one, otherwise the device surface. With a rectangle, the returned
// bits point at its top left corner, not at the start of the surface.
bool D3D9Surface::Lock(const SurfaceRect* rect, std::uint32_t flags, std::int32_t* pitch, std::uint8_t** bits)
{
    if (HasCpuCopy()) return Surface::Lock(rect, flags, pitch, bits);
    IDirect3DSurface9* surface = GetDeviceSurface();
    // The bookkeeping is entered before the device lock and has to be undone if LockRect fails, or
    // the surface would count as locked with no device lock behind it.
    if (surface == nullptr || !LockBookkeeping(flags)) return false;
    // Keeps a long lock from holding up the whole system's display work.
    DWORD lockFlags = D3DLOCK_NOSYSLOCK;
    if ((flags & 2) != 0) lockFlags |= D3DLOCK_READONLY;
    if ((flags & 4) != 0) lockFlags |= D3DLOCK_NO_DIRTY_UPDATE;
    RECT area{};
    if (rect != nullptr) area = RECT{rect->left, rect->top, rect->right, rect->bottom};
    D3DLOCKED_RECT locked{};
    if (surface->LockRect(&locked, rect != nullptr ? &area : nullptr, lockFlags) != D3D_OK) {
        UndoLockBookkeeping();
        return false;
    }
    // Direct3D gives the pitch of a row of 4x4 blocks, while callers get bytes per pixel row. A
    // DXT1 surface 256 pixels wide has 64 blocks of 8 bytes, a pitch of 512, and returns 128.
    if (pitch != nullptr) *pitch = IsBlockFormat(GetFormat()) ? locked.Pitch / 4 : locked.Pitch;
    if (bits != nullptr) *bits = static_cast<std::uint8_t*>(locked.pBits);
    return true;
}

bool D3D9Surface::Unlock()
{
    // IsLocked has to be asked before the base Unlock updates the bookkeeping.
    if (!HasCpuCopy() && m_surface != nullptr && IsLocked()) m_surface->UnlockRect();
    return Surface::Unlock();
}

bool D3D9Surface::CopyFrom(Surface& other)
{
    // One CPU copy on either side is enough to leave the work to the base class; the D3DX path
    // needs a device surface on both.
    if (HasCpuCopy() || other.HasCpuCopy()) return Surface::CopyFrom(other);
    auto* source = dynamic_cast<D3D9Surface*>(&other);
    IDirect3DSurface9* from = source != nullptr ? source->GetDeviceSurface() : nullptr;
    IDirect3DSurface9* to = GetDeviceSurface();
    if (from == nullptr || to == nullptr) return false;
    // Equal sizes are copied without filtering. Otherwise the image is scaled over the whole
    // target, with dithering. D3DX converts between differing formats in both cases.
    const bool sameSize = GetWidth() == other.GetWidth() && GetHeight() == other.GetHeight();
    const DWORD filter = sameSize ? platform::d9x::D3DX_FILTER_NONE
                                  : platform::d9x::D3DX_FILTER_TRIANGLE | platform::d9x::D3DX_FILTER_DITHER;
    if (platform::d9x::D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, filter, 0) != D3D_OK)
        return false;
    SetModified();
    return true;
}

bool D3D9Surface::Release(bool force, bool)
{
    if (HasCpuCopy() || m_surface == nullptr) return false;
    // Default pool surfaces must be gone before a device reset, so they are released without
    // force. System memory and scratch surfaces survive a reset and go only when forced. True
    // means that something was released.
    if (m_pool != D3DPOOL_DEFAULT && !force) return false;
    ReleaseDeviceSurface();
    return true;
}

void D3D9Surface::ReleaseAll()
{
    // Must come first: the counting still needs the size held by the base class and the two flags
    // cleared below.
    ReleaseDeviceSurface();
    Surface::ReleaseAll();
    m_countSystem = m_countVideo = false;
    m_origin = 0;
}

// ---------------------------------------------------------------- D3D9Texture

D3D9Texture::~D3D9Texture()
{
    ReleaseDeviceObject();
}

std::uint32_t D3D9Texture::DeviceBytes() const
{
    const std::uint64_t bytes = TextureMemorySize(GetWidth(), GetHeight(), GetMips(), GetFormat());
    // The size is computed in 64 bits and capped at the largest 32-bit value, so a huge texture
    // can't wrap round to a small count.
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bytes);
}

// Creates the 2D or cube texture for the current size, format and usage; an existing object is
// kept. A movie returns success without an object of its own, because it is shown through a
// display texture, so S_OK doesn't prove that HasDeviceObject holds.
HRESULT D3D9Texture::CreateDeviceObject()
{
    if (HasDeviceObject()) return S_OK;
    if (GetTextureKind() == kKindMovie) return S_OK;
    if (GetMips() == 0 || (GetUsage() & 0x10) != 0) return E_FAIL;
    RenderDeviceD3D9* owner = GetCurrentD3D9Device();
    IDirect3DDevice9* device = owner != nullptr ? owner->GetDevice() : nullptr;
    if (device == nullptr) return E_FAIL;
    const std::uint32_t usage = GetUsage();
    DWORD d3dUsage = 0;
    if ((usage & kUsageRenderTarget) != 0) d3dUsage |= D3DUSAGE_RENDERTARGET;
    // System memory textures serve as sources for UpdateTexture, which requires that pool; the
    // others live in the default pool and can be bound for drawing.
    const D3DPOOL pool = (usage & kUsageSystemMemory) != 0 ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
    if ((usage & kUsageGenerateMips) != 0 && owner->Features().autoMipMaps) {
        d3dUsage |= D3DUSAGE_AUTOGENMIPMAP;
        // With automatic mipmaps the driver manages the lower levels and the application sees one.
        // The count is changed before DeviceBytes and the create call read it.
        SetMipCount(1);
    }
    if ((usage & kUsageDynamic) != 0 && owner->Features().dynamicTextures) d3dUsage |= D3DUSAGE_DYNAMIC;
    const D3DFORMAT format = static_cast<D3DFORMAT>(GetFormat());
    const std::uint32_t bytes = DeviceBytes();
    HRESULT hr = E_FAIL;
    // While video memory runs out, FreeVideoMemory is asked for this texture's size and creation
    // is tried again. The loop ends on success, on another error, or when nothing more can be
    // freed.
    for (;;) {
        if (GetTextureKind() == kKind2D)
            hr = device->CreateTexture(GetWidth(), GetHeight(), GetMips(), d3dUsage, format, pool, &m_texture, nullptr);
        else if (GetTextureKind() == kKindCube)
            hr = device->CreateCubeTexture(GetEdge(), GetMips(), d3dUsage, format, pool, &m_cube, nullptr);
        else
            return E_FAIL;
        if (hr != D3DERR_OUTOFVIDEOMEMORY || !FreeVideoMemory(bytes)) break;
    }
    if (hr != D3D_OK || !HasDeviceObject()) return E_FAIL;
    CountDeviceObject(pool == D3DPOOL_SYSTEMMEM, bytes);
    contentsLost = false;
    return S_OK;
}

void D3D9Texture::ReleaseDeviceObject()
{
    RenderDeviceD3D9* owner = GetCurrentD3D9Device();
    IDirect3DBaseTexture9* textures[] = {m_texture, m_cube};
    for (IDirect3DBaseTexture9* texture : textures) {
        if (texture == nullptr) continue;
        // The state cache skips a binding equal to the remembered pointer. A new texture could get
        // the same address as the released one and would then never be bound, so the entry is
        // cleared first.
        if (owner != nullptr) owner->StateCache().ForgetTexture(texture);
        texture->Release();
        UncountDeviceObject();
    }
    m_texture = nullptr;
    m_cube = nullptr;
}

// Uploads a system memory texture into a default pool one. Both must agree in size, layers, mips
// and format, since UpdateTexture neither scales nor converts. It transfers only dirty regions,
// which MarkDirty can widen to the whole texture.
HRESULT D3D9Texture::CopyFrom(RenderTexture& source)
{
    if (source.GetWidth() != GetWidth() || source.GetHeight() != GetHeight() || source.GetLayers() != GetLayers() ||
        source.GetMips() != GetMips() || source.GetFormat() != GetFormat() ||
        (source.GetUsage() & kUsageSystemMemory) == 0 || (GetUsage() & kUsageSystemMemory) != 0)
        return E_INVALIDARG;
    auto* from = dynamic_cast<D3D9Texture*>(&source);
    IDirect3DDevice9* device = CurrentD3DDevice();
    if (from == nullptr || device == nullptr) return E_FAIL;
    switch (GetTextureKind()) {
    case kKind2D:
    case kKindMovie:
        if (from->m_texture == nullptr || from->IsUploadPending() || m_texture == nullptr) return E_FAIL;
        return device->UpdateTexture(from->m_texture, m_texture) == D3D_OK ? S_OK : E_FAIL;
    // These kinds report success although nothing is copied.
    case kKindUnsupported:
    case kKindArray: return S_OK;
    case kKindCube:
        if (from->m_cube == nullptr || m_cube == nullptr) return E_FAIL;
        return device->UpdateTexture(from->m_cube, m_cube) == D3D_OK ? S_OK : E_FAIL;
    default: return E_FAIL;
    }
}

// Returns one mip level wrapped as a surface, creating the device object first if needed. Face
// must be 0 for a 2D texture and 0 to 5 for a cube. Arrays pass the kind test but still end in
// E_FAIL, as no device object is made for them.
HRESULT D3D9Texture::GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface)
{
    if (surface == nullptr) return E_INVALIDARG;
    *surface = nullptr;
    const std::uint8_t kind = GetTextureKind();
    if ((kind != kKind2D && kind != kKindCube && kind != kKindArray) || level >= GetMips()) return E_FAIL;
    if (!HasDeviceObject() && FAILED(CreateDeviceObject())) return E_FAIL;
    IDirect3DSurface9* d3dSurface = nullptr;
    HRESULT hr = E_FAIL;
    if (kind == kKindCube && face < 6 && m_cube != nullptr)
        hr = m_cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &d3dSurface);
    else if (kind == kKind2D && face == 0 && m_texture != nullptr)
        hr = m_texture->GetSurfaceLevel(level, &d3dSurface);
    if (hr != D3D_OK || d3dSurface == nullptr) return E_FAIL;
    auto* wrapper = new D3D9Surface();
    // Counted in neither category, because the texture has already counted these bytes. The
    // wrapper takes over the reference that the Direct3D call returned.
    if (!wrapper->AttachSurface(d3dSurface, false, false)) {
        d3dSurface->Release();
        wrapper->Release();
        return E_FAIL;
    }
    *surface = wrapper;
    return S_OK;
}

void D3D9Texture::MarkDirty()
{
    // A null rectangle marks the whole image, so the next UpdateTexture copies everything. Cube
    // faces keep separate dirty regions and each needs its own call.
    if (m_texture != nullptr && !IsUploadPending()) {
        m_texture->AddDirtyRect(nullptr);
    } else if (m_cube != nullptr) {
        for (std::uint32_t face = 0; face < 6; ++face)
            m_cube->AddDirtyRect(static_cast<D3DCUBEMAP_FACES>(face), nullptr);
    }
}

bool D3D9Texture::SaveToFile(const char* path)
{
    return platform::d9x::D3DXSaveTextureToFileA(path, platform::d9x::D3DXIFF_DDS, m_texture, nullptr) == D3D_OK;
}

HRESULT D3D9Texture::GenerateMips()
{
    // Works on 2D textures only: a cube leaves m_texture null and fails. The levels below are
    // filtered from level 0.
    if (m_texture == nullptr || IsUploadPending()) return E_FAIL;
    return platform::d9x::D3DXFilterTexture(m_texture, nullptr, 0, platform::d9x::D3DX_DEFAULT) == D3D_OK ? S_OK
                                                                                                          : E_FAIL;
}

IDirect3DBaseTexture9* D3D9Texture::GetBindableTexture()
{
    if (GetTextureKind() == kKindMovie) {
        // A movie shows through its display texture, fed on use.
        auto* display = dynamic_cast<D3D9Texture*>(UpdateMovieFrame());
        return display != nullptr ? display->GetBindableTexture() : nullptr;
    }
    // Missing or pending data is uploaded at the moment of use. If that fails the result is null,
    // and the state cache keeps the previous binding.
    if ((!HasDeviceObject() || IsUploadPending()) && !Upload()) return nullptr;
    // A bound texture is in use: stamped, the resource manager never takes it for an idle one.
    Touch();
    if (m_texture != nullptr) return m_texture;
    return m_cube;
}

// ---------------------------------------------------------------- device copies

namespace d3d9textures_detail {

// The Direct3D surface of a surface the copies read or write: none for a surface that lives
// on the CPU only (and cannot be restored on the device).
IDirect3DSurface9* CopySurface(Surface& surface)
{
    auto* own = dynamic_cast<D3D9Surface*>(&surface);
    return own != nullptr && !own->HasCpuCopy() ? own->GetDeviceSurface() : nullptr;
}

RECT ToRect(const SurfaceRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace d3d9textures_detail

IDirect3DSurface9* RenderDeviceD3D9::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                               bool multisample)
{
    if (width == 0 || height == 0 || m_device == nullptr) return nullptr;
    const bool sampled = multisample && m_multisampleLevel != 0;
    // Direct3D's sample types equal their sample count from 2 upwards, and 1 means something else.
    // Level 1 therefore gives 2 samples and level 3 gives 4, while level 0 turns multisampling
    // off.
    const auto type = sampled ? static_cast<D3DMULTISAMPLE_TYPE>(m_multisampleLevel + 1) : D3DMULTISAMPLE_NONE;
    const DWORD quality = sampled ? m_multisampleQuality : 0;
    IDirect3DSurface9* surface = nullptr;
    for (;;) {
        const HRESULT hr = m_device->CreateDepthStencilSurface(
            width, height, static_cast<D3DFORMAT>(m_caps.depthFormat), type, quality, FALSE, &surface, nullptr);
        if (hr == D3D_OK) return surface;
        // The amount to free is estimated at 4 bytes per pixel: 1024 x 768 asks for 3145728 bytes.
        // The product is formed in 64 bits and capped before narrowing.
        if (hr != D3DERR_OUTOFVIDEOMEMORY || !FreeVideoMemory(static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                 std::uint64_t{width} * height * 4, 0xFFFFFFFFu))))
            return nullptr;
    }
}

// Direct3D wants a render target without multisampling as source and a system memory surface of
// equal size and format as destination. A surface with a CPU copy has no device surface to offer
// and gives E_FAIL.
HRESULT RenderDeviceD3D9::GetRenderTargetData(Surface& source, Surface& destination)
{
    IDirect3DSurface9* from = CopySurface(source);
    IDirect3DSurface9* to = CopySurface(destination);
    if (m_device == nullptr || from == nullptr || to == nullptr) return E_FAIL;
    return m_device->GetRenderTargetData(from, to) == D3D_OK ? S_OK : E_FAIL;
}

bool RenderDeviceD3D9::CopyRenderTargetToSurface(SurfacePort& target, Surface& destination)
{
    // A cast across the class hierarchy: a port that isn't also a Surface gives null and the copy
    // returns false.
    auto* source = dynamic_cast<Surface*>(&target);
    return source != nullptr && SUCCEEDED(GetRenderTargetData(*source, destination));
}

HRESULT RenderDeviceD3D9::ReadBackTexture(RenderTexture& source, RenderTexture& destination)
{
    // Copies face 0 level by level, so the destination needs at least as many levels as the
    // source. A failure stops the loop, leaving the levels before it already copied.
    for (std::uint32_t level = 0; level < source.GetMips(); ++level) {
        Surface* from = nullptr;
        Surface* to = nullptr;
        const bool ok = SUCCEEDED(source.GetSurfaceLevel(0, level, &from)) &&
                        SUCCEEDED(destination.GetSurfaceLevel(0, level, &to)) &&
                        SUCCEEDED(GetRenderTargetData(*from, *to));
        // The chain above stops at its first failure, so either pointer may still be null. Both
        // are released on each pass, whether or not the copy worked.
        if (from != nullptr) from->Release();
        if (to != nullptr) to->Release();
        if (!ok) return E_FAIL;
    }
    return S_OK;
}

HRESULT RenderDeviceD3D9::StretchRect(SurfaceRegion& source, SurfaceRegion& destination, std::uint32_t filter)
{
    if (m_device == nullptr || source.GetSurface() == nullptr || destination.GetSurface() == nullptr) return E_FAIL;
    IDirect3DSurface9* from = CopySurface(*source.GetSurface());
    IDirect3DSurface9* to = CopySurface(*destination.GetSurface());
    const RECT sourceRect = ToRect(source.GetRect());
    const RECT destRect = ToRect(destination.GetRect());
    return m_device->StretchRect(from, &sourceRect, to, &destRect, static_cast<D3DTEXTUREFILTERTYPE>(filter)) == D3D_OK
               ? S_OK
               : E_FAIL;
}

HRESULT RenderDeviceD3D9::StretchTextureRegion(RenderTexture& source, RenderTexture& destination)
{
    Surface* from = nullptr;
    Surface* to = nullptr;
    HRESULT hr = E_FAIL;
    // Stretches the whole top level of one texture over the whole top level of the other; lower
    // levels are left alone.
    if (SUCCEEDED(source.GetSurfaceLevel(0, 0, &from)) && SUCCEEDED(destination.GetSurfaceLevel(0, 0, &to)))
        hr = StretchRect(from->GetWholeRegion(), to->GetWholeRegion(), D3DTEXF_NONE);
    if (from != nullptr) from->Release();
    if (to != nullptr) to->Release();
    return hr;
}

// Returns a new surface that the caller has to release, or null. The result may be just the back
// buffer or the entire display, so its size must be read from the surface.
Surface* RenderDeviceD3D9::CaptureScreen()
{
    if (m_device == nullptr) return nullptr;
    // In a window, the swap chain's back buffer holds just the window's image. A multisampled back
    // buffer can't be read by GetRenderTargetData and takes the other path.
    if (!m_settings.fullScreen && m_multisampleLevel == 0 && m_swapChain != nullptr) {
        IDirect3DSurface9* back = nullptr;
        if (m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
            auto* wrapper = new D3D9Surface();
            Surface* copy = nullptr;
            // The wrapper takes over the back buffer reference. It must be released again below,
            // since an outstanding reference would make a device reset fail.
            if (wrapper->AttachSurface(back, false, true)) {
                copy = new D3D9Surface();
                if (!copy->Init(wrapper->GetWidth(), wrapper->GetHeight(), wrapper->GetFormat(),
                                Surface::kUsageHardwareOnly | Surface::kUsageKeepA) ||
                    FAILED(GetRenderTargetData(*wrapper, *copy))) {
                    copy->Release();
                    copy = nullptr;
                }
            } else {
                back->Release();
            }
            wrapper->Release();
            // If any step of the window path failed, control falls through to the front buffer
            // capture.
            if (copy != nullptr) return copy;
        }
    }
    RenderD3D* core = dynamic_cast<RenderD3D*>(GetActiveGraphicsCore());
    D3DDISPLAYMODE mode{};
    if (core == nullptr || core->GetDirect3D() == nullptr ||
        core->GetDirect3D()->GetAdapterDisplayMode(m_adapter, &mode) != D3D_OK)
        return nullptr;
    // The front buffer is delivered as A8R8G8B8 at the size of the display mode, whatever format
    // the screen uses, so the target is created to match and in system memory.
    auto* screen = new D3D9Surface();
    if (!screen->Init(mode.Width, mode.Height, D3DFMT_A8R8G8B8, Surface::kUsageHardwareOnly | Surface::kUsageKeepA)) {
        screen->Release();
        return nullptr;
    }
    IDirect3DSurface9* target = screen->GetDeviceSurface();
    const HRESULT hr = target != nullptr ? m_device->GetFrontBufferData(0, target) : E_FAIL;
    if (hr == D3D_OK) return screen;
    // Records the loss noticed here in the device's own flag; the capture itself still fails with
    // null.
    if (hr == D3DERR_DEVICELOST) m_deviceLost = true;
    screen->Release();
    return nullptr;
}
