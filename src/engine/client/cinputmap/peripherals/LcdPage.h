// LcdCanvas and LcdPage: a page of the keyboard LCD is an ordered set of drawable objects and
// the 160 x 43 canvas it draws them into; the canvas also holds the device buffer (a format
// word, then one byte per pixel) that the output sends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/cinputmap/peripherals/LcdObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/lcdkit/LcdKit.h"

class LcdScreen;

class LcdCanvas {
public:
    static constexpr std::uint32_t kPixelsPerMetre = 3200;

    LcdCanvas(std::uint32_t width = platform::lcdkit::kWidth, std::uint32_t height = platform::lcdkit::kHeight);
    platform::gdi::MemoryDC& Dc() { return m_dc; }
    const platform::gdi::DibSection& Bitmap() const { return m_bitmap; }
    // Selects the bitmap, sets white text on black and clears to black.
    void BeginDraw();
    void EndDraw();
    // The pixels behind the format word 1.
    const std::vector<std::uint8_t>& FillDeviceBuffer();
    const std::vector<std::uint8_t>& DeviceBuffer() const { return m_buffer; }

private:
    platform::gdi::DibSection m_bitmap;
    platform::gdi::MemoryDC m_dc;
    platform::gdi::DibSection* m_previous = nullptr;
    std::vector<std::uint8_t> m_buffer;
};

class LcdPage : public LcdObject {
public:
    static constexpr std::int32_t kNeverExpires = -1;

    LcdPage(LcdScreen* screen, std::int32_t width, std::int32_t height, std::uint32_t createdTick);

    // Takes ownership; the object is drawn after those added before it.
    LcdObject* Add(std::unique_ptr<LcdObject> object);
    bool Holds(const LcdObject* object) const;
    const std::vector<std::unique_ptr<LcdObject>>& Objects() const { return m_objects; }

    void Draw(platform::gdi::MemoryDC& dc) override;
    // Draws the page into its own canvas.
    void DrawPage();
    void Update(std::uint32_t tick) override;
    LcdCanvas& Canvas() { return m_canvas; }

    void SetExpiry(std::int32_t displayMs) { m_expiry = displayMs; }
    bool HasExpired(std::uint32_t tick) const;
    LcdScreen* Screen() const { return m_screen; }

private:
    LcdCanvas m_canvas;
    LcdScreen* m_screen;
    std::uint32_t m_createdTick;
    std::int32_t m_expiry = kNeverExpires;
    std::vector<std::unique_ptr<LcdObject>> m_objects;
};
