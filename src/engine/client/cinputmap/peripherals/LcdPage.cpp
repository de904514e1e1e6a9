/*
 * Renders a page by clearing its canvas, drawing the visible objects in order, each clipped and
 * shifted to its own place, and then copying the bitmap behind a four-byte format word. DrawPage
 * has to run before FillDeviceBuffer for the buffer to hold the current picture.
 */
#include "engine/client/cinputmap/peripherals/LcdPage.h"

#include <array>
#include <cstring>

namespace gdi = platform::gdi;

namespace {

// Entries above 128 are white, the rest black: the device lights a pixel above 128.
std::array<gdi::RgbQuad, 256> LcdPalette()
{
    std::array<gdi::RgbQuad, 256> palette{};
    for (std::size_t i = 129; i < palette.size(); ++i)
        palette[i] = {255, 255, 255, 0};
    return palette;
}

} // namespace

// At 160 x 43 the buffer takes 4 + 6880 = 6884 bytes.
LcdCanvas::LcdCanvas(std::uint32_t width, std::uint32_t height)
    : m_bitmap(width, height, LcdPalette()), m_buffer(4 + static_cast<std::size_t>(width) * height, 0)
{
}

void LcdCanvas::BeginDraw()
{
    m_previous = m_dc.SelectBitmap(&m_bitmap);
    m_dc.SetTextColor(gdi::Rgb(255, 255, 255));
    m_dc.SetBkColor(gdi::Rgb(0, 0, 0));
    m_dc.SetViewportOrg({0, 0});
    m_dc.ClearClip();
    m_dc.FillRect({0, 0, static_cast<std::int32_t>(m_bitmap.Width()), static_cast<std::int32_t>(m_bitmap.Height())},
                  gdi::kBlackBrush);
}

void LcdCanvas::EndDraw()
{
    // GDI may batch drawing calls, so they are flushed before FillDeviceBuffer reads the bitmap
    // memory directly.
    gdi::GdiFlush();
    m_dc.SelectBitmap(m_previous);
    m_previous = nullptr;
}

const std::vector<std::uint8_t>& LcdCanvas::FillDeviceBuffer()
{
    const std::uint32_t format = platform::lcdkit::kFormatMonochrome;
    // Stored low byte first: format 1 becomes 1, 0, 0, 0.
    m_buffer[0] = static_cast<std::uint8_t>(format);
    m_buffer[1] = static_cast<std::uint8_t>(format >> 8);
    m_buffer[2] = static_cast<std::uint8_t>(format >> 16);
    m_buffer[3] = static_cast<std::uint8_t>(format >> 24);
    // One straight copy needs rows without padding; DIB rows are aligned to four bytes, and a
    // width of 160 fits that exactly.
    std::memcpy(m_buffer.data() + 4, m_bitmap.Bits(), m_buffer.size() - 4);
    return m_buffer;
}

LcdPage::LcdPage(LcdScreen* screen, std::int32_t width, std::int32_t height, std::uint32_t createdTick)
    : m_canvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)), m_screen(screen),
      m_createdTick(createdTick)
{
    SetSize(width, height);
}

LcdObject* LcdPage::Add(std::unique_ptr<LcdObject> object)
{
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

bool LcdPage::Holds(const LcdObject* object) const
{
    for (const auto& held : m_objects)
        if (held.get() == object) return true;
    return false;
}

void LcdPage::Draw(gdi::MemoryDC& dc)
{
    for (const auto& object : m_objects) {
        if (!object->IsVisible()) continue;
        const LcdObject::Point origin = object->GetOrigin();
        // Clipped while the viewport is still the page's, so the rectangle is in page coordinates:
        // an object at (10, 5) of 50 x 12 gets 10 to 60 by 5 to 17.
        dc.IntersectClipRect({origin.x, origin.y, origin.x + object->GetWidth(), origin.y + object->GetHeight()});
        const gdi::Point viewport = dc.SetViewportOrg(origin);
        // Shifts the content inside the clip, which stays put; a logical y of -2 moves text up two
        // pixels.
        dc.OffsetViewportOrg(object->GetLogicalOrigin().x, object->GetLogicalOrigin().y);
        object->Draw(dc);
        dc.ClearClip();
        dc.SetViewportOrg(viewport);
    }
}

void LcdPage::DrawPage()
{
    m_canvas.BeginDraw();
    Draw(m_canvas.Dc());
    m_canvas.EndDraw();
}

void LcdPage::Update(std::uint32_t tick)
{
    LcdObject::Update(tick);
    for (const auto& object : m_objects)
        object->Update(tick);
}

bool LcdPage::HasExpired(std::uint32_t tick) const
{
    // Age counts from construction, not from being shown. Unsigned subtraction survives the tick
    // wrap: created at 0xFFFFFFF0, tick 0x10 gives 32 ms.
    return m_expiry != kNeverExpires && tick - m_createdTick >= static_cast<std::uint32_t>(m_expiry);
}
