/*
 * Backs every window and cursor with a map entry under a counted-up id, so calls only edit or read
 * stored state. FindWindow is the shared lookup: with an unknown id, setters change nothing and
 * the bool getters return false. Messages pass through one first-in, first-out queue that the
 * window calls never feed, so a test that expects WM_SIZE after a resize must inject it. Display
 * queries read the list that tests can edit, and check the index on each call.
 */
#include "platform/window/NullWindowSystem.h"

#include "platform/crt/Utf16.h"

namespace platform {

NullWindowSystem::NullWindowSystem()
{
    Display display;
    display.modes = {{800, 600, 32, 60},   {1024, 768, 32, 60},  {1280, 720, 32, 60},
                     {1280, 1024, 32, 60}, {1920, 1080, 32, 60}, {1920, 1080, 32, 75}};
    m_displays.push_back(display);
}

// The pointer leads into the map node, so it stays valid while other windows come and go, and dies
// when this window is destroyed.
NullWindowSystem::Window* NullWindowSystem::FindWindow(WindowId window)
{
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

WindowId NullWindowSystem::CreateWindow(const WindowCreateParams& params)
{
    Window w;
    w.params = params;
    // The style flags are copied out of params, and later setters change only these copies.
    // Position, size and title are instead updated inside params, which therefore mixes creation
    // values with current ones.
    w.bordered = !params.borderless;
    w.resizable = params.resizable;
    w.onTop = params.topmost;
    w.visible = params.visible;
    // Ids start at 1, which leaves 0 free to mean no window, as in m_captureWindow.
    const WindowId id = m_nextWindow++;
    m_windows.emplace(id, w);
    return id;
}

void NullWindowSystem::DestroyWindow(WindowId window)
{
    m_windows.erase(window);
}

void NullWindowSystem::SetWindowBordered(WindowId window, bool bordered)
{
    if (Window* w = FindWindow(window)) w->bordered = bordered;
}

void NullWindowSystem::SetWindowResizable(WindowId window, bool resizable)
{
    if (Window* w = FindWindow(window)) w->resizable = resizable;
}

void NullWindowSystem::SetWindowAlwaysOnTop(WindowId window, bool onTop)
{
    if (Window* w = FindWindow(window)) w->onTop = onTop;
}

void NullWindowSystem::SetWindowPosition(WindowId window, int x, int y)
{
    if (Window* w = FindWindow(window)) {
        w->params.x = x;
        w->params.y = y;
    }
}

void NullWindowSystem::SetWindowSize(WindowId window, int width, int height)
{
    if (Window* w = FindWindow(window)) {
        // Each side is clamped by itself: with a minimum of 640 × 480, a request for 320 × 600
        // gives 640 × 600.
        w->params.width = std::max(width, w->minWidth);
        w->params.height = std::max(height, w->minHeight);
    }
}

bool NullWindowSystem::GetWindowClientSize(WindowId window, int& width, int& height)
{
    Window* w = FindWindow(window);
    if (w == nullptr) return false;
    width = w->params.width;
    height = w->params.height;
    return true;
}

bool NullWindowSystem::GetWindowPosition(WindowId window, int& x, int& y)
{
    Window* w = FindWindow(window);
    if (w == nullptr) return false;
    x = w->params.x;
    y = w->params.y;
    return true;
}

void NullWindowSystem::SetWindowMinimumSize(WindowId window, int width, int height)
{
    if (Window* w = FindWindow(window)) {
        // A window already smaller than the new minimum keeps its size until the next
        // SetWindowSize.
        w->minWidth = width;
        w->minHeight = height;
    }
}

void NullWindowSystem::SetWindowTitle(WindowId window, const std::u16string& title)
{
    if (Window* w = FindWindow(window)) w->params.title = title;
}

void NullWindowSystem::ShowWindow(WindowId window, bool show)
{
    if (Window* w = FindWindow(window)) w->visible = show;
}

void NullWindowSystem::MinimizeWindow(WindowId window)
{
    if (Window* w = FindWindow(window)) w->minimized = true;
}

void NullWindowSystem::RestoreWindow(WindowId window)
{
    if (Window* w = FindWindow(window)) w->minimized = false;
}

void NullWindowSystem::RaiseWindow(WindowId window)
{
    (void)window;
}

FrameSize NullWindowSystem::GetFrameSize(WindowId window)
{
    // One frame size serves all windows, whatever their bordered flag or full-screen state.
    return FindWindow(window) != nullptr ? m_frame : FrameSize{};
}

bool NullWindowSystem::SetWindowDisplayMode(WindowId window, const DisplayModeInfo& mode)
{
    Window* w = FindWindow(window);
    if (w == nullptr || m_fullscreenFails) return false;
    // The mode is stored without a look at the display's mode list, and affects
    // GetCurrentDisplaySize only while the window is in exclusive full screen.
    w->displayMode = mode;
    return true;
}

bool NullWindowSystem::SetWindowFullscreen(WindowId window, FullscreenKind kind)
{
    Window* w = FindWindow(window);
    // Leaving full screen works even when failures are switched on, so a caller can still fall
    // back to a window.
    if (w == nullptr || (m_fullscreenFails && kind != FullscreenKind::Off)) return false;
    w->fullscreen = kind;
    return true;
}

bool NullWindowSystem::PollMessage(WindowMessage& message)
{
    if (m_queue.empty()) return false;
    message = m_queue.front();
    m_queue.pop_front();
    return true;
}

void NullWindowSystem::PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window and time fields keep their defaults; only InjectMessage can set them.
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m_queue.push_back(m);
}

std::string NullWindowSystem::GetDisplayName(int display)
{
    // The check must come before the cast, which would turn -1 into a huge index.
    if (display < 0 || display >= GetDisplayCount()) return std::string();
    return m_displays[static_cast<std::size_t>(display)].name;
}

std::vector<DisplayModeInfo> NullWindowSystem::GetDisplayModes(int display)
{
    if (display < 0 || display >= GetDisplayCount()) return {};
    return m_displays[static_cast<std::size_t>(display)].modes;
}

bool NullWindowSystem::GetDesktopMode(int display, DisplayModeInfo& mode)
{
    if (display < 0 || display >= GetDisplayCount()) return false;
    mode = m_displays[static_cast<std::size_t>(display)].desktop;
    return true;
}

bool NullWindowSystem::GetDisplayBounds(int display, RECT& bounds)
{
    if (display < 0 || display >= GetDisplayCount()) return false;
    bounds = m_displays[static_cast<std::size_t>(display)].bounds;
    return true;
}

bool NullWindowSystem::GetDisplayUsableBounds(int display, RECT& bounds)
{
    if (display < 0 || display >= GetDisplayCount()) return false;
    bounds = m_displays[static_cast<std::size_t>(display)].usable;
    return true;
}

bool NullWindowSystem::GetCurrentDisplaySize(int display, int& width, int& height)
{
    if (display < 0 || display >= GetDisplayCount()) return false;
    // Windows do not record their display, so the first exclusive one in id order decides for any
    // valid index. With a 1280 × 720 mode set this reports 1280 × 720, and the desktop size again
    // once full screen is off. A width of 0 counts as no mode.
    for (auto& [id, w] : m_windows) {
        if (w.fullscreen == FullscreenKind::Exclusive && w.displayMode.width != 0) {
            width = static_cast<int>(w.displayMode.width);
            height = static_cast<int>(w.displayMode.height);
            return true;
        }
    }
    const DisplayModeInfo& desktop = m_displays[static_cast<std::size_t>(display)].desktop;
    width = static_cast<int>(desktop.width);
    height = static_cast<int>(desktop.height);
    return true;
}

void NullWindowSystem::ShowCursor(bool show)
{
    ++m_showCursorCalls;
    // A plain flag, not a nesting count as in Windows: two hides and one show leave the cursor
    // shown.
    m_cursorShown = show;
}

void NullWindowSystem::ClipCursor(WindowId window, const RECT* rect)
{
    (void)window;
    ++m_clipCalls;
    if (rect != nullptr)
        m_clip = *rect;
    else
        m_clip.reset();
}

void NullWindowSystem::WarpCursor(WindowId window, int x, int y)
{
    if (FindWindow(window) != nullptr) m_warps.push_back(CursorWarp{window, POINT{x, y}});
}

void NullWindowSystem::CaptureMouse(WindowId window, bool capture)
{
    if (capture) {
        if (FindWindow(window) != nullptr) m_captureWindow = window;
    } else if (m_captureWindow == window) {
        m_captureWindow = 0;
    }
}

CursorId NullWindowSystem::CreateColorCursor(const std::uint32_t* argb32x32, int hotspotX, int hotspotY)
{
    if (argb32x32 == nullptr) return 0;
    CursorRecord record;
    // The caller must supply 1024 readable pixels; they are copied, so its buffer may go away
    // afterwards.
    record.pixels.assign(argb32x32, argb32x32 + 32 * 32);
    record.hotspot = POINT{hotspotX, hotspotY};
    // Numbering starts at 2 because 1 is kArrowCursor, which has no record here.
    const CursorId id = m_nextCursor++;
    m_cursors.emplace(id, std::move(record));
    return id;
}

void NullWindowSystem::DestroyCursor(CursorId cursor)
{
    m_cursors.erase(cursor);
}

std::vector<std::uint32_t> NullWindowSystem::CursorPixels(CursorId cursor) const
{
    auto it = m_cursors.find(cursor);
    return it == m_cursors.end() ? std::vector<std::uint32_t>() : it->second.pixels;
}

POINT NullWindowSystem::CursorHotspot(CursorId cursor) const
{
    auto it = m_cursors.find(cursor);
    return it == m_cursors.end() ? POINT{} : it->second.hotspot;
}

bool NullWindowSystem::SetClipboardText(const std::u16string& text)
{
    // Kept as UTF-8, like the bytes from SetClipboardUtf8, so both sources take the same
    // conversion when read.
    m_clipboardUtf8 = Utf16ToUtf8Lossy(text);
    return true;
}

bool NullWindowSystem::GetClipboardText(std::u16string& text)
{
    if (!m_clipboardUtf8) return false;
    std::u16string converted;
    // Converting into a local leaves the caller's text untouched on malformed bytes.
    // HasClipboardText still reports true in that case.
    if (!Utf8ToUtf16(*m_clipboardUtf8, converted)) return false;
    text = std::move(converted);
    return true;
}

int NullWindowSystem::ShowMessageBox(const std::u16string& caption, const std::u16string& text, UINT flags)
{
    m_messageBoxes.push_back(MessageBoxCall{caption, text, flags, std::this_thread::get_id()});
    // The answer ignores the flags, so a yes/no box also gets IDOK until the test sets another
    // answer.
    return m_messageBoxAnswer;
}

} // namespace platform
