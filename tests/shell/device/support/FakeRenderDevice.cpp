/*
 * Implements the fake surface and render device: calls are recorded or counted, and success or
 * failure follows the flags a test sets. Start and Apply keep the accepted settings in current,
 * which the back buffer size and view queries then report. The factory at the end runs the test's
 * setup function on each new device before handing it over.
 */
#include "FakeRenderDevice.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// The cast makes the pixel count a size_t product, so it isn't cut to 32 bits. All pixels start at
// 0.
FakeSurface::FakeSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format)
    : m_width(width), m_height(height), m_format(format), m_pixels(static_cast<std::size_t>(width) * height, 0u)
{
}

// Only one lock at a time is granted, and none larger than the surface. The pitch is that of the
// full surface, even when a smaller area is locked.
bool FakeSurface::Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked)
{
    if (m_locked || width > m_width || height > m_height) return false;
    m_locked = true;
    locked.bits = reinterpret_cast<std::uint8_t*>(m_pixels.data());
    locked.pitch = m_width * 4;
    return true;
}

bool FakeSurface::CopyFrom(RenderSurface& source, std::uint32_t width, std::uint32_t height)
{
    LockedSurface from;
    // The size is tested before the source is locked, so each failure returns with no lock left
    // behind by this call.
    if (width > m_width || height > m_height || !source.Lock(width, height, from)) return false;
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(&m_pixels[y * m_width], from.bits + static_cast<std::size_t>(y) * from.pitch, width * 4);
    source.Unlock();
    return true;
}

FakeRenderDevice::FakeRenderDevice()
{
    // 1920x1080 appears at two refresh rates and 640x480 is 16-bit, so the default list already
    // exercises merging and filtering.
    modes = {{800, 600, kSurfaceFormatA8R8G8B8, 32, 60},   {1024, 768, kSurfaceFormatA8R8G8B8, 32, 60},
             {1280, 720, kSurfaceFormatA8R8G8B8, 32, 60},  {1280, 1024, kSurfaceFormatA8R8G8B8, 32, 60},
             {1600, 900, kSurfaceFormatA8R8G8B8, 32, 60},  {1920, 1080, kSurfaceFormatA8R8G8B8, 32, 60},
             {1920, 1080, kSurfaceFormatA8R8G8B8, 32, 75}, {640, 480, 23, 16, 60}};
    geometry.desktopWidth = 1920;
    geometry.desktopHeight = 1080;
    geometry.workArea = RECT{0, 0, 1920, 1040};
}

void FakeRenderDevice::RefreshMonitorGeometry(platform::WindowId window)
{
    (void)window;
    ++geometryRefreshes;
}

void FakeRenderDevice::MeasureStartup(platform::WindowId probeWindow)
{
    (void)probeWindow;
    ++probes;
}

bool FakeRenderDevice::Start(const DisplaySettings& settings, const RenderWindowRecord& window, bool flag)
{
    (void)window;
    (void)flag;
    // Recorded before the failure check, so tests can count refused starts; hasView and current
    // change only on success.
    starts.push_back(settings);
    if (startFails) return false;
    hasView = true;
    current = settings;
    return true;
}

bool FakeRenderDevice::Apply(const DisplaySettings& settings)
{
    // A refused apply is recorded as well, but current keeps the earlier settings.
    applies.push_back(settings);
    if (applyFails) return false;
    current = settings;
    return true;
}

void FakeRenderDevice::GetBackBufferSize(std::uint32_t& width, std::uint32_t& height)
{
    width = current.width;
    height = current.height;
}

std::unique_ptr<RenderSurface> FakeRenderDevice::CreateCursorSurface()
{
    if (cursorSurfaceFails) return nullptr;
    return std::make_unique<FakeSurface>(32, 32);
}

bool FakeRenderDevice::WriteJpeg(RenderSurface& surface, const RefString& path)
{
    jpegPaths.emplace_back(path.CStr());
    LockedSurface locked;
    if (!surface.Lock(surface.Width(), surface.Height(), locked)) return false;
    FILE* file = std::fopen(path.CStr(), "wb");
    if (file == nullptr) {
        surface.Unlock();
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = surface.Width();
    info.image_height = surface.Height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(surface.Width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* source = locked.bits + static_cast<std::size_t>(info.next_scanline) * locked.pitch;
        for (std::uint32_t x = 0; x < surface.Width(); ++x) {
            std::uint32_t p;
            std::memcpy(&p, source + x * 4, 4);
            // Each cast keeps the low 8 bits, which drops alpha: 0xFFFF0000 gives red 255, green
            // 0, blue 0.
            row[x * 3] = static_cast<JSAMPLE>(p >> 16);
            row[x * 3 + 1] = static_cast<JSAMPLE>(p >> 8);
            row[x * 3 + 2] = static_cast<JSAMPLE>(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the remaining buffered data, so it has to come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    surface.Unlock();
    return true;
}

namespace {
// Not an owner: the pointer is valid only while the device returned by the factory lives.
FakeRenderDevice* g_lastFake = nullptr;
// Stays set for later devices until it is replaced; null means the constructor's defaults are
// used.
void (*g_configure)(FakeRenderDevice&) = nullptr;
} // namespace

FakeRenderDevice* LastFakeRenderDevice()
{
    return g_lastFake;
}

void SetFakeRenderDeviceSetup(void (*configure)(FakeRenderDevice&))
{
    g_configure = configure;
}

std::unique_ptr<RenderDevicePort> CreateFakeRenderDevice(bool hidden, bool quiet)
{
    (void)hidden;
    (void)quiet;
    auto device = std::make_unique<FakeRenderDevice>();
    if (g_configure != nullptr) g_configure(*device);
    g_lastFake = device.get();
    return device;
}
