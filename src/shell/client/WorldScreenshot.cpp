/*
 * Renders the world into one image tile by tile and writes such an image as a JPEG. The screenshot
 * port installs the capture surfaces and runs the world's capture with its tool; the tool moves
 * the shared tile cursor, and each tile is copied from the back buffer to its place in the image.
 * A failed copy sets a flag that lasts until the next capture begins, and the tool then gives no
 * image at the end. A good image is wrapped with a reference of its own, so it outlives the
 * capture's hold on it.
 */
#include "shell/client/WorldScreenshot.h"

#include <algorithm>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/reziruza/RezirUza.h"

namespace worldscreenshot_detail {

constexpr std::uint32_t kFormatR8G8B8 = 20;
constexpr std::uint32_t kFormatA8R8G8B8 = 21;
constexpr std::uint32_t kFormatX8R8G8B8 = 22;

// A copy of the current back buffer that the CPU can read (one reference), or null.
Surface* ReadBackBuffer()
{
    // The Direct3D 9 device is asked first; the core library device is tried only when there is
    // none.
    if (RenderDeviceD3D9* d3d9 = GetCurrentD3D9Device()) return d3d9->CaptureScreen();
    if (auto* library = dynamic_cast<RenderDeviceCoreLib*>(GetCurrentRenderDevice())) {
        SurfacePort* port = library->CaptureScreen();
        if (auto* surface = dynamic_cast<Surface*>(port)) return surface;
        // A capture that is not an engine surface cannot be read here, but its reference still has
        // to be given back.
        if (port != nullptr) port->Release();
    }
    return nullptr;
}

// The source's viewport rectangle into the destination at (x, y), clipped to both, alpha
// opaque. Sources are 32-bit B, G, R, (A/X) bytes; destinations R8G8B8 or A8R8G8B8.
bool CopyPixels(Surface& source, const RenderRect& viewport, Surface& destination, std::int32_t x, std::int32_t y,
                std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t from = source.GetFormat(), to = destination.GetFormat();
    if ((from != kFormatA8R8G8B8 && from != kFormatX8R8G8B8) || (to != kFormatR8G8B8 && to != kFormatA8R8G8B8))
        return false;
    // Signed 64-bit values let the remaining space go negative instead of wrapping around. With a
    // destination 1920 wide and x = 1600, a tile 800 wide is cut to 320 columns; at x = 2000 the
    // count is -80 and the loop copies nothing.
    const std::int64_t sx = viewport.x, sy = viewport.y;
    const std::int64_t rows = std::min<std::int64_t>(
        {height, std::int64_t{source.GetHeight()} - sy, std::int64_t{destination.GetHeight()} - y});
    const std::int64_t columns =
        std::min<std::int64_t>({width, std::int64_t{source.GetWidth()} - sx, std::int64_t{destination.GetWidth()} - x});
    if (sx < 0 || sy < 0 || x < 0 || y < 0) return false;
    std::int32_t sourcePitch = 0, destinationPitch = 0;
    std::uint8_t* in = nullptr;
    std::uint8_t* out = nullptr;
    if (!source.Lock(nullptr, Surface::kLockReadOnly, &sourcePitch, &in)) return false;
    if (!destination.Lock(nullptr, 0, &destinationPitch, &out)) {
        // The source is already locked at this point, so this exit has to unlock it.
        source.Unlock();
        return false;
    }
    // Bytes per destination pixel; the source always advances by 4. Both formats start with B, G,
    // R, so three bytes copy straight across.
    const std::size_t step = to == kFormatR8G8B8 ? 3 : 4;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* s = in + (sy + r) * sourcePitch + sx * 4;
        std::uint8_t* d = out + (y + r) * destinationPitch + x * static_cast<std::int64_t>(step);
        for (std::int64_t c = 0; c < columns; ++c, s += 4, d += step) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // The fourth source byte may be unused filler, so it is replaced by full opacity and
            // not copied.
            if (step == 4) d[3] = 0xFF;
        }
    }
    destination.Unlock();
    source.Unlock();
    return true;
}

} // namespace worldscreenshot_detail

