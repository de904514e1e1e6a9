/*
 * Turns a UI picture into a fixed-size image in memory and passes it to the display device as the
 * system cursor. SetImage checks the size, makes the copy, and records the picture only if the
 * device accepts it. The copy exists just for the length of that call.
 */
#include "game/client/program/devices/ProgramSystemCursor.h"

#include <array>

#include "core/log/LogSystem.h"
#include "engine/client/render/core/format/SurfaceFormatNames.h"
#include "engine/client/render/core/texture/Surface.h"
#include "shell/device/DeviceNeighbours.h"
#include "shell/device/Device_WIN32.h"

namespace {

// A 32 x 32 A8R8G8B8 copy of a picture in its top-left corner, transparent elsewhere.
class CursorPicture final : public RenderSurface {
public:
    // Relies on the caller having checked that the picture is no larger than kCursorSize either
    // way; the loops do no bounds check of their own.
    explicit CursorPicture(Surface& picture)
    {
        // Zero is fully transparent black in A8R8G8B8. Pixels outside the picture, and those that
        // GetPixel cannot read, keep this value.
        m_pixels.fill(0);
        for (std::uint32_t y = 0; y < picture.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < picture.GetWidth(); ++x) {
                FloatColour colour;
                if (!picture.GetWholeRegion().GetPixel(colour, static_cast<std::int32_t>(x),
                                                       static_cast<std::int32_t>(y)))
                    continue;
                // Rows are kCursorSize apart whatever the picture's width: pixel x = 3, y = 2 goes
                // to index 2 * 32 + 3 = 67.
                m_pixels[y * ProgramSystemCursor::kCursorSize + x] = PackSurfaceColour(kSurfaceFormatA8R8G8B8, colour);
            }
    }
    std::uint32_t Width() const override { return ProgramSystemCursor::kCursorSize; }
    std::uint32_t Height() const override { return ProgramSystemCursor::kCursorSize; }
    std::uint32_t Format() const override { return kSurfaceFormatA8R8G8B8; }
    // Hands out the object's own memory, so the pointer is good only while this picture exists and
    // Unlock has nothing to write back. The pitch is in bytes: 32 * 4 = 128.
    bool Lock(std::uint32_t width, std::uint32_t height, LockedSurface& locked) override
    {
        if (width > Width() || height > Height()) return false;
        locked.bits = reinterpret_cast<std::uint8_t*>(m_pixels.data());
        locked.pitch = ProgramSystemCursor::kCursorSize * 4;
        return true;
    }
    void Unlock() override {}
    bool CopyFrom(RenderSurface&, std::uint32_t, std::uint32_t) override { return false; }

private:
    std::array<std::uint32_t, ProgramSystemCursor::kCursorSize * ProgramSystemCursor::kCursorSize> m_pixels{};
};

} // namespace

bool ProgramSystemCursor::SetImage(Surface& image, std::int32_t hotX, std::int32_t hotY)
{
    // Must come before the copy: in a 33-pixel-wide picture the last column would land at the
    // start of the next row, and past the array's end on the bottom one.
    if (image.GetWidth() > kCursorSize || image.GetHeight() > kCursorSize) return false;
    CursorPicture picture(image);
    if (!Device_WIN32::SetCursorImage(hotX, hotY, picture)) return false;
    ++m_shown;
    // The UI asks again whenever the pointer crosses elements; only a new picture is worth a line.
    if (image.GetDID() != m_lastPicture)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "UI cursor: the system cursor shows the UI's picture 0x%08X (%u x %u, hot spot %d, %d)\n",
                         image.GetDID(), image.GetWidth(), image.GetHeight(), hotX, hotY);
    // Updated only after the device took the image, so a refused picture is still logged when it
    // is accepted later.
    m_lastPicture = image.GetDID();
    return true;
}
