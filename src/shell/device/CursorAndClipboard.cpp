// The mouse cursor (visibility, image, clipping) and the text clipboard of Device_WIN32.
#include "core/log/LogSystem.h"
#include "shell/device/DeviceState.h"

using namespace device_detail;

namespace {

// SetCursorVisible and SetCursorSuppressed reach the window system only through here, so
// cursorShown stays equal to what was last asked for and the two counters that Cleanup logs stay
// correct.
void TellWindowSystem(DeviceState& s, bool shown)
{
    Windows().ShowCursor(shown);
    s.cursorShown = shown;
    ++(shown ? s.cursorShows : s.cursorHides);
}

} // namespace

// The wish is stored even while the cursor is suppressed. With suppression on, a call with true
// changes nothing on screen, but SetCursorSuppressed(false) later finds cursorWanted set and shows
// the cursor.
void Device_WIN32::SetCursorVisible(bool visible)
{
    DeviceState& s = State();
    s.cursorWanted = visible;
    const bool effective = visible && !s.cursorSuppressed;
    if (effective != s.cursorShown) TellWindowSystem(s, effective);
}

void Device_WIN32::SetCursorSuppressed(bool suppressed)
{
    DeviceState& s = State();
    s.cursorSuppressed = suppressed;
    if (suppressed && s.cursorShown)
        TellWindowSystem(s, false);
    else if (!suppressed && !s.cursorShown && s.cursorWanted)
        TellWindowSystem(s, true);
}

bool Device_WIN32::IsCursorShown()
{
    return State().cursorShown;
}

// Works out the clip that should hold now and compares it with the last one sent. An empty
// optional means the cursor may move freely, which is the result as soon as one of the conditions
// fails.
void Device_WIN32::UpdateCursorClip()
{
    DeviceState& s = State();
    RenderDevicePort* render = s.renderDevice.get();
    std::optional<RECT> wanted;
    if (s.active && s.screenMode == kScreenModeFullScreen && s.confineCursor && render != nullptr &&
        render->HasRenderView() && render->IsViewReady()) {
        const MonitorGeometry geometry = render->GetMonitorGeometry();
        std::uint32_t width = 0, height = 0;
        render->GetBackBufferSize(width, height);
        // The clip covers the back buffer, not the whole monitor: a monitor at (1920, 0) with a
        // 1024 × 768 back buffer gives {1920, 0, 2944, 768}.
        wanted = RECT{geometry.desktopX, geometry.desktopY, geometry.desktopX + static_cast<LONG>(width),
                      geometry.desktopY + static_cast<LONG>(height)};
    }
    // Runs every frame: the window system is called only when the clip changes.
    if (s.clipKnown && s.clip == wanted) return;
    Windows().ClipCursor(s.window, wanted ? &*wanted : nullptr);
    s.clip = wanted;
    s.clipKnown = true;
}

namespace cursor_detail {

// The 32 × 32 ARGB cursor image: pixels with alpha 64 or more are opaque, all others (and
// everything outside the image) fully transparent.
void BuildCursorPixels(const LockedSurface& locked, std::uint32_t width, std::uint32_t height,
                       std::uint32_t (&pixels)[32 * 32])
{
    std::fill(std::begin(pixels), std::end(pixels), 0u);
    // Counts the zero bits below a channel mask, so 0x00FF0000 gives 16. The test for zero stops
    // the loop on a format that lacks the channel; without it the loop would never end.
    const auto shiftOf = [](std::uint32_t mask) {
        std::uint32_t shift = 0;
        while (mask != 0 && (mask & 1u) == 0) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const std::uint32_t alphaShift = shiftOf(locked.alphaMask), redShift = shiftOf(locked.redMask);
    const std::uint32_t greenShift = shiftOf(locked.greenMask), blueShift = shiftOf(locked.blueMask);
    // Width and height must be at most 32, because the target index y * 32 + x is not checked
    // here; SetCursorImage refuses larger images first.
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = locked.bits + static_cast<std::size_t>(y) * locked.pitch;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + x * 4, 4);
            const std::uint32_t alpha = (p & locked.alphaMask) >> alphaShift;
            // A skipped pixel keeps the zero written by the fill above. Alpha 63 therefore
            // vanishes, while alpha 64 is written with full alpha 0xFF.
            if (alpha < 64) continue;
            const std::uint32_t r = (p & locked.redMask) >> redShift;
            const std::uint32_t g = (p & locked.greenMask) >> greenShift;
            const std::uint32_t b = (p & locked.blueMask) >> blueShift;
            pixels[y * 32 + x] = 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
        }
    }
}

} // namespace cursor_detail

// Returns false, with the current cursor untouched, when the image is too large or cannot be
// converted. A failed lock or cursor creation still returns true, with the system arrow installed
// instead.
bool Device_WIN32::SetCursorImage(std::int32_t hotspotX, std::int32_t hotspotY, RenderSurface& image)
{
    DeviceState& s = State();
    const std::uint32_t width = image.Width(), height = image.Height();
    if (width > 32 || height > 32) return false;
    RenderSurface* used = &image;
    std::unique_ptr<RenderSurface> temporary;
    // Only width × height pixels are copied and later read, so the rest of the temporary surface
    // never reaches the cursor.
    if (width != 32 || height != 32 || image.Format() != kSurfaceFormatA8R8G8B8) {
        if (s.renderDevice) temporary = s.renderDevice->CreateCursorSurface();
        if (!temporary || !temporary->CopyFrom(image, width, height)) return false;
        used = temporary.get();
    }
    platform::CursorId cursor = 0;
    LockedSurface locked;
    if (used->Lock(width, height, locked)) {
        std::uint32_t pixels[32 * 32];
        cursor_detail::BuildCursorPixels(locked, width, height, pixels);
        used->Unlock();
        cursor = Windows().CreateColorCursor(pixels, hotspotX, hotspotY);
    }
    if (cursor == 0) cursor = Windows().GetSystemArrowCursor();
    Windows().SetCursor(cursor);
    // The old cursor is destroyed only after the new one is set, so it is no longer in use. The
    // arrow belongs to the window system and must not be destroyed.
    if (s.cursor != 0 && s.cursor != cursor && s.cursor != Windows().GetSystemArrowCursor())
        Windows().DestroyCursor(s.cursor);
    s.cursor = cursor;
    return true;
}

void Device_WIN32::CopyTextToClipboard(const RefWString& text)
{
    Windows().SetClipboardText(std::u16string(text.GetView()));
}

// Changes text only on success; an empty clipboard, a failed conversion or a text that starts with
// a terminator returns false and leaves it as it was.
bool Device_WIN32::PasteTextFromClipboard(RefWString& text)
{
    platform::WindowSystem& windows = Windows();
    if (!windows.HasClipboardText()) return false;
    std::u16string pasted;
    if (!windows.GetClipboardText(pasted)) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Clipboard text is not valid UTF-8; nothing pasted\n");
        return false;
    }
    // Text after an embedded terminator is not part of the string.
    const std::size_t end = pasted.find(u'\0');
    if (end != std::u16string::npos) pasted.resize(end);
    if (pasted.empty()) return false;
    text = RefWString::FromChars(pasted.c_str(), static_cast<std::uint32_t>(pasted.size()));
    return true;
}