using namespace worldscreenshot_detail;

// --- DeviceScreenshotSurfaces ---

DeviceScreenshotSurfaces::~DeviceScreenshotSurfaces()
{
    ReleaseCaptureImage();
}

bool DeviceScreenshotSurfaces::GetCaptureImageSize(std::uint32_t& width, std::uint32_t& height)
{
    if (m_image == nullptr) return false;
    width = m_image->GetWidth();
    height = m_image->GetHeight();
    return true;
}

// The old image is released first, so after a failure there is no image at all and BeginCapture
// refuses to start.
bool DeviceScreenshotSurfaces::CreateCaptureImage(std::uint32_t width, std::uint32_t height, std::uint32_t format)
{
    ReleaseCaptureImage();
    if (width == 0 || height == 0) return false;
    auto* image = new Surface();
    if (!image->Init(width, height, format, 0)) {
        image->Release();
        return false;
    }
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (image->Lock(nullptr, 0, &pitch, &bits)) {
        // Clears whole rows, padding included, so that pixels no tile covers are black. An alpha
        // format then gets 0xFF in every fourth byte to make that black opaque.
        std::fill(bits, bits + static_cast<std::size_t>(pitch) * height, std::uint8_t{0});
        if (format == kFormatA8R8G8B8)
            for (std::uint32_t row = 0; row < height; ++row)
                for (std::uint32_t column = 0; column < width; ++column)
                    bits[static_cast<std::size_t>(row) * pitch + column * 4 + 3] = 0xFF;
        image->Unlock();
    }
    m_image = image;
    return true;
}

void DeviceScreenshotSurfaces::ReleaseCaptureImage()
{
    if (m_image != nullptr) m_image->Release();
    m_image = nullptr;
}

// Both corners are inclusive: x0 = 0 and x1 = 799 describe 800 columns. Missing device, missing
// image, reversed corners and a failed read all count as a failed tile.
bool DeviceScreenshotSurfaces::CopyTile(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool)
{
    RenderDevice* device = GetCurrentRenderDevice();
    Surface* back = device != nullptr && m_image != nullptr && x1 >= x0 && y1 >= y0 ? ReadBackBuffer() : nullptr;
    if (back == nullptr) {
        m_copyFailed = true;
        return false;
    }
    RenderRect viewport = device->GetViewport();
    // An empty viewport stands for the whole back buffer; otherwise the minimum below would reduce
    // the tile to nothing.
    if (viewport.width == 0 || viewport.height == 0) viewport = {0, 0, back->GetWidth(), back->GetHeight()};
    const std::uint32_t width = std::min(static_cast<std::uint32_t>(x1 - x0 + 1), viewport.width);
    const std::uint32_t height = std::min(static_cast<std::uint32_t>(y1 - y0 + 1), viewport.height);
    const bool copied = CopyPixels(*back, viewport, *m_image, x0, y0, width, height);
    back->Release();
    // The flag is only ever set here, never cleared, so a later good tile cannot hide an earlier
    // bad one.
    if (!copied) m_copyFailed = true;
    return copied;
}

// --- SceneTiledCapture ---

std::uint32_t SceneTiledCapture::GetWidthScale()
{
    return GetTiledScreenshotState().widthScale;
}

std::uint32_t SceneTiledCapture::GetHeightScale()
{
    return GetTiledScreenshotState().heightScale;
}

bool SceneTiledCapture::BeginCapture()
{
    // Reset before anything else, or a failed tile from the previous capture would spoil this one.
    m_surfaces.ResetCopyFailure();
    if (BeginTiledScreenshot() && m_surfaces.GetCaptureImage() != nullptr) return true;
    // Also runs when tiling began but no image was made, so the tiling state is not left switched
    // on.
    EndTiledScreenshot();
    return false;
}

std::uint32_t SceneTiledCapture::GetTileCount()
{
    return GetTiledScreenshotState().tileCount;
}

// Puts the shared cursor back on the first tile, so the same tiles can be walked again.
void SceneTiledCapture::RestartTiles()
{
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.tileX = t.minX;
    t.tileY = t.minY;
}

void SceneTiledCapture::SetShift(bool down, bool right)
{
    TiledScreenshotState& t = GetTiledScreenshotState();
    t.halfOffsetY = down;
    t.halfOffsetX = right;
}

void SceneTiledCapture::StoreTile()
{
    CaptureScreenshotTile();
}

// Tiling ends whether or not the tiles succeeded. The returned pointer carries no reference of its
// own; a caller that keeps it must add one.
void* SceneTiledCapture::GetCaptureTarget()
{
    EndTiledScreenshot();
    return m_surfaces.AllTilesCopied() ? m_surfaces.GetCaptureImage() : nullptr;
}

// --- EngineRenderSurface ---

EngineRenderSurface::EngineRenderSurface(Surface* surface) : m_surface(surface) {}

// Gives back the reference the constructor took over without adding one, so whoever creates the
// wrapper must own a reference to hand in. The surface must not be null.
EngineRenderSurface::~EngineRenderSurface()
{
    m_surface->Release();
}

std::uint32_t EngineRenderSurface::Width() const
{
    return m_surface->GetWidth();
}

std::uint32_t EngineRenderSurface::Height() const
{
    return m_surface->GetHeight();
}

std::uint32_t EngineRenderSurface::Format() const
{
    return m_surface->GetFormat();
}

// The size is only checked against the surface; the whole surface is locked, and rows must be
// stepped by the returned pitch, not by the width.
bool EngineRenderSurface::Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked)
{
    if (width > m_surface->GetWidth() || height > m_surface->GetHeight()) return false;
    std::int32_t pitch = 0;
    if (!m_surface->Lock(nullptr, 0, &pitch, &locked.bits)) return false;
    locked.pitch = static_cast<std::uint32_t>(pitch);
    return true;
}

void EngineRenderSurface::Unlock()
{
    m_surface->Unlock();
}

// --- WorldScreenshot ---

WorldScreenshot::WorldScreenshot()
{
    SetScreenshotSurfaces(&m_surfaces);
}

// The port is cleared in the body, before the member surfaces are destroyed, so it never points at
// a dead object.
WorldScreenshot::~WorldScreenshot()
{
    SetScreenshotSurfaces(nullptr);
}

std::unique_ptr<RenderSurface> WorldScreenshot::RenderScreenshot(const ScreenshotRequest&)
{
    RezirUza* world = RezirUza::Get();
    if (world == nullptr) return nullptr;
    // The result is untyped, so this cast is right only while the tool's GetCaptureTarget returns
    // a Surface pointer.
    auto* image = static_cast<Surface*>(world->RenderCapture(WorldClearRecord{}, &m_tool));
    if (image == nullptr) return nullptr;
    // The taker writes the image at once; the next capture draws into it again.
    image->AddRef();
    // The wrapper takes over the reference just added and releases it when it is destroyed.
    return std::make_unique<EngineRenderSurface>(image);
}

bool WriteScreenshotJpeg(RenderSurface& image, const RefString& path)
{
    auto* engine = dynamic_cast<EngineRenderSurface*>(&image);
    // Only images wrapped by EngineRenderSurface can be written; any other RenderSurface is
    // refused.
    if (engine == nullptr) return false;
    Surface& surface = engine->GetSurface();
    if (surface.GetFormat() == kFormatR8G8B8) return WriteJpeg(surface, path.CStr());
    // The encoder takes R8G8B8 only.
    auto* converted = new Surface();
    // Each step runs only if the one before it succeeded, and the temporary surface is released on
    // every path.
    bool ok =
        converted->Init(surface.GetWidth(), surface.GetHeight(), kFormatR8G8B8, 0) && converted->CopyFrom(surface);
    ok = ok && WriteJpeg(*converted, path.CStr());
    converted->Release();
    return ok;
}
